#pragma once

#include <string>

namespace Platform {

// Appends "%" and the byte's two upper-case hexadecimal digits.
void AppendPercentEscaped(std::string& out, unsigned char c);

// The text with every byte escaped except ASCII letters, digits and the
// bytes of pAlsoPlain.
std::string PercentEncode(const std::string& text, const char* pAlsoPlain);

}  // namespace Platform
