// The sign-in screen against the real people server over plain HTTP on
// loopback: a sign-in that opens the workforce screen with a working client,
// the three failures a user meets, and no password or token in any output.

#include "api_client/orvel_api_client.h"
#include "e2e_helpers.h"
#include "e2e_people_server.h"
#include "output_capture.h"
#include "people_connection/people_connection_page.h"
#include "test_support.h"
#include "ui/navigation_stack.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using e2e::FakeWorkforceScreen;
using Json = OrvelApiClient::Json;

namespace {

class PeopleSignInE2eTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        stack.resize(700, 900);
        stack.setRoot(new Screen);
        stack.show();
    }

    PeopleConnectionPage *open(const QString &address)
    {
        auto *page = new PeopleConnectionPage(address);
        pushed.push_back(stack.push(page));
        return page;
    }

    FakeWorkforceScreen *workforce() const { return dynamic_cast<FakeWorkforceScreen *>(stack.top()); }

    static QString error(PeopleConnectionPage *page)
    {
        return page->error().value_or(QStringLiteral("<no message>"));
    }

    e2e::FakeWorkforceFactory factory;
    NavigationStack stack;
    std::vector<QCoro::Task<QVariant>> pushed;
};

} // namespace

TEST_F(PeopleSignInE2eTest, SignInOpensTheWorkforceScreenWithAWorkingClientAndLeaksNothing)
{
    E2ePeopleServer server;
    OutputCapture output;
    QStringList tokens;
    // Both loopback spellings the README gives, by mouse and by keyboard;
    // the configured address is replaced by what the user types.
    const struct
    {
        QString host;
        e2e::SignInBy by;
    } attempts[] = {{QStringLiteral("localhost"), e2e::SignInBy::Button},
                    {QStringLiteral("127.0.0.1"), e2e::SignInBy::EnterInPassword}};
    for (const auto &[host, by] : attempts) {
        SCOPED_TRACE(host.toStdString());
        auto *page = open(QStringLiteral("https://people.example"));
        e2e::fillAndSignIn(page, server.url(host), QStringLiteral(" demo-site "), QStringLiteral("demo"),
                           server.password(), by);
        ASSERT_TRUE(waitUntil([&] { return workforce() != nullptr; }, 10000)) << error(page).toStdString();

        FakeWorkforceScreen *screen = workforce();
        EXPECT_EQ(screen->siteId, QStringLiteral("demo-site"));
        ASSERT_FALSE(screen->token.isEmpty());
        ASSERT_TRUE(screen->client);
        EXPECT_EQ(screen->client->baseUrl(), server.url(host));
        EXPECT_EQ(e2e::fieldText(page, "people-password"), QString());
        tokens << screen->token;

        // The server accepts the handed client's token for the site.
        const Json snapshot = runTask(screen->client->request(
            QStringLiteral("GET"), QStringLiteral("/api/site-controls/demo-site/workforce")));
        EXPECT_EQ(snapshot.value("capability", std::string()), "orvel-workforce-v2");
        EXPECT_FALSE(snapshot.value("people", Json::array()).empty());

        const QPointer<OrvelApiClient> handed = screen->client;
        screen->close();
        ASSERT_TRUE(waitUntil([&] { return !page->isBusy(); }));
        EXPECT_FALSE(page->error());
        page->close();
        ASSERT_TRUE(waitUntil([&] { return stack.depth() == 1; }));
        // Popped screens go with deleteLater; the page releases the client.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(handed.isNull());
    }
    EXPECT_EQ(factory.opened, 2);
    EXPECT_NE(tokens[0], tokens[1]);

    const QString written = output.finish();
    // The capture saw the server's request log, so it was listening.
    EXPECT_EQ(written.count(QStringLiteral("POST /api/auth/login 200")), 2) << written.toStdString();
    EXPECT_FALSE(written.contains(server.password()));
    for (const QString &token : tokens)
        EXPECT_FALSE(written.contains(token));
}

TEST_F(PeopleSignInE2eTest, WrongAddressWrongCredentialsAndAStoppedServerEachGiveTheirMessage)
{
    E2ePeopleServer server;
    OutputCapture output;
    auto *page = open(server.url());
    const QString wrongPassword = server.password() + QStringLiteral("x");
    const struct
    {
        const char *what;
        QString address;
        QString user;
        QString password;
        const char *message;
    } cases[] = {
        // Plain HTTP to a host that is not loopback never leaves the screen.
        {"not loopback", QStringLiteral("http://192.0.2.10:%1").arg(server.port()), QStringLiteral("demo"),
         server.password(), PeopleConnectionPage::invalidAddressMessage},
        {"wrong password", server.url(), QStringLiteral("demo"), wrongPassword,
         PeopleConnectionPage::signInFailedMessage},
        {"unknown user", server.url(), QStringLiteral("nobody"), server.password(),
         PeopleConnectionPage::signInFailedMessage},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        e2e::fillAndSignIn(page, c.address, QStringLiteral("demo-site"), c.user, c.password);
        ASSERT_TRUE(waitUntil([&] { return page->error().has_value() && !page->isBusy(); }, 10000));
        EXPECT_EQ(error(page), QString::fromLatin1(c.message));
        // Kept for another try.
        EXPECT_EQ(e2e::fieldText(page, "people-password"), c.password);
        EXPECT_EQ(page->client(), nullptr);
    }

    server.stop();
    e2e::fillAndSignIn(page, server.url(), QStringLiteral("demo-site"), QStringLiteral("demo"), server.password());
    ASSERT_TRUE(waitUntil([&] { return page->error().has_value() && !page->isBusy(); }, 10000));
    EXPECT_EQ(error(page), QString::fromLatin1(PeopleConnectionPage::signInFailedMessage));
    EXPECT_EQ(factory.opened, 0);
    EXPECT_EQ(stack.top(), page);

    const QString written = output.finish();
    // The refused address sent nothing; both credentials were refused with
    // 401 by the server itself.
    EXPECT_EQ(written.count(QStringLiteral("POST /api/auth/login")), 2) << written.toStdString();
    EXPECT_EQ(written.count(QStringLiteral("POST /api/auth/login 401")), 2) << written.toStdString();
    EXPECT_FALSE(written.contains(server.password()));
}
