#include "preview_alerts/preview_alert.h"

#include <QDateTime>
#include <gtest/gtest.h>

#include <chrono>

namespace {

using Instant = PreviewAlert::Instant;
using namespace std::chrono;

Instant utc(int y, unsigned m, unsigned d, int h, int min, int s, long long micros = 0)
{
    return Instant(sys_days(year(y) / month(m) / day(d))) + hours(h) + minutes(min) + seconds(s)
           + microseconds(micros);
}

} // namespace

TEST(PreviewAlertInstant, WrittenFormReadsBackToTheSameInstant)
{
    struct Case
    {
        Instant instant;
        const char *text;
    };
    const Case cases[] = {
        {utc(2026, 3, 4, 5, 6, 7, 89000), "2026-03-04T05:06:07.089Z"},
        {utc(2026, 3, 4, 5, 6, 7, 89001), "2026-03-04T05:06:07.089001Z"},
        {utc(2026, 12, 31, 23, 59, 59, 999999), "2026-12-31T23:59:59.999999Z"},
        {utc(1969, 12, 31, 23, 59, 59, 500), "1969-12-31T23:59:59.000500Z"},
        {utc(12, 1, 2, 3, 4, 5), "0012-01-02T03:04:05.000Z"},
        {utc(10000, 1, 1, 0, 0, 0), "+010000-01-01T00:00:00.000Z"},
        {utc(-1, 6, 1, 0, 0, 0, 1), "-000001-06-01T00:00:00.000001Z"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(PreviewAlert::formatInstant(c.instant), QString::fromLatin1(c.text));
        EXPECT_EQ(PreviewAlert::parseInstant(QString::fromLatin1(c.text)), c.instant) << c.text;
    }
}

TEST(PreviewAlertInstant, AcceptsOffsetsAndLocalTimeVariants)
{
    const Instant expected = utc(2026, 3, 4, 5, 6, 7, 120000);
    EXPECT_EQ(PreviewAlert::parseInstant("2026-03-04T07:06:07.12+02:00"), expected);
    EXPECT_EQ(PreviewAlert::parseInstant("2026-03-04T04:36:07.120-0030"), expected);
    EXPECT_EQ(PreviewAlert::parseInstant("2026-03-04 05:06:07.1200009z"), expected);
    EXPECT_EQ(PreviewAlert::parseInstant("2026-03-04T05:06Z"), utc(2026, 3, 4, 5, 6, 0));

    // Without a zone the text is local time.
    const QDateTime local(QDate(2026, 7, 1), QTime(9, 5, 7), Qt::LocalTime);
    EXPECT_EQ(PreviewAlert::parseInstant("2026-07-01T09:05:07.000003"),
              Instant(seconds(local.toSecsSinceEpoch())) + microseconds(3));
}

TEST(PreviewAlertInstant, RejectsMalformedTexts)
{
    for (const char *text : {"", "2026-03-04", "2026-3-04T05:06:07Z", "2026-02-30T05:06:07Z",
                             "2026-13-01T05:06:07Z", "2026-03-04T24:00:00Z",
                             "2026-03-04T05:60:00Z", "2026-03-04T05:06:07.Z",
                             "2026-03-04T05:06:07ZZ", "2026-03-04T05:06:07+2", "yesterday",
                             "+2026-03-04T05:06:07Z", "2026-03-04T05:06:07.1234567890Z"}) {
        EXPECT_FALSE(PreviewAlert::parseInstant(QString::fromLatin1(text))) << text;
    }
}

TEST(PreviewAlertJson, SavedObjectHasFixedMemberOrderAndRoundTrips)
{
    const PreviewAlert active("1-0", PreviewAlertType::zone, 3, "Ana", "Pit",
                              utc(2026, 1, 2, 3, 4, 5, 6));
    const auto json = active.toJson();
    EXPECT_EQ(json.dump(), R"({"id":"1-0","type":"zone","level":3,"subject":"Ana","zone":"Pit",)"
                           R"("created":"2026-01-02T03:04:05.000006Z","cleared":null})");
    EXPECT_EQ(PreviewAlert::fromJson(json), active);

    const PreviewAlert cleared = active.resolved(utc(2026, 1, 2, 4, 0, 0));
    EXPECT_EQ(cleared.toJson()["cleared"], "2026-01-02T04:00:00.000Z");
    EXPECT_EQ(PreviewAlert::fromJson(cleared.toJson()), cleared);
    EXPECT_EQ(cleared.created(), active.created());
}

TEST(PreviewAlertJson, ReadingChecksEveryMember)
{
    const auto valid = nlohmann::ordered_json::parse(
        R"({"id":"a","type":"board","level":2,"subject":"DB 1","zone":"","created":"2026-01-02T03:04:05.000Z"})");
    const auto withoutCleared = PreviewAlert::fromJson(valid);
    ASSERT_TRUE(withoutCleared);
    EXPECT_TRUE(withoutCleared->isActive());

    struct Case
    {
        const char *member;
        nlohmann::ordered_json value; // null json means: remove the member
        bool readable;
    };
    const Case cases[] = {
        {"level", 2.5, false},
        {"level", 2.0, false},
        {"level", "2", false},
        {"level", -7, true}, // levels are not range-checked on reading
        {"type", "fire", false},
        {"type", "Cable", false},
        {"id", 5, false},
        {"subject", nullptr, false},
        {"zone", nullptr, false},
        {"created", "not a date", false},
        {"cleared", 0, false},
        {"cleared", "bad", false},
        {"cleared", "2026-01-02T03:05:00Z", true},
        {"extra", "ignored", true},
    };
    for (const Case &c : cases) {
        auto json = valid;
        if (c.value.is_null() && std::string(c.member) != "cleared")
            json.erase(c.member);
        else
            json[c.member] = c.value;
        EXPECT_EQ(PreviewAlert::fromJson(json).has_value(), c.readable)
            << c.member << " = " << c.value.dump();
    }
}
