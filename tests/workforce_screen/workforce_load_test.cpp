// Where the workforce load does its heavy work. Qt's painter splits large
// fills over the application's shared thread pool and waits for them, so a
// parse or a free queued there holds up painting for as long as it runs (on
// a machine of one or two cores, the whole load).

#include "api_client/orvel_api_client.h"
#include "busy_shared_pool.h"
#include "local_http_server.h"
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
struct OnePersonServer : LocalHttpServer
{
    OnePersonServer()
    {
        server().Get(R"(/api/site-controls/.*/workforce)", [](const httplib::Request &, httplib::Response &response) {
            response.set_content(R"({"capability":"orvel-workforce-v2","people":[{"id":"p","displayName":"Ana"}]})",
                                 "application/json");
        });
        start();
    }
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
