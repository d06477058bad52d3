/*
 * Reads and writes values at one position in a byte vector. Fixed-size values go through
 * ExtractValue and InsertValue, which swap bytes when the stream's byte order is the reverse of
 * the host's; Strings add a length prefix, and raw bytes pass unswapped. Every write ends in
 * Write, which alone grows the data and guards the 32-bit position. Every read checks HasBytes
 * before it touches the vector, and errors leave through Fail. Since reads and writes share the
 * position, data just written must be read after SetPosition or from a second stream.
 */
#include "base/ByteStream.h"

#include "base/Exception.h"
#include "base/String.h"
#include "base/primitives/Copy.h"

#include <limits>

namespace Util {

namespace {

// Ends in a throw, so the code after a failed check can rely on the check having passed.
[[noreturn]] void Fail(const String& sMessage)
{
    HV_THROW(Util::Exception::DataStreamIO(sMessage));
}

} // namespace

ByteStream::ByteStream(uint32_t uCapacity) : m_uPosition(0), m_iByteOrder(kHostOrder), m_bWriteStringLength(true)
{
    // Reserving leaves the size at 0, so a first read still fails and GetData holds only what was
    // written.
    if (uCapacity > 0)
        m_vData.reserve(uCapacity);
}

ByteStream::ByteStream(const std::vector<unsigned char>& vBytes)
    : m_vData(vBytes), m_uPosition(0), m_iByteOrder(kHostOrder), m_bWriteStringLength(true)
{
}

ByteStream::ByteStream(uint32_t uCount, const void* pSource)
    : ByteStream(static_cast<const void*>(pSource), static_cast<uint64_t>(uCount))
{
}

ByteStream::ByteStream(const void* pStart, uint64_t uLength)
    : m_uPosition(0), m_iByteOrder(kHostOrder), m_bWriteStringLength(true)
{
    // With length 0 the pointer is never used, so it may be null.
    if (uLength > 0) {
        const unsigned char* p = static_cast<const unsigned char*>(pStart);
        m_vData.assign(p, p + uLength);
    }
}

template <typename T>
void ByteStream::ExtractValue(T& value)
{
    // The check comes before any change: after a failure both the value and the position are as
    // they were.
    if (!HasBytes(sizeof(T)))
        Fail(String("Can't extract %1 bytes at position %2, total size %3")
                 .Arg(static_cast<unsigned>(sizeof(T)))
                 .Arg(m_uPosition)
                 .Arg(GetSize()));
    // CopyBytes takes count, source, destination, unlike memcpy. Copying bytes also avoids an
    // unaligned read, since a value may start at any position.
    Util::CopyBytes(sizeof(T), &m_vData[m_uPosition], &value);
    m_uPosition += sizeof(T);
    if (sizeof(T) > 1 && IsReversed(m_iByteOrder))
        ReverseBytes(value);
}

template <typename T>
void ByteStream::InsertValue(T value)
{
    // The parameter is a by-value copy, so swapping it here leaves the caller's variable alone.
    if (sizeof(T) > 1 && IsReversed(m_iByteOrder))
        ReverseBytes(value);
    Write(&value, sizeof(T));
}

void ByteStream::Write(const void* pSource, uint32_t uCount)
{
    // Needed because indexing the vector at its end is not allowed. It also means that an empty
    // write past the end does not fill the gap.
    if (uCount == 0)
        return;
    const uint64_t uEnd = uint64_t(m_uPosition) + uCount;
    // The position is 32-bit: wrapping it would overwrite the start.
    if (uEnd > std::numeric_limits<uint32_t>::max())
        Fail(String("Can't insert %1 bytes at position %2").Arg(uCount).Arg(m_uPosition));
    // Overwriting inside the data never shortens it: 2 bytes at position 1 of 4 end at 3, and the
    // size stays 4. At position 6 of 4 the end is 8: bytes 4 and 5 become zero, and 6 and 7 take
    // the new data.
    if (uEnd > m_vData.size())
        m_vData.resize(uEnd, 0);
    Util::CopyBytes(uCount, pSource, &m_vData[m_uPosition]);
    m_uPosition = static_cast<uint32_t>(uEnd);
}

ByteStream& ByteStream::operator>>(bool& value)
{
    // Read as a number because a stored byte other than 0 or 1 is no valid bool; any nonzero byte
    // gives true.
    signed char c;
    ExtractValue(c);
    value = c != 0;
    return *this;
}

ByteStream& ByteStream::operator>>(char& value) { ExtractValue(value); return *this; }
ByteStream& ByteStream::operator>>(signed char& value) { ExtractValue(value); return *this; }
ByteStream& ByteStream::operator>>(unsigned char& value) { ExtractValue(value); return *this; }
ByteStream& ByteStream::operator>>(short& value) { ExtractValue(value); return *this; }
ByteStream& ByteStream::operator>>(unsigned short& value) { ExtractValue(value); return *this; }
ByteStream& ByteStream::operator>>(int& value) { ExtractValue(value); return *this; }
ByteStream& ByteStream::operator>>(unsigned int& value) { ExtractValue(value); return *this; }
ByteStream& ByteStream::operator>>(long long& value) { ExtractValue(value); return *this; }
ByteStream& ByteStream::operator>>(unsigned long long& value) { ExtractValue(value); return *this; }
// Takes sizeof(long) bytes, which is 4 on 64-bit Windows and 8 on 64-bit Linux and macOS, so
// writer and reader must agree on that width.
ByteStream& ByteStream::operator>>(long& value) { ExtractValue(value); return *this; }
ByteStream& ByteStream::operator>>(unsigned long& value) { ExtractValue(value); return *this; }
ByteStream& ByteStream::operator>>(float& value) { ExtractValue(value); return *this; }
ByteStream& ByteStream::operator>>(double& value) { ExtractValue(value); return *this; }

ByteStream& ByteStream::operator>>(String& value)
{
    // Cleared first, so each failure below leaves the null String. The length is expected whatever
    // GetWriteStringLength says; text written without one has to be read with ExtractBytes.
    value = String();
    unsigned int uLength;
    *this >> uLength;
    if (uLength > kMaxStringLength)
        Fail(String("Improbable string length %1").Arg(uLength));
    if (uLength == 0)
        return *this;
    // The length has already been consumed here, so a failure leaves the position 4 bytes further
    // on, at the start of the text.
    if (!HasBytes(uLength))
        Fail(String("Can't read string of length %1").Arg(uLength));
    // The text ends at the first zero byte; all stored bytes are consumed.
    value = String(reinterpret_cast<const char*>(&m_vData[m_uPosition]), static_cast<int32_t>(uLength));
    m_uPosition += uLength;
    return *this;
}

ByteStream& ByteStream::operator>>(std::vector<unsigned char>& vBytes)
{
    // The vector's size on entry says how many bytes to read, because no count is stored; an empty
    // vector reads nothing.
    if (vBytes.empty())
        return *this;
    const size_t uCount = vBytes.size();
    if (!HasBytes(uCount)) {
        vBytes.clear();
        Fail(String("Can't read %1 bytes").Arg(static_cast<uint64_t>(uCount)));
    }
    Util::CopyBytes(static_cast<uint32_t>(uCount), &m_vData[m_uPosition], vBytes.data());
    m_uPosition += static_cast<uint32_t>(uCount);
    return *this;
}

void ByteStream::ExtractBytes(uint32_t uCount, void* pDest)
{
    if (uCount == 0)
        return;
    if (!HasBytes(uCount))
        Fail(String("Can't read %1 bytes").Arg(uCount));
    Util::CopyBytes(uCount, &m_vData[m_uPosition], pDest);
    m_uPosition += uCount;
}

// Stored as one byte, 1 or 0, to match the one-byte read.
ByteStream& ByteStream::operator<<(bool value) { InsertValue(static_cast<unsigned char>(value ? 1 : 0)); return *this; }
ByteStream& ByteStream::operator<<(char value) { InsertValue(value); return *this; }
ByteStream& ByteStream::operator<<(signed char value) { InsertValue(value); return *this; }
ByteStream& ByteStream::operator<<(unsigned char value) { InsertValue(value); return *this; }
ByteStream& ByteStream::operator<<(short value) { InsertValue(value); return *this; }
ByteStream& ByteStream::operator<<(unsigned short value) { InsertValue(value); return *this; }
ByteStream& ByteStream::operator<<(int value) { InsertValue(value); return *this; }
ByteStream& ByteStream::operator<<(unsigned int value) { InsertValue(value); return *this; }
ByteStream& ByteStream::operator<<(long long value) { InsertValue(value); return *this; }
ByteStream& ByteStream::operator<<(unsigned long long value) { InsertValue(value); return *this; }
ByteStream& ByteStream::operator<<(long value) { InsertValue(value); return *this; }
ByteStream& ByteStream::operator<<(unsigned long value) { InsertValue(value); return *this; }
ByteStream& ByteStream::operator<<(float value) { InsertValue(value); return *this; }
ByteStream& ByteStream::operator<<(double value) { InsertValue(value); return *this; }

ByteStream& ByteStream::operator<<(const String& value)
{
    const uint32_t uLength = value.Length();
    if (m_bWriteStringLength)
        *this << uLength;
    // For an empty text this adds nothing, so at most the length is written.
    Write(value.CString(), uLength);
    return *this;
}

ByteStream& ByteStream::operator<<(const std::vector<unsigned char>& vBytes)
{
    // Checked before the cast below, which would turn a size of 4294967297 into 1. No count is
    // written, so the reader must size its vector beforehand.
    if (vBytes.size() > std::numeric_limits<uint32_t>::max())
        Fail(String("Can't insert %1 bytes at position %2").Arg(static_cast<uint64_t>(vBytes.size())).Arg(m_uPosition));
    Write(vBytes.data(), static_cast<uint32_t>(vBytes.size()));
    return *this;
}

void ByteStream::InsertBytes(uint32_t uCount, const void* pSource)
{
    Write(pSource, uCount);
}

} // namespace Util
