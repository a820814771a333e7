#pragma once

// The worker and company dialogs the workforce screen opens. Each shows its
// dialog over host->dialogParent() and completes once the dialog is
// completely gone; the screen refreshes afterwards (a load alone after the
// add-company dialog). Results arriving after the host is gone are dropped.
//
//     co_await runAddWorkerDialog(this);
//     if (self) co_await refreshAll();

#include "workforce_management/workforce_dialog_host.h"
#include "workforce_management/workforce_text.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

// "Add a worker": name, optional reference, active company, crew or trade.
QCoro::Task<> runAddWorkerDialog(WorkforceDialogHost *host);
// "Add company / subcontractor"; gives the new company's ID, or none when the
// dialog was closed without one.
QCoro::Task<std::optional<QString>> runAddCompanyDialog(WorkforceDialogHost *host);
// "Edit worker" for one person object of the host's directory.
QCoro::Task<> runEditWorkerDialog(WorkforceDialogHost *host, WorkforceJson person);
// "Use existing worker": looks a reference up and attaches that person.
QCoro::Task<> runUseExistingWorkerDialog(WorkforceDialogHost *host);
