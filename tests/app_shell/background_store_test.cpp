// The store's reading and writes run on the background pool: never on Qt's
// shared one, over which the painter splits large fills and waits; and a
// write under way when the program ends still reaches the disk.

#include "busy_shared_pool.h"
#include "key_value_store.h"
#include "test_support.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <thread>

namespace {

QJsonObject fileObject()
{
    QFile file(KeyValueStore::filePath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

constexpr const char *exitChildVariable = "ORVEL_STORE_EXIT_CHILD_DATA";

} // namespace

TEST(KeyValueStoreBackground, OpensAndWritesWhileTheSharedPoolIsBusy)
{
    struct Case
    {
        const char *name;
        std::function<QCoro::Task<bool>(KeyValueStore *)> write;
        const char *member;
    };
    const Case cases[] = {
        {"one key", [](KeyValueStore *store) { return store->setString("a", "x"); }, "ovstore.a"},
        {"every member",
         [](KeyValueStore *store) { return store->replaceAll(nlohmann::ordered_json{{"ovstore.b", "x"}}); },
         "ovstore.b"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KeyValueStore::resetForTesting();
        QFile::remove(KeyValueStore::filePath());
        bool written = false;
        const bool ended = endsWhileTheSharedPoolIsBusy([&] {
            return [](const Case *c, bool *written) -> QCoro::Task<> {
                KeyValueStore *store = co_await KeyValueStore::open();
                QCoro::Task<bool> writing = c->write(store);
                *written = co_await std::move(writing);
            }(&c, &written);
        });
        EXPECT_TRUE(ended);
        EXPECT_TRUE(written);
        EXPECT_EQ(fileObject().value(c.member).toString(), "x");
    }
}

// Run only as the child of WriteUnderWayWhenTheProgramEndsReachesTheDisk:
// starts a write that cannot end before the program does, and ends the
// program as the real one ends, right after its event loop.
TEST(KeyValueStoreExitChild, DISABLED_EndsWhileAWriteIsUnderWay)
{
    const QByteArray dataHome = qgetenv(exitChildVariable);
    if (dataHome.isEmpty())
        GTEST_SKIP();
    qputenv("XDG_DATA_HOME", dataHome);
    KeyValueStore *store = runTask(KeyValueStore::open());
    std::shared_ptr<void> held = store->holdWritesForTesting();
    QCoro::Task<bool> writing = store->setString("late", "x");
    // Let go well after the event loop has ended.
    std::thread([held = std::move(held)]() mutable {
        QThread::msleep(100);
        held.reset();
    }).detach();
    QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
    QCoreApplication::exec();
    std::exit(0);
}

TEST(KeyValueStoreBackground, WriteUnderWayWhenTheProgramEndsReachesTheDisk)
{
    QTemporaryDir dataHome;
    ASSERT_TRUE(dataHome.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(exitChildVariable), dataHome.path());
    QProcess child;
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=KeyValueStoreExitChild.DISABLED_EndsWhileAWriteIsUnderWay",
                 "--gtest_also_run_disabled_tests"});
    ASSERT_TRUE(child.waitForFinished(30000));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();

    const QByteArray previous = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", dataHome.path().toUtf8());
    const QJsonObject object = fileObject();
    qputenv("XDG_DATA_HOME", previous);
    EXPECT_EQ(object.value("ovstore.late").toString(), "x");
}
