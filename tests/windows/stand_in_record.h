#pragma once

// The stand-ins write what the host asked of them, one line per call, to the
// file named by ORVEL_STAND_IN_RECORD (nothing without it).

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

inline void record(const char *format, ...)
{
    const char *path = std::getenv("ORVEL_STAND_IN_RECORD");
    if (!path || !*path)
        return;
    FILE *file = std::fopen(path, "ab");
    if (!file)
        return;
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(file, format, arguments);
    va_end(arguments);
    std::fputc('\n', file);
    std::fclose(file);
}
