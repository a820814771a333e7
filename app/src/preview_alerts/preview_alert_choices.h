#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

class KeyValueStore;

// The saved names the alerts screen offers as subjects, per level and
// category, read once from the levels' floor plans and worker lists.
class PreviewAlertChoices final
{
public:
    static constexpr int levelCount = 4;
    static constexpr const char *cableCategory = "Cable";
    static constexpr const char *boardCategory = "DB board";
    static constexpr const char *zoneCategory = "No-go zone";
    static constexpr const char *workerCategory = "Worker";

    PreviewAlertChoices() = default;

    // Reads levels 1 to 4. A floor plan that cannot be parsed contributes
    // what was read before the fault; a worker list or floor plan stored as
    // a value of another kind gives no saved names at all.
    static PreviewAlertChoices read(const KeyValueStore &store);

    // The level's names of the category without repeats, first occurrence
    // first; "Example " and the category when there is none.
    QStringList choices(int level, const QString &category) const;

    bool isEmpty() const { return m_options.isEmpty(); }

private:
    using Categories = QMap<QString, QStringList>;

    static Categories readLevel(const KeyValueStore &store, int level);
    static void readFloorPlan(const QString &text, Categories &categories);

    QMap<int, Categories> m_options;
};
