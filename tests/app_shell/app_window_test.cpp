/*
 * Checks how the main window is placed and remembered, and what its Ctrl+Q and F1 shortcuts do.
 * The placing is tested first as plain arithmetic on rectangles, then through two windows in turn
 * that share only the saved geometry. The shortcut tests send real key presses to a shown window
 * and wait for the screens or the About dialog to react.
 */
#include "app_window/about_dialog.h"
#include "app_window/window_geometry.h"
#include "key_value_store.h"
#include "orvel_app.h"
#include "test_support.h"
#include "ui/navigation_stack.h"
#include "ui/screen.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Answers false whenever it is asked to go, and counts the questions, so a test can tell "asked
// and refused" from "not asked at all".
class RefusingScreen final : public Screen
{
public:
    int asked = 0;

protected:
    QCoro::Task<bool> tryPop() override
    {
        ++asked;
        co_return false;
    }
};

// Receives the URLs the About dialog asks the desktop to open.
class UrlCatcher final : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> urls;

public slots:
    void open(const QUrl &url) { urls.append(url); }
};

// Puts an OrvelApp into a plain top-level window. The layout makes the window the app's parent, so
// the app is destroyed with the window and needs no delete.
struct AppWindow
{
    AppWindow()
    {
        auto *layout = new QVBoxLayout(&window);
        app = new OrvelApp(QStringLiteral("https://people.orvel.invalid"));
        layout->addWidget(app);
    }
    QWidget window;
    OrvelApp *app = nullptr;
};

} // namespace

TEST(WindowGeometryTest, FitsTheWindowInsideTheAvailableArea)
{
    const QRect screen(0, 0, 1920, 1040);
    const QSize minimum(760, 500);
    const struct {
        QRect wanted;
        QRect expected;
    } cases[] = {
        {{100, 100, 1280, 720}, {100, 100, 1280, 720}},   // fits as it is
        {{10, 10, 2560, 1440}, {0, 0, 1920, 1040}},       // twice the size at 2x: shrunk to the screen
        {{1800, 900, 1280, 720}, {640, 320, 1280, 720}},  // hanging off the corner: moved in
        {{-3000, -50, 1000, 600}, {0, 0, 1000, 600}},     // on a screen that is gone
        {{200, 200, 300, 200}, {200, 200, 760, 500}},     // below the minimum
    };
    // A window hanging over the edge is moved just far enough: 1920 - 1280 = 640 and 1040 - 720 =
    // 320 for the third row. Its size changes only when it is larger than the screen or below the
    // minimum.
    for (const auto &c : cases)
        EXPECT_EQ(WindowGeometry::fitted(c.wanted, screen, minimum), c.expected) << c.wanted.x();
    // A screen smaller than the minimum gets the whole screen, not more.
    EXPECT_EQ(WindowGeometry::fitted({0, 0, 1280, 720}, {0, 0, 640, 480}, minimum), QRect(0, 0, 640, 480));
    // With a screen offset (a second monitor, a top panel).
    EXPECT_EQ(WindowGeometry::fitted({0, 0, 800, 600}, {1920, 30, 1280, 994}, minimum), QRect(1920, 30, 800, 600));
}

TEST(WindowGeometryTest, TheNextRunOpensWhereTheWindowWasClosed)
{
    WindowGeometry::clearSaved();
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect closedAt(available.x() + 10, available.y() + 20, 770, 510);
    {
        // The inner block destroys the first window before the second is built, so the geometry
        // can only come from what was saved.
        AppWindow first;
        EXPECT_EQ(first.window.minimumSize(), WindowGeometry::minimumSize);
        first.window.setGeometry(closedAt);
        first.window.show();
        first.window.close();
        ASSERT_TRUE(waitUntil([&] { return !first.window.isVisible(); }));
    }
    AppWindow second;
    // The second window is not shown, so the saved place must be applied by the time the app sits
    // in its window.
    EXPECT_EQ(second.window.geometry(), closedAt);
    EXPECT_FALSE(second.window.isMaximized());

    WindowGeometry::clearSaved();
}

TEST(AppShortcutsTest, CtrlQClosesThroughTheSameGuardAsTheCloseButton)
{
    AppWindow shown;
    shown.window.show();
    QApplication::setActiveWindow(&shown.window);
    auto *refusing = new RefusingScreen;
    auto pushed = shown.app->navigation()->push(refusing);

    QTest::keyClick(&shown.window, Qt::Key_Q, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return refusing->asked == 1; }));
    // Gives a close that went on despite the refusal the chance to happen before the window is
    // checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(shown.window.isVisible());
}

TEST(AppShortcutsTest, F1OpensTheAboutDialogWithVersionAndDataFolder)
{
    AppWindow shown;
    shown.window.resize(1000, 700);
    shown.window.show();
    QApplication::setActiveWindow(&shown.window);
    QTest::keyClick(&shown.window, Qt::Key_F1);
    QWidget *dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        dialog = shown.window.findChild<QWidget *>(QStringLiteral("about-dialog"));
        return dialog && dialog->isVisible();
    }));
    EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("about-version"))->text(),
              QStringLiteral("Version ") + AboutDialog::version());
    EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("about-folder"))->text(),
              QDir::toNativeSeparators(KeyValueStore::directory()));

    // A second F1 while it is open does not stack another one.
    QTest::keyClick(&shown.window, Qt::Key_F1);
    QCoreApplication::processEvents();
    EXPECT_EQ(shown.window.findChildren<QWidget *>(QStringLiteral("about-dialog")).size(), 1);

    UrlCatcher catcher;
    // Qt calls the slot by its name, "open", for file addresses. The handler is removed again
    // before the checks, because a failing ASSERT would leave the test and destroy the catcher
    // while Qt still pointed to it.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    dialog->findChild<QPushButton *>(QStringLiteral("about-open-folder"))->click();
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_EQ(catcher.urls[0], QUrl::fromLocalFile(KeyValueStore::directory()));

    QTest::keyClick(dialog, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !dialog || !dialog->isVisible(); }));
}

#include "app_window_test.moc"
