#pragma once

// "Add a worker": full name, optional reference, an active company (or a new
// one made on the spot with "Add company") and an optional crew or trade.
// No tracker is issued with it.

#include "workforce_management/worker_dialog_frame.h"
#include "workforce_management/workforce_change.h"

#include <QPointer>

class CompanyPicker;
class LimitedTextField;
class WorkforceDialogHost;

class AddWorkerDialog final : public WorkerDialogFrame
{
    Q_OBJECT

public:
    AddWorkerDialog(WorkforceDialogHost *host, WorkforceChange::Sender sender, QWidget *parent);

    QCoro::Task<> submit();
    // Runs the host's add-company step; the new company becomes the choice.
    QCoro::Task<> addCompany();

    LimitedTextField *nameField() const { return m_name; }
    LimitedTextField *referenceField() const { return m_reference; }
    CompanyPicker *companyPicker() const { return m_company; }
    QPushButton *addCompanyButton() const { return m_addCompany; }
    LimitedTextField *teamField() const { return m_team; }
    const WorkforceChange *change() const { return m_change; }

private:
    void render();

    WorkforceDialogHost *m_host;
    QPointer<QObject> m_hostObject;
    WorkforceChange::Sender m_sender;
    WorkforceChange *m_change = nullptr;
    bool m_addingCompany = false;
    LimitedTextField *m_name = nullptr;
    LimitedTextField *m_reference = nullptr;
    CompanyPicker *m_company = nullptr;
    QPushButton *m_addCompany = nullptr;
    LimitedTextField *m_team = nullptr;
};
