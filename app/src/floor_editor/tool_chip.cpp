/*
 * Draws a checkable button as a pill whose fill, outline and text weight follow the checked,
 * pressed, focused and enabled states. Its size is fixed by its text, and painting reads the state
 * afresh each time and keeps none of its own.
 */
#include "floor_editor/tool_chip.h"

#include "theme/orvel_theme.h"
#include "ui/icon_glyphs.h"

#include <QFontMetrics>
#include <QPainter>

namespace {
constexpr int chipHeight = 34;
constexpr int padding = 14;
const QColor outline(0xFF345064);
const QColor ink(0xFFC1D4DF);
const QColor selectedFill(0xFF173B4E);
} // namespace

ToolChip::ToolChip(const QString &text, QWidget *parent)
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

QSize ToolChip::sizeHint() const
{
    // Measured in bold even when the chip is not selected, since selection makes the label bold;
    // otherwise the label could outgrow its padding or the row would shift.
    QFont bold = font();
    bold.setWeight(QFont::Bold);
    return {2 * padding + QFontMetrics(bold).horizontalAdvance(text()) + 2, chipHeight};
}

QSize ToolChip::minimumSizeHint() const
{
    return sizeHint();
}

void ToolChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool selected = isChecked();
    const QColor accent = QColor::fromRgba(accentColor);
    // The pen is centred on the outline, so the 2 pixel focus ring reaches 1 pixel beyond this
    // area and would be clipped without the inset.
    const QRectF area = QRectF(rect()).adjusted(1, 1, -1, -1);
    const qreal radius = area.height() / 2;

    QColor fill = selected ? selectedFill : QColor(Qt::transparent);
    // Comes after the selection's fill, so a press shows on selected and unselected chips alike.
    if (isDown())
        fill = selectedFill.lighter(120);
    painter.setBrush(fill);
    painter.setPen(QPen(selected ? accent : outline, 1));
    if (hasFocus()) {
        // The focus ring of its own, so focus never looks like the selection.
        painter.setPen(QPen(QColor::fromRgba(orvelFocusRingOnDark), 2));
    }
    painter.drawRoundedRect(area, radius, radius);

    QColor text = selected ? accent : ink;
    if (!isEnabled())
        text.setAlphaF(0.4);
    QFont label = font();
    if (selected)
        label.setWeight(QFont::Bold);
    painter.setFont(label);
    painter.setPen(text);
    painter.drawText(rect(), Qt::AlignCenter, this->text());
}
