#include "platform/ChildProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

// Whether the process runs (a zombie no longer does).
bool IsRunning(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string sLine;
    if (!std::getline(stat, sLine))
        return false;
    const size_t uEnd = sLine.rfind(") ");
    return uEnd != std::string::npos && uEnd + 2 < sLine.size() && sLine[uEnd + 2] != 'Z' &&
           sLine[uEnd + 2] != 'X';
}

// A killed process may take a moment to go; generous, as a bound against
// hanging only.
bool Ends(pid_t pid)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (IsRunning(pid) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return !IsRunning(pid);
}

// Starts sh -c sScript as a dialog's program is started, in a group of its
// own; the script prints the id of the child it leaves behind.
pid_t SpawnShell(const std::string& sScript, pid_t& grandchild)
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
    const bool bReady = posix_spawn_file_actions_adddup2(&actions, fds[1], 1) == 0 &&
                        Platform::ChildProcess::ResetSignals(attr) && Platform::ChildProcess::SetOwnGroup(attr);
    const Platform::ChildProcess::ArgumentVector argv({"sh", "-c", sScript});
    pid_t pid = -1;
    if (!bReady || posix_spawnp(&pid, argv.GetProgram(), &actions, &attr, argv.Get(), environ) != 0)
        pid = -1;
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::string sOutput;
    char buffer[64];
    ssize_t nRead = 0;
    while (sOutput.find('\n') == std::string::npos && (nRead = read(fds[0], buffer, sizeof buffer)) > 0)
        sOutput.append(buffer, size_t(nRead));
    close(fds[0]);
    grandchild = sOutput.empty() ? -1 : pid_t(std::stol(sOutput));
    return pid;
}

// A dialog's program that is a wrapper runs the dialog as a child of its
// own: reaping the program ends that child too, whether the program ends
// when asked, ignores the asking (and is killed after the grace), or has
// already left it behind.
TEST(ChildProcessTest, ReapingAProgramEndsWhatItStartedInItsGroup)
{
    const struct {
        const char* pWhat;
        const char* pScript;
        bool bEnd;
        bool bExited; // the program ended by itself, with status 0
    } kCases[] = {
        {"ends when asked", "sleep 600 & echo $!; wait", true, false},
        {"ignores the asking", "trap '' TERM; sleep 600 & echo $!; wait", true, false},
        {"has left its child", "sleep 600 & echo $!", false, true},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pWhat);
        pid_t grandchild = -1;
        const pid_t pid = SpawnShell(c.pScript, grandchild);
        ASSERT_GT(pid, 0);
        ASSERT_GT(grandchild, 0);
        EXPECT_EQ(getpgid(pid), pid);
        EXPECT_EQ(getpgid(grandchild), pid);
        const int iStatus = Platform::ChildProcess::Reap(pid, c.bEnd, 200);
        ASSERT_GE(iStatus, 0);
        EXPECT_EQ(WIFEXITED(iStatus) && WEXITSTATUS(iStatus) == 0, c.bExited);
        EXPECT_TRUE(Ends(grandchild)) << "the program's child " << grandchild << " outlived it";
        EXPECT_FALSE(IsRunning(pid));
    }
}

} // namespace
