/*
 * Checks how the store's folder path is made from a roaming folder, a company and a product.
 * cleanName turns the last two into usable folder names, folderPath joins what is left, and
 * std::nullopt stands for no usable path. The functions take their input as arguments, so Windows
 * paths can be tested without touching a disk.
 */
#include "store_folder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string printable(std::u16string_view text)
{
    std::string out;
    for (const char16_t c : text)
        out += c < 0x80 ? std::string(1, char(c)) : "\\u" + std::to_string(unsigned(c));
    return out;
}

} // namespace

TEST(StoreFolder, NamesAreCleanedForUseAsFolderNames)
{
    // The limit is 255 UTF-16 units. An emoji takes two, so after 253 letters it just fits, while
    // after 254 its first half would be unit 255 and is dropped as well.
    const struct
    {
        std::u16string in;
        std::u16string out;
    } cases[] = {
        {u"com.brelmo.orvel", u"com.brelmo.orvel"},
        {u"<>:\"/\\|?*", u"_________"},
        {u"name . . ", u"name . "},                 // white space first, then dots: one pass each
        {u"name.\u00a0\u3000\u2028\t", u"name"},     // Unicode white space counts
        {u"name\u200b", u"name\u200b"},              // a zero-width space is no white space
        {u"...", u""},
        {u"", u""},
        {std::u16string(300, u'x'), std::u16string(255, u'x')},
        {std::u16string(254, u'x') + u"\U0001F600", std::u16string(254, u'x')}, // no half pair
        {std::u16string(253, u'x') + u"\U0001F600", std::u16string(253, u'x') + u"\U0001F600"},
        {std::u16string(260, u'x') + u"...", std::u16string(255, u'x')},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StoreFolder::cleanName(c.in), c.out) << printable(c.in);
}

TEST(StoreFolder, FolderComesFromRoamingCompanyAndProduct)
{
    const std::u16string roaming = u"C:\\Users\\Ann\\AppData\\Roaming";
    const struct
    {
        std::u16string company;
        std::u16string product;
        std::optional<std::u16string> expected;
    } cases[] = {
        {u"com.brelmo.orvel", u"orvel_tracking", roaming + u"\\com.brelmo.orvel\\orvel_tracking"},
        {u"a:b.", u"c*d  ", roaming + u"\\a_b\\c_d"},
        {u"", u"orvel_tracking", roaming + u"\\orvel_tracking"},       // no company
        {u"..  ", u"orvel_tracking", roaming + u"\\orvel_tracking"},  // cleaned to nothing
        {u"com.brelmo.orvel", u"", roaming + u"\\com.brelmo.orvel\\program"}, // the file name
        {u"com.brelmo.orvel", u"...", roaming + u"\\com.brelmo.orvel\\program"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StoreFolder::folderPath(roaming, c.company, c.product, u"program"), c.expected)
            << printable(c.company) << " / " << printable(c.product);

    // A root that already ends in a backslash gets no second one.
    EXPECT_EQ(StoreFolder::folderPath(u"D:\\", u"c", u"p", u"x"), u"D:\\c\\p");
    EXPECT_EQ(StoreFolder::folderPath(u"", u"c", u"p", u"x"), std::nullopt);
    EXPECT_EQ(StoreFolder::folderPath(roaming, u"c", u"", u""), std::nullopt);
}

TEST(StoreFolder, PathMustBeShorterThan261Characters)
{
    const std::u16string roaming = u"C:\\R";  // 4 characters, then "\c\" and the product
    // 4 + 3 + 253 = 260. Both products, 253 and 254 long, stay under the 255 limit for names, so
    // the refusal below comes from the path length and not from cleaning.
    const std::u16string fits(260 - 7, u'p');
    EXPECT_EQ(StoreFolder::folderPath(roaming, u"c", fits, u"x")->size(), 260u);
    EXPECT_EQ(StoreFolder::folderPath(roaming, u"c", fits + u"p", u"x"), std::nullopt);
}
