#include "base/File.h"

#include "base/Exception.h"
#include "base/String.h"
#include "platform/Trash.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

namespace Util {

namespace {

typedef Exception::FileIO Error;

} // namespace

File::File(const FilePath& path) : m_path(path), m_pFile(nullptr), m_uOpenFlags(0) {}

File::~File()
{
    try {
        Close();
    } catch (const Exception::FileIO&) {
    }
}

bool File::Exists() const
{
    return ::access(m_path.ToString().CString(), F_OK) == 0;
}

bool File::IsReadable() const
{
    return ::access(m_path.ToString().CString(), R_OK) == 0;
}

bool File::IsWritable() const
{
    return ::access(m_path.ToString().CString(), W_OK) == 0;
}

void File::SetPermissions(int32_t nMode)
{
    if (::chmod(m_path.ToString().CString(), static_cast<mode_t>(nMode)) == -1)
        HV_THROW(Exception::FileIO("Error modifying file permissions", *this, Error::kUnexpectedError, 0));
}

void File::SetTime(const Times& times)
{
    struct timeval tv[2];
    tv[0].tv_sec = times.accessTime;
    tv[0].tv_usec = 0;
    tv[1].tv_sec = times.modificationTime;
    tv[1].tv_usec = 0;
    if (::utimes(m_path.ToString().CString(), tv) == -1)
        HV_THROW(Exception::FileIO("Error setting file time", *this, Error::kUnexpectedError, 0));
}

File::Times File::GetTime() const
{
    struct stat st;
    if (::stat(m_path.ToString().CString(), &st) == -1)
        HV_THROW(Exception::FileIO("Error getting file time", *this, Error::kUnexpectedError, 0));
    Times times;
    times.accessTime = static_cast<int32_t>(st.st_atime);
    times.modificationTime = static_cast<int32_t>(st.st_mtime);
    return times;
}

checked_value<unsigned long long> File::GetSize() const
{
    if (m_path.IsEmpty())
        return checked_value<unsigned long long>();
    struct stat st;
    int nResult = m_pFile ? ::fstat(::fileno(m_pFile), &st) : ::stat(m_path.ToString().CString(), &st);
    if (nResult != 0)
        return checked_value<unsigned long long>();
    return checked_value<unsigned long long>(static_cast<unsigned long long>(st.st_size));
}

const char* File::GetOpenMode(uint32_t uFlags)
{
    const bool bRead = (uFlags & kOpenRead) != 0;
    const bool bWrite = (uFlags & kOpenWrite) != 0;
    const bool bReadWrite = (uFlags & kOpenReadWrite) != 0;
    const bool bAppend = (uFlags & kOpenAppend) != 0;
    const bool bTruncate = (uFlags & kOpenTruncate) != 0;
    const bool bText = (uFlags & kOpenText) != 0;

    int nRow;
    if (!bWrite && !bReadWrite && !bAppend)
        nRow = 0;  // "r"
    else if (!bRead && !bReadWrite)
        nRow = bAppend ? 2 : 1;  // "a" : "w"
    else if (!bRead)
        nRow = 3;  // "w+" (read-write without read)
    else if (bTruncate)
        nRow = 3;  // "w+"
    else
        nRow = bAppend ? 5 : 4;  // "a+" : "r+"

    static const char* const kModes[6][2] = {
        {"rb", "rt"}, {"wb", "wt"}, {"ab", "at"}, {"w+b", "w+t"}, {"r+b", "r+t"}, {"a+b", "a+t"},
    };
    return kModes[nRow][bText ? 1 : 0];
}

int File::OpenRegularForReading(const char* pPath)
{
    // Opening a FIFO blocks until a writer comes, and reading a device may
    // wait for ever; neither is a file to read.
    const int nFd = ::open(pPath, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (nFd < 0)
        return -1;
    struct stat info;
    if (::fstat(nFd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(nFd);
        errno = ENOENT;
        return -1;
    }
    const int nFlags = ::fcntl(nFd, F_GETFL);
    if (nFlags != -1)
        ::fcntl(nFd, F_SETFL, nFlags & ~O_NONBLOCK);
    return nFd;
}

void File::Open(uint32_t uFlags)
{
    // Reopening must not leak the earlier stream.
    Close();
    const char* pMode = GetOpenMode(uFlags);
    std::FILE* pFile = nullptr;
    if (pMode[0] == 'r' && pMode[1] != '+') {
        const int nFd = OpenRegularForReading(m_path.ToString().CString());
        pFile = nFd < 0 ? nullptr : ::fdopen(nFd, pMode);
        if (nFd >= 0 && pFile == nullptr) {
            const int nError = errno;
            ::close(nFd);
            errno = nError;
        }
    } else {
        pFile = std::fopen(m_path.ToString().CString(), pMode);
    }
    if (pFile == nullptr) {
        int nError = errno;
        HV_THROW(Exception::FileIO("Error opening file", *this, Error::kOpenError, nError));
    }
    m_pFile = pFile;
    m_uOpenFlags = uFlags;
}

void File::Close()
{
    if (m_pFile == nullptr)
        return;
    int nResult = std::fclose(m_pFile);
    int nError = errno;
    m_pFile = nullptr;
    m_uOpenFlags = 0;
    if (nResult != 0)
        HV_THROW(Exception::FileIO("Close failed", *this, Error::kCloseError, nError));
}

checked_value<unsigned long long> File::GetPosition() const
{
    if (m_pFile == nullptr)
        return checked_value<unsigned long long>();
    off_t position = ::ftello(m_pFile);
    if (position == -1)
        return checked_value<unsigned long long>();
    return checked_value<unsigned long long>(static_cast<unsigned long long>(position));
}

void File::Seek(uint64_t uOffset)
{
    const unsigned long long uShown = uOffset;
    if (m_pFile == nullptr)
        HV_THROW(Exception::FileIO(String("Attempt to seek to %1 when not open").Arg(uShown), *this,
                                   Error::kUnexpectedError, 0));
    if (::fseeko(m_pFile, static_cast<off_t>(uOffset), SEEK_SET) != 0) {
        int nError = errno;
        HV_THROW(Exception::FileIO(String("Seek to %1 failed").Arg(uShown), *this, Error::kUnexpectedError, nError));
    }
}

checked_value<unsigned long long> File::GetRemaining() const
{
    if (m_path.IsEmpty() || m_pFile == nullptr)
        return checked_value<unsigned long long>();
    checked_value<unsigned long long> size = GetSize();
    checked_value<unsigned long long> position = GetPosition();
    if (!size.m_bValid || !position.m_bValid)
        return checked_value<unsigned long long>();
    return checked_value<unsigned long long>(position.m_val < size.m_val ? size.m_val - position.m_val : 0);
}

bool File::IsEOF() const
{
    return m_pFile != nullptr && std::feof(m_pFile) != 0;
}

void File::Read(void* pBuffer, uint32_t uCount)
{
    if (uCount == 0 || pBuffer == nullptr)
        return;
    if (m_pFile == nullptr)
        HV_THROW(Exception::FileIO(String("Attempt to read %1 bytes when not open").Arg(uCount), *this,
                                   Error::kReadError, 0));

    uint32_t uRead;
    if (m_uOpenFlags & kOpenText) {
        // Text mode may translate line ends, so what counts is how far the
        // position moved, not what fread reports.
        off_t before = ::ftello(m_pFile);
        std::fread(pBuffer, 1, uCount, m_pFile);
        off_t after = ::ftello(m_pFile);
        uRead = static_cast<uint32_t>((after == -1 ? 0 : after) - (before == -1 ? 0 : before));
    } else {
        uRead = static_cast<uint32_t>(std::fread(pBuffer, 1, uCount, m_pFile));
    }
    if (uRead != uCount) {
        int nError = errno;
        HV_THROW(Exception::FileIO(String("Attempt to read %1 bytes, only read %2 bytes").Arg(uCount).Arg(uRead),
                                   *this, Error::kReadError, nError));
    }
}

std::vector<unsigned char> File::ReadRemaining(uint32_t uMaxCount)
{
    checked_value<unsigned long long> remaining = GetRemaining();
    if (!remaining.m_bValid)
        HV_THROW(Exception::FileIO("Could not get the number of bytes remaining", *this, Error::kReadError, 0));
    if (remaining.m_val > uMaxCount)
        HV_THROW(Exception::FileIO(String("File too large to read: %1 bytes remaining, at most %2 allowed")
                                       .Arg(remaining.m_val)
                                       .Arg(uMaxCount),
                                   *this, Error::kReadError, 0));
    std::vector<unsigned char> bytes;
    if (remaining.m_val == 0)
        return bytes;
    bytes.resize(static_cast<size_t>(remaining.m_val));
    Read(bytes.data(), static_cast<uint32_t>(remaining.m_val));
    return bytes;
}

void File::Write(const void* pData, uint32_t uCount)
{
    if (uCount == 0 || pData == nullptr)
        return;
    if (m_pFile == nullptr)
        HV_THROW(Exception::FileIO(String("Attempt to write %1 bytes when not open").Arg(uCount), *this,
                                   Error::kWriteError, 0));
    uint32_t uWritten = static_cast<uint32_t>(std::fwrite(pData, 1, uCount, m_pFile));
    if (uWritten != uCount) {
        int nError = errno;
        HV_THROW(Exception::FileIO(String("Attempt to write %1 bytes, only wrote %2 bytes").Arg(uCount).Arg(uWritten),
                                   *this, Error::kWriteError, nError));
    }
}

void File::Remove(bool bThrowOnFailure)
{
    // The file goes away anyway, so a failed close (unflushed data) no longer
    // matters; only the removal itself is reported.
    try {
        Close();
    } catch (const Exception::FileIO&) {
    }
    if (std::remove(m_path.ToString().CString()) != 0 && bThrowOnFailure) {
        int nError = errno;
        HV_THROW(Exception::FileIO("Remove failed", *this, Error::kRemoveError, nError));
    }
}

void File::Rename(const FilePath& destination)
{
    // rename() replaces an existing destination atomically, which is what the
    // exchange-then-remove of other systems achieves.
    if (std::rename(m_path.ToString().CString(), destination.ToString().CString()) != 0) {
        int nError = errno;
        HV_THROW(Exception::FileIO("Rename failed", *this, Error::kRenameError, nError));
    }
}

bool File::Discard(const String& path)
{
    // Normalised, so that the trash records where the item really was.
    FilePath full(path);
    return !full.IsEmpty() && Platform::MoveToTrash(full.ToString().CString());
}

} // namespace Util
