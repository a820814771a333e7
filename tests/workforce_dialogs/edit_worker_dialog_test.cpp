/*
 * Drives the edit, add-worker and add-company dialogs against scripted replies and checks the
 * paths, bodies and on-screen state. The fixture's helpers share one server, host, dialog pointer
 * and run: a typical test calls open() with a person record, queues an outcome and calls
 * submitAndWait(). The plain tests build their own server and host. A save can end in three ways
 * here: confirmed, which closes the dialog; unconfirmed, which locks the inputs for an identical
 * retry; and refused, which opens them again.
 */
#include "accessible_actions.h"
#include "dialog_test_support.h"

#include "ui/limited_text_field.h"
#include "workforce_management/add_worker_dialog.h"
#include "workforce_management/company_picker.h"
#include "workforce_management/edit_worker_dialog.h"
#include "workforce_management/worker_dialogs.h"
#include "workforce_management/worker_requests.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

class EditWorkerDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host = std::make_unique<FakeHost>(&server);
        host->setContractors({{{"id", "c-1"}, {"name", "Voltline"}},
                              {{"id", "c-old"}, {"name", "Old Scaffolding"}, {"active", false}}});
    }

    // The pointer is null if a confirmed save has already deleted the dialog. The wait lets the
    // coroutine finish writing into run before the fixture's members are destroyed.
    void TearDown() override
    {
        if (dialog)
            dialog->dismiss();
        EXPECT_TRUE(waitUntil([&] { return run.done; }));
    }

    // A failed ASSERT in this helper leaves the helper alone, not the test that called it, so the
    // test body would carry on.
    void open(WorkforceJson person)
    {
        dialog = new EditWorkerDialog(host.get(), server.sender(), std::move(person), host.get());
        run.start(dialog);
        ASSERT_TRUE(waitUntil([&] { return dialog->isVisible(); }));
    }

    void submitAndWait()
    {
        QTest::mouseClick(dialog->mainButton(), Qt::LeftButton);
        // The server counts a request as answered before the dialog has handled the answer, so
        // saving() is checked as well. A confirmed save may have deleted the dialog, hence the
        // null test first. If the press sent nothing, the condition holds at once.
        ASSERT_TRUE(waitUntil([&] { return server.idle() && (!dialog || !dialog->change()->saving()); }));
    }

    ScriptedServer server;
    std::unique_ptr<FakeHost> host;
    QPointer<EditWorkerDialog> dialog;
    DialogRun run;
};

} // namespace

TEST_F(EditWorkerDialogTest, StartsFromTheRecordAndSendsItsRevisionAtAnEncodedPath)
{
    // The slash and the space in the ID must be percent-encoded, giving p%2F1%20a in the path
    // below. The null team has to show as empty text, and the record carries no revision.
    open({{"id", "p/1 a"}, {"personRef", "W-1008"}, {"displayName", "Hiro Tanaka"}, {"contractorId", "c-old"},
          {"team", nullptr}, {"active", false}});
    EXPECT_EQ(dialog->referenceLine()->text(), "Reference: W-1008");
    EXPECT_EQ(dialog->nameField()->text(), "Hiro Tanaka");
    EXPECT_EQ(dialog->teamField()->text(), "");
    EXPECT_FALSE(dialog->activeSwitch()->isChecked());
    // An inactive company is listed, and chosen, when editing.
    EXPECT_EQ(dialog->companyPicker()->count(), 3);
    // The three entries are "Not assigned" and the two companies from SetUp().
    EXPECT_EQ(dialog->companyPicker()->currentText(), "Old Scaffolding");
    EXPECT_EQ(dialog->mainButton()->text(), "Save changes");

    // The blanks around the name are trimmed before sending, so the body below holds "Hiro T.".
    dialog->nameField()->setText(QStringLiteral(" Hiro T. "));
    dialog->activeSwitch()->setChecked(true);
    server.outcomes.push_back(reply({{"ok", true}}));
    submitAndWait();

    ASSERT_EQ(server.sent.size(), 1u);
    EXPECT_EQ(server.sent[0].method, "PATCH");
    EXPECT_EQ(server.sent[0].path, "/api/site-controls/site%201/workers/p%2F1%20a");
    // This reference into the vector holds because nothing more is sent; another push_back could
    // move the elements.
    const WorkforceJson &body = server.sent[0].body;
    EXPECT_EQ(memberNames(body), (std::vector<std::string>{"requestId", "expectedRevision", "displayName", "team",
                                                           "contractorId", "active"}));
    EXPECT_EQ(body["expectedRevision"], 0); // the record has no revision
    EXPECT_EQ(body["displayName"], "Hiro T.");
    EXPECT_EQ(body["team"], "");
    EXPECT_EQ(body["contractorId"], "c-old");
    EXPECT_EQ(body["active"], true);
    EXPECT_TRUE(waitUntil([&] { return run.done; }));
}

// The active switch turned through the accessibility interface is what the
// dialog sends, and what a screen reader reads.
TEST_F(EditWorkerDialogTest, TheActiveSwitchTurnedByItsAccessibilityActionIsSent)
{
    open({{"id", "p-2"}, {"displayName", "Ana"}, {"active", true}});
    QAbstractButton *active = dialog->activeSwitch();
    // The switch starts on: toggle turns it off, press turns it on, and the second toggle turns it
    // off again. If press did nothing, the second toggle would leave it on and the checks below
    // would fail.
    ASSERT_TRUE(doAccessibleAction(active, QAccessibleActionInterface::toggleAction()));
    EXPECT_FALSE(accessibleChecked(active));
    ASSERT_TRUE(doAccessibleAction(active, QAccessibleActionInterface::pressAction()));
    ASSERT_TRUE(doAccessibleAction(active, QAccessibleActionInterface::toggleAction()));
    EXPECT_FALSE(accessibleChecked(active));
    server.outcomes.push_back(reply({{"ok", true}}));
    submitAndWait();
    ASSERT_EQ(server.sent.size(), 1u);
    EXPECT_EQ(server.sent[0].body["active"], false);
}

// The first half calls the body builder directly, without a dialog. The second half opens one to
// check which company it starts with.
TEST_F(EditWorkerDialogTest, ExpectedRevisionAndStartingCompany)
{
    const WorkforceJson person = {{"id", 42}, {"displayName", "Ana"}};
    // A null revision and a revision of 0 both give 0, while 5 passes through unchanged.
    const struct { WorkforceJson revision; WorkforceJson expected; } revisions[] = {
        {nullptr, 0}, {WorkforceJson(5), 5}, {WorkforceJson(0), 0}};
    for (const auto &c : revisions) {
        WorkforceJson record = person;
        record["revision"] = c.revision;
        EXPECT_EQ(WorkerRequests::editWorkerBody("id", record, "Ana", "", std::nullopt, true)["expectedRevision"],
                  c.expected)
            << c.revision.dump();
    }
    // Here the record has no revision member at all, which also gives 0. With no company chosen,
    // contractorId is sent as null.
    EXPECT_EQ(WorkerRequests::editWorkerBody("id", person, "Ana", "", std::nullopt, true)["expectedRevision"], 0);
    EXPECT_TRUE(WorkerRequests::editWorkerBody("id", person, "Ana", "", std::nullopt, true)["contractorId"].is_null());

    // A numeric company ID is chosen by its text; no company shows "Not assigned".
    WorkforceJson numeric = person;
    numeric["contractorId"] = 7;
    // The list is replaced before open(), so the dialog is built with Granite to choose. The
    // record holds the number 7 and the directory the text "7".
    host->setContractors({{{"id", "7"}, {"name", "Granite"}}});
    open(numeric);
    EXPECT_EQ(dialog->companyPicker()->currentText(), "Granite");
    EXPECT_TRUE(dialog->activeSwitch()->isChecked()); // absent "active" is active
    // Entry 0 stands for no company: choice() is then empty, which the body builder above turns
    // into a null contractorId.
    dialog->companyPicker()->setCurrentIndex(0);
    EXPECT_EQ(dialog->companyPicker()->currentText(), "Not assigned");
    EXPECT_FALSE(dialog->companyPicker()->choice().has_value());
}

TEST_F(EditWorkerDialogTest, UnconfirmedSaveLocksInputsAndRefusalReopensThem)
{
    open({{"id", "p-1"}, {"displayName", "Ana"}, {"revision", 3}});
    // A 500 leaves open whether the save took effect, so the dialog keeps the details as they were
    // sent and offers the same save again.
    server.outcomes.push_back(httpFailure(500));
    submitAndWait();
    // These plain pointers stay good through both failures, because a save that fails leaves the
    // dialog open.
    const QWidget *inputs[] = {dialog->nameField(), dialog->companyPicker(), dialog->teamField(),
                               dialog->activeSwitch()};
    for (const QWidget *input : inputs)
        EXPECT_FALSE(input->isEnabled()) << input->objectName().toStdString();
    EXPECT_EQ(dialog->mainButton()->text(), "Retry same save");
    EXPECT_TRUE(dialog->messageLabel()->text().startsWith("Not confirmed: 500: stale"));
    EXPECT_TRUE(dialog->messageLabel()->text().endsWith(". Retry keeps the same transaction identity."));

    // A 409 is a definite refusal: nothing is pending any more, so the inputs open again for a
    // correction.
    server.outcomes.push_back(httpFailure(409));
    submitAndWait();
    ASSERT_EQ(server.sent.size(), 2u);
    // Comparing the whole text covers requestId and member order too, so the retry must be the
    // very request sent before.
    EXPECT_EQ(server.sent[1].body.dump(), server.sent[0].body.dump());
    for (const QWidget *input : inputs)
        EXPECT_TRUE(input->isEnabled()) << input->objectName().toStdString();
    EXPECT_TRUE(dialog->messageLabel()->text().endsWith(
        ". Correct the details, or close and reopen to reload the latest record."));
}

// Every dialog with a name refuses one made of blanks, and sends nothing.
TEST(WorkerDialogs, BlankNameIsRefusedInEveryDialog)
{
    // Declared before the host, so it is destroyed after the host that points to it.
    ScriptedServer server;
    FakeHost host(&server);
    struct Case
    {
        WorkerDialogFrame *dialog;
        LimitedTextField *name;
        const char *sentence;
    };
    auto *add = new AddWorkerDialog(&host, server.sender(), &host);
    auto *company = new AddCompanyDialog(&host, server.sender(), &host);
    auto *edit = new EditWorkerDialog(&host, server.sender(), {{"id", "p-1"}, {"displayName", "Ana"}}, &host);
    const Case cases[] = {{add, add->nameField(), WorkerRequests::addWorkerCheck},
                          {company, company->nameField(), WorkerRequests::addCompanyCheck},
                          {edit, edit->nameField(), WorkerRequests::editWorkerCheck}};
    for (const Case &c : cases) {
        c.name->setText(QStringLiteral(" \t "));
        QTest::mouseClick(c.dialog->mainButton(), Qt::LeftButton);
        // Read straight after the click without waiting, so the refusal has to come within the
        // click itself.
        EXPECT_EQ(c.dialog->messageLabel()->text(), c.sentence);
        EXPECT_TRUE(c.name->isEnabled());
    }
    // Runs events still queued, so a request sent a little later than the click would be recorded
    // before the check below.
    QCoreApplication::processEvents();
    EXPECT_TRUE(server.sent.empty());
}

TEST(WorkerDialogs, AddCompanySendsItsBodyAndGivesTheNewId)
{
    ScriptedServer server;
    FakeHost host(&server);
    auto *dialog = new AddCompanyDialog(&host, server.sender(), &host);
    DialogRun run;
    run.start(dialog);
    dialog->nameField()->setText(QStringLiteral(" Brand New Ltd "));

    // A reply without a contractor object is not a confirmation, nor a refusal.
    server.outcomes.push_back(reply({{"ok", true}, {"contractor", "c-9"}}));
    QTest::mouseClick(dialog->mainButton(), Qt::LeftButton);
    // The dialog stays open after this reply, so the wait is on saving() and not on run.done.
    ASSERT_TRUE(waitUntil([&] { return !dialog->change()->saving(); }));
    EXPECT_EQ(dialog->messageLabel()->text(), QString("Not confirmed: ") + WorkerRequests::companyNotConfirmed
                                                  + ". Retry keeps the same transaction identity.");
    EXPECT_EQ(dialog->mainButton()->text(), "Retry save");
    EXPECT_FALSE(dialog->nameField()->isEnabled());

    // The ID is the number 12, and the dialog gives it back as the text "12".
    server.outcomes.push_back(reply({{"ok", true}, {"contractor", {{"id", 12}, {"name", "Brand New Ltd"}}}}));
    QTest::mouseClick(dialog->mainButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return run.done; }));
    ASSERT_EQ(server.sent.size(), 2u);
    EXPECT_EQ(server.sent[0].path, "/api/site-controls/site%201/contractors");
    // A reference left blank is sent as an empty string, not left out.
    EXPECT_EQ(memberNames(server.sent[0].body), (std::vector<std::string>{"requestId", "name", "reference"}));
    EXPECT_EQ(server.sent[0].body["name"], "Brand New Ltd");
    EXPECT_EQ(server.sent[0].body["reference"], "");
    // The retry repeats the first body, requestId included, so a save that had taken effect can be
    // recognised as the same one.
    EXPECT_EQ(server.sent[1].body.dump(), server.sent[0].body.dump());
    ASSERT_TRUE(run.result.has_value());
    EXPECT_EQ(run.result->toString(), "12");
}

// The entry points complete only once the dialog has been deleted.
TEST(WorkerDialogs, EntryPointCompletesWhenTheDialogIsGone)
{
    ScriptedServer server;
    FakeHost host(&server);
    bool done = false;
    // Starts with a value, so finding it empty at the end proves that the entry point assigned it.
    std::optional<QString> result = QStringLiteral("unset");
    // Everything is passed as a parameter because parameters are copied into the coroutine frame,
    // while captures would stay in the lambda object.
    auto runIt = [](FakeHost *host, bool *done, std::optional<QString> *result) -> QCoro::Task<> {
        *result = co_await runAddCompanyDialog(host);
        *done = true;
    };
    // A QCoro task starts at once and runs on when the returned object is dropped, so nothing
    // needs to hold it.
    runIt(&host, &done, &result);
    QPointer<AddCompanyDialog> dialog;
    // The entry point does not hand out its dialog, so the test looks for it among the host's
    // children.
    ASSERT_TRUE(waitUntil([&] {
        dialog = host.findChild<AddCompanyDialog *>();
        return dialog && dialog->isVisible();
    }));
    QTest::keyClick(dialog, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return done; }));
    // Checked without a further wait: the dialog must already be gone when done turns true.
    EXPECT_TRUE(dialog.isNull());
    EXPECT_FALSE(result.has_value());
}
