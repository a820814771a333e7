#include "workforce_management/worker_dialogs.h"

QCoro::Task<> runAddWorkerDialog(WorkforceDialogHost *host)
{
    Q_UNUSED(host);
    co_return;
}

QCoro::Task<std::optional<QString>> runAddCompanyDialog(WorkforceDialogHost *host)
{
    Q_UNUSED(host);
    co_return std::nullopt;
}

QCoro::Task<> runEditWorkerDialog(WorkforceDialogHost *host, WorkforceJson person)
{
    Q_UNUSED(host);
    Q_UNUSED(person);
    co_return;
}

QCoro::Task<> runUseExistingWorkerDialog(WorkforceDialogHost *host)
{
    Q_UNUSED(host);
    co_return;
}
