#pragma once

// A virtual X server of 1440 × 900 × 24 for one test, on a display number
// the server picks itself (-displayfd), stopped by the destructor.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

extern char** environ;

class XvfbServer {
public:
    XvfbServer() = default;
    ~XvfbServer() { Stop(); }
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // False with the reason in GetError when Xvfb is missing or did not come up.
    bool Start()
    {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0)
            return Fail("pipe failed");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The server writes its display number to descriptor 3.
        posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        std::vector<std::string> vArgs = {"Xvfb", "-displayfd", "3", "-screen", "0", "1440x900x24",
                                          "-nolisten", "tcp", "-noreset"};
        std::vector<char*> vArgv;
        for (std::string& sArg : vArgs)
            vArgv.push_back(&sArg[0]);
        vArgv.push_back(nullptr);
        const int iResult = posix_spawnp(&m_pid, "Xvfb", &actions, nullptr, vArgv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (iResult != 0) {
            close(fds[0]);
            m_pid = -1;
            return Fail("Xvfb is not installed (package xvfb)");
        }
        std::string sNumber;
        for (;;) {
            pollfd poller{fds[0], POLLIN, 0};
            if (poll(&poller, 1, 20000) <= 0)
                break;
            char c = 0;
            if (read(fds[0], &c, 1) != 1 || c == '\n')
                break;
            sNumber += c;
        }
        close(fds[0]);
        if (sNumber.empty()) {
            Stop();
            return Fail("Xvfb did not start");
        }
        m_sDisplay = ":" + sNumber;
        return true;
    }

    // Ends the server (a test of a lost connection calls it early).
    void Stop()
    {
        if (m_pid <= 0)
            return;
        kill(m_pid, SIGTERM);
        int iStatus = 0;
        waitpid(m_pid, &iStatus, 0);
        m_pid = -1;
    }

    const std::string& GetDisplayName() const { return m_sDisplay; }
    const std::string& GetError() const { return m_sError; }

private:
    bool Fail(const char* pReason)
    {
        m_sError = pReason;
        return false;
    }

    pid_t m_pid = -1;
    std::string m_sDisplay;
    std::string m_sError;
};
