#include "sprite_batch.h"

#include <QPaintEngine>
#include <QPainter>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <atomic>
#include <memory>
#include <bit>
#include <limits>

namespace {

// Bands of at least this many rows, at most this many of them.
constexpr int bandRows = 64;
constexpr int maxBands = 12;

// Its own pool: a long task elsewhere in the global pool must not hold up a
// frame.
Q_GLOBAL_STATIC(QThreadPool, bandPool)

// The device pixels of an area that copies drawn so far cover opaquely, one
// bit each, a spare word at the end of every row so a shifted word can always
// read its neighbour.
class Coverage final
{
public:
    explicit Coverage(QRect area)
        : m_area(area)
        , m_stride(size_t(area.width() + 63) / 64 + 1)
        , m_bits(m_stride * size_t(area.height()), 0)
    {}

    // For a sprite placed on `box`, within the area's rows: the smallest
    // rectangle (in the sprite's pixels) holding all its touched pixels not
    // covered yet, which may be empty; then marks its opaque pixels covered.
    // Nothing is known left or right of the area: a box reaching beyond it is
    // all uncovered, and left unmarked.
    QRect expose(const quint64 *touched, const quint64 *opaque, int words, QRect box)
    {
        const int first = std::max(box.top(), m_area.top()) - box.top();
        const int last = std::min(box.bottom(), m_area.bottom()) - box.top();
        if (first > last)
            return QRect();
        if (box.left() < m_area.left() || box.right() > m_area.right())
            return QRect(0, first, box.width(), last - first + 1);
        int top = -1;
        int bottom = -1;
        int left = std::numeric_limits<int>::max();
        int right = -1;
        const int x0 = box.left() - m_area.left();
        quint64 *line = m_bits.data() + size_t(box.top() + first - m_area.top()) * m_stride;
        touched += size_t(first) * size_t(words);
        opaque += size_t(first) * size_t(words);
        for (int y = first; y <= last; ++y, line += m_stride, touched += words, opaque += words) {
            for (int k = 0; k < words; ++k) {
                if (touched[k] == 0)
                    continue;
                const int x = x0 + 64 * k;
                const int shift = x & 63;
                quint64 *word = line + (x >> 6);
                quint64 covered = word[0] >> shift;
                if (shift != 0)
                    covered |= word[1] << (64 - shift);
                if (const quint64 open = touched[k] & ~covered) {
                    if (top < 0)
                        top = y;
                    bottom = y;
                    left = std::min(left, 64 * k + std::countr_zero(open));
                    right = std::max(right, 64 * k + 63 - std::countl_zero(open));
                }
                if (opaque[k] != 0) {
                    word[0] |= opaque[k] << shift;
                    if (shift != 0)
                        word[1] |= opaque[k] >> (64 - shift);
                }
            }
        }
        return top < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
    }

private:
    QRect m_area;
    size_t m_stride;
    std::vector<quint64> m_bits;
};

struct Band
{
    int top = 0;
    int bottom = 0; // excluded
    std::vector<quint32> items;
};

} // namespace

SpriteBatch::Sprite::Sprite(QImage image, QPoint anchor)
    : m_image(std::move(image))
    , m_anchor(anchor)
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
    if (replaces && size() >= itemsForBands) {
        if (const int bands = bandCount(canvas, ratio, shift); bands > 1)
            return drawInBands(static_cast<QImage *>(canvas->device()), bands);
    }
    // Last to first: of each copy only the part that those after it leave
    // in sight is drawn, or nothing when they cover all of it.
    std::vector<QRect> parts(m_items.size());
    if (replaces && !area.isEmpty()) {
        Coverage coverage(area);
        for (size_t i = m_items.size(); i-- > 0;) {
            const Sprite &sprite = *m_items[i].sprite;
            const QRect box(m_items[i].at - sprite.m_anchor, sprite.m_image.size());
            // What lies above or below the area may still be drawn.
            parts[i] = box.top() >= area.top() && box.bottom() <= area.bottom()
                           ? coverage.expose(sprite.m_touched.data(), sprite.m_opaque.data(), sprite.m_words, box)
                           : sprite.m_image.rect();
        }
    } else {
        for (size_t i = 0; i < m_items.size(); ++i)
            parts[i] = m_items[i].sprite->m_image.rect();
    }
    qsizetype drawn = 0;
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (parts[i].isEmpty())
            continue;
        const Sprite &sprite = *m_items[i].sprite;
        const QPointF at = QPointF(m_items[i].at - sprite.m_anchor + parts[i].topLeft()) / ratio - shift;
        if (parts[i] == sprite.m_image.rect())
            canvas->drawImage(at, sprite.m_image);
        else
            canvas->drawImage(at, sprite.m_image, QRectF(parts[i]));
        ++drawn;
    }
    return drawn;
}

int SpriteBatch::bandCount(QPainter *canvas, double ratio, QPointF shift) const
{
    // Bands write the image's memory themselves, so the painter must map the
    // queued device pixels straight onto its pixels, unclipped.
    const QPaintDevice *device = canvas->device();
    const QTransform mapping = canvas->deviceTransform();
    if (!canvas->paintEngine() || canvas->paintEngine()->type() != QPaintEngine::Raster || !device
        || device->devType() != QInternal::Image || canvas->hasClipping() || mapping.type() > QTransform::TxScale
        || mapping.m11() != ratio || mapping.m22() != ratio || mapping.dx() != shift.x() * ratio
        || mapping.dy() != shift.y() * ratio)
        return 1;
    const int rows = static_cast<const QImage *>(device)->height();
    return std::clamp(std::min(QThread::idealThreadCount(), rows / bandRows), 1, maxBands);
}

qsizetype SpriteBatch::drawInBands(QImage *image, int count) const
{
    // Every band keeps the copies that reach its rows, in order, and works
    // out and draws their parts within its rows alone: a copy's pixels are
    // laid on one by one, so cut at a band's border they are the same.
    std::vector<Band> bands(static_cast<size_t>(count));
    const int rows = image->height();
    for (int i = 0; i < count; ++i) {
        bands[size_t(i)].top = rows * i / count;
        bands[size_t(i)].bottom = rows * (i + 1) / count;
        bands[size_t(i)].items.reserve(m_items.size() / size_t(count) + 64);
    }
    for (size_t i = 0; i < m_items.size(); ++i) {
        const int top = m_items[i].at.y() - m_items[i].sprite->m_anchor.y();
        const int bottom = top + m_items[i].sprite->m_pixels.height();
        // The band holding the first row, and those after it that the copy reaches.
        auto band = std::upper_bound(bands.begin(), bands.end(), top,
                                     [](int y, const Band &b) { return y < b.bottom; });
        for (; band != bands.end() && band->top < bottom; ++band)
            band->items.push_back(quint32(i));
    }
    uchar *bits = image->bits();
    const qsizetype stride = image->bytesPerLine();
    const int width = image->width();
    const QImage::Format format = image->format();
    if (bandPool->maxThreadCount() < maxBands)
        bandPool->setMaxThreadCount(maxBands);
    const std::unique_ptr<std::atomic<bool>[]> drawn(new std::atomic<bool>[m_items.size()]);
    for (size_t i = 0; i < m_items.size(); ++i)
        drawn[i].store(false, std::memory_order_relaxed);
    QtConcurrent::blockingMap(bandPool(), bands, [&](Band &band) {
        if (band.items.empty())
            return;
        Coverage coverage(QRect(0, band.top, width, band.bottom - band.top));
        std::vector<QRect> parts(band.items.size());
        for (size_t j = band.items.size(); j-- > 0;) {
            const Item &item = m_items[band.items[j]];
            const Sprite &sprite = *item.sprite;
            parts[j] = coverage.expose(sprite.m_touched.data(), sprite.m_opaque.data(), sprite.m_words,
                                       QRect(item.at - sprite.m_anchor, sprite.m_pixels.size()));
        }
        QImage view(bits + stride * band.top, width, band.bottom - band.top, stride, format);
        QPainter part(&view);
        for (size_t j = 0; j < band.items.size(); ++j) {
            if (parts[j].isEmpty())
                continue;
            const Item &item = m_items[band.items[j]];
            const QPoint at = item.at - item.sprite->m_anchor + parts[j].topLeft() - QPoint(0, band.top);
            part.drawImage(at, item.sprite->m_pixels, parts[j]);
            drawn[band.items[j]].store(true, std::memory_order_relaxed);
        }
    });
    qsizetype total = 0;
    for (size_t i = 0; i < m_items.size(); ++i)
        total += drawn[i].load(std::memory_order_relaxed) ? 1 : 0;
    return total;
}
