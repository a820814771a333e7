/*
 * Turns the workforce snapshot into lists and lookup tables that the screens can query without
 * scanning. Both constructors pull out the people, contractors and trackers first and then hand
 * the assignments to index(), which splits them into open ones, kept as JSON trees, and closed
 * ones, kept as text. A table of signed numbers per person ties the two stores together in list
 * order, and the queries read it back. Members that are missing or of the wrong type simply become
 * empty lists.
 */
#include "workforce_management/workforce_directory.h"

#include <QSet>

namespace {

// Only the absence of validTo counts; its value is not compared with the clock.
bool isOpen(const WorkforceJson &assignment)
{
    return workforceMemberAbsent(assignment, "validTo");
}

// Gives a reference, so a missing key needs an object that outlives the call: the static null,
// which workforceRows() turns into an empty list.
const WorkforceJson &member(const WorkforceJson &snapshot, const char *key)
{
    static const WorkforceJson absent;
    if (!snapshot.is_object())
        return absent;
    const auto it = snapshot.find(key);
    return it == snapshot.end() ? absent : *it;
}

// Leaves a moved-from value under the key, so each key can be taken only once.
WorkforceJson takeMember(WorkforceJson &snapshot, const char *key)
{
    if (!snapshot.is_object())
        return {};
    const auto it = snapshot.find(key);
    return it == snapshot.end() ? WorkforceJson() : std::move(*it);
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

std::vector<WorkforceJson> workforceRows(WorkforceJson &&value)
{
    std::vector<WorkforceJson> rows;
    if (!value.is_array())
        return rows;
    rows.reserve(value.size());
    for (WorkforceJson &element : value) {
        if (element.is_object())
            rows.push_back(std::move(element));
    }
    return rows;
}

bool WorkforceDirectory::hasCapability(const WorkforceJson &snapshot)
{
    const WorkforceJson &value = member(snapshot, "capability");
    // The type test must come first: get_ref() throws on a value that is not a string.
    return value.is_string() && value.get_ref<const std::string &>() == capability;
}

WorkforceDirectory::WorkforceDirectory(const WorkforceJson &snapshot)
    : m_people(workforceRows(member(snapshot, "people")))
    , m_contractors(workforceRows(member(snapshot, "contractors")))
    , m_registeredBrisels(workforceRows(member(snapshot, "registeredBrisels")))
{
    // index() reads m_registeredBrisels to work out the free trackers, so it runs after the
    // initialisers have filled that list.
    index(workforceRows(member(snapshot, "assignments")));
}

WorkforceDirectory::WorkforceDirectory(WorkforceJson &&snapshot)
    : m_people(workforceRows(takeMember(snapshot, "people")))
    , m_contractors(workforceRows(takeMember(snapshot, "contractors")))
    , m_registeredBrisels(workforceRows(takeMember(snapshot, "registeredBrisels")))
{
    index(workforceRows(takeMember(snapshot, "assignments")));
}

// For a person whose assignments are open, closed, closed, and who comes first in the list, the
// slots are 0, -1, -2. The shift by one keeps closed number 0 apart from open number 0.
void WorkforceDirectory::index(std::vector<WorkforceJson> assignments)
{
    m_assignmentCount = assignments.size();
    QSet<QString> issued;
    for (WorkforceJson &assignment : assignments) {
        std::vector<int> &ofPerson = m_assignmentsByPerson[workforceMemberText(assignment, "personId")];
        if (isOpen(assignment)) {
            // Read before the assignment is moved away below. Both sides of the comparison are
            // lower-cased, so a tracker written in other letter case still counts as issued.
            issued.insert(workforceMemberText(assignment, "deviceMac").toLower());
            ofPerson.push_back(int(m_openAssignments.size()));
            m_openAssignments.push_back(std::move(assignment));
        } else {
            const std::string text = assignment.dump();
            ofPerson.push_back(-1 - int(m_closedSpans.size()));
            // The offset is the text's size before appending. Texts of 120 and 90 bytes give the
            // spans (0, 120) and (120, 90).
            m_closedSpans.emplace_back(quint32(m_closedText.size()), quint32(text.size()));
            m_closedText += text;
            assignment = WorkforceJson(); // freed as we go
        }
    }
    m_closedText.shrink_to_fit();
    for (int i = 0; i < int(m_registeredBrisels.size()); ++i) {
        const WorkforceJson &tracker = m_registeredBrisels[size_t(i)];
        const QString mac = workforceMemberText(tracker, "mac").toLower();
        // With a repeated mac the first row supplies the name, as a scan in order would.
        if (!m_firstTrackerByMac.contains(mac))
            m_firstTrackerByMac.insert(mac, i);
        if (!issued.contains(mac))
            m_available.push_back(tracker);
    }
}

// The pointer leads into this directory's own list and is valid only while the directory lives.
// Null means the person is unknown or has closed assignments only.
const WorkforceJson *WorkforceDirectory::current(const QString &personId) const
{
    const auto it = m_assignmentsByPerson.constFind(personId);
    if (it == m_assignmentsByPerson.constEnd())
        return nullptr;
    for (const int slot : *it) {
        if (slot >= 0)
            return &m_openAssignments[size_t(slot)];
    }
    return nullptr;
}

std::vector<WorkforceJson> WorkforceDirectory::history(const QString &personId) const
{
    std::vector<WorkforceJson> result;
    const auto it = m_assignmentsByPerson.constFind(personId);
    if (it == m_assignmentsByPerson.constEnd())
        return result;
    result.reserve(it->size());
    for (const int slot : *it) {
        if (slot >= 0) {
            result.push_back(m_openAssignments[size_t(slot)]);
        } else {
            // Reverses the shift made in index(): slot -3 is closed assignment 2. Each call parses
            // the text anew, so the cost grows with the person's closed assignments.
            const auto [offset, length] = m_closedSpans[size_t(-1 - slot)];
            result.push_back(WorkforceJson::parse(m_closedText.data() + offset, m_closedText.data() + offset + length));
        }
    }
    return result;
}

// The lookup ignores letter case, but a fallback returns the mac exactly as it was passed in.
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
