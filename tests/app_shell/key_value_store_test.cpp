/*
 * Checks the key-value store against its real file: layout, kinds, write order, failed writes,
 * full disks, damaged files and a process killed while writing. Most tests begin with
 * startWithFile, which plays a fresh program start on a known file, then write through the store
 * and compare the file byte for byte. resetForTesting stands for a restart: it drops the shared
 * store so that the next open reads the disk. The crash test runs this same program again as a
 * child and kills it repeatedly.
 */
#include "key_value_store.h"
#include "key_value_store_file.h"
#include "test_support.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <optional>

#ifdef Q_OS_LINUX
#include <sys/mount.h>
#include <unistd.h>
#endif

namespace {

// Gives an empty array both for an empty file and for one that cannot be opened.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Returns void because ASSERT_TRUE works only in such functions. A failure ends this helper but
// not the calling test.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Starts a "process" whose store file holds the given text (none: no file).
KeyValueStore *startWithFile(const std::optional<QByteArray> &content)
{
    // The reset comes first: it lets writes under way finish, so none of them can put the file
    // back after it was deleted below.
    KeyValueStore::resetForTesting();
    const QString path = KeyValueStore::filePath();
    // Clears the plain files of the whole folder, not just the store, so that ".damaged" copies of
    // an earlier case cannot influence the names and listings checked later.
    QDir dir(QFileInfo(path).absolutePath());
    for (const QString &name : dir.entryList(QDir::Files))
        dir.remove(name);
    if (content)
        writeFile(path, *content);
    return runTask(KeyValueStore::open());
}

} // namespace

TEST(KeyValueStore, WriteThenReadAfterRestart)
{
    KeyValueStore::resetForTesting();
    QFile::remove(KeyValueStore::filePath());
    auto *store = runTask(KeyValueStore::open());
    ASSERT_TRUE(store);
    EXPECT_TRUE(runTask(store->setString("a", "x")));
    EXPECT_EQ(store->getString("a").value(), "x");
    // Without this the second open would hand back the same object, and the value would come from
    // memory instead of the file.
    KeyValueStore::resetForTesting();
    store = runTask(KeyValueStore::open());
    EXPECT_EQ(store->getString("a").value(), "x");
}

// A test that starts afresh while a write of an earlier one is under way:
// the write's ending touched the store after it was gone.
TEST(KeyValueStore, ResetForTestingLetsWritesUnderWayEndFirst)
{
    KeyValueStore *store = startWithFile(std::nullopt);
    // While this is held neither write can finish, so both are sure to be under way when the hold
    // is dropped and the reset follows at once.
    auto held = store->holdWritesForTesting();
    QCoro::Task<bool> writing = store->setString("a", "x");
    QCoro::Task<bool> replacing = store->replaceAll({{"ovstore.b", "y"}});
    held.reset();
    KeyValueStore::resetForTesting();
    // The tasks outlive the store they were started on and must still deliver their results.
    EXPECT_TRUE(runTask(std::move(writing)));
    EXPECT_TRUE(runTask(std::move(replacing)));
    store = runTask(KeyValueStore::open());
    // The replacement was started second and removes every member it does not name, so "b" alone
    // remains. Landing in the other order would leave "a" in the file.
    EXPECT_EQ(store->getString("b"), "y");
    EXPECT_FALSE(store->contains("a"));
}

TEST(KeyValueStore, OpenReturnsOneSharedObject)
{
    KeyValueStore::resetForTesting();
    // Both requests are made before the first reading has finished.
    QCoro::Task<KeyValueStore *> first = KeyValueStore::open();
    // Must share the reading already begun; a second reading of its own would make a second
    // object.
    QCoro::Task<KeyValueStore *> second = KeyValueStore::open();
    KeyValueStore *a = runTask(std::move(first));
    KeyValueStore *b = runTask(std::move(second));
    EXPECT_EQ(a, b);
    EXPECT_EQ(runTask(KeyValueStore::open()), a);
}

TEST(KeyValueStore, FileLayoutAndKinds)
{
    struct Case
    {
        const char *name;
        std::optional<QByteArray> initial;
        std::function<void(KeyValueStore *)> run; // reads and writes of one run
        // Compared byte for byte, so member order, spacing and escapes count as well as the
        // values.
        QByteArray expectedFile;
    };
    const Case cases[] = {
        {"members without the prefix are invisible and written back unchanged",
         QByteArray(R"({"other":{"n":1.5},"ovstore.a":"x","ovstore":true})"),
         [](KeyValueStore *s) {
             // Keys are looked up as "ovstore." plus the key. The plain member "other" is
             // therefore not found, and the empty key would need a member "ovstore.", which
             // "ovstore" is not.
             EXPECT_FALSE(s->getString("other").has_value());
             EXPECT_FALSE(s->contains("other"));
             EXPECT_FALSE(s->contains(""));
             EXPECT_EQ(s->getString("a").value(), "x");
             EXPECT_TRUE(runTask(s->setBool("b", true)));
             // Lands in "ovstore.other", next to the foreign "other", which keeps its value.
             EXPECT_TRUE(runTask(s->setString("other", "mine")));
         },
         R"({"other":{"n":1.5},"ovstore.a":"x","ovstore":true,"ovstore.b":true,"ovstore.other":"mine"})"},
        {"members keep the order in which they were first stored",
         QByteArray(R"({ "ovstore.b" : "1",
                         "ovstore.a" : "2" })"),
         [](KeyValueStore *s) {
             // A new key goes to the end, while "a" and "b" keep their places even though "b"
             // changes from text to a list. The spaces of the hand-written file are gone after the
             // first write.
             EXPECT_TRUE(runTask(s->setString("c", "3")));
             EXPECT_TRUE(runTask(s->setString("a", "4")));
             EXPECT_TRUE(runTask(s->setStringList("b", {"p", "q r"})));
         },
         R"({"ovstore.b":["p","q r"],"ovstore.a":"4","ovstore.c":"3"})"},
        {"no file: the first write creates it, compact",
         std::nullopt,
         [](KeyValueStore *s) {
             EXPECT_FALSE(s->getBool("k").has_value());
             // An empty list is a stored value, written as [], and differs from an absent key, for
             // which the getters return no value.
             EXPECT_TRUE(runTask(s->setStringList("k", {})));
             // Quotes, backslash and line break are escaped in the file, whereas "é" is written as
             // its two UTF-8 bytes, c3 a9.
             EXPECT_TRUE(runTask(s->setString("t", "a \"q\" \\ é\n")));
             EXPECT_EQ(s->getStringList("k").value(), QStringList());
         },
         "{\"ovstore.k\":[],\"ovstore.t\":\"a \\\"q\\\" \\\\ \xc3\xa9\\n\"}"},
        {"an empty file is an empty store",
         QByteArray(" \n"),
         [](KeyValueStore *s) {
             EXPECT_FALSE(s->contains("a"));
             EXPECT_TRUE(runTask(s->setBool("a", false)));
         },
         R"({"ovstore.a":false})"},
        {"a value is only read as its own kind",
         QByteArray(
             R"({"ovstore.s":"t","ovstore.b":true,"ovstore.l":["x"],"ovstore.n":3,"ovstore.m":["x",1],"ovstore.z":null})"),
         [](KeyValueStore *s) {
             // An absent key gives no value, but a key holding another kind throws, so a caller
             // cannot mistake wrong data for no data.
             EXPECT_THROW(s->getBool("s"), KeyValueStoreError);
             EXPECT_THROW(s->getStringList("s"), KeyValueStoreError);
             EXPECT_THROW(s->getString("b"), KeyValueStoreError);
             EXPECT_THROW(s->getString("l"), KeyValueStoreError);
             EXPECT_THROW(s->getBool("l"), KeyValueStoreError);
             // One element that is not text spoils the whole list; the getter does not return just
             // the "x".
             EXPECT_THROW(s->getStringList("m"), KeyValueStoreError);
             // A number and a null fit none of the three getters, yet both members survive the
             // write below unchanged.
             for (const char *key : {"n", "z"}) {
                 EXPECT_THROW(s->getBool(key), KeyValueStoreError) << key;
                 EXPECT_THROW(s->getString(key), KeyValueStoreError) << key;
                 EXPECT_THROW(s->getStringList(key), KeyValueStoreError) << key;
             }
             EXPECT_EQ(s->getStringList("l").value(), QStringList{"x"});
             // A write of another kind replaces the value and its kind.
             EXPECT_TRUE(runTask(s->setString("b", "now text")));
             EXPECT_EQ(s->getString("b").value(), "now text");
         },
         R"({"ovstore.s":"t","ovstore.b":"now text","ovstore.l":["x"],"ovstore.n":3,"ovstore.m":["x",1],"ovstore.z":null})"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KeyValueStore *store = startWithFile(c.initial);
        ASSERT_TRUE(store);
        c.run(store);
        EXPECT_EQ(readFile(KeyValueStore::filePath()), c.expectedFile);
        // What was written reads back the same in the next run.
        KeyValueStore::resetForTesting();
        // Opening alone must not rewrite the file.
        runTask(KeyValueStore::open());
        EXPECT_EQ(readFile(KeyValueStore::filePath()), c.expectedFile);
    }
}

TEST(KeyValueStore, WritesLandInOrderAndMemoryComesFirst)
{
    KeyValueStore *store = startWithFile(std::nullopt);
    // Start many writes without waiting; reads see each value at once.
    std::vector<QCoro::Task<bool>> writes;
    // The same key is written each time, so a write that overtook another would leave a number
    // below 49 in the file.
    for (int i = 0; i < 50; ++i) {
        writes.push_back(store->setString("n", QString::number(i)));
        // Read before the write was waited for: the new value is visible in memory at once.
        EXPECT_EQ(store->getString("n").value(), QString::number(i));
    }
    for (auto &write : writes)
        EXPECT_TRUE(runTask(std::move(write)));
    EXPECT_EQ(readFile(KeyValueStore::filePath()), R"({"ovstore.n":"49"})");
}

// A write the file did not take returns false, leaves the file byte for byte
// and every refused key as the file has it; a later write of another key
// does not carry a refused value to the file.
TEST(KeyValueStore, FailedWriteLeavesFileAndMemoryAsTheyWere)
{
    using Step = KeyValueStoreFile::Step;
    const QByteArray initial = R"({"other":1,"ovstore.a":"old"})";
    const struct
    {
        const char *name;
        std::optional<Step> failing; // none: a folder stands where the file should be
    } cases[] = {
        {"open", Step::Open},   {"write", Step::Write},   {"flush", Step::Flush},
        {"sync", Step::Sync},   {"commit", Step::Commit}, {"folder in the way", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        KeyValueStore *store = startWithFile(initial);
        const QString path = KeyValueStore::filePath();
        // With a step given, the file code fails at that step. Otherwise the real file is moved
        // aside and a folder takes its name, which a save cannot replace with a file.
        if (c.failing) {
            KeyValueStoreFile::setFailingStepForTesting(c.failing);
        } else {
            QFile::rename(path, path + ".aside");
            ASSERT_TRUE(QDir().mkpath(path));
        }
        // One refused key had a value before and one is new. The first must fall back to "old" and
        // the second must vanish again.
        EXPECT_FALSE(runTask(store->setString("a", "refused")));
        EXPECT_FALSE(runTask(store->setStringList("b", {"refused"})));
        // Ends the failure before the checks, as the last write of the case has to succeed.
        KeyValueStoreFile::setFailingStepForTesting(std::nullopt);
        if (!c.failing) {
            QDir(path).removeRecursively();
            QFile::rename(path + ".aside", path);
        }
        EXPECT_EQ(readFile(path), initial);
        // Nothing but the store file may remain, so a failed save has to remove its half-written
        // temporary file.
        EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files), QStringList{KeyValueStore::fileName});
        EXPECT_EQ(store->getString("a"), QString("old"));
        EXPECT_FALSE(store->contains("b"));

        EXPECT_TRUE(runTask(store->setBool("c", true)));
        // Shows that the refused "a" and "b" were really dropped: had they stayed in memory, this
        // write would have carried them along.
        EXPECT_EQ(readFile(path), R"({"other":1,"ovstore.a":"old","ovstore.c":true})");
    }
}

namespace {

// A tmpfs of a few pages of its own, for a real full disk. Mounting needs
// root (as in CI); without it the test is skipped.
class SmallFileSystem final
{
public:
    SmallFileSystem()
    {
#ifdef Q_OS_LINUX
        if (::geteuid() == 0 && m_dir.isValid())
            m_mounted = ::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs",
                                MS_NOSUID | MS_NODEV, "size=64k")
                        == 0;
#endif
    }
    ~SmallFileSystem()
    {
#ifdef Q_OS_LINUX
        // Runs before the members are destroyed, so the file system is gone from the folder when
        // QTemporaryDir removes it. MNT_DETACH lets this work even if a file there is still open.
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
#endif
    }
    bool mounted() const { return m_mounted; }
    QString path() const { return m_dir.path(); }

    // Takes every free byte; the file system is then full.
    void fill()
    {
        QFile filler(m_dir.filePath(QStringLiteral("filler")));
        // Unbuffered, so that each write reports what the file system took and not what fitted
        // into Qt's buffer.
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, 'f');
        // Whole blocks until one falls short, then single bytes for what is left, so that no later
        // write finds even one byte.
        while (filler.write(block) == block.size()) {
        }
        while (filler.write("f", 1) == 1) {
        }
    }
    void makeRoom() { QFile::remove(m_dir.filePath(QStringLiteral("filler"))); }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};

} // namespace

// On a full disk the buffered save once reported success and renamed an
// empty or cut-off file over the store.
TEST(KeyValueStore, FullDiskFailsTheWriteAndKeepsTheFile)
{
    SmallFileSystem disk;
    if (!disk.mounted())
        GTEST_SKIP() << "needs root to mount a small file system";
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    // Has to be set before startWithFile, which asks for the store's path and creates the file
    // there.
    qputenv("XDG_DATA_HOME", QFile::encodeName(disk.path()));
    const QByteArray initial = R"({"ovstore.a":"old"})";
    // A value that fits the write buffer fails at the flush, a large one at
    // the write itself.
    for (const int size : {10, 40000}) {
        SCOPED_TRACE(size);
        KeyValueStore *store = startWithFile(initial);
        // Only after the first file is in place; on a full disk that file could not be written
        // either.
        disk.fill();
        EXPECT_FALSE(runTask(store->setString("a", QString(size, 'x'))));
        EXPECT_EQ(readFile(KeyValueStore::filePath()), initial);
        EXPECT_EQ(store->getString("a"), QString("old"));
        disk.makeRoom();
        // The same store object must recover once there is room, without being opened again.
        EXPECT_TRUE(runTask(store->setString("a", "new")));
        EXPECT_EQ(readFile(KeyValueStore::filePath()), R"({"ovstore.a":"new"})");
    }
    // The store on the small disk is dropped before the variable goes back and the disk is
    // unmounted, so no later test meets a store whose folder is gone.
    KeyValueStore::resetForTesting();
    qputenv("XDG_DATA_HOME", dataHome);
}

TEST(KeyValueStore, DamagedFileIsKeptBesideAndStoreWorks)
{
    // The deep one once overflowed the stack at every start.
    const QByteArray deep = "{\"ovstore.a\":" + QByteArray(100000, '[') + QByteArray(100000, ']') + "}";
    // An object cut short, two valid JSON texts that are not objects, and an object whose value is
    // 100000 arrays deep: all four count as damaged.
    for (const QByteArray &damaged : {QByteArray("{\"ovstore.a\": \"x\""), QByteArray("[1,2]"),
                                     QByteArray("\"text\""), deep}) {
        // Only the first 40 bytes, since the deep text is about 200 KB long.
        SCOPED_TRACE(damaged.left(40).constData());
        const QString path = KeyValueStore::filePath();
        KeyValueStore *store = startWithFile(damaged);
        ASSERT_TRUE(store);
        // Nothing is salvaged from a damaged file: the store starts empty, even where the member
        // itself was readable.
        EXPECT_FALSE(store->contains("a"));
        EXPECT_EQ(store->damagedFile(), path);
        EXPECT_EQ(store->damagedFileKeptAt(), path + ".damaged");
        // The copy is there at once; the file itself is untouched before a write.
        EXPECT_EQ(readFile(path + ".damaged"), damaged);
        EXPECT_EQ(readFile(path), damaged);
        // A start that finds the same damaged file again keeps no second copy.
        KeyValueStore::resetForTesting();
        store = runTask(KeyValueStore::open());
        EXPECT_EQ(store->damagedFileKeptAt(), path + ".damaged");
        EXPECT_TRUE(runTask(store->setString("a", "new")));
        // The second write finds a sound file. It must neither touch the copy nor make another.
        EXPECT_TRUE(runTask(store->setString("b", "second")));
        EXPECT_EQ(readFile(path + ".damaged"), damaged);
        EXPECT_EQ(readFile(path), R"({"ovstore.a":"new","ovstore.b":"second"})");
        EXPECT_FALSE(QFileInfo::exists(path + ".damaged-2"));
    }
    // A sound file is not damaged.
    KeyValueStore *store = startWithFile(QByteArray(R"({"ovstore.a":[[["x"]]]})"));
    // Lists within lists are no kind the store can return, but the file is valid, so the member is
    // kept and the file is not called damaged.
    EXPECT_TRUE(store->contains("a"));
    EXPECT_TRUE(store->damagedFileKeptAt().isEmpty());
}

TEST(KeyValueStore, UnreadableFileFailsOpenAndNextOpenRetries)
{
    startWithFile(std::nullopt);
    // The store just opened would otherwise be returned again, and the folder in the way would go
    // unnoticed.
    KeyValueStore::resetForTesting();
    // A folder where the file should be cannot be read as a file.
    ASSERT_TRUE(QDir().mkpath(KeyValueStore::filePath()));
    EXPECT_THROW(runTask(KeyValueStore::open()), KeyValueStoreError);
    QDir(KeyValueStore::filePath()).removeRecursively();
    writeFile(KeyValueStore::filePath(), R"({"ovstore.a":"x"})");
    // There is no reset since the failed open, so the failure must not have been remembered.
    KeyValueStore *store = runTask(KeyValueStore::open());
    ASSERT_TRUE(store);
    EXPECT_EQ(store->getString("a").value(), "x");
}

TEST(KeyValueStore, CleanFolderName)
{
    const struct
    {
        QString in;
        QString out;
    } cases[] = {
        {"com.brelmo.orvel", "com.brelmo.orvel"},
        {"a<b>c:d\"e/f\\g|h?i*j", "a_b_c_d_e_f_g_h_i_j"},
        {"name . . ", "name . "},  // white space first, then dots: one pass each
        {"name...  \t", "name"},
        {"name ...", "name "},
        {"...", ""},
        {"  ", ""},
        {"", ""},
        {".hidden", ".hidden"},
        {QString(300, 'x'), QString(255, 'x')},
        {QString(254, 'x') + "?y", QString(254, 'x') + "_"},
    };
    // Each forbidden character becomes one "_". Dots go after the blanks, so "name ..." ends as
    // "name " with its blank. The cut to 255 is the limit in the last row: 254 letters, "_" and
    // "y" make 256, and the "y" is lost.
    for (const auto &c : cases)
        EXPECT_EQ(KeyValueStore::cleanFolderName(c.in), c.out) << c.in.toStdString();
}

// ---- Crash while writing ---------------------------------------------------

namespace {

const char *const crashChildVariable = "ORVEL_KVS_CRASH_CHILD_DATA";

// The values the child writes: a number and a payload that depends on it, so
// a torn or mixed value is recognisable.
QString crashValue(int n)
{
    // The length and the letter both follow from the number: 8 gives "v8:" and 40000 + 1 * 1000 =
    // 41000 times "i". Neighbouring numbers differ in both length and letter, or at least in the
    // letter.
    return QStringLiteral("v%1:").arg(n) + QString(40000 + (n % 7) * 1000, QChar(u'a' + n % 26));
}

// Reads the number from the front and builds the whole value again from it. A value that is cut
// short or mixed from two writes does not match and gives nullopt.
std::optional<int> parseCrashValue(const QString &value)
{
    static const QRegularExpression form(QStringLiteral("^v(\\d+):"));
    const auto match = form.match(value);
    if (!match.hasMatch())
        return std::nullopt;
    const int n = match.captured(1).toInt();
    return value == crashValue(n) ? std::optional<int>(n) : std::nullopt;
}

} // namespace

// Run only as the child of CrashWhileWritingLeavesOldOrNewValue: writes
// increasing values and reports each write that reached the file.
TEST(KeyValueStoreCrashChild, DISABLED_WritesUntilKilled)
{
    const QByteArray dataHome = qgetenv(crashChildVariable);
    // Only the parent sets the variable. Without it the endless loop below must not start, even
    // when disabled tests are run by hand.
    if (dataHome.isEmpty())
        GTEST_SKIP();
    qputenv("XDG_DATA_HOME", dataHome);
    KeyValueStore *store = runTask(KeyValueStore::open());
    // Goes on from the value the last child left, so the numbers keep rising from kill to kill. No
    // value, or one that does not parse, starts from 0.
    int n = parseCrashValue(store->getString("counter").value_or(QString())).value_or(0);
    for (;;) {
        ++n;
        if (runTask(store->setString("counter", crashValue(n)))) {
            std::printf("done %d\n", n);
            // Output to a pipe is buffered, so without the flush the parent would not learn of the
            // write in time and a kill would lose the line.
            std::fflush(stdout);
        }
    }
}

TEST(KeyValueStore, CrashWhileWritingLeavesOldOrNewValue)
{
    KeyValueStore *store = startWithFile(QByteArray(R"({"hand":"made"})"));
    // "hand" and "fixed" are not written by the child. They show whether saving "counter" harms
    // the rest of the file.
    ASSERT_TRUE(runTask(store->setString("fixed", "stays")));
    ASSERT_TRUE(runTask(store->setString("counter", crashValue(0))));
    const QString dataHome = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME"));
    ASSERT_FALSE(dataHome.isEmpty());

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(crashChildVariable), dataHome);
    int kills = 0;
    int lastValue = 0;
    int confirmedWrites = 0;
    // Ends after 30 kills or a minute, whichever is first; a slow machine still has to manage the
    // 10 kills asked for at the end.
    const QDeadlineTimer deadline(60000);
    while (kills < 30 && !deadline.hasExpired()) {
        QProcess child;
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::SeparateChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {"--gtest_filter=KeyValueStoreCrashChild.DISABLED_WritesUntilKilled",
                     "--gtest_also_run_disabled_tests"});
        ASSERT_TRUE(child.waitForStarted(10000));
        // Wait for the first confirmed write, then kill at a random moment.
        QByteArray output;
        while (!output.contains("done ") && child.state() == QProcess::Running) {
            child.waitForReadyRead(100);
            output += child.readAllStandardOutput();
        }
        // A child that ended by itself also leaves the loop above, and then there would be no
        // crash to test.
        ASSERT_EQ(child.state(), QProcess::Running) << child.readAllStandardError().toStdString();
        // From 1 to 39999 microseconds, so that over many rounds the kill hits different moments
        // of a save.
        QThread::usleep(QRandomGenerator::global()->bounded(1, 40000));
        child.kill(); // SIGKILL
        ASSERT_TRUE(child.waitForFinished(10000));
        ++kills;

        int confirmed = -1;
        // Fetches the lines written between the last read and the kill. Without them the confirmed
        // number would be too low and the comparison below would fail.
        output += child.readAllStandardOutput();
        for (const QByteArray &line : output.split('\n')) {
            if (line.startsWith("done "))
                confirmed = line.mid(5).toInt();
        }
        ASSERT_GT(confirmed, 0);
        ++confirmedWrites;

        const QByteArray bytes = readFile(KeyValueStore::filePath());
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
        // A half-written file would not parse. The message shows only the first 80 bytes, as the
        // file holds over 40000.
        ASSERT_EQ(error.error, QJsonParseError::NoError) << "kill " << kills << ": " << bytes.left(80).constData();
        ASSERT_TRUE(document.isObject());
        const QJsonObject object = document.object();
        EXPECT_EQ(object.value("hand").toString(), "made");
        EXPECT_EQ(object.value("ovstore.fixed").toString(), "stays");
        // With "done 12" as the last line, 12 and 13 are both right: the child may have put 13
        // into the file and been killed before reporting it.
        const std::optional<int> value = parseCrashValue(object.value("ovstore.counter").toString());
        ASSERT_TRUE(value.has_value()) << "kill " << kills;
        // The last confirmed value, or the one being written when killed.
        EXPECT_TRUE(*value == confirmed || *value == confirmed + 1)
            << "kill " << kills << ": confirmed " << confirmed << ", found " << *value;
        // A later child must not bring back an older value than the one found after the previous
        // kill.
        EXPECT_GE(*value, lastValue);
        lastValue = *value;
    }
    EXPECT_GE(kills, 10);
    EXPECT_GT(confirmedWrites, 0);
}

namespace {

// Outside the tests because Qt's message handler is a plain function and cannot carry a pointer to
// a local list.
QStringList s_debugLines;

void collectDebugLine(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtDebugMsg)
        s_debugLines.append(message);
}

} // namespace

TEST(KeyValueStore, FailedWriteSaysSoInOneDebugLineWithoutTheValue)
{
    KeyValueStore *store = startWithFile(std::nullopt);
    // A folder in the file's place makes the save fail.
    ASSERT_TRUE(QDir().mkpath(KeyValueStore::filePath()));
    s_debugLines.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectDebugLine);
    const bool written = runTask(store->setString("a", "value-not-for-the-log"));
    // Put back before any check, so that a failing ASSERT cannot leave the collector installed for
    // later tests.
    qInstallMessageHandler(previous);
    QDir(KeyValueStore::filePath()).removeRecursively();

    EXPECT_FALSE(written);
    ASSERT_EQ(s_debugLines.size(), 1) << s_debugLines.join(QLatin1Char('\n')).toStdString();
    const QString line = s_debugLines.first();
    EXPECT_TRUE(line.startsWith(QStringLiteral("Error saving preferences to disk: "))) << line.toStdString();
    // Something must follow the fixed words, so the line also gives a reason.
    EXPECT_GT(line.size(), qsizetype(strlen("Error saving preferences to disk: ")));
    EXPECT_FALSE(line.contains(QStringLiteral("value-not-for-the-log")));

    // A write that reaches the file says nothing.
    s_debugLines.clear();
    qInstallMessageHandler(collectDebugLine);
    // The folder was removed above, so the same store can now write its file.
    EXPECT_TRUE(runTask(store->setString("a", "again")));
    qInstallMessageHandler(previous);
    EXPECT_TRUE(s_debugLines.isEmpty());
}
