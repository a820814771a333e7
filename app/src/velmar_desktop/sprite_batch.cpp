#include "sprite_batch.h"

#include <QPainter>

#include <algorithm>

namespace {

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

    // Whether every pixel set in `rows` (an image of `box`'s size) placed on
    // `box` is covered. Pixels outside the area count as not covered.
    bool covers(const quint64 *rows, int words, QRect box) const
    {
        if (!m_area.contains(box))
            return false;
        const int x0 = box.left() - m_area.left();
        const quint64 *line = m_bits.data() + size_t(box.top() - m_area.top()) * m_stride;
        for (int y = 0; y < box.height(); ++y, line += m_stride, rows += words) {
            for (int k = 0; k < words; ++k) {
                const quint64 mask = rows[k];
                if (mask == 0)
                    continue;
                const int x = x0 + 64 * k;
                const int shift = x & 63;
                quint64 covered = line[x >> 6] >> shift;
                if (shift != 0)
                    covered |= line[(x >> 6) + 1] << (64 - shift);
                if ((covered & mask) != mask)
                    return false;
            }
        }
        return true;
    }

    // Marks the pixels set in `rows` placed on `box` as covered; only boxes
    // wholly inside the area count (those that cross its edge are few).
    void add(const quint64 *rows, int words, QRect box)
    {
        if (!m_area.contains(box))
            return;
        const int x0 = box.left() - m_area.left();
        quint64 *line = m_bits.data() + size_t(box.top() - m_area.top()) * m_stride;
        for (int y = 0; y < box.height(); ++y, line += m_stride, rows += words) {
            for (int k = 0; k < words; ++k) {
                const quint64 mask = rows[k];
                if (mask == 0)
                    continue;
                const int x = x0 + 64 * k;
                const int shift = x & 63;
                line[x >> 6] |= mask << shift;
                if (shift != 0)
                    line[(x >> 6) + 1] |= mask >> (64 - shift);
            }
        }
    }

private:
    QRect m_area;
    size_t m_stride;
    std::vector<quint64> m_bits;
};

} // namespace

SpriteBatch::Sprite::Sprite(QImage image, QPoint anchor)
    : m_image(std::move(image))
    , m_anchor(anchor)
    , m_words((m_image.width() + 63) / 64)
{
    const QImage pixels = m_image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    m_touched.assign(size_t(m_words) * size_t(pixels.height()), 0);
    m_opaque.assign(m_touched.size(), 0);
    for (int y = 0; y < pixels.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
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
    // Last to first: a copy is left out when those after it that are drawn
    // cover it. Only a plain copy at full opacity lets an opaque pixel
    // replace what is under it.
    std::vector<bool> keep(m_items.size(), true);
    if (canvas->compositionMode() == QPainter::CompositionMode_SourceOver && canvas->opacity() >= 1.0
        && !area.isEmpty()) {
        Coverage coverage(area);
        for (size_t i = m_items.size(); i-- > 0;) {
            const Sprite &sprite = *m_items[i].sprite;
            const QRect box(m_items[i].at - sprite.m_anchor, sprite.m_image.size());
            if (coverage.covers(sprite.m_touched.data(), sprite.m_words, box))
                keep[i] = false;
            else
                coverage.add(sprite.m_opaque.data(), sprite.m_words, box);
        }
    }
    qsizetype drawn = 0;
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (!keep[i])
            continue;
        const Sprite &sprite = *m_items[i].sprite;
        canvas->drawImage(QPointF(m_items[i].at - sprite.m_anchor) / ratio - shift, sprite.m_image);
        ++drawn;
    }
    return drawn;
}
