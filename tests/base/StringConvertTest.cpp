#include "base/String.h"
#include "base/TextCodec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Bytes(const String& s) {
    return std::string(s.CString(), s.Length());
}

bool IsNull(const String& s) {
    static const char* const pNullText = String().CString();
    return s.CString() == pNullText;
}

std::u16string Units(const String::UTF16Array& a) {
    return a ? std::u16string(a.get()) : std::u16string();
}

TEST(StringConvertTest, FromUTF16) {
    EXPECT_EQ("\xC3\xA9", Bytes(String(u"\u00E9", String::kEncodingUTF8)));
    EXPECT_EQ("a\xE2\x82\xAC\xF0\x9F\x8E\xB5", Bytes(String(u"a\u20AC\U0001F3B5", 1)));
    EXPECT_EQ("\x8E", Bytes(String(u"\u00E9", String::kEncodingMacRoman)));
    EXPECT_EQ("\xDB\xF0", Bytes(String(u"\u20AC\uF8FF", String::kEncodingMacRoman)));
    // Any selector other than 2 means UTF-8.
    EXPECT_EQ("\xC3\xA9", Bytes(String(u"\u00E9", 0)));

    EXPECT_TRUE(IsNull(String(static_cast<const char16_t*>(nullptr), 1)));
    String empty(u"", 1);
    EXPECT_FALSE(IsNull(empty));
    EXPECT_TRUE(empty.IsEmpty());

    const char16_t loneHigh[] = {u'a', 0xD83C, u'b', 0};
    const char16_t loneLow[] = {0xDFB5, 0};
    const char16_t highAtEnd[] = {u'a', 0xD83C, 0};
    EXPECT_TRUE(IsNull(String(loneHigh, 1)));
    EXPECT_TRUE(IsNull(String(loneLow, 1)));
    EXPECT_TRUE(IsNull(String(highAtEnd, 1)));
    // Mac Roman has no CJK characters.
    EXPECT_TRUE(IsNull(String(u"\u4E2D", String::kEncodingMacRoman)));
}

TEST(StringConvertTest, FromUTF32) {
    EXPECT_EQ("a\xC3\xA9\xF0\x9F\x8E\xB5", Bytes(String(U"a\u00E9\U0001F3B5")));
    String empty(U"");
    EXPECT_FALSE(IsNull(empty));
    EXPECT_TRUE(empty.IsEmpty());
    const char32_t surrogate[] = {0xD800, 0};
    const char32_t tooLarge[] = {0x110000, 0};
    EXPECT_TRUE(IsNull(String(surrogate)));
    EXPECT_TRUE(IsNull(String(tooLarge)));
    EXPECT_TRUE(IsNull(String(static_cast<const char32_t*>(nullptr))));
}

TEST(StringConvertTest, TerminatorMustComeWithinTheLimit) {
    // 100000 units without a 0 unit: nothing past them is read.
    std::vector<char16_t> units16(100000, u'x');
    std::vector<char32_t> units32(100000, U'x');
    EXPECT_TRUE(IsNull(String(units16.data(), 1)));
    EXPECT_TRUE(IsNull(String(units32.data())));
    // A terminator at the last scanned position is found.
    units16.back() = 0;
    units32.back() = 0;
    EXPECT_EQ(99999u, String(units16.data(), 1).Length());
    EXPECT_EQ(99999u, String(units32.data()).Length());
}

TEST(StringConvertTest, ToUTF16) {
    EXPECT_EQ(u"a\u00E9\U0001F3B5", Units(String("a\xC3\xA9\xF0\x9F\x8E\xB5").ToUTF16()));
    EXPECT_EQ(u"\u00E9\u20AC", Units(String("\x8E\xDB").ToUTF16(String::kEncodingMacRoman)));

    for (const String& s : {String(), String("")}) {
        String::UTF16Array a = s.ToUTF16();
        ASSERT_TRUE(a);
        EXPECT_EQ(0, a[0]);
    }
    // The text is read up to its first NUL.
    String padded("ab");
    padded.Resize(4, false);
    EXPECT_EQ(u"ab", Units(padded.ToUTF16()));

    std::string limit(100000, 'x');
    EXPECT_EQ(100000u, Units(String(limit.c_str()).ToUTF16()).size());
    limit.push_back('x');
    EXPECT_FALSE(String(limit.c_str()).ToUTF16());
    // The limit counts UTF-16 units: 50000 pairs fit, one more character doesn't.
    std::string pairs;
    for (int i = 0; i < 50000; ++i)
        pairs += "\xF0\x9F\x8E\xB5";
    EXPECT_TRUE(String(pairs.c_str()).ToUTF16());
    pairs += "x";
    EXPECT_FALSE(String(pairs.c_str()).ToUTF16());
}

TEST(StringConvertTest, InvalidUTF8GivesNullArray) {
    const char* const invalid[] = {
        "\x80",                 // continuation without a lead
        "\xC3",                 // cut two-byte character
        "a\xE2\x82",            // cut three-byte character
        "\xC0\xAF",             // overlong "/"
        "\xE0\x80\xAF",         // overlong "/" in three bytes
        "\xF0\x80\x80\xAF",     // overlong "/" in four bytes
        "\xED\xA0\x80",         // encoded surrogate U+D800
        "\xF4\x90\x80\x80",     // U+110000
        "\xF8\x88\x80\x80\x80", // five-byte form
        "\xC3\x28",             // bad continuation
        "\xFF",
    };
    for (const char* p : invalid) {
        SCOPED_TRACE(testing::PrintToString(std::string(p)));
        EXPECT_FALSE(String(p).ToUTF16());
    }
    // The largest and the boundary values are accepted.
    EXPECT_EQ(u"\U0010FFFF\uFFFF\u0800\u0080\uE000", Units(String("\xF4\x8F\xBF\xBF\xEF\xBF\xBF\xE0\xA0\x80\xC2\x80\xEE\x80\x80").ToUTF16()));
}

TEST(StringConvertTest, MacRomanRoundTrip) {
    // Every Mac Roman byte maps to one character and back.
    for (unsigned byte = 1; byte < 256; ++byte) {
        SCOPED_TRACE(byte);
        char text[2] = {char(byte), 0};
        String::UTF16Array units = String(text).ToUTF16(String::kEncodingMacRoman);
        ASSERT_TRUE(units);
        ASSERT_NE(0, units[0]);
        EXPECT_EQ(0, units[1]);
        EXPECT_EQ(std::string(text), Bytes(String(units.get(), String::kEncodingMacRoman)));
        unsigned char back = 0;
        EXPECT_TRUE(Util::TextCodec::UnicodeToMacRoman(Util::TextCodec::MacRomanToUnicode((unsigned char)byte), back));
        EXPECT_EQ(byte, back);
    }
}

} // namespace
