/*
 * Shows two pieces of content side by side in a wide window and one above the other in a narrow
 * one. Each arrangement is a scrolling page of one stacked layout, but the content is built only
 * once: arrange moves the same two widgets between the pages when the width crosses rowMinWidth.
 * m_row records which page holds them, and the constructor fills the row page.
 */
#include "velmar_desktop/desktop_main_area.h"

#include <QHBoxLayout>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// With a resizable widget the content follows the viewport and scrolls once it would fall below
// its minimum height. The horizontal bar is off, so content that is too wide is cut.
QScrollArea *scrollArea(QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setFocusPolicy(Qt::NoFocus); // no Tab stop that shows nothing
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The area's child is the viewport and the viewport's child is the content, so the second rule
    // makes the content widget itself transparent.
    scroll->setStyleSheet(QStringLiteral(
        "QScrollArea { background: transparent; }"
        "QScrollArea > QWidget > QWidget { background: transparent; }"
        "QScrollBar:vertical { background: transparent; width: 10px; margin: 2px; }"
        "QScrollBar::handle:vertical { background: #2A4B60; border-radius: 3px; min-height: 32px; }"
        "QScrollBar::handle:vertical:hover { background: #345064; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }"));
    return scroll;
}

} // namespace

DesktopMainArea::DesktopMainArea(const Builder &building, const Builder &side, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("desktop-main-area"));
    m_stack = new QStackedLayout(this);

    // The row scrolls as a whole in a window too short for the building
    // content's controls, rather than squeezing them onto each other.
    m_rowScroll = scrollArea(this);
    m_rowScroll->setObjectName(QStringLiteral("desktop-row-scroll"));
    // Each holder goes into its scroll area before its content is built.
    m_rowPage = new QWidget(m_rowScroll->viewport());
    m_rowScroll->setWidget(m_rowPage);
    auto *row = new QHBoxLayout(m_rowPage);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_rowBuildingSlot = new QVBoxLayout;
    m_rowBuildingSlot->setContentsMargins(20, 20, 20, 20);
    row->addLayout(m_rowBuildingSlot, 1);
    m_sideScroll = scrollArea(m_rowPage);
    m_sideScroll->setObjectName(QStringLiteral("side-panel-scroll"));
    // The side panel keeps this width and the building takes the rest: at 1000 wide, 700 is left,
    // or 660 inside the margins.
    m_sideScroll->setFixedWidth(300);
    row->addWidget(m_sideScroll);
    m_building = building(m_rowPage);
    m_rowBuildingSlot->addWidget(m_building);
    m_side = side(m_sideScroll->viewport());
    m_sideScroll->setWidget(m_side);
    m_stack->addWidget(m_rowScroll);

    m_columnScroll = scrollArea(this);
    m_columnScroll->setObjectName(QStringLiteral("desktop-column-scroll"));
    m_columnContent = new QWidget(m_columnScroll->viewport());
    m_columnScroll->setWidget(m_columnContent);
    m_columnLayout = new QVBoxLayout(m_columnContent);
    m_columnLayout->setContentsMargins(0, 0, 0, 0);
    m_columnLayout->setSpacing(0);
    m_columnBuilding = new QWidget(m_columnContent);
    auto *buildingMargin = new QVBoxLayout(m_columnBuilding);
    buildingMargin->setContentsMargins(10, 10, 10, 10);
    m_columnLayout->addWidget(m_columnBuilding);
    m_stack->addWidget(m_columnScroll);
    m_stack->setCurrentWidget(m_rowScroll);
}

QWidget *DesktopMainArea::buildingHolder() const
{
    return m_row ? m_rowPage : m_columnBuilding;
}

// Only the column page counts; the row page is shown from rowMinWidth up and adds nothing to the
// minimum.
QSize DesktopMainArea::minimumSizeHint() const
{
    return m_columnScroll->minimumSizeHint();
}

void DesktopMainArea::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The arrangement depends on the width alone. The column height is set afterwards and on each
    // resize, because arrange returns early when the page stays the same.
    arrange(event->size().width() >= rowMinWidth);
    if (!m_row)
        sizeColumn();
}

void DesktopMainArea::arrange(bool row)
{
    if (row == m_row)
        return;
    m_row = row;
    if (row) {
        if (m_columnLayout->indexOf(m_side) >= 0)
            m_columnLayout->removeWidget(m_side);
        // Adding the widget to this layout also takes it out of the column's layout and gives it a
        // new parent.
        m_rowBuildingSlot->addWidget(m_building);
        // Undoes the fixed height from sizeColumn, which sets both limits; otherwise the building
        // would keep its column height in the row.
        m_building->setMinimumHeight(0);
        m_building->setMaximumHeight(QWIDGETSIZE_MAX);
        m_sideScroll->setWidget(m_side);
        m_stack->setCurrentWidget(m_rowScroll);
    } else {
        // takeWidget releases the side content without deleting it and leaves it without a parent;
        // setParent below gives it an owner again.
        if (m_sideScroll->widget() == m_side)
            m_sideScroll->takeWidget();
        m_columnBuilding->layout()->addWidget(m_building);
        m_side->setParent(m_columnContent);
        m_columnLayout->addWidget(m_side);
        // Changing a widget's parent hides it, so it has to be shown again; the same goes for the
        // building at the end.
        m_side->show();
        m_stack->setCurrentWidget(m_columnScroll);
    }
    m_building->show();
}

void DesktopMainArea::sizeColumn()
{
    // Measured from this widget's own height and not from the scrolled content, whose height
    // depends on the result. In a short window the minimum wins and the page scrolls.
    const int share = int(std::lround(columnBuildingShare * height()));
    m_building->setFixedHeight(std::max(columnMinBuildingHeight, share));
}
