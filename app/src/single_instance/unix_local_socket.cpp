/*
 * Carries bytes both ways over a non-blocking local stream socket, driven by two notifiers. A
 * descriptor comes from connectToServer() or, for an accepted connection, straight through
 * adopt(), which starts the watching. Incoming bytes gather in a buffer until readAll() takes
 * them; outgoing ones are sent at once as far as the peer takes them, and the rest waits for the
 * write notifier. Apart from the destructor, an adopted descriptor is closed only in close(),
 * which also emits disconnected().
 */
#include "single_instance/unix_local_socket.h"

#include "single_instance/unix_local_server.h"

#include <QPointer>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Runs `emitIt` from the event loop while `socket` lives, as QLocalSocket
// reports the outcome of a connection attempt.
template<typename Emit>
void later(UnixLocalSocket *socket, Emit emitIt)
{
    // Queued, so connectToServer() has returned before a slot hears of the outcome, even when the
    // attempt failed at once.
    QMetaObject::invokeMethod(
        socket,
        [socket = QPointer<UnixLocalSocket>(socket), emitIt] {
            if (socket)
                emitIt(socket.data());
        },
        Qt::QueuedConnection);
}

} // namespace

UnixLocalSocket::UnixLocalSocket(QObject *parent)
    : QObject(parent)
{
}

UnixLocalSocket::~UnixLocalSocket()
{
    // No disconnected() is emitted here, and bytes still waiting to be sent are lost.
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

void UnixLocalSocket::connectToServer(const QString &name)
{
    if (m_state != State::Unconnected)
        return;
    const QByteArray path = UnixLocalServer::socketPath(name).toLocal8Bit();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // A path too long for the address counts as a socket that could not be made: -1 leads to the
    // same errorOccurred().
    const int descriptor = path.size() < qsizetype(sizeof(address.sun_path))
        ? ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0) : -1;
    if (descriptor < 0) {
        later(this, [](UnixLocalSocket *socket) { emit socket->errorOccurred(); });
        return;
    }
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
    int result;
    do
        result = ::connect(descriptor, reinterpret_cast<const sockaddr *>(&address), sizeof(address));
    while (result < 0 && errno == EINTR);
    // A local connection is made at once or not at all (a full queue says
    // EAGAIN): a caller that must reach the server tries again.
    if (result < 0) {
        ::close(descriptor);
        later(this, [](UnixLocalSocket *socket) { emit socket->errorOccurred(); });
        return;
    }
    adopt(descriptor);
    later(this, [](UnixLocalSocket *socket) {
        // The connection may have been closed between the attempt and this queued call;
        // connected() would then be false news.
        if (socket->m_state == State::Connected)
            emit socket->connected();
    });
}

void UnixLocalSocket::adopt(int descriptor)
{
    m_descriptor = descriptor;
    m_state = State::Connected;
    watch();
}

void UnixLocalSocket::watch()
{
    m_readNotifier = new QSocketNotifier(m_descriptor, QSocketNotifier::Read, this);
    connect(m_readNotifier, &QSocketNotifier::activated, this, &UnixLocalSocket::readAvailable);
    m_writeNotifier = new QSocketNotifier(m_descriptor, QSocketNotifier::Write, this);
    // A socket can take data nearly all the time, so an enabled write notifier would fire without
    // pause. It is on only while writePending() has bytes left over.
    m_writeNotifier->setEnabled(false);
    connect(m_writeNotifier, &QSocketNotifier::activated, this, &UnixLocalSocket::writePending);
}

void UnixLocalSocket::readAvailable()
{
    bool ended = false;
    // Compared after the loop, so that bytes left unread from earlier do not cause a signal. A
    // burst of 40000 bytes is read in several chunks but gives one readyRead().
    const qsizetype before = m_readBuffer.size();
    for (;;) {
        char chunk[16384];
        const ssize_t got = ::recv(m_descriptor, chunk, sizeof(chunk), 0);
        if (got > 0) {
            m_readBuffer.append(chunk, got);
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        // Nothing more now (EAGAIN), or the peer closed (0) or failed.
        ended = got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
        break;
    }
    // A slot on readyRead() may delete this object, so `self` is checked before a member is used
    // again. Bytes that came just before the peer closed are thus reported ahead of
    // disconnected().
    const QPointer<UnixLocalSocket> self(this);
    if (m_readBuffer.size() > before)
        emit readyRead();
    // The reader may have closed the socket meanwhile.
    if (self && ended && m_descriptor >= 0)
        close();
}

QByteArray UnixLocalSocket::readAll()
{
    // The buffer is left empty, so the next call returns only what arrived since.
    return std::exchange(m_readBuffer, {});
}

void UnixLocalSocket::write(const QByteArray &data)
{
    if (m_state != State::Connected || data.isEmpty())
        return;
    // New data goes behind what still waits, which keeps the bytes in order.
    m_writeBuffer += data;
    writePending();
}

void UnixLocalSocket::writePending()
{
    // MSG_NOSIGNAL turns a write to a closed peer into an error; without it SIGPIPE would by
    // default end the process.
    while (!m_writeBuffer.isEmpty()) {
        const ssize_t sent = ::send(m_descriptor, m_writeBuffer.constData(), std::size_t(m_writeBuffer.size()),
                                    MSG_NOSIGNAL);
        if (sent > 0) {
            // send() may take only a part: if it takes 4000 of 10000 bytes, the other 6000 stay at
            // the front for the next pass.
            m_writeBuffer.remove(0, sent);
            continue;
        }
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            m_writeNotifier->setEnabled(true);
            return;
        }
        // The peer is gone.
        m_writeBuffer.clear();
        const QPointer<UnixLocalSocket> self(this);
        emit errorOccurred();
        if (self && m_descriptor >= 0)
            close();
        return;
    }
    m_writeNotifier->setEnabled(false);
    // disconnectFromServer() left the closing to this point, where the last byte has been handed
    // to the system.
    if (m_state == State::Closing)
        close();
}

void UnixLocalSocket::disconnectFromServer()
{
    if (m_state != State::Connected)
        return;
    // From here write() ignores new data, while what was queued before still goes out.
    m_state = State::Closing;
    if (m_writeBuffer.isEmpty())
        close();
}

void UnixLocalSocket::abort()
{
    m_writeBuffer.clear();
    if (m_descriptor >= 0)
        close();
}

void UnixLocalSocket::close()
{
    // The notifiers go before the descriptor, so that they never watch a number the system may
    // have given out again. The signal comes last: its slot sees the state Unconnected and may
    // delete this object. The read buffer is kept, so readAll() still works after the close.
    delete std::exchange(m_readNotifier, nullptr);
    delete std::exchange(m_writeNotifier, nullptr);
    ::close(std::exchange(m_descriptor, -1));
    m_state = State::Unconnected;
    emit disconnected();
}
