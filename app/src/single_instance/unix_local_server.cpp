/*
 * Binds a non-blocking stream socket to a path in the file system and turns arriving connections
 * into UnixLocalSocket objects that wait in a queue. Once listen() has succeeded, the read
 * notifier calls acceptPending(), which fills the queue and emits newConnection(); the receiver
 * then empties it through nextPendingConnection(). A socket file still lying at the path makes
 * listen() fail, so removeServer() has to come first in that case.
 */
#include "single_instance/unix_local_server.h"

#include "single_instance/unix_local_socket.h"

#include <QDir>
#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

UnixLocalServer::UnixLocalServer(QObject *parent)
    : QObject(parent)
{
}

UnixLocalServer::~UnixLocalServer()
{
    // After a failed listen() the path may belong to another process, so only a server that did
    // listen unlinks it.
    if (m_descriptor < 0)
        return;
    ::close(m_descriptor);
    ::unlink(QFile::encodeName(m_path).constData());
}

QString UnixLocalServer::socketPath(const QString &name)
{
    return QDir::isAbsolutePath(name) ? name : QDir::tempPath() + QLatin1Char('/') + name;
}

bool UnixLocalServer::removeServer(const QString &name)
{
    return ::unlink(QFile::encodeName(socketPath(name)).constData()) == 0;
}

bool UnixLocalServer::listen(const QString &name)
{
    if (m_descriptor >= 0)
        return false;
    const QString path = socketPath(name);
    const QByteArray encoded = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The length must stay below the array's size to leave room for the closing zero, which the
    // zero-filled address supplies: with the 108 bytes of Linux, 107 is the longest path.
    if (encoded.size() >= qsizetype(sizeof(address.sun_path))) {
        m_error = QStringLiteral("the socket's path is too long: ") + path;
        return false;
    }
    std::memcpy(address.sun_path, encoded.constData(), std::size_t(encoded.size()));
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (descriptor < 0) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    // Only its user may connect: the mode is set before anyone can (a
    // socket that does not listen yet refuses every connection).
    if (::bind(descriptor, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) < 0) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        ::close(descriptor);
        return false;
    }
    if (::chmod(encoded.constData(), S_IRWXU) < 0 || ::listen(descriptor, 50) < 0) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        ::close(descriptor);
        ::unlink(encoded.constData());
        return false;
    }
    m_descriptor = descriptor;
    m_path = path;
    m_notifier = new QSocketNotifier(m_descriptor, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &UnixLocalServer::acceptPending);
    return true;
}

UnixLocalSocket *UnixLocalServer::nextPendingConnection()
{
    if (m_pending.empty())
        return nullptr;
    UnixLocalSocket *socket = m_pending.front();
    m_pending.pop_front();
    return socket;
}

void UnixLocalServer::acceptPending()
{
    bool accepted = false;
    for (;;) {
        const int descriptor = ::accept4(m_descriptor, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (descriptor < 0) {
            // A client that gave up before it was accepted says nothing about the next one in the
            // queue, so the loop goes on; EAGAIN, an empty queue, ends it.
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            break;
        }
        // The server is the parent, so a connection nobody takes is deleted with it; a taken one
        // stays its child too unless the receiver gives it another parent.
        auto *socket = new UnixLocalSocket(this);
        socket->adopt(descriptor);
        m_pending.push_back(socket);
        accepted = true;
    }
    // One signal stands for the whole batch: three waiting clients give one newConnection(), so
    // the receiver has to take connections until it gets null.
    if (accepted)
        emit newConnection();
}
