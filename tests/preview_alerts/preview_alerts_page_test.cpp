/*
 * Drives the alerts page through its widgets, found by object name, over an alert store and a
 * key-value store that keeps its data in a file. A test saves the values it needs first, then
 * calls open(), which loads the alert store and builds the page for one level. Triggering and
 * clearing both save through the key-value store, so tests wait until the page or the store is
 * idle before they check events, cards, focus and messages. To look at the page in the middle of a
 * save, a test holds the writes back; to see a save fail, it puts a plain file where the data
 * folder was.
 */
#include "preview_alerts/preview_alerts_page.h"

#include "file_size_limit.h"
#include "key_value_store.h"
#include "preview_alerts/preview_alert_card.h"
#include "preview_alerts/preview_alert_csv.h"
#include "preview_alerts/preview_alert_picker.h"
#include "preview_alerts/preview_alert_store.h"
#include "test_support.h"
#include "ui/file_chooser.h"
#include "ui/transient_message.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Keeps the picker's order, so a comparison with a list checks order and count as well as names.
QStringList itemsOf(const QComboBox *picker)
{
    QStringList items;
    for (int i = 0; i < picker->count(); ++i)
        items.append(picker->itemText(i));
    return items;
}

// The key-value store is reached through a plain pointer that this fixture does not own; the alert
// store and the page are owned here, and tests that need them build them with open().
class PreviewAlertsPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Reset, delete, open, in this order: each test begins without the keys an earlier one
        // saved.
        KeyValueStore::resetForTesting();
        QFile::remove(KeyValueStore::filePath());
        kv = runTask(KeyValueStore::open());
    }

    void TearDown() override
    {
        // The page was given a plain pointer to the store, so it has to go first.
        page.reset();
        store.reset();
    }

    // Call before open(). Level 2 gets one item of each type and two zones of which one is a no-go
    // zone, so a picker that failed to filter by type would show a name too many. A failing ASSERT
    // in here ends this helper but not the test that called it.
    void prepareLevel2()
    {
        ASSERT_TRUE(runTask(kv->setStringList("velmar.floor.workers.v1.2", {"Ana", "Ben"})));
        // The two raw strings are joined into one JSON object, which is why the first ends in a
        // comma.
        ASSERT_TRUE(runTask(kv->setString(
            "velmar.floor.preview.v1.2",
            R"({"items":[{"name":"Feeder A","type":"Cable"},{"name":"DB-1","type":"DB board"}],)"
            R"("zones":[{"name":"Yard","type":"Geofence"},{"name":"Crane pit","type":"No-go zone"}]})")));
    }

    // Loads the alerts before the page is built, then waits until the page has read its names.
    // Call it once per test: a second call would replace the store while the first page still
    // points to it.
    void open(int level)
    {
        store = std::make_unique<PreviewAlertStore>();
        // An empty function, so raising alerts in a test makes no sound.
        store->setBeep([] {});
        runTask(store->load());
        page = std::make_unique<PreviewAlertsPage>(store.get(), level);
        page->resize(480, 900);
        page->show();
        ASSERT_TRUE(waitUntil([&] { return !page->isLoading(); }));
    }

    // Searches the whole page and gives null when no widget has both this name and this type, so
    // tests also use it to show that something is absent. Look a card or its button up again after
    // a save instead of keeping the old pointer.
    template<typename T>
    T *child(const QString &name) const
    {
        return page->findChild<T *>(name);
    }
    QComboBox *picker(const char *name) const { return child<QComboBox>(QString::fromLatin1(name)); }
    QPushButton *trigger() const { return child<QPushButton>("simulate-alert"); }

    // findText() gives -1 for a text that is not offered; the check stops there, because setting
    // index -1 would quietly empty the picker.
    void pick(const char *name, const QString &text)
    {
        QComboBox *box = picker(name);
        const int index = box->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        box->setCurrentIndex(index);
    }

    // The page is busy by the time click() returns, so the wait cannot end before the save has
    // begun. It ends on a failed save too; callers check the outcome themselves.
    void triggerAndWait()
    {
        trigger()->click();
        ASSERT_TRUE(waitUntil([&] { return !page->isBusy(); }));
    }

    KeyValueStore *kv = nullptr;
    std::unique_ptr<PreviewAlertStore> store;
    std::unique_ptr<PreviewAlertsPage> page;
};

} // namespace

TEST_F(PreviewAlertsPageTest, PickersOfferSavedNamesAndResetOnLevelOrScenarioChange)
{
    prepareLevel2();
    open(2);
    EXPECT_EQ(picker("alert-floor")->currentText(), "Level 2");
    // The first scenario is about cables, so DB-1, saved as a DB board, is not offered.
    EXPECT_EQ(itemsOf(picker("alert-subject")), QStringList{"Feeder A"});
    // The row around the picker is what gets hidden, so the parent is asked. isHidden() tells the
    // widget's own state, whatever the widgets around it do.
    EXPECT_TRUE(picker("alert-zone")->parentWidget()->isHidden());
    EXPECT_TRUE(trigger()->isEnabled());

    pick("alert-scenario", "Worker in no-go zone");
    EXPECT_EQ(itemsOf(picker("alert-subject")), (QStringList{"Ana", "Ben"}));
    EXPECT_EQ(itemsOf(picker("alert-zone")), QStringList{"Crane pit"}); // no geofence
    EXPECT_FALSE(picker("alert-zone")->parentWidget()->isHidden());

    pick("alert-subject", "Ben");
    pick("alert-floor", "Level 3");
    // Nothing is saved for level 3, so the example name takes over and the pick of Ben is dropped.
    EXPECT_EQ(itemsOf(picker("alert-subject")), QStringList{"Example Worker"});
    triggerAndWait();
    ASSERT_EQ(store->events().size(), 1);
    EXPECT_EQ(store->events()[0].subject(), "Example Worker");
    EXPECT_EQ(store->events()[0].zone(), "Example No-go zone");
    EXPECT_EQ(store->events()[0].level(), 3);

    // Back to level 2: the earlier pick is gone, the first name is sent.
    pick("alert-floor", "Level 2");
    pick("alert-subject", "Ben");
    pick("alert-scenario", "DB board opened");
    EXPECT_TRUE(picker("alert-zone")->parentWidget()->isHidden());
    triggerAndWait();
    // The newest alert comes first: index 0 is the board alert, although the level 3 one was
    // raised before it.
    const PreviewAlert board = store->events()[0];
    EXPECT_EQ(board.type(), PreviewAlertType::board);
    EXPECT_EQ(board.subject(), "DB-1");
    // A board alert has no zone, and the place text below then has two parts instead of three.
    EXPECT_EQ(board.zone(), "");
    EXPECT_EQ(child<PreviewAlertCard>("alert-" + board.id())->findChild<QLabel *>("alert-place")->text(),
              "Level 2 · DB-1");
}

TEST_F(PreviewAlertsPageTest, WrongKindOfSavedValueOffersExampleNamesOnly)
{
    prepareLevel2();
    // A plain string where a list of names belongs, and on level 4. The page for level 2 still
    // falls back to example names, although its own Feeder A is saved correctly: one value of the
    // wrong kind affects the names of every level shown here.
    ASSERT_TRUE(runTask(kv->setString("velmar.floor.workers.v1.4", "Ana")));
    open(2);
    EXPECT_EQ(itemsOf(picker("alert-subject")), QStringList{"Example Cable"});
    EXPECT_TRUE(trigger()->isEnabled());
}

TEST_F(PreviewAlertsPageTest, TriggerAddsAnActiveCardAndClearMovesItToHistory)
{
    prepareLevel2();
    open(2);
    EXPECT_EQ(child<QLabel>("active-alerts-heading")->text(), "ACTIVE ALERTS · 0");
    EXPECT_FALSE(child<QLabel>("no-active-alerts")->isHidden());
    EXPECT_TRUE(child<QLabel>("cleared-history-heading")->isHidden());

    // A fast disk can finish the write before the click returns; the hold
    // keeps it under way while the test looks.
    auto held = kv->holdWritesForTesting();
    trigger()->click();
    EXPECT_TRUE(page->isBusy());
    EXPECT_FALSE(trigger()->isEnabled());
    // Lets the held write go on; without this the wait below would run out.
    held.reset();
    ASSERT_TRUE(waitUntil([&] { return !page->isBusy(); }));
    EXPECT_TRUE(trigger()->isEnabled());
    EXPECT_EQ(page->transientMessage()->text(), "Simulated alert created on this device.");

    // A copy, so the id stays usable after clearing changes the store's list.
    const PreviewAlert alert = store->events().at(0);
    auto *card = child<PreviewAlertCard>("alert-" + alert.id());
    ASSERT_TRUE(card);
    EXPECT_EQ(card->findChild<QLabel *>("alert-title")->text(), "SIMULATED · Cable theft");
    EXPECT_EQ(card->findChild<QLabel *>("alert-place")->text(), "Level 2 · Feeder A");
    EXPECT_EQ(child<QLabel>("active-alerts-heading")->text(), "ACTIVE ALERTS · 1");
    EXPECT_TRUE(child<QLabel>("no-active-alerts")->isHidden());

    auto *clear = child<QPushButton>("clear-" + alert.id());
    ASSERT_TRUE(clear);
    held = kv->holdWritesForTesting();
    clear->click();
    // While the store saves, nothing else can be started.
    EXPECT_TRUE(store->isSaving());
    EXPECT_FALSE(clear->isEnabled());
    EXPECT_FALSE(trigger()->isEnabled());
    held.reset();
    ASSERT_TRUE(waitUntil([&] { return !store->isSaving(); }));

    // Fetched afresh, since the card may have been rebuilt when the alert moved to the history.
    card = child<PreviewAlertCard>("alert-" + alert.id());
    ASSERT_TRUE(card);
    EXPECT_FALSE(card->clearButton());
    EXPECT_FALSE(child<QPushButton>("clear-" + alert.id()));
    EXPECT_FALSE(child<QLabel>("cleared-history-heading")->isHidden());
    EXPECT_EQ(child<QLabel>("active-alerts-heading")->text(), "ACTIVE ALERTS · 0");
    EXPECT_TRUE(card->findChild<QLabel *>("alert-time")->text().contains(" · Cleared "));
}

TEST_F(PreviewAlertsPageTest, UnreadableSavedAlertsShowTheErrorAndKeepTriggerDisabled)
{
    // Valid JSON, but the number 1 is not an alert. It has to be saved before open(), which loads
    // the alerts.
    ASSERT_TRUE(runTask(kv->setString(PreviewAlertStore::storageKey, "[1]")));
    open(1);
    auto *error = child<QLabel>("alerts-load-error");
    EXPECT_FALSE(error->isHidden());
    EXPECT_EQ(error->text(), PreviewAlertStore::loadErrorText);
    EXPECT_FALSE(trigger()->isEnabled());
}

TEST_F(PreviewAlertsPageTest, FailedSavesShowTheirMessages)
{
    open(1);
    // This alert is saved while the disk still works, so there is one to clear after saving has
    // been broken.
    triggerAndWait();
    const QString id = store->events().at(0).id();

    const QString dir = KeyValueStore::directory();
    // A plain file takes the place of the data folder, so nothing can be created below that path
    // and the saves that follow fail.
    ASSERT_TRUE(QDir(dir).removeRecursively());
    QFile blocker(dir);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    triggerAndWait();
    EXPECT_EQ(page->transientMessage()->text(), "Could not save the alert.");
    EXPECT_TRUE(trigger()->isEnabled());
    // The failed alert was not kept in memory either: the one from before is still the only event.
    EXPECT_EQ(store->events().size(), 1);

    child<QPushButton>("clear-" + id)->click();
    ASSERT_TRUE(waitUntil([&] { return !store->isSaving(); }));
    EXPECT_EQ(page->transientMessage()->text(), "Could not clear the alert.");
    EXPECT_TRUE(store->events().at(0).isActive());
    // Frees the path, so the data folder can be made there again for later tests.
    QFile::remove(dir);
}

TEST(PreviewAlertCardText, TimesAreLocalWithTwoDigitFields)
{
    // Builds the time in the local zone, so the expected text is the same wherever the test runs.
    // The added 999999 microseconds check that fractions are cut and not rounded: 08:04:05.999999
    // has to show as 08:04:05, not 08:04:06.
    const auto local = [](int y, int m, int d, int h, int min, int s) {
        const QDateTime t(QDate(y, m, d), QTime(h, min, s), Qt::LocalTime);
        return PreviewAlert::Instant(std::chrono::seconds(t.toSecsSinceEpoch()))
               + std::chrono::microseconds(999999);
    };
    const PreviewAlert alert("1-0", PreviewAlertType::zone, 4, "Ana", "Pit",
                             local(2026, 1, 2, 8, 4, 5), local(2026, 1, 2, 9, 5, 7));
    EXPECT_EQ(PreviewAlertCard::timeText(alert),
              "Triggered 2026-01-02 08:04:05 · Cleared 2026-01-02 09:05:07");
    EXPECT_EQ(PreviewAlertCard::placeText(alert), "Level 4 · Ana · Pit");
}

TEST_F(PreviewAlertsPageTest, KeyboardTriggerKeepsFocusOffTheNewAlertsClearButton)
{
    open(1);
    // Without an active window no widget has the keyboard focus, and focusWidget() would give
    // null.
    page->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
    trigger()->setFocus();
    ASSERT_TRUE(trigger()->hasFocus());

    // Two presses of the same key raise two alerts; the second must not land
    // on the clear button of the first.
    for (int round = 1; round <= 2; ++round) {
        // The key goes to whatever has the focus, as a real key press would, and not straight to
        // the trigger. The trigger is disabled during the save, which makes Qt move the focus on,
        // so the page has to bring it back.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        ASSERT_TRUE(waitUntil([&] { return !page->isBusy() && !store->isSaving(); }));
        // Runs what is still queued, so a late focus change is seen too.
        QCoreApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), trigger()) << "after alert " << round;
    }
    // Two active alerts show that the second press raised one and did not clear the first.
    EXPECT_EQ(store->active().size(), 2);
}

TEST_F(PreviewAlertsPageTest, SavedNamesShowAsTypedInPickerTooltips)
{
    // Two of the names look like markup. Shown as rich text without escaping, the second would
    // read Feeder B, without its tags.
    const QStringList names{"Feeder A", "<b>Feeder B</b>", "A & B <i>"};
    ASSERT_TRUE(runTask(kv->setStringList("velmar.floor.workers.v1.1", names)));
    open(1);
    pick("alert-scenario", "Worker in no-go zone");
    QComboBox *subject = picker("alert-subject");
    ASSERT_EQ(itemsOf(subject), names);
    for (int i = 0; i < subject->count(); ++i) {
        // A tooltip is taken as rich text when it looks like markup.
        const QString tip = subject->itemData(i, Qt::ToolTipRole).toString();
        QTextDocument shown;
        if (Qt::mightBeRichText(tip))
            shown.setHtml(tip);
        else
            shown.setPlainText(tip);
        // Compares what a reader would see, so the tooltip itself may be escaped or wrapped in
        // markup.
        EXPECT_EQ(shown.toPlainText(), names[i]);
    }
}

TEST_F(PreviewAlertsPageTest, KeyboardClearMovesFocusToTheNextActiveAlert)
{
    open(1);
    triggerAndWait();
    triggerAndWait();
    // A copy with the newest alert first; its ids stay valid while the store's own list shrinks.
    const QList<PreviewAlert> alerts = store->active();
    ASSERT_EQ(alerts.size(), 2);
    page->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));

    // Clearing the newest leaves the focus on the other one's clear button,
    // and clearing that one hands it to the trigger.
    child<QPushButton>("clear-" + alerts[0].id())->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    ASSERT_TRUE(waitUntil([&] { return !store->isSaving(); }));
    QCoreApplication::processEvents();
    ASSERT_EQ(store->active().size(), 1);
    EXPECT_EQ(QApplication::focusWidget(), child<QPushButton>("clear-" + alerts[1].id()));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    ASSERT_TRUE(waitUntil([&] { return !store->isSaving(); }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(store->active().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), trigger());
}

TEST_F(PreviewAlertsPageTest, LongSubjectIsCutWithAnEllipsis)
{
    // Eight times 19 characters, less the space at the end, gives 151, too long for a page 480
    // pixels wide.
    const QString longName = QStringLiteral("North feeder cable ").repeated(8).trimmed();
    ASSERT_TRUE(runTask(kv->setString("velmar.floor.preview.v1.1",
                                      QStringLiteral(R"({"items":[{"name":"%1","type":"Cable"},)"
                                                     R"({"name":"Feeder A","type":"Cable"}]})")
                                          .arg(longName))));
    open(1);
    auto *subject = qobject_cast<PreviewAlertPicker *>(picker("alert-subject"));
    ASSERT_TRUE(subject);
    ASSERT_EQ(subject->currentText(), longName);
    // The text as it is drawn; currentText() above still gives the whole name.
    const QString shown = subject->shownText();
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    // Without the ellipsis, which is one character, the rest must be the beginning of the name.
    EXPECT_TRUE(longName.startsWith(shown.chopped(1)));

    pick("alert-subject", "Feeder A");
    EXPECT_EQ(subject->shownText(), "Feeder A");
}

TEST_F(PreviewAlertsPageTest, ExportsTheHistoryAsCsvToTheChosenFile)
{
    open(1);
    triggerAndWait();
    // The process id in the name keeps test runs at the same time out of each other's folder.
    const QString folder = QDir::temp().filePath(QStringLiteral("alerts-export-%1").arg(QCoreApplication::applicationPid()));
    QDir().mkpath(folder);
    QString asked;
    QString answer = QDir(folder).filePath(QStringLiteral("history.csv"));
    // Takes the place of the file dialog. It captures by reference, so a later change to answer
    // decides what the next click gets.
    FileChooser::setChooserForTesting([&](const QString &, const QString &suggested) {
        asked = suggested;
        return answer;
    });
    auto *button = child<QToolButton>("export-alerts");
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->accessibleName().isEmpty());
    // The export is finished when click() returns, so there is nothing to wait for before the file
    // is read.
    button->click();
    EXPECT_TRUE(asked.endsWith(QStringLiteral(".csv")));
    QFile written(answer);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), previewAlertsCsv(store->events()));
    EXPECT_EQ(page->findChild<TransientMessage *>()->text(), "Alert history exported.");

    // A disk that fills up before the whole file is written keeps the old
    // file as it was and says so.
    written.close();
    const QByteArray before = QByteArrayLiteral("an earlier export\n");
    // Puts known content in the file, so that an export which replaced or shortened it would show.
    ASSERT_TRUE(written.open(QIODevice::WriteOnly | QIODevice::Truncate));
    written.write(before);
    written.close();
    {
        // The block confines the limit to this one click; the file is read back outside it.
        const FileSizeLimit fullDisk(8);
        button->click();
    }
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), before);
    written.close();
    EXPECT_EQ(page->findChild<TransientMessage *>()->text(),
              "Could not write the file. Choose another folder and try again.");

    // A folder that cannot be written keeps nothing half-written and says so.
    answer = QDir(folder).filePath(QStringLiteral("missing/history.csv"));
    button->click();
    EXPECT_FALSE(QFile::exists(answer));
    EXPECT_EQ(page->findChild<TransientMessage *>()->text(),
              "Could not write the file. Choose another folder and try again.");

    // Cancelling writes nothing.
    answer.clear();
    button->click();
    // The chooser refers to local variables of this test, so it must be removed before they go.
    FileChooser::setChooserForTesting({});
    QDir(folder).removeRecursively();
}
