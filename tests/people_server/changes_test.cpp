/*
 * Sends changes of workers, contractors and tracker assignments to site alpha and checks both the
 * reply and the snapshot read afterwards. A change carries a requestId, which makes a repeat
 * harmless, and a change to something that exists also names the assignment or revision it
 * expects, so that one based on old data gets 409. The tests lean on seeded records: p-1 starts
 * with a tracker, "crew/7 a" without one, and p-b belongs to another site. A new case needs a
 * requestId not yet used in its test, or the server treats it as a repeat.
 */
#include "server_fixture.h"

#include <thread>
#include <vector>

namespace {

const std::string alphaBase = "/api/site-controls/alpha";

class ChangesTest : public ServerFixture
{
protected:
    void SetUp() override
    {
        ServerFixture::SetUp();
        start();
    }

    // Returns the reply unchecked, so that refusals can be tested with it as well as successes.
    Reply post(const std::string &path, const Json &body) { return call("POST", alphaBase + path, alphaToken(), body); }

    // Takes a new snapshot at each call, so the result shows the state after the latest change.
    // Without an open assignment it returns JSON null, on which at() throws; check is_object() or
    // is_null() first.
    Json openAssignmentOf(const std::string &personId)
    {
        // The Json(...) copy lives as long as the loop, whatever becomes of the object that
        // snapshot() returned.
        for (const Json &a : Json(snapshot().at("assignments"))) {
            if (a.at("personId") == personId && a.at("validTo").is_null())
                return a;
        }
        return nullptr;
    }

    // A null expected id states that the person holds no tracker now. An empty mac leaves
    // deviceMac out of the body, as the returns here do.
    static Json assignment(const std::string &id, const std::string &action, const std::string &person,
                           const Json &expected, const std::string &mac = "")
    {
        Json body = {{"requestId", id}, {"action", action}, {"personId", person}, {"expectedAssignmentId", expected}};
        if (!mac.empty())
            body["deviceMac"] = mac;
        // The history test compares this text word for word: the action "swap" gives "Site
        // administrator swap from workforce workspace".
        body["reason"] = "Site administrator " + action + " from workforce workspace";
        return body;
    }
};

// Follows tracker 01 from p-1 to another worker. The swap closes one assignment and opens another,
// the return closes that one without adding any, and the issue opens one more: 2 seeded + 1 + 0 +
// 1 = 4 at the end.
TEST_F(ChangesTest, IssueSwapAndReturnKeepHistory)
{
    const Json held = openAssignmentOf("p-1");
    ASSERT_TRUE(held.is_object());

    // The MAC is sent in capitals and read back in small letters, so the two spellings mean one
    // tracker.
    const Reply swap = post("/assignments", assignment("r-1", "swap", "p-1", held.at("id"), "AA:00:00:00:00:03"));
    ASSERT_EQ(swap.status, 200) << swap.body.dump();
    const Json now = openAssignmentOf("p-1");
    EXPECT_EQ(now.at("deviceMac"), "aa:00:00:00:00:03");
    EXPECT_NE(now.at("id"), held.at("id"));

    // This has to be the id the swap created; held names an assignment that is closed by now.
    Json returnBody = assignment("r-2", "return", "p-1", now.at("id"));
    returnBody["reason"] = "Battery worn out";
    const Reply giveBack = post("/assignments", returnBody);
    ASSERT_EQ(giveBack.status, 200) << giveBack.body.dump();
    EXPECT_TRUE(openAssignmentOf("p-1").is_null());
    // The custody history keeps why the Brisel was issued and adds why it came back.
    const Json returned = giveBack.body.at("assignment");
    EXPECT_EQ(returned.at("reason"), "Site administrator swap from workforce workspace");
    EXPECT_EQ(returned.at("returnReason"), "Battery worn out");
    // No assignment is open at this point, so the one just returned stands last. It has to equal
    // the reply in every member.
    EXPECT_EQ(snapshot().at("assignments").back(), returned);
    // The reason of a swap is stored twice: as the returnReason of the assignment it closes and as
    // the reason of the one it opens.
    EXPECT_EQ(swap.body.at("closedAssignment").at("returnReason"), "Site administrator swap from workforce workspace");
    EXPECT_TRUE(swap.body.at("assignment").at("returnReason").is_null());

    // Tracker 01 is free again since the swap, so it can go to someone else. An issue answers 201,
    // while a swap or a return answers 200.
    const Reply issue = post("/assignments", assignment("r-3", "issue", "crew/7 a", nullptr, "aa:00:00:00:00:01"));
    ASSERT_EQ(issue.status, 201) << issue.body.dump();
    EXPECT_EQ(openAssignmentOf("crew/7 a").at("deviceMac"), "aa:00:00:00:00:01");

    // Old, swapped-out, returned and new: nothing of the history is lost.
    EXPECT_EQ(snapshot().at("assignments").size(), 4u);
}

TEST_F(ChangesTest, StaleOrImpossibleTrackerChangesAreRefusedAndChangeNothing)
{
    const Json heldId = openAssignmentOf("p-1").at("id");
    const Json before = snapshot().at("assignments");
    struct Case
    {
        const char *what;
        Json body;
        int status;
    };
    // 409 means the change conflicts with the present state, 404 that the worker is not on this
    // site, 422 that a value is not acceptable. A worker of another site gets the same 404 as an
    // unknown one. Tracker 03 is registered and free, so it is not the cause of a refusal. The
    // request ids differ, since a reused one would be answered from the earlier request.
    const Case cases[] = {
        {"issue to a holder", assignment("s-1", "issue", "p-1", nullptr, "aa:00:00:00:00:03"), 409},
        {"swap expecting none", assignment("s-2", "swap", "p-1", nullptr, "aa:00:00:00:00:03"), 409},
        {"swap with stale id", assignment("s-3", "swap", "p-1", 999, "aa:00:00:00:00:03"), 409},
        {"return with stale id", assignment("s-4", "return", "p-1", 999), 409},
        {"issue expecting one", assignment("s-5", "issue", "crew/7 a", heldId, "aa:00:00:00:00:03"), 409},
        {"tracker issued already", assignment("s-6", "issue", "crew/7 a", nullptr, "aa:00:00:00:00:01"), 409},
        {"inactive worker", assignment("s-7", "issue", "p-off", nullptr, "aa:00:00:00:00:03"), 409},
        {"return from nobody", assignment("s-8", "return", "crew/7 a", nullptr), 409},
        {"unknown worker", assignment("s-9", "issue", "p-none", nullptr, "aa:00:00:00:00:03"), 404},
        {"worker of another site", assignment("s-10", "issue", "p-b", nullptr, "aa:00:00:00:00:03"), 404},
        {"unregistered tracker", assignment("s-11", "issue", "crew/7 a", nullptr, "bb:00:00:00:00:01"), 422},
        {"not a MAC", assignment("s-12", "issue", "crew/7 a", nullptr, "Brisel 3"), 422},
        {"unknown action", assignment("s-13", "lend", "crew/7 a", nullptr, "aa:00:00:00:00:03"), 422},
    };
    for (const Case &c : cases) {
        const Reply reply = post("/assignments", c.body);
        EXPECT_EQ(reply.status, c.status) << c.what << ": " << reply.body.dump();
        EXPECT_TRUE(reply.body.at("error").is_string()) << c.what;
    }
    // Compares the whole list, so a refusal that closed, added or altered an assignment would
    // show.
    EXPECT_EQ(snapshot().at("assignments"), before);

    // The id as text matches too: the app sends back whatever the snapshot gave.
    Json body = assignment("s-14", "return", "p-1", std::to_string(heldId.get<std::int64_t>()));
    EXPECT_EQ(post("/assignments", body).status, 200);
}

TEST_F(ChangesTest, EditChecksTheRevisionAndEncodedIds)
{
    // %2F and %20 decode to the slash and space of "crew/7 a". A bare slash would split the id
    // into two path segments.
    const std::string path = alphaBase + "/workers/crew%2F7%20a";
    const Json edit = {{"requestId", "e-1"}, {"expectedRevision", 1}, {"displayName", " Sam Slash "},
                       {"team", "Roofers"},  {"contractorId", "c-old"},  {"active", false}};
    const Reply first = call("PATCH", path, alphaToken(), edit);
    ASSERT_EQ(first.status, 200) << first.body.dump();
    EXPECT_EQ(first.body.at("person").at("displayName"), "Sam Slash");
    // The employer follows from contractorId. This edit may name c-old, while case b-3 in
    // BadBodiesAreRefused expects 422 for a new worker with the same company.
    EXPECT_EQ(first.body.at("person").at("employer"), "Gone Ltd");
    EXPECT_EQ(first.body.at("person").at("active"), false);
    EXPECT_EQ(first.body.at("person").at("revision"), 2);

    // Needs an id of its own: "e-1" with another name would be refused as a misused requestId with
    // 422, before showing anything about the revision.
    Json stale = edit;
    stale["requestId"] = "e-2";
    stale["displayName"] = "Overwritten";
    const Reply refused = call("PATCH", path, alphaToken(), stale);
    EXPECT_EQ(refused.status, 409) << refused.body.dump();

    struct Case
    {
        std::string path;
        Json change;
        int status;
    };
    // The first edit raised the revision to 2, so rows that expect 2 get past that check and fail
    // on the field beside it. A revision sent as text is refused, although an assignment id sent
    // as text is accepted.
    const Case cases[] = {
        {alphaBase + "/workers/p-none", {{"expectedRevision", 1}}, 404},
        {alphaBase + "/workers/p-b", {{"expectedRevision", 1}}, 404},
        {path, {{"expectedRevision", "2"}}, 422},
        {path, {{"expectedRevision", 2}, {"displayName", "   "}}, 422},
        {path, {{"expectedRevision", 2}, {"contractorId", "c-elsewhere"}}, 422},
        {path, {{"expectedRevision", 2}, {"active", "yes"}}, 422},
    };
    // e-1 and e-2 are used above, so the six cases run from e-3 to e-8.
    int n = 3;
    for (const Case &c : cases) {
        Json body = c.change;
        body["requestId"] = "e-" + std::to_string(n++);
        EXPECT_EQ(call("PATCH", c.path, alphaToken(), body).status, c.status) << body.dump();
    }
    for (const Json &p : Json(snapshot().at("people"))) {
        if (p.at("id") == "crew/7 a") {
            EXPECT_EQ(p.at("displayName"), "Sam Slash");
            EXPECT_EQ(p.at("revision"), 2);
        }
    }
}

TEST_F(ChangesTest, RequestIdAppliesAChangeOnce)
{
    const Json add = {{"requestId", "w-1"}, {"displayName", "New Person"}, {"personRef", "N-001"},
                      {"contractorId", nullptr}, {"team", ""}};
    const Reply first = post("/workers", add);
    ASSERT_EQ(first.status, 201) << first.body.dump();
    EXPECT_FALSE(first.replayed);

    // A repeat gets the status and body of the first reply; the replayed flag is what tells them
    // apart.
    const Reply again = post("/workers", add);
    EXPECT_EQ(again.status, 201);
    EXPECT_EQ(again.body, first.body);
    EXPECT_TRUE(again.replayed);

    // Member order is not part of the change.
    Json reordered = {{"team", ""}, {"personRef", "N-001"}, {"displayName", "New Person"},
                      {"contractorId", nullptr}, {"requestId", "w-1"}};
    EXPECT_EQ(post("/workers", reordered).body, first.body);

    // The same requestId with other content is neither replayed nor applied, but refused with 422.
    Json other = add;
    other["displayName"] = "Someone Else";
    const Reply misuse = post("/workers", other);
    EXPECT_EQ(misuse.status, 422);
    EXPECT_TRUE(misuse.body.at("error").is_string());
    // The same identity on another kind of change is refused as well.
    EXPECT_EQ(post("/contractors", Json{{"requestId", "w-1"}, {"name", "X"}, {"reference", ""}}).status, 422);

    // Adds 1 for each match. The first send, its two repeats and the misuse must leave one worker
    // with N-001.
    int named = 0;
    for (const Json &p : Json(snapshot().at("people")))
        named += p.at("personRef") == "N-001";
    EXPECT_EQ(named, 1);
    for (const Json &p : Json(snapshot().at("people")))
        EXPECT_NE(p.at("displayName"), "Someone Else");

    // A refusal is an outcome too: repeating it repeats the refusal, even
    // once the reason for it is gone.
    const Json dup = {{"requestId", "w-2"}, {"displayName", "Dup"}, {"personRef", "N-001"}};
    // N-001 already belongs to New Person, hence the 409.
    EXPECT_EQ(post("/workers", dup).status, 409);
    EXPECT_EQ(post("/workers", dup).status, 409);
}

TEST_F(ChangesTest, ConcurrentSendsOfOneChangeApplyItOnce)
{
    const std::string token = alphaToken();
    const Json body = assignment("c-same", "issue", "crew/7 a", nullptr, "aa:00:00:00:00:03");
    // Sized before the threads start, so the elements stay where they are. Each thread gets the
    // address of its own element and writes nowhere else, which is why no lock is needed; the
    // replies are read after the joins.
    std::vector<Reply> replies(8);
    std::vector<std::thread> senders;
    for (auto &reply : replies)
        senders.emplace_back([&, target = &reply] { *target = call("POST", alphaBase + "/assignments", token, body); });
    for (auto &sender : senders)
        sender.join();
    // One send applies the change and the other seven get its reply. If they were handled as new
    // changes, they would find the tracker issued already and get 409, as in case s-6.
    for (const Reply &reply : replies) {
        EXPECT_EQ(reply.status, 201);
        EXPECT_EQ(reply.body, replies.front().body);
    }
    int open = 0;
    for (const Json &a : Json(snapshot().at("assignments")))
        open += a.at("deviceMac") == "aa:00:00:00:00:03" && a.at("validTo").is_null();
    EXPECT_EQ(open, 1);
}

TEST_F(ChangesTest, BadBodiesAreRefused)
{
    struct Case
    {
        const char *path;
        std::string body;
        int status;
    };
    // 400 is for a body that is not a JSON object or has no requestId string; 422 for an
    // unacceptable field; 409 for a personRef already taken. The " ab " of b-2 is four characters
    // as sent but two when trimmed, which is too short, while the three of "M-1" are accepted in
    // CompanyThenWorkerOfThatCompany.
    const Case cases[] = {
        {"/workers", "{not json", 400},
        {"/workers", "[1, 2]", 400},
        {"/workers", "", 400},
        {"/workers", R"({"displayName": "No Id", "personRef": "N-100"})", 400},
        {"/workers", R"({"requestId": 5, "displayName": "No Id", "personRef": "N-100"})", 400},
        {"/workers", R"({"requestId": "b-1", "personRef": "N-100"})", 422},
        {"/workers", R"({"requestId": "b-2", "displayName": "Short", "personRef": " ab "})", 422},
        {"/workers", R"({"requestId": "b-3", "displayName": "X", "personRef": "N-100", "contractorId": "c-old"})", 422},
        {"/workers", R"({"requestId": "b-4", "displayName": "X", "personRef": "R-001"})", 409},
        {"/contractors", R"({"requestId": "b-5", "name": "  "})", 422},
        {"/assignments", R"({"requestId": "b-6", "action": "return", "personId": "p-1"})", 422},
    };
    const std::size_t people = snapshot().at("people").size();
    for (const Case &c : cases) {
        const Reply reply = callRaw("POST", alphaBase + c.path, alphaToken(), c.body);
        EXPECT_EQ(reply.status, c.status) << c.body;
        // is_object() has to come first, because at() throws on any other kind of value.
        EXPECT_TRUE(reply.body.is_object() && reply.body.at("error").is_string()) << c.body;
    }
    EXPECT_EQ(snapshot().at("people").size(), people);
}

TEST_F(ChangesTest, CompanyThenWorkerOfThatCompany)
{
    const Reply company = post("/contractors", Json{{"requestId", "c-r1"}, {"name", " Brick Ltd "}, {"reference", "BR-1"}});
    ASSERT_EQ(company.status, 201) << company.body.dump();
    const Json id = company.body.at("contractor").at("id");
    EXPECT_EQ(company.body.at("contractor").at("name"), "Brick Ltd");
    // A reference can be used once even under another company name. Empty references do not
    // collide: the tests with two instances add many companies with "".
    EXPECT_EQ(post("/contractors", Json{{"requestId", "c-r2"}, {"name", "Other"}, {"reference", "BR-1"}}).status, 409);

    const Reply worker = post("/workers", Json{{"requestId", "c-r3"}, {"displayName", "Mason"}, {"personRef", "M-1"},
                                               {"contractorId", id}, {"team", "Bricklayers"}});
    ASSERT_EQ(worker.status, 201) << worker.body.dump();
    EXPECT_EQ(worker.body.at("person").at("employer"), "Brick Ltd");
    // The request said nothing about active; a new worker starts out active.
    EXPECT_EQ(worker.body.at("person").at("active"), true);
}

TEST_F(ChangesTest, LookupAndAttachAWorkerOfAnotherSite)
{
    const Reply found = post("/workers/lookup", Json{{"personRef", " B-100 "}});
    ASSERT_EQ(found.status, 200) << found.body.dump();
    // Compares the whole object, so the lookup must not give away more about a worker of another
    // site than these three members.
    EXPECT_EQ(found.body.at("person"), (Json{{"id", "p-b"}, {"personRef", "B-100"}, {"displayName", "Berta"}}));
    EXPECT_EQ(found.body.at("alreadyMember"), false);
    // Spaces around a personRef are ignored, but letter case counts: " B-100 " was found, "b-100"
    // is not.
    EXPECT_EQ(post("/workers/lookup", Json{{"personRef", "b-100"}}).status, 404);

    // expectedPersonId has to be the person the reference leads to. It leads to p-b, so p-x is
    // refused and nobody is attached by mistake.
    EXPECT_EQ(post("/workers/attach", Json{{"requestId", "a-0"}, {"personRef", "B-100"}, {"expectedPersonId", "p-x"}}).status,
              409);
    const Json attach = {{"requestId", "a-1"}, {"personRef", "B-100"}, {"expectedPersonId", "p-b"}};
    const Reply attached = post("/workers/attach", attach);
    ASSERT_EQ(attached.status, 201) << attached.body.dump();
    EXPECT_EQ(attached.body.at("requestId"), "a-1");
    EXPECT_EQ(attached.body.at("ok"), true);
    EXPECT_EQ(attached.body.at("trackerIssued"), false);
    EXPECT_EQ(post("/workers/attach", attach).body, attached.body);

    EXPECT_EQ(post("/workers/lookup", Json{{"personRef", "B-100"}}).body.at("alreadyMember"), true);
    // Nothing but the name comes along from the other site.
    for (const Json &p : Json(snapshot().at("people"))) {
        if (p.at("id") == "p-b") {
            EXPECT_EQ(p.at("team"), "");
            EXPECT_TRUE(p.at("contractorId").is_null());
        }
    }
    // With the new id a-2 this is no repeat of a-1, so it meets the membership that now exists.
    EXPECT_EQ(post("/workers/attach", Json{{"requestId", "a-2"}, {"personRef", "B-100"}, {"expectedPersonId", "p-b"}}).status,
              409);
}

} // namespace
