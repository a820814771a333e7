/*
 * Checks how a floor plan turns into JSON text and back, and how that text is kept in the
 * key-value store. A document holds the applied plan size and, apart from it, the texts of the two
 * size fields; state() writes the size from the texts, and applyDimensions() carries valid texts
 * over to the plan size. takeOver() goes the other way and reports damage through readFailed
 * beside whatever document it could build. The storage tests send the same text through save() and
 * load(), and use the store directly to check the key and to provoke failures.
 */
#include "floor_editor/floor_plan_document.h"
#include "floor_editor/floor_plan_storage.h"
#include "key_value_store.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// The text is compared character for character, so member order, the lack of spaces and the ".0"
// on whole sizes are part of the expected format.
const char *const defaultState = R"({"width":20.0,"length":15.0,"items":[],"zones":[]})";

QString utf8(const char *text)
{
    return QString::fromUtf8(text);
}

} // namespace

TEST(FloorPlanDocument, DefaultsAndTheirState)
{
    const FloorPlanDocument document;
    EXPECT_EQ(document.planWidth(), 20.0);
    EXPECT_EQ(document.planLength(), 15.0);
    // A new document's field text is "20", though state() writes the number as 20.0. After a load
    // the text is formatted from the number and reads "20.0", so the two spellings tell defaults
    // from loaded sizes.
    EXPECT_EQ(document.widthText(), "20");
    EXPECT_EQ(document.lengthText(), "15");
    EXPECT_TRUE(document.items().isEmpty());
    EXPECT_TRUE(document.zones().isEmpty());
    EXPECT_EQ(document.state(), defaultState);
}

TEST(FloorPlanDocument, StoredElementsWrittenBackMemberForMember)
{
    // Unknown members inside elements stay, in their order, integers stay
    // integers; the unknown top-level member goes.
    const char *const items =
        R"([{"serial":"X-1","name":"Feed","type":"Cable","x":0,"y":1,"tags":[1,2.50,-0.0,1E-7]},)"
        R"({"name":"Hoist","type":"Crane","x":0.25,"y":0.5}])";
    const char *const zones =
        R"([{"name":"Pit","type":"No-go zone","points":[[0,0],[1,0.5],[0.25,1]],"note":null}])";
    // Unknown members stand both before and after the known ones, and width is the integer 30,
    // which has to come back as 30.0.
    const QString stored = utf8(R"({"extra":{"a":1},"width":30,"length":12.5,"items":)") + utf8(items)
                           + utf8(R"(,"zones":)") + utf8(zones) + utf8(R"(,"after":true})");
    FloorPlanLoad load = FloorPlanDocument::takeOver(stored);
    // An unknown top-level member is dropped without counting as a read failure.
    ASSERT_FALSE(load.readFailed);
    FloorPlanDocument &document = load.document;
    EXPECT_EQ(document.planWidth(), 30.0);
    EXPECT_EQ(document.widthText(), "30.0");
    EXPECT_EQ(document.lengthText(), "12.5");
    ASSERT_EQ(document.items().size(), 2);
    EXPECT_EQ(document.items()[1].type(), "Crane");
    EXPECT_EQ(document.zones()[0].points()->size(), 3);

    // Numbers inside elements keep their kind but not their spelling: 2.50 becomes 2.5 and 1E-7
    // becomes 1e-7, while -0.0 keeps its sign and the integer 0 gains no ".0".
    const QString expectedItems =
        utf8(R"([{"serial":"X-1","name":"Feed","type":"Cable","x":0,"y":1,"tags":[1,2.5,-0.0,1e-7]},)"
             R"({"name":"Hoist","type":"Crane","x":0.25,"y":0.5}])");
    EXPECT_EQ(document.state(), utf8(R"({"width":30.0,"length":12.5,"items":)") + expectedItems
                                    + utf8(R"(,"zones":)") + utf8(zones) + "}");

    // New elements come after the stored ones; edge positions keep ".0".
    document.items().append(FloorItem("Lift 1", "Lift", 1.0, 0.0));
    document.zones().append(FloorZone("Fence", "Geofence", {{0, 0}, {1, 0}, {0.5, 1}}));
    const QString state = document.state();
    // The comma in front and the closing bracket behind pin the new item to the last place in the
    // array.
    EXPECT_TRUE(state.contains(utf8(R"(,{"name":"Lift 1","type":"Lift","x":1.0,"y":0.0}],"zones")")));
    EXPECT_TRUE(state.endsWith(
        utf8(R"(,{"name":"Fence","type":"Geofence","points":[[0.0,0.0],[1.0,0.0],[0.5,1.0]]}]})")));
    // What is saved reads back to the same state.
    EXPECT_EQ(FloorPlanDocument::takeOver(state).document.state(), state);
}

TEST(FloorPlanDocument, NamesRoundTrip)
{
    // Quotes, backslashes, line breaks and control characters need escaping in JSON; the names
    // written as byte escapes are UTF-8 and must survive unchanged.
    const QString names[] = {
        utf8(R"(Crane "A" \ B / C)"),
        utf8("line\nbreak\ttab\x01\x1f end"),
        utf8("Kabel \xF0\x9F\x94\x8C\xF0\x9F\x91\xB7\xE2\x80\x8D\xE2\x99\x80\xEF\xB8\x8F"),
        utf8("\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD8\xA7\xD9\x84\xD9\x85\xD8\xB5\xD8\xB9\xD8\xAF \xE2\x80\x8F"),
        utf8("\xE6\x8E\xA7\xE5\x88\xB6\xE5\x8F\xB0 \xC3\xA9\xC3\xB1"),
    };
    FloorPlanDocument document;
    for (const QString &name : names) {
        document.items().append(FloorItem(name, "Cable", 0.5, 0.5));
        document.zones().append(FloorZone(name, "Geofence", {{0, 0}, {1, 0}, {1, 1}}));
    }
    const FloorPlanLoad back = FloorPlanDocument::takeOver(document.state());
    ASSERT_FALSE(back.readFailed);
    // Stops the test here on a wrong count, as the loop below indexes the lists by the position in
    // names.
    ASSERT_EQ(back.document.items().size(), std::size(names));
    for (qsizetype i = 0; i < qsizetype(std::size(names)); ++i) {
        EXPECT_EQ(back.document.items()[i].name(), names[i]);
        EXPECT_EQ(back.document.zones()[i].name(), names[i]);
    }
    // The line break in the second name has to be written as an escape, so the state stays on one
    // line.
    EXPECT_FALSE(document.state().contains(QChar('\n')));
}

TEST(FloorPlanDocument, DamagedDocumentsKeepWhatCouldBeTaken)
{
    // Members are taken in the order width, length, items, zones, and the first bad one ends the
    // reading. With width 30 and length null, the width stays 30, the length stays 15 and both
    // texts keep their defaults, since the texts change only once both sizes are good. Within an
    // array, elements before the bad one are kept: {"name":"a"},5,{"name":"b"} gives one item.
    // Text that does not parse as a whole, such as one lacking its last brace, gives plain
    // defaults.
    const struct
    {
        const char *stored;
        double width;
        double length;
        const char *widthText;
        const char *lengthText;
        qsizetype items;
        qsizetype zones;
    } cases[] = {
        {"", 20, 15, "20", "15", 0, 0},
        {"not json", 20, 15, "20", "15", 0, 0},
        {R"({"width":30,"length":10,"items":[],"zones":[])", 20, 15, "20", "15", 0, 0},
        {"[1,2]", 20, 15, "20", "15", 0, 0},
        {R"("text")", 20, 15, "20", "15", 0, 0},
        {R"({"width":"30","length":10,"items":[],"zones":[]})", 20, 15, "20", "15", 0, 0},
        {R"({"length":10,"items":[],"zones":[]})", 20, 15, "20", "15", 0, 0},
        {R"({"width":30,"items":[],"zones":[]})", 30, 15, "20", "15", 0, 0},
        {R"({"width":30,"length":null,"items":[],"zones":[]})", 30, 15, "20", "15", 0, 0},
        {R"({"width":30,"length":10})", 30, 10, "30.0", "10.0", 0, 0},
        {R"({"width":30,"length":10,"items":{},"zones":[]})", 30, 10, "30.0", "10.0", 0, 0},
        {R"({"width":30,"length":10,"items":[{"name":"a"},5,{"name":"b"}],"zones":[]})",
         30, 10, "30.0", "10.0", 1, 0},
        {R"({"width":30,"length":10,"items":[{}],"zones":"none"})", 30, 10, "30.0", "10.0", 1, 0},
        {R"({"width":30,"length":10,"items":[],"zones":[{"name":"z"},[]]})", 30, 10, "30.0", "10.0", 0, 1},
        // Sizes the editor could neither draw nor save are not taken.
        {R"({"width":0,"length":10,"items":[],"zones":[]})", 20, 15, "20", "15", 0, 0},
        {R"({"width":-5,"length":10,"items":[],"zones":[]})", 20, 15, "20", "15", 0, 0},
        {R"({"width":30,"length":10001,"items":[],"zones":[]})", 30, 15, "20", "15", 0, 0},
        {R"({"width":1e400,"length":10,"items":[],"zones":[]})", 20, 15, "20", "15", 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        const FloorPlanLoad load = FloorPlanDocument::takeOver(utf8(c.stored));
        EXPECT_TRUE(load.readFailed);
        EXPECT_EQ(load.document.planWidth(), c.width);
        EXPECT_EQ(load.document.planLength(), c.length);
        EXPECT_EQ(load.document.widthText(), c.widthText);
        EXPECT_EQ(load.document.lengthText(), c.lengthText);
        EXPECT_EQ(load.document.items().size(), c.items);
        EXPECT_EQ(load.document.zones().size(), c.zones);
    }

    // The brackets balance, so it is the depth of 100000 that makes the read fail. Even the good
    // width of 30 is not taken, unlike with damage found member by member.
    const std::string deep = R"({"width":30,"length":10,"items":[{"n":)" + std::string(100000, '[')
                             + std::string(100000, ']') + "}]," + R"("zones":[]})";
    const FloorPlanLoad deepLoad = FloorPlanDocument::takeOver(deep);
    EXPECT_TRUE(deepLoad.readFailed);
    EXPECT_EQ(deepLoad.document.state(), defaultState);
}

TEST(FloorPlanDocument, MissingZonesAreWrittenAsAnEmptyArray)
{
    const FloorPlanLoad load = FloorPlanDocument::takeOver(
        utf8(R"({"width":30,"length":10,"items":[{"name":"a","type":"Lift","x":0.5,"y":0.5}]})"));
    // The missing array is reported, yet the item read before it is kept and the document can
    // still be written in full.
    EXPECT_TRUE(load.readFailed);
    EXPECT_EQ(load.document.state(),
              R"({"width":30.0,"length":10.0,"items":[{"name":"a","type":"Lift","x":0.5,"y":0.5}],"zones":[]})");
}

TEST(FloorPlanDocument, StateTakesTheFieldTexts)
{
    // Surrounding spaces, a plus sign and a bare leading or trailing point are accepted. Text that
    // gives no finite number is written as null, "1e400" among them because it overflows a double.
    // The range is not checked here: "-5" and "1e5" are written, though validDimension() refuses
    // both.
    const struct
    {
        const char *text;
        const char *written;
    } cases[] = {
        {"20", "20.0"}, {"20.0", "20.0"},  {" 12.5 ", "12.5"}, {"+7", "7.0"},  {".5", "0.5"},
        {"5.", "5.0"},  {"1e5", "100000.0"}, {"-5", "-5.0"},   {"0", "0.0"},   {"1e-7", "1e-7"},
        {"abc", "null"}, {"", "null"},      {"10,000", "null"}, {"Infinity", "null"},
        {"1e400", "null"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        FloorPlanDocument document;
        document.setWidthText(utf8(c.text));
        EXPECT_EQ(document.state(),
                  utf8(R"({"width":)") + utf8(c.written) + utf8(R"(,"length":15.0,"items":[],"zones":[]})"));
        // The plan size follows only an applied save.
        EXPECT_EQ(document.planWidth(), 20.0);
    }
}

TEST(FloorPlanDocument, DimensionsAreAppliedOnlyWhenBothAreValid)
{
    // A valid dimension is above 0 and at most 10000, the limit included. "1e-400" is refused
    // because it is too small for a double and comes out as zero.
    const struct
    {
        const char *text;
        std::optional<double> value;
    } cases[] = {
        {"10000", 10000}, {"0.001", 0.001}, {"+7", 7}, {".5", 0.5}, {"5.", 5}, {" 12.5 ", 12.5},
        {"0", {}}, {"-5", {}}, {"10000.0001", {}}, {"1e5", {}}, {"abc", {}}, {"Infinity", {}},
        {"", {}}, {"10,000", {}}, {"1e-400", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FloorPlanDocument::validDimension(utf8(c.text)), c.value);
    }

    FloorPlanDocument document;
    // One good text is not enough: with "abc" as the length, the valid 40 must not reach the plan
    // width either.
    document.setWidthText("40");
    document.setLengthText("abc");
    EXPECT_FALSE(document.dimensionsValid());
    EXPECT_FALSE(document.applyDimensions());
    EXPECT_EQ(document.planWidth(), 20.0);
    document.setLengthText(" 10 ");
    EXPECT_TRUE(document.applyDimensions());
    EXPECT_EQ(document.planWidth(), 40.0);
    EXPECT_EQ(document.planLength(), 10.0);
    // The fields keep what the user typed.
    EXPECT_EQ(document.lengthText(), " 10 ");
}

TEST(FloorPlanStorage, SaveAndLoadThroughTheStore)
{
    // The key is spelled out because plans already stored are found by it; a changed prefix would
    // make them load as new ones.
    EXPECT_EQ(FloorPlanStorage::keyName(2), "velmar.floor.preview.v1.2");

    FloorPlanLoad fresh = runTask(FloorPlanStorage::load(2));
    // A plan with nothing stored under its key loads as defaults and is no failure. This relies on
    // no earlier test leaving a value for plan 2.
    EXPECT_FALSE(fresh.readFailed);
    EXPECT_EQ(fresh.document.widthText(), "20");
    EXPECT_EQ(fresh.document.state(), defaultState);

    fresh.document.items().append(FloorItem("Board", "DB board", 0.0, 1.0));
    const QString saved = fresh.document.state();
    EXPECT_TRUE(runTask(FloorPlanStorage::save(2, saved)));

    KeyValueStore::resetForTesting();
    KeyValueStore *store = runTask(KeyValueStore::open());
    // Reading the raw value shows that save() stores the state text unaltered, which a round trip
    // through load() alone would not prove.
    EXPECT_EQ(store->getString("velmar.floor.preview.v1.2"), saved);
    EXPECT_FALSE(store->contains("velmar.floor.preview.v1.1"));

    const FloorPlanLoad again = runTask(FloorPlanStorage::load(2));
    EXPECT_FALSE(again.readFailed);
    // The text went from "20" to "20.0" across the load, but both are written as 20.0, so the
    // state still equals the saved one.
    EXPECT_EQ(again.document.widthText(), "20.0");
    EXPECT_EQ(again.document.lengthText(), "15.0");
    // Nothing changed since the save.
    EXPECT_EQ(again.document.state(), saved);
}

TEST(FloorPlanStorage, FailuresAreReported)
{
    KeyValueStore *store = runTask(KeyValueStore::open());
    // A value of another kind under the plan's key must count as a failed read, not as a missing
    // plan.
    ASSERT_TRUE(runTask(store->setBool("velmar.floor.preview.v1.3", true)));
    const FloorPlanLoad wrongKind = runTask(FloorPlanStorage::load(3));
    EXPECT_TRUE(wrongKind.readFailed);
    EXPECT_EQ(wrongKind.document.state(), defaultState);

    ASSERT_TRUE(runTask(store->setString("velmar.floor.preview.v1.4", "{broken")));
    EXPECT_TRUE(runTask(FloorPlanStorage::load(4)).readFailed);

    // A folder standing where the file should be makes the write fail.
    QFile::remove(KeyValueStore::filePath());
    // The file has to be gone first, since mkpath() cannot make a folder where a file stands.
    ASSERT_TRUE(QDir().mkpath(KeyValueStore::filePath()));
    EXPECT_FALSE(runTask(FloorPlanStorage::save(1, defaultState)));
    // With the folder out of the way the same save must succeed, so one failed write does not
    // block later ones.
    QDir(KeyValueStore::filePath()).removeRecursively();
    EXPECT_TRUE(runTask(FloorPlanStorage::save(1, defaultState)));
}
