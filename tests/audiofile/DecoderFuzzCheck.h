#pragma once

// The checks both decoder fuzz targets make on a file of arbitrary bytes:
// opening never fails in a way the decoder does not report, what it counts
// fits in the file, every counted frame reads, and nothing beyond does.

#include "audiofile/Decoder.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace DecoderFuzzCheck {

inline void Check(bool bCondition)
{
    if (!bCondition)
        std::abort();
}

// One file per process, rewritten for every input.
inline const std::string& InputPath()
{
    static const std::string sPath = [] {
        const char* pFolder = std::getenv("TMPDIR");
        std::string sTemplate = std::string(pFolder && *pFolder ? pFolder : "/tmp") + "/scrall-fuzz-XXXXXX";
        const int nFd = ::mkstemp(&sTemplate[0]);
        Check(nFd >= 0);
        ::close(nFd);
        return sTemplate;
    }();
    return sPath;
}

inline void WriteInput(const std::vector<uint8_t>& vBytes)
{
    std::FILE* pFile = std::fopen(InputPath().c_str(), "wb");
    Check(pFile != nullptr);
    Check(std::fwrite(vBytes.data(), 1, vBytes.size(), pFile) == vBytes.size());
    Check(std::fclose(pFile) == 0);
}

template <typename DecoderT>
void Run(const std::vector<uint8_t>& vBytes, const std::vector<uint32_t>& vExtraIds)
{
    WriteInput(vBytes);
    Veltrin::Decode::OpenResult result;
    DecoderT decoder(FilePath(InputPath().c_str()), result, vExtraIds);
    Check(result.m_nStatus >= 0 && result.m_nStatus <= 2);
    if (result.m_nStatus != 0)
        return;
    Check(result.m_strMessage.IsEmpty());

    int32_t nBits = 0;
    bool bFloat = false;
    decoder.GetSampleFormat(nBits, bFloat);
    const uint64_t uChannels = decoder.GetChannelCount();
    const uint64_t uFrames = decoder.GetFrameCount();
    Check(decoder.GetFileSize() == vBytes.size());
    if (uFrames == 0) {
        int32_t nError = 0;
        float fValue = 0;
        Check(!decoder.ReadFloat(0, 1, &fValue, &nError) && nError != 0);
        return;
    }
    const uint64_t uBytesPerSample = (uint64_t(nBits) + 7) / 8;
    Check(uChannels >= 1 && uBytesPerSample >= 1 && uBytesPerSample <= 4);
    Check(uFrames * uChannels * uBytesPerSample <= vBytes.size());

    // Every frame in pieces of up to 61, alternating float and double.
    // Integer samples lie in [-1, 1); in float the largest 32-bit ones round to 1.
    std::vector<float> vFloat(size_t(61 * uChannels));
    std::vector<double> vDouble(vFloat.size());
    bool bDouble = false;
    for (uint64_t uFirst = 0; uFirst < uFrames; uFirst += 61) {
        const uint32_t uCount = uint32_t(std::min<uint64_t>(61, uFrames - uFirst));
        int32_t nError = 0;
        if (bDouble) {
            Check(decoder.ReadDouble(uFirst, uCount, vDouble.data(), &nError));
            for (size_t i = 0; i < uCount * uChannels; ++i)
                Check(bFloat || (vDouble[i] >= -1.0 && vDouble[i] < 1.0));
        } else {
            Check(decoder.ReadFloat(uFirst, uCount, vFloat.data(), &nError));
            for (size_t i = 0; i < uCount * uChannels; ++i)
                Check(bFloat || (vFloat[i] >= -1.0f && vFloat[i] <= 1.0f));
        }
        bDouble = !bDouble;
    }
    int32_t nError = 0;
    Check(!decoder.ReadFloat(uFrames - 1, 2, vFloat.data(), &nError) && nError != 0);
    Check(!decoder.ReadFloat(0, 0xFFFFFFFFu, vFloat.data(), &nError));
}

} // namespace DecoderFuzzCheck
