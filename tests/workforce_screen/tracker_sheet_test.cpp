/*
 * Drives the real tracker sheet through its buttons against a scripted sender, from the first
 * press to the moment the sheet closes. The fixture opens the sheet on a visible host and keeps
 * the task from run() alive, while FakeServer records paths and bodies and answers with queued
 * statuses. Progress depends on the event loop, so the tests wait for visible states with
 * waitUntil. A confirmation stands between a press and a new request, but not before a retry.
 */
#include "api_client/orvel_api_failure.h"
#include "test_support.h"
#include "workforce_management/tracker_sheet.h"
#include "workforce_test_helpers.h"

#include <QComboBox>
#include <QCoro/QCoroTimer>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <deque>

namespace {

// There are no assignments, so both trackers are free and neither person has one to return.
const char *const kSnapshot = R"({"capability":"orvel-workforce-v2",
  "people":[{"id":"p1","displayName":"Ana","personRef":"R-1"},{"id":"p2","displayName":"Idle","active":false}],
  "registeredBrisels":[{"mac":"aa:00:00:00:00:01","name":"Brisel 1"},{"mac":"aa:00:00:00:00:02"}]})";

// Answers each request with the next scripted HTTP status (0: success).
struct FakeServer
{
    // Taken from the front, one per request. Once the queue is empty, further requests succeed.
    std::deque<int> statuses;
    // Read when a request starts to wait, so a change affects later requests and not the one in
    // flight.
    int delayMs = 1;
    std::vector<WorkforceJson> bodies;
    std::vector<QString> paths;

    WorkforceChange::Sender sender()
    {
        return [this](QString, QString path, WorkforceJson body) { return answer(std::move(path), std::move(body)); };
    }

    QCoro::Task<WorkforceJson> answer(QString path, WorkforceJson body)
    {
        // Recorded before the wait, so a test sees a request as soon as it is sent, ahead of its
        // answer.
        paths.push_back(path);
        bodies.push_back(body);
        co_await QCoro::sleepFor(std::chrono::milliseconds(delayMs));
        const int status = statuses.empty() ? 0 : statuses.front();
        if (!statuses.empty())
            statuses.pop_front();
        if (status != 0)
            throw OrvelHttpFailure(status, QStringLiteral("no"), QStringLiteral("http://127.0.0.1/x"));
        co_return WorkforceJson::object();
    }
};

class TrackerSheetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host.resize(640, 800);
        // A child widget counts as visible only while its parent is shown, and the tests wait for
        // isVisible().
        host.show();
        directory = std::make_shared<const WorkforceDirectory>(WorkforceJson::parse(kSnapshot));
    }

    TrackerSheet *open(size_t person = 0)
    {
        auto *sheet = new TrackerSheet(&host, directory->people()[person], directory, server.sender(),
                                       QStringLiteral("/api/site-controls/s"), [this]() -> QCoro::Task<> {
                                           return countRefresh(&refreshes);
                                       });
        // Stored in the fixture so that the task outlives this function. The returned pointer does
        // not own the sheet, which is gone after a successful change.
        outcome.emplace(sheet->run());
        return sheet;
    }

    // The counter is a parameter because parameters are copied into the coroutine's frame. A
    // coroutine lambda would read its captures through the lambda object, which may be gone by
    // then.
    static QCoro::Task<> countRefresh(int *count)
    {
        ++*count;
        co_return;
    }

    QWidget host;
    std::shared_ptr<const WorkforceDirectory> directory;
    FakeServer server;
    int refreshes = 0;
    std::optional<QCoro::Task<std::optional<QVariant>>> outcome;
};

} // namespace

TEST_F(TrackerSheetTest, IssueWithoutATrackerAsksForOneAndSendsNothing)
{
    TrackerSheet *sheet = open();
    ASSERT_TRUE(waitUntil([&] { return sheet->isVisible(); }));
    EXPECT_EQ(sheet->picker()->currentIndex(), -1);
    EXPECT_EQ(sheet->mainButton()->text(), "Issue Brisel");
    EXPECT_EQ(sheet->returnButton(), nullptr);
    sheet->mainButton()->click();
    // Gives a dialog that was queued by the click the chance to appear, so its absence below means
    // something.
    QCoreApplication::processEvents();
    EXPECT_EQ(sheet->messageLabel()->text(), "Select an available Brisel first.");
    EXPECT_TRUE(sheet->messageLabel()->isVisibleTo(sheet));
    EXPECT_EQ(shownDialog("confirm-dialog"), nullptr);
    EXPECT_TRUE(server.bodies.empty());
    sheet->dismiss();
}

TEST_F(TrackerSheetTest, UnconfirmedIsRetriedUnchangedAndARefusalAsksAgain)
{
    // One status for each request: unconfirmed, refused, then accepted. The cancelled confirmation
    // uses none.
    server.statuses = {500, 409, 0};
    TrackerSheet *sheet = open();
    // Becomes null when the sheet is destroyed; after that the raw pointer must not be used.
    QPointer<TrackerSheet> alive(sheet);
    ASSERT_TRUE(waitUntil([&] { return sheet->isVisible(); }));
    sheet->selectMac(QStringLiteral("aa:00:00:00:00:02"));

    // Cancelling the confirmation sends nothing.
    sheet->mainButton()->click();
    ASSERT_TRUE(answerConfirmation(false));
    QCoreApplication::processEvents();
    EXPECT_TRUE(server.bodies.empty());

    // Long enough to inspect the locked sheet before the answer arrives.
    server.delayMs = 200;
    sheet->mainButton()->click();
    ASSERT_TRUE(answerConfirmation(true));
    // While sending, every control is locked and the sheet cannot be closed.
    ASSERT_TRUE(waitUntil([&] { return sheet->change()->saving(); }));
    EXPECT_EQ(sheet->mainButton()->text(), "Saving…");
    EXPECT_FALSE(sheet->mainButton()->isEnabled());
    EXPECT_FALSE(sheet->picker()->isEnabled());
    EXPECT_FALSE(sheet->editButton()->isEnabled());
    // Escape and reject() are separate ways to close a dialog, and both must be ignored while
    // sending.
    QTest::keyClick(sheet, Qt::Key_Escape);
    sheet->reject();
    QCoreApplication::processEvents();
    EXPECT_TRUE(sheet->isVisible());
    // The request in flight keeps its 200 ms; only the retry and later requests become quick.
    server.delayMs = 1;
    ASSERT_TRUE(waitUntil([&] { return sheet->mainButton()->text() == "Retry same change"; }));
    ASSERT_EQ(server.bodies.size(), 1u);
    EXPECT_EQ(server.paths[0], "/api/site-controls/s/assignments");
    EXPECT_TRUE(sheet->messageLabel()->text().startsWith("Not confirmed: 500: no"));
    EXPECT_FALSE(sheet->picker()->isEnabled());
    EXPECT_FALSE(sheet->editButton()->isEnabled());

    // The retry asks nothing and sends the same body, identity included; the
    // server refuses it this time.
    sheet->selectMac(QStringLiteral("aa:00:00:00:00:01")); // locked: must not reach the retry
    sheet->mainButton()->click();
    // The body count alone reaches 2 as soon as the retry is sent, so the wait also needs saving()
    // to end before the message is checked.
    ASSERT_TRUE(waitUntil([&] { return server.bodies.size() == 2 && !sheet->change()->saving(); }));
    EXPECT_EQ(server.bodies[1].dump(), server.bodies[0].dump());
    EXPECT_TRUE(sheet->messageLabel()->text().startsWith("Change rejected: 409: no"));
    EXPECT_EQ(sheet->mainButton()->text(), "Issue Brisel");

    // After a refusal the next press asks again and sends a new identity.
    sheet->mainButton()->click();
    ASSERT_TRUE(answerConfirmation(true));
    // Success closes and deletes the sheet, so from here only the server and the fixture are
    // examined.
    ASSERT_TRUE(waitUntil([&] { return !alive; }));
    ASSERT_EQ(server.bodies.size(), 3u);
    EXPECT_NE(server.bodies[2]["requestId"], server.bodies[0]["requestId"]);
    // One refresh after three requests: neither the unconfirmed nor the refused attempt caused
    // one.
    EXPECT_EQ(refreshes, 1);
}

TEST_F(TrackerSheetTest, InactiveWorkerWithoutATrackerCannotBeIssuedOne)
{
    // Index 1 is the person with "active" set to false.
    TrackerSheet *sheet = open(1);
    ASSERT_TRUE(waitUntil([&] { return sheet->isVisible(); }));
    auto *line = sheet->findChild<QLabel *>(QStringLiteral("inactive-worker"));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), QStringLiteral("Inactive worker · reactivate before issuing a Brisel."));
    EXPECT_FALSE(sheet->mainButton()->isEnabled());
    EXPECT_EQ(sheet->returnButton(), nullptr);
    sheet->dismiss();
}
