// Painting and picking of the building view must grow linearly with the
// number of marks; a paint of 1,000 marks has to fit in a 16 ms frame.
#include "velmar_desktop/building_painter.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

const QSizeF canvasSize(1080, 840);

// Marks spread over the four levels and all marker kinds, with a few
// selected and alerted ones, as a busy site would have.
MarkListPtr makeMarks(int count)
{
    MarkList marks;
    marks.reserve(count);
    for (int i = 0; i < count; ++i) {
        const int level = 1 + i % 4;
        const double planX = (i * 37 % 101) / 100.0;
        const double planY = (i * 53 % 97) / 96.0;
        Mark mark;
        mark.position = V{planX * 2.8 - 1.4, (level - 1) * 0.68 + 0.65, planY * 1.6 - 0.8};
        mark.label = QStringLiteral("Item %1 \u00B7 Level %2").arg(i).arg(level);
        mark.type = markerTypes()[size_t(i % 10)];
        mark.level = level;
        marks.append(mark);
    }
    return std::make_shared<const MarkList>(std::move(marks));
}

BuildingPainter makePainter(double rotation, const MarkListPtr &marks)
{
    auto alerts = std::make_shared<const QSet<QString>>(
        QSet<QString>{QStringLiteral("Item 3 \u00B7 Level 4"), QStringLiteral("Item 8 \u00B7 Level 1")});
    auto counts = std::make_shared<const QMap<int, int>>(QMap<int, int>{{1, 2}, {2, 1}, {3, 0}, {4, 1}});
    auto names = std::make_shared<const LevelNames>(
        LevelNames{{1, NameSet({"Anna", "Ben"})}, {2, NameSet({"Cara"})}, {3, {}}, {4, NameSet({"Dan"})}});
    return BuildingPainter(rotation, 1, std::nullopt, QStringLiteral("Item 5 \u00B7 Level 2"), marks,
                           alerts, counts, names);
}

// Rotation 2.55: pins on the floor slabs; 0.5: pins along the front walls.
void paintMarks(benchmark::State &state, double rotation)
{
    const MarkListPtr marks = makeMarks(int(state.range(0)));
    QImage image(canvasSize.toSize(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // The desktop makes a new painter for every redraw.
        const BuildingPainter painter = makePainter(rotation, marks);
        image.fill(0xFF071625);
        QPainter canvas(&image);
        painter.paint(&canvas, canvasSize);
        canvas.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetComplexityN(state.range(0));
}

void BM_PaintSlabView(benchmark::State &state)
{
    paintMarks(state, 2.55);
}
BENCHMARK(BM_PaintSlabView)->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

void BM_PaintFrontView(benchmark::State &state)
{
    paintMarks(state, 0.5);
}
BENCHMARK(BM_PaintFrontView)->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// A tap on empty space walks every mark.
void BM_HitMiss(benchmark::State &state)
{
    const MarkListPtr marks = makeMarks(int(state.range(0)));
    for (auto _ : state) {
        const BuildingPainter painter = makePainter(2.55, marks);
        benchmark::DoNotOptimize(painter.hit(QPointF(3, 3), canvasSize));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_HitMiss)->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oN);

} // namespace
