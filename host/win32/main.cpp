// orvel_tracking for Windows: opens the main window "Velmar" and runs the
// application library inside it until the window is closed.

#include "command_line.h"
#include "engine_client.h"
#include "engine_window.h"

#include <windows.h>

#include <io.h>
#include <objbase.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <iostream>
#include <string>
#include <vector>

namespace {

// Standard output and error onto the console, as descriptors 1 and 2; a
// stream that cannot be reopened shares standard output's descriptor.
void reopenStandardStreamsOnConsole()
{
    FILE *unused = nullptr;
    if (freopen_s(&unused, "CONOUT$", "w", stdout) != 0)
        _dup2(_fileno(stdout), 1);
    if (freopen_s(&unused, "CONOUT$", "w", stderr) != 0)
        _dup2(_fileno(stdout), 2);
    std::ios::sync_with_stdio();
    OrvelResyncOutputStreams();
}

// A console of our own, for output while a debugger runs the program.
void createAndAttachConsole()
{
    if (AllocConsole())
        reopenStandardStreamsOnConsole();
}

// A graphical program started from a command prompt gets no standard
// handles, so attaching alone would not bring its output there. Streams
// redirected to a file or pipe keep their handles and are left alone.
void useAttachedConsole()
{
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    if (output == nullptr || output == INVALID_HANDLE_VALUE)
        reopenStandardStreamsOnConsole();
}

// UTF-8 of at most kMaxArgumentUnits units of `text`; empty when it is not
// valid UTF-16 or converts to nothing.
std::string utf8FromWide(const wchar_t *text)
{
    const int units = static_cast<int>(wcsnlen(text, kMaxArgumentUnits));
    if (units == 0)
        return {};
    const int length = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, units, nullptr, 0,
                                           nullptr, nullptr);
    if (length <= 0)
        return {};
    std::string utf8(static_cast<std::size_t>(length), '\0');
    if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, units, utf8.data(), length,
                            nullptr, nullptr) != length)
        return {};
    return utf8;
}

// The arguments after the program path, by the Windows rules, as UTF-8.
std::vector<std::string> commandLineArguments()
{
    int count = 0;
    wchar_t **arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!arguments)
        return {};
    std::vector<std::string> utf8;
    for (int i = 1; i < count; ++i)
        utf8.push_back(utf8FromWide(arguments[i]));
    LocalFree(arguments);
    return utf8;
}

} // namespace

int APIENTRY wWinMain(HINSTANCE, HINSTANCE, wchar_t *, int)
{
    // Started from a command prompt, output goes there; without one only a
    // debugger gets a console.
    if (AttachConsole(ATTACH_PARENT_PROCESS))
        useAttachedConsole();
    else if (IsDebuggerPresent())
        createAndAttachConsole();

    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    EngineProject project = EngineProject::fromBaseDirectory(L"data");
    project.entryArguments = commandLineArguments();

    EngineWindow window(project);
    if (!window.createWindow(L"Velmar", {10, 10}, {1280, 720}))
        return EXIT_FAILURE;
    window.setQuitOnClose(true);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }

    CoUninitialize();
    return EXIT_SUCCESS;
}
