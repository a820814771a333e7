/*
 * Lays out names on the canvas and paints them in two separate steps. The layout first reserves
 * every visible item's disc, then offers a candidate rectangle for each name in turn and keeps it
 * only when it lies on the plan and hits nothing reserved so far. Each name kept reserves its own
 * room, so earlier names win over later ones. Measuring and painting must use the same font, or
 * the reserved rectangles would not fit the drawn text.
 */
#include "floor_editor/floor_label_painter.h"

#include "floor_editor/floor_painter.h"
#include "ui/icon_glyphs.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPolygonF>

#include <cmath>

namespace {

// Rectangles bucketed by grid cell, so that each test for room looks only
// at its neighbours and the whole layout stays linear.
class Occupancy
{
public:
    static constexpr qreal cell = 48;

    // The index goes into every cell the rectangle touches, so a query meeting it in any of them
    // finds it.
    void add(const QRectF &rect)
    {
        const qsizetype index = m_rects.size();
        m_rects.append(rect);
        forCells(rect, [&](quint64 key) { m_cells[key].append(index); });
    }

    // The visitor cannot stop forCells(), so once a hit is found the flag makes the remaining
    // cells return at once. Rectangles that only share an edge do not intersect and count as free.
    bool isFree(const QRectF &rect) const
    {
        bool free = true;
        forCells(rect, [&](quint64 key) {
            if (!free)
                return;
            const auto found = m_cells.constFind(key);
            if (found == m_cells.constEnd())
                return;
            for (qsizetype index : *found) {
                if (m_rects[index].intersects(rect)) {
                    free = false;
                    return;
                }
            }
        });
        return free;
    }

private:
    template<typename F>
    static void forCells(const QRectF &rect, F &&f)
    {
        // Rounds down rather than towards zero, as a disc may reach past the canvas edge: -10
        // falls in column -1, not 0. A rectangle from 40 to 100 covers columns 0 to 2.
        const qint64 left = qint64(std::floor(rect.left() / cell));
        const qint64 right = qint64(std::floor(rect.right() / cell));
        const qint64 top = qint64(std::floor(rect.top() / cell));
        const qint64 bottom = qint64(std::floor(rect.bottom() / cell));
        for (qint64 y = top; y <= bottom; ++y) {
            // The column fills the key's upper 32 bits and the row the lower. Going through
            // quint32 keeps a negative row from spreading its sign bits over the column.
            for (qint64 x = left; x <= right; ++x)
                f((quint64(quint32(x)) << 32) | quint32(y));
        }
    }

    QList<QRectF> m_rects;
    QHash<quint64, QList<qsizetype>> m_cells;
};

} // namespace

// Only references to the lists are kept, so both must outlive the painter.
FloorLabelPainter::FloorLabelPainter(const QList<FloorItem> &items, const QList<FloorZone> &zones)
    : m_items(items)
    , m_zones(zones)
{}

FloorLabelPainter::Measure::Measure(QHash<QString, qreal> *cache)
    : m_metrics(textFont(fontSize, 600))
    , m_height(m_metrics.height())
    , m_cache(cache)
{}

qreal FloorLabelPainter::Measure::width(const QString &text) const
{
    if (!m_cache)
        return m_metrics.horizontalAdvance(text);
    // The text alone is the key, so one cache must not be shared between different fonts.
    auto found = m_cache->constFind(text);
    if (found == m_cache->constEnd())
        found = m_cache->insert(text, m_metrics.horizontalAdvance(text));
    return *found;
}

QRectF FloorLabelPainter::discRect(QPointF position, const QSizeF &size)
{
    // The position scales with the canvas but the radius does not: on 800 by 600, (0.5, 0.5)
    // centres the disc at (400, 300) whatever its size.
    const qreal radius = FloorPainter::itemRadius;
    return {position.x() * size.width() - radius, position.y() * size.height() - radius, 2 * radius, 2 * radius};
}

std::optional<FloorLabelPainter::Label> FloorLabelPainter::itemCandidate(const FloorItem &item, const QSizeF &size,
                                                                         const Measure &measure)
{
    const auto position = item.position();
    const auto name = item.name();
    if (!position || !name || name->isEmpty())
        return std::nullopt;
    const QPointF centre(position->x() * size.width(), position->y() * size.height());
    const qreal height = measure.height();
    return Label{QRectF(centre.x() + FloorPainter::itemRadius + gap, centre.y() - height / 2, measure.width(*name),
                        height),
                 *name};
}

std::optional<FloorLabelPainter::Label> FloorLabelPainter::zoneCandidate(const FloorZone &zone, const QSizeF &size,
                                                                         const Measure &measure)
{
    const auto &corners = zone.points();
    const auto name = zone.name();
    if (!corners || corners->size() < 3 || !name || name->isEmpty())
        return std::nullopt;
    QPolygonF outline;
    outline.reserve(corners->size());
    for (const QPointF &corner : *corners)
        outline.append(QPointF(corner.x() * size.width(), corner.y() * size.height()));
    const QRectF bounds = outline.boundingRect();
    const qreal width = measure.width(*name);
    const qreal height = measure.height();
    // Leaves 4 free on the left and right and 2 above and below, so a name of 60 by 14 needs
    // bounds of at least 68 by 18. This also spares the outline tests for names that cannot fit.
    if (width + 8 > bounds.width() || height + 4 > bounds.height())
        return std::nullopt;
    // Centred on the bounding box, which in an L-shaped zone can lie outside the outline; such a
    // zone then gets no name.
    const QRectF rect(bounds.center().x() - width / 2, bounds.center().y() - height / 2, width, height);
    // Within the outline: all four corners of the name inside it.
    if (!outline.containsPoint(rect.topLeft(), Qt::OddEvenFill)
        || !outline.containsPoint(rect.topRight(), Qt::OddEvenFill)
        || !outline.containsPoint(rect.bottomLeft(), Qt::OddEvenFill)
        || !outline.containsPoint(rect.bottomRight(), Qt::OddEvenFill))
        return std::nullopt;
    return Label{rect, *name};
}

QList<FloorLabelPainter::Label> FloorLabelPainter::layout(const QSizeF &size) const
{
    QList<Label> labels;
    if (size.isEmpty())
        return labels;
    const Measure measure(m_widths);
    const QRectF plan(QPointF(0, 0), size);

    Occupancy taken;
    // All discs are reserved before any name is placed, otherwise a name could cover the disc of
    // an item later in the list. The hidden item gives up its disc as well as its name.
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        if (i == m_hiddenItem)
            continue;
        if (const auto position = m_items[i].position())
            taken.add(discRect(*position, size));
    }
    // A refused name reserves nothing, so a later one may still use that room.
    const auto place = [&](const std::optional<Label> &label) {
        if (!label || !plan.contains(label->rect) || !taken.isFree(label->rect))
            return;
        taken.add(label->rect);
        labels.append(*label);
    };

    for (qsizetype i = 0; i < m_items.size(); ++i) {
        if (i != m_hiddenItem)
            place(itemCandidate(m_items[i], size, measure));
    }
    for (const FloorZone &zone : m_zones)
        place(zoneCandidate(zone, size, measure));
    return labels;
}

void FloorLabelPainter::paint(QPainter &painter, const QSizeF &size) const
{
    paintLabels(painter, layout(size));
}

void FloorLabelPainter::paintLabels(QPainter &painter, const QList<Label> &labels)
{
    if (labels.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QFont font = textFont(fontSize, 600);
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    // A dark backing keeps a name readable over the grid and a zone's tint.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(haloColor));
    // Each backing reaches 2 past its text on both sides and names may sit edge to edge, so all
    // backings are drawn before any text; otherwise one could darken its neighbour's letters.
    for (const Label &label : labels)
        painter.drawRoundedRect(label.rect.adjusted(-2, 0, 2, 0), 3, 3);
    painter.setPen(QColor::fromRgba(textColor));
    // drawText() takes the baseline, hence the ascent added to the rectangle's top.
    for (const Label &label : labels)
        painter.drawText(QPointF(label.rect.left(), label.rect.top() + metrics.ascent()), label.text);
    painter.restore();
}
