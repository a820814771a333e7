// Reads arbitrary bytes as the store's file. Whatever the bytes, reading must
// not crash; a text read as a store is written back as text that reads back
// to the same content, and writing that again gives the same text.

#include "key_value_store_file.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void fail(const char *what, const std::string &detail)
{
    std::fprintf(stderr, "%s\n%s\n", what, detail.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto content = KeyValueStoreFile::parse(bytes);
    if (!content)
        return 0;
    if (!content->is_object())
        fail("a store that is not an object", bytes.toStdString());
    const std::string written = KeyValueStoreFile::text(*content);
    const auto again = KeyValueStoreFile::parse(QByteArray::fromStdString(written));
    if (!again)
        fail("written store does not read back", written);
    if (*again != *content)
        fail("written store reads back differently", written);
    if (KeyValueStoreFile::text(*again) != written)
        fail("store text changes on writing it again", written);
    return 0;
}
