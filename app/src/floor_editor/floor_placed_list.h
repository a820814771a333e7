#pragma once

// The list of placed items and zones in the floor editor's controls. Each
// row shows the element's name, its type below it, and a remove button at
// the right ("Remove " and the name as its tooltip). The list is one
// keyboard stop: the arrow keys choose a row, Delete removes it, F2 renames
// it. It is as tall as its rows and scrolls with the panel around it, and it
// paints only the rows in view, so a plan of any size opens at once.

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

private:
    friend class FloorPlacedDelegate;
    int removeHitAt(QPoint position) const;

    int m_pressedRemove = -1;
    int m_hoveredRemove = -1;
};
