#pragma once

// The "Company / subcontractor" drop-down of the worker dialogs: "Not
// assigned" first, then the contractors of the screen's directory as it is
// now, in order. The list is read afresh whenever it is drawn, so a company
// that a reload brings in shows at once; the choice survives the redraw.
//
//     auto *picker = new CompanyPicker([host] { return host->currentDirectory(); }, true);
//     picker->setChoice(person contractor);
//     body["contractorId"] = picker->choice() ? ... : null;

#include "workforce_management/workforce_directory.h"

#include "ui/drop_down.h"
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QTimer;

struct CompanyEntry
{
    QString label;
    std::optional<QString> value; // none for "Not assigned"

    bool operator==(const CompanyEntry &) const = default;
};

class CompanyPicker final : public DropDown
{
    Q_OBJECT

public:
    static constexpr const char *notAssigned = "Not assigned";

    // `directory` gives the screen's directory as it is now (null before a load).
    CompanyPicker(std::function<const WorkforceDirectory *()> directory, bool activeOnly, QWidget *parent = nullptr);
    ~CompanyPicker() override;

    // The entries for a directory. `activeOnly` leaves out contractors whose
    // "active" is false. A choice that is not listed gets an entry of its own
    // (labelled with its ID), so what is shown is what would be sent.
    static std::vector<CompanyEntry> entries(const WorkforceDirectory *directory, bool activeOnly,
                                             const std::optional<QString> &choice);

    const std::optional<QString> &choice() const { return m_choice; }
    void setChoice(const std::optional<QString> &choice);
    const std::vector<CompanyEntry> &currentEntries() const { return m_entries; }

    // Reads the directory again and redraws when the entries changed.
    void refresh();

    void showPopup() override;

signals:
    void choiceChanged();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fill(std::vector<CompanyEntry> entries);

    std::function<const WorkforceDirectory *()> m_directory;
    bool m_activeOnly;
    std::optional<QString> m_choice;
    std::vector<CompanyEntry> m_entries;
    bool m_filling = false;
    QTimer *m_poll = nullptr;
};
