/*
 * Checks the backup and restore of the local data, from reading a backup text up to the whole path
 * through the app. The long test runs in a fixed order: write data, back it up, fail a second
 * backup, change the data, cancel a restore, confirm one, and offer a junk file. Each step relies
 * on the store and the backup file left by the one before.
 */
#include "app_window/data_backup.h"
#include "file_size_limit.h"
#include "key_value_store.h"
#include "orvel_app.h"
#include "test_support.h"
#include "ui/file_chooser.h"
#include "ui/navigation_stack.h"
#include "ui/screen.h"
#include "ui/transient_message.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

using Json = nlohmann::ordered_json;

// A file that cannot be opened gives the same empty array as an empty file, so callers that care
// check for emptiness first.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(DataBackupTest, ReadsOnlyThisProductsMembersOfTheStoresKinds)
{
    // Only text, booleans and lists made of text alone are taken. The number, the mixed list, the
    // member with another prefix and the one with nothing after "ovstore." are dropped without
    // failing the rest.
    const auto members = DataBackup::read(R"({"ovstore.a":"text","ovstore.b":true,"ovstore.c":["x","y"],)"
                                          R"("ovstore.d":12,"ovstore.e":["x",1],"other.f":"g","ovstore.":"h"})");
    ASSERT_TRUE(members);
    EXPECT_EQ(*members, Json::parse(R"({"ovstore.a":"text","ovstore.b":true,"ovstore.c":["x","y"]})"));

    // An object in which no member is usable is refused outright instead of giving an empty set,
    // which a restore could take for "no data". The last entry is valid JSON, 2000 arrays deep.
    const QByteArray notBackups[] = {
        "", "not json", "[]", R"({"other":"x"})", R"({"ovstore.a":5})",
        QByteArray(2000, '[') + QByteArray(2000, ']'),
    };
    for (const QByteArray &text : notBackups)
        EXPECT_FALSE(DataBackup::read(text)) << text.left(40).constData();
}

TEST(DataBackupTest, KeepsTheCurrentStoreUnderAFreeName)
{
    // The process id keeps test programs running side by side out of each other's folder.
    const QString folder = QDir::temp().filePath(QStringLiteral("backup-keep-%1").arg(QCoreApplication::applicationPid()));
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const QString store = QDir(folder).filePath(QStringLiteral("orvel_store.json"));
    EXPECT_EQ(DataBackup::keepCurrentStore(store), "-"); // nothing to keep yet
    QFile file(store);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"ovstore.a":"1"})");
    file.close();
    const QString first = DataBackup::keepCurrentStore(store);
    const QString second = DataBackup::keepCurrentStore(store);
    EXPECT_EQ(first, store + ".before-restore");
    // The first copy must not be overwritten, so the second one gets a number.
    EXPECT_EQ(second, store + ".before-restore.2");
    EXPECT_EQ(readFile(second), R"({"ovstore.a":"1"})");
    QDir(folder).removeRecursively();
}

// Through the About dialog's actions: a backup, a change, then a restore
// of the backup brings the data back, keeps the changed data as a copy and
// starts the screens afresh.
TEST(DataBackupTest, BackupThenRestoreGivesTheDataBackAndRestartsTheScreens)
{
    KeyValueStore::resetForTesting();
    QFile::remove(KeyValueStore::filePath());
    KeyValueStore *store = runTask(KeyValueStore::open());
    ASSERT_TRUE(runTask(store->setStringList(QStringLiteral("velmar.floor.workers.v1.2"), {"Ana", "Ben"})));

    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *app = new OrvelApp(QStringLiteral("https://people.orvel.invalid"));
    layout->addWidget(app);
    window.resize(1000, 700);
    window.show();

    const QString backup = QDir::temp().filePath(QStringLiteral("backup-%1.json").arg(QCoreApplication::applicationPid()));
    QFile::remove(backup);
    // The same path answers both the save and the open question, so the restore below reads
    // exactly what the backup wrote.
    FileChooser::setChooserForTesting([&](const QString &, const QString &) { return backup; });
    runTask(app->backUpData());
    const QByteArray saved = readFile(backup);
    ASSERT_FALSE(saved.isEmpty());
    EXPECT_EQ(*DataBackup::read(saved), store->members());
    // Looks up the top screen at each call, because the restore replaces the screens and a pointer
    // kept from before would be stale.
    const auto told = [&] { return app->navigation()->top()->findChild<TransientMessage *>()->text(); };
    EXPECT_EQ(told(), "Local data backed up.");

    // A disk that fills up halfway keeps the earlier backup whole, and says so.
    {
        // Eight bytes are fewer than the backup needs, so writing stops partway. The block ends
        // the limit before the store writes again.
        const FileSizeLimit fullDisk(8);
        runTask(app->backUpData());
    }
    EXPECT_EQ(readFile(backup), saved);
    EXPECT_EQ(told(), "Could not write the backup file. Choose another folder and try again.");

    ASSERT_TRUE(runTask(store->setStringList(QStringLiteral("velmar.floor.workers.v1.2"), {"Changed"})));
    const QByteArray changedFile = readFile(KeyValueStore::filePath());
    // Kept only to be compared later; the restart may have destroyed the screen by then, so it
    // must not be dereferenced.
    Screen *oldHome = app->navigation()->root();

    // Cancelling the question changes nothing.
    auto answer = [&](const char *button) {
        QWidget *dialog = nullptr;
        // The dialog is looked for until it is visible, as the task shows it in its own time. A
        // failed ASSERT leaves only this lambda, not the test.
        ASSERT_TRUE(waitUntil([&] {
            dialog = window.findChild<QWidget *>(QStringLiteral("restore-confirm"));
            return dialog && dialog->isVisible();
        }));
        dialog->findChild<QPushButton *>(QString::fromLatin1(button))->click();
    };
    // The task is started first, its dialog answered next, and only then is the task waited for.
    // Waiting first would hang, since nobody would press the button.
    auto cancelled = app->restoreData();
    answer("dialog-cancel");
    runTask(std::move(cancelled));
    EXPECT_EQ(readFile(KeyValueStore::filePath()), changedFile);

    auto restoring = app->restoreData();
    answer("dialog-confirm");
    runTask(std::move(restoring));
    FileChooser::setChooserForTesting({});

    EXPECT_EQ(store->getStringList(QStringLiteral("velmar.floor.workers.v1.2")), QStringList({"Ana", "Ben"}));
    // Memory and file must agree after the restore; either one alone could be right while the
    // other still held "Changed".
    EXPECT_EQ(*DataBackup::read(readFile(KeyValueStore::filePath())), store->members());
    EXPECT_EQ(readFile(KeyValueStore::filePath() + ".before-restore"), changedFile);
    // The new home screen may come after the task has ended, and there may be no root for a
    // moment.
    ASSERT_TRUE(waitUntil([&] { return app->navigation()->root() && app->navigation()->root() != oldHome; }));
    EXPECT_TRUE(app->navigation()->isVisible());

    // A file that is not a backup is refused with a message.
    QFile junk(backup);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // Valid JSON, but an array, so it is refused for its shape and not for its syntax.
    junk.write("[1,2,3]");
    junk.close();
    FileChooser::setChooserForTesting([&](const QString &, const QString &) { return backup; });
    runTask(app->restoreData());
    FileChooser::setChooserForTesting({});
    EXPECT_EQ(told(), "This file is not a Velmar data backup. Nothing was changed.");
    EXPECT_EQ(store->getStringList(QStringLiteral("velmar.floor.workers.v1.2")), QStringList({"Ana", "Ben"}));

    QFile::remove(backup);
    // A copy left here would make the next restore pick a numbered name and fail the check above.
    QFile::remove(KeyValueStore::filePath() + ".before-restore");
}
