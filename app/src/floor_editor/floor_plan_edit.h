#pragma once

// One change of a floor plan as the undo history keeps it: enough to make it
// and to take it back without copying the rest of the plan. A whole-plan
// replacement (an imported plan) keeps both plans.

#include "floor_editor/floor_item.h"
#include "floor_editor/floor_zone.h"

#include <QtGlobal>

#include <memory>
#include <optional>

class FloorPlanDocument;

struct FloorPlanEdit
{
    enum class Kind { InsertItem, RemoveItem, ChangeItem, InsertZone, RemoveZone, ChangeZone, ReplacePlan };

    Kind kind = Kind::InsertItem;
    qsizetype index = 0;
    // The element before and after (an insertion has only after, a removal
    // only before).
    std::optional<FloorItem> itemBefore;
    std::optional<FloorItem> itemAfter;
    std::optional<FloorZone> zoneBefore;
    std::optional<FloorZone> zoneAfter;
    std::shared_ptr<const FloorPlanDocument> planBefore;
    std::shared_ptr<const FloorPlanDocument> planAfter;

    // The edit that takes this one back.
    FloorPlanEdit inverse() const;
};

// What an applied edit changed, for views that update only that.
struct FloorPlanChange
{
    enum class Kind { ItemInserted, ItemRemoved, ItemChanged, ZoneInserted, ZoneRemoved, ZoneChanged, Reset };

    Kind kind = Kind::Reset;
    qsizetype index = 0;
    // An item changed only where it lies: nothing a list of names and kinds
    // shows.
    bool onlyMoved = false;
};
