#include "floor_editor/floor_placed_list.h"

#include "floor_editor/floor_placed_delegate.h"
#include "ui/plain_text_tool_tip.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollArea>
#include <QToolTip>

FloorPlacedList::FloorPlacedList(QWidget *parent)
    : QListView(parent)
{
    setObjectName(QStringLiteral("placed-list"));
    setAccessibleName(QStringLiteral("Placed items and zones"));
    setAccessibleDescription(QStringLiteral("Arrow keys choose a row, Delete removes it, F2 renames it."));
    setItemDelegate(new FloorPlacedDelegate(this));
    setUniformItemSizes(true);
    setSpacing(rowGap / 2);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAutoScroll(false);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; }"
                                 "QListView:focus { border: none; }"));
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
    setFixedHeight(rows * (rowHeight + rowGap));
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
    m_pressedRemove = -1;
    if (pressed >= 0) {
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
            QToolTip::showText(help->globalPos(),
                               plainTextToolTip(onRemove ? QStringLiteral("Remove ") + name : name), viewport(),
                               onRemove ? FloorPlacedDelegate::removeRect(visualRect(index)) : visualRect(index));
            return true;
        }
    }
    return QListView::viewportEvent(event);
}
