/*
 * Plays one warning sound through a backend: play() asks for the desktop's warning event and rings
 * the bell when that is refused. The platform backend uses MessageBeep on Windows and libcanberra,
 * loaded at run time, elsewhere; setBackend() puts another in its place.
 */
#include "system_sound/system_alert_sound.h"

#include <QApplication>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <canberra.h>
#include <dlfcn.h>
#endif

namespace {

#ifdef Q_OS_WIN

class PlatformBackend final : public SystemAlertSound::Backend
{
public:
    bool playWarningEvent() override { return MessageBeep(MB_ICONWARNING) != 0; }
    void bell() override { QApplication::beep(); }
};

#else

// libcanberra is opened on the first alert rather than linked, so a run
// without alerts never loads it and a machine without it still starts.
class PlatformBackend final : public SystemAlertSound::Backend
{
public:
    ~PlatformBackend() override
    {
        // m_destroy points into the library, so the context has to go before dlclose().
        if (m_context)
            m_destroy(m_context);
        if (m_library)
            dlclose(m_library);
    }

    bool playWarningEvent() override
    {
        if (!open())
            return false;
        // The nullptr ends the list of property pairs. CA_SUCCESS means the request was accepted;
        // the call does not wait for the sound to end.
        return m_play(m_context, 0, CA_PROP_EVENT_ID, SystemAlertSound::warningEventId,
                      CA_PROP_EVENT_DESCRIPTION, "Active alert", nullptr)
               == CA_SUCCESS;
    }

    void bell() override { QApplication::beep(); }

private:
    bool open()
    {
        if (m_context)
            return true;
        // A first attempt that failed is final for this object: later alerts go straight to the
        // bell without searching for the library again.
        if (m_tried)
            return false;
        m_tried = true;
        m_library = dlopen("libcanberra.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!m_library)
            return false;
        // decltype takes only the type from the header's declaration, so no symbol of the library
        // is needed at link time.
        auto create = reinterpret_cast<decltype(&ca_context_create)>(dlsym(m_library, "ca_context_create"));
        auto change = reinterpret_cast<decltype(&ca_context_change_props)>(
            dlsym(m_library, "ca_context_change_props"));
        m_play = reinterpret_cast<decltype(&ca_context_play)>(dlsym(m_library, "ca_context_play"));
        m_destroy = reinterpret_cast<decltype(&ca_context_destroy)>(dlsym(m_library, "ca_context_destroy"));
        if (!create || !change || !m_play || !m_destroy || create(&m_context) != CA_SUCCESS) {
            // A null context keeps playWarningEvent() and the destructor away from pointers that
            // may be missing; the library itself stays open until the destructor.
            m_context = nullptr;
            return false;
        }
        change(m_context, CA_PROP_APPLICATION_NAME, "Velmar", nullptr);
        return true;
    }

    bool m_tried = false;
    void *m_library = nullptr;
    ca_context *m_context = nullptr;
    decltype(&ca_context_play) m_play = nullptr;
    decltype(&ca_context_destroy) m_destroy = nullptr;
};

#endif

// Not owned: an installed backend must outlive its use, until setBackend(nullptr) brings the
// platform's back.
SystemAlertSound::Backend *installedBackend = nullptr;

SystemAlertSound::Backend &backend()
{
    // Built on the first call even when another backend is installed, which costs little: nothing
    // is loaded before playWarningEvent().
    static PlatformBackend platform;
    return installedBackend ? *installedBackend : platform;
}

} // namespace

void SystemAlertSound::play()
{
    try {
        Backend &sound = backend();
        if (!sound.playWarningEvent())
            sound.bell();
    } catch (...) {
        // The sound is a courtesy; failing to play it changes nothing.
    }
}

void SystemAlertSound::setBackend(Backend *backend)
{
    installedBackend = backend;
}
