#include "workforce_management/worker_dialogs.h"

#include "api_client/orvel_api_client.h"
#include "workforce_management/add_company_dialog.h"
#include "workforce_management/add_worker_dialog.h"
#include "workforce_management/edit_worker_dialog.h"
#include "workforce_management/use_existing_worker_dialog.h"

#include <QPointer>

namespace {

QCoro::Task<WorkforceJson> sendWithClient(QPointer<OrvelApiClient> client, QString method, QString path,
                                          WorkforceJson body)
{
    if (!client)
        throw OrvelClientDisposedFailure();
    co_return co_await client->request(std::move(method), std::move(path), std::move(body));
}

// Sends with the host's client for as long as that client exists.
WorkforceChange::Sender clientSender(WorkforceDialogHost *host)
{
    QPointer<OrvelApiClient> client(host->client());
    return [client](QString method, QString path, WorkforceJson body) {
        return sendWithClient(client, std::move(method), std::move(path), std::move(body));
    };
}

bool hostShown(WorkforceDialogHost *host)
{
    return host && host->hostObject() && host->dialogParent();
}

} // namespace

QCoro::Task<> runAddWorkerDialog(WorkforceDialogHost *host)
{
    if (!hostShown(host))
        co_return;
    co_await WorkerDialogFrame::runUntilGone(new AddWorkerDialog(host, clientSender(host), host->dialogParent()));
}

QCoro::Task<std::optional<QString>> runAddCompanyDialog(WorkforceDialogHost *host)
{
    if (!hostShown(host))
        co_return std::nullopt;
    const std::optional<QVariant> result
        = co_await WorkerDialogFrame::runUntilGone(new AddCompanyDialog(host, clientSender(host), host->dialogParent()));
    if (!result || !result->canConvert<QString>())
        co_return std::nullopt;
    co_return result->toString();
}

QCoro::Task<> runEditWorkerDialog(WorkforceDialogHost *host, WorkforceJson person)
{
    if (!hostShown(host))
        co_return;
    co_await WorkerDialogFrame::runUntilGone(
        new EditWorkerDialog(host, clientSender(host), std::move(person), host->dialogParent()));
}

QCoro::Task<> runUseExistingWorkerDialog(WorkforceDialogHost *host)
{
    if (!hostShown(host))
        co_return;
    co_await WorkerDialogFrame::runUntilGone(
        new UseExistingWorkerDialog(host, clientSender(host), host->dialogParent()));
}
