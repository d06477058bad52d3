#include "platform/Launcher.h"

#include "platform/ChildProcess.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <vector>

extern char** environ;

namespace Platform {
namespace Launcher {

namespace {

const char* const kDefaultOpener = "xdg-open";

// Debian's way to the user's browser: it honours $BROWSER, then the
// x-www-browser alternative. Plain x-www-browser covers systems without it.
const char* const kDefaultBrowsers[] = {"sensible-browser", "x-www-browser"};

struct State {
    std::mutex mutex;
    std::condition_variable cvReaped;
    unsigned uRunning = 0;
    // Children whose reaper thread could not be started; swept without
    // waiting on the next launch and while waiting for children.
    std::vector<pid_t> vUnreaped;
    std::string sOpener;
    std::string sBrowser;
};

State& GetState()
{
    static State* pState = new State; // never destroyed: reaper threads may outlive static destruction
    return *pState;
}

// Caller holds the state's mutex.
void SweepUnreaped(State& state)
{
    for (size_t i = 0; i < state.vUnreaped.size();) {
        int iStatus = 0;
        const pid_t pid = waitpid(state.vUnreaped[i], &iStatus, WNOHANG);
        if (pid == 0) {
            ++i;
            continue;
        }
        // Reaped, or no longer ours to reap (ECHILD when the host ignores SIGCHLD).
        state.vUnreaped.erase(state.vUnreaped.begin() + static_cast<std::ptrdiff_t>(i));
        --state.uRunning;
    }
    state.cvReaped.notify_all();
}

void Reap(pid_t pid)
{
    int iStatus = 0;
    while (waitpid(pid, &iStatus, 0) < 0 && errno == EINTR) {
    }
    State& state = GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    --state.uRunning;
    state.cvReaped.notify_all();
}

// Starts the program (looked up in PATH) with one argument.
bool Spawn(const std::string& sProgram, const std::string& sArgument)
{
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return false;
    posix_spawnattr_t attr;
    if (posix_spawnattr_init(&attr) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return false;
    }

    // Only standard input, output and error reach the child: the host's
    // sockets, pipes and files stay in the host.
    bool bReady = posix_spawn_file_actions_addclosefrom_np(&actions, 3) == 0;

    bReady = bReady && ChildProcess::ResetSignals(attr, POSIX_SPAWN_SETSID);

    pid_t pid = 0;
    int iResult = -1;
    if (bReady) {
        const ChildProcess::ArgumentVector argv({sProgram, sArgument});

        State& state = GetState();
        std::lock_guard<std::mutex> lock(state.mutex);
        SweepUnreaped(state);
        iResult = posix_spawnp(&pid, argv.GetProgram(), &actions, &attr, argv.Get(), environ);
        if (iResult == 0) {
            ++state.uRunning;
            try {
                std::thread(Reap, pid).detach();
            } catch (const std::system_error&) {
                state.vUnreaped.push_back(pid);
            }
        }
    }

    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    return iResult == 0;
}

bool IsAcceptable(const std::string& sText)
{
    return !sText.empty() && sText[0] != '-';
}

bool StartsWithFileScheme(const std::string& sURL)
{
    static const char kScheme[] = "file:";
    if (sURL.size() < sizeof(kScheme) - 1)
        return false;
    for (size_t i = 0; i < sizeof(kScheme) - 1; ++i) {
        char c = sURL[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != kScheme[i])
            return false;
    }
    return true;
}

std::string GetOpener()
{
    State& state = GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.sOpener.empty() ? std::string(kDefaultOpener) : state.sOpener;
}

std::vector<std::string> GetBrowsers()
{
    State& state = GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (!state.sBrowser.empty())
        return {state.sBrowser};
    return std::vector<std::string>(std::begin(kDefaultBrowsers), std::end(kDefaultBrowsers));
}

} // namespace

bool OpenURL(const std::string& sURL)
{
    if (!IsAcceptable(sURL))
        return false;
    if (StartsWithFileScheme(sURL) && sURL.find_first_of("?#") != std::string::npos) {
        for (const std::string& sBrowser : GetBrowsers()) {
            if (Spawn(sBrowser, sURL))
                return true;
        }
        // No browser to be found: the page still opens, only without its anchor.
    }
    return Spawn(GetOpener(), sURL);
}

bool RevealPath(const std::string& sPath)
{
    if (sPath.empty() || sPath[0] != '/')
        return false;
    std::string sFolder = sPath;
    struct stat info;
    const bool bIsFolder = sFolder.back() == '/' || (stat(sFolder.c_str(), &info) == 0 && S_ISDIR(info.st_mode));
    if (!bIsFolder)
        sFolder.erase(sFolder.find_last_of('/') + 1);
    return Spawn(GetOpener(), sFolder);
}

void SetProgramsForTesting(const std::string& sOpener, const std::string& sBrowser)
{
    State& state = GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.sOpener = sOpener;
    state.sBrowser = sBrowser;
}

bool WaitForChildren(unsigned uTimeoutMs)
{
    State& state = GetState();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(uTimeoutMs);
    std::unique_lock<std::mutex> lock(state.mutex);
    for (;;) {
        SweepUnreaped(state);
        if (state.uRunning == 0)
            return true;
        // Children without a reaper thread are only noticed by sweeping, so wake now and then.
        const auto wakeUp = std::min(deadline, std::chrono::steady_clock::now() + std::chrono::milliseconds(20));
        state.cvReaped.wait_until(lock, wakeUp);
        if (std::chrono::steady_clock::now() >= deadline) {
            SweepUnreaped(state);
            return state.uRunning == 0;
        }
    }
}

} // namespace Launcher
} // namespace Platform
