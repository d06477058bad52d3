#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The encodings the text conversions speak: strict UTF-8 and Mac Roman. Every
// function is [any]: no state, never throws.
namespace Util {
namespace TextCodec {

// Appends the code points of nCount bytes of UTF-8 to out. False, with out in
// an unspecified state, for any malformed input: a stray or missing
// continuation byte, an overlong form, an encoded surrogate or a value above
// U+10FFFF.
bool DecodeUTF8(const char* pBytes, size_t uCount, std::u32string& out);

// True for a Unicode scalar value: at most U+10FFFF and no surrogate.
bool IsScalarValue(char32_t cp);

// Appends the UTF-8 form of a scalar value.
void EncodeUTF8(char32_t cp, std::string& out);

// The Unicode character of a Mac Roman byte (every byte has one).
char32_t MacRomanToUnicode(unsigned char byte);

// The Mac Roman byte of a character; false when Mac Roman has none.
bool UnicodeToMacRoman(char32_t cp, unsigned char& byte);

} // namespace TextCodec
} // namespace Util
