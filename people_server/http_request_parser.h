#pragma once

#include "http_message.h"

#include <cstddef>
#include <string>
#include <string_view>

// Reads one HTTP/1.x request from bytes as they arrive, in pieces of any
// size. It stops after the head so that the caller can refuse the request
// before its body is read, and it refuses a body as soon as it passes the
// limit, whether its length was declared or it comes in chunks.
class HttpRequestParser final
{
public:
    struct Limits
    {
        std::size_t maxHeadBytes = 16 * 1024;
        std::size_t maxHeaders = 100;
        std::size_t maxBodyBytes = 64 * 1024;
    };

    enum class State {
        Head,     // waiting for the rest of the head
        Body,     // head read; waiting for the rest of the body
        Complete, // request() is whole
        Failed,   // failureStatus() says why; the connection must close
    };

    explicit HttpRequestParser(const Limits &limits);

    // The value of one hexadecimal digit, -1 for any other character.
    static int hexDigit(char c);

    // Takes what it needs of the bytes and returns how many it took; the rest
    // belongs to the next request. Takes nothing once Complete or Failed, and
    // stops at the end of the head so that state() shows Body first.
    std::size_t feed(std::string_view bytes);

    State state() const { return m_state; }
    bool headComplete() const { return m_state == State::Body || m_state == State::Complete; }
    int failureStatus() const { return m_failureStatus; }
    const std::string &failureMessage() const { return m_failureMessage; }

    HttpRequest &request() { return m_request; }
    const HttpRequest &request() const { return m_request; }
    // Valid once the head is read.
    bool keepAlive() const { return m_keepAlive; }
    bool expectsContinue() const { return m_expectsContinue; }
    // True when the head announces a body that is not read yet.
    bool bodyPending() const { return m_state == State::Body; }

    // Ready for the next request on the same connection.
    void reset();

private:
    enum class ChunkStep { Size, Data, DataEnd, Trailer };

    std::size_t feedHead(std::string_view bytes);
    std::size_t feedBody(std::string_view bytes);
    std::size_t feedChunked(std::string_view bytes);
    void parseHead(std::string_view head);
    void fail(int status, const std::string &message);
    // A line of the chunked framing; false while it is incomplete.
    bool takeLine(std::string_view bytes, std::size_t &used, std::string_view &line);

    Limits m_limits;
    State m_state = State::Head;
    int m_failureStatus = 0;
    std::string m_failureMessage;
    HttpRequest m_request;
    std::string m_head;
    bool m_keepAlive = true;
    bool m_expectsContinue = false;
    bool m_chunked = false;
    std::size_t m_remaining = 0; // of the declared length, or of the current chunk
    ChunkStep m_chunkStep = ChunkStep::Size;
    std::string m_line;
    std::size_t m_trailerBytes = 0;
};
