#pragma once

// "People": signs the site manager in to the people server and opens the
// workforce screen for one site. Each attempt makes a new OrvelApiClient;
// the signed-in client is handed to the workforce screen and owned here:
// released when this screen closes or a later sign-in succeeds.

#include "api_client/orvel_api_client.h"
#include "ui/screen.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class BusyIndicator;
class LimitedTextField;
class OrvelApiClient;
class QLabel;
class QPushButton;

class PeopleConnectionPage final : public Screen
{
    Q_OBJECT

public:
    // Builds the workforce screen pushed after a sign-in: the signed-in
    // client (owned by this page, valid while the workforce screen is open;
    // hold it in a QPointer), the trimmed site ID, and an onWorkforceChanged
    // step that does nothing. Set once by the workforce area; while unset a
    // sign-in ends with the sign-in failure message.
    using WorkforceScreenFactory = std::function<Screen *(
        OrvelApiClient *client, const QString &siteId, std::function<QCoro::Task<>()> onWorkforceChanged)>;
    static WorkforceScreenFactory workforceScreenFactory;

    // Options of the clients the page makes. The product leaves them as they
    // are; tests set e.g. a test certificate authority.
    static OrvelApiClientOptions clientOptions;

    static constexpr const char *invalidAddressMessage
        = "Enter a valid HTTPS server address. HTTP is available only for localhost.";
    static constexpr const char *missingInputMessage = "Enter the site ID, username and password.";
    static constexpr const char *signInFailedMessage
        = "Could not sign in. Check the server address, site and credentials.";

    explicit PeopleConnectionPage(const QString &serverAddress, QWidget *parent = nullptr);
    ~PeopleConnectionPage() override;

    // The sign-in action of the button.
    QCoro::Task<> connect();

    bool isBusy() const { return m_busy; }
    std::optional<QString> error() const { return m_error; }
    // The client last handed to the workforce screen, if any.
    OrvelApiClient *client() const { return m_client.get(); }

    LimitedTextField *serverField() const { return m_server; }
    LimitedTextField *siteField() const { return m_site; }
    LimitedTextField *usernameField() const { return m_username; }
    LimitedTextField *passwordField() const { return m_password; }
    QPushButton *signInButton() const { return m_signIn; }
    BusyIndicator *busyIndicator() const { return m_busyIndicator; }

protected:
    void showEvent(QShowEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    struct ClientRelease
    {
        void operator()(OrvelApiClient *client) const;
    };
    using OwnedClient = std::unique_ptr<OrvelApiClient, ClientRelease>;

    void setBusy(bool busy);
    void setError(const std::optional<QString> &error);
    void refresh();
    void focusFirstEmptyField();

    LimitedTextField *m_server = nullptr;
    LimitedTextField *m_site = nullptr;
    LimitedTextField *m_username = nullptr;
    LimitedTextField *m_password = nullptr;
    QLabel *m_errorLabel = nullptr;
    QPushButton *m_signIn = nullptr;
    BusyIndicator *m_busyIndicator = nullptr;

    bool m_busy = false;
    bool m_shown = false;
    std::optional<QString> m_error;
    OwnedClient m_client;
};
