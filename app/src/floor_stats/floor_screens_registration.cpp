/*
 * Gives VelmarDesktop three factories that build the floor screens on demand; no widget is made
 * here.
 */
#include "floor_stats/floor_screens_registration.h"

#include "floor_stats/floor_stats.h"
#include "floor_stats/floor_summary.h"
#include "floor_workers/floor_workers.h"
#include "velmar_desktop/velmar_desktop.h"

void registerFloorScreens()
{
    VelmarDesktop::floorStatsFactory = [](int level) -> Screen * { return new FloorStats(level); };
    VelmarDesktop::floorSummaryFactory = [](int level, bool infoMode) -> QWidget * {
        return new FloorSummary(level, infoMode);
    };
    // The callback arrives by value and is moved on into the screen, while the simulation pointer
    // is passed on without naming an owner for it.
    VelmarDesktop::floorWorkersFactory = [](int level, bool infoMode, SimulationHolder *simulation,
                                            VelmarDesktop::SimulatedChanged onSimulatedChanged) -> Screen * {
        return new FloorWorkers(level, infoMode, simulation, std::move(onSimulatedChanged));
    };
}
