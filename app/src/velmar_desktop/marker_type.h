#pragma once

#include "ui/icon_glyphs.h"

#include <QRgb>
#include <QString>

#include <array>

// A kind of marker of the building view.
struct MarkerType final
{
    QString name;
    QRgb color = 0;
    Glyph icon = Glyph::Place;

    friend bool operator==(const MarkerType &, const MarkerType &) = default;
};

// The ten marker kinds, in legend order. Rows 2 to 6 are the asset kinds
// the floor editor writes.
const std::array<MarkerType, 10> &markerTypes();

// The first row whose name equals `name` exactly, or null.
const MarkerType *findMarkerType(const QString &name);
