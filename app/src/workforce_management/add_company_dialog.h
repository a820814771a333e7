#pragma once

// "Add company / subcontractor": a name and an optional reference. Finishes
// with the new company's ID (a QString) once the server has confirmed it.

#include "workforce_management/worker_dialog_frame.h"
#include "workforce_management/workforce_change.h"

#include <QPointer>

class LimitedTextField;
class WorkforceDialogHost;

class AddCompanyDialog final : public WorkerDialogFrame
{
    Q_OBJECT

public:
    AddCompanyDialog(WorkforceDialogHost *host, WorkforceChange::Sender sender, QWidget *parent);

    // The main button: checks, sends (or resends the unconfirmed change).
    QCoro::Task<> submit();

    LimitedTextField *nameField() const { return m_name; }
    LimitedTextField *referenceField() const { return m_reference; }
    const WorkforceChange *change() const { return m_change; }

private:
    void render();

    WorkforceDialogHost *m_host;
    QPointer<QObject> m_hostObject;
    WorkforceChange::Sender m_sender;
    WorkforceChange *m_change = nullptr;
    LimitedTextField *m_name = nullptr;
    LimitedTextField *m_reference = nullptr;
};
