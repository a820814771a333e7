/*
 * Tests the logic behind the tracker sheet without any widgets: button states, request bodies,
 * display texts and the formatting of times. The tests share one snapshot and pick a person by
 * position; the model then combines that person with the directory's assignments and registered
 * trackers. Whether a request is being sent or is pending is passed to controls() as arguments, so
 * each state can be checked without a server.
 */
#include "workforce_management/tracker_sheet_model.h"
#include "workforce_management/workforce_time_text.h"

#include <QtGlobal>

#include <ctime>
#include <gtest/gtest.h>

namespace {

// People are picked by index. 0 is active and has only a closed assignment; 1 is inactive and has
// none; 2 is inactive with two open ones, linked by the text "3" to the numeric ID 3; 3 has the
// string "no" as "active".
const char *const kSnapshot = R"({"capability":"orvel-workforce-v2",
  "people":[
    {"id":"p1","displayName":"Ana","personRef":"R-1","employer":"Volt Co","team":"Electricians"},
    {"id":"p2","displayName":"Ben","personRef":"R-2","active":false},
    {"id":3,"displayName":"Cy","personRef":"R-3","active":false},
    {"id":"p4","displayName":"Dee","personRef":"R-4","active":"no"}],
  "assignments":[
    {"id":41,"personId":"3","deviceMac":"AA:00:00:00:00:01","validFrom":"2024-03-01T08:00:00Z","reason":"first"},
    {"id":"a-2","personId":"p1","deviceMac":"aa:00:00:00:00:02","validFrom":"2024-03-01T08:00:00Z","validTo":"2024-03-01T09:00:00Z"},
    {"id":"a-3","personId":"3","deviceMac":"aa:00:00:00:00:03"}],
  "registeredBrisels":[{"mac":"aa:00:00:00:00:01","name":"Brisel 1"},{"mac":"aa:00:00:00:00:02"},
                       {"mac":"aa:00:00:00:00:03","name":null}]})";

struct Sheet
{
    // Shared by every model made from this Sheet, which gets it as a shared_ptr to a const
    // directory.
    std::shared_ptr<const WorkforceDirectory> directory
        = std::make_shared<const WorkforceDirectory>(WorkforceJson::parse(kSnapshot));

    // The index is not checked; the snapshot allows 0 to 3.
    TrackerSheetModel of(size_t person) const { return TrackerSheetModel(directory->people()[person], directory); }
};

// Keys come in iteration order, so comparing the result checks the order of the members as well as
// which are present.
std::vector<std::string> keysOf(const WorkforceJson &object)
{
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it)
        keys.push_back(it.key());
    return keys;
}

} // namespace

TEST(TrackerSheetModel, LabelsAndEnabling)
{
    const Sheet sheet;
    // The nested braces build an object with the single member "action", which is enough for
    // controls() to choose the labels of a pending change.
    const WorkforceJson pendingIssue = {{"action", "issue"}};
    const WorkforceJson pendingSwap = {{"action", "swap"}};
    const WorkforceJson pendingReturn = {{"action", "return"}};
    const struct
    {
        const char *name;
        size_t person;
        bool saving;
        // The body that is being sent or waits for a retry; nullopt when there is none.
        std::optional<WorkforceJson> pending;
        const char *mainLabel;
        bool mainEnabled;
        bool returnVisible;
        const char *returnLabel;
        bool returnEnabled;
        bool inputsEnabled; // drop-down and "Edit worker details"
    } cases[] = {
        {"active, no tracker", 0, false, std::nullopt, "Issue Brisel", true, false, "Return Brisel", false, true},
        {"inactive, no tracker", 1, false, std::nullopt, "Issue Brisel", false, false, "Return Brisel", false, true},
        {"inactive, holds a tracker", 2, false, std::nullopt, "Swap Brisel", false, true, "Return Brisel", true, true},
        {"active only when false", 3, false, std::nullopt, "Issue Brisel", true, false, "Return Brisel", false, true},
        {"sending an issue", 0, true, pendingIssue, "Saving…", false, false, "Return Brisel", false, false},
        {"pending issue", 0, false, pendingIssue, "Retry same change", true, false, "Return Brisel", false, false},
        {"pending swap", 2, false, pendingSwap, "Retry same change", false, true, "Return Brisel", false, false},
        {"pending return", 2, false, pendingReturn, "Retry same change", false, true, "Retry return", true, false},
        {"sending a return", 2, true, pendingReturn, "Saving…", false, true, "Retry return", false, false},
    };
    for (const auto &c : cases) {
        // A pending body decides which button retries. For a return it is the return button, and
        // the main button stays disabled although it reads "Retry same change"; for an issue or a
        // swap it is the main button. Saving then disables both.
        const TrackerSheetControls controls = sheet.of(c.person).controls(c.saving, c.pending);
        EXPECT_EQ(controls.mainLabel, QString::fromUtf8(c.mainLabel)) << c.name;
        EXPECT_EQ(controls.mainEnabled, c.mainEnabled) << c.name;
        EXPECT_EQ(controls.returnVisible, c.returnVisible) << c.name;
        // Rows with a hidden return button carry filler values for its label and state, which are
        // not compared.
        if (c.returnVisible) {
            EXPECT_EQ(controls.returnLabel, QString::fromUtf8(c.returnLabel)) << c.name;
            EXPECT_EQ(controls.returnEnabled, c.returnEnabled) << c.name;
        }
        // The picker and the edit button lock together whenever a body is pending, not only while
        // it is being sent, since a retry must not pick up new input.
        EXPECT_EQ(controls.pickerEnabled, c.inputsEnabled) << c.name;
        EXPECT_EQ(controls.editEnabled, c.inputsEnabled) << c.name;
    }
}

TEST(TrackerSheetModel, RequestBodies)
{
    const Sheet sheet;
    // Return: no "deviceMac"; the open assignment's numeric id stays a number.
    const TrackerSheetModel holder = sheet.of(2);
    // Assignments 41 and "a-3" are both open for this person, and the first supplies
    // expectedAssignmentId. No tracker has to be selected for a return.
    const WorkforceJson ret = holder.requestBody(QStringLiteral("return"), QStringLiteral("id-1"));
    EXPECT_EQ(keysOf(ret), (std::vector<std::string>{"requestId", "action", "personId", "expectedAssignmentId", "reason"}));
    // The dump tells the number 41 from the string "41". The person's ID goes the other way: it is
    // 3 in the snapshot but is sent as "3".
    EXPECT_EQ(ret.dump(), R"({"requestId":"id-1","action":"return","personId":"3","expectedAssignmentId":41,)"
                          R"("reason":"Site administrator return from workforce workspace"})");

    TrackerSheetModel swapper = sheet.of(2);
    swapper.setSelectedMac(QStringLiteral("aa:00:00:00:00:02"));
    EXPECT_EQ(swapper.requestBody(QStringLiteral("swap"), QStringLiteral("id-2")).dump(),
              R"({"requestId":"id-2","action":"swap","personId":"3","expectedAssignmentId":41,)"
              R"("deviceMac":"aa:00:00:00:00:02","reason":"Site administrator swap from workforce workspace"})");

    // Issue to a worker without an open assignment: null, not absent.
    TrackerSheetModel issuer = sheet.of(0);
    issuer.setSelectedMac(QStringLiteral("aa:00:00:00:00:02"));
    const WorkforceJson issue = issuer.requestBody(QStringLiteral("issue"), QStringLiteral("id-3"));
    // Must come first and stop the test on failure: the object is const, and operator[] on a const
    // object requires the key to exist.
    ASSERT_TRUE(issue.contains("expectedAssignmentId"));
    EXPECT_TRUE(issue["expectedAssignmentId"].is_null());
    EXPECT_EQ(issue["deviceMac"], "aa:00:00:00:00:02");
}

TEST(TrackerSheetModel, SheetTexts)
{
    const Sheet sheet;
    const TrackerSheetModel ana = sheet.of(0);
    EXPECT_EQ(ana.detailLine(), "R-1 · Volt Co · Electricians");
    // Assignment "a-2" belongs to this worker but has a validTo, so it does not count as issued.
    EXPECT_EQ(ana.issuedLine(), "No Brisel currently issued");
    // Missing members leave empty text between the separators; the separators are not dropped.
    EXPECT_EQ(sheet.of(1).detailLine(), "R-2 ·  · ");

    // Several open assignments: the first in reply order is current.
    const TrackerSheetModel cy = sheet.of(2);
    // The assignment has the MAC in upper case and the register in lower case, so the name is
    // found only if case is ignored.
    EXPECT_EQ(cy.issuedLine(), "Issued: Brisel 1");
    EXPECT_EQ(cy.confirmTitle(QStringLiteral("return")), "Return Brisel?");
    EXPECT_EQ(cy.confirmText(QStringLiteral("return")),
              "Cy\nBrisel 1\n\nConfirm the label on the device. Previous assignment and observation history is retained.");

    // Free trackers of the snapshot, register order, "Brisel" without a name.
    const auto choices = ana.choices();
    // Trackers 01 and 03 are held through open assignments. 02 appears only in the closed "a-2",
    // so it alone is free.
    ASSERT_EQ(choices.size(), 1u);
    EXPECT_EQ(choices[0].value, "aa:00:00:00:00:02");
    EXPECT_EQ(choices[0].label, "Brisel · aa:00:00:00:00:02");

    const auto history = cy.historyEntries();
    ASSERT_EQ(history.size(), 2u);
    EXPECT_TRUE(history[0].open);
    EXPECT_EQ(history[0].title, "Brisel 1");
    // The expected time goes through the same formatter, so this check holds in whatever time zone
    // the test runs.
    EXPECT_EQ(history[0].subtitle, workforceTimeText("2024-03-01T08:00:00Z") + " → Currently issued\nfirst");
    EXPECT_EQ(history[1].title, "aa:00:00:00:00:03"); // a null name gives the MAC back
    // This assignment has neither validFrom nor a reason, which gives the unknown time and nothing
    // after the line break.
    EXPECT_EQ(history[1].subtitle, "Time unknown → Currently issued\n");
}

TEST(WorkforceTimeText, LocalTimeOrUnknown)
{
    // A zone away from UTC, so a missing conversion shows.
    qputenv("TZ", "Asia/Kolkata");
    // Makes the C library read TZ again. The zone stays set for the rest of the process.
    tzset();
    // Kolkata is 5:30 ahead of UTC, so 09:05 becomes 14:35. In the next case 11:05 at +02:00 is
    // the same instant, and the fraction of a second is dropped.
    EXPECT_EQ(workforceTimeText("2024-03-01T09:05:00Z"), "2024-03-01 14:35:00");
    EXPECT_EQ(workforceTimeText("2024-03-01T11:05:00.250+02:00"), "2024-03-01 14:35:00");
    EXPECT_EQ(workforceTimeText("2024-03-01T09:05:00"), "2024-03-01 09:05:00"); // no offset: already local
    // Null, empty text, words, a bare number and month 13 must all give the fallback text; a
    // number is not taken for a timestamp.
    for (const WorkforceJson &bad : {WorkforceJson(), WorkforceJson(""), WorkforceJson("yesterday"),
                                     WorkforceJson(1709283900), WorkforceJson("2024-13-01T00:00:00Z")})
        EXPECT_EQ(workforceTimeText(bad), "Time unknown") << bad.dump();
}
