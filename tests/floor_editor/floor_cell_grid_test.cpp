// Built with float-cast-overflow checks that stop the program (see
// tests/CMakeLists.txt): a coordinate turned into a cell number without
// bounds fails here, not only under the sanitizer build.

#include "floor_editor/floor_cell_grid.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

struct Entry
{
    QRectF rect;
    quint64 stamp = 0;
};
using Grid = FloorCellGrid<Entry, &Entry::stamp>;

int countIn(Grid &grid, const QRectF &area)
{
    int found = 0;
    grid.visit(area, [&](Entry *) { ++found; });
    return found;
}

} // namespace

// A hand-edited plan may put a zone's corners anywhere, and the canvas
// scale turns 1e306 into infinity and a span of infinities into NaN: every
// such rectangle is filed, found where it reaches the grid, and removed,
// however far out or undefined its edges are.
TEST(FloorCellGrid, FilesRectanglesWithHugeInfiniteOrUndefinedEdges)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        const char *what;
        QRectF rect;
        // Found by a look-up over the grid's top left cell.
        bool inCorner;
    };
    const QList<Case> cases = {
        {"ordinary, in the corner", QRectF(2, 2, 10, 10), true},
        {"far out to the right and below", QRectF(1e306, 1e306, 1e306, 1e306), false},
        {"far out to the left and above", QRectF(-1e306, -1e306, 1, 1), true},
        {"spanning everything", QRectF(-1e306, -1e306, 1e307, 1e307), true},
        {"infinite", QRectF(-inf, -inf, inf, inf), true},
        {"undefined edges", QRectF(nan, nan, 5, 5), true},
        {"undefined size", QRectF(5, 5, nan, nan), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Grid grid;
        grid.reset(QRectF(0, 0, 320, 320), 32);
        Entry entry{c.rect};
        grid.insert(&entry, entry.rect);
        EXPECT_EQ(countIn(grid, QRectF(0, 0, 320, 320)), 1);
        EXPECT_EQ(countIn(grid, QRectF(1, 1, 2, 2)), c.inCorner ? 1 : 0);
        EXPECT_EQ(countIn(grid, QRectF(nan, nan, nan, nan)), 1);
        grid.remove(&entry, entry.rect);
        EXPECT_EQ(countIn(grid, QRectF(-inf, -inf, inf, inf)), 0);
    }
}

// Bounds from a canvas of absurd or undefined size still give a grid of a
// bounded number of cells that files and finds.
TEST(FloorCellGrid, ResetToHugeOrUndefinedBoundsKeepsTheGridSmall)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    for (const QRectF &bounds : {QRectF(0, 0, 1e306, 1e306), QRectF(-1e300, 0, 1e308, 10), QRectF(0, 0, nan, nan),
                                 QRectF(nan, nan, 100, 100)}) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3 %4")
                         .arg(bounds.x())
                         .arg(bounds.y())
                         .arg(bounds.width())
                         .arg(bounds.height())
                         .toStdString());
        Grid grid;
        grid.reset(bounds, 32);
        Entry entry{QRectF(0, 0, 10, 10)};
        grid.insert(&entry, entry.rect);
        EXPECT_EQ(countIn(grid, QRectF(0, 0, 10, 10)), 1);
        grid.remove(&entry, entry.rect);
        EXPECT_EQ(countIn(grid, QRectF(0, 0, 10, 10)), 0);
    }
}
