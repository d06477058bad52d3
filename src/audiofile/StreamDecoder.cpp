/*
 * Turns ranges of frames in a PCM or float stream into float or double samples, leaving the layout
 * of the file to a subclass. Opening clears the old format and then calls the subclass's Parse,
 * which fills in channels, sample size and frame count; a read has the subclass fetch raw bytes
 * into m_scratch and converts them here. The decoder's lock covers parsing and the whole of a
 * read, since the format fields and the buffer are shared by all callers.
 */
#include "audiofile/StreamDecoder.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace Veltrin {
namespace Decode {

namespace {

typedef std::lock_guard<Atomic::CriticalSection> Guard;

const uint32_t kReadFlags = File::kOpenRead;

inline uint32_t LoadUnsigned(const uint8_t* pBytes, uint32_t uBytes, bool bBigEndian)
{
    uint32_t uValue = 0;
    for (uint32_t i = 0; i < uBytes; ++i) {
        // The bytes 12 34 (hex) give 0x1234 big-endian, with shifts 8 and 0, and 0x3412
        // little-endian, with shifts 0 and 8. With at most four bytes the shift stays below 32.
        const uint32_t uShift = 8 * (bBigEndian ? uBytes - 1 - i : i);
        uValue |= uint32_t(pBytes[i]) << uShift;
    }
    return uValue;
}

// Interleaved samples of the file's byte order to floating point: 8-bit data
// is unsigned (offset 128), wider integers are signed and scaled so that the
// most negative value reads as -1.
template <typename T>
void ConvertSamples(const uint8_t* pBytes, uint64_t uCount, uint32_t uBytesPerSample, bool bFloat, bool bBigEndian,
                    T* pDestination)
{
    switch (uBytesPerSample) {
    case 1:
        for (uint64_t i = 0; i < uCount; ++i)
            pDestination[i] = T((int32_t(pBytes[i]) - 128) * 0.0078125);
        break;
    case 2:
        for (uint64_t i = 0; i < uCount; ++i)
            pDestination[i] = T(int16_t(LoadUnsigned(pBytes + 2 * i, 2, bBigEndian))) * T(1.0 / 32768.0);
        break;
    case 3:
        for (uint64_t i = 0; i < uCount; ++i) {
            const uint32_t uValue = LoadUnsigned(pBytes + 3 * i, 3, bBigEndian);
            // Moves the sign bit of the 24-bit value to bit 31 and shifts back to copy it down:
            // 0xFFFFFF becomes 0xFFFFFF00 and then -1.
            const int32_t nValue = int32_t(uValue << 8) >> 8;
            pDestination[i] = T(nValue) * T(1.0 / 8388608.0);
        }
        break;
    case 4:
        for (uint64_t i = 0; i < uCount; ++i) {
            const uint32_t uValue = LoadUnsigned(pBytes + 4 * i, 4, bBigEndian);
            if (bFloat) {
                float fValue;
                std::memcpy(&fValue, &uValue, sizeof fValue);
                pDestination[i] = T(fValue);
            } else {
                pDestination[i] = T(int32_t(uValue)) * T(1.0 / 2147483648.0);
            }
        }
        break;
    default:
        break;
    }
}

} // namespace

StreamDecoder::StreamDecoder(const FilePath& path, const std::vector<uint32_t>& vExtraDataChunkIds, bool bBigEndian)
    : m_pLock(new Atomic::CriticalSection(String("Veltrin Decoder %1").Arg(path.ToString()))),
      m_file(path, nullptr, kReadFlags, nullptr), m_extraDataChunkIds(vExtraDataChunkIds), m_bBigEndian(bBigEndian)
{
    // Tells the subclass constructor whether there is anything to parse. Parsing can't start here,
    // because a virtual call from this constructor would not reach the subclass.
    m_bOpened = m_file.IsOpen();
}

StreamDecoder::~StreamDecoder() = default;

OpenResult StreamDecoder::OpenFailed()
{
    return Result(OpenResult::StatusReadError, String());
}

OpenResult StreamDecoder::Result(int32_t nStatus, const String& sMessage)
{
    OpenResult result;
    result.m_nStatus = nStatus;
    result.m_strMessage = sMessage;
    return result;
}

void StreamDecoder::ResetFormat()
{
    m_nChannels = 0;
    m_fSampleRate = 0.0f;
    m_bTruncated = false;
    m_nFrames = 0;
    m_nBytesPerSample = 0;
    m_bFloat = false;
}

OpenResult StreamDecoder::ParseHeader()
{
    Guard lock(*m_pLock);
    // Cleared first so that a header that fails early leaves zero channels and frames instead of
    // those of the previous file.
    ResetFormat();
    return Parse();
}

OpenResult StreamDecoder::Open(const FilePath& path)
{
    Guard lock(*m_pLock);
    // An empty path reopens the file already set.
    if (!path.IsEmpty())
        m_file.SetPath(path);
    if (!m_file.Open(kReadFlags, nullptr)) {
        ResetFormat();
        return OpenFailed();
    }
    // Locks again while Open still holds the lock, which works because CriticalSection is
    // recursive.
    return ParseHeader();
}

bool StreamDecoder::IsExtraDataChunk(uint32_t uId) const
{
    return std::find(m_extraDataChunkIds.begin(), m_extraDataChunkIds.end(), uId) != m_extraDataChunkIds.end();
}

bool StreamDecoder::IsChunkHeader(uint32_t uId, uint32_t uSize)
{
    return (uId != 0 || uSize != 0) && uSize <= m_file.GetRemaining();
}

bool StreamDecoder::ReadBigEndian(uint32_t uBytes, uint32_t& uValue)
{
    uint8_t bytes[4];
    // The size test comes first because the buffer holds four bytes; on failure uValue is left as
    // it was.
    if (uBytes > 4 || !m_file.Read(uBytes, bytes, checked_value<unsigned long long>(), nullptr))
        return false;
    uValue = LoadUnsigned(bytes, uBytes, true);
    return true;
}

bool StreamDecoder::ReadLittleEndian(uint32_t uBytes, uint32_t& uValue)
{
    uint8_t bytes[4];
    if (uBytes > 4 || !m_file.Read(uBytes, bytes, checked_value<unsigned long long>(), nullptr))
        return false;
    uValue = LoadUnsigned(bytes, uBytes, false);
    return true;
}

template <typename T>
bool StreamDecoder::ReadFrames(uint64_t uFirstFrame, uint32_t uFrames, T* pDestination, int32_t* pnError)
{
    Guard lock(*m_pLock);
    // Zero frames succeed wherever uFirstFrame points, so the subclass is asked for at least one
    // frame.
    if (uFrames == 0)
        return true;
    if (!ReadSampleBytes(uFirstFrame, uFrames, pnError))
        return false;
    // The samples stay interleaved, so pDestination needs room for uFrames times the channel
    // count: 100 stereo frames are 200 values.
    ConvertSamples(m_scratch.data(), uint64_t(uFrames) * m_nChannels, m_nBytesPerSample, m_bFloat, m_bBigEndian,
                   pDestination);
    return true;
}

bool StreamDecoder::ReadFloat(uint64_t uFirstFrame, uint32_t uFrames, float* pDestination, int32_t* pnError)
{
    return ReadFrames(uFirstFrame, uFrames, pDestination, pnError);
}

bool StreamDecoder::ReadDouble(uint64_t uFirstFrame, uint32_t uFrames, double* pDestination, int32_t* pnError)
{
    return ReadFrames(uFirstFrame, uFrames, pDestination, pnError);
}

uint32_t StreamDecoder::GetChannelCount()
{
    Guard lock(*m_pLock);
    return m_nChannels;
}

float StreamDecoder::GetSampleRate()
{
    Guard lock(*m_pLock);
    return m_fSampleRate;
}

uint64_t StreamDecoder::GetFileSize()
{
    return m_file.GetSize();
}

uint64_t StreamDecoder::GetFrameCount()
{
    Guard lock(*m_pLock);
    return m_nFrames;
}

bool StreamDecoder::IsTruncated()
{
    Guard lock(*m_pLock);
    return m_bTruncated;
}

bool StreamDecoder::IsOpen()
{
    return m_file.IsOpen();
}

bool StreamDecoder::Close()
{
    // Leaves the parsed format in place, so channel and frame counts still answer after closing.
    return m_file.Close();
}

} // namespace Decode
} // namespace Veltrin
