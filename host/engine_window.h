#pragma once

#include "engine_project.h"
#include "win32_window.h"

#include <memory>

class ViewController;

// The main window: hosts the engine's view, shown once the first frame is
// drawn.
class EngineWindow final : public Win32Window
{
public:
    explicit EngineWindow(const EngineProject &project);
    ~EngineWindow() override;

protected:
    qintptr handleMessage(PlatformWindow *window, WindowMessage message, quintptr wparam,
                          qintptr lparam) override;
    bool afterCreate() override;
    void beforeDestroy() override;

private:
    EngineProject m_project;
    std::unique_ptr<ViewController> m_viewController;
};
