#pragma once

#include "engine_client.h"
#include "win32_window.h"

#include <memory>

// The main window: hosts the engine's view, shown once the first frame is
// drawn.
class EngineWindow final : public Win32Window
{
public:
    explicit EngineWindow(const EngineProject &project);
    ~EngineWindow() override;

protected:
    LRESULT handleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept override;
    bool afterCreate() override;
    void beforeDestroy() override;

private:
    EngineProject m_project;
    std::unique_ptr<ViewController> m_viewController;
};
