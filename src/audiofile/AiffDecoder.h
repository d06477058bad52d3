#pragma once

#include "audiofile/StreamDecoder.h"

#include <vector>

namespace Veltrin {
namespace Decode {
namespace AIFF {

// Reads uncompressed AIFF and AIFC files: 16-, 24- and 32-bit integer
// samples, and 32-bit floats in AIFC ("FL32" or "fl32"). All members are [any].
class Decoder : public StreamDecoder {
public:
    // Opens and parses the file into the result. Chunks with one of the extra
    // identifiers are taken as sound data besides "SSND".
    Decoder(const FilePath& path, OpenResult& result, const std::vector<uint32_t>& vExtraDataChunkIds);

    int32_t GetFormatType() const override { return kFormatAIFF; }
    void GetSampleFormat(int32_t& nBits, bool& bFloat) override;

private:
    OpenResult Parse() override;
    bool ReadSampleBytes(uint64_t uFirstFrame, uint32_t uFrames, int32_t* pnError) override;
    void ResetFormat() override;

    // Fills what it can of the format and stops at the first fault; the
    // header walk goes on either way.
    void ReadCommon(uint64_t uChunkSize, bool bAIFC);
    void ReadSoundData(uint64_t uChunkSize);

    uint64_t m_nDataStart = 0;
    uint64_t m_nDataSize = 0;
};

} // namespace AIFF
} // namespace Decode
} // namespace Veltrin
