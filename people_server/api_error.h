#pragma once

#include <stdexcept>
#include <string>

// A refusal that reaches the caller as {"error": message} with this status.
class ApiError final : public std::runtime_error
{
public:
    ApiError(int status, const std::string &message)
        : std::runtime_error(message)
        , m_status(status)
    {
    }
    int status() const { return m_status; }

private:
    int m_status;
};
