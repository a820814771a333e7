/*
 * Checks how SiteModel turns saved plans and worker lists into marks, zones and switched workers,
 * and what it does with damaged data. The helpers write plans and name lists to the store,
 * readSite() makes a SiteReading from them, and apply() carries that into a model. Trouble is
 * reported in the reading's skipped flag, and apply() then decides what such a reading may
 * replace. Data has to be saved before read() is called, since a finished reading does not follow
 * later changes.
 */
#include "velmar_desktop/site_model.h"

#include "busy_shared_pool.h"
#include "key_value_store.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// Starts every test from an empty store, as a fresh process would.
class SiteModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KeyValueStore::resetForTesting();
        QFile::remove(KeyValueStore::filePath());
        m_store = runTask(KeyValueStore::open());
        // The helpers go through this pointer, and a fatal failure in SetUp keeps the test body
        // from running.
        ASSERT_TRUE(m_store);
    }

    void setPlan(int level, const QString &json)
    {
        ASSERT_TRUE(runTask(m_store->setString(SiteModel::planKey(level), json)));
    }
    void setWorkers(int level, const QStringList &names)
    {
        ASSERT_TRUE(runTask(m_store->setStringList(SiteModel::workersKey(level), names)));
    }
    // Replaces the whole file with raw JSON members and reopens the store.
    void writeRawStore(const QByteArray &members)
    {
        // Reset before the file is rewritten, so that the open() below reads the new content.
        KeyValueStore::resetForTesting();
        // QFile creates a file but not its directory, which may not exist yet.
        QDir().mkpath(QFileInfo(KeyValueStore::filePath()).path());
        QFile file(KeyValueStore::filePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("{" + members + "}");
        // Closing flushes the buffered bytes, which open() is about to read.
        file.close();
        m_store = runTask(KeyValueStore::open());
    }
    SiteReading read() { return runTask(SiteModel::readSite()); }

    KeyValueStore *m_store = nullptr;
};

// x and y go in as bare JSON text, so "0" becomes an integer and "0.5" a fraction. Names are not
// escaped and must be free of quotes and backslashes.
QString item(const QString &name, const QString &type, const QString &x, const QString &y)
{
    return QStringLiteral(R"({"name":"%1","type":"%2","x":%3,"y":%4})").arg(name, type, x, y);
}

// An empty list gives "items":[], a readable plan without marks, which the tests use to mend a
// broken level.
QString plan(const QStringList &items)
{
    return QStringLiteral(R"({"width":40,"items":[%1],"zones":[]})").arg(items.join(','));
}

} // namespace

TEST_F(SiteModelTest, EmptyStoreGivesFourEmptyListsAndNoWarning)
{
    SiteModel model;
    model.apply(read());
    EXPECT_TRUE(model.marks()->isEmpty());
    EXPECT_EQ(model.workersByLevel().keys(), (QList<int>{1, 2, 3, 4}));
    for (const QStringList &workers : model.workersByLevel())
        EXPECT_TRUE(workers.isEmpty());
    EXPECT_FALSE(model.loadSkipped());
    // A clean load settles the search for the special worker even when there is nobody to find.
    EXPECT_TRUE(model.autoDetected());
}

TEST_F(SiteModelTest, ItemBecomesMarkInModelSpace)
{
    // Level 3 is saved before level 1 to show that the order of the marks comes from the levels
    // and not from the order of saving.
    setPlan(3, plan({item(" Main cable", "Cable", "0", "1"), item("Lift A", "Lift", "1", "0.5")}));
    setPlan(1, plan({item("Crew", "Worker", "0.5", "0.25")}));
    const SiteReading reading = read();
    EXPECT_FALSE(reading.skipped);
    ASSERT_EQ(reading.marks.size(), 3);

    // Level 1 first, then level 3 in item order.
    EXPECT_EQ(reading.marks[0].label, QStringLiteral("Crew \u00B7 Level 1"));
    EXPECT_EQ(reading.marks[0].type, markerTypes()[0]);

    const Mark &cable = reading.marks[1];
    // The leading space of the name is kept in the label.
    EXPECT_EQ(cable.label, QStringLiteral(" Main cable \u00B7 Level 3"));
    EXPECT_EQ(cable.level, 3);
    EXPECT_EQ(cable.type.name, "Cable");
    // Across the plan 0 lands at -1.4 and 1 at 1.4, a span of 2.8 about the centre. The plan's y
    // becomes the model's z, where 1 lands at 0.8, while the model's y is the height.
    EXPECT_DOUBLE_EQ(cable.position.x, -1.4);
    EXPECT_DOUBLE_EQ(cable.position.y, 2.01);
    EXPECT_DOUBLE_EQ(cable.position.z, 0.8);

    // The integer 1 is accepted as 1.0.
    EXPECT_DOUBLE_EQ(reading.marks[2].position.x, 1.4);
}

TEST_F(SiteModelTest, BadItemsAreSkippedAndTheRestKept)
{
    // In turn: not an object, x as text, y missing, a number as type, name missing, x above 1, y
    // below 0, a type in the wrong case, and a type that belongs to zones.
    const QStringList bad = {
        "42",
        R"({"name":"n","type":"Cable","x":"0.5","y":0.5})",
        R"({"name":"n","type":"Cable","x":0.5})",
        R"({"name":"n","type":7,"x":0.5,"y":0.5})",
        R"({"type":"Cable","x":0.5,"y":0.5})",
        item("far", "Cable", "1.2", "0.5"),
        item("neg", "Cable", "0.5", "-0.01"),
        item("lower", "cable", "0.5", "0.5"),
        item("zone", "Geofence", "0.5", "0.5"),
    };
    for (const QString &element : bad) {
        SCOPED_TRACE(element.toStdString());
        // The bad element stands between two good ones, so a reader that gave up at it would lose
        // "last".
        setPlan(2, plan({item("first", "DB board", "0", "0"), element, item("last", "Container", "1", "1")}));
        const SiteReading reading = read();
        EXPECT_TRUE(reading.skipped);
        ASSERT_EQ(reading.marks.size(), 2);
        EXPECT_EQ(reading.marks[0].label, QStringLiteral("first \u00B7 Level 2"));
        EXPECT_EQ(reading.marks[1].label, QStringLiteral("last \u00B7 Level 2"));
    }
}

TEST_F(SiteModelTest, UnreadableDocumentSkipsOnlyItsLevel)
{
    // The last one nests too deep in a member that is otherwise ignored.
    const QString deep = QString(100000, '[') + QString(100000, ']');
    // In turn: no JSON at all, an array at the top, items of the wrong kind, items missing, and a
    // plan whose good item is lost because of the nesting elsewhere in the document.
    const QStringList documents = {"not json", "[1,2]", R"({"items":{}})", R"({"zones":[]})",
                                   R"({"width":40,"items":[)" + item("b", "Cable", "0.1", "0.1")
                                       + R"(],"zones":[],"n":)" + deep + "}"};
    for (const QString &document : documents) {
        SCOPED_TRACE(document.left(80).toStdString());
        setPlan(1, plan({item("a", "Cable", "0.1", "0.1")}));
        setPlan(2, document);
        setPlan(3, plan({item("c", "Lift", "0.1", "0.1")}));
        const SiteReading reading = read();
        EXPECT_TRUE(reading.skipped);
        ASSERT_EQ(reading.marks.size(), 2);
        EXPECT_EQ(reading.marks[0].level, 1);
        EXPECT_EQ(reading.marks[1].level, 3);
    }
}

// A stored value of the wrong kind weighs more than an unreadable plan: reading stops there, so
// level 1 is kept while level 3 yields no mark although its plan is good.
TEST_F(SiteModelTest, WrongKindStopsTheReading)
{
    // The comma at the end of this piece and the one at the start of level 3's join the three
    // pieces into one list of members.
    const QByteArray level1 = R"("ovstore.velmar.floor.preview.v1.1":"{\"items\":[{\"name\":\"a\",\"type\":\"Cable\",\"x\":0,\"y\":0}]}",)";
    const QByteArray level3 = R"(,"ovstore.velmar.floor.preview.v1.3":"{\"items\":[{\"name\":\"c\",\"type\":\"Cable\",\"x\":0,\"y\":0}]}")";
    const QList<QByteArray> wrongLevel2 = {
        R"("ovstore.velmar.floor.workers.v1.2":true)",
        R"("ovstore.velmar.floor.workers.v1.2":["Anna",3])",
        R"("ovstore.velmar.floor.preview.v1.2":["x"])",
    };
    for (const QByteArray &wrong : wrongLevel2) {
        SCOPED_TRACE(wrong.toStdString());
        writeRawStore(level1 + wrong + level3);
        const SiteReading reading = read();
        EXPECT_TRUE(reading.skipped);
        ASSERT_EQ(reading.marks.size(), 1);
        EXPECT_EQ(reading.marks[0].level, 1);
    }
}

TEST_F(SiteModelTest, SkippedLoadKeepsWorkersAndSimulationButShowsMarks)
{
    setWorkers(1, {"Anna", "Ben"});
    SiteModel model;
    model.apply(read());
    model.setManuallySimulated(1, "Ben", true);

    setWorkers(1, {"Anna"});
    setPlan(1, plan({item("ok", "Cable", "0.5", "0.5")}));
    setPlan(2, "broken");
    bool published = false;
    model.apply(read(), [&] {
        published = true;
        EXPECT_EQ(model.marks()->size(), 1); // marks first, then publication
        // Still the result of the load before: the flag is renewed after the callback has run.
        EXPECT_FALSE(model.loadSkipped());
    });
    EXPECT_TRUE(published);
    EXPECT_TRUE(model.loadSkipped());
    EXPECT_EQ(model.marks()->size(), 1);
    // The saved list already lacks Ben, but a reading with a gap may not take a worker away, so
    // the old list and his switch stay.
    EXPECT_EQ(model.workersByLevel().value(1), (QStringList{"Anna", "Ben"}));
    EXPECT_TRUE(model.manualSimulation().value(1).contains("Ben"));

    // The next clean load takes the list over and drops Ben.
    setPlan(2, plan({}));
    model.apply(read());
    EXPECT_FALSE(model.loadSkipped());
    EXPECT_EQ(model.workersByLevel().value(1), QStringList{"Anna"});
    EXPECT_FALSE(model.manualSimulation().value(1).contains("Ben"));
}

TEST_F(SiteModelTest, PruningComparesNamesExactly)
{
    setWorkers(2, {"Anna", "Ben"});
    SiteModel model;
    model.apply(read());
    model.setManuallySimulated(2, "Anna", true);
    model.setManuallySimulated(2, "Ben", true);
    // Switching ignores case but pruning does not: once the saved list says "anna", the switch for
    // "Anna" has no exact match and is dropped.
    setWorkers(2, {"anna", "Ben"});
    model.apply(read());
    EXPECT_EQ(model.manualSimulation().value(2).values(), QStringList{"Ben"});
}

TEST_F(SiteModelTest, SpecialWorkerSwitchedOnOnceAtFirstCleanLoad)
{
    setWorkers(2, {"Ben", "Zarvik"});
    setWorkers(3, {" ZARVIK "});
    // One broken level is enough to make the whole load a skipping one.
    setPlan(4, "broken");
    SiteModel model;
    model.apply(read());
    EXPECT_FALSE(model.autoDetected()); // a skipping load does not count
    EXPECT_TRUE(model.manualSimulation().isEmpty());

    setPlan(4, plan({}));
    model.apply(read());
    EXPECT_TRUE(model.autoDetected());
    // The name is listed on levels 2 and 3 in different spellings, and level 2's entry alone is
    // switched on, which keeps the worker on one level.
    EXPECT_EQ(model.manualSimulation().value(2).values(), QStringList{"Zarvik"});
    EXPECT_FALSE(model.manualSimulation().contains(3));

    // Once switched off, later loads leave it off.
    model.setManuallySimulated(2, "Zarvik", false);
    model.apply(read());
    EXPECT_TRUE(model.manualSimulation().value(2).isEmpty());
}

TEST_F(SiteModelTest, ManualSwitchKeepsAWorkerOnOneLevel)
{
    // No lists are loaded here: the model takes a switch for a name it has not seen listed.
    SiteModel model;
    model.setManuallySimulated(1, "Anna", true);
    model.setManuallySimulated(1, "Ben", true);
    model.setManuallySimulated(3, "ANNA", true);
    EXPECT_EQ(model.manualSimulation().value(1).values(), QStringList{"Ben"});
    EXPECT_EQ(model.manualSimulation().value(3).values(), QStringList{"ANNA"});
    // Switching off works whatever level is named: the worker is on level 3 as "ANNA", and "anna"
    // on level 2 still removes the switch.
    model.setManuallySimulated(2, "anna", false);
    EXPECT_TRUE(model.manualSimulation().value(3).isEmpty());
}

TEST_F(SiteModelTest, ZonesAreReadForTheFloorsWithoutCountingAsSkipped)
{
    // Pit and Yard are good. Bent has a point with one coordinate, 7 is no object and Empty has no
    // points, so these three are left out.
    setPlan(2, QStringLiteral(R"({"items":[],"zones":[)"
                              R"({"name":"Pit","type":"No-go zone","points":[[0.1,0.2],[0.5,0.2],[0.3,0.6]]},)"
                              R"({"name":"Yard","type":"Geofence","points":[[0,0],[1,0],[1,1]]},)"
                              R"({"name":"Bent","type":"No-go zone","points":[[0.1],[0.5,0.2]]},)"
                              R"(7,)"
                              R"({"name":"Empty","type":"Geofence","points":[]}]})"));
    // Zones of a level whose items cannot be read are still drawn.
    setPlan(4, QStringLiteral(R"({"zones":[{"name":"Roof","type":"No-go zone","points":[[0.5,0.5]]}]})"));
    const SiteReading reading = read();
    // The flag after the name tells a no-go zone from a geofence.
    const SiteZoneList expected = {
        {QStringLiteral("Pit"), true, 2, {QPointF(0.1, 0.2), QPointF(0.5, 0.2), QPointF(0.3, 0.6)}},
        {QStringLiteral("Yard"), false, 2, {QPointF(0, 0), QPointF(1, 0), QPointF(1, 1)}},
        {QStringLiteral("Roof"), true, 4, {QPointF(0.5, 0.5)}},
    };
    EXPECT_EQ(reading.zones, expected);
    // Only level 4's missing items count.
    EXPECT_TRUE(reading.skipped);
    // Level 2's three bad zones are still in the store, so once level 4 is mended, a clear flag
    // shows that they do not count.
    setPlan(4, plan({}));
    EXPECT_FALSE(read().skipped);

    SiteModel model;
    // This is the earlier reading, which still holds Roof although level 4 has been saved anew
    // since.
    model.apply(reading);
    EXPECT_EQ(*model.zones(), expected);
}

// Saved plans are parsed off the UI thread, but never on Qt's shared pool:
// the painter waits for that one.
TEST_F(SiteModelTest, ReadsWhileTheSharedPoolIsBusy)
{
    struct Case
    {
        const char *name;
        QString plan;
        int marks;
        bool skipped;
    };
    // The second case takes the failing way through the parsing, which must not need the shared
    // pool either.
    const Case cases[] = {
        {"a plan", plan({item("Crew", "Worker", "0.5", "0.25")}), 1, false},
        {"an unreadable plan", QStringLiteral("{"), 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setPlan(1, c.plan);
        SiteReading reading;
        EXPECT_TRUE(endsWhileTheSharedPoolIsBusy([&] {
            // A coroutine keeps copies of its parameters but not of what its lambda captured, and
            // this lambda is gone once the task has been returned. The target is therefore passed
            // as an argument.
            return [](SiteReading *out) -> QCoro::Task<> { *out = co_await SiteModel::readSite(); }(&reading);
        }));
        EXPECT_EQ(reading.marks.size(), c.marks);
        EXPECT_EQ(reading.skipped, c.skipped);
    }
}
