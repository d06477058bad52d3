#pragma once

#include "base/Atomic.h"
#include "base/CheckedValue.h"
#include "base/Path.h"

#include <cstdint>
#include <cstdio>
#include <memory>

namespace Veltrin {

// The audio-file library's file: a standard-I/O stream behind a recursive
// lock that remembers the file's size and its own read position, so that
// decoders can work out the bytes remaining and skip needless seeks. It never
// throws; failures answer false and, where an error pointer is given, the
// errno of the failing call. All members are [any].
class File {
public:
    // Open flag bits; the mode table of Open decides "r", "w", "a" or "a+".
    enum OpenFlags : uint32_t {
        kOpenRead = 0x01,
        kOpenWrite = 0x02,
        kOpenReadWrite = 0x04,
        kOpenAppend = 0x08,
        kOpenCreate = 0x10,
        kOpenText = 0x20,
        // Creates a new file only (never one that is already there, nor the
        // target of a link in its place), readable by its owner alone: for
        // files in shared folders such as the temporary one.
        kOpenExclusive = 0x40,
    };

    // Opens at once; *pbOpened (may be null) receives whether it did.
    File(const FilePath& path, bool* pbOpened, uint32_t uFlags, int32_t* pnError);
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Closes an open stream first. False at once for an empty path; the errno
    // of a failed open or size query goes to *pnError (may be null).
    bool Open(uint32_t uFlags, int32_t* pnError);
    // Reads exactly uCount bytes, first seeking to the position when it is
    // valid. The bytes actually read advance the position; a short read
    // answers false with an errno (EIO when the stream gave none, EBADF
    // when nothing is open).
    bool Read(uint32_t uCount, void* pDestination, checked_value<unsigned long long> position, int32_t* pnError);
    // Absolute offset; no system call when it is the current position.
    bool Seek(uint64_t uOffset);
    // True when the close worked or nothing was open.
    bool Close();

    bool IsOpen();
    const FilePath& GetPath() const { return m_path; }
    // The next Open uses this path; the lock keeps its first name.
    void SetPath(const FilePath& path);
    // As measured by the last Open.
    uint64_t GetSize();
    uint64_t GetPosition();
    // Size minus position, 0 when the position lies past the end.
    uint64_t GetRemaining();

    // The standard-I/O mode of the flags ("r", "w", "a" or "a+", then "b" or "t").
    static const char* GetOpenMode(uint32_t uFlags);

private:
    std::unique_ptr<Atomic::CriticalSection> m_pLock;
    FilePath m_path;
    uint64_t m_nSize = 0;
    uint64_t m_nPosition = 0;
    std::FILE* m_pFile = nullptr;
};

} // namespace Veltrin
