#pragma once

// The lock file one running copy holds in its data folder. On Linux an
// advisory lock on the file (flock) that the system drops with the process,
// however it ends, so a copy that crashed leaves nothing to clear up; the
// file says which process holds it, as QLockFile writes it (a copy that
// still uses QLockFile takes it for a live lock). Taking it writes nothing
// to the disk before it returns. On Windows, QLockFile.

#include <QString>

#include <memory>

class QLockFile;

class InstanceLock final
{
public:
    enum class Outcome {
        Taken,   // this process holds the lock
        Held,    // another live process holds it
        Failed,  // no lock file can be made here
    };

    explicit InstanceLock(QString path);
    // Releases the lock and removes the file.
    ~InstanceLock();
    InstanceLock(const InstanceLock &) = delete;
    InstanceLock &operator=(const InstanceLock &) = delete;

    // One attempt, without waiting.
    Outcome tryLock();

private:
    QString m_path;
#ifdef Q_OS_WIN
    std::unique_ptr<QLockFile> m_lock;
#else
    int m_descriptor = -1;
#endif
};
