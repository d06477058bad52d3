#pragma once

#include <string>

namespace Platform {

// Appends "%" and the byte's two upper-case hexadecimal digits.
void AppendPercentEscaped(std::string& out, unsigned char c);

// The text with every byte escaped except ASCII letters, digits and the
// bytes of pAlsoPlain.
std::string PercentEncode(const std::string& text, const char* pAlsoPlain);

// A hexadecimal digit's value (either case), -1 for any other character.
int HexDigitValue(char c);

// Every "%" and two hexadecimal digits become their byte; false, with the
// output undefined, for a "%" without two digits after it.
bool PercentDecode(const std::string& text, std::string& out);

}  // namespace Platform
