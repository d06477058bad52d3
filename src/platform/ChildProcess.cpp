/*
 * Prepares the signal state, process group and arguments of a child to be spawned, and later
 * collects it with its group. ResetSignals has to run before SetOwnGroup on the same attributes,
 * as it replaces the flags while SetOwnGroup adds to them.
 */
#include "platform/ChildProcess.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <sys/wait.h>
#include <thread>

namespace Platform {
namespace ChildProcess {

bool ResetSignals(posix_spawnattr_t& attr, short nExtraFlags)
{
    sigset_t emptyMask;
    sigemptyset(&emptyMask);
    sigset_t defaultSignals;
    sigfillset(&defaultSignals);
    // The system does not let the action of these two signals be changed.
    sigdelset(&defaultSignals, SIGKILL);
    sigdelset(&defaultSignals, SIGSTOP);
    return posix_spawnattr_setsigmask(&attr, &emptyMask) == 0 &&
           posix_spawnattr_setsigdefault(&attr, &defaultSignals) == 0 &&
           posix_spawnattr_setflags(&attr, static_cast<short>(POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF |
                                                              nExtraFlags)) == 0;
}

bool SetOwnGroup(posix_spawnattr_t& attr)
{
    short nFlags = 0;
    // Group 0 means a new group whose id is the child's own pid, which is what lets Reap pass that
    // pid to killpg.
    return posix_spawnattr_getflags(&attr, &nFlags) == 0 && posix_spawnattr_setpgroup(&attr, 0) == 0 &&
           posix_spawnattr_setflags(&attr, static_cast<short>(nFlags | POSIX_SPAWN_SETPGROUP)) == 0;
}

int Reap(pid_t pid, bool bEnd, unsigned uGraceMs)
{
    if (bEnd)
        killpg(pid, SIGTERM);
    // The child's end is waited for without reaping it: until it is reaped
    // its id, which names its group, is given to no other process.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(uGraceMs);
    for (;;) {
        siginfo_t info{};
        const int iWaited = waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT);
        // With WNOHANG the call also returns 0 while the child still runs; the zeroed si_pid tells
        // the two cases apart.
        if (iWaited == 0 && info.si_pid == pid)
            break;
        if (iWaited < 0 && errno != EINTR)
            return -1;
        if (std::chrono::steady_clock::now() >= deadline)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Also reached when the child ended by itself, to catch processes it left in the group.
    killpg(pid, SIGKILL);
    int iStatus = 0;
    while (waitpid(pid, &iStatus, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return iStatus;
}

ArgumentVector::ArgumentVector(const std::vector<std::string>& vArguments)
{
    for (const std::string& sArgument : vArguments) {
        m_vStorage.emplace_back(sArgument.begin(), sArgument.end());
        m_vStorage.back().push_back('\0');
    }
    for (std::vector<char>& argument : m_vStorage)
        m_vArgv.push_back(argument.data());
    // posix_spawnp finds the end of the arguments by this null; for an empty list it is also what
    // GetProgram returns.
    m_vArgv.push_back(nullptr);
}

} // namespace ChildProcess
} // namespace Platform
