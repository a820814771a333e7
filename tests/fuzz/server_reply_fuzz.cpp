// Judges arbitrary bytes as a reply of the people server, with the first
// byte choosing the status. Whatever the bytes, judging must not crash and
// must end in a JSON object or one of the client's own failures.

#include "api_client/orvel_api_failure.h"
#include "api_client/orvel_reply.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

const int statuses[] = {200, 201, 204, 299, 400, 401, 404, 409, 422, 500, 502, 100, 302};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const int status = statuses[data[0] % (sizeof statuses / sizeof *statuses)];
    const QByteArray body(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    try {
        const OrvelReply::Json json = OrvelReply::judge(status, body, QStringLiteral("http://127.0.0.1/x"));
        if (!json.is_object() || status < 200 || status > 299) {
            std::fprintf(stderr, "reply with status %d accepted as a non-object or a failure\n", status);
            std::abort();
        }
    } catch (const OrvelHttpFailure &failure) {
        if (failure.status() != status)
            std::abort();
    } catch (const OrvelFormatFailure &) {
    }
    // Any other exception escapes and the fuzzer reports it.
    (void)OrvelReply::errorTextOf(QString::fromUtf8(body));
    return 0;
}
