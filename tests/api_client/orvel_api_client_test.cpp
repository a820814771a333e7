/*
 * Checks, table by table, how the API client cleans its base address, how a reply body becomes an
 * error text, which bytes pass as UTF-8, and what an HTTP failure says about itself. The tests
 * work on plain values and send no request. They share no state, so their order does not matter.
 */
#include "api_client/orvel_api_client.h"
#include "api_client/orvel_reply.h"

#include <gtest/gtest.h>

TEST(OrvelApiClientClean, TrimsBlanksAndOneTrailingRunOfSlashes)
{
    // The expected texts are what trimming the blanks first and then cutting the slashes at the
    // end gives. Slashes inside stay, as in "a//b". The cut goes by the text alone, so a slash
    // that ends a query value is lost too, and "///" leaves nothing.
    const struct
    {
        const char *input;
        const char *expected;
    } cases[] = {
        {"  https://people.example/base//  ", "https://people.example/base"},
        {"https://people.example", "https://people.example"},
        {"\thttps://people.example/\n", "https://people.example"},
        {"https://people.example/a//b/", "https://people.example/a//b"},
        {"https://people.example/?q=/", "https://people.example/?q="},
        {"///", ""},
        {"   ", ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(OrvelApiClient::clean(QString::fromUtf8(c.input)), QString::fromUtf8(c.expected))
            << c.input;
        // The constructor keeps the cleaned form as the base.
        EXPECT_EQ(OrvelApiClient(QString::fromUtf8(c.input)).baseUrl(), QString::fromUtf8(c.expected));
    }
}

TEST(OrvelApiClientErrorText, UsesTheErrorMemberOrTheRawBody)
{
    const struct
    {
        const char *body;
        const char *expected;
    } cases[] = {
        {R"({"error":"Already assigned"})", "Already assigned"},
        {R"({"error":7})", "7"},
        {R"({"error":-12})", "-12"},
        {R"({"error":true})", "true"},
        {R"({"error":false})", "false"},
        {R"({"error":null})", R"({"error":null})"},
        {R"({"detail":"x"})", R"({"detail":"x"})"},
        {R"(["error"])", R"(["error"])"},
        {R"("error")", R"("error")"},
        {"<html><body>Bad gateway</body></html>", "<html><body>Bad gateway</body></html>"},
        {"", ""},
        {R"({"error":"Sch\u00f6n"} trailing)", R"({"error":"Sch\u00f6n"} trailing)"},
        {R"({"error":"Sch\u00f6n"})", "Schön"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(OrvelReply::errorTextOf(QString::fromUtf8(c.body)), QString::fromUtf8(c.expected))
            << c.body;
}

TEST(OrvelApiClientUtf8, AcceptsWellFormedAndRefusesMalformedSequences)
{
    const struct
    {
        // A QByteArray because the row with the zero byte needs its length given: 3 + 1 + 6 = 10
        // bytes. As a C string it would end after "nul".
        QByteArray bytes;
        bool valid;
    } cases[] = {
        {"plain ascii", true},
        {"Sch\xc3\xb6n \xe2\x80\xa2 \xf0\x9f\x8f\x97", true},
        {QByteArray("nul\0inside", 10), true},
        {"\xc3", false},                 // cut short
        {"\xc3\x28", false},             // bad continuation
        {"\xc0\xaf", false},             // overlong '/'
        {"\xe0\x80\xaf", false},         // overlong, three bytes
        {"\xed\xa0\x80", false},         // UTF-16 surrogate
        {"\xf4\x90\x80\x80", false},     // past U+10FFFF
        {"\xff", false},
        {"\x80", false},                 // lone continuation
    };
    for (const auto &c : cases)
        EXPECT_EQ(OrvelReply::isValidUtf8(c.bytes), c.valid) << c.bytes.toHex().constData();
}

TEST(OrvelHttpFailure, MessageIsStatusColonBlankAndErrorTextAndWhatAddsTheAddress)
{
    const OrvelHttpFailure failure(502, QString(), QStringLiteral("https://people.example/x"));
    EXPECT_EQ(failure.status(), 502);
    // A null error text still leaves the colon and the blank.
    EXPECT_EQ(failure.message(), QStringLiteral("502: "));
    EXPECT_EQ(failure.address(), QStringLiteral("https://people.example/x"));
    const QString what = QString::fromUtf8(failure.what());
    EXPECT_TRUE(what.contains(QStringLiteral("502: ")));
    EXPECT_TRUE(what.contains(QStringLiteral("https://people.example/x")));

    // Placeholders in the server's text are not expanded.
    const OrvelHttpFailure odd(400, QStringLiteral("%1 %2"), QStringLiteral("u"));
    EXPECT_EQ(odd.message(), QStringLiteral("400: %1 %2"));
}
