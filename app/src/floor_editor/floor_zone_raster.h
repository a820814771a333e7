#pragma once

// Lays translucent zone fills straight onto an ARGB32 premultiplied image,
// with the pixels QPainter gives when the zone is filled opaque (anti-
// aliased, odd-even) into a clear layer that is then laid on at a quarter
// of its opacity, at a fraction of the cost: the outline is cut into cells
// where it crosses the pixels, in the same 1/256 pixel steps and with the
// same rounding as QPainter's fill, and the runs between cells are laid on
// with one colour each, with neither the layer nor QPainter's span
// machinery in between.
//
// Coordinates are the image's device pixels. Only the rows given are
// written, each one exactly as when drawing the whole image, so that bands
// of an image drawn apart give the same pixels as one pass.

#include <QImage>
#include <QPointF>
#include <QRgb>

#include <utility>
#include <vector>

class FloorZoneRaster final
{
public:
    // Coordinates further out than this are left to QPainter.
    static constexpr qreal coordinateLimit = 1e6;

    // Draws on `image` (ARGB32 premultiplied), in the rows from `top` to
    // `bottom` (excluded).
    FloorZoneRaster(QImage &image, int top, int bottom);

    // Whether every point is one this class draws (finite, within the limit).
    static bool accepts(const QPointF *points, qsizetype count);

    // Lays a polygon (closed) tinted with opaque `color` on the image.
    void tint(const QPointF *points, qsizetype count, QRgb color);

    // Lays a premultiplied `image` on `target` (both ARGB32 premultiplied)
    // with its top left at `at`, as QPainter draws an image at whole pixels.
    static void layImage(QImage &target, QPoint at, const QImage &image);

private:
    // Lengths in 1/256 of a pixel, QPainter's steps.
    struct Cell
    {
        int x = 0;
        // How much of the edges' height passes through the cell (signed by
        // direction), which reaches every pixel to its right, and twice the
        // area left of the edges within it, times 256, which this pixel
        // lacks of that.
        int cover = 0;
        int area = 0;
    };

    void addPolygon(const QPointF *points, qsizetype count);
    void addEdge(qint64 x0, qint64 y0, qint64 x1, qint64 y1);
    // A piece of an edge within row `row`, from (x0, y0) to (x1, y1), the
    // heights within the row (0 to 256).
    void addRowPiece(int row, qint64 x0, qint64 y0, qint64 x1, qint64 y1);
    void addCell(std::vector<Cell> &cells, qint64 x, qint64 cover, qint64 area);
    void fill(QRgb color);

    uchar *m_bits = nullptr;
    qsizetype m_stride = 0;
    int m_width = 0;
    int m_top = 0;
    int m_bottom = 0;
    // Cells of each row of the drawn rows, and the rows that have any.
    std::vector<std::vector<Cell>> m_rows;
    int m_firstRow = 0;
    int m_lastRow = -1;
    // For each colour drawn, what each coverage lays on: over | keep << 32.
    std::vector<std::pair<QRgb, std::vector<quint64>>> m_layers;
};
