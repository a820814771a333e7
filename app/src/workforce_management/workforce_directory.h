#pragma once

// The parsed workforce snapshot: four lists copied from the reply and the
// queries the screens make while drawing. Immutable once built, so it indexes
// itself once; every query answers as a scan of its list in order would.

#include "workforce_management/workforce_text.h"

#include <QHash>
#include <QString>

#include <optional>
#include <vector>

// The elements of a JSON list that are objects, in order; anything else gives
// an empty list.
std::vector<WorkforceJson> workforceRows(const WorkforceJson &value);

class WorkforceDirectory final
{
public:
    static constexpr const char *capability = "orvel-workforce-v2";

    WorkforceDirectory() = default;
    explicit WorkforceDirectory(const WorkforceJson &snapshot);

    // True when the snapshot carries exactly the capability this client speaks.
    static bool hasCapability(const WorkforceJson &snapshot);

    const std::vector<WorkforceJson> &people() const { return m_people; }
    const std::vector<WorkforceJson> &contractors() const { return m_contractors; }
    const std::vector<WorkforceJson> &assignments() const { return m_assignments; }
    const std::vector<WorkforceJson> &registeredBrisels() const { return m_registeredBrisels; }

    // Registered trackers without an open assignment, in register order.
    const std::vector<WorkforceJson> &availableBrisels() const { return m_available; }
    // The person's first open assignment in list order.
    const WorkforceJson *current(const QString &personId) const;
    // Every assignment of the person, open or closed, in list order.
    std::vector<const WorkforceJson *> history(const QString &personId) const;
    // The tracker's label, or `mac` unchanged when it has none.
    QString deviceName(const QString &mac) const;

private:
    std::vector<WorkforceJson> m_people;
    std::vector<WorkforceJson> m_contractors;
    std::vector<WorkforceJson> m_assignments;
    std::vector<WorkforceJson> m_registeredBrisels;

    std::vector<WorkforceJson> m_available;
    QHash<QString, std::vector<int>> m_assignmentsByPerson; // list positions, in order
    QHash<QString, int> m_firstTrackerByMac;                // lower-cased mac → first position
};
