#include "preview_alerts/preview_alert_store.h"

#include "busy_shared_pool.h"
#include "key_value_store.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <gtest/gtest.h>

#include <memory>

namespace {

const QString key = QString::fromLatin1(PreviewAlertStore::storageKey);

class PreviewAlertStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KeyValueStore::resetForTesting();
        QFile::remove(KeyValueStore::filePath());
    }

    // Puts a saved value in place as an earlier run would have left it.
    static void saveText(const QString &text)
    {
        KeyValueStore *kv = runTask(KeyValueStore::open());
        ASSERT_TRUE(runTask(kv->setString(key, text)));
        KeyValueStore::resetForTesting();
    }

    static std::optional<QString> savedText()
    {
        return runTask(KeyValueStore::open())->getString(key);
    }

    // A loaded store whose beeps are counted.
    std::unique_ptr<PreviewAlertStore> loadedStore(std::chrono::milliseconds period
                                                   = PreviewAlertStore::reminderPeriod)
    {
        auto store = std::make_unique<PreviewAlertStore>();
        store->setBeep([this] { ++beeps; });
        store->setReminderPeriod(period);
        runTask(store->load());
        return store;
    }

    static std::string failureOf(QCoro::Task<> task)
    {
        try {
            runTask(std::move(task));
        } catch (const std::exception &error) {
            return error.what();
        }
        return {};
    }

    int beeps = 0;
};

} // namespace

TEST_F(PreviewAlertStoreTest, SavesNewestFirstAndReadsBackInTheNextRun)
{
    auto store = loadedStore();
    EXPECT_TRUE(store->isReady());
    EXPECT_FALSE(store->loadError());
    EXPECT_TRUE(store->events().isEmpty());

    runTask(store->simulate(PreviewAlertType::cable, 2, "Feeder A", ""));
    const auto first = nlohmann::ordered_json::parse(savedText().value().toStdString());
    ASSERT_TRUE(first.is_array());
    EXPECT_EQ(first.size(), 1u);

    runTask(store->simulate(PreviewAlertType::zone, 4, "Ana", "Crane pit"));
    const QString boardId = store->events().at(1).id();
    runTask(store->clear(boardId));

    const QList<PreviewAlert> events = store->events();
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events[0].subject(), "Ana");
    EXPECT_EQ(events[0].zone(), "Crane pit");
    EXPECT_TRUE(events[0].isActive());
    EXPECT_FALSE(events[1].isActive());
    EXPECT_EQ(store->active().size(), 1);

    const auto saved = nlohmann::ordered_json::parse(savedText().value().toStdString());
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[0]["subject"], "Ana");
    EXPECT_TRUE(saved[0]["cleared"].is_null());
    EXPECT_EQ(saved[1]["id"], boardId.toStdString());
    EXPECT_EQ(saved[1]["created"], first[0]["created"]); // clearing only fills "cleared"
    EXPECT_TRUE(saved[1]["cleared"].is_string());

    store.reset();
    KeyValueStore::resetForTesting();
    auto again = loadedStore();
    EXPECT_FALSE(again->loadError());
    EXPECT_EQ(again->events(), events); // microseconds survive the saved form
}

TEST_F(PreviewAlertStoreTest, UnreadableSavedListRefusesEveryChangeAndStaysUntouched)
{
    const QString valid = QStringLiteral(
        R"({"id":"1-0","type":"cable","level":1,"subject":"C","zone":"","created":"2026-01-01T00:00:00.000Z","cleared":null})");
    const QString damaged[] = {
        QStringLiteral("not json"),
        QStringLiteral("{\"id\":1}"),
        QStringLiteral("[") + valid + QStringLiteral(",7]"),
        QStringLiteral("[") + valid
            + QStringLiteral(R"(,{"id":"2-1","type":"cable","level":1.5,"subject":"C","zone":"","created":"2026-01-01T00:00:00.000Z"}])"),
        QStringLiteral("[") + valid
            + QStringLiteral(R"(,{"id":"2-1","type":"fire","level":1,"subject":"C","zone":"","created":"2026-01-01T00:00:00.000Z"}])"),
        QStringLiteral("[ ") + valid + QStringLiteral(R"(, {"id":"x"} ])"),
        // Nested past any real list, in a member that is otherwise ignored.
        QStringLiteral("[") + valid.chopped(1) + QStringLiteral(R"(,"extra":)") + QString(100000, '[')
            + QString(100000, ']') + QStringLiteral("}]"),
    };
    for (const QString &text : damaged) {
        SCOPED_TRACE(text.left(200).toStdString());
        KeyValueStore::resetForTesting();
        saveText(text);
        auto store = loadedStore();
        EXPECT_TRUE(store->isReady());
        EXPECT_EQ(store->loadError(), QString::fromLatin1(PreviewAlertStore::loadErrorText));
        EXPECT_TRUE(store->events().isEmpty());
        EXPECT_FALSE(store->isReminderRunning());

        EXPECT_EQ(failureOf(store->simulate(PreviewAlertType::board, 1, "DB", "")),
                  PreviewAlertStore::notReadyText);
        EXPECT_EQ(failureOf(store->clear("1-0")), PreviewAlertStore::notReadyText);
        EXPECT_EQ(savedText(), text);
        EXPECT_EQ(beeps, 0);
    }
}

TEST_F(PreviewAlertStoreTest, ValueOfAnotherKindIsALoadError)
{
    KeyValueStore *kv = runTask(KeyValueStore::open());
    ASSERT_TRUE(runTask(kv->setStringList(key, {"[]"})));
    auto store = loadedStore();
    EXPECT_TRUE(store->loadError());
    EXPECT_FALSE(store->events().size());
    EXPECT_EQ(failureOf(store->simulate(PreviewAlertType::cable, 1, "C", "")),
              PreviewAlertStore::notReadyText);
    EXPECT_EQ(kv->getStringList(key), QStringList{"[]"});
}

TEST_F(PreviewAlertStoreTest, EmptySavedArrayLoadsWithoutError)
{
    saveText("[]");
    auto store = loadedStore();
    EXPECT_FALSE(store->loadError());
    EXPECT_TRUE(store->events().isEmpty());
}

TEST_F(PreviewAlertStoreTest, ChangesBeforeLoadOrDuringASaveAreRefused)
{
    PreviewAlertStore unloaded;
    EXPECT_EQ(failureOf(unloaded.simulate(PreviewAlertType::cable, 1, "C", "")),
              PreviewAlertStore::notReadyText);

    auto store = loadedStore();
    int notifications = 0;
    QObject::connect(store.get(), &PreviewAlertStore::changed, [&] { ++notifications; });
    // Else a fast disk can finish the first save before it is looked at.
    auto held = runTask(KeyValueStore::open())->holdWritesForTesting();
    auto first = store->simulate(PreviewAlertType::cable, 1, "First", "");
    EXPECT_TRUE(store->isSaving());
    EXPECT_EQ(failureOf(store->simulate(PreviewAlertType::cable, 1, "Second", "")),
              PreviewAlertStore::notReadyText);
    EXPECT_EQ(failureOf(store->clear("whatever")), PreviewAlertStore::notReadyText);
    held.reset();
    runTask(std::move(first));
    EXPECT_FALSE(store->isSaving());
    EXPECT_EQ(notifications, 2); // saving started, saving ended

    runTask(store->simulate(PreviewAlertType::cable, 1, "Third", ""));
    const QList<PreviewAlert> events = store->events();
    ASSERT_EQ(events.size(), 2);
    EXPECT_TRUE(events[1].id().endsWith("-0"));
    EXPECT_TRUE(events[0].id().endsWith("-2")); // the refused attempt used up 1
}

TEST_F(PreviewAlertStoreTest, IdentitiesAreMicrosecondsAndSequenceAndUnique)
{
    auto store = loadedStore();
    QSet<QString> ids;
    for (int i = 0; i < 20; ++i)
        runTask(store->simulate(PreviewAlertType::board, 1, "DB", ""));
    for (const PreviewAlert &alert : store->events()) {
        ids.insert(alert.id());
        EXPECT_EQ(alert.id(),
                  QString::number(alert.created().time_since_epoch().count()) + "-"
                      + alert.id().section('-', 1));
    }
    EXPECT_EQ(ids.size(), 20);
    EXPECT_EQ(store->events().first().id().section('-', 1), "19");
}

TEST_F(PreviewAlertStoreTest, ReminderSoundsWhileAnyAlertIsActive)
{
    // Each new alert sounds once at once. The period is long here, so that
    // no reminder falls within a slow save and the count is exact.
    {
        auto store = loadedStore(std::chrono::hours(1));
        EXPECT_FALSE(store->isReminderRunning());
        runTask(store->simulate(PreviewAlertType::cable, 1, "A", ""));
        EXPECT_EQ(beeps, 1); // at once
        EXPECT_TRUE(store->isReminderRunning());
        runTask(store->simulate(PreviewAlertType::cable, 1, "B", ""));
        EXPECT_EQ(beeps, 2); // every new alert sounds once
        store->dispose();
    }

    // And then periodically, until every alert is cleared.
    KeyValueStore::resetForTesting();
    QFile::remove(KeyValueStore::filePath());
    beeps = 0;
    auto store = loadedStore(std::chrono::milliseconds(40));
    runTask(store->simulate(PreviewAlertType::cable, 1, "A", ""));
    runTask(store->simulate(PreviewAlertType::cable, 1, "B", ""));
    ASSERT_TRUE(waitUntil([&] { return beeps >= 4; }, 3000));

    for (const PreviewAlert &alert : store->active())
        runTask(store->clear(alert.id()));
    EXPECT_FALSE(store->isReminderRunning());
    const int afterClear = beeps;
    waitUntil([] { return false; }, 150);
    EXPECT_EQ(beeps, afterClear);

    runTask(store->simulate(PreviewAlertType::zone, 1, "W", "Z"));
    EXPECT_EQ(beeps, afterClear + 1);
}

TEST_F(PreviewAlertStoreTest, LoadedActiveAlertsStartTheReminderAtOnce)
{
    auto first = loadedStore();
    runTask(first->simulate(PreviewAlertType::cable, 1, "A", ""));
    runTask(first->simulate(PreviewAlertType::board, 2, "B", ""));
    first.reset();
    KeyValueStore::resetForTesting();

    beeps = 0;
    auto store = loadedStore(std::chrono::milliseconds(40));
    EXPECT_EQ(beeps, 1);
    ASSERT_TRUE(waitUntil([&] { return beeps >= 2; }, 3000));
}

TEST_F(PreviewAlertStoreTest, DisposeStopsTheReminderAndSilencesListeners)
{
    auto store = loadedStore(std::chrono::milliseconds(30));
    runTask(store->simulate(PreviewAlertType::cable, 1, "A", ""));
    int notifications = 0;
    QObject::connect(store.get(), &PreviewAlertStore::changed, [&] { ++notifications; });

    store->dispose();
    EXPECT_FALSE(store->isReminderRunning());
    const int before = beeps;
    waitUntil([] { return false; }, 120);
    EXPECT_EQ(beeps, before);
    EXPECT_EQ(notifications, 0);
}

TEST_F(PreviewAlertStoreTest, DisposeDuringASaveWritesButAdoptsNothing)
{
    auto store = loadedStore(std::chrono::milliseconds(30));
    int notifications = 0;
    QObject::connect(store.get(), &PreviewAlertStore::changed, [&] { ++notifications; });
    // Else a fast disk can finish the save before the store is disposed.
    auto held = runTask(KeyValueStore::open())->holdWritesForTesting();
    auto saving = store->simulate(PreviewAlertType::cable, 3, "Late", "");
    EXPECT_EQ(notifications, 1);
    store->dispose();
    held.reset();
    runTask(std::move(saving));

    EXPECT_TRUE(store->events().isEmpty());
    EXPECT_FALSE(store->isReminderRunning());
    EXPECT_FALSE(store->isSaving());
    EXPECT_EQ(notifications, 1);
    EXPECT_EQ(beeps, 0);
    const auto saved = nlohmann::ordered_json::parse(savedText().value().toStdString());
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0]["subject"], "Late");
}

TEST_F(PreviewAlertStoreTest, FailedWriteKeepsTheListAndReportsSaveFailed)
{
    auto store = loadedStore();
    runTask(store->simulate(PreviewAlertType::cable, 1, "Kept", ""));
    const QList<PreviewAlert> before = store->events();
    beeps = 0;

    // A file where the store's folder should be makes every write fail.
    const QString dir = KeyValueStore::directory();
    ASSERT_TRUE(QDir(dir).removeRecursively());
    QFile blocker(dir);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    int notifications = 0;
    QObject::connect(store.get(), &PreviewAlertStore::changed, [&] { ++notifications; });
    EXPECT_EQ(failureOf(store->simulate(PreviewAlertType::board, 1, "Lost", "")),
              PreviewAlertStore::saveFailedText);
    EXPECT_EQ(failureOf(store->clear(before.first().id())), PreviewAlertStore::saveFailedText);
    EXPECT_EQ(store->events(), before);
    EXPECT_FALSE(store->isSaving());
    EXPECT_EQ(notifications, 4);
    EXPECT_EQ(beeps, 0);
    QFile::remove(dir);
}

// The saved list is decoded off the UI thread, but never on Qt's shared
// pool: the painter waits for that one.
TEST_F(PreviewAlertStoreTest, LoadsWhileTheSharedPoolIsBusy)
{
    const QString alert = QStringLiteral(
        R"({"id":"1-0","type":"cable","level":1,"subject":"C","zone":"","created":"2026-01-01T00:00:00.000Z","cleared":null})");
    struct Case
    {
        const char *name;
        QString saved;
        int events;
        bool loadError;
    };
    const Case cases[] = {
        {"a saved list", QLatin1Char('[') + alert + QLatin1Char(']'), 1, false},
        {"an unreadable list", QStringLiteral("[7]"), 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KeyValueStore::resetForTesting();
        saveText(c.saved);
        // Open already, so that only the decoding meets the busy pool.
        runTask(KeyValueStore::open());
        PreviewAlertStore store;
        store.setBeep([] {});
        EXPECT_TRUE(endsWhileTheSharedPoolIsBusy([&] { return store.load(); }));
        EXPECT_TRUE(store.isReady());
        EXPECT_EQ(store.events().size(), c.events);
        EXPECT_EQ(store.loadError().has_value(), c.loadError);
    }
}
