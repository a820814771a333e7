#pragma once

// The asset kinds that can be placed on a floor plan, in the order of the
// editor's tools, with the colour and glyph the painter draws them in.

#include "ui/icon_glyphs.h"

#include <QList>
#include <QRgb>
#include <QString>

#include <string_view>

struct AssetKind
{
    QString name;
    QRgb color;
    Glyph glyph;
};

// "Cable", "DB board", "Container", "Lift", "Custom item".
const QList<AssetKind> &assetKinds();

// The row for a stored "type"; a kind missing from the table is drawn as a
// custom item.
const AssetKind &assetKindFor(const QString &type);
const AssetKind &assetKindFor(std::string_view typeUtf8);
