#pragma once

// A listening local stream socket (AF_UNIX) on the event loop, only for its
// user: the part of QLocalServer the single-instance channel uses, at the
// same place (a name stands for a socket in the temporary folder).

#include <QObject>
#include <QString>

#include <deque>

class QSocketNotifier;
class UnixLocalSocket;

class UnixLocalServer final : public QObject
{
    Q_OBJECT

public:
    explicit UnixLocalServer(QObject *parent = nullptr);
    // Stops listening and removes the socket.
    ~UnixLocalServer() override;

    // The socket's path for `name`: in the temporary folder unless absolute.
    static QString socketPath(const QString &name);
    // Removes a socket left under `name`, as by a copy that crashed.
    static bool removeServer(const QString &name);

    // False when the name is taken or no socket can be made there; the
    // socket only its user may connect to.
    bool listen(const QString &name);
    QString errorString() const { return m_error; }

    // Connections not taken yet, each ours until taken; null when none waits.
    UnixLocalSocket *nextPendingConnection();

signals:
    void newConnection();

private:
    void acceptPending();

    int m_descriptor = -1;
    QString m_path;
    QString m_error;
    QSocketNotifier *m_notifier = nullptr;
    std::deque<UnixLocalSocket *> m_pending;
};
