#pragma once

// Builders of impulse files for the box-modeler tests: the own ".scrallbox"
// format and small float WAV files, byte by byte.
#include "audiofile/AudioFixtures.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace ImpulseFixtures {

using AudioFixtures::Bytes;

inline uint32_t FloatBits(float f)
{
    uint32_t u = 0;
    std::memcpy(&u, &f, 4);
    return u;
}

// One record: the skipped value, the count (the samples' own by default),
// then the samples.
struct BoxRecord {
    std::vector<float> vSamples;
    long long nStatedCount = -1;
};

inline Bytes BoxFile(const std::vector<BoxRecord>& vRecords, uint32_t uMagic = 7321432, uint32_t uVersion = 2,
                     const char* pText = "")
{
    Bytes file;
    const uint32_t uTextLength = uint32_t(std::strlen(pText));
    file.LE(uMagic, 4).LE(uVersion, 4).LE(uTextLength, 4);
    for (uint32_t i = 0; i < uTextLength; ++i)
        file.U8(uint8_t(pText[i]));
    for (const BoxRecord& record : vRecords) {
        file.LE(FloatBits(0.5f), 4);
        file.LE(record.nStatedCount < 0 ? record.vSamples.size() : uint64_t(record.nStatedCount), 4);
        for (float f : record.vSamples)
            file.LE(FloatBits(f), 4);
    }
    return file;
}

// A 32-bit float WAV file of interleaved samples, its data chunk stating
// nStatedBytes when that is given.
inline Bytes FloatWav(uint32_t uChannels, uint32_t uRate, const std::vector<float>& vInterleaved,
                      long long nStatedBytes = -1)
{
    Bytes data;
    for (float f : vInterleaved)
        data.LE(FloatBits(f), 4);
    return AudioFixtures::Riff({AudioFixtures::Chunk("fmt ", AudioFixtures::WavFormatBody(3, uChannels, uRate, 32), false),
                                AudioFixtures::Chunk("data", data, false, nStatedBytes)});
}

// A big-endian 16-bit AIFF file of interleaved samples in [-1, 1).
inline Bytes Pcm16Aiff(uint32_t uChannels, double dRate, const std::vector<float>& vInterleaved)
{
    Bytes samples;
    for (float f : vInterleaved)
        samples.BE(uint16_t(int16_t(f * 32768.0f)), 2);
    const uint32_t uFrames = uint32_t(vInterleaved.size() / uChannels);
    return AudioFixtures::Form(
        {AudioFixtures::Chunk("COMM", AudioFixtures::AiffCommonBody(uChannels, uFrames, 16, dRate), true),
         AudioFixtures::Chunk("SSND", AudioFixtures::AiffSoundBody(samples), true)});
}

} // namespace ImpulseFixtures
