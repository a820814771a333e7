#include "floor_editor/floor_painter.h"
#include "floor_editor/floor_zone_raster.h"
#include "image_difference.h"

#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

// Zones as a plan holds them, in device pixels of an image `size` at
// `ratio` device pixels to the canvas pixel and placed at a fractional
// offset: small and large, thin and tall, convex or crossing themselves,
// some reaching past the image, with 1 to 9 corners.
QList<QPolygonF> randomZones(quint32 seed, QSizeF size, qreal ratio)
{
    QRandomGenerator random(seed);
    const QPointF offset(random.generateDouble() * 8, random.generateDouble() * 8);
    QList<QPolygonF> zones;
    for (int i = 0; i < 150; ++i) {
        const double x = random.generateDouble() * 1.3 - 0.15;
        const double y = random.generateDouble() * 1.3 - 0.15;
        const double width = random.generateDouble() * (i % 7 ? 0.15 : 0.8);
        const double height = random.generateDouble() * (i % 5 ? 0.15 : 0.9);
        QPolygonF zone;
        for (int k = random.bounded(1, 10); k > 0; --k) {
            const QPointF corner(x + random.generateDouble() * width, y + random.generateDouble() * height);
            zone.append((QPointF(corner.x() * size.width(), corner.y() * size.height()) + offset) * ratio);
        }
        zones.append(zone);
    }
    return zones;
}

} // namespace

// The raster against what the floor painter did before it: each zone filled
// opaque by QPainter into a clear layer laid on at a quarter opacity, the
// zones one over the other as a plan draws them.
TEST(FloorZoneRaster, TintsExactlyAsAnOpaqueLayerLaidOnAtAQuarter)
{
    const QSize canvas(517, 389);
    for (const qreal ratio : {1.0, 1.5, 2.0}) {
        for (const quint32 seed : {1u, 2u, 3u}) {
            const QSize size = (QSizeF(canvas) * ratio).toSize();
            const QList<QPolygonF> zones = randomZones(seed, canvas, ratio);
            QImage expected(size, QImage::Format_ARGB32_Premultiplied);
            expected.fill(QColor::fromRgba(FloorPainter::backgroundColor));
            QImage actual = expected.copy();
            QImage layer(size, QImage::Format_ARGB32_Premultiplied);
            FloorZoneRaster raster(actual, 0, size.height());
            QPainter painter(&expected);
            painter.setOpacity(0.25);
            for (qsizetype i = 0; i < zones.size(); ++i) {
                const QRgb color = i % 3 ? FloorPainter::zoneColor : FloorPainter::noGoZoneColor;
                layer.fill(Qt::transparent);
                QPainter opaque(&layer);
                opaque.setRenderHint(QPainter::Antialiasing);
                opaque.setPen(Qt::NoPen);
                opaque.setBrush(QColor::fromRgba(color));
                opaque.drawPolygon(zones[i]);
                opaque.end();
                painter.drawImage(0, 0, layer);

                raster.tint(zones[i].constData(), zones[i].size(), color);
            }
            painter.end();
            EXPECT_EQ(differingPixels(actual, expected), 0) << "ratio " << ratio << ", seed " << seed;
        }
    }
}

// Copies (the zones' corner dots) laid on as QPainter draws an image at whole
// pixels, over a varied background, reaching past every border.
TEST(FloorZoneRaster, LaysImagesAsQPainterDrawsThem)
{
    QImage dot(13, 13, QImage::Format_ARGB32_Premultiplied);
    dot.fill(Qt::transparent);
    {
        QPainter painter(&dot);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(FloorPainter::noGoZoneColor));
        painter.drawEllipse(QPointF(6.25, 6.5), 5.5, 5.5);
        painter.setBrush(QColor(0x40, 0x80, 0xff, 0x70));
        painter.drawRect(QRectF(0, 0, 13, 4));
    }
    QImage expected(40, 30, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            expected.setPixel(x, y, qPremultiply(qRgba(x * 6, y * 8, 90, 120 + x + 4 * y)));
    QImage actual = expected.copy();
    QPainter painter(&expected);
    for (const QPoint at : {QPoint(5, 6), QPoint(-4, -3), QPoint(33, 24), QPoint(-20, 5), QPoint(12, 0)}) {
        painter.drawImage(at, dot);
        FloorZoneRaster::layImage(actual, at, dot);
    }
    painter.end();
    EXPECT_EQ(differingPixels(actual, expected), 0);
}
