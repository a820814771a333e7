#pragma once

#include <cstddef>
#include <string_view>

// Every JSON text we read (the local store, floor plans, alert lists, the
// people server's replies, the server's request bodies) is checked against
// this before it is turned into a tree. Real documents nest a few levels;
// anything deeper comes from a damaged or hostile text, and building,
// copying or freeing such a tree recurses that deep.
inline constexpr int jsonNestingLimit = 512;

// True when the text opens more than `limit` arrays and objects inside each
// other anywhere. Brackets inside strings do not count; the text need not be
// valid JSON (the parser judges that afterwards).
inline bool jsonNestedDeeperThan(std::string_view text, int limit = jsonNestingLimit)
{
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit)
                return true;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return false;
}
