#pragma once

// What the worker and company dialogs need from the workforce screen that
// opens them: the signed-in client, the site, the screen's current directory
// (read afresh each time a dialog draws, so a reload shows at once) and the
// add-company step, which reloads the screen's directory.

#include "workforce_management/workforce_directory.h"

#include <QCoro/QCoroTask>
#include <QtGlobal>
#include <QString>

#include <optional>

class OrvelApiClient;

// A change the server confirmed: what was saved, in the user's words, and
// the worker it concerns (by ID, else by reference; both empty for none).
struct WorkforceConfirmation
{
    QString text;
    QString personId;
    QString personRef;
};
class QObject;
class QWidget;

class WorkforceDialogHost
{
public:
    virtual ~WorkforceDialogHost() = default;

    virtual OrvelApiClient *client() const = 0;
    virtual QString siteId() const = 0;
    // The screen's directory as it is now; null before the first good load.
    virtual const WorkforceDirectory *currentDirectory() const = 0;
    // The widget dialogs are shown over, with the screen's theme.
    virtual QWidget *dialogParent() const = 0;
    // The object whose life decides whether results are still wanted.
    virtual QObject *hostObject() = 0;
    // Shows the add-company dialog; when it is gone, reloads the directory
    // (load alone, no refresh callback) and gives the new company's ID.
    virtual QCoro::Task<std::optional<QString>> addContractor() = 0;
    // Told just before a dialog closes after a confirmed change; the host
    // says so once it has reloaded.
    virtual void changeConfirmed(const WorkforceConfirmation &confirmation) { Q_UNUSED(confirmation); }
};
