/*
 * Turns a project description into a running engine and guards each later call to it. The
 * constructor passes the project's strings to the engine and keeps just the controller handle,
 * from which engine() and view() are looked up on demand. When that handle is null the accessors
 * return null, messages count as unhandled and redraws do nothing, so a caller detects failure by
 * checking engine() and view().
 */
#include "engine_client.h"

EngineProject EngineProject::fromBaseDirectory(const std::wstring &base)
{
    EngineProject project;
    project.assetDirectory = base + L"\\assets";
    project.icuDataPath = base + L"\\icudtl.dat";
    project.applicationLibraryPath = base + L"\\app.so";
    return project;
}

ViewController::ViewController(int width, int height, const EngineProject &project)
{
    // These pointers borrow from project.entryArguments, and the properties below borrow from the
    // project and this vector, so both must stay alive and unchanged through OrvelEngineCreate.
    std::vector<const char *> arguments;
    for (const std::string &argument : project.entryArguments)
        arguments.push_back(argument.c_str());
    OrvelEngineProperties properties{};
    properties.assetsPath = project.assetDirectory.c_str();
    properties.icuDataPath = project.icuDataPath.c_str();
    properties.applicationLibraryPath = project.applicationLibraryPath.c_str();
    properties.entryPointName = project.entryPointName.c_str();
    properties.entryArgumentCount = static_cast<int>(arguments.size());
    properties.entryArguments = arguments.data();
    m_controller = OrvelViewControllerCreate(width, height, OrvelEngineCreate(&properties));
}

ViewController::~ViewController()
{
    if (m_controller)
        OrvelViewControllerDestroy(m_controller);
}

OrvelEngineRef ViewController::engine() const
{
    return m_controller ? OrvelViewControllerGetEngine(m_controller) : nullptr;
}

OrvelViewRef ViewController::view() const
{
    return m_controller ? OrvelViewControllerGetView(m_controller) : nullptr;
}

std::optional<LRESULT> ViewController::handleTopLevelWindowMessage(HWND window, UINT message,
                                                                   WPARAM wparam, LPARAM lparam)
{
    LRESULT result = 0;
    // A handled message may well have the result 0, so "not handled" is reported as nullopt
    // instead of a special value.
    if (m_controller
        && OrvelViewControllerHandleTopLevelWindowMessage(m_controller, window, message, wparam,
                                                          lparam, &result))
        return result;
    return std::nullopt;
}

void ViewController::forceRedraw()
{
    if (m_controller)
        OrvelViewControllerForceRedraw(m_controller);
}
