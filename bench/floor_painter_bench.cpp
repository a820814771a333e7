// Painting a floor plan and building its document text, both expected to
// grow linearly with the number of elements. Goals: items within 1.5 times
// the floor (the same discs blitted from one image each, the background and
// grid, the cleared image); 1,000 items and 1,000 zones within a frame
// (16 ms), 10,000 and 10,000 within 100 ms; a translucent zone fill costing
// no more than an opaque one of the same area.

#include "floor_editor/asset_kind.h"
#include "floor_editor/floor_painter.h"
#include "floor_editor/floor_plan_document.h"

#include <QImage>
#include <QPainter>
#include <QPolygonF>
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

// bands: 0 as many as the painter picks for this machine, 1 the calling
// thread alone, more that many bands on as many threads.
void paintPlan(benchmark::State &state, bool withZones, int bands = 0)
{
    const int count = int(state.range(0));
    const QList<FloorItem> items = makeItems(count);
    const QList<FloorZone> zones = withZones ? makeZones(count) : QList<FloorZone>();
    const QList<QPointF> pending = {{0.1, 0.1}, {0.4, 0.2}};
    QImage image(canvasSize, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        FloorPainter plan(items, zones, pending);
        plan.setBandCount(bands);
        plan.paint(painter, QSizeF(canvasSize));
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetComplexityN(count);
}

void BM_PaintItems(benchmark::State &state)
{
    paintPlan(state, false);
}

// Many items are drawn in bands on threads; this is the calling thread
// alone, against the same floor.
void BM_PaintItemsOneThread(benchmark::State &state)
{
    paintPlan(state, false, 1);
}

// The floor for BM_PaintItems: what the same drawing costs done the
// fastest plain way with QPainter.
void BM_PaintItemsFloor(benchmark::State &state)
{
    const int count = int(state.range(0));
    const QList<FloorItem> items = makeItems(count);
    QImage image(canvasSize, QImage::Format_ARGB32_Premultiplied);
    const QList<AssetKind> &kinds = assetKinds();
    QList<QImage> sprites;
    const qreal extent = FloorPainter::itemRadius + 1;
    for (const AssetKind &kind : kinds) {
        QImage sprite(int(2 * extent), int(2 * extent), QImage::Format_ARGB32_Premultiplied);
        sprite.fill(Qt::transparent);
        QPainter painter(&sprite);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(kind.color));
        painter.drawEllipse(QPointF(extent, extent), FloorPainter::itemRadius, FloorPainter::itemRadius);
        painter.setFont(iconFont(FloorPainter::glyphSize));
        painter.setPen(Qt::white);
        painter.drawText(QRectF(0, 0, 2 * extent, 2 * extent), Qt::AlignCenter, glyphText(kind.glyph));
        sprites.append(sprite);
    }
    const double w = canvasSize.width();
    const double h = canvasSize.height();
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(QRectF(0, 0, w, h), QColor::fromRgba(FloorPainter::backgroundColor));
        painter.setPen(QPen(QColor::fromRgba(FloorPainter::gridColor), 1));
        for (int i = 1; i <= 9; ++i) {
            painter.drawLine(QPointF(w * i / 10, 0), QPointF(w * i / 10, h));
            painter.drawLine(QPointF(0, h * i / 10), QPointF(w, h * i / 10));
        }
        for (qsizetype i = 0; i < items.size(); ++i) {
            const QPointF at(items[i].position()->x() * w, items[i].position()->y() * h);
            painter.drawImage(at - QPointF(extent, extent), sprites[i % sprites.size()]);
        }
        painter.setPen(QPen(QColor::fromRgba(FloorPainter::outlineColor), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(0, 0, w, h));
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetComplexityN(count);
}

// Zones only, against the same zones filled opaque by QPainter (the floor
// for a translucent fill of the same area).
void BM_PaintZones(benchmark::State &state)
{
    const int count = int(state.range(0));
    const QList<FloorZone> zones = makeZones(count);
    const QList<FloorItem> items;
    const QList<QPointF> pending;
    QImage image(canvasSize, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        FloorPainter(items, zones, pending).paint(painter, QSizeF(canvasSize));
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetComplexityN(count);
}

void zoneFills(benchmark::State &state, bool opaque)
{
    const int count = int(state.range(0));
    const QList<FloorZone> zones = makeZones(count);
    QImage image(canvasSize, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(QColor::fromRgba(FloorPainter::backgroundColor));
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        for (const FloorZone &zone : zones) {
            QColor colour = QColor::fromRgba(zone.isNoGo() ? FloorPainter::noGoZoneColor : FloorPainter::zoneColor);
            if (!opaque)
                colour.setAlphaF(0.25f);
            painter.setBrush(colour);
            QPolygonF outline;
            for (const QPointF &corner : *zone.points())
                outline.append(QPointF(corner.x() * canvasSize.width(), corner.y() * canvasSize.height()));
            painter.drawPolygon(outline);
        }
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetComplexityN(count);
}

void BM_ZoneFillsOpaqueFloor(benchmark::State &state)
{
    zoneFills(state, true);
}

// What QPainter does with the same fills translucent, for comparison.
void BM_ZoneFillsTranslucentPlain(benchmark::State &state)
{
    zoneFills(state, false);
}

void BM_PaintItemsAndZones(benchmark::State &state)
{
    paintPlan(state, true);
}

// The same on the calling thread alone and on two threads, to show what
// the bands save, and what a two-core machine gets.
void BM_PaintItemsAndZonesOneThread(benchmark::State &state)
{
    paintPlan(state, true, 1);
}

void BM_PaintItemsAndZonesTwoThreads(benchmark::State &state)
{
    paintPlan(state, true, 2);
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
BENCHMARK(BM_PaintItemsOneThread)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_PaintItemsFloor)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_PaintZones)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_ZoneFillsOpaqueFloor)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_ZoneFillsTranslucentPlain)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_PaintItemsAndZones)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_PaintItemsAndZonesOneThread)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_PaintItemsAndZonesTwoThreads)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_State)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
