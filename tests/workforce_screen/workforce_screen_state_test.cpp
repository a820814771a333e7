/*
 * Checks the rules that decide what the workforce screen shows, without a window or a server. Each
 * test parses a JSON snapshot into a WorkforceDirectory, hands it to a WorkforceScreenState or its
 * static helpers, and compares the derived rows, texts and enabled states with expected values.
 * All the tests use the snapshot kPeople, whose uneven entries are deliberate input: IDs as number
 * and as text, a missing team, an empty employer and MACs in mixed case. A change to it therefore
 * shifts the expected values of several tests at once.
 */
#include "workforce_management/workforce_screen_state.h"

#include <gtest/gtest.h>

namespace {

// The directory is shared and const, so a test changes the data by assigning a new directory and
// not by editing the old one.
std::shared_ptr<const WorkforceDirectory> directoryOf(const char *snapshot)
{
    return std::make_shared<const WorkforceDirectory>(WorkforceJson::parse(snapshot));
}

// Ana has every searched member; Ben lacks team; Cy has an empty employer.
const char *const kPeople = R"({"capability":"orvel-workforce-v2",
  "people":[
    {"id":"p1","displayName":"Ana Lopez","personRef":"R-1","employer":"Volt Co","team":"Electricians","contractorId":"7"},
    {"id":2,"displayName":"Ben","personRef":"R-2","employer":"Volt Co","contractorId":7},
    {"id":"p3","displayName":"Cy","personRef":"R-3","employer":"","team":"Roofers","contractorId":"c-2"}],
  "contractors":[{"id":7,"name":"Volt Co"},{"id":"c-2","name":"Roof Ltd","active":false}],
  "assignments":[
    {"id":11,"personId":"2","deviceMac":"AA:BB:CC:00:00:01","validFrom":"2024-03-01T08:00:00Z"},
    {"id":12,"personId":"p1","deviceMac":"aa:bb:cc:00:00:02","validFrom":"2024-03-01T08:00:00Z","validTo":"2024-03-02T08:00:00Z"}],
  "registeredBrisels":[{"mac":"aa:bb:cc:00:00:01","name":"Brisel 1"},{"mac":"aa:bb:cc:00:00:02"}]})";

QStringList namesShown(const WorkforceScreenState &state)
{
    QStringList names;
    // The pointers lead into the state's directory, so the names are copied out while that
    // directory is still held.
    for (const WorkforceJson *person : state.visiblePeople())
        names << workforceMemberText(*person, "displayName");
    return names;
}

} // namespace

TEST(WorkforceScreenState, RowFilter)
{
    const struct
    {
        const char *query;
        std::optional<QString> company;
        QStringList shown;
    } cases[] = {
        {"", std::nullopt, {"Ana Lopez", "Ben", "Cy"}},
        {" ", std::nullopt, {"Ana Lopez", "Ben", "Cy"}},      // the joined text always holds blanks
        {"ANA lo", std::nullopt, {"Ana Lopez"}},              // case ignored, not trimmed
        {" ana", std::nullopt, {}},                           // a leading blank is part of the query
        {"null", std::nullopt, {"Ben"}},                      // the missing team reads as null
        {"volt co electricians", std::nullopt, {"Ana Lopez"}},// across members, one blank between
        {"r-3  roofers", std::nullopt, {"Cy"}},               // the empty employer leaves two blanks
        {"", QStringLiteral("7"), {"Ana Lopez", "Ben"}},      // contractorId 7 and "7" both match "7"
        {"ben", QStringLiteral("7"), {"Ben"}},
        {"", QStringLiteral("c-2"), {"Cy"}},
        {"", QStringLiteral("C-2"), {}},                      // company IDs compare exactly
        {"", QStringLiteral("nobody"), {}},
    };
    // One state serves all the cases, so the table also shows that a new query or company takes
    // effect on a directory already searched.
    WorkforceScreenState state;
    state.directory = directoryOf(kPeople);
    for (const auto &c : cases) {
        state.query = QString::fromUtf8(c.query);
        state.companyFilter = c.company;
        EXPECT_EQ(namesShown(state), c.shown) << c.query << " / " << c.company.value_or("none").toStdString();
        // The indexed scan and the plain rule agree.
        QStringList plain;
        // Applies matches to each person in turn, as a second way to the same answer as
        // visiblePeople.
        for (const WorkforceJson &person : state.directory->people())
            if (WorkforceScreenState::matches(person, state.query, state.companyFilter))
                plain << workforceMemberText(person, "displayName");
        EXPECT_EQ(plain, c.shown) << c.query;
    }
}

TEST(WorkforceScreenState, SearchIndexFollowsANewDirectory)
{
    WorkforceScreenState state;
    state.directory = directoryOf(kPeople);
    state.query = QStringLiteral("ana");
    EXPECT_EQ(namesShown(state), QStringList{"Ana Lopez"});
    // The query stays "ana", which also occurs in Diana. An index left from the old directory
    // would miss her and could point at people who have been released, since the state held the
    // last reference.
    state.directory = directoryOf(R"({"people":[{"id":"x","displayName":"Diana"}]})");
    EXPECT_EQ(namesShown(state), QStringList{"Diana"});
}

TEST(WorkforceScreenState, RowsShowCompanyAndTheBadgeAsTheAssignmentWritesIt)
{
    const auto directory = directoryOf(kPeople);
    const auto &people = directory->people();
    const struct
    {
        size_t person;
        bool badge;
        const char *subtitle;
    } cases[] = {
        {0, false, "Volt Co\nNo badge assigned"},          // a closed assignment is no badge
        {1, true, "Volt Co\nBadge ID: AA:BB:CC:00:00:01"}, // not the tracker's name, nor its case
        {2, false, "\nNo badge assigned"},                 // empty employer is not "No company"
    };
    for (const auto &c : cases) {
        // Ben's ID is the number 2 and the assignment names the person as the text "2"; the badge
        // in his row shows that the two are matched as text.
        const WorkforcePersonRowView view = WorkforceScreenState::rowView(*directory, people[c.person]);
        EXPECT_EQ(view.holdsTracker, c.badge) << c.person;
        EXPECT_EQ(view.subtitle, QString::fromUtf8(c.subtitle)) << c.person;
    }
    // A null employer reads "No company", unlike Cy's empty one, and a missing displayName reads
    // as the text "null".
    const auto noEmployer = WorkforceScreenState::rowView(*directory, WorkforceJson::parse(R"({"id":"z","employer":null})"));
    EXPECT_EQ(noEmployer.subtitle, "No company\nNo badge assigned");
    EXPECT_EQ(noEmployer.title, "null");
}

TEST(WorkforceScreenState, EnablingInEachState)
{
    // The table comes down to this: refreshing needs no running load, rows and the use of an
    // existing worker also need a snapshot and no error, and adding a worker needs a snapshot and
    // no running load but tolerates an error.
    const struct
    {
        const char *name;
        bool directory;
        bool error;
        bool loading;
        bool refresh, useExisting, rows, addWorker;
    } cases[] = {
        {"opened, loading", false, false, true, false, false, false, false},
        {"loaded", true, false, false, true, true, true, true},
        {"failed, never loaded", false, true, false, true, false, false, false},
        {"failed after a good load", true, true, false, true, false, false, true},
        {"loading again", true, false, true, false, false, false, false},
        {"loading again after a failure", true, true, true, false, false, false, false},
    };
    for (const auto &c : cases) {
        // A fresh state for each case, so that no directory or error is carried over from the one
        // before.
        WorkforceScreenState state;
        if (c.directory)
            state.directory = directoryOf(kPeople);
        if (c.error)
            state.error = QStringLiteral("503: down");
        state.loading = c.loading;
        EXPECT_EQ(state.refreshEnabled(), c.refresh) << c.name;
        EXPECT_EQ(state.useExistingEnabled(), c.useExisting) << c.name;
        EXPECT_EQ(state.rowsEnabled(), c.rows) << c.name;
        EXPECT_EQ(state.addWorkerVisible(), c.addWorker) << c.name;
    }
}

TEST(WorkforceScreenState, CompaniesAndFreeTrackers)
{
    // A new state counts as loading from the start, as the texts below show.
    WorkforceScreenState state;
    // While the first snapshot is on its way nothing is counted yet.
    EXPECT_EQ(state.availableLine(), "Loading available Brisels…");
    EXPECT_EQ(state.emptyText(), "Loading workers…");
    state.loading = false; // it failed: an empty site is all there is to show
    EXPECT_EQ(state.availableLine(), "0 available Brisels · Select a worker to issue, return or swap.");
    EXPECT_EQ(state.emptyText(), "No matching workers. Add people even before a Brisel is issued.");
    ASSERT_EQ(state.companyEntries().size(), 1u);
    EXPECT_EQ(state.companyEntries()[0].label, "All companies");

    state.directory = directoryOf(kPeople);
    // The open assignment blocks Brisel 1 whatever the case of its MAC.
    EXPECT_EQ(state.availableLine(), "1 available Brisels · Select a worker to issue, return or swap.");
    state.loading = true; // a reload keeps the figures of the old snapshot
    EXPECT_EQ(state.availableLine(), "1 available Brisels · Select a worker to issue, return or swap.");
    EXPECT_EQ(state.emptyText(), "No matching workers. Add people even before a Brisel is issued.");
    const auto entries = state.companyEntries();
    // The entry for all companies, then Volt Co and Roof Ltd in the order of the snapshot.
    ASSERT_EQ(entries.size(), 3u); // inactive companies included
    EXPECT_EQ(entries[1].label, "Volt Co");
    // The snapshot has the number 7; the entry carries it as text, the form in which companyFilter
    // is compared.
    EXPECT_EQ(entries[1].value, "7");
    EXPECT_EQ(entries[2].value, "c-2");
}
