/*
 * Checks how workforce replies with loosely typed members are read, from single members rendered
 * as text up to queries over a whole directory. Replies are written as JSON literals, parsed by
 * json() and handed to WorkforceDirectory, whose answers are compared with members of that same
 * literal. Wrong or missing kinds must give empty results, not exceptions. The encoding of the
 * site path and the form of request IDs are tested here too.
 */
#include "workforce_management/workforce_directory.h"
#include "workforce_management/workforce_request_id.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

WorkforceJson json(const char *text)
{
    return WorkforceJson::parse(text);
}

// Keeps order and duplicates, so a comparison also checks the order of the list and a tracker that
// is registered twice.
QStringList macs(const std::vector<WorkforceJson> &trackers)
{
    QStringList out;
    for (const auto &tracker : trackers)
        out << workforceMemberText(tracker, "mac");
    return out;
}

} // namespace

TEST(WorkforceText, RendersLooselyTypedMembers)
{
    // A null member and a missing one both render as "null", so callers cannot tell them apart by
    // text. Strings lose their quotes, while arrays and objects come out as compact JSON.
    const auto object = json(R"({"s":"a b","i":42,"n":-7,"t":true,"f":false,"z":null,"d":1.5,"l":[1],"o":{}})");
    const struct { const char *key; const char *text; } cases[] = {
        {"s", "a b"}, {"i", "42"}, {"n", "-7"}, {"t", "true"}, {"f", "false"},
        {"z", "null"}, {"missing", "null"}, {"d", "1.5"}, {"l", "[1]"}, {"o", "{}"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(workforceMemberText(object, c.key), QString::fromUtf8(c.text)) << c.key;
}

TEST(WorkforceText, EncodesSiteIdAsUriComponent)
{
    // The slash in "a b/c" must become %2F, or the ID would spread over two path segments. "é"
    // becomes two escapes because its UTF-8 form has two bytes.
    const struct { const char *id; const char *path; } cases[] = {
        {"site-1", "/api/site-controls/site-1"},
        {"a b/c", "/api/site-controls/a%20b%2Fc"},
        {"x_.!~*'()", "/api/site-controls/x_.!~*'()"},
        {"é?#%", "/api/site-controls/%C3%A9%3F%23%25"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(workforceBasePath(QString::fromUtf8(c.id)), QString::fromUtf8(c.path)) << c.id;
}

TEST(WorkforceDirectory, CapabilityMustMatchExactly)
{
    EXPECT_TRUE(WorkforceDirectory::hasCapability(json(R"({"capability":"orvel-workforce-v2"})")));
    // The comparison is case-sensitive, and a reply that is not an object, such as "[]", must give
    // false and not throw.
    for (const char *reply : {"{}", R"({"capability":"ORVEL-workforce-v2"})", R"({"capability":null})",
                              R"({"capability":2})", "[]"})
        EXPECT_FALSE(WorkforceDirectory::hasCapability(json(reply))) << reply;
}

TEST(WorkforceDirectory, WrongKindsGiveEmptyListsAndSkippedElements)
{
    const WorkforceDirectory only(json(R"({"capability":"orvel-workforce-v2"})"));
    EXPECT_TRUE(only.people().empty());
    EXPECT_TRUE(only.availableBrisels().empty());

    // Of the three people only the object survives. An object or a string in place of a list
    // counts as an empty list, not as a list of one.
    const WorkforceDirectory mixed(json(R"({"people":[1,"x",{"id":7}],"contractors":{"id":1},"assignments":"no"})"));
    ASSERT_EQ(mixed.people().size(), 1u);
    EXPECT_EQ(workforceMemberText(mixed.people()[0], "id"), "7");
    EXPECT_TRUE(mixed.contractors().empty());
    EXPECT_EQ(mixed.assignmentCount(), 0u);
}

TEST(WorkforceDirectory, QueriesFollowTheScanningRules)
{
    // IDs are compared as text: the number 42 matches "42", but "07" is not "7". An assignment is
    // open when validTo is absent or null, so a1, a2 and a4 are open, while a3 with "" is closed.
    const WorkforceDirectory directory(json(R"({
      "people":[{"id":42},{"id":"7"}],
      "assignments":[
        {"id":"a1","personId":"42","deviceMac":"AA:BB:CC:00:00:01","validFrom":"2026-01-01T08:00:00Z"},
        {"id":"a2","personId":42,"deviceMac":"aa:bb:cc:00:00:02","validTo":null},
        {"id":"a3","personId":"7","deviceMac":"aa:bb:cc:00:00:03","validTo":""},
        {"id":"a4","personId":"07","deviceMac":"aa:bb:cc:00:00:04"}
      ],
      "registeredBrisels":[
        {"mac":"aa:bb:cc:00:00:01","name":"Tag 1"},
        {"mac":"aa:bb:cc:00:00:03"},
        {"mac":"aa:bb:cc:00:00:03","name":"Second"},
        {"mac":"aa:bb:cc:00:00:05","name":null}
      ]})"));

    // Open assignments block their trackers whatever the case; closed ones never do.
    EXPECT_EQ(macs(directory.availableBrisels()),
              QStringList({"aa:bb:cc:00:00:03", "aa:bb:cc:00:00:03", "aa:bb:cc:00:00:05"}));

    ASSERT_TRUE(directory.current("42"));
    // Both a1 and a2 are open for this person; the first in list order wins.
    EXPECT_EQ(workforceMemberText(*directory.current("42"), "id"), "a1");
    EXPECT_EQ(directory.history("42").size(), 2u);
    EXPECT_EQ(directory.current("7"), nullptr); // validTo "" is closed
    EXPECT_EQ(directory.history("7").size(), 1u);
    // History in list order, open and closed alike, each member as the reply gave it.
    const std::vector<WorkforceJson> of42 = directory.history("42");
    ASSERT_EQ(of42.size(), 2u);
    // The exact text also pins the member order: "personId" comes before "deviceMac", so
    // WorkforceJson must keep insertion order and not sort its keys.
    EXPECT_EQ(of42[0].dump(), R"({"id":"a1","personId":"42","deviceMac":"AA:BB:CC:00:00:01","validFrom":"2026-01-01T08:00:00Z"})");
    EXPECT_EQ(of42[1].dump(), R"({"id":"a2","personId":42,"deviceMac":"aa:bb:cc:00:00:02","validTo":null})");
    EXPECT_EQ(directory.history("7")[0].dump(), R"({"id":"a3","personId":"7","deviceMac":"aa:bb:cc:00:00:03","validTo":""})");
    // Guards against a null result, so a failed lookup shows up as a mismatch and not as a crash.
    EXPECT_EQ(directory.current("07") ? workforceMemberText(*directory.current("07"), "id") : "", "a4");
    EXPECT_TRUE(directory.history("nobody").empty());

    // The lookup ignores case. When no name is found, the caller's own spelling comes back, not
    // the one in the register.
    EXPECT_EQ(directory.deviceName("AA:BB:CC:00:00:01"), "Tag 1");
    EXPECT_EQ(directory.deviceName("AA:bb:CC:00:00:03"), "AA:bb:CC:00:00:03"); // first match has no name
    EXPECT_EQ(directory.deviceName("aa:bb:cc:00:00:05"), "aa:bb:cc:00:00:05");
    EXPECT_EQ(directory.deviceName("Unknown"), "Unknown");
}

TEST(WorkforceRequestId, IsAFreshLowerCaseVersion4Uuid)
{
    // The fixed 4 is the version digit and [89ab] the variant digit of a random UUID.
    const QRegularExpression form(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
    QSet<QString> seen;
    for (int i = 0; i < 200; ++i) {
        const QString id = workforceRequestId();
        EXPECT_TRUE(form.match(id).hasMatch()) << id.toStdString();
        seen.insert(id);
    }
    // A set drops duplicates, so any repeated ID would leave fewer than 200 entries.
    EXPECT_EQ(seen.size(), 200);
}
