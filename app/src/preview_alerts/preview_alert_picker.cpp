/*
 * Paints a combo box in three layers, the styled frame, the shortened text and a chevron on top,
 * while the box's real current text stays whole.
 */
#include "preview_alerts/preview_alert_picker.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionComboBox>
#include <QStylePainter>

PreviewAlertPicker::PreviewAlertPicker(QWidget *parent)
    : QComboBox(parent)
{}

// The style supplies the field's width, so the cut follows both the widget's size and its style
// sheet.
QString PreviewAlertPicker::shownText() const
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    return fontMetrics().elidedText(option.currentText, Qt::ElideRight, field.width());
}

void PreviewAlertPicker::paintEvent(QPaintEvent *)
{
    // As QComboBox paints itself, but with the text cut to the field.
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    // Only the paint option gets the short text; currentText() is unaffected.
    option.currentText = shownText();
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);

    painter.setRenderHint(QPainter::Antialiasing);
    // At 200 by 40 the centre is (180, 20), and the chevron spans x 175 to 185 and y 17.5 to 22.5.
    const QPointF centre(width() - 20.0, height() / 2.0);
    QPainterPath chevron;
    chevron.moveTo(centre + QPointF(-5, -2.5));
    chevron.lineTo(centre + QPointF(0, 2.5));
    chevron.lineTo(centre + QPointF(5, -2.5));
    painter.setPen(QPen(isEnabled() ? QColor(0xFF91AABD) : QColor(0xFF345064), 2, Qt::SolidLine,
                        Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(chevron);
}
