#pragma once

// The floor editor's plan kept as an image between changes: the ground
// (background, grid, zones, the zone being drawn) and over it the top
// (items, outline, names), as FloorPainter and FloorLabelPainter draw them.
//
// A change of one element redraws only the areas it touched, its old place
// and its new one: there the ground is drawn again from the background up
// and the top copied over from the kept ground and drawn again, each with
// every element that reaches the area, in drawing order, so the image stays
// what a full paint gives. Cells of a uniform grid over the canvas find what
// reaches an area without looking at every element. The names' layout is
// kept as well: a name has room unless a disc or an earlier name overlaps
// it, so a change looks again only at the names its old and new discs and
// names overlap, and at the names after those whose room changed.
//
// The layer holds the editor's lists by reference; report every change of
// them with apply() before the next image().

#include "floor_editor/floor_cell_grid.h"
#include "floor_editor/floor_item.h"
#include "floor_editor/floor_label_painter.h"
#include "floor_editor/floor_plan_edit.h"
#include "floor_editor/floor_zone.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRect>
#include <QRectF>

class QPainter;

#include <memory>
#include <optional>
#include <vector>

class FloorPlanLayer final
{
public:
    FloorPlanLayer(const QList<FloorItem> &items, const QList<FloorZone> &zones,
                   const QList<QPointF> &pendingPoints);
    ~FloorPlanLayer();

    // The image is `pixels` device pixels at `ratio`, the canvas at `canvas`
    // in its logical coordinates; a change of any of them draws all anew.
    void setGeometry(QSize pixels, qreal ratio, const QRectF &canvas);
    // Draws all anew at the next image(), as after a whole replacement.
    void invalidate() { m_built = false; }

    // The lists changed as `change` says.
    void apply(const FloorPlanChange &change);
    // Leaves one item out (the one being dragged); -1 draws every item.
    void setHiddenItem(qsizetype index);

    // The plan as it is now, drawn where it changed (and where the zone being
    // drawn changed, which the layer compares itself).
    const QImage &image();

    // How often the whole plan was drawn, and how often only parts of it.
    int fullPaints() const { return m_fullPaints; }
    int partialPaints() const { return m_partialPaints; }
    // The device pixels the last partial paint drew again.
    const QList<QRect> &lastRedrawn() const { return m_lastRedrawn; }

private:
    // What the layer knows of one item or zone, kept in the lists' order.
    struct Element
    {
        bool zone = false;
        qsizetype index = 0;
        // What it draws, in canvas coordinates; null when it draws nothing.
        QRectF painted;
        // An item's disc, which names keep clear of.
        std::optional<QRectF> disc;
        // Its name where it would go, and whether it has room there.
        std::optional<FloorLabelPainter::Label> name;
        bool shown = false;
        bool hidden = false;
        bool queued = false;
        quint64 shapeStamp = 0;
        quint64 nameStamp = 0;

        // Drawn (and its name placed) before `other`: items in list order,
        // then zones.
        bool before(const Element &other) const { return zone != other.zone ? !zone : index < other.index; }
    };
    using ShapeGrid = FloorCellGrid<Element, &Element::shapeStamp>;
    using NameGrid = FloorCellGrid<Element, &Element::nameStamp>;

    // What an element draws and names, from the lists as they are now.
    struct State
    {
        QRectF painted;
        std::optional<QRectF> disc;
        std::optional<FloorLabelPainter::Label> name;
        bool hidden = false;
    };

    void rebuild();
    State stateOf(const Element &element) const;
    void file(Element &element, State state);
    // Takes the element out of the grids, marking what it drew.
    void unfile(Element &element);
    // Makes the element what the lists say now, marking what that changed.
    void refresh(Element &element);
    void clear(Element &element);
    void followHiddenItem();
    static void renumber(std::vector<std::unique_ptr<Element>> &list, qsizetype from);
    static bool later(const Element *a, const Element *b);
    // Queues the names overlapping `rect` (after `after` only, when given).
    void queueNamesOver(const QRectF &rect, const Element *after);
    void settleNames();
    bool hasRoom(Element &element);

    void markGround(const QRectF &rect);
    void markTop(const QRectF &rect);
    void markPending();
    QRect devicePixels(const QRectF &rect) const;
    QRectF canvasArea(const QRect &pixels) const;
    static void copyPart(const QImage &from, QImage &to, const QRect &part);
    QList<Element *> shapesIn(const QRectF &rect, bool zones);
    void paintAll();
    void paintParts();
    void clipTo(QPainter &painter, const QRect &part) const;
    void paintGround(const QRect &part);
    void paintTop(const QRect &part);

    const QList<FloorItem> &m_items;
    const QList<FloorZone> &m_zones;
    const QList<QPointF> &m_pendingPoints;
    qsizetype m_hiddenItem = -1;

    QSize m_pixels;
    qreal m_ratio = 1;
    QRectF m_canvas;
    bool m_built = false;

    QImage m_ground;
    QImage m_top;
    QImage m_scratch;
    QList<QPointF> m_pendingDrawn;
    std::vector<std::unique_ptr<Element>> m_itemElements;
    std::vector<std::unique_ptr<Element>> m_zoneElements;
    Element *m_hiddenElement = nullptr;
    ShapeGrid m_shapes;
    NameGrid m_names;
    QHash<QString, qreal> m_widths;
    std::optional<FloorLabelPainter::Measure> m_measure;
    // Names to look at again, lowest drawing order first.
    std::vector<Element *> m_queue;

    QList<QRectF> m_groundDirty; // canvas coordinates
    QList<QRectF> m_topDirty;
    QList<QRect> m_lastRedrawn;
    int m_fullPaints = 0;
    int m_partialPaints = 0;
};
