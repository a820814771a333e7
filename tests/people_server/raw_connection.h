#pragma once

#include <chrono>
#include <map>
#include <string>
#include <string_view>

struct RawReply
{
    int status = 0; // 0: the connection closed or timed out before a whole reply
    std::map<std::string, std::string> headers; // names in lower case
    std::string body;

    std::string header(const std::string &lowerName) const
    {
        const auto it = headers.find(lowerName);
        return it == headers.end() ? std::string() : it->second;
    }
};

// One TCP connection to the server on loopback, written byte for byte by the
// test: for chunked bodies, slow senders and kept-alive connections.
class RawConnection final
{
public:
    // sourceAddress: another 127.x.y.z address makes the server see another client.
    explicit RawConnection(int port, const std::string &sourceAddress = "127.0.0.1");
    ~RawConnection();
    RawConnection(const RawConnection &) = delete;
    RawConnection &operator=(const RawConnection &) = delete;

    bool isOpen() const { return m_fd >= 0; }
    // False once the peer has closed or reset the connection.
    bool send(std::string_view bytes);
    // One reply; what follows it stays buffered for the next call.
    RawReply readReply(std::chrono::milliseconds timeout = std::chrono::seconds(5));
    // True when the peer closes the connection within the timeout.
    bool closedByPeer(std::chrono::milliseconds timeout = std::chrono::seconds(5));

    static std::string request(const std::string &method, const std::string &target, const std::string &body = {},
                               const std::string &extraHeaders = {});

private:
    bool fill(std::chrono::steady_clock::time_point deadline);

    int m_fd = -1;
    std::string m_buffer;
};
