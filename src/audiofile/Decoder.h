#pragma once

#include "base/Object.h"
#include "base/Path.h"
#include "base/String.h"

#include <cstdint>

namespace Veltrin {
namespace Decode {

// What opening a decoder found: status 0, or why the file can't be decoded.
struct OpenResult {
    enum Status : int32_t {
        StatusOk = 0,
        // Opening the file or reading a header failed.
        StatusReadError = 1,
        // The file was read, but its contents are not acceptable.
        StatusFormatError = 2,
    };

    int32_t m_nStatus = StatusOk;
    // Empty for status 0 and for a file that would not open.
    String m_strMessage;
};

// Error codes of a failed read, besides the errno of a failed stream read.
enum ReadError : int32_t {
    kErrorAIFFRangeOutsideData = 0x08FF7000,
    kErrorWAVFrameOutOfRange = 0x08FF7001,
    kErrorWAVFrameNotInData = 0x08FF7002,
    kErrorWAVDataSpansExhausted = 0x08FF7003,
};

// The four characters of a chunk identifier, the first in the top byte.
constexpr uint32_t FourCC(const char (&sId)[5])
{
    return uint32_t(uint8_t(sId[0])) << 24 | uint32_t(uint8_t(sId[1])) << 16 | uint32_t(uint8_t(sId[2])) << 8 |
           uint32_t(uint8_t(sId[3]));
}

// Reads the frames of one uncompressed audio file. It never throws for a bad
// file: opening reports an OpenResult, reads answer false with an error code.
// All members are [any]; reads are serialised by the decoder's own lock.
class Decoder : private noncopyable {
public:
    enum FormatType : int32_t { kFormatAIFF = 0, kFormatWAV = 1 };

    virtual ~Decoder() = default;

    virtual int32_t GetFormatType() const = 0;
    virtual uint32_t GetChannelCount() = 0;
    // In Hz.
    virtual float GetSampleRate() = 0;
    // The bit depth and whether the samples are IEEE floats.
    virtual void GetSampleFormat(int32_t& nBits, bool& bFloat) = 0;
    // In bytes, as measured when the file was opened.
    virtual uint64_t GetFileSize() = 0;
    virtual uint64_t GetFrameCount() = 0;
    // True when a sound-data chunk claimed more bytes than the file holds and
    // was cut to the end of the file.
    virtual bool IsTruncated() = 0;
    // uFrames frames from uFirstFrame, channels interleaved, into the
    // destination (uFrames x channels values). On failure *pnError (may be
    // null) receives a ReadError or an errno.
    virtual bool ReadFloat(uint64_t uFirstFrame, uint32_t uFrames, float* pDestination, int32_t* pnError) = 0;
    virtual bool ReadDouble(uint64_t uFirstFrame, uint32_t uFrames, double* pDestination, int32_t* pnError) = 0;
    virtual bool IsOpen() = 0;
    // True on success or when nothing was open.
    virtual bool Close() = 0;
    // Opens the file again (at the given path unless it is empty) and parses
    // its header anew.
    virtual OpenResult Open(const FilePath& path) = 0;
};

} // namespace Decode
} // namespace Veltrin
