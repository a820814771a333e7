#include "ui/navigation_stack.h"
#include "ui/screen.h"
#include "ui/signal_awaiter.h"
#include "ui/title_bar.h"
#include "test_support.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// A screen whose answer to a pop request the test controls, at once or
// later through answer().
class GuardedScreen : public Screen
{
    Q_OBJECT
public:
    bool allow = true;
    bool answerLater = false;
    int asked = 0;

signals:
    void answer(bool allow);

protected:
    QCoro::Task<bool> tryPop() override
    {
        ++asked;
        if (!answerLater)
            co_return allow;
        QPointer<GuardedScreen> self(this);
        const auto given = co_await awaitSignal(this, &GuardedScreen::answer);
        co_return self && given && std::get<0>(*given);
    }
};

void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

class NavigationStackTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        stack = std::make_unique<NavigationStack>();
        root = new GuardedScreen;
        stack->setRoot(root);
        stack->resize(640, 480);
        stack->show();
    }

    void TearDown() override
    {
        // A push still under way ends with the stack, through the event
        // loop; it must end while `result` is still there.
        stack.reset();
        flushDeletes();
    }

    // Pushes a screen and keeps its task's result in `result`.
    GuardedScreen *pushTracked()
    {
        auto *screen = new GuardedScreen;
        auto run = [](NavigationStack *s, Screen *pushed, std::optional<QVariant> *out) -> QCoro::Task<> {
            *out = co_await s->push(pushed);
        };
        run(stack.get(), screen, &result);
        return screen;
    }

    std::unique_ptr<NavigationStack> stack;
    GuardedScreen *root = nullptr;
    std::optional<QVariant> result;
};

} // namespace

TEST_F(NavigationStackTest, PushShowsScreenAndCompletesWithCloseResult)
{
    int rootBecameTop = 0;
    QObject::connect(root, &Screen::becameTop, [&] { ++rootBecameTop; });
    QPointer<GuardedScreen> screen = pushTracked();
    EXPECT_EQ(stack->top(), screen);
    EXPECT_EQ(stack->depth(), 2);
    EXPECT_TRUE(screen->isVisible());
    EXPECT_FALSE(root->isVisible());
    EXPECT_TRUE(screen->titleBar()->isBackVisible());
    EXPECT_FALSE(root->titleBar()->isBackVisible());
    EXPECT_EQ(rootBecameTop, 0);

    screen->close(QVariant(42));
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_EQ(result->toInt(), 42);
    EXPECT_EQ(stack->top(), root);
    EXPECT_TRUE(root->isVisible());
    EXPECT_EQ(rootBecameTop, 1);
    flushDeletes();
    EXPECT_TRUE(screen.isNull());
}

TEST_F(NavigationStackTest, EveryBackRequestGoesThroughTryPop)
{
    const std::vector<std::pair<const char *, std::function<void(GuardedScreen *)>>> requests = {
        {"escape", [](GuardedScreen *s) { QTest::keyClick(s, Qt::Key_Escape); }},
        {"escape in a text field", [](GuardedScreen *s) {
             auto *edit = s->body()->findChild<QLineEdit *>();
             if (!edit) {
                 edit = new QLineEdit(s->body());
                 edit->show();
             }
             QTest::keyClick(edit, Qt::Key_Escape);
         }},
        {"alt+left", [](GuardedScreen *s) { QTest::keyClick(s->body(), Qt::Key_Left, Qt::AltModifier); }},
        {"back key", [](GuardedScreen *s) { QTest::keyClick(s, Qt::Key_Back); }},
        {"back button", [](GuardedScreen *s) { QTest::mouseClick(s->titleBar()->backButton(), Qt::LeftButton); }},
        {"mouse back", [](GuardedScreen *s) { QTest::mousePress(s->body(), Qt::BackButton); }},
        {"stack", [this](GuardedScreen *) { stack->requestBack(); }},
    };
    for (const auto &[name, request] : requests) {
        SCOPED_TRACE(name);
        result.reset();
        GuardedScreen *screen = pushTracked();
        screen->allow = false;
        request(screen);
        QCoreApplication::processEvents();
        EXPECT_EQ(screen->asked, 1);
        EXPECT_EQ(stack->top(), screen);
        EXPECT_FALSE(result.has_value());

        screen->allow = true;
        request(screen);
        ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
        EXPECT_FALSE(result->isValid()); // a back request carries no result
        EXPECT_EQ(stack->top(), root);
    }
}

TEST_F(NavigationStackTest, PendingDecisionIgnoresFurtherRequestsThenHonoursAnswer)
{
    GuardedScreen *screen = pushTracked();
    screen->answerLater = true;
    stack->requestBack();
    stack->requestBack(); // e.g. Escape pressed again while the question is open
    QCoreApplication::processEvents();
    EXPECT_EQ(screen->asked, 1);

    emit screen->answer(false);
    ASSERT_TRUE(waitUntil([&] { return !screen->isPopRequestRunning(); }));
    EXPECT_EQ(stack->top(), screen);

    stack->requestBack();
    EXPECT_EQ(screen->asked, 2);
    emit screen->answer(true);
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_EQ(stack->top(), root);
}

TEST_F(NavigationStackTest, RootIsNeverPopped)
{
    root->close(QVariant(1));
    stack->requestBack();
    QTest::keyClick(root, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(root->asked, 0);
    EXPECT_EQ(stack->depth(), 1);
    EXPECT_EQ(stack->top(), root);
    EXPECT_TRUE(root->isRoot());
}

TEST_F(NavigationStackTest, ClosingACoveredScreenPopsThoseAboveWithoutResult)
{
    std::optional<QVariant> lowerResult;
    auto *lower = new GuardedScreen;
    auto run = [](NavigationStack *s, Screen *pushed, std::optional<QVariant> *out) -> QCoro::Task<> {
        *out = co_await s->push(pushed);
    };
    run(stack.get(), lower, &lowerResult);
    pushTracked();
    lower->close(QVariant(QStringLiteral("lower")));
    ASSERT_TRUE(waitUntil([&] { return result.has_value() && lowerResult.has_value(); }));
    EXPECT_FALSE(result->isValid());
    EXPECT_EQ(lowerResult->toString(), "lower");
    EXPECT_EQ(stack->depth(), 1);
}

TEST_F(NavigationStackTest, DestroyedScreenOrStackEndsThePushWithoutResult)
{
    GuardedScreen *screen = pushTracked();
    delete screen;
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_FALSE(result->isValid());
    EXPECT_EQ(stack->top(), root);
    EXPECT_TRUE(root->isVisible());

    result.reset();
    pushTracked();
    stack.reset();
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_FALSE(result->isValid());
}

#include "navigation_stack_test.moc"

TEST_F(NavigationStackTest, FocusLostWithADeletedControlReturnsToTheScreenSoEscapeStillWorks)
{
    GuardedScreen *screen = pushTracked();
    auto *button = new QToolButton(screen->body());
    button->setFocusPolicy(Qt::StrongFocus);
    button->show();
    stack->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(stack.get()));
    button->setFocus();
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == button; }));

    delete button; // as a removed list row takes its focused remove button along
    ASSERT_TRUE(waitUntil([&] { return screen->isAncestorOf(QApplication::focusWidget())
                                       || QApplication::focusWidget() == screen; }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_EQ(stack->top(), root);
}

// A control that disables itself (Save while writing) keeps the focus from
// moving on to the next control, where Space would act; it has it back when
// enabled again, unless the user has moved the focus meanwhile.
TEST_F(NavigationStackTest, AControlDisabledWhileFocusedGetsTheFocusBackWhenEnabled)
{
    GuardedScreen *screen = pushTracked();
    auto *layout = new QVBoxLayout(screen->body());
    auto *save = new QPushButton(QStringLiteral("Save"));
    auto *next = new QPushButton(QStringLiteral("Next"));
    int nextPressed = 0;
    QObject::connect(next, &QPushButton::clicked, [&] { ++nextPressed; });
    layout->addWidget(save);
    layout->addWidget(next);
    stack->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(stack.get()));

    for (const bool userMovesOn : {false, true}) {
        save->setFocus(Qt::TabFocusReason);
        save->setEnabled(false);
        EXPECT_NE(QApplication::focusWidget(), next);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        EXPECT_EQ(nextPressed, 0);
        if (userMovesOn)
            next->setFocus(Qt::TabFocusReason);
        save->setEnabled(true);
        EXPECT_EQ(QApplication::focusWidget(), userMovesOn ? next : save) << userMovesOn;
    }
}

// Back from a screen opened with the keyboard: the control that opened it has
// the focus again, so the user goes on from there instead of from the top.
// A control gone meanwhile leaves the focus on the screen.
TEST_F(NavigationStackTest, GoingBackGivesTheFocusToTheControlThatOpenedTheScreen)
{
    auto *layout = new QVBoxLayout(root->body());
    auto *first = new QPushButton(QStringLiteral("First"));
    auto *opener = new QPushButton(QStringLiteral("Open"));
    layout->addWidget(first);
    layout->addWidget(opener);
    stack->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(stack.get()));

    for (const bool openerGoes : {false, true}) {
        SCOPED_TRACE(openerGoes);
        opener->setFocus(Qt::TabFocusReason);
        GuardedScreen *screen = pushTracked();
        auto *field = new QLineEdit(screen->body());
        field->show();
        field->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), field);
        if (openerGoes)
            delete opener;
        QTest::keyClick(field, Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return stack->top() == root; }));
        flushDeletes();
        if (openerGoes)
            EXPECT_TRUE(QApplication::focusWidget() == root || root->isAncestorOf(QApplication::focusWidget()));
        else
            EXPECT_EQ(QApplication::focusWidget(), opener);
    }
}

TEST_F(NavigationStackTest, EnterPressesTheFocusedButtonOnceAndLeavesOtherKeysAlone)
{
    GuardedScreen *screen = pushTracked();
    auto *button = new QToolButton(screen->body());
    button->setFocusPolicy(Qt::StrongFocus);
    button->show();
    int clicks = 0;
    QObject::connect(button, &QToolButton::clicked, [&] { ++clicks; });
    stack->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(stack.get()));
    button->setFocus();
    // A press holds the button down for a while and clicks it on release;
    // a key that presses nothing leaves it up.
    const auto released = [&] { return waitUntil([&] { return !button->isDown(); }); };

    const std::vector<std::tuple<const char *, Qt::Key, Qt::KeyboardModifiers, int>> keys = {
        {"return", Qt::Key_Return, Qt::NoModifier, 1},
        {"keypad enter", Qt::Key_Enter, Qt::KeypadModifier, 1},
        {"ctrl+return", Qt::Key_Return, Qt::ControlModifier, 0},
        {"a letter", Qt::Key_A, Qt::NoModifier, 0},
    };
    for (const auto &[name, key, modifiers, expected] : keys) {
        SCOPED_TRACE(name);
        clicks = 0;
        QTest::keyClick(button, key, modifiers);
        ASSERT_TRUE(released());
        EXPECT_EQ(clicks, expected);
    }
    // Enter in a text field is the field's, not the last focused button's.
    auto *edit = new QLineEdit(screen->body());
    edit->show();
    edit->setFocus();
    clicks = 0;
    QTest::keyClick(edit, Qt::Key_Return);
    ASSERT_TRUE(released());
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(stack->top(), screen);

    // Also when the field's own action moves the focus to a button (a sign-in
    // that greys the field while it connects): the Enter the field passes on
    // must not press that button.
    QObject::connect(edit, &QLineEdit::returnPressed, edit, [edit, button] {
        button->setFocus();
        edit->setEnabled(false);
    });
    edit->setFocus();
    clicks = 0;
    QTest::keyClick(edit, Qt::Key_Return);
    ASSERT_TRUE(released());
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(stack->top(), screen);
}
