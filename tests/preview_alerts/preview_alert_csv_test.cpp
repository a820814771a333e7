#include "preview_alerts/preview_alert_csv.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace std::chrono;

PreviewAlert::Instant at(long long micros)
{
    return PreviewAlert::Instant(microseconds(micros));
}

// 2026-03-01T12:30:45.123456Z
constexpr long long march1 = 1772368245123456;

} // namespace

TEST(PreviewAlertCsvTest, TimesCarryTheZonesOffset)
{
    const struct {
        QByteArray zone;
        const char *expected;
    } cases[] = {
        {"UTC", "2026-03-01T12:30:45.123+00:00"},
        {"Europe/Berlin", "2026-03-01T13:30:45.123+01:00"},
        {"America/St_Johns", "2026-03-01T09:00:45.123-03:30"},
        {"Asia/Kolkata", "2026-03-01T18:00:45.123+05:30"},
    };
    for (const auto &c : cases) {
        const QTimeZone zone(c.zone);
        ASSERT_TRUE(zone.isValid()) << c.zone.constData();
        EXPECT_EQ(previewAlertCsvTime(at(march1), zone), QString::fromLatin1(c.expected)) << c.zone.constData();
    }
    // Before 1970 the milliseconds still round down.
    EXPECT_EQ(previewAlertCsvTime(at(-1500), QTimeZone("UTC")), "1969-12-31T23:59:59.998+00:00");
}

TEST(PreviewAlertCsvTest, OneRowPerAlertWithQuotingAndNoFormulas)
{
    const QList<PreviewAlert> alerts = {
        PreviewAlert("2-1", PreviewAlertType::zone, 2, "Ana \"Red\" Silva", "Crane pit, east", at(march1)),
        PreviewAlert("1-0", PreviewAlertType::cable, 1, "=HYPERLINK(\"x\")", "", at(march1 - 1000000),
                     at(march1)),
        PreviewAlert("0-0", PreviewAlertType::board, -1, "Line\nbreak", "", at(march1)),
    };
    const QByteArray csv = previewAlertsCsv(alerts, QTimeZone("UTC"));
    ASSERT_TRUE(csv.startsWith("\xEF\xBB\xBF"));
    const QList<QByteArray> expected = {
        "id,type,level,subject,zone,created,cleared",
        "2-1,zone,2,\"Ana \"\"Red\"\" Silva\",\"Crane pit, east\",2026-03-01T12:30:45.123+00:00,",
        "1-0,cable,1,\"'=HYPERLINK(\"\"x\"\")\",,2026-03-01T12:30:44.123+00:00,2026-03-01T12:30:45.123+00:00",
        "0-0,board,-1,\"Line\nbreak\",,2026-03-01T12:30:45.123+00:00,",
        "",
    };
    EXPECT_EQ(csv.mid(3).split('\r'), [&] {
        QList<QByteArray> parts;
        for (qsizetype i = 0; i < expected.size(); ++i)
            parts.append(i == 0 ? expected[i] : "\n" + expected[i]);
        parts.last() = "\n";
        return parts;
    }()) << csv.constData();
}
