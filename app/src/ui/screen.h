#pragma once

// Base class of every screen shown on the NavigationStack.
//
// A screen gets its inputs through its constructor, lays out its content in
// body(), and names itself in the title bar:
//
//     class SiteInfoScreen final : public Screen {
//     public:
//         explicit SiteInfoScreen(int level) {
//             titleBar()->setTitle(tr("Level %1 · Site info").arg(level));
//             auto *layout = new QVBoxLayout(body());
//             ...
//         }
//     };
//
//     // in the opener (a coroutine), given by value, checked after co_await:
//     QPointer<DesktopScreen> self(this);
//     QVariant result = co_await navigation()->push(new SiteInfoScreen(level));
//     if (!self) co_return;
//
// Leaving: close(result) pops the screen at once with a result. Requests
// from the user (title bar back button, Escape, Alt+Left, the Back key or the
// mouse back button) call requestPop(), which asks tryPop() first; override
// it to refuse or to ask, e.g.
//
//     QCoro::Task<bool> tryPop() override {
//         QPointer<FloorEditorScreen> self(this);
//         const bool discard = co_await confirmDialog(this, tr("Discard unsaved changes?"), ...);
//         co_return self && discard;
//     }
//
// The root screen of the stack is never popped. A popped screen is deleted
// later (after its closed() signal), so release timers, listeners and clients
// in the destructor.

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <functional>

class NavigationStack;
class TitleBar;
class TransientMessage;

class Screen : public QWidget
{
    Q_OBJECT

public:
    explicit Screen(QWidget *parent = nullptr);
    ~Screen() override;

    // The stack this screen is on, or nullptr before it is pushed and after
    // it was popped.
    NavigationStack *navigation() const;
    bool isRoot() const;
    bool isTop() const;
    bool canPop() const; // on a stack and not its root

    TitleBar *titleBar() const { return m_titleBar; }
    QWidget *body() const { return m_body; }

    // Pops this screen now (no tryPop), finishing its push() with `result`.
    // Screens above it are popped first, with no result. Does nothing for
    // the root or a screen not on a stack. Hides QWidget::close().
    void close(const QVariant &result = {});

    // A pop asked for by the user: runs tryPop() and pops with no result when
    // it agrees. Ignored while an earlier request is still deciding, for the
    // root, and for a screen that is not on top.
    void requestPop();
    bool isPopRequestRunning() const { return m_popRequestRunning; }

    // The transient message at the foot of this screen, for four seconds.
    void showMessage(const QString &text);
    // With a button that runs `action` (for instance "Show").
    void showMessage(const QString &text, const QString &actionLabel, std::function<void()> action);
    TransientMessage *transientMessage() const { return m_message; }

signals:
    // Emitted when this screen is the top again after a screen above it was
    // popped (not when it is first pushed).
    void becameTop();
    // Emitted once when this screen leaves the stack, with its result; the
    // screen is deleted later.
    void closed(const QVariant &result);

protected:
    // Decides whether a user's request to leave may go on. Default: yes.
    // The screen may be gone when an override resumes from co_await; check
    // a QPointer before touching members.
    virtual QCoro::Task<bool> tryPop();

private:
    friend class NavigationStack;
    void attach(NavigationStack *stack, bool root);
    void detach();
    QCoro::Task<> runPopRequest();

    QPointer<NavigationStack> m_navigation;
    bool m_root = false;
    bool m_popRequestRunning = false;
    TitleBar *m_titleBar = nullptr;
    QWidget *m_body = nullptr;
    TransientMessage *m_message = nullptr;
};
