/*
 * The tests drive Util::FileStream with real files and check both the bytes and the exact start of
 * each error message. StreamError runs a call and hands back its message as text. Failures are
 * made in simple ways: reading from an empty or short file, or writing to one opened for reading
 * only. The messages show the value involved, followed by the description of the underlying file
 * error.
 */
#include "StreamTestSupport.h"

#include <functional>

namespace {

class FileStreamTest : public ::testing::Test {
protected:
    FilePath PathOf(const char* pName) const { return FilePath((m_folder / pName).c_str()); }

    // A file holding the bytes, opened for reading.
    std::unique_ptr<Util::FileStream> Reader(const Bytes& data)
    {
        // Every reader of one test uses this same path, so the loops below replace the file for
        // each case.
        const std::string path = m_folder / "data";
        WriteTextFile(path, std::string(data.begin(), data.end()));
        return std::make_unique<Util::FileStream>(FilePath(path.c_str()), Util::File::kOpenRead);
    }

    ScratchFolder m_folder;
};

bool StartsWith(const std::string& text, const std::string& prefix)
{
    // compare stops at the end of a shorter text, which then counts as different; no length test
    // is needed.
    return text.compare(0, prefix.size(), prefix) == 0;
}

} // namespace

TEST_F(FileStreamTest, MissingFileFailsToOpen)
{
    const std::string message =
        StreamError([&] { Util::FileStream stream(PathOf("missing"), Util::File::kOpenRead); });
    EXPECT_TRUE(StartsWith(message, "Can't open file: Base:\n\tError opening file\n")) << message;
    EXPECT_NE(message.find("missing: Open error"), std::string::npos) << message;
}

TEST_F(FileStreamTest, WrittenFileIsCompleteOnceTheStreamIsGone)
{
    {
        // The inner scope destroys the writer before the file is read back, so buffered bytes have
        // reached the file.
        Util::FileStream writer(PathOf("out"), Util::File::kOpenWrite | Util::File::kOpenTruncate);
        writer.SetByteOrder(1);
        writer << 0x01020304u << String("ok") << true;
    }
    // Four bytes of number with the lowest first, four bytes of string length, "ok" and one byte
    // for the bool make 11. The length is given explicitly because the zeros inside would
    // otherwise end the text early.
    EXPECT_EQ(ReadTextFile(m_folder / "out"), std::string("\x04\x03\x02\x01\x02\0\0\0ok\x01", 11));

    Util::FileStream reader(PathOf("out"), Util::File::kOpenRead);
    EXPECT_EQ(reader.GetSize(), 11u);
    EXPECT_EQ(reader.Extract<unsigned int>(), 0x01020304u);
    // 11 bytes less the 4 just read.
    EXPECT_EQ(reader.GetRemaining(), 7u);
}

TEST_F(FileStreamTest, EndIsReachedOnlyByAFailedRead)
{
    std::unique_ptr<Util::FileStream> p = Reader({1, 2, 3, 4, 5, 6});
    EXPECT_EQ(p->Extract<unsigned int>(), 0x04030201u);
    EXPECT_FALSE(p->IsAtEnd());
    EXPECT_EQ(p->Extract<unsigned char>(), 5);
    EXPECT_EQ(p->Extract<unsigned char>(), 6);
    // All six bytes are consumed and nothing remains, but the end only counts as reached once a
    // read has asked for more.
    EXPECT_FALSE(p->IsAtEnd());
    EXPECT_EQ(p->GetRemaining(), 0u);

    p->SetPosition(4);
    unsigned int u = 0;
    const std::string message = StreamError([&] { *p >> u; });
    // The two bytes that were there are consumed and show in the message.
    EXPECT_TRUE(StartsWith(message, "Can't extract 1541: Base:\n\tAttempt to read 4 bytes, only read 2 bytes"))
        << message;
    // The bytes 5 and 6 landed in the low half of the zeroed number: 6 * 256 + 5 = 1541, the value
    // named in the message.
    EXPECT_EQ(u, 0x0605u);
    EXPECT_TRUE(p->IsAtEnd());
    EXPECT_EQ(p->GetPosition(), 6u);

    p->SetPosition(0);
    // Seeking clears the end state, so reading can go on from the start.
    EXPECT_FALSE(p->IsAtEnd());
    EXPECT_EQ(p->Extract<unsigned char>(), 1);
}

TEST_F(FileStreamTest, SeekPastTheEndSucceedsAndTheNextReadFails)
{
    std::unique_ptr<Util::FileStream> p = Reader({1, 2});
    p->SetPosition(100);
    EXPECT_EQ(p->GetPosition(), 100u);
    // At 100 in a file of 2 bytes the remainder is 0; a plain subtraction would wrap to a huge
    // number.
    EXPECT_EQ(p->GetRemaining(), 0u);
    EXPECT_TRUE(StartsWith(StreamError([&] { p->Extract<short>(); }), "Can't extract 0: "));
    // After a failure the stream stays usable.
    p->SetPosition(0);
    EXPECT_EQ(p->Extract<short>(), 0x0201);
}

TEST_F(FileStreamTest, FailedSeekNamesThePosition)
{
    std::unique_ptr<Util::FileStream> p = Reader({1});
    // The largest 64-bit value, 2^64 - 1, must appear unsigned in the message and not as -1.
    const std::string message = StreamError([&] { p->SetPosition(0xFFFFFFFFFFFFFFFFull); });
    EXPECT_TRUE(StartsWith(message, "Can't seek to 18446744073709551615: Base:\n")) << message;
}

// Every read at the end of the file: its message, showing the target as
// the failed read left it.
TEST_F(FileStreamTest, ReadFailureMessages)
{
    // Each target starts with a distinct value, so the prefix proves that a read that got no bytes
    // left it alone. The string case shows 0, the length it tried to read first, and the
    // containers show byte or element counts in place of contents.
    const struct {
        const char* pName;
        std::function<void(Util::FileStream&)> read;
        std::string prefix;
    } cases[] = {
        {"bool", [](Util::FileStream& s) { bool b = true; s >> b; }, "Can't extract 1: "},
        {"char", [](Util::FileStream& s) { char c = 'q'; s >> c; }, "Can't extract q: "},
        {"signed char", [](Util::FileStream& s) { signed char c = -5; s >> c; }, "Can't extract -5: "},
        {"unsigned char", [](Util::FileStream& s) { unsigned char c = 200; s >> c; }, "Can't extract 200: "},
        {"long long", [](Util::FileStream& s) { long long n = -7; s >> n; }, "Can't extract -7: "},
        {"double", [](Util::FileStream& s) { double d = 2.5; s >> d; }, "Can't extract 2.500000: "},
        {"string length", [](Util::FileStream& s) { String t; s >> t; }, "Can't extract 0: "},
        {"byte vector", [](Util::FileStream& s) { Bytes v(3); s >> v; }, "Can't extract 3 bytes: Base:\n"},
        {"extract bytes", [](Util::FileStream& s) { char a[4]; s.ExtractBytes(4, a); }, "Can't read 4 bytes: Base:\n"},
        {"elements", [](Util::FileStream& s) { std::vector<float> v(2); s.ExtractElements(v); },
         "Can't extract 2 elements: Base:\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pName);
        // A fresh empty file for each case, so every read fails on its first byte and no state
        // carries over.
        std::unique_ptr<Util::FileStream> p = Reader({});
        const std::string message = StreamError([&] { c.read(*p); });
        EXPECT_TRUE(StartsWith(message, c.prefix)) << message;
        EXPECT_NE(message.find("Attempt to read"), std::string::npos) << message;
    }
}

TEST_F(FileStreamTest, FailedStringTextKeepsTheTarget)
{
    // The length says 5 but only two characters follow. Unlike a number, which keeps the partial
    // bytes, the string must be left as it was.
    std::unique_ptr<Util::FileStream> p = Reader({5, 0, 0, 0, 'a', 'b'});
    String text("kept");
    const std::string message = StreamError([&] { *p >> text; });
    EXPECT_TRUE(StartsWith(message, "Can't extract string: Base:\n\tAttempt to read 5 bytes, only read 2 bytes"))
        << message;
    EXPECT_EQ(Text(text), "kept");
    EXPECT_TRUE(p->IsAtEnd());
}

// Writes on a file opened for reading only fail, each with its message.
TEST_F(FileStreamTest, WriteFailureMessages)
{
    // A string is written as its length first, so its failure normally names the length, here 3.
    const struct {
        const char* pName;
        std::function<void(Util::FileStream&)> write;
        std::string prefix;
    } cases[] = {
        {"bool", [](Util::FileStream& s) { s << true; }, "Can't insert 1: "},
        {"char", [](Util::FileStream& s) { s << 'z'; }, "Can't insert z: "},
        {"signed char", [](Util::FileStream& s) { s << static_cast<signed char>(-3); }, "Can't insert -3: "},
        {"unsigned int", [](Util::FileStream& s) { s << 4000000000u; }, "Can't insert 4000000000: "},
        {"float", [](Util::FileStream& s) { s << 1.5f; }, "Can't insert 1.500000: "},
        {"string length", [](Util::FileStream& s) { s << String("abc"); }, "Can't insert 3: "},
        {"string text",
         [](Util::FileStream& s) {
             // Without the length prefix the text itself is the first write, so the message shows
             // "abc".
             s.SetWriteStringLength(false);
             s << String("abc");
         },
         "Can't insert abc: "},
        {"byte vector", [](Util::FileStream& s) { s << Bytes{1, 2, 3}; }, "Can't insert 3 bytes: "},
        {"insert bytes", [](Util::FileStream& s) { s.InsertBytes(2, "xy"); }, "Can't write 2 bytes: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pName);
        std::unique_ptr<Util::FileStream> p = Reader({});
        const std::string message = StreamError([&] { c.write(*p); });
        // The text right after the prefix shows that the cause is a refused write and not some
        // other failure.
        EXPECT_TRUE(StartsWith(message, c.prefix + "Base:\n\tAttempt to write")) << message;
    }
}

TEST_F(FileStreamTest, EmptyTransfersNeverTouchTheFile)
{
    std::unique_ptr<Util::FileStream> p = Reader({});
    Bytes none;
    std::vector<float> noFloats;
    *p >> none;
    *p << none;
    // A null buffer is accepted as long as the count is 0.
    p->ExtractBytes(0, nullptr);
    p->InsertBytes(0, nullptr);
    p->ExtractElements(noFloats);
    // The file is empty, so a read that really took place would have set the end state.
    EXPECT_FALSE(p->IsAtEnd());
}

TEST_F(FileStreamTest, ElementsAreReversedOnlyInOrderTwo)
{
    const Bytes data = {0x3F, 0x80, 0, 0, 0xC0, 0, 0, 0};  // 1 and -2, big-endian
    // Order 2 reverses each group of four bytes on a little-endian machine, so 3F 80 00 00 becomes
    // 1. Orders 0 and 7 leave them as stored: the bits then read 0x0000803F, a tiny number of
    // about 4.6e-41.
    const struct {
        int32_t iOrder;
        float f0;
    } cases[] = {{2, 1.0f}, {0, 4.6006e-41f}, {7, 4.6006e-41f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.iOrder);
        std::unique_ptr<Util::FileStream> p = Reader(data);
        p->SetByteOrder(c.iOrder);
        std::vector<float> v(2);
        p->ExtractElements(v);
        EXPECT_FLOAT_EQ(v[0], c.f0);
        if (c.iOrder == 2) {
            EXPECT_EQ(v[1], -2.0f);
        }
        // Two floats of four bytes each were consumed, whatever the order.
        EXPECT_EQ(p->GetPosition(), 8u);
    }
}
