/*
 * Places, paints and hit-tests the rows by arithmetic on their numbers. rowRect() goes from row to
 * rectangle and rowAtY() back again; painting, indexAt(), the remove button and the selection
 * build on these two, so they must change together. A left press and release on one remove button
 * ends in removeRequested() and is kept from the base class; the list itself removes nothing.
 * fitHeight() has to run after the rows change, since the widget's height is what shows them
 * without scrolling.
 */
#include "floor_editor/floor_placed_list.h"

#include "floor_editor/floor_placed_delegate.h"
#include "ui/plain_text_tool_tip.h"

#include <QAccessible>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QToolTip>

#include <algorithm>

namespace {
// From the top of one card to the top of the next: the gap is split
// between the space above and below each card.
constexpr int rowStride = FloorPlacedList::rowHeight + FloorPlacedList::rowGap;
// With a height of 58 and a gap of 6 the stride is 64 and the inset 3: row 0 covers y 3 to 60, row
// 1 starts at 67.
constexpr int cardInset = FloorPlacedList::rowGap / 2;

// Rounds down for negative numbers too, given a positive b: -1 by 64 gives -1, where plain
// division gives 0 and would count the space above the first card as row 0.
int floorDiv(int a, int b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}
} // namespace

FloorPlacedList::FloorPlacedList(QWidget *parent)
    : QListView(parent)
{
    setObjectName(QStringLiteral("placed-list"));
    setAccessibleName(QStringLiteral("Placed items and zones"));
    setAccessibleDescription(QStringLiteral("Arrow keys choose a row, Delete removes it, F2 renames it."));
    // The view does not own its delegate; being its parent is what frees it with the list.
    setItemDelegate(new FloorPlacedDelegate(this));
    setUniformItemSizes(true);
    setSpacing(rowGap / 2);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, moves arrive only while a button is held, and the remove button would show
    // no hover.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAutoScroll(false);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; }"
                                 "QListView:focus { border: none; }"));
    // No model is set yet, so the list starts with no height and no Tab stop until fitHeight() is
    // called again.
    fitHeight();
}

QRect FloorPlacedList::removeButtonRect(int row) const
{
    if (!model())
        return {};
    return FloorPlacedDelegate::removeRect(visualRect(model()->index(row, 0)));
}

void FloorPlacedList::fitHeight()
{
    const int rows = model() ? model()->rowCount() : 0;
    // Three rows give 192: the last card ends at 189 and leaves its lower inset of 3.
    setFixedHeight(rows * (rowHeight + rowGap));
    // Empty, the list has no height to show the focus in: no Tab stop then.
    setFocusPolicy(rows > 0 ? Qt::StrongFocus : Qt::NoFocus);
    // Changing the policy does not take the focus away from a widget that has it, so an emptied
    // list passes it on here.
    if (rows == 0 && hasFocus())
        focusNextChild();
    // The layout the change scheduled costs nothing: settled now, its
    // repaint joins the one the change asks for, rather than coming after
    // it and drawing the rows a second time.
    executeDelayedItemsLayout();
}

void FloorPlacedList::showRow(int row)
{
    if (!model() || row < 0 || row >= model()->rowCount())
        return;
    const QModelIndex index = model()->index(row, 0);
    if (currentIndex() != index)
        setCurrentIndex(index);
    // The list itself never scrolls: the panel around it does.
    for (QWidget *up = parentWidget(); up; up = up->parentWidget()) {
        if (auto *scroll = qobject_cast<QScrollArea *>(up)) {
            if (!scroll->widget())
                continue;
            const QRect rect = visualRect(index);
            const QPoint centre = viewport()->mapTo(scroll->widget(), rect.center());
            // The margin below and above the centre is half a card and a gap, 29 + 6 = 35, so the
            // whole card comes into view and not just its middle. The nearest scroll area with a
            // widget is the one moved.
            scroll->ensureVisible(centre.x(), centre.y(), 0, rect.height() / 2 + rowGap);
            return;
        }
    }
}

int FloorPlacedList::removeHitAt(QPoint position) const
{
    const QModelIndex index = indexAt(position);
    if (!index.isValid() || !FloorPlacedDelegate::removeRect(visualRect(index)).contains(position))
        return -1;
    return index.row();
}

void FloorPlacedList::keyPressEvent(QKeyEvent *event)
{
    const QModelIndex current = currentIndex();
    // Tests for no modifier at all, so Shift+Delete and the like go to the base class.
    if (current.isValid() && event->modifiers() == Qt::NoModifier) {
        if (event->key() == Qt::Key_Delete) {
            emit removeRequested(current.row());
            return;
        }
        if (event->key() == Qt::Key_F2) {
            emit renameRequested(current.row());
            return;
        }
    }
    QListView::keyPressEvent(event);
}

void FloorPlacedList::mousePressEvent(QMouseEvent *event)
{
    // Any other mouse button sets -1, which also calls off a removal begun with the left one. A
    // press on the remove button does not reach the base class, so it leaves the selection as it
    // was.
    m_pressedRemove = event->button() == Qt::LeftButton ? removeHitAt(event->position().toPoint()) : -1;
    if (m_pressedRemove >= 0) {
        event->accept();
        return;
    }
    QListView::mousePressEvent(event);
}

void FloorPlacedList::mouseReleaseEvent(QMouseEvent *event)
{
    const int pressed = m_pressedRemove;
    // Cleared before the signal goes out, so whatever the receiver does to the rows meets no press
    // still pending.
    m_pressedRemove = -1;
    if (pressed >= 0) {
        // The release must hit the button of the row that was pressed; sliding off it first calls
        // the removal off.
        if (event->button() == Qt::LeftButton && removeHitAt(event->position().toPoint()) == pressed)
            emit removeRequested(pressed);
        event->accept();
        return;
    }
    QListView::mouseReleaseEvent(event);
}

void FloorPlacedList::mouseDoubleClickEvent(QMouseEvent *event)
{
    // After a removal the next row slides under the pointer, so the second
    // press of a double click must not remove a row the user never aimed at.
    if (removeHitAt(event->position().toPoint()) >= 0) {
        // The release of the first click has set m_pressedRemove back to -1 and it stays so, which
        // keeps the release after this one from removing anything.
        event->accept();
        return;
    }
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && index.isValid()) {
        emit renameRequested(index.row());
        event->accept();
        return;
    }
    QListView::mouseDoubleClickEvent(event);
}

void FloorPlacedList::mouseMoveEvent(QMouseEvent *event)
{
    const int hovered = removeHitAt(event->position().toPoint());
    if (hovered != m_hoveredRemove) {
        m_hoveredRemove = hovered;
        viewport()->update();
    }
    viewport()->setCursor(hovered >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QListView::mouseMoveEvent(event);
}

void FloorPlacedList::leaveEvent(QEvent *event)
{
    // No move event tells that the pointer has gone, so the highlight is dropped here.
    if (m_hoveredRemove >= 0) {
        m_hoveredRemove = -1;
        viewport()->update();
    }
    QListView::leaveEvent(event);
}

bool FloorPlacedList::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip && model()) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex index = indexAt(help->pos());
        if (index.isValid()) {
            const QString name = index.data(Qt::DisplayRole).toString();
            const bool onRemove = FloorPlacedDelegate::removeRect(visualRect(index)).contains(help->pos());
            // The rectangle bounds the tip: Qt hides it once the pointer leaves, so "Remove" does
            // not linger when the pointer goes back to the name.
            QToolTip::showText(help->globalPos(),
                               plainTextToolTip(onRemove ? QStringLiteral("Remove ") + name : name), viewport(),
                               onRemove ? FloorPlacedDelegate::removeRect(visualRect(index)) : visualRect(index));
            return true;
        }
    }
    return QListView::viewportEvent(event);
}

int FloorPlacedList::rowCount() const
{
    return model() ? model()->rowCount(rootIndex()) : 0;
}

// Does not check the row against the count; row 2 starts at 3 + 2 * 64 = 131 when nothing is
// scrolled. A viewport narrower than the two insets gives width 0, not a negative one.
QRect FloorPlacedList::rowRect(int row) const
{
    return QRect(cardInset - horizontalOffset(), cardInset + row * rowStride - verticalOffset(),
                 std::max(0, viewport()->width() - 2 * cardInset), rowHeight);
}

int FloorPlacedList::rowAtY(int y) const
{
    const int at = y + verticalOffset() - cardInset;
    const int row = floorDiv(at, rowStride);
    // The last test drops the gap between cards: y 63 is 60 past the first inset, beyond row 0's
    // 58, so -1; y 70 is 67, 3 into row 1.
    if (row < 0 || row >= rowCount() || at - row * rowStride >= rowHeight)
        return -1;
    return row;
}

QRect FloorPlacedList::visualRect(const QModelIndex &index) const
{
    if (!index.isValid() || index.parent() != rootIndex() || index.column() != modelColumn())
        return {};
    return rowRect(index.row());
}

QModelIndex FloorPlacedList::indexAt(const QPoint &point) const
{
    // Without a model rowCount() is 0 and this gives -1, so model() below is not null. The
    // rectangle test after it rejects the side margins.
    const int row = rowAtY(point.y());
    if (row < 0 || !rowRect(row).contains(point))
        return {};
    return model()->index(row, modelColumn(), rootIndex());
}

void FloorPlacedList::scrollTo(const QModelIndex &, ScrollHint)
{
    // The list never scrolls: the panel around it does (showRow()).
}

void FloorPlacedList::doItemsLayout()
{
    // Nothing to lay out: rows are placed by their numbers.
    QAbstractItemView::doItemsLayout();
}

// Goes past QListView, whose own version sizes the scroll bars from the layout that is not run
// here.
void FloorPlacedList::updateGeometries()
{
    QAbstractItemView::updateGeometries();
}

void FloorPlacedList::paintEvent(QPaintEvent *event)
{
    const int count = rowCount();
    if (count == 0)
        return;
    const QRect exposed = event->rect();
    // An exposed strip from y 100 to 200 gives rows 1 to 3. Where the strip begins in a gap the
    // first row's card lies above it, which the intersects() test in the loop skips.
    const int first = std::max(0, floorDiv(exposed.top() + verticalOffset() - cardInset, rowStride));
    const int last = std::min(count - 1, floorDiv(exposed.bottom() + verticalOffset() - cardInset, rowStride));
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QStyle::State state = option.state;
    const QModelIndex current = currentIndex();
    const bool focus = (hasFocus() || viewport()->hasFocus()) && current.isValid();
    const QItemSelectionModel *selections = selectionModel();
    QPainter painter(viewport());
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = model()->index(row, modelColumn(), rootIndex());
        option.rect = rowRect(row);
        if (!option.rect.intersects(exposed))
            continue;
        // Starts again from the shared state for every row; otherwise one row's selected or
        // disabled flag would carry over to the next.
        option.state = state;
        if (selections && selections->isSelected(index))
            option.state |= QStyle::State_Selected;
        if (!(model()->flags(index) & Qt::ItemIsEnabled))
            option.state &= ~QStyle::State_Enabled;
        if (focus && current == index)
            option.state |= QStyle::State_HasFocus;
        itemDelegateForIndex(index)->paint(&painter, option, index);
    }
}

QModelIndex FloorPlacedList::moveCursor(CursorAction action, Qt::KeyboardModifiers)
{
    const int count = rowCount();
    if (count == 0)
        return {};
    const QModelIndex current = currentIndex();
    // With no current row, whichever key was pressed leads to the first one.
    if (!current.isValid())
        return model()->index(0, modelColumn(), rootIndex());
    int row = current.row();
    switch (action) {
    case MoveUp:
    case MovePrevious:
        // The ends hold: up from the first row or down from the last stays there and does not wrap
        // round.
        row = std::max(0, row - 1);
        break;
    case MoveDown:
    case MoveNext:
        row = std::min(count - 1, row + 1);
        break;
    case MoveHome:
    case MovePageUp:
        // The list is as tall as its rows: a page is all of them.
        row = 0;
        break;
    case MoveEnd:
    case MovePageDown:
        row = count - 1;
        break;
    case MoveLeft:
    case MoveRight:
        break;
    }
    return model()->index(row, modelColumn(), rootIndex());
}

void FloorPlacedList::setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command)
{
    if (!selectionModel() || !model())
        return;
    // The rows under the rectangle's corners (a click gives a rectangle
    // from the pressed row's centre to the pointer); one row alone keeps to
    // the one under the pointer.
    const QModelIndex from = indexAt(rect.topLeft());
    const QModelIndex to = indexAt(rect.bottomRight());
    QItemSelection selection;
    if (selectionMode() == SingleSelection || !from.isValid() || !to.isValid()) {
        const QModelIndex one = to.isValid() ? to : from;
        if (one.isValid())
            selection.select(one, one);
    } else {
        selection.select(model()->index(std::min(from.row(), to.row()), modelColumn(), rootIndex()),
                         model()->index(std::max(from.row(), to.row()), modelColumn(), rootIndex()));
    }
    // An empty selection is passed on as well: a click in a gap, with a command that clears, still
    // deselects.
    selectionModel()->select(selection, command);
}

void FloorPlacedList::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // As the list view tells, with the row number for the child: its own
    // count of visible rows would need its layout.
    if (QAccessible::isActive() && current.isValid() && hasFocus()) {
        QAccessibleEvent event(this, QAccessible::Focus);
        event.setChild(current.row());
        QAccessible::updateAccessibility(&event);
    }
    // Calls past QListView, as selectionChanged() does, because its version would count rows
    // through the layout.
    QAbstractItemView::currentChanged(current, previous);
}

void FloorPlacedList::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    if (QAccessible::isActive()) {
        // value(0) on an empty list gives an invalid index, so nothing is announced. With single
        // selection the first index is the whole change.
        const QModelIndex added = selected.indexes().value(0);
        if (added.isValid()) {
            QAccessibleEvent event(this, QAccessible::SelectionAdd);
            event.setChild(added.row());
            QAccessible::updateAccessibility(&event);
        }
        const QModelIndex removed = deselected.indexes().value(0);
        if (removed.isValid()) {
            QAccessibleEvent event(this, QAccessible::SelectionRemove);
            event.setChild(removed.row());
            QAccessible::updateAccessibility(&event);
        }
    }
    QAbstractItemView::selectionChanged(selected, deselected);
}
