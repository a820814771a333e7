/*
 * Drives a FloorWorkers screen against a KeyValueStore on disk and an EmployeeSimulation, and
 * checks what the widgets show, what was stored and what was called back. A test first seeds the
 * store, then opens the screen, acts on child widgets found by object name, and compares the
 * results. A flipped switch reaches the callback, which records the call and hands it to the
 * simulation holder; the screen then follows what the holder publishes. Seeding has to come before
 * opening, because the screen loads its list as it opens.
 */
#include "floor_workers/floor_workers.h"

#include "floor_workers/floor_worker_card.h"
#include "ui/worker_switch.h"
#include "accessible_actions.h"
#include "key_value_store.h"
#include "test_support.h"
#include "ui/modal_dialog.h"
#include "ui/navigation_stack.h"
#include "ui/title_bar.h"
#include "ui/transient_message.h"
#include "velmar_desktop/employee_simulation.h"
#include "velmar_desktop/site_model.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace {

using Call = std::pair<QString, bool>;

// What a tool tip shows: Qt renders one that looks like markup as rich text.
QString shownToolTip(const QString &tip)
{
    QTextDocument document;
    if (Qt::mightBeRichText(tip))
        document.setHtml(tip);
    else
        document.setPlainText(tip);
    // A name such as "<b>Ben</b>" put unescaped into a tip would come out here as "Ben", so
    // comparing the result with the full name shows whether markup was escaped.
    return document.toPlainText();
}

class FloorWorkersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // State kept in the process goes first, then the file, so that open() below finds nothing
        // left by an earlier test.
        KeyValueStore::resetForTesting();
        QFile::remove(KeyValueStore::filePath());
        kv = runTask(KeyValueStore::open());
        // The holder keeps the address of site, which is declared before it and so outlives it.
        simulation = std::make_unique<EmployeeSimulation>(&site);
        simulation->publishSimulation();
    }

    void TearDown() override
    {
        // The screen was given the holder's pointer and its callback uses simulation, so it has to
        // go before the holder does.
        screen.reset();
        simulation.reset();
    }

    void storeList(int level, const QStringList &names)
    {
        // A failed ASSERT in a helper ends only the helper; the calling test runs on, already
        // marked as failed.
        ASSERT_TRUE(runTask(kv->setStringList(FloorWorkers::storageKey(level), names)));
    }

    QStringList storedList(int level) const
    {
        return kv->getStringList(FloorWorkers::storageKey(level)).value_or(QStringList{"<none>"});
    }

    // Opens the screen as the desktop does, the callback bound to the level.
    void open(int level, bool infoMode = false)
    {
        // The new screen is built before the assignment releases the old one, so a test that opens
        // a second screen resets the first beforehand.
        screen = std::make_unique<FloorWorkers>(
            level, infoMode, simulation->simulation(),
            [this, level](const QString &name, bool detected) {
                // Recorded before it is passed on, so calls holds just what the screen itself
                // reported, not changes a test makes directly on the holder.
                calls.emplace_back(name, detected);
                simulation->onSimulatedChanged(level, name, detected);
            },
            simulation.get());
        // A minute is long enough for a message to be still showing when a test reads it after
        // waiting for a write.
        screen->transientMessage()->setDurationForTesting(60000);
        screen->resize(700, 900);
        screen->show();
        // Loading ends later, from the event loop; without this wait the tests would look at a
        // screen that has no cards yet.
        ASSERT_TRUE(waitUntil([&] { return !screen->state().loading; }));
    }

    template<typename T>
    T *child(const QString &name) const
    {
        return screen->findChild<T *>(name);
    }

    // Null when the screen offers no adding, as in info mode or after a failed load.
    QPushButton *addButton() const { return child<QPushButton>("add-worker"); }

    QString text(const char *name) const
    {
        QCoreApplication::processEvents(); // new widgets are shown from the event queue
        const auto *label = child<QLabel>(QString::fromLatin1(name));
        return label && label->isVisibleTo(screen.get()) ? label->text() : QStringLiteral("<none>");
    }

    // Each card as "name: status".
    QStringList cards() const
    {
        // The cards come in the order of the widget tree, so comparing the whole list checks their
        // order as well as their texts.
        QStringList shown;
        for (const FloorWorkerCard *card : screen->findChildren<FloorWorkerCard *>())
            shown.append(card->name() + ": " + card->statusLabel()->text());
        return shown;
    }

    // Null when no card has this name; the helpers below use the result unchecked and expect a
    // worker that is shown.
    FloorWorkerCard *card(const QString &name) const { return child<FloorWorkerCard>("worker-card-" + name); }

    QColor statusColour(const QString &name) const
    {
        QLabel *status = card(name)->statusLabel();
        // Style rules reach the palette only when a widget is polished, so this has to come before
        // the colour is read.
        status->ensurePolished();
        return status->palette().color(QPalette::WindowText);
    }

    ModalDialog *dialog() const
    {
        // A closed dialog can exist for a while until it is deleted, so only a visible one counts
        // as open.
        auto *found = child<ModalDialog>("text-input-dialog");
        return found && found->isVisible() ? found : nullptr;
    }

    // Types into the add dialog and presses Add; waits for any write.
    void addWorker(const QString &typed)
    {
        ASSERT_TRUE(addButton() && addButton()->isEnabled());
        addButton()->click();
        ASSERT_TRUE(waitUntil([&] { return dialog() != nullptr; }));
        // Not to be used after the confirm click, which leads to the dialog's deletion.
        ModalDialog *open = dialog();
        QTest::keyClicks(open->findChild<QLineEdit *>("dialog-field"), typed);
        open->findChild<QPushButton *>("dialog-confirm")->click();
        // The dialog is deleted once the screen has taken its answer.
        ASSERT_TRUE(waitUntil([&] { return !child<ModalDialog>("text-input-dialog") && !screen->state().saving; }));
    }

    void switchWorker(const QString &name)
    {
        // The switch is null on a demonstration placeholder and in info mode. There is no wait
        // after the click: callback, holder and screen update run within it, and the tests compare
        // right afterwards.
        WorkerSwitch *control = card(name)->detectionSwitch();
        ASSERT_TRUE(control && control->isEnabled());
        control->click();
    }

    void removeWorker(const QString &name)
    {
        QToolButton *remove = card(name)->removeButton();
        ASSERT_TRUE(remove && remove->isEnabled());
        EXPECT_EQ(shownToolTip(remove->toolTip()), "Remove " + name);
        remove->click();
        // The list is written asynchronously, and the card goes or stays only once the outcome is
        // known.
        ASSERT_TRUE(waitUntil([&] { return !screen->state().saving; }));
    }

    QString message() const
    {
        return screen->transientMessage()->isShowing() ? screen->transientMessage()->text() : QString();
    }

    void blockStoreFolder()
    {
        // A plain file takes the place of the store's folder, so nothing can be created beneath it
        // and the next write fails, whatever rights the test runs with.
        const QString dir = KeyValueStore::directory();
        ASSERT_TRUE(QDir(dir).removeRecursively());
        QFile blocker(dir);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }

    // Not owned: the fixture uses the opened store but does not delete it.
    KeyValueStore *kv = nullptr;
    SiteModel site;
    std::unique_ptr<EmployeeSimulation> simulation;
    std::vector<Call> calls;
    // Declared last, so it is also destroyed first should TearDown not have released it.
    std::unique_ptr<FloorWorkers> screen;
};

} // namespace

TEST_F(FloorWorkersTest, EmptyLevel)
{
    open(2);
    EXPECT_EQ(screen->titleBar()->title(), "Level 2 · Worker access");
    EXPECT_EQ(text("workers-simulated-count"), "0 simulated on this floor");
    EXPECT_EQ(text("workers-counts"), "SIMULATION · The count and worker icons are examples, not live "
                                      "detections. 0 workers are listed for access.");
    EXPECT_EQ(text("workers-empty"), FloorWorkers::emptyText);
    // The hint explains the switches, so it stays hidden while there is no worker to switch.
    EXPECT_EQ(text("workers-hint"), "<none>");
    EXPECT_TRUE(cards().isEmpty());
    EXPECT_EQ(storedList(2), QStringList{"<none>"}); // opening writes nothing
}

// Follows one level's list through adding, refusing, switching and removing, each step building on
// the state left by the one before.
TEST_F(FloorWorkersTest, AddSwitchAndRemoveWorkers)
{
    storeList(2, {"Anna"});
    open(2);
    EXPECT_EQ(cards(), QStringList{"Anna: Not detected"});

    // The spaces around the name are dropped before it is stored and shown.
    addWorker("  Ben  ");
    EXPECT_EQ(storedList(2), (QStringList{"Anna", "Ben"}));
    EXPECT_EQ(cards(), (QStringList{"Anna: Not detected", "Ben: Not detected"}));
    EXPECT_FALSE(card("Ben")->detectionSwitch()->isChecked());
    // The leading space keeps a count such as "12 workers" from matching.
    EXPECT_TRUE(text("workers-counts").endsWith(" 2 workers are listed for access."));
    EXPECT_EQ(text("workers-hint"), "Use the switch to simulate a detection. New workers start as not detected.");

    // The same name in another case is refused and nothing is written.
    addWorker("ANNA");
    EXPECT_EQ(message(), FloorWorkers::duplicateText);
    EXPECT_EQ(storedList(2), (QStringList{"Anna", "Ben"}));

    // Only spaces: Add does nothing, the dialog stays until cancelled.
    addButton()->click();
    ASSERT_TRUE(waitUntil([&] { return dialog() != nullptr; }));
    // addWorker() cannot be used here, as it waits for the dialog to go away.
    QTest::keyClicks(dialog()->findChild<QLineEdit *>("dialog-field"), "   ");
    dialog()->findChild<QPushButton *>("dialog-confirm")->click();
    // Gives a dialog that was wrongly accepted the chance to close, so that the check below means
    // something.
    QCoreApplication::processEvents();
    ASSERT_NE(dialog(), nullptr);
    dialog()->findChild<QPushButton *>("dialog-cancel")->click();
    ASSERT_TRUE(waitUntil([&] { return !child<ModalDialog>("text-input-dialog"); }));
    EXPECT_EQ(storedList(2), (QStringList{"Anna", "Ben"}));

    // Switching on goes through the desktop and comes back through the holder;
    // the worker then is simulated on this level only.
    simulation->onSimulatedChanged(4, "ANNA", true);
    switchWorker("Anna");
    // "ANNA" on level 4 is gone after "Anna" was switched on here, so names are matched across
    // levels without regard to case.
    EXPECT_TRUE(simulation->simulation()->value()->simulatedByLevel().value(4).isEmpty());
    // One call only: the change made directly on the holder for level 4 did not pass through the
    // screen's callback.
    EXPECT_EQ(calls, (std::vector<Call>{{"Anna", true}}));
    EXPECT_EQ(cards(), (QStringList{"Anna: Simulated on floor", "Ben: Not detected"}));
    EXPECT_EQ(text("workers-simulated-count"), "1 simulated on this floor");
    EXPECT_EQ(statusColour("Anna"), QColor(0xFF4AD5E9));
    EXPECT_EQ(statusColour("Ben"), QColor(0xFFA5BAC9));

    // Removing a switched-on worker switches it off on every level.
    removeWorker("Anna");
    EXPECT_EQ(storedList(2), QStringList{"Ben"});
    EXPECT_EQ(calls, (std::vector<Call>{{"Anna", true}, {"Anna", false}}));
    EXPECT_EQ(cards(), QStringList{"Ben: Not detected"});
    for (const NameSet &names : simulation->simulation()->value()->simulatedByLevel())
        EXPECT_FALSE(names.contains("Anna"));

    // Removing one that is off calls nobody.
    removeWorker("Ben");
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_EQ(storedList(2), QStringList{});
    EXPECT_EQ(text("workers-empty"), FloorWorkers::emptyText);
}

TEST_F(FloorWorkersTest, FailedWriteKeepsTheListAndSaysSo)
{
    storeList(1, {"Anna"});
    open(1);
    // Anna is switched on so that a removal going ahead despite the failed write would show as an
    // extra call.
    switchWorker("Anna");
    // Forgets the call from switching on, leaving calls to show only what the failed removal
    // reports.
    calls.clear();
    blockStoreFolder();

    removeWorker("Anna");
    EXPECT_EQ(message(), FloorWorkers::saveFailedText);
    EXPECT_EQ(cards(), QStringList{"Anna: Simulated on floor"});
    EXPECT_TRUE(calls.empty());

    addWorker("Ben");
    EXPECT_EQ(message(), FloorWorkers::saveFailedText);
    EXPECT_EQ(cards(), QStringList{"Anna: Simulated on floor"});
    // A failure must release the controls that were held while saving, so that the user can try
    // again.
    EXPECT_TRUE(addButton()->isEnabled());
    EXPECT_TRUE(card("Anna")->removeButton()->isEnabled());
    // Other readers in this run do not see a list that was reported as not saved.
    EXPECT_EQ(storedList(1), QStringList{"Anna"});
    // SetUp removes only the store's file, not a file standing where its folder belongs, so the
    // blocker has to go here.
    QFile::remove(KeyValueStore::directory());
}

// A value that is not a list counts as a failed load rather than an empty list; otherwise the next
// added worker would overwrite it.
TEST_F(FloorWorkersTest, StoredValueOfAnotherKindShowsTheLoadErrorAndWritesNothing)
{
    ASSERT_TRUE(runTask(kv->setString(FloorWorkers::storageKey(3), "Anna")));
    open(3);
    EXPECT_TRUE(screen->state().loadFailed);
    EXPECT_EQ(text("workers-load-error"), "Could not load workers for this floor.");
    EXPECT_EQ(addButton(), nullptr);
    EXPECT_TRUE(cards().isEmpty());
    EXPECT_EQ(kv->getString(FloorWorkers::storageKey(3)), QString("Anna"));
}

TEST_F(FloorWorkersTest, DemonstrationShowsItsNamesAndDisablesOnlyTheSwitches)
{
    storeList(1, {"Anna"});
    // Has to follow storeList(), since the demonstration takes its names from the site; with no
    // site read, as in ClosedScreenStopsListening, level 1 shows "Demo worker 1".
    site.apply(runTask(SiteModel::readSite()));
    open(1);
    EXPECT_TRUE(card("Anna")->detectionSwitch()->isEnabled());

    // The holder publishes; the open screen follows without being asked.
    simulation->startDemonstration();
    EXPECT_EQ(cards(), QStringList{"Anna: Simulated on floor"});
    EXPECT_TRUE(card("Anna")->detectionSwitch()->isChecked());
    EXPECT_FALSE(card("Anna")->detectionSwitch()->isEnabled());
    EXPECT_TRUE(card("Anna")->removeButton()->isEnabled());
    EXPECT_TRUE(addButton()->isEnabled());
    EXPECT_EQ(text("workers-hint"),
              "The five-minute demonstration is active. Manual switches are available when it ends.");
    screen.reset();

    // A level without workers shows its placeholder instead of the empty note.
    open(3);
    EXPECT_EQ(cards(), QStringList{"Demo worker 3: Demo worker · simulated on floor"});
    // The placeholder is not in the stored list, so there is nothing to switch or remove.
    EXPECT_EQ(card("Demo worker 3")->detectionSwitch(), nullptr);
    EXPECT_EQ(card("Demo worker 3")->removeButton(), nullptr);
    EXPECT_EQ(text("workers-empty"), "<none>");
    EXPECT_EQ(text("workers-simulated-count"), "1 simulated on this floor");
}

// The removal once switched off only names shown, which during the
// demonstration are its own: the removed worker came back when it ended.
TEST_F(FloorWorkersTest, WorkerRemovedDuringTheDemonstrationIsSwitchedOff)
{
    storeList(1, {"Anna", "Ben", "Cem"});
    site.apply(runTask(SiteModel::readSite()));
    open(1);
    // Cem is on by hand, yet the demonstration shows only Anna and Ben as on, so his card reads
    // "Not detected" while the manual state still has him.
    switchWorker("Cem");
    simulation->startDemonstration();
    ASSERT_EQ(cards(), (QStringList{"Anna: Simulated on floor", "Ben: Simulated on floor", "Cem: Not detected"}));

    removeWorker("Cem");
    // Looks at the manual state itself, because the published one belongs to the demonstration
    // until it ends.
    for (const NameSet &names : site.manualSimulation())
        EXPECT_FALSE(names.contains("Cem"));
    // Starting over with a short run ends it at once.
    simulation->setDemonstrationDurationForTesting(std::chrono::milliseconds(1));
    // The shortened duration has to be set before this start to apply to the run.
    simulation->startDemonstration();
    ASSERT_TRUE(waitUntil([&] { return !simulation->demonstrationActive(); }));
    EXPECT_EQ(cards(), (QStringList{"Anna: Not detected", "Ben: Not detected"}));
    for (const NameSet &names : simulation->simulation()->value()->simulatedByLevel())
        EXPECT_FALSE(names.contains("Cem"));
}

TEST_F(FloorWorkersTest, InfoModeOnlyShows)
{
    storeList(1, {"Anna", "Ben"});
    // Set on the holder before opening, as info mode has no switch to do it with.
    simulation->onSimulatedChanged(1, "Anna", true);
    open(1, true);
    EXPECT_EQ(screen->titleBar()->title(), "Level 1 · Worker information");
    EXPECT_EQ(cards(), (QStringList{"Anna: Simulated on floor", "Ben: Not detected"}));
    EXPECT_EQ(addButton(), nullptr);
    EXPECT_TRUE(screen->findChildren<WorkerSwitch *>().isEmpty());
    // Matched by the start of the object name, so other tool buttons on the screen do not count.
    EXPECT_TRUE(screen->findChildren<QToolButton *>(QRegularExpression("^worker-remove-")).isEmpty());
    EXPECT_EQ(text("workers-hint"), "<none>");
}

TEST_F(FloorWorkersTest, ClosedScreenStopsListening)
{
    // Plain pointers instead of the fixture's members, because the order in which stack, holder
    // and screens are deleted is what is being tested.
    auto *stack = new NavigationStack;
    auto *root = new Screen;
    // The holder belongs to the root, which the stack releases first.
    auto *owned = new EmployeeSimulation(&site, root);
    stack->setRoot(root);
    auto *workers = new FloorWorkers(1, false, owned->simulation(), {});
    // Turns null when the screen is deleted, which makes the deletion observable.
    QPointer<FloorWorkers> watched(workers);
    stack->push(workers);
    stack->show();
    ASSERT_TRUE(waitUntil([&] { return !workers->state().loading; }));
    owned->startDemonstration();
    EXPECT_EQ(workers->state().simulated.values(), QStringList{"Demo worker 1"});

    workers->close();
    // Deletion after close() is deferred to the event loop; this carries it out now, before the
    // holder publishes again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(watched);
    owned->publishSimulation(); // would call into the deleted screen

    auto *again = new FloorWorkers(1, false, owned->simulation(), {});
    stack->push(again);
    ASSERT_TRUE(waitUntil([&] { return !again->state().loading; }));
    // The second screen is still open here and outlives its holder, so its destructor must not
    // reach for it.
    delete stack; // root and holder go before the pushed screen
}

TEST_F(FloorWorkersTest, MarkupInANameIsShownAsText)
{
    // The second name also holds quotes and an ampersand, which escaping changes too.
    const QStringList names = {"<b>Ben</b>", "<img src=\"x.png\"> Eve & Co"};
    storeList(1, names);
    open(1);
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        FloorWorkerCard *shown = card(name);
        ASSERT_TRUE(shown);
        const auto *label = shown->findChild<QLabel *>("worker-name");
        EXPECT_EQ(label->text(), name);
        // The label takes the raw name because its format is fixed to plain text; a tool tip has
        // no such setting, so its text has to be escaped instead.
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        EXPECT_EQ(shownToolTip(label->toolTip()), name);
        EXPECT_EQ(shownToolTip(shown->detectionSwitch()->toolTip()), "Simulate detection of " + name);
        EXPECT_EQ(shownToolTip(shown->removeButton()->toolTip()), "Remove " + name);
        EXPECT_EQ(shown->removeButton()->accessibleName(), "Remove " + name);
    }
}

TEST_F(FloorWorkersTest, TabFromTheLastControlComesRoundStraightToAddWorker)
{
    storeList(2, {"Anna"});
    open(2);
    screen->activateWindow();
    // Key focus moves only in an active window, so the Tab press below would prove nothing without
    // this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
    child<QWidget>("worker-remove-Anna")->setFocus(Qt::TabFocusReason);
    // No unmarked stop (the scroll area) on the way.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), addButton())
        << QApplication::focusWidget()->metaObject()->className() << " "
        << QApplication::focusWidget()->objectName().toStdString();
}

// A switch flips the simulated detection the same way whether clicked, pressed
// with Space or toggled or pressed through the accessibility interface, and
// what a screen reader reads is what the screen shows.
TEST_F(FloorWorkersTest, EveryWayOfSwitchingActsAlike)
{
    storeList(2, {"Anna"});
    open(2);
    screen->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
    const struct
    {
        const char *way;
        std::function<void(WorkerSwitch *)> act;
    } ways[] = {
        {"click", [](WorkerSwitch *control) { QTest::mouseClick(control, Qt::LeftButton); }},
        {"Space", [](WorkerSwitch *control) {
             control->setFocus();
             QTest::keyClick(control, Qt::Key_Space);
         }},
        {"toggle action", [](WorkerSwitch *control) {
             ASSERT_TRUE(doAccessibleAction(control, QAccessibleActionInterface::toggleAction()));
         }},
        {"press action", [](WorkerSwitch *control) {
             ASSERT_TRUE(doAccessibleAction(control, QAccessibleActionInterface::pressAction()));
         }},
    };
    bool on = false;
    for (const auto &way : ways) {
        // The card is looked up anew for each way, so the loop does not rely on a widget surviving
        // the previous update.
        way.act(card("Anna")->detectionSwitch());
        on = !on;
        QCoreApplication::processEvents();
        // The index in the array plus one is the number of calls due: 1 after the click, 4 after
        // the press action. It needs way to be a reference, since a copy would have another
        // address.
        EXPECT_EQ(calls.size(), size_t(&way - ways + 1)) << way.way;
        EXPECT_EQ(simulation->simulation()->value()->simulatedByLevel().value(2).contains("Anna"), on) << way.way;
        EXPECT_EQ(cards(), QStringList{on ? "Anna: Simulated on floor" : "Anna: Not detected"}) << way.way;
        EXPECT_EQ(accessibleChecked(card("Anna")->detectionSwitch()), on) << way.way;
    }
}
