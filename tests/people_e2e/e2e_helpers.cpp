#include "e2e_helpers.h"

#include "api_client/orvel_api_client.h"

namespace e2e {

FakeWorkforceScreen::FakeWorkforceScreen(OrvelApiClient *client, QString siteId)
    : client(client)
    , siteId(std::move(siteId))
    , token(client->token())
{
    setObjectName(QStringLiteral("fake-workforce"));
}

FakeWorkforceFactory::FakeWorkforceFactory()
    : m_saved(PeopleConnectionPage::workforceScreenFactory)
{
    PeopleConnectionPage::workforceScreenFactory = [this](OrvelApiClient *client, const QString &siteId,
                                                          std::function<QCoro::Task<>()>) -> Screen * {
        ++opened;
        return new FakeWorkforceScreen(client, siteId);
    };
}

FakeWorkforceFactory::~FakeWorkforceFactory()
{
    PeopleConnectionPage::workforceScreenFactory = m_saved;
}

} // namespace e2e
