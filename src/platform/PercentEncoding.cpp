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

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool PercentDecode(const std::string& text, std::string& out)
{
    out.clear();
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        if (i + 2 >= text.size())
            return false;
        const int iHigh = HexDigitValue(text[i + 1]);
        const int iLow = HexDigitValue(text[i + 2]);
        if (iHigh < 0 || iLow < 0)
            return false;
        out += char(iHigh * 16 + iLow);
        i += 2;
    }
    return true;
}

}  // namespace Platform
