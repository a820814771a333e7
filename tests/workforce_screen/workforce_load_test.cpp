// Where the workforce load does its heavy work. Qt's painter splits large
// fills over the application's shared thread pool and waits for them, so a
// parse or a free queued there holds up painting for as long as it runs (on
// a machine of one or two cores, the whole load).

#include "api_client/orvel_api_client.h"
#include "busy_shared_pool.h"
#include "test_support.h"
#include "ui/navigation_stack.h"
#include "workforce_management/workforce_load.h"
#include "workforce_management/workforce_management_page.h"

#include <httplib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// Serves a one-person snapshot from its own thread.
class OnePersonServer
{
public:
    OnePersonServer()
    {
        m_server.Get(R"(/api/site-controls/.*/workforce)", [](const httplib::Request &, httplib::Response &response) {
            response.set_content(R"({"capability":"orvel-workforce-v2","people":[{"id":"p","displayName":"Ana"}]})",
                                 "application/json");
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
    }
    ~OnePersonServer()
    {
        m_server.stop();
        m_thread.join();
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }

private:
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
};

} // namespace

TEST(WorkforceLoadThreads, LoadsWhileTheSharedPoolIsBusy)
{
    const OnePersonServer server;
    const BusySharedPool busy;
    // Not shown: a paint would wait for the busy pool whatever the load does.
    NavigationStack stack;
    stack.setRoot(new Screen);
    OrvelApiClient client(server.url());
    client.setToken(QStringLiteral("t"));
    auto *page = new WorkforceManagementPage(&client, QStringLiteral("s"), []() -> QCoro::Task<> { co_return; });
    auto pushed = stack.push(page);
    ASSERT_TRUE(waitUntil([&] { return !page->state().loading; }));
    ASSERT_NE(page->state().directory, nullptr);
    EXPECT_EQ(page->state().directory->people().size(), 1u);

    const WorkforceDirectory *replaced = page->state().directory.get();
    auto reloading = page->load();
    ASSERT_TRUE(waitUntil([&] { return !page->state().loading; }));
    EXPECT_NE(page->state().directory.get(), replaced);
    EXPECT_EQ(page->state().directory->people().size(), 1u);
    client.dispose(); // closes the kept-alive connection the server would wait for
}

TEST(WorkforceLoadThreads, WhatIsDeletedOffThreadIsFreedWhileTheSharedPoolIsBusy)
{
    struct Freed
    {
        std::atomic<bool> *freed;
        ~Freed() { *freed = true; }
    };
    std::atomic<bool> freed{false};
    const BusySharedPool busy;
    std::shared_ptr<const Freed> shared(WorkforceOffThreadPtr<Freed>(new Freed{&freed}));
    shared.reset();
    EXPECT_TRUE(waitUntil([&] { return freed.load(); }));
}
