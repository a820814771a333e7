/*
 * Checks a scrolling list that asks for a refresh when pulled past its top by wheel or drag, or on
 * F5, and that holds replaceable rows. The fixture counts refreshRequested signals, so a gesture
 * is judged by whether that count moves. A request leaves the list refreshing and further ones are
 * ignored until setRefreshing(false), which a test must call before it can expect a second
 * request.
 */
#include "ui/refresh_list.h"
#include "test_support.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

class RefreshListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        list.resize(300, 200);
        // Twenty rows of 40 pixels make 800 in a list 200 high, so there is something to scroll.
        // The event loop turn at the end lets the layout settle before a test sets a scroll
        // position.
        for (int i = 0; i < 20; ++i) {
            auto *row = new QPushButton(QStringLiteral("Worker %1").arg(i));
            row->setFixedHeight(40);
            list.addRow(row);
        }
        list.show();
        QObject::connect(&list, &RefreshList::refreshRequested, [this] { ++requests; });
        QCoreApplication::processEvents();
    }

    // Sends the event straight to target, so its effect can be checked on return. A positive delta
    // scrolls up, and 120 is one notch of a common mouse wheel.
    void wheelUp(QWidget *target, int delta)
    {
        const QPoint at = target->rect().center();
        QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &wheel);
    }

    // Moves half way and releases at the full distance dy, so the whole pull is first seen at the
    // release.
    void drag(QWidget *target, int dy)
    {
        const QPoint start(20, 10);
        QTest::mousePress(target, Qt::LeftButton, {}, start);
        QTest::mouseMove(target, start + QPoint(0, dy / 2));
        QTest::mouseRelease(target, Qt::LeftButton, {}, start + QPoint(0, dy));
    }

    RefreshList list;
    int requests = 0;
};

} // namespace

TEST_F(RefreshListTest, WheelPastTheTopRefreshesOnceUntilDone)
{
    QWidget *viewport = list.scrollArea()->viewport();
    wheelUp(viewport, 120);
    EXPECT_EQ(requests, 0); // one notch is not yet a pull
    wheelUp(viewport, 120);
    EXPECT_EQ(requests, 1);
    EXPECT_TRUE(list.isRefreshing());
    EXPECT_TRUE(list.findChild<QWidget *>("refresh-indicator")->isVisible());

    wheelUp(viewport, 480);
    QTest::keyClick(&list, Qt::Key_F5);
    EXPECT_EQ(requests, 1); // still refreshing

    list.setRefreshing(false);
    EXPECT_FALSE(list.findChild<QWidget *>("refresh-indicator")->isVisible());
    QTest::keyClick(list.scrollArea(), Qt::Key_F5);
    EXPECT_EQ(requests, 2);
}

TEST_F(RefreshListTest, WheelUpWhileScrolledDownOnlyScrolls)
{
    list.scrollArea()->verticalScrollBar()->setValue(200);
    wheelUp(list.scrollArea()->viewport(), 480);
    EXPECT_EQ(requests, 0);
    EXPECT_LT(list.scrollArea()->verticalScrollBar()->value(), 200);
}

TEST_F(RefreshListTest, DragDownFromTheTopRefreshes)
{
    drag(list.row(0), RefreshList::kDragThreshold / 2);
    EXPECT_EQ(requests, 0);
    drag(list.row(0), RefreshList::kDragThreshold + 10);
    EXPECT_EQ(requests, 1);

    // Ended first, since a list still refreshing would ignore the next drag wherever it was
    // scrolled to.
    list.setRefreshing(false);
    list.scrollArea()->verticalScrollBar()->setValue(100);
    drag(list.row(5), RefreshList::kDragThreshold + 10);
    EXPECT_EQ(requests, 1); // not from the top
}

TEST_F(RefreshListTest, RowsAreReplaced)
{
    EXPECT_EQ(list.rowCount(), 20);
    QPointer<QWidget> old = list.row(0);
    list.clearRows();
    EXPECT_EQ(list.rowCount(), 0);
    // The event loop has not turned in between: clearRows() has to delete the rows before it
    // returns.
    EXPECT_TRUE(old.isNull());
    list.addRow(new QLabel("No matching workers"));
    list.insertRow(0, new QLabel("first"));
    EXPECT_EQ(static_cast<QLabel *>(list.row(0))->text(), "first");
    EXPECT_EQ(list.row(2), nullptr);
}

namespace {

// Counts the geometry changes a row is told of.
class CountingRow final : public QWidget
{
public:
    explicit CountingRow(int *changes)
        : m_changes(changes)
    {
        setFixedHeight(40);
    }

protected:
    void moveEvent(QMoveEvent *) override { ++*m_changes; }
    void resizeEvent(QResizeEvent *) override { ++*m_changes; }

private:
    int *m_changes;
};

} // namespace

TEST_F(RefreshListTest, RowsAddedTogetherAreShownAndLaidOutTogether)
{
    // Shown one at a time, every row laid the whole list out again: the rows
    // before it heard of it, and a batch cost the square of its length.
    int changes = 0;
    QList<QWidget *> rows;
    for (int i = 0; i < 60; ++i)
        rows.append(new CountingRow(&changes));
    for (QWidget *row : rows)
        list.addRow(row);
    auto *hidden = new QLabel(QStringLiteral("hidden"));
    hidden->hide();
    list.addRow(hidden);
    ASSERT_TRUE(waitUntil([&] { return rows.back()->isVisible(); }));
    QCoreApplication::processEvents();
    // One change for every later row would make 59 + 58 + ... + 0 = 1770, far over the 360
    // allowed.
    EXPECT_LE(changes, 6 * 60); // a few each, not one for every row added after it
    // The 20 rows from SetUp come first, so the last of these 60 has index 79 and sits at 3160,
    // with no spacing between rows.
    EXPECT_EQ(rows.back()->geometry().top(), 79 * 40);
    EXPECT_FALSE(hidden->isVisible());
}
