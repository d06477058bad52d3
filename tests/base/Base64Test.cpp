/*
 * Checks Base64 in both directions: known texts, each byte value, empty input and malformed text.
 * Encoding is tried through both overloads, one taking a vector and one a length with a pointer.
 * Decoding never reports an error here; it keeps what it can use, so the malformed cases fix
 * exactly which bytes survive.
 */
#include "base/Base64.h"

#include "base/String.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<unsigned char> Bytes(const std::string& s)
{
    return std::vector<unsigned char>(s.begin(), s.end());
}

std::string Decoded(const char* pText)
{
    // The vector starts with two bytes, so output that was appended instead of replacing the old
    // contents would show up, also for empty text.
    std::vector<unsigned char> v{'x', 'y'};
    Base64::Decode(String(pText), v);
    return std::string(v.begin(), v.end());
}

} // namespace

TEST(Base64, EncodesWithPadding)
{
    const struct {
        const char* pBytes;
        const char* pText;
    } cases[] = {
        {"f", "Zg=="},       {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pBytes);
        const std::vector<unsigned char> v = Bytes(c.pBytes);
        EXPECT_EQ(Base64::Encode(v), c.pText);
        EXPECT_EQ(Base64::Encode(static_cast<uint32_t>(v.size()), v.data()), c.pText);
        EXPECT_EQ(Decoded(c.pText), c.pBytes);
    }
}

TEST(Base64, EveryByteValueRoundTrips)
{
    std::vector<unsigned char> v;
    for (int i = 0; i < 256; ++i)
        v.push_back(static_cast<unsigned char>(255 - i));
    // 254, 255 and 256 leave remainders 2, 0 and 1 when divided by 3, which covers every form of
    // padding.
    for (size_t uLen : {size_t(0), size_t(1), size_t(254), size_t(255), size_t(256)}) {
        SCOPED_TRACE(uLen);
        const std::vector<unsigned char> vPart(v.begin(), v.begin() + uLen);
        const String sText = Base64::Encode(static_cast<uint32_t>(uLen), vPart.data());
        // Each group of three bytes, full or not, takes four characters: 256 bytes give 258 / 3 *
        // 4 = 344.
        EXPECT_EQ(sText.Length(), (uLen + 2) / 3 * 4);
        std::vector<unsigned char> vBack;
        Base64::Decode(sText, vBack);
        EXPECT_EQ(vBack, vPart);
    }
}

TEST(Base64, EmptyInputs)
{
    EXPECT_TRUE(Base64::Encode(std::vector<unsigned char>()).IsEmpty());
    // A null pointer is accepted when the length is zero.
    EXPECT_TRUE(Base64::Encode(0, nullptr).IsEmpty());
    EXPECT_EQ(Decoded(nullptr), "");
    EXPECT_EQ(Decoded(""), "");
}

TEST(Base64, DecodingSkipsForeignCharactersAndDropsUnfinishedGroups)
{
    // Groups are counted over valid characters only, so blanks do not break one. An unfinished
    // last group yields something only with "==", and then one byte: "Zm9==" holds 18 bits but
    // gives just "f".
    const struct {
        const char* pText;
        const char* pBytes;
    } cases[] = {
        {"Zm9v\r\nYm Fy\t", "foobar"},  // blanks and line breaks between characters
        {"Zm-9_v\xC3\xA9", "foo"},      // "-", "_" and bytes above 127 are skipped
        {"Zm9vYm", "foo"},              // last group of two without "=": dropped
        {"Zm9vYg==", "foob"},           // with "==": one byte
        {"Zm9vYg=", "foo"},             // a single "=" is not enough
        {"Zm9==", "f"},                 // three characters and "==": one byte, not two
        {"Zm9v==YmFy", "foobar"},       // "=" inside the text: ignored
        {"Z===", ""},                   // three padding characters add nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pText);
        EXPECT_EQ(Decoded(c.pText), std::string(c.pBytes));
    }
}
