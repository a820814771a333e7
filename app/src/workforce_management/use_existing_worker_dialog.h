#pragma once

// "Use existing worker": looks a worker up by the exact reference (which
// changes nothing), shows only the name and reference found, and after the
// user confirms, attaches that person to this site. The attachment counts
// only when the server echoes its identity and reports no tracker issued.

#include "workforce_management/worker_dialog_frame.h"
#include "workforce_management/workforce_change.h"

#include <QPointer>

#include <optional>

class LimitedTextField;
class WorkforceDialogHost;

class UseExistingWorkerDialog final : public WorkerDialogFrame
{
    Q_OBJECT

public:
    UseExistingWorkerDialog(WorkforceDialogHost *host, WorkforceChange::Sender sender, QWidget *parent);

    // The main button: a lookup until a person is found, then the attachment.
    QCoro::Task<> submit();

    bool working() const { return m_lookingUp || m_change->saving(); }
    const std::optional<WorkforceJson> &found() const { return m_found; }
    bool alreadyMember() const { return m_alreadyMember; }
    const WorkforceChange *change() const { return m_change; }

    LimitedTextField *referenceField() const { return m_reference; }
    QLabel *foundName() const { return m_foundName; }
    QLabel *foundReference() const { return m_foundReference; }
    QLabel *foundLine() const { return m_foundLine; }

    static constexpr const char *alreadyMemberLine
        = "Already on this site. Close this dialog and select the worker in the directory.";
    static constexpr const char *confirmLine = "Confirm this is the correct worker. This only adds them to the "
                                               "current site. No Brisel is issued and no details from another "
                                               "site are copied.";

private:
    QCoro::Task<> lookup(QString reference);
    QCoro::Task<> attach();
    void onReferenceEdited();
    void render();

    WorkforceDialogHost *m_host;
    QPointer<QObject> m_hostObject;
    WorkforceChange::Sender m_sender;
    WorkforceChange *m_change = nullptr;
    std::optional<WorkforceJson> m_found;
    bool m_alreadyMember = false;
    bool m_lookingUp = false;

    LimitedTextField *m_reference = nullptr;
    QWidget *m_foundBox = nullptr;
    QLabel *m_foundName = nullptr;
    QLabel *m_foundReference = nullptr;
    QLabel *m_foundLine = nullptr;
};
