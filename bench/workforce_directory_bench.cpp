// Building the workforce directory from a large snapshot with the list's
// index (search texts, each person's row with its open assignment), and one
// refresh of the workforce list: the filter and every shown row, without
// widgets. Sizes scale with the argument in
// percent of a large site: 10,000 people, 500 companies, 12,000 trackers and
// 100,000 assignments.

#include "support/workforce_site.h"
#include "workforce_management/workforce_screen_state.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <memory>

namespace {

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
