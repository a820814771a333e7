#include "e2e_people_server.h"

#include "password_hasher.h"

#include <chrono>
#include <fstream>
#include <random>
#include <stdexcept>

E2ePeopleServer::E2ePeopleServer(const QString &certificateFile, const QString &keyFile, bool requestLog)
{
    if (!PasswordHasher::initialise())
        throw std::runtime_error("crypto library failed");
    std::random_device random;
    m_dir = std::filesystem::temp_directory_path() / ("people-e2e-test-" + std::to_string(random()));
    std::filesystem::create_directories(m_dir);
    m_config.port = 0;
    m_config.dbPath = (m_dir / "people.db").string();
    m_config.tlsCert = certificateFile.toStdString();
    m_config.tlsKey = keyFile.toStdString();
    m_config.logRequests = requestLog;

    std::ifstream seed(PEOPLE_SERVER_SEED);
    if (!seed)
        throw std::runtime_error("cannot read the demonstration seed");
    m_store = std::make_unique<PeopleStore>(m_config.dbPath);
    m_store->loadSeed(Json::parse(seed));
    const std::string password = PasswordHasher::randomPassword();
    m_password = QString::fromStdString(password);
    m_store->putUser(username, PasswordHasher::hash(password), {site});

    m_server = std::make_unique<PeopleServer>(m_config, *m_store);
    m_port = m_server->bind();
    m_thread = std::thread([this] { m_server->run(); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!m_server->isRunning() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (!m_server->isRunning())
        throw std::runtime_error("people server did not start");
}

E2ePeopleServer::~E2ePeopleServer()
{
    stop();
    m_store.reset();
    std::error_code ignored;
    std::filesystem::remove_all(m_dir, ignored);
}

QString E2ePeopleServer::url(const QString &host) const
{
    return QStringLiteral("%1://%2:%3").arg(m_config.useTls() ? "https" : "http", host).arg(m_port);
}

void E2ePeopleServer::stop()
{
    if (m_server)
        m_server->stop();
    if (m_thread.joinable())
        m_thread.join();
    m_server.reset();
}
