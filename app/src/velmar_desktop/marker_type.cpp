/*
 * Holds the fixed table of marker kinds and looks a kind up by name. The table is built on the
 * first call and lives until the program ends, so the row pointers handed out stay valid.
 */
#include "marker_type.h"

const std::array<MarkerType, 10> &markerTypes()
{
    static const std::array<MarkerType, 10> table = {{
        {QStringLiteral("Worker"), 0xFF1686EE, Glyph::Worker},
        {QStringLiteral("Cable"), 0xFFFFBD13, Glyph::Cable},
        {QStringLiteral("DB board"), 0xFFEF2924, Glyph::ElectricalServices},
        {QStringLiteral("Container"), 0xFF00A348, Glyph::InventoryBox},
        {QStringLiteral("Lift"), 0xFF862DC0, Glyph::Lift},
        {QStringLiteral("Custom item"), 0xFF7C8C9A, Glyph::ObjectView3d},
        {QStringLiteral("Alert / event"), 0xFFEF2924, Glyph::Warning},
        {QStringLiteral("Armed response inactive"), 0xFF7C8C9A, Glyph::Shield},
        {QStringLiteral("Armed response active"), 0xFF00A348, Glyph::VerifiedUser},
        {QStringLiteral("Response vehicle"), 0xFF155296, Glyph::PoliceCar},
    }};
    return table;
}

const MarkerType *findMarkerType(const QString &name)
{
    // The comparison is case sensitive: "Lift" gives the fifth row, "lift" gives null.
    for (const MarkerType &type : markerTypes()) {
        if (type.name == name)
            return &type;
    }
    return nullptr;
}
