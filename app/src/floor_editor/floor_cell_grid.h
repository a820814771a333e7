#pragma once

// Rectangles filed under the cells of a uniform grid, so that what lies in
// an area is found by looking at the few cells it covers rather than at
// every rectangle. Rectangles reaching past the grid are filed under its
// border cells, so nothing is lost however far out it lies. The grid holds
// pointers; the caller keeps the rectangle each entry was filed under. Each
// entry has a stamp member of its own for each grid (`Stamp`), with which a
// look-up reports an entry once; look-ups must not nest.

#include <QList>
#include <QRectF>

#include <algorithm>
#include <cmath>
#include <vector>

template<typename Entry, quint64 Entry::*Stamp>
class FloorCellGrid final
{
public:
    // Cells of `cell` pixels over `bounds`; forgets every entry.
    void reset(const QRectF &bounds, qreal cell)
    {
        m_origin = std::isfinite(bounds.x()) && std::isfinite(bounds.y()) ? bounds.topLeft() : QPointF(0, 0);
        m_cell = cell > 0 && std::isfinite(cell) ? cell : 1;
        m_columns = cellCount(bounds.width() / m_cell);
        m_rows = cellCount(bounds.height() / m_cell);
        m_cells.assign(std::size_t(m_columns) * std::size_t(m_rows), {});
    }

    void insert(Entry *entry, const QRectF &rect)
    {
        forCells(rect, [&](QList<Entry *> &cell) {
            cell.append(entry);
            return false;
        });
    }

    // `rect` as given to insert().
    void remove(Entry *entry, const QRectF &rect)
    {
        forCells(rect, [&](QList<Entry *> &cell) {
            const qsizetype at = cell.indexOf(entry);
            if (at >= 0) {
                cell[at] = cell.last();
                cell.removeLast();
            }
            return false;
        });
    }

    // Calls `visit` once for each entry filed under a cell that `rect`
    // covers (the caller tests the entry's own rectangle), in no order.
    template<typename Visit>
    void visit(const QRectF &rect, Visit &&visit)
    {
        find(rect, [&](Entry *entry) {
            visit(entry);
            return false;
        });
    }

    // Whether `test` holds for an entry filed under a cell that `rect`
    // covers; stops at the first.
    template<typename Test>
    bool find(const QRectF &rect, Test &&test)
    {
        ++m_stamp;
        bool found = false;
        forCells(rect, [&](QList<Entry *> &cell) {
            for (Entry *entry : std::as_const(cell)) {
                if (entry->*Stamp == m_stamp)
                    continue;
                entry->*Stamp = m_stamp;
                if (test(entry)) {
                    found = true;
                    return true;
                }
            }
            return false;
        });
        return found;
    }

private:
    // Beyond this many cells a side, the outer cells take the rest: a canvas
    // of absurd size must not cost memory for cells nothing reaches.
    static constexpr int maxCellsPerSide = 512;

    static int cellCount(double extent)
    {
        const double count = std::ceil(extent);
        if (!(count >= 1)) // also NaN
            return 1;
        return int(std::min(count, double(maxCellsPerSide)));
    }

    // The cell an edge at `at` cells from the origin lies in, clamped to the
    // grid before any conversion (a huge or infinite edge would not fit an
    // int). An undefined edge reaches as far as it can, so that the entry
    // is filed, found and removed under the same cells.
    static int cellAt(double at, int count, bool far)
    {
        if (std::isnan(at))
            return far ? count - 1 : 0;
        return int(std::clamp(std::floor(at), 0.0, double(count - 1)));
    }
    int column(qreal x, bool far) const { return cellAt((x - m_origin.x()) / m_cell, m_columns, far); }
    int row(qreal y, bool far) const { return cellAt((y - m_origin.y()) / m_cell, m_rows, far); }

    // Calls `f` for each cell `rect` covers until it returns true.
    template<typename F>
    void forCells(const QRectF &rect, F &&f)
    {
        if (m_cells.empty() || rect.isNull())
            return;
        const int left = column(rect.left(), false);
        const int right = column(rect.right(), true);
        const int top = row(rect.top(), false);
        const int bottom = row(rect.bottom(), true);
        for (int y = top; y <= bottom; ++y) {
            for (int x = left; x <= right; ++x) {
                if (f(m_cells[std::size_t(y) * std::size_t(m_columns) + std::size_t(x)]))
                    return;
            }
        }
    }

    QPointF m_origin;
    qreal m_cell = 1;
    int m_columns = 0;
    int m_rows = 0;
    std::vector<QList<Entry *>> m_cells;
    quint64 m_stamp = 0;
};
