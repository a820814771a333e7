#include "floor_editor/floor_painter.h"

#include "floor_editor/asset_kind.h"
#include "floor_editor/floor_json_access.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <array>
#include <cmath>

namespace {

QPointF at(const QSizeF &size, QPointF fraction)
{
    return {fraction.x() * size.width(), fraction.y() * size.height()};
}

bool isNoGoZone(const FloorZone &zone)
{
    const auto type = zone.json().find("type");
    return type != zone.json().end() && type->is_string()
           && type->get_ref<const std::string &>() == "No-go zone";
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
        const auto corners = zone.points();
        if (!corners)
            continue;
        paintZone(painter, size, *corners,
                  QColor::fromRgba(isNoGoZone(zone) ? noGoZoneColor : zoneColor), true);
    }
    paintZone(painter, size, m_pendingPoints, QColor::fromRgba(zoneColor), false);

    // Each kind's glyph is laid out once per paint; every item is centred on
    // its disc by the laid-out box.
    const QFont font = iconFont(glyphSize);
    const QFontMetricsF metrics(font);
    struct GlyphLayout
    {
        QString text;
        QPointF offset; // from the item's centre to the baseline origin
    };
    std::array<GlyphLayout, 5> layouts;
    const QList<AssetKind> &kinds = assetKinds();
    for (qsizetype i = 0; i < kinds.size() && i < qsizetype(layouts.size()); ++i) {
        GlyphLayout &layout = layouts[std::size_t(i)];
        layout.text = glyphText(kinds[i].glyph);
        const qreal boxWidth = metrics.horizontalAdvance(layout.text);
        layout.offset = QPointF(-boxWidth / 2, -metrics.height() / 2 + metrics.ascent());
    }
    painter.setFont(font);
    const QPen glyphPen(QColor::fromRgba(0xFFFFFFFF));
    for (const FloorItem &item : m_items) {
        const auto position = item.position();
        if (!position)
            continue;
        const auto typeMember = item.json().find("type");
        const AssetKind &kind = typeMember != item.json().end() && typeMember->is_string()
                                    ? assetKindFor(std::string_view(
                                        typeMember->get_ref<const std::string &>()))
                                    : assetKindFor(QStringLiteral("Custom item"));
        const std::size_t row = std::size_t(&kind - kinds.constData());
        const QPointF centre = at(size, *position);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(kind.color));
        painter.drawEllipse(centre, itemRadius, itemRadius);
        painter.setPen(glyphPen);
        painter.drawText(centre + layouts[row].offset, layouts[row].text);
    }

    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor::fromRgba(outlineColor), 2));
    painter.drawRect(QRectF(0, 0, w, h));
    painter.restore();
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
    QPainterPath path(at(size, corners.first()));
    for (qsizetype i = 1; i < corners.size(); ++i)
        path.lineTo(at(size, corners[i]));
    if (closed) {
        path.closeSubpath();
        QColor tint = color;
        tint.setAlphaF(0.25f);
        painter.fillPath(path, tint);
    }
    painter.strokePath(path, QPen(color, 2));
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    for (const QPointF &corner : corners)
        painter.drawEllipse(at(size, corner), cornerRadius, cornerRadius);
}
