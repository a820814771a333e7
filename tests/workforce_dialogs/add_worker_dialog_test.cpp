/*
 * Drives the add-worker dialog against a fake host and a scripted server. A test queues the
 * server's outcome first, then submits by click or key, waits until the save settles, and looks at
 * the requests sent and at the dialog's state. The fixture starts the dialog as a run that reports
 * its end and result in `run`. An accepted save ends the run and deletes the dialog, while a
 * refused or unconfirmed one leaves it open, so the tests hold it through a pointer that turns
 * null by itself.
 */
#include "dialog_test_support.h"

#include "ui/limited_text_field.h"
#include "workforce_management/add_worker_dialog.h"
#include "workforce_management/company_picker.h"
#include "workforce_management/worker_requests.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

class AddWorkerDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host = std::make_unique<FakeHost>(&server);
        // Three cases for the company list: no active flag, active set to false, and a number as
        // id.
        host->setContractors({{{"id", "c-1"}, {"name", "Voltline"}},
                              {{"id", "c-old"}, {"name", "Old Scaffolding"}, {"active", false}},
                              {{"id", 7}, {"name", "Granite"}, {"active", true}}});
        dialog = new AddWorkerDialog(host.get(), server.sender(), host.get());
        run.start(dialog);
        ASSERT_TRUE(waitUntil([&] { return dialog->isVisible(); }));
    }

    // The run must end before the fixture goes: it writes into `run`.
    void TearDown() override
    {
        // Null when the test's save was accepted or its host was destroyed; otherwise the run is
        // still open and has to be ended here.
        if (dialog)
            dialog->dismiss();
        EXPECT_TRUE(waitUntil([&] { return run.done; }));
    }

    // Submits and waits for the save to settle either way: accepted, the dialog may already be
    // gone; refused, it is there but no longer saving. The null test must come first. A failed
    // ASSERT here leaves only this helper, and the test goes on.
    void submitAndWait()
    {
        QTest::mouseClick(dialog->mainButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return server.idle() && (!dialog || !dialog->change()->saving()); }));
    }

    std::vector<QString> companyLabels() const
    {
        std::vector<QString> labels;
        for (int i = 0; i < dialog->companyPicker()->count(); ++i)
            labels.push_back(dialog->companyPicker()->itemText(i));
        return labels;
    }

    // Members are destroyed in reverse order, so the host, and the dialog with it, goes before the
    // server whose sender the dialog was given. `run` goes first of all, which is why TearDown
    // waits for it.
    ScriptedServer server;
    std::unique_ptr<FakeHost> host;
    QPointer<AddWorkerDialog> dialog;
    DialogRun run;
};

// Looks among the host's children until the company dialog is visible; gives null when none turns
// up in time.
AddCompanyDialog *openCompanyDialog(FakeHost *host)
{
    AddCompanyDialog *found = nullptr;
    waitUntil([&] {
        found = host->findChild<AddCompanyDialog *>();
        return found && found->isVisible();
    });
    return found;
}

} // namespace

TEST_F(AddWorkerDialogTest, BlankReferenceBecomesWorkerAndASecondIdentity)
{
    dialog->nameField()->setText(QStringLiteral("  Ana Kovač  "));
    dialog->referenceField()->setText(QStringLiteral("   "));
    dialog->teamField()->setText(QStringLiteral(" Electricians "));
    server.outcomes.push_back(reply({{"ok", true}}));
    submitAndWait();

    ASSERT_EQ(server.sent.size(), 1u);
    const SentRequest &request = server.sent[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/api/site-controls/site%201/workers");
    // The order of the members is checked along with their names.
    EXPECT_EQ(memberNames(request.body),
              (std::vector<std::string>{"requestId", "displayName", "personRef", "contractorId", "team"}));
    const std::string requestId = request.body["requestId"];
    const std::string personRef = request.body["personRef"];
    EXPECT_TRUE(isRequestId(requestId));
    // rfind from position 0 can match only at the start, so this tests the prefix. It is an ASSERT
    // because the lines below cut off those 7 characters.
    ASSERT_EQ(personRef.rfind("worker-", 0), 0u) << personRef;
    EXPECT_TRUE(isRequestId(personRef.substr(7))) << personRef;
    EXPECT_NE(personRef.substr(7), requestId);
    EXPECT_EQ(request.body["displayName"], "Ana Kovač");
    // Not assigned is sent as an explicit null, not left out.
    EXPECT_TRUE(request.body["contractorId"].is_null());
    EXPECT_EQ(request.body["team"], "Electricians");

    ASSERT_TRUE(waitUntil([&] { return run.done; }));
    EXPECT_TRUE(dialog.isNull()); // completely gone once the run completes
}

TEST_F(AddWorkerDialogTest, ChecksNameAndReferenceLength)
{
    // Blanks aside, a reference of two characters is refused and one of three accepted. "é1" is
    // three bytes in UTF-8 but two characters, so counting bytes would wrongly let it through.
    const struct { const char *name; const char *reference; bool accepted; } cases[] = {
        {"   ", "", false},
        {"Ana", " ab ", false}, // blanks around the reference do not count
        {"Ana", "é1", false},
        {"", "W-1001", false},
        {"Ana", " abc ", true},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(WorkerRequests::addWorkerInputsValid(QString::fromUtf8(c.name), QString::fromUtf8(c.reference)),
                  c.accepted)
            << c.name << "/" << c.reference;
    }

    dialog->nameField()->setText(QStringLiteral("Ana"));
    dialog->referenceField()->setText(QStringLiteral(" ab "));
    // No outcome is queued and nothing is waited for: the inputs are refused within the click,
    // before any request.
    QTest::mouseClick(dialog->mainButton(), Qt::LeftButton);
    EXPECT_TRUE(server.sent.empty());
    EXPECT_EQ(dialog->messageLabel()->text(), WorkerRequests::addWorkerCheck);
    EXPECT_TRUE(dialog->messageLabel()->isVisibleTo(dialog));

    dialog->referenceField()->setText(QStringLiteral(" abc "));
    server.outcomes.push_back(reply({{"ok", true}}));
    submitAndWait();
    ASSERT_EQ(server.sent.size(), 1u);
    EXPECT_EQ(server.sent[0].body["personRef"], "abc");
}

TEST_F(AddWorkerDialogTest, ListsOnlyActiveCompaniesAfterNotAssigned)
{
    // A missing active flag counts as active, and a number as id does not keep a company out; only
    // active set to false does.
    EXPECT_EQ(companyLabels(), (std::vector<QString>{"Not assigned", "Voltline", "Granite"}));
    EXPECT_EQ(dialog->companyPicker()->currentIndex(), 0);

    // A reload that brings a company in shows it while the dialog is open.
    host->setContractors({{{"id", "c-1"}, {"name", "Voltline"}}, {{"id", "c-9"}, {"name", "AquaFlow"}}});
    // The old list had three entries too, so waiting for the count alone would end at once; the
    // last label shows that the reload has arrived.
    EXPECT_TRUE(waitUntil([&] { return companyLabels().size() == 3 && companyLabels()[2] == "AquaFlow"; }));

    dialog->companyPicker()->setCurrentIndex(2);
    dialog->nameField()->setText(QStringLiteral("Ben"));
    server.outcomes.push_back(reply({{"ok", true}}));
    submitAndWait();
    ASSERT_EQ(server.sent.size(), 1u);
    EXPECT_EQ(server.sent[0].body["contractorId"], "c-9");
}

TEST_F(AddWorkerDialogTest, CompanyAddedHereBecomesTheChoiceAndClosingKeepsTheEarlierOne)
{
    dialog->companyPicker()->setCurrentIndex(1); // Voltline
    ASSERT_EQ(dialog->companyPicker()->choice(), QString("c-1"));

    // Closed without a company: the earlier choice stays.
    QTest::mouseClick(dialog->addCompanyButton(), Qt::LeftButton);
    AddCompanyDialog *company = openCompanyDialog(host.get());
    ASSERT_TRUE(company);
    QTest::mouseClick(company->closeButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !host->findChild<AddCompanyDialog *>(); }));
    // Lets anything the closing has queued run first, so that a late change of the choice would be
    // seen below.
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog->companyPicker()->choice(), QString("c-1"));
    EXPECT_EQ(dialog->companyPicker()->currentText(), "Voltline");

    // Saved: the reload lists it and it becomes the choice.
    host->reloaded = std::make_shared<WorkforceDirectory>(WorkforceJson{
        {"contractors", {{{"id", "c-1"}, {"name", "Voltline"}}, {{"id", "c-new"}, {"name", "Brand New Ltd"}}}}});
    QTest::mouseClick(dialog->addCompanyButton(), Qt::LeftButton);
    company = openCompanyDialog(host.get());
    ASSERT_TRUE(company);
    company->nameField()->setText(QStringLiteral("Brand New Ltd"));
    // The reply's id, c-new, is also in the reloaded list, so the picker can find the new company
    // there.
    server.outcomes.push_back(reply({{"ok", true}, {"contractor", {{"id", "c-new"}, {"name", "Brand New Ltd"}}}}));
    QTest::mouseClick(company->mainButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return dialog->companyPicker()->choice() == QString("c-new"); }));
    EXPECT_EQ(dialog->companyPicker()->currentText(), "Brand New Ltd");
    // Both openings count, also the one closed without a company.
    EXPECT_EQ(host->addContractorCalls, 2);
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(AddWorkerDialogTest, UnconfirmedSaveLocksEveryInputAndRetriesTheSameBody)
{
    dialog->nameField()->setText(QStringLiteral("Ana"));
    dialog->referenceField()->setText(QStringLiteral("W-7"));
    server.outcomes.push_back(timeout());
    // Clicked directly, since submitAndWait would return only after the saving state checked next
    // is over.
    QTest::mouseClick(dialog->mainButton(), Qt::LeftButton);

    // While sending nothing can be changed or closed.
    EXPECT_EQ(dialog->mainButton()->text(), "Saving…");
    EXPECT_FALSE(dialog->mainButton()->isEnabled());
    EXPECT_FALSE(dialog->closeButton()->isEnabled());
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog->isVisible());

    // After the timeout nobody knows whether the server took the change. The inputs therefore stay
    // locked, and only a retry or closing is offered.
    ASSERT_TRUE(waitUntil([&] { return !dialog->change()->saving(); }));
    const QWidget *inputs[] = {dialog->nameField(), dialog->referenceField(), dialog->companyPicker(),
                               dialog->addCompanyButton(), dialog->teamField()};
    for (const QWidget *input : inputs)
        EXPECT_FALSE(input->isEnabled()) << input->objectName().toStdString();
    EXPECT_EQ(dialog->mainButton()->text(), "Retry save");
    EXPECT_TRUE(dialog->mainButton()->isEnabled());
    EXPECT_TRUE(dialog->closeButton()->isEnabled());
    EXPECT_EQ(dialog->messageLabel()->text(),
              "Save not confirmed: Timed out. Retry safely with the same details.");

    // The retry is the same change; a refusal of it opens the inputs again.
    server.outcomes.push_back(httpFailure(409));
    submitAndWait();
    ASSERT_EQ(server.sent.size(), 2u);
    // Comparing the whole text covers requestId too: the retry repeats the first request and does
    // not make a new one.
    EXPECT_EQ(server.sent[1].body.dump(), server.sent[0].body.dump());
    for (const QWidget *input : inputs)
        EXPECT_TRUE(input->isEnabled()) << input->objectName().toStdString();
    EXPECT_EQ(dialog->nameField()->text(), "Ana");
    EXPECT_EQ(dialog->referenceField()->text(), "W-7");
    EXPECT_EQ(dialog->mainButton()->text(), "Add worker");
    // Only the start and the end are compared; what the server's refusal adds between them is left
    // open.
    EXPECT_TRUE(dialog->messageLabel()->text().startsWith("Save rejected: 409: stale"));
    EXPECT_TRUE(dialog->messageLabel()->text().endsWith(". Correct the details and try again."));

    // The next submit is a new change.
    server.outcomes.push_back(reply({{"ok", true}}));
    submitAndWait();
    ASSERT_EQ(server.sent.size(), 3u);
    // The refusal settled the earlier change, so the corrected details go out under a new
    // requestId.
    EXPECT_NE(server.sent[2].body["requestId"], server.sent[0].body["requestId"]);
    ASSERT_TRUE(waitUntil([&] { return run.done; }));
    // Holds both when the run gives no result and when it gives an invalid one.
    EXPECT_FALSE(run.result.has_value() && run.result->isValid());
}

// The screen closing while a save is under way: its outcome is dropped.
TEST_F(AddWorkerDialogTest, ScreenClosedWhileSavingDropsTheOutcome)
{
    dialog->nameField()->setText(QStringLiteral("Ana"));
    server.outcomes.push_back(reply({{"ok", true}}));
    QTest::mouseClick(dialog->mainButton(), Qt::LeftButton);
    // Makes sure the save is still under way when the host goes; otherwise the test would prove
    // nothing.
    ASSERT_TRUE(dialog->change()->saving());
    host.reset();
    EXPECT_TRUE(dialog.isNull());
    // Waits for the server as well, so that the outcome has come in with no dialog left to take
    // it.
    ASSERT_TRUE(waitUntil([&] { return server.idle() && run.done; }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(run.result.has_value());
}

// Locking the inputs must not walk the focus away: after a refusal the user
// types on where they were.
TEST_F(AddWorkerDialogTest, FocusComesBackToTheInputAfterARefusal)
{
    // A widget has the focus only while its window is the active one, so without this the check
    // below would fail.
    QApplication::setActiveWindow(dialog);
    QLineEdit *name = dialog->nameField()->lineEdit();
    name->setFocus();
    ASSERT_TRUE(name->hasFocus());
    dialog->nameField()->setText(QStringLiteral("Ana"));
    server.outcomes.push_back(httpFailure(409));
    // Return in the name field submits just as the main button does, and leaves the focus in the
    // field, which a click might not.
    QTest::keyClick(name, Qt::Key_Return);
    ASSERT_TRUE(dialog->change()->saving());
    // The dialog can be used here without a null test because a refusal leaves it open.
    ASSERT_TRUE(waitUntil([&] { return server.idle() && !dialog->change()->saving(); }));
    EXPECT_TRUE(name->isEnabled());
    EXPECT_TRUE(name->hasFocus());
}
