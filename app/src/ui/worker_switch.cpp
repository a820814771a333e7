/*
 * Paints the switch by hand and leaves the state, the click and the key handling to
 * QAbstractButton; paintEvent() only reads isChecked(), isEnabled() and hasFocus(). The measures
 * all derive from the widget's rectangle, so the fixed size policy and sizeHint() together settle
 * the drawn shape.
 */
#include "ui/worker_switch.h"

#include "theme/orvel_theme.h"

#include <QPainter>
#include <QPainterPath>

WorkerSwitch::WorkerSwitch(QWidget *parent)
    : QAbstractButton(parent)
{
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize WorkerSwitch::sizeHint() const
{
    return {52, 32};
}

void WorkerSwitch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // At 52 by 32 the track is 44 by 22 with radius 11. The inset leaves room for the focus ring,
    // 3 outside the track, hence its radius + 3.
    const QRectF track = QRectF(rect()).adjusted(4, 5, -4, -5);
    const qreal radius = track.height() / 2;
    const bool on = isChecked();
    QColor trackColour = on ? QColor(0xFF4AD5E9) : QColor(0xFF21384B);
    QColor thumbColour = on ? QColor(0xFF071625) : QColor(0xFFA5BAC9);
    QColor border = on ? QColor(0xFF4AD5E9) : QColor(0xFF4F6B80);
    if (!isEnabled()) {
        trackColour.setAlphaF(0.35);
        thumbColour.setAlphaF(0.5);
        border.setAlphaF(0.35);
    }
    if (hasFocus()) {
        painter.setPen(QPen(QColor::fromRgba(orvelFocusRingOnDark), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 2, -1, -2), radius + 3, radius + 3);
    }
    painter.setPen(QPen(border, 1));
    painter.setBrush(trackColour);
    painter.drawRoundedRect(track, radius, radius);

    const qreal diameter = track.height() - 6;
    // The thumb keeps 3 from the track's edge: 16 wide, it starts at x 7 when off and 29 when on.
    const qreal x = on ? track.right() - 3 - diameter : track.left() + 3;
    painter.setPen(Qt::NoPen);
    painter.setBrush(thumbColour);
    painter.drawEllipse(QRectF(x, track.top() + 3, diameter, diameter));
}
