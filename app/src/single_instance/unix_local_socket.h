#pragma once

// One end of a local stream socket (AF_UNIX) on the event loop: the part of
// QLocalSocket the single-instance channel uses, without loading Qt Network
// and what it pulls in (Kerberos, the proxy resolver) at every start.

#include <QByteArray>
#include <QObject>
#include <QString>

class QSocketNotifier;

class UnixLocalSocket final : public QObject
{
    Q_OBJECT

public:
    enum class State { Unconnected, Connected, Closing };

    explicit UnixLocalSocket(QObject *parent = nullptr);
    ~UnixLocalSocket() override;

    // Connects to the server listening under `name` (see
    // UnixLocalServer::socketPath); connected() or errorOccurred() follows
    // from the event loop.
    void connectToServer(const QString &name);

    // Queues `data`; what the peer does not take at once goes out as it reads.
    void write(const QByteArray &data);
    QByteArray readAll();
    // Closes once everything written has gone out.
    void disconnectFromServer();
    // Closes at once, dropping what was not sent.
    void abort();
    State state() const { return m_state; }

signals:
    void connected();
    void readyRead();
    void disconnected();
    void errorOccurred();

private:
    friend class UnixLocalServer;
    // An accepted connection.
    void adopt(int descriptor);
    void watch();
    void readAvailable();
    void writePending();
    void close();

    int m_descriptor = -1;
    State m_state = State::Unconnected;
    QSocketNotifier *m_readNotifier = nullptr;
    QSocketNotifier *m_writeNotifier = nullptr;
    QByteArray m_readBuffer;
    QByteArray m_writeBuffer;
};
