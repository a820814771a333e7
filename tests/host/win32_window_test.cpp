#include "platform_window.h"
#include "win32_window.h"

#include "test_support.h"

#include <QPointer>
#include <QWidget>
#include <gtest/gtest.h>

TEST(Win32Window, ContentFollowsTheClientAreaAndTakesFocusOnActivation)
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

    window.windowHandle()->activateWindow();
    EXPECT_TRUE(waitUntil([&] { return content && content->hasFocus(); }));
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
