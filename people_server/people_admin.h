#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

// `people_server admin ...`: sites, users, access and tokens of a database,
// for the people who run the server. Passwords come from readPassword
// (stdin), never from the command line.
class PeopleAdmin final
{
public:
    using PasswordReader = std::function<std::string(const std::string &prompt)>;

    PeopleAdmin(PasswordReader readPassword, std::ostream &out, std::ostream &err);

    // args: what follows "admin". Returns the exit status: 0 done, 1 refused
    // or failed, 2 a usage error.
    int run(const std::vector<std::string> &args);

    static const char *usage();

private:
    int command(const std::string &location, const std::string &name, const std::vector<std::string> &operands);

    PasswordReader m_readPassword;
    std::ostream &m_out;
    std::ostream &m_err;
};
