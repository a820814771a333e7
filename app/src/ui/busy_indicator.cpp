/*
 * Draws a turning arc, driven by a timer that advances the angle and asks for a repaint. Starting,
 * stopping, showing and hiding all lead to updateTimer(), the one place that decides whether the
 * timer runs.
 */
#include "ui/busy_indicator.h"

#include <QPainter>
#include <QProgressBar>

BusyIndicator::BusyIndicator(QWidget *parent, int diameter)
    : QWidget(parent)
    , m_diameter(diameter)
{
    setObjectName(QStringLiteral("busy-indicator"));
    setAccessibleName(tr("Loading"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_timer.setInterval(16);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // Six degrees every 16 ms make a full turn in 60 steps, about one second; 354 wraps to 0.
        m_angle = (m_angle + 6) % 360;
        update();
    });
}

void BusyIndicator::setRunning(bool running)
{
    m_running = running;
    updateTimer();
    update();
}

void BusyIndicator::setColour(const QColor &colour)
{
    m_colour = colour;
    update();
}

QSize BusyIndicator::sizeHint() const
{
    return {m_diameter, m_diameter};
}

void BusyIndicator::paintEvent(QPaintEvent *)
{
    // A stopped ring paints nothing but keeps its room in the layout.
    if (!m_running)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal pen = qMax(2.0, m_diameter / 9.0);
    // The pen straddles the ring's edge, so the ring shrinks by one pen width: diameter 36 gives
    // pen 4 and side 32.
    const qreal side = qMin(width(), height()) - pen;
    const QRectF ring((width() - side) / 2, (height() - side) / 2, side, side);
    painter.setPen(QPen(m_colour, pen, Qt::SolidLine, Qt::RoundCap));
    // Qt angles are in 1/16 degree, counter-clockwise.
    painter.drawArc(ring, -m_angle * 16, 270 * 16);
}

void BusyIndicator::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    updateTimer();
}

void BusyIndicator::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    updateTimer();
}

void BusyIndicator::updateTimer()
{
    if (m_running && isVisible())
        m_timer.start();
    else
        m_timer.stop();
}

QProgressBar *makeIndeterminateProgressBar(QWidget *parent)
{
    auto *bar = new QProgressBar(parent);
    bar->setObjectName(QStringLiteral("progress-bar"));
    bar->setAccessibleName(QObject::tr("Loading"));
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setMaximumHeight(4);
    return bar;
}
