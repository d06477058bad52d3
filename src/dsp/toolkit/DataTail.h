#pragma once

#include "base/primitives/Copy.h"
#include "base/primitives/Fill.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace DSP {

// A multichannel sample store of H + M samples per channel, used in two
// styles. Linear: a history of H past samples sits in front of the newest
// block of at most M samples (Append, process, Advance). Circular: blocks are
// written around the storage and read back at any delay (Write, Read).
// Setup, Resize and the constructors allocate; nothing else does, so the
// buffer may be used on the processing thread once set up. No locking: it
// belongs to the one thread that processes through it.
template <typename T, typename TRate>
class DataTailBase {
public:
    virtual ~DataTailBase() = default;

    // An empty buffer: no channels, all numbers 0.
    DataTailBase() = default;
    // Setup(channels, 0, length, 0, true).
    DataTailBase(int32_t iChannels, int32_t iLength) { Setup(iChannels, TRate(0), iLength, 0, true); }

    // A copy has storage of its own with the same samples and write position.
    DataTailBase(const DataTailBase& other)
        : m_Storage(other.m_Storage),
          m_iHistoryLength(other.m_iHistoryLength),
          m_iWritePos(other.m_iWritePos),
          m_iBlockLength(other.m_iBlockLength),
          m_iChannels(other.m_iChannels),
          m_SampleRate(other.m_SampleRate) {
        PointAtStorage();
    }
    DataTailBase& operator=(const DataTailBase& other) {
        if (this != &other) {
            m_Storage = other.m_Storage;
            m_iHistoryLength = other.m_iHistoryLength;
            m_iWritePos = other.m_iWritePos;
            m_iBlockLength = other.m_iBlockLength;
            m_iChannels = other.m_iChannels;
            m_SampleRate = other.m_SampleRate;
            PointAtStorage();
        }
        return *this;
    }
    // Moving keeps the sample arrays, so the channel pointers stay valid.
    DataTailBase(DataTailBase&&) noexcept = default;
    DataTailBase& operator=(DataTailBase&&) noexcept = default;

    // Gives every channel H + M samples (new samples 0, existing ones kept up
    // to the new length); with bReset the write position goes to H and every
    // sample to 0. Negative numbers count as 0.
    void Setup(int32_t iChannels, TRate sampleRate, int32_t iBlockLength, int32_t iHistoryLength, bool bReset) {
        m_iChannels = std::max(iChannels, 0);
        m_SampleRate = sampleRate;
        m_iBlockLength = std::max(iBlockLength, 0);
        m_iHistoryLength = std::max(iHistoryLength, 0);
        const int32_t iLength = GetLength();
        m_Storage.resize(size_t(m_iChannels));
        for (int32_t c = 0; c < m_iChannels; ++c)
            m_Storage[c].resize(size_t(iLength), T(0));
        PointAtStorage();
        m_iWritePos = std::min(m_iWritePos, iLength);
        if (bReset)
            Reset(T(0));
    }

    // [processing] Write position back to H; every sample becomes value.
    void Reset(T value) {
        m_iWritePos = m_iHistoryLength;
        const uint32_t uLength = uint32_t(GetLength());
        for (int32_t c = 0; c < m_iChannels; ++c)
            Util::Fill<T>(uLength, m_Storage[c].data(), value);
    }

    // [processing] Linear style: appends n samples of every channel from
    // ppIn[c] + iInOffset at the write position. Samples beyond the end of the
    // storage are dropped (the buffer never wraps in this style).
    void Append(const T* const* ppIn, int32_t n, int32_t iInOffset) {
        n = std::min(n, GetLength() - m_iWritePos);
        if (n <= 0)
            return;
        for (int32_t c = 0; c < m_iChannels; ++c)
            Util::Move<T>(uint32_t(n), ppIn[c] + iInOffset, m_Channels[c] + m_iWritePos);
        m_iWritePos += n;
    }

    // [processing] Linear style: drops the n oldest samples and keeps at most
    // H of the newest at the start, where the write position then stands. In
    // the usual cycle (write position H, Append(block), Advance(block)) the
    // last H samples of the block become the history.
    void Advance(int32_t n) {
        if (n <= 0)
            return;
        const int32_t iKeep = std::min({m_iHistoryLength, m_iWritePos - n, GetLength() - n});
        if (iKeep > 0) {
            for (int32_t c = 0; c < m_iChannels; ++c)
                Util::Move<T>(uint32_t(iKeep), m_Channels[c] + n, m_Channels[c]);
        }
        m_iWritePos = std::max(iKeep, 0);
    }

    // [processing] Linear style: drops the n oldest samples and keeps all
    // that follow them.
    void Discard(int32_t n) {
        if (n <= 0 || m_iWritePos <= 0)
            return;
        n = std::min(n, m_iWritePos);
        for (int32_t c = 0; c < m_iChannels; ++c)
            Util::Move<T>(uint32_t(m_iWritePos - n), m_Channels[c] + n, m_Channels[c]);
        m_iWritePos -= n;
    }

    // [processing] Circular style: writes n samples of every channel from
    // ppIn[c] + iInOffset at the write position, wrapping at the end; of more
    // than H + M samples only the newest H + M are kept.
    void Write(const T* const* ppIn, int32_t n, int32_t iInOffset) {
        const int32_t iLength = GetLength();
        if (n <= 0 || iLength <= 0)
            return;
        if (n > iLength) {
            iInOffset += n - iLength;
            n = iLength;
        }
        if (m_iWritePos + n > iLength) {
            const int32_t iFirst = iLength - m_iWritePos;
            for (int32_t c = 0; c < m_iChannels; ++c) {
                if (iFirst > 0)
                    Util::Copy<T>(uint32_t(iFirst), ppIn[c] + iInOffset, m_Channels[c] + m_iWritePos);
                Util::Copy<T>(uint32_t(n - iFirst), ppIn[c] + iInOffset + iFirst, m_Channels[c]);
            }
            m_iWritePos = n - iFirst;
        } else {
            for (int32_t c = 0; c < m_iChannels; ++c)
                Util::Copy<T>(uint32_t(n), ppIn[c] + iInOffset, m_Channels[c] + m_iWritePos);
            m_iWritePos += n;
        }
    }

    // [processing] Circular style: reads n samples starting iOffset samples
    // from the write position (negative offsets read the past; -(H + M) reads
    // the oldest sample) into ppOut[c] + iOutOffset, wrapping at the end.
    // iChannel -1 reads every channel, any other value that channel alone
    // (into ppOut[iChannel]); a channel the buffer lacks reads nothing.
    void Read(T* const* ppOut, int32_t n, int32_t iOffset, int32_t iOutOffset, int32_t iChannel) const {
        const int32_t iLength = GetLength();
        if (n <= 0 || iLength <= 0 || iChannel >= m_iChannels || iChannel < -1)
            return;
        int64_t iStart = (int64_t(m_iWritePos) + iOffset) % iLength;
        if (iStart < 0)
            iStart += iLength;
        const int32_t iFirstChannel = iChannel < 0 ? 0 : iChannel;
        const int32_t iEndChannel = iChannel < 0 ? m_iChannels : iChannel + 1;
        for (int32_t c = iFirstChannel; c < iEndChannel; ++c) {
            // More than H + M samples read the storage round again.
            int32_t iPos = int32_t(iStart), iDone = 0;
            while (iDone < n) {
                const int32_t iRun = std::min(n - iDone, iLength - iPos);
                Util::Copy<T>(uint32_t(iRun), m_Channels[c] + iPos, ppOut[c] + iOutOffset + iDone);
                iDone += iRun;
                iPos = 0;
            }
        }
    }

    // [processing] One pointer per channel at sample iOffset of its storage.
    T** GetPointers(int32_t iOffset) {
        m_Scratch.resize(size_t(m_iChannels));
        for (int32_t c = 0; c < m_iChannels; ++c)
            m_Scratch[c] = m_Channels[c] ? m_Channels[c] + iOffset : nullptr;
        return m_Scratch.data();
    }

    // Sets a new block length M, keeping the first H samples of every channel
    // (the history) and clearing the rest; the write position goes to H.
    // H + M of 0 or less takes M = 1.
    virtual void Resize(int32_t iBlockLength) {
        iBlockLength = std::max(iBlockLength, 0);
        if (m_iHistoryLength + iBlockLength <= 0)
            iBlockLength = 1;
        if (m_iHistoryLength == 0) {
            Setup(m_iChannels, m_SampleRate, iBlockLength, 0, true);
            return;
        }
        // Storage grows or shrinks behind the history, which stays in place.
        Setup(m_iChannels, m_SampleRate, iBlockLength, m_iHistoryLength, false);
        for (int32_t c = 0; c < m_iChannels; ++c)
            Util::Zero<T>(uint32_t(iBlockLength), m_Channels[c] + m_iHistoryLength);
        m_iWritePos = m_iHistoryLength;
    }

    // Channel c's storage (null when H + M is 0); users read it directly.
    T* GetChannel(int32_t c) const { return m_Channels[c]; }
    T* const* GetChannels() const { return m_Channels.data(); }
    int32_t GetChannelCount() const { return m_iChannels; }
    // H, also called the latency of the buffer.
    int32_t GetHistoryLength() const { return m_iHistoryLength; }
    int32_t GetBlockLength() const { return m_iBlockLength; }
    // H + M.
    int32_t GetLength() const { return m_iHistoryLength + m_iBlockLength; }
    int32_t GetWritePos() const { return m_iWritePos; }
    // Kept for the owner; the buffer does not use it.
    TRate GetSampleRate() const { return m_SampleRate; }

private:
    void PointAtStorage() {
        const int32_t iLength = GetLength();
        m_Channels.assign(size_t(m_iChannels), nullptr);
        m_Scratch.assign(size_t(m_iChannels), nullptr);
        for (int32_t c = 0; c < m_iChannels; ++c)
            m_Channels[c] = iLength > 0 ? m_Storage[c].data() : nullptr;
    }

    std::vector<T*> m_Channels;
    std::vector<std::vector<T>> m_Storage;
    std::vector<T*> m_Scratch;
    int32_t m_iHistoryLength = 0;
    int32_t m_iWritePos = 0;
    int32_t m_iBlockLength = 0;
    int32_t m_iChannels = 0;
    TRate m_SampleRate = TRate(0);
};

// The toolkit's float history buffer; the sample rate is an integer.
class DataTail : public DataTailBase<float, int32_t> {
public:
    using DataTailBase<float, int32_t>::DataTailBase;
};

// The same buffer under the name the oversampled filterbank keeps its
// histories by.
class DataTailCirc : public DataTail {
public:
    using DataTail::DataTail;
};

// The buffer for any sample type, with the sample rate held as a float.
template <typename T>
class DataTailT : public DataTailBase<T, float> {
public:
    using DataTailBase<T, float>::DataTailBase;
};

} // namespace DSP
