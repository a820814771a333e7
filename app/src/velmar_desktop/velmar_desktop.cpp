/*
 * Runs the main desktop screen and keeps its header, section buttons, building view and side panel
 * showing one shared state. That state is the chosen level, the info or setup mode, the site
 * model, the simulation and the alert store. Clicks and signals change it and lead to redraw,
 * which hands it to the widgets, while the canvas gets its picture from makeBuildingPainter. Site
 * data arrives through loadMarks, at the start and after the editor or workers screen returns.
 * Other screens come from replaceable static factories. The coroutines can resume after the
 * desktop is deleted, so those that go on using it check a QPointer first.
 */
#include "velmar_desktop/velmar_desktop.h"

#include "floor_editor/floor_editor.h"
#include "floor_stats/floor_summary.h"
#include "key_value_store.h"
#include "people_connection/people_connection_page.h"
#include "preview_alerts/preview_alert_store.h"
#include "preview_alerts/preview_alerts_page.h"
#include "ui/modal_dialog.h"
#include "ui/navigation_stack.h"
#include "ui/title_bar.h"
#include "velmar_desktop/building_canvas.h"
#include "velmar_desktop/building_description.h"
#include "velmar_desktop/building_panel.h"
#include "velmar_desktop/desktop_controls.h"
#include "velmar_desktop/desktop_header.h"
#include "velmar_desktop/desktop_main_area.h"
#include "velmar_desktop/employee_simulation.h"
#include "velmar_desktop/setup_bar.h"
#include "velmar_desktop/side_panel.h"

#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <tuple>

VelmarDesktop::LevelScreenFactory VelmarDesktop::floorEditorFactory
    = [](int level) -> Screen * { return new FloorEditor(level); };
// Empty until something assigns it, as is the workers factory below. A call through an empty
// std::function throws, so openStats and openWorkers test theirs first and show a message instead.
VelmarDesktop::LevelScreenFactory VelmarDesktop::floorStatsFactory;
VelmarDesktop::WorkersScreenFactory VelmarDesktop::floorWorkersFactory;
VelmarDesktop::PeopleScreenFactory VelmarDesktop::peopleConnectionFactory
    = [](const QString &apiUrl) -> Screen * { return new PeopleConnectionPage(apiUrl); };
VelmarDesktop::SummaryFactory VelmarDesktop::floorSummaryFactory
    = [](int level, bool infoMode) -> QWidget * { return new FloorSummary(level, infoMode); };

namespace {

// Holds the summary's place when no floor summary panel is built in.
QWidget *summaryPlaceholder(int level)
{
    auto *box = new QFrame;
    // The style sheet below selects by this name, so the border and background stay on the frame
    // and do not spread to the labels inside it.
    box->setObjectName(QStringLiteral("floor-summary-placeholder"));
    box->setStyleSheet(QStringLiteral("#floor-summary-placeholder { border: 1px solid #2A4B60;"
                                      " border-radius: 14px; background: #102A3D; }"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(4);
    column->addWidget(caption(QStringLiteral("LEVEL ") + QString::number(level), box));
    column->addWidget(bodyText(QStringLiteral("Floor details are not available in this build."),
                               DesktopColours::muted, 12, box));
    return box;
}

} // namespace

VelmarDesktop::VelmarDesktop(QString apiUrl, QWidget *parent)
    : Screen(parent)
    , m_apiUrl(std::move(apiUrl))
{
    setObjectName(QStringLiteral("velmar-desktop"));
    setAccessibleName(QStringLiteral("Velmar"));
    titleBar()->hide();
    QPalette dark = palette();
    dark.setColor(QPalette::Window, QColor::fromRgba(DesktopColours::background));
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Text, Qt::white);
    setPalette(dark);

    // The simulation works on m_site through this pointer, so it must not outlive it. As a child
    // object it would be deleted only after the desktop's members are gone, hence the explicit
    // delete in the destructor.
    m_simulation = new EmployeeSimulation(&m_site, this);
    m_alertStore = new PreviewAlertStore(this);

    auto *column = new QVBoxLayout(body());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_header = new DesktopHeader(body());
    connect(m_header, &DesktopHeader::demonstrationRequested, this, &VelmarDesktop::startDemonstration);
    connect(m_header, &DesktopHeader::alertsRequested, this, [this] { openAlerts(); });
    column->addWidget(m_header);

    auto *sections = new QHBoxLayout;
    sections->setContentsMargins(10, 10, 10, 0);
    sections->setSpacing(10);
    sections->addStretch(1);
    m_siteInfo = sectionButton(QStringLiteral("SITE INFO"), body());
    m_siteSetup = sectionButton(QStringLiteral("SITE SETUP"), body());
    m_people = sectionButton(QStringLiteral("PEOPLE"), body());
    for (QPushButton *button : {m_siteInfo, m_siteSetup, m_people})
        sections->addWidget(button);
    sections->addStretch(1);
    column->addLayout(sections);
    connect(m_siteInfo, &QPushButton::clicked, this, [this] { selectSection(true); });
    connect(m_siteSetup, &QPushButton::clicked, this, [this] { selectSection(false); });
    connect(m_people, &QPushButton::clicked, this, [this] { openPeople(); });

    // Both callbacks store the panel they make in a member. They must have run by the time this
    // constructor returns, because the lines below already use m_buildingPanel and redraw uses
    // m_sidePanel.
    m_mainArea = new DesktopMainArea(
        [this](QWidget *parent) { return m_buildingPanel = new BuildingPanel(parent); },
        [this](QWidget *parent) { return m_sidePanel = new SidePanel(parent); }, body());
    column->addWidget(m_mainArea, 1);

    BuildingCanvas *canvas = m_buildingPanel->canvas();
    canvas->setPainterFactory([this] { return makeBuildingPainter(); });
    // Turning, zooming and panning change only the canvas, which repaints
    // itself; the rest of the screen stays as it is.
    connect(canvas, &BuildingCanvas::markTapped, this, &VelmarDesktop::redraw);
    connect(m_buildingPanel, &BuildingPanel::levelChosen, this, &VelmarDesktop::selectStats);
    connect(m_buildingPanel, &BuildingPanel::alertsRequested, this, [this] { openAlerts(); });

    SetupBar *bar = m_buildingPanel->setupBar();
    connect(bar, &SetupBar::filterChosen, this, &VelmarDesktop::selectFilter);
    connect(bar, &SetupBar::levelPageRequested, this, &VelmarDesktop::openLevelPage);
    connect(bar, &SetupBar::workersRequested, this, &VelmarDesktop::openLevelWorkers);
    connect(bar, &SetupBar::zoomOutRequested, canvas, &BuildingCanvas::zoomOut);
    connect(bar, &SetupBar::zoomInRequested, canvas, &BuildingCanvas::zoomIn);
    connect(bar, &SetupBar::resetRequested, this, &VelmarDesktop::resetView);

    // Every publication of the simulation (loads, switches, the demonstration
    // starting and ending) shows at once.
    connect(m_simulation, &EmployeeSimulation::changed, this, &VelmarDesktop::redraw);
    // Also while another screen covers the desktop, so it is current on return.
    connect(m_alertStore, &PreviewAlertStore::changed, this, [this] {
        // Only drops the cached sets; makeBuildingPainter fills them again when next asked. Slots
        // run in the order they were connected, so this must stay connected before redraw, or the
        // canvas could be refreshed with the old alerts.
        m_alertLabels.reset();
        m_zoneAlertLabels.reset();
    });
    connect(m_alertStore, &PreviewAlertStore::changed, this, &VelmarDesktop::redraw);

    // Shows the still empty site at once; the loads below bring later redraws. It needs every
    // widget, the simulation and the alert store to exist, so it comes after all of them.
    redraw();
    m_alertStore->load();
    // A QCoro task starts running when called and carries on when the returned task is dropped, so
    // nothing has to wait for it here. The same holds for the open methods called from the button
    // handlers.
    loadMarks();
}

VelmarDesktop::~VelmarDesktop()
{
    // The demonstration timer goes with the simulation; the store stops its
    // reminder and drops its listeners.
    delete m_simulation;
    m_simulation = nullptr;
    // Cut before dispose, so that nothing the store emits from here on can reach redraw, which
    // would use the simulation just deleted.
    disconnect(m_alertStore, nullptr, this, nullptr);
    m_alertStore->dispose();
}

// Gathers the present view, selection, marks, zones, alerts and simulated workers into a painter
// for the canvas. The label caches are filled here although the method is const, and both are
// always set together, so testing the first one is enough.
BuildingPainter VelmarDesktop::makeBuildingPainter() const
{
    const BuildingViewState &view = m_buildingPanel->canvas()->viewState();
    // Made again only when the alerts change: a drag paints many frames with
    // the same ones, and the painter keeps what it works out from them while
    // they are the same.
    if (!m_alertLabels) {
        // New sets are made rather than the old ones changed, so a painter still holding the
        // earlier pointers keeps a consistent picture.
        auto alertLabels = std::make_shared<BuildingPainter::Labels>();
        auto zoneAlertLabels = std::make_shared<BuildingPainter::Labels>();
        for (const PreviewAlert &alert : m_alertStore->active()) {
            // Zone alerts are matched by zone label, all other types by subject and level: subject
            // "Ann" on level 2 becomes "Ann · Level 2". The text must equal the label the painter
            // builds for a mark, or the alert is not shown on it.
            if (alert.type() != PreviewAlertType::zone)
                alertLabels->insert(alert.subject() + QStringLiteral(" \u00B7 Level ")
                                    + QString::number(alert.level()));
            else
                zoneAlertLabels->insert(BuildingPainter::zoneLabel(alert.zone(), alert.level()));
        }
        m_alertLabels = std::move(alertLabels);
        m_zoneAlertLabels = std::move(zoneAlertLabels);
    }
    const SimulationHolder *holder = m_simulation->simulation();
    return BuildingPainter(view.rotation(), view.zoom(), m_selectedLevel, view.selected(), m_site.marks(),
                           m_alertLabels, m_simulation->simulatedCounts(), simulatedNames(holder->value()),
                           view.pan(), m_site.zones(), m_zoneAlertLabels);
}

QCoro::Task<> VelmarDesktop::loadMarks()
{
    QPointer<VelmarDesktop> self(this);
    const SiteReading reading = co_await SiteModel::readSite();
    if (!self)
        co_return;
    m_site.apply(reading, [this] { m_simulation->publishSimulation(); });
    // Needed even though publishing already redraws: apply updates loadSkipped only after
    // publishing, so that earlier redraw still hands the side panel the old value.
    redraw();
    co_await tellAboutDamagedStore();
}

// Opens the store again just to ask about a damaged file. A store that cannot be opened ends this
// quietly, as the reading before it has already been marked as skipped.
QCoro::Task<> VelmarDesktop::tellAboutDamagedStore()
{
    QPointer<VelmarDesktop> self(this);
    KeyValueStore *store = nullptr;
    try {
        store = co_await KeyValueStore::open();
    } catch (const KeyValueStoreError &) {
        co_return;
    }
    // The notice is asked for last, so it is not taken when the desktop is gone and no dialog
    // could show it.
    if (!self || !store || !store->takeDamagedFileNotice())
        co_return;
    const QString kept = QDir::toNativeSeparators(store->damagedFileKeptAt());
    // Equal paths mean no copy was made: the file is still in its own place, and the text then
    // warns that saving is blocked.
    const QString where = store->damagedFileKeptAt() != store->damagedFile()
                              ? QStringLiteral("A copy of the unreadable file was kept at:\n%1").arg(kept)
                              : QStringLiteral("The unreadable file stays where it is, at:\n%1\n"
                                               "Nothing can be saved until it can be copied aside.")
                                    .arg(kept);
    co_await noticeDialog(this, QString::fromLatin1(damagedStoreTitle),
                          QStringLiteral("The program's saved data (floor plans, workers and alerts) could not be "
                                         "read, so the program starts empty.\n\n")
                              + where,
                          QStringLiteral("OK"), QStringLiteral("damaged-store-dialog"));
}

QCoro::Task<> VelmarDesktop::openFloor(int level)
{
    if (!floorEditorFactory) {
        showMessage(QStringLiteral("Floor setup is not available in this build."));
        co_return;
    }
    if (!navigation())
        co_return;
    QPointer<VelmarDesktop> self(this);
    co_await navigation()->push(floorEditorFactory(level));
    if (!self)
        co_return;
    // The editor may have saved: a new summary reads the plan again.
    ++m_summaryRevision;
    // The raised revision makes this redraw replace the summary straight away; marks and zones
    // follow once the load below is done.
    redraw();
    co_await loadMarks();
}

QCoro::Task<> VelmarDesktop::openStats(int level)
{
    if (!floorStatsFactory) {
        showMessage(QStringLiteral("Site info is not available in this build."));
        co_return;
    }
    if (!navigation())
        co_return;
    // Nothing of the desktop is touched after this wait, so no QPointer is needed, unlike in
    // openFloor. Code added below it would need one.
    co_await navigation()->push(floorStatsFactory(level));
}

QCoro::Task<> VelmarDesktop::openWorkers(int level)
{
    if (!floorWorkersFactory) {
        showMessage(QStringLiteral("Floor workers are not available in this build."));
        co_return;
    }
    if (!navigation())
        co_return;
    QPointer<VelmarDesktop> self(this);
    // Guards the simulation separately from the desktop, since the callback is handed to another
    // screen and may be called at any time. The destructor's delete turns this pointer null.
    QPointer<EmployeeSimulation> simulation(m_simulation);
    // Bound to this level; a switch after the desktop is gone is dropped.
    SimulatedChanged onSimulatedChanged = [simulation, level](const QString &name, bool detected) {
        if (simulation)
            simulation->onSimulatedChanged(level, name, detected);
    };
    co_await navigation()->push(
        floorWorkersFactory(level, m_infoMode, m_simulation->simulation(), std::move(onSimulatedChanged)));
    if (!self)
        co_return;
    // Reads the worker lists again, as they may have changed. The summary revision is left alone,
    // so the present summary widget stays.
    co_await loadMarks();
}

QCoro::Task<> VelmarDesktop::openAlerts()
{
    if (!navigation())
        co_return;
    // With no level chosen, the alerts page opens for level 1.
    co_await navigation()->push(new PreviewAlertsPage(m_alertStore, m_selectedLevel.value_or(1)));
}

QCoro::Task<> VelmarDesktop::openPeople()
{
    if (!peopleConnectionFactory) {
        showMessage(QStringLiteral("People sign-in is not available in this build."));
        co_return;
    }
    if (!navigation())
        co_return;
    co_await navigation()->push(peopleConnectionFactory(m_apiUrl));
}

void VelmarDesktop::openLevelPage()
{
    if (!m_selectedLevel)
        return;
    if (m_infoMode)
        openStats(*m_selectedLevel);
    else
        openFloor(*m_selectedLevel);
}

void VelmarDesktop::openLevelWorkers()
{
    if (m_selectedLevel)
        openWorkers(*m_selectedLevel);
}

// Chooses a level and info mode together, while selectFilter does the same for setup mode and may
// also clear the level. Both drop the selected mark, so it cannot linger from the previous view.
void VelmarDesktop::selectStats(int level)
{
    m_selectedLevel = level;
    m_infoMode = true;
    m_buildingPanel->canvas()->viewState().setSelected(std::nullopt);
    redraw();
}

void VelmarDesktop::selectFilter(std::optional<int> level)
{
    m_selectedLevel = level;
    m_infoMode = false;
    m_buildingPanel->canvas()->viewState().setSelected(std::nullopt);
    redraw();
}

// Changes the mode but keeps the level, so the same level's summary is then built for the other
// mode.
void VelmarDesktop::selectSection(bool infoMode)
{
    m_infoMode = infoMode;
    m_buildingPanel->canvas()->viewState().setSelected(std::nullopt);
    redraw();
}

void VelmarDesktop::resetView()
{
    // Leaves the gesture's start zoom, the site model and a running
    // demonstration as they are.
    m_buildingPanel->canvas()->viewState().reset();
    m_selectedLevel.reset();
    m_infoMode = false;
    redraw();
}

void VelmarDesktop::startDemonstration()
{
    m_simulation->startDemonstration();
    showMessage(QString::fromLatin1(EmployeeSimulation::startedMessage));
}

// Hands the whole current state to every widget and changes none of it but the summary's identity.
// It runs on each resize, tap and simulation or alert change, so it must stay cheap and bear being
// repeated.
void VelmarDesktop::redraw()
{
    const int windowWidth = width();
    const int activeAlerts = int(m_alertStore->active().size());
    const bool demonstration = m_simulation->demonstrationActive();
    const std::optional<QString> &selected = m_buildingPanel->canvas()->viewState().selected();

    m_header->showState(windowWidth, activeAlerts, demonstration);
    setHighlighted(m_siteInfo, m_infoMode, sectionColours());
    setHighlighted(m_siteSetup, !m_infoMode, sectionColours());
    setHighlighted(m_people, false, sectionColours());

    // The panel shows the demonstration line only when the window is narrower than the header's
    // chip needs. The level is passed in info mode alone: with level 3 chosen in setup mode, the
    // panel gets nullopt.
    m_buildingPanel->showState(demonstration && windowWidth < DesktopHeader::chipMinWidth, selected,
                               activeAlerts, m_infoMode ? m_selectedLevel : std::nullopt);
    m_buildingPanel->setupBar()->showState(m_selectedLevel, m_infoMode);
    m_sidePanel->showState(selected, m_site.loadSkipped());
    BuildingCanvas *canvas = m_buildingPanel->canvas();
    canvas->setAccessibleDescription(buildingDescription(
        {m_selectedLevel, selected, m_site.marks().get(), m_simulation->simulatedCounts().get(), activeAlerts,
         demonstration}));
    refreshSummary();
    m_buildingPanel->canvas()->refresh();
}

// Builds a new summary only when level, revision or mode differs from the last one. Going from
// setup to info on level 2 turns {2, 5, false} into {2, 5, true} and replaces it, while a mere
// resize keeps the tuple and the widget.
void VelmarDesktop::refreshSummary()
{
    if (!m_selectedLevel) {
        m_summaryIdentity.reset();
        m_sidePanel->setSummary(nullptr);
        return;
    }
    const std::tuple<int, int, bool> identity{*m_selectedLevel, m_summaryRevision, m_infoMode};
    // The identity alone is not enough: if the side panel no longer holds a summary, one is built
    // again even for the same tuple.
    if (m_summaryIdentity == identity && m_sidePanel->summary())
        return;
    m_summaryIdentity = identity;
    QWidget *summary = floorSummaryFactory ? floorSummaryFactory(*m_selectedLevel, m_infoMode)
                                           : summaryPlaceholder(*m_selectedLevel);
    m_sidePanel->setSummary(summary);
}

void VelmarDesktop::resizeEvent(QResizeEvent *event)
{
    Screen::resizeEvent(event);
    // The header caption and chip and the demonstration line follow the width.
    redraw();
}
