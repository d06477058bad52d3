#pragma once

#include <spawn.h>
#include <string>
#include <sys/types.h>
#include <vector>

// Pieces shared by the places that start programs with posix_spawnp.
namespace Platform {
namespace ChildProcess {

// [any] Sets the attributes so that the child starts with no signal blocked
// and every catchable signal at its default action: the caller's blocked or
// ignored signals must not carry over. nExtraFlags adds further
// POSIX_SPAWN_* flags. Returns whether every attribute could be set.
bool ResetSignals(posix_spawnattr_t& attr, short nExtraFlags = 0);

// [any] Sets the attributes so that the child leads a process group of its
// own, which Reap ends with it. Returns whether they could be set.
bool SetOwnGroup(posix_spawnattr_t& attr);

// [any] Reaps the child, which leads a process group of its own, and ends
// the rest of its group with it, so that nothing it started outlives it:
// the group is asked to end first (SIGTERM) when bEnd is set; once the child
// has ended, or after uGraceMs, whatever is left of the group is killed and
// the child reaped. Never waits longer than the grace and the kill. Answers
// the wait status, or -1 when the child was not ours to reap.
int Reap(pid_t pid, bool bEnd, unsigned uGraceMs);

// An argument vector for posix_spawnp that owns its texts; the first is the
// program.
class ArgumentVector {
public:
    explicit ArgumentVector(const std::vector<std::string>& vArguments);

    const char* GetProgram() const { return m_vArgv[0]; }
    char* const* Get() const { return m_vArgv.data(); }

private:
    std::vector<std::vector<char>> m_vStorage;
    std::vector<char*> m_vArgv;
};

} // namespace ChildProcess
} // namespace Platform
