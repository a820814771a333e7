#pragma once

// "People & Brisels": the site's workers with the tracker each one holds,
// search and company filter, the count of free trackers, and the entry to
// every workforce change (the tracker sheet of a worker, adding a worker,
// using an existing worker). Every change is followed by a fresh snapshot.
//
// Loads may overlap (pull-down, refreshes after sheets and dialogs): only the
// newest load's outcome is shown, and the screen is busy until it ends; an
// older load that ends later is dropped. The client belongs to the opener;
// this screen never releases it.

#include "api_client/orvel_api_client.h"
#include "ui/screen.h"
#include "workforce_management/workforce_change.h"
#include "workforce_management/workforce_dialog_host.h"
#include "workforce_management/workforce_screen_state.h"

#include <QCoro/QCoroTask>
#include <QPointer>

#include <functional>
#include <optional>
#include <vector>

class ModalDialog;
class OrvelApiClient;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;
class RefreshList;
class WorkforcePersonRow;

class WorkforceManagementPage final : public Screen, public WorkforceDialogHost
{
    Q_OBJECT

public:
    // Rows are made as the list scrolls, this many at a time: a row widget
    // costs far more than the filter, and a site may have thousands.
    static constexpr int kRowBatch = 60;

    WorkforceManagementPage(OrvelApiClient *client, QString siteId, std::function<QCoro::Task<>()> onWorkforceChanged,
                            QWidget *parent = nullptr);
    ~WorkforceManagementPage() override;

    // Loads the snapshot and adopts it; never fails toward the caller.
    QCoro::Task<> load();
    // load(), then onWorkforceChanged.
    QCoro::Task<> refreshAll();
    // Shows the dialog `builder` makes over this screen and completes once it
    // is completely gone, with what it finished with (none when dismissed).
    QCoro::Task<std::optional<QVariant>> managedDialog(std::function<ModalDialog *(QWidget *parent)> builder);

    // The tracker sheet of a person; completes after the sheet has closed and
    // the refresh that follows.
    QCoro::Task<> manage(WorkforceJson person);
    QCoro::Task<> addWorker();
    QCoro::Task<> attachExisting();
    QCoro::Task<> editWorker(WorkforceJson person);

    const WorkforceScreenState &state() const { return m_state; }
    void setQuery(const QString &query);
    void setCompanyFilter(const std::optional<QString> &companyId);

    // WorkforceDialogHost
    OrvelApiClient *client() const override { return m_client.data(); }
    QString siteId() const override { return m_siteId; }
    const WorkforceDirectory *currentDirectory() const override { return m_state.directory.get(); }
    QWidget *dialogParent() const override { return const_cast<WorkforceManagementPage *>(this); }
    QObject *hostObject() override { return this; }
    QCoro::Task<std::optional<QString>> addContractor() override;
    void changeConfirmed(const WorkforceConfirmation &confirmation) override;

    // Sends one request with the screen's client (fails once it is gone).
    WorkforceChange::Sender sender() const;

    QToolButton *refreshButton() const { return m_refresh; }
    QProgressBar *progressBar() const { return m_progress; }
    QLabel *errorLabel() const { return m_error; }
    QLineEdit *searchField() const { return m_search; }
    QComboBox *companyPicker() const { return m_company; }
    QLabel *availableLabel() const { return m_available; }
    QPushButton *useExistingButton() const { return m_useExisting; }
    RefreshList *list() const { return m_list; }
    QPushButton *addWorkerButton() const { return m_addWorker; }
    // The rows made so far for the people shown (none while the no-matching
    // entry shows); more are made as the list is scrolled to its end.
    std::vector<WorkforcePersonRow *> personRows() const { return m_rows; }
    QLabel *emptyEntry() const { return m_empty; }
    // How many people pass the search and company filter.
    size_t visibleCount() const { return m_visible.size(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QCoro::Task<> refreshFromPull();
    void render();
    void renderCompanies();
    void renderRows();
    // Makes rows up to `count` shown people (fewer when fewer are shown).
    void fillRows(size_t count);
    void onListScrolled(int value);
    void placeAddWorker();
    void openRow(int index);
    // Says what the last confirmed change saved, once the list shows the
    // reload; offers to clear the search and filter when they hide the worker.
    void showConfirmation();
    // The position of the confirmation's worker in the directory's people.
    std::optional<size_t> positionOf(const WorkforceConfirmation &confirmation) const;
    void reveal(const WorkforceConfirmation &confirmation);

    QPointer<OrvelApiClient> m_client;
    QString m_siteId;
    std::function<QCoro::Task<>()> m_onWorkforceChanged;
    WorkforceScreenState m_state;
    quint64 m_loadGeneration = 0; // the newest load started
    std::optional<WorkforceConfirmation> m_confirmation; // told after the next reload

    // What the list and the company entries were last drawn from.
    std::shared_ptr<const WorkforceDirectory> m_rowsDirectory;
    QString m_rowsQuery;
    std::optional<QString> m_rowsFilter;
    bool m_rowsDrawn = false;
    bool m_rowsEnabled = true;
    std::shared_ptr<const WorkforceDirectory> m_companiesDirectory;
    bool m_fillingCompanies = false;
    std::vector<size_t> m_visible; // positions in the directory's people

    QToolButton *m_refresh = nullptr;
    QProgressBar *m_progress = nullptr;
    QLabel *m_error = nullptr;
    QLineEdit *m_search = nullptr;
    QComboBox *m_company = nullptr;
    QLabel *m_available = nullptr;
    QPushButton *m_useExisting = nullptr;
    RefreshList *m_list = nullptr;
    QLabel *m_empty = nullptr;
    std::vector<WorkforcePersonRow *> m_rows;
    QPointer<WorkforcePersonRow> m_focusedRow; // kept while the rows are disabled
    QPushButton *m_addWorker = nullptr;
};
