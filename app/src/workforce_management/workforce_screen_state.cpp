/*
 * Turns the loaded directory, the search query and the company filter into what the screen shows:
 * its texts, the company entries and the positions of the people who pass. Lower-cased search
 * texts and row views are computed once per directory in a WorkforceListIndex, whose entries run
 * parallel to the directory's people. An index can be handed in through adopt; otherwise index()
 * builds one on first use and again when the directory has changed.
 */
#include "workforce_management/workforce_screen_state.h"

int WorkforceScreenState::availableCount() const
{
    return directory ? int(directory->availableBrisels().size()) : 0;
}

QString WorkforceScreenState::availableLine() const
{
    // Checked first because availableCount() gives 0 without a directory, and the wait would then
    // read as no free trackers.
    if (awaitingDirectory())
        return QString::fromUtf8(loadingBrisels);
    return QString::number(availableCount())
           + QStringLiteral(" available Brisels · Select a worker to issue, return or swap.");
}

QString WorkforceScreenState::emptyText() const
{
    return QString::fromUtf8(awaitingDirectory() ? loadingWorkers : noMatchingWorkers);
}

std::vector<WorkforceCompanyEntry> WorkforceScreenState::companyEntries() const
{
    // The first entry stands for no filter and carries a null id. It is there even without a
    // directory; three contractors give four entries.
    std::vector<WorkforceCompanyEntry> entries{{QString::fromLatin1(allCompanies), QString()}};
    if (!directory)
        return entries;
    for (const WorkforceJson &contractor : directory->contractors())
        entries.push_back({workforceMemberText(contractor, "name"), workforceMemberText(contractor, "id")});
    return entries;
}

QString WorkforceScreenState::searchText(const WorkforceJson &person)
{
    // The blank keeps a query from matching across two joined fields by accident: name "Ann" and
    // reference "42" become "ann 42", which "ann42" does not find but "Ann 42" does.
    const QChar blank(QLatin1Char(' '));
    return (workforceMemberText(person, "displayName") + blank + workforceMemberText(person, "personRef") + blank
            + workforceMemberText(person, "employer") + blank + workforceMemberText(person, "team"))
        .toLower();
}

bool WorkforceScreenState::matchesSearch(const QString &searchText, const QString &query)
{
    // Only the query is lowered here, so the text must already be lower case, as searchText()
    // makes it.
    return query.isEmpty() || searchText.contains(query.toLower());
}

bool WorkforceScreenState::matchesCompany(const WorkforceJson &person, const std::optional<QString> &companyFilter)
{
    // No filter lets everybody through. A filter that is set but empty is still compared with the
    // person's contractor id.
    return !companyFilter || workforceMemberText(person, "contractorId") == *companyFilter;
}

bool WorkforceScreenState::matches(const WorkforceJson &person, const QString &query,
                                   const std::optional<QString> &companyFilter)
{
    // The company test comes first, so the search text is built only for people who pass it.
    return matchesCompany(person, companyFilter) && matchesSearch(searchText(person), query);
}

WorkforceListIndex::WorkforceListIndex(const std::shared_ptr<const WorkforceDirectory> &directory)
    : WorkforceListIndex(directory.get())
{
    // The delegated constructor fills the lists and the address; only this one also records the
    // owner. An index made from a bare pointer lacks it, so index() replaces it for a non-null
    // directory.
    of = directory;
}

WorkforceListIndex::WorkforceListIndex(const WorkforceDirectory *directory)
    : ofAddress(directory)
{
    if (!directory)
        return;
    const std::vector<WorkforceJson> &people = directory->people();
    searchTexts.reserve(people.size());
    rowViews.reserve(people.size());
    for (const WorkforceJson &person : people) {
        searchTexts.push_back(WorkforceScreenState::searchText(person));
        rowViews.push_back(WorkforceScreenState::rowView(*directory, person));
    }
}

void WorkforceScreenState::adopt(std::shared_ptr<const WorkforceDirectory> loaded,
                                 std::shared_ptr<const WorkforceListIndex> index)
{
    // The index should be made from this same directory. A null or mismatched one does no harm,
    // since index() notices and rebuilds.
    directory = std::move(loaded);
    m_index = std::move(index);
}

const WorkforceListIndex &WorkforceScreenState::index() const
{
    // Asked for every row drawn: an address and a load, no reference taken.
    if (!m_index || m_index->ofAddress != directory.get() || (directory && m_index->of.expired()))
        m_index = std::make_shared<const WorkforceListIndex>(directory);
    return *m_index;
}

std::vector<size_t> WorkforceScreenState::visibleIndices() const
{
    std::vector<size_t> visible;
    if (!directory)
        return visible;
    const std::vector<QString> &searchTexts = index().searchTexts;
    const std::vector<WorkforceJson> &people = directory->people();
    // Lowered once for the whole pass. The result agrees with calling matches() on each person,
    // but uses the stored search texts.
    const QString needle = query.toLower();
    for (size_t i = 0; i < people.size(); ++i) {
        // Positions come out ascending, in directory order: if only the second and fourth person
        // pass, the result is 1, 3.
        if (matchesCompany(people[i], companyFilter) && (needle.isEmpty() || searchTexts[i].contains(needle)))
            visible.push_back(i);
    }
    return visible;
}

std::vector<const WorkforceJson *> WorkforceScreenState::visiblePeople() const
{
    std::vector<const WorkforceJson *> visible;
    for (const size_t i : visibleIndices())
        visible.push_back(&directory->people()[i]);
    return visible;
}

const WorkforcePersonRowView &WorkforceScreenState::rowViewAt(size_t index) const
{
    // Takes a position in the directory's people, as visibleIndices() returns, not a place among
    // the visible rows. One out of range throws.
    return this->index().rowViews.at(index);
}

WorkforcePersonRowView WorkforceScreenState::rowView(const WorkforceDirectory &directory, const WorkforceJson &person)
{
    WorkforcePersonRowView view;
    // A null result means the person holds no tracker now; it decides both the icon flag and the
    // badge line.
    const WorkforceJson *open = directory.current(workforceMemberText(person, "id"));
    view.holdsTracker = open != nullptr;
    view.title = workforceMemberText(person, "displayName");
    const QString company = workforceMemberAbsent(person, "employer") ? QStringLiteral("No company")
                                                                       : workforceMemberText(person, "employer");
    const QString badge = open ? QStringLiteral("Badge ID: ") + workforceMemberText(*open, "deviceMac")
                               : QStringLiteral("No badge assigned");
    // Always company first, then badge, split by the line break at which the row divides its
    // subtitle.
    view.subtitle = company + QLatin1Char('\n') + badge;
    return view;
}
