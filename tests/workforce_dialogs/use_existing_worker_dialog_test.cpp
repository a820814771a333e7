/*
 * Exercises a dialog that finds a worker by reference and then attaches that person to the site.
 * One main button serves both steps: with nobody found a press sends a lookup, and with a person
 * found it sends the attachment. A test queues the outcome before the press that uses it; press()
 * clicks and waits for the answer, and findWorker() takes the dialog through the first step. An
 * unconfirmed receipt keeps the person and the request identity for a retry, while a refusal or
 * new typing drops the person and goes back to the lookup.
 */
#include "dialog_test_support.h"

#include "ui/limited_text_field.h"
#include "workforce_management/use_existing_worker_dialog.h"
#include "workforce_management/worker_requests.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// The ID is a number, so the tests can check that it reaches the attachment request as a number
// and not as text.
const WorkforceJson foundPerson = {{"id", 2001}, {"personRef", "W-2001"}, {"displayName", "Jonas Berg"},
                                   {"employer", "Elsewhere Ltd"}};

// alreadyMember is JSON and not bool, so a test can also send a value of the wrong type, such as
// the text "true".
ScriptedServer::Outcome lookupReply(WorkforceJson person, WorkforceJson alreadyMember = false)
{
    return reply({{"person", std::move(person)}, {"alreadyMember", std::move(alreadyMember)}});
}

// A receipt echoing the identity sent, with the given changes.
ScriptedServer::Outcome receipt(WorkforceJson changes = WorkforceJson::object())
{
    // The answer is built when the request arrives, because the dialog makes the requestId and the
    // test can't know it while queuing.
    return [changes](const WorkforceJson &body) {
        WorkforceJson answer = {{"requestId", body["requestId"]}, {"ok", true}, {"trackerIssued", false}};
        for (auto it = changes.begin(); it != changes.end(); ++it) {
            // A null in changes takes the member out of the receipt; other values replace or add
            // one. So {"trackerIssued", nullptr} gives a receipt with no trackerIssued.
            if (it->is_null())
                answer.erase(it.key());
            else
                answer[it.key()] = *it;
        }
        return answer;
    };
}

class UseExistingWorkerDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host = std::make_unique<FakeHost>(&server);
        dialog = new UseExistingWorkerDialog(host.get(), server.sender(), host.get());
        run.start(dialog);
        ASSERT_TRUE(waitUntil([&] { return dialog->isVisible(); }));
    }

    void TearDown() override
    {
        if (dialog)
            dialog->dismiss();
        EXPECT_TRUE(waitUntil([&] { return run.done; }));
    }

    void press()
    {
        QTest::mouseClick(dialog->mainButton(), Qt::LeftButton);
        // working() is read because the dialog handles the answer after the server has become
        // idle. The dialog may be gone after a confirmed attachment, and a refused blank reference
        // sends nothing, so the wait then ends at once.
        ASSERT_TRUE(waitUntil([&] { return server.idle() && (!dialog || !dialog->working()); }));
    }

    // The default text has blanks around it, so the lookup succeeds only if they are trimmed. In
    // tests that start with this call, sent[0] is the lookup and sent[1] the first attachment.
    void findWorker(const QString &reference = QStringLiteral(" W-2001 "))
    {
        dialog->referenceField()->setText(reference);
        server.outcomes.push_back(lookupReply(foundPerson));
        press();
        ASSERT_TRUE(dialog->found().has_value());
    }

    QString mainLabel() const { return dialog->mainButton()->text(); }

    ScriptedServer server;
    std::unique_ptr<FakeHost> host;
    QPointer<UseExistingWorkerDialog> dialog;
    DialogRun run;
};

} // namespace

TEST_F(UseExistingWorkerDialogTest, LooksUpThenAttachesThePersonExactlyAsFound)
{
    EXPECT_EQ(mainLabel(), "Find worker");
    findWorker();
    ASSERT_EQ(server.sent.size(), 1u);
    EXPECT_EQ(server.sent[0].path, "/api/site-controls/site%201/workers/lookup");
    // The exact text shows the trimmed reference and that a lookup, unlike an attachment, carries
    // no requestId.
    EXPECT_EQ(server.sent[0].body.dump(), R"({"personRef":"W-2001"})");

    EXPECT_EQ(dialog->foundName()->text(), "Jonas Berg");
    EXPECT_EQ(dialog->foundReference()->text(), "Reference: W-2001");
    EXPECT_EQ(dialog->foundLine()->text(), UseExistingWorkerDialog::confirmLine);
    EXPECT_TRUE(dialog->foundLine()->isVisibleTo(dialog));
    EXPECT_EQ(mainLabel(), "Confirm and add to site");
    EXPECT_TRUE(dialog->referenceField()->isEnabled());

    server.outcomes.push_back(receipt());
    // Clicked directly and not through press(), which would wait for the answer: the checks below
    // need the state while the request is still under way.
    QTest::mouseClick(dialog->mainButton(), Qt::LeftButton);
    EXPECT_EQ(mainLabel(), "Working…");
    EXPECT_FALSE(dialog->closeButton()->isEnabled());
    EXPECT_FALSE(dialog->referenceField()->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return run.done; }));
    ASSERT_EQ(server.sent.size(), 2u);
    EXPECT_EQ(server.sent[1].path, "/api/site-controls/site%201/workers/attach");
    const WorkforceJson &body = server.sent[1].body;
    EXPECT_EQ(memberNames(body), (std::vector<std::string>{"requestId", "personRef", "expectedPersonId"}));
    EXPECT_TRUE(isRequestId(body["requestId"]));
    EXPECT_EQ(body["personRef"], "W-2001");
    EXPECT_EQ(body["expectedPersonId"], 2001); // a number stays a number
}

TEST_F(UseExistingWorkerDialogTest, LookupNotConfirmedUnlessThePersonMatchesExactly)
{
    // A reply counts as a match only with a person object, a usable ID and the very reference
    // typed. The last case types "null" so that an absent personRef turned into that word would
    // wrongly match.
    const struct { const char *name; WorkforceJson reply; const char *typed = "W-2001"; } cases[] = {
        {"reference differs in case", {{"person", {{"id", "p-1"}, {"personRef", "w-2001"}}}}},
        {"no id", {{"person", {{"id", nullptr}, {"personRef", "W-2001"}}}}},
        {"person not an object", {{"person", "W-2001"}}},
        {"no person", WorkforceJson::object()},
        {"no reference, looked up as the word null", {{"person", {{"id", "p-1"}}}}, "null"},
    };
    for (const auto &c : cases) {
        dialog->referenceField()->setText(QString::fromLatin1(c.typed));
        server.outcomes.push_back(reply(c.reply));
        press();
        EXPECT_FALSE(dialog->found().has_value()) << c.name;
        EXPECT_EQ(dialog->messageLabel()->text(), QString("Could not look up the worker: ")
                                                      + WorkerRequests::identityNotConfirmed
                                                      + ". No membership was changed.")
            << c.name;
        EXPECT_EQ(mainLabel(), "Find worker") << c.name;
        EXPECT_TRUE(dialog->referenceField()->isEnabled()) << c.name;
    }

    // The field still holds "null" from the last case; the scripted server answers whatever the
    // reference. A 404 is worded as a rejection, not as a failed lookup.
    server.outcomes.push_back(httpFailure(404));
    press();
    EXPECT_TRUE(dialog->messageLabel()->text().startsWith("Request rejected: 404: stale"));
    EXPECT_TRUE(dialog->messageLabel()->text().endsWith(". Check the reference and try again."));

    dialog->referenceField()->setText(QStringLiteral("   "));
    // Six lookups have been sent by now, five from the table and one answered with 404, and the
    // blank reference must leave it at six.
    const size_t before = server.sent.size();
    press();
    EXPECT_EQ(server.sent.size(), before);
    EXPECT_EQ(dialog->messageLabel()->text(), WorkerRequests::lookupCheck);
    // Only lookups were made.
    for (const SentRequest &request : server.sent)
        EXPECT_TRUE(request.path.endsWith("/workers/lookup"));
}

TEST_F(UseExistingWorkerDialogTest, AlreadyMemberOffersOnlyClose)
{
    dialog->referenceField()->setText(QStringLiteral("W-2001"));
    server.outcomes.push_back(lookupReply(foundPerson, true));
    press();
    ASSERT_TRUE(dialog->found().has_value());
    EXPECT_EQ(dialog->foundLine()->text(), UseExistingWorkerDialog::alreadyMemberLine);
    EXPECT_FALSE(dialog->mainButton()->isVisibleTo(dialog));
    EXPECT_TRUE(dialog->closeButton()->isVisibleTo(dialog));
    // Enter in the field is another way to submit, so hiding the button is not enough to prevent
    // an attachment.
    QTest::keyClick(dialog->referenceField()->lineEdit(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(server.sent.size(), 1u); // Enter attaches nothing

    // Only the value true counts.
    dialog->referenceField()->setText(QStringLiteral("W-2001 "));
    // The added space makes the text differ from before, which drops the earlier find and brings
    // the button back, yet it trims to the same reference. The reply then holds the text "true",
    // which must not count as membership.
    server.outcomes.push_back(lookupReply(foundPerson, "true"));
    press();
    EXPECT_FALSE(dialog->alreadyMember());
    EXPECT_TRUE(dialog->mainButton()->isVisibleTo(dialog));
}

TEST_F(UseExistingWorkerDialogTest, ReceiptNotConfirmedIsRetriedWithTheSameIdentity)
{
    // One condition is broken at a time, the first by taking the member out. The second case has a
    // well-formed requestId, but not the one sent.
    const struct { const char *name; WorkforceJson changes; } cases[] = {
        {"no trackerIssued", {{"trackerIssued", nullptr}}},
        {"another requestId", {{"requestId", "00000000-0000-4000-8000-000000000000"}}},
        {"tracker issued", {{"trackerIssued", true}}},
        {"not ok", {{"ok", false}}},
    };
    findWorker();
    // The dialog is not reset between cases: an unconfirmed receipt keeps the person, so the next
    // press is a retry of the same attachment.
    for (const auto &c : cases) {
        server.outcomes.push_back(receipt(c.changes));
        press();
        EXPECT_EQ(dialog->messageLabel()->text(), QString("Not confirmed: ") + WorkerRequests::receiptNotConfirmed
                                                      + ". Retry keeps the same transaction identity.")
            << c.name;
        EXPECT_EQ(mainLabel(), "Retry same addition") << c.name;
        EXPECT_FALSE(dialog->referenceField()->isEnabled()) << c.name;
        EXPECT_TRUE(dialog->found().has_value()) << c.name;
    }
    // One lookup and four attachments. The loop below starts at 2 because sent[1] is the first
    // attachment, which the others must equal.
    ASSERT_EQ(server.sent.size(), 5u);
    for (size_t i = 2; i < server.sent.size(); ++i)
        EXPECT_EQ(server.sent[i].body.dump(), server.sent[1].body.dump());

    server.outcomes.push_back(receipt());
    QTest::mouseClick(dialog->mainButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return run.done; }));
    EXPECT_EQ(server.sent.back().body.dump(), server.sent[1].body.dump());
}

TEST_F(UseExistingWorkerDialogTest, RefusedAttachmentLooksUpAgain)
{
    findWorker();
    server.outcomes.push_back(httpFailure(409));
    // After a refusal the found person may be out of date, so the dialog drops it and a new lookup
    // must come before another attachment.
    press();
    EXPECT_FALSE(dialog->found().has_value());
    EXPECT_FALSE(dialog->foundName()->isVisibleTo(dialog));
    EXPECT_EQ(mainLabel(), "Find worker");
    EXPECT_TRUE(dialog->referenceField()->isEnabled());
    EXPECT_TRUE(dialog->messageLabel()->text().startsWith("Request rejected: 409: stale"));

    server.outcomes.push_back(lookupReply(foundPerson));
    // The reference is still in the field, so this press looks it up again without any typing.
    press();
    EXPECT_TRUE(server.sent.back().path.endsWith("/workers/lookup"));
    // A new attachment is a new change.
    server.outcomes.push_back(receipt());
    QTest::mouseClick(dialog->mainButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return run.done; }));
    // The requests are a lookup, the refused attachment, a lookup and the new attachment, so this
    // compares sent[3] with sent[1].
    EXPECT_NE(server.sent.back().body["requestId"], server.sent[1].body["requestId"]);
}

TEST_F(UseExistingWorkerDialogTest, TypingAfterALookupClearsWhatWasFound)
{
    dialog->referenceField()->setText(QStringLiteral("W-2001"));
    // The reference differs in case, so the lookup is not confirmed and puts up a message.
    server.outcomes.push_back(lookupReply({{"id", "p-9"}, {"personRef", "w-2001"}}));
    press();
    ASSERT_FALSE(dialog->messageLabel()->text().isEmpty());
    findWorker(QStringLiteral("W-2001"));

    // One character is enough: "W-2001" becomes "W-20017", which no longer names the person found.
    // If that person were kept, the next press would attach somebody other than the one typed.
    QTest::keyClicks(dialog->referenceField()->lineEdit(), QStringLiteral("7"));
    EXPECT_FALSE(dialog->found().has_value());
    EXPECT_FALSE(dialog->foundName()->isVisibleTo(dialog));
    EXPECT_FALSE(dialog->messageLabel()->isVisibleTo(dialog));
    EXPECT_EQ(mainLabel(), "Find worker");
}
