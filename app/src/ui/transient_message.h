#pragma once

// The short message at the foot of a screen: dark navy with white text,
// floating above the content for four seconds. It never takes mouse input,
// so the screen underneath stays usable. A new message replaces the one
// showing and restarts the time.
//
//     auto *message = new TransientMessage(screen);   // overlays `screen`
//     message->showMessage(tr("Could not save worker access."));
//
// Screens normally call Screen::showMessage(), which owns one of these.

#include <QPointer>
#include <QTimer>
#include <QWidget>

class QLabel;

class TransientMessage final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kDurationMs = 4000;

    // Overlays the parent; stays hidden until a message is shown.
    explicit TransientMessage(QWidget *parent);

    void showMessage(const QString &text);
    void dismiss();

    bool isShowing() const;
    QString text() const;

    // Shortens the display time in tests; 0 restores the real duration.
    void setDurationForTesting(int ms);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();

    QLabel *m_label = nullptr;
    QTimer m_timer;
    int m_durationMs = kDurationMs;
};
