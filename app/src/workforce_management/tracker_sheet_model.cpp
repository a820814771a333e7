/*
 * Turns one person's record and a directory snapshot into what the tracker sheet shows and sends,
 * without touching widgets or the network. The person, the snapshot and the current assignment are
 * set at construction; the selected MAC is what the sheet changes later. Texts, choices and
 * history are computed afresh on each call, and controls() combines the held tracker with the
 * saving and pending state it is given. A copy of the model can therefore build a request body on
 * its own.
 */
#include "workforce_management/tracker_sheet_model.h"

#include "workforce_management/workforce_time_text.h"

namespace {

QString textOrNothing(const WorkforceJson &object, std::string_view key)
{
    return workforceMemberAbsent(object, key) ? QString() : workforceMemberText(object, key);
}

// Returns the JSON value itself rather than its text, so its type is kept. A missing member, or an
// object that is no object, gives JSON null.
WorkforceJson memberOrNull(const WorkforceJson &object, const char *key)
{
    if (!object.is_object())
        return nullptr;
    const auto it = object.find(key);
    return it == object.end() ? WorkforceJson() : *it;
}

} // namespace

// A null directory is replaced by an empty one, so the other methods use m_directory without a
// test. The current assignment is looked up through m_directory and m_personId, so both must be
// declared before m_current in the class.
TrackerSheetModel::TrackerSheetModel(WorkforceJson person, std::shared_ptr<const WorkforceDirectory> directory)
    : m_person(std::move(person))
    , m_directory(directory ? std::move(directory) : std::make_shared<const WorkforceDirectory>())
    , m_personId(workforceMemberText(m_person, "id"))
    , m_current(m_directory->current(m_personId))
{
}

// Only an explicit false makes a worker inactive; a missing or non-boolean "active" counts as
// active.
bool TrackerSheetModel::inactive() const
{
    const auto it = m_person.find("active");
    return it != m_person.end() && it->is_boolean() && !it->get<bool>();
}

QString TrackerSheetModel::heading() const
{
    return workforceMemberText(m_person, "displayName");
}

// The separators stay when a part is empty: reference "R1", no employer and team "Steel" give "R1
// ·  · Steel".
QString TrackerSheetModel::detailLine() const
{
    const QString separator = QStringLiteral(" · ");
    return workforceMemberText(m_person, "personRef") + separator + textOrNothing(m_person, "employer") + separator
           + textOrNothing(m_person, "team");
}

QString TrackerSheetModel::issuedLine() const
{
    if (!m_current)
        return QStringLiteral("No Brisel currently issued");
    return QStringLiteral("Issued: ") + m_directory->deviceName(workforceMemberText(*m_current, "deviceMac"));
}

std::vector<TrackerChoice> TrackerSheetModel::choices() const
{
    std::vector<TrackerChoice> result;
    for (const WorkforceJson &tracker : m_directory->availableBrisels()) {
        const QString mac = workforceMemberText(tracker, "mac");
        // A tracker without a name is listed as "Brisel" followed by its MAC, so two unnamed ones
        // can still be told apart.
        const QString name = workforceMemberAbsent(tracker, "name") ? QStringLiteral("Brisel")
                                                                    : workforceMemberText(tracker, "name");
        result.push_back({mac, name + QStringLiteral(" · ") + mac});
    }
    return result;
}

std::vector<TrackerHistoryEntry> TrackerSheetModel::historyEntries() const
{
    std::vector<TrackerHistoryEntry> result;
    for (const WorkforceJson &assignment : m_directory->history(m_personId)) {
        TrackerHistoryEntry entry;
        // An end time that is absent or null marks the assignment as still running, and the
        // subtitle then says so in place of a time.
        entry.open = workforceMemberAbsent(assignment, "validTo");
        entry.title = m_directory->deviceName(workforceMemberText(assignment, "deviceMac"));
        const QString start = workforceTimeText(memberOrNull(assignment, "validFrom"));
        const QString end = entry.open ? QStringLiteral("Currently issued")
                                       : workforceTimeText(memberOrNull(assignment, "validTo"));
        entry.subtitle = start + QStringLiteral(" → ") + end + QLatin1Char('\n') + textOrNothing(assignment, "reason");
        result.push_back(std::move(entry));
    }
    return result;
}

// A stored change with no "action" member reads as an empty string and so does not count as a
// return.
bool TrackerSheetModel::isReturn(const std::optional<WorkforceJson> &pending)
{
    return pending && pending->is_object() && pending->value("action", std::string()) == "return";
}

// Decides which button may retry a pending change. With a pending return the main button is
// disabled and "Retry return" is enabled; with a pending swap it is the other way round, and the
// main button reads "Retry same change". An inactive worker cannot be issued a tracker but can
// still return one.
TrackerSheetControls TrackerSheetModel::controls(bool saving, const std::optional<WorkforceJson> &pending) const
{
    const bool pendingReturn = isReturn(pending);
    TrackerSheetControls c;
    if (saving)
        c.mainLabel = QStringLiteral("Saving…");
    else if (pending)
        c.mainLabel = QStringLiteral("Retry same change");
    else
        c.mainLabel = m_current ? QStringLiteral("Swap Brisel") : QStringLiteral("Issue Brisel");
    c.mainEnabled = !saving && !inactive() && !pendingReturn;
    c.returnVisible = m_current != nullptr;
    c.returnLabel = pendingReturn ? QStringLiteral("Retry return") : QStringLiteral("Return Brisel");
    c.returnEnabled = c.returnVisible && !saving && (!pending || pendingReturn);
    c.pickerEnabled = !saving && !pending;
    c.editEnabled = !saving && !pending;
    return c;
}

// The expected assignment is the one in the snapshot, or null when the worker held none. A return
// carries no "deviceMac". For a swap the reason reads "Site administrator swap from workforce
// workspace".
WorkforceJson TrackerSheetModel::requestBody(const QString &action, const QString &requestId) const
{
    WorkforceJson body = WorkforceJson::object();
    body["requestId"] = requestId.toStdString();
    body["action"] = action.toStdString();
    body["personId"] = m_personId.toStdString();
    // As the snapshot gave it: a number stays a number.
    body["expectedAssignmentId"] = m_current ? memberOrNull(*m_current, "id") : WorkforceJson();
    if (action != QLatin1String("return"))
        body["deviceMac"] = m_selectedMac.value_or(QString()).toStdString();
    body["reason"] = ("Site administrator " + action + " from workforce workspace").toStdString();
    return body;
}

QString TrackerSheetModel::confirmTitle(const QString &action) const
{
    if (action == QLatin1String("return"))
        return QStringLiteral("Return Brisel?");
    if (action == QLatin1String("swap"))
        return QStringLiteral("Swap Brisel?");
    return QStringLiteral("Issue Brisel?");
}

QString TrackerSheetModel::confirmText(const QString &action) const
{
    // A return names the tracker the worker holds; issue and swap name the one selected in the
    // picker, so a swap does not mention the old tracker.
    const QString device = action == QLatin1String("return")
                               ? m_directory->deviceName(m_current ? workforceMemberText(*m_current, "deviceMac")
                                                                   : QStringLiteral("null"))
                               : m_directory->deviceName(m_selectedMac.value_or(QString()));
    return heading() + QLatin1Char('\n') + device + QStringLiteral("\n\n")
           + QStringLiteral("Confirm the label on the device. Previous assignment and observation history is retained.");
}
