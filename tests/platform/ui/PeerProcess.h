#pragma once

// Another X client for a test, run as a child process on the test's
// display: its standard output read line by line (or whole) while the test
// pumps its own editor, since the child may wait for the editor's answers.
// Every wait is bounded; the destructor kills a child still running, by its
// process id.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

extern char** environ;

// How the peer prints bytes: two lower-case hexadecimal digits each.
inline std::string HexOf(const std::string& s)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : s) {
        out += kDigits[c >> 4];
        out += kDigits[c & 15];
    }
    return out;
}

// The text the peer's text owner holds: letters, whose period does not
// divide a chunk, so that a lost or repeated chunk shows.
inline std::string PatternText(size_t uSize)
{
    std::string s(uSize, 'a');
    for (size_t i = 0; i < uSize; ++i)
        s[i] = char('a' + i % 23);
    return s;
}

class PeerProcess {
public:
    PeerProcess() = default;
    ~PeerProcess() { Kill(); }
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    // Starts argv[0] (searched on PATH) on the display, with the input
    // written to its standard input, which then closes.
    bool Start(const std::vector<std::string>& vArgs, const std::string& sDisplay, const std::string& sInput = "")
    {
        int outFds[2];
        int inFds[2];
        if (pipe2(outFds, O_CLOEXEC) != 0 || pipe2(inFds, O_CLOEXEC) != 0)
            return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, inFds[0], 0);
        posix_spawn_file_actions_adddup2(&actions, outFds[1], 1);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        std::vector<std::string> vArgCopy = vArgs;
        std::vector<char*> vArgv;
        for (std::string& sArg : vArgCopy)
            vArgv.push_back(&sArg[0]);
        vArgv.push_back(nullptr);
        std::vector<std::string> vEnv;
        for (char** pp = environ; *pp; ++pp)
            if (std::strncmp(*pp, "DISPLAY=", 8) != 0)
                vEnv.push_back(*pp);
        vEnv.push_back("DISPLAY=" + sDisplay);
        std::vector<char*> vEnvp;
        for (std::string& sEntry : vEnv)
            vEnvp.push_back(&sEntry[0]);
        vEnvp.push_back(nullptr);
        const int iResult = posix_spawnp(&m_pid, vArgv[0], &actions, nullptr, vArgv.data(), vEnvp.data());
        posix_spawn_file_actions_destroy(&actions);
        close(outFds[1]);
        close(inFds[0]);
        if (iResult != 0) {
            m_pid = -1;
            close(outFds[0]);
            close(inFds[1]);
            return false;
        }
        m_iOut = outFds[0];
        fcntl(m_iOut, F_SETFL, O_NONBLOCK);
        // Small inputs fit the pipe; larger ones are written as the child reads.
        m_sInput = sInput;
        m_iIn = inFds[1];
        fcntl(m_iIn, F_SETFL, O_NONBLOCK);
        Feed();
        return true;
    }

    // The next line of output (without its newline), pumping meanwhile;
    // false at the time limit or at the end of the output.
    bool ReadLine(std::string& sLine, const std::function<void()>& pump, int nSeconds = 20)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(nSeconds);
        for (;;) {
            const size_t uNewline = m_sBuffer.find('\n');
            if (uNewline != std::string::npos) {
                sLine = m_sBuffer.substr(0, uNewline);
                m_sBuffer.erase(0, uNewline + 1);
                return true;
            }
            if (m_bEnd || std::chrono::steady_clock::now() > end)
                return false;
            Step(pump);
        }
    }

    // The next line, or "no answer" at the time limit or the end.
    std::string NextLine(const std::function<void()>& pump)
    {
        std::string sLine;
        return ReadLine(sLine, pump) ? sLine : "no answer";
    }

    // Starts the child as Start does and gives its first line, or "not
    // started".
    std::string StartForLine(const std::vector<std::string>& vArgs, const std::string& sDisplay,
                             const std::function<void()>& pump)
    {
        return Start(vArgs, sDisplay) ? NextLine(pump) : "not started";
    }

    // All output up to the child's end and its exit status (-1 when it had
    // to be killed at the time limit).
    int Finish(std::string& sOutput, const std::function<void()>& pump, int nSeconds = 20)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(nSeconds);
        while (!m_bEnd && std::chrono::steady_clock::now() < end)
            Step(pump);
        sOutput = m_sBuffer;
        m_sBuffer.clear();
        if (!m_bEnd) {
            Kill();
            return -1;
        }
        return Wait(pump, end);
    }

    // Ends the child by its process id.
    void Kill()
    {
        CloseIn();
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            int iStatus = 0;
            waitpid(m_pid, &iStatus, 0);
            m_pid = -1;
        }
        if (m_iOut >= 0) {
            close(m_iOut);
            m_iOut = -1;
        }
    }

    pid_t GetPid() const { return m_pid; }

private:
    void Feed()
    {
        while (m_iIn >= 0 && !m_sInput.empty()) {
            const ssize_t n = write(m_iIn, m_sInput.data(), m_sInput.size());
            if (n <= 0)
                break;
            m_sInput.erase(0, size_t(n));
        }
        if (m_sInput.empty())
            CloseIn();
    }

    void CloseIn()
    {
        if (m_iIn >= 0) {
            close(m_iIn);
            m_iIn = -1;
        }
    }

    void Step(const std::function<void()>& pump)
    {
        if (pump)
            pump();
        Feed();
        pollfd poller{m_iOut, POLLIN, 0};
        poll(&poller, 1, 10);
        char buffer[65536];
        for (;;) {
            const ssize_t n = read(m_iOut, buffer, sizeof(buffer));
            if (n > 0) {
                m_sBuffer.append(buffer, size_t(n));
                continue;
            }
            if (n == 0)
                m_bEnd = true;
            break;
        }
    }

    int Wait(const std::function<void()>& pump, std::chrono::steady_clock::time_point end)
    {
        while (m_pid > 0) {
            int iStatus = 0;
            const pid_t done = waitpid(m_pid, &iStatus, WNOHANG);
            if (done == m_pid) {
                m_pid = -1;
                return WIFEXITED(iStatus) ? WEXITSTATUS(iStatus) : -1;
            }
            if (std::chrono::steady_clock::now() > end) {
                Kill();
                return -1;
            }
            if (pump)
                pump();
            usleep(5000);
        }
        return -1;
    }

    pid_t m_pid = -1;
    int m_iOut = -1;
    int m_iIn = -1;
    std::string m_sInput;
    std::string m_sBuffer;
    bool m_bEnd = false;
};

// Starts xclip holding the text as the CLIPBOARD for one paste. It reads
// the text from a temporary file, to be removed (sPath) once it owns the
// selection.
inline bool StartXclipOwner(PeerProcess& xclip, const std::string& sText, const std::string& sDisplay,
                            std::string& sPath)
{
    char path[] = "/tmp/scrall-clipboard-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0)
        return false;
    sPath = path;
    const bool bWritten = write(fd, sText.data(), sText.size()) == ssize_t(sText.size());
    close(fd);
    return bWritten && xclip.Start({"xclip", "-selection", "clipboard", "-i", "-quiet", "-loops", "1", path}, sDisplay);
}
