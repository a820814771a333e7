#pragma once

#include "velmar_desktop/mark.h"
#include "velmar_desktop/site_zone.h"
#include "worker_simulation/name_set.h"

#include <QCoro/QCoroTask>
#include <QMap>
#include <QStringList>

#include <functional>

class KeyValueStore;

// What one reading of the store found.
struct SiteReading final
{
    MarkList marks;
    // The plans' zones, level 1 first; they never count as skipped.
    SiteZoneList zones;
    QMap<int, QStringList> workersByLevel;
    // At least one item was skipped, or the reading failed part way.
    bool skipped = false;
};

// The site as the desktop knows it: the marks and zones made from the saved
// floor plans, each level's worker list and the manually simulated workers.
//
// A load is split in two so that its result can be dropped when the screen
// that asked for it has gone meanwhile:
//
//     SiteReading reading = co_await SiteModel::readSite();
//     if (!self) co_return;
//     model.apply(reading, [&] { simulation.publishSimulation(); });
class SiteModel final
{
public:
    static constexpr int levelCount = 4;
    static QString workersKey(int level);
    static QString planKey(int level);

    // Opens the store and reads all four levels. Never throws: a store that
    // cannot be opened, or a value of another kind, sets `skipped` and ends
    // the reading with what was gathered until then.
    static QCoro::Task<SiteReading> readSite();
    // The synchronous part of readSite, from an open store.
    static SiteReading readStore(const KeyValueStore &store);

    // Takes a finished reading over. Worker lists and the pruning of the
    // manual simulation happen only for a reading without skips; the marks
    // and zones are always replaced. `publish` runs after the marks and before
    // loadSkipped are updated.
    void apply(const SiteReading &reading, const std::function<void()> &publish = {});

    // Switches `name` off on every level (ignoring case) and, when
    // `detected`, on for `level`, so a worker is simulated on one level at most.
    void setManuallySimulated(int level, const QString &name, bool detected);

    const MarkListPtr &marks() const { return m_marks; }
    const SiteZoneListPtr &zones() const { return m_zones; }
    const QMap<int, QStringList> &workersByLevel() const { return m_workersByLevel; }
    const LevelNames &manualSimulation() const { return m_manualSimulation; }
    bool autoDetected() const { return m_autoDetected; }
    bool loadSkipped() const { return m_loadSkipped; }

private:
    // What a reading takes from the store, before any parsing.
    struct StoredSite
    {
        QMap<int, QStringList> workersByLevel;
        QList<std::pair<int, QString>> plans;
        bool skipped = false;
    };
    static StoredSite storedSite(const KeyValueStore &store);
    static SiteReading parseSite(const StoredSite &texts);

    void switchOnSpecialWorker();

    MarkListPtr m_marks = std::make_shared<const MarkList>();
    SiteZoneListPtr m_zones = std::make_shared<const SiteZoneList>();
    QMap<int, QStringList> m_workersByLevel;
    LevelNames m_manualSimulation;
    bool m_autoDetected = false;
    bool m_loadSkipped = false;
};
