// Runs the real program from a staged installation (program and libraries
// copied side by side, data/app.so a fake application) and looks at what
// the fake reports, the exit code and standard error.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// What one run left behind. An exitCode of -1 stands for a crash or a kill, so a test that
// compares it with 0 or 1 fails on an abnormal end.
struct ProgramRun
{
    int exitCode = -1;
    // Also false when the program could not be started at all. Tests check it before exitCode,
    // which means something only for a program that ran to its end.
    bool finished = false;
    QString out;
    QString err;
};

// Googletest builds a new fixture for each test, so each one starts with an empty temporary folder
// and a counter of zero. A test calls stage() first and run() after it, since run() takes the
// program from the folder staged last.
class HostProgram : public ::testing::Test
{
protected:
    // Stages an installation in a new folder and runs from there from now
    // on. `appLibrary` empty: the installation has no data/app.so.
    void stage(const QString &appLibrary)
    {
        // A failed ASSERT returns from stage() only, which must return void for that. The calling
        // test is marked as failed but goes on.
        ASSERT_TRUE(m_dir.isValid());
        // The first call stages into "1", the second into "2". Tests that loop over cases need
        // this, because QFile::copy refuses to overwrite and a library left from the case before
        // would hide a missing one.
        m_root = QDir(m_dir.path()).filePath(QString::number(++m_installations));
        QDir root(m_root);
        ASSERT_TRUE(root.mkpath(QStringLiteral("data")));
        for (const char *file : {ORVEL_TEST_PROGRAM, ORVEL_TEST_ENGINE, ORVEL_TEST_PLUGIN}) {
            const QString source = QString::fromUtf8(file);
            // Copied, not linked: the program finds data/ beside its real path.
            ASSERT_TRUE(QFile::copy(source, root.filePath(QFileInfo(source).fileName()))) << file;
        }
        if (!appLibrary.isEmpty()) {
            // Whatever the source file is called, the copy gets the one name the program looks
            // for.
            ASSERT_TRUE(QFile::copy(appLibrary, root.filePath(QStringLiteral("data/app.so"))));
        }
    }

    ProgramRun run(const QStringList &arguments)
    {
        QProcess process;
        process.start(QDir(m_root).filePath(QStringLiteral("orvel_tracking")), arguments);
        ProgramRun result;
        // Waits at most 20 seconds, so a program that hangs fails its test instead of stopping the
        // whole run.
        result.finished = process.waitForFinished(20000);
        if (!result.finished)
            process.kill();
        // Collects the killed process, so that its exit status and the rest of its output are
        // there to read. After an ordinary end it returns at once.
        process.waitForFinished();
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result.out = QString::fromUtf8(process.readAllStandardOutput());
        result.err = QString::fromUtf8(process.readAllStandardError());
        return result;
    }

    // Removes all staged installations when the fixture is destroyed.
    QTemporaryDir m_dir;
    QString m_root;
    int m_installations = 0;
};

// Rebuilds the argument list from lines such as "ARG 1 62", where 1 is the position and 62 the hex
// of the UTF-8 bytes, here "b". Hex keeps blanks and non-ASCII text from disturbing the line
// format.
QStringList argumentsSeenByEntry(const QString &out)
{
    QStringList seen;
    const QRegularExpression line(QStringLiteral("^ARG (\\d+) (\\S+)$"), QRegularExpression::MultilineOption);
    for (auto it = line.globalMatch(out); it.hasNext();) {
        const auto match = it.next();
        // Before the append, the size is the position expected next, so a missing, repeated or
        // swapped line fails here.
        EXPECT_EQ(match.captured(1).toInt(), seen.size());
        const QByteArray hex = match.captured(2).toLatin1();
        // An empty argument is printed as "-", because the pattern needs at least one character
        // after the position.
        seen << QString::fromUtf8(hex == "-" ? QByteArray() : QByteArray::fromHex(hex));
    }
    return seen;
}

} // namespace

TEST_F(HostProgram, ArgumentsReachTheEntryInOrderAsUtf8)
{
    stage(QString::fromUtf8(ORVEL_TEST_FAKE_APP));
    // Includes what Qt would take as its own options if it saw them.
    const QStringList arguments = {QStringLiteral("--close-after-ms=0"), QStringLiteral("b"),
                                   QStringLiteral("a"), QString(), QStringLiteral("h\u00e9llo \u65e5\u672c"),
                                   QStringLiteral("-platform"), QStringLiteral("xcb")};
    const ProgramRun result = run(arguments);
    ASSERT_TRUE(result.finished) << result.err.toStdString();
    // The QString() in the list matches the empty string decoded from "-", since Qt treats null
    // and empty strings as equal.
    EXPECT_EQ(argumentsSeenByEntry(result.out), arguments);
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
}

TEST_F(HostProgram, WindowVelmarAppearsAfterFirstFrameAndClosingEndsWithZero)
{
    stage(QString::fromUtf8(ORVEL_TEST_FAKE_APP));
    const ProgramRun result = run({QStringLiteral("--close-after-ms=30")});
    ASSERT_TRUE(result.finished) << result.err.toStdString();
    const QRegularExpression shown(QStringLiteral("SHOWN title=(.*) size=(\\d+)x(\\d+) paintsBefore=(\\d+) launchUrl=(\\w+)"));
    const auto match = shown.match(result.out);
    ASSERT_TRUE(match.hasMatch()) << result.out.toStdString();
    EXPECT_EQ(match.captured(1), QStringLiteral("Velmar"));
    // The offscreen screen has 96 DPI: the logical size unscaled.
    EXPECT_EQ(match.captured(2).toInt(), 1280);
    EXPECT_EQ(match.captured(3).toInt(), 720);
    EXPECT_GE(match.captured(4).toInt(), 1) << "the window was shown before any frame was drawn";
    EXPECT_EQ(match.captured(5), QStringLiteral("reachable")) << "URL-launcher plugin not registered";
    // The library's warm-up ran beside the main thread, once the application
    // object existed.
    EXPECT_TRUE(result.out.contains(QStringLiteral("WARMUP ran=1 otherThread=1 application=1")))
        << result.out.toStdString();
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
}

TEST_F(HostProgram, TheWindowShowsTheFirstFrameWithoutPaintingItAgain)
{
    // The frame drawn before the window appeared is what the window shows;
    // only a change while it appears has it painted anew.
    const struct {
        // A name for failure messages, the option passed to the fake, whether a repaint is due,
        // and the colours expected at the marker's first place and at the extra square's place.
        // The extra square is #33cc33 once shown; otherwise the content's #3366cc is seen there.
        const char *what;
        QString onShow;
        bool paintedAgain;
        const char *markerWas;
        const char *extra;
    } cases[] = {
        {"unchanged", {}, false, "#cc3333", "#3366cc"},
        {"marker moved", QStringLiteral("--move-on-show"), true, "#3366cc", "#3366cc"},
        {"marker told of a move to where it is", QStringLiteral("--still-move-on-show"), false, "#cc3333",
         "#3366cc"},
        {"hidden square shown", QStringLiteral("--show-on-show"), true, "#cc3333", "#33cc33"},
        {"on another screen", QStringLiteral("--screen-change-on-show"), true, "#cc3333", "#3366cc"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        stage(QString::fromUtf8(ORVEL_TEST_FAKE_APP));
        // The unchanged case passes an empty argument, not a shorter list.
        const ProgramRun result = run({QStringLiteral("--close-after-ms=100"), c.onShow});
        ASSERT_TRUE(result.finished) << result.err.toStdString();
        const QRegularExpression closing(
            QStringLiteral("CLOSING paintsAfter=(\\d+) content=(\\S+) marker=(\\S+) markerWas=(\\S+) extra=(\\S+)"));
        const auto match = closing.match(result.out);
        ASSERT_TRUE(match.hasMatch()) << result.out.toStdString();
        // Only none or some is compared, so the exact number of repaints is left open.
        EXPECT_EQ(match.captured(1).toInt() > 0, c.paintedAgain) << result.out.toStdString();
        EXPECT_EQ(match.captured(2), QStringLiteral("#3366cc"));
        EXPECT_EQ(match.captured(3), QStringLiteral("#cc3333"));
        // Moved away, the marker leaves the content showing there.
        EXPECT_EQ(match.captured(4), QString::fromLatin1(c.markerWas));
        EXPECT_EQ(match.captured(5), QString::fromLatin1(c.extra));
        EXPECT_EQ(result.exitCode, 0);
    }
}

TEST_F(HostProgram, FirstFrameHookReportsAndEnds)
{
    // The start-up benchmark's hook: nothing closes the window here.
    stage(QString::fromUtf8(ORVEL_TEST_FAKE_APP));
    // The child inherits the environment of this process. run() returns only after the child has
    // ended, so the variable can be removed right after it and does not reach later tests.
    qputenv("ORVEL_EXIT_AFTER_FIRST_FRAME", "1");
    const ProgramRun result = run({});
    qunsetenv("ORVEL_EXIT_AFTER_FIRST_FRAME");
    ASSERT_TRUE(result.finished) << result.err.toStdString();
    EXPECT_TRUE(result.out.contains(QStringLiteral("FIRST_FRAME"))) << result.out.toStdString();
    EXPECT_EQ(result.exitCode, 0);
}

TEST_F(HostProgram, WindowWaitsForAFirstFrameTheApplicationHeldBack)
{
    stage(QString::fromUtf8(ORVEL_TEST_FAKE_APP));
    const ProgramRun result = run({QStringLiteral("--defer-first-frame-ms=150"), QStringLiteral("--close-after-ms=0")});
    ASSERT_TRUE(result.finished) << result.err.toStdString();
    EXPECT_TRUE(result.out.contains(QStringLiteral("late=1"))) << result.out.toStdString();
    EXPECT_EQ(result.exitCode, 0);
}

TEST_F(HostProgram, StartFailuresEndWithOneAndTheReasonOnStandardError)
{
    // An empty library stages none; reason is a part of the message expected on standard error.
    struct Case { const char *name; QString library; QStringList arguments; QString reason; };
    const Case cases[] = {
        {"no application library", QString(), {}, QStringLiteral("cannot load the application library")},
        {"library without the entry", QString::fromUtf8(ORVEL_TEST_FAKE_APP_WITHOUT_ENTRY), {},
         QStringLiteral("has no entry orvel_app_entry")},
        {"entry refuses to start", QString::fromUtf8(ORVEL_TEST_FAKE_APP), {QStringLiteral("--entry-result=3")},
         QStringLiteral("failed with 3")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        stage(c.library);
        const ProgramRun result = run(c.arguments);
        ASSERT_TRUE(result.finished);
        // The entry's own result appears only in the message: a refusal with 3 still ends the
        // program with 1.
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_TRUE(result.err.contains(c.reason)) << result.err.toStdString();
        EXPECT_TRUE(result.err.contains(QStringLiteral("data/app.so"))) << result.err.toStdString();
        EXPECT_FALSE(result.out.contains(QStringLiteral("SHOWN"))) << "a window appeared";
    }
}
