#include "platform/OutputFile.h"

#include "platform/LinkTarget.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

namespace {

// mkstemp's pattern: it makes the file exclusively under fresh letters.
const char kSuffix[] = ".tmp-XXXXXX";

std::string Reason(int nError) { return std::strerror(nError); }

// A new file beside the target under a name nobody has, made exclusively:
// whatever stands at a name already (a user's file, a link) is never
// opened. The mode is the usual one, less the umask.
int MakeTemporary(const std::string& target, std::string& temporary)
{
    const size_t uSlash = target.rfind('/');
    const std::string folder = uSlash == std::string::npos ? std::string() : target.substr(0, uSlash + 1);
    std::string name = uSlash == std::string::npos ? target : target.substr(uSlash + 1);
    // A name too long for the suffix leaves only the suffix.
    if (name.size() + sizeof kSuffix - 1 > NAME_MAX)
        name.clear();
    std::vector<char> pattern;
    for (const std::string& part : {folder, name, std::string(kSuffix)})
        pattern.insert(pattern.end(), part.begin(), part.end());
    pattern.push_back('\0');
    const int fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0)
        return -1;
    temporary = pattern.data();
    // mkstemp makes the file private.
    const mode_t uMask = umask(0);
    umask(uMask);
    fchmod(fd, 0666 & ~uMask);
    return fd;
}

bool IsStreamType(mode_t mode) { return S_ISFIFO(mode) || S_ISCHR(mode); }

// SIGPIPE held back while the calling thread writes to a stream whose
// reader may go, so that a closed pipe is an error and not the process's
// end; one raised meanwhile is taken back.
class PipeSignalHeld {
public:
    PipeSignalHeld()
    {
        sigemptyset(&m_pipe);
        sigaddset(&m_pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &m_pipe, &m_previous);
        sigset_t pending;
        sigpending(&pending);
        m_bWasPending = sigismember(&pending, SIGPIPE) == 1;
    }
    ~PipeSignalHeld()
    {
        if (!m_bWasPending) {
            const timespec zero{};
            while (sigtimedwait(&m_pipe, nullptr, &zero) == SIGPIPE) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
    }
    PipeSignalHeld(const PipeSignalHeld&) = delete;
    PipeSignalHeld& operator=(const PipeSignalHeld&) = delete;

private:
    sigset_t m_pipe;
    sigset_t m_previous;
    bool m_bWasPending = false;
};

} // namespace

OutputFile::~OutputFile() { Discard(); }

void OutputFile::Discard()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (m_stream >= 0)
        ::close(m_stream);
    if (!m_temporary.empty())
        ::unlink(m_temporary.c_str());
    m_fd = -1;
    m_stream = -1;
    m_temporary.clear();
    m_target.clear();
    m_path.clear();
}

bool OutputFile::Open(const std::string& path, std::string& error)
{
    Discard();
    const std::string target = FollowLinks(path);
    if (target.empty()) {
        error = Reason(errno);
        return false;
    }
    // Asked of the name alone: opening a fifo to learn what it is would
    // wait for its other end.
    struct stat info;
    const bool bExists = ::lstat(target.c_str(), &info) == 0;
    if (!bExists && errno != ENOENT) {
        error = Reason(errno);
        return false;
    }
    if (bExists && S_ISDIR(info.st_mode)) {
        error = Reason(EISDIR);
        return false;
    }
    if (bExists && IsStreamType(info.st_mode)) {
        // Without waiting: a fifo nobody reads fails at once (ENXIO).
        const int stream = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
        if (stream < 0) {
            error = errno == ENXIO && S_ISFIFO(info.st_mode) ? "it is a fifo that nothing reads" : Reason(errno);
            return false;
        }
        if (::fstat(stream, &info) != 0 || !IsStreamType(info.st_mode)) {
            ::close(stream);
            error = "it changed while it was opened";
            return false;
        }
        m_fd = memfd_create("output", MFD_CLOEXEC);
        if (m_fd < 0) {
            error = Reason(errno);
            ::close(stream);
            return false;
        }
        m_stream = stream;
    } else if (bExists && !S_ISREG(info.st_mode)) {
        error = "it is neither a file, a fifo nor a character device";
        return false;
    } else {
        std::string temporary;
        m_fd = MakeTemporary(target, temporary);
        if (m_fd < 0) {
            error = Reason(errno);
            return false;
        }
        m_temporary = temporary;
    }
    m_path = path;
    m_target = target;
    return true;
}

bool OutputFile::Write(const void* pData, size_t uCount)
{
    const char* pBytes = static_cast<const char*>(pData);
    while (m_fd >= 0 && uCount > 0) {
        const ssize_t n = ::write(m_fd, pBytes, uCount);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        pBytes += n;
        uCount -= size_t(n);
    }
    return m_fd >= 0;
}

bool OutputFile::CopyToStream(std::string& error)
{
    PipeSignalHeld held;
    if (::lseek(m_fd, 0, SEEK_SET) != 0) {
        error = Reason(errno);
        return false;
    }
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = Reason(errno);
            return false;
        }
        if (n == 0)
            return true;
        for (size_t done = 0; done < size_t(n);) {
            const ssize_t written = ::write(m_stream, buffer + done, size_t(n) - done);
            if (written > 0) {
                done += size_t(written);
                continue;
            }
            if (written < 0 && errno == EINTR)
                continue;
            if (written < 0 && errno != EAGAIN) {
                error = Reason(errno);
                return false;
            }
            // A full pipe: its reader is given time, not for ever.
            pollfd ready{m_stream, POLLOUT, 0};
            const int nReady = ::poll(&ready, 1, kStreamPatienceMs);
            if (nReady < 0 && errno == EINTR)
                continue;
            if (nReady <= 0) {
                error = nReady == 0 ? "nothing took the stream for " + std::to_string(kStreamPatienceMs / 1000) + " s"
                                    : Reason(errno);
                return false;
            }
        }
    }
}

bool OutputFile::Commit(std::string& error)
{
    if (m_fd < 0) {
        error = Reason(EBADF);
        return false;
    }
    bool bDone = false;
    if (m_stream >= 0) {
        bDone = CopyToStream(error);
        const int closed = ::close(m_stream);
        m_stream = -1;
        if (closed != 0 && bDone) {
            error = Reason(errno);
            bDone = false;
        }
    } else {
        const int closed = ::close(m_fd);
        m_fd = -1;
        if (closed != 0)
            error = Reason(errno);
        else if (std::rename(m_temporary.c_str(), m_target.c_str()) != 0)
            error = Reason(errno);
        else {
            m_temporary.clear();
            bDone = true;
        }
    }
    Discard();
    return bDone;
}

bool CommitAll(std::initializer_list<OutputFile*> outputs, std::string& error)
{
    std::vector<OutputFile*> order;
    for (const bool bStreams : {true, false})
        for (OutputFile* pOutput : outputs)
            if (pOutput != nullptr && pOutput->IsStream() == bStreams)
                order.push_back(pOutput);
    for (OutputFile* pOutput : order) {
        const std::string path = pOutput->GetPath();
        if (!pOutput->Commit(error)) {
            error = path + ": " + error;
            return false;
        }
    }
    return true;
}

} // namespace Platform
