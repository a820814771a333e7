#pragma once

// The platform's warning sound: the desktop's sound-theme event where there
// is one (freedesktop sound theme through libcanberra on Linux, the system's
// warning sound on Windows), the display's bell otherwise.
class SystemAlertSound final
{
public:
    // What the platform offers; tests install a fake.
    class Backend
    {
    public:
        virtual ~Backend() = default;
        // Asks the desktop to play its warning event; false when it cannot.
        virtual bool playWarningEvent() = 0;
        virtual void bell() = 0;
    };

    // Plays the warning sound once. Never throws; a platform that cannot
    // play anything stays silent.
    static void play();

    // Replaces the platform layer (nullptr restores it); for tests.
    static void setBackend(Backend *backend);

    static constexpr const char *warningEventId = "dialog-warning";
};
