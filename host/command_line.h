#pragma once

#include <string>
#include <string_view>
#include <vector>

// The longest argument, in UTF-16 code units, that is converted; the rest is
// not read.
inline constexpr std::size_t kMaxArgumentUnits = 32767;

// UTF-8 form of a UTF-16 argument (at most kMaxArgumentUnits units read).
// Text that is not valid UTF-16 (an unpaired surrogate) becomes empty.
std::string utf8FromUtf16(std::u16string_view text);

// Entry arguments from a command line split into UTF-16 arguments: the
// program path is dropped, the rest converted in order.
std::vector<std::string> entryArgumentsFromUtf16(const std::vector<std::u16string> &commandLine);

// Entry arguments from main's argv: the program path is dropped; the rest
// is passed on byte for byte (UTF-8 on a UTF-8 system), in order.
std::vector<std::string> entryArgumentsFromArgv(int argc, const char *const *argv);
