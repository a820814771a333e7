// Stands in for the system's dwmapi.dll (loaded in its place through wine's
// DLL overrides): records the title bar attribute the host sets.
#include <windows.h>

#include "stand_in_record.h"

extern "C" __declspec(dllexport) HRESULT WINAPI DwmSetWindowAttribute(HWND, DWORD attribute,
                                                                      LPCVOID value, DWORD size)
{
    const long shown = value && size == sizeof(BOOL) ? long(*static_cast<const BOOL *>(value)) : -1;
    record("dwm-set-window-attribute attribute=%lu value=%ld size=%lu", attribute, shown, size);
    return S_OK;
}
