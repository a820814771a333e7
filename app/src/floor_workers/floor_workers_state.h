#pragma once

// The state of one opening of the floor worker list, and the rules the
// screen draws from it. Membership is exact (case-sensitive) everywhere;
// only the duplicate check of a new name ignores case.

#include "worker_simulation/name_set.h"
#include "worker_simulation/worker_simulation.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

class FloorWorkersState final
{
public:
    enum class Status {
        NotDetected,     // listed, not simulated
        Simulated,       // listed and simulated
        DemoOnly,        // simulated without being listed (a demonstration name)
    };

    struct Card
    {
        QString name;
        Status status;
        bool listed; // only listed names get a switch and a remove button

        friend bool operator==(const Card &, const Card &) = default;
    };

    static constexpr QRgb mutedColour = 0xFFA5BAC9;
    static constexpr QRgb accentColour = 0xFF4AD5E9;

    static QString statusText(Status status);
    static QColor statusColour(Status status);

    // A copy of the names simulated on `level`; empty when there is none.
    static NameSet simulatedOn(const WorkerSimulation &simulation, int level);

    QStringList workers;
    NameSet simulated;
    bool demonstrationActive = false;
    bool loading = true;
    bool saving = false;
    bool loadFailed = false;

    // Listed names in list order, then simulated names that are not listed.
    QList<Card> cards() const;
    bool isEmpty() const { return workers.isEmpty() && simulated.isEmpty(); }
    // True when `name` equals a listed name ignoring case.
    bool isListedIgnoringCase(const QString &name) const;
    // The list without every entry equal to `name`.
    QStringList without(const QString &name) const;
    bool switchesEnabled() const { return !saving && !demonstrationActive; }

    // "2 simulated on this floor"
    QString simulatedCountText() const;
    // The simulation note with the number of listed workers.
    QString countsText() const;
    // The setup hint shown under a non-empty list.
    QString hintText() const;
};
