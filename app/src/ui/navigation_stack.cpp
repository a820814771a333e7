#include "ui/navigation_stack.h"

#include "ui/screen.h"
#include "ui/signal_awaiter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStackedLayout>
#include <QTimer>

#include <utility>

NavigationStack::NavigationStack(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("navigation-stack"));
    m_layout = new QStackedLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    // A control that had the focus and is then deleted or disabled (a removed
    // row, a button greyed during a save) can leave the window with no focus
    // at all; keys would then never reach us and Escape would do nothing.
    qApp->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *) {
        parkFocusOfDisabled(old);
        QTimer::singleShot(0, this, &NavigationStack::regainLostFocus);
    });
}

void NavigationStack::parkFocusOfDisabled(QWidget *old)
{
    // A control that disables itself while it has the focus (Save while
    // writing, Sign in while connecting) would hand the focus on to the next
    // control, where Space or Enter then does something the user never
    // aimed at (taps the plan). The screen holds the focus instead, and
    // gives it back when the control is enabled again.
    Screen *screen = top();
    if (!old || old->isEnabled() || !screen || !screen->isAncestorOf(old) || !old->isVisible())
        return;
    m_parkedFocus = old;
    m_parkedOn = screen;
    screen->setFocus(Qt::OtherFocusReason);
}

void NavigationStack::returnParkedFocus(QWidget *enabled)
{
    if (!m_parkedFocus || enabled != m_parkedFocus || !enabled->isEnabled())
        return;
    QWidget *focus = QApplication::focusWidget();
    QPointer<QWidget> control = std::exchange(m_parkedFocus, nullptr);
    // Unless the user has moved the focus meanwhile.
    if (m_parkedOn && focus == m_parkedOn && m_parkedOn == top() && control->isVisible())
        control->setFocus(Qt::OtherFocusReason);
}

NavigationStack::~NavigationStack()
{
    // The screens die with us as children, and closing the window on the
    // way moves the focus; none of it may call back into a half-destroyed
    // stack.
    if (qApp) {
        disconnect(qApp, &QApplication::focusChanged, this, nullptr);
        qApp->removeEventFilter(this);
    }
    for (Screen *screen : std::as_const(m_screens))
        disconnect(screen, nullptr, this, nullptr);
    m_screens.clear();
}

void NavigationStack::setRoot(Screen *root)
{
    if (!root || !m_screens.isEmpty())
        return;
    add(root);
}

QCoro::Task<QVariant> NavigationStack::push(Screen *screen)
{
    if (!screen)
        co_return QVariant();
    // Connect before showing, so that a screen closing itself at once is
    // still seen.
    auto closing = awaitSignal(screen, &Screen::closed);
    add(screen);
    const auto result = co_await std::move(closing);
    co_return result ? std::get<0>(*result) : QVariant();
}

Screen *NavigationStack::top() const
{
    return m_screens.isEmpty() ? nullptr : m_screens.last();
}

Screen *NavigationStack::root() const
{
    return m_screens.isEmpty() ? nullptr : m_screens.first();
}

int NavigationStack::depth() const
{
    return int(m_screens.size());
}

void NavigationStack::requestBack()
{
    if (Screen *screen = top())
        screen->requestPop();
}

void NavigationStack::regainLostFocus()
{
    Screen *screen = top();
    // Only while our window is the active one: a window left for another
    // application keeps its focus widget for when it comes back.
    if (!screen || !isVisible() || !window()->isActiveWindow() || QApplication::activeModalWidget()
        || QApplication::activePopupWidget())
        return;
    QWidget *focus = QApplication::focusWidget();
    if (focus && (isAncestorOf(focus) || focus == this || !focus->isAncestorOf(this)))
        return;
    screen->setFocus(Qt::OtherFocusReason);
}

void NavigationStack::keyPressEvent(QKeyEvent *event)
{
    // Outside dialogs Qt's buttons take only Space; Enter on a focused
    // button presses it as well. Only a key sent to that button counts: an
    // Enter that a text field passes on (after starting its own action,
    // which may have moved the focus) must never press whatever button
    // holds the focus by then.
    QPointer<QAbstractButton> button = m_keyEvent == event ? m_keyTarget : nullptr;
    m_keyEvent = nullptr;
    m_keyTarget = nullptr;
    const bool enter = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
                       && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (enter && !event->isAutoRepeat() && button && button == QApplication::focusWidget()
        && isAncestorOf(button) && button->isEnabled() && button->isVisible()) {
        button->animateClick();
        event->accept();
        return;
    }
    // Keys that no control of the screen took arrive here.
    const bool back = event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back
                      || (event->key() == Qt::Key_Left && event->modifiers() == Qt::AltModifier);
    if (back) {
        requestBack();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool NavigationStack::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::EnabledChange && m_parkedFocus && watched == m_parkedFocus)
        returnParkedFocus(m_parkedFocus);
    // Remembers which control an Enter was sent to: the focus widget is a
    // key event's first receiver. keyPressEvent() then presses it only if
    // it is a button that let the key pass.
    if (event->type() == QEvent::KeyPress && watched == QApplication::focusWidget()) {
        m_keyEvent = event;
        m_keyTarget = qobject_cast<QAbstractButton *>(watched);
    }
    return QWidget::eventFilter(watched, event);
}

void NavigationStack::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::BackButton) {
        requestBack();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void NavigationStack::add(Screen *screen)
{
    if (m_screens.contains(screen))
        return;
    const bool root = m_screens.isEmpty();
    if (!root) {
        // The control the user left the covered screen from (usually the one
        // that opened this one) is where the keyboard goes on when back.
        Screen *covered = m_screens.last();
        QWidget *focus = QApplication::focusWidget();
        m_returnFocus.insert(covered, covered->isAncestorOf(focus) ? focus : nullptr);
    }
    screen->attach(this, root);
    m_screens.append(screen);
    connect(screen, &QObject::destroyed, this, &NavigationStack::forget);
    m_layout->addWidget(screen);
    showTop(false);
}

void NavigationStack::remove(Screen *screen, const QVariant &result)
{
    const qsizetype index = m_screens.indexOf(screen);
    if (index <= 0) // not here, or the root
        return;
    // Those above go first, so a screen never outlives what it covers.
    while (m_screens.size() > index) {
        Screen *leaving = m_screens.takeLast();
        m_returnFocus.remove(leaving);
        disconnect(leaving, &QObject::destroyed, this, &NavigationStack::forget);
        m_layout->removeWidget(leaving);
        leaving->hide();
        leaving->detach();
        emit leaving->closed(leaving == screen ? result : QVariant());
        leaving->deleteLater();
    }
    showTop(true);
}

void NavigationStack::forget(QObject *screen)
{
    // The screen is being destroyed: compare addresses as QObjects only.
    qsizetype index = -1;
    for (qsizetype i = 0; i < m_screens.size(); ++i) {
        if (static_cast<QObject *>(m_screens.at(i)) == screen)
            index = i;
    }
    if (index < 0)
        return;
    const bool wasTop = index == m_screens.size() - 1;
    m_returnFocus.remove(m_screens.at(index));
    m_screens.removeAt(index);
    if (wasTop)
        showTop(true);
}

void NavigationStack::showTop(bool becameTopAgain)
{
    Screen *screen = top();
    if (!screen)
        return;
    m_layout->setCurrentWidget(screen);
    const QPointer<QWidget> last = m_returnFocus.take(screen);
    // Keep the focus inside the shown screen, so its keys reach us; back on
    // a screen, on the control the user left it from.
    if (becameTopAgain && last && screen->isAncestorOf(last) && last->isVisibleTo(screen) && last->isEnabled()
        && last->focusPolicy() != Qt::NoFocus)
        last->setFocus(Qt::OtherFocusReason);
    else if (!screen->isAncestorOf(QApplication::focusWidget()))
        screen->setFocus(Qt::OtherFocusReason);
    emit topChanged(screen);
    if (becameTopAgain)
        emit screen->becameTop();
}

QCoro::Task<bool> NavigationStack::confirmLeavingAll()
{
    QPointer<NavigationStack> self(this);
    QList<QPointer<Screen>> screens;
    for (Screen *screen : std::as_const(m_screens))
        screens.prepend(screen);
    for (const QPointer<Screen> &screen : std::as_const(screens)) {
        if (!self)
            co_return false;
        if (!screen || screen->isRoot())
            continue;
        if (!co_await screen->tryPop())
            co_return false;
    }
    co_return bool(self);
}
