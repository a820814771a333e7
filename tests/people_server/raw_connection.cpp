/*
 * Speaks HTTP/1.1 over a plain socket so that tests control the exact bytes sent and can see when
 * the server closes. Received bytes collect in one buffer, from which replies are cut one at a
 * time; waiting is done with poll against a deadline. A descriptor of -1 marks a connection that
 * failed to open, and the other methods check for it instead of throwing.
 */
#include "raw_connection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cstring>

RawConnection::RawConnection(int port, const std::string &sourceAddress)
{
    // Close-on-exec keeps a program started by the test from inheriting the socket and holding the
    // connection open.
    m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_fd < 0)
        return;
    sockaddr_in source{};
    source.sin_family = AF_INET;
    inet_pton(AF_INET, sourceAddress.c_str(), &source.sin_addr);
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &target.sin_addr);
    // Binding first fixes the address the server sees. The source port stays 0, so the system
    // picks a free one.
    if (bind(m_fd, reinterpret_cast<sockaddr *>(&source), sizeof source) != 0
        || connect(m_fd, reinterpret_cast<sockaddr *>(&target), sizeof target) != 0) {
        close(m_fd);
        m_fd = -1;
    }
}

RawConnection::~RawConnection()
{
    if (m_fd >= 0)
        close(m_fd);
}

bool RawConnection::send(std::string_view bytes)
{
    while (m_fd >= 0 && !bytes.empty()) {
        // One call may take just part of the bytes, hence the loop. MSG_NOSIGNAL turns a write to
        // a closed connection into an error return instead of a SIGPIPE that would end the test
        // program.
        const ssize_t sent = ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        bytes.remove_prefix(std::size_t(sent));
    }
    return m_fd >= 0;
}

bool RawConnection::fill(std::chrono::steady_clock::time_point deadline)
{
    // The deadline is a fixed point in time, so a peer that trickles bytes cannot extend the wait.
    // Less than a millisecond left rounds down to 0 and counts as expired.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (m_fd < 0 || left.count() <= 0)
        return false;
    pollfd p{m_fd, POLLIN, 0};
    if (poll(&p, 1, int(left.count())) <= 0)
        return false;
    char chunk[16384];
    const ssize_t got = recv(m_fd, chunk, sizeof chunk, 0);
    if (got <= 0)
        return false;
    m_buffer.append(chunk, std::size_t(got));
    return true;
}

RawReply RawConnection::readReply(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::size_t headEnd;
    while ((headEnd = m_buffer.find("\r\n\r\n")) == std::string::npos) {
        if (!fill(deadline))
            return {};
    }
    RawReply reply;
    // Keeps the line break of the last header, so each line in the head ends in CRLF and the loop
    // below stops exactly at the end.
    const std::string head = m_buffer.substr(0, headEnd + 2);
    const std::size_t space = head.find(' ');
    if (space == std::string::npos)
        return {};
    const int status = std::atoi(head.c_str() + space + 1);
    std::size_t line = head.find("\r\n") + 2;
    while (line < head.size()) {
        const std::size_t end = head.find("\r\n", line);
        const std::size_t colon = head.find(':', line);
        // The colon may have been found on a later line; a line without its own colon is skipped.
        if (colon != std::string::npos && colon < end) {
            std::string name = head.substr(line, colon - line);
            for (char &c : name)
                c = char(std::tolower(static_cast<unsigned char>(c)));
            std::size_t valueStart = colon + 1;
            while (valueStart < end && head[valueStart] == ' ')
                ++valueStart;
            reply.headers[name] = head.substr(valueStart, end - valueStart);
        }
        line = end + 2;
    }
    // A reply without this header counts as having an empty body.
    const std::size_t length = std::strtoul(reply.header("content-length").c_str(), nullptr, 10);
    // The offset of the head stays valid because filling only appends to the buffer.
    while (m_buffer.size() < headEnd + 4 + length) {
        if (!fill(deadline))
            return {};
    }
    reply.body = m_buffer.substr(headEnd + 4, length);
    m_buffer.erase(0, headEnd + 4 + length);
    reply.status = status;
    return reply;
}

// Bytes that arrive here are thrown away, so any reply still wanted must be read first. An orderly
// close and a reset both count, as does a connection that never opened.
bool RawConnection::closedByPeer(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (m_fd >= 0) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd p{m_fd, POLLIN, 0};
        if (poll(&p, 1, int(left.count())) <= 0)
            return false;
        char chunk[16384];
        const ssize_t got = recv(m_fd, chunk, sizeof chunk, 0);
        if (got <= 0)
            return true;
    }
    return true;
}

std::string RawConnection::request(const std::string &method, const std::string &target, const std::string &body,
                                   const std::string &extraHeaders)
{
    std::string text = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extraHeaders;
    // A POST with an empty body still declares a length of 0. Extra headers must each bring their
    // own CRLF.
    if (!body.empty() || method != "GET")
        text += "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
    return text + "\r\n" + body;
}
