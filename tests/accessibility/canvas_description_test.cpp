/*
 * Drives the building canvas of the desktop and the plan canvas of the floor editor, and checks
 * the text a screen reader gets from them. The fixture stores one floor plan before a test builds
 * its screen, so the counts and names in that text come from the plan. The tests then change
 * things by key press, accessible action or direct call, and read the description again to see
 * that it followed.
 */
#include "accessible_actions.h"
#include "floor_editor/floor_editor.h"
#include "floor_editor/floor_plan_area.h"
#include "floor_editor/floor_plan_panel.h"
#include "key_value_store.h"
#include "preview_alerts/preview_alert_store.h"
#include "test_support.h"
#include "ui/navigation_stack.h"
#include "velmar_desktop/building_canvas.h"
#include "velmar_desktop/employee_simulation.h"
#include "velmar_desktop/velmar_desktop.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleInterface>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Places are fractions of the plan's size, so 0.5, 0.5 on a 20 by 15 plan is its middle. The
// counts of one item and one zone expected below come from here.
const QString plan = QStringLiteral(
    R"({"width":20,"length":15,"items":[{"name":"Main board","type":"DB board","x":0.5,"y":0.5}],)"
    R"("zones":[{"name":"Pit","type":"No-go zone","points":[[0,0],[0.3,0],[0.3,0.3]]}]})");

// Name and description as a screen reader reads them.
QString accessibleText(QWidget *widget, QAccessible::Text type)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
    // A widget with no accessible interface gives an empty string, so an expectation fails with a
    // message instead of reading through a null pointer.
    return iface ? iface->text(type) : QString();
}

class CanvasDescription : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The reset comes before the file is removed and the store opened again, so that a test
        // starts with no plan left by the one before.
        KeyValueStore::resetForTesting();
        QFile::remove(KeyValueStore::filePath());
        // The plan has to be stored before a screen is built. A failed assertion in SetUp keeps
        // the test body from running.
        ASSERT_TRUE(runTask(runTask(KeyValueStore::open())->setString(QStringLiteral("velmar.floor.preview.v1.2"), plan)));
        stack.resize(1280, 800);
        stack.show();
        stack.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&stack));
    }

    NavigationStack stack;
};

} // namespace

TEST_F(CanvasDescription, TheBuildingCanvasSaysWhatItShowsAndFollowsChanges)
{
    auto *desktop = new VelmarDesktop(QStringLiteral("https://people.example"));
    desktop->alertStore()->setBeep([] {});
    stack.setRoot(desktop);
    BuildingCanvas *canvas = desktop->findChild<BuildingCanvas *>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(accessibleText(canvas, QAccessible::Name), "Building model");
    const auto description = [&] { return accessibleText(canvas, QAccessible::Description); };
    // The plan reaches the canvas some time after the screen is set, so the text is polled until
    // the one board counts as a pin on level 2.
    ASSERT_TRUE(waitUntil([&] { return description().contains("level 2: 1 pins, 0 simulated workers"); }))
        << description().toStdString();
    EXPECT_TRUE(description().startsWith("Four levels, all shown.")) << description().toStdString();

    auto *level2 = desktop->findChild<QAbstractButton *>(QStringLiteral("filter-level-2"));
    ASSERT_TRUE(doAccessibleAction(level2, QAccessibleActionInterface::pressAction()));
    ASSERT_TRUE(waitUntil([&] { return description().startsWith("Four levels, level 2 selected."); }))
        << description().toStdString();

    canvas->setFocus(Qt::TabFocusReason);
    QTest::keyClick(canvas, Qt::Key_Down);
    QTest::keyClick(canvas, Qt::Key_Return);
    EXPECT_TRUE(description().contains(QStringLiteral("Selected pin: Main board \u00B7 Level 2.")))
        << description().toStdString();

    desktop->simulation()->onSimulatedChanged(3, QStringLiteral("Anna"), true);
    runTask(desktop->alertStore()->simulate(PreviewAlertType::cable, 2, QStringLiteral("Main board"), QString()));
    // Lets posted events run first, so that changes arriving through the event loop are in the
    // text.
    QCoreApplication::processEvents();
    EXPECT_TRUE(description().contains("level 3: 0 pins, 1 simulated workers")) << description().toStdString();
    EXPECT_TRUE(description().contains("1 active simulated alerts.")) << description().toStdString();
}

TEST_F(CanvasDescription, ThePlanCanvasSaysWhatItShowsAndFollowsChanges)
{
    stack.setRoot(new Screen);
    auto *editor = new FloorEditor(2);
    auto pushed = stack.push(editor);
    ASSERT_TRUE(waitUntil([&] { return editor->model().isLoaded(); }));
    QWidget *canvas = editor->planPanel()->area()->canvas();
    const auto description = [&] { return accessibleText(canvas, QAccessible::Description); };
    EXPECT_EQ(accessibleText(canvas, QAccessible::Name), "Floor plan");
    EXPECT_TRUE(description().startsWith("Level 2 plan, 20.0 m \u00D7 15.0 m: 1 items, 1 zones. Tool: Select."))
        << description().toStdString();

    canvas->setFocus(Qt::TabFocusReason);
    // Up undoes Down, so Return acts at the middle of the plan, where the board lies at 0.5, 0.5.
    QTest::keyClick(canvas, Qt::Key_Down);
    QTest::keyClick(canvas, Qt::Key_Up);
    QTest::keyClick(canvas, Qt::Key_Return); // Select picks the board in the middle
    EXPECT_TRUE(description().contains("Selected: Main board.")) << description().toStdString();

    ASSERT_TRUE(doAccessibleAction(editor->findChild<QAbstractButton *>(QStringLiteral("tool-geofence")),
                                   QAccessibleActionInterface::toggleAction()));
    EXPECT_TRUE(description().contains("Tool: Geofence.")) << description().toStdString();
    canvas->setFocus(Qt::TabFocusReason);
    // Each Return sets a point, and the arrow key between them moves the second away from the
    // first. Two points leave the zone unfinished, so the text still counts them.
    QTest::keyClick(canvas, Qt::Key_Left);
    QTest::keyClick(canvas, Qt::Key_Return);
    QTest::keyClick(canvas, Qt::Key_Up);
    QTest::keyClick(canvas, Qt::Key_Return);
    EXPECT_TRUE(description().contains("Zone being drawn: 2 points.")) << description().toStdString();
}
