/*
 * Checks three small pieces of interface through real widgets: checkable chips in a button group,
 * a count badge that sits on its parent, and a layout that breaks items into rows. Clicks and keys
 * are sent as events, while the layout is asked for heights and given rectangles directly, so its
 * host is never shown.
 */
#include "ui/badge.h"
#include "ui/chip.h"
#include "ui/flow_layout.h"
#include "test_support.h"

#include <QButtonGroup>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

TEST(Chip, ExclusiveGroupKeepsTheChosenChipWhenChosenAgain)
{
    QWidget panel;
    // A QButtonGroup is exclusive by default, so choosing one chip unchecks the other.
    QButtonGroup group;
    auto *select = new Chip("Select", &panel);
    auto *cable = new Chip("Cable", &panel);
    group.addButton(select);
    group.addButton(cable);
    select->setChecked(true);
    panel.show();
    int cableClicks = 0;
    QObject::connect(cable, &Chip::clicked, [&] { ++cableClicks; });

    QTest::mouseClick(cable, Qt::LeftButton);
    EXPECT_TRUE(cable->isChecked());
    EXPECT_FALSE(select->isChecked());
    QTest::mouseClick(cable, Qt::LeftButton); // again: still chosen, still reported
    EXPECT_TRUE(cable->isChecked());
    EXPECT_EQ(cableClicks, 2);

    select->setFocus();
    QTest::keyClick(select, Qt::Key_Space);
    EXPECT_TRUE(select->isChecked());
    EXPECT_EQ(select->accessibleName(), "Select");
}

TEST(Badge, ShowsTheCountOnlyWhileNotZero)
{
    QToolButton button;
    button.resize(40, 40);
    button.show();
    auto *badge = new Badge(&button);
    const std::vector<std::pair<int, QString>> cases = {{1, "1"}, {3, "3"}, {99, "99"}, {100, "99+"},
                                                        {0, ""},  {-2, ""}};
    for (const auto &[count, text] : cases) {
        SCOPED_TRACE(count);
        badge->setCount(count);
        EXPECT_EQ(badge->text(), text);
        // A child is visible only when its parent is, which is why the button is shown first.
        EXPECT_EQ(badge->isVisible(), !text.isEmpty());
    }
    badge->setCount(2);
    button.resize(60, 40);
    EXPECT_EQ(badge->geometry().right(), button.rect().right()); // follows the corner
    EXPECT_EQ(button.childAt(badge->geometry().center()), nullptr); // clicks go to the button
}

TEST(FlowLayout, WrapsRowsAndCentresThem)
{
    QWidget host;
    auto *flow = new FlowLayout(&host, 10, 6);
    std::vector<QWidget *> items;
    for (int i = 0; i < 5; ++i) {
        auto *item = new QWidget;
        item->setFixedSize(100, 30);
        flow->addWidget(item);
        items.push_back(item);
    }
    // 3 fit in 330 (100+10+100+10+100), the other 2 wrap.
    EXPECT_EQ(flow->heightForWidth(330), 30 + 6 + 30);
    // 320 is the exact width of three items, 3 * 100 + 2 * 10. One pixel less leaves two to a row,
    // so five items need three rows.
    EXPECT_EQ(flow->heightForWidth(320), 30 + 6 + 30);
    EXPECT_EQ(flow->heightForWidth(319), 30 + 6 + 30 + 6 + 30);
    EXPECT_EQ(flow->heightForWidth(50), 5 * 30 + 4 * 6); // too narrow: one per row

    flow->setGeometry(QRect(0, 0, 330, 66));
    // The third item starts after two items and two gaps, 2 * (100 + 10); the second row starts at
    // 30 + 6.
    EXPECT_EQ(items[2]->geometry().topLeft(), QPoint(220, 0));
    EXPECT_EQ(items[3]->geometry().topLeft(), QPoint(0, 36));

    flow->setCentred(true);
    flow->setGeometry(QRect(0, 0, 330, 66));
    EXPECT_EQ(items[0]->geometry().left(), 5);  // (330 - 320) / 2
    EXPECT_EQ(items[3]->geometry().left(), 60); // (330 - 210) / 2

    items[1]->hide(); // hidden items take no room
    flow->setCentred(false);
    flow->setGeometry(QRect(0, 0, 330, 66));
    // With its neighbour hidden the third item moves to the second place, after one item and one
    // gap.
    EXPECT_EQ(items[2]->geometry().topLeft(), QPoint(110, 0));
}
