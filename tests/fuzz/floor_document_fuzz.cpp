// Reads arbitrary stored texts as a floor plan. Whatever the text, reading
// and writing must not crash, the written state must read back fully, and
// reading it again must give the same state. Also checks that number text
// reads back to the exact value.

#include "floor_editor/floor_plan_document.h"
#include "floor_editor/number_text.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void fail(const char *what, const std::string &detail)
{
    std::fprintf(stderr, "%s\n%s\n", what, detail.c_str());
    std::abort();
}

void checkStateIsStable(const FloorPlanLoad &load)
{
    const std::string state = load.document.stateUtf8();
    const FloorPlanLoad again = FloorPlanDocument::takeOver(state);
    if (again.readFailed)
        fail("written state does not read back", state);
    if (again.document.stateUtf8() != state)
        fail("state changes on reading it again", state + "\n" + again.document.stateUtf8());
    if (again.document.items().size() != load.document.items().size()
        || again.document.zones().size() != load.document.zones().size())
        fail("elements lost on reading the state again", state);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char *>(data), size);

    // The store hands over texts; invalid UTF-8 has become U+FFFD by then.
    checkStateIsStable(FloorPlanDocument::takeOver(QString::fromUtf8(bytes.data(), qsizetype(size))));
    // The raw bytes reach the JSON reader's own UTF-8 checks.
    checkStateIsStable(FloorPlanDocument::takeOver(bytes));

    const QString text = QString::fromUtf8(bytes.data(), qsizetype(size));
    if (const auto value = parseNumberText(text); value && std::isfinite(*value)) {
        (void)oneDecimalText(*value);
        (void)FloorPlanDocument::validDimension(text);
    }

    if (size >= sizeof(double)) {
        double value = 0;
        std::memcpy(&value, data, sizeof value);
        const QString written = numberText(value);
        (void)oneDecimalText(value);
        if (std::isfinite(value)) {
            const auto back = parseNumberText(written);
            if (!back || std::memcmp(&*back, &value, sizeof value) != 0)
                fail("number text does not read back", written.toStdString());
        }
    }
    return 0;
}
