#pragma once

#include "ui/screen.h"
#include "velmar_desktop/building_painter.h"
#include "velmar_desktop/site_model.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>

class BuildingPanel;
class DesktopHeader;
class DesktopMainArea;
class EmployeeSimulation;
class PreviewAlertStore;
class QPushButton;
class SidePanel;
class SimulationHolder;

// The main screen and the root of the navigation stack: the site as the
// three-dimensional building view with its header, section buttons, level
// column, setup bar and side panel. It owns the site model, the view state
// (held by its canvas), the employee simulation and the alert store, lends
// them to the screens it opens, and works in site information mode (read-only
// views) or site setup mode (editing views).
class VelmarDesktop final : public Screen
{
    Q_OBJECT

public:
    // Screens opened from the desktop that live in other areas. Empty ones
    // make their buttons say the screen is not available. Set them before
    // the button is used, e.g. where the application is put together:
    //
    //     VelmarDesktop::floorEditorFactory = [](int level) { return new FloorEditor(level); };
    using LevelScreenFactory = std::function<Screen *(int level)>;
    using SimulatedChanged = std::function<void(const QString &name, bool detected)>;
    using WorkersScreenFactory = std::function<Screen *(int level, bool infoMode, SimulationHolder *simulation,
                                                        SimulatedChanged onSimulatedChanged)>;
    using PeopleScreenFactory = std::function<Screen *(const QString &apiUrl)>;
    // The floor summary panel of the side panel for a level and mode.
    using SummaryFactory = std::function<QWidget *(int level, bool infoMode)>;

    static LevelScreenFactory floorEditorFactory;
    static LevelScreenFactory floorStatsFactory;
    static WorkersScreenFactory floorWorkersFactory;
    static PeopleScreenFactory peopleConnectionFactory;
    static SummaryFactory floorSummaryFactory;

    static constexpr double resetRotation = 2.55;

    explicit VelmarDesktop(QString apiUrl, QWidget *parent = nullptr);
    ~VelmarDesktop() override;

    QString apiUrl() const { return m_apiUrl; }

    // State, for the screens it lends to and for tests.
    std::optional<int> selectedLevel() const { return m_selectedLevel; }
    bool infoMode() const { return m_infoMode; }
    int summaryRevision() const { return m_summaryRevision; }
    const SiteModel &site() const { return m_site; }
    EmployeeSimulation *simulation() const { return m_simulation; }
    PreviewAlertStore *alertStore() const { return m_alertStore; }
    BuildingPanel *buildingPanel() const { return m_buildingPanel; }
    SidePanel *sidePanel() const { return m_sidePanel; }
    DesktopMainArea *mainArea() const { return m_mainArea; }

    // The painter of a redraw: the view state, the level filter, the marks,
    // the labels of the active cable and board alerts and the simulation.
    BuildingPainter makeBuildingPainter() const;

    // Rebuilds the site model from the store, then redraws. Never fails.
    QCoro::Task<> loadMarks();

    // Says once per run, in a notice, that the store's file could not be read,
    // that the program started empty and where the unreadable file was kept.
    QCoro::Task<> tellAboutDamagedStore();
    static constexpr const char *damagedStoreTitle = "Saved data could not be read";

    // Navigation. Each completes when the opened screen is closed.
    QCoro::Task<> openFloor(int level);
    QCoro::Task<> openStats(int level);
    QCoro::Task<> openWorkers(int level);
    QCoro::Task<> openAlerts();
    QCoro::Task<> openPeople();

    // Actions of the controls.
    void selectStats(int level);
    void selectFilter(std::optional<int> level);
    void selectSection(bool infoMode);
    void resetView();
    void startDemonstration();

    // Brings every part of the screen in line with the state.
    void redraw();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QPushButton *addSection(const QString &text);
    void openLevelPage();
    void openLevelWorkers();
    void refreshSummary();

    const QString m_apiUrl;

    // Screen state; the view state (rotation, zoom, selection) is the canvas's.
    std::optional<int> m_selectedLevel;
    bool m_infoMode = false;
    int m_summaryRevision = 0;

    SiteModel m_site;
    EmployeeSimulation *m_simulation = nullptr;
    PreviewAlertStore *m_alertStore = nullptr;
    // The labels of the active alerts' items and zones, until the alerts change.
    mutable std::shared_ptr<const BuildingPainter::Labels> m_alertLabels;
    mutable std::shared_ptr<const BuildingPainter::Labels> m_zoneAlertLabels;

    DesktopHeader *m_header = nullptr;
    QPushButton *m_siteInfo = nullptr;
    QPushButton *m_siteSetup = nullptr;
    QPushButton *m_people = nullptr;
    BuildingPanel *m_buildingPanel = nullptr;
    SidePanel *m_sidePanel = nullptr;
    DesktopMainArea *m_mainArea = nullptr;
    // The identity of the summary shown: level, revision and mode.
    std::optional<std::tuple<int, int, bool>> m_summaryIdentity;
};
