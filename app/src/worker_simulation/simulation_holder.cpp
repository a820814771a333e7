/*
 * Stores the current simulation and calls the listeners in order of registration whenever put() is
 * called, even with an equal value. The new value is in place before the first call, so listeners
 * can read it through value().
 */
#include "worker_simulation/simulation_holder.h"

#include <algorithm>

SimulationHolder::SimulationHolder()
    : m_value(std::make_shared<const WorkerSimulation>())
{}

void SimulationHolder::put(WorkerSimulationPtr value)
{
    m_value = value ? std::move(value) : std::make_shared<const WorkerSimulation>();
    // Listeners may add or remove listeners while they run.
    std::vector<int> ids;
    ids.reserve(m_listeners.size());
    for (const Entry &entry : m_listeners)
        ids.push_back(entry.id);
    // A listener added during this round has no entry in ids and waits for the next put().
    for (int id : ids) {
        auto it = std::find_if(m_listeners.begin(), m_listeners.end(),
                               [id](const Entry &entry) { return entry.id == id; });
        if (it == m_listeners.end())
            continue;
        Listener listener = it->listener; // survives its own removal
        listener();
    }
}

int SimulationHolder::addListener(Listener listener)
{
    const int id = m_nextId++;
    m_listeners.push_back({id, std::move(listener)});
    return id;
}

void SimulationHolder::removeListener(int id)
{
    std::erase_if(m_listeners, [id](const Entry &entry) { return entry.id == id; });
}
