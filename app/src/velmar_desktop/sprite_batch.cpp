#include "sprite_batch.h"

#include <QPainter>

#include <algorithm>
#include <bit>
#include <limits>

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

    // For a sprite placed on `box`: the smallest rectangle (in the sprite's
    // pixels) holding all its touched pixels not covered yet, which may be
    // empty; then marks its opaque pixels covered. Nothing is known outside
    // the area: a box crossing its edge is all uncovered, and left unmarked.
    QRect expose(const quint64 *touched, const quint64 *opaque, int words, QRect box)
    {
        if (!m_area.contains(box))
            return QRect(QPoint(), box.size());
        int top = -1;
        int bottom = -1;
        int left = std::numeric_limits<int>::max();
        int right = -1;
        const int x0 = box.left() - m_area.left();
        quint64 *line = m_bits.data() + size_t(box.top() - m_area.top()) * m_stride;
        for (int y = 0; y < box.height(); ++y, line += m_stride, touched += words, opaque += words) {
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
    // Last to first: of each copy only the part that those after it leave
    // in sight is drawn, or nothing when they cover all of it. Only a plain
    // copy at full opacity lets an opaque pixel replace what is under it.
    std::vector<QRect> parts(m_items.size());
    if (canvas->compositionMode() == QPainter::CompositionMode_SourceOver && canvas->opacity() >= 1.0
        && !area.isEmpty()) {
        Coverage coverage(area);
        for (size_t i = m_items.size(); i-- > 0;) {
            const Sprite &sprite = *m_items[i].sprite;
            parts[i] = coverage.expose(sprite.m_touched.data(), sprite.m_opaque.data(), sprite.m_words,
                                       QRect(m_items[i].at - sprite.m_anchor, sprite.m_image.size()));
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
