#include "floor_editor/floor_placed_delegate.h"
#include "floor_editor/floor_placed_list.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QScrollArea>
#include <QStringListModel>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Rows that count how often a view asks for a row's index.
class CountingRows final : public QStringListModel
{
public:
    using QStringListModel::QStringListModel;
    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override
    {
        ++asked;
        return QStringListModel::index(row, column, parent);
    }
    mutable int asked = 0;
};

QStringList names(int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list.append(QStringLiteral("Row %1").arg(i));
    return list;
}

} // namespace

// The list places its rows by their numbers; a stock list view with the
// same spacing and delegate, which lays out every row, is the reference:
// the same pixels (a chosen, focused row among them), the same rows under
// the pointer, and the same row after each cursor key and click.
TEST(FloorPlacedList, DrawsHitsAndStepsAsAStockListViewOfTheSameRows)
{
    QStringListModel rows(names(6));
    QWidget window;
    window.resize(700, 420);
    auto *placed = new FloorPlacedList(&window);
    placed->setModel(&rows);
    placed->fitHeight();
    placed->setGeometry(0, 0, 300, placed->height());
    auto *stock = new QListView(&window);
    stock->setItemDelegate(new FloorPlacedDelegate(placed));
    stock->setUniformItemSizes(true);
    stock->setSpacing(FloorPlacedList::rowGap / 2);
    stock->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    stock->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    stock->setFrameShape(QFrame::NoFrame);
    stock->setStyleSheet(placed->styleSheet());
    stock->viewport()->setAutoFillBackground(false);
    stock->setModel(&rows);
    stock->setGeometry(350, 0, 300, placed->height());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    for (int row = 0; row < rows.rowCount(); ++row)
        EXPECT_EQ(placed->visualRect(rows.index(row)), stock->visualRect(rows.index(row))) << row;
    for (const QPoint at : {QPoint(5, 2), QPoint(5, 3), QPoint(5, 60), QPoint(5, 61), QPoint(2, 10), QPoint(3, 10),
                            QPoint(296, 10), QPoint(297, 10), QPoint(150, 323), QPoint(150, 380), QPoint(150, -1)})
        EXPECT_EQ(placed->indexAt(at), stock->indexAt(at)) << at.x() << "," << at.y();

    // A click chooses the row under it; the keys step from there.
    for (QListView *view : {static_cast<QListView *>(placed), stock}) {
        view->setFocus();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(100, 3 + 64 + 20));
    }
    EXPECT_EQ(stock->currentIndex().row(), 1);
    EXPECT_EQ(placed->currentIndex().row(), 1);
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_End, Qt::Key_Down, Qt::Key_Home,
                              Qt::Key_Up, Qt::Key_PageDown, Qt::Key_Left, Qt::Key_Right}) {
        QTest::keyClick(placed, key);
        QTest::keyClick(stock, key);
        EXPECT_EQ(placed->currentIndex(), stock->currentIndex()) << key;
        EXPECT_EQ(placed->selectionModel()->selectedIndexes(), stock->selectionModel()->selectedIndexes()) << key;
    }
    for (QListView *view : {static_cast<QListView *>(placed), stock}) {
        QTest::keyClick(view, Qt::Key_Home);
        QTest::keyClick(view, Qt::Key_Down);
    }
    ASSERT_EQ(placed->currentIndex().row(), 1);

    // The same pixels with the focus elsewhere (the delegate draws the
    // focus ring for the placed list only), and with the focus the ring
    // around the current row and nothing else.
    auto *elsewhere = new QLineEdit(&window);
    elsewhere->move(0, 400);
    elsewhere->show();
    const auto drawn = [](QListView *view) {
        QImage image(view->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        view->viewport()->render(&image);
        return image;
    };
    elsewhere->setFocus();
    const QImage unfocused = drawn(placed);
    EXPECT_EQ(unfocused, drawn(stock));
    placed->setFocus();
    ASSERT_TRUE(placed->hasFocus());
    const QImage focused = drawn(placed);
    const QRect current = placed->visualRect(placed->currentIndex());
    int inside = 0;
    int outside = 0;
    for (int y = 0; y < focused.height(); ++y) {
        for (int x = 0; x < focused.width(); ++x) {
            if (focused.pixel(x, y) != unfocused.pixel(x, y))
                ++(current.contains(x, y) ? inside : outside);
        }
    }
    EXPECT_GT(inside, 100);
    EXPECT_EQ(outside, 0);
}

// A row coming or going looks at the rows around it, not at every row.
TEST(FloorPlacedList, RowsComingAndGoingDoNotWalkEveryRow)
{
    CountingRows rows(names(10000));
    // In a panel that scrolls, as in the editor: only the rows in view are
    // drawn.
    QScrollArea panel;
    panel.resize(320, 600);
    auto *list = new FloorPlacedList;
    list->setModel(&rows);
    list->fitHeight();
    panel.setWidget(list);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    list->showRow(5000);
    for (const auto &[what, change] : std::initializer_list<std::pair<const char *, std::function<void()>>>{
             {"inserted", [&] { rows.insertRows(100, 1); }},
             {"removed", [&] { rows.removeRows(7000, 1); }},
             {"renamed", [&] { rows.setData(rows.index(20, 0), QStringLiteral("Renamed")); }}}) {
        QApplication::processEvents();
        rows.asked = 0;
        change();
        list->fitHeight();
        list->showRow(list->currentIndex().row());
        panel.repaint();
        EXPECT_LT(rows.asked, 200) << what;
    }
}

// After a row comes or goes, the rows in view are drawn once, not once for
// the change and again when the list view's own scheduled layout follows.
TEST(FloorPlacedList, RowsComingAndGoingAreDrawnOnce)
{
    struct PaintCount final : QObject
    {
        int paints = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            paints += event->type() == QEvent::Paint;
            return false;
        }
    } counter;
    QStringListModel rows(names(20));
    QScrollArea panel;
    panel.resize(320, 600);
    auto *list = new FloorPlacedList;
    list->setModel(&rows);
    list->fitHeight();
    panel.setWidget(list);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    list->viewport()->installEventFilter(&counter);
    for (const auto &[what, change] : std::initializer_list<std::pair<const char *, std::function<void()>>>{
             {"inserted", [&] { rows.insertRows(2, 1); }}, {"removed", [&] { rows.removeRows(4, 1); }}}) {
        QApplication::processEvents();
        counter.paints = 0;
        change();
        list->fitHeight();
        for (int pass = 0; pass < 5; ++pass)
            QApplication::processEvents();
        EXPECT_EQ(counter.paints, 1) << what;
    }
}
