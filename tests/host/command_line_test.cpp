/*
 * Checks how program arguments become UTF-8 strings: an argument that is not valid UTF-16 turns
 * into an empty string instead of being dropped, so the others keep their places.
 */
#include "command_line.h"

#include <gtest/gtest.h>

TEST(CommandLine, Utf16ArgumentsBecomeUtf8)
{
    struct Case { std::u16string input; std::string expected; };
    const Case cases[] = {
        {u"plain", "plain"},
        {u"h\u00e9llo \u20ac", "h\xc3\xa9llo \xe2\x82\xac"},
        {u"\U0001F600!", "\xf0\x9f\x98\x80!"},   // a surrogate pair
        {u"", ""},
        {std::u16string(u"a\xd800" u"b"), ""},    // unpaired high surrogate
        {std::u16string(u"a\xdc00"), ""},         // unpaired low surrogate
        {std::u16string(u"end\xd83d"), ""},       // high surrogate at the end
    };
    for (const Case &c : cases)
        EXPECT_EQ(utf8FromUtf16(c.input), c.expected);
}

TEST(CommandLine, OnlyTheFirst32767UnitsAreRead)
{
    // Anything past the limit is cut off without an error, so 40000 units give a string of exactly
    // kMaxArgumentUnits letters.
    EXPECT_EQ(utf8FromUtf16(std::u16string(40000, u'a')), std::string(kMaxArgumentUnits, 'a'));

    // The limit splits a surrogate pair: what is read is not valid UTF-16.
    std::u16string split(kMaxArgumentUnits - 1, u'a');
    // The pair takes two units and ends one past the limit, leaving a lone high surrogate as the
    // last unit read.
    split += u"\U0001F600";
    EXPECT_EQ(utf8FromUtf16(split), "");
}

TEST(CommandLine, ProgramPathIsDroppedAndOrderKept)
{
    const std::vector<std::u16string> wide = {u"C:\\orvel_tracking.exe", u"one", std::u16string(u"\xd800"), u"\u00fc"};
    EXPECT_EQ(entryArgumentsFromUtf16(wide), (std::vector<std::string>{"one", "", "\xc3\xbc"}));
    // Without even a program path there is nothing to drop, and the result is empty.
    EXPECT_TRUE(entryArgumentsFromUtf16({}).empty());

    const char *const argv[] = {"/opt/orvel_tracking", "b", "a", "\xc3\xa9", nullptr};
    EXPECT_EQ(entryArgumentsFromArgv(4, argv), (std::vector<std::string>{"b", "a", "\xc3\xa9"}));
    EXPECT_TRUE(entryArgumentsFromArgv(1, argv).empty());
}
