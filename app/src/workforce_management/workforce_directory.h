#pragma once

// The parsed workforce snapshot: four lists from the reply and the queries
// the screens make while drawing. Immutable once built, so it indexes itself
// once; every query answers as a scan of its list in order would.
//
// Closed assignments are only read for a person's history, when a sheet
// opens, and are most of a large reply: they are kept as compact JSON text
// and parsed when asked for, which holds a site in a fraction of the memory
// of a tree.

#include "workforce_management/workforce_text.h"

#include <QHash>
#include <QString>

#include <optional>
#include <string>
#include <vector>

// The elements of a JSON list that are objects, in order; anything else gives
// an empty list. The second form moves them out of the list.
std::vector<WorkforceJson> workforceRows(const WorkforceJson &value);
std::vector<WorkforceJson> workforceRows(WorkforceJson &&value);

class WorkforceDirectory final
{
public:
    static constexpr const char *capability = "orvel-workforce-v2";

    WorkforceDirectory() = default;
    explicit WorkforceDirectory(const WorkforceJson &snapshot);
    // Takes the rows out of the snapshot instead of copying them.
    explicit WorkforceDirectory(WorkforceJson &&snapshot);

    // True when the snapshot carries exactly the capability this client speaks.
    static bool hasCapability(const WorkforceJson &snapshot);

    const std::vector<WorkforceJson> &people() const { return m_people; }
    const std::vector<WorkforceJson> &contractors() const { return m_contractors; }
    size_t assignmentCount() const { return m_assignmentCount; }
    const std::vector<WorkforceJson> &registeredBrisels() const { return m_registeredBrisels; }

    // Registered trackers without an open assignment, in register order.
    const std::vector<WorkforceJson> &availableBrisels() const { return m_available; }
    // The person's first open assignment in list order.
    const WorkforceJson *current(const QString &personId) const;
    // Every assignment of the person, open or closed, in list order.
    std::vector<WorkforceJson> history(const QString &personId) const;
    // The tracker's label, or `mac` unchanged when it has none.
    QString deviceName(const QString &mac) const;

private:
    void index(std::vector<WorkforceJson> assignments);

    std::vector<WorkforceJson> m_people;
    std::vector<WorkforceJson> m_contractors;
    std::vector<WorkforceJson> m_registeredBrisels;

    size_t m_assignmentCount = 0;
    std::vector<WorkforceJson> m_openAssignments;
    std::string m_closedText;                        // every closed assignment, one after another
    std::vector<std::pair<quint32, quint32>> m_closedSpans; // offset and length in m_closedText
    // Per person, in list order: n >= 0 is open assignment n, n < 0 closed
    // assignment -1 - n.
    QHash<QString, std::vector<int>> m_assignmentsByPerson;

    std::vector<WorkforceJson> m_available;
    QHash<QString, int> m_firstTrackerByMac; // lower-cased mac → first position
};
