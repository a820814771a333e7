#pragma once

#include "velmar_desktop/mark.h"
#include "worker_simulation/name_set.h"
#include "velmar_desktop/v.h"

#include <QColor>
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

class QPainter;

// One filled polygon of the building model.
struct Face final
{
    QList<QPointF> points;
    QColor color;
    double depth = 0;
};

// Draws the site as a stylised four-level building in an oblique parallel
// projection, turned by `rotation` and scaled by `zoom`, with a pin per
// visible mark and the simulated workers on the side walls; and answers the
// geometric questions picking needs. Immutable: make a new one per redraw.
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
                    std::shared_ptr<const LevelNames> simulatedNames);

    double rotation() const { return m_rotation; }
    double zoom() const { return m_zoom; }
    std::optional<int> level() const { return m_level; }
    const std::optional<QString> &selected() const { return m_selected; }
    const MarkList &marks() const { return *m_marks; }

    void paint(QPainter *canvas, QSizeF size) const;

    QPointF project(V point, QSizeF size) const;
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

    // Whether a canvas drawn by `old` must be drawn again by this painter.
    bool shouldRepaint(const BuildingPainter &old) const;

    // The outline of a pin standing at canvas point `anchor`.
    static QPainterPath pinPath(QPointF anchor);

    static constexpr double hitRadius = 22;

private:
    struct SidePanels;

    bool levelVisible(int level) const { return !m_level || *m_level == level; }
    SidePanels sidePanels(QSizeF size) const;
    bool markerVisible(qsizetype index, QSizeF size, const SidePanels &panels) const;
    void paintGrid(QPainter *canvas, QSizeF size) const;
    void paintFaces(QPainter *canvas, QSizeF size) const;
    void paintSidePanels(QPainter *canvas, QSizeF size) const;
    void paintSimulatedWorkers(QPainter *canvas, QSizeF size) const;
    void paintPins(QPainter *canvas, QSizeF size, const SidePanels &panels) const;
    static void drawPin(QPainter *canvas, QPointF anchor, const MarkerType &type, bool selected,
                        bool alerted);

    double m_rotation;
    double m_zoom;
    std::optional<int> m_level;
    std::optional<QString> m_selected;
    MarkListPtr m_marks;
    std::shared_ptr<const Labels> m_alertLabels;
    std::shared_ptr<const Counts> m_simulatedCounts;
    std::shared_ptr<const LevelNames> m_simulatedNames;

    double m_sin;
    double m_cos;
    // Per mark, its rank among the marks of its level and their number;
    // worked out once so that painting and picking stay linear.
    std::vector<int> m_rank;
    QMap<int, int> m_levelMarkCount;
};
