/*
 * Works out the store's folder from a roaming folder, a company and a product name. folderPath
 * joins the parts after cleanName has made the two names usable, and needs no Windows call. On
 * Windows, currentProgramFolder reads the raw parts from the system and the running executable,
 * then hands them to folderPath; when a required part is missing, no path comes back.
 */
#include "store_folder.h"

#include <algorithm>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <knownfolders.h>
#include <objbase.h>
#include <shlobj.h>
#include <winver.h>

#include <vector>
#ifdef _MSC_VER
#pragma comment(lib, "version.lib")
#pragma comment(lib, "shell32.lib")
#pragma comment(lib, "ole32.lib")
#endif
#endif

namespace StoreFolder {

namespace {

bool isForbidden(char16_t c)
{
    return std::u16string_view(u"<>:\"/\\|?*").find(c) != std::u16string_view::npos;
}

// Unicode's White_Space characters (all in the Basic Multilingual Plane).
bool isWhiteSpace(char16_t c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680
        || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F
        || c == 0x205F || c == 0x3000;
}

bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }

} // namespace

std::u16string cleanName(std::u16string_view name)
{
    std::u16string cleaned(name);
    std::replace_if(cleaned.begin(), cleaned.end(), isForbidden, u'_');
    // White space goes before the dots, so that dots hidden behind it are reached: "Acme.. "
    // becomes "Acme". A name of nothing but dots ends up empty.
    while (!cleaned.empty() && isWhiteSpace(cleaned.back()))
        cleaned.pop_back();
    while (!cleaned.empty() && cleaned.back() == u'.')
        cleaned.pop_back();
    // With maxNameLength 255 the last unit kept is at index 254. When that is a high surrogate,
    // its partner at 255 would be cut off, so only 254 units stay.
    if (cleaned.size() > maxNameLength) {
        // Half a surrogate pair would be no valid name.
        const bool splitsPair = isHighSurrogate(cleaned[maxNameLength - 1]);
        cleaned.resize(splitsPair ? maxNameLength - 1 : maxNameLength);
    }
    return cleaned;
}

std::optional<std::u16string> folderPath(std::u16string_view roaming, std::u16string_view company,
                                         std::u16string_view product,
                                         std::u16string_view programName)
{
    // Only the product has a fallback, and programName goes in as it stands, without cleaning.
    std::u16string productFolder = cleanName(product);
    if (productFolder.empty())
        productFolder = programName;
    if (roaming.empty() || productFolder.empty())
        return std::nullopt;

    std::u16string path(roaming);
    if (path.back() != u'\\' && path.back() != u'/')
        path += u'\\';
    const std::u16string companyFolder = cleanName(company);
    if (!companyFolder.empty())
        path += companyFolder + u'\\';
    path += productFolder;
    // The whole path counts, separators included: 260 units pass, 261 do not.
    if (path.size() >= pathLengthLimit)
        return std::nullopt;
    return path;
}

#ifdef _WIN32

namespace {

std::u16string_view asUtf16(const wchar_t *text, std::size_t length)
{
    static_assert(sizeof(wchar_t) == sizeof(char16_t));
    return std::u16string_view(reinterpret_cast<const char16_t *>(text), length);
}

// One string of the version resource; empty when it is in neither table.
std::u16string versionString(const std::vector<unsigned char> &resource, const wchar_t *name)
{
    // The first table that has the string decides, even when its text is empty.
    for (const wchar_t *table : {L"040904e4", L"040904b0"}) {
        const std::wstring query = std::wstring(L"\\StringFileInfo\\") + table + L"\\" + name;
        void *value = nullptr;
        UINT length = 0;
        if (!VerQueryValueW(resource.data(), query.c_str(), &value, &length) || !value)
            continue;
        // The length counts characters and may include the terminating null.
        std::u16string_view text = asUtf16(static_cast<const wchar_t *>(value), length);
        while (!text.empty() && text.back() == u'\0')
            text.remove_suffix(1);
        // A copy, since value points into the caller's resource buffer.
        return std::u16string(text);
    }
    return {};
}

} // namespace

std::optional<std::wstring> currentProgramFolder()
{
    PWSTR roaming = nullptr;
    const HRESULT found = SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DEFAULT, nullptr,
                                               &roaming);
    const std::u16string roamingPath = SUCCEEDED(found) && roaming
        ? std::u16string(asUtf16(roaming, wcslen(roaming))) : std::u16string();
    // The buffer must be freed even when the call failed, and only after roamingPath has copied
    // it. Null is accepted.
    CoTaskMemFree(roaming);
    if (roamingPath.empty())
        return std::nullopt;

    // Long enough for any path Windows hands out.
    std::vector<wchar_t> module(32768);
    const DWORD moduleLength = GetModuleFileNameW(nullptr, module.data(), DWORD(module.size()));
    // A length equal to the buffer size means a truncated path.
    if (moduleLength == 0 || moduleLength >= module.size())
        return std::nullopt;
    const std::u16string_view modulePath = asUtf16(module.data(), moduleLength);
    // Without a separator find_last_of gives npos, and adding 1 wraps to 0, which keeps the whole
    // name. Only the last extension goes: "Tool.v2.exe" gives "Tool.v2".
    std::u16string_view programName = modulePath.substr(modulePath.find_last_of(u"\\/") + 1);
    if (const std::size_t dot = programName.rfind(u'.'); dot != std::u16string_view::npos)
        programName = programName.substr(0, dot);

    // Both stay empty when the executable has no readable version resource; the folder is then
    // programName directly under the roaming folder.
    std::u16string company;
    std::u16string product;
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(module.data(), &handle);
    if (size > 0) {
        std::vector<unsigned char> resource(size);
        if (GetFileVersionInfoW(module.data(), 0, size, resource.data())) {
            company = versionString(resource, L"CompanyName");
            product = versionString(resource, L"ProductName");
        }
    }
    const std::optional<std::u16string> path = folderPath(roamingPath, company, product, programName);
    if (!path)
        return std::nullopt;
    return std::wstring(path->begin(), path->end());
}

#endif

} // namespace StoreFolder
