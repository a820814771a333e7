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

    void add(const QRectF &rect)
    {
        const qsizetype index = m_rects.size();
        m_rects.append(rect);
        forCells(rect, [&](quint64 key) { m_cells[key].append(index); });
    }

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
        const qint64 left = qint64(std::floor(rect.left() / cell));
        const qint64 right = qint64(std::floor(rect.right() / cell));
        const qint64 top = qint64(std::floor(rect.top() / cell));
        const qint64 bottom = qint64(std::floor(rect.bottom() / cell));
        for (qint64 y = top; y <= bottom; ++y) {
            for (qint64 x = left; x <= right; ++x)
                f((quint64(quint32(x)) << 32) | quint32(y));
        }
    }

    QList<QRectF> m_rects;
    QHash<quint64, QList<qsizetype>> m_cells;
};

} // namespace

FloorLabelPainter::FloorLabelPainter(const QList<FloorItem> &items, const QList<FloorZone> &zones)
    : m_items(items)
    , m_zones(zones)
{}

QList<FloorLabelPainter::Label> FloorLabelPainter::layout(const QSizeF &size) const
{
    QList<Label> labels;
    if (size.isEmpty())
        return labels;
    const QFontMetricsF metrics(textFont(fontSize, 600));
    const qreal height = metrics.height();
    const QRectF plan(QPointF(0, 0), size);
    const qreal radius = FloorPainter::itemRadius;

    const auto widthOf = [&](const QString &text) {
        if (!m_widths)
            return metrics.horizontalAdvance(text);
        auto found = m_widths->constFind(text);
        if (found == m_widths->constEnd())
            found = m_widths->insert(text, metrics.horizontalAdvance(text));
        return *found;
    };
    Occupancy taken;
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        if (i == m_hiddenItem)
            continue;
        if (const auto position = m_items[i].position())
            taken.add(QRectF(position->x() * size.width() - radius, position->y() * size.height() - radius,
                             2 * radius, 2 * radius));
    }
    const auto place = [&](const QRectF &rect, const QString &text) {
        if (!plan.contains(rect) || !taken.isFree(rect))
            return;
        taken.add(rect);
        labels.append({rect, text});
    };

    for (qsizetype i = 0; i < m_items.size(); ++i) {
        if (i == m_hiddenItem)
            continue;
        const FloorItem &item = m_items[i];
        const auto position = item.position();
        const auto name = item.name();
        if (!position || !name || name->isEmpty())
            continue;
        const QPointF centre(position->x() * size.width(), position->y() * size.height());
        const QRectF rect(centre.x() + radius + gap, centre.y() - height / 2, widthOf(*name),
                          height);
        place(rect, *name);
    }
    for (const FloorZone &zone : m_zones) {
        const auto &corners = zone.points();
        const auto name = zone.name();
        if (!corners || corners->size() < 3 || !name || name->isEmpty())
            continue;
        QPolygonF outline;
        outline.reserve(corners->size());
        for (const QPointF &corner : *corners)
            outline.append(QPointF(corner.x() * size.width(), corner.y() * size.height()));
        const QRectF bounds = outline.boundingRect();
        const qreal width = widthOf(*name);
        if (width + 8 > bounds.width() || height + 4 > bounds.height())
            continue;
        const QRectF rect(bounds.center().x() - width / 2, bounds.center().y() - height / 2, width, height);
        // Within the outline: all four corners of the name inside it.
        if (!outline.containsPoint(rect.topLeft(), Qt::OddEvenFill)
            || !outline.containsPoint(rect.topRight(), Qt::OddEvenFill)
            || !outline.containsPoint(rect.bottomLeft(), Qt::OddEvenFill)
            || !outline.containsPoint(rect.bottomRight(), Qt::OddEvenFill))
            continue;
        place(rect, *name);
    }
    return labels;
}

void FloorLabelPainter::paint(QPainter &painter, const QSizeF &size) const
{
    const QList<Label> labels = layout(size);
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
    for (const Label &label : labels)
        painter.drawRoundedRect(label.rect.adjusted(-2, 0, 2, 0), 3, 3);
    painter.setPen(QColor::fromRgba(textColor));
    for (const Label &label : labels)
        painter.drawText(QPointF(label.rect.left(), label.rect.top() + metrics.ascent()), label.text);
    painter.restore();
}
