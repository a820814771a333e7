#include "building_view_state.h"

#include "velmar_desktop/building_painter.h"

#include <algorithm>
#include <cmath>

double BuildingViewState::normalizeRotation(double radians)
{
    return std::atan2(std::sin(radians), std::cos(radians));
}

double BuildingViewState::clampZoom(double zoom)
{
    return std::clamp(zoom, minZoom, maxZoom);
}

void BuildingViewState::dragBy(double dx)
{
    m_rotation = normalizeRotation(m_rotation + dx * dragSpeed);
}

void BuildingViewState::pinchTo(double scale, QPointF fixedPoint)
{
    zoomTo(m_zoomAtGestureStart * scale, fixedPoint);
}

void BuildingViewState::zoomTo(double zoom, QPointF fixedPoint)
{
    // The view scales about the canvas centre moved by the pan; moving the
    // pan by the change of the fixed point's offset keeps that point still.
    const double next = clampZoom(zoom);
    m_pan = fixedPoint - (fixedPoint - m_pan) * (next / m_zoom);
    m_zoom = next;
}

void BuildingViewState::zoomIn()
{
    zoomTo(m_zoom + zoomStep);
}

void BuildingViewState::zoomOut()
{
    zoomTo(m_zoom - zoomStep);
}

bool BuildingViewState::tap(const BuildingPainter &painter, QPointF point, QSizeF size)
{
    std::optional<QString> label = painter.hit(point, size);
    if (!label)
        return false;
    m_selected = std::move(label);
    return true;
}

void BuildingViewState::reset()
{
    m_rotation = initialRotation;
    m_zoom = 1;
    m_pan = QPointF();
    m_selected.reset();
}
