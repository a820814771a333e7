#include "workforce_management/workforce_directory.h"

#include <QSet>

namespace {

bool isOpen(const WorkforceJson &assignment)
{
    return workforceMemberAbsent(assignment, "validTo");
}

const WorkforceJson &member(const WorkforceJson &snapshot, const char *key)
{
    static const WorkforceJson absent;
    if (!snapshot.is_object())
        return absent;
    const auto it = snapshot.find(key);
    return it == snapshot.end() ? absent : *it;
}

} // namespace

std::vector<WorkforceJson> workforceRows(const WorkforceJson &value)
{
    std::vector<WorkforceJson> rows;
    if (!value.is_array())
        return rows;
    for (const WorkforceJson &element : value) {
        if (element.is_object())
            rows.push_back(element);
    }
    return rows;
}

bool WorkforceDirectory::hasCapability(const WorkforceJson &snapshot)
{
    const WorkforceJson &value = member(snapshot, "capability");
    return value.is_string() && value.get_ref<const std::string &>() == capability;
}

WorkforceDirectory::WorkforceDirectory(const WorkforceJson &snapshot)
    : m_people(workforceRows(member(snapshot, "people")))
    , m_contractors(workforceRows(member(snapshot, "contractors")))
    , m_assignments(workforceRows(member(snapshot, "assignments")))
    , m_registeredBrisels(workforceRows(member(snapshot, "registeredBrisels")))
{
    QSet<QString> issued;
    for (int i = 0; i < int(m_assignments.size()); ++i) {
        const WorkforceJson &assignment = m_assignments[size_t(i)];
        m_assignmentsByPerson[workforceMemberText(assignment, "personId")].push_back(i);
        if (isOpen(assignment))
            issued.insert(workforceMemberText(assignment, "deviceMac").toLower());
    }
    for (int i = 0; i < int(m_registeredBrisels.size()); ++i) {
        const WorkforceJson &tracker = m_registeredBrisels[size_t(i)];
        const QString mac = workforceMemberText(tracker, "mac").toLower();
        if (!m_firstTrackerByMac.contains(mac))
            m_firstTrackerByMac.insert(mac, i);
        if (!issued.contains(mac))
            m_available.push_back(tracker);
    }
}

const WorkforceJson *WorkforceDirectory::current(const QString &personId) const
{
    const auto it = m_assignmentsByPerson.constFind(personId);
    if (it == m_assignmentsByPerson.constEnd())
        return nullptr;
    for (const int index : *it) {
        if (isOpen(m_assignments[size_t(index)]))
            return &m_assignments[size_t(index)];
    }
    return nullptr;
}

std::vector<const WorkforceJson *> WorkforceDirectory::history(const QString &personId) const
{
    std::vector<const WorkforceJson *> result;
    const auto it = m_assignmentsByPerson.constFind(personId);
    if (it == m_assignmentsByPerson.constEnd())
        return result;
    result.reserve(it->size());
    for (const int index : *it)
        result.push_back(&m_assignments[size_t(index)]);
    return result;
}

QString WorkforceDirectory::deviceName(const QString &mac) const
{
    const auto it = m_firstTrackerByMac.constFind(mac.toLower());
    if (it == m_firstTrackerByMac.constEnd())
        return mac;
    const WorkforceJson &tracker = m_registeredBrisels[size_t(*it)];
    if (workforceMemberAbsent(tracker, "name"))
        return mac;
    return workforceMemberText(tracker, "name");
}
