#pragma once

// Builders of small WAV and AIFF files for the decoder tests: chunks are put
// together byte by byte, so that every field, size and pad byte is the
// test's own choice.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace AudioFixtures {

class Bytes {
public:
    Bytes() = default;
    explicit Bytes(std::vector<uint8_t> v) : m_v(std::move(v)) {}

    Bytes& Id(const char* pId)
    {
        m_v.insert(m_v.end(), pId, pId + 4);
        return *this;
    }
    Bytes& U8(uint32_t u)
    {
        m_v.push_back(uint8_t(u));
        return *this;
    }
    Bytes& LE(uint64_t u, int nBytes)
    {
        for (int i = 0; i < nBytes; ++i)
            m_v.push_back(uint8_t(u >> (8 * i)));
        return *this;
    }
    Bytes& BE(uint64_t u, int nBytes)
    {
        for (int i = nBytes - 1; i >= 0; --i)
            m_v.push_back(uint8_t(u >> (8 * i)));
        return *this;
    }
    Bytes& Append(const Bytes& other)
    {
        m_v.insert(m_v.end(), other.m_v.begin(), other.m_v.end());
        return *this;
    }
    Bytes& Zeros(size_t uCount)
    {
        m_v.insert(m_v.end(), uCount, 0);
        return *this;
    }

    size_t Size() const { return m_v.size(); }
    const std::vector<uint8_t>& Data() const { return m_v; }
    std::vector<uint8_t>& Data() { return m_v; }
    // The first uCount bytes.
    Bytes Left(size_t uCount) const { return Bytes(std::vector<uint8_t>(m_v.begin(), m_v.begin() + uCount)); }

private:
    std::vector<uint8_t> m_v;
};

// A chunk whose size field states uStatedSize (the body's size by default),
// with a pad byte after an odd body unless told otherwise.
inline Bytes Chunk(const char* pId, const Bytes& body, bool bBigEndian, long long nStatedSize = -1, bool bPad = true)
{
    Bytes chunk;
    chunk.Id(pId);
    const uint64_t uSize = nStatedSize < 0 ? body.Size() : uint64_t(nStatedSize);
    if (bBigEndian)
        chunk.BE(uSize, 4);
    else
        chunk.LE(uSize, 4);
    chunk.Append(body);
    if (bPad && body.Size() % 2 == 1)
        chunk.U8(0);
    return chunk;
}

// --- WAV -----------------------------------------------------------------

inline Bytes WavFormatBody(uint32_t uTag, uint32_t uChannels, uint32_t uRate, uint32_t uBits)
{
    const uint32_t uBlock = uChannels * ((uBits + 7) / 8);
    Bytes body;
    body.LE(uTag, 2).LE(uChannels, 2).LE(uRate, 4).LE(uRate * uBlock, 4).LE(uBlock, 2).LE(uBits, 2);
    return body;
}

const uint8_t kGuidTail[8] = {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

inline Bytes WavExtensibleBody(uint32_t uChannels, uint32_t uRate, uint32_t uBits, uint32_t uData1,
                               uint32_t uExtraSize = 22, uint32_t uData2 = 0, uint32_t uData3 = 0x10,
                               const uint8_t* pTail = kGuidTail)
{
    Bytes body = WavFormatBody(0xFFFE, uChannels, uRate, uBits);
    body.LE(uExtraSize, 2).LE(uBits, 2).LE(0, 4).LE(uData1, 4).LE(uData2, 2).LE(uData3, 2);
    for (int i = 0; i < 8; ++i)
        body.U8(pTail[i]);
    return body;
}

inline Bytes Riff(const std::vector<Bytes>& vChunks, const char* pType = "WAVE")
{
    Bytes inner;
    for (const Bytes& chunk : vChunks)
        inner.Append(chunk);
    Bytes file;
    file.Id("RIFF").LE(inner.Size() + 4, 4).Id(pType).Append(inner);
    return file;
}

// --- AIFF ----------------------------------------------------------------

// The 80-bit extended form of a positive rate, or of the exponent and
// mantissa words as given.
inline Bytes Extended80(double dRate)
{
    int nExponent = 0;
    const double dFraction = std::frexp(dRate, &nExponent); // dRate = f * 2^e, f in [0.5, 1)
    const uint64_t uMantissa = uint64_t(std::ldexp(dFraction, 64));
    Bytes bytes;
    bytes.BE(uint64_t(16383 + nExponent - 1), 2).BE(uMantissa, 8);
    return bytes;
}

inline Bytes AiffCommonBody(uint32_t uChannels, uint32_t uFrames, uint32_t uBits, double dRate,
                            const char* pCompression = nullptr)
{
    Bytes body;
    body.BE(uChannels, 2).BE(uFrames, 4).BE(uBits, 2).Append(Extended80(dRate));
    if (pCompression) {
        body.Id(pCompression);
        body.U8(0).U8(0); // an empty name, padded
    }
    return body;
}

inline Bytes AiffSoundBody(const Bytes& samples, uint32_t uOffset = 0)
{
    Bytes body;
    body.BE(uOffset, 4).BE(0, 4).Zeros(uOffset).Append(samples);
    return body;
}

inline Bytes Form(const std::vector<Bytes>& vChunks, const char* pType = "AIFF")
{
    Bytes inner;
    for (const Bytes& chunk : vChunks)
        inner.Append(chunk);
    Bytes file;
    file.Id("FORM").BE(inner.Size() + 4, 4).Id(pType).Append(inner);
    return file;
}

// --- Samples -------------------------------------------------------------

// uCount pseudo-random samples of the width, in the byte order, reaching the
// extremes of their range; floats stay within [-1, 1].
inline Bytes SampleBytes(uint32_t uBytesPerSample, bool bFloat, bool bBigEndian, size_t uCount, uint32_t uSeed = 1)
{
    Bytes bytes;
    uint32_t uState = uSeed * 2654435761u + 12345u;
    for (size_t i = 0; i < uCount; ++i) {
        uState = uState * 1664525u + 1013904223u;
        uint32_t uValue = uState;
        if (i % 7 == 0)
            uValue = 0x80000000u; // the most negative value of every width
        else if (i % 7 == 1)
            uValue = 0x7FFFFFFFu;
        if (bFloat) {
            const float fValue = float(int32_t(uValue)) / 2147483648.0f;
            std::memcpy(&uValue, &fValue, 4);
        } else {
            uValue >>= 8 * (4 - uBytesPerSample);
        }
        if (bBigEndian)
            bytes.BE(uValue, int(uBytesPerSample));
        else
            bytes.LE(uValue, int(uBytesPerSample));
    }
    return bytes;
}

// A fresh folder under /tmp for one test, removed with its contents after.
class Scratch {
public:
    Scratch()
    {
        char name[] = "/tmp/scrall-audio-XXXXXX";
        const char* pMade = ::mkdtemp(name);
        m_path = pMade ? std::string(pMade) + "/" : std::string();
    }
    ~Scratch()
    {
        std::error_code ec;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ec);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    const std::string& Path() const { return m_path; }

    // Writes the bytes to the named file in the folder; returns its path.
    std::string Write(const std::string& sName, const Bytes& bytes) const
    {
        const std::string sPath = m_path + sName;
        std::ofstream out(sPath, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.Data().data()), std::streamsize(bytes.Size()));
        return sPath;
    }

private:
    std::string m_path;
};

} // namespace AudioFixtures
