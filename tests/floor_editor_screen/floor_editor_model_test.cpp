/*
 * Checks the floor editor's rules on a bare FloorEditorModel, with no widget or store involved.
 * Most tests take an empty, loaded model of level 2, send it taps, tool choices or field texts,
 * and read back the corners, the texts and the document's JSON. Saving takes two calls: beginSave
 * hands out a refusal or a text, and finishSave takes the write's outcome with that same text. The
 * tests stand in for the store between the two. The last tests cover the geometry and the texts
 * the screen shows.
 */
#include "floor_editor/floor_editor_model.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

// A default FloorPlanLoad acts as a level without a plan: 20 by 15 metres, no items and no zones.
// The expected texts and sizes below rely on these values.
FloorEditorModel loadedModel()
{
    FloorEditorModel model(2);
    model.finishLoad(FloorPlanLoad{});
    return model;
}

} // namespace

// Tools and zone drawing, event by event: each row starts from a fresh model
// with the given tool and corners, applies one event and checks the tool,
// the corners, the zones and the message.
TEST(FloorEditorModelTest, ToolAndZoneStateMachine)
{
    struct Row
    {
        // Shown through SCOPED_TRACE, so a failed check names its row.
        const char *what;
        QString tool;
        int corners;
        std::function<std::optional<QString>(FloorEditorModel &)> event;
        QString expectedTool;
        int expectedCorners;
        int expectedZones;
        // Empty where the model accepts the event or has nothing to say about it.
        std::optional<QString> expectedMessage;
    };
    const auto tapAt = [](double x) {
        // x is captured by value because the inner function runs in the loop below, long after
        // tapAt has returned.
        return [x](FloorEditorModel &m) -> std::optional<QString> {
            m.tap({x, 0.5});
            return std::nullopt;
        };
    };
    const auto chooseTool = [](const char *tool) {
        return [tool](FloorEditorModel &m) { return m.choose(QString::fromUtf8(tool)); };
    };
    // Takes the same two steps as the screen: the check comes first, and only a zone that passes
    // it gets a name. With two corners the refusal is returned and finishZone is not reached.
    const auto finish = [](const char *name) {
        return [name](FloorEditorModel &m) -> std::optional<QString> {
            if (auto refusal = m.checkFinishZone())
                return refusal;
            m.finishZone(QString::fromUtf8(name));
            return std::nullopt;
        };
    };
    const QString zoneBusy = FloorEditorModel::zoneInProgressMessage;
    const QString tooFew = FloorEditorModel::tooFewPointsMessage;

    const QList<Row> rows = {
        {"select: tap does nothing", "Select", 0, tapAt(0.2), "Select", 0, 0, std::nullopt},
        {"zone tool: first corner", "No-go zone", 0, tapAt(0.2), "No-go zone", 1, 0, std::nullopt},
        {"drawing: corner appended, same spot allowed", "Geofence", 2, tapAt(0.1), "Geofence", 3, 0, std::nullopt},
        {"drawing: undo point", "No-go zone", 2, [](FloorEditorModel &m) -> std::optional<QString> {
             m.undoPoint();
             return std::nullopt;
         }, "No-go zone", 1, 0, std::nullopt},
        {"drawing: undo the only corner ends drawing", "No-go zone", 1, [](FloorEditorModel &m) -> std::optional<QString> {
             m.undoPoint();
             return std::nullopt;
         }, "No-go zone", 0, 0, std::nullopt},
        {"drawing: cancel", "Geofence", 4, [](FloorEditorModel &m) -> std::optional<QString> {
             m.cancelZone();
             return std::nullopt;
         }, "Geofence", 0, 0, std::nullopt},
        {"drawing: finish with two corners", "No-go zone", 2, finish("Pit"), "No-go zone", 2, 0, tooFew},
        {"drawing: finish with a name", "No-go zone", 3, finish("Pit"), "No-go zone", 0, 1, std::nullopt},
        {"drawing: another chip", "No-go zone", 1, chooseTool("Cable"), "No-go zone", 1, 0, zoneBusy},
        {"drawing: the same chip", "Geofence", 1, chooseTool("Geofence"), "Geofence", 1, 0, zoneBusy},
        {"not drawing: chip", "No-go zone", 0, chooseTool("Lift"), "Lift", 0, 0, std::nullopt},
        {"not drawing: same chip stays", "Lift", 0, chooseTool("Lift"), "Lift", 0, 0, std::nullopt},
    };

    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        FloorEditorModel model = loadedModel();
        // Choosing works on a fresh model because no corner is pending yet. A row that failed here
        // would otherwise test its event with the wrong tool.
        ASSERT_EQ(model.choose(row.tool), std::nullopt);
        for (int i = 0; i < row.corners; ++i)
            model.tap({0.1 * (i + 1), 0.3});
        const std::optional<QString> message = row.event(model);
        EXPECT_EQ(model.tool(), row.expectedTool);
        EXPECT_EQ(model.pendingPoints().size(), row.expectedCorners);
        // Drawing has to agree with the corners: it is on from the first pending corner and off
        // again once undo, cancel or finish leaves none.
        EXPECT_EQ(model.isDrawingZone(), row.expectedCorners > 0);
        EXPECT_EQ(model.document().zones().size(), row.expectedZones);
        EXPECT_EQ(message, row.expectedMessage);
    }
}

// The whole text is compared, so the order of the keys, the one decimal of whole numbers and the
// lack of spaces are fixed here as well as the corners.
TEST(FloorEditorModelTest, FinishedZoneKeepsCornersInTapOrderAndTheCurrentKind)
{
    FloorEditorModel model = loadedModel();
    model.choose("Geofence");
    model.tap({0.0, 0.0});
    model.tap({1.0, 0.0});
    model.tap({0.5, 0.25});
    EXPECT_EQ(model.pointsText(), "3 points");
    // The quotes in the name have to come out escaped, or the stored JSON would end the name
    // early.
    ASSERT_TRUE(model.finishZone("Yard \"north\""));
    EXPECT_EQ(model.document().state(),
              R"({"width":20.0,"length":15.0,"items":[],"zones":[{"name":"Yard \"north\"","type":"Geofence",)"
              R"("points":[[0.0,0.0],[1.0,0.0],[0.5,0.25]]}]})");
}

TEST(FloorEditorModelTest, SaveChecksDimensionsBeforeTheUnfinishedZone)
{
    FloorEditorModel model = loadedModel();
    model.choose("No-go zone");
    model.tap({0.5, 0.5});

    // Both reasons to refuse now hold at once, a width that is no number and a zone with one
    // corner, so the message tells which is checked first.
    model.document().setWidthText("abc");
    EXPECT_EQ(model.beginSave().refusal, QString(FloorEditorModel::dimensionsMessage));
    // Spaces around a number are accepted, which leaves the zone as the only reason to refuse.
    model.document().setWidthText(" 30 ");
    EXPECT_EQ(model.beginSave().refusal, QString(FloorEditorModel::unfinishedZoneSaveMessage));
    EXPECT_FALSE(model.isSaving());
    EXPECT_EQ(model.document().planWidth(), 20.0); // nothing applied while refused

    model.cancelZone();
    // beginSave applies the typed size at once, before the outcome of the write is known, and a
    // failed write does not take it back.
    const auto start = model.beginSave();
    ASSERT_FALSE(start.refusal);
    EXPECT_TRUE(model.isSaving());
    EXPECT_FALSE(model.canSave());
    EXPECT_EQ(model.document().planWidth(), 30.0);
    EXPECT_EQ(model.finishSave(false, start.text), "Could not save this level.");
    EXPECT_TRUE(model.needsDiscardQuestion()); // the failed write saved nothing
    EXPECT_EQ(model.document().planWidth(), 30.0);
    const auto again = model.beginSave();
    EXPECT_EQ(model.finishSave(true, again.text), "Level 2 saved on this device.");
    EXPECT_FALSE(model.needsDiscardQuestion());
    EXPECT_TRUE(model.canSave());
}

TEST(FloorEditorModelTest, UnsavedChangesCompareDocumentTexts)
{
    FloorEditorModel model = loadedModel();
    EXPECT_FALSE(model.needsDiscardQuestion());
    model.document().setWidthText("20.0"); // the same value
    EXPECT_FALSE(model.needsDiscardQuestion());
    model.document().setWidthText("21");
    EXPECT_TRUE(model.needsDiscardQuestion());
    model.document().setWidthText("20");

    model.addItem("A", "Cable", {0.5, 0.5});
    EXPECT_TRUE(model.needsDiscardQuestion());
    // Adding an item and removing it again leads back to the same text, so there is nothing to ask
    // about, although two edits were made.
    model.removeItem(0);
    EXPECT_FALSE(model.needsDiscardQuestion());

    model.choose("Geofence");
    model.tap({0.5, 0.5}); // an unfinished zone alone counts
    EXPECT_TRUE(model.needsDiscardQuestion());
}

// Each side keeps a margin of 25, and the smaller scale wins. An area of 850 by 350 leaves 800 by
// 300; a 20 by 15 plan could grow 40 times in width but only 20 times in height, so it becomes 400
// by 300, with its left edge at (850 - 400) / 2 = 225.
TEST(FloorEditorModelTest, CanvasIsScaledToThePlanAndCentred)
{
    struct Row
    {
        QSizeF area;
        double width, length;
        QRectF expected;
    };
    const QList<Row> rows = {
        {{450, 450}, 40, 10, {25, 175, 400, 100}},   // four times as wide as high
        {{450, 450}, 10, 40, {175, 25, 100, 400}},   // four times as high as wide
        {{850, 350}, 20, 15, {225, 25, 400, 300}},   // height decides
        {{30, 20}, 20, 10, {14.5, 9.75, 1, 0.5}},    // less than the margin: floor of 1
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.area.width());
        const QRectF rect = FloorEditorModel::canvasRect(row.area, row.width, row.length);
        EXPECT_DOUBLE_EQ(rect.x(), row.expected.x());
        EXPECT_DOUBLE_EQ(rect.y(), row.expected.y());
        EXPECT_DOUBLE_EQ(rect.width(), row.expected.width());
        EXPECT_DOUBLE_EQ(rect.height(), row.expected.height());
    }
}

// A position is divided by the canvas size, 100 / 400 = 0.25, and held within 0 to 1, so a tap
// just outside the canvas lands on its edge.
TEST(FloorEditorModelTest, TapPositionsBecomeClampedFractions)
{
    const QSizeF canvas(400, 300);
    EXPECT_EQ(FloorEditorModel::planPoint({0, 0}, canvas), QPointF(0, 0));
    EXPECT_EQ(FloorEditorModel::planPoint({400, 300}, canvas), QPointF(1, 1));
    EXPECT_EQ(FloorEditorModel::planPoint({100, 150}, canvas), QPointF(0.25, 0.5));
    EXPECT_EQ(FloorEditorModel::planPoint({-3, 301}, canvas), QPointF(0, 1));
}

TEST(FloorEditorModelTest, TextsFollowLevelToolAndPlan)
{
    FloorEditorModel model(3);
    // 12.25 is exact in binary, a true tie between 12.2 and 12.3, so the text below pins the
    // rounding upwards.
    FloorPlanLoad load = FloorPlanDocument::takeOver(std::string(R"({"width":12.25,"length":7,"items":[],"zones":[]})"));
    model.finishLoad(std::move(load));
    EXPECT_EQ(model.title(), "Level 3 setup");
    EXPECT_EQ(model.planHeader(), "LEVEL 3  /  FLOOR PLAN");
    EXPECT_EQ(model.dimensionsText(), "12.3 m × 7.0 m");
    EXPECT_EQ(model.hint(), "Choose a tool to place an asset or draw a zone.");
    model.choose("Lift");
    EXPECT_EQ(model.hint(), "Tap the plan to place Lift.");
    model.choose("Geofence");
    EXPECT_EQ(model.hint(), "Tap at least 3 points on the plan, then select Finish zone.");
    model.tap({0.5, 0.5});
    EXPECT_EQ(model.pointsText(), "1 points");
    // The unfinished zone with its one corner is not counted as placed.
    EXPECT_EQ(model.placedCaption(), "PLACED ITEMS · 0");
}
