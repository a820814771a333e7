#pragma once

// The floor worker list of one level: the level's listed workers with the
// names the employee simulation counts as detected there. In setup mode the
// user adds and removes workers and switches a simulated detection per
// listed worker; in info mode the screen only shows. Nothing here is a live
// detection.
//
// The screen listens to the desktop's simulation holder from its opening
// until it closes, and never puts a value into it: a switch calls
// `onSimulatedChanged`, and the desktop publishes the new simulation.
//
//     auto *screen = new FloorWorkers(level, infoMode, simulation->simulation(),
//                                     [simulation, level](const QString &name, bool detected) {
//                                         simulation->onSimulatedChanged(level, name, detected);
//                                     },
//                                     simulation);   // the holder's owner, a QObject
//     co_await navigation()->push(screen);

#include "floor_workers/floor_workers_state.h"
#include "ui/screen.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QStringList>

#include <functional>

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class SimulationHolder;

class FloorWorkers final : public Screen
{
    Q_OBJECT

public:
    using SimulatedChanged = std::function<void(const QString &name, bool detected)>;

    static constexpr int maximumNameLength = 80;
    static constexpr int maximumColumnWidth = 760;
    static constexpr const char *loadFailedText = "Could not load workers for this floor.";
    static constexpr const char *saveFailedText = "Could not save worker access.";
    static constexpr const char *duplicateText = "That worker is already listed on this floor.";
    static constexpr const char *emptyText = "No workers have been added to this floor.";

    // "velmar.floor.workers.v1." followed by the level number.
    static QString storageKey(int level);

    // `simulation` must outlive the screen, or be owned by
    // `simulationOwner`, after whose destruction the screen leaves the
    // holder alone. Without an owner, the root screen of the stack it is
    // shown on (the desktop, which lends the holder) is taken as the owner,
    // since the stack may release its root first.
    FloorWorkers(int level, bool infoMode, SimulationHolder *simulation, SimulatedChanged onSimulatedChanged,
                 QObject *simulationOwner = nullptr, QWidget *parent = nullptr);
    ~FloorWorkers() override;

    int level() const { return m_level; }
    bool infoMode() const { return m_infoMode; }
    const FloorWorkersState &state() const { return m_state; }

    // The "Add worker" action: asks for a name and writes the longer list.
    QCoro::Task<> add();
    // Stores `next` and takes it over; a removed worker that was simulated
    // is switched off on every level.
    QCoro::Task<> write(QStringList next);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QCoro::Task<> load();
    void simulationUpdated();
    void setSimulated(const QString &name, bool on);
    void releaseSimulation();
    void rebuild();
    void buildList();

    int m_level;
    bool m_infoMode;
    SimulationHolder *m_simulation;
    SimulatedChanged m_onSimulatedChanged;
    bool m_hasSimulationOwner;
    QPointer<QObject> m_simulationOwner;
    int m_listenerId = 0;
    FloorWorkersState m_state;

    QVBoxLayout *m_bodyLayout = nullptr;
    QWidget *m_busy = nullptr;
    QLabel *m_loadError = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_column = nullptr;
    QVBoxLayout *m_columnLayout = nullptr;
};
