#pragma once

// The stack of screens filling the main window; only the top one is shown.
//
//     auto *stack = new NavigationStack;          // e.g. the central widget
//     stack->setRoot(new DesktopScreen(...));     // never popped
//
//     // from a screen's coroutine:
//     QPointer<DesktopScreen> self(this);
//     const QVariant result = co_await navigation()->push(new FloorEditorScreen(level));
//     if (!self) co_return;                       // we were closed meanwhile
//
// push() takes ownership, shows the screen and completes when the screen is
// popped, with the value given to Screen::close() (an invalid QVariant for a
// back request, or when the screen or the stack was destroyed). Popped
// screens are deleted later. Escape, Alt+Left, the Back key and the mouse
// back button ask the top screen to pop (Screen::requestPop()). Enter
// presses the focused button, as Space does.

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QVariant>
#include <QWidget>

class QAbstractButton;
class QStackedLayout;
class Screen;

class NavigationStack final : public QWidget
{
    Q_OBJECT

public:
    explicit NavigationStack(QWidget *parent = nullptr);
    ~NavigationStack() override;

    // Places the bottom screen, which can never be popped. Only while the
    // stack is empty.
    void setRoot(Screen *root);

    // Shows `screen` on top and completes with its result when it is popped.
    // On an empty stack the screen becomes the root, and the task never
    // completes while the stack lives.
    QCoro::Task<QVariant> push(Screen *screen);

    Screen *top() const;
    Screen *root() const;
    int depth() const;

    // A user's back request for the top screen, as the keys do.
    void requestBack();

    // Before the window closes: asks every screen above the root, top
    // first, whether it may be left (the same question as a back request,
    // e.g. "discard unsaved changes?"). False as soon as one refuses; the
    // screens stay as they are either way.
    QCoro::Task<bool> confirmLeavingAll();

signals:
    void topChanged(Screen *top);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    friend class Screen;
    void add(Screen *screen);
    void remove(Screen *screen, const QVariant &result);
    void forget(QObject *screen);
    void showTop(bool becameTopAgain);
    void regainLostFocus();
    void parkFocusOfDisabled(QWidget *old);
    void returnParkedFocus(QWidget *enabled);

    QStackedLayout *m_layout = nullptr;
    QList<Screen *> m_screens; // bottom first
    // The key press last sent to the focus widget, and that widget when it
    // is a button (see keyPressEvent).
    const QEvent *m_keyEvent = nullptr;
    QPointer<QAbstractButton> m_keyTarget;
    // The control that was disabled while it had the focus, and the screen
    // holding the focus for it meanwhile.
    QHash<Screen *, QPointer<QWidget>> m_returnFocus; // per covered screen
    QPointer<QWidget> m_parkedFocus;
    QPointer<Screen> m_parkedOn;
};
