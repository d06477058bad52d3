#pragma once

#include "base/CheckedValue.h"
#include "base/Path.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace Util {

// The system's handle on one file: its path and, while open, one buffered
// standard-I/O stream. Every failure throws Util::Exception::FileIO carrying
// this file's path; the queries answer false or an invalid value instead.
// One thread at a time.
class File {
public:
    // Open flag bits; callers use kOpenRead (or 0x03) to read, kOpenWrite or
    // kOpenWrite | kOpenTruncate to write, and 0x64 to write text.
    enum OpenFlags : uint32_t {
        kOpenRead = 0x02,
        kOpenWrite = 0x04,
        kOpenReadWrite = 0x08,
        kOpenAppend = 0x10,
        kOpenTruncate = 0x20,
        kOpenText = 0x40,
    };

    // Seconds since 1970 UTC.
    struct Times {
        int32_t accessTime;
        int32_t modificationTime;
    };

    explicit File(const FilePath& path);
    // Closes an open file; a failure of that close goes unreported.
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    const FilePath& GetPath() const { return m_path; }

    bool Exists() const;
    bool IsReadable() const;
    bool IsWritable() const;
    void SetPermissions(int32_t nMode);
    void SetTime(const Times& times);
    Times GetTime() const;
    // Invalid for an empty path or when the size can't be had.
    checked_value<unsigned long long> GetSize() const;

    // Opening to read only refuses, without waiting on it, anything but a
    // regular file (a FIFO, a device, a folder), as a missing file (ENOENT).
    void Open(uint32_t uFlags);
    // Closed afterwards even when it throws; nothing when already closed.
    void Close();

    checked_value<unsigned long long> GetPosition() const;
    // Absolute; seeking past the end is allowed.
    void Seek(uint64_t uOffset);
    // Size minus position (0 past the end); invalid when closed.
    checked_value<unsigned long long> GetRemaining() const;
    // True only after a read ran into the end.
    bool IsEOF() const;

    // Exactly uCount bytes or a throw; bytes read before a shortfall stay in
    // the buffer. A count of 0 or a null buffer does nothing, even when closed.
    void Read(void* pBuffer, uint32_t uCount);
    // The rest of the file in one read; more than uMaxCount bytes are
    // refused before anything is read.
    std::vector<unsigned char> ReadRemaining(uint32_t uMaxCount);
    // Exactly uCount bytes or a throw; 0 or null data does nothing.
    void Write(const void* pData, uint32_t uCount);

    // Closes the file first when open.
    void Remove(bool bThrowOnFailure);
    // Moves the file to the destination, replacing a file there. This object
    // keeps its own path and open state.
    void Rename(const FilePath& destination);
    // Moves the file or folder at the full path to the user's trash; false
    // when nothing was moved.
    static bool Discard(const String& path);

    // The standard-I/O mode string that Open uses for the flags.
    static const char* GetOpenMode(uint32_t uFlags);
    // A close-on-exec descriptor to read the regular file at the path, or
    // -1 with errno set, ENOENT too when the path names something else; the
    // open never blocks. [any]
    static int OpenRegularForReading(const char* pPath);

private:
    FilePath m_path;
    std::FILE* m_pFile;
    uint32_t m_uOpenFlags;
};

} // namespace Util
