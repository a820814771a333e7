/*
 * Checks that origin and size are both multiplied by dpi / 96: at 144 DPI the factor is 1.5, so
 * 1280 becomes 1920.
 */
#include "dpi_scale.h"

#include <gtest/gtest.h>

TEST(DpiScale, MainWindowRectangleFollowsMonitorDpiTruncatedTowardZero)
{
    struct Case { int dpi; QRect expected; };
    const Case cases[] = {
        {96, QRect(10, 10, 1280, 720)},
        {120, QRect(12, 12, 1600, 900)},   // origin 12.5 → 12
        {144, QRect(15, 15, 1920, 1080)},
        {168, QRect(17, 17, 2240, 1260)},  // 17.5 → 17
    };
    for (const Case &c : cases)
        EXPECT_EQ(scaleToDpi(QPoint(10, 10), QSize(1280, 720), c.dpi), c.expected) << c.dpi << " DPI";
}
