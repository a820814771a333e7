#include "orvel_app.h"
#include "test_support.h"
#include "ui/navigation_stack.h"
#include "ui/screen.h"

#include <QCloseEvent>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A screen that answers the leave question as told and counts the asks.
class GuardedScreen final : public Screen
{
public:
    bool allow = false;
    int asked = 0;

protected:
    QCoro::Task<bool> tryPop() override
    {
        ++asked;
        co_return allow;
    }
};

} // namespace

TEST(WindowClose, AsksTheOpenScreensBeforeTheWindowCloses)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *app = new OrvelApp(QStringLiteral("https://people.orvel.invalid"));
    layout->addWidget(app);
    window.show();

    auto *guarded = new GuardedScreen;
    auto pushed = app->navigation()->push(guarded);
    ASSERT_EQ(app->navigation()->top(), guarded);

    // Refused: the window stays, the screen stays.
    window.close();
    ASSERT_TRUE(waitUntil([&] { return guarded->asked == 1; }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(app->navigation()->top(), guarded);

    // Allowed: the window closes.
    guarded->allow = true;
    window.close();
    ASSERT_TRUE(waitUntil([&] { return !window.isVisible(); }));
    EXPECT_EQ(guarded->asked, 2);
}
