#pragma once

#include <string>
#include <utility>
#include <vector>

// One request as the handlers see it: the head as sent, the body whole.
struct HttpRequest
{
    std::string method;
    std::string target;  // as sent, with any query
    std::string path;    // the target without its query, percent-decoded
    int minorVersion = 1; // HTTP/1.x
    std::vector<std::pair<std::string, std::string>> headers; // names in lower case, in the order sent
    std::string body;
    std::string remoteAddress;

    // The first value of the header, or "" (name in lower case).
    std::string header(const std::string &lowerName) const
    {
        for (const auto &[name, value] : headers) {
            if (name == lowerName)
                return value;
        }
        return {};
    }
};

struct HttpResponse
{
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // Close the connection without any reply (a test switch).
    bool dropConnection = false;

    void setHeader(const std::string &name, const std::string &value) { headers.emplace_back(name, value); }
    void setContent(std::string content, const std::string &type)
    {
        body = std::move(content);
        setHeader("Content-Type", type);
    }
};
