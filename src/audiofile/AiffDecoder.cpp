/*
 * Reads the headers of AIFF and AIFC files and serves raw sample bytes from their sound data.
 * Parse walks the chunks in whatever order they come: ReadCommon takes the format and
 * ReadSoundData the extent of the samples, and the checks that need both wait until the walk is
 * over. ReadSampleBytes relies on the frame count, data start and data size left by that walk to
 * turn a range of frames into a file offset.
 */
#include "audiofile/AiffDecoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

namespace Veltrin {
namespace Decode {
namespace AIFF {

namespace {

typedef std::lock_guard<Atomic::CriticalSection> Guard;

const uint32_t kForm = FourCC("FORM");
const uint32_t kAiff = FourCC("AIFF");
const uint32_t kAifc = FourCC("AIFC");
const uint32_t kCommon = FourCC("COMM");
const uint32_t kSoundData = FourCC("SSND");
const uint32_t kNone = FourCC("NONE");
const uint32_t kFloat32 = FourCC("FL32");
const uint32_t kFloat32Lower = FourCC("fl32");

// Puts the first byte highest whatever the machine's byte order, so the bytes of "FORM" give
// 0x464F524D.
uint32_t LoadId(const uint8_t* pBytes)
{
    return uint32_t(pBytes[0]) << 24 | uint32_t(pBytes[1]) << 16 | uint32_t(pBytes[2]) << 8 | uint32_t(pBytes[3]);
}

} // namespace

Decoder::Decoder(const FilePath& path, OpenResult& result, const std::vector<uint32_t>& vExtraDataChunkIds)
    : StreamDecoder(path, vExtraDataChunkIds, true)
{
    result = m_bOpened ? ParseHeader() : OpenFailed();
}

void Decoder::GetSampleFormat(int32_t& nBits, bool& bFloat)
{
    // Both values are read under one lock, so that they belong to the same format.
    Guard lock(*m_pLock);
    nBits = int32_t(m_nBytesPerSample * 8);
    bFloat = m_bFloat;
}

void Decoder::ResetFormat()
{
    StreamDecoder::ResetFormat();
    m_nDataStart = 0;
    m_nDataSize = 0;
}

OpenResult Decoder::Parse()
{
    uint8_t header[12];
    if (!m_file.Read(sizeof header, header, checked_value<unsigned long long>(), nullptr))
        return Result(OpenResult::StatusReadError,
                      String("Can't read AIFF header at %1").Arg((unsigned long long)m_file.GetPosition()));
    // Bytes 8 to 11 hold the form type; the size in bytes 4 to 7 is not looked at.
    const uint32_t uForm = LoadId(header + 8);
    if (LoadId(header) != kForm || (uForm != kAiff && uForm != kAifc))
        return Result(OpenResult::StatusFormatError, "Invalid AIFF header");
    const bool bAIFC = uForm == kAifc;

    bool bCommon = false;
    bool bSoundData = false;
    uint64_t uCommonFrames = 0;
    // Running out of bytes here is no error in itself: the checks after the loop decide whether
    // enough was found.
    while (m_file.GetRemaining() >= 4) {
        uint32_t uId = 0;
        uint32_t uSize = 0;
        if (!ReadBigEndian(4, uId) || m_file.GetRemaining() < 4 || !ReadBigEndian(4, uSize))
            break;
        const uint64_t uChunkStart = m_file.GetPosition();
        const uint64_t uRemaining = m_file.GetRemaining();
        // The data proper, and its extent with the pad byte after an odd size.
        uint64_t uDataSize = uSize;
        uint64_t uExtent = uSize;
        // The pad byte counts only if the file has it: with a size of 5 and exactly 5 bytes left
        // the extent stays 5, and the file isn't marked as truncated.
        if ((uSize & 1) != 0 && uRemaining > uSize)
            ++uExtent;
        // Sound data running past the end is cut to it; any other header
        // that can't be a chunk's ends the walk.
        const bool bIsSoundData = uId == kSoundData || IsExtraDataChunk(uId);
        if (!bIsSoundData && !IsChunkHeader(uId, uSize))
            break;
        if (uExtent > uRemaining) {
            uExtent = uRemaining;
            uDataSize = uRemaining;
            m_bTruncated = true;
        }

        if (bIsSoundData) {
            if (bSoundData)
                return Result(OpenResult::StatusFormatError, "Found duplicate sound data chunk");
            bSoundData = true;
            ReadSoundData(uDataSize);
        } else if (uId == kCommon) {
            if (bCommon)
                return Result(OpenResult::StatusFormatError, "Found duplicate 'common' chunk");
            bCommon = true;
            ReadCommon(uDataSize, bAIFC);
            uCommonFrames = m_nFrames;
        }
        // Seeks from the chunk's start, not from where its reader stopped, so ReadCommon and
        // ReadSoundData may return early at any field.
        if (!m_file.Seek(uChunkStart + uExtent))
            break;
    }

    if (!bCommon)
        return Result(OpenResult::StatusFormatError, "Didn't find 'common' chunk");
    if (!bSoundData)
        return Result(OpenResult::StatusFormatError, "Didn't find sound data chunk");
    // Must precede the division by the frame size below, since it refuses a sample size of zero.
    // Samples of 8 bits take one byte and are refused too.
    if (m_nBytesPerSample < 2 || m_nBytesPerSample > 4 || (m_bFloat && m_nBytesPerSample != 4))
        return Result(OpenResult::StatusFormatError, String("Unsupported bit depth: %1%2")
                                                         .Arg(m_nBytesPerSample * 8)
                                                         .Arg(m_bFloat ? " float" : ""));
    // Never more frames than the sound data holds, whatever "COMM" claims.
    m_nFrames = std::min(uCommonFrames, m_nDataSize / GetBytesPerFrame());
    return OpenResult();
}

void Decoder::ReadCommon(uint64_t uChunkSize, bool bAIFC)
{
    // 18 bytes are the fixed fields: 2 for channels, 4 for frames, 2 for sample size and 10 for
    // the rate.
    if (uChunkSize < 18 || m_file.GetRemaining() < 4)
        return;
    uint32_t uChannels = 0;
    uint32_t uFrames = 0;
    uint32_t uSampleSize = 0;
    uint32_t uExponent = 0;
    uint32_t uHigh = 0;
    uint32_t uLow = 0;
    if (!ReadBigEndian(2, uChannels) || !ReadBigEndian(4, uFrames) || !ReadBigEndian(2, uSampleSize) ||
        !ReadBigEndian(2, uExponent) || !ReadBigEndian(4, uHigh) || !ReadBigEndian(4, uLow))
        return;
    // The rate is an 80-bit extended float with exponent bias 16383 and a 64-bit mantissa read as
    // two halves. For 44100 the exponent is 0x400E and the high half 0xAC440000: 16398 - 16414 =
    // -16, and shifting the high half down by 16 bits gives 0xAC44, which is 44100.
    const int nExponent = int(uExponent & 0x7FFF);
    double dRate = std::ldexp(double(uHigh), nExponent - 16414) + std::ldexp(double(uLow), nExponent - 16446);
    if (uExponent & 0x8000)
        dRate = -dRate;

    bool bFloat = false;
    int32_t nSampleSize = int16_t(uSampleSize);
    if (bAIFC) {
        uint32_t uCompression = 0;
        if (!ReadBigEndian(4, uCompression))
            return;
        // Either spelling means 32-bit float, whatever sample size the chunk gives. Any
        // compression other than these and "NONE" returns before a member is set.
        if (uCompression == kFloat32 || uCompression == kFloat32Lower) {
            bFloat = true;
            nSampleSize = 32;
        } else if (uCompression != kNone) {
            return;
        }
    }
    // Read as signed, so 0xFFFF becomes -1 and is refused with zero.
    const int32_t nChannels = int16_t(uChannels);
    if (nChannels < 1 || nChannels > 6)
        return;
    m_nChannels = uint32_t(nChannels);
    // A negative sample size gives no bytes, refused after the walk.
    m_nBytesPerSample = nSampleSize > 0 ? uint32_t(nSampleSize + 7) / 8 : 0;
    m_bFloat = bFloat;
    m_nFrames = uFrames;
    // The rate comes last: one out of range leaves m_fSampleRate as it was, with the other fields
    // already stored.
    if (!(dRate >= 1000.0 && dRate <= 1000000.0))
        return;
    m_fSampleRate = float(dRate);
}

void Decoder::ReadSoundData(uint64_t uChunkSize)
{
    uint32_t uOffset = 0;
    uint32_t uBlockSize = 0;
    if (m_file.GetRemaining() < 4 || !ReadBigEndian(4, uOffset))
        return;
    if (m_file.GetRemaining() < 4 || !ReadBigEndian(4, uBlockSize))
        return;
    // Added in 64 bits, since an offset near the 32-bit limit would wrap. It also keeps the
    // subtraction for m_nDataSize from going below zero.
    if (uChunkSize < uint64_t(uOffset) + 8)
        return;
    // The offset counts from the end of the two fields just read. A chunk of 4108 bytes with an
    // offset of 100 leaves 4000 bytes of samples.
    m_nDataStart = m_file.GetPosition() + uOffset;
    m_nDataSize = uChunkSize - 8 - uOffset;
}

bool Decoder::ReadSampleBytes(uint64_t uFirstFrame, uint32_t uFrames, int32_t* pnError)
{
    // The frame count is compared with what is left after uFirstFrame, not added to it, so the
    // test can't overflow. A start at m_nFrames is refused even for zero frames.
    const uint64_t uBytesPerFrame = GetBytesPerFrame();
    // Both within the sound data, which the file's size bounds.
    if (uFirstFrame >= m_nFrames || uFrames > m_nFrames - uFirstFrame) {
        if (pnError)
            *pnError = kErrorAIFFRangeOutsideData;
        return false;
    }
    const uint64_t uOffset = uFirstFrame * uBytesPerFrame + m_nDataStart;
    const uint64_t uLength = uint64_t(uFrames) * uBytesPerFrame;
    // The length is cast to 32 bits for the read, so a longer one is refused here instead of being
    // cut short.
    if (uOffset + uLength > m_nDataStart + m_nDataSize || uLength > UINT32_MAX) {
        if (pnError)
            *pnError = kErrorAIFFRangeOutsideData;
        return false;
    }
    // The buffer only grows here, so it may be larger than this read; bytes past uLength are left
    // from before.
    if (m_scratch.size() < uLength)
        m_scratch.resize(uLength);
    return m_file.Read(uint32_t(uLength), m_scratch.data(), checked_value<unsigned long long>(uOffset), pnError);
}

} // namespace AIFF
} // namespace Decode
} // namespace Veltrin
