#include "velmar_desktop/sprite_batch.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

// A disc with an anti-aliased rim and a bar across it, as a pin with its
// glyph; in a translucent colour, as the alert halo.
SpriteBatch::Sprite disc(double ratio, double radius, QColor colour)
{
    const int half = int(std::ceil((radius + 1) * ratio));
    QImage image(2 * half, 2 * half, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    const QPointF centre = QPointF(half, half) / ratio;
    p.drawEllipse(centre, radius, radius);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(centre - QPointF(radius / 2, 1.5), QSizeF(radius, 3)));
    return SpriteBatch::Sprite(image, QPoint(half, half));
}

// The batch's picture against one drawImage per copy, on a cleared image.
struct Drawn
{
    QImage batch;
    QImage plain;
    qsizetype copied;
};

template<typename Setup>
Drawn drawBoth(const SpriteBatch &batch, const std::vector<std::pair<const SpriteBatch::Sprite *, QPoint>> &items,
               QSize pixels, double ratio, QPointF shift, Setup setup,
               QImage::Format format = QImage::Format_ARGB32_Premultiplied)
{
    Drawn result;
    result.batch = QImage(pixels, format);
    result.batch.setDevicePixelRatio(ratio);
    result.batch.fill(0xFF203040);
    result.plain = result.batch.copy();
    {
        QPainter p(&result.batch);
        p.translate(shift);
        setup(p);
        result.copied = batch.draw(&p, ratio, shift, QRect(QPoint(), pixels));
    }
    QPainter p(&result.plain);
    p.translate(shift);
    setup(p);
    for (const auto &[sprite, at] : items)
        p.drawImage(QPointF(at - sprite->anchor()) / ratio - shift, sprite->image());
    return result;
}

} // namespace

TEST(SpriteBatch, LeavesOutOnlyCopiesThatCannotShow)
{
    // A crowd with copies crossing every edge of the canvas, at device pixel
    // ratios whose sprites span one and two words a row: in tiles on threads
    // (on both formats whose pixels they lay on themselves); and on one, a
    // smaller crowd cut to its parts by clips, or under a clip of the
    // caller's, whole.
    const struct
    {
        double ratio;
        QPointF shift;
        bool clipped;
        QImage::Format format = QImage::Format_ARGB32_Premultiplied;
        int count = 6000;
    } cases[] = {{1, QPointF(), false}, {2, QPointF(7.5, -3), false}, {1.5, QPointF(-2, 4), false},
                 {1, QPointF(), false, QImage::Format_RGB32}, {1, QPointF(3, -2), false,
                 QImage::Format_ARGB32_Premultiplied, 1900}, {1, QPointF(), true}, {2, QPointF(7.5, -3), true},
                 {1.5, QPointF(-2, 4), true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.ratio << (c.clipped ? " clipped " : " ") << c.format << " "
                                        << c.count);
        const SpriteBatch::Sprite pin = disc(c.ratio, 13, QColor(0xFFEF2924));
        const SpriteBatch::Sprite other = disc(c.ratio, 9, QColor(0xFF1686EE));
        const SpriteBatch::Sprite halo = disc(c.ratio, 20, QColor(255, 56, 56, 89));
        const QSize pixels = (QSizeF(400, 300) * c.ratio).toSize();
        std::mt19937 random(7);
        std::uniform_int_distribution<int> x(-10, pixels.width() + 10);
        std::uniform_int_distribution<int> y(-10, pixels.height() + 10);
        SpriteBatch batch;
        std::vector<std::pair<const SpriteBatch::Sprite *, QPoint>> items;
        for (int i = 0; i < c.count; ++i) {
            const SpriteBatch::Sprite *sprite = i % 7 == 0 ? &halo : i % 3 == 0 ? &other : &pin;
            items.emplace_back(sprite, QPoint(x(random), y(random)));
            batch.add(*sprite, items.back().second);
        }
        const Drawn drawn = drawBoth(
            batch, items, pixels, c.ratio, c.shift,
            [&](QPainter &p) {
                if (c.clipped)
                    p.setClipRect(QRectF(-c.shift, QSizeF(pixels) / c.ratio));
            },
            c.format);
        EXPECT_EQ(drawn.batch, drawn.plain);
        EXPECT_LT(drawn.copied, c.count * 9 / 10); // many are covered
        EXPECT_GT(drawn.copied, 200);
    }
}

TEST(SpriteBatch, AnUncoveredRimOrAPartlyTransparentCanvasKeepsACopy)
{
    const SpriteBatch::Sprite pin = disc(1, 13, QColor(0xFFEF2924));
    QImage squareImage(10, 10, QImage::Format_ARGB32_Premultiplied);
    squareImage.fill(0xFF00FF00);
    const SpriteBatch::Sprite square(squareImage, QPoint(5, 5));
    using Items = std::vector<std::pair<const SpriteBatch::Sprite *, QPoint>>;
    const struct
    {
        const char *what;
        Items items;
        double opacity;
        qsizetype copied;
    } cases[] = {
        // Blending its rim twice differs from once: both are drawn.
        {"same pin twice", {{&pin, QPoint(40, 40)}, {&pin, QPoint(40, 40)}}, 1, 2},
        {"square under the same square", {{&square, QPoint(40, 40)}, {&square, QPoint(40, 40)}}, 1, 1},
        {"square under a pin's middle", {{&square, QPoint(40, 40)}, {&pin, QPoint(40, 40)}}, 1, 1},
        {"pin under a square", {{&pin, QPoint(40, 40)}, {&square, QPoint(40, 40)}}, 1, 2},
        {"one pixel not covered", {{&square, QPoint(40, 40)}, {&square, QPoint(41, 40)}}, 1, 2},
        {"at the canvas's edge", {{&square, QPoint(2, 40)}, {&square, QPoint(2, 40)}}, 1, 2},
        {"half opacity", {{&square, QPoint(40, 40)}, {&square, QPoint(40, 40)}}, 0.5, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        SpriteBatch batch;
        for (const auto &[sprite, at] : c.items)
            batch.add(*sprite, at);
        const Drawn drawn
            = drawBoth(batch, c.items, QSize(100, 80), 1, QPointF(), [&](QPainter &p) { p.setOpacity(c.opacity); });
        EXPECT_EQ(drawn.copied, c.copied);
        EXPECT_EQ(drawn.batch, drawn.plain);
    }
}
