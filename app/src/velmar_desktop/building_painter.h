#pragma once

#include "velmar_desktop/mark.h"
#include "worker_simulation/name_set.h"
#include "velmar_desktop/site_zone.h"
#include "velmar_desktop/v.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QMap>
#include <QPainterPath>
#include <QPointF>
#include <QSet>
#include <QSizeF>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class PinStates;
class QPainter;

// One filled polygon of the building model.
struct Face final
{
    QList<QPointF> points;
    QColor color;
    double depth = 0;
    int level = 0;
    // The level's floor slab, on which its zones are drawn.
    bool floor = false;
};

// Draws the site as a stylised four-level building in an oblique parallel
// projection, turned by `rotation` and scaled by `zoom`, with a pin per
// visible mark and the simulated workers on the side walls; and answers the
// geometric questions picking needs. Immutable: make a new one per redraw.
//
// The projection's own numbers (baseProject) put the top of the building
// above a canvas of usual proportions, so the result is fitted on top of
// them: at zoom 1 the building, at any rotation, fills the canvas less a
// margin around its centre, and `pan` (logical pixels) moves it from there.
// The pan is limited so that part of the building always stays on the
// canvas (clampPan).
//
// Missing shared inputs (null pointers) count as empty.
class BuildingPainter final
{
public:
    using Counts = QMap<int, int>;
    using Labels = QSet<QString>;

    BuildingPainter(double rotation, double zoom, std::optional<int> level,
                    std::optional<QString> selected, MarkListPtr marks,
                    std::shared_ptr<const Labels> alertLabels,
                    std::shared_ptr<const Counts> simulatedCounts,
                    std::shared_ptr<const LevelNames> simulatedNames, QPointF pan = {},
                    SiteZoneListPtr zones = nullptr,
                    std::shared_ptr<const Labels> zoneAlertLabels = nullptr);

    double rotation() const { return m_rotation; }
    double zoom() const { return m_zoom; }
    std::optional<int> level() const { return m_level; }
    const std::optional<QString> &selected() const { return m_selected; }
    const MarkList &marks() const { return *m_marks; }
    QPointF pan() const { return m_pan; }

    // What paint() keeps between frames: the static building (grid, walls,
    // floors with their zones, windows, worker panels), drawn once for a
    // rotation, zoom, pan, level filter, canvas size and simulation, on the
    // layer's background, and reused until one of them changes; and the
    // pins' states, kept until the marks, alerts or selection change. A
    // canvas owns one and hands it to every painter it paints with.
    class Layer final
    {
    public:
        // An opaque background makes the canvas opaque: the layer covers it.
        explicit Layer(QColor background = Qt::transparent)
            : m_background(background)
        {}

    private:
        friend class BuildingPainter;
        std::shared_ptr<const PinStates> m_pins;
        struct Key
        {
            double rotation;
            double zoom;
            QPointF pan;
            std::optional<int> level;
            QSizeF size;
            double ratio;
            std::shared_ptr<const Counts> counts;
            std::shared_ptr<const LevelNames> names;
            SiteZoneListPtr zones;
            std::shared_ptr<const Labels> zoneAlerts;
        };
        QColor m_background;
        QImage m_image;
        // The whole frame, when it must be drawn on an image first.
        QImage m_frame;
        // The view last painted, and whether the image holds it yet.
        std::optional<Key> m_key;
        bool m_drawn = false;
    };

    // Draws the view; with a layer, the static building comes from it.
    void paint(QPainter *canvas, QSizeF size, Layer *layer = nullptr) const;

    // Model point to canvas point, fitted and panned.
    QPointF project(V point, QSizeF size) const;
    // The projection with the geometry's own numbers, before the fit.
    QPointF baseProject(V point, QSizeF size) const;
    // `pan` limited so that the middle of the visible building stays on a
    // canvas of `size`.
    QPointF clampPan(QPointF pan, QSizeF size) const;
    // Logical pixels per model unit at zoom 1 for a canvas of `size`.
    static double fitScale(QSizeF size);
    double depth(V point) const;
    std::vector<Face> faces(QSizeF size) const;
    static QPainterPath path(const QList<QPointF> &points);
    void details(QPainter *canvas, QSizeF size) const;
    QPainterPath workerSide(int level, QSizeF size) const;
    // The mark at `index` of marks(): where its pin stands, and whether it
    // is drawn and can be picked.
    V markerAnchor(qsizetype index) const;
    bool markerVisible(qsizetype index, QSizeF size) const;
    std::optional<int> hitWorkerSide(QPointF point, QSizeF size) const;
    // The label of the topmost visible pin within reach of `point`.
    std::optional<QString> hit(QPointF point, QSizeF size) const;
    // The same pin as its index in marks().
    std::optional<qsizetype> hitIndex(QPointF point, QSizeF size) const;
    // The indexes of the marks whose pins are drawn, in drawing order.
    std::vector<qsizetype> visibleMarks(QSizeF size) const;
    // A pin's tool tip: its name on the first line, then kind and level.
    static QString describe(const Mark &mark);

    // Whether a canvas drawn by `old` must be drawn again by this painter.
    bool shouldRepaint(const BuildingPainter &old) const;

    // The outline of a pin standing at canvas point `anchor`.
    static QPainterPath pinPath(QPointF anchor);

    // A zone's name, " · Level " and its level: how an active worker-in-zone
    // alert names the zone it is about.
    static QString zoneLabel(const QString &zone, int level);
    // Zones under such an alert are drawn in this colour.
    static constexpr QRgb zoneAlertColor = 0xFFFF6862;

    static constexpr double hitRadius = 22;
    // Room kept free around the fitted building at zoom 1 (pins, halos).
    static constexpr double fitMargin = 24;

private:
    struct SidePanels;
    // The projection worked out for one canvas size.
    struct Frame
    {
        double cos;
        double sin;
        double scale; // logical pixels per model unit
        double originX;
        double originY;
        double lift;
        QPointF map(V p) const
        {
            const double d = p.x * sin + p.z * cos;
            return QPointF(originX + (p.x * cos - p.z * sin) * scale,
                           originY - ((p.y - lift) - 0.32 * d) * scale);
        }
    };

    Frame frame(QSizeF size) const;
    Frame frame(QSizeF size, QPointF pan) const;

    bool levelVisible(int level) const { return !m_level || *m_level == level; }
    SidePanels sidePanels(QSizeF size) const;
    bool markerVisible(qsizetype index, const Frame &f, const SidePanels &panels) const;
    // markerAnchor() with the number of marks on the mark's level given.
    V markerAnchor(const Mark &mark, qsizetype index, int levelMarks) const;
    void paintGrid(QPainter *canvas, QSizeF size) const;
    void paintFaces(QPainter *canvas, QSizeF size) const;
    void paintZones(QPainter *canvas, const Frame &f, int level) const;
    void paintSidePanels(QPainter *canvas, QSizeF size) const;
    void paintSimulatedWorkers(QPainter *canvas, QSizeF size) const;
    void paintStatic(QPainter *canvas, QSizeF size) const;
    bool layerFits(const Layer::Key &key, QSizeF size, double ratio) const;
    void paintPins(QPainter *canvas, QSizeF size, const SidePanels &panels, const PinStates &states) const;
    static void drawPin(QPainter *canvas, QPointF anchor, const MarkerType &type, bool selected,
                        bool alerted);

    double m_rotation;
    double m_zoom;
    QPointF m_pan;
    std::optional<int> m_level;
    std::optional<QString> m_selected;
    MarkListPtr m_marks;
    std::shared_ptr<const Labels> m_alertLabels;
    std::shared_ptr<const Counts> m_simulatedCounts;
    std::shared_ptr<const LevelNames> m_simulatedNames;
    SiteZoneListPtr m_zones;
    std::shared_ptr<const Labels> m_zoneAlertLabels;

    double m_sin;
    double m_cos;
    // Per mark, its rank among the marks of its level and their number;
    // worked out once so that painting and picking stay linear.
    std::vector<int> m_rank;
    QMap<int, int> m_levelMarkCount;
};
