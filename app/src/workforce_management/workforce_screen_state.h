#pragma once

// The workforce screen's state and everything drawn from it, as a plain
// class: which controls are available, the company entries, the free-tracker
// line, and which people the list shows with what on each row.

#include "workforce_management/workforce_directory.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

struct WorkforceCompanyEntry
{
    QString label;
    QString value; // empty for "All companies"
};

struct WorkforcePersonRowView
{
    bool holdsTracker = false; // badge icon, else a person outline
    QString title;
    QString subtitle; // company line, a line break, the badge line
};

class WorkforceScreenState final
{
public:
    // The last snapshot that loaded; shared with tracker sheets opened on it.
    std::shared_ptr<const WorkforceDirectory> directory;
    std::optional<QString> error; // description of the last failed load
    QString query;                // as typed, not trimmed
    std::optional<QString> companyFilter;
    bool loading = true;

    bool refreshEnabled() const { return !loading; }
    bool useExistingEnabled() const { return directory && !loading && !error; }
    bool rowsEnabled() const { return !loading && !error; }
    bool addWorkerVisible() const { return directory && !loading; }

    int availableCount() const;
    QString availableLine() const;
    std::vector<WorkforceCompanyEntry> companyEntries() const;

    // The people that pass the search and the company filter, in server order.
    std::vector<const WorkforceJson *> visiblePeople() const;

    static bool matches(const WorkforceJson &person, const QString &query,
                        const std::optional<QString> &companyFilter);
    static WorkforcePersonRowView rowView(const WorkforceDirectory &directory, const WorkforceJson &person);

    static QString searchText(const WorkforceJson &person);
    static bool matchesSearch(const QString &searchText, const QString &query);
    static bool matchesCompany(const WorkforceJson &person, const std::optional<QString> &companyFilter);

    static constexpr const char *allCompanies = "All companies";
    static constexpr const char *noMatchingWorkers
        = "No matching workers. Add people even before a Brisel is issued.";

private:
    // Lower-cased search texts of the directory's people, built once per
    // directory so a keystroke only scans them.
    mutable std::shared_ptr<const WorkforceDirectory> m_indexed;
    mutable std::vector<QString> m_searchTexts;
};
