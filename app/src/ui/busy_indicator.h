#pragma once

// A small spinning ring for "working…" states (loading a screen, a request
// in flight). It turns only while running and visible.
//
//     auto *busy = new BusyIndicator(body());       // running from the start
//     layout->addWidget(busy, 0, Qt::AlignCenter);
//     busy->setRunning(false);                      // or just hide it
//
// For an indeterminate bar (e.g. above a list while it reloads) use a
// QProgressBar with setRange(0, 0), see makeIndeterminateProgressBar().

#include <QColor>
#include <QTimer>
#include <QWidget>

class QProgressBar;

class BusyIndicator final : public QWidget
{
    Q_OBJECT

public:
    explicit BusyIndicator(QWidget *parent = nullptr, int diameter = 36);

    void setRunning(bool running);
    bool isRunning() const { return m_running; }
    void setColour(const QColor &colour);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void updateTimer();

    QTimer m_timer;
    int m_angle = 0;
    int m_diameter;
    bool m_running = true;
    QColor m_colour{0x21, 0x61, 0x84};
};

// A thin indeterminate progress bar (range 0..0, no text), objectName
// "progress-bar".
QProgressBar *makeIndeterminateProgressBar(QWidget *parent = nullptr);
