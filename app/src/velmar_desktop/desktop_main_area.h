#pragma once

#include <QWidget>

#include <functional>

class QScrollArea;
class QStackedLayout;
class QVBoxLayout;

// The main area of the desktop below the section buttons. From 850 wide it
// is a row: the building content with a margin of 20 taking the width left,
// and the side panel 300 wide and full height, scrolling on its own; the
// row scrolls as a whole only where the window is too short for it. Below
// that it is one scrolling column: the building content with a margin of
// 10 and 0.72 of the area's height but at least 740 high, above the side
// panel.
class DesktopMainArea final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int rowMinWidth = 850;
    static constexpr int columnMinBuildingHeight = 740;
    static constexpr double columnBuildingShare = 0.72;

    // Builds the building content and the side panel with the parents they
    // have in the row, the arrangement of a window as wide as a new one:
    // moving a panel into another parent styles its whole tree again, which
    // would be the larger part of building this screen.
    using Builder = std::function<QWidget *(QWidget *parent)>;
    DesktopMainArea(const Builder &building, const Builder &side, QWidget *parent = nullptr);

    bool isRow() const { return m_row; }
    // The widget that holds the building content in the current arrangement.
    QWidget *buildingHolder() const;

    // That of the column: the row is only used where there is room for it,
    // so its needs must not keep a window from narrowing into the column.
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void arrange(bool row);
    void sizeColumn();

    QWidget *m_building;
    QWidget *m_side;
    QStackedLayout *m_stack = nullptr;
    // Row arrangement.
    QScrollArea *m_rowScroll = nullptr;
    QWidget *m_rowPage = nullptr;
    QVBoxLayout *m_rowBuildingSlot = nullptr;
    QScrollArea *m_sideScroll = nullptr;
    // Column arrangement.
    QScrollArea *m_columnScroll = nullptr;
    QWidget *m_columnContent = nullptr;
    QWidget *m_columnBuilding = nullptr;
    QVBoxLayout *m_columnLayout = nullptr;
    bool m_row = true;
};
