// At every window size from the minimum up, no control of a screen lies on
// another: what cannot fit scrolls instead of being squeezed.
#include "app_window/window_geometry.h"
#include "floor_editor/floor_editor.h"
#include "floor_stats/floor_stats.h"
#include "floor_workers/floor_workers.h"
#include "key_value_store.h"
#include "people_connection/people_connection_page.h"
#include "preview_alerts/preview_alert_store.h"
#include "preview_alerts/preview_alerts_page.h"
#include "test_support.h"
#include "ui/navigation_stack.h"
#include "ui/screen.h"
#include "worker_simulation/simulation_holder.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Besides buttons, line edits and combo boxes, a widget counts when it can take the focus and has
// no child widgets, which takes in controls that draw themselves. Scroll areas are left out of
// that last rule, since they lie under the controls they hold.
bool isControl(const QWidget *widget)
{
    return qobject_cast<const QAbstractButton *>(widget) || qobject_cast<const QLineEdit *>(widget)
           || qobject_cast<const QComboBox *>(widget)
           || (widget->focusPolicy() != Qt::NoFocus && !qobject_cast<const QAbstractScrollArea *>(widget)
               && widget->findChildren<QWidget *>().isEmpty());
}

// Pairs of visible controls whose rectangles meet, in the screen's coordinates.
QStringList overlaps(QWidget *screen, qsizetype *count)
{
    QList<QWidget *> controls;
    for (QWidget *widget : screen->findChildren<QWidget *>()) {
        // Asks whether the widget would show if the screen did, so hidden rows and pages are
        // skipped.
        if (widget->isVisibleTo(screen) && isControl(widget))
            controls.append(widget);
    }
    *count = controls.size();
    QStringList found;
    for (qsizetype i = 0; i < controls.size(); ++i) {
        // Controls have different parents, so their corners are brought into the screen's
        // coordinates first. Clipping is not considered: a control scrolled out of view still
        // counts with its full rectangle.
        const QRect a(controls[i]->mapTo(screen, QPoint(0, 0)), controls[i]->size());
        for (qsizetype j = i + 1; j < controls.size(); ++j) {
            // A control inside another, such as the line edit of an editable combo box, is meant
            // to lie there.
            if (controls[i]->isAncestorOf(controls[j]) || controls[j]->isAncestorOf(controls[i]))
                continue;
            const QRect b(controls[j]->mapTo(screen, QPoint(0, 0)), controls[j]->size());
            // Touching edges do not count: a control 100 wide at x 0 covers 0 to 99 and does not
            // meet one that starts at 100.
            if (a.intersects(b))
                found << controls[i]->objectName() + QStringLiteral(" / ") + controls[j]->objectName();
        }
    }
    return found;
}

struct ScreenCase
{
    const char *name;
    std::function<Screen *()> make;
    int controls; // at least, so the check cannot pass on an empty screen
};

// The parameter is the window size; the test body runs once for each size and goes through all
// screens in it.
class ScreenLayout : public ::testing::TestWithParam<QSize>
{
protected:
    void SetUp() override
    {
        KeyValueStore::resetForTesting();
        QFile::remove(KeyValueStore::filePath());
        KeyValueStore *kv = runTask(KeyValueStore::open());
        // Level 1 gets an item of each type, a zone with three corners and some workers, so the
        // screens are laid out with content.
        ASSERT_TRUE(runTask(kv->setString(
            QStringLiteral("velmar.floor.preview.v1.1"),
            QStringLiteral(R"({"width":40,"length":25,"items":[{"name":"Feeder A","type":"Cable","x":0.2,"y":0.3},)"
                           R"({"name":"DB-1","type":"DB board","x":0.7,"y":0.6}],"zones":[{"name":"Crane pit",)"
                           R"("type":"No-go zone","points":[{"x":0.1,"y":0.1},{"x":0.4,"y":0.1},{"x":0.3,"y":0.4}]}]})"))));
        ASSERT_TRUE(runTask(kv->setStringList(QStringLiteral("velmar.floor.workers.v1.1"), {"Ana", "Ben", "Chris"})));
    }

    // Some screens get pointers to these two. They are members, so they outlive the screens made
    // in the test body.
    SimulationHolder simulation;
    PreviewAlertStore alerts;
};

} // namespace

TEST_P(ScreenLayout, NoControlOverlapsAnother)
{
    alerts.setBeep([] {});
    runTask(alerts.load());
    const ScreenCase screens[] = {
        {"floor editor", [] { return new FloorEditor(1); }, 8},
        {"site info", [] { return new FloorStats(1); }, 1},
        {"floor workers", [this] { return new FloorWorkers(1, false, &simulation, {}); }, 4},
        {"alerts", [this] { return new PreviewAlertsPage(&alerts, 1); }, 5},
        {"sign-in", [] { return new PeopleConnectionPage(QStringLiteral("https://people.example.com")); }, 5},
    };
    for (const ScreenCase &c : screens) {
        SCOPED_TRACE(c.name);
        // A new stack for each screen, so none inherits the layout of the one before.
        NavigationStack stack;
        auto *home = new Screen;
        stack.setRoot(home);
        stack.resize(GetParam());
        stack.show();
        Screen *screen = c.make();
        auto shown = stack.push(screen);
        // Let it read what it shows and lay itself out.
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
        // The condition never holds, so this waits out its whole limit.
        waitUntil([] { return false; }, 150);
        qsizetype controls = 0;
        // Compared with an empty list and not just by size, so a failure prints the names of the
        // controls that meet.
        EXPECT_EQ(overlaps(screen, &controls), QStringList());
        EXPECT_GE(controls, c.controls);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScreenLayout,
                         ::testing::Values(WindowGeometry::minimumSize, QSize(1000, 700), QSize(1920, 1080)),
                         [](const ::testing::TestParamInfo<QSize> &info) {
                             // GoogleTest allows only letters, digits and underscores in such
                             // names, hence forms like 1000x700.
                             return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
                         });
