#pragma once

#include "worker_simulation/name_set.h"
#include "worker_simulation/simulation_holder.h"

#include <QMap>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <memory>
#include <optional>

class SiteModel;

// The employee simulation of the desktop: publishes either the manual
// simulation of the site model or the running five-minute demonstration
// into the simulation holder.
//
// The site model must outlive this object. `changed` follows every
// publication; the desktop redraws on it.
class EmployeeSimulation final : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds demonstrationDuration{std::chrono::seconds(300)};
    static constexpr int namesPerLevel = 2;
    // Shown by the desktop for 4 seconds when a demonstration starts.
    static constexpr const char *startedMessage
        = "Employee simulation active for 5 minutes. No live tracking is used.";

    explicit EmployeeSimulation(SiteModel *site, QObject *parent = nullptr);

    SimulationHolder *simulation() { return &m_simulation; }
    const SimulationHolder *simulation() const { return &m_simulation; }

    // Names per level of the running demonstration; none in the manual state.
    const std::optional<LevelNames> &demonstration() const { return m_demonstration; }
    bool demonstrationActive() const { return m_demonstration.has_value(); }
    // Names per level in the last published value; empty before the first.
    const std::shared_ptr<const QMap<int, int>> &simulatedCounts() const { return m_counts; }

    void publishSimulation();
    // A worker switched on or off in the floor worker list of `level`.
    void onSimulatedChanged(int level, const QString &name, bool detected);
    // Picks names from the site model's worker lists and runs for the
    // demonstration duration from now (a running one starts over).
    void startDemonstration();

    // Tests only: a shorter demonstration.
    void setDemonstrationDurationForTesting(std::chrono::milliseconds duration);

signals:
    void changed();

private:
    void endDemonstration();

    SiteModel *m_site;
    SimulationHolder m_simulation;
    std::optional<LevelNames> m_demonstration;
    std::shared_ptr<const QMap<int, int>> m_counts = std::make_shared<const QMap<int, int>>();
    QTimer m_timer;
};
