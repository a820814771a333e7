#pragma once

#include "worker_simulation/name_set.h"

#include <memory>

// The simulated names per level and whether the demonstration runs. A value
// never changes after it is made; a change publishes a new one.
class WorkerSimulation final
{
public:
    WorkerSimulation() = default;
    WorkerSimulation(LevelNames simulatedByLevel, bool demonstrationActive)
        : m_simulatedByLevel(std::move(simulatedByLevel))
        , m_demonstrationActive(demonstrationActive)
    {}

    // After the first publication: an entry for each of the levels 1 to 4.
    const LevelNames &simulatedByLevel() const { return m_simulatedByLevel; }
    bool demonstrationActive() const { return m_demonstrationActive; }

private:
    LevelNames m_simulatedByLevel;
    bool m_demonstrationActive = false;
};

using WorkerSimulationPtr = std::shared_ptr<const WorkerSimulation>;

// The name map of a published value, sharing its ownership, so that a
// painter can tell whether it was given the very same names.
inline std::shared_ptr<const LevelNames> simulatedNames(const WorkerSimulationPtr &simulation)
{
    if (!simulation)
        return {};
    return std::shared_ptr<const LevelNames>(simulation, &simulation->simulatedByLevel());
}
