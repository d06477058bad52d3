/*
 * Converts between bytes and Unicode code points for UTF-8 and Mac Roman. Decoding checks its
 * input fully, while encoding relies on the caller to pass a scalar value, which IsScalarValue can
 * establish. Mac Roman equals ASCII below 0x80; above that one table serves both directions, by
 * index towards Unicode and by search back.
 */
#include "base/TextCodec.h"

namespace Util {
namespace TextCodec {

namespace {

// Bytes 128 to 255 of Mac Roman (0xDB is the euro sign, 0xF0 the private-use
// logo character).
const char16_t kMacRomanHigh[128] = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, // 80
    0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5, 0x00E7, 0x00E9, 0x00E8, // 88
    0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3, // 90
    0x00F2, 0x00F4, 0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, // 98
    0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6, 0x00DF, // A0
    0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8, // A8
    0x221E, 0x00B1, 0x2264, 0x2265, 0x00A5, 0x00B5, 0x2202, 0x2211, // B0
    0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8, // B8
    0x00BF, 0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB, // C0
    0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5, 0x0152, 0x0153, // C8
    0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA, // D0
    0x00FF, 0x0178, 0x2044, 0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02, // D8
    0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1, // E0
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4, // E8
    0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9, 0x0131, 0x02C6, 0x02DC, // F0
    0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7, // F8
};

} // namespace

// 0xD800 to 0xDFFF are reserved for UTF-16 surrogate pairs and are not characters by themselves.
bool IsScalarValue(char32_t cp) {
    return cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
}

// Appends as it goes, so characters decoded before a malformed sequence stay in out. Empty input
// succeeds and adds nothing.
bool DecodeUTF8(const char* pBytes, size_t uCount, std::u32string& out) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(pBytes);
    size_t i = 0;
    while (i < uCount) {
        unsigned char lead = p[i];
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        size_t uLength;
        char32_t cp;
        // The smallest value that needs this many bytes. It exposes overlong forms the lead byte
        // cannot: E0 80 AF decodes to 0x2F, below 0x800, and is refused.
        char32_t minimum;
        if (lead >= 0xC2 && lead <= 0xDF) {
            uLength = 2;
            cp = lead & 0x1F;
            minimum = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            uLength = 3;
            cp = lead & 0x0F;
            minimum = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            uLength = 4;
            cp = lead & 0x07;
            minimum = 0x10000;
        } else {
            // A continuation byte without a lead, a two-byte overlong lead
            // (C0, C1), or a lead beyond U+10FFFF.
            return false;
        }
        // Must come before the loop, which reads up to p[i + uLength - 1]. The subtraction cannot
        // wrap because i < uCount here.
        if (uCount - i < uLength)
            return false;
        for (size_t k = 1; k < uLength; ++k) {
            unsigned char c = p[i + k];
            if ((c & 0xC0) != 0x80)
                return false;
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            cp = (cp << 6) | (c & 0x3F);
        }
        // The lead ranges still admit ED A0 80 (0xD800, a surrogate) and F4 90 80 80 (0x110000,
        // too large); both are stopped here.
        if (cp < minimum || !IsScalarValue(cp))
            return false;
        out.push_back(cp);
        i += uLength;
    }
    return true;
}

// Does not check cp: a surrogate would come out as three bytes that DecodeUTF8 refuses. For 0x20AC
// the three-byte branch writes E2, 82, AC.
void EncodeUTF8(char32_t cp, std::string& out) {
    if (cp < 0x80) {
        out.push_back(char(cp));
    } else if (cp < 0x800) {
        out.push_back(char(0xC0 | (cp >> 6)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(char(0xE0 | (cp >> 12)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (cp >> 18)));
        out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    }
}

char32_t MacRomanToUnicode(unsigned char byte) {
    // Byte 0xDB reads entry 0x5B, which is 0x20AC.
    return byte < 0x80 ? char32_t(byte) : char32_t(kMacRomanHigh[byte - 0x80]);
}

bool UnicodeToMacRoman(char32_t cp, unsigned char& byte) {
    if (cp < 0x80) {
        byte = static_cast<unsigned char>(cp);
        return true;
    }
    // The table is ordered by byte, not by code point, so it has to be searched in full. When
    // nothing matches, byte is left unwritten.
    for (unsigned i = 0; i < 128; ++i) {
        if (kMacRomanHigh[i] == cp) {
            byte = static_cast<unsigned char>(0x80 + i);
            return true;
        }
    }
    return false;
}

} // namespace TextCodec
} // namespace Util
