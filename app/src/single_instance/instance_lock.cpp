#include "single_instance/instance_lock.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>

#ifndef Q_OS_WIN
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

InstanceLock::InstanceLock(QString path)
    : m_path(std::move(path))
{
}

#ifdef Q_OS_WIN

InstanceLock::~InstanceLock() = default;

InstanceLock::Outcome InstanceLock::tryLock()
{
    if (!m_lock) {
        m_lock = std::make_unique<QLockFile>(m_path);
        // Stale only when its process is gone, however long it has been running.
        m_lock->setStaleLockTime(0);
    }
    if (m_lock->tryLock(0))
        return Outcome::Taken;
    return m_lock->error() == QLockFile::LockFailedError ? Outcome::Held : Outcome::Failed;
}

#else

namespace {

// What QLockFile writes: process id, program name, host name, machine and
// boot identifiers, one a line.
QByteArray holderText()
{
    return QByteArray::number(QCoreApplication::applicationPid()) + '\n'
           + QFile::encodeName(QFileInfo(QCoreApplication::applicationFilePath()).fileName()) + '\n'
           + QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId() + '\n'
           + QSysInfo::bootUniqueId() + '\n';
}

} // namespace

InstanceLock::~InstanceLock()
{
    if (m_descriptor < 0)
        return;
    // Removed while still held: whoever opens it afterwards makes a new file
    // and sees that the one it locked is gone (see tryLock).
    ::unlink(QFile::encodeName(m_path).constData());
    ::close(m_descriptor);
}

InstanceLock::Outcome InstanceLock::tryLock()
{
    if (m_descriptor >= 0)
        return Outcome::Taken;
    const QByteArray path = QFile::encodeName(m_path);
    for (;;) {
        const int descriptor = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (descriptor < 0)
            return Outcome::Failed;
        if (::flock(descriptor, LOCK_EX | LOCK_NB) < 0) {
            const int error = errno;
            ::close(descriptor);
            if (error == EINTR)
                continue;
            return error == EWOULDBLOCK ? Outcome::Held : Outcome::Failed;
        }
        // The holder before us may have removed the file between our open and
        // our lock: the lock is ours only on the file still at the path.
        struct stat opened{};
        struct stat named{};
        if (::fstat(descriptor, &opened) < 0 || ::stat(path.constData(), &named) < 0
            || opened.st_ino != named.st_ino || opened.st_dev != named.st_dev) {
            ::close(descriptor);
            continue;
        }
        const QByteArray text = holderText();
        // Who holds it is for people and older copies to read; the lock is the
        // flock, so the text need not reach the disk before we go on.
        if (::ftruncate(descriptor, 0) < 0 || ::write(descriptor, text.constData(), std::size_t(text.size())) < 0) {
            // The lock holds all the same.
        }
        m_descriptor = descriptor;
        return Outcome::Taken;
    }
}

#endif
