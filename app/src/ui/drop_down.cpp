/*
 * Lets the style paint the combo box, then draws the arrow glyph over its right end.
 */
#include "ui/drop_down.h"

#include "ui/icon_glyphs.h"

#include <QListView>
#include <QPainter>

namespace {
constexpr int kArrowSize = 22;
constexpr int kArrowMargin = 10;
} // namespace

DropDown::DropDown(QWidget *parent)
    : QComboBox(parent)
{
    setView(new QListView(this));
    setMaxVisibleItems(8);
}

void DropDown::paintEvent(QPaintEvent *event)
{
    QComboBox::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(iconFont(kArrowSize));
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    // Right-aligned and centred vertically: in a field 200 wide and 44 high the arrow's square
    // starts at x 168, y 11.
    const QRect arrow(width() - kArrowMargin - kArrowSize, (height() - kArrowSize) / 2, kArrowSize, kArrowSize);
    painter.drawText(arrow, Qt::AlignCenter, glyphText(Glyph::ExpandMore));
}
