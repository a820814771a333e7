// Building the workforce directory from a large snapshot with the list's
// index (search texts, each person's row with its open assignment), and one
// refresh of the workforce list: the filter and every shown row, without
// widgets. Sizes scale with the argument in
// percent of a large site: 10,000 people, 500 companies, 12,000 trackers and
// 100,000 assignments.

#include "workforce_management/workforce_screen_state.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <memory>

namespace {

struct SiteSize
{
    int people, companies, trackers, assignments;
};

SiteSize sizeFor(int percent)
{
    return {10000 * percent / 100, 500 * percent / 100, 12000 * percent / 100, 100000 * percent / 100};
}

std::string macOf(int tracker)
{
    char text[18];
    std::snprintf(text, sizeof text, "aa:bb:%02x:%02x:%02x:%02x", (tracker >> 24) & 0xff, (tracker >> 16) & 0xff,
                  (tracker >> 8) & 0xff, tracker & 0xff);
    return text;
}

// Every person has a history; four in five hold a tracker now (their last
// assignment is open), each a different one.
WorkforceJson snapshotOf(const SiteSize &size)
{
    WorkforceJson snapshot = WorkforceJson::object();
    snapshot["capability"] = "orvel-workforce-v2";
    WorkforceJson &companies = snapshot["contractors"] = WorkforceJson::array();
    for (int c = 0; c < size.companies; ++c)
        companies.push_back({{"id", "c-" + std::to_string(c)}, {"name", "Company " + std::to_string(c)}, {"active", true}});
    WorkforceJson &people = snapshot["people"] = WorkforceJson::array();
    for (int p = 0; p < size.people; ++p) {
        const int company = size.companies ? p % size.companies : 0;
        people.push_back({{"id", "p-" + std::to_string(p)},
                          {"displayName", "Worker " + std::to_string(p) + " Surname"},
                          {"personRef", "W-" + std::to_string(100000 + p)},
                          {"employer", "Company " + std::to_string(company)},
                          {"team", p % 3 ? "Electricians" : "Roofers"},
                          {"contractorId", "c-" + std::to_string(company)},
                          {"active", true},
                          {"revision", 1}});
    }
    WorkforceJson &trackers = snapshot["registeredBrisels"] = WorkforceJson::array();
    for (int t = 0; t < size.trackers; ++t)
        trackers.push_back({{"mac", macOf(t)}, {"name", "Brisel " + std::to_string(t)}});
    WorkforceJson &assignments = snapshot["assignments"] = WorkforceJson::array();
    const int perPerson = size.people ? size.assignments / size.people : 0;
    int id = 0;
    for (int round = 0; round < perPerson; ++round) {
        const bool last = round == perPerson - 1;
        for (int p = 0; p < size.people; ++p) {
            WorkforceJson a = {{"id", ++id},
                               {"personId", "p-" + std::to_string(p)},
                               {"deviceMac", macOf((p + round * 7) % size.trackers)},
                               {"validFrom", "2026-01-01T08:00:00Z"},
                               {"reason", "Site administrator issue from workforce workspace"}};
            if (last && p % 5 != 0)
                a["deviceMac"] = macOf(p); // distinct trackers for the open ones
            else
                a["validTo"] = "2026-01-02T08:00:00Z";
            assignments.push_back(std::move(a));
        }
    }
    return snapshot;
}

void BM_BuildDirectory(benchmark::State &state)
{
    const SiteSize size = sizeFor(int(state.range(0)));
    const WorkforceJson snapshot = snapshotOf(size);
    for (auto _ : state) {
        WorkforceScreenState screen;
        screen.directory = std::make_shared<const WorkforceDirectory>(snapshot);
        benchmark::DoNotOptimize(screen.visibleIndices().size()); // builds the list's index too
    }
    state.SetComplexityN(size.people + size.companies + size.trackers + size.assignments);
    state.counters["people"] = size.people;
    state.counters["assignments"] = size.assignments;
}

// One refresh of the list: filter, then each shown row's view.
void refreshList(benchmark::State &state, const QString &query, std::optional<QString> company)
{
    const SiteSize size = sizeFor(int(state.range(0)));
    WorkforceScreenState screen;
    screen.directory = std::make_shared<const WorkforceDirectory>(snapshotOf(size));
    screen.query = query;
    screen.companyFilter = std::move(company);
    screen.visibleIndices(); // the index is built once per snapshot
    size_t shown = 0;
    for (auto _ : state) {
        const auto visible = screen.visibleIndices();
        for (const size_t index : visible)
            benchmark::DoNotOptimize(WorkforcePersonRowView(screen.rowViewAt(index)));
        benchmark::DoNotOptimize(screen.availableCount());
        shown = visible.size();
    }
    state.SetComplexityN(size.people + size.companies + size.trackers + size.assignments);
    state.counters["shown"] = double(shown);
}

void BM_RefreshEveryone(benchmark::State &state)
{
    refreshList(state, QString(), std::nullopt);
}

void BM_RefreshSearch(benchmark::State &state)
{
    refreshList(state, QStringLiteral("ROOFERS"), std::nullopt);
}

void BM_RefreshCompany(benchmark::State &state)
{
    refreshList(state, QStringLiteral("worker"), QStringLiteral("c-7"));
}

void sizes(benchmark::internal::Benchmark *bench)
{
    bench->Arg(25)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
}

} // namespace

BENCHMARK(BM_BuildDirectory)->Apply(sizes);
BENCHMARK(BM_RefreshEveryone)->Apply(sizes);
BENCHMARK(BM_RefreshSearch)->Apply(sizes);
BENCHMARK(BM_RefreshCompany)->Apply(sizes);

#include "ui/refresh_list.h"
#include "workforce_management/workforce_management_page.h"
#include "workforce_management/workforce_person_row.h"

#include <QCoreApplication>

namespace {

// The row widgets the screen makes for the first batch of shown people (it
// makes more only as the list is scrolled), laid out and shown; the argument
// is the number of rows.
void BM_RowWidgetsFirstFill(benchmark::State &state)
{
    WorkforceScreenState screen;
    screen.directory = std::make_shared<const WorkforceDirectory>(snapshotOf(sizeFor(100)));
    auto visible = screen.visibleIndices();
    visible.resize(std::min(visible.size(), size_t(state.range(0))));
    for (auto _ : state) {
        RefreshList list;
        for (const size_t index : visible) {
            auto *row = new WorkforcePersonRow;
            row->setView(screen.rowViewAt(index));
            list.addRow(row);
        }
        list.resize(600, 800);
        list.show();
        QCoreApplication::processEvents();
    }
    state.counters["rows"] = double(visible.size());
}

} // namespace

BENCHMARK(BM_RowWidgetsFirstFill)
    ->Arg(WorkforceManagementPage::kRowBatch)
    ->Arg(2 * WorkforceManagementPage::kRowBatch)
    ->Unit(benchmark::kMillisecond);
