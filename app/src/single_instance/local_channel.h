#pragma once

// The two ends of the channel a later start reaches the running copy by: on
// Windows QLocalServer's named pipe, elsewhere a socket of our own that does
// not need Qt Network (see unix_local_server.h). Either listens only for
// the user it runs as.

#ifdef Q_OS_WIN
#include <QLocalServer>
#include <QLocalSocket>
using LocalServer = QLocalServer;
using LocalSocket = QLocalSocket;
#else
#include "single_instance/unix_local_server.h"
#include "single_instance/unix_local_socket.h"
using LocalServer = UnixLocalServer;
using LocalSocket = UnixLocalSocket;
#endif

inline LocalServer *newUserOnlyServer()
{
    auto *server = new LocalServer;
#ifdef Q_OS_WIN
    server->setSocketOptions(QLocalServer::UserAccessOption);
#endif
    return server;
}
