// The floor editor through its own code, on the offscreen platform: opening
// a stored plan to its first frame, and adding, removing, moving or undoing
// one item with the frame that follows. Goals: opening 3,000 items within
// 200 ms; one change within a frame (16 ms) and costing the same at 10 and
// at 10,000 items.

#include "floor_editor/asset_kind.h"
#include "floor_editor/floor_editor.h"
#include "floor_editor/floor_plan_area.h"
#include "floor_editor/floor_plan_panel.h"
#include "floor_editor/floor_plan_document.h"
#include "floor_editor/floor_plan_storage.h"
#include "key_value_store.h"
#include "ui/navigation_stack.h"
#include "ui/screen.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>

namespace {

constexpr int level = 2;

// A stored plan of `count` items and a tenth as many zones.
QString planText(int count)
{
    QRandomGenerator random(5);
    FloorPlanDocument document;
    const QList<AssetKind> &kinds = assetKinds();
    for (int i = 0; i < count; ++i) {
        const AssetKind &kind = kinds[i % kinds.size()];
        document.items().append(FloorItem(kind.name + QStringLiteral(" %1").arg(i), kind.name,
                                          random.generateDouble(), random.generateDouble()));
    }
    for (int i = 0; i < count / 10; ++i) {
        const double x = random.generateDouble() * 0.9;
        const double y = random.generateDouble() * 0.9;
        document.zones().append(FloorZone(QStringLiteral("Zone %1").arg(i),
                                          i % 2 ? QStringLiteral("Geofence") : QStringLiteral("No-go zone"),
                                          {{x, y}, {x + 0.08, y}, {x + 0.1, y + 0.07}, {x, y + 0.1}}));
    }
    return document.state();
}

template<typename T>
T await(QCoro::Task<T> task)
{
    std::optional<T> result;
    auto runner = [](QCoro::Task<T> t, std::optional<T> *out) -> QCoro::Task<> { out->emplace(co_await t); };
    auto running = runner(std::move(task), &result);
    while (!result)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return std::move(*result);
}

void store(int count)
{
    KeyValueStore *kv = await(KeyValueStore::open());
    await(kv->setString(FloorPlanStorage::keyName(level), planText(count)));
}

// A window with the editor of the stored plan on top, loaded and drawn.
struct OpenEditor
{
    std::unique_ptr<NavigationStack> stack = std::make_unique<NavigationStack>();
    QPointer<FloorEditor> editor;
    std::optional<QCoro::Task<QVariant>> pushing;

    OpenEditor()
    {
        stack->resize(1280, 720);
        stack->setRoot(new Screen);
        stack->show();
    }

    void open()
    {
        editor = new FloorEditor(level);
        pushing.emplace(stack->push(editor));
        while (!editor->model().isLoaded())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        frame();
    }

    // Delivers what the change posted (layouts, updates) and paints.
    void frame()
    {
        QCoreApplication::processEvents();
        stack->repaint();
    }

    // A click on the plan where the item at `index` lies (with the Select
    // tool: picks the topmost item there).
    void clickItem(qsizetype index)
    {
        FloorPlanArea *area = editor->planPanel()->area();
        const QPointF at = *editor->model().document().items()[index].position();
        const QRectF canvas = area->canvasRect();
        const QPointF local = canvas.topLeft() + QPointF(at.x() * canvas.width(), at.y() * canvas.height())
                              - QPointF(area->canvas()->pos());
        const QPointF global = area->canvas()->mapToGlobal(local);
        QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(area->canvas(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(area->canvas(), &release);
    }

    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QCoreApplication::sendEvent(editor->planPanel()->area()->canvas(), &press);
    }

    void close()
    {
        editor->close();
        pushing.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
};

void BM_EditorOpen(benchmark::State &state)
{
    const int count = int(state.range(0));
    store(count);
    OpenEditor window;
    for (auto _ : state) {
        window.open();
        state.PauseTiming();
        window.close();
        state.ResumeTiming();
    }
    state.SetComplexityN(count);
}

// One item placed, the list and canvas following, the next frame drawn;
// undone untimed so that every round starts from the same plan.
void BM_EditorAddItem(benchmark::State &state)
{
    const int count = int(state.range(0));
    store(count);
    OpenEditor window;
    window.open();
    for (auto _ : state) {
        window.editor->placeItem(QStringLiteral("Lift"), QStringLiteral("New lift"), {0.5, 0.5});
        window.frame();
        state.PauseTiming();
        window.editor->undo();
        window.frame();
        state.ResumeTiming();
    }
    window.close();
    state.SetComplexityN(count);
}

// The item under a click removed with Delete, and its frame; put back
// untimed.
void BM_EditorRemoveItem(benchmark::State &state)
{
    const int count = int(state.range(0));
    store(count);
    OpenEditor window;
    window.open();
    for (auto _ : state) {
        state.PauseTiming();
        window.clickItem(count / 2);
        window.frame();
        state.ResumeTiming();
        window.key(Qt::Key_Delete);
        window.frame();
        state.PauseTiming();
        window.editor->undo();
        window.frame();
        state.ResumeTiming();
    }
    window.close();
    state.SetComplexityN(count);
}

// A clicked item moved a step with Ctrl and an arrow key, and the frame
// that follows; it goes right and left by turns.
void BM_EditorMoveItem(benchmark::State &state)
{
    const int count = int(state.range(0));
    store(count);
    OpenEditor window;
    window.open();
    window.clickItem(count / 2);
    window.frame();
    bool right = true;
    for (auto _ : state) {
        window.key(right ? Qt::Key_Right : Qt::Key_Left, Qt::ControlModifier);
        window.frame();
        right = !right;
    }
    window.close();
    state.SetComplexityN(count);
}

// Undo and redo of adding an item, each with its frame.
void BM_EditorUndoRedo(benchmark::State &state)
{
    const int count = int(state.range(0));
    store(count);
    OpenEditor window;
    window.open();
    window.editor->controls();
    window.editor->placeItem(QStringLiteral("Cable"), QStringLiteral("Extra"), {0.25, 0.25});
    window.frame();
    for (auto _ : state) {
        window.editor->undo();
        window.frame();
        window.editor->redo();
        window.frame();
    }
    window.close();
    state.SetComplexityN(count);
}

} // namespace

BENCHMARK(BM_EditorOpen)->Arg(100)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_EditorAddItem)->Arg(10)->Arg(100)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorRemoveItem)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorMoveItem)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorUndoRedo)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
