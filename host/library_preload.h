#pragma once

// Loads a shared library on a thread of its own while the main thread goes
// on, so that a later load of the same file (QLibrary, dlopen) finds it
// mapped, relocated and initialised. A library that cannot be loaded is left
// to the later load to report.

#include <QByteArray>

#include <thread>

class LibraryPreload final
{
public:
    explicit LibraryPreload(const QByteArray &path);
    // Waits for the thread and drops its reference: a later load keeps the
    // library loaded.
    ~LibraryPreload();
    LibraryPreload(const LibraryPreload &) = delete;
    LibraryPreload &operator=(const LibraryPreload &) = delete;

    // Waits until the library is loaded (or could not be).
    void wait();

    // Runs the library's function `symbol` (no arguments) on a thread of its
    // own, after the load; nothing when the library or the function is
    // missing.
    void runOnThread(const char *symbol);

private:
    std::thread m_thread;
    std::thread m_runner;
    void *m_handle = nullptr;
};
