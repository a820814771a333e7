#include "floor_editor/floor_editor_model.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using Step = std::function<void(FloorEditorModel &)>;

// A level with two items and a zone, one item carrying a member the editor
// does not know and integer coordinates, as a hand-edited plan would.
FloorEditorModel storedModel()
{
    FloorEditorModel model(1);
    model.finishLoad(FloorPlanDocument::takeOver(std::string(
        R"({"width":30,"length":12,"items":[{"name":"A","type":"Cable","x":0,"y":1,"note":"kept"},)"
        R"({"name":"B","type":"Lift","x":0.5,"y":0.5}],)"
        R"("zones":[{"name":"Z","type":"Geofence","points":[[0,0],[1,0],[1,1]]}]})")));
    return model;
}

// The names as a view sees them when it follows only the change reports
// (and, as the placed list does, skips items that only moved).
struct ListMirror
{
    QStringList items;
    QStringList zones;

    void follow(FloorEditorModel &model)
    {
        const FloorPlanDocument &document = model.document();
        const auto itemName = [&](qsizetype i) { return document.items()[i].name().value_or(QString()); };
        const auto zoneName = [&](qsizetype i) { return document.zones()[i].name().value_or(QString()); };
        reset(document);
        model.setChangeListener([this, &document, itemName, zoneName](const FloorPlanChange &change) {
            using Kind = FloorPlanChange::Kind;
            switch (change.kind) {
            case Kind::ItemInserted: items.insert(change.index, itemName(change.index)); break;
            case Kind::ItemRemoved: items.removeAt(change.index); break;
            case Kind::ItemChanged:
                if (!change.onlyMoved)
                    items[change.index] = itemName(change.index);
                break;
            case Kind::ZoneInserted: zones.insert(change.index, zoneName(change.index)); break;
            case Kind::ZoneRemoved: zones.removeAt(change.index); break;
            case Kind::ZoneChanged: zones[change.index] = zoneName(change.index); break;
            case Kind::Reset: reset(document); break;
            }
        });
    }

    void reset(const FloorPlanDocument &document)
    {
        items.clear();
        zones.clear();
        for (const FloorItem &item : document.items())
            items.append(item.name().value_or(QString()));
        for (const FloorZone &zone : document.zones())
            zones.append(zone.name().value_or(QString()));
    }

    ::testing::AssertionResult matches(const FloorEditorModel &model) const
    {
        ListMirror truth;
        truth.reset(model.document());
        if (truth.items == items && truth.zones == zones)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "view " << items.join(',').toStdString() << " / "
                                             << zones.join(',').toStdString() << ", plan "
                                             << truth.items.join(',').toStdString() << " / "
                                             << truth.zones.join(',').toStdString();
    }
};

Step zone(const char *tool, const char *name)
{
    return [tool, name](FloorEditorModel &m) {
        m.choose(QString::fromLatin1(tool));
        m.tap({0.1, 0.1});
        m.tap({0.4, 0.1});
        m.tap({0.2, 0.3});
        m.finishZone(QString::fromLatin1(name));
    };
}

} // namespace

// Each row makes its changes one by one from the stored plan, noting the
// document text after each; undo then walks back through every text to the
// stored one, and redo forward again to the last. A view following only the
// change reports always lists what the plan holds.
TEST(FloorEditHistoryTest, UndoAndRedoRetraceEveryChange)
{
    struct Row
    {
        const char *what;
        std::vector<Step> steps;
    };
    FloorPlanDocument imported = FloorPlanDocument::takeOver(std::string(
        R"({"width":8,"length":4,"items":[{"name":"I","type":"DB board","x":0.25,"y":0.75}],"zones":[]})"))
        .document;
    const std::vector<Row> rows = {
        {"place items", {[](FloorEditorModel &m) { m.addItem("C", "Container", {0.2, 0.3}); },
                         [](FloorEditorModel &m) { m.addItem("D", "Custom item", {1, 0}); }}},
        {"remove from the front and the middle",
         {[](FloorEditorModel &m) { m.removeItem(0); }, [](FloorEditorModel &m) { m.removeZone(0); },
          [](FloorEditorModel &m) { m.removeItem(0); }}},
        {"move, clamped, and rename keep unknown members",
         {[](FloorEditorModel &m) { m.moveItem(0, {1.5, -0.25}); },
          [](FloorEditorModel &m) { m.renameItem(0, "A2"); }, [](FloorEditorModel &m) { m.renameZone(0, "Z2"); },
          [](FloorEditorModel &m) { m.moveItem(1, {0.125, 0.875}); }}},
        {"finish zones of both kinds", {zone("No-go zone", "Pit"), zone("Geofence", "Yard")}},
        {"through the selection",
         {[](FloorEditorModel &m) { m.select(FloorSelection{false, 1}); },
          [](FloorEditorModel &m) { m.renameSelected("B2"); }, [](FloorEditorModel &m) { m.removeSelected(); },
          [](FloorEditorModel &m) { m.select(FloorSelection{true, 0}); },
          [](FloorEditorModel &m) { m.removeSelected(); }}},
        {"replace the whole plan, then edit it",
         {[&](FloorEditorModel &m) { m.replacePlan(imported); },
          [](FloorEditorModel &m) { m.addItem("After", "Lift", {0.5, 0.5}); }}},
    };

    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        FloorEditorModel model = storedModel();
        ListMirror view;
        view.follow(model);
        std::vector<QString> texts{model.document().state()};
        for (const Step &step : row.steps) {
            step(model);
            ASSERT_TRUE(view.matches(model));
            if (model.document().state() != texts.back()) // selecting alone is no change
                texts.push_back(model.document().state());
        }
        ASSERT_GT(texts.size(), 1u);
        EXPECT_FALSE(model.canRedo());
        for (std::size_t i = texts.size() - 1; i > 0; --i) {
            ASSERT_TRUE(model.undo());
            EXPECT_EQ(model.document().state(), texts[i - 1]);
            EXPECT_TRUE(view.matches(model));
        }
        EXPECT_FALSE(model.canUndo());
        EXPECT_FALSE(model.undo());
        EXPECT_FALSE(model.needsDiscardQuestion());
        for (std::size_t i = 1; i < texts.size(); ++i) {
            ASSERT_TRUE(model.redo());
            EXPECT_EQ(model.document().state(), texts[i]);
            EXPECT_TRUE(view.matches(model));
        }
        EXPECT_FALSE(model.redo());
    }
}

TEST(FloorEditHistoryTest, NewChangeDropsRedoAndSavingIsNoStep)
{
    FloorEditorModel model = storedModel();
    model.addItem("C", "Cable", {0.5, 0.5});
    model.document().setWidthText("40");
    const auto start = model.beginSave();
    ASSERT_FALSE(start.refusal);
    model.finishSave(true, start.text);
    EXPECT_FALSE(model.needsDiscardQuestion());

    // Undo after the save makes the plan unsaved; the applied width stays.
    ASSERT_TRUE(model.undo());
    EXPECT_EQ(model.document().items().size(), 2);
    EXPECT_EQ(model.document().planWidth(), 40.0);
    EXPECT_EQ(model.document().widthText(), "40");
    EXPECT_TRUE(model.needsDiscardQuestion());
    ASSERT_TRUE(model.redo());
    EXPECT_FALSE(model.needsDiscardQuestion());

    ASSERT_TRUE(model.undo());
    model.removeItem(0);
    EXPECT_FALSE(model.canRedo());
    ASSERT_TRUE(model.undo());
    ASSERT_FALSE(model.undo()); // the load itself is not undone
    EXPECT_EQ(model.document().items().size(), 2);

    // Moves are clamped to the plan and keep every other member in place.
    model.moveItem(0, {1.5, -0.25});
    EXPECT_TRUE(model.document().state().contains(
        R"({"name":"A","type":"Cable","x":1.0,"y":0.0,"note":"kept"})"))
        << model.document().state().toStdString();
    model.undo();

    // A change to nothing (the same place, the same name) is no step.
    model.moveItem(1, {0.5, 0.5});
    model.renameItem(1, "B");
    EXPECT_FALSE(model.canUndo());
}

TEST(FloorEditHistoryTest, SelectionFollowsItsElement)
{
    FloorEditorModel model = storedModel();
    model.select(FloorSelection{false, 1});
    model.removeItem(0);
    EXPECT_EQ(model.selection(), (FloorSelection{false, 0}));
    EXPECT_EQ(model.selectedName(), "B");
    model.undo(); // A comes back in front of it
    EXPECT_EQ(model.selection(), (FloorSelection{false, 1}));
    model.removeZone(0); // another list
    EXPECT_EQ(model.selection(), (FloorSelection{false, 1}));
    model.removeSelected();
    EXPECT_EQ(model.selection(), std::nullopt);
    model.select(FloorSelection{true, 5}); // no such zone
    EXPECT_EQ(model.selection(), std::nullopt);
}
