/*
 * Checks that two server processes sharing one database act as one: a request sent to both is
 * applied once, and a change that was acknowledged survives the death of the process that took it.
 * SetUp() starts both, signs in at the first and uses that token at either. The tests then send
 * from many threads through send(), pick the instance by the parity of an index, and at the end
 * count the stored records by name to find losses and doubles.
 */
#include "server_fixture.h"
#include "server_process.h"

#include <httplib.h>

#include <atomic>
#include <latch>
#include <map>
#include <memory>
#include <thread>
#include <vector>

namespace {

const std::string alphaBase = "/api/site-controls/alpha";

// Two server processes on the fixture's PostgreSQL database, as two instances
// behind a load balancer would be.
class TwoInstancesTest : public ServerFixture
{
protected:
    void SetUp() override
    {
        ServerFixture::SetUp();
        // A skip in the base SetUp() returns from that function alone, so without this check the
        // processes would be started anyway.
        if (IsSkipped())
            return;
        for (auto &instance : m_instances) {
            // Port 0 lets the system choose a free port, so instances do not clash; port() then
            // tells which one it was.
            instance = std::make_unique<ServerProcess>(
                std::vector<std::string>{"--db", m_config.dbPath, "--port", "0", "--quiet"});
            m_ports.push_back(instance->port());
            ASSERT_GT(m_ports.back(), 0) << "an instance did not start";
        }
        // A token from one instance is good on the other: they share the database.
        m_token = signInAt(m_ports[0]);
        ASSERT_EQ(send(m_ports[1], "GET", alphaBase + "/workforce", Json()).status, 200);
    }

    // Gives "" when there is no reply or the sign-in is refused; the request that follows in
    // SetUp() then fails its check.
    std::string signInAt(int port)
    {
        httplib::Client client("127.0.0.1", port);
        const auto result = client.Post("/api/auth/login",
                                        Json{{"username", "alice"}, {"password", alphaPassword}}.dump(),
                                        "application/json");
        return result && result->status == 200 ? Json::parse(result->body).value("token", "") : "";
    }

    // status 0: no reply (the instance is gone or dropped the connection).
    Reply send(int port, const std::string &method, const std::string &path, const Json &body)
    {
        // Each call has its own client and reads nothing of the fixture but m_token, so threads
        // can call send() at the same time.
        httplib::Client client("127.0.0.1", port);
        client.set_read_timeout(20);
        const httplib::Headers headers{{"authorization", "Bearer " + m_token}};
        const auto result = method == "GET" ? client.Get(path, headers)
            : method == "PATCH"             ? client.Patch(path, headers, body.dump(), "application/json")
                                            : client.Post(path, headers, body.dump(), "application/json");
        Reply reply;
        if (!result)
            return reply;
        reply.status = result->status;
        reply.replayed = result->get_header_value("Idempotent-Replayed") == "true";
        // With false as the last argument, bad JSON gives a discarded value instead of an
        // exception, which would end the whole test program if it left a sender thread.
        reply.body = Json::parse(result->body, nullptr, false);
        return reply;
    }

    // Counts instead of listing names, so a change applied twice shows up as 2. It asks the last
    // instance, the one that is still alive after the kill test.
    std::map<std::string, int> contractorsByName()
    {
        std::map<std::string, int> names;
        const Reply snapshot = send(m_ports.back(), "GET", alphaBase + "/workforce", Json());
        for (const Json &c : snapshot.body.at("contractors"))
            ++names[c.at("name").get<std::string>()];
        return names;
    }

    std::unique_ptr<ServerProcess> m_instances[2];
    std::vector<int> m_ports;
    std::string m_token;
};

TEST_F(TwoInstancesTest, EachRequestIdentitySentToBothAtOnceIsAppliedOnce)
{
    // A company without a reference has nothing unique in it: only the
    // request identity keeps a second copy out.
    constexpr int identities = 24;
    constexpr int sendersPerInstance = 2;
    // Has to divide identities evenly, or the last batch would index past the end of replies. 24
    // identities make 4 batches.
    constexpr int batch = 6; // identities in flight at once
    std::vector<std::vector<Reply>> replies(identities);
    for (int first = 0; first < identities; first += batch) {
        // Must equal the number of threads started below, here 6 * 2 * 2 = 24; with fewer, they
        // would wait forever. A latch works once, so each batch has a new one.
        std::latch go(batch * 2 * sendersPerInstance);
        std::vector<std::thread> senders;
        for (int id = first; id < first + batch; ++id) {
            replies[id].resize(2 * sendersPerInstance);
            for (int s = 0; s < 2 * sendersPerInstance; ++s) {
                // id and s are copied because the loops change them while the threads run. s % 2
                // sends two of the four copies to each instance.
                senders.emplace_back([&, id, s] {
                    const Json body = {{"requestId", "dup-" + std::to_string(id)},
                                       {"name", "Twice " + std::to_string(id)},
                                       {"reference", ""}};
                    go.arrive_and_wait();
                    replies[id][s] = send(m_ports[s % 2], "POST", alphaBase + "/contractors", body);
                });
            }
        }
        for (auto &sender : senders)
            sender.join();
    }
    // Of the four replies one must be new and three replayed, with the same body whichever
    // instance answered.
    for (int id = 0; id < identities; ++id) {
        int firsts = 0;
        for (const Reply &reply : replies[id]) {
            EXPECT_EQ(reply.status, 201) << "identity " << id << ": " << reply.body.dump();
            EXPECT_EQ(reply.body, replies[id][0].body) << "identity " << id;
            firsts += !reply.replayed;
        }
        EXPECT_EQ(firsts, 1) << "identity " << id << " was answered as new more than once";
    }
    const auto names = contractorsByName();
    for (int id = 0; id < identities; ++id)
        EXPECT_EQ(names.count("Twice " + std::to_string(id)) ? names.at("Twice " + std::to_string(id)) : 0, 1) << id;

    // One stale edit per instance: whichever commits first wins, the rest get 409.
    constexpr int editorCount = 8;
    std::latch go(editorCount);
    std::vector<Reply> edits(editorCount);
    std::vector<std::thread> editors;
    // Each edit has its own requestId, so the revision decides and not the replay. All expect
    // revision 1; the first to be applied makes it 2, and the other seven no longer match.
    for (int e = 0; e < editorCount; ++e) {
        editors.emplace_back([&, e] {
            const Json body = {{"requestId", "edit-" + std::to_string(e)}, {"expectedRevision", 1},
                               {"displayName", "Ana " + std::to_string(e)}};
            go.arrive_and_wait();
            edits[e] = send(m_ports[e % 2], "PATCH", alphaBase + "/workers/p-1", body);
        });
    }
    for (auto &editor : editors)
        editor.join();
    int applied = 0;
    for (const Reply &edit : edits) {
        EXPECT_TRUE(edit.status == 200 || edit.status == 409) << edit.body.dump();
        applied += edit.status == 200;
    }
    EXPECT_EQ(applied, 1);
    const Reply snapshot = send(m_ports[0], "GET", alphaBase + "/workforce", Json());
    for (const Json &p : snapshot.body.at("people")) {
        if (p.at("id") == "p-1") {
            EXPECT_EQ(p.at("revision"), 2);
        }
    }
}

TEST_F(TwoInstancesTest, KilledInstanceLosesNoAcknowledgedChangeAndDoublesNone)
{
    constexpr int clients = 4;
    constexpr int changesPerClient = 40;
    std::atomic<int> acknowledged{0};
    std::atomic<int> retried{0};
    // Neighbouring elements of a vector<bool> share memory, so two threads must not write to the
    // same one. Here each thread has an inner vector to itself.
    std::vector<std::vector<bool>> done(clients, std::vector<bool>(changesPerClient, false));
    std::vector<std::thread> streams;
    for (int c = 0; c < clients; ++c) {
        streams.emplace_back([&, c] {
            for (int j = 0; j < changesPerClient; ++j) {
                const std::string name = "Stream " + std::to_string(c) + "-" + std::to_string(j);
                const Json body = {{"requestId", "s-" + std::to_string(c) + "-" + std::to_string(j)},
                                   {"name", name},
                                   {"reference", ""}};
                // Every other change goes to the instance that is killed; one
                // without a reply is sent again, as the app does, to the other.
                Reply reply = send(m_ports[j % 2], "POST", alphaBase + "/contractors", body);
                // The retry keeps the requestId. If the killed instance had stored the change but
                // not answered, the other one replays the reply instead of adding a second
                // company.
                for (int attempt = 0; reply.status == 0 && attempt < 5; ++attempt) {
                    ++retried;
                    reply = send(m_ports[1], "POST", alphaBase + "/contractors", body);
                }
                if (reply.status == 201) {
                    done[c][j] = true;
                    ++acknowledged;
                }
            }
        });
    }
    // Waits for 40 of the 160 changes, so that the kill falls in the middle of the streams with
    // work still to come.
    while (acknowledged < clients * changesPerClient / 4)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // SIGKILL cannot be caught, so the instance gets no chance to finish its requests or close
    // down in order.
    m_instances[0]->stop(SIGKILL);
    for (auto &stream : streams)
        stream.join();

    EXPECT_GT(retried.load(), 0) << "the instance was killed after the stream ended";
    EXPECT_EQ(acknowledged.load(), clients * changesPerClient) << "the survivor acknowledges every retry";
    const auto names = contractorsByName();
    for (int c = 0; c < clients; ++c) {
        for (int j = 0; j < changesPerClient; ++j) {
            const std::string name = "Stream " + std::to_string(c) + "-" + std::to_string(j);
            const int copies = names.count(name) ? names.at(name) : 0;
            // An acknowledged change must be there exactly once. One without an acknowledgement
            // may have been stored or not, but never twice.
            if (done[c][j]) {
                EXPECT_EQ(copies, 1) << name;
            } else {
                EXPECT_LE(copies, 1) << name;
            }
        }
    }
}

} // namespace
