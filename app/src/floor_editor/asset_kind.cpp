/*
 * Holds the fixed table of asset kinds and finds a row by name, from a QString or from UTF-8 text.
 * The UTF-8 search runs over a parallel array of names, so it builds no QString, and uses the
 * index found there in assetKinds().
 */
#include "floor_editor/asset_kind.h"

#include <array>
#include <string>

namespace {

// Must keep the names and order of assetKinds(): "Lift" is found at 3 and row 3 is returned.
constexpr std::array<std::string_view, 5> kindNamesUtf8 = {"Cable", "DB board", "Container", "Lift",
                                                           "Custom item"};
constexpr qsizetype customItemRow = 4;

} // namespace

const QList<AssetKind> &assetKinds()
{
    static const QList<AssetKind> kinds = {
        {QStringLiteral("Cable"), 0xFFFFBD13, Glyph::Cable},
        {QStringLiteral("DB board"), 0xFFEF2924, Glyph::ElectricalServices},
        {QStringLiteral("Container"), 0xFF00A348, Glyph::InventoryBox},
        {QStringLiteral("Lift"), 0xFF862DC0, Glyph::Lift},
        {QStringLiteral("Custom item"), 0xFF7C8C9A, Glyph::ObjectView3d},
    };
    return kinds;
}

// The match is exact, so "lift" gives the custom item row.
const AssetKind &assetKindFor(const QString &type)
{
    for (const AssetKind &kind : assetKinds()) {
        if (kind.name == type)
            return kind;
    }
    return assetKinds()[customItemRow];
}

const AssetKind &assetKindFor(std::string_view typeUtf8)
{
    for (std::size_t i = 0; i < kindNamesUtf8.size(); ++i) {
        if (kindNamesUtf8[i] == typeUtf8)
            return assetKinds()[qsizetype(i)];
    }
    return assetKinds()[customItemRow];
}
