// What every data stream promises, checked on the memory and the file stream.

#include "StreamTestSupport.h"

#include <cmath>
#include <functional>
#include <limits>

namespace {

// Each test runs once for every stream type listed below and reaches the stream only through the
// base class, so both kinds must meet the same expectations. Over gives back a stream that already
// holds the bytes, with its position at the start.
template <typename S>
class DataStreamTest : public ::testing::Test {
protected:
    std::unique_ptr<Util::DataStream> Make() { return m_maker.Make(); }
    std::unique_ptr<Util::DataStream> Over(const Bytes& v)
    {
        std::unique_ptr<Util::DataStream> p = Make();
        Load(*p, v);
        return p;
    }
    StreamMaker<S> m_maker;
};

typedef ::testing::Types<Util::ByteStream, Util::FileStream> StreamKinds;
TYPED_TEST_SUITE(DataStreamTest, StreamKinds);

} // namespace

TYPED_TEST(DataStreamTest, ValueLayoutsInEachByteOrder)
{
    typedef std::function<void(Util::DataStream&)> Writer;
    // The host rows expect the lowest byte first, and long is expected to take eight bytes, so the
    // table fits a little-endian 64-bit platform of that kind.
    const struct {
        const char* pName;
        // 0 is the host's order and 1 is little-endian; every other value tried here, such as -1
        // or 7, acts as big-endian. 258 is 0x0102, so its bytes are 2, 1 in little and 1, 2 in big
        // order.
        int32_t iOrder;
        Writer write;
        Bytes bytes;
    } cases[] = {
        {"ushort 258 host", 0, [](Util::DataStream& s) { s << static_cast<unsigned short>(258); }, {2, 1}},
        {"ushort 258 little", 1, [](Util::DataStream& s) { s << static_cast<unsigned short>(258); }, {2, 1}},
        {"ushort 258 big", 2, [](Util::DataStream& s) { s << static_cast<unsigned short>(258); }, {1, 2}},
        {"ushort 258 order -1", -1, [](Util::DataStream& s) { s << static_cast<unsigned short>(258); }, {1, 2}},
        {"ushort 258 order 7", 7, [](Util::DataStream& s) { s << static_cast<unsigned short>(258); }, {1, 2}},
        {"short -2 big", 2, [](Util::DataStream& s) { s << static_cast<short>(-2); }, {0xFF, 0xFE}},
        {"uint 1 host", 0, [](Util::DataStream& s) { s << 1u; }, {1, 0, 0, 0}},
        {"uint 1 big", 2, [](Util::DataStream& s) { s << 1u; }, {0, 0, 0, 1}},
        {"int -2 big", 2, [](Util::DataStream& s) { s << -2; }, {0xFF, 0xFF, 0xFF, 0xFE}},
        {"ulong 1 big", 2, [](Util::DataStream& s) { s << 1ul; }, {0, 0, 0, 0, 0, 0, 0, 1}},
        {"long 1 big", 2, [](Util::DataStream& s) { s << 1l; }, {0, 0, 0, 0, 0, 0, 0, 1}},
        {"long long 1 big", 2, [](Util::DataStream& s) { s << 1ll; }, {0, 0, 0, 0, 0, 0, 0, 1}},
        {"ulong long 2^32+1 big", 2, [](Util::DataStream& s) { s << 0x100000001ull; }, {0, 0, 0, 1, 0, 0, 0, 1}},
        {"ulong 2^32+2 host", 0, [](Util::DataStream& s) { s << 0x100000002ul; }, {2, 0, 0, 0, 1, 0, 0, 0}},
        {"float 1 host", 0, [](Util::DataStream& s) { s << 1.0f; }, {0, 0, 0x80, 0x3F}},
        {"float 1 big", 2, [](Util::DataStream& s) { s << 1.0f; }, {0x3F, 0x80, 0, 0}},
        {"double -2 big", 2, [](Util::DataStream& s) { s << -2.0; }, {0xC0, 0, 0, 0, 0, 0, 0, 0}},
        {"double -2 little", 1, [](Util::DataStream& s) { s << -2.0; }, {0, 0, 0, 0, 0, 0, 0, 0xC0}},
        {"bool true big", 2, [](Util::DataStream& s) { s << true; }, {1}},
        {"bool false", 0, [](Util::DataStream& s) { s << false; }, {0}},
        {"char big", 2, [](Util::DataStream& s) { s << 'a'; }, {0x61}},
        {"signed char -1 big", 2, [](Util::DataStream& s) { s << static_cast<signed char>(-1); }, {0xFF}},
        {"uchar 200 big", 2, [](Util::DataStream& s) { s << static_cast<unsigned char>(200); }, {200}},
        {"string abc", 0, [](Util::DataStream& s) { s << String("abc"); }, {3, 0, 0, 0, 'a', 'b', 'c'}},
        {"string abc big", 2, [](Util::DataStream& s) { s << String("abc"); }, {0, 0, 0, 3, 'a', 'b', 'c'}},
        {"string without length", 0,
         [](Util::DataStream& s) {
             // Without the prefix a reader cannot tell where the text ends. The length is a 32-bit
             // number and follows the byte order like any other.
             s.SetWriteStringLength(false);
             s << String("abc");
         },
         {'a', 'b', 'c'}},
        {"null string", 0, [](Util::DataStream& s) { s << String(); }, {0, 0, 0, 0}},
        {"empty string", 0, [](Util::DataStream& s) { s << String(""); }, {0, 0, 0, 0}},
        {"byte vector, no count", 2, [](Util::DataStream& s) { s << Bytes{9, 8, 7}; }, {9, 8, 7}},
        {"empty byte vector", 0, [](Util::DataStream& s) { s << Bytes(); }, {}},
        {"chained", 1, [](Util::DataStream& s) { s << 'x' << static_cast<unsigned short>(1) << true; }, {'x', 1, 0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pName);
        // A new stream for each row keeps the order and the length setting of one row from
        // reaching the next.
        std::unique_ptr<Util::DataStream> p = this->Make();
        // These are the defaults and must be checked before the row changes them.
        EXPECT_TRUE(p->GetWriteStringLength());
        EXPECT_EQ(p->GetByteOrder(), 0);
        p->SetByteOrder(c.iOrder);
        c.write(*p);
        EXPECT_EQ(p->GetPosition(), c.bytes.size());
        EXPECT_EQ(AllBytes(*p), c.bytes);
    }
}

TYPED_TEST(DataStreamTest, EveryTypeRoundTripsInEachOrder)
{
    // 5 stands for the values outside 0 to 2, which act like 2.
    for (int32_t iOrder : {0, 1, 2, 5}) {
        SCOPED_TRACE(iOrder);
        std::unique_ptr<Util::DataStream> p = this->Make();
        p->SetByteOrder(iOrder);
        *p << true << 'q' << static_cast<signed char>(-100) << static_cast<unsigned char>(250)
           << static_cast<short>(-30000) << static_cast<unsigned short>(65000) << -2000000000 << 4000000000u
           << -0x123456789ABCll << 0xFEDCBA9876543210ull << -0x7FFFFFFFFFFFl << 0x8000000000000001ul << -1.5e-20f
           << std::numeric_limits<double>::denorm_min() << String("h\xC3\xA9llo") << Bytes{1, 2, 3};
        const uint32_t uEnd = p->GetPosition();
        // The text is six bytes long, as its accented letter takes two, and has a four-byte length
        // in front; the vector is written without a count. The sum is 73 bytes.
        EXPECT_EQ(uEnd, 1 + 1 + 1 + 1 + 2 + 2 + 4 + 4 + 8 + 8 + 8 + 8 + 4 + 8 + (4 + 6) + 3u);

        // Once through operator>>, once through Extract<T>.
        for (int iPass = 0; iPass < 2; ++iPass) {
            SCOPED_TRACE(iPass);
            // Both passes read the same bytes. The stream stores no type marks, so the values must
            // be taken out in the order and with the types they were written.
            p->SetPosition(0);
            bool b = false;
            char c = 0;
            signed char sc = 0;
            unsigned char uc = 0;
            short s = 0;
            unsigned short us = 0;
            int i = 0;
            unsigned int u = 0;
            long long ll = 0;
            unsigned long long ull = 0;
            long l = 0;
            unsigned long ul = 0;
            float f = 0;
            double d = 0;
            if (iPass == 0) {
                *p >> b >> c >> sc >> uc >> s >> us >> i >> u >> ll >> ull >> l >> ul >> f >> d;
            } else {
                b = p->Extract<bool>();
                c = p->Extract<char>();
                sc = p->Extract<signed char>();
                uc = p->Extract<unsigned char>();
                s = p->Extract<short>();
                us = p->Extract<unsigned short>();
                i = p->Extract<int>();
                u = p->Extract<unsigned int>();
                ll = p->Extract<long long>();
                ull = p->Extract<unsigned long long>();
                l = p->Extract<long>();
                ul = p->Extract<unsigned long>();
                f = p->Extract<float>();
                d = p->Extract<double>();
            }
            EXPECT_TRUE(b);
            EXPECT_EQ(c, 'q');
            EXPECT_EQ(sc, -100);
            EXPECT_EQ(uc, 250);
            EXPECT_EQ(s, -30000);
            EXPECT_EQ(us, 65000);
            EXPECT_EQ(i, -2000000000);
            EXPECT_EQ(u, 4000000000u);
            EXPECT_EQ(ll, -0x123456789ABCll);
            EXPECT_EQ(ull, 0xFEDCBA9876543210ull);
            EXPECT_EQ(l, -0x7FFFFFFFFFFFl);
            EXPECT_EQ(ul, 0x8000000000000001ul);
            EXPECT_EQ(f, -1.5e-20f);
            EXPECT_EQ(d, std::numeric_limits<double>::denorm_min());
            String text;
            // A vector's size says how many bytes to read, so it has to be set beforehand.
            Bytes v(3);
            *p >> text >> v;
            EXPECT_EQ(Text(text), "h\xC3\xA9llo");
            EXPECT_EQ(v, (Bytes{1, 2, 3}));
            // Ending where the writing ended shows that each read took exactly as many bytes as
            // its write produced.
            EXPECT_EQ(p->GetPosition(), uEnd);
        }
    }
}

TYPED_TEST(DataStreamTest, NaNKeepsItsBitPatternInBigEndian)
{
    std::unique_ptr<Util::DataStream> p = this->Over({0x7F, 0xC0, 0x12, 0x34});
    p->SetByteOrder(2);
    // The bytes make 0x7FC01234, a NaN with extra bits set. Swapping must not change those bits,
    // and since a NaN never equals itself, the check compares written bytes instead of values.
    const float f = p->Extract<float>();
    EXPECT_TRUE(std::isnan(f));
    *p << f;
    // Reading moved the position to 4, the end of the data, so the write adds its four bytes after
    // the original ones.
    EXPECT_EQ(AllBytes(*p), (Bytes{0x7F, 0xC0, 0x12, 0x34, 0x7F, 0xC0, 0x12, 0x34}));
}

TYPED_TEST(DataStreamTest, BoolReadsAnyNonZeroByteAsTrue)
{
    // A bool can hold only true or false, so a byte such as 0x02 has to be converted and not
    // copied into it.
    std::unique_ptr<Util::DataStream> p = this->Over({0x02, 0xFF, 0x00, 0x80});
    EXPECT_TRUE(p->Extract<bool>());
    EXPECT_TRUE(p->Extract<bool>());
    EXPECT_FALSE(p->Extract<bool>());
    bool b = false;
    *p >> b;
    EXPECT_TRUE(b);
}

TYPED_TEST(DataStreamTest, ExtractReadsInTheStreamOrder)
{
    std::unique_ptr<Util::DataStream> p = this->Over({0x34, 0x12, 0x34, 0x12});
    EXPECT_EQ(p->Extract<unsigned short>(), 0x1234);
    // The order may change in the middle of a stream and applies from the next value on: the same
    // two bytes, 34 12, give 0x1234 before and 0x3412 after.
    p->SetByteOrder(2);
    EXPECT_EQ(p->Extract<unsigned short>(), 0x3412);
}

TYPED_TEST(DataStreamTest, StringsEndAtTheirFirstZeroByteButConsumeAllStoredBytes)
{
    // The 'z' is a guard behind the stored text. With length 3 and the bytes a, 0, b the text is
    // "a", yet the position moves to 4 + 3 = 7, so the next value is read from the right place.
    const struct {
        const char* pName;
        Bytes stored;
        std::string text;
        uint32_t uPosition;
    } cases[] = {
        {"length 0", {0, 0, 0, 0, 'z'}, "", 4},
        {"zero inside", {3, 0, 0, 0, 'a', 0, 'b', 'z'}, "a", 7},
        {"zero first", {2, 0, 0, 0, 0, 'a', 'z'}, "", 6},
        {"plain", {2, 0, 0, 0, 'h', 'i', 'z'}, "hi", 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pName);
        std::unique_ptr<Util::DataStream> p = this->Over(c.stored);
        // The old text shows whether a stored length of 0 really empties the string.
        String text("previous");
        *p >> text;
        EXPECT_EQ(Text(text), c.text);
        EXPECT_EQ(p->GetPosition(), c.uPosition);
        EXPECT_EQ(p->Extract<char>(), 'z');
    }
}

TYPED_TEST(DataStreamTest, StringWithZeroByteInsideIsWrittenWhole)
{
    String text("ab");
    text.Resize(4, false);  // "ab" and two NUL bytes
    std::unique_ptr<Util::DataStream> p = this->Make();
    *p << text;
    // The length counts all four bytes, zeros included, although a reader would end the text after
    // "ab".
    EXPECT_EQ(AllBytes(*p), (Bytes{4, 0, 0, 0, 'a', 'b', 0, 0}));
}

TYPED_TEST(DataStreamTest, StringWrittenWithoutLengthReadsItsTextAsLength)
{
    std::unique_ptr<Util::DataStream> p = this->Make();
    p->SetWriteStringLength(false);
    *p << String("\x02\x00\x00\x00", 4) << String("hi");
    // The first text was cut at its NUL: only "\x02" went out.
    EXPECT_EQ(AllBytes(*p), (Bytes{2, 'h', 'i'}));

    // The setting affects writing only; reading still expects a length. 'a', 0, 0, 0 is taken as
    // 97, and with a single byte left the read fails.
    std::unique_ptr<Util::DataStream> q = this->Over({'a', 0, 0, 0, 'x'});
    q->SetWriteStringLength(false);
    EXPECT_NE(StreamError([&] { String s; *q >> s; }), "");
}

TYPED_TEST(DataStreamTest, StoredStringLengthLimit)
{
    // 0x00030D40 is 200000, the longest length that is accepted.
    Bytes atLimit = {0x40, 0x0D, 0x03, 0x00};  // 200000
    atLimit.resize(4 + 200000, 'x');
    std::unique_ptr<Util::DataStream> p = this->Over(atLimit);
    String text;
    *p >> text;
    EXPECT_EQ(text.Length(), 200000u);

    // Two bytes of text follow, yet the error names the length and not a short read, so the limit
    // is checked before any text is read.
    std::unique_ptr<Util::DataStream> q = this->Over({0x41, 0x0D, 0x03, 0x00, 'x', 'x'});
    String kept("kept");
    EXPECT_EQ(StreamError([&] { *q >> kept; }), "Improbable string length 200001");
    // The four bytes of the length are used up, and the position is not put back after the error.
    EXPECT_EQ(q->GetPosition(), 4u);

    // In big-endian order this is 2^31. The message shows it as a positive number, so the length
    // is treated as unsigned and cannot slip under the limit as a negative one.
    std::unique_ptr<Util::DataStream> r = this->Over({0x80, 0, 0, 0});
    r->SetByteOrder(2);
    EXPECT_EQ(StreamError([&] { *r >> kept; }), "Improbable string length 2147483648");
}

TYPED_TEST(DataStreamTest, ByteVectorsFillExactlyTheirSize)
{
    std::unique_ptr<Util::DataStream> p = this->Over({1, 2, 3, 4, 5});
    // An empty vector asks for no bytes, so the position stays at 0.
    Bytes none;
    *p >> none;
    EXPECT_EQ(p->GetPosition(), 0u);
    Bytes two(2);
    *p >> two;
    EXPECT_EQ(two, (Bytes{1, 2}));
    unsigned char aRest[3] = {0, 0, 0};
    p->ExtractBytes(3, aRest);
    EXPECT_EQ(aRest[2], 5);
    // With a count of 0 the pointer may be null; nothing moves and nothing is written.
    p->ExtractBytes(0, nullptr);
    p->InsertBytes(0, nullptr);
    EXPECT_EQ(p->GetPosition(), 5u);
    EXPECT_EQ(p->GetSize(), 5u);
}

TYPED_TEST(DataStreamTest, SkipMovesModulo32Bits)
{
    Bytes data(20, 0);
    // Lowest byte first, these four bytes at offset 10 read as 0x12345678, which shows that Skip
    // landed exactly there.
    data[10] = 0x78;
    data[11] = 0x56;
    data[12] = 0x34;
    data[13] = 0x12;
    std::unique_ptr<Util::DataStream> p = this->Over(data);
    p->Skip(10);
    EXPECT_EQ(p->GetPosition(), 10u);
    EXPECT_EQ(p->Extract<unsigned int>(), 0x12345678u);
    p->Skip(0);
    EXPECT_EQ(p->GetPosition(), 14u);
    // Moving back works by wrapping: 14 + (2^32 - 4) is 10 modulo 2^32.
    p->Skip(static_cast<int32_t>(0xFFFFFFFCu));  // 2^32 - 4
    EXPECT_EQ(p->GetPosition(), 10u);
    EXPECT_EQ(p->Extract<unsigned int>(), 0x12345678u);
    p->Skip(4);
    EXPECT_EQ(p->GetPosition(), 18u);
}

TYPED_TEST(DataStreamTest, WritesOverwriteInsideAndFillGapsWithZeros)
{
    std::unique_ptr<Util::DataStream> p = this->Make();
    // A position beyond the end is allowed; the write that follows fills bytes 0 to 9 with zeros
    // and puts its own byte at offset 10.
    p->SetPosition(10);
    *p << static_cast<unsigned char>(5);
    EXPECT_EQ(p->GetPosition(), 11u);
    Bytes expected(10, 0);
    expected.push_back(5);
    EXPECT_EQ(AllBytes(*p), expected);

    // Writing at the start replaces two bytes in place: nothing is inserted and the other six
    // stay. Both bytes of 0xAAAA are alike, so the byte order plays no part.
    std::unique_ptr<Util::DataStream> q = this->Over({1, 2, 3, 4, 5, 6, 7, 8});
    *q << static_cast<unsigned short>(0xAAAA);
    EXPECT_EQ(q->GetPosition(), 2u);
    EXPECT_EQ(AllBytes(*q), (Bytes{0xAA, 0xAA, 3, 4, 5, 6, 7, 8}));
}

TYPED_TEST(DataStreamTest, ShortReadsThrowDataStreamIO)
{
    // Each stream holds fewer bytes than the read asks for: two of four for the number, one of
    // five for the text, and one of two for the vector and the raw bytes. StreamError must give a
    // non-empty text each time.
    std::unique_ptr<Util::DataStream> p = this->Over({1, 2});
    EXPECT_NE(StreamError([&] { p->Extract<unsigned int>(); }), "");
    std::unique_ptr<Util::DataStream> q = this->Over({5, 0, 0, 0, 'a'});
    EXPECT_NE(StreamError([&] { String s; *q >> s; }), "");
    std::unique_ptr<Util::DataStream> r = this->Over({1});
    EXPECT_NE(StreamError([&] { Bytes v(2); *r >> v; }), "");
    std::unique_ptr<Util::DataStream> t = this->Over({1});
    EXPECT_NE(StreamError([&] { unsigned char a[2]; t->ExtractBytes(2, a); }), "");
}
