/*
 * Pins the exact text that doubles and JSON values turn into, and which typed texts count as
 * numbers. Tables pair an input with its expected result, and a loop runs each row under
 * SCOPED_TRACE so that a failure names its row. numberText and parseNumberText are also checked
 * against each other, since a written number has to read back to the same double. compactJson is
 * checked on number formats, escaping and very deep nesting, jsonValueText on single values.
 */
#include "floor_editor/json_writer.h"
#include "floor_editor/number_text.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

namespace {

using Json = nlohmann::ordered_json;

struct TextCase
{
    double value;
    const char *expected;
};

} // namespace

TEST(NumberText, ShortestRoundTripInPlainOrExponentForm)
{
    // Plain digits run from 1e-6 up to just below 1e21; the rows 1e-7 and 1e21 lie on the other
    // side and switch to an exponent. Whole values in plain form keep a ".0", so 20 becomes
    // "20.0".
    const TextCase cases[] = {
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {20, "20.0"},
        {-3, "-3.0"},
        {12.5, "12.5"},
        {0.05, "0.05"},
        {2.675, "2.675"},
        {0.1 + 0.2, "0.30000000000000004"},
        {10000, "10000.0"},
        {1e-6, "0.000001"},
        {0.000123, "0.000123"},
        {-1.5e-6, "-0.0000015"},
        {1e-7, "1e-7"},
        {-1.5e-7, "-1.5e-7"},
        {5e-324, "5e-324"},
        {1e20, "100000000000000000000.0"},
        {123456789012345680000.0, "123456789012345680000.0"},
        {999999999999999900000.0, "999999999999999900000.0"},
        {1e21, "1e+21"},
        {-1.5e21, "-1.5e+21"},
        {DBL_MAX, "1.7976931348623157e+308"},
        {std::numeric_limits<double>::infinity(), "Infinity"},
        {std::nan(""), "NaN"},
    };
    for (const TextCase &c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(numberText(c.value), QString::fromLatin1(c.expected));
        // parseNumberText gives no value for "Infinity" and "NaN", so calling value() on those
        // rows would throw.
        if (std::isfinite(c.value)) {
            // The text reads back to exactly the value, sign of zero included.
            const double back = parseNumberText(numberText(c.value)).value();
            EXPECT_EQ(back, c.value);
            // -0.0 == 0.0 holds, so the comparison above cannot notice a lost minus sign.
            EXPECT_EQ(std::signbit(back), std::signbit(c.value));
        }
    }
}

TEST(NumberText, OneDecimalRoundsTheStoredBinaryValueHalfAwayFromZero)
{
    // The stored binary value decides: 2.65 is held slightly below 2.65 and gives "2.6", while
    // 12.25 is held exactly and is a real tie. A result that rounds to zero drops its sign, as
    // -0.04 shows. Large values print their full stored digits, where numberText pads the shortest
    // ones with zeros.
    const TextCase cases[] = {
        {20, "20.0"},
        {12.25, "12.3"},  // an exact tie goes away from zero
        {-12.25, "-12.3"},
        {0.25, "0.3"},
        {0.75, "0.8"},
        {-0.75, "-0.8"},
        {2.5, "2.5"},
        {0.05, "0.1"},    // stored a little above 0.05
        {0.15, "0.1"},    // stored a little below 0.15
        {0.35, "0.3"},
        {0.45, "0.5"},
        {2.675, "2.7"},
        {2.65, "2.6"},
        {49.0, "49.0"},
        {12.24999, "12.2"},
        {-0.0, "0.0"},
        {-0.04, "0.0"},
        {1e-7, "0.0"},
        {300.0, "300.0"},
        {1125899906842623.75, "1125899906842623.8"},
        {1e21, "1000000000000000000000.0"},
        {123456789012345680000.0, "123456789012345683968.0"},
    };
    for (const TextCase &c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(oneDecimalText(c.value), QString::fromLatin1(c.expected));
    }
}

TEST(NumberText, DimensionSyntax)
{
    const double inf = std::numeric_limits<double>::infinity();
    const struct
    {
        const char *text;
        // Empty means the text is refused. A number too large for a double is still accepted and
        // becomes infinity, so a caller that needs a finite value has to check for it.
        std::optional<double> expected;
    } cases[] = {
        {"10000", 10000},  {"0.001", 0.001}, {"+7", 7},         {".5", 0.5},
        {"5.", 5},         {" 12.5 ", 12.5}, {"\t3\n", 3},      {"-5", -5},
        {"1e5", 1e5},      {"1E-3", 1e-3},   {"2.5e+2", 250},   {"0", 0},
        {"007", 7},        {"1e400", inf},   {"-1e400", -inf},  {"1e-400", 0},
        {"0e999999", 0},   {"", {}},         {"   ", {}},        {"abc", {}},
        {"10,000", {}},    {"1,5", {}},      {"Infinity", {}},  {"inf", {}},
        {"NaN", {}},       {".", {}},        {"+", {}},         {"-.", {}},
        {"e5", {}},        {"1e", {}},       {"1e+", {}},       {"1.2.3", {}},
        {"0x10", {}},      {"1 000", {}},    {"--1", {}},       {"+-1", {}},
        {"12m", {}},       {"\xd9\xa1\xd9\xa2", {}}, // Arabic-Indic digits
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // Comparing optionals keeps "0", which holds 0, apart from "", which holds nothing.
        EXPECT_EQ(parseNumberText(QString::fromUtf8(c.text)), c.expected);
    }
}

TEST(JsonWriter, CompactMembersInOrderIntegersKept)
{
    Json value = Json::object();
    value["z"] = 1;
    value["a"] = 1.0;
    value["neg"] = -0.0;
    value["tiny"] = 1e-7;
    value["big"] = 1e21;
    // Has to be written as an integer: a detour through double would round it to
    // 18446744073709551616.
    value["u"] = std::numeric_limits<std::uint64_t>::max();
    value["i"] = std::numeric_limits<std::int64_t>::min();
    value["nested"] = Json::parse(R"([[],{},[1,2.5,null,true,false]])");
    value["inf"] = std::numeric_limits<double>::infinity();
    EXPECT_EQ(compactJson(value),
              R"({"z":1,"a":1.0,"neg":-0.0,"tiny":1e-7,"big":1e+21,)"
              R"("u":18446744073709551615,"i":-9223372036854775808,)"
              R"("nested":[[],{},[1,2.5,null,true,false]],"inf":null})");
}

TEST(JsonWriter, StringsEscapedAndReadBack)
{
    const struct
    {
        std::string text;
        const char *expected;
    } cases[] = {
        {"plain", R"("plain")"},
        {"quote \" and back\\slash /", R"("quote \" and back\\slash /")"},
        {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
        {std::string("nul\0x", 5), R"("nul\u0000x")"},
        {"\x01\x1f\x7f", "\"\\u0001\\u001f\x7f\""},
        {"Kabel \xF0\x9F\x94\x8C \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD8\xA7\xD9\x84",
         "\"Kabel \xF0\x9F\x94\x8C \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD8\xA7\xD9\x84\""},
        {"\xE2\x80\x8F\xE2\x80\xAE rtl marks", "\"\xE2\x80\x8F\xE2\x80\xAE rtl marks\""},
        // Broken UTF-8 (a lone continuation byte, a cut sequence, an encoded
        // surrogate) is replaced so that the text still reads back.
        {"a\x80z", "\"a\xEF\xBF\xBDz\""},
        {"a\xE2\x82", "\"a\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expected);
        const std::string written = compactJson(Json(c.text));
        EXPECT_EQ(written, c.expected);
        // With exceptions off, text that does not parse comes back as a discarded value, which the
        // assertion below catches.
        const Json back = Json::parse(written, nullptr, false);
        ASSERT_FALSE(back.is_discarded());
        // A replaced byte cannot come back, so rows whose output holds U+FFFD are checked for
        // parsing and expected text but not for equality with the input.
        if (written.find("\xEF\xBF\xBD") == std::string::npos) {
            EXPECT_EQ(back.get<std::string>(), c.text);
        }
    }
}

TEST(JsonWriter, DeepNestingDoesNotExhaustTheStack)
{
    // A writer that called itself for each level would need 200,000 nested calls here.
    const int depth = 200000;
    const std::string text = std::string(depth, '[') + std::string(depth, ']');
    const Json value = Json::parse(text);
    EXPECT_EQ(compactJson(value), text);
}

TEST(JsonWriter, ValueTextForReaders)
{
    // A string comes out bare, without the quotes and escapes compactJson adds, while the integer
    // 30 and the double 20.0 stay distinguishable.
    EXPECT_EQ(jsonValueText(Json("Crane \"A\"")), QStringLiteral("Crane \"A\""));
    EXPECT_EQ(jsonValueText(Json(30)), QStringLiteral("30"));
    EXPECT_EQ(jsonValueText(Json(12.25)), QStringLiteral("12.25"));
    EXPECT_EQ(jsonValueText(Json(20.0)), QStringLiteral("20.0"));
    EXPECT_EQ(jsonValueText(Json()), QStringLiteral("null"));
}
