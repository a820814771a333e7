#include "ui/screen.h"
#include "ui/transient_message.h"
#include "test_support.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <optional>

TEST(TransientMessage, ShowsForFourSecondsAndANewMessageRestartsTheTime)
{
    Screen screen;
    screen.resize(600, 400);
    screen.show();
    TransientMessage *message = screen.transientMessage();
    EXPECT_FALSE(message->isShowing());

    // Timers fire in the order they fall due, however late the event loop
    // gets to them: each check is started just before a message is shown,
    // and falls due a second before that message would go.
    std::optional<bool> showingAfterThree;
    std::optional<bool> showingAfterSix;
    QTimer::singleShot(3000, Qt::PreciseTimer, message, [&] {
        showingAfterThree = message->isShowing();
        // 6 s after the first message the replacement is still within its own 4 s.
        QTimer::singleShot(3000, Qt::PreciseTimer, message, [&] { showingAfterSix = message->isShowing(); });
        screen.showMessage("That worker is already listed on this floor.");
    });
    screen.showMessage("Could not save worker access.");
    EXPECT_TRUE(message->isShowing());
    EXPECT_TRUE(message->isVisible());
    EXPECT_EQ(message->text(), "Could not save worker access.");

    ASSERT_TRUE(waitUntil([&] { return showingAfterThree.has_value(); }));
    EXPECT_TRUE(*showingAfterThree);
    EXPECT_EQ(message->text(), "That worker is already listed on this floor.");
    ASSERT_TRUE(waitUntil([&] { return showingAfterSix.has_value(); }));
    EXPECT_TRUE(*showingAfterSix);
    EXPECT_TRUE(waitUntil([&] { return !message->isShowing(); }));
    EXPECT_FALSE(message->isVisible());
}

TEST(TransientMessage, FloatsAtTheFootWithoutTakingClicks)
{
    Screen screen;
    auto *layout = new QVBoxLayout(screen.body());
    layout->addStretch();
    auto *button = new QPushButton("Under the message");
    layout->addWidget(button);
    screen.resize(600, 400);
    screen.show();
    button->setMinimumHeight(80);

    screen.showMessage("Employee simulation active for 5 minutes. No live tracking is used.");
    TransientMessage *message = screen.transientMessage();
    EXPECT_GT(message->geometry().top(), screen.height() / 2);
    EXPECT_LE(message->geometry().bottom(), screen.height());
    // Clicks where the message covers the button go to the button.
    const QRect buttonArea(button->mapTo(&screen, QPoint(0, 0)), button->size());
    const QRect covered = buttonArea.intersected(message->geometry());
    ASSERT_FALSE(covered.isEmpty());
    EXPECT_EQ(screen.childAt(covered.center()), button);

    // A message with an action takes clicks on its action, which runs once
    // and closes it; the next plain message lets clicks through again.
    int shown = 0;
    screen.showMessage("Worker added. The search or company filter hides this worker.", "Show", [&] { ++shown; });
    QPushButton *action = message->actionButton();
    ASSERT_TRUE(action->isVisibleTo(message));
    EXPECT_EQ(screen.childAt(action->mapTo(&screen, action->rect().center())), action);
    action->click();
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(message->isShowing());
    screen.showMessage("Brisel issued.");
    EXPECT_FALSE(action->isVisibleTo(message));
    EXPECT_EQ(screen.childAt(covered.center()), button);
}
