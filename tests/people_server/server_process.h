#pragma once

#include <csignal>
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// The program as a user starts it, with stdout read line by line; stopped
// with SIGTERM when it goes out of scope.
class ServerProcess
{
public:
    explicit ServerProcess(std::vector<std::string> args)
    {
        int out[2];
        if (pipe(out) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            std::vector<char *> argv;
            static std::string program = PEOPLE_SERVER_BINARY;
            argv.push_back(program.data());
            for (auto &arg : args)
                argv.push_back(arg.data());
            argv.push_back(nullptr);
            execv(program.c_str(), argv.data());
            _exit(127);
        }
        close(out[1]);
        m_out = fdopen(out[0], "r");
    }
    ~ServerProcess()
    {
        stop(SIGTERM);
        if (m_out)
            fclose(m_out);
    }
    ServerProcess(const ServerProcess &) = delete;
    ServerProcess &operator=(const ServerProcess &) = delete;

    // Lines up to and including the one that says where it listens.
    std::vector<std::string> linesUntilListening()
    {
        std::vector<std::string> lines;
        char buffer[512];
        while (m_out && fgets(buffer, sizeof buffer, m_out)) {
            lines.emplace_back(buffer);
            if (lines.back().find("listening on") != std::string::npos)
                break;
        }
        return lines;
    }
    // The port of the "listening on http://host:port" line; 0 without one.
    int port()
    {
        for (const auto &line : linesUntilListening()) {
            const auto colon = line.rfind(':');
            if (line.find("listening on") != std::string::npos && colon != std::string::npos)
                return std::atoi(line.c_str() + colon + 1);
        }
        return 0;
    }
    // Sends the signal and waits until the process has ended.
    void stop(int signal)
    {
        if (m_pid <= 0)
            return;
        kill(m_pid, signal);
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    FILE *m_out = nullptr;
};
