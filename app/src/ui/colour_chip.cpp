/*
 * A label that paints its own pill from a single colour. Both setters store the value and ask for
 * a repaint, but only a new text can change the size, so setText() alone also tells the layout.
 */
#include "ui/colour_chip.h"

#include "ui/icon_glyphs.h"

#include <QFontMetrics>
#include <QPainter>

ColourChip::ColourChip(const QString &text, const QColor &colour, QWidget *parent)
    : QWidget(parent)
    , m_colour(colour)
{
    setFont(textFont(10, 700));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setText(text);
}

void ColourChip::setText(const QString &text)
{
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void ColourChip::setColour(const QColor &colour)
{
    m_colour = colour;
    update();
}

QSize ColourChip::sizeHint() const
{
    const QFontMetrics metrics(font());
    // Leaves 10 free at each side and 5 above and below: a text 60 wide and 12 high gives a chip
    // of 80 by 22.
    return {metrics.horizontalAdvance(m_text) + 20, metrics.height() + 10};
}

QSize ColourChip::minimumSizeHint() const
{
    return sizeHint();
}

void ColourChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = m_colour;
    fill.setAlphaF(0.1);
    QColor border = m_colour;
    border.setAlphaF(0.4);
    // Moved in by half the pen's width, so that the 1-wide border lies fully inside the widget.
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(border, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(area, area.height() / 2, area.height() / 2);
    painter.setPen(m_colour);
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, m_text);
}
