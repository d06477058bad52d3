/*
 * Maps the chunks of a RIFF/WAVE file to a list of byte spans and serves reads from it as if the
 * sample data were contiguous. Parsing runs strictly forward: the 12-byte header, the format
 * chunk, then the data chunks, so data standing before the format chunk is passed over. The format
 * must come first because its frame size decides how much of a data chunk counts. A read turns its
 * frame number into an offset over the joined spans and collects pieces until it has enough, under
 * the lock taken by StreamDecoder.
 */
#include "audiofile/WavDecoder.h"

#include <algorithm>
#include <mutex>

namespace Veltrin {
namespace Decode {
namespace WAV {

namespace {

typedef std::lock_guard<Atomic::CriticalSection> Guard;

const uint32_t kRiff = FourCC("RIFF");
const uint32_t kWave = FourCC("WAVE");
const uint32_t kFormat = FourCC("fmt ");
const uint32_t kData = FourCC("data");

const uint32_t kTagPCM = 1;
const uint32_t kTagFloat = 3;
const uint32_t kTagExtensible = 0xFFFE;

// The tail every standard WAVE_FORMAT_EXTENSIBLE sub-format GUID shares.
const uint8_t kGuidTail[8] = {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

uint32_t LoadId(const uint8_t* pBytes)
{
    return uint32_t(pBytes[0]) << 24 | uint32_t(pBytes[1]) << 16 | uint32_t(pBytes[2]) << 8 | uint32_t(pBytes[3]);
}

uint32_t LoadLittle(const uint8_t* pBytes, uint32_t uBytes)
{
    uint32_t uValue = 0;
    for (uint32_t i = 0; i < uBytes; ++i)
        uValue |= uint32_t(pBytes[i]) << (8 * i);
    return uValue;
}

String At(const char* pFormat, uint64_t uPosition)
{
    return String(pFormat).Arg((unsigned long long)uPosition);
}

} // namespace

Decoder::Decoder(const FilePath& path, OpenResult& result, const std::vector<uint32_t>& vExtraDataChunkIds)
    : StreamDecoder(path, vExtraDataChunkIds, false)
{
    result = m_bOpened ? ParseHeader() : OpenFailed();
}

void Decoder::GetSampleFormat(int32_t& nBits, bool& bFloat)
{
    Guard lock(*m_pLock);
    nBits = int32_t(m_nBitsPerSample);
    bFloat = m_bFloat;
}

void Decoder::ResetFormat()
{
    StreamDecoder::ResetFormat();
    m_nBitsPerSample = 0;
    // Parse appends to the list, so spans of an earlier file would otherwise be read as part of
    // the new one.
    m_dataSpans.clear();
    m_nSpanIndex = 0;
    m_nSpanOffset = 0;
}

bool Decoder::FindChunk(uint32_t uId, bool bExtra)
{
    while (m_file.GetRemaining() >= 4) {
        uint32_t uFound = 0;
        if (!ReadBigEndian(4, uFound))
            return false;
        // A match returns before the size is read or checked, which lets Parse accept a data chunk
        // that runs past the end of the file and cut it short.
        if (uFound == uId || (bExtra && IsExtraDataChunk(uFound)))
            return true;
        uint32_t uSize = 0;
        if (!ReadLittleEndian(4, uSize) || !IsChunkHeader(uFound, uSize))
            return false;
        const uint64_t uRemaining = m_file.GetRemaining();
        uint64_t uExtent = uSize;
        // Chunks are padded to an even length: a size of 5 moves on by 6. The pad byte is counted
        // only when something follows it, so the seek stays within the file.
        if ((uSize & 1) != 0 && uExtent + 1 < uRemaining)
            ++uExtent;
        if (!m_file.Seek(m_file.GetPosition() + uExtent))
            return false;
    }
    return false;
}

OpenResult Decoder::ParseFormat()
{
    if (!FindChunk(kFormat, false))
        return Result(OpenResult::StatusFormatError, "Cannot find format chunk");
    uint32_t uSize = 0;
    if (!ReadLittleEndian(4, uSize))
        return Result(OpenResult::StatusFormatError, At("Can't read format chunk size at %1", m_file.GetPosition()));
    if (uSize <= 15)
        return Result(OpenResult::StatusFormatError,
                      String("Format chunk is %1 bytes, expected at least %2 bytes").Arg(uSize).Arg(16u));
    const uint64_t uFormatStart = m_file.GetPosition();
    uint8_t format[16];
    if (!m_file.Read(sizeof format, format, checked_value<unsigned long long>(), nullptr))
        return Result(OpenResult::StatusReadError, At("Can't read format chunk at %1", m_file.GetPosition()));

    const uint32_t uTag = LoadLittle(format, 2);
    const uint32_t uChannels = LoadLittle(format + 2, 2);
    const uint32_t uRate = LoadLittle(format + 4, 4);
    const uint32_t uBits = LoadLittle(format + 14, 2);
    bool bFloat = false;
    if (uTag == kTagPCM || uTag == kTagFloat) {
        bFloat = uTag == kTagFloat;
    } else if (uTag == kTagExtensible) {
        uint32_t uExtraSize = 0;
        if (!ReadLittleEndian(2, uExtraSize))
            return Result(OpenResult::StatusReadError,
                          At("Reading extensible extra bytes failed at %1", m_file.GetPosition()));
        // The extension needs 22 bytes: 2 for the valid bits, 4 for the channel mask and 16 for
        // the GUID. The first two are read only to reach the GUID.
        if (uExtraSize <= 21)
            return Result(OpenResult::StatusFormatError,
                          String("Expected wave format extensible chunk, but only %1 extra bytes found").Arg(uExtraSize));
        uint32_t uValidBits = 0;
        uint32_t uChannelMask = 0;
        uint8_t guid[16];
        if (!ReadLittleEndian(2, uValidBits) || !ReadLittleEndian(4, uChannelMask) ||
            !m_file.Read(sizeof guid, guid, checked_value<unsigned long long>(), nullptr))
            return Result(OpenResult::StatusReadError,
                          At("Reading wave format extensible chunk failed at %1", m_file.GetPosition()));
        const uint32_t uData1 = LoadLittle(guid, 4);
        const uint32_t uData2 = LoadLittle(guid + 4, 2);
        const uint32_t uData3 = LoadLittle(guid + 6, 2);
        // With the standard tail, the first four bytes of the GUID hold the same tag a plain
        // format chunk would: 1 for PCM, 3 for float.
        const bool bStandard = uData2 == 0 && uData3 == 0x0010 && std::equal(guid + 8, guid + 16, kGuidTail);
        if (bStandard && (uData1 == kTagPCM || uData1 == kTagFloat)) {
            bFloat = uData1 == kTagFloat;
        } else {
            String sGuid = String("%1/%2/%3/%4%4%4%4%4%4%4%4").Arg(uData1, 16).Arg(uData2, 16).Arg(uData3, 16);
            for (int i = 8; i < 16; ++i)
                sGuid = sGuid.Arg(unsigned(guid[i]), 16);
            return Result(OpenResult::StatusFormatError,
                          String("Invalid wave format extensible subtype GUID %1").Arg(sGuid));
        }
    } else {
        return Result(OpenResult::StatusFormatError, String("Bad wave format tag: %1").Arg(int16_t(uTag)));
    }

    if (uChannels == 0)
        return Result(OpenResult::StatusFormatError, String("Invalid channel count: %1").Arg(uChannels));
    if (uRate == 0)
        return Result(OpenResult::StatusFormatError, String("Invalid sampling rate: %1").Arg(uRate));
    if (uBits == 0)
        return Result(OpenResult::StatusFormatError, String("Invalid bits per sample: %1").Arg(uBits));
    // Rounds up to whole bytes: 20 bits give 27 / 8 = 3, while 33 bits give 5 and are refused.
    // Floats must come to 4 bytes, since ConvertSamples knows no 64-bit samples.
    const uint32_t uBytesPerSample = (uBits + 7) / 8;
    if (uBytesPerSample > 4 || (bFloat && uBytesPerSample != 4))
        return Result(OpenResult::StatusFormatError, "Unsupported bit depth");
    // Stored only after the checks, which leave at least one channel and one byte per sample;
    // Parse divides by their product.
    m_nChannels = uChannels;
    m_fSampleRate = float(uRate);
    m_nBitsPerSample = uBits;
    m_nBytesPerSample = uBytesPerSample;
    m_bFloat = bFloat;

    if (!m_file.Seek(uFormatStart + uSize))
        return Result(OpenResult::StatusFormatError,
                      At("Can't read after the end of format chunk at %1", m_file.GetPosition()));
    return OpenResult();
}

OpenResult Decoder::Parse()
{
    const uint64_t uRemaining = m_file.GetRemaining();
    if (uRemaining < 12)
        return Result(OpenResult::StatusFormatError,
                      String("File size too small to contain a valid RIFF header: %1 bytes")
                          .Arg((unsigned long long)uRemaining));
    uint8_t header[12];
    if (!m_file.Read(sizeof header, header, checked_value<unsigned long long>(), nullptr))
        return Result(OpenResult::StatusReadError, "Can't read RIFF header");
    if (LoadId(header) != kRiff || LoadId(header + 8) != kWave)
        return Result(OpenResult::StatusFormatError, "Invalid RIFF header");

    const OpenResult format = ParseFormat();
    if (format.m_nStatus != OpenResult::StatusOk)
        return format;

    const uint64_t uBytesPerFrame = GetBytesPerFrame();
    m_nFrames = 0;
    while (FindChunk(kData, true)) {
        // Fewer than 5 bytes can't hold a size and any data. The next FindChunk then runs out of
        // bytes and the walk ends without an error, so a file whose only data chunk is empty and
        // last opens with no frames.
        if (m_file.GetRemaining() < 5)
            continue;
        uint32_t uSize = 0;
        if (!ReadLittleEndian(4, uSize))
            return Result(OpenResult::StatusReadError, At("Can't read data chunk size at %1", m_file.GetPosition()));
        const uint64_t uDataStart = m_file.GetPosition();
        const uint64_t uLeft = m_file.GetRemaining();
        uint64_t uLength = uSize;
        // With 1000 bytes stated and 602 left, the length becomes 602 and the file counts as
        // truncated. At 4 bytes per frame that makes 150 frames and a span of 600 bytes.
        if (uLength > uLeft) {
            uLength = uLeft;
            m_bTruncated = true;
        }
        const uint64_t uFrames = uLength / uBytesPerFrame;
        m_nFrames += uFrames;
        // Whole frames only, so the span lengths add up to m_nFrames times the frame size, which
        // ReadSampleBytes depends on.
        m_dataSpans.push_back(Span{uDataStart, uFrames * uBytesPerFrame});

        // Computed in 64 bits so that the pad byte can't wrap a size of 0xFFFFFFFF. Another chunk
        // is looked for only when more than 8 bytes, the length of a chunk header, follow.
        const uint64_t uExtent = std::min(uint64_t(uSize) + (uSize & 1), uLeft);
        if (uLeft <= uExtent + 8)
            break;
        if (!m_file.Seek(uDataStart + uExtent))
            return OpenFailed();
    }

    if (!m_dataSpans.empty() && !m_file.Seek(m_dataSpans.front().m_nStart))
        return OpenFailed();
    return OpenResult();
}

bool Decoder::ReadSampleBytes(uint64_t uFirstFrame, uint32_t uFrames, int32_t* pnError)
{
    if (uFirstFrame >= m_nFrames) {
        if (pnError)
            *pnError = kErrorWAVFrameOutOfRange;
        return false;
    }
    const uint64_t uBytesPerFrame = GetBytesPerFrame();
    const uint64_t uOffset = uFirstFrame * uBytesPerFrame;
    // uFirstFrame is below m_nFrames here, so the subtraction in the test below can't wrap.
    const uint64_t uNeeded = uint64_t(uFrames) * uBytesPerFrame;
    // Checked before the scratch grows: a request beyond the data never
    // allocates more than the file holds.
    if (uNeeded > m_nFrames * uBytesPerFrame - uOffset) {
        if (pnError)
            *pnError = kErrorWAVDataSpansExhausted;
        return false;
    }

    uint64_t uSpanEnd = 0;
    // Stands for "not found" until the loop finds the span. With spans of 400 and 200 bytes,
    // offset 440 passes the first and lands in the second, at 440 - 400 = 40. The search starts
    // over for each read, so reads may come in any order.
    m_nSpanIndex = uint32_t(m_dataSpans.size());
    for (size_t i = 0; i < m_dataSpans.size(); ++i) {
        const uint64_t uSpanStart = uSpanEnd;
        uSpanEnd += m_dataSpans[i].m_nLength;
        if (uOffset < uSpanEnd) {
            m_nSpanIndex = uint32_t(i);
            m_nSpanOffset = uOffset - uSpanStart;
            break;
        }
    }
    if (m_nSpanIndex >= m_dataSpans.size()) {
        if (pnError)
            *pnError = kErrorWAVFrameNotInData;
        return false;
    }

    if (m_scratch.size() < uNeeded)
        m_scratch.resize(uNeeded);
    uint64_t uDone = 0;
    while (uDone < uNeeded) {
        if (m_nSpanIndex >= m_dataSpans.size()) {
            if (pnError)
                *pnError = kErrorWAVDataSpansExhausted;
            return false;
        }
        const Span& span = m_dataSpans[m_nSpanIndex];
        // A read may cross spans: with the same two spans, 100 bytes from offset 360 take 40 from
        // the first and 60 from the second. An empty span gives a piece of 0, for which no read is
        // made.
        const uint64_t uPiece = std::min(uNeeded - uDone, span.m_nLength - m_nSpanOffset);
        if (uPiece > 0 && !m_file.Read(uint32_t(uPiece), m_scratch.data() + uDone,
                                       checked_value<unsigned long long>(span.m_nStart + m_nSpanOffset), pnError))
            return false;
        uDone += uPiece;
        m_nSpanOffset += uPiece;
        if (m_nSpanOffset >= span.m_nLength) {
            ++m_nSpanIndex;
            m_nSpanOffset = 0;
        }
    }
    return true;
}

} // namespace WAV
} // namespace Decode
} // namespace Veltrin
