/*
 * Drives WorkforceChange with scripted replies and checks which failures keep a change pending for
 * an identical resend and which drop it. The submit tests queue outcomes in a ScriptedServer, hand
 * its sender to submit and run the returned task to its end with runTask. The server logs each
 * body before it waits, so a test can compare what was sent even when the outcome throws.
 * Classifying a failure as a refusal is also tested on its own, without a server.
 */
#include "api_client/orvel_api_failure.h"
#include "test_support.h"
#include "workforce_management/workforce_change.h"

#include <QCoro/QCoroTimer>
#include <gtest/gtest.h>

#include <deque>

namespace {

// Answers each request with the next scripted outcome and records the bodies.
struct ScriptedServer
{
    // Used up from the front, one per request. Script at least as many as the test sends, since
    // answer() calls front() without checking for an empty queue.
    std::deque<std::function<WorkforceJson()>> outcomes;
    std::vector<std::string> sentBodies;

    // The returned function holds a pointer to this server, so the server must outlive every task
    // that was given it. The first two arguments are dropped; only the body is recorded.
    WorkforceChange::Sender sender()
    {
        return [this](QString, QString, WorkforceJson body) -> QCoro::Task<WorkforceJson> {
            return answer(std::move(body));
        };
    }

    QCoro::Task<WorkforceJson> answer(WorkforceJson body)
    {
        sentBodies.push_back(body.dump());
        // Suspends so that submit() returns to its caller with the request still in flight.
        // Without a real wait the last test could not delete the owner halfway.
        co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        // Copied and popped before it is called, because the call may throw. A failing outcome
        // left at the front would be served again to the retry.
        auto outcome = outcomes.front();
        outcomes.pop_front();
        co_return outcome();
    }
};

std::function<WorkforceJson()> httpFailure(int status)
{
    return [status]() -> WorkforceJson {
        throw OrvelHttpFailure(status, QStringLiteral("nope"), QStringLiteral("https://x/api"));
    };
}

std::function<WorkforceJson()> success()
{
    return [] { return WorkforceJson::object(); };
}

WorkforceChange::BodyBuilder body(const char *name)
{
    // Captures the pointer, not the characters, so the name must outlive the builder. String
    // literals, as passed here, do.
    return [name](const QString &id) {
        WorkforceJson b = WorkforceJson::object();
        b["requestId"] = id.toStdString();
        b["name"] = name;
        return b;
    };
}

std::string requestIdOf(const std::string &dumped)
{
    return WorkforceJson::parse(dumped)["requestId"].get<std::string>();
}

} // namespace

TEST(WorkforceChange, EveryClientErrorIsARefusalButTimeoutTooEarlyAndTooMany)
{
    // A 413 or 415 resent unchanged can never succeed; 408, 425 and 429 may.
    const struct { int status; bool refused; } cases[] = {
        {400, true}, {401, true}, {403, true}, {404, true}, {405, true}, {409, true}, {410, true},
        {413, true}, {414, true}, {415, true}, {422, true}, {431, true}, {451, true}, {499, true},
        {408, false}, {425, false}, {429, false},
        {300, false}, {399, false}, {500, false}, {502, false}, {503, false}, {504, false},
    };
    for (const auto &c : cases) {
        // The classifier takes an exception_ptr, so the failure is wrapped directly instead of
        // being thrown and caught. The rows 399/400 and 499/500 pin both ends of the refused
        // range.
        const auto failure = std::make_exception_ptr(OrvelHttpFailure(c.status, "x", "https://a/b"));
        EXPECT_EQ(workforceRequestRejected(failure), c.refused) << c.status;
    }
    // Other failures are never refusals, whatever their words begin with.
    EXPECT_FALSE(workforceRequestRejected(std::make_exception_ptr(OrvelTimeoutFailure("409: late"))));
    EXPECT_FALSE(workforceRequestRejected(std::make_exception_ptr(WorkforceCheckFailure("400: odd"))));
}

TEST(WorkforceChange, UnconfirmedChangeIsResentByteForByteUntilConfirmed)
{
    ScriptedServer server;
    server.outcomes = {httpFailure(500), [] () -> WorkforceJson { throw OrvelTimeoutFailure("timed out"); }, success()};
    WorkforceChange change(WorkforceChangeTexts::addWorker());

    EXPECT_FALSE(runTask(change.submit(server.sender(), "POST", "/w", body("first"))));
    ASSERT_TRUE(change.pending());
    EXPECT_FALSE(change.inputsEnabled());
    EXPECT_EQ(change.submitLabel(), "Retry save");
    EXPECT_TRUE(change.message()->startsWith("Save not confirmed: 500: nope"));
    EXPECT_TRUE(change.message()->contains("https://x/api"));
    EXPECT_TRUE(change.message()->endsWith(". Retry safely with the same details."));

    // Inputs changed meanwhile do not reach the retry.
    EXPECT_FALSE(runTask(change.submit(server.sender(), "POST", "/w", body("changed"))));
    EXPECT_TRUE(runTask(change.submit(server.sender(), "POST", "/w", body("changed again"))));
    ASSERT_EQ(server.sentBodies.size(), 3u);
    // Comparing whole dumps covers the request ID as well as the name, so a rebuilt body with
    // "changed" or a fresh ID would fail here.
    EXPECT_EQ(server.sentBodies[1], server.sentBodies[0]);
    EXPECT_EQ(server.sentBodies[2], server.sentBodies[0]);
    EXPECT_FALSE(change.pending());
}

TEST(WorkforceChange, RefusalDropsPendingSoTheNextSubmitIsANewChange)
{
    ScriptedServer server;
    // 409 counts as a refusal, so the second submit must call its own builder instead of resending
    // the first body.
    server.outcomes = {httpFailure(409), success()};
    WorkforceChange change(WorkforceChangeTexts::editWorker());

    EXPECT_FALSE(runTask(change.submit(server.sender(), "PATCH", "/w/1", body("old"))));
    EXPECT_FALSE(change.pending());
    EXPECT_TRUE(change.inputsEnabled());
    EXPECT_TRUE(change.message()->startsWith("Save rejected: 409: nope"));
    EXPECT_TRUE(change.message()->endsWith(". Correct the details, or close and reopen to reload the latest record."));

    EXPECT_TRUE(runTask(change.submit(server.sender(), "PATCH", "/w/1", body("new"))));
    EXPECT_NE(requestIdOf(server.sentBodies[1]), requestIdOf(server.sentBodies[0]));
    EXPECT_EQ(WorkforceJson::parse(server.sentBodies[1])["name"], "new");
}

TEST(WorkforceChange, FailedReplyCheckIsUnconfirmedAndOutcomeIsDroppedWhenOwnerIsGone)
{
    ScriptedServer server;
    server.outcomes = {success(), success()};
    WorkforceChange change(WorkforceChangeTexts::attachWorker());
    // Throws although the server answered with success. A reply that fails its check leaves the
    // result unknown, so the change has to stay pending, as it does after a 500.
    const auto check = [](const WorkforceJson &, const WorkforceJson &) {
        throw WorkforceCheckFailure(QStringLiteral("Membership receipt was not confirmed."));
    };
    EXPECT_FALSE(runTask(change.submit(server.sender(), "POST", "/attach", body("p"), check)));
    EXPECT_TRUE(change.pending());
    EXPECT_EQ(*change.message(),
              "Not confirmed: Membership receipt was not confirmed.. Retry keeps the same transaction identity.");

    auto *owned = new WorkforceChange(WorkforceChangeTexts::addCompany());
    // A QCoro task starts running at the call, up to its first suspension, so saving() is already
    // true on the next line without an event loop turn.
    auto task = owned->submit(server.sender(), "POST", "/c", body("c"));
    EXPECT_TRUE(owned->saving());
    delete owned; // the dialog closed while the request was in flight
    // The scripted reply is a success, yet the result is false: once resumed, the coroutine has to
    // notice that its owner is gone and report nothing as saved.
    EXPECT_FALSE(runTask(std::move(task)));
}
