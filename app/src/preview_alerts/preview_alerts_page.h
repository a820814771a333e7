#pragma once

#include "preview_alerts/preview_alert.h"
#include "preview_alerts/preview_alert_choices.h"
#include "preview_alerts/preview_alert_type.h"
#include "ui/screen.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>

#include <optional>

class PreviewAlertStore;
class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

// The screen for raising simulated alerts by hand and reviewing and clearing
// them. The store keeps the alerts and sounds the reminder; this screen only
// shows them and asks the store for changes. It reads the levels' saved
// names once, when it opens, to offer them as subjects.
class PreviewAlertsPage final : public Screen
{
    Q_OBJECT

public:
    // `store` is lent by the opener and must outlive the screen; `level` is
    // the level of the next alert, 1 to 4 (anything else means 1).
    explicit PreviewAlertsPage(PreviewAlertStore *store, int level, QWidget *parent = nullptr);
    ~PreviewAlertsPage() override;

    // The subject choices are still being read.
    bool isLoading() const { return m_state.loading; }
    // This screen's own save is in flight.
    bool isBusy() const { return m_state.busy; }

private:
    struct State
    {
        int level = 1;
        PreviewAlertType type = PreviewAlertType::cable;
        std::optional<QString> chosenSubject;
        std::optional<QString> chosenZone;
        bool loading = true;
        bool busy = false;
        PreviewAlertChoices options;
    };

    void buildView();
    QComboBox *addPicker(QVBoxLayout *layout, const QString &label, const QString &objectName,
                         QLabel **labelOut = nullptr, QWidget **rowOut = nullptr);
    QCoro::Task<> loadOptions();
    QCoro::Task<> simulateAlert();
    QCoro::Task<> clearAlert(QString id);
    // Writes the whole history as CSV to a file the user chooses.
    void exportHistory();

    void pickLevel(int index);
    void pickScenario(int index);
    // Takes up the choices and values of the current level and scenario.
    void rebuildPickers();
    // Brings the view in line with the state and the store.
    void refresh();
    void rebuildCards(const QList<PreviewAlert> &events);

    QString subjectCategory() const;

    QPointer<PreviewAlertStore> m_store;
    State m_state;
    QList<PreviewAlert> m_shownEvents;
    bool m_cardsShown = false;

    QLabel *m_loadError = nullptr;
    QComboBox *m_floor = nullptr;
    QComboBox *m_scenario = nullptr;
    QLabel *m_subjectLabel = nullptr;
    QComboBox *m_subject = nullptr;
    QWidget *m_zoneRow = nullptr;
    QComboBox *m_zone = nullptr;
    QPushButton *m_trigger = nullptr;
    QToolButton *m_export = nullptr;
    QLabel *m_activeHeading = nullptr;
    QLabel *m_noActive = nullptr;
    QVBoxLayout *m_activeList = nullptr;
    QLabel *m_historyHeading = nullptr;
    QVBoxLayout *m_historyList = nullptr;
};
