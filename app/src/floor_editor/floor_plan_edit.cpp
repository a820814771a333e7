/*
 * Turns an edit into the one that undoes it: the before and after halves trade places and
 * insertions and removals swap kinds, while changes and replacements keep theirs, as does the
 * index.
 */
#include "floor_editor/floor_plan_edit.h"

FloorPlanEdit FloorPlanEdit::inverse() const
{
    FloorPlanEdit back = *this;
    std::swap(back.itemBefore, back.itemAfter);
    std::swap(back.zoneBefore, back.zoneAfter);
    std::swap(back.planBefore, back.planAfter);
    switch (kind) {
    case Kind::InsertItem: back.kind = Kind::RemoveItem; break;
    case Kind::RemoveItem: back.kind = Kind::InsertItem; break;
    case Kind::InsertZone: back.kind = Kind::RemoveZone; break;
    case Kind::RemoveZone: back.kind = Kind::InsertZone; break;
    case Kind::ChangeItem:
    case Kind::ChangeZone:
    case Kind::ReplacePlan: break;
    }
    return back;
}
