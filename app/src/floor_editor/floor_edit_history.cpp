/*
 * Moves edits between two stacks, newest at the back, and hands the caller the edit to apply.
 * Nothing is applied here, so a taken edit must be applied or the stacks and the plan drift apart.
 */
#include "floor_editor/floor_edit_history.h"

void FloorEditHistory::record(FloorPlanEdit edit)
{
    m_undone.clear();
    m_done.push_back(std::move(edit));
    if (m_done.size() > limit)
        m_done.pop_front();
}

std::optional<FloorPlanEdit> FloorEditHistory::takeUndo()
{
    if (m_done.empty())
        return std::nullopt;
    FloorPlanEdit edit = std::move(m_done.back());
    m_done.pop_back();
    FloorPlanEdit back = edit.inverse();
    m_undone.push_back(std::move(edit));
    return back;
}

std::optional<FloorPlanEdit> FloorEditHistory::takeRedo()
{
    if (m_undone.empty())
        return std::nullopt;
    FloorPlanEdit edit = std::move(m_undone.back());
    m_undone.pop_back();
    // Needs no limit check: undo and redo only move edits across.
    m_done.push_back(edit);
    return edit;
}

void FloorEditHistory::clear()
{
    m_done.clear();
    m_undone.clear();
}
