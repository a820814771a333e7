#include "engine_view.h"
#include "platform_window.h"
#include "win32_window.h"

#include "test_support.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

TEST(Win32Window, ContentFollowsTheClientArea)
{
    Win32Window window;
    ASSERT_TRUE(window.createWindow(QStringLiteral("Velmar"), QPoint(10, 10), QSize(400, 300)));
    EXPECT_EQ(window.windowHandle()->windowTitle(), QStringLiteral("Velmar"));
    EXPECT_FALSE(window.windowHandle()->isVisible()) << "created hidden";
    EXPECT_EQ(window.clientArea(), QRect(0, 0, 400, 300));

    QPointer<QWidget> content = new QWidget;
    content->setFocusPolicy(Qt::StrongFocus);
    window.setContent(content);
    EXPECT_EQ(content->parentWidget(), window.windowHandle());
    EXPECT_EQ(content->geometry(), QRect(0, 0, 400, 300));

    ASSERT_TRUE(window.showWindow());
    window.windowHandle()->resize(520, 340);
    EXPECT_TRUE(waitUntil([&] { return content && content->size() == QSize(520, 340); }));
    EXPECT_EQ(window.clientArea(), QRect(0, 0, 520, 340));
}

// Activation hands the focus to the engine's view; a field inside that had it
// keeps it, so typing after switching back to the window lands there.
TEST(Win32Window, ActivationKeepsTheFocusInsideTheEngineView)
{
    Win32Window window;
    ASSERT_TRUE(window.createWindow(QStringLiteral("Velmar"), QPoint(10, 10), QSize(400, 300)));
    QPointer<EngineView> view = new EngineView(nullptr);
    auto *layout = new QVBoxLayout(view);
    auto *first = new QLineEdit(view);
    auto *second = new QLineEdit(view);
    layout->addWidget(first);
    layout->addWidget(second);
    window.setContent(view);
    ASSERT_TRUE(window.showWindow());
    window.windowHandle()->activateWindow();
    ASSERT_TRUE(waitUntil([&] { return view && view->hasFocus(); })) << "nothing focused yet: the view takes it";

    second->setFocus();
    QTest::keyClicks(second, QStringLiteral("ab"));

    // Away to another window and back.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(waitUntil([&] { return other.isActiveWindow(); }));
    window.windowHandle()->activateWindow();
    ASSERT_TRUE(waitUntil([&] { return window.windowHandle()->isActiveWindow(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), second);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("c"));
    EXPECT_EQ(second->text(), QStringLiteral("abc"));
    EXPECT_TRUE(first->text().isEmpty());
}

// Tab past the last control comes round to the first, and Shift+Tab back:
// the view passing on the focus it gets must not hand it back to the
// control it came from, which would trap the keyboard there.
TEST(Win32Window, TabGoesRoundTheControlsInsideTheEngineView)
{
    Win32Window window;
    ASSERT_TRUE(window.createWindow(QStringLiteral("Velmar"), QPoint(10, 10), QSize(400, 300)));
    QPointer<EngineView> view = new EngineView(nullptr);
    auto *layout = new QVBoxLayout(view);
    auto *first = new QLineEdit(view);
    auto *second = new QLineEdit(view);
    layout->addWidget(first);
    layout->addWidget(second);
    window.setContent(view);
    ASSERT_TRUE(window.showWindow());
    window.windowHandle()->activateWindow();
    ASSERT_TRUE(waitUntil([&] { return view && view->hasFocus(); }));

    second->setFocus();
    QTest::keyClick(second, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), first);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), second);
}

TEST(Win32Window, CreatingAgainReplacesTheEarlierWindow)
{
    Win32Window window;
    ASSERT_TRUE(window.createWindow(QStringLiteral("first"), QPoint(10, 10), QSize(200, 100)));
    QPointer<PlatformWindow> first = window.windowHandle();
    ASSERT_TRUE(window.createWindow(QStringLiteral("second"), QPoint(10, 10), QSize(200, 100)));
    EXPECT_NE(window.windowHandle(), first.data());
    EXPECT_EQ(window.windowHandle()->windowTitle(), QStringLiteral("second"));
    // Windows go away from the event loop (they may be destroyed from their
    // own event handlers); outside exec() that has to be asked for.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull()) << "the earlier window was left behind";

    window.destroyWindow();
    EXPECT_EQ(window.windowHandle(), nullptr);
    EXPECT_EQ(window.clientArea(), QRect());
}
