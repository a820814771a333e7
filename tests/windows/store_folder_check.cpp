// Checks the store folder computed from this program's own version resource:
//   store_folder_check EXPECTED
// succeeds when the folder is the roaming application-data folder, a
// backslash and EXPECTED (UTF-8), and prints the folder either way.
#include "store_folder.h"

#include <windows.h>
#include <knownfolders.h>
#include <objbase.h>
#include <shlobj.h>

#include <cstdio>
#include <string>

namespace {

std::string utf8(const std::wstring &text)
{
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0,
                                           nullptr, nullptr);
    std::string out(std::size_t(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), out.data(), length, nullptr,
                        nullptr);
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: store_folder_check EXPECTED\n");
        return 2;
    }
    PWSTR roaming = nullptr;
    if (FAILED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &roaming))) {
        std::fprintf(stderr, "no roaming application-data folder\n");
        return 1;
    }
    const std::string expected = utf8(roaming) + "\\" + argv[1];
    CoTaskMemFree(roaming);

    const std::optional<std::wstring> folder = StoreFolder::currentProgramFolder();
    const std::string found = folder ? utf8(*folder) : std::string("(none)");
    std::printf("%s\n", found.c_str());
    if (found != expected) {
        std::fprintf(stderr, "store folder %s, expected %s\n", found.c_str(), expected.c_str());
        return 1;
    }
    return 0;
}
