#include "platform/OutputFile.h"

#include "platform/LinkTarget.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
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

// The process's umask, read without setting it: umask() alone would leave
// another thread a moment of a zero mask.
mode_t CurrentUmask()
{
    const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        char buffer[4096];
        const ssize_t n = ::read(fd, buffer, sizeof buffer - 1);
        ::close(fd);
        if (n > 0) {
            buffer[n] = '\0';
            const char* pLine = std::strstr(buffer, "\nUmask:");
            if (pLine != nullptr)
                return mode_t(std::strtoul(pLine + 7, nullptr, 8)) & 0777;
        }
    }
    const mode_t uMask = ::umask(022);
    ::umask(uMask);
    return uMask;
}

// A new file beside the target under a name nobody has, made exclusively:
// whatever stands at a name already (a user's file, a link) is never
// opened.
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
    if (fd >= 0)
        temporary = pattern.data();
    return fd;
}

bool WriteAll(int fd, const char* pBytes, size_t uCount)
{
    while (uCount > 0) {
        const ssize_t n = ::write(fd, pBytes, uCount);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        pBytes += n;
        uCount -= size_t(n);
    }
    return true;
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

bool OutputFile::Fail(int nError, std::string& error, const std::string& reason)
{
    m_nError = nError;
    error = reason.empty() ? Reason(nError) : reason;
    Discard();
    return false;
}

bool OutputFile::Open(const std::string& path, std::string& error, Placing placing, unsigned uNewMode)
{
    Discard();
    m_nError = 0;
    m_placing = placing;
    if (path.empty())
        return Fail(ENOENT, error, "no file name was given");
    if (placing == Placing::kNewName) {
        struct stat info;
        if (::lstat(path.c_str(), &info) == 0)
            return Fail(EEXIST, error);
        if (errno != ENOENT)
            return Fail(errno, error);
        m_path = path;
        return OpenFile(path, uNewMode & ~CurrentUmask(), error);
    }
    const std::string target = FollowLinks(path);
    if (target.empty())
        return Fail(errno, error);
    m_path = path;
    // One of this process's own: the descriptor itself, never the name its
    // link text gives.
    const int nDescriptor = DescriptorNamed(target);
    if (nDescriptor >= 0) {
        const int stream = ::fcntl(nDescriptor, F_DUPFD_CLOEXEC, 0);
        if (stream < 0)
            return Fail(errno, error);
        return OpenStream(stream, error);
    }
    // Asked of the name alone: opening a fifo to learn what it is would
    // wait for its other end.
    struct stat info;
    const bool bExists = ::lstat(target.c_str(), &info) == 0;
    if (!bExists && errno != ENOENT)
        return Fail(errno, error);
    if (bExists && S_ISDIR(info.st_mode))
        return Fail(EISDIR, error);
    if (bExists && IsStreamType(info.st_mode)) {
        // Without waiting: a fifo nobody reads fails at once (ENXIO).
        const int stream = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
        if (stream < 0)
            return Fail(errno, error,
                        errno == ENXIO && S_ISFIFO(info.st_mode) ? "it is a fifo that nothing reads" : "");
        if (::fstat(stream, &info) != 0 || !IsStreamType(info.st_mode)) {
            ::close(stream);
            return Fail(0, error, "it changed while it was opened");
        }
        return OpenStream(stream, error);
    }
    if (bExists && !S_ISREG(info.st_mode))
        return Fail(0, error, "it is neither a file, a fifo nor a character device");
    if (bExists) {
        // Replacing needs only the folder's permission, but writing a file
        // over is writing it: one its user may not write stays as it is.
        if (::access(target.c_str(), W_OK) != 0)
            return Fail(errno, error);
        if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
            return Fail(EACCES, error);
        uNewMode = info.st_mode & 07777;
    } else {
        uNewMode &= ~CurrentUmask();
    }
    return OpenFile(target, uNewMode, error);
}

bool OutputFile::OpenStream(int stream, std::string& error)
{
    struct stat info;
    if (::fstat(stream, &info) != 0 || S_ISDIR(info.st_mode)) {
        const int nError = S_ISDIR(info.st_mode) ? EISDIR : errno;
        ::close(stream);
        return Fail(nError, error);
    }
    m_fd = memfd_create("output", MFD_CLOEXEC);
    if (m_fd < 0) {
        const int nError = errno;
        ::close(stream);
        return Fail(nError, error);
    }
    m_stream = stream;
    return true;
}

bool OutputFile::OpenFile(const std::string& target, unsigned uMode, std::string& error)
{
    std::string temporary;
    m_fd = MakeTemporary(target, temporary);
    if (m_fd < 0)
        return Fail(errno, error);
    m_temporary = temporary;
    // mkstemp makes the file private. A file system that holds no modes
    // (a FAT stick) refuses the change and gives its own.
    ::fchmod(m_fd, mode_t(uMode));
    m_target = target;
    return true;
}

bool OutputFile::Write(const void* pData, size_t uCount)
{
    if (m_fd >= 0 && WriteAll(m_fd, static_cast<const char*>(pData), uCount))
        return true;
    // Kept for the caller's message; a write that took nothing sets none.
    m_nError = m_fd < 0 ? EBADF : errno != 0 ? errno : EIO;
    return false;
}

bool OutputFile::CopyToStream(std::string& error)
{
    PipeSignalHeld held;
    if (::lseek(m_fd, 0, SEEK_SET) != 0)
        return Fail(errno, error);
    const int nFlags = ::fcntl(m_stream, F_GETFL);
    struct stat info;
    const bool bFile = ::fstat(m_stream, &info) == 0 && S_ISREG(info.st_mode);
    // A descriptor shared with others stays blocking: it is written a pipe's
    // atomic share at a time once it can take one, so that a reader that
    // stops holds the write no longer than the patience.
    const bool bBlocking = nFlags >= 0 && (nFlags & O_NONBLOCK) == 0 && !bFile;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return Fail(errno, error);
        if (n == 0)
            return true;
        for (size_t done = 0; done < size_t(n);) {
            if (bBlocking && !AwaitRoom(error))
                return false;
            const size_t uCount = bBlocking ? std::min<size_t>(size_t(n) - done, PIPE_BUF) : size_t(n) - done;
            const ssize_t written = ::write(m_stream, buffer + done, uCount);
            if (written > 0) {
                done += size_t(written);
                continue;
            }
            if (written < 0 && errno == EINTR)
                continue;
            if (written == 0 || errno != EAGAIN)
                return Fail(written == 0 ? EIO : errno, error);
            if (!AwaitRoom(error))
                return false;
        }
    }
}

bool OutputFile::AwaitRoom(std::string& error)
{
    // A full pipe: its reader is given time, not for ever. A reader gone
    // shows as room, and the write then fails.
    for (;;) {
        pollfd ready{m_stream, POLLOUT, 0};
        const int nReady = ::poll(&ready, 1, kStreamPatienceMs);
        if (nReady > 0)
            return true;
        if (nReady < 0 && errno == EINTR)
            continue;
        if (nReady < 0)
            return Fail(errno, error);
        return Fail(ETIMEDOUT, error, "nothing took the stream for " + std::to_string(kStreamPatienceMs / 1000) + " s");
    }
}

bool OutputFile::PutInPlace(std::string& error)
{
    // Flushed before the rename, so that a crash after it never leaves the
    // new name over an empty file.
    if (::fsync(m_fd) != 0)
        return Fail(errno, error);
    const int closed = ::close(m_fd);
    m_fd = -1;
    if (closed != 0)
        return Fail(errno, error);
    const bool bPlaced = m_placing == Placing::kNewName
                             ? RenameWithoutReplacing(m_temporary, m_target)
                             : std::rename(m_temporary.c_str(), m_target.c_str()) == 0;
    if (!bPlaced)
        return Fail(errno, error);
    m_temporary.clear();
    return true;
}

bool OutputFile::Commit(std::string& error)
{
    if (m_fd < 0)
        return Fail(EBADF, error);
    bool bDone = false;
    if (m_stream >= 0) {
        bDone = CopyToStream(error);
        if (bDone) {
            const int closed = ::close(m_stream);
            m_stream = -1;
            bDone = closed == 0 || Fail(errno, error);
        }
    } else {
        bDone = PutInPlace(error);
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

bool RenameWithoutReplacing(const std::string& from, const std::string& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without the flag: a hard link is made only at a free
    // name too.
    if (::link(from.c_str(), to.c_str()) != 0)
        return false;
    ::unlink(from.c_str());
    return true;
}

} // namespace Platform
