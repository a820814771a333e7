#pragma once

// The names on the floor editor's plan: beside each item (right of its disc)
// and inside each zone, wherever a name has room: inside the plan, clear of
// every item's disc and of names already placed, and for a zone within its
// outline. Items come first, in list order, then zones. Drawn over the plan
// that FloorPainter drew, on the same canvas; the painter itself draws no
// texts.

#include "floor_editor/floor_item.h"
#include "floor_editor/floor_zone.h"

#include <QFontMetricsF>
#include <QHash>
#include <QList>
#include <QRectF>
#include <QRgb>
#include <QSizeF>

#include <optional>

class QPainter;

class FloorLabelPainter final
{
public:
    static constexpr qreal fontSize = 11;
    static constexpr qreal gap = 4; // between a disc and its name
    static constexpr QRgb textColor = 0xFFE6F1F6;
    static constexpr QRgb haloColor = 0xCC071625;

    FloorLabelPainter(const QList<FloorItem> &items, const QList<FloorZone> &zones);

    struct Label
    {
        QRectF rect; // canvas coordinates
        QString text;
    };
    // Where the names go on a canvas of this size.
    QList<Label> layout(const QSizeF &size) const;
    void paint(QPainter &painter, const QSizeF &size) const;

    // The steps of layout(), for a view that keeps the layout between
    // changes and updates only what a change touched.

    // Measures names in their font, through a kept cache when given one.
    class Measure final
    {
    public:
        explicit Measure(QHash<QString, qreal> *cache = nullptr);
        qreal width(const QString &text) const;
        qreal height() const { return m_height; }

    private:
        QFontMetricsF m_metrics;
        qreal m_height = 0;
        QHash<QString, qreal> *m_cache = nullptr;
    };
    // The disc an item's name keeps clear of.
    static QRectF discRect(QPointF position, const QSizeF &size);
    // Where an element's name would go, before its room is looked at; none
    // for an element that shows no name.
    static std::optional<Label> itemCandidate(const FloorItem &item, const QSizeF &size, const Measure &measure);
    static std::optional<Label> zoneCandidate(const FloorZone &zone, const QSizeF &size, const Measure &measure);
    // Names placed before, in order, over the plan.
    static void paintLabels(QPainter &painter, const QList<Label> &labels);
    // Everything drawn for a name at `rect` lies within this.
    static QRectF paintedRect(const QRectF &rect) { return rect.adjusted(-4, -3, 4, 3); }
    // Widths of names measured before, kept by the caller between paints
    // so that an unchanged name is not laid out again.
    void setWidthCache(QHash<QString, qreal> *cache) { m_widths = cache; }
    // As FloorPainter::setHiddenItem.
    void setHiddenItem(qsizetype index) { m_hiddenItem = index; }

private:
    const QList<FloorItem> &m_items;
    const QList<FloorZone> &m_zones;
    qsizetype m_hiddenItem = -1;
    QHash<QString, qreal> *m_widths = nullptr;
};
