#pragma once

// One running copy per user profile: the copies that use one data folder
// overwrite each other's store. The first start holds a lock file in the data
// folder and listens on a local socket; a later start hands its arguments to
// it over that socket and ends, and the running copy brings its window to
// the front. A lock left by a copy that crashed is taken over. On Linux the
// channel is a socket of our own (UnixLocalServer), so that Qt Network is not
// loaded at every start; on Windows QLocalServer's named pipe.

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class InstanceLock;
#ifdef Q_OS_WIN
class QLocalServer;
using LocalServer = QLocalServer;
#else
class UnixLocalServer;
using LocalServer = UnixLocalServer;
#endif

class SingleInstance final : public QObject
{
    Q_OBJECT

public:
    enum class Claim {
        First,      // this process is the running copy (or no lock could be made)
        HandedOver, // another copy runs and took the arguments
        NoAnswer,   // another copy holds the lock but did not answer in time
    };

    static constexpr const char *lockFileName = "orvel.lock";
    // How long a later start tries to reach the running copy.
    static constexpr int handoverMilliseconds = 3000;

    // Decides once per process for the data folder `folder`: later calls in
    // the same process answer First at once.
    static QCoro::Task<Claim> claim(QString folder, QStringList arguments);
    // The running copy's object once claim() answered First with a lock; null
    // otherwise. It lives until the end of the process.
    static SingleInstance *current();

    // The local socket's name for a data folder: the same for every copy
    // that uses the folder, different for other folders (other users).
    static QString serverName(const QString &folder);

    // Tests only: release the lock and forget the claim, as at the end of a
    // process.
    static void releaseForTesting();

signals:
    // A later start handed over its arguments (the program path left out).
    void activated(const QStringList &arguments);

private:
    SingleInstance(std::unique_ptr<InstanceLock> lock, LocalServer *server);
    ~SingleInstance() override;

    void accept();

    std::unique_ptr<InstanceLock> m_lock;
    LocalServer *m_server = nullptr;
};
