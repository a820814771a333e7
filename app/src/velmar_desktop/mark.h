#pragma once

#include "velmar_desktop/marker_type.h"
#include "velmar_desktop/v.h"

#include <QList>
#include <QString>

#include <memory>

// One marker of the building view, made from a saved floor plan item. The
// label (item name, " · Level ", level) identifies it for selection and
// alert highlighting.
struct Mark final
{
    V position;
    QString label;
    MarkerType type;
    int level = 1;

    friend bool operator==(const Mark &, const Mark &) = default;
};

using MarkList = QList<Mark>;
// Published mark lists are shared and never changed; a reload makes a new one.
using MarkListPtr = std::shared_ptr<const MarkList>;
