#pragma once

// Draws one level's floor plan on a canvas whose proportions are the plan's:
// background, a ten-by-ten grid, finished zones, the zone being drawn, the
// items as coloured discs with their kind's glyph, and an outline. A plan
// point (x, y) in fractions lands at (x·W, y·H). No texts are drawn.
//
// The painter holds the editor's lists by reference and never changes them;
// elements missing what it reads (a hand-edited document) are skipped.

#include "floor_editor/floor_item.h"
#include "floor_editor/floor_zone.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QSizeF>

class FloorDotSprites;
class FloorTintFill;
class FloorZoneRaster;
class QPainter;

class FloorPainter final
{
public:
    static constexpr QRgb backgroundColor = 0xFF193A4D;
    static constexpr QRgb gridColor = 0xFF315264;
    static constexpr QRgb outlineColor = 0xFF4AD5E9;
    static constexpr QRgb noGoZoneColor = 0xFFFF514C;
    static constexpr QRgb zoneColor = 0xFF4AD5E9; // geofences, other kinds, the zone being drawn
    static constexpr qreal itemRadius = 14;
    static constexpr qreal glyphSize = 17;
    static constexpr qreal cornerRadius = 4;

    FloorPainter(const QList<FloorItem> &items, const QList<FloorZone> &zones,
                 const QList<QPointF> &pendingPoints);

    void paint(QPainter &painter, const QSizeF &size) const;
    // paint() in two parts, one over the other: the ground (background,
    // grid, zones, the zone being drawn) and the top (items and outline).
    // A view that keeps the ground between changes of the items redraws
    // only the top.
    void paintGround(QPainter &painter, const QSizeF &size) const;
    void paintTop(QPainter &painter, const QSizeF &size) const;
    // Only the items (the discs with their glyphs), in list order.
    void paintItems(QPainter &painter, const QSizeF &size) const;

    // Item discs are drawn once per kind and device pixel ratio and kept
    // for later paints by any painter; this drops them (they are drawn
    // again when next needed).
    static void forgetKeptItemImages();

    // Leaves one item out of what is drawn (the one being dragged, which is
    // drawn on its own above the rest); -1 draws every item.
    void setHiddenItem(qsizetype index) { m_hiddenItem = index; }

    // Large plans draw their zones, and many items, on several threads at
    // once, each thread a band of the image's rows, with the same pixels as
    // on one. 0 picks
    // the number of bands from the plan and the machine, 1 keeps the zones
    // on the calling thread, more asks for that many bands where the target
    // allows them.
    void setBandCount(int bands) { m_bandCount = bands; }

    // The lists are shared and changed in place, so a new painter cannot tell
    // whether anything changed: always repaint.
    bool shouldRepaint(const FloorPainter &) const { return true; }

private:
    // How many bands to draw zones or items in; `many` says whether there
    // are enough of them to be worth bands when the count is left open.
    int bandCount(QPainter &painter, bool many) const;
    void paintZones(QPainter &painter, const QSizeF &size) const;
    void paintZonesInBands(QPainter &painter, const QSizeF &size, int bands) const;
    // Closed and filled when given a fill; the fill laid on by `raster`
    // where given and the zone lies where it draws.
    void paintZone(QPainter &painter, const QSizeF &size, const QList<QPointF> &corners, QColor color,
                   FloorTintFill *fill, FloorDotSprites &dots, FloorZoneRaster *raster = nullptr) const;

    const QList<FloorItem> &m_items;
    const QList<FloorZone> &m_zones;
    const QList<QPointF> &m_pendingPoints;
    qsizetype m_hiddenItem = -1;
    int m_bandCount = 0;
};
