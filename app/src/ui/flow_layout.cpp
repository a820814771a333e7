/*
 * Places items in wrapping rows at their size hints. Measuring and placing share one routine,
 * arrange(), so the height promised by heightForWidth() is the height setGeometry() uses. The
 * setters only mark the layout as out of date; Qt then asks for the sizes again.
 */
#include "ui/flow_layout.h"

#include <QWidget>

FlowLayout::FlowLayout(QWidget *parent, int horizontalSpacing, int verticalSpacing)
    : QLayout(parent)
    , m_hSpacing(horizontalSpacing)
    , m_vSpacing(verticalSpacing)
{
    setContentsMargins(0, 0, 0, 0);
}

// QLayout leaves its items to the subclass. takeAt() returns null once the list is empty, which
// ends the loop.
FlowLayout::~FlowLayout()
{
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowLayout::setCentred(bool centred)
{
    m_centred = centred;
    invalidate();
}

void FlowLayout::setHorizontalSpacing(int spacing)
{
    m_hSpacing = spacing;
    invalidate();
}

void FlowLayout::setVerticalSpacing(int spacing)
{
    m_vSpacing = spacing;
    invalidate();
}

void FlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

int FlowLayout::count() const
{
    return int(m_items.size());
}

// value() gives null for an index out of range, as Qt expects when it walks a layout until the
// first null.
QLayoutItem *FlowLayout::itemAt(int index) const
{
    return m_items.value(index);
}

// The item leaves the list without being deleted; the caller owns it from here on.
QLayoutItem *FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return m_items.takeAt(index);
}

Qt::Orientations FlowLayout::expandingDirections() const
{
    return {};
}

bool FlowLayout::hasHeightForWidth() const
{
    return true;
}

int FlowLayout::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

// The largest single item plus margins is enough, since rows can wrap down to one item each.
QSize FlowLayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem *item : m_items)
        size = size.expandedTo(item->minimumSize());
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize FlowLayout::sizeHint() const
{
    // One row holding everything.
    int width = 0;
    int height = 0;
    int visible = 0;
    for (const QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        // Spacing goes before every visible item but the first: widths 40, 40 and 30 with spacing
        // 8 give 126.
        width += hint.width() + (visible++ ? m_hSpacing : 0);
        height = qMax(height, hint.height());
    }
    const QMargins margins = contentsMargins();
    return {width + margins.left() + margins.right(), height + margins.top() + margins.bottom()};
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect &rect, bool apply) const
{
    const QMargins margins = contentsMargins();
    const QRect area = rect.marginsRemoved(margins);
    int y = area.y();

    QList<QLayoutItem *> row;
    int rowWidth = 0;
    int rowHeight = 0;
    auto placeRow = [&] {
        if (row.isEmpty())
            return;
        int x = area.x();
        // The lower bound of 0 keeps a row wider than the area at its left edge instead of
        // starting it outside.
        if (m_centred)
            x += qMax(0, (area.width() - rowWidth) / 2);
        for (QLayoutItem *item : row) {
            const QSize hint = item->sizeHint();
            // Lower items are centred on the row's height, so the whole row must be known before
            // its first item is placed.
            if (apply)
                item->setGeometry(QRect(QPoint(x, y + (rowHeight - hint.height()) / 2), hint));
            x += hint.width() + m_hSpacing;
        }
        y += rowHeight + m_vSpacing;
        row.clear();
        rowWidth = 0;
        rowHeight = 0;
    };

    for (QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        const int needed = row.isEmpty() ? hint.width() : rowWidth + m_hSpacing + hint.width();
        // The first item of a row is never wrapped, so one wider than the area gets a row of its
        // own. In an area 100 wide with spacing 8, items of 40, 40 and 30 break before the third,
        // as 88 + 8 + 30 is 126.
        if (!row.isEmpty() && needed > area.width())
            placeRow();
        // Worked out again because placeRow() may just have emptied the row.
        rowWidth = row.isEmpty() ? hint.width() : rowWidth + m_hSpacing + hint.width();
        rowHeight = qMax(rowHeight, hint.height());
        row.append(item);
    }
    // Must be read before the last placeRow() clears the row. Each placed row adds a spacing below
    // itself, and the last one is taken off again: two rows 20 high with spacing 8 end at 56 and
    // give 48. With no visible item nothing was added, so only the margins count.
    const bool any = !row.isEmpty() || y != area.y();
    placeRow();
    if (any)
        y -= m_vSpacing;
    return y - rect.y() + margins.bottom();
}
