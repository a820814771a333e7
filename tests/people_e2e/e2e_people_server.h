#pragma once

// The people server in this process on a free loopback port, loaded with the
// demonstration seed and a "demo" user with a generated password, as the
// start script sets it up. Serves HTTPS when given a certificate and key.

#include "people_server.h"
#include "people_store.h"
#include "server_config.h"

#include <QString>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>

class E2ePeopleServer final
{
public:
    static constexpr const char *site = "demo-site";
    static constexpr const char *username = "demo";

    // Plain HTTP without a certificate; `requestLog` turns on the server's
    // own log of method, path and status (on stderr).
    explicit E2ePeopleServer(const QString &certificateFile = {}, const QString &keyFile = {},
                             bool requestLog = true);
    ~E2ePeopleServer();
    E2ePeopleServer(const E2ePeopleServer &) = delete;
    E2ePeopleServer &operator=(const E2ePeopleServer &) = delete;

    const QString &password() const { return m_password; }
    int port() const { return m_port; }
    // "<scheme>://<host>:<port>" of the running server.
    QString url(const QString &host = QStringLiteral("127.0.0.1")) const;

    // Stops listening; the port is closed afterwards.
    void stop();

private:
    std::filesystem::path m_dir;
    ServerConfig m_config;
    QString m_password;
    std::unique_ptr<PeopleStore> m_store;
    std::unique_ptr<PeopleServer> m_server;
    std::thread m_thread;
    int m_port = 0;
};
