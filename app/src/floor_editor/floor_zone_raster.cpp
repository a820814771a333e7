#include "floor_editor/floor_zone_raster.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace {

// QPainter's rounding of x·a / 255 for each 8-bit channel of a pixel.
constexpr quint32 byteMul(quint32 x, quint32 a)
{
    quint32 t = (x & 0xff00ff) * a;
    t = ((t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
    x = ((x >> 8) & 0xff00ff) * a;
    x = (x + ((x >> 8) & 0xff00ff) + 0x800080) & 0xff00ff00;
    return x | t;
}

// The quarter opacity of a layer laid on by QPainter, on its 0-255 scale.
constexpr quint32 quarterAlpha = (64 * 255) >> 8;

// What a pixel covered by `coverage` becomes: over + under·keep / 255.
struct Layer
{
    quint32 over;
    quint32 keep;
};

// The opaque fill leaves color·coverage in the layer, which is laid on.
Layer layerFor(quint32 color, int coverage)
{
    const quint32 over = byteMul(byteMul(color, quint32(coverage)), quarterAlpha);
    return {over, 255 - (over >> 24)};
}

#if defined(__x86_64__) && defined(__GNUC__)
// Eight pixels at a time where the processor has AVX2; the same sums.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
__attribute__((target("avx2"), always_inline)) inline __m256i scaleWide(__m256i v, __m256i keep, __m256i half)
{
    v = _mm256_mullo_epi16(v, keep);
    v = _mm256_add_epi16(v, _mm256_add_epi16(_mm256_srli_epi16(v, 8), half));
    return _mm256_srli_epi16(v, 8);
}
#pragma GCC diagnostic pop

__attribute__((target("avx2"))) int layRunWide(quint32 *pixels, int count, Layer layer)
{
    const __m256i keep = _mm256_set1_epi16(short(layer.keep));
    const __m256i over = _mm256_set1_epi32(int(layer.over));
    const __m256i half = _mm256_set1_epi16(0x80);
    const __m256i zero = _mm256_setzero_si256();
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i under = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(pixels + i));
        // Unpacking and packing work within each 128-bit lane alike, so the
        // pixels stay in their places.
        const __m256i low = scaleWide(_mm256_unpacklo_epi8(under, zero), keep, half);
        const __m256i high = scaleWide(_mm256_unpackhi_epi8(under, zero), keep, half);
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(pixels + i),
                            _mm256_add_epi8(_mm256_packus_epi16(low, high), over));
    }
    return i;
}

// Asked once, with the feature table filled first: static initialisers of
// a library may run before the one that fills it.
const bool hasAvx2 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}();
#endif

void layRun(quint32 *pixels, int count, Layer layer)
{
    int i = 0;
#if defined(__x86_64__) && defined(__GNUC__)
    if (count >= 8 && hasAvx2)
        i = layRunWide(pixels, count, layer);
#endif
#if defined(__SSE2__)
    const __m128i keep = _mm_set1_epi16(short(layer.keep));
    const __m128i over = _mm_set1_epi32(int(layer.over));
    const __m128i half = _mm_set1_epi16(0x80);
    const __m128i zero = _mm_setzero_si128();
    const auto scale = [&](__m128i v) {
        v = _mm_mullo_epi16(v, keep);
        v = _mm_add_epi16(v, _mm_add_epi16(_mm_srli_epi16(v, 8), half));
        return _mm_srli_epi16(v, 8);
    };
    for (; i + 4 <= count; i += 4) {
        const __m128i under = _mm_loadu_si128(reinterpret_cast<const __m128i *>(pixels + i));
        const __m128i low = scale(_mm_unpacklo_epi8(under, zero));
        const __m128i high = scale(_mm_unpackhi_epi8(under, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(pixels + i),
                         _mm_add_epi8(_mm_packus_epi16(low, high), over));
    }
#endif
    for (; i < count; ++i)
        pixels[i] = layer.over + byteMul(pixels[i], layer.keep);
}

// A pixel's signed area (twice the area in steps squared) as QPainter's
// 0-255 coverage: rounded down, then without its sign, so that a shape
// drawn the other way round has its coverage rounded up.
int coverageOf(qint64 area)
{
    qint64 coverage = area >> 9;
    if (coverage < 0)
        coverage = -coverage;
    coverage &= 511; // odd-even
    if (coverage > 256)
        coverage = 512 - coverage;
    return int(std::min<qint64>(coverage, 255));
}

constexpr qint64 step = 256; // steps in a pixel

// A coordinate on QPainter's 1/64 pixel grid, in steps.
qint64 onGrid(double v)
{
    return qint64(std::llround(v * 64)) * 4;
}

// a / b rounded down, for b > 0.
qint64 floorDiv(qint64 a, qint64 b)
{
    const qint64 q = a / b;
    return q * b > a ? q - 1 : q;
}

// The values start + (first + n·each) / divisor rounded down, for n = 0,
// 1, 2 ..., one after another without a division each.
class Steps
{
public:
    Steps(qint64 start, qint64 first, qint64 each, qint64 divisor)
        : m_divisor(divisor)
    {
        const qint64 q = floorDiv(first, divisor);
        m_value = start + q;
        m_remainder = first - q * divisor;
        m_lift = floorDiv(each, divisor);
        m_rest = each - m_lift * divisor;
    }
    qint64 value() const { return m_value; }
    void next()
    {
        m_value += m_lift;
        m_remainder += m_rest;
        if (m_remainder >= m_divisor) {
            m_remainder -= m_divisor;
            ++m_value;
        }
    }

private:
    qint64 m_divisor;
    qint64 m_value = 0;
    qint64 m_remainder = 0;
    qint64 m_lift = 0;
    qint64 m_rest = 0;
};

} // namespace

FloorZoneRaster::FloorZoneRaster(QImage &image, int top, int bottom)
    : m_bits(image.bits())
    , m_stride(image.bytesPerLine())
    , m_width(image.width())
    , m_top(std::clamp(top, 0, image.height()))
    , m_bottom(std::clamp(bottom, m_top, image.height()))
    , m_rows(std::size_t(m_bottom - m_top))
{
    m_firstRow = m_bottom;
}

bool FloorZoneRaster::accepts(const QPointF *points, qsizetype count)
{
    for (qsizetype i = 0; i < count; ++i) {
        if (!(std::abs(points[i].x()) <= coordinateLimit) || !(std::abs(points[i].y()) <= coordinateLimit))
            return false;
    }
    return true;
}

void FloorZoneRaster::addPolygon(const QPointF *points, qsizetype count)
{
    if (count < 2)
        return;
    for (qsizetype i = 0; i < count; ++i) {
        const QPointF &from = points[i];
        const QPointF &to = points[(i + 1) % count];
        addEdge(onGrid(from.x()), onGrid(from.y()), onGrid(to.x()), onGrid(to.y()));
    }
}

// An edge is cut where it crosses the rows' borders, each crossing rounded
// down to a step from the edge's start, and each row's piece likewise where
// it crosses the pixels' borders: how QPainter's fill cuts its outline.
void FloorZoneRaster::addEdge(qint64 x0, qint64 y0, qint64 x1, qint64 y1)
{
    if (y0 == y1)
        return;
    const qint64 firstRow = y0 >> 8;
    const qint64 lastRow = y1 >> 8;
    const qint64 top = std::max<qint64>(std::min(firstRow, lastRow), m_top);
    const qint64 bottom = std::min<qint64>(std::max(firstRow, lastRow), m_bottom - 1);
    if (top > bottom)
        return;
    m_firstRow = std::min(m_firstRow, int(top));
    m_lastRow = std::max(m_lastRow, int(bottom));
    if (firstRow == lastRow) {
        addRowPiece(int(firstRow), x0, y0 & 255, x1, y1 & 255);
        return;
    }
    const qint64 dx = x1 - x0;
    const bool down = y1 > y0;
    const qint64 dy = down ? y1 - y0 : y0 - y1;
    // Height from the start to the first border crossed.
    const qint64 toFirst = down ? step - (y0 & 255) : (y0 & 255);
    const qint64 entry = down ? 0 : step; // where a piece enters its row
    const qint64 rows = down ? lastRow - firstRow : firstRow - lastRow;
    // From the start's end of the rows drawn towards the other.
    const qint64 firstN = down ? top - firstRow : firstRow - bottom;
    const qint64 lastN = down ? bottom - firstRow : firstRow - top;
    // Where the edge crosses the borders from the (firstN + 1)-th on.
    Steps crossing(x0, (toFirst + firstN * step) * dx, step * dx, dy);
    qint64 startX = x0;
    if (firstN > 0) {
        Steps before(x0, (toFirst + (firstN - 1) * step) * dx, step * dx, dy);
        startX = before.value();
    }
    for (qint64 n = firstN; n <= lastN; ++n) {
        const qint64 row = down ? firstRow + n : firstRow - n;
        const qint64 startY = n == 0 ? (y0 & 255) : entry;
        const qint64 endX = n == rows ? x1 : crossing.value();
        const qint64 endY = n == rows ? (y1 & 255) : step - entry;
        addRowPiece(int(row), startX, startY, endX, endY);
        startX = endX;
        crossing.next();
    }
}

void FloorZoneRaster::addRowPiece(int row, qint64 x0, qint64 y0, qint64 x1, qint64 y1)
{
    if (y0 == y1)
        return;
    std::vector<Cell> &cells = m_rows[std::size_t(row - m_top)];
    const qint64 firstColumn = x0 >> 8;
    const qint64 lastColumn = x1 >> 8;
    const qint64 fx0 = x0 & 255;
    const qint64 fx1 = x1 & 255;
    if (std::min(firstColumn, lastColumn) >= m_width)
        return;
    if (std::max(firstColumn, lastColumn) < 0) {
        addCell(cells, -1, y1 - y0, 0);
        return;
    }
    if (firstColumn == lastColumn) {
        addCell(cells, firstColumn, y1 - y0, (fx0 + fx1) * (y1 - y0));
        return;
    }
    const bool right = x1 > x0;
    const qint64 dx = right ? x1 - x0 : x0 - x1;
    const qint64 dy = y1 - y0;
    const qint64 toFirst = right ? step - fx0 : fx0;
    const qint64 entry = right ? 0 : step; // where a piece enters its pixel
    const qint64 columns = right ? lastColumn - firstColumn : firstColumn - lastColumn;
    // Pixels left of the image pass on their cover alone, from one cell;
    // pixels right of it draw nothing.
    qint64 n = 0;
    qint64 last = columns;
    if (right) {
        if (firstColumn < -1)
            n = -1 - firstColumn;
        if (lastColumn >= m_width)
            last = m_width - firstColumn;
    } else {
        if (firstColumn >= m_width)
            n = firstColumn - m_width;
        if (lastColumn < -1)
            last = firstColumn + 1;
    }
    // The heights where the piece crosses the pixel borders, from the
    // (n + 1)-th on.
    Steps crossing(y0, (toFirst + n * step) * dy, step * dy, dx);
    qint64 startY = y0;
    if (n > 0) {
        startY = Steps(y0, (toFirst + (n - 1) * step) * dy, step * dy, dx).value();
        if (right) // the cells skipped on the left pass on their cover
            addCell(cells, -1, startY - y0, 0);
    }
    for (; n <= last; ++n) {
        const qint64 column = right ? firstColumn + n : firstColumn - n;
        const qint64 endY = n == columns ? y1 : crossing.value();
        const qint64 startX = n == 0 ? fx0 : entry;
        const qint64 endX = n == columns ? fx1 : step - entry;
        addCell(cells, column, endY - startY, (startX + endX) * (endY - startY));
        startY = endY;
        crossing.next();
    }
    if (!right && last < columns) // the rest lies left of the image
        addCell(cells, -1, y1 - startY, 0);
}

void FloorZoneRaster::addCell(std::vector<Cell> &cells, qint64 x, qint64 cover, qint64 area)
{
    if (x >= m_width || cover == 0)
        return;
    const int column = int(std::max<qint64>(x, -1));
    if (column < 0)
        area = 0;
    if (!cells.empty() && cells.back().x == column) {
        cells.back().cover += int(cover);
        cells.back().area += int(area);
    } else {
        cells.push_back({column, int(cover), int(area)});
    }
}

void FloorZoneRaster::tint(const QPointF *points, qsizetype count, QRgb color)
{
    addPolygon(points, count);
    fill(color);
}

void FloorZoneRaster::fill(QRgb color)
{
    // The layer for each coverage, kept for the colours drawn (a plan has
    // two).
    auto found = std::find_if(m_layers.begin(), m_layers.end(),
                              [&](const std::pair<QRgb, std::vector<quint64>> &c) { return c.first == color; });
    if (found == m_layers.end()) {
        std::vector<quint64> layers(256);
        for (int coverage = 0; coverage < 256; ++coverage) {
            const Layer layer = layerFor(color, coverage);
            layers[std::size_t(coverage)] = quint64(layer.over) | quint64(layer.keep) << 32;
        }
        m_layers.emplace_back(color, std::move(layers));
        found = m_layers.end() - 1;
    }
    const quint64 *layers = found->second.data();
    const auto layerAt = [&](int coverage) {
        const quint64 layer = layers[coverage];
        return Layer{quint32(layer), quint32(layer >> 32)};
    };
    for (int row = m_firstRow; row <= m_lastRow; ++row) {
        std::vector<Cell> &cells = m_rows[std::size_t(row - m_top)];
        if (cells.empty())
            continue;
        // A handful of cells, mostly in order already.
        for (std::size_t i = 1; i < cells.size(); ++i) {
            if (cells[i].x >= cells[i - 1].x)
                continue;
            const Cell moved = cells[i];
            std::size_t j = i;
            for (; j > 0 && cells[j - 1].x > moved.x; --j)
                cells[j] = cells[j - 1];
            cells[j] = moved;
        }
        auto *pixels = reinterpret_cast<quint32 *>(m_bits + row * m_stride);
        int sum = 0;
        int next = 0; // the first pixel not yet laid on
        for (std::size_t i = 0; i < cells.size();) {
            const int x = cells[i].x;
            int cover = 0;
            int area = 0;
            for (; i < cells.size() && cells[i].x == x; ++i) {
                cover += cells[i].cover;
                area += cells[i].area;
            }
            if (x >= 0) {
                if (x > next && sum != 0) {
                    const int coverage = coverageOf(qint64(sum) * 2 * step);
                    if (coverage > 0)
                        layRun(pixels + next, x - next, layerAt(coverage));
                }
                const int coverage = coverageOf(qint64(sum + cover) * 2 * step - area);
                if (coverage > 0) {
                    const Layer layer = layerAt(coverage);
                    pixels[x] = layer.over + byteMul(pixels[x], layer.keep);
                }
                next = x + 1;
            }
            sum += cover;
        }
        if (next < m_width && sum != 0) {
            const int coverage = coverageOf(qint64(sum) * 2 * step);
            if (coverage > 0)
                layRun(pixels + next, m_width - next, layerAt(coverage));
        }
        cells.clear();
    }
    m_firstRow = m_bottom;
    m_lastRow = -1;
}

void FloorZoneRaster::layImage(QImage &target, QPoint at, const QImage &image)
{
    const QRect drawn = QRect(at, image.size()) & target.rect();
    if (drawn.isEmpty())
        return;
    uchar *bits = target.bits();
    const qsizetype stride = target.bytesPerLine();
    for (int y = drawn.top(); y <= drawn.bottom(); ++y) {
        auto *pixels = reinterpret_cast<quint32 *>(bits + y * stride) + drawn.left();
        const auto *source = reinterpret_cast<const quint32 *>(image.constScanLine(y - at.y())) + (drawn.left() - at.x());
        for (int x = 0; x < drawn.width(); ++x) {
            const quint32 over = source[x];
            if (over >= 0xff000000)
                pixels[x] = over;
            else if (over != 0)
                pixels[x] = over + byteMul(pixels[x], 255 - (over >> 24));
        }
    }
}
