#pragma once

// Paints a row of the floor editor's placed list: a rounded card with the
// name (bold, cut with an ellipsis when too long for the panel), the type
// below it, and the remove button at the right. The chosen row has an
// accent border; the row with the keyboard focus a focus ring.

#include <QStyledItemDelegate>

class FloorPlacedList;

class FloorPlacedDelegate final : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit FloorPlacedDelegate(FloorPlacedList *list);

    static QRect removeRect(const QRect &row);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    FloorPlacedList *m_list;
};
