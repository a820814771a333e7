#pragma once

// The undo and redo stacks of the floor editor. A new edit drops what could
// be redone; the oldest edits are forgotten past a limit, so a long session
// does not keep every plan it imported.

#include "floor_editor/floor_plan_edit.h"

#include <deque>
#include <optional>

class FloorEditHistory final
{
public:
    static constexpr std::size_t limit = 500;

    void record(FloorPlanEdit edit);
    bool canUndo() const { return !m_done.empty(); }
    bool canRedo() const { return !m_undone.empty(); }
    // The edit to apply to take the last one back (it moves to the redo
    // stack), or none.
    std::optional<FloorPlanEdit> takeUndo();
    // The edit to apply again (it moves back to the undo stack), or none.
    std::optional<FloorPlanEdit> takeRedo();
    void clear();

private:
    std::deque<FloorPlanEdit> m_done;
    std::deque<FloorPlanEdit> m_undone;
};
