// The people server over HTTPS with a certificate for "localhost" from a
// certificate authority made for the test. The client trusts that authority
// through its test options; the sign-in screen trusts it only when its
// client options say so, and refuses the server like any other untrusted
// one otherwise.

#include "api_client/orvel_api_client.h"
#include "e2e_helpers.h"
#include "e2e_people_server.h"
#include "output_capture.h"
#include "people_connection/people_connection_page.h"
#include "test_certificates.h"
#include "test_support.h"
#include "ui/navigation_stack.h"

#include <gtest/gtest.h>

#include <memory>

using Json = OrvelApiClient::Json;

namespace {

// One authority and one "localhost" certificate for the whole program.
TestCertificates &certificates()
{
    static TestCertificates made;
    return made;
}

const QString &localhostCertificate()
{
    static const QString base = certificates().issue(QStringLiteral("localhost"), QStringLiteral("DNS:localhost"));
    return base;
}

OrvelApiClientOptions trustingTheTestAuthority()
{
    OrvelApiClientOptions options;
    options.http.caFile = certificates().caFile();
    return options;
}

class PeopleHttpsE2eTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        server = std::make_unique<E2ePeopleServer>(localhostCertificate() + QStringLiteral(".pem"),
                                                   localhostCertificate() + QStringLiteral(".key"));
    }

    Json login(OrvelApiClient &client, const QString &password)
    {
        return runTask(client.request(QStringLiteral("POST"), QStringLiteral("/api/auth/login"),
                                      Json{{"username", "demo"}, {"password", password.toStdString()}}));
    }

    std::unique_ptr<E2ePeopleServer> server;
};

} // namespace

TEST_F(PeopleHttpsE2eTest, SignInAndTheWorkforceRequestOverHttpsWithTheTestAuthority)
{
    OutputCapture output;
    OrvelApiClient client(server->url(QStringLiteral("localhost")), trustingTheTestAuthority());
    const Json reply = login(client, server->password());
    const QString token = QString::fromStdString(reply.value("token", std::string()));
    ASSERT_FALSE(token.isEmpty());
    client.setToken(token);
    const Json snapshot = runTask(
        client.request(QStringLiteral("GET"), QStringLiteral("/api/site-controls/demo-site/workforce")));
    EXPECT_EQ(snapshot.value("capability", std::string()), "orvel-workforce-v2");

    // Wrong credentials reach the caller as the server's own 401.
    try {
        login(client, QStringLiteral("not-") + server->password());
        ADD_FAILURE() << "a wrong password was accepted";
    } catch (const OrvelHttpFailure &failure) {
        EXPECT_TRUE(failure.message().startsWith(QStringLiteral("401: "))) << failure.message().toStdString();
    }
    // Another site's data stays closed to this user.
    EXPECT_THROW(runTask(client.request(QStringLiteral("GET"), QStringLiteral("/api/site-controls/north-yard/workforce"))),
                 OrvelHttpFailure);
    client.dispose();

    const QString written = output.finish();
    EXPECT_TRUE(written.contains(QStringLiteral("POST /api/auth/login 200"))) << written.toStdString();
    EXPECT_FALSE(written.contains(server->password()));
    EXPECT_FALSE(written.contains(token));
}

TEST_F(PeopleHttpsE2eTest, UntrustedOrMisnamedCertificatesAreRefusedBeforeAnythingIsSent)
{
    OutputCapture output;
    const struct
    {
        const char *what;
        QString address;
        OrvelApiClientOptions options;
    } cases[] = {
        {"system authorities only", server->url(QStringLiteral("localhost")), OrvelApiClientOptions{}},
        {"address not on the certificate", server->url(QStringLiteral("127.0.0.1")), trustingTheTestAuthority()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        OrvelApiClient client(c.address, c.options);
        EXPECT_THROW(login(client, server->password()), OrvelTlsFailure);
    }

    // The sign-in screen trusts the system authorities only.
    e2e::FakeWorkforceFactory factory;
    NavigationStack stack;
    stack.setRoot(new Screen);
    auto *page = new PeopleConnectionPage(QString());
    auto pushed = stack.push(page);
    e2e::fillAndSignIn(page, server->url(QStringLiteral("localhost")), QStringLiteral("demo-site"),
                       QStringLiteral("demo"), server->password());
    ASSERT_TRUE(waitUntil([&] { return page->error().has_value() && !page->isBusy(); }, 10000));
    EXPECT_EQ(*page->error(), QString::fromLatin1(PeopleConnectionPage::signInFailedMessage));
    EXPECT_EQ(factory.opened, 0);

    const QString written = output.finish();
    EXPECT_FALSE(written.contains(QStringLiteral("POST /api/auth/login"))) << written.toStdString();
    EXPECT_FALSE(written.contains(server->password()));
}

TEST_F(PeopleHttpsE2eTest, SignInScreenSignsInOverHttpsWhenItTrustsTheAuthority)
{
    OutputCapture output;
    const OrvelApiClientOptions saved = PeopleConnectionPage::clientOptions;
    PeopleConnectionPage::clientOptions = trustingTheTestAuthority();

    e2e::FakeWorkforceFactory factory;
    NavigationStack stack;
    stack.setRoot(new Screen);
    auto *page = new PeopleConnectionPage(QString());
    auto pushed = stack.push(page);
    e2e::fillAndSignIn(page, server->url(QStringLiteral("localhost")), QStringLiteral("demo-site"),
                       QStringLiteral("demo"), server->password());
    const bool opened = waitUntil([&] { return factory.opened == 1; }, 10000);
    PeopleConnectionPage::clientOptions = saved;
    ASSERT_TRUE(opened);
    EXPECT_FALSE(page->error().has_value());

    const QString written = output.finish();
    EXPECT_TRUE(written.contains(QStringLiteral("POST /api/auth/login 200"))) << written.toStdString();
    EXPECT_FALSE(written.contains(server->password()));
}
