#pragma once

// The host's thin layer over the engine's embedding interface: the project
// an engine starts with, and the view controller that owns engine and view.

#include "engine_embedding.h"

#include <optional>
#include <string>
#include <vector>

struct EngineProject
{
    std::wstring assetDirectory;
    std::wstring icuDataPath;
    std::wstring applicationLibraryPath;
    std::string entryPointName;              // empty: the engine's default entry
    std::vector<std::string> entryArguments; // UTF-8, in order

    // The layout of an installation: `base` ("data") beside the executable.
    static EngineProject fromBaseDirectory(const std::wstring &base);
};

class ViewController final
{
public:
    // Creates the engine from `project` and starts it in a view of `width` x
    // `height` physical pixels.
    ViewController(int width, int height, const EngineProject &project);
    // Shuts the engine down and destroys the view.
    ~ViewController();

    ViewController(const ViewController &) = delete;
    ViewController &operator=(const ViewController &) = delete;

    // Null when the engine or its view could not be made.
    OrvelEngineRef engine() const;
    OrvelViewRef view() const;

    // The engine's result when it handled the message.
    std::optional<LRESULT> handleTopLevelWindowMessage(HWND window, UINT message, WPARAM wparam,
                                                       LPARAM lparam);
    void forceRedraw();

private:
    OrvelViewControllerRef m_controller = nullptr;
};
