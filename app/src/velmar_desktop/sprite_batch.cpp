#include "sprite_batch.h"

#include <QPaintEngine>
#include <QPainter>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <limits>
#include <memory>

namespace {

// An image is cut into tiles this large, worked on by this many threads.
constexpr int tileRows = 64;
constexpr int tileColumns = 128;
constexpr int maxThreads = 12;

// Its own pool: a long task elsewhere in the global pool must not hold up a
// frame.
Q_GLOBAL_STATIC(QThreadPool, tilePool)

// The device pixels of an area that copies drawn so far cover opaquely, one
// bit each. Each row runs on into a margin either side, whose pixels count as
// covered: a tile of a larger image leaves them to its neighbours. A spare
// word at the end of every row lets a shifted word always read its neighbour.
class Coverage final
{
public:
    Coverage(QRect area, int marginWords)
        : m_area(area)
        , m_margin(64 * marginWords)
        , m_stride(size_t(area.width() + 63) / 64 + 2 * size_t(marginWords) + 1)
        , m_bits(m_stride * size_t(area.height()), 0)
    {
        if (m_margin == 0)
            return;
        const size_t first = size_t(m_margin + area.width());
        for (size_t y = 0; y < size_t(area.height()); ++y) {
            quint64 *line = m_bits.data() + y * m_stride;
            std::fill(line, line + marginWords, ~quint64(0));
            for (size_t x = first; x < 64 * m_stride; ++x)
                line[x / 64] |= quint64(1) << (x % 64);
        }
    }

    // For a sprite placed on `box`, within the area's rows: the smallest
    // rectangle (in the sprite's pixels) holding all its touched pixels not
    // covered yet, which may be empty; then marks its opaque pixels covered.
    // Nothing is known beyond the margins: a box reaching past them is all
    // uncovered, and left unmarked.
    QRect expose(const quint64 *touched, const quint64 *opaque, int words, QRect box)
    {
        const int first = std::max(box.top(), m_area.top()) - box.top();
        const int last = std::min(box.bottom(), m_area.bottom()) - box.top();
        if (first > last)
            return QRect();
        if (box.left() < m_area.left() - m_margin || box.right() > m_area.right() + m_margin)
            return QRect(0, first, box.width(), last - first + 1);
        // Across, the columns of every row's open pixels; down, the first
        // and last row with any.
        int top = -1;
        int bottom = -1;
        const int x0 = box.left() - m_area.left() + m_margin;
        quint64 *line = m_bits.data() + size_t(box.top() + first - m_area.top()) * m_stride + size_t(x0 >> 6);
        const int shift = x0 & 63;
        touched += size_t(first) * size_t(words);
        opaque += size_t(first) * size_t(words);
        if (words == 1) {
            quint64 columns = 0;
            for (int y = first; y <= last; ++y, line += m_stride) {
                const quint64 covered = shift == 0 ? line[0] : (line[0] >> shift) | (line[1] << (64 - shift));
                const quint64 open = touched[y - first] & ~covered;
                columns |= open;
                if (open != 0) {
                    bottom = y;
                    if (top < 0)
                        top = y;
                }
                const quint64 mask = opaque[y - first];
                line[0] |= mask << shift;
                if (shift != 0)
                    line[1] |= mask >> (64 - shift);
            }
            return top < 0 ? QRect()
                           : QRect(QPoint(std::countr_zero(columns), top),
                                   QPoint(63 - std::countl_zero(columns), bottom));
        }
        int left = std::numeric_limits<int>::max();
        int right = -1;
        for (int y = first; y <= last; ++y, line += m_stride, touched += words, opaque += words) {
            for (int k = 0; k < words; ++k) {
                quint64 *word = line + k;
                const quint64 covered = shift == 0 ? word[0] : (word[0] >> shift) | (word[1] << (64 - shift));
                if (const quint64 open = touched[k] & ~covered) {
                    if (top < 0)
                        top = y;
                    bottom = y;
                    left = std::min(left, 64 * k + std::countr_zero(open));
                    right = std::max(right, 64 * k + 63 - std::countl_zero(open));
                }
                word[0] |= opaque[k] << shift;
                if (shift != 0)
                    word[1] |= opaque[k] >> (64 - shift);
            }
        }
        return top < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
    }

    // For a sprite placed on `box`, reaching no further than the margins:
    // appends, row by row for its rows within the area, its touched pixels not
    // covered yet to `masks` (as `words` words a row), and marks its opaque
    // pixels covered. Appends nothing, and returns false, when none are open.
    bool exposeRows(const quint64 *touched, const quint64 *opaque, int words, QRect box,
                    std::vector<quint64> &masks)
    {
        const int first = std::max(box.top(), m_area.top()) - box.top();
        const int last = std::min(box.bottom(), m_area.bottom()) - box.top();
        if (first > last)
            return false;
        const size_t start = masks.size();
        const size_t needed = start + size_t(last - first + 1) * size_t(words);
        if (needed > masks.capacity())
            masks.reserve(std::max(needed, 2 * masks.capacity()));
        masks.resize(needed);
        quint64 *out = masks.data() + start;
        const int x0 = box.left() - m_area.left() + m_margin;
        quint64 *line = m_bits.data() + size_t(box.top() + first - m_area.top()) * m_stride + size_t(x0 >> 6);
        const int shift = x0 & 63;
        touched += size_t(first) * size_t(words);
        opaque += size_t(first) * size_t(words);
        quint64 any = 0;
        for (int y = first; y <= last; ++y, line += m_stride) {
            for (int k = 0; k < words; ++k, ++touched, ++opaque, ++out) {
                quint64 *word = line + k;
                const quint64 covered = shift == 0 ? word[0] : (word[0] >> shift) | (word[1] << (64 - shift));
                *out = *touched & ~covered;
                any |= *out;
                word[0] |= *opaque << shift;
                if (shift != 0)
                    word[1] |= *opaque >> (64 - shift);
            }
        }
        if (any == 0)
            masks.resize(start);
        return any != 0;
    }

private:
    QRect m_area;
    int m_margin;
    size_t m_stride;
    std::vector<quint64> m_bits;
};

struct Tile
{
    QRect rect;
    std::vector<quint32> items;
};

// Draws `part` (in its pixels) of `image`, whose top left goes on `at`, on a
// painter of one device pixel per pixel. The whole image is copied under a
// clip of the painter's own (`painter` must have none otherwise); a source
// rectangle would take the raster engine's slower general path, and a view of
// the part costs a new image each time. Without `clip`, all of it is copied:
// what is beyond the part is covered later.
void drawPart(QPainter &painter, QPointF at, const QImage &image, QRect part, bool clip)
{
    if (part == image.rect() || !clip) {
        if (clip)
            painter.setClipping(false);
        painter.drawImage(at, image);
        return;
    }
    painter.setClipRect(QRectF(at + QPointF(part.topLeft()), QSizeF(part.size())));
    painter.drawImage(at, image);
}

// A premultiplied pixel laid over another as the raster engine lays it, to
// the bit.
inline QRgb sourceOver(QRgb source, QRgb under)
{
    if (source >= 0xFF000000u)
        return source;
    const uint a = 255 - qAlpha(source);
    uint t = (under & 0xFF00FF) * a;
    t = ((t + ((t >> 8) & 0xFF00FF) + 0x800080) >> 8) & 0xFF00FF;
    uint u = ((under >> 8) & 0xFF00FF) * a;
    u = (u + ((u >> 8) & 0xFF00FF) + 0x800080) & 0xFF00FF00;
    return source + (u | t);
}

} // namespace

SpriteBatch::Sprite::Sprite(QImage image, QPoint anchor)
    : m_image(std::move(image))
    , m_anchor(anchor)
    , m_size(m_image.size())
    , m_words((m_image.width() + 63) / 64)
{
    m_pixels = m_image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    m_pixels.setDevicePixelRatio(1);
    m_touched.assign(size_t(m_words) * size_t(m_pixels.height()), 0);
    m_opaque.assign(m_touched.size(), 0);
    for (int y = 0; y < m_pixels.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(m_pixels.constScanLine(y));
        for (int x = 0; x < m_pixels.width(); ++x) {
            const int alpha = qAlpha(line[x]);
            const size_t word = size_t(y) * size_t(m_words) + size_t(x / 64);
            const quint64 bit = quint64(1) << (x % 64);
            if (alpha != 0)
                m_touched[word] |= bit;
            if (alpha == 255)
                m_opaque[word] |= bit;
        }
    }
}

qsizetype SpriteBatch::draw(QPainter *canvas, double ratio, QPointF shift, QRect area) const
{
    // Only a plain copy at full opacity lets an opaque pixel replace what is
    // under it.
    const bool replaces = canvas->compositionMode() == QPainter::CompositionMode_SourceOver
                          && canvas->opacity() >= 1.0;
    if (replaces && size() >= itemsForThreads && QThread::idealThreadCount() > 1
        && drawsOnImagePixels(canvas, ratio, shift))
        return drawInTiles(static_cast<QImage *>(canvas->device()));
    // Last to first: of each copy only the part that those after it leave
    // in sight is drawn, or nothing when they cover all of it.
    std::vector<QRect> parts(m_items.size());
    if (replaces && !area.isEmpty()) {
        Coverage coverage(area, 0);
        for (size_t i = m_items.size(); i-- > 0;) {
            const Sprite &sprite = *m_items[i].sprite;
            const QRect box(m_items[i].at - sprite.m_anchor, sprite.m_size);
            // What lies outside the area may still be drawn.
            parts[i] = area.contains(box)
                           ? coverage.expose(sprite.m_touched.data(), sprite.m_opaque.data(), sprite.m_words, box)
                           : sprite.m_image.rect();
        }
    } else {
        for (size_t i = 0; i < m_items.size(); ++i)
            parts[i] = m_items[i].sprite->m_image.rect();
    }
    // A clip the canvas came with must stay as it is; and one of its own
    // must lie on whole device pixels.
    const bool clip = !canvas->hasClipping() && ratio == 1 && shift.x() == std::round(shift.x())
                      && shift.y() == std::round(shift.y());
    qsizetype drawn = 0;
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (parts[i].isEmpty())
            continue;
        const Sprite &sprite = *m_items[i].sprite;
        drawPart(*canvas, QPointF(m_items[i].at - sprite.m_anchor) / ratio - shift, sprite.m_image, parts[i], clip);
        ++drawn;
    }
    if (clip)
        canvas->setClipping(false);
    return drawn;
}

bool SpriteBatch::drawsOnImagePixels(QPainter *canvas, double ratio, QPointF shift)
{
    // Tiles lay the pixels on the image's memory themselves, so the painter
    // must map the queued device pixels straight onto its 32-bit pixels,
    // unclipped.
    const QPaintDevice *device = canvas->device();
    const QTransform mapping = canvas->deviceTransform();
    return canvas->paintEngine() && canvas->paintEngine()->type() == QPaintEngine::Raster && device
           && device->devType() == QInternal::Image
           && (static_cast<const QImage *>(device)->format() == QImage::Format_ARGB32_Premultiplied
               || static_cast<const QImage *>(device)->format() == QImage::Format_RGB32)
           && !canvas->hasClipping() && mapping.type() <= QTransform::TxScale && mapping.m11() == ratio
           && mapping.m22() == ratio && mapping.dx() == shift.x() * ratio && mapping.dy() == shift.y() * ratio;
}

qsizetype SpriteBatch::drawInTiles(QImage *image) const
{
    // Every tile keeps the copies that reach it, in order, and works out and
    // draws their parts within itself alone: a copy's pixels are laid on one
    // by one, so cut at a tile's border they are the same.
    const int rows = (image->height() + tileRows - 1) / tileRows;
    const int columns = (image->width() + tileColumns - 1) / tileColumns;
    std::vector<Tile> tiles(static_cast<size_t>(rows * columns));
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            Tile &tile = tiles[size_t(r * columns + c)];
            tile.rect = QRect(c * tileColumns, r * tileRows, tileColumns, tileRows) & image->rect();
            tile.items.reserve(2 * m_items.size() / tiles.size() + 16);
        }
    }
    for (size_t i = 0; i < m_items.size(); ++i) {
        const QRect box = QRect(m_items[i].at - m_items[i].sprite->m_anchor, m_items[i].sprite->m_size)
                          & image->rect();
        if (box.isEmpty())
            continue;
        for (int r = box.top() / tileRows; r <= box.bottom() / tileRows; ++r)
            for (int c = box.left() / tileColumns; c <= box.right() / tileColumns; ++c)
                tiles[size_t(r * columns + c)].items.push_back(quint32(i));
    }
    // Busy tiles first, so that the last ones to start are short.
    std::vector<Tile *> order;
    for (Tile &tile : tiles) {
        if (!tile.items.empty())
            order.push_back(&tile);
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const Tile *a, const Tile *b) { return a->items.size() > b->items.size(); });
    // Tiles look beyond their sides as far as the widest copy reaches.
    int marginWords = 1;
    for (const Item &item : m_items)
        marginWords = std::max(marginWords, item.sprite->m_words);
    uchar *bits = image->bits();
    const qsizetype stride = image->bytesPerLine();
    if (tilePool->maxThreadCount() != std::min(maxThreads, QThread::idealThreadCount()))
        tilePool->setMaxThreadCount(std::min(maxThreads, QThread::idealThreadCount()));
    const std::unique_ptr<std::atomic<bool>[]> drawn(new std::atomic<bool>[m_items.size()]);
    for (size_t i = 0; i < m_items.size(); ++i)
        drawn[i].store(false, std::memory_order_relaxed);
    QtConcurrent::blockingMap(tilePool(), order, [&](Tile *tile) {
        // Last to first, each copy's open pixels; then first to last, those
        // pixels laid on.
        Coverage coverage(tile->rect, marginWords);
        std::vector<quint64> masks;
        masks.reserve(tile->items.size() * size_t(tileRows / 2));
        std::vector<qint64> openAt(tile->items.size(), -1);
        for (size_t j = tile->items.size(); j-- > 0;) {
            const Item &item = m_items[tile->items[j]];
            const Sprite &sprite = *item.sprite;
            const size_t at = masks.size();
            if (coverage.exposeRows(sprite.m_touched.data(), sprite.m_opaque.data(), sprite.m_words,
                                    QRect(item.at - sprite.m_anchor, sprite.m_size), masks))
                openAt[j] = qint64(at);
        }
        for (size_t j = 0; j < tile->items.size(); ++j) {
            if (openAt[j] < 0)
                continue;
            const Item &item = m_items[tile->items[j]];
            const Sprite &sprite = *item.sprite;
            const QPoint corner = item.at - sprite.m_anchor;
            const int first = std::max(corner.y(), tile->rect.top());
            const int last = std::min(corner.y() + sprite.m_size.height() - 1, tile->rect.bottom());
            const quint64 *open = masks.data() + openAt[j];
            const uchar *source = sprite.m_pixels.constBits();
            const qsizetype sourceStride = sprite.m_pixels.bytesPerLine();
            for (int y = first; y <= last; ++y) {
                const auto *from = reinterpret_cast<const QRgb *>(source + sourceStride * (y - corner.y()));
                auto *to = reinterpret_cast<QRgb *>(bits + stride * y) + corner.x();
                for (int k = 0; k < sprite.m_words; ++k, ++open) {
                    for (quint64 m = *open; m != 0; m &= m - 1) {
                        const int x = 64 * k + std::countr_zero(m);
                        to[x] = sourceOver(from[x], to[x]);
                    }
                }
            }
            drawn[tile->items[j]].store(true, std::memory_order_relaxed);
        }
    });
    qsizetype total = 0;
    for (size_t i = 0; i < m_items.size(); ++i)
        total += drawn[i].load(std::memory_order_relaxed) ? 1 : 0;
    return total;
}
