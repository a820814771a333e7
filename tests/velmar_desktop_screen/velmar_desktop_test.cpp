/*
 * Drives the whole desktop screen the way a user would and checks what it then shows. The fixture
 * opens a fresh store; a test saves its data and swaps screen factories first, then calls start(),
 * which builds the desktop and waits for its first load. After that, press() clicks buttons by
 * object name, while shown(), text() and highlightedControls() read the state back. The factories
 * are static and shared by the tests, so TearDown() puts the original ones back.
 */
#include "velmar_desktop/velmar_desktop.h"

#include "floor_editor/floor_editor.h"
#include "floor_stats/floor_summary.h"
#include "key_value_store.h"
#include "people_connection/people_connection_page.h"
#include "preview_alerts/preview_alert_store.h"
#include "test_support.h"
#include "ui/badge.h"
#include "ui/colour_chip.h"
#include "ui/modal_dialog.h"
#include "ui/navigation_stack.h"
#include "ui/transient_message.h"
#include "velmar_desktop/building_canvas.h"
#include "velmar_desktop/building_panel.h"
#include "velmar_desktop/desktop_controls.h"
#include "velmar_desktop/desktop_main_area.h"
#include "velmar_desktop/elided_label.h"
#include "velmar_desktop/employee_simulation.h"
#include "velmar_desktop/side_panel.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

const QString dot = QStringLiteral(" \u00B7 ");

// A desktop at the root of a navigation stack, started on a fresh store.
class DesktopTest : public ::testing::Test
{
protected:
    // No desktop is built here, so that a test can still save data and replace factories before it
    // calls start().
    void SetUp() override
    {
        KeyValueStore::resetForTesting();
        QFile::remove(KeyValueStore::filePath());
        kv = runTask(KeyValueStore::open());
    }

    void TearDown() override
    {
        // The desktop goes before the factories are restored. Those set by a test capture its
        // locals by reference, so they must not stay in place for the next test.
        stack.reset();
        VelmarDesktop::floorEditorFactory = m_floorEditor;
        VelmarDesktop::floorStatsFactory = m_floorStats;
        VelmarDesktop::floorWorkersFactory = m_floorWorkers;
        VelmarDesktop::peopleConnectionFactory = m_people;
    }

    // Seeds are written before start() so that the first load reads them.
    void seed(const QString &key, const QString &value) { ASSERT_TRUE(runTask(kv->setString(key, value))); }

    // May be called again within a test: the new stack then replaces the old one, and desktop
    // points to the new screen.
    void start(int width = 1280, int height = 720)
    {
        stack = std::make_unique<NavigationStack>();
        desktop = new VelmarDesktop(QStringLiteral("https://people.example"));
        desktop->alertStore()->setBeep([] {});
        stack->setRoot(desktop);
        stack->resize(width, height);
        stack->show();
        // The counts are empty until the simulation is first published and then hold all four
        // levels, so a size of 4 means that the first load has come through.
        ASSERT_TRUE(waitUntil([this] {
            return desktop->alertStore()->isReady() && desktop->simulation()->simulatedCounts()->size() == 4;
        }));
    }

    void resize(int width, int height = 720)
    {
        stack->resize(width, height);
        // Lets the layout settle before a test reads sizes or visibility.
        QCoreApplication::processEvents();
        ASSERT_EQ(desktop->width(), width);
    }

    // A missing widget is reported with EXPECT, because ASSERT cannot be used in a function that
    // returns a value. The caller gets null and has to check it. Without a type the search is for
    // buttons.
    template<typename T = QAbstractButton>
    T *find(const QString &name) const
    {
        T *widget = desktop->findChild<T *>(name);
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }

    // A hidden widget has to exist all the same: if none has this name, find() fails the test. The
    // answer is relative to the desktop, so it does not change when another screen covers it.
    bool shown(const QString &name) const
    {
        QWidget *widget = find<QWidget>(name);
        return widget && widget->isVisibleTo(desktop);
    }

    void press(const QString &name)
    {
        QAbstractButton *button = find(name);
        ASSERT_TRUE(button);
        // click() would also work on a hidden button, so visibility is checked first to press only
        // what a user could reach.
        ASSERT_TRUE(button->isVisibleTo(desktop)) << name.toStdString();
        button->click();
        QCoreApplication::processEvents();
    }

    // The object names of the buttons among `names` that are highlighted.
    QStringList highlighted(const QStringList &names) const
    {
        QStringList result;
        for (const QString &name : names) {
            if (QAbstractButton *button = find(name); button && isHighlighted(button))
                result.append(name);
        }
        return result;
    }

    // The result follows the order of this list: sections, then filters, then level buttons.
    // Expected lists must be written in that order.
    QStringList highlightedControls() const
    {
        return highlighted({"section-site-info", "section-site-setup", "section-people", "filter-level-all",
                            "filter-level-1", "filter-level-2", "filter-level-3", "filter-level-4",
                            "stats-level-1", "stats-level-2", "stats-level-3", "stats-level-4"});
    }

    // Buttons, labels and chips are tried in turn, and the first match gives the text. Visibility
    // plays no part, so hidden controls can be read too.
    QString text(const QString &name) const
    {
        if (auto *button = desktop->findChild<QAbstractButton *>(name))
            return button->text();
        if (auto *label = desktop->findChild<QLabel *>(name))
            return label->text();
        if (auto *chip = desktop->findChild<ColourChip *>(name))
            return chip->text();
        ADD_FAILURE() << "no text control " << name.toStdString();
        return {};
    }

    // Adds count alerts to those already raised, on level 2. Numbering restarts at "Feeder 0" with
    // each call, so after one alert and then two more, "Feeder 0" is there twice and the total is
    // 3.
    void simulateAlerts(int count)
    {
        for (int i = 0; i < count; ++i)
            runTask(desktop->alertStore()->simulate(PreviewAlertType::cable, 2,
                                                    QStringLiteral("Feeder ") + QString::number(i), QString()));
        QCoreApplication::processEvents();
    }

    // An empty string means that no message is showing.
    QString message() const
    {
        TransientMessage *message = desktop->transientMessage();
        return message->isShowing() ? message->text() : QString();
    }

    KeyValueStore *kv = nullptr;
    std::unique_ptr<NavigationStack> stack;
    // The screens the build wires in, put back after each test.
    const VelmarDesktop::LevelScreenFactory m_floorEditor = VelmarDesktop::floorEditorFactory;
    // These copies are taken when the fixture is constructed, before a test body can replace a
    // factory.
    const VelmarDesktop::LevelScreenFactory m_floorStats = VelmarDesktop::floorStatsFactory;
    const VelmarDesktop::WorkersScreenFactory m_floorWorkers = VelmarDesktop::floorWorkersFactory;
    const VelmarDesktop::PeopleScreenFactory m_people = VelmarDesktop::peopleConnectionFactory;
    VelmarDesktop *desktop = nullptr;
};

TEST_F(DesktopTest, StartsInSetupModeWithAllLevels)
{
    start();
    EXPECT_FALSE(desktop->infoMode());
    EXPECT_EQ(desktop->selectedLevel(), std::nullopt);
    // With no level chosen, the "all" filter is the one lit beside the section.
    EXPECT_EQ(highlightedControls(), QStringList({"section-site-setup", "filter-level-all"}));
    EXPECT_FALSE(shown("open-level-page"));
    EXPECT_FALSE(shown("worker-side-button"));
    EXPECT_EQ(text("setup-hint"), "Select a level, then edit its setup");
    EXPECT_TRUE(shown("simulation-state"));
    EXPECT_EQ(text("simulation-state"), "LOCAL PLAN");
    EXPECT_FALSE(shown("alert-banner"));
    EXPECT_FALSE(shown("load-warning"));
    EXPECT_FALSE(shown("selected-asset"));
    // There is no floor summary until a level is selected.
    EXPECT_EQ(desktop->sidePanel()->summary(), nullptr);
    EXPECT_TRUE(desktop->mainArea()->isRow());
}

// One sequence of presses and the state it must leave behind. The presses act on a desktop that
// has just started, in setup mode with all levels.
struct ModeCase
{
    const char *name;
    QStringList presses;
    bool infoMode;
    std::optional<int> level;
    QStringList highlighted;
    // Texts of the level page and floor workers buttons; empty when absent.
    QString levelPage;
    QString workers;
    QString hint;
};

class DesktopModes : public DesktopTest, public ::testing::WithParamInterface<ModeCase>
{};

// Checks the mode, the level and the controls that depend on them after a sequence of presses. The
// two floor buttons and the summary must be there exactly when a level is selected.
TEST_P(DesktopModes, ButtonsFollowModeAndLevel)
{
    const ModeCase &c = GetParam();
    start();
    // A selection that every one of these actions must clear.
    desktop->buildingPanel()->canvas()->viewState().setSelected(QStringLiteral("Main cable") + dot + "Level 1");
    // The selection was put straight into the view state, so the desktop has to be told to show
    // it. The check below makes sure there is something for the presses to clear.
    desktop->redraw();
    ASSERT_TRUE(shown("selected-asset"));

    for (const QString &name : c.presses)
        press(name);

    EXPECT_EQ(desktop->infoMode(), c.infoMode);
    EXPECT_EQ(desktop->selectedLevel(), c.level);
    EXPECT_EQ(highlightedControls(), c.highlighted);
    // shown() also demands that the button exists, so a case without a level needs it hidden and
    // not removed.
    EXPECT_EQ(shown("open-level-page"), !c.levelPage.isEmpty());
    EXPECT_EQ(shown("worker-side-button"), !c.workers.isEmpty());
    if (!c.levelPage.isEmpty()) {
        EXPECT_EQ(text("open-level-page"), c.levelPage);
        EXPECT_EQ(text("worker-side-button"), c.workers);
    }
    EXPECT_EQ(text("setup-hint"), c.hint);
    EXPECT_EQ(desktop->buildingPanel()->canvas()->viewState().selected(), std::nullopt);
    EXPECT_FALSE(shown("selected-asset"));
    EXPECT_FALSE(shown("selection-card"));
    // The cast gives null both for no summary and for a widget of another type, so the next check
    // covers the two together.
    auto *summary = qobject_cast<FloorSummary *>(desktop->sidePanel()->summary());
    EXPECT_EQ(summary != nullptr, c.level.has_value());
    if (summary && c.level) {
        EXPECT_EQ(summary->level(), *c.level);
        EXPECT_EQ(summary->infoMode(), c.infoMode);
        EXPECT_TRUE(summary->isVisibleTo(desktop));
    }
}

// A level button selects its level and goes to info mode; a filter button selects its level and
// goes to setup mode. The section buttons change the mode and keep the level, while the reset
// clears the level and returns to setup mode. The mode decides which row is lit: filter-level-1
// followed by section-site-info lights stats-level-1 instead of the filter.
INSTANTIATE_TEST_SUITE_P(
    Actions, DesktopModes,
    ::testing::Values(
        ModeCase{"LevelButton", {"stats-level-2"}, true, 2, {"section-site-info", "stats-level-2"},
                 "Open site info", "Floor workers (local info)", "Select a level, then open site info"},
        ModeCase{"SiteInfoWithoutLevel", {"section-site-info"}, true, std::nullopt, {"section-site-info"}, {}, {},
                 "Select a level, then open site info"},
        ModeCase{"FilterAfterLevelButton", {"stats-level-2", "filter-level-3"}, false, 3,
                 {"section-site-setup", "filter-level-3"}, "Edit floor setup", "Floor workers (local setup)",
                 "Select a level, then edit its setup"},
        ModeCase{"SiteSetupKeepsLevel", {"stats-level-4", "section-site-setup"}, false, 4,
                 {"section-site-setup", "filter-level-4"}, "Edit floor setup", "Floor workers (local setup)",
                 "Select a level, then edit its setup"},
        ModeCase{"SiteInfoKeepsLevel", {"filter-level-1", "section-site-info"}, true, 1,
                 {"section-site-info", "stats-level-1"}, "Open site info", "Floor workers (local info)",
                 "Select a level, then open site info"},
        ModeCase{"FilterAllAfterLevel", {"stats-level-2", "filter-level-all"}, false, std::nullopt,
                 {"section-site-setup", "filter-level-all"}, {}, {}, "Select a level, then edit its setup"},
        ModeCase{"ResetAfterLevelButton", {"stats-level-2", "reset-view"}, false, std::nullopt,
                 {"section-site-setup", "filter-level-all"}, {}, {}, "Select a level, then edit its setup"}),
    [](const ::testing::TestParamInfo<ModeCase> &info) { return std::string(info.param.name); });

// Everything the reset must undo is changed first: level, mode, rotation, zoom and pan. The
// demonstration is started last and has to survive it.
TEST_F(DesktopTest, ResetRestoresTheViewButKeepsTheDemonstration)
{
    start();
    press("stats-level-2");
    BuildingViewState &view = desktop->buildingPanel()->canvas()->viewState();
    view.setRotation(-1.0);
    press("zoom-in");
    press("zoom-in");
    // Two presses lead from 1.0 to 1.2.
    EXPECT_DOUBLE_EQ(view.zoom(), 1.2);
    view.setPan(QPointF(30, -20));
    // A pan set straight into the view state reaches the painter with the next redraw. Checking it
    // here gives the check after the reset a value to move away from.
    desktop->redraw();
    EXPECT_EQ(desktop->buildingPanel()->canvas()->currentPainter()->pan(), QPointF(30, -20));
    desktop->startDemonstration();

    press("reset-view");

    EXPECT_DOUBLE_EQ(view.rotation(), 2.55);
    EXPECT_DOUBLE_EQ(view.zoom(), 1.0);
    EXPECT_EQ(view.pan(), QPointF());
    // The painter is checked besides the view state, since a reset that did not redraw would leave
    // the old picture standing.
    EXPECT_EQ(desktop->buildingPanel()->canvas()->currentPainter()->pan(), QPointF());
    EXPECT_FALSE(desktop->infoMode());
    EXPECT_EQ(desktop->selectedLevel(), std::nullopt);
    EXPECT_TRUE(desktop->simulation()->demonstrationActive());
    EXPECT_EQ(text("simulation-state"), "SIMULATION ACTIVE");
}

TEST_F(DesktopTest, ZoomButtonsStayWithinRange)
{
    start();
    const BuildingViewState &view = desktop->buildingPanel()->canvas()->viewState();
    // More presses than the range has room for. At the 0.1 a press seen in the reset test, the
    // fourth would already pass 0.65, and the view has to stop there.
    for (int i = 0; i < 6; ++i)
        press("zoom-out");
    EXPECT_DOUBLE_EQ(view.zoom(), 0.65);
    EXPECT_DOUBLE_EQ(desktop->buildingPanel()->canvas()->currentPainter()->zoom(), 0.65);
    // From 0.65 at the same pace, the ninth press would pass 1.5, so twelve run well into the
    // upper limit.
    for (int i = 0; i < 12; ++i)
        press("zoom-in");
    EXPECT_DOUBLE_EQ(view.zoom(), 1.5);
}

// At a width of 849 the page is a scrolling column and a plain wheel turn belongs to the page; at
// 1280 it zooms the building. With Ctrl it zooms at both widths.
TEST_F(DesktopTest, WheelZoomsTheViewAndNeedsCtrlWhereThePageScrolls)
{
    start();
    BuildingCanvas *canvas = desktop->buildingPanel()->canvas();
    const struct
    {
        int width;
        Qt::KeyboardModifiers modifiers;
        bool zooms;
    } cases[] = {
        {1280, Qt::NoModifier, true},
        {1280, Qt::ControlModifier, true},
        {849, Qt::NoModifier, false},
        {849, Qt::ControlModifier, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " " << int(c.modifiers));
        resize(c.width);
        // Brings the zoom back to 1, so that "above 1" below speaks of this case's wheel turn
        // alone.
        press("reset-view");
        const QPointF at(canvas->width() / 2.0, canvas->height() / 2.0);
        // An angle of 120 is one notch of an ordinary mouse wheel, turned away from the user.
        QWheelEvent wheel(at, canvas->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                          c.modifiers, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(canvas, &wheel);
        // An event left unaccepted is one that Qt offers to the parent widgets, which is how the
        // page gets to scroll.
        EXPECT_EQ(wheel.isAccepted(), c.zooms);
        EXPECT_EQ(canvas->viewState().zoom() > 1, c.zooms);
        EXPECT_EQ(canvas->currentPainter()->zoom() > 1, c.zooms);
    }
}

TEST_F(DesktopTest, ZoneUnderAWorkerInZoneAlertTurnsToTheAlertColour)
{
    // The zone is a square from 0.3 to 0.7 both ways. Its first edge runs from (0.3, 0.3) to (0.7,
    // 0.3), so the middle of that edge is at (0.5, 0.3).
    seed(SiteModel::planKey(4), QStringLiteral(R"({"items":[],"zones":[{"name":"Pit","type":"Geofence",)"
                                               R"("points":[[0.3,0.3],[0.7,0.3],[0.7,0.7],[0.3,0.7]]}]})"));
    start();
    ASSERT_EQ(desktop->site().zones()->size(), 1);
    BuildingCanvas *canvas = desktop->buildingPanel()->canvas();
    // Half way along the zone's first edge, on level 4's floor.
    const auto edgeColour = [canvas](QRgb wanted) {
        // The painter must match the current state before a point is projected with it.
        canvas->refresh();
        // In model space the middle of the edge has x 0, since 0.5 is the centre of the plan. Its
        // height is 3 * 0.68 + 0.02 = 2.06 and its z is 0.3 * 1.6 - 0.8 = -0.32.
        const QPointF at = canvas->currentPainter()->project(V{0, 3 * 0.68 + 0.02, 0.3 * 1.6 - 0.8},
                                                             QSizeF(canvas->size()));
        const QImage shot = canvas->grab().toImage();
        // Gives the distance of the nearest match among the 5 by 5 pixels around the point. A
        // pixel's distance is that of its worst colour channel, so 0 is an exact match. The search
        // allows for a line that falls a pixel or two beside the rounded point.
        int best = 255;
        for (int dx = -2; dx <= 2; ++dx) {
            for (int dy = -2; dy <= 2; ++dy) {
                const QColor c = shot.pixelColor(at.toPoint() + QPoint(dx, dy));
                const QColor w = QColor::fromRgba(wanted);
                best = std::min(best, std::max({std::abs(c.red() - w.red()), std::abs(c.green() - w.green()),
                                                std::abs(c.blue() - w.blue())}));
            }
        }
        return best;
    };
    // A few steps of difference are allowed per channel, as a smoothed line need not have a pixel
    // in its pure colour.
    EXPECT_LE(edgeColour(0xFF4AD5E9), 12);
    // A worker named like the zone, and an alert of another kind, change nothing.
    runTask(desktop->alertStore()->simulate(PreviewAlertType::cable, 4, QStringLiteral("Pit"), QString()));
    // This one is of the zone kind and names the zone, but on level 3, while the zone lies on
    // level 4.
    runTask(desktop->alertStore()->simulate(PreviewAlertType::zone, 3, QStringLiteral("Anna"), QStringLiteral("Pit")));
    QCoreApplication::processEvents();
    EXPECT_LE(edgeColour(0xFF4AD5E9), 12);
    // Kind, level and zone name all match now, and the edge has to change colour.
    runTask(desktop->alertStore()->simulate(PreviewAlertType::zone, 4, QStringLiteral("Anna"), QStringLiteral("Pit")));
    QCoreApplication::processEvents();
    EXPECT_LE(edgeColour(0xFFFF6862), 12);
}

// The alert finds its pin by the item's name and level: both the plan and the alert say "Drum" on
// level 2.
TEST_F(DesktopTest, AnAlertOnAnItemRingsItsPinUntilItIsCleared)
{
    seed(SiteModel::planKey(2), QStringLiteral(R"({"items":[{"x":0.5,"y":0.5,"type":"Cable","name":"Drum"}],)"
                                               R"("zones":[]})"));
    start();
    ASSERT_EQ(desktop->site().marks()->size(), 1);
    BuildingCanvas *canvas = desktop->buildingPanel()->canvas();
    // Below the pin's tip only the halo reaches.
    const auto redBelowTheTip = [canvas] {
        // Drawn anew at each call, so the measurement shows the alerts as they stand now.
        canvas->refresh();
        const BuildingPainter &painter = *canvas->currentPainter();
        const QPointF tip = painter.project(painter.markerAnchor(0), QSizeF(canvas->size())) + QPointF(0, 18);
        return QColor(canvas->grab().toImage().pixel(tip.toPoint())).red();
    };
    // Taken before the alert as the measure for the two later readings: clearly redder with the
    // halo, and exactly this value again once it is gone.
    const int plain = redBelowTheTip();
    runTask(desktop->alertStore()->simulate(PreviewAlertType::cable, 2, QStringLiteral("Drum"), QString()));
    QCoreApplication::processEvents();
    EXPECT_GT(redBelowTheTip(), plain + 30);
    for (const PreviewAlert &alert : desktop->alertStore()->active())
        runTask(desktop->alertStore()->clear(alert.id()));
    QCoreApplication::processEvents();
    EXPECT_EQ(redBelowTheTip(), plain);
}

// Follows one round trip: the open button leads to the editor of the filtered level, and closing
// the editor reloads the marks and replaces the floor summary.
TEST_F(DesktopTest, FloorEditorOfTheFilteredLevelAndWhatItsReturnRenews)
{
    std::vector<int> opened;
    // A QPointer turns null when its screen is deleted, so it cannot be left pointing at a closed
    // one.
    QPointer<Screen> editor;
    VelmarDesktop::floorEditorFactory = [&](int level) {
        opened.push_back(level);
        editor = new Screen;
        return editor.data();
    };
    start();
    press("stats-level-2");
    // The filter replaces level 2 by level 3 and leaves info mode; in info mode the same open
    // button would lead to the site info instead.
    press("filter-level-3");
    // Held in a QPointer so that the test can see the old summary being deleted, not merely
    // replaced.
    QPointer<QWidget> summaryBefore = desktop->sidePanel()->summary();
    ASSERT_TRUE(summaryBefore);

    press("open-level-page");
    ASSERT_EQ(opened, std::vector<int>{3});
    ASSERT_EQ(stack->top(), editor.data());

    // What the editor saved shows once it is closed.
    seed(SiteModel::planKey(3), R"({"width":20.0,"length":15.0,"items":[{"x":0.5,"y":0.5,"type":"Cable",)"
                                R"("name":"Main cable"}],"zones":[]})");
    editor->close();
    // The reload reads the store asynchronously, so the mark appears some time after close() has
    // returned.
    ASSERT_TRUE(waitUntil([this] { return desktop->site().marks()->size() == 1; }));
    EXPECT_EQ(desktop->summaryRevision(), 1);
    EXPECT_EQ(desktop->site().marks()->at(0).label, QStringLiteral("Main cable") + dot + "Level 3");
    EXPECT_NE(desktop->sidePanel()->summary(), summaryBefore.data());
    // The old summary may outlive its replacement for a moment, so its end is waited for.
    EXPECT_TRUE(waitUntil([&] { return summaryBefore.isNull(); }));
    auto *summary = qobject_cast<FloorSummary *>(desktop->sidePanel()->summary());
    ASSERT_TRUE(summary);
    // The new summary loads its figures on its own, later than it appears on the panel.
    EXPECT_TRUE(waitUntil([&] { return summary->text().contains("1 assets"); }))
        << summary->text().toStdString();
}

// The counterpart of the editor's return: site info changes nothing that is saved, so closing it
// must leave marks and summary as they are.
TEST_F(DesktopTest, SiteInfoReturnReloadsNothing)
{
    std::vector<int> opened;
    QPointer<Screen> stats;
    VelmarDesktop::floorStatsFactory = [&](int level) {
        opened.push_back(level);
        stats = new Screen;
        return stats.data();
    };
    start();
    press("stats-level-4");
    QWidget *summaryBefore = desktop->sidePanel()->summary();

    press("open-level-page");
    ASSERT_EQ(opened, std::vector<int>{4});
    // A plan saved while the screen is open gives a wrongly started reload something to show: the
    // marks would no longer be empty.
    seed(SiteModel::planKey(4), R"({"items":[{"x":0.5,"y":0.5,"type":"Cable","name":"Main cable"}]})");
    stats->close();
    // There is no event to wait for when nothing is to happen, so a reload gets a little time to
    // show itself.
    QTest::qWait(100);

    EXPECT_EQ(desktop->summaryRevision(), 0);
    // The very same widget, not an equal one built anew.
    EXPECT_EQ(desktop->sidePanel()->summary(), summaryBefore);
    EXPECT_TRUE(desktop->site().marks()->isEmpty());
}

// Checks what the floor workers screen is handed, and that both halves of it are live: the
// callback changes the desktop's simulation, and the holder shows the result.
TEST_F(DesktopTest, FloorWorkersGetTheLevelModeAndABoundSwitch)
{
    // Saved before start(), so that the first load already knows both workers.
    ASSERT_TRUE(runTask(kv->setStringList(SiteModel::workersKey(2), {"Anna", "Ben"})));
    struct Opened
    {
        int level;
        bool infoMode;
        SimulationHolder *holder;
        VelmarDesktop::SimulatedChanged onSimulatedChanged;
    };
    // Stays empty if the factory is not called, which the check after the presses detects.
    std::optional<Opened> opened;
    QPointer<Screen> workers;
    VelmarDesktop::floorWorkersFactory = [&](int level, bool infoMode, SimulationHolder *holder,
                                             VelmarDesktop::SimulatedChanged changed) {
        opened = Opened{level, infoMode, holder, std::move(changed)};
        workers = new Screen;
        return workers.data();
    };
    start();
    press("stats-level-2");
    press("worker-side-button");
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->level, 2);
    EXPECT_TRUE(opened->infoMode);
    // The desktop's own holder and not a copy of its value, so the screen also sees what is
    // published after it was opened.
    EXPECT_EQ(opened->holder, desktop->simulation()->simulation());

    opened->onSimulatedChanged(QStringLiteral("Anna"), true);
    EXPECT_EQ(desktop->simulation()->simulatedCounts()->value(2), 1);
    EXPECT_TRUE(opened->holder->value()->simulatedByLevel().value(2).contains("Anna"));

    // Closing reloads the site model: a worker removed meanwhile loses his switch.
    ASSERT_TRUE(runTask(kv->setStringList(SiteModel::workersKey(2), {"Ben"})));
    workers->close();
    // Ben is still listed but was never switched on, so the count falls from 1 to 0.
    EXPECT_TRUE(waitUntil([this] { return desktop->simulation()->simulatedCounts()->value(2) == 0; }));
}

// The last press asks for a screen whose factory is empty. Presses before it merely select the
// level and with it the mode.
struct UnavailableCase
{
    const char *name;
    QStringList presses;
    QString message;
};

class DesktopUnavailable : public DesktopTest, public ::testing::WithParamInterface<UnavailableCase>
{};

TEST_P(DesktopUnavailable, ButtonsWithoutTheirScreenSaySo)
{
    // An empty factory stands for a screen the build does not contain. TearDown() puts the wired
    // ones back.
    VelmarDesktop::floorEditorFactory = {};
    VelmarDesktop::floorStatsFactory = {};
    VelmarDesktop::floorWorkersFactory = {};
    VelmarDesktop::peopleConnectionFactory = {};
    start();
    for (const QString &name : GetParam().presses)
        press(name);
    EXPECT_EQ(message(), GetParam().message);
    // Still the desktop alone: no empty screen may have been pushed beside the message.
    EXPECT_EQ(stack->depth(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, DesktopUnavailable,
    ::testing::Values(
        UnavailableCase{"People", {"section-people"}, "People sign-in is not available in this build."},
        UnavailableCase{"FloorEditor", {"filter-level-1", "open-level-page"},
                        "Floor setup is not available in this build."},
        UnavailableCase{"SiteInfo", {"stats-level-1", "open-level-page"}, "Site info is not available in this build."},
        UnavailableCase{"FloorWorkers", {"filter-level-1", "worker-side-button"},
                        "Floor workers are not available in this build."}),
    [](const ::testing::TestParamInfo<UnavailableCase> &info) { return std::string(info.param.name); });

// The address given to the desktop's constructor has to reach the sign-in screen unchanged.
TEST_F(DesktopTest, PeopleOpensSignInWithTheServerUrl)
{
    QString given;
    VelmarDesktop::peopleConnectionFactory = [&](const QString &apiUrl) {
        given = apiUrl;
        return new Screen;
    };
    start();
    press("section-people");
    EXPECT_EQ(given, "https://people.example");
    EXPECT_EQ(stack->depth(), 2);
    EXPECT_FALSE(desktop->infoMode()); // the mode is not touched
}

// Uses the factories as the build sets them, with no replacements, and looks at the type of the
// screen that opens.
TEST_F(DesktopTest, BuiltInScreensAreWired)
{
    const struct
    {
        QStringList presses;
        std::function<bool(Screen *)> isExpected;
    } cases[] = {
        {{"section-people"}, [](Screen *top) { return qobject_cast<PeopleConnectionPage *>(top) != nullptr; }},
        {{"filter-level-2", "open-level-page"},
         [](Screen *top) {
             auto *editor = qobject_cast<FloorEditor *>(top);
             // The type alone is not enough: the editor must also have been given the filtered
             // level.
             return editor && editor->model().level() == 2;
         }},
    };
    start();
    for (const auto &c : cases) {
        for (const QString &name : c.presses)
            press(name);
        ASSERT_EQ(stack->depth(), 2) << c.presses.join(',').toStdString();
        EXPECT_TRUE(c.isExpected(stack->top())) << c.presses.join(',').toStdString();
        // Each case expects a depth of 2, so the screen of one case has to be gone before the next
        // begins.
        stack->top()->close();
        QCoreApplication::processEvents();
    }
}

// Badge and banner must agree at 0, 1 and 3 alerts. The banner has a singular and a plural form,
// and at 0 the badge is blank and the banner hidden.
TEST_F(DesktopTest, BadgeAndBannerCountActiveAlerts)
{
    start();
    auto *badge = find<QAbstractButton>("open-alerts")->findChild<Badge *>();
    ASSERT_TRUE(badge);
    EXPECT_EQ(badge->text(), "");

    const struct
    {
        int total;
        QString badge;
        QString banner;
    } steps[] = {{1, "1", "1 SIMULATED ALERT \u00B7 Tap to review"},
                 {3, "3", "3 SIMULATED ALERTS \u00B7 Tap to review"}};
    int raised = 0;
    for (const auto &step : steps) {
        // The totals are cumulative, so only the difference is raised: one alert in the first step
        // and two in the second.
        simulateAlerts(step.total - raised);
        raised = step.total;
        EXPECT_EQ(badge->text(), step.badge);
        EXPECT_TRUE(shown("alert-banner"));
        EXPECT_EQ(text("alert-banner"), step.banner);
    }

    for (const PreviewAlert &alert : desktop->alertStore()->active())
        runTask(desktop->alertStore()->clear(alert.id()));
    QCoreApplication::processEvents();
    EXPECT_EQ(badge->text(), "");
    EXPECT_FALSE(shown("alert-banner"));
}

// The desktop may not put off its update until it is visible again, or it would show old numbers
// when the covering screen closes.
TEST_F(DesktopTest, AlertsRedrawTheDesktopWhileCovered)
{
    start();
    stack->push(new Screen);
    ASSERT_EQ(stack->depth(), 2);
    simulateAlerts(2);
    EXPECT_EQ(desktop->buildingPanel()->findChild<QPushButton *>("alert-banner")->text(),
              "2 SIMULATED ALERTS \u00B7 Tap to review");
    EXPECT_EQ(find<QAbstractButton>("open-alerts")->findChild<Badge *>()->count(), 2);
}

// level is the floor that the alerts screen must have preselected after the presses.
struct AlertsLevelCase
{
    const char *name;
    QStringList presses;
    int level;
};

class DesktopAlertsLevel : public DesktopTest, public ::testing::WithParamInterface<AlertsLevelCase>
{};

TEST_P(DesktopAlertsLevel, AlertsScreenOpensOnTheSelectedLevel)
{
    start();
    // The banner is hidden without an alert, and press() refuses hidden buttons. The alert is on
    // level 2, so the case with level 3 also shows that the selection decides and not the alert's
    // own floor.
    simulateAlerts(1);
    for (const QString &name : GetParam().presses)
        press(name);
    ASSERT_EQ(stack->depth(), 2);
    auto *floor = stack->top()->findChild<QComboBox *>("alert-floor");
    ASSERT_TRUE(floor);
    // The level is stored as the entry's data, so the check does not depend on the wording in the
    // list.
    EXPECT_EQ(floor->currentData().toInt(), GetParam().level);
}

INSTANTIATE_TEST_SUITE_P(
    Openers, DesktopAlertsLevel,
    ::testing::Values(AlertsLevelCase{"NoLevel", {"open-alerts"}, 1},
                      AlertsLevelCase{"Level4Filter", {"filter-level-4", "open-alerts"}, 4},
                      AlertsLevelCase{"BannerOnLevel3", {"stats-level-3", "alert-banner"}, 3}),
    [](const ::testing::TestParamInfo<AlertsLevelCase> &info) { return std::string(info.param.name); });

// A window width, whether the demonstration runs, and which parts must then be visible. row means
// that building and side panel stand side by side.
struct WidthCase
{
    int width;
    bool demonstration;
    bool caption;
    bool chip;
    bool demonstrationLine;
    bool row;
};

class DesktopWidths : public DesktopTest, public ::testing::WithParamInterface<WidthCase>
{};

// The caption appears from 420, the chip from 480, and the row layout from 850. While the
// demonstration runs and there is no room for the chip, a line takes its place: at 479 the line is
// shown, at 480 the chip.
TEST_P(DesktopWidths, PartsFollowTheWidth)
{
    const WidthCase &c = GetParam();
    start();
    if (c.demonstration)
        desktop->startDemonstration();
    // The desktop was started at 1280, so the parts have to follow a change of size and not merely
    // the first layout.
    resize(c.width, 800);

    EXPECT_EQ(shown("site-visualisation"), c.caption);
    EXPECT_EQ(shown("simulation-state"), c.chip);
    if (c.chip) {
        EXPECT_EQ(text("simulation-state"), c.demonstration ? "SIMULATION ACTIVE" : "LOCAL PLAN");
    }
    EXPECT_EQ(shown("simulation-active-line"), c.demonstrationLine);
    EXPECT_EQ(desktop->mainArea()->isRow(), c.row);
    if (!c.row) {
        // In a column the page scrolls, so the building keeps at least this height, however short
        // the window is.
        EXPECT_GE(desktop->buildingPanel()->height(), 740);
    } else {
        EXPECT_EQ(find<QWidget>("side-panel-scroll")->width(), 300);
    }
}

// The widths sit in pairs on either side of a threshold: 419 and 420, 479 and 480, 849 and 850.
INSTANTIATE_TEST_SUITE_P(Thresholds, DesktopWidths,
                         ::testing::Values(WidthCase{419, false, false, false, false, false},
                                           WidthCase{420, false, true, false, false, false},
                                           WidthCase{479, true, true, false, true, false},
                                           WidthCase{480, true, true, true, false, false},
                                           WidthCase{849, true, true, true, false, false},
                                           WidthCase{850, false, true, true, false, true}),
                         [](const ::testing::TestParamInfo<WidthCase> &info) {
                             return std::to_string(info.param.width)
                                    + (info.param.demonstration ? "Demonstrating" : "Manual");
                         });

// The building gets 72 percent of the main area's height, but no less than 740. The share takes
// over once the main area is higher than about 1028, as 0.72 * 1028 is just above 740, so the
// window is made 1200 high.
TEST_F(DesktopTest, NarrowColumnGivesTheBuildingPanelMostOfATallWindow)
{
    start(600, 1200);
    resize(600, 1200);
    EXPECT_FALSE(desktop->mainArea()->isRow());
    const int mainHeight = desktop->mainArea()->height();
    EXPECT_EQ(desktop->buildingPanel()->height(), std::max(740, int(std::lround(0.72 * mainHeight))));
    // Going back to a row has to lift the minimum height set for the column, or the panel would
    // stay too high for this window.
    resize(1280, 720);
    EXPECT_TRUE(desktop->mainArea()->isRow());
    EXPECT_LT(desktop->buildingPanel()->height(), 740); // no longer held at the column's height
}

// The damaged plan is on level 2 and a good one on level 1: the warning appears and the good mark
// is still drawn.
TEST_F(DesktopTest, DamagedPlanShowsTheWarning)
{
    seed(SiteModel::planKey(2), QStringLiteral("{not json"));
    seed(SiteModel::planKey(1), R"({"items":[{"x":0.2,"y":0.3,"type":"Lift","name":"Lift A"}]})");
    start();
    EXPECT_TRUE(shown("load-warning"));
    EXPECT_EQ(text("load-warning"), "Some saved asset positions could not be loaded.");
    EXPECT_EQ(desktop->site().marks()->size(), 1);
}

// act performs one gesture on the logo, and starts tells whether the demonstration must begin with
// it.
struct LogoCase
{
    const char *name;
    std::function<void(QWidget *logo)> act;
    bool starts;
};

class DesktopLogo : public DesktopTest, public ::testing::WithParamInterface<LogoCase>
{};

TEST_P(DesktopLogo, StartsTheDemonstration)
{
    start();
    QWidget *logo = find<QWidget>("simulation-logo");
    ASSERT_TRUE(logo);
    EXPECT_EQ(logo->accessibleName(), "Start five-minute employee simulation");
    // Key presses are meant for the widget that has the focus, so the logo must be able to take
    // it.
    logo->setFocus();
    GetParam().act(logo);
    QCoreApplication::processEvents();

    EXPECT_EQ(desktop->simulation()->demonstrationActive(), GetParam().starts);
    EXPECT_EQ(text("simulation-state"), GetParam().starts ? "SIMULATION ACTIVE" : "LOCAL PLAN");
    // A gesture that does not start the demonstration must leave no message either.
    EXPECT_EQ(message(), GetParam().starts
                             ? "Employee simulation active for 5 minutes. No live tracking is used."
                             : "");
    if (GetParam().starts) {
        // A placeholder on each level, with no worker lists saved.
        EXPECT_EQ(*desktop->simulation()->simulatedCounts(), (QMap<int, int>{{1, 1}, {2, 1}, {3, 1}, {4, 1}}));
        // The picture is drawn from the same angle that the reset returns to.
        EXPECT_EQ(desktop->buildingPanel()->canvas()->currentPainter()->rotation(), 2.55);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Gestures, DesktopLogo,
    ::testing::Values(LogoCase{"DoubleClick", [](QWidget *logo) { QTest::mouseDClick(logo, Qt::LeftButton); }, true},
                      LogoCase{"Enter", [](QWidget *logo) { QTest::keyClick(logo, Qt::Key_Return); }, true},
                      LogoCase{"Space", [](QWidget *logo) { QTest::keyClick(logo, Qt::Key_Space); }, true},
                      LogoCase{"SingleClick", [](QWidget *logo) { QTest::mouseClick(logo, Qt::LeftButton); },
                               false}),
    [](const ::testing::TestParamInfo<LogoCase> &info) { return std::string(info.param.name); });

// The state text has to change by itself when the time is up, with no press or reload in between.
TEST_F(DesktopTest, DemonstrationEndsBackInTheManualState)
{
    start();
    // Set before the start, so that this run already ends after 50 ms.
    desktop->simulation()->setDemonstrationDurationForTesting(std::chrono::milliseconds(50));
    desktop->startDemonstration();
    EXPECT_EQ(text("simulation-state"), "SIMULATION ACTIVE");
    EXPECT_TRUE(waitUntil([this] { return text("simulation-state") == "LOCAL PLAN"; }));
    // The placeholder of level 1 is gone again, since nobody had been switched on by hand.
    EXPECT_EQ(desktop->simulation()->simulatedCounts()->value(1), 0);
}

TEST_F(DesktopTest, TappedPinIsShownAsTheSelection)
{
    // 18 characters repeated 8 times make 144, too long for the line in the narrow window below.
    const QString name = QStringLiteral("North feeder cable").repeated(8);
    seed(SiteModel::planKey(1), QStringLiteral(R"({"items":[{"x":0.5,"y":0.5,"type":"Cable","name":"%1"}]})").arg(name));
    start();
    ASSERT_EQ(desktop->site().marks()->size(), 1);
    BuildingCanvas *canvas = desktop->buildingPanel()->canvas();
    canvas->refresh();
    const BuildingPainter &painter = *canvas->currentPainter();
    // Makes sure the pin can be seen from this angle; otherwise the click below would prove
    // nothing.
    ASSERT_TRUE(painter.markerVisible(0, QSizeF(canvas->size())));
    // The same projection that places the pin in the picture gives the point to click.
    const QPointF pin = painter.project(painter.markerAnchor(0), QSizeF(canvas->size()));
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, pin.toPoint());

    const QString label = name + dot + "Level 1";
    EXPECT_EQ(canvas->viewState().selected(), label);
    auto *line = find<ElidedLabel>("selected-asset");
    ASSERT_TRUE(line);
    EXPECT_TRUE(line->isVisibleTo(desktop));
    // text() keeps the whole label. What fits on the line is in shownText(), which ends in an
    // ellipsis once the window is narrow.
    EXPECT_EQ(line->text(), "Selected: " + label);
    resize(480, 720);
    EXPECT_TRUE(line->shownText().endsWith(QChar(0x2026))) << line->shownText().toStdString();
    EXPECT_TRUE(shown("selection-card"));
    EXPECT_EQ(text("selection-label"), label);
}

} // namespace

// A damaged store was once replaced without a word.
TEST_F(DesktopTest, DamagedStoreIsToldOnceWithWhereItsCopyIsKept)
{
    // SetUp() has already opened a store, so it is reset to have the open() below read the damaged
    // file.
    KeyValueStore::resetForTesting();
    ASSERT_TRUE(QDir().mkpath(KeyValueStore::directory()));
    {
        // The block ends the file object's life, which closes it and writes its bytes out before
        // the store is opened.
        QFile file(KeyValueStore::filePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The closing brace is missing, so the file as a whole is not valid JSON.
        file.write("{\"ovstore.velmar.floor.workers.v1.1\": [\"Anna\"");
    }
    kv = runTask(KeyValueStore::open());
    start();
    ModalDialog *notice = nullptr;
    // The dialog is looked up anew on each try, because it does not have to exist yet when start()
    // returns.
    ASSERT_TRUE(waitUntil([&] {
        notice = desktop->findChild<ModalDialog *>("damaged-store-dialog");
        return notice && notice->isVisible();
    }));
    EXPECT_EQ(notice->findChild<QLabel *>("dialog-title")->text(), "Saved data could not be read");
    const QString text = notice->findChild<QLabel *>("dialog-text")->text();
    EXPECT_TRUE(text.contains("could not be read, so the program starts empty")) << text.toStdString();
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(KeyValueStore::filePath() + ".damaged"))) << text.toStdString();
    QTest::keyClick(notice->findChild<QPushButton *>("dialog-confirm"), Qt::Key_Return);
    // Waits until the dialog is deleted and not merely hidden, so that the last check cannot find
    // this one.
    ASSERT_TRUE(waitUntil([&] { return !desktop->findChild<ModalDialog *>("damaged-store-dialog"); }));

    // Once per run: a desktop built again in the same run says nothing.
    start();
    // A further load is run to its end, so that a second notice would have had its chance to
    // appear.
    runTask(desktop->loadMarks());
    QCoreApplication::processEvents();
    EXPECT_EQ(desktop->findChild<ModalDialog *>("damaged-store-dialog"), nullptr);
}
