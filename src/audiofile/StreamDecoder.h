#pragma once

#include "audiofile/Decoder.h"
#include "audiofile/File.h"
#include "base/Atomic.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Veltrin {
namespace Decode {

// What the WAV and AIFF decoders share: the lock, the stream, the parsed
// format and the reads, which fetch raw sample bytes through the subclass
// and convert them here. All members are [any]; a read holds the decoder's
// lock, and the stream takes its own inside it.
class StreamDecoder : public Decoder {
public:
    ~StreamDecoder() override;

    uint32_t GetChannelCount() override;
    float GetSampleRate() override;
    uint64_t GetFileSize() override;
    uint64_t GetFrameCount() override;
    bool IsTruncated() override;
    bool ReadFloat(uint64_t uFirstFrame, uint32_t uFrames, float* pDestination, int32_t* pnError) override;
    bool ReadDouble(uint64_t uFirstFrame, uint32_t uFrames, double* pDestination, int32_t* pnError) override;
    bool IsOpen() override;
    bool Close() override;
    OpenResult Open(const FilePath& path) override;

protected:
    // Opens the stream for reading; the subclass parses afterwards.
    StreamDecoder(const FilePath& path, const std::vector<uint32_t>& vExtraDataChunkIds, bool bBigEndian);

    // The result for a stream that would not open.
    static OpenResult OpenFailed();
    static OpenResult Result(int32_t nStatus, const String& sMessage);

    // Clears the parsed format, then reads the header; the stream stands at
    // the start of the file.
    OpenResult ParseHeader();
    virtual OpenResult Parse() = 0;
    // Fills m_scratch with the bytes of uFrames frames from uFirstFrame (at
    // least one frame); false with an error code when they can't be had.
    virtual bool ReadSampleBytes(uint64_t uFirstFrame, uint32_t uFrames, int32_t* pnError) = 0;
    virtual void ResetFormat();

    bool IsExtraDataChunk(uint32_t uId) const;
    // Whether the identifier and size just read can head a chunk: neither
    // eight zero bytes, as where a preallocated or sparse file holds no more
    // chunks, nor a size past the end. A walk ends at one that can't,
    // instead of stepping through what follows eight bytes at a time.
    bool IsChunkHeader(uint32_t uId, uint32_t uSize);
    // Reads a big- or little-endian integer at the stream position.
    bool ReadBigEndian(uint32_t uBytes, uint32_t& uValue);
    bool ReadLittleEndian(uint32_t uBytes, uint32_t& uValue);
    uint64_t GetBytesPerFrame() const { return uint64_t(m_nChannels) * m_nBytesPerSample; }

    std::unique_ptr<Atomic::CriticalSection> m_pLock;
    File m_file;
    bool m_bOpened = false;
    uint32_t m_nChannels = 0;
    float m_fSampleRate = 0.0f;
    bool m_bTruncated = false;
    uint64_t m_nFrames = 0;
    uint32_t m_nBytesPerSample = 0;
    bool m_bFloat = false;
    // Reused by every read; grows, never shrinks.
    std::vector<uint8_t> m_scratch;
    std::vector<uint32_t> m_extraDataChunkIds;

private:
    template <typename T>
    bool ReadFrames(uint64_t uFirstFrame, uint32_t uFrames, T* pDestination, int32_t* pnError);

    bool m_bBigEndian;
};

} // namespace Decode
} // namespace Veltrin
