#pragma once

#include "audiofile/StreamDecoder.h"

#include <vector>

namespace Veltrin {
namespace Decode {
namespace WAV {

// Reads uncompressed RIFF/WAVE files: integer PCM of 8 to 32 bits, 32-bit
// floats, and the extensible variant of both. Several data chunks are read
// as one run of frames in file order. All members are [any].
class Decoder : public StreamDecoder {
public:
    // Opens and parses the file into the result. Chunks with one of the extra
    // identifiers count as data chunks besides "data".
    Decoder(const FilePath& path, OpenResult& result, const std::vector<uint32_t>& vExtraDataChunkIds);

    int32_t GetFormatType() const override { return kFormatWAV; }
    // The bits per sample as the format chunk states them (20 for 20-bit
    // data in 3 bytes).
    void GetSampleFormat(int32_t& nBits, bool& bFloat) override;

private:
    // The sample bytes of one data chunk: whole frames only.
    struct Span {
        uint64_t m_nStart;
        uint64_t m_nLength;
    };

    OpenResult Parse() override;
    bool ReadSampleBytes(uint64_t uFirstFrame, uint32_t uFrames, int32_t* pnError) override;
    void ResetFormat() override;

    // Walks the chunks from the stream position to the first one with the
    // identifier (or, with bExtra, one of the extra identifiers), up to a
    // header that can't be a chunk's; on success the stream stands just
    // after its identifier.
    bool FindChunk(uint32_t uId, bool bExtra);
    OpenResult ParseFormat();

    uint32_t m_nBitsPerSample = 0;
    std::vector<Span> m_dataSpans;
    uint32_t m_nSpanIndex = 0;
    uint64_t m_nSpanOffset = 0;
};

} // namespace WAV
} // namespace Decode
} // namespace Veltrin
