#include "platform/ChildProcess.h"

#include <csignal>

namespace Platform {
namespace ChildProcess {

bool ResetSignals(posix_spawnattr_t& attr, short nExtraFlags)
{
    sigset_t emptyMask;
    sigemptyset(&emptyMask);
    sigset_t defaultSignals;
    sigfillset(&defaultSignals);
    sigdelset(&defaultSignals, SIGKILL);
    sigdelset(&defaultSignals, SIGSTOP);
    return posix_spawnattr_setsigmask(&attr, &emptyMask) == 0 &&
           posix_spawnattr_setsigdefault(&attr, &defaultSignals) == 0 &&
           posix_spawnattr_setflags(&attr, static_cast<short>(POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF |
                                                              nExtraFlags)) == 0;
}

ArgumentVector::ArgumentVector(const std::vector<std::string>& vArguments)
{
    for (const std::string& sArgument : vArguments) {
        m_vStorage.emplace_back(sArgument.begin(), sArgument.end());
        m_vStorage.back().push_back('\0');
    }
    for (std::vector<char>& argument : m_vStorage)
        m_vArgv.push_back(argument.data());
    m_vArgv.push_back(nullptr);
}

} // namespace ChildProcess
} // namespace Platform
