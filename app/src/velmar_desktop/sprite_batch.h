#pragma once

#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRect>

#include <vector>

class QPainter;

// Small images copied to whole device pixels in order, as one drawImage
// each would, but of each copy only what copies coming later do not cover
// with opaque pixels (pixel by pixel for a large batch on an image, else the
// rectangle around them), and nothing of a copy they cover entirely. An opaque
// pixel replaces whatever is under it, so the result is the same to the bit,
// and a crowd of thousands of overlapping pins costs little more than what is
// in sight.
class SpriteBatch final
{
public:
    // An image with, row by row, which of its pixels it touches and which it
    // covers opaquely.
    class Sprite final
    {
    public:
        // `anchor`: the pixel of `image` that goes on the placed point.
        Sprite(QImage image, QPoint anchor);

        const QImage &image() const { return m_image; }
        QPoint anchor() const { return m_anchor; }

    private:
        friend class SpriteBatch;
        QImage m_image;
        // The same pixels at one device pixel per pixel, for drawing on an
        // image's own pixels.
        QImage m_pixels;
        QPoint m_anchor;
        // In device pixels.
        QSize m_size;
        // 64 pixels a word, `m_words` words a row.
        int m_words = 0;
        std::vector<quint64> m_touched;
        std::vector<quint64> m_opaque;
    };

    // From this many copies on, a batch on an image is drawn on threads.
    static constexpr qsizetype itemsForThreads = 2000;

    void reserve(qsizetype count) { m_items.reserve(size_t(count)); }
    void clear() { m_items.clear(); }
    qsizetype size() const { return qsizetype(m_items.size()); }
    // Queues `sprite` (kept alive by the caller until draw()) with its anchor
    // on device pixel `at`.
    void add(const Sprite &sprite, QPoint at) { m_items.push_back({&sprite, at}); }

    // Draws the queued sprites, in the order queued, on a canvas of `ratio`
    // device pixels per logical pixel whose transform is the translation
    // `shift`. Coverage is worked out within `area` (device pixels; any area
    // gives the same picture, the canvas's own leaves out the most). On an
    // image a large batch is drawn in tiles on several threads, with the
    // same result. Returns how many were copied, wholly or in part.
    qsizetype draw(QPainter *canvas, double ratio, QPointF shift, QRect area) const;

private:
    static bool drawsOnImagePixels(QPainter *canvas, double ratio, QPointF shift);
    qsizetype drawInTiles(QImage *image) const;

    struct Item
    {
        const Sprite *sprite;
        QPoint at;
    };
    std::vector<Item> m_items;
};
