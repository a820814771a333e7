#pragma once

#include "worker_simulation/worker_simulation.h"

#include <functional>
#include <vector>

// Holds the current WorkerSimulation and tells listeners about every new
// value. put() calls every listener before it returns.
//
//     int id = holder->addListener([this] { rebuild(holder->value()); });
//     ...
//     holder->removeListener(id);   // when the listening screen closes
class SimulationHolder final
{
public:
    using Listener = std::function<void()>;

    SimulationHolder();
    SimulationHolder(const SimulationHolder &) = delete;
    SimulationHolder &operator=(const SimulationHolder &) = delete;

    // Never null; the first value has no levels and no demonstration.
    const WorkerSimulationPtr &value() const { return m_value; }
    void put(WorkerSimulationPtr value);

    // Returns an id for removeListener. A listener removed while the
    // listeners are being called is not called any more.
    int addListener(Listener listener);
    void removeListener(int id);

private:
    struct Entry
    {
        int id;
        Listener listener;
    };

    WorkerSimulationPtr m_value;
    std::vector<Entry> m_listeners;
    int m_nextId = 1;
};
