/*
 * Checks that one copy of the program runs per data folder and that a later start hands its
 * arguments to it and ends. For whole starts, this test program launches itself again as a child
 * that runs one disabled test; folder and arguments travel in environment variables, and the child
 * reports back in lines on its output. The remaining tests claim a folder or take a lock directly
 * in this process. A claim lasts for the whole process, so a test that makes one has to release it
 * before the next test claims another folder.
 */
#include "single_instance/single_instance.h"

#include "key_value_store.h"
#include "single_instance/instance_lock.h"
#include "single_instance/unix_local_server.h"
#include "orvel_app.h"
#include "test_support.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdio>

// Declared by hand, so keep it equal to the definition: with C linkage the linker does not notice
// a difference in the parameters.
extern "C" int orvel_app_entry(int argc, const char *const *argv, QWidget *view);

namespace {

const char *const childDataVariable = "ORVEL_SINGLE_INSTANCE_CHILD_DATA";
// Holds a JSON array, so arguments that are empty or contain spaces arrive unchanged.
const char *const childArgumentsVariable = "ORVEL_SINGLE_INSTANCE_CHILD_ARGUMENTS";

void say(const QByteArray &line)
{
    std::printf("%s\n", line.constData());
    // Output to a pipe is held in a buffer; without the flush the parent would not see the line
    // while the child is still running.
    std::fflush(stdout);
}

} // namespace

// Run only as a child of the tests below: one start of the program, its
// arguments from the environment. Reports what it does on its output.
TEST(SingleInstanceChild, DISABLED_StartsTheProgram)
{
    // start() sets this variable. Without it the test was not launched as a child and has nothing
    // to do.
    const QByteArray dataHome = qgetenv(childDataVariable);
    if (dataHome.isEmpty())
        GTEST_SKIP();
    // Must come before the program starts, so that it looks for its data in the folder the
    // children share.
    qputenv("XDG_DATA_HOME", dataHome);
    std::vector<std::string> arguments;
    for (const QJsonValue &value : QJsonDocument::fromJson(qgetenv(childArgumentsVariable)).array())
        arguments.push_back(value.toString().toStdString());
    // These pointers lead into the strings above, so they are taken only when that list is
    // complete; growing it later could move the strings.
    std::vector<const char *> argv;
    for (const std::string &argument : arguments)
        argv.push_back(argument.c_str());

    QWidget window;
    auto *view = new QWidget(&window);
    window.show();
    // Returns 0 in both cases, so it does not tell whether this copy came up or will hand over.
    ASSERT_EQ(orvel_app_entry(int(argv.size()), argv.data(), view), 0);
    QWidget other;
    // Either the program comes up, or it hands over and the event loop ends.
    QTimer poll;
    poll.start(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!view->findChild<OrvelApp *>())
            return;
        // Stopped before the waits below: they run events, and the timer would otherwise fire
        // again inside this function.
        poll.stop();
        // Another window in front, so that being brought back shows.
        other.show();
        other.activateWindow();
        waitUntil([&] { return other.isActiveWindow(); }, 2000);
        QObject::connect(SingleInstance::current(), &SingleInstance::activated, [&](const QStringList &handed) {
            const bool active = waitUntil([&] { return window.isActiveWindow(); }, 2000);
            say("ARGS " + QJsonDocument(QJsonArray::fromStringList(handed)).toJson(QJsonDocument::Compact)
                + " active=" + QByteArray::number(active));
        });
        // Said last, when the listener is connected: the parent starts the next copy on reading
        // this line, and its arguments must not arrive unheard.
        say("STARTED");
    });
    // A copy that came up stays in here until the parent kills it; one that hands over gets out
    // and says ENDED.
    QApplication::exec();
    say("ENDED");
}

namespace {

class SingleInstanceProcesses : public ::testing::Test
{
protected:
    // Owns the process and gathers its output. Lines are not removed once found, so asking twice
    // for the same prefix gives the same first line.
    struct Child
    {
        std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
        QByteArray output;

        // Waits for a line beginning with `prefix` and returns it.
        QByteArray waitForLine(const QByteArray &prefix, int milliseconds = 20000)
        {
            const QDeadlineTimer deadline(milliseconds);
            for (;;) {
                for (const QByteArray &line : output.split('\n')) {
                    if (line.startsWith(prefix))
                        return line;
                }
                if (deadline.hasExpired() || process->state() == QProcess::NotRunning)
                    return {};
                // Waits in short steps, so the deadline and the end of the process are noticed
                // soon.
                process->waitForReadyRead(50);
                output += process->readAllStandardOutput();
            }
        }
    };

    Child start(const QStringList &arguments)
    {
        Child child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // All children of one test share this folder, which is what makes them compete for the
        // same lock.
        environment.insert(QString::fromLatin1(childDataVariable), m_dataHome.path());
        environment.insert(QString::fromLatin1(childArgumentsVariable),
                           QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(arguments)).toJson()));
        // Lets the children run their windows without a display.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.process->setProcessEnvironment(environment);
        // The filter alone is not enough: GoogleTest skips a test named DISABLED_ unless the
        // second option is given.
        child.process->start(QCoreApplication::applicationFilePath(),
                             {"--gtest_filter=SingleInstanceChild.DISABLED_StartsTheProgram",
                              "--gtest_also_run_disabled_tests"});
        // An ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(child.process->waitForStarted(10000));
        return child;
    }

    static void kill(Child &child)
    {
        child.process->kill();
        // Waits until the process is really gone, so the next start does not meet a copy that is
        // still ending.
        child.process->waitForFinished(10000);
    }

    QTemporaryDir m_dataHome;
};

} // namespace

TEST_F(SingleInstanceProcesses, LaterStartHandsOverItsArgumentsAndEndsWithZero)
{
    Child first = start({});
    // The second copy starts only after this, or the two would race for the lock and either could
    // be first.
    ASSERT_FALSE(first.waitForLine("STARTED").isEmpty()) << first.process->readAllStandardError().toStdString();

    // Two letters outside ASCII, a space and an empty argument, which are easily lost on the way.
    const QStringList handed = {QStringLiteral("--open"), QStringLiteral("h\u00e9llo w\u00f6rld"), QString()};
    Child second = start(handed);
    ASSERT_TRUE(second.process->waitForFinished(15000));
    second.output += second.process->readAllStandardOutput();
    EXPECT_EQ(second.process->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.process->exitCode(), 0);
    EXPECT_FALSE(second.output.contains("STARTED"));
    EXPECT_TRUE(second.output.contains("ENDED"));

    const QByteArray line = first.waitForLine("ARGS ");
    EXPECT_EQ(line, "ARGS " + QJsonDocument(QJsonArray::fromStringList(handed)).toJson(QJsonDocument::Compact)
                        + " active=1");
    // Taking over the arguments must not end the running copy.
    EXPECT_EQ(first.process->state(), QProcess::Running);
    kill(first);
}

TEST_F(SingleInstanceProcesses, LockOfACrashedCopyIsTakenOver)
{
    Child crashed = start({});
    ASSERT_FALSE(crashed.waitForLine("STARTED").isEmpty());
    kill(crashed); // SIGKILL: the lock file and the socket stay behind
    // The same folder below the children's data home as below ours.
    const QString ours = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME"));
    // Takes the path of our data folder below our data home and appends it to the children's. With
    // /a as ours and /a/x/y as the folder, the lock is in x/y below their home.
    const QString lock = QDir(m_dataHome.path()).filePath(QDir(ours).relativeFilePath(KeyValueStore::directory()) + '/'
                                                          + QString::fromLatin1(SingleInstance::lockFileName));
    // Shows that the kill did leave the lock behind; otherwise the next start would have nothing
    // to take over.
    ASSERT_TRUE(QFileInfo::exists(lock)) << lock.toStdString();

    Child next = start({});
    EXPECT_FALSE(next.waitForLine("STARTED").isEmpty()) << next.output.toStdString();
    kill(next);
}

// A local process that is not a copy of ours is dropped without effect.
TEST(SingleInstance, RunningCopyIgnoresMessagesThatAreNotArguments)
{
    QTemporaryDir folder;
    ASSERT_EQ(runTask(SingleInstance::claim(folder.path(), {})), SingleInstance::Claim::First);
    ASSERT_NE(SingleInstance::current(), nullptr);
    QSignalSpy activated(SingleInstance::current(), &SingleInstance::activated);
    // The brackets match, 100000 deep, but they hold no list of strings.
    const QByteArray deep = QByteArray(100000, '[') + QByteArray(100000, ']') + '\n';
    // Five messages to be dropped and a proper one last. The long run of x never ends its line,
    // and the proper one shows that the copy still listens after the others.
    for (const QByteArray &message : {QByteArray("not json\n"), QByteArray("[1,2]\n"), QByteArray("{}\n"), deep,
                                     QByteArray(300 * 1024, 'x'), QByteArray(R"(["a","b"])" "\n")}) {
        QLocalSocket socket;
        socket.connectToServer(SingleInstance::serverName(folder.path()));
        ASSERT_TRUE(socket.waitForConnected(5000));
        socket.write(message);
        QByteArray answer;
        // Ends on an answer or when the other side closes the connection, which is how a dropped
        // message ends.
        waitUntil([&] {
            answer += socket.readAll();
            return socket.state() == QLocalSocket::UnconnectedState || answer.contains('\n');
        });
        // Only the message that begins with the string a is answered with ok; for the others
        // nothing may come back.
        EXPECT_EQ(answer, message.startsWith("[\"a\"") ? QByteArray("ok\n") : QByteArray()) << message.left(20).constData();
    }
    ASSERT_EQ(activated.size(), 1);
    EXPECT_EQ(activated.first().first().toStringList(), QStringList({"a", "b"}));

    // Within one process the claim is made once; later ones are answered at once.
    EXPECT_EQ(runTask(SingleInstance::claim(folder.path(), {"x"})), SingleInstance::Claim::First);
    // The argument x was not handed over: the caller is itself the running copy.
    EXPECT_EQ(activated.size(), 1);
    SingleInstance::releaseForTesting();
}

// The lock is held until its holder goes, and only one holder at a time has
// it; the running copy's socket is its user's alone.
TEST(SingleInstance, LockAndSocketAreTheRunningCopysAlone)
{
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QString::fromLatin1(SingleInstance::lockFileName));
    {
        InstanceLock first(path);
        ASSERT_EQ(first.tryLock(), InstanceLock::Outcome::Taken);
        InstanceLock second(path);
        EXPECT_EQ(second.tryLock(), InstanceLock::Outcome::Held);
        // Asked twice, since a failed attempt must not loosen the lock the first one holds.
        EXPECT_EQ(second.tryLock(), InstanceLock::Outcome::Held);
    }
    EXPECT_FALSE(QFileInfo::exists(path)); // a normal end leaves no lock behind
    InstanceLock next(path);
    EXPECT_EQ(next.tryLock(), InstanceLock::Outcome::Taken);
    // The folder does not exist, so the lock file cannot be made. That is reported apart from
    // Held, which would mean that another copy is running.
    EXPECT_EQ(InstanceLock(QDir(folder.path()).filePath(QStringLiteral("missing/lock"))).tryLock(),
              InstanceLock::Outcome::Failed);

    QTemporaryDir running;
    ASSERT_EQ(runTask(SingleInstance::claim(running.path(), {})), SingleInstance::Claim::First);
    const QFileInfo socket(UnixLocalServer::socketPath(SingleInstance::serverName(running.path())));
    ASSERT_TRUE(socket.exists());
    // Keeps just the bits for group and others; the result must be empty, whatever the owner may
    // do.
    EXPECT_EQ(socket.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                      | QFile::WriteOther | QFile::ExeOther),
              QFile::Permissions());
    SingleInstance::releaseForTesting();
    // Looks at the disk again by path, because a QFileInfo object may answer from what it read
    // earlier.
    EXPECT_FALSE(QFileInfo::exists(socket.filePath()));
}
