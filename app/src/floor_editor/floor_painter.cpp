#include "floor_editor/floor_painter.h"

#include "floor_editor/asset_kind.h"

#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainter>

#include <array>
#include <cmath>

namespace {

QPointF at(const QSizeF &size, QPointF fraction)
{
    return {fraction.x() * size.width(), fraction.y() * size.height()};
}

} // namespace

FloorPainter::FloorPainter(const QList<FloorItem> &items, const QList<FloorZone> &zones,
                           const QList<QPointF> &pendingPoints)
    : m_items(items)
    , m_zones(zones)
    , m_pendingPoints(pendingPoints)
{}

void FloorPainter::paint(QPainter &painter, const QSizeF &size) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Item copies land on whole device pixels rather than being resampled.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const qreal w = size.width();
    const qreal h = size.height();

    painter.fillRect(QRectF(0, 0, w, h), QColor::fromRgba(backgroundColor));

    painter.setPen(QPen(QColor::fromRgba(gridColor), 1));
    for (int i = 1; i <= 9; ++i) {
        const qreal x = w * i / 10;
        const qreal y = h * i / 10;
        painter.drawLine(QPointF(x, 0), QPointF(x, h));
        painter.drawLine(QPointF(0, y), QPointF(w, y));
    }

    for (const FloorZone &zone : m_zones) {
        const auto &corners = zone.points();
        if (!corners)
            continue;
        paintZone(painter, size, *corners, QColor::fromRgba(zone.isNoGo() ? noGoZoneColor : zoneColor), true);
    }
    paintZone(painter, size, m_pendingPoints, QColor::fromRgba(zoneColor), false);

    paintItems(painter, size);

    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor::fromRgba(outlineColor), 2));
    painter.drawRect(QRectF(0, 0, w, h));
    painter.restore();
}

void FloorPainter::paintItems(QPainter &painter, const QSizeF &size) const
{
    // Each kind's glyph is laid out once per paint. Where the canvas maps to
    // device pixels by a plain uniform scale, which is how screens paint,
    // each kind's disc with its glyph is drawn once into an image at device
    // resolution and every item is a copy of it: rasterising an anti-aliased
    // disc and a glyph for every item costs several times as much.
    const QFont font = iconFont(glyphSize);
    const QFontMetricsF metrics(font);
    const QList<AssetKind> &kinds = assetKinds();
    std::array<QString, 5> glyphs;
    std::array<QPointF, 5> baselineOffsets;
    for (std::size_t row = 0; row < glyphs.size(); ++row) {
        glyphs[row] = glyphText(kinds[qsizetype(row)].glyph);
        // The centre of the laid-out box lies on the item's centre.
        baselineOffsets[row] = QPointF(-metrics.horizontalAdvance(glyphs[row]) / 2,
                                       -metrics.height() / 2 + metrics.ascent());
    }
    const auto drawDisc = [&](QPainter &target, QPointF centre, std::size_t row) {
        target.setPen(Qt::NoPen);
        target.setBrush(QColor::fromRgba(kinds[qsizetype(row)].color));
        target.drawEllipse(centre, itemRadius, itemRadius);
        target.setFont(font);
        target.setPen(QColor::fromRgba(0xFFFFFFFF));
        target.drawText(centre + baselineOffsets[row], glyphs[row]);
    };

    const QTransform device = painter.deviceTransform();
    const qreal scale = device.m11();
    // Vector outputs (PDF, pictures) and large zooms get real shapes.
    const bool raster = painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Raster;
    const bool copies = raster && device.type() <= QTransform::TxScale && scale > 0 && scale <= 8
                        && scale == device.m22();
    // Half the copied square: the disc and a pixel for its soft edge.
    const qreal extent = itemRadius + 1;
    std::array<QImage, 5> sprites;
    const auto sprite = [&](std::size_t row) -> const QImage & {
        QImage &image = sprites[row];
        if (image.isNull()) {
            const int side = int(std::ceil(2 * extent * scale));
            image = QImage(side, side, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(scale);
            image.fill(Qt::transparent);
            QPainter target(&image);
            target.setRenderHint(QPainter::Antialiasing);
            target.setRenderHint(QPainter::TextAntialiasing);
            drawDisc(target, QPointF(extent, extent), row);
        }
        return image;
    };

    for (qsizetype i = 0; i < m_items.size(); ++i) {
        const FloorItem &item = m_items[i];
        const auto position = item.position();
        if (!position || i == m_hiddenItem)
            continue;
        const auto row = std::size_t(item.kindRow());
        const QPointF centre = at(size, *position);
        if (copies)
            painter.drawImage(centre - QPointF(extent, extent), sprite(row));
        else
            drawDisc(painter, centre, row);
    }
}

void FloorPainter::paintZone(QPainter &painter, const QSizeF &size, const QList<QPointF> &corners,
                             QColor color, bool closed) const
{
    if (corners.isEmpty())
        return;
    for (const QPointF &corner : corners) {
        if (!std::isfinite(corner.x()) || !std::isfinite(corner.y()))
            return;
    }
    QList<QPointF> points;
    points.reserve(corners.size());
    for (const QPointF &corner : corners)
        points.append(at(size, corner));
    if (closed) {
        QColor tint = color;
        tint.setAlphaF(0.25f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(tint);
        painter.drawPolygon(points.constData(), int(points.size()));
    }
    // The edges as separate segments rasterise at less than half the cost of
    // a stroked path; every join lies under a corner dot, so the join style
    // never shows.
    QList<QLineF> edges;
    edges.reserve(points.size());
    for (qsizetype i = 1; i < points.size(); ++i)
        edges.append(QLineF(points[i - 1], points[i]));
    if (closed && points.size() > 1)
        edges.append(QLineF(points.last(), points.first()));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(color, 2));
    painter.drawLines(edges.constData(), int(edges.size()));
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    for (const QPointF &corner : corners)
        painter.drawEllipse(at(size, corner), cornerRadius, cornerRadius);
}
