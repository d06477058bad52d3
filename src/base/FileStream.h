#pragma once

#include "base/DataStream.h"
#include "base/File.h"

#include <cstdint>
#include <vector>

class FilePath;

namespace Util {

// The file-backed data stream: each typed value is one read or one write
// on the open file, with no buffering of its own beyond the file layer's.
// The file is open for the stream's whole life; a file error is turned
// into a Util::Exception::DataStreamIO whose message carries the file
// error's description. After a failure the stream stays usable, its
// position wherever the failed call left it. One thread at a time.
class FileStream : public DataStream {
public:
    // Opens the file with Util::File's open flags, or throws
    // "Can't open file: %1".
    FileStream(const FilePath& path, uint32_t uOpenFlags);

    int32_t GetByteOrder() const override { return m_iByteOrder; }
    void SetByteOrder(int32_t iByteOrder) override { m_iByteOrder = iByteOrder; }
    bool GetWriteStringLength() const override { return m_bWriteStringLength; }
    void SetWriteStringLength(bool bWriteStringLength) override { m_bWriteStringLength = bWriteStringLength; }

    FileStream& operator>>(bool& value) override;
    FileStream& operator>>(char& value) override;
    FileStream& operator>>(signed char& value) override;
    FileStream& operator>>(unsigned char& value) override;
    FileStream& operator>>(short& value) override;
    FileStream& operator>>(unsigned short& value) override;
    FileStream& operator>>(int& value) override;
    FileStream& operator>>(unsigned int& value) override;
    FileStream& operator>>(long long& value) override;
    FileStream& operator>>(unsigned long long& value) override;
    FileStream& operator>>(long& value) override;
    FileStream& operator>>(unsigned long& value) override;
    FileStream& operator>>(float& value) override;
    FileStream& operator>>(double& value) override;
    // The target keeps its value when the text can't be read.
    FileStream& operator>>(String& value) override;
    // One read into the vector's existing elements; it is never resized.
    FileStream& operator>>(std::vector<unsigned char>& vBytes) override;

    void ExtractBytes(uint32_t uCount, void* pDest) override;

    FileStream& operator<<(bool value) override;
    FileStream& operator<<(char value) override;
    FileStream& operator<<(signed char value) override;
    FileStream& operator<<(unsigned char value) override;
    FileStream& operator<<(short value) override;
    FileStream& operator<<(unsigned short value) override;
    FileStream& operator<<(int value) override;
    FileStream& operator<<(unsigned int value) override;
    FileStream& operator<<(long long value) override;
    FileStream& operator<<(unsigned long long value) override;
    FileStream& operator<<(long value) override;
    FileStream& operator<<(unsigned long value) override;
    FileStream& operator<<(float value) override;
    FileStream& operator<<(double value) override;
    // No length limit on writing; reading a text above the limit fails.
    FileStream& operator<<(const String& value) override;
    FileStream& operator<<(const std::vector<unsigned char>& vBytes) override;
    FileStream& operator<<(const char*) = delete;

    void InsertBytes(uint32_t uCount, const void* pSource) override;

    // True only after a read ran into the end of the file.
    bool IsAtEnd() const override { return m_file.IsEOF(); }
    // 0 when the file can't tell.
    uint32_t GetPosition() const override;
    // The size the file system holds; bytes still buffered are not counted.
    uint32_t GetSize() const override;
    // 0 when the position lies past the end.
    uint32_t GetRemaining() const override;
    // A position past the end is accepted.
    void SetPosition(uint64_t uPosition) override;

    // Fills the already sized vector with 32-bit floats in one read; they
    // are reversed only for byte order 2.
    void ExtractElements(std::vector<float>& vElements);

private:
    template <typename T>
    void ExtractValue(T& value);
    template <typename T>
    void InsertValue(T value);

    Util::File m_file;
    int32_t m_iByteOrder;
    bool m_bWriteStringLength;
};

} // namespace Util
