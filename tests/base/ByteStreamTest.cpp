/*
 * Checks the byte stream's layout, its position handling and its behaviour on failure. One buffer
 * and one position serve reading and writing, and the position may lie beyond the end; only a
 * transfer of at least one byte from there fails. Failures arrive as exceptions, whose text
 * StreamError hands back for comparison. Besides the message, the tests fix the state afterwards:
 * position, buffer and target variable.
 */
#include "StreamTestSupport.h"

#include <functional>

TEST(ByteStream, NewStreamIsEmptyAndAtEnd)
{
    Util::ByteStream stream(0u);
    EXPECT_EQ(stream.GetSize(), 0u);
    EXPECT_EQ(stream.GetPosition(), 0u);
    EXPECT_EQ(stream.GetRemaining(), 0u);
    EXPECT_TRUE(stream.IsAtEnd());
    EXPECT_TRUE(stream.GetData().empty());
}

TEST(ByteStream, ConstructorsCopyTheirBytes)
{
    const Bytes source = {1, 2, 3, 4};
    Util::ByteStream fromVector(source);
    // Count and pointer come in opposite orders in the two raw constructors; the void pointer and
    // 64-bit size on the next line select the other one.
    Util::ByteStream fromCount(3u, source.data());
    Util::ByteStream fromRange(static_cast<const void*>(source.data()), uint64_t(4));
    Util::ByteStream fromNothing(0u, nullptr);
    EXPECT_EQ(fromVector.GetData(), source);
    EXPECT_EQ(fromCount.GetData(), (Bytes{1, 2, 3}));
    EXPECT_EQ(fromRange.GetData(), source);
    EXPECT_TRUE(fromNothing.GetData().empty());
    EXPECT_EQ(fromRange.GetPosition(), 0u);
    EXPECT_FALSE(fromRange.IsAtEnd());
    EXPECT_EQ(fromRange.GetRemaining(), 4u);
}

TEST(ByteStream, WritingWithinReservedCapacityKeepsTheBuffer)
{
    // The number is capacity, not size: the stream starts empty, and 16 integers of 4 bytes fill
    // the 64 exactly, so the buffer has no reason to move.
    Util::ByteStream stream(64u);
    const unsigned char* pBefore = stream.GetData().data();
    for (int i = 0; i < 16; ++i)
        stream << static_cast<unsigned int>(i);
    EXPECT_EQ(stream.GetData().data(), pBefore);
    EXPECT_EQ(stream.GetSize(), 64u);
}

TEST(ByteStream, ReadingBackWhatAnotherStreamWrote)
{
    Util::ByteStream writer(0u);
    writer << 7u << String("state") << -1.25f;
    // Numbers are little-endian and a string is its 4-byte length followed by its characters, with
    // no terminator. -1.25f is 0xBFA00000, stored as 00 00 A0 BF; the total is 4 + 4 + 5 + 4 = 17
    // bytes.
    EXPECT_EQ(writer.GetData(), (Bytes{7, 0, 0, 0, 5, 0, 0, 0, 's', 't', 'a', 't', 'e', 0, 0, 0xA0, 0xBF}));
    Util::ByteStream reader(static_cast<const void*>(writer.GetData().data()), uint64_t(writer.GetSize()));
    EXPECT_EQ(reader.Extract<unsigned int>(), 7u);
    String text;
    reader >> text;
    EXPECT_EQ(Text(text), "state");
    EXPECT_EQ(reader.Extract<float>(), -1.25f);
    EXPECT_TRUE(reader.IsAtEnd());
}

// Each failed read: its message and the state it leaves.
TEST(ByteStream, FailedReadsAndTheStateTheyLeave)
{
    // A failed read normally leaves the position where it was. Strings differ, because the length
    // is consumed first: when the characters are lacking or the length is refused, the position
    // stays at 4. The bytes 41 0D 03 00 are 0x30D41 = 200001.
    const struct {
        const char* pName;
        Bytes data;
        uint32_t uStart;
        std::function<void(Util::ByteStream&)> read;
        std::string message;
        uint32_t uPosition;
    } cases[] = {
        {"int from 3 bytes", {1, 2, 3}, 0, [](Util::ByteStream& s) { s.Extract<int>(); },
         "Can't extract 4 bytes at position 0, total size 3", 0},
        {"double at position 5 of 8", Bytes(8), 5, [](Util::ByteStream& s) { double d; s >> d; },
         "Can't extract 8 bytes at position 5, total size 8", 5},
        {"bool past the end", Bytes(2), 9, [](Util::ByteStream& s) { s.Extract<bool>(); },
         "Can't extract 1 bytes at position 9, total size 2", 9},
        {"string shorter than its length", {5, 0, 0, 0, 'a', 'b'}, 0,
         [](Util::ByteStream& s) { String t; s >> t; }, "Can't read string of length 5", 4},
        {"string length cut short", {1, 0, 0}, 0, [](Util::ByteStream& s) { String t; s >> t; },
         "Can't extract 4 bytes at position 0, total size 3", 0},
        {"string length too big", {0x41, 0x0D, 0x03, 0x00}, 0, [](Util::ByteStream& s) { String t; s >> t; },
         "Improbable string length 200001", 4},
        {"byte vector", {1, 2, 3}, 1, [](Util::ByteStream& s) { Bytes v(3); s >> v; }, "Can't read 3 bytes", 1},
        {"extract bytes", {1, 2, 3}, 1, [](Util::ByteStream& s) { unsigned char a[4]; s.ExtractBytes(4, a); },
         "Can't read 4 bytes", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pName);
        Util::ByteStream stream(c.data);
        stream.SetPosition(c.uStart);
        EXPECT_EQ(StreamError([&] { c.read(stream); }), c.message);
        EXPECT_EQ(stream.GetPosition(), c.uPosition);
        // The stream works on its own copy, and a failed read must not alter it.
        EXPECT_EQ(stream.GetData(), c.data);
    }
}

TEST(ByteStream, FailedStringReadLeavesTargetEmpty)
{
    // Three points of failure: within the length, within the characters, and at the check of the
    // length. Each must clear the earlier text.
    for (const Bytes& data : {Bytes{1, 0}, Bytes{5, 0, 0, 0, 'a'}, Bytes{0x41, 0x0D, 0x03, 0x00}}) {
        Util::ByteStream stream(data);
        String text("previous");
        EXPECT_NE(StreamError([&] { stream >> text; }), "");
        EXPECT_TRUE(text.IsEmpty());
    }
}

TEST(ByteStream, FailedByteVectorReadEmptiesTheVector)
{
    Util::ByteStream stream(Bytes{1, 2});
    // The vector's size says how many bytes to read, so 3 are requested from a stream of 2.
    Bytes v(3, 9);
    EXPECT_EQ(StreamError([&] { stream >> v; }), "Can't read 3 bytes");
    EXPECT_TRUE(v.empty());
}

TEST(ByteStream, EmptyTransfersSucceedBeyondTheEnd)
{
    Util::ByteStream stream(Bytes{1});
    stream.SetPosition(100);
    EXPECT_TRUE(stream.IsAtEnd());
    stream.ExtractBytes(0, nullptr);
    Bytes none;
    stream >> none;
    stream << none;
    stream.InsertBytes(0, nullptr);
    // Without the length prefix an empty string writes no bytes at all; with it, four bytes of
    // length would be written at position 100.
    stream.SetWriteStringLength(false);
    stream << String();
    EXPECT_EQ(stream.GetSize(), 1u);
    EXPECT_EQ(stream.GetPosition(), 100u);
}

TEST(ByteStream, SetPositionKeepsTheLow32Bits)
{
    Util::ByteStream stream(Bytes{1, 2, 3});
    // 0x100000002 loses its bit 32 and becomes 2, the index of the third byte.
    stream.SetPosition(0x100000002ull);
    EXPECT_EQ(stream.GetPosition(), 2u);
    EXPECT_EQ(stream.Extract<unsigned char>(), 3);
}

TEST(ByteStream, WriteThatWouldWrapThePositionIsRefused)
{
    Util::ByteStream stream(Bytes{1, 2});
    // The position 4294967294 plus 4 wraps to 2 in 32 bits, which would look like an end inside
    // the two-byte buffer.
    stream.SetPosition(0xFFFFFFFEull);
    EXPECT_EQ(StreamError([&] { stream << 1u; }), "Can't insert 4 bytes at position 4294967294");
    EXPECT_EQ(stream.GetData(), (Bytes{1, 2}));
    EXPECT_EQ(stream.GetPosition(), 0xFFFFFFFEu);
}

TEST(ByteStream, ErrorsDescribeThemselvesAsDataStreamIO)
{
    Util::ByteStream stream(0u);
    try {
        stream.Extract<short>();
        FAIL() << "no throw";
    } catch (const Exception::Base& e) {
        const std::string description = Text(e.GetDescription());
        EXPECT_NE(description.find("base/ByteStream.cpp"), std::string::npos) << description;
        // The last 14 characters are the 12 of the name and a line break on either side.
        EXPECT_EQ(description.substr(description.size() - 14), "\nDataStreamIO\n");
        EXPECT_EQ(e.GetCode(), 0);
    }
}
