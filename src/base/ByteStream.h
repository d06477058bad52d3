#pragma once

#include "base/DataStream.h"

#include <cstdint>
#include <vector>

namespace Util {

// The in-memory data stream: a growable byte vector with one read/write
// position. Element state is written into a fresh stream and copied out,
// and read back from a stream made over the stored bytes. The data only
// grows; the position may lie past the end (reads then fail, and the next
// write fills the gap with zero bytes).
// Fit for the processing thread: reads copy straight from the vector and
// allocate only for a String (and a thrown error); writes allocate only when
// they pass the capacity. Only reads fail. One thread at a time.
class ByteStream : public DataStream {
public:
    // Empty, with that many bytes reserved: the usual way to start writing.
    explicit ByteStream(uint32_t uCapacity);
    explicit ByteStream(const std::vector<unsigned char>& vBytes);
    ByteStream(uint32_t uCount, const void* pSource);
    // Wraps a copy of stored bytes for reading.
    ByteStream(const void* pStart, uint64_t uLength);

    // The whole data, whatever the position.
    const std::vector<unsigned char>& GetData() const { return m_vData; }

    int32_t GetByteOrder() const override { return m_iByteOrder; }
    void SetByteOrder(int32_t iByteOrder) override { m_iByteOrder = iByteOrder; }
    bool GetWriteStringLength() const override { return m_bWriteStringLength; }
    void SetWriteStringLength(bool bWriteStringLength) override { m_bWriteStringLength = bWriteStringLength; }

    ByteStream& operator>>(bool& value) override;
    ByteStream& operator>>(char& value) override;
    ByteStream& operator>>(signed char& value) override;
    ByteStream& operator>>(unsigned char& value) override;
    ByteStream& operator>>(short& value) override;
    ByteStream& operator>>(unsigned short& value) override;
    ByteStream& operator>>(int& value) override;
    ByteStream& operator>>(unsigned int& value) override;
    ByteStream& operator>>(long long& value) override;
    ByteStream& operator>>(unsigned long long& value) override;
    ByteStream& operator>>(long& value) override;
    ByteStream& operator>>(unsigned long& value) override;
    ByteStream& operator>>(float& value) override;
    ByteStream& operator>>(double& value) override;
    // The target is null after any failure.
    ByteStream& operator>>(String& value) override;
    // Empties the vector when too few bytes remain.
    ByteStream& operator>>(std::vector<unsigned char>& vBytes) override;

    void ExtractBytes(uint32_t uCount, void* pDest) override;

    ByteStream& operator<<(bool value) override;
    ByteStream& operator<<(char value) override;
    ByteStream& operator<<(signed char value) override;
    ByteStream& operator<<(unsigned char value) override;
    ByteStream& operator<<(short value) override;
    ByteStream& operator<<(unsigned short value) override;
    ByteStream& operator<<(int value) override;
    ByteStream& operator<<(unsigned int value) override;
    ByteStream& operator<<(long long value) override;
    ByteStream& operator<<(unsigned long long value) override;
    ByteStream& operator<<(long value) override;
    ByteStream& operator<<(unsigned long value) override;
    ByteStream& operator<<(float value) override;
    ByteStream& operator<<(double value) override;
    ByteStream& operator<<(const String& value) override;
    ByteStream& operator<<(const std::vector<unsigned char>& vBytes) override;
    ByteStream& operator<<(const char*) = delete;

    void InsertBytes(uint32_t uCount, const void* pSource) override;

    bool IsAtEnd() const override { return m_uPosition >= m_vData.size(); }
    uint32_t GetPosition() const override { return m_uPosition; }
    uint32_t GetSize() const override { return static_cast<uint32_t>(m_vData.size()); }
    uint32_t GetRemaining() const override { return GetSize() - m_uPosition; }
    // Any position is taken (its low 32 bits); the data is not touched.
    void SetPosition(uint64_t uPosition) override { m_uPosition = static_cast<uint32_t>(uPosition); }

private:
    template <typename T>
    void ExtractValue(T& value);
    template <typename T>
    void InsertValue(T value);

    // True when uCount bytes lie between the position and the end.
    bool HasBytes(uint64_t uCount) const { return uint64_t(m_uPosition) + uCount <= m_vData.size(); }
    void Write(const void* pSource, uint32_t uCount);

    std::vector<unsigned char> m_vData;
    uint32_t m_uPosition;
    int32_t m_iByteOrder;
    bool m_bWriteStringLength;
};

} // namespace Util
