#pragma once

// "Edit worker": name, company (inactive ones listed too), crew or trade and
// whether the worker is active on this site, for one person of the
// directory. The change carries the record's revision, so the server refuses
// it when someone else changed the record first.

#include "workforce_management/worker_dialog_frame.h"
#include "workforce_management/workforce_change.h"

#include <QPointer>

class CompanyPicker;
class LimitedTextField;
class QAbstractButton;
class WorkforceDialogHost;

class EditWorkerDialog final : public WorkerDialogFrame
{
    Q_OBJECT

public:
    EditWorkerDialog(WorkforceDialogHost *host, WorkforceChange::Sender sender, WorkforceJson person,
                     QWidget *parent);

    QCoro::Task<> submit();

    QLabel *referenceLine() const { return m_referenceLine; }
    LimitedTextField *nameField() const { return m_name; }
    CompanyPicker *companyPicker() const { return m_company; }
    LimitedTextField *teamField() const { return m_team; }
    QAbstractButton *activeSwitch() const { return m_active; }
    const WorkforceChange *change() const { return m_change; }

private:
    void render();

    WorkforceDialogHost *m_host;
    QPointer<QObject> m_hostObject;
    WorkforceChange::Sender m_sender;
    WorkforceJson m_person;
    WorkforceChange *m_change = nullptr;
    QLabel *m_referenceLine = nullptr;
    LimitedTextField *m_name = nullptr;
    CompanyPicker *m_company = nullptr;
    LimitedTextField *m_team = nullptr;
    QAbstractButton *m_active = nullptr;
};
