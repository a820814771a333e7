/*
 * Opens four dialogs in one pattern: check the host, build a sender on its client, create the
 * dialog over the host's parent widget and wait until it is deleted. The sender holds the client
 * and not the host, and the functions here read the host pointer only before that wait. Only the
 * add-company dialog hands a result back to the caller.
 */
#include "workforce_management/worker_dialogs.h"

#include "api_client/orvel_api_client.h"
#include "workforce_management/add_company_dialog.h"
#include "workforce_management/add_worker_dialog.h"
#include "workforce_management/edit_worker_dialog.h"
#include "workforce_management/use_existing_worker_dialog.h"

#include <QPointer>

namespace {

// A free function rather than a coroutine lambda: its by-value parameters live in the coroutine
// frame, while a lambda's captures would go with the sender object.
QCoro::Task<WorkforceJson> sendWithClient(QPointer<OrvelApiClient> client, QString method, QString path,
                                          WorkforceJson body)
{
    // Thrown inside the coroutine, so it reaches the caller at its co_await, as a failed request
    // does.
    if (!client)
        throw OrvelClientDisposedFailure();
    const std::optional<WorkforceJson> payload = std::move(body);
    co_return co_await client->request(method, path, payload);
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
    const WorkforceChange::Sender send = clientSender(host);
    auto *dialog = new AddWorkerDialog(host, send, host->dialogParent());
    co_await WorkerDialogFrame::runUntilGone(dialog);
}

QCoro::Task<std::optional<QString>> runAddCompanyDialog(WorkforceDialogHost *host)
{
    if (!hostShown(host))
        co_return std::nullopt;
    const WorkforceChange::Sender send = clientSender(host);
    auto *dialog = new AddCompanyDialog(host, send, host->dialogParent());
    const std::optional<QVariant> result = co_await WorkerDialogFrame::runUntilGone(dialog);
    // None is returned both for a dialog closed without a result and for a result that cannot be
    // read as text.
    if (!result || !result->canConvert<QString>())
        co_return std::nullopt;
    co_return result->toString();
}

// The person is taken by value, so the dialog works on its own copy and not on the caller's
// object.
QCoro::Task<> runEditWorkerDialog(WorkforceDialogHost *host, WorkforceJson person)
{
    if (!hostShown(host))
        co_return;
    const WorkforceChange::Sender send = clientSender(host);
    auto *dialog = new EditWorkerDialog(host, send, std::move(person), host->dialogParent());
    co_await WorkerDialogFrame::runUntilGone(dialog);
}

QCoro::Task<> runUseExistingWorkerDialog(WorkforceDialogHost *host)
{
    if (!hostShown(host))
        co_return;
    const WorkforceChange::Sender send = clientSender(host);
    auto *dialog = new UseExistingWorkerDialog(host, send, host->dialogParent());
    co_await WorkerDialogFrame::runUntilGone(dialog);
}
