// Opens the workforce screen after a successful sign-in.

#include "api_client/orvel_api_client.h"
#include "people_connection/people_connection_page.h"
#include "workforce_management/workforce_management_page.h"

#include <QCoreApplication>

namespace {

Screen *makeWorkforceScreen(OrvelApiClient *client, const QString &siteId,
                            std::function<QCoro::Task<>()> onWorkforceChanged)
{
    return new WorkforceManagementPage(client, siteId, std::move(onWorkforceChanged));
}

void installWorkforceScreen()
{
    if (!PeopleConnectionPage::workforceScreenFactory)
        PeopleConnectionPage::workforceScreenFactory = makeWorkforceScreen;
}

// Set when the library loads, and again when the application object is made
// in case the hook's own initialisation ran after ours.
const bool installedAtLoad = (installWorkforceScreen(), true);

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installWorkforceScreen)
