// Feeds arbitrary bytes to the people server's request parser, the first
// byte choosing how they are cut into pieces. Whatever the bytes, the parser
// must not crash, must keep to its limits, and must read the same requests
// whether the bytes come whole or cut up.

#include "http_request_parser.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Outcome
{
    std::vector<std::string> requests; // method, target and body of each request read
    int failure = 0;
    bool operator==(const Outcome &) const = default;
};

[[noreturn]] void fault(const char *what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// Reads requests one after another as the server does on a kept-alive
// connection, handing the parser pieces of at most `piece` bytes.
Outcome parse(std::string_view bytes, std::size_t piece)
{
    HttpRequestParser::Limits limits;
    limits.maxHeadBytes = 512;
    limits.maxHeaders = 8;
    limits.maxBodyBytes = 256;
    HttpRequestParser parser(limits);
    Outcome outcome;
    std::string pending;
    std::size_t at = 0;
    while (true) {
        if (pending.empty()) {
            if (at >= bytes.size())
                break;
            pending.assign(bytes.substr(at, piece));
            at += pending.size();
        }
        const std::size_t used = parser.feed(pending);
        if (used > pending.size())
            fault("took more than it was given");
        pending.erase(0, used);
        switch (parser.state()) {
        case HttpRequestParser::State::Failed:
            if (parser.feed("x") != 0)
                fault("took bytes after failing");
            outcome.failure = parser.failureStatus();
            if (outcome.failure < 400 || outcome.failure > 599)
                fault("failed with a status that is not an error");
            return outcome;
        case HttpRequestParser::State::Complete: {
            const HttpRequest &request = parser.request();
            if (request.body.size() > limits.maxBodyBytes)
                fault("a body past the limit was read");
            const std::string declared = request.header("content-length");
            if (!declared.empty() && request.body.size() != std::stoull(declared))
                fault("a body of another length than declared was read");
            if (request.method.empty() || request.target.empty())
                fault("a request without a method or target");
            outcome.requests.push_back(request.method + " " + request.target + "\n" + request.body);
            parser.reset();
            break;
        }
        case HttpRequestParser::State::Body:
        case HttpRequestParser::State::Head:
            if (used == 0 && !pending.empty())
                fault("took nothing while it still needed bytes");
            break;
        }
    }
    return outcome;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::size_t piece = std::size_t(data[0] % 16) + 1;
    const std::string_view bytes(reinterpret_cast<const char *>(data + 1), size - 1);
    const Outcome whole = parse(bytes, bytes.size() + 1);
    const Outcome cut = parse(bytes, piece);
    if (!(whole == cut))
        fault("the requests read depend on how the bytes were cut");
    return 0;
}
