#include "preview_alerts/preview_alert_picker.h"

#include <QPainter>
#include <QPainterPath>

PreviewAlertPicker::PreviewAlertPicker(QWidget *parent)
    : QComboBox(parent)
{}

void PreviewAlertPicker::paintEvent(QPaintEvent *event)
{
    QComboBox::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(width() - 20.0, height() / 2.0);
    QPainterPath chevron;
    chevron.moveTo(centre + QPointF(-5, -2.5));
    chevron.lineTo(centre + QPointF(0, 2.5));
    chevron.lineTo(centre + QPointF(5, -2.5));
    painter.setPen(QPen(isEnabled() ? QColor(0xFF91AABD) : QColor(0xFF345064), 2, Qt::SolidLine,
                        Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(chevron);
}
