/*
 * Wraps a standard-I/O stream and tracks its size and position, so that callers can ask for the
 * remaining bytes and repeated seeks cost nothing. Opening chooses a mode from the flags, gets the
 * stream through a descriptor or fopen, then measures the file. Reads and seeks must keep the
 * tracked position equal to the stream's, since a seek to that position is skipped. Methods call
 * each other with the lock held, which is why it has to be recursive.
 */
#include "audiofile/File.h"

#include "base/File.h"

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace Veltrin {

namespace {

typedef std::lock_guard<Atomic::CriticalSection> Guard;

void SetError(int32_t* pnError, int nError)
{
    if (pnError)
        *pnError = nError;
}

} // namespace

File::File(const FilePath& path, bool* pbOpened, uint32_t uFlags, int32_t* pnError)
    : m_pLock(new Atomic::CriticalSection(String("Veltrin File %1").Arg(path.ToString()))), m_path(path)
{
    const bool bOpened = Open(uFlags, pnError);
    if (pbOpened)
        *pbOpened = bOpened;
}

File::~File()
{
    Close();
}

// kOpenCreate and kOpenExclusive play no part here. The clip's temporary-file flags, 0x10 | 0x04 |
// 0x40, pass all three tests by because of kOpenReadWrite and give "a+b". Append wins over write
// when both are set, so existing contents are not truncated.
const char* File::GetOpenMode(uint32_t uFlags)
{
    const bool bRead = (uFlags & kOpenRead) != 0;
    const bool bWrite = (uFlags & kOpenWrite) != 0;
    const bool bReadWrite = (uFlags & kOpenReadWrite) != 0;
    const bool bAppend = (uFlags & kOpenAppend) != 0;
    const bool bText = (uFlags & kOpenText) != 0;
    if (!bWrite && !bReadWrite && !bAppend)
        return bText ? "rt" : "rb";
    if (!bRead && !bReadWrite && bAppend)
        return bText ? "at" : "ab";
    if (!bRead && !bReadWrite && bWrite)
        return bText ? "wt" : "wb";
    return bText ? "a+t" : "a+b";
}

bool File::Open(uint32_t uFlags, int32_t* pnError)
{
    Guard lock(*m_pLock);
    Close();
    m_nPosition = 0;
    m_nSize = 0;
    // This failure leaves *pnError untouched.
    if (m_path.IsEmpty())
        return false;

    const String sPath = m_path.ToString();
    const char* pMode = GetOpenMode(uFlags);
    std::FILE* pFile = nullptr;
    // Exclusive creation needs flags and permissions that fopen does not take, and reading goes
    // through the regular-file check; both therefore start from a descriptor.
    if ((uFlags & kOpenExclusive) || pMode[0] == 'r') {
        int nFd = -1;
        if (uFlags & kOpenExclusive) {
            // Only the modes that create a file may ask for a new one.
            int nFlags = O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
            if (pMode[0] == 'r') {
                SetError(pnError, EINVAL);
                return false;
            }
            // The access must suit the mode later given to fdopen: "a+b" becomes O_RDWR with
            // O_APPEND, "wb" becomes O_WRONLY with O_TRUNC.
            nFlags |= pMode[1] == '+' ? O_RDWR : O_WRONLY;
            nFlags |= pMode[0] == 'a' ? O_APPEND : O_TRUNC;
            nFd = ::open(sPath.CString(), nFlags, 0600);
        } else {
            // Never waits on a FIFO or a device: those are refused as missing.
            nFd = Util::File::OpenRegularForReading(sPath.CString());
        }
        if (nFd < 0) {
            SetError(pnError, errno);
            return false;
        }
        pFile = ::fdopen(nFd, pMode);
        if (!pFile) {
            // Saved before the close, which may overwrite errno. A failed fdopen leaves the
            // descriptor for the caller to close.
            SetError(pnError, errno);
            ::close(nFd);
            return false;
        }
    } else {
        // Close-on-exec: a helper the process starts never inherits it.
        const String sMode = String(pMode) + "e";
        pFile = std::fopen(sPath.CString(), sMode.CString());
        if (!pFile) {
            SetError(pnError, errno);
            return false;
        }
    }
    m_pFile = pFile;

    struct stat info;
    if (::fstat(::fileno(m_pFile), &info) != 0) {
        SetError(pnError, errno);
        return false;
    }
    m_nSize = uint64_t(info.st_size);
    const off_t nPosition = ::ftello(m_pFile);
    m_nPosition = nPosition < 0 ? 0 : uint64_t(nPosition);
    return true;
}

bool File::Read(uint32_t uCount, void* pDestination, checked_value<unsigned long long> position, int32_t* pnError)
{
    Guard lock(*m_pLock);
    // Reading nothing succeeds even when no stream is open.
    if (uCount == 0)
        return true;
    if (!m_pFile || !pDestination) {
        SetError(pnError, m_pFile ? EINVAL : EBADF);
        return false;
    }
    if (position.IsValid() && !Seek(position.Get())) {
        SetError(pnError, errno);
        return false;
    }
    // Cleared so that an older error is not taken for the cause of a short read.
    errno = 0;
    const size_t uRead = std::fread(pDestination, 1, uCount, m_pFile);
    // Partial reads count too. With 10 bytes left, a request for 16 advances the position by 10
    // and fails with EIO.
    m_nPosition += uRead;
    if (uRead < uCount) {
        // At the end of the file the stream sets no errno of its own.
        if (errno == 0)
            errno = EIO;
        SetError(pnError, errno);
        // Drops the stream's end-of-file and error marks, so a later read tries the file again.
        std::clearerr(m_pFile);
        return false;
    }
    return true;
}

bool File::Seek(uint64_t uOffset)
{
    Guard lock(*m_pLock);
    if (!m_pFile)
        return false;
    if (uOffset == m_nPosition)
        return true;
    // off_t is signed, so a larger offset would turn negative in the cast.
    if (uOffset > uint64_t(INT64_MAX)) {
        errno = EINVAL;
        return false;
    }
    if (::fseeko(m_pFile, off_t(uOffset), SEEK_SET) != 0)
        return false;
    m_nPosition = uOffset;
    return true;
}

bool File::Close()
{
    Guard lock(*m_pLock);
    if (!m_pFile)
        return true;
    const bool bClosed = std::fclose(m_pFile) == 0;
    // fclose ends the stream even when it reports an error, so the pointer is dropped either way.
    // The measured size stays until the next Open.
    m_pFile = nullptr;
    m_nPosition = 0;
    return bClosed;
}

bool File::IsOpen()
{
    Guard lock(*m_pLock);
    return m_pFile != nullptr;
}

void File::SetPath(const FilePath& path)
{
    // An open stream goes on with the old file, although GetPath already reports the new path.
    Guard lock(*m_pLock);
    m_path = path;
}

uint64_t File::GetSize()
{
    Guard lock(*m_pLock);
    return m_nSize;
}

uint64_t File::GetPosition()
{
    Guard lock(*m_pLock);
    return m_nPosition;
}

uint64_t File::GetRemaining()
{
    Guard lock(*m_pLock);
    // Seeks past the end are allowed, and a plain unsigned subtraction would then wrap: position
    // 1200 in a file of 1000 bytes gives 0.
    return m_nPosition < m_nSize ? m_nSize - m_nPosition : 0;
}

} // namespace Veltrin
