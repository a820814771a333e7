#pragma once

// A cpp-httplib server on 127.0.0.1 serving from its own threads, for tests
// of the HTTP clients. Plain by default; give it a certificate for TLS.

#include <httplib.h>

#include <QString>

#include <memory>
#include <thread>

class LocalHttpServer
{
public:
    LocalHttpServer()
        : m_server(std::make_unique<httplib::Server>())
    {}
    // TLS with the given certificate chain and key (PEM files).
    LocalHttpServer(const QString &certificateFile, const QString &keyFile)
        : m_server(std::make_unique<httplib::SSLServer>(certificateFile.toLocal8Bit().constData(),
                                                         keyFile.toLocal8Bit().constData()))
        , m_tls(true)
    {}
    ~LocalHttpServer() { stop(); }

    httplib::Server &server() { return *m_server; }

    // Binds and serves; returns the port.
    int start()
    {
        m_port = m_server->bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server->listen_after_bind(); });
        // stop() before the server runs would be lost.
        while (!m_server->is_running())
            std::this_thread::yield();
        return m_port;
    }
    void stop()
    {
        if (m_thread.joinable()) {
            m_server->stop();
            m_thread.join();
        }
    }

    int port() const { return m_port; }
    QString url() const
    {
        return QStringLiteral("%1://127.0.0.1:%2").arg(m_tls ? "https" : "http").arg(m_port);
    }

private:
    std::unique_ptr<httplib::Server> m_server;
    bool m_tls = false;
    int m_port = 0;
    std::thread m_thread;
};
