/*
 * A checkable button that paints itself as a pill with an optional glyph before the label.
 * sizeHint() and paintEvent() lay out the same row from the same constants, so a change to one
 * needs the other.
 */
#include "ui/chip.h"

#include "theme/orvel_theme.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kHeight = 32;
constexpr int kPadding = 14;
constexpr int kGlyphSize = 18;
const QColor kOutline(0xD5, 0xE0, 0xE6);
const QColor kSelectedFill(0xDC, 0xEC, 0xF3);
const QColor kSelectedOutline(0x21, 0x61, 0x84);
const QColor kText(0x0A, 0x20, 0x33);
} // namespace

Chip::Chip(const QString &text, QWidget *parent)
    : QAbstractButton(parent)
{
    setText(text);
    setAccessibleName(text);
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setFont(textFont(13, 600));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void Chip::setGlyph(std::optional<Glyph> glyph)
{
    m_glyph = glyph;
    // The glyph changes the width, so the layout has to ask for the size again.
    updateGeometry();
    update();
}

QSize Chip::sizeHint() const
{
    // A label 50 wide gives 28 + 50 = 78, or 102 with a glyph and its gap.
    int width = 2 * kPadding + QFontMetrics(font()).horizontalAdvance(text());
    if (m_glyph)
        width += kGlyphSize + 6;
    return {width, kHeight};
}

QSize Chip::minimumSizeHint() const
{
    return sizeHint();
}

void Chip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inwards, so that the 1-wide outline falls on whole pixels and is not cut at the
    // edge.
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = area.height() / 2;
    const bool selected = isChecked();
    QColor fill = selected ? kSelectedFill : QColor(Qt::transparent);
    // Pressing overrides both fills, selected or not.
    if (isDown())
        fill = kSelectedFill.darker(106);
    painter.setBrush(fill);
    // Focus has a ring of its own; the outline tells the selection.
    painter.setPen(hasFocus() ? QPen(QColor::fromRgba(orvelFocusRing), 2)
                              : QPen(selected ? kSelectedOutline : kOutline, 1));
    painter.drawRoundedRect(area, radius, radius);

    QColor ink = kText;
    if (!isEnabled())
        ink.setAlphaF(0.38);
    painter.setPen(ink);
    int x = kPadding;
    if (m_glyph) {
        painter.setFont(iconFont(kGlyphSize));
        painter.drawText(QRect(x, 0, kGlyphSize, height()), Qt::AlignCenter, glyphText(*m_glyph));
        x += kGlyphSize + 6;
    }
    QFont label = font();
    // The bold label can be wider than the one sizeHint() measured; the 4 extra pixels in the text
    // rectangle below, taken from the right padding, give it room.
    if (selected)
        label.setWeight(QFont::Bold);
    painter.setFont(label);
    painter.drawText(QRect(x, 0, width() - x - kPadding + 4, height()), Qt::AlignVCenter | Qt::AlignLeft,
                     text());
}
