/*
 * Checks how switched workers and the timed demonstration end up in the value that
 * EmployeeSimulation publishes. The fixture starts from an empty key-value store, and worker lists
 * go through that store into a SiteModel, whose apply() can then have the simulation publish. The
 * tests switch workers with onSimulatedChanged() or call startDemonstration(), and read back
 * simulation()->value() and simulatedCounts(). The manual set lives on beneath a running
 * demonstration and comes back when it ends.
 */
#include "velmar_desktop/employee_simulation.h"
#include "velmar_desktop/site_model.h"

#include "key_value_store.h"
#include "test_support.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <optional>

using namespace std::chrono_literals;

namespace {

class EmployeeSimulationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KeyValueStore::resetForTesting();
        QFile::remove(KeyValueStore::filePath());
        m_store = runTask(KeyValueStore::open());
    }

    // The lists must be saved before readSite() runs, and publishing hangs on the callback of
    // apply(), so the simulation publishes from the newly loaded model.
    void loadWorkers(const QMap<int, QStringList> &lists)
    {
        for (auto it = lists.begin(); it != lists.end(); ++it)
            ASSERT_TRUE(runTask(m_store->setStringList(SiteModel::workersKey(it.key()), it.value())));
        m_site.apply(runTask(SiteModel::readSite()), [this] { m_simulation.publishSimulation(); });
    }

    QStringList shown(int level) const
    {
        return m_simulation.simulation()->value()->simulatedByLevel().value(level).values();
    }

    KeyValueStore *m_store = nullptr;
    // Declared before m_simulation, which is given its address: members are built in this order
    // and destroyed in reverse.
    SiteModel m_site;
    EmployeeSimulation m_simulation{&m_site};
};

} // namespace

TEST_F(EmployeeSimulationTest, PublishCopiesAllFourLevels)
{
    EXPECT_TRUE(m_simulation.simulatedCounts()->isEmpty());
    loadWorkers({{2, {"Anna", "Ben"}}});
    m_simulation.onSimulatedChanged(2, "Anna", true);
    const WorkerSimulationPtr value = m_simulation.simulation()->value();
    EXPECT_EQ(value->simulatedByLevel().keys(), (QList<int>{1, 2, 3, 4}));
    EXPECT_EQ(shown(2), QStringList{"Anna"});
    // Levels without a switched worker are present with a count of 0, not left out.
    EXPECT_EQ(*m_simulation.simulatedCounts(), (QMap<int, int>{{1, 0}, {2, 1}, {3, 0}, {4, 0}}));

    // Published values are never changed afterwards.
    m_simulation.onSimulatedChanged(2, "Ben", true);
    EXPECT_EQ(value->simulatedByLevel().value(2).values(), QStringList{"Anna"});
    EXPECT_EQ(shown(2), (QStringList{"Anna", "Ben"}));
}

TEST_F(EmployeeSimulationTest, SwitchMovesAWorkerBetweenLevels)
{
    loadWorkers({{1, {"Anna", "Ben"}}, {3, {"Anna"}}});
    // Another spelling than the "Anna" used below. The move to level 3 still has to take "ANNA"
    // off level 1.
    m_simulation.onSimulatedChanged(1, "ANNA", true);
    m_simulation.onSimulatedChanged(1, "Ben", true);
    // The spy starts after the two switches that set the scene. Moving Anna touches two levels,
    // yet it is announced by one signal.
    QSignalSpy changed(&m_simulation, &EmployeeSimulation::changed);
    m_simulation.onSimulatedChanged(3, "Anna", true);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(shown(1), QStringList{"Ben"});
    EXPECT_EQ(shown(3), QStringList{"Anna"});
    EXPECT_EQ(m_simulation.simulatedCounts()->value(1), 1);
    EXPECT_EQ(m_simulation.simulatedCounts()->value(3), 1);
}

// With Anna, Ben and Cara on level 1 and anna and Dan on level 2, level 1 shows Anna and Ben, anna
// is passed over as already taken, and level 2 shows Dan alone. A level left with nobody gets a
// placeholder carrying its own number.
TEST_F(EmployeeSimulationTest, DemonstrationPicksAtMostTwoDistinctPeoplePerLevel)
{
    struct Case
    {
        const char *what;
        QMap<int, QStringList> workers;
        QMap<int, QStringList> expected;
    };
    const QList<Case> cases = {
        {"no lists",
         {},
         {{1, {"Demo worker 1"}}, {2, {"Demo worker 2"}}, {3, {"Demo worker 3"}}, {4, {"Demo worker 4"}}}},
        {"taken names are skipped ignoring case",
         {{1, {"Anna", "Ben", "Cara"}}, {2, {"anna", "Dan"}}},
         {{1, {"Anna", "Ben"}}, {2, {"Dan"}}, {3, {"Demo worker 3"}}, {4, {"Demo worker 4"}}}},
        {"only a taken name gives the placeholder",
         {{1, {"Anna"}}, {2, {"ANNA"}}},
         {{1, {"Anna"}}, {2, {"Demo worker 2"}}, {3, {"Demo worker 3"}}, {4, {"Demo worker 4"}}}},
        {"exact duplicates count once",
         {{1, {"Eve", "Eve", "Finn", "Gus"}}},
         {{1, {"Eve", "Finn"}}, {2, {"Demo worker 2"}}, {3, {"Demo worker 3"}}, {4, {"Demo worker 4"}}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Lists saved for one case would otherwise still be in the store for the next, which need
        // not overwrite them.
        KeyValueStore::resetForTesting();
        QFile::remove(KeyValueStore::filePath());
        m_store = runTask(KeyValueStore::open());
        SiteModel site;
        EmployeeSimulation simulation(&site);
        for (auto it = c.workers.begin(); it != c.workers.end(); ++it)
            ASSERT_TRUE(runTask(m_store->setStringList(SiteModel::workersKey(it.key()), it.value())));
        site.apply(runTask(SiteModel::readSite()));
        simulation.startDemonstration();
        EXPECT_TRUE(simulation.simulation()->value()->demonstrationActive());
        for (int level = 1; level <= 4; ++level) {
            EXPECT_EQ(simulation.simulation()->value()->simulatedByLevel().value(level).values(),
                      c.expected.value(level))
                << "level " << level;
            EXPECT_EQ(simulation.simulatedCounts()->value(level), c.expected.value(level).size());
        }
    }
}

TEST_F(EmployeeSimulationTest, DemonstrationEndsAfterItsDurationAndRestartsOnEachStart)
{
    loadWorkers({{1, {"Anna", "Ben"}}});
    m_simulation.onSimulatedChanged(1, "Ben", true);
    m_simulation.setDemonstrationDurationForTesting(300ms);

    // Timers fire in the order they fall due, however late the event loop
    // gets to them: each check is started just before the demonstration's
    // end is set, and falls due 100 ms before that end.
    std::optional<bool> activeAfterRestart;
    // Filled late on purpose: attached in the check at 400 ms, the spy sees the end of the
    // demonstration and nothing before it.
    std::optional<QSignalSpy> changed;
    // Counted from the first start: the outer timer falls due at 200 ms and starts the
    // demonstration again, which moves its end from 300 to 500 ms. The inner check falls due at
    // 400 ms, after the old end and before the new one, so finding the demonstration active there
    // proves the restart.
    QTimer::singleShot(200ms, Qt::PreciseTimer, &m_simulation, [&] {
        QTimer::singleShot(200ms, Qt::PreciseTimer, &m_simulation, [&] {
            activeAfterRestart = m_simulation.demonstrationActive();
            changed.emplace(&m_simulation, &EmployeeSimulation::changed);
        });
        m_simulation.startDemonstration(); // moves the end to 300 ms from now
    });
    m_simulation.startDemonstration();
    EXPECT_EQ(shown(1), (QStringList{"Anna", "Ben"}));
    // Switching during the demonstration changes the manual set only.
    m_simulation.onSimulatedChanged(1, "Anna", true);
    EXPECT_EQ(shown(1), (QStringList{"Anna", "Ben"}));
    EXPECT_TRUE(m_simulation.simulation()->value()->demonstrationActive());

    ASSERT_TRUE(waitUntil([&] { return activeAfterRestart.has_value(); }, 2000));
    EXPECT_TRUE(*activeAfterRestart);
    ASSERT_TRUE(waitUntil([&] { return !m_simulation.demonstrationActive(); }, 2000));
    EXPECT_EQ(changed->count(), 1);
    EXPECT_FALSE(m_simulation.simulation()->value()->demonstrationActive());
    // Ben was switched before the demonstration and Anna during it, so the manual set lists them
    // in that order, unlike the demonstration's Anna, Ben.
    EXPECT_EQ(shown(1), (QStringList{"Ben", "Anna"}));
}
