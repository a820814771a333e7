/*
 * Drives the sign-in page through its fields and button against a small HTTP server on this
 * machine. A test opens the page on the fixture's navigation stack, fills it in and clicks; the
 * server answers by user name, and a success makes the page ask workforceScreenFactory for the
 * next screen, replaced here by one that records what it was given. Replies come in through the
 * event loop, so tests wait for a state instead of reading it at once. The factory and the
 * remembered sign-in outlive a single test, so SetUp puts both into a known state.
 */
#include "accessible_actions.h"
#include "api_client/orvel_api_client.h"
#include "contrast.h"
#include "key_value_store.h"
#include "local_http_server.h"
#include "orvel_endpoint.h"
#include "people_connection/people_connection_page.h"
#include "people_connection/sign_in_memory.h"
#include "test_support.h"
#include "theme/orvel_theme.h"
#include "theme/theme_style.h"
#include "ui/busy_indicator.h"
#include "ui/limited_text_field.h"
#include "ui/navigation_stack.h"
#include "ui/title_bar.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPointer>
#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>

#include <atomic>
#include <mutex>

using namespace std::chrono_literals;

namespace {

// Popped screens go with deleteLater, which processEvents() alone leaves.
void deletePopped()
{
    // A null receiver means the pending deletions of all objects are carried out, not those of one
    // screen.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Stands in for the workforce screen and remembers what it was given.
class FakeWorkforceScreen final : public Screen
{
public:
    // The token is copied here, so a test sees the one the client carried when the screen was
    // made, whatever happens to the client later.
    FakeWorkforceScreen(OrvelApiClient *client, QString siteId)
        : client(client)
        , siteId(std::move(siteId))
        , token(client->token())
    {}
    // Becomes null when the client is destroyed, which is how the tests see that the page has
    // released it.
    QPointer<OrvelApiClient> client;
    QString siteId;
    QString token;
};

// A people server answering "/api/auth/login" by username: "manager" gets a
// fresh token, "empty-token" and "number-token" malformed ones, anyone else 401.
struct PeopleServer
{
    PeopleServer()
    {
        // The handler runs outside the test's thread, so what it records is written under the
        // mutex and the tests take the same lock to read it.
        local.server().Post("/api/auth/login", [this](const httplib::Request &request, httplib::Response &response) {
            // The delay comes before the lock, so a test can read the counters meanwhile. It also
            // means a request is counted only when its reply is about to be sent.
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs.load()));
            std::lock_guard lock(mutex);
            // Refused logins count too, and the token carries this number: two logins by "manager"
            // get tok-1 and tok-2, but one after a refusal would get tok-2 at once.
            ++logins;
            body = request.body;
            authorization = request.has_header("authorization");
            const auto json = nlohmann::json::parse(request.body);
            const std::string user = json.value("username", "");
            if (user == "manager")
                response.set_content(R"({"token":"tok-)" + std::to_string(logins) + R"("})", "application/json");
            else if (user == "empty-token")
                response.set_content(R"({"token":""})", "application/json");
            else if (user == "number-token")
                response.set_content(R"({"token":42})", "application/json");
            else {
                response.status = 401;
                response.set_content(R"({"error":"Invalid credentials"})", "application/json");
            }
        });
        // Stopping waits for kept-alive connections to time out; every reply
        // closes its connection instead, so there is none to wait for.
        local.server().set_keep_alive_max_count(1);
        // Started last, when the handler and the connection limit are already in place.
        local.start();
    }
    LocalHttpServer local;
    // Guards logins, body and authorization, the last two of which describe the latest request
    // only. delayMs is atomic instead, because the handler reads it before taking the lock.
    std::mutex mutex;
    int logins = 0;
    std::string body;
    bool authorization = false;
    std::atomic<int> delayMs = 0;
};

class PeopleConnectionPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The factory is static and the lambda holds this fixture, so TearDown has to clear it;
        // otherwise a later page could call into a destroyed fixture.
        PeopleConnectionPage::workforceScreenFactory = [this](OrvelApiClient *client, const QString &siteId,
                                                              std::function<QCoro::Task<>()>) -> Screen * {
            ++opened;
            return new FakeWorkforceScreen(client, siteId);
        };
        // The root stays below the page, so a depth of 1 means that the page has gone.
        stack.setRoot(new Screen);
        // Drops what a successful sign-in in an earlier test left, which would otherwise fill the
        // fields of a new page.
        SignInMemory::forget();
    }
    void TearDown() override { PeopleConnectionPage::workforceScreenFactory = nullptr; }

    // The page goes with a deferred deletion after close(), so a test that looks at it later needs
    // a QPointer.
    PeopleConnectionPage *open(const QString &address)
    {
        auto *page = new PeopleConnectionPage(address);
        pushed.emplace(stack.push(page));
        return page;
    }
    // Sets the text exactly as given, blanks included, and leaves the server address alone.
    static void fill(PeopleConnectionPage *page, const QString &site, const QString &user, const QString &password)
    {
        page->siteField()->setText(site);
        page->usernameField()->setText(user);
        page->passwordField()->setText(password);
    }
    // Null while any other kind of screen is on top, so waiting for a non-null result is waiting
    // for the sign-in to have gone through.
    FakeWorkforceScreen *workforce() const { return dynamic_cast<FakeWorkforceScreen *>(stack.top()); }

    NavigationStack stack;
    // Keeps the task returned by push(); empty until open() is called.
    std::optional<QCoro::Task<QVariant>> pushed;
    int opened = 0;
};

} // namespace

TEST_F(PeopleConnectionPageTest, SignInPushesTheWorkforceScreenWithTheSignedInClient)
{
    PeopleServer server;
    // The slash at the end stays in the field, while the client's base URL is expected without it.
    auto *page = open(server.local.url() + QStringLiteral("/"));
    EXPECT_EQ(page->serverField()->text(), server.local.url() + QStringLiteral("/"));
    fill(page, QStringLiteral("  site-7 "), QStringLiteral(" manager "), QStringLiteral("   "));

    QTest::mouseClick(page->signInButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return workforce() != nullptr; }));

    FakeWorkforceScreen *screen = workforce();
    EXPECT_EQ(screen->siteId, QStringLiteral("site-7"));
    EXPECT_EQ(screen->token, QStringLiteral("tok-1"));
    ASSERT_TRUE(screen->client);
    EXPECT_EQ(screen->client->baseUrl(), server.local.url());
    EXPECT_EQ(page->client(), screen->client.data());
    {
        std::lock_guard lock(server.mutex);
        // Username trimmed, a password of blanks sent as typed, no token yet.
        EXPECT_EQ(server.body, R"({"username":"manager","password":"   "})");
        EXPECT_FALSE(server.authorization);
    }
    // Busy underneath the workforce screen, the password already emptied.
    EXPECT_TRUE(page->isBusy());
    EXPECT_FALSE(page->signInButton()->isEnabled());
    EXPECT_EQ(page->signInButton()->text(), QStringLiteral("Connecting…"));
    EXPECT_FALSE(page->siteField()->isEnabled());
    EXPECT_EQ(page->passwordField()->text(), QString());

    // Closing the workforce screen is what ends the page's busy state; until then the page waits
    // underneath.
    screen->close();
    ASSERT_TRUE(waitUntil([&] { return !page->isBusy(); }));
    EXPECT_TRUE(page->signInButton()->isEnabled());
    EXPECT_EQ(page->signInButton()->text(), QStringLiteral("Sign in to People"));
    // Trimming applies to what is sent and passed on. The fields keep the blanks as typed.
    EXPECT_EQ(page->siteField()->text(), QStringLiteral("  site-7 "));
    EXPECT_EQ(page->usernameField()->text(), QStringLiteral(" manager "));
    EXPECT_FALSE(page->error());
    // The signed-in client stays held until the page goes or signs in again.
    EXPECT_NE(page->client(), nullptr);
}

TEST_F(PeopleConnectionPageTest, RefusalsBadTokensAndAStoppedServerShowTheSignInFailure)
{
    PeopleServer server;
    auto *page = open(server.local.url());
    // A 401, an empty token and a token that is a number must all look the same to the user.
    for (const char *user : {"intruder", "empty-token", "number-token"}) {
        fill(page, QStringLiteral("site"), QString::fromLatin1(user), QStringLiteral("pw"));
        page->signInButton()->click();
        // This wait works for the second and third user only because a new attempt clears the
        // error of the one before; line by line that is checked further down with the stopped
        // server.
        ASSERT_TRUE(waitUntil([&] { return page->error().has_value(); })) << user;
        EXPECT_EQ(*page->error(), QString::fromLatin1(PeopleConnectionPage::signInFailedMessage)) << user;
        EXPECT_FALSE(page->isBusy());
        EXPECT_EQ(page->client(), nullptr);
        EXPECT_EQ(page->passwordField()->text(), QStringLiteral("pw")); // kept for another try
    }
    server.local.stop();
    fill(page, QStringLiteral("site"), QStringLiteral("manager"), QStringLiteral("pw"));
    page->signInButton()->click();
    EXPECT_FALSE(page->error()); // cleared when the attempt starts
    ASSERT_TRUE(waitUntil([&] { return page->error().has_value(); }, 8000));
    EXPECT_EQ(*page->error(), QString::fromLatin1(PeopleConnectionPage::signInFailedMessage));
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(stack.top(), page);
}

TEST_F(PeopleConnectionPageTest, BadAddressOrMissingInputIsReportedWithoutSending)
{
    PeopleServer server;
    // The address is well formed and has the test server's port, but the page must reject it
    // before any request is made.
    auto *page = open(QStringLiteral("http://192.168.1.20:%1").arg(server.local.port()));
    fill(page, QStringLiteral("site"), QStringLiteral("manager"), QStringLiteral("pw"));
    page->signInButton()->click();
    EXPECT_EQ(page->error(), QString::fromLatin1(PeopleConnectionPage::invalidAddressMessage));

    page->serverField()->setText(server.local.url());
    const struct
    {
        // Each row lacks one input. Blanks alone count as missing for site and user name, but not
        // for the password, which may consist of blanks, so its row has to be empty.
        const char *site, *user, *password;
    } missing[] = {{"  ", "manager", "pw"}, {"site", "   ", "pw"}, {"site", "manager", ""}};
    for (const auto &c : missing) {
        fill(page, QString::fromLatin1(c.site), QString::fromLatin1(c.user), QString::fromLatin1(c.password));
        page->signInButton()->click();
        // Read straight after the click, so the message has to be set without going through the
        // event loop.
        EXPECT_EQ(page->error(), QString::fromLatin1(PeopleConnectionPage::missingInputMessage)) << c.user;
        EXPECT_FALSE(page->isBusy());
    }
    // Gives a request sent by mistake time to arrive; without the pause the count could be zero
    // just because nothing had got there yet.
    QTest::qWait(50);
    std::lock_guard lock(server.mutex);
    EXPECT_EQ(server.logins, 0);
}

TEST_F(PeopleConnectionPageTest, TheBuiltInDefaultAddressIsNotShown)
{
    EXPECT_EQ(PeopleConnectionPage(defaultServerUrl()).serverField()->text(), QString());
    EXPECT_EQ(PeopleConnectionPage(QStringLiteral("https://people.example")).serverField()->text(),
              QStringLiteral("https://people.example"));
    EXPECT_EQ(PeopleConnectionPage(QString()).serverField()->text(), QString());
}

TEST_F(PeopleConnectionPageTest, ClosingDuringTheRequestDropsTheReply)
{
    PeopleServer server;
    // Long enough for the page to be closed while its request is still waiting for an answer.
    server.delayMs = 300;
    auto *page = open(server.local.url());
    fill(page, QStringLiteral("site"), QStringLiteral("manager"), QStringLiteral("pw"));
    page->signInButton()->click();
    EXPECT_TRUE(page->isBusy());
    QPointer<PeopleConnectionPage> watched(page);
    page->close();
    ASSERT_TRUE(waitUntil([&] {
        // Locked anew for each look and released in between, since the handler needs the mutex to
        // count the login.
        std::lock_guard lock(server.mutex);
        return server.logins == 1;
    }));
    // The login has just been counted, so the reply is on its way. The pause lets it arrive, so
    // that a page still acting on it would have opened a screen.
    QTest::qWait(200);
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(stack.depth(), 1);
    deletePopped();
    EXPECT_TRUE(watched.isNull());
}

TEST_F(PeopleConnectionPageTest, ASecondSignInReleasesTheFirstClient)
{
    PeopleServer server;
    auto *page = open(server.local.url());
    fill(page, QStringLiteral("site"), QStringLiteral("manager"), QStringLiteral("pw"));
    page->signInButton()->click();
    ASSERT_TRUE(waitUntil([&] { return workforce() != nullptr; }));
    QPointer<OrvelApiClient> first = workforce()->client;
    workforce()->close();
    ASSERT_TRUE(waitUntil([&] { return !page->isBusy(); }));
    // Closing the workforce screen alone does not destroy the client, because the page still holds
    // it.
    EXPECT_TRUE(first);

    // Only the password has to be typed again: a successful sign-in empties it and leaves the site
    // and user name.
    page->passwordField()->setText(QStringLiteral("pw"));
    page->signInButton()->click();
    ASSERT_TRUE(waitUntil([&] { return workforce() != nullptr; }));
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(workforce()->token, QStringLiteral("tok-2"));
    EXPECT_EQ(page->client(), workforce()->client.data());

    // Closing the page releases the client it holds.
    QPointer<OrvelApiClient> second = workforce()->client;
    page->close();
    deletePopped();
    EXPECT_TRUE(second.isNull());
}

TEST_F(PeopleConnectionPageTest, ThePasswordIsShownAsBullets)
{
    // As in the application: a style sheet for the whole application is set.
    const QString before = qApp->styleSheet();
    // Applies to the whole application, so the sheet found before is put back ahead of the checks.
    qApp->setStyleSheet(QStringLiteral("QPushButton { color: #216184; }"));
    PeopleConnectionPage page(QStringLiteral("https://people.example"));
    page.show();
    page.passwordField()->setText(QStringLiteral("a b\"c"));
    qApp->setStyleSheet(before);
    // U+2022 whatever the style would choose by itself.
    EXPECT_EQ(page.passwordField()->lineEdit()->displayText(), QString(5, QChar(0x2022)));
    EXPECT_EQ(page.passwordField()->text(), QStringLiteral("a b\"c"));
    EXPECT_EQ(page.serverField()->lineEdit()->echoMode(), QLineEdit::Normal);
}

namespace {

// Every file under the platform settings and the store's folders, read whole.
QByteArray everythingStored()
{
    // The contents are joined without names or separators, which is enough for searching them for
    // a piece of text.
    QByteArray all;
    for (const auto location : {QStandardPaths::GenericConfigLocation, QStandardPaths::GenericDataLocation}) {
        QDirIterator files(QStandardPaths::writableLocation(location), QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (file.open(QIODevice::ReadOnly))
                all += file.readAll();
        }
    }
    return all;
}

} // namespace

TEST_F(PeopleConnectionPageTest, ASuccessfulSignInIsRememberedWithoutThePassword)
{
    PeopleServer server;
    auto *page = open(server.local.url());
    EXPECT_EQ(page->serverField()->lineEdit()->placeholderText(), QStringLiteral("https://people.example.com"));
    EXPECT_EQ(page->siteField()->lineEdit()->placeholderText(), QStringLiteral("site ID"));
    fill(page, QStringLiteral(" north-yard "), QStringLiteral("nobody"), QStringLiteral("pw-refused"));
    page->signInButton()->click();
    ASSERT_TRUE(waitUntil([&] { return page->error().has_value(); }));
    // A new page fills its fields from what is remembered, so an empty site shows that the refused
    // attempt left nothing.
    EXPECT_EQ(PeopleConnectionPage(QString()).siteField()->text(), QString()) << "a failed sign-in is not kept";

    fill(page, QStringLiteral(" north-yard "), QStringLiteral(" manager "), QStringLiteral("s3cret-pw"));
    page->signInButton()->click();
    ASSERT_TRUE(waitUntil([&] { return workforce() != nullptr; }));
    KeyValueStore *store = runTask(KeyValueStore::open());
    // Has the pending writes done before the files themselves are searched below.
    runTask(store->flush());
    EXPECT_EQ(store->getString(QStringLiteral("orvel_api_url")), server.local.url());

    // Opened again in this run with the address startup read, the page
    // offers the one signed in with.
    EXPECT_EQ(PeopleConnectionPage(defaultServerUrl()).serverField()->text(), server.local.url());

    // Next time: the address by the store's rule, site and user name filled,
    // the password not, and typing starts there.
    NavigationStack other;
    other.setRoot(new Screen);
    other.show();
    // A widget gets the keyboard focus only in the active window, and the focus is checked below.
    QApplication::setActiveWindow(&other);
    auto *again = new PeopleConnectionPage(*store->getString(QStringLiteral("orvel_api_url")));
    auto shown = other.push(again);
    EXPECT_EQ(again->serverField()->text(), server.local.url());
    EXPECT_EQ(again->siteField()->text(), QStringLiteral("north-yard"));
    EXPECT_EQ(again->usernameField()->text(), QStringLiteral("manager"));
    EXPECT_EQ(again->passwordField()->text(), QString());
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == again->passwordField()->lineEdit(); }));

    const QByteArray stored = everythingStored();
    // Shows that the search reaches the files the sign-in was written to. Without it, not finding
    // the password would prove nothing.
    EXPECT_TRUE(stored.contains("north-yard"));
    EXPECT_FALSE(stored.contains("s3cret-pw")) << "the password was written somewhere";
}

// Typing with the keyboard alone from the back button: every Tab lands on a
// field the user sees, in order, so no text goes into the wrong field.
TEST_F(PeopleConnectionPageTest, KeyboardTypingLandsInTheFieldsInOrder)
{
    stack.resize(700, 800);
    stack.show();
    QApplication::setActiveWindow(&stack);
    auto *page = open(defaultServerUrl());
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == page->serverField()->lineEdit(); }))
        << "opens in the first empty field, not " << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing");

    // Starting from the back button makes the server field the first stop of the Tab key.
    page->titleBar()->backButton()->setFocus(Qt::TabFocusReason);
    // One text for each field, in Tab order. Keys go to whatever has the focus, so an extra stop
    // on the way would take one text and shift all that follow.
    for (const char *typed : {"https://people.example", "site-4", "manager", "pw"}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(typed));
    }
    EXPECT_EQ(page->serverField()->text(), QStringLiteral("https://people.example"));
    EXPECT_EQ(page->siteField()->text(), QStringLiteral("site-4"));
    EXPECT_EQ(page->usernameField()->text(), QStringLiteral("manager"));
    EXPECT_EQ(page->passwordField()->text(), QStringLiteral("pw"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), page->signInButton());
}

TEST_F(PeopleConnectionPageTest, SigningInIsLegibleAndShowsProgress)
{
    applyTheme(orvelSiteTheme(), qApp);
    PeopleServer server;
    // Keeps the page busy long enough for its label, indicator and contrast to be looked at.
    server.delayMs = 400;
    stack.resize(600, 800);
    stack.show();
    auto *page = open(server.local.url());
    EXPECT_TRUE(page->busyIndicator()->isHidden());
    // A refused user, so that the busy state ends with the reply; after a success it would last
    // until the workforce screen is closed.
    fill(page, QStringLiteral("site"), QStringLiteral("intruder"), QStringLiteral("pw"));
    // Pressed as a screen reader presses it.
    ASSERT_TRUE(doAccessibleAction(page->signInButton(), QAccessibleActionInterface::pressAction()));
    ASSERT_TRUE(waitUntil([&] { return page->isBusy(); }));
    EXPECT_EQ(page->signInButton()->text(), QStringLiteral("Connecting…"));
    EXPECT_TRUE(page->busyIndicator()->isVisible());
    EXPECT_TRUE(page->busyIndicator()->isRunning());
    QPushButton *button = page->signInButton();
    // Leaves out the ends and the edge, so that the contrast is measured between the label and the
    // fill behind it. A button 40 high loses 20 on the left and right and 4 at the top and bottom.
    const QRect inside = button->rect().adjusted(button->height() / 2, 4, -button->height() / 2, -4);
    EXPECT_GE(textContrast(renderOpaque(button), inside), 4.5);

    ASSERT_TRUE(waitUntil([&] { return !page->isBusy(); }));
    EXPECT_TRUE(page->busyIndicator()->isHidden());
    // The theme was applied to the whole application and would otherwise stay on for later tests.
    qApp->setStyleSheet(QString());
}
