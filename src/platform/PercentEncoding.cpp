#include "platform/PercentEncoding.h"

#include <cstring>

namespace Platform {

void AppendPercentEscaped(std::string& out, unsigned char c)
{
    static const char kHex[] = "0123456789ABCDEF";
    out += '%';
    out += kHex[c >> 4];
    out += kHex[c & 15];
}

std::string PercentEncode(const std::string& text, const char* pAlsoPlain)
{
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        const bool bPlain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                            (c != 0 && std::strchr(pAlsoPlain, ch) != nullptr);
        if (bPlain)
            out += ch;
        else
            AppendPercentEscaped(out, c);
    }
    return out;
}

}  // namespace Platform
