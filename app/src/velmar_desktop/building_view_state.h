#pragma once

#include <QPointF>
#include <QSizeF>
#include <QString>

#include <optional>

class BuildingPainter;

// How the building view is turned, zoomed and panned and what is selected,
// with the rules the gestures and the zoom buttons follow. A zoom keeps one
// point of the canvas where it is, given as its offset from the canvas
// centre: the pointer for the wheel and pinches, the centre for the buttons.
class BuildingViewState final
{
public:
    static constexpr double initialRotation = 2.55;
    static constexpr double minZoom = 0.65;
    static constexpr double maxZoom = 1.5;
    static constexpr double zoomStep = 0.1;
    // Radians per logical pixel of horizontal drag.
    static constexpr double dragSpeed = 0.008;

    // atan2(sin a, cos a): within minus pi (excluded) to pi (included).
    static double normalizeRotation(double radians);
    static double clampZoom(double zoom);

    double rotation() const { return m_rotation; }
    double zoom() const { return m_zoom; }
    double zoomAtGestureStart() const { return m_zoomAtGestureStart; }
    const std::optional<QString> &selected() const { return m_selected; }
    // Logical pixels the building is moved from its fitted place.
    QPointF pan() const { return m_pan; }

    void setRotation(double radians) { m_rotation = normalizeRotation(radians); }
    void setSelected(std::optional<QString> label) { m_selected = std::move(label); }
    void setPan(QPointF pan) { m_pan = pan; }

    // Start of a drag or pinch.
    void beginGesture() { m_zoomAtGestureStart = m_zoom; }
    // One-pointer update: `dx` logical pixels of horizontal movement since
    // the previous update; to the right turns the rotation up.
    void dragBy(double dx);
    // Two-pointer update: `scale` is the gesture's scale since its start.
    void pinchTo(double scale, QPointF fixedPoint = {});
    // Sets the zoom (clamped), keeping `fixedPoint` in place.
    void zoomTo(double zoom, QPointF fixedPoint = {});

    void zoomIn();
    void zoomOut();

    // A tap at `point`: selects the pin there; true when the selection was
    // set. A tap on empty space keeps the selection.
    bool tap(const BuildingPainter &painter, QPointF point, QSizeF size);

    // The reset button: rotation, zoom and pan back to the start, no selection.
    void reset();

private:
    double m_rotation = initialRotation;
    double m_zoom = 1;
    double m_zoomAtGestureStart = 1;
    QPointF m_pan;
    std::optional<QString> m_selected;
};
