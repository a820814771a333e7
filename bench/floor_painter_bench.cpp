// Painting a floor plan and building its document text, both expected to
// grow linearly with the number of elements; a plan of 1,000 items must
// paint within a frame (16 ms).

#include "floor_editor/asset_kind.h"
#include "floor_editor/floor_painter.h"
#include "floor_editor/floor_plan_document.h"

#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>

namespace {

const QSize canvasSize(1000, 750);

QList<FloorItem> makeItems(int count)
{
    QRandomGenerator random(7);
    QList<FloorItem> items;
    items.reserve(count);
    const QList<AssetKind> &kinds = assetKinds();
    for (int i = 0; i < count; ++i) {
        const AssetKind &kind = kinds[i % kinds.size()];
        items.append(FloorItem(kind.name + QStringLiteral(" %1").arg(i), kind.name,
                               random.generateDouble(), random.generateDouble()));
    }
    return items;
}

QList<FloorZone> makeZones(int count)
{
    QRandomGenerator random(11);
    QList<FloorZone> zones;
    zones.reserve(count);
    for (int i = 0; i < count; ++i) {
        const double x = random.generateDouble() * 0.9;
        const double y = random.generateDouble() * 0.9;
        zones.append(FloorZone(QStringLiteral("Zone %1").arg(i),
                               i % 2 ? QStringLiteral("Geofence") : QStringLiteral("No-go zone"),
                               {{x, y}, {x + 0.08, y}, {x + 0.1, y + 0.07}, {x, y + 0.1}}));
    }
    return zones;
}

void paintPlan(benchmark::State &state, bool withZones)
{
    const int count = int(state.range(0));
    const QList<FloorItem> items = makeItems(count);
    const QList<FloorZone> zones = withZones ? makeZones(count) : QList<FloorZone>();
    const QList<QPointF> pending = {{0.1, 0.1}, {0.4, 0.2}};
    QImage image(canvasSize, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        FloorPainter(items, zones, pending).paint(painter, QSizeF(canvasSize));
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetComplexityN(count);
}

void BM_PaintItems(benchmark::State &state)
{
    paintPlan(state, false);
}

void BM_PaintItemsAndZones(benchmark::State &state)
{
    paintPlan(state, true);
}

void BM_State(benchmark::State &state)
{
    const int count = int(state.range(0));
    FloorPlanDocument document;
    document.items() = makeItems(count);
    std::size_t bytes = 0;
    for (auto _ : state) {
        const QString text = document.state();
        bytes = std::size_t(text.size());
        benchmark::DoNotOptimize(text.constData());
    }
    state.counters["chars"] = double(bytes);
    state.SetComplexityN(count);
}

} // namespace

BENCHMARK(BM_PaintItems)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_PaintItemsAndZones)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_State)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
