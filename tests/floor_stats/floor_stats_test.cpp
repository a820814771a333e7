/*
 * Saves floor plan JSON in a freshly opened store and checks what the read-only floor views make
 * of it. The fixture writes the text first and builds the views afterwards, because a view reads
 * the store when it is created. Its open helpers then pump events until the asynchronous read has
 * ended, so the tests compare settled labels, cards and readings. Other tests work without a saved
 * plan: one measures the card row, one gives the summary a delayed loader of its own, and the last
 * goes through the factories that the desktop uses.
 */
#include "floor_stats/floor_plan_reading.h"
#include "floor_stats/floor_stat_card_row.h"
#include "floor_stats/floor_stats.h"
#include "floor_stats/floor_summary.h"
#include "floor_stats/floor_screens_registration.h"
#include "floor_workers/floor_workers.h"
#include "worker_simulation/simulation_holder.h"
#include "velmar_desktop/velmar_desktop.h"

#include "key_value_store.h"
#include "test_support.h"
#include "ui/title_bar.h"

#include <QCoro/QCoroTimer>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>

namespace {

// The views are opened on level 2 and find the plan under this key, so the key and the level
// passed in openScreen and openSummary have to change together.
const QString planKey = QStringLiteral("velmar.floor.preview.v1.2");

class FloorStatsTest : public ::testing::Test
{
protected:
    // Starts each test without a saved plan, which LevelWithoutPlan relies on. The store is reset
    // before its file is deleted and opened only after that, so that no earlier content is carried
    // over.
    void SetUp() override
    {
        KeyValueStore::resetForTesting();
        QFile::remove(KeyValueStore::filePath());
        store = runTask(KeyValueStore::open());
    }

    // A failed assertion here leaves this helper only; the calling test carries on, with the
    // failure recorded.
    void save(const QString &text) { ASSERT_TRUE(runTask(store->setString(planKey, text))); }

    // Returns after loading has ended. On a timeout the expectation records a failure and the
    // screen is still returned, so callers never get null.
    std::unique_ptr<FloorStats> openScreen()
    {
        auto screen = std::make_unique<FloorStats>(2);
        screen->resize(900, 900);
        screen->show();
        EXPECT_TRUE(waitUntil([&] { return !screen->isLoading(); }));
        return screen;
    }

    // The summary is never shown; its text and hint are read directly. The wait ends on any status
    // other than Reading, so a failed or absent plan also finishes it.
    std::unique_ptr<FloorSummary> openSummary(bool infoMode = true)
    {
        auto summary = std::make_unique<FloorSummary>(2, infoMode);
        EXPECT_TRUE(waitUntil(
            [&] { return summary->reading().status() != FloorPlanReading::Status::Reading; }));
        return summary;
    }

    static QString labelText(const QWidget *parent, const char *name)
    {
        const auto *label = parent->findChild<QLabel *>(QString::fromLatin1(name));
        return label && label->isVisibleTo(parent) ? label->text() : QStringLiteral("<none>");
    }

    // The cards use the same name for their value label, so the search has to start at the card's
    // own frame rather than at the screen.
    static QString cardValue(const QWidget *screen, const char *card)
    {
        const auto *frame = screen->findChild<QFrame *>(QString::fromLatin1(card));
        return frame ? labelText(frame, "stat-value") : QStringLiteral("<none>");
    }

    // Set again by SetUp for each test; the fixture doesn't delete it.
    KeyValueStore *store = nullptr;
};

} // namespace

// Which stored texts the read-only views accept, and what each view says.
TEST_F(FloorStatsTest, AcceptanceOfStoredDocuments)
{
    using Status = FloorPlanReading::Status;
    struct Case {
        const char *stored;
        Status status;
    };
    const Case cases[] = {
        {R"({"width":20.0,"length":15.0,"items":[],"zones":[]})", Status::Accepted},
        {R"({"zones":[],"items":[],"length":15,"width":20,"extra":true})", Status::Accepted},
        // Elements are not examined.
        {R"({"width":1.0,"length":1.0,"items":[5,"x",null],"zones":[[]]})", Status::Accepted},
        {R"({"width":20.0,"length":15.0,"items":[]})", Status::Failed},                 // no zones
        {R"({"width":20.0,"length":15.0,"items":[],"zones":{}})", Status::Failed},      // zones not an array
        {R"({"width":20.0,"length":15.0,"items":null,"zones":[]})", Status::Failed},
        {R"({"width":"20","length":15.0,"items":[],"zones":[]})", Status::Failed},      // width a string
        {R"({"width":20.0,"items":[],"zones":[]})", Status::Failed},                    // no length
        {R"({"width":20.0,"length":null,"items":[],"zones":[]})", Status::Failed},
        {R"([20.0,15.0,[],[]])", Status::Failed},
        {R"({"width":20.0,"length":15.0,"items":[],"zones":[])", Status::Failed},       // cut short
        {"", Status::Failed},
        {"not json", Status::Failed},
    };
    // A name nested too deep, once written out recursively for the list.
    const std::string deep = R"({"width":1.0,"length":1.0,"items":[{"name":)" + std::string(100000, '[')
                             + std::string(100000, ']') + R"(}],"zones":[]})";
    // Copied to a vector so that the case built at run time can join the fixed ones. It holds a
    // bare pointer into deep, which must therefore outlive the loop. The brackets in deep are
    // balanced, so it is the depth that makes it fail, not a cut-off text.
    std::vector<Case> all(std::begin(cases), std::end(cases));
    all.push_back({deep.c_str(), Status::Failed});
    for (const auto &c : all) {
        // The nested case is over 200,000 characters long; the cut keeps failure messages
        // readable.
        SCOPED_TRACE(std::string(c.stored).substr(0, 80));
        // Each case overwrites the one before under the same key. The text is then judged twice,
        // by the parser directly and by views that read it back from the store.
        save(QString::fromUtf8(c.stored));
        EXPECT_EQ(FloorPlanReading::fromStored(QString::fromUtf8(c.stored)).status(), c.status);

        const auto screen = openScreen();
        const auto summary = openSummary();
        if (c.status == Status::Accepted) {
            EXPECT_NE(screen->findChild<QFrame *>("stat-dimensions"), nullptr);
            EXPECT_EQ(labelText(screen.get(), "site-info-error"), "<none>");
            EXPECT_NE(summary->text(), FloorSummary::failedText);
        } else {
            EXPECT_EQ(labelText(screen.get(), "site-info-error"), FloorStats::readFailedText);
            EXPECT_EQ(screen->findChild<QFrame *>("stat-dimensions"), nullptr);
            EXPECT_EQ(summary->text(), FloorSummary::failedText);
        }
    }
}

// Nothing is saved here. An absent plan is a state of its own, with its own text instead of the
// read error, and still no cards. The summary's hint depends on the mode flag.
TEST_F(FloorStatsTest, LevelWithoutPlan)
{
    const auto screen = openScreen();
    EXPECT_EQ(screen->titleBar()->title(), "Level 2 · Site info");
    EXPECT_EQ(labelText(screen.get(), "site-info-empty"), FloorStats::noPlanText);
    EXPECT_EQ(screen->findChild<QFrame *>("stat-dimensions"), nullptr);

    EXPECT_EQ(openSummary(true)->text(), "No saved plan yet.");
    EXPECT_EQ(openSummary(true)->hint(), "Use Open site info to view this floor.");
    EXPECT_EQ(openSummary(false)->hint(), "Use Edit floor setup to change this floor.");
}

// The cards round to one decimal, so 12.25 becomes 12.3, but the area comes from the stored width:
// 12.25 × 4.0 = 49.0, where the rounded width would give 49.2. The summary keeps 12.25.
TEST_F(FloorStatsTest, CardsShowRoundedDimensionsAndAreaWhileTheSummaryShowsStoredNumbers)
{
    save(R"({"width":12.25,"length":4.0,"items":[{"name":"Feeder","type":"Cable","x":0.5,"y":0.5}],)"
         R"("zones":[{"name":"Pit","type":"No-go zone","points":[[0,0],[1,0],[1,1]]}]})");
    const auto screen = openScreen();
    EXPECT_EQ(cardValue(screen.get(), "stat-dimensions"), "12.3 × 4.0 m");
    EXPECT_EQ(cardValue(screen.get(), "stat-area"), "49.0 m²");
    EXPECT_EQ(cardValue(screen.get(), "stat-assets"), "1");
    EXPECT_EQ(cardValue(screen.get(), "stat-zones"), "1");
    EXPECT_EQ(labelText(screen.get(), "saved-items-empty"), "<none>");
    EXPECT_EQ(openSummary()->text(), "12.25 × 4.0 m\n1 assets · 1 zones");
}

// Whether a number was stored as an integer must survive reading: 20 and 20.0 are equal in value
// but shown differently. Other spellings are normalised, so 1e5 becomes 100000.0 and 2.5E1 becomes
// 25.0, while negative zero keeps its sign.
TEST_F(FloorStatsTest, SummaryShowsNumbersAsTheyWereStored)
{
    const struct {
        const char *width, *length, *shown;
    } cases[] = {
        {"20", "15", "20 × 15 m"},            // integers stay integers
        {"20.0", "15.0", "20.0 × 15.0 m"},    // as the editor writes them
        {"1e5", "-0.0", "100000.0 × -0.0 m"}, // any other number in number text
        {"0.0000001", "2.5E1", "1e-7 × 25.0 m"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shown);
        // The numbers are inserted as text, since formatting them from a double would lose the
        // spelling under test.
        save(QStringLiteral(R"({"width":%1,"length":%2,"items":[],"zones":[]})")
                 .arg(QString::fromLatin1(c.width), QString::fromLatin1(c.length)));
        EXPECT_EQ(openSummary()->text(), QString::fromUtf8(c.shown) + "\n0 assets · 0 zones");
    }
}

TEST_F(FloorStatsTest, SavedItemsListNamesAndKindsDefensively)
{
    save(R"({"width":20.0,"length":15.0,"items":[{"type":"Cable"},{"name":null,"type":"Lift"},)"
         R"({"name":"Pump <b>1</b>"},{"name":7,"type":2.5},"loose"],"zones":[{"name":"Yard","type":"Geofence"}]})");
    using Entry = FloorPlanReading::Entry;
    // Items come first, then zones, which carry true. A missing or null name becomes "Unnamed", a
    // missing type an empty kind, and numbers turn into text. The bare string "loose" still gets
    // an entry.
    const QList<Entry> expected = {
        {"Unnamed", "Cable", false},  {"Unnamed", "Lift", false}, {"Pump <b>1</b>", "", false},
        {"7", "2.5", false},          {"Unnamed", "", false},     {"Yard", "Geofence", true},
    };
    const auto screen = openScreen();
    EXPECT_EQ(screen->reading().entries(), expected);

    // Rows are matched to entries by position, so the size is asserted before indexing.
    const QList<QFrame *> rows = screen->findChildren<QFrame *>("saved-entry");
    ASSERT_EQ(rows.size(), expected.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(labelText(rows[i], "entry-name"), expected[i].name);
        EXPECT_EQ(labelText(rows[i], "entry-kind"), expected[i].kind);
        const QLabel *name = rows[i]->findChild<QLabel *>("entry-name");
        EXPECT_EQ(name->textFormat(), Qt::PlainText);
        // Qt renders a tool tip that looks like markup as rich text.
        QTextDocument tip;
        // The tip is rendered the way Qt would show it, so plain and escaped tips both pass. Raw
        // "Pump <b>1</b>" would be taken as markup, come out as "Pump 1" and fail.
        if (Qt::mightBeRichText(name->toolTip()))
            tip.setHtml(name->toolTip());
        else
            tip.setPlainText(name->toolTip());
        EXPECT_EQ(tip.toPlainText(), expected[i].name);
    }
    // Five elements in items, the malformed one included; the zone isn't counted.
    EXPECT_EQ(cardValue(screen.get(), "stat-assets"), "5");
}

// A plan with empty lists is still a plan: the cards appear with zeros and the area is 20 × 15 =
// 300.0. The empty text here belongs to the list of saved entries.
TEST_F(FloorStatsTest, EmptyPlanShowsZeroCardsAndTheEmptyText)
{
    save(R"({"width":20.0,"length":15.0,"items":[],"zones":[]})");
    const auto screen = openScreen();
    EXPECT_EQ(cardValue(screen.get(), "stat-assets"), "0");
    EXPECT_EQ(cardValue(screen.get(), "stat-zones"), "0");
    EXPECT_EQ(cardValue(screen.get(), "stat-area"), "300.0 m²");
    EXPECT_EQ(labelText(screen.get(), "saved-items-empty"), "No assets or zones have been saved.");
    EXPECT_TRUE(screen->findChildren<QFrame *>("saved-entry").isEmpty());
}

// Cards get narrower as the row reaches 420: at 419 two cards of 203.5 share the row and leave 12
// for the gap, while from 420 on each is 200.
TEST_F(FloorStatsTest, CardWidthFollowsTheRow)
{
    EXPECT_DOUBLE_EQ(FloorStatCardRow::cardWidth(420), 200);
    EXPECT_DOUBLE_EQ(FloorStatCardRow::cardWidth(419), 203.5);

    FloorStatCardRow row;
    for (int i = 0; i < 4; ++i)
        row.addCard(FloorStats::card("CAPTION", QString::number(i), "Note", 200));
    row.show();
    const auto &cards = row.cards();
    for (const int width : {419, 420, 900}) {
        SCOPED_TRACE(width);
        row.resize(width, 400);
        // Lets pending layout work run before positions are read.
        QCoreApplication::processEvents();
        // Widget widths are whole pixels, so 203.5 ends up as 203.
        const int expected = width >= 420 ? 200 : 203;
        for (QWidget *card : cards)
            EXPECT_EQ(card->width(), expected);
        // Two cards side by side at the narrow widths, four in one row when wide.
        EXPECT_EQ(cards[1]->y(), cards[0]->y());
        // QRect::right() is the last pixel inside the card, one less than x plus width, hence the
        // extra 1; the same goes for bottom() below.
        EXPECT_EQ(cards[1]->x() - cards[0]->geometry().right() - 1, FloorStatCardRow::spacing);
        if (width < 900)
            EXPECT_EQ(cards[2]->y(), cards[0]->geometry().bottom() + 1 + FloorStatCardRow::spacing);
        else
            EXPECT_EQ(cards[3]->y(), cards[0]->y());
    }
}

TEST_F(FloorStatsTest, SummaryShowsOnlyTheNewestReading)
{
    // The first reading answers last; its result must not replace the second's.
    int calls = 0;
    auto loader = [&calls](int) -> QCoro::Task<FloorPlanReading> {
        // Copied into a local before the first suspension, so each call remembers its own number
        // after its sleep even though the shared counter has moved on.
        const int call = ++calls;
        co_await QCoro::sleepFor(std::chrono::milliseconds(call == 1 ? 150 : 10));
        co_return FloorPlanReading::fromStored(call == 1 ? std::optional<QString>()
                                                         : QStringLiteral(R"({"width":3,"length":4,"items":[],"zones":[]})"));
    };
    // Construction starts the first reading, the slow one, and reload starts the second while the
    // first is still asleep.
    FloorSummary summary(2, true, loader);
    EXPECT_EQ(summary.text(), "Loading floor details…");
    summary.reload();
    ASSERT_TRUE(waitUntil([&] { return summary.reading().status() == FloorPlanReading::Status::Accepted; }));
    QElapsedTimer settle;
    settle.start();
    // The result is ignored because this is just a delay. It outlasts the first call's 150 ms, so
    // a late answer without a plan would have replaced the text by the time it is checked.
    waitUntil([&] { return settle.elapsed() > 300; }, 400);
    EXPECT_EQ(summary.text(), "3 × 4 m\n0 assets · 0 zones");
    EXPECT_EQ(calls, 2);
}

// Different levels and flags go to the factories, and the created widgets must report them back,
// which shows that the arguments are passed on.
TEST_F(FloorStatsTest, RegistrationGivesTheDesktopItsFloorScreens)
{
    registerFloorScreens();
    ASSERT_TRUE(VelmarDesktop::floorStatsFactory && VelmarDesktop::floorSummaryFactory
                && VelmarDesktop::floorWorkersFactory);
    std::unique_ptr<Screen> stats(VelmarDesktop::floorStatsFactory(3));
    EXPECT_EQ(qobject_cast<FloorStats *>(stats.get())->level(), 3);
    std::unique_ptr<QWidget> summary(VelmarDesktop::floorSummaryFactory(4, false));
    EXPECT_EQ(qobject_cast<FloorSummary *>(summary.get())->hint(), FloorSummary::setupHint);
    // Declared before the workers screen, so it is destroyed after the screen that was given its
    // address.
    SimulationHolder holder;
    std::unique_ptr<Screen> workers(VelmarDesktop::floorWorkersFactory(1, true, &holder, {}));
    EXPECT_TRUE(qobject_cast<FloorWorkers *>(workers.get())->infoMode());
    // The factories are static and outlive this test, so they are emptied to keep the registration
    // from reaching other tests in the same process.
    VelmarDesktop::floorStatsFactory = {};
    VelmarDesktop::floorSummaryFactory = {};
    VelmarDesktop::floorWorkersFactory = {};
}
