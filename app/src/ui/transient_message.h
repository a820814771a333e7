#pragma once

// The short message at the foot of a screen: dark navy with white text,
// floating above the content for four seconds. It never takes mouse input,
// so the screen underneath stays usable; a message that offers an action
// takes clicks on its action button only, and stays twice as long. A new
// message replaces the one showing and restarts the time.
//
//     auto *message = new TransientMessage(screen);   // overlays `screen`
//     message->showMessage(tr("Could not save worker access."));
//
// Screens normally call Screen::showMessage(), which owns one of these.

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

class TransientMessage final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kDurationMs = 4000;

    // Overlays the parent; stays hidden until a message is shown.
    explicit TransientMessage(QWidget *parent);

    void showMessage(const QString &text);
    // With a button that runs `action` and closes the message.
    void showMessage(const QString &text, const QString &actionLabel, std::function<void()> action);
    void dismiss();
    // The action button; hidden when the message offers none.
    QPushButton *actionButton() const { return m_action; }

    bool isShowing() const;
    QString text() const;

    // Shortens the display time in tests; 0 restores the real duration.
    void setDurationForTesting(int ms);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();

    QLabel *m_label = nullptr;
    QPushButton *m_action = nullptr;
    std::function<void()> m_onAction;
    QTimer m_timer;
    int m_durationMs = kDurationMs;
};
