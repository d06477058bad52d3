#include "base/HelpPages.h"

#include "base/TextCodec.h"
#include "platform/Launcher.h"
#include "platform/PercentEncoding.h"

#include <cstring>
#include <string>

namespace Util {

namespace {

bool IsValidUTF8(const String& text)
{
    std::u32string scratch;
    return TextCodec::DecodeUTF8(text.CString(), text.Length(), scratch);
}

bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

bool IsAlpha(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// A file URL for an absolute path: every byte that may not stand in a URL's
// path as it is, "%", "?" and "#" among them, is escaped.
std::string MakeFileURL(const std::string& sPath)
{
    return "file://" + Platform::PercentEncode(sPath, "-._~!$&'()*+,;=:@/");
}

// The URL made of a text: blanks become "%20" and the bytes of non-ASCII
// characters are escaped; empty when the text does not begin with a scheme
// or holds a character that no URL may hold.
std::string MakeURL(const std::string& sText)
{
    size_t uPos = 0;
    if (sText.empty() || !IsAlpha(sText[0]))
        return std::string();
    while (uPos < sText.size() && (IsAlpha(sText[uPos]) || (sText[uPos] >= '0' && sText[uPos] <= '9') ||
                                   sText[uPos] == '+' || sText[uPos] == '-' || sText[uPos] == '.'))
        ++uPos;
    if (uPos == sText.size() || sText[uPos] != ':')
        return std::string();

    static const char kRefused[] = "\"<>\\^`{|}";
    std::string sURL;
    for (size_t i = 0; i < sText.size(); ++i) {
        const char ch = sText[i];
        const unsigned char c = static_cast<unsigned char>(ch);
        if (ch == ' ')
            sURL += "%20";
        else if (c >= 0x80)
            Platform::AppendPercentEscaped(sURL, c);
        else if (c < 0x20 || c == 0x7F || std::strchr(kRefused, ch))
            return std::string();
        else if (ch == '%' && !(i + 2 < sText.size() && IsHexDigit(sText[i + 1]) && IsHexDigit(sText[i + 2])))
            return std::string();
        else
            sURL += ch;
    }
    return sURL;
}

} // namespace

bool OpenHelpPage(void*, const FilePath& helpFile, checked_value<int> helpContext, uint32_t uCount,
                  const HelpContextEntry* pTable)
{
    String anchor;
    if (helpContext.m_bValid && uCount != 0 && pTable) {
        for (uint32_t u = 0; u < uCount; ++u) {
            if (pTable[u].m_iHelpContext == helpContext.m_val) {
                anchor = String(pTable[u].m_pAnchor).ToLower();
                break;
            }
        }
    }
    String page = helpFile.ToString();
    if (!anchor.IsEmpty()) {
        if (anchor.Find('#').m_bValid)
            page.Append(anchor);
        else
            page.Append(String("?page=pages/%1").Arg(anchor));
    }
    return OpenURL(String("file://") + page, false);
}

bool OpenURL(const String& text, bool bIsFilePath)
{
    if (!IsValidUTF8(text))
        return false;
    std::string sURL;
    if (bIsFilePath) {
        const FilePath path(text);
        const String normalized = path.ToString();
        if (path.IsEmpty() || normalized.IsEmpty())
            return false;
        sURL = MakeFileURL(normalized.CString());
    } else {
        sURL = MakeURL(text.CString());
    }
    if (sURL.empty())
        return false;
    return Platform::Launcher::OpenURL(sURL);
}

void RevealInFinder(const String& path)
{
    if (!IsValidUTF8(path))
        return;
    Platform::Launcher::RevealPath(path.CString());
}

} // namespace Util
