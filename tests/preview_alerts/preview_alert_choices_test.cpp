#include "preview_alerts/preview_alert_choices.h"

#include "key_value_store.h"
#include "test_support.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

class PreviewAlertChoicesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KeyValueStore::resetForTesting();
        QFile::remove(KeyValueStore::filePath());
        kv = runTask(KeyValueStore::open());
    }

    void plan(int level, const QString &text)
    {
        ASSERT_TRUE(runTask(kv->setString("velmar.floor.preview.v1." + QString::number(level), text)));
    }
    void workers(int level, const QStringList &names)
    {
        ASSERT_TRUE(runTask(kv->setStringList("velmar.floor.workers.v1." + QString::number(level), names)));
    }

    KeyValueStore *kv = nullptr;
};

} // namespace

TEST_F(PreviewAlertChoicesTest, OffersSavedNamesPerLevelAndCategory)
{
    workers(1, {"Ana", "Ben", "Ana"});
    plan(1, R"({"width":20.0,"length":15.0,"items":[)"
            R"({"name":"Feeder A","type":"Cable","x":0.1,"y":0.2},)"
            R"({"name":"Feeder A","type":"Cable","x":0.3,"y":0.2},)"
            R"({"name":"DB-1","type":"DB board","x":0.5,"y":0.5},)"
            R"({"name":"Lift 1","type":"Lift","x":0.5,"y":0.5},)"
            R"({"name":7,"type":"Cable"},"odd",)"
            R"({"name":"Feeder B","type":"Cable"}],)"
            R"("zones":[{"name":"Crane pit","type":"No-go zone","points":[]},)"
            R"({"name":"Yard","type":"Geofence","points":[]},)"
            R"({"name":"Shaft","type":"No-go zone"}]})");
    // A plan that is not JSON adds nothing; the worker names stay.
    workers(2, {"Cy"});
    plan(2, "{not json");
    // A fault part-way keeps what was read before it.
    plan(3, R"({"items":[{"name":"C3","type":"Cable"}],"zones":5})");
    plan(4, R"({"items":{"name":"C4","type":"Cable"},"zones":[{"name":"Z4","type":"No-go zone"}]})");

    const auto options = PreviewAlertChoices::read(*kv);
    struct Case
    {
        int level;
        const char *category;
        QStringList expected;
    };
    const Case cases[] = {
        {1, "Cable", {"Feeder A", "Feeder B"}},
        {1, "DB board", {"DB-1"}},
        {1, "Worker", {"Ana", "Ben"}},
        {1, "No-go zone", {"Crane pit", "Shaft"}},
        {2, "Worker", {"Cy"}},
        {2, "Cable", {"Example Cable"}},
        {3, "Cable", {"C3"}},
        {3, "No-go zone", {"Example No-go zone"}},
        {4, "Cable", {"Example Cable"}},
        {4, "No-go zone", {"Example No-go zone"}},
        {4, "Worker", {"Example Worker"}},
        {5, "DB board", {"Example DB board"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(options.choices(c.level, c.category), c.expected) << c.level << " " << c.category;
}

TEST_F(PreviewAlertChoicesTest, ValueOfAnotherKindDropsEverySavedName)
{
    workers(1, {"Ana"});
    plan(1, R"({"items":[{"name":"Feeder A","type":"Cable"}]})");
    // A worker list stored as text, on another level.
    ASSERT_TRUE(runTask(kv->setString("velmar.floor.workers.v1.3", "Ana")));
    auto options = PreviewAlertChoices::read(*kv);
    EXPECT_TRUE(options.isEmpty());
    EXPECT_EQ(options.choices(1, "Worker"), QStringList{"Example Worker"});
    EXPECT_EQ(options.choices(1, "Cable"), QStringList{"Example Cable"});

    // A floor plan stored as a list.
    ASSERT_TRUE(runTask(kv->setStringList("velmar.floor.workers.v1.3", {})));
    ASSERT_TRUE(runTask(kv->setStringList("velmar.floor.preview.v1.4", {"{}"})));
    options = PreviewAlertChoices::read(*kv);
    EXPECT_EQ(options.choices(1, "Cable"), QStringList{"Example Cable"});
}

TEST_F(PreviewAlertChoicesTest, PlanNestedTooDeepAddsNothing)
{
    workers(1, {"Ana"});
    // Readable but for a member nested past any real plan.
    plan(1, QStringLiteral(R"({"items":[{"name":"Feeder A","type":"Cable","x":)") + QString(100000, '[')
                + QString(100000, ']') + QStringLiteral("}]}"));
    const auto options = PreviewAlertChoices::read(*kv);
    EXPECT_EQ(options.choices(1, "Worker"), QStringList{"Ana"});
    EXPECT_EQ(options.choices(1, "Cable"), QStringList{"Example Cable"});
}
