/*
 * Turns a stream of bytes into one checked HTTP request without taking anything past its end.
 * Bytes are collected until the blank line that closes the head, which is then parsed in one go;
 * that settles keep-alive and whether a body follows, plain or chunked. Body bytes go straight
 * into the request, while partial chunk lines wait in a buffer between calls. The caller must
 * offer untaken bytes again and call reset() before the next request. A failure is final until
 * then, with its status and message kept for the caller.
 */
#include "http_request_parser.h"

#include <algorithm>
#include <cctype>

namespace {

// Counts the CRLF and any chunk extension, so a line that never ends cannot grow the buffer
// without bound.
constexpr std::size_t maxChunkLine = 1024;
constexpr std::size_t maxTrailerBytes = 8 * 1024;

bool isTokenChar(char c)
{
    // std::isalnum is undefined for a negative char, which bytes from 0x80 up give where char is
    // signed.
    const auto u = static_cast<unsigned char>(c);
    if (std::isalnum(u))
        return true;
    return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool isToken(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), isTokenChar);
}

std::string lowered(std::string_view text)
{
    std::string out(text);
    for (char &c : out)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Drops spaces and tabs only. The result points into the caller's text and must not outlive it.
std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// The comma-separated items of a header value, trimmed and in lower case.
std::vector<std::string> listItems(std::string_view value)
{
    std::vector<std::string> items;
    while (!value.empty()) {
        // Without a comma find() gives npos, so the two min() calls clamp to the end and the last
        // item finishes the loop. "close,, Upgrade" gives "close" and "upgrade"; the empty item is
        // dropped.
        const std::size_t comma = std::min(value.find(','), value.size());
        const std::string_view item = trimmed(value.substr(0, comma));
        if (!item.empty())
            items.push_back(lowered(item));
        value.remove_prefix(std::min(comma + 1, value.size()));
    }
    return items;
}

// For logs and the test switches' path patterns; a bad escape stays as it is.
std::string decodedPath(std::string_view path)
{
    std::string out;
    out.reserve(path.size());
    for (std::size_t i = 0; i < path.size(); ++i) {
        // Both digits must lie inside the path, so a trailing "%4" is copied unchanged.
        if (path[i] == '%' && i + 2 < path.size() + 0 && HttpRequestParser::hexDigit(path[i + 1]) >= 0 && HttpRequestParser::hexDigit(path[i + 2]) >= 0) {
            // "%41" gives 4 * 16 + 1 = 65, the letter A. Skipping the digits keeps this to a
            // single pass: "%2541" becomes "%41", not "A".
            out += char(HttpRequestParser::hexDigit(path[i + 1]) * 16 + HttpRequestParser::hexDigit(path[i + 2]));
            i += 2;
        } else {
            out += path[i];
        }
    }
    return out;
}

} // namespace

int HttpRequestParser::hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

HttpRequestParser::HttpRequestParser(const Limits &limits)
    : m_limits(limits)
{
}

// Replaces the whole object, so a field added later is cleared too; only the limits carry over.
void HttpRequestParser::reset()
{
    *this = HttpRequestParser(m_limits);
}

// Parsing must stop right after this call: if parseHead() went on, it would overwrite Failed with
// Body or Complete.
void HttpRequestParser::fail(int status, const std::string &message)
{
    m_state = State::Failed;
    m_failureStatus = status;
    m_failureMessage = message;
}

std::size_t HttpRequestParser::feed(std::string_view bytes)
{
    std::size_t used = 0;
    if (m_state == State::Head) {
        used = feedHead(bytes);
        // The caller looks at the head before any of the body is taken.
        return used;
    }
    if (m_state == State::Body)
        used = feedBody(bytes);
    return used;
}

std::size_t HttpRequestParser::feedHead(std::string_view bytes)
{
    // Empty lines before a request line are allowed (a client's stray CRLF
    // after a body).
    std::size_t used = 0;
    // Skipping applies only before a head has begun. It also ensures that a stored head does not
    // start with a line break, so parseHead() finds a request line.
    if (m_head.empty()) {
        while (used < bytes.size() && (bytes[used] == '\r' || bytes[used] == '\n'))
            ++used;
        bytes.remove_prefix(used);
        if (bytes.empty())
            return used;
    }
    // The end mark may be split between calls, so the search restarts three bytes back: with
    // "\r\n\r" held, an arriving "\n" completes it. Starting there also avoids rescanning the
    // whole head for each small piece.
    const std::size_t searchFrom = m_head.size() < 3 ? 0 : m_head.size() - 3;
    // This cannot wrap, because a head that fills the limit without its end has already failed.
    const std::size_t room = m_limits.maxHeadBytes - m_head.size();
    m_head.append(bytes.substr(0, room));
    const std::size_t end = m_head.find("\r\n\r\n", searchFrom);
    if (end == std::string::npos) {
        if (m_head.size() >= m_limits.maxHeadBytes)
            fail(431, "The request head is too large.");
        return used + std::min(bytes.size(), room);
    }
    const std::size_t headSize = end + 4;
    // The inner subtraction recovers the size held before this call. With 10 bytes held, 20
    // arriving and a head of 18, it is 18 - (30 - 20) = 8; the other 12 are left for the body or
    // the next request.
    const std::size_t taken = headSize - (m_head.size() - std::min(bytes.size(), room));
    m_head.resize(headSize);
    // The last header keeps its CRLF, so parseHead() finds an end for each line. Its lines are
    // views into m_head, which may be cleared only afterwards.
    parseHead(std::string_view(m_head).substr(0, end + 2));
    m_head.clear();
    m_head.shrink_to_fit();
    return used + taken;
}

void HttpRequestParser::parseHead(std::string_view head)
{
    std::vector<std::string_view> lines;
    while (!head.empty()) {
        const std::size_t end = head.find("\r\n");
        lines.push_back(head.substr(0, end));
        head.remove_prefix(end + 2);
    }
    // After the split at CRLF only a lone CR or LF can remain. The explicit length 3 is needed
    // because the NUL would otherwise end the literal.
    for (const std::string_view line : lines) {
        if (line.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos)
            return fail(400, "The request head holds a stray line break or a NUL.");
    }

    // Request line: METHOD SP target SP HTTP/1.x
    const std::string_view requestLine = lines.front();
    const std::size_t firstSpace = requestLine.find(' ');
    const std::size_t lastSpace = requestLine.rfind(' ');
    // At least two spaces are needed. Extra ones end up in the target, as in "GET /a b HTTP/1.1",
    // and are refused by the check on its characters.
    if (firstSpace == std::string_view::npos || firstSpace == lastSpace)
        return fail(400, "The request line is malformed.");
    const std::string_view method = requestLine.substr(0, firstSpace);
    const std::string_view target = requestLine.substr(firstSpace + 1, lastSpace - firstSpace - 1);
    const std::string_view version = requestLine.substr(lastSpace + 1);
    if (!isToken(method) || target.empty()
        || std::any_of(target.begin(), target.end(), [](char c) { return c <= ' ' || c == 0x7f; })) {
        return fail(400, "The request line is malformed.");
    }
    if (version.size() != 8 || version.substr(0, 5) != "HTTP/" || !std::isdigit(static_cast<unsigned char>(version[5]))
        || version[6] != '.' || !std::isdigit(static_cast<unsigned char>(version[7]))) {
        return fail(400, "The request line is malformed.");
    }
    if (version[5] != '1')
        return fail(505, "Only HTTP/1.0 and HTTP/1.1 are served.");
    // Stored before the headers are checked, so request() still tells method and path when a later
    // check fails.
    m_request.method = std::string(method);
    m_request.target = std::string(target);
    m_request.path = decodedPath(target.substr(0, target.find('?')));
    m_request.minorVersion = version[7] - '0';

    if (lines.size() - 1 > m_limits.maxHeaders)
        return fail(431, "The request has too many headers.");
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        const std::size_t colon = line.find(':');
        // A folded line (leading blank) or a blank before the colon is refused:
        // another reader could take it differently.
        if (colon == std::string_view::npos || !isToken(line.substr(0, colon)))
            return fail(400, "A request header is malformed.");
        m_request.headers.emplace_back(lowered(line.substr(0, colon)), std::string(trimmed(line.substr(colon + 1))));
    }

    bool hasLength = false;
    std::size_t length = 0;
    bool close = false;
    bool keepAliveAsked = false;
    for (const auto &[name, value] : m_request.headers) {
        if (name == "content-length") {
            // Eighteen digits fit in 64 bits, so stoull() cannot throw here. Signs and lists such
            // as "5, 5" fail the digit test.
            if (value.empty() || value.size() > 18
                || !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; })) {
                return fail(400, "Content-Length is malformed.");
            }
            const std::size_t given = std::stoull(value);
            if (hasLength && given != length)
                return fail(400, "Content-Length is given twice with different values.");
            hasLength = true;
            length = given;
        } else if (name == "transfer-encoding") {
            const auto items = listItems(value);
            // A second header or a second coding is refused, even "chunked, chunked".
            if (m_chunked || items.size() != 1 || items.front() != "chunked")
                return fail(501, "Only the chunked transfer coding is accepted.");
            m_chunked = true;
        } else if (name == "connection") {
            for (const auto &item : listItems(value)) {
                close = close || item == "close";
                keepAliveAsked = keepAliveAsked || item == "keep-alive";
            }
        } else if (name == "expect") {
            if (lowered(value) != "100-continue")
                return fail(417, "Only Expect: 100-continue is understood.");
            m_expectsContinue = true;
        }
    }
    // A length beside chunks would give the body two possible ends, and HTTP/1.0 has no chunked
    // coding.
    if (m_chunked && (hasLength || m_request.minorVersion == 0))
        return fail(400, "A chunked body must come alone, in HTTP/1.1.");
    // HTTP/1.1 stays open unless told to close; other minor versions must ask for keep-alive.
    // "close" wins when both are given.
    m_keepAlive = m_request.minorVersion == 1 ? !close : keepAliveAsked && !close;

    // Must come before the reserve() below, which would otherwise allocate whatever size the
    // client declares.
    if (hasLength && length > m_limits.maxBodyBytes)
        return fail(413, "The request body is too large.");
    m_remaining = length;
    const bool body = m_chunked || length > 0;
    // With no body to come, there is nothing for the client to wait with, so the expectation is
    // dropped.
    m_expectsContinue = m_expectsContinue && body;
    m_state = body ? State::Body : State::Complete;
    if (body && !m_chunked)
        m_request.body.reserve(length);
}

std::size_t HttpRequestParser::feedBody(std::string_view bytes)
{
    if (m_chunked)
        return feedChunked(bytes);
    // With 10 bytes due and 25 offered, 10 are taken and 15 stay with the caller.
    const std::size_t taken = std::min(bytes.size(), m_remaining);
    m_request.body.append(bytes.substr(0, taken));
    m_remaining -= taken;
    if (m_remaining == 0)
        m_state = State::Complete;
    return taken;
}

// Gathers a line in m_line across calls and moves used past what it took. On success the line is a
// view into m_line without its CRLF, so the caller must clear m_line before the next one. False
// means that more bytes are needed or that m_state is now Failed.
bool HttpRequestParser::takeLine(std::string_view bytes, std::size_t &used, std::string_view &line)
{
    const std::size_t newline = bytes.find('\n', used);
    const std::size_t end = newline == std::string_view::npos ? bytes.size() : newline + 1;
    m_line.append(bytes.substr(used, end - used));
    used = end;
    // Tested before the return for a missing newline, so an unfinished line fails as soon as it is
    // too long.
    if (m_line.size() > (m_chunkStep == ChunkStep::Trailer ? maxTrailerBytes : maxChunkLine)) {
        fail(400, "A chunk line is too long.");
        return false;
    }
    if (newline == std::string_view::npos)
        return false;
    if (m_line.size() < 2 || m_line[m_line.size() - 2] != '\r') {
        fail(400, "A chunk line must end with CRLF.");
        return false;
    }
    line = std::string_view(m_line).substr(0, m_line.size() - 2);
    return true;
}

std::size_t HttpRequestParser::feedChunked(std::string_view bytes)
{
    std::size_t used = 0;
    // An incomplete line uses up the bytes and a failure changes m_state; either ends the loop, so
    // the cases can simply break.
    while (m_state == State::Body && used < bytes.size()) {
        std::string_view line;
        switch (m_chunkStep) {
        case ChunkStep::Size: {
            if (!takeLine(bytes, used, line))
                break;
            // Any extension after the semicolon is ignored: "1a;x=y" leaves "1a", which is 1 * 16
            // + 10 = 26. Fifteen digits make 60 bits at most, so the sum cannot overflow.
            const std::string_view digits = trimmed(line.substr(0, line.find(';')));
            if (digits.empty() || digits.size() > 15
                || !std::all_of(digits.begin(), digits.end(), [](char c) { return HttpRequestParser::hexDigit(c) >= 0; })) {
                fail(400, "A chunk size is malformed.");
                break;
            }
            std::size_t size = 0;
            for (const char c : digits)
                size = size * 16 + std::size_t(HttpRequestParser::hexDigit(c));
            m_line.clear();
            // The stored body stays within the limit, so the subtraction cannot wrap. With a limit
            // of 65536 and 65000 bytes held, a chunk of 400 hex (1024) exceeds the 536 left and
            // fails before its data is stored.
            if (size > m_limits.maxBodyBytes - m_request.body.size()) {
                fail(413, "The request body is too large.");
                break;
            }
            m_remaining = size;
            // A chunk of size zero marks the end of the data, so the Data step has at least one
            // byte to take.
            m_chunkStep = size == 0 ? ChunkStep::Trailer : ChunkStep::Data;
            break;
        }
        case ChunkStep::Data: {
            const std::size_t taken = std::min(bytes.size() - used, m_remaining);
            m_request.body.append(bytes.substr(used, taken));
            used += taken;
            m_remaining -= taken;
            if (m_remaining == 0)
                m_chunkStep = ChunkStep::DataEnd;
            break;
        }
        case ChunkStep::DataEnd:
            if (!takeLine(bytes, used, line))
                break;
            if (!line.empty()) {
                fail(400, "A chunk is longer than its size.");
                break;
            }
            m_line.clear();
            m_chunkStep = ChunkStep::Size;
            break;
        case ChunkStep::Trailer:
            // Trailer fields are read and ignored, up to an empty line.
            if (!takeLine(bytes, used, line))
                break;
            // Adds up the trailer lines, since takeLine() limits only one at a time. The view
            // keeps its own length, so line.empty() still works after m_line is cleared.
            m_trailerBytes += m_line.size();
            m_line.clear();
            if (m_trailerBytes > maxTrailerBytes)
                fail(431, "The request trailer is too large.");
            else if (line.empty())
                m_state = State::Complete;
            break;
        }
    }
    return used;
}
