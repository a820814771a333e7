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

// Per person of one directory, in its order: the lower-cased search text and
// the row with its assignment query answered. Built once per directory (it
// never changes), with the directory off the UI thread when it loads, so
// that a keystroke only scans.
struct WorkforceListIndex
{
    explicit WorkforceListIndex(const std::shared_ptr<const WorkforceDirectory> &directory);
    // All but `of`, which the owner sets once the directory is shared.
    explicit WorkforceListIndex(const WorkforceDirectory *directory);

    // Which directory: compared by address, the weak pointer telling a
    // directory at a reused address from the one indexed.
    const WorkforceDirectory *ofAddress = nullptr;
    std::weak_ptr<const WorkforceDirectory> of;
    std::vector<QString> searchTexts;
    std::vector<WorkforcePersonRowView> rowViews;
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

    // A new directory with its index made beforehand (the index is made on
    // first use otherwise).
    void adopt(std::shared_ptr<const WorkforceDirectory> loaded, std::shared_ptr<const WorkforceListIndex> index);

    // The first load (or a retry after it failed) is under way: there is
    // nothing to count yet, so the list and the free-tracker line say that
    // they are loading instead of showing an empty site.
    bool awaitingDirectory() const { return loading && !directory; }

    bool refreshEnabled() const { return !loading; }
    bool useExistingEnabled() const { return directory && !loading && !error; }
    bool rowsEnabled() const { return !loading && !error; }
    bool addWorkerVisible() const { return directory && !loading; }

    int availableCount() const;
    QString availableLine() const;
    // The list's single entry when no row is shown.
    QString emptyText() const;
    std::vector<WorkforceCompanyEntry> companyEntries() const;

    // The people that pass the search and the company filter, in server order:
    // as positions in the directory's people, or as the people themselves.
    std::vector<size_t> visibleIndices() const;
    std::vector<const WorkforceJson *> visiblePeople() const;
    // The row of the directory's person at `index`.
    const WorkforcePersonRowView &rowViewAt(size_t index) const;

    static bool matches(const WorkforceJson &person, const QString &query,
                        const std::optional<QString> &companyFilter);
    static WorkforcePersonRowView rowView(const WorkforceDirectory &directory, const WorkforceJson &person);

    static QString searchText(const WorkforceJson &person);
    static bool matchesSearch(const QString &searchText, const QString &query);
    static bool matchesCompany(const WorkforceJson &person, const std::optional<QString> &companyFilter);

    static constexpr const char *allCompanies = "All companies";
    static constexpr const char *noMatchingWorkers
        = "No matching workers. Add people even before a Brisel is issued.";
    static constexpr const char *loadingWorkers = "Loading workers…";
    static constexpr const char *loadingBrisels = "Loading available Brisels…";

private:
    const WorkforceListIndex &index() const;

    mutable std::shared_ptr<const WorkforceListIndex> m_index;
};
