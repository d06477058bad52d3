#pragma once

#include <boost/noncopyable.hpp>

#include <algorithm>
#include <cstdint>
#include <vector>

class String;

namespace Util {

// The typed stream every serialiser writes to and reads from, without
// knowing whether the bytes live in memory (ByteStream) or in a file
// (FileStream). Values are stored at their exact widths with no tags or
// padding. Byte order 0 is host order, 1 little-endian; any other value
// stores every value of two or more bytes reversed (big-endian here).
// A String is an unsigned 32-bit length and its bytes, no terminator; a
// stored length above kMaxStringLength is refused on reading.
// Every failure throws Util::Exception::DataStreamIO. A stream has no lock:
// one thread at a time.
class DataStream : private boost::noncopyable {
public:
    static constexpr uint32_t kMaxStringLength = 200000;

    enum ByteOrder : int32_t { kHostOrder = 0, kLittleEndian = 1, kBigEndian = 2 };

    // Selects the typed extraction of one value type.
    template <typename T>
    struct TypeTag {};

    virtual int32_t GetByteOrder() const = 0;
    // Applies from the next value read or written.
    virtual void SetByteOrder(int32_t iByteOrder) = 0;
    virtual bool GetWriteStringLength() const = 0;
    // With the flag cleared a String is written as its bytes alone.
    virtual void SetWriteStringLength(bool bWriteStringLength) = 0;

    virtual DataStream& operator>>(bool& value) = 0;
    virtual DataStream& operator>>(char& value) = 0;
    virtual DataStream& operator>>(signed char& value) = 0;
    virtual DataStream& operator>>(unsigned char& value) = 0;
    virtual DataStream& operator>>(short& value) = 0;
    virtual DataStream& operator>>(unsigned short& value) = 0;
    virtual DataStream& operator>>(int& value) = 0;
    virtual DataStream& operator>>(unsigned int& value) = 0;
    virtual DataStream& operator>>(long long& value) = 0;
    virtual DataStream& operator>>(unsigned long long& value) = 0;
    virtual DataStream& operator>>(long& value) = 0;
    virtual DataStream& operator>>(unsigned long& value) = 0;
    virtual DataStream& operator>>(float& value) = 0;
    virtual DataStream& operator>>(double& value) = 0;
    virtual DataStream& operator>>(String& value) = 0;
    // Fills exactly as many bytes as the vector already holds.
    virtual DataStream& operator>>(std::vector<unsigned char>& vBytes) = 0;

    // One value read through the matching operator>> of this stream;
    // `Extract<signed char>` goes through the char operator.
    template <typename T>
    T Extract() { return ExtractAs(TypeTag<T>()); }

    virtual bool ExtractAs(TypeTag<bool>);
    virtual char ExtractAs(TypeTag<char>);
    virtual signed char ExtractAs(TypeTag<signed char>);
    virtual unsigned char ExtractAs(TypeTag<unsigned char>);
    virtual short ExtractAs(TypeTag<short>);
    virtual unsigned short ExtractAs(TypeTag<unsigned short>);
    virtual int ExtractAs(TypeTag<int>);
    virtual unsigned int ExtractAs(TypeTag<unsigned int>);
    virtual long long ExtractAs(TypeTag<long long>);
    virtual unsigned long long ExtractAs(TypeTag<unsigned long long>);
    virtual long ExtractAs(TypeTag<long>);
    virtual unsigned long ExtractAs(TypeTag<unsigned long>);
    virtual float ExtractAs(TypeTag<float>);
    virtual double ExtractAs(TypeTag<double>);

    // Copies uCount bytes from the position to pDest; 0 does nothing.
    virtual void ExtractBytes(uint32_t uCount, void* pDest) = 0;

    virtual DataStream& operator<<(bool value) = 0;
    virtual DataStream& operator<<(char value) = 0;
    virtual DataStream& operator<<(signed char value) = 0;
    virtual DataStream& operator<<(unsigned char value) = 0;
    virtual DataStream& operator<<(short value) = 0;
    virtual DataStream& operator<<(unsigned short value) = 0;
    virtual DataStream& operator<<(int value) = 0;
    virtual DataStream& operator<<(unsigned int value) = 0;
    virtual DataStream& operator<<(long long value) = 0;
    virtual DataStream& operator<<(unsigned long long value) = 0;
    virtual DataStream& operator<<(long value) = 0;
    virtual DataStream& operator<<(unsigned long value) = 0;
    virtual DataStream& operator<<(float value) = 0;
    virtual DataStream& operator<<(double value) = 0;
    virtual DataStream& operator<<(const String& value) = 0;
    // Writes the bytes alone, no count.
    virtual DataStream& operator<<(const std::vector<unsigned char>& vBytes) = 0;
    // A text literal would otherwise be written as a bool.
    DataStream& operator<<(const char*) = delete;

    // Writes uCount bytes from pSource at the position; 0 does nothing.
    virtual void InsertBytes(uint32_t uCount, const void* pSource) = 0;

    virtual bool IsAtEnd() const = 0;
    virtual uint32_t GetPosition() const = 0;
    virtual uint32_t GetSize() const = 0;
    // Size minus position; ask only while the position lies within the data.
    virtual uint32_t GetRemaining() const = 0;
    virtual void SetPosition(uint64_t uPosition) = 0;
    // Moves by iCount from the current position, modulo 2^32: -4 steps back
    // over the value just read.
    virtual void Skip(int32_t iCount);

    virtual ~DataStream() = default;

protected:
    DataStream() = default;

    // Byte orders other than host and little-endian store values reversed.
    static bool IsReversed(int32_t iByteOrder) { return iByteOrder != kHostOrder && iByteOrder != kLittleEndian; }

    template <typename T>
    static void ReverseBytes(T& value)
    {
        unsigned char* p = reinterpret_cast<unsigned char*>(&value);
        std::reverse(p, p + sizeof(T));
    }
};

} // namespace Util
