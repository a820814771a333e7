/*
 * Loads an application library and hands it a view to build its interface in. A project supplies
 * the paths and entry arguments, create() makes sure the application object exists before the
 * engine does, and run() resolves the library, calls its entry and records the view. Frame
 * callbacks, redraws and font relayout go through that recorded view and do nothing while there is
 * none. Method calls from the application are looked up in the registrars, which do not depend on
 * the view.
 */
#include "engine.h"

#include "app_entry.h"
#include "engine_platform.h"
#include "engine_view.h"

#include <QApplication>
#include <QDir>
#include <QWidget>

#include <cstdio>

EngineProject EngineProject::fromBaseDirectory(const QString &base)
{
    EngineProject project;
    project.assetDirectory = base + QStringLiteral("/assets");
    project.icuDataPath = base + QStringLiteral("/icudtl.dat");
    project.applicationLibraryPath = base + QStringLiteral("/app.so");
    return project;
}

std::unique_ptr<Engine> Engine::create(const EngineProject &project)
{
    EnginePlatform::ensureApplication();
    return std::unique_ptr<Engine>(new Engine(project));
}

Engine::Engine(const EngineProject &project)
    : m_project(project)
{
}

Engine::~Engine() = default;

EngineView *Engine::view() const
{
    return m_view;
}

QString Engine::resolvePath(const QString &relative)
{
    if (QDir::isAbsolutePath(relative))
        return QDir::cleanPath(relative);
    // With the executable in /opt/site, "data/app.so" becomes /opt/site/data/app.so, whatever the
    // current working directory is.
    return QDir::cleanPath(EnginePlatform::executableDirectory() + QLatin1Char('/') + relative);
}

bool Engine::run(EngineView *view)
{
    if (m_running || !view)
        return false;
    const QString path = resolvePath(m_project.applicationLibraryPath);
    const QByteArray entryName = m_project.entryPointName.isEmpty()
        ? QByteArray(ORVEL_APP_ENTRY_SYMBOL) : m_project.entryPointName.toUtf8();

    auto library = std::make_unique<QLibrary>(path);
    if (!library->load()) {
        std::fprintf(stderr, "orvel_engine: cannot load the application library %s: %s\n",
                     qPrintable(path), qPrintable(library->errorString()));
        return false;
    }
    const auto entry = reinterpret_cast<OrvelAppEntry>(library->resolve(entryName.constData()));
    if (!entry) {
        std::fprintf(stderr, "orvel_engine: the application library %s has no entry %s\n",
                     qPrintable(path), entryName.constData());
        m_library = std::move(library); // stays loaded; see m_library
        return false;
    }
    m_library = std::move(library);

    // The entry may keep the pointers; they live as long as the engine.
    m_arguments = m_project.entryArguments;
    // The pointers refer into m_arguments, so they are collected only after that vector has its
    // final content. The closing null is not counted in argc: two arguments give argc 2 and three
    // slots.
    m_argv.clear();
    for (const std::string &argument : m_arguments)
        m_argv.push_back(argument.c_str());
    m_argv.push_back(nullptr);

    // Set before the entry runs, so engine calls made during it already reach the view; a nonzero
    // result clears it again.
    m_view = view;
    const int result = entry(static_cast<int>(m_arguments.size()), m_argv.data(), view);
    if (result != 0) {
        std::fprintf(stderr, "orvel_engine: the application entry in %s failed with %d\n",
                     qPrintable(path), result);
        m_view = nullptr;
        return false;
    }
    m_running = true;
    return true;
}

PluginRegistrar *Engine::registrarForPlugin(const QString &registrationName)
{
    // A new name first gets an empty slot, filled below. Registrars live on the heap, so pointers
    // handed out earlier stay valid as the map grows.
    auto &registrar = m_registrars[registrationName];
    if (!registrar)
        registrar = std::make_unique<PluginRegistrar>(registrationName);
    return registrar.get();
}

std::optional<QVariant> Engine::invokePlatformMethod(const QString &method, const QVariant &argument) const
{
    // The map is ordered by registration name, so if two registrars offer the same method, the one
    // whose name sorts first answers, regardless of which registered earlier.
    for (const auto &[name, registrar] : m_registrars) {
        if (registrar->hasMethod(method))
            return registrar->invoke(method, argument);
    }
    return std::nullopt;
}

void Engine::setNextFrameCallback(std::function<void()> callback)
{
    if (m_view)
        m_view->setNextFrameCallback(std::move(callback));
}

void Engine::forceRedraw()
{
    if (m_view)
        m_view->forceRedraw();
}

void Engine::reloadSystemFonts()
{
    if (!m_view)
        return;
    // The search is recursive, so nested widgets also have their layouts told that size hints may
    // have changed.
    const QList<QWidget *> widgets = m_view->findChildren<QWidget *>();
    for (QWidget *widget : widgets)
        widget->updateGeometry();
    m_view->updateGeometry();
    m_view->update();
}

WindowMessageResult Engine::handleTopLevelWindowMessage(QWidget *, WindowMessage, quintptr, qintptr)
{
    return {};
}
