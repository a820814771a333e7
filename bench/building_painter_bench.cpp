// Painting and picking of the building view, side by side with a floor: the
// same picture drawn the fastest plain way with QPainter (the building's
// faces, grid, window lines and worker panels, then one pre-rendered pin
// image copied per pin, onto a cleared image), so the ratio of the two shows
// what the painter's own work costs. Both grow linearly with the marks.
//
//  - Paint: a repaint of an unchanged view (hover, selection, alerts).
//  - Drag: every frame turned further, as a drag does, the frames spread
//    evenly over whole turns so that every view counts (seen from the front
//    the pins crowd along the walls, from behind they stand on the floors).
//    The floor draws the same views. "worst_ms" is the mean frame of the
//    slowest eighth of the turn: a drag keeps up only if that fits a frame.
//  - DragCanvas: the canvas widget itself, one mouse move and one repaint
//    per frame, everything the program does for a move.
#include "velmar_desktop/building_canvas.h"
#include "velmar_desktop/building_painter.h"

#include "ui/icon_glyphs.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

namespace {

const QSizeF canvasSize(1080, 840);
constexpr double startRotation = 2.55;
// Drag frames: a whole turn in this many, timed in eighths of it, twice.
constexpr int turnFrames = 64;
constexpr int sectors = 8;
constexpr int dragIterations = 2 * turnFrames;

double dragRotation(int frame)
{
    return std::remainder(startRotation + 2 * M_PI * (frame % turnFrames) / turnFrames, 2 * M_PI);
}

// Frame times of a drag by eighth of the turn.
class TurnClock
{
public:
    void start() { m_started = std::chrono::steady_clock::now(); }
    void stop(int frame)
    {
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - m_started;
        const size_t sector = size_t(frame % turnFrames * sectors / turnFrames);
        m_total[sector] += took.count();
        ++m_frames[sector];
    }
    void report(benchmark::State &state) const
    {
        double worst = 0;
        for (size_t i = 0; i < sectors; ++i)
            worst = std::max(worst, m_frames[i] ? m_total[i] / m_frames[i] : 0.0);
        state.counters["worst_ms"] = worst;
    }

private:
    std::chrono::steady_clock::time_point m_started;
    std::array<double, sectors> m_total{};
    std::array<int, sectors> m_frames{};
};

// Marks spread over the four levels and all marker kinds, as a busy site
// would have.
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

// Alerts on `count` of the marks, spread through the list.
std::shared_ptr<const QSet<QString>> makeAlerts(const MarkList &marks, int count)
{
    QSet<QString> labels;
    for (int i = 0; i < count && !marks.isEmpty(); ++i)
        labels.insert(marks[(i * 7919) % marks.size()].label);
    return std::make_shared<const QSet<QString>>(std::move(labels));
}

struct Site
{
    MarkListPtr marks;
    std::shared_ptr<const QSet<QString>> alerts;
    std::shared_ptr<const QMap<int, int>> counts
        = std::make_shared<const QMap<int, int>>(QMap<int, int>{{1, 2}, {2, 1}, {3, 0}, {4, 1}});
    std::shared_ptr<const LevelNames> names = std::make_shared<const LevelNames>(
        LevelNames{{1, NameSet({"Anna", "Ben"})}, {2, NameSet({"Cara"})}, {3, {}}, {4, NameSet({"Dan"})}});

    Site(int count, int alertCount)
        : marks(makeMarks(count))
        , alerts(makeAlerts(*marks, alertCount))
    {}

    BuildingPainter painter(double rotation) const
    {
        return BuildingPainter(rotation, 1, std::nullopt, QStringLiteral("Item 5 \u00B7 Level 2"), marks, alerts,
                               counts, names);
    }
};

// Two alerts on small sites, one in a hundred marks on big ones.
int alertsFor(int marks)
{
    return std::max(2, marks / 100);
}

// --- The floor ---------------------------------------------------------

// The pin images, one per marker kind, and the halo; drawn once.
struct Sprites
{
    static constexpr int pinLeft = 14;
    static constexpr int pinTop = 18;
    static constexpr int haloHalf = 21;
    std::array<QImage, 10> pins;
    QImage halo;

    Sprites()
    {
        const QFont glyphFont = iconFont(15);
        const QFontMetricsF metrics(glyphFont);
        for (size_t i = 0; i < pins.size(); ++i) {
            const MarkerType &type = markerTypes()[i];
            QImage image(2 * pinLeft, pinTop + 17, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            const QPointF at(pinLeft, pinTop);
            const QPainterPath pin = BuildingPainter::pinPath(at);
            p.fillPath(pin, QColor::fromRgba(type.color));
            p.strokePath(pin, QPen(QColor(0, 0, 0, 97), 1));
            p.setFont(glyphFont);
            p.setPen(type.color == 0xFFFFBD13 ? QColor(0xFF172432) : QColor(Qt::white));
            const QString glyph = glyphText(type.icon);
            p.drawText(QPointF(at.x() - metrics.horizontalAdvance(glyph) / 2, at.y() - 11 + metrics.ascent()), glyph);
            pins[i] = image;
        }
        halo = QImage(2 * haloHalf, 2 * haloHalf, QImage::Format_ARGB32_Premultiplied);
        halo.fill(Qt::transparent);
        QPainter p(&halo);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 56, 56, 89));
        p.drawEllipse(QPointF(haloHalf, haloHalf), 20, 20);
    }
};

// What the floor draws, worked out before the clock runs.
struct FloorScene
{
    std::vector<Face> faces;
    std::vector<QLineF> grid;
    std::vector<QLineF> windows;
    std::vector<QPolygonF> panels;
    // The simulated workers on the panels: a label per level, a dot per name.
    std::vector<std::pair<QPointF, QString>> labels;
    std::vector<QPointF> dots;
    struct Pin
    {
        QPoint at;
        int kind;
        bool alerted;
    };
    std::vector<Pin> pins;
};

FloorScene sceneOf(const BuildingPainter &painter, const Site &site)
{
    FloorScene scene;
    scene.faces = painter.faces(canvasSize);
    const auto p = [&](V v) { return painter.project(v, canvasSize); };
    // As the view: panels past a small turn from a straight view, workers
    // on them past a larger one.
    const double sin = std::sin(painter.rotation());
    for (int i = -5; i <= 5; ++i) {
        scene.grid.emplace_back(p(V{i * 0.5, -0.08, -2.5}), p(V{i * 0.5, -0.08, 2.5}));
        scene.grid.emplace_back(p(V{-2.5, -0.08, i * 0.5}), p(V{2.5, -0.08, i * 0.5}));
    }
    for (int n = 1; n <= 4; ++n) {
        const double b = (n - 1) * 0.68;
        for (int j = 1; j <= 6; ++j)
            scene.windows.emplace_back(p(V{j * 0.4 - 1.4, b + 0.08, -0.8}), p(V{j * 0.4 - 1.4, b + 0.59, -0.8}));
        for (double y : {b + 0.12, b + 0.59})
            scene.windows.emplace_back(p(V{-1.4, y, -0.8}), p(V{1.4, y, -0.8}));
        if (std::abs(sin) > 0.05)
            scene.panels.push_back(painter.workerSide(n, canvasSize).toFillPolygon());
        if (std::abs(sin) <= 0.15 || !site.counts->contains(n))
            continue;
        const double sideX = sin >= 0 ? -1.405 : 1.405;
        scene.labels.emplace_back(p(V{sideX, b + 0.32, 0}), QStringLiteral("SIM %1").arg(site.counts->value(n)));
        const qsizetype m = site.names->value(n).size();
        for (qsizetype j = 1; j <= m; ++j)
            scene.dots.push_back(p(V{sideX, b + 0.19, j * 1.1 / double(m + 1) - 0.55}));
    }
    for (const qsizetype i : painter.visibleMarks(canvasSize)) {
        const QPointF at = p(painter.markerAnchor(i));
        const Mark &mark = site.marks->at(i);
        int kind = 0;
        while (markerTypes()[size_t(kind)].name != mark.type.name)
            ++kind;
        scene.pins.push_back({at.toPoint(), kind, site.alerts->contains(mark.label)});
    }
    return scene;
}

void drawFloor(QImage &image, const FloorScene &scene, const Sprites &sprites)
{
    image.fill(0xFF0A1D2E);
    QPainter canvas(&image);
    canvas.setRenderHint(QPainter::Antialiasing);
    canvas.setPen(QPen(QColor(0xFF1A3547), 1.0));
    canvas.drawLines(scene.grid.data(), int(scene.grid.size()));
    // Large fills without anti-aliasing, their edges covered by anti-aliased
    // outlines: far cheaper than anti-aliased fills, and the same picture.
    const QPen outline(QColor(0xFF7197A5), 1.2);
    const auto shape = [&](const QPolygonF &points, const QColor &fill) {
        canvas.setRenderHint(QPainter::Antialiasing, false);
        canvas.setPen(Qt::NoPen);
        canvas.setBrush(fill);
        canvas.drawPolygon(points);
        canvas.setRenderHint(QPainter::Antialiasing);
        canvas.setPen(outline);
        QLineF edges[8];
        for (qsizetype i = 0; i < points.size() && i < 8; ++i)
            edges[i] = QLineF(points[i], points[(i + 1) % points.size()]);
        canvas.drawLines(edges, int(std::min<qsizetype>(points.size(), 8)));
    };
    for (const Face &face : scene.faces)
        shape(QPolygonF(face.points), face.color);
    canvas.setPen(QPen(QColor(162, 195, 200, 140), 1.2));
    canvas.drawLines(scene.windows.data(), int(scene.windows.size()));
    for (const QPolygonF &panel : scene.panels)
        shape(panel, QColor(0xFF23485D));
    static const QFont labelFont = textFont(9, 700);
    static const QFont personFont = iconFont(12);
    static const QString person = glyphText(Glyph::Person);
    canvas.setFont(labelFont);
    canvas.setPen(QColor(0xFFB4ECFF));
    for (const auto &[at, text] : scene.labels)
        canvas.drawText(QRectF(at - QPointF(40, 10), QSizeF(80, 20)), Qt::AlignCenter, text);
    canvas.setFont(personFont);
    for (const QPointF &dot : scene.dots) {
        canvas.setPen(Qt::NoPen);
        canvas.setBrush(QColor(0xFF1686EE));
        canvas.drawEllipse(dot, 8, 8);
        canvas.setPen(Qt::white);
        canvas.drawText(QRectF(dot - QPointF(10, 10), QSizeF(20, 20)), Qt::AlignCenter, person);
    }
    for (const FloorScene::Pin &pin : scene.pins) {
        if (pin.alerted)
            canvas.drawImage(pin.at - QPoint(Sprites::haloHalf, Sprites::haloHalf), sprites.halo);
        canvas.drawImage(pin.at - QPoint(Sprites::pinLeft, Sprites::pinTop), sprites.pins[size_t(pin.kind)]);
    }
}

// --- Product and floor, side by side ------------------------------------

void paintProduct(benchmark::State &state, bool turning)
{
    const Site site(int(state.range(0)), int(state.range(1)));
    QImage image(canvasSize.toSize(), QImage::Format_ARGB32_Premultiplied);
    // As the canvas paints: a new painter per frame, the static building
    // kept in the canvas's layer (on the panel's colour) while the view stays.
    BuildingPainter::Layer layer(QColor::fromRgba(BuildingCanvas::background));
    TurnClock clock;
    int frame = 0;
    for (auto _ : state) {
        clock.start();
        const BuildingPainter painter = site.painter(turning ? dragRotation(frame) : startRotation);
        QPainter canvas(&image);
        painter.paint(&canvas, canvasSize, &layer);
        canvas.end();
        benchmark::DoNotOptimize(image.constBits());
        clock.stop(frame++);
    }
    if (turning)
        clock.report(state);
    state.SetComplexityN(state.range(0));
}

void paintFloor(benchmark::State &state, bool turning)
{
    const Site site(int(state.range(0)), int(state.range(1)));
    const Sprites sprites;
    std::vector<FloorScene> scenes;
    for (int frame = 0; frame < (turning ? turnFrames : 1); ++frame)
        scenes.push_back(sceneOf(site.painter(turning ? dragRotation(frame) : startRotation), site));
    QImage image(canvasSize.toSize(), QImage::Format_ARGB32_Premultiplied);
    TurnClock clock;
    int frame = 0;
    for (auto _ : state) {
        clock.start();
        drawFloor(image, scenes[size_t(frame % int(scenes.size()))], sprites);
        benchmark::DoNotOptimize(image.constBits());
        clock.stop(frame++);
    }
    if (turning)
        clock.report(state);
    state.counters["pins"] = double(scenes.front().pins.size());
    state.SetComplexityN(state.range(0));
}

void sizes(benchmark::internal::Benchmark *b)
{
    for (int marks : {10, 100, 1000, 10000})
        b->Args({marks, alertsFor(marks)});
    b->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
}

void dragSizes(benchmark::internal::Benchmark *b)
{
    for (int marks : {10, 100, 1000, 10000})
        b->Args({marks, alertsFor(marks)});
    b->Args({40000, 1000});
    // Pins are drawn on threads: the CPU time is the whole process's.
    b->Iterations(dragIterations)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN)->MeasureProcessCPUTime();
}

void BM_Paint(benchmark::State &state)
{
    paintProduct(state, false);
}
BENCHMARK(BM_Paint)->Apply(sizes);

void BM_PaintFloor(benchmark::State &state)
{
    paintFloor(state, false);
}
BENCHMARK(BM_PaintFloor)->Apply(sizes);

void BM_Drag(benchmark::State &state)
{
    paintProduct(state, true);
}
BENCHMARK(BM_Drag)->Apply(dragSizes);

void BM_DragFloor(benchmark::State &state)
{
    paintFloor(state, true);
}
BENCHMARK(BM_DragFloor)->Apply(dragSizes);

// The canvas as the desktop wires it: a mouse move turns the view, the
// canvas repaints; painters are made from the current view state.
void BM_DragCanvas(benchmark::State &state)
{
    const Site site(int(state.range(0)), int(state.range(1)));
    BuildingCanvas canvas;
    canvas.resize(canvasSize.toSize());
    canvas.setPainterFactory([&] {
        const BuildingViewState &view = canvas.viewState();
        return BuildingPainter(view.rotation(), view.zoom(), std::nullopt, view.selected(), site.marks, site.alerts,
                               site.counts, site.names, view.pan());
    });
    canvas.show();
    QApplication::processEvents();
    QPointF at(100, 400);
    const auto send = [&](QEvent::Type type, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, canvas.mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(&canvas, &event);
    };
    // Moves as long as the frames of the other drags; the first one past
    // the drag distance turns by its whole length.
    const double move = 2 * M_PI / turnFrames / BuildingViewState::dragSpeed;
    send(QEvent::MouseButtonPress, Qt::LeftButton);
    at.rx() += move;
    send(QEvent::MouseMove, Qt::LeftButton);
    canvas.repaint();
    TurnClock clock;
    int frame = 1;
    for (auto _ : state) {
        clock.start();
        at.rx() += move;
        send(QEvent::MouseMove, Qt::LeftButton);
        canvas.repaint();
        clock.stop(frame++);
    }
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    clock.report(state);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_DragCanvas)->Apply(dragSizes);

// A tap on empty space walks every mark.
void BM_HitMiss(benchmark::State &state)
{
    const Site site(int(state.range(0)), 2);
    for (auto _ : state) {
        const BuildingPainter painter = site.painter(startRotation);
        benchmark::DoNotOptimize(painter.hit(QPointF(3, 3), canvasSize));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_HitMiss)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oN);

} // namespace
