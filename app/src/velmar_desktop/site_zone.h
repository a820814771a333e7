#pragma once

#include <QList>
#include <QPointF>
#include <QString>

#include <memory>

// A no-go zone or geofence of a saved floor plan, as the building view
// draws it on its level's floor.
struct SiteZone final
{
    QString name;
    bool noGo = false;
    int level = 1;
    // Corners as plan fractions (x across, y along), in drawing order.
    QList<QPointF> points;

    friend bool operator==(const SiteZone &, const SiteZone &) = default;
};

using SiteZoneList = QList<SiteZone>;
// Shared and never changed, like the mark list; a reload makes a new one.
using SiteZoneListPtr = std::shared_ptr<const SiteZoneList>;
