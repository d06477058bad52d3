// Reads typed values, strings and byte blocks from a byte stream over
// arbitrary bytes, in a random order of operations, and checks what the
// stream promises: a failed read changes nothing it must not, a successful
// one advances by exactly its width, and writing the value back in the same
// byte order gives the bytes it came from.

#include "base/ByteStream.h"
#include "base/Exception.h"
#include "base/String.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Aborting makes the fuzzer report the input as a crash, and unlike assert it also works in builds
// that define NDEBUG.
void Check(bool bCondition)
{
    if (!bCondition)
        std::abort();
}

// The stored bytes [uFrom, uFrom + uCount) of the source data.
bool SameBytes(const std::vector<unsigned char>& vSource, uint32_t uFrom, const std::vector<unsigned char>& vBytes)
{
    // The sum is taken in 64 bits so that it can't wrap, and it is tested first so that memcmp
    // stays inside the source.
    return uint64_t(uFrom) + vBytes.size() <= vSource.size() &&
           std::memcmp(vSource.data() + uFrom, vBytes.data(), vBytes.size()) == 0;
}

// bExact asks for the written bytes to equal the source. It is off for bool, where different
// stored bytes can stand for the same value.
template <typename T>
void ReadValue(Util::ByteStream& stream, const std::vector<unsigned char>& vSource, bool bExact)
{
    const uint32_t uBefore = stream.GetPosition();
    T value{};
    try {
        stream >> value;
    } catch (const Util::Exception::DataStreamIO&) {
        // A failed read must leave the position alone, and it may fail only when fewer than
        // sizeof(T) bytes are left. The position can lie far past the end, so that sum is in 64
        // bits too.
        Check(stream.GetPosition() == uBefore);
        Check(uint64_t(uBefore) + sizeof(T) > vSource.size());
        return;
    }
    Check(stream.GetPosition() == uBefore + sizeof(T));
    // Extract<T> reads the same bytes the same way.
    stream.SetPosition(uBefore);
    const T again = stream.Extract<T>();
    // Compared as bytes, since a float or double read from arbitrary data may be NaN, which is
    // unequal to itself.
    Check(std::memcmp(&again, &value, sizeof(T)) == 0);

    Util::ByteStream copy(0u);
    // Must come before the write, or the bytes could come out in another order than the source
    // holds them.
    copy.SetByteOrder(stream.GetByteOrder());
    copy << value;
    Check(copy.GetSize() == sizeof(T));
    if (bExact)
        Check(SameBytes(vSource, uBefore, copy.GetData()));
}

void ReadString(Util::ByteStream& stream, const std::vector<unsigned char>& vSource)
{
    const uint32_t uBefore = stream.GetPosition();
    // Starts with text in it, so that the check after a failed read proves that the string was
    // cleared.
    String sText("not yet read");
    try {
        stream >> sText;
    } catch (const Util::Exception::DataStreamIO&) {
        Check(sText.Length() == 0);
        return;
    }
    // The length prefix takes 4 bytes: a stored length of 5 moves the position by 9.
    const uint32_t uStored = stream.GetPosition() - uBefore - 4;
    Check(uStored <= Util::DataStream::kMaxStringLength);
    Check(sText.Length() <= uStored);
    // The text may come out shorter than what was stored. Writing it back then couldn't give the
    // source bytes, so the round trip is checked just for equal lengths.
    if (sText.Length() == uStored) {
        Util::ByteStream copy(0u);
        copy.SetByteOrder(stream.GetByteOrder());
        copy << sText;
        Check(SameBytes(vSource, uBefore, copy.GetData()));
    }
}

void ReadBlock(Util::ByteStream& stream, uint32_t uCount, bool bVector)
{
    const uint32_t uBefore = stream.GetPosition();
    // The size set here also tells the vector read how many bytes to take.
    std::vector<unsigned char> vBytes(uCount);
    try {
        if (bVector)
            stream >> vBytes;
        else
            stream.ExtractBytes(uCount, vBytes.data());
    } catch (const Util::Exception::DataStreamIO&) {
        Check(stream.GetPosition() == uBefore);
        // A failed vector read must empty the vector. ExtractBytes writes through a bare pointer
        // and can't change its size.
        if (bVector)
            Check(vBytes.empty());
        return;
    }
    Check(stream.GetPosition() == uBefore + uCount);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    FuzzedDataProvider input(pData, uSize);
    // The input is split in two: the stream's data, of a length drawn from the input itself, and
    // the rest, which chooses the operations. vSource stays unchanged as the reference.
    const std::vector<unsigned char> vSource =
        input.ConsumeBytes<unsigned char>(input.ConsumeIntegralInRange<size_t>(0, uSize));
    Util::ByteStream stream(vSource.data(), uint64_t(vSource.size()));

    // The cap bounds the time one input can take.
    for (int iOp = 0; iOp < 512 && input.remaining_bytes() > 0; ++iOp) {
        switch (input.ConsumeIntegralInRange<int>(0, 20)) {
        case 0: ReadValue<bool>(stream, vSource, false); break;
        case 1: ReadValue<char>(stream, vSource, true); break;
        case 2: ReadValue<signed char>(stream, vSource, true); break;
        case 3: ReadValue<unsigned char>(stream, vSource, true); break;
        case 4: ReadValue<short>(stream, vSource, true); break;
        case 5: ReadValue<unsigned short>(stream, vSource, true); break;
        case 6: ReadValue<int>(stream, vSource, true); break;
        case 7: ReadValue<unsigned int>(stream, vSource, true); break;
        case 8: ReadValue<long long>(stream, vSource, true); break;
        case 9: ReadValue<unsigned long long>(stream, vSource, true); break;
        case 10: ReadValue<long>(stream, vSource, true); break;
        case 11: ReadValue<unsigned long>(stream, vSource, true); break;
        case 12: ReadValue<float>(stream, vSource, true); break;
        case 13: ReadValue<double>(stream, vSource, true); break;
        case 14: ReadString(stream, vSource); break;
        // Up to 65535 bytes are asked for, often more than the source holds, so the failing path
        // is reached as well.
        case 15: ReadBlock(stream, input.ConsumeIntegral<uint16_t>(), true); break;
        case 16: ReadBlock(stream, input.ConsumeIntegral<uint16_t>(), false); break;
        case 17: stream.SetByteOrder(input.ConsumeIntegral<int8_t>()); break;
        // Any 64-bit position may be asked for, so later reads can start at or beyond the end.
        case 18: stream.SetPosition(input.ConsumeIntegral<uint64_t>()); break;
        case 19: stream.Skip(input.ConsumeIntegral<int32_t>()); break;
        default: {
            // Reading never changes the data, wherever the position went.
            Check(stream.GetData() == vSource);
            // A position past the end counts as at the end too, hence >= and not ==.
            Check(stream.IsAtEnd() == (stream.GetPosition() >= vSource.size()));
            break;
        }
        }
    }
    // Checked once more, because the loop can end without the default case having followed the
    // last read.
    Check(stream.GetData() == vSource);
    return 0;
}
