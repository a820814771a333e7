/*
 * Builds a screen as a title bar over a body, with a message floating above both, and carries out
 * the ways to leave the stack. The back button leads through requestPop() to the coroutine
 * runPopRequest(), which waits for tryPop() and ends in close(); close() itself turns to the stack
 * without asking. attach() and detach() set the stack pointer and root flag that isRoot(), isTop()
 * and canPop() read.
 */
#include "ui/screen.h"

#include "ui/navigation_stack.h"
#include "ui/title_bar.h"
#include "ui/transient_message.h"

#include <QVBoxLayout>

Screen::Screen(QWidget *parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
    // Lets the screen hold the focus itself, so that keys reach the stack
    // even when no control of the screen has the focus.
    setFocusPolicy(Qt::ClickFocus);

    m_titleBar = new TitleBar(this);
    connect(m_titleBar, &TitleBar::backRequested, this, &Screen::requestPop);
    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("screen-body"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_titleBar);
    layout->addWidget(m_body, 1);

    // Kept out of the layout because it sets its own geometry; being created last, it starts above
    // its siblings.
    m_message = new TransientMessage(this);
}

Screen::~Screen() = default;

NavigationStack *Screen::navigation() const
{
    return m_navigation.data();
}

bool Screen::isRoot() const
{
    return m_navigation && m_root;
}

bool Screen::isTop() const
{
    return m_navigation && m_navigation->top() == this;
}

bool Screen::canPop() const
{
    return m_navigation && !m_root;
}

void Screen::close(const QVariant &result)
{
    if (canPop())
        m_navigation->remove(this, result);
}

void Screen::requestPop()
{
    if (!canPop() || !isTop() || m_popRequestRunning)
        return;
    runPopRequest();
}

QCoro::Task<> Screen::runPopRequest()
{
    QPointer<Screen> self(this);
    // Set before the wait, so a second request made while tryPop() is still deciding is dropped by
    // requestPop().
    m_popRequestRunning = true;
    bool allowed = false;
    try {
        allowed = co_await tryPop();
    } catch (...) {
        allowed = false; // a failing check keeps the screen
    }
    if (!self)
        co_return;
    m_popRequestRunning = false;
    // close() checks canPop() again, so a screen detached during the wait is left alone.
    if (allowed)
        close();
}

void Screen::showMessage(const QString &text)
{
    m_message->showMessage(text);
}

void Screen::showMessage(const QString &text, const QString &actionLabel, std::function<void()> action)
{
    m_message->showMessage(text, actionLabel, std::move(action));
}

QCoro::Task<bool> Screen::tryPop()
{
    co_return true;
}

void Screen::attach(NavigationStack *stack, bool root)
{
    m_navigation = stack;
    m_root = root;
    m_titleBar->setBackVisible(!root);
}

void Screen::detach()
{
    m_navigation = nullptr;
    m_root = false;
    m_titleBar->setBackVisible(false);
}
