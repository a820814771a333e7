#pragma once

// The list of placed items and zones in the floor editor's controls. Each
// row shows the element's name, its type below it, and a remove button at
// the right ("Remove " and the name as its tooltip). The list is one
// keyboard stop: the arrow keys choose a row, Delete removes it, F2 renames
// it. It is as tall as its rows and scrolls with the panel around it, and it
// paints only the rows in view, so a plan of any size opens at once.
//
// Rows are all of one height, one under the other, so where a row lies is
// worked out from its number: the list view's own layout, which walks every
// row after each row that comes or goes, is never run.

#include <QListView>

class FloorPlacedList final : public QListView
{
    Q_OBJECT

public:
    static constexpr int rowHeight = 58;
    static constexpr int rowGap = 6;

    explicit FloorPlacedList(QWidget *parent = nullptr);

    // The remove button of a row, in the viewport's coordinates.
    QRect removeButtonRect(int row) const;
    // Follows the number of rows; call after rows came or went.
    void fitHeight();
    // Makes the row current and brings it into view in the panel.
    void showRow(int row);

    QRect visualRect(const QModelIndex &index) const override;
    QModelIndex indexAt(const QPoint &point) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    void doItemsLayout() override;

signals:
    void removeRequested(int row);
    void renameRequested(int row);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) override;
    void updateGeometries() override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;

private:
    friend class FloorPlacedDelegate;
    int removeHitAt(QPoint position) const;
    int rowCount() const;
    // The row whose card holds this height in the viewport, or -1.
    int rowAtY(int y) const;
    QRect rowRect(int row) const;

    int m_pressedRemove = -1;
    int m_hoveredRemove = -1;
};
