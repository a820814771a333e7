#pragma once

// A people server in this process on a free loopback port, with one site
// (its ID needs percent-encoding) and one manager who may sign in to it.

#include "people_server.h"
#include "people_store.h"
#include "server_config.h"

#include <QString>

#include <filesystem>
#include <memory>
#include <thread>

class LocalPeopleServer final
{
public:
    static constexpr const char *site = "north/yard 2";
    static constexpr const char *username = "manager";
    static constexpr const char *password = "yard-pass-1";

    LocalPeopleServer();
    ~LocalPeopleServer();

    QString url() const;
    // The switches of the running server ("delayMs", "failStatus", "failPath", "dropAfterApply").
    void setSwitches(const Json &changes);
    // The site's data as the server holds it now.
    Json snapshot();

private:
    std::filesystem::path m_dir;
    std::unique_ptr<PeopleStore> m_store;
    std::unique_ptr<PeopleServer> m_server;
    std::thread m_thread;
    int m_port = 0;
};
