#pragma once

#include "engine_project.h"
#include "plugin_registrar.h"
#include "window_message.h"

#include <QLibrary>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class EngineView;
class QWidget;

// Runs the application library inside a view. Created idle from a project;
// a ViewController takes it over and starts it.
class Engine final
{
public:
    // Creates the toolkit's application object when the process has none.
    static std::unique_ptr<Engine> create(const EngineProject &project);
    ~Engine();

    Engine(const Engine &) = delete;
    Engine &operator=(const Engine &) = delete;

    const EngineProject &project() const { return m_project; }

    // Loads the application library, finds its entry and runs it with the
    // entry arguments and `view`. On failure prints the reason on standard
    // error and returns false; the engine then stays idle.
    bool run(EngineView *view);
    bool isRunning() const { return m_running; }
    EngineView *view() const;

    // The registrar a plugin library registers its methods on; one per name.
    PluginRegistrar *registrarForPlugin(const QString &registrationName);
    std::optional<QVariant> invokePlatformMethod(const QString &method, const QVariant &argument) const;

    void setNextFrameCallback(std::function<void()> callback);
    void forceRedraw();

    // Qt reads the system's fonts once per process; what can be done later
    // is to lay out and draw again, so fonts the application added since are
    // used everywhere.
    void reloadSystemFonts();

    // The engine needs none of the top-level window's messages on this
    // platform; it reports them as not handled.
    WindowMessageResult handleTopLevelWindowMessage(QWidget *window, WindowMessage message,
                                                    quintptr wparam, qintptr lparam);

    // `relative` against the executable's folder; absolute paths unchanged.
    static QString resolvePath(const QString &relative);

private:
    explicit Engine(const EngineProject &project);

    EngineProject m_project;
    // Never unloaded (deleting the QLibrary leaves the library loaded): the
    // application's static objects and Qt's type registrations may point
    // into it until the process ends.
    std::unique_ptr<QLibrary> m_library;
    std::vector<std::string> m_arguments;
    std::vector<const char *> m_argv;
    QPointer<EngineView> m_view;
    std::map<QString, std::unique_ptr<PluginRegistrar>> m_registrars;
    bool m_running = false;
};
