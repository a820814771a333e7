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

// Where a stored plan's items lie. Spread: anywhere on the plan, so that a
// larger plan is also a denser one, and a change redraws an area holding
// more items. Apart: the ten items that the changes touch (the first ten)
// alone in the top left quarter, the same at every size, and the rest with
// the zones elsewhere: the area a change redraws holds the same items at
// every size, and only the count grows.
enum class Layout { Spread, Apart };

// The item a change picks, and where one is added.
qsizetype changedItem(int count, Layout layout)
{
    return layout == Layout::Spread ? count / 2 : std::min(count / 2, 5);
}
QPointF addedAt(Layout layout)
{
    return layout == Layout::Spread ? QPointF(0.5, 0.5) : QPointF(0.25, 0.25);
}

// A stored plan of `count` items and a tenth as many zones.
QString planText(int count, Layout layout = Layout::Spread)
{
    QRandomGenerator random(5);
    // A point out of the top left quarter, at most `last` across and down.
    const auto elsewhere = [&](double last) {
        QPointF at;
        at.rx() = random.generateDouble() * last;
        at.ry() = random.generateDouble() * last;
        if (at.x() < 0.5 && at.y() < 0.5)
            at.rx() = 0.5 + at.x() * (last - 0.5) / 0.5;
        return at;
    };
    FloorPlanDocument document;
    const QList<AssetKind> &kinds = assetKinds();
    for (int i = 0; i < count; ++i) {
        const AssetKind &kind = kinds[i % kinds.size()];
        const QString name = kind.name + QStringLiteral(" %1").arg(i);
        if (layout == Layout::Spread) {
            document.items().append(FloorItem(name, kind.name, random.generateDouble(), random.generateDouble()));
            continue;
        }
        QPointF at;
        if (i < 10) {
            at.rx() = 0.05 + random.generateDouble() * 0.4;
            at.ry() = 0.05 + random.generateDouble() * 0.4;
        } else {
            at = elsewhere(1);
        }
        document.items().append(FloorItem(name, kind.name, at.x(), at.y()));
    }
    for (int i = 0; i < count / 10; ++i) {
        double x = 0;
        double y = 0;
        if (layout == Layout::Spread) {
            x = random.generateDouble() * 0.9;
            y = random.generateDouble() * 0.9;
        } else {
            const QPointF at = elsewhere(0.9);
            x = at.x();
            y = at.y();
        }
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

void store(int count, Layout layout = Layout::Spread)
{
    KeyValueStore *kv = await(KeyValueStore::open());
    await(kv->setString(FloorPlanStorage::keyName(level), planText(count, layout)));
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
void addItem(benchmark::State &state, Layout layout)
{
    const int count = int(state.range(0));
    store(count, layout);
    OpenEditor window;
    window.open();
    for (auto _ : state) {
        window.editor->placeItem(QStringLiteral("Lift"), QStringLiteral("New lift"), addedAt(layout));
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
void removeItem(benchmark::State &state, Layout layout)
{
    const int count = int(state.range(0));
    store(count, layout);
    OpenEditor window;
    window.open();
    for (auto _ : state) {
        state.PauseTiming();
        window.clickItem(changedItem(count, layout));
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
void moveItem(benchmark::State &state, Layout layout)
{
    const int count = int(state.range(0));
    store(count, layout);
    OpenEditor window;
    window.open();
    window.clickItem(changedItem(count, layout));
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
void undoRedo(benchmark::State &state, Layout layout)
{
    const int count = int(state.range(0));
    store(count, layout);
    OpenEditor window;
    window.open();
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

void BM_EditorAddItem(benchmark::State &state) { addItem(state, Layout::Spread); }
void BM_EditorRemoveItem(benchmark::State &state) { removeItem(state, Layout::Spread); }
void BM_EditorMoveItem(benchmark::State &state) { moveItem(state, Layout::Spread); }
void BM_EditorUndoRedo(benchmark::State &state) { undoRedo(state, Layout::Spread); }
void BM_EditorAddItemApart(benchmark::State &state) { addItem(state, Layout::Apart); }
void BM_EditorRemoveItemApart(benchmark::State &state) { removeItem(state, Layout::Apart); }
void BM_EditorMoveItemApart(benchmark::State &state) { moveItem(state, Layout::Apart); }
void BM_EditorUndoRedoApart(benchmark::State &state) { undoRedo(state, Layout::Apart); }

} // namespace

BENCHMARK(BM_EditorOpen)->Arg(100)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_EditorAddItem)->Arg(10)->Arg(100)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorRemoveItem)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorMoveItem)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorUndoRedo)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorAddItemApart)->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorRemoveItemApart)->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorMoveItemApart)->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorUndoRedoApart)->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
