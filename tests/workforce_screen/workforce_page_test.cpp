// The workforce screen against a people server in this process, over HTTP on
// loopback: load states, and the sign-in → issue → swap → return → history
// path, with a change whose reply is lost retried exactly once.

#include "api_client/orvel_api_client.h"
#include "local_http_server.h"
#include "local_people_server.h"
#include "people_connection/people_connection_page.h"
#include "test_support.h"
#include "theme/orvel_theme.h"
#include "theme/theme_style.h"
#include "ui/limited_text_field.h"
#include "ui/navigation_stack.h"
#include "ui/refresh_list.h"
#include "ui/transient_message.h"
#include "workforce_management/tracker_sheet.h"
#include "workforce_management/add_worker_dialog.h"
#include "workforce_management/worker_dialog_frame.h"
#include "workforce_management/workforce_management_page.h"
#include "workforce_management/workforce_person_row.h"
#include "workforce_test_helpers.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QStyleOptionSlider>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <httplib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace {

// Gives a test its own people server and a shown navigation stack with a plain root screen under
// whatever is pushed. A test gets its page from openSignedIn, which logs in by a direct request,
// or from signInThroughPeoplePage, which goes through the sign-in form. Either may return while
// the page's first load is still running, so a test that needs the list calls loaded next.
class WorkforcePageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        stack.resize(800, 1000);
        stack.setRoot(new Screen);
        stack.show();
    }

    // The push tasks are dropped before the client goes. After signInThroughPeoplePage the client
    // member is still nullptr, and deleting that does nothing.
    void TearDown() override
    {
        pushed.clear();
        delete client;
    }

    // Logs in with a plain request instead of the form, so that a test about the workforce page
    // does not depend on the sign-in screen. Call it once per test: it stores the client in the
    // one member that TearDown deletes.
    WorkforceManagementPage *openSignedIn()
    {
        client = new OrvelApiClient(server.url());
        // runTask drives the request to its end before the next step, because the token is needed
        // from its reply.
        const WorkforceJson reply = runTask(client->request(
            QStringLiteral("POST"), QStringLiteral("/api/auth/login"),
            WorkforceJson{{"username", LocalPeopleServer::username}, {"password", LocalPeopleServer::password}}));
        // The token has to be in place before the page goes on the stack: the first load is
        // already running when this method returns. A reply without a token gives an empty string
        // here.
        client->setToken(QString::fromStdString(reply.value("token", std::string())));
        auto *page = new WorkforceManagementPage(client, QString::fromLatin1(LocalPeopleServer::site),
                                                 []() -> QCoro::Task<> { co_return; });
        pushed.push_back(stack.push(page));
        return page;
    }

    // Signs in through the sign-in screen, which opens the workforce screen.
    WorkforceManagementPage *signInThroughPeoplePage()
    {
        auto *people = new PeopleConnectionPage(server.url());
        pushed.push_back(stack.push(people));
        people->siteField()->setText(QString::fromLatin1(LocalPeopleServer::site));
        people->usernameField()->setText(QString::fromLatin1(LocalPeopleServer::username));
        people->passwordField()->setText(QString::fromLatin1(LocalPeopleServer::password));
        people->signInButton()->click();
        // Signing in goes over HTTP, so the event loop has to run until the workforce page is on
        // top of the stack. A timeout gives nullptr, which the caller must check.
        if (!waitUntil([&] { return qobject_cast<WorkforceManagementPage *>(stack.top()) != nullptr; }))
            return nullptr;
        return qobject_cast<WorkforceManagementPage *>(stack.top());
    }

    // True once no load is running, whether the load succeeded or failed; tests of failed loads
    // wait with it too. False means the wait timed out.
    static bool loaded(WorkforceManagementPage *page)
    {
        return waitUntil([&] { return !page->state().loading; });
    }

    // Searches the rows shown at this moment by exact title, so a worker hidden by the search or
    // company filter gives nullptr.
    static WorkforcePersonRow *rowOf(WorkforceManagementPage *page, const QString &name)
    {
        for (WorkforcePersonRow *row : page->personRows())
            if (row->title() == name)
                return row;
        return nullptr;
    }

    // Opens the worker's sheet from the list.
    static TrackerSheet *openSheet(WorkforceManagementPage *page, const QString &name)
    {
        // nullptr from this method means either that no such row is shown or that the sheet did
        // not appear in time.
        WorkforcePersonRow *row = rowOf(page, name);
        if (!row)
            return nullptr;
        row->click();
        TrackerSheet *sheet = nullptr;
        // The predicate stores what it finds in sheet, so after a timeout sheet still holds
        // nullptr from the last try.
        waitUntil([&] { return (sheet = shownDialog<TrackerSheet>("tracker-sheet")) != nullptr; });
        return sheet;
    }

    // The people server's open assignments of a person.
    Json openAssignmentsOf(const std::string &personId)
    {
        // Asks the server's own data and not the page, so a test can tell what was really applied.
        // An assignment counts as open while its validTo is null.
        Json open = Json::array();
        // Kept in a local because the loop refers into it.
        const Json snapshot = server.snapshot();
        for (const Json &a : snapshot["assignments"])
            if (a.value("personId", std::string()) == personId && a["validTo"].is_null())
                open.push_back(a);
        return open;
    }

    // Declared first and therefore destroyed last: the stack, with the pages still in it, goes
    // before the server does.
    LocalPeopleServer server;
    NavigationStack stack;
    // Set by openSignedIn alone and owned by the fixture; TearDown deletes it.
    OrvelApiClient *client = nullptr;
    // Holds the tasks returned by push, so that they live until TearDown and not just until the
    // end of the pushing statement.
    std::vector<QCoro::Task<QVariant>> pushed;
};

} // namespace

TEST_F(WorkforcePageTest, LoadingLoadedAndAFailedRefreshKeepTheOldList)
{
    // Holds the replies back, so that the checks below look at a first load that is still under
    // way.
    server.setSwitches({{"delayMs", 300}});
    WorkforceManagementPage *page = openSignedIn();
    // Opened: loading, nothing to act on yet.
    EXPECT_TRUE(page->progressBar()->isVisibleTo(page));
    EXPECT_FALSE(page->refreshButton()->isEnabled());
    EXPECT_FALSE(page->useExistingButton()->isEnabled());
    EXPECT_FALSE(page->addWorkerButton()->isVisibleTo(page));
    // The first load says so; an empty site is not claimed before it is known.
    ASSERT_NE(page->emptyEntry(), nullptr);
    EXPECT_EQ(page->emptyEntry()->text(), "Loading workers…");
    EXPECT_EQ(page->availableLabel()->text(), "Loading available Brisels…");
    // Without a snapshot the picker has just its entry for all companies.
    EXPECT_EQ(page->companyPicker()->count(), 1);

    ASSERT_TRUE(loaded(page));
    server.setSwitches({{"delayMs", 0}});
    EXPECT_FALSE(page->progressBar()->isVisibleTo(page));
    EXPECT_FALSE(page->errorLabel()->isVisibleTo(page));
    EXPECT_TRUE(page->refreshButton()->isEnabled());
    EXPECT_TRUE(page->useExistingButton()->isEnabled());
    EXPECT_TRUE(page->addWorkerButton()->isVisibleTo(page));
    EXPECT_EQ(page->emptyEntry(), nullptr);
    // Ana, Ben and Cleo are the people the local server starts with.
    ASSERT_EQ(page->personRows().size(), 3u);
    // Ben holds the tracker ending in 03, so it is not counted; the two free ones end in 01 and
    // 02.
    EXPECT_EQ(page->availableLabel()->text(), "2 available Brisels · Select a worker to issue, return or swap.");
    EXPECT_EQ(rowOf(page, "Ben Stone")->subtitle(), "Volt Co\nBadge ID: aa:00:00:00:00:03");
    EXPECT_EQ(rowOf(page, "Cleo Idle")->subtitle(), "No company\nNo badge assigned");
    EXPECT_TRUE(rowOf(page, "Ana Kovač")->isEnabled());

    // Typing in the search field narrows the list; clearing it shows everyone.
    QTest::keyClicks(page->searchField(), "STONE");
    // The filter runs while the keys are typed, without a request, so nothing has to be waited
    // for. Upper-case STONE finds Ben Stone because case is ignored.
    ASSERT_EQ(page->personRows().size(), 1u);
    EXPECT_EQ(page->personRows()[0]->title(), "Ben Stone");
    page->searchField()->clear();
    EXPECT_EQ(page->personRows().size(), 3u);

    // The company drop-down filters by the company's ID text.
    ASSERT_EQ(page->companyPicker()->count(), 3);
    page->companyPicker()->setCurrentIndex(page->companyPicker()->findText("Seven Ltd")); // nobody works there
    EXPECT_EQ(page->state().companyFilter, QStringLiteral("7"));
    EXPECT_NE(page->emptyEntry(), nullptr);
    page->companyPicker()->setCurrentIndex(page->companyPicker()->findText("Volt Co"));
    // Ana and Ben work for Volt Co; Cleo has no company and drops out.
    EXPECT_EQ(page->personRows().size(), 2u);
    page->companyPicker()->setCurrentIndex(0);
    // The first entry removes the filter altogether, which is not the same as filtering by an
    // empty ID.
    EXPECT_FALSE(page->state().companyFilter.has_value());

    // A failed refresh: the error above the old list, rows and "Use existing
    // worker" unavailable, the floating button and the figures kept.
    server.setSwitches({{"failStatus", 503}, {"failPath", ".*/workforce$"}});
    page->refreshButton()->click();
    ASSERT_TRUE(loaded(page));
    EXPECT_TRUE(page->errorLabel()->isVisibleTo(page));
    // Checks just the start, because advice on what to do follows the server's message.
    EXPECT_TRUE(page->errorLabel()->text().startsWith("503: Failure injected by the test switches."))
        << page->errorLabel()->text().toStdString();
    EXPECT_EQ(page->personRows().size(), 3u);
    EXPECT_FALSE(rowOf(page, "Ana Kovač")->isEnabled());
    EXPECT_FALSE(page->useExistingButton()->isEnabled());
    EXPECT_TRUE(page->refreshButton()->isEnabled());
    EXPECT_TRUE(page->addWorkerButton()->isVisibleTo(page));
    EXPECT_EQ(page->availableLabel()->text(), "2 available Brisels · Select a worker to issue, return or swap.");
    rowOf(page, "Ana Kovač")->click();
    // Gives a sheet that was opened by mistake the chance to appear; without this the check below
    // could pass too early.
    QCoreApplication::processEvents();
    EXPECT_EQ(shownDialog("tracker-sheet"), nullptr);

    // Pulling the list down reloads; a good load clears the error.
    server.setSwitches({{"failStatus", 0}});
    // failStatus 0 has ended the failure. A pull is followed through the list's own refreshing
    // flag and not through the page state, so this also shows that the flag is cleared when the
    // load ends.
    page->list()->pull();
    ASSERT_TRUE(waitUntil([&] { return !page->list()->isRefreshing(); }));
    EXPECT_FALSE(page->errorLabel()->isVisibleTo(page));
    EXPECT_TRUE(rowOf(page, "Ana Kovač")->isEnabled());
    EXPECT_TRUE(page->useExistingButton()->isEnabled());
}

TEST_F(WorkforcePageTest, FailedFirstLoadOffersOnlyRefresh)
{
    // Set before the login, which still has to succeed: failPath limits the failure to paths that
    // end in /workforce.
    server.setSwitches({{"failStatus", 500}, {"failPath", ".*/workforce$"}});
    WorkforceManagementPage *page = openSignedIn();
    ASSERT_TRUE(loaded(page));
    EXPECT_TRUE(page->errorLabel()->text().startsWith("500: ")) << page->errorLabel()->text().toStdString();
    // What happened, then what to do.
    EXPECT_TRUE(page->errorLabel()->text().endsWith(". Check that the people server can be reached, then refresh (F5)."))
        << page->errorLabel()->text().toStdString();
    // No earlier snapshot exists to fall back on, unlike after the failed refresh in the test
    // above, so there are no rows and adding a worker is not offered.
    ASSERT_NE(page->emptyEntry(), nullptr);
    EXPECT_TRUE(page->personRows().empty());
    EXPECT_FALSE(page->addWorkerButton()->isVisibleTo(page));
    EXPECT_FALSE(page->useExistingButton()->isEnabled());
    EXPECT_TRUE(page->refreshButton()->isEnabled());
    // The count reads 0 and no longer says that it is loading, because the load is over even
    // though it failed.
    EXPECT_EQ(page->availableLabel()->text(), "0 available Brisels · Select a worker to issue, return or swap.");
    EXPECT_EQ(page->emptyEntry()->text(), "No matching workers. Add people even before a Brisel is issued.");
}

TEST_F(WorkforcePageTest, SignInIssueSwapReturnAndHistory)
{
    WorkforceManagementPage *page = signInThroughPeoplePage();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(loaded(page));
    ASSERT_NE(rowOf(page, "Ana Kovač"), nullptr);
    EXPECT_FALSE(rowOf(page, "Ana Kovač")->holdsTracker());
    // One minute, so that a message cannot vanish by itself before the test has read it.
    page->transientMessage()->setDurationForTesting(60000);
    // Each confirmed change says what was saved, once the list is reloaded.
    const auto confirmed = [&](const char *text) {
        const bool said = waitUntil([&] { return page->transientMessage()->text() == text; });
        // Dismissed after each check, so that the next wait cannot be met by the old text and the
        // last check of this test finds nothing showing.
        page->transientMessage()->dismiss();
        return said;
    };

    // Issue Brisel 1.
    TrackerSheet *sheet = openSheet(page, "Ana Kovač");
    ASSERT_NE(sheet, nullptr);
    // The free trackers 01 and 02; the one Ben holds is not offered.
    EXPECT_EQ(sheet->picker()->count(), 2);
    sheet->selectMac(QStringLiteral("aa:00:00:00:00:01"));
    sheet->mainButton()->click();
    // The main button first brings up a confirmation, and accepting it lets the change go ahead.
    ASSERT_TRUE(answerConfirmation(true));
    // Waits for the new badge and also for the reload to end: rows are disabled while a load runs,
    // so the next openSheet would otherwise click a disabled row.
    ASSERT_TRUE(waitUntil([&] { return rowOf(page, "Ana Kovač")->holdsTracker() && !page->state().loading; }));
    EXPECT_EQ(shownDialog("tracker-sheet"), nullptr);
    EXPECT_TRUE(confirmed("Brisel issued."));
    EXPECT_EQ(rowOf(page, "Ana Kovač")->subtitle(), "Volt Co\nBadge ID: aa:00:00:00:00:01");
    // Down from 2 to 1, as Brisel 1 is now taken.
    EXPECT_EQ(page->availableLabel()->text(), "1 available Brisels · Select a worker to issue, return or swap.");

    // Swap it for Brisel 2.
    sheet = openSheet(page, "Ana Kovač");
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->findChild<QLabel *>("issued-brisel")->text(), "Issued: Brisel 1");
    EXPECT_EQ(sheet->mainButton()->text(), "Swap Brisel");
    ASSERT_NE(sheet->returnButton(), nullptr);
    sheet->selectMac(QStringLiteral("aa:00:00:00:00:02"));
    sheet->mainButton()->click();
    ASSERT_TRUE(answerConfirmation(true));
    // Ana holds a tracker before and after a swap, so holdsTracker would be true at once. The MAC
    // at the end of the subtitle is what changes, from 01 to 02.
    ASSERT_TRUE(waitUntil([&] {
        return rowOf(page, "Ana Kovač")->subtitle().endsWith("aa:00:00:00:00:02") && !page->state().loading;
    }));
    EXPECT_TRUE(confirmed("Brisel swapped."));

    // Return it.
    sheet = openSheet(page, "Ana Kovač");
    ASSERT_NE(sheet, nullptr);
    sheet->returnButton()->click();
    ASSERT_TRUE(answerConfirmation(true));
    ASSERT_TRUE(waitUntil([&] { return !rowOf(page, "Ana Kovač")->holdsTracker() && !page->state().loading; }));
    EXPECT_TRUE(confirmed("Brisel returned."));
    // Back to 2: the swap freed Brisel 1 and the return freed Brisel 2.
    EXPECT_EQ(page->availableLabel()->text(), "2 available Brisels · Select a worker to issue, return or swap.");

    // The history holds both assignments, closed, with the reasons sent.
    sheet = openSheet(page, "Ana Kovač");
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->findChild<QLabel *>("issued-brisel")->text(), "No Brisel currently issued");
    const auto history = sheet->model().historyEntries();
    // Three changes leave two entries: the issue opened the first, the swap closed it and opened
    // the second, and the return closed that one.
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0].title, "Brisel 1");
    EXPECT_EQ(history[1].title, "Brisel 2");
    for (const auto &entry : history) {
        EXPECT_FALSE(entry.open);
        EXPECT_FALSE(entry.subtitle.contains("Time unknown")) << entry.subtitle.toStdString();
    }
    EXPECT_EQ(sheet->findChildren<QWidget *>("assignment-history-entry").size(), 2);
    // Becomes null when the sheet is destroyed, which lets the wait below notice it without
    // touching a deleted sheet.
    QPointer<TrackerSheet> last(sheet);
    sheet->reject();
    ASSERT_TRUE(waitUntil([&] { return !last && !page->state().loading; }));
    // p-1 is Ana's ID on the server. This confirms there what the history showed in the sheet.
    EXPECT_TRUE(openAssignmentsOf("p-1").empty());
    EXPECT_FALSE(page->transientMessage()->isShowing()); // nothing was changed
}

TEST_F(WorkforcePageTest, AWorkerTheFilterHidesIsSaidSoAndShownOnRequest)
{
    stack.resize(600, 450); // the list scrolls: the new worker, last, is out of sight
    WorkforceManagementPage *page = openSignedIn();
    ASSERT_TRUE(loaded(page));
    page->transientMessage()->setDurationForTesting(60000);
    // Leaves Ben Stone alone in the list, so the worker added next cannot match the filter.
    QTest::keyClicks(page->searchField(), "stone");
    ASSERT_EQ(page->personRows().size(), 1u);

    page->addWorkerButton()->click();
    AddWorkerDialog *dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (dialog = shownDialog<AddWorkerDialog>("add-worker-dialog")); }));
    dialog->nameField()->setText(QStringLiteral("Zora Neale"));
    dialog->mainButton()->click();
    TransientMessage *message = page->transientMessage();
    ASSERT_TRUE(waitUntil([&] { return message->isShowing(); }));
    EXPECT_EQ(message->text(), "Worker added. The search or company filter hides this worker.");
    ASSERT_TRUE(message->actionButton()->isVisibleTo(message));
    EXPECT_EQ(message->actionButton()->text(), "Show");
    // The worker exists on the server by now but has no row, since Zora Neale does not contain
    // "stone".
    EXPECT_EQ(rowOf(page, "Zora Neale"), nullptr);

    // The action clears both filters and focuses the row within the click itself, so the checks
    // after it need no wait.
    message->actionButton()->click();
    EXPECT_FALSE(message->isShowing());
    EXPECT_TRUE(page->searchField()->text().isEmpty());
    EXPECT_FALSE(page->state().companyFilter.has_value());
    // Looked up afresh, because the row did not exist before the filters were cleared.
    WorkforcePersonRow *added = rowOf(page, "Zora Neale");
    ASSERT_NE(added, nullptr);
    // focusWidget names the widget the window would give the focus to, even while the window is
    // not the active one; hasFocus would also need an active window.
    EXPECT_TRUE(page->window()->focusWidget() == added);
    // Scrolled into sight, also when it is the last of a long list.
    QScrollArea *area = page->list()->scrollArea();
    // Waits, because the scroll position can follow only after the new row has been laid out.
    EXPECT_TRUE(waitUntil([&] {
        // The part of the content now in sight, in the content widget's coordinates. Scrolled down
        // by 200 with a viewport 400 high, it covers 200 to 599, so a row from 540 to 589 is
        // inside and one from 560 to 609 is not.
        const QRect seen(area->widget()->mapFrom(area->viewport(), QPoint(0, 0)), area->viewport()->size());
        return seen.contains(added->geometry());
    }));

    // A worker the list shows is only confirmed, with nothing to offer.
    TrackerSheet *sheet = openSheet(page, "Zora Neale");
    ASSERT_NE(sheet, nullptr);
    sheet->editButton()->click();
    WorkerDialogFrame *edit = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (edit = qobject_cast<WorkerDialogFrame *>(shownDialog("edit-worker-dialog"))); }));
    // Saved without changing a field; that is still confirmed.
    edit->mainButton()->click();
    // Waits for the new text, so the earlier message about the hidden worker cannot be mistaken
    // for it.
    ASSERT_TRUE(waitUntil([&] { return message->text() == "Worker details saved."; }));
    EXPECT_FALSE(message->actionButton()->isVisibleTo(message));
}

TEST_F(WorkforcePageTest, F5ReloadsAndCtrlFGoesToTheSearch)
{
    WorkforceManagementPage *page = openSignedIn();
    ASSERT_TRUE(loaded(page));
    // Keyboard focus and shortcuts work in the active window, so the stack has to be made active
    // first.
    QApplication::setActiveWindow(&stack);
    EXPECT_TRUE(page->refreshButton()->toolTip().contains("F5"));
    EXPECT_TRUE(page->searchField()->toolTip().contains("Ctrl+F"));
    page->searchField()->setText(QStringLiteral("ana"));
    // Moves the focus away from the search field, so that the shortcut has something to change.
    page->refreshButton()->setFocus();

    // The key goes to the stack and not to the field, which shows that the shortcut works from
    // elsewhere in the window.
    QTest::keyClick(&stack, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(page->searchField()->hasFocus());
    EXPECT_EQ(page->searchField()->selectedText(), "ana"); // typing replaces the search

    // Keeps the load started by F5 running long enough to be seen by the check right after the key
    // press.
    server.setSwitches({{"delayMs", 200}});
    QTest::keyClick(&stack, Qt::Key_F5);
    EXPECT_TRUE(page->state().loading);
    EXPECT_TRUE(loaded(page));
}

TEST_F(WorkforcePageTest, ChangeWhoseReplyIsLostIsAppliedOnce)
{
    WorkforceManagementPage *page = openSignedIn();
    ASSERT_TRUE(loaded(page));
    TrackerSheet *sheet = openSheet(page, "Ana Kovač");
    ASSERT_NE(sheet, nullptr);
    // Tells later whether the sheet closed. It stays open while a change is unconfirmed and goes
    // away after a success.
    QPointer<TrackerSheet> alive(sheet);
    sheet->selectMac(QStringLiteral("aa:00:00:00:00:01"));

    // Every reply to a change is lost, so also the transport's own resend
    // on a fresh connection (which carries the same identity).
    server.setSwitches({{"dropAfterApply", -1}});
    sheet->mainButton()->click();
    ASSERT_TRUE(answerConfirmation(true));
    // Ends in one of two ways: the sheet is gone, or it has stopped saving with the change still
    // pending. The long limit leaves room for the resends before the page gives up.
    ASSERT_TRUE(waitUntil([&] { return !alive || (sheet->change()->pending() && !sheet->change()->saving()); }, 60000));
    // Has to come before the next checks, which use the sheet.
    ASSERT_TRUE(alive) << "the lost reply was taken for a success";
    EXPECT_TRUE(sheet->messageLabel()->text().startsWith("Not confirmed: ")) << sheet->messageLabel()->text().toStdString();
    EXPECT_TRUE(sheet->messageLabel()->text().endsWith(
        ". Retry keeps the same transaction identity; no tracker is taken from another worker."));
    EXPECT_EQ(sheet->mainButton()->text(), "Retry same change");
    // The server applied it; the sheet could not know.
    ASSERT_EQ(openAssignmentsOf("p-1").size(), 1u);

    // The retry asks nothing and carries the same identity: the server
    // answers with the first outcome and changes nothing more.
    server.setSwitches({{"dropAfterApply", 0}});
    // Starts the second attempt from the same open sheet, which still holds the pending change.
    sheet->mainButton()->click();
    // Lets a confirmation that should not be there show up before the check for its absence.
    QCoreApplication::processEvents();
    EXPECT_EQ(shownDialog("confirm-dialog"), nullptr);
    // This time a closed sheet is the wanted outcome, since replies arrive again.
    ASSERT_TRUE(waitUntil([&] { return !alive && !page->state().loading; }, 15000));
    const Json open = openAssignmentsOf("p-1");
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0]["deviceMac"], "aa:00:00:00:00:01");
    // Counts closed assignments as well. A change applied twice could close the first assignment
    // and open another, which would still leave a single open one and pass the check above.
    std::size_t issued = 0;
    const Json snapshot = server.snapshot();
    for (const Json &a : snapshot["assignments"])
        issued += a.value("personId", std::string()) == "p-1";
    EXPECT_EQ(issued, 1u);
    EXPECT_EQ(rowOf(page, "Ana Kovač")->subtitle(), "Volt Co\nBadge ID: aa:00:00:00:00:01");
}

TEST(WorkforcePageCapability, AReplyOfAnotherCapabilityBuildsNoDirectory)
{
    // A server that speaks an older workforce interface, with people in it.
    LocalHttpServer old;
    // The capability sent here differs from the orvel-workforce-v2 used by the other tests in
    // letter case alone, so the test shows that the page compares it exactly.
    old.server().Get(R"(/api/site-controls/.*/workforce)", [](const httplib::Request &, httplib::Response &response) {
        response.set_content(R"({"capability":"Orvel-Workforce-V2","people":[{"id":"p","displayName":"Ana"}]})",
                             "application/json");
    });
    const int port = old.start();

    NavigationStack stack;
    stack.setRoot(new Screen);
    OrvelApiClient client(QStringLiteral("http://127.0.0.1:%1").arg(port));
    // The handler does not look at the token, so any text will do and no login is needed.
    client.setToken(QStringLiteral("t"));
    auto *page = new WorkforceManagementPage(&client, QStringLiteral("s"), []() -> QCoro::Task<> { co_return; });
    auto pushed = stack.push(page);
    EXPECT_TRUE(waitUntil([&] { return !page->state().loading; }));
    // Although the reply names a person, nothing of it is taken over: no directory, and so no row
    // for Ana.
    EXPECT_EQ(page->state().directory, nullptr);
    EXPECT_TRUE(page->errorLabel()->text().contains(
        "The server needs the matching workforce update. No assignment was changed."))
        << page->errorLabel()->text().toStdString();
    EXPECT_NE(page->emptyEntry(), nullptr);
    client.dispose(); // closes the kept-alive connection the server would wait for
}

TEST_F(WorkforcePageTest, EditWorkerDetailsClosesTheSheetThenOpensTheEditDialog)
{
    WorkforceManagementPage *page = openSignedIn();
    ASSERT_TRUE(loaded(page));
    TrackerSheet *sheet = openSheet(page, "Ben Stone");
    ASSERT_NE(sheet, nullptr);
    QPointer<TrackerSheet> alive(sheet);
    sheet->editButton()->click();
    ModalDialog *edit = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (edit = shownDialog("edit-worker-dialog")) != nullptr; }));
    // The sheet may already be destroyed or just hidden when the edit dialog appears; either is
    // accepted.
    EXPECT_TRUE(!alive || !alive->isVisible());
    QPointer<ModalDialog> editing(edit);
    // Cancelling the edit must leave the page usable and must not bring the sheet back.
    edit->reject();
    ASSERT_TRUE(waitUntil([&] { return !editing && !page->state().loading; }));
    EXPECT_EQ(shownDialog("tracker-sheet"), nullptr);
    EXPECT_TRUE(page->refreshButton()->isEnabled());
}

TEST(WorkforcePageOverlap, OnlyTheNewestLoadIsShownWhicheverEndsFirst)
{
    // Request 0 is the screen's first load; 1 and 2 overlap, and the test
    // lets their replies go in either order. Each reply names its request.
    std::atomic<int> requests{0};
    // Guards released, which the test writes and the server's handler threads read.
    std::mutex releasing;
    std::condition_variable releasedChanged;
    // The first load is free to pass from the start. The entries for 1 and 2 are closed again at
    // the start of each round.
    bool released[3] = {true, false, false};
    const auto release = [&](int index, bool value = true) {
        {
            const std::lock_guard lock(releasing);
            released[index] = value;
        }
        releasedChanged.notify_all();
    };
    // After what its handler uses, so it is stopped first.
    LocalHttpServer server;
    server.server().Get(R"(/api/site-controls/.*/workforce)", [&](const httplib::Request &, httplib::Response &response) {
        // Numbers the requests in the order they arrive, starting at 0.
        const int index = requests.fetch_add(1);
        {
            std::unique_lock lock(releasing);
            // Requests beyond the third pass at once; testing index first also keeps the lookup
            // inside the array. A held request blocks its handler until release is called for its
            // number.
            releasedChanged.wait(lock, [&] { return index >= 3 || released[index]; });
        }
        response.set_content(R"({"capability":"orvel-workforce-v2","people":[{"id":"p","displayName":"Load )"
                                 + std::to_string(index) + "\"}]}",
                             "application/json");
    });
    const int port = server.start();
    // A failed assertion leaves early: no reply may be held back then, or
    // stopping the server would wait for it.
    const std::shared_ptr<void> releasingAll(nullptr, [&](void *) {
        for (int index = 0; index < 3; ++index)
            release(index);
    });

    for (const bool newerEndsFirst : {true, false}) {
        SCOPED_TRACE(newerEndsFirst ? "newer ends first" : "older ends first");
        // Both rounds use the same server, so the count starts again at 0 for the new page's first
        // load.
        requests = 0;
        release(1, false);
        release(2, false);
        NavigationStack stack;
        stack.setRoot(new Screen);
        OrvelApiClient client(QStringLiteral("http://127.0.0.1:%1").arg(port));
        client.setToken(QStringLiteral("t"));
        auto *page = new WorkforceManagementPage(&client, QStringLiteral("s"), []() -> QCoro::Task<> { co_return; });
        auto pushed = stack.push(page);
        ASSERT_TRUE(waitUntil([&] { return !page->state().loading && !page->personRows().empty(); }));
        auto older = page->load();
        // The second load may start only when the first has reached the server. Otherwise the two
        // could arrive in the other order, and older would not be request 1.
        ASSERT_TRUE(waitUntil([&] { return requests == 2; }));
        auto newer = page->load();
        ASSERT_TRUE(waitUntil([&] { return requests == 3; }));
        if (newerEndsFirst) {
            release(2);
            // Finishes while request 1 is still held, so the server has to answer the two
            // independently.
            runTask(std::move(newer));
            EXPECT_EQ(page->personRows()[0]->title(), "Load 2");
            // The newest load alone decides the loading state; the older one, still waiting for
            // its reply, no longer counts.
            EXPECT_FALSE(page->state().loading);
            release(1);
            // The late reply must not put "Load 1" in the list; the checks after the branches see
            // to that.
            runTask(std::move(older));
        } else {
            release(1);
            runTask(std::move(older));
            // Dropped: the old list stays and the newest load still runs.
            EXPECT_EQ(page->personRows()[0]->title(), "Load 0");
            EXPECT_TRUE(page->state().loading);
            EXPECT_FALSE(page->refreshButton()->isEnabled());
            release(2);
            runTask(std::move(newer));
        }
        // Both orders must end the same way, with the list of the load that was started last.
        EXPECT_EQ(page->personRows()[0]->title(), "Load 2");
        EXPECT_FALSE(page->state().loading);
        EXPECT_TRUE(page->refreshButton()->isEnabled());
        client.dispose();
    }
}

TEST(WorkforcePageFocus, AReloadLeavesTheFocusedRowAndTheListWhereTheyWere)
{
    // While a load runs the rows are disabled; the focused row must not hand
    // the focus down the list, which scrolled it to the end after a change.
    std::string people;
    // Thirty rows are far more than a window 500 high can show, so there is room for an unwanted
    // scroll.
    for (int i = 0; i < 30; ++i)
        people += std::string(i ? "," : "") + R"({"id":"p)" + std::to_string(i) + R"(","displayName":"Worker )"
                  + std::to_string(i) + "\"}";
    const std::string reply = R"({"capability":"orvel-workforce-v2","people":[)" + people + "]}";
    LocalHttpServer server;
    server.server().Get(R"(/api/site-controls/.*/workforce)", [&](const httplib::Request &, httplib::Response &response) {
        response.set_content(reply, "application/json");
    });
    const int port = server.start();

    NavigationStack stack;
    stack.resize(600, 500);
    stack.setRoot(new Screen);
    stack.show();
    // hasFocus below is true only for a widget in the active window.
    QApplication::setActiveWindow(&stack);
    OrvelApiClient client(QStringLiteral("http://127.0.0.1:%1").arg(port));
    client.setToken(QStringLiteral("t"));
    auto *page = new WorkforceManagementPage(&client, QStringLiteral("s"), []() -> QCoro::Task<> { co_return; });
    auto pushed = stack.push(page);
    ASSERT_TRUE(waitUntil([&] { return !page->state().loading && page->personRows().size() == 30u; }));
    QScrollBar *bar = page->list()->scrollArea()->verticalScrollBar();
    // The scroll range follows the list's layout, which the event loop runs
    // some time after the rows are added.
    ASSERT_TRUE(waitUntil([&] { return bar->maximum() > 0; })) << bar->maximum();
    // The second row, near the top: if the focus were passed on down the list, the scroll bar
    // would leave 0. The pointer is used again after the reloads, so the test also relies on the
    // row being kept when the same people come back.
    WorkforcePersonRow *focused = page->personRows()[1];
    focused->setFocus();
    ASSERT_TRUE(focused->hasFocus());

    runTask(page->load());
    EXPECT_EQ(bar->value(), 0);
    EXPECT_TRUE(focused->hasFocus());

    // After a sheet the load starts while the sheet still has the focus; the
    // window gives it back once the sheet is gone.
    QWidget sheet;
    // A separate window that stands in for the sheet and takes the activation away from the stack.
    sheet.show();
    QApplication::setActiveWindow(&sheet);
    ASSERT_FALSE(focused->hasFocus());
    // Started but not yet waited for, so the rows are disabled while the other window is active
    // and the stack regains the activation in the middle of the load.
    auto loading = page->load();
    sheet.hide();
    QApplication::setActiveWindow(&stack);
    runTask(std::move(loading));
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(page->window()->focusWidget(), focused); // the row has it again once the window is active
    client.dispose();
}

TEST(WorkforcePageStyle, DropDownPopupsShowWholeThemedRowsAndScrollBarsHaveNoArrows)
{
    applyTheme(orvelSiteTheme(), qApp);
    // Removes the application-wide style sheet when the test ends, also after a failed assertion,
    // so later tests in the process do not run with it.
    const std::shared_ptr<void> unstyling(nullptr, [](void *) { qApp->setStyleSheet(QString()); });
    std::string companies;
    for (int i = 0; i < 6; ++i)
        companies += std::string(i ? "," : "") + R"({"id":"c)" + std::to_string(i) + R"(","name":"Company )"
                     + std::to_string(i) + "\"}";
    std::string people;
    for (int i = 0; i < 30; ++i)
        people += std::string(i ? "," : "") + R"({"id":"p)" + std::to_string(i) + R"(","displayName":"W)"
                  + std::to_string(i) + "\"}";
    const std::string reply = R"({"capability":"orvel-workforce-v2","contractors":[)" + companies + R"(],"people":[)"
                              + people + "]}";
    LocalHttpServer server;
    server.server().Get(R"(/api/site-controls/.*/workforce)", [&](const httplib::Request &, httplib::Response &response) {
        response.set_content(reply, "application/json");
    });
    const int port = server.start();

    {
        // The inner scope destroys the stack and the client while the server and the theme are
        // still there.
        NavigationStack stack;
        stack.resize(800, 600);
        stack.setRoot(new Screen);
        stack.show();
        OrvelApiClient client(QStringLiteral("http://127.0.0.1:%1").arg(port));
        client.setToken(QStringLiteral("t"));
        auto *page = new WorkforceManagementPage(&client, QStringLiteral("s"), []() -> QCoro::Task<> { co_return; });
        auto pushed = stack.push(page);
        // Six companies and the entry for all of them make 7.
        ASSERT_TRUE(waitUntil([&] { return !page->state().loading && page->companyPicker()->count() == 7; }));

        // Every company in full in the popup, each row tall enough to hit.
        QComboBox *picker = page->companyPicker();
        picker->showPopup();
        QAbstractItemView *view = picker->view();
        ASSERT_TRUE(waitUntil([&] { return view->isVisible(); }));
        EXPECT_GE(view->sizeHintForRow(0), 32);
        // Index 6 is the seventh and last entry. visualRect answers in viewport coordinates, so
        // lying wholly inside the viewport means that it is seen without scrolling.
        const QRect last = view->visualRect(picker->model()->index(6, 0));
        EXPECT_TRUE(view->viewport()->rect().contains(last)) << last.bottom() << " > " << view->viewport()->height();
        picker->hidePopup();

        // The list's scroll bar is a bare thumb: no arrow buttons.
        QScrollBar *bar = page->list()->scrollArea()->verticalScrollBar();
        ASSERT_TRUE(waitUntil([&] { return bar->maximum() > 0; }));
        // Filled in by hand because a scroll bar's own method for this is protected.
        QStyleOptionSlider option;
        option.initFrom(bar);
        option.orientation = Qt::Vertical;
        option.minimum = bar->minimum();
        option.maximum = bar->maximum();
        // An empty rectangle means that the style gives the arrow no room at all.
        EXPECT_TRUE(bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarAddLine, bar).isEmpty());
        EXPECT_TRUE(bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSubLine, bar).isEmpty());
        client.dispose();
    }
}
