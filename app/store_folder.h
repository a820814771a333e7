#pragma once

// Where the local store lives on Windows: the roaming application-data folder,
// then the company and product names of the program's version resource. Free
// of Qt, so the Windows host's own checks can build it without the toolkit.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace StoreFolder {

// Longest cleaned name, in UTF-16 units.
inline constexpr std::size_t maxNameLength = 255;
// The folder is used only when its full path is shorter than this.
inline constexpr std::size_t pathLengthLimit = 261;

// A company or product name made fit to be a folder name: each of
// < > : " / \ | ? * becomes '_', trailing white space and then a trailing run
// of dots are dropped, and the result is cut to maxNameLength units (never
// inside a surrogate pair). Empty means there is no usable name.
std::u16string cleanName(std::u16string_view name);

// The store folder under `roaming` from the raw names of the version
// resource: `company` (may be empty: the product folder stands directly in
// `roaming`) and `product` (when empty after cleaning, `programName`, the
// executable's file name without its extension, is used). Absent when there
// is no product folder name or the path is not shorter than pathLengthLimit.
std::optional<std::u16string> folderPath(std::u16string_view roaming, std::u16string_view company,
                                         std::u16string_view product,
                                         std::u16string_view programName);

#ifdef _WIN32
// The folder for the running program, from FOLDERID_RoamingAppData and the
// version resource of its executable (language 0409, code page 04e4 first,
// then 04b0). Absent when either cannot be determined.
std::optional<std::wstring> currentProgramFolder();
#endif

} // namespace StoreFolder
