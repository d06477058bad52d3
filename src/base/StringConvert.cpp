/*
 * Converts text between a String's bytes and UTF-16 or UTF-32 arrays, with code points as the
 * middle step. The constructors measure the input with a bounded scan, check and encode it into a
 * local byte string, and store that only once the whole text has converted, so a failure leaves a
 * null String and not a partial one. ToUTF16 goes the other way and reports failure with an empty
 * array pointer.
 */
#include "base/String.h"
#include "base/TextCodec.h"

#include <boost/make_shared.hpp>

namespace {

// Longest UTF-16 or UTF-32 input scanned for its terminating 0 unit, and the
// longest text handed out as a UTF-16 array.
const size_t kMaxUnits = 100000;

// Writes uLength only on success. The 0 unit must be at index 99999 or lower, so the longest
// accepted text has 99999 units.
template <typename Unit>
bool FindTerminator(const Unit* pUnits, size_t& uLength) {
    for (size_t i = 0; i < kMaxUnits; ++i) {
        if (pUnits[i] == 0) {
            uLength = i;
            return true;
        }
    }
    return false;
}

// Strict UTF-16: a high surrogate must be followed by a low one, and a low
// surrogate never stands alone.
bool DecodeUTF16(const char16_t* pUnits, size_t uCount, std::u32string& out) {
    for (size_t i = 0; i < uCount; ++i) {
        char32_t unit = pUnits[i];
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (i + 1 >= uCount)
                return false;
            char32_t low = pUnits[i + 1];
            if (low < 0xDC00 || low > 0xDFFF)
                return false;
            // Example: 0xD83D 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            out.push_back(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
            // Steps over the low half, which the next pass would otherwise reject as standing
            // alone.
            ++i;
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            return false;
        } else {
            out.push_back(unit);
        }
    }
    return true;
}

} // namespace

String::String(const char32_t* pUTF32) {
    // A null pointer is a caller's mistake; answer null rather than crash.
    if (!pUTF32)
        return;
    size_t uLength = 0;
    if (!FindTerminator(pUTF32, uLength))
        return;
    std::string bytes;
    bytes.reserve(uLength);
    for (size_t i = 0; i < uLength; ++i) {
        if (!Util::TextCodec::IsScalarValue(pUTF32[i]))
            return;
        Util::TextCodec::EncodeUTF8(pUTF32[i], bytes);
    }
    m_pString = boost::make_shared<std::string>(std::move(bytes));
}

String::String(const char16_t* pUTF16, int nEncoding) {
    if (!pUTF16)
        return;
    size_t uLength = 0;
    if (!FindTerminator(pUTF16, uLength))
        return;
    std::u32string codePoints;
    if (!DecodeUTF16(pUTF16, uLength, codePoints))
        return;
    std::string bytes;
    bytes.reserve(codePoints.size());
    for (char32_t cp : codePoints) {
        if (nEncoding == kEncodingMacRoman) {
            unsigned char byte = 0;
            // A single character without a Mac Roman byte fails the whole text.
            if (!Util::TextCodec::UnicodeToMacRoman(cp, byte))
                return;
            bytes.push_back(char(byte));
        } else {
            Util::TextCodec::EncodeUTF8(cp, bytes);
        }
    }
    m_pString = boost::make_shared<std::string>(std::move(bytes));
}

String::UTF16Array String::ToUTF16(int nEncoding) const {
    // The text is read up to its first NUL.
    const char* pText = CString();
    std::u32string codePoints;
    if (nEncoding == kEncodingMacRoman) {
        for (const char* p = pText; *p; ++p)
            codePoints.push_back(Util::TextCodec::MacRomanToUnicode(static_cast<unsigned char>(*p)));
    } else if (!Util::TextCodec::DecodeUTF8(pText, std::char_traits<char>::length(pText), codePoints)) {
        return UTF16Array();
    }
    // Counting first lets the limit be checked before anything is allocated, and gives the exact
    // array size.
    size_t uUnits = 0;
    for (char32_t cp : codePoints)
        uUnits += cp >= 0x10000 ? 2 : 1;
    if (uUnits > kMaxUnits)
        return UTF16Array();
    UTF16Array units(new char16_t[uUnits + 1]);
    size_t k = 0;
    for (char32_t cp : codePoints) {
        if (cp >= 0x10000) {
            // Reverses the pairing in DecodeUTF16: 0x1F600 leaves 0xF600, whose upper bits 0x3D
            // give 0xD83D and lower ten bits 0x200 give 0xDE00.
            units[k++] = char16_t(0xD800 + ((cp - 0x10000) >> 10));
            units[k++] = char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            units[k++] = char16_t(cp);
        }
    }
    units[k] = 0;
    return units;
}
