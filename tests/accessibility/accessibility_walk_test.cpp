/*
 * Walks the app's screens and dialogs as a screen reader and a keyboard user would, and fails
 * where a focusable control has no name or role, or where Tab does not reach it. Three helpers
 * each return a list of offenders, so a failed comparison with an empty list prints the culprits.
 * The fixture's check() shows a screen on one shared navigation stack and applies them;
 * checkShownDialog() does the same for an open dialog and then closes it with Escape. The tests
 * open and close screens in a fixed order, because later steps build on what is still showing.
 */
#include "app_window/about_dialog.h"
#include "floor_editor/floor_editor.h"
#include "floor_stats/floor_stats.h"
#include "floor_workers/floor_workers.h"
#include "key_value_store.h"
#include "people_connection/people_connection_page.h"
#include "preview_alerts/preview_alert_store.h"
#include "preview_alerts/preview_alerts_page.h"
#include "test_support.h"
#include "accessible_actions.h"
#include "local_http_server.h"
#include "ui/modal_dialog.h"
#include "ui/navigation_stack.h"
#include "velmar_desktop/velmar_desktop.h"
#include "worker_simulation/simulation_holder.h"
#include "workforce_management/workforce_management_page.h"
#include "workforce_management/workforce_person_row.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <httplib.h>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <thread>

namespace {

// Gives the class name and, if set, the object name, such as QPushButton#add-worker, so that a
// failure message points to the control. An interface without an object behind it becomes "?".
QString describe(QAccessibleInterface *iface)
{
    QObject *object = iface->object();
    QString text = object ? QString::fromLatin1(object->metaObject()->className()) : QStringLiteral("?");
    if (object && !object->objectName().isEmpty())
        text += QLatin1Char('#') + object->objectName();
    return text;
}

// What a screen reader can reach below `top` (hidden parts left out) that
// takes the focus but has no name or no role.
QStringList unnamedFocusable(QWidget *top, int *reached = nullptr)
{
    QStringList found;
    int focusable = 0;
    std::function<void(QAccessibleInterface *, int)> walk = [&](QAccessibleInterface *iface, int depth) {
        // An invisible part ends its branch, so nothing below it is examined. The depth limit
        // keeps a tree that leads back into itself from recursing forever.
        if (!iface || depth > 80 || iface->state().invisible)
            return;
        if (iface->state().focusable) {
            ++focusable;
            if (iface->text(QAccessible::Name).trimmed().isEmpty())
                found << describe(iface) + QStringLiteral(" has no name");
            if (iface->role() == QAccessible::NoRole)
                found << describe(iface) + QStringLiteral(" has no role");
        }
        for (int i = 0; i < iface->childCount(); ++i)
            walk(iface->child(i), depth + 1);
    };
    walk(QAccessible::queryAccessibleInterface(top), 0);
    // Lets the caller tell a clean result from a walk that found nothing to look at: both give an
    // empty list.
    if (reached)
        *reached = focusable;
    return found;
}

// The Tab stops of the window, in order, each as seen by assistive
// technology: a stop nobody can see or name is a hidden one.
QStringList hiddenTabStops(QWidget *window)
{
    QStringList found;
    QWidget *widget = window;
    // The focus chain is a ring that leads back to the window; the guard ends the loop should it
    // never return there.
    for (int guard = 0; guard < 2000; ++guard) {
        widget = widget->nextInFocusChain();
        if (widget == window)
            break;
        // A widget with a focus proxy hands its focus on, so it is no stop itself; the proxy is
        // judged when the chain comes to it.
        const bool stop = (widget->focusPolicy() & Qt::TabFocus) && widget->isVisible() && widget->isEnabled()
                          && !widget->focusProxy();
        if (!stop)
            continue;
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
        const QString what = iface ? describe(iface) : QString::fromLatin1(widget->metaObject()->className());
        if (!iface || iface->text(QAccessible::Name).trimmed().isEmpty())
            found << what;
        else if (widget->size().isEmpty())
            found << what + QStringLiteral(" has no size to show the focus in");
    }
    return found;
}

// The controls that Tab never reaches, pressing it from the first stop
// until it comes round again: a stop Tab skips, or a trap that holds the
// focus, leaves them out.
QStringList stopsTabMisses(QWidget *window)
{
    // First collects the expected stops from the focus chain, then presses Tab for real and
    // compares the two.
    QList<QWidget *> stops;
    QWidget *widget = window;
    for (int guard = 0; guard < 2000; ++guard) {
        widget = widget->nextInFocusChain();
        if (widget == window)
            break;
        // Stops count only while their window is active, as key focus goes there. The window must
        // therefore be activated before the call; otherwise the list stays empty and nothing is
        // compared.
        if ((widget->focusPolicy() & Qt::TabFocus) && widget->isVisible() && widget->isEnabled()
            && !widget->focusProxy() && widget->isActiveWindow())
            stops << widget;
    }
    if (stops.isEmpty())
        return {};
    stops.first()->setFocus(Qt::TabFocusReason);
    QList<QWidget *> reached;
    // Allows two rounds and a little more: with 3 stops, at most 8 presses. If a control holds the
    // focus, the loop still ends, and the stops behind it are reported as missed.
    for (int step = 0; step < stops.size() * 2 + 2; ++step) {
        QWidget *focused = QApplication::focusWidget();
        // At step 0 the focus is meant to be on the first stop; seeing it there again later means
        // the round is complete.
        if (!focused || (step > 0 && focused == stops.first()))
            break;
        // Recorded before the key press, so the control that had the focus counts as reached even
        // if Tab then fails to leave it.
        reached << focused;
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    QStringList missed;
    for (QWidget *stop : stops)
        if (!reached.contains(stop)) {
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(stop);
            missed << (iface ? describe(iface) + QLatin1Char(' ') + iface->text(QAccessible::Name)
                             : QString::fromLatin1(stop->metaObject()->className()));
        }
    return missed;
}

// Searches all widgets of the application, so the caller needs no pointer to the dialog it opened.
// Returns null when none is visible.
ModalDialog *shownDialog()
{
    for (QWidget *widget : QApplication::allWidgets())
        if (auto *dialog = qobject_cast<ModalDialog *>(widget); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

// Checks the dialog on show as the screens are checked, then closes it with
// Escape from wherever its focus is.
void checkShownDialog(const char *name)
{
    SCOPED_TRACE(name);
    // Dialogs may open only after some event processing, hence the wait. A failed ASSERT leaves
    // just this function, and the calling test goes on.
    ASSERT_TRUE(waitUntil([] { return shownDialog() != nullptr; })) << name << " did not open";
    QCoreApplication::processEvents();
    ModalDialog *dialog = shownDialog();
    int reached = 0;
    EXPECT_EQ(unnamedFocusable(dialog, &reached), QStringList()) << name;
    // Guards against an empty pass: a dialog is expected to offer at least two focusable parts.
    EXPECT_GE(reached, 2) << name << ": the walk saw too little";
    EXPECT_EQ(hiddenTabStops(dialog), QStringList()) << name;
    EXPECT_EQ(stopsTabMisses(dialog), QStringList()) << name;
    QWidget *focused = QApplication::focusWidget();
    // Escape goes to the focused control, as it would for a user, so a field that swallows the key
    // is caught. If the focus is outside the dialog, the dialog itself gets the key.
    QTest::keyClick(focused && dialog->isAncestorOf(focused) ? focused : dialog, Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([] { return shownDialog() == nullptr; })) << name << " stayed open on Escape";
    // A dialog left open would be taken for the next one by shownDialog(), so it is dismissed even
    // after the failure has been recorded.
    if (ModalDialog *left = shownDialog())
        left->dismiss();
}

// A people server with one site: one worker holding a tracker, one without,
// two companies and a free tracker.
struct WorkforceServer : LocalHttpServer
{
    // Answers the workforce request for any site id with the same fixed JSON. The route is
    // registered before start(), so it is there for the first request.
    WorkforceServer()
    {
        server().Get(R"(/api/site-controls/.*/workforce)", [](const httplib::Request &, httplib::Response &response) {
            response.set_content(
                R"({"capability":"orvel-workforce-v2",)"
                R"("contractors":[{"id":"c-1","name":"Voltline"},{"id":"c-2","name":"Hoist Co"}],)"
                R"("people":[{"id":"p-1","personRef":"W-1","displayName":"Ana Ruiz","contractorId":"c-1"},)"
                R"({"id":"p-2","personRef":"W-2","displayName":"Ben Okafor","contractorId":"c-2"}],)"
                R"("devices":[{"id":"d-1","mac":"AA:BB:CC:DD:EE:01","label":"Brisel 1"},)"
                R"({"id":"d-2","mac":"AA:BB:CC:DD:EE:02","label":"Brisel 2"}],)"
                R"("assignments":[{"id":"a-1","personId":"p-1","deviceId":"d-1","status":"active"}]})",
                "application/json");
        });
        start();
    }
};

// Holds the window that all screens of a test share. Every test gets a fresh fixture and so a
// fresh stack.
class AccessibilityWalk : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The stored plan and worker are written before any screen is created, so that the screens
        // opened for level 2 have content to walk through.
        KeyValueStore *store = runTask(KeyValueStore::open());
        ASSERT_TRUE(runTask(store->setString(
            QStringLiteral("velmar.floor.preview.v1.2"),
            QStringLiteral(R"({"width":20,"length":15,"items":[{"name":"Main board","type":"DB board","x":0.5,)"
                           R"("y":0.5},{"name":"Feeder A","type":"Cable","x":0.2,"y":0.2}],"zones":[{"name":"Pit","type":"No-go zone","points":[[0,0],[0.3,0],[0.3,0.3]]}]})"))));
        ASSERT_TRUE(runTask(store->setStringList(FloorWorkers::storageKey(2), {QStringLiteral("Anna")})));
        stack.resize(1280, 800);
        stack.show();
        // stopsTabMisses() only counts stops in an active window.
        stack.activateWindow();
    }

    // Shows the screen on the stack and checks what assistive technology
    // reaches on it, and its Tab stops.
    void check(const char *name, Screen *screen, const std::function<bool()> &ready = [] { return true; })
    {
        SCOPED_TRACE(name);
        // The first screen becomes the root and later ones are pushed on top. A screen already on
        // top is not pushed again, so the same one can be checked in a second state, as the alerts
        // page is.
        if (!stack.root())
            stack.setRoot(screen);
        else if (stack.top() != screen)
            pushes.push_back(stack.push(screen));
        ASSERT_TRUE(waitUntil(ready)) << name << " did not get ready";
        QCoreApplication::processEvents();
        int reached = 0;
        EXPECT_EQ(unnamedFocusable(&stack, &reached), QStringList()) << name;
        // Guards against an empty pass: a screen that failed to build would have no offenders
        // either.
        EXPECT_GE(reached, 3) << name << ": the walk saw too little";
        EXPECT_EQ(hiddenTabStops(&stack), QStringList()) << name;
        EXPECT_EQ(stopsTabMisses(&stack), QStringList()) << name;
    }

    NavigationStack stack;
    // Keeps the task of each push. Declared after the stack, so the tasks are destroyed before it.
    std::vector<QCoro::Task<QVariant>> pushes;
};

} // namespace

// Each screen is closed before the next is shown, so the walk from the stack covers the desktop
// root and one screen at a time.
TEST_F(AccessibilityWalk, EveryFocusableControlOfEveryScreenHasANameAndARole)
{
    check("desktop", new VelmarDesktop(QStringLiteral("https://people.example")));

    auto *editor = new FloorEditor(2);
    check("floor editor", editor, [&] { return editor->model().isLoaded(); });
    editor->close();

    // A level with nothing on its plan yet.
    auto *emptyEditor = new FloorEditor(3);
    check("floor editor, empty plan", emptyEditor, [&] { return emptyEditor->model().isLoaded(); });
    emptyEditor->close();

    auto *stats = new FloorStats(2);
    // Ready once the busy indicator is either gone or hidden.
    check("site info", stats, [&] { return !stats->findChild<QWidget *>(QStringLiteral("busy-indicator"))
                                           || !stats->findChild<QWidget *>(QStringLiteral("busy-indicator"))->isVisible(); });
    stats->close();

    // Declared before the screen that gets its address, which is closed again while the holder
    // still lives.
    SimulationHolder holder;
    auto *workers = new FloorWorkers(2, false, &holder, [](const QString &, bool) {}, &stack);
    check("floor workers", workers, [&] { return !workers->state().loading; });
    workers->close();

    PreviewAlertStore alerts;
    // Replaces the sound with a function that does nothing, as an alert is raised below.
    alerts.setBeep([] {});
    runTask(alerts.load());
    auto *alertsPage = new PreviewAlertsPage(&alerts, 2);
    check("alerts", alertsPage, [&] { return !alertsPage->isLoading(); });
    // Raised and cleared through the accessibility interface alone.
    ASSERT_TRUE(doAccessibleAction(alertsPage->findChild<QPushButton *>(QStringLiteral("simulate-alert")),
                                   QAccessibleActionInterface::pressAction()));
    // Waits for the page as well as the store: the alert may be active while the page is still
    // busy.
    ASSERT_TRUE(waitUntil([&] { return alerts.active().size() == 1 && !alertsPage->isBusy(); }));
    check("alerts with one", alertsPage);
    alertsPage->close();

    check("sign-in", new PeopleConnectionPage(QStringLiteral("https://people.example")));
    stack.top()->close();

    WorkforceServer server;
    OrvelApiClient client(server.url());
    client.setToken(QStringLiteral("t"));
    auto *workforce = new WorkforceManagementPage(&client, QStringLiteral("site"), []() -> QCoro::Task<> { co_return; });
    // Also waits for the rows, because the first opener below takes personRows()[0].
    check("workforce", workforce, [&] { return !workforce->state().loading && !workforce->personRows().empty(); });

    // The sheet and dialogs, opened as a screen reader would: by their
    // controls' Press action.
    const struct
    {
        const char *name;
        // A function and not a pointer, so the control is looked up at the moment it is used,
        // after the page has finished loading.
        std::function<QWidget *()> control;
    } openers[] = {
        {"tracker sheet", [&]() -> QWidget * { return workforce->personRows()[0]; }},
        {"add worker", [&]() -> QWidget * { return workforce->addWorkerButton(); }},
        {"use existing worker", [&]() -> QWidget * { return workforce->useExistingButton(); }},
    };
    for (const auto &opener : openers) {
        SCOPED_TRACE(opener.name);
        // The page must have settled and the control be enabled again after the previous dialog
        // before it can be pressed.
        ASSERT_TRUE(waitUntil([&] { return !workforce->state().loading && opener.control()->isEnabled(); }));
        ASSERT_TRUE(doAccessibleAction(opener.control(), QAccessibleActionInterface::pressAction()));
        checkShownDialog(opener.name);
    }
    // Shuts the client down while its server is still running; both leave scope right after.
    client.dispose();
}

// The dialogs of the other screens, each opened from the keyboard or by its
// control's Press action, the way a user without a mouse would.
TEST_F(AccessibilityWalk, EveryDialogHasNamesAndTabStopsAndClosesOnEscape)
{
    // The desktop stays as the root under everything that follows; a later step waits until it is
    // on top again.
    check("desktop", new VelmarDesktop(QStringLiteral("https://people.example")));
    auto *editor = new FloorEditor(2);
    check("floor editor", editor, [&] { return editor->model().isLoaded(); });
    QWidget *plan = editor->findChild<QWidget *>(QStringLiteral("floor-plan"));
    ASSERT_NE(plan, nullptr);
    SimulationHolder holder;
    // Becomes null when the screen is deleted, which the end of the test checks.
    QPointer<FloorWorkers> workers;
    // Keeps the task of the about dialog alive beyond the function that opens it, until the dialog
    // has been checked and closed.
    std::optional<QCoro::Task<AboutDialog::Choice>> about;
    // The order matters: the first two entries use the open editor, and the third closes it and
    // puts the workers screen in its place.
    const struct
    {
        const char *name;
        std::function<void()> open;
    } dialogs[] = {
        {"name of a placed asset",
         [&] {
             // Places an asset without a mouse: choose the cable tool, move over the plan with an
             // arrow key, and confirm with Return, which asks for the name.
             ASSERT_TRUE(doAccessibleAction(editor->findChild<QWidget *>(QStringLiteral("tool-cable")),
                                            QAccessibleActionInterface::pressAction()));
             plan->setFocus(Qt::TabFocusReason);
             QTest::keyClick(plan, Qt::Key_Right);
             QTest::keyClick(plan, Qt::Key_Return);
         }},
        {"discard changes",
         [&] {
             auto *width = editor->findChild<QLineEdit *>(QStringLiteral("dimension-width"));
             width->setFocus(Qt::TabFocusReason);
             // The typed digit gives the editor an unsaved change, so Escape asks before it is
             // thrown away.
             QTest::keyClicks(width, QStringLiteral("5"));
             QTest::keyClick(width, Qt::Key_Escape);
         }},
        {"add floor worker",
         [&] {
             editor->close();
             // Waits until the editor has left the stack, so that the workers screen is pushed
             // directly above the desktop.
             ASSERT_TRUE(waitUntil([&] { return stack.top() == stack.root(); }));
             workers = new FloorWorkers(2, false, &holder, [](const QString &, bool) {}, &stack);
             check("floor workers", workers, [&] { return !workers->state().loading; });
             ASSERT_TRUE(doAccessibleAction(workers->findChild<QPushButton *>(QStringLiteral("add-worker")),
                                            QAccessibleActionInterface::pressAction()));
         }},
        {"about", [&] { about.emplace(AboutDialog::show(&stack)); }},
    };
    for (const auto &dialog : dialogs) {
        dialog.open();
        checkShownDialog(dialog.name);
        // The offscreen platform does not give the window back its activation.
        stack.activateWindow();
        // Without this wait the next dialog could be opened while no window is active, and its Tab
        // stops would not be counted.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&stack));
    }
    // Before the holder it borrows goes.
    workers->close();
    // Closing leaves the deletion to a deferred event, which is delivered here so that the screen
    // is destroyed while the holder still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Proves that the screen is really gone and not merely hidden.
    ASSERT_TRUE(workers.isNull());
}
