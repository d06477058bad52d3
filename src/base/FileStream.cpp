#include "base/FileStream.h"

#include "base/Exception.h"
#include "base/Path.h"
#include "base/String.h"

#include <limits>
#include <memory>

namespace Util {

namespace {

[[noreturn]] void Fail(const String& sMessage)
{
    HV_THROW(Util::Exception::DataStreamIO(sMessage));
}

// How a value shows in a failure message: one-byte numbers as numbers,
// a char as itself.
String Shown(bool value) { return String("%1").Arg(value ? 1 : 0); }
String Shown(char value) { return String("%1").Arg(value); }
String Shown(signed char value) { return String("%1").Arg(static_cast<int>(value)); }
String Shown(unsigned char value) { return String("%1").Arg(static_cast<unsigned int>(value)); }
template <typename T>
String Shown(T value) { return String("%1").Arg(value); }

uint32_t To32(checked_value<unsigned long long> value)
{
    return value.m_bValid ? static_cast<uint32_t>(value.m_val) : 0;
}

// Byte counts of vectors: the stream serves no more than 4 GiB.
uint32_t CountOf(size_t uSize, const char* pWhat)
{
    if (uSize > std::numeric_limits<uint32_t>::max())
        Fail(String("Can't transfer %1 %2 at once").Arg(static_cast<unsigned long long>(uSize)).Arg(pWhat));
    return static_cast<uint32_t>(uSize);
}

} // namespace

FileStream::FileStream(const FilePath& path, uint32_t uOpenFlags)
    : m_file(path), m_iByteOrder(kHostOrder), m_bWriteStringLength(true)
{
    try {
        m_file.Open(uOpenFlags);
    } catch (const Util::Exception::FileIO& e) {
        Fail(String("Can't open file: %1").Arg(e.GetDescription()));
    }
}

template <typename T>
void FileStream::ExtractValue(T& value)
{
    try {
        m_file.Read(&value, sizeof(T));
    } catch (const Util::Exception::FileIO& e) {
        Fail(String("Can't extract %1: %2").Arg(Shown(value)).Arg(e.GetDescription()));
    }
    if (sizeof(T) > 1 && IsReversed(m_iByteOrder))
        ReverseBytes(value);
}

template <typename T>
void FileStream::InsertValue(T value)
{
    T stored = value;
    if (sizeof(T) > 1 && IsReversed(m_iByteOrder))
        ReverseBytes(stored);
    try {
        m_file.Write(&stored, sizeof(T));
    } catch (const Util::Exception::FileIO& e) {
        Fail(String("Can't insert %1: %2").Arg(Shown(value)).Arg(e.GetDescription()));
    }
}

FileStream& FileStream::operator>>(bool& value)
{
    // Read as a byte: any value other than 0 is true.
    unsigned char uByte = value ? 1 : 0;
    try {
        m_file.Read(&uByte, 1);
    } catch (const Util::Exception::FileIO& e) {
        Fail(String("Can't extract %1: %2").Arg(static_cast<unsigned int>(uByte)).Arg(e.GetDescription()));
    }
    value = uByte != 0;
    return *this;
}

FileStream& FileStream::operator>>(char& value) { ExtractValue(value); return *this; }
FileStream& FileStream::operator>>(signed char& value) { ExtractValue(value); return *this; }
FileStream& FileStream::operator>>(unsigned char& value) { ExtractValue(value); return *this; }
FileStream& FileStream::operator>>(short& value) { ExtractValue(value); return *this; }
FileStream& FileStream::operator>>(unsigned short& value) { ExtractValue(value); return *this; }
FileStream& FileStream::operator>>(int& value) { ExtractValue(value); return *this; }
FileStream& FileStream::operator>>(unsigned int& value) { ExtractValue(value); return *this; }
FileStream& FileStream::operator>>(long long& value) { ExtractValue(value); return *this; }
FileStream& FileStream::operator>>(unsigned long long& value) { ExtractValue(value); return *this; }
FileStream& FileStream::operator>>(long& value) { ExtractValue(value); return *this; }
FileStream& FileStream::operator>>(unsigned long& value) { ExtractValue(value); return *this; }
FileStream& FileStream::operator>>(float& value) { ExtractValue(value); return *this; }
FileStream& FileStream::operator>>(double& value) { ExtractValue(value); return *this; }

FileStream& FileStream::operator>>(String& value)
{
    unsigned int uLength = 0;
    *this >> uLength;
    if (uLength > kMaxStringLength)
        Fail(String("Improbable string length %1").Arg(uLength));
    if (uLength == 0) {
        value = String();
        return *this;
    }
    std::unique_ptr<char[]> pText(new char[uLength + 1]);
    try {
        m_file.Read(pText.get(), uLength);
    } catch (const Util::Exception::FileIO& e) {
        Fail(String("Can't extract string: %2").Arg(e.GetDescription()));
    }
    pText[uLength] = 0;
    // The text ends at the first zero byte; all stored bytes are consumed.
    value = String(pText.get());
    return *this;
}

FileStream& FileStream::operator>>(std::vector<unsigned char>& vBytes)
{
    const uint32_t uCount = CountOf(vBytes.size(), "bytes");
    try {
        m_file.Read(vBytes.data(), uCount);
    } catch (const Util::Exception::FileIO& e) {
        Fail(String("Can't extract %1 bytes: %2").Arg(uCount).Arg(e.GetDescription()));
    }
    return *this;
}

void FileStream::ExtractBytes(uint32_t uCount, void* pDest)
{
    try {
        m_file.Read(pDest, uCount);
    } catch (const Util::Exception::FileIO& e) {
        Fail(String("Can't read %1 bytes: %2").Arg(uCount).Arg(e.GetDescription()));
    }
}

FileStream& FileStream::operator<<(bool value) { InsertValue(value); return *this; }
FileStream& FileStream::operator<<(char value) { InsertValue(value); return *this; }
FileStream& FileStream::operator<<(signed char value) { InsertValue(value); return *this; }
FileStream& FileStream::operator<<(unsigned char value) { InsertValue(value); return *this; }
FileStream& FileStream::operator<<(short value) { InsertValue(value); return *this; }
FileStream& FileStream::operator<<(unsigned short value) { InsertValue(value); return *this; }
FileStream& FileStream::operator<<(int value) { InsertValue(value); return *this; }
FileStream& FileStream::operator<<(unsigned int value) { InsertValue(value); return *this; }
FileStream& FileStream::operator<<(long long value) { InsertValue(value); return *this; }
FileStream& FileStream::operator<<(unsigned long long value) { InsertValue(value); return *this; }
FileStream& FileStream::operator<<(long value) { InsertValue(value); return *this; }
FileStream& FileStream::operator<<(unsigned long value) { InsertValue(value); return *this; }
FileStream& FileStream::operator<<(float value) { InsertValue(value); return *this; }
FileStream& FileStream::operator<<(double value) { InsertValue(value); return *this; }

FileStream& FileStream::operator<<(const String& value)
{
    const uint32_t uLength = value.Length();
    if (m_bWriteStringLength)
        *this << uLength;
    try {
        m_file.Write(value.CString(), uLength);
    } catch (const Util::Exception::FileIO& e) {
        Fail(String("Can't insert %1: %2").Arg(value).Arg(e.GetDescription()));
    }
    return *this;
}

FileStream& FileStream::operator<<(const std::vector<unsigned char>& vBytes)
{
    const uint32_t uCount = CountOf(vBytes.size(), "bytes");
    try {
        m_file.Write(vBytes.data(), uCount);
    } catch (const Util::Exception::FileIO& e) {
        Fail(String("Can't insert %1 bytes: %2").Arg(uCount).Arg(e.GetDescription()));
    }
    return *this;
}

void FileStream::InsertBytes(uint32_t uCount, const void* pSource)
{
    try {
        m_file.Write(pSource, uCount);
    } catch (const Util::Exception::FileIO& e) {
        Fail(String("Can't write %1 bytes: %2").Arg(uCount).Arg(e.GetDescription()));
    }
}

uint32_t FileStream::GetPosition() const
{
    return To32(m_file.GetPosition());
}

uint32_t FileStream::GetSize() const
{
    return To32(m_file.GetSize());
}

uint32_t FileStream::GetRemaining() const
{
    const uint32_t uSize = GetSize();
    const uint32_t uPosition = GetPosition();
    return uPosition < uSize ? uSize - uPosition : 0;
}

void FileStream::SetPosition(uint64_t uPosition)
{
    try {
        m_file.Seek(uPosition);
    } catch (const Util::Exception::FileIO& e) {
        Fail(String("Can't seek to %1: %2").Arg(static_cast<unsigned long long>(uPosition)).Arg(e.GetDescription()));
    }
}

void FileStream::ExtractElements(std::vector<float>& vElements)
{
    if (vElements.empty())
        return;
    const size_t uElements = vElements.size();
    const uint32_t uBytes = CountOf(uElements * sizeof(float), "bytes");
    try {
        m_file.Read(vElements.data(), uBytes);
    } catch (const Util::Exception::FileIO& e) {
        Fail(String("Can't extract %1 elements: %2")
                 .Arg(static_cast<unsigned long long>(uElements))
                 .Arg(e.GetDescription()));
    }
    // Unlike the typed reads, only order 2 itself means big-endian here.
    if (m_iByteOrder == kBigEndian)
        for (float& f : vElements)
            ReverseBytes(f);
}

} // namespace Util
