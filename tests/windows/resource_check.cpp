// Checks the resources of the host program:
//   resource_check PATH-TO-orvel_tracking.exe
// prints one line per fault and fails when there is any.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

int faults = 0;

// Counts the fault and lets the run go on, so one run can list several. A check returns through it
// when nothing further can be read.
void fault(const std::string &what)
{
    std::fprintf(stderr, "resource fault: %s\n", what.c_str());
    ++faults;
}

// A length of -1 makes the conversion count the closing null: for "abc" the first call gives 4 and
// the string gets 3 characters. The second call writes that null over the string's own terminator.
// If the first call fails, the result is empty.
std::string utf8(const wchar_t *text)
{
    const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(std::size_t(length > 0 ? length - 1 : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), length, nullptr, nullptr);
    return out;
}

#pragma pack(push, 2)
// Two-byte packing keeps an entry at its stored 14 bytes, with id at offset 12. Default alignment
// would pad it to 16, and entries after the first would be read from the wrong place.
struct IconDirectoryEntry
{
    BYTE width;
    BYTE height;
    BYTE colours;
    BYTE reserved;
    WORD planes;
    WORD bitCount;
    DWORD bytes;
    WORD id;
};
struct IconDirectory
{
    WORD reserved;
    WORD type;
    WORD count;
    // Only the first entry is declared; count says how many the resource holds.
    IconDirectoryEntry entries[1];
};
#pragma pack(pop)

void checkIcons(HMODULE program)
{
    HRSRC found = FindResourceW(program, MAKEINTRESOURCEW(101), MAKEINTRESOURCEW(14)); // RT_GROUP_ICON
    if (!found)
        return fault("no icon group 101");
    // The pointer leads into the loaded module: it needs no freeing, but must not be used after
    // wmain calls FreeLibrary.
    const auto *directory = static_cast<const IconDirectory *>(LockResource(LoadResource(program, found)));
    std::set<int> sizes;
    for (int i = 0; i < directory->count; ++i) {
        const IconDirectoryEntry &entry = directory->entries[i];
        // A byte ends at 255, so the icon format stores 256 as 0.
        const int width = entry.width == 0 ? 256 : entry.width;
        const int height = entry.height == 0 ? 256 : entry.height;
        if (width != height)
            fault("icon image " + std::to_string(width) + "x" + std::to_string(height) + " not square");
        if (!FindResourceW(program, MAKEINTRESOURCEW(entry.id), MAKEINTRESOURCEW(3))) // RT_ICON
            fault("icon image " + std::to_string(entry.id) + " missing");
        sizes.insert(width);
    }
    const std::set<int> expected = {16, 20, 24, 32, 40, 48, 64, 96, 128, 256};
    // The count is compared too because the set hides repeats: eleven images with 16 twice would
    // still give the expected set.
    if (directory->count != 10 || sizes != expected)
        fault("icon group 101 has " + std::to_string(directory->count) + " images, not the ten sizes 16 to 256");
}

void checkManifest(HMODULE program)
{
    HRSRC found = FindResourceW(program, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24)); // RT_MANIFEST
    if (!found)
        return fault("no manifest");
    // The text is not counted on to end in a null, so its length comes from SizeofResource.
    const std::string text(static_cast<const char *>(LockResource(LoadResource(program, found))),
                           SizeofResource(program, found));
    // A plain text search, not XML parsing: the same attribute in single quotes would be reported
    // as lacking.
    for (const char *needed : {"level=\"asInvoker\"", ">PerMonitorV2<",
                               "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"}) {
        if (text.find(needed) == std::string::npos)
            fault(std::string("manifest lacks ") + needed);
    }
}

void checkVersion(const wchar_t *path)
{
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(path, &handle);
    std::vector<unsigned char> resource(size);
    if (size == 0 || !GetFileVersionInfoW(path, 0, size, resource.data()))
        return fault("no version resource");

    void *value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(resource.data(), L"\\", &value, &length) || length < sizeof(VS_FIXEDFILEINFO))
        return fault("no fixed version");
    const auto *fixed = static_cast<const VS_FIXEDFILEINFO *>(value);
    // Each pointer is used as a pair: in VS_FIXEDFILEINFO the LS member directly follows its MS
    // member, so version[1] reads it.
    for (const DWORD *version : {&fixed->dwFileVersionMS, &fixed->dwProductVersionMS}) {
        // MAKELONG takes the low word first: (24, 0) is 0.24 and (2427, 27) is 27.2427.
        if (version[0] != MAKELONG(24, 0) || version[1] != MAKELONG(2427, 27))
            fault("numeric version is not 0.24.27.2427");
    }

    // The length test comes before the reads, so that both words are there. Only the first
    // language pair is looked at.
    if (!VerQueryValueW(resource.data(), L"\\VarFileInfo\\Translation", &value, &length) || length < 4
        || static_cast<const WORD *>(value)[0] != 0x0409 || static_cast<const WORD *>(value)[1] != 1252)
        fault("translation is not English (United States), code page 1252");

    const struct
    {
        const wchar_t *name;
        const char *expected;
    } strings[] = {
        {L"CompanyName", "com.brelmo.orvel"},
        {L"FileDescription", "orvel_tracking"},
        {L"InternalName", "orvel_tracking"},
        {L"ProductName", "orvel_tracking"},
        {L"OriginalFilename", "orvel_tracking.exe"},
        {L"FileVersion", "0.24.27+2427"},
        {L"ProductVersion", "0.24.27+2427"},
    };
    for (const auto &string : strings) {
        // 040904e4 is the pair checked above in hexadecimal: language 0409, and 1252 is 04e4.
        const std::wstring query = std::wstring(L"\\StringFileInfo\\040904e4\\") + string.name;
        if (!VerQueryValueW(resource.data(), query.c_str(), &value, &length))
            fault(utf8(string.name) + " missing");
        else if (utf8(static_cast<const wchar_t *>(value)) != string.expected)
            fault(utf8(string.name) + " is \"" + utf8(static_cast<const wchar_t *>(value)) + "\"");
    }
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: resource_check PROGRAM\n");
        return 2;
    }
    // Mapped as data, the program gives up its resources without its code being run.
    HMODULE program = LoadLibraryExW(argv[1], nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!program) {
        std::fprintf(stderr, "cannot open %s\n", utf8(argv[1]).c_str());
        return 1;
    }
    checkIcons(program);
    checkManifest(program);
    FreeLibrary(program);
    // Takes the path, not the module, so it can run after FreeLibrary.
    checkVersion(argv[1]);
    std::printf("%d resource faults\n", faults);
    return faults == 0 ? 0 : 1;
}
