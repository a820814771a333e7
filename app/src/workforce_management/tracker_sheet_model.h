#pragma once

// What the tracker sheet of one worker shows and allows, as a plain class:
// the texts, the free trackers of the snapshot it opened with, the labels and
// enabling of its buttons in each state of a change, and the assignment
// request it sends.

#include "workforce_management/workforce_directory.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

struct TrackerChoice
{
    QString value; // the tracker's MAC as the register writes it
    QString label; // name (or "Brisel"), " · ", MAC
};

struct TrackerHistoryEntry
{
    bool open = false; // badge icon, else a history icon
    QString title;
    QString subtitle;
};

struct TrackerSheetControls
{
    QString mainLabel;
    bool mainEnabled = false;
    bool returnVisible = false;
    QString returnLabel;
    bool returnEnabled = false;
    bool pickerEnabled = false;
    bool editEnabled = false;
};

class TrackerSheetModel final
{
public:
    TrackerSheetModel(WorkforceJson person, std::shared_ptr<const WorkforceDirectory> directory);

    const WorkforceJson &person() const { return m_person; }
    const WorkforceDirectory &directory() const { return *m_directory; }
    const QString &personId() const { return m_personId; }
    // The open assignment in the snapshot the sheet opened with, or null.
    const WorkforceJson *current() const { return m_current; }
    bool inactive() const;

    const std::optional<QString> &selectedMac() const { return m_selectedMac; }
    void setSelectedMac(std::optional<QString> mac) { m_selectedMac = std::move(mac); }

    QString heading() const;
    QString detailLine() const;
    QString issuedLine() const;
    std::vector<TrackerChoice> choices() const;
    std::vector<TrackerHistoryEntry> historyEntries() const;

    // "issue" without a tracker, "swap" with one.
    QString mainAction() const { return m_current ? QStringLiteral("swap") : QStringLiteral("issue"); }
    TrackerSheetControls controls(bool saving, const std::optional<WorkforceJson> &pending) const;
    static bool isReturn(const std::optional<WorkforceJson> &pending);

    // The assignment request, members in the order the server reads them.
    WorkforceJson requestBody(const QString &action, const QString &requestId) const;
    QString confirmTitle(const QString &action) const;
    QString confirmText(const QString &action) const;

    static constexpr const char *selectFirstMessage = "Select an available Brisel first.";
    static constexpr const char *inactiveLine = "Inactive worker · reactivate before issuing a Brisel.";

private:
    WorkforceJson m_person;
    std::shared_ptr<const WorkforceDirectory> m_directory;
    QString m_personId;
    const WorkforceJson *m_current = nullptr;
    std::optional<QString> m_selectedMac;
};
