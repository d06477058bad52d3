#include "ui/core/ToolTip.h"

#include "ui/core/Canvas.h"
#include "ui/core/Frame.h"
#include "ui/graphics/Font.h"

#include <algorithm>

namespace UI {

namespace {

// Enough for any tool-tip text; a longer one keeps its rest as one line.
const int kMaxPasses = 1001;

// The bytes of the UTF-8 character at the start, within uAvailable.
uint32_t FirstCharacterLength(const char* pText, uint32_t uAvailable)
{
    uint32_t u = 1;
    while (u < uAvailable && (static_cast<unsigned char>(pText[u]) & 0xC0u) == 0x80u)
        ++u;
    return u;
}

} // namespace

ToolTip::ToolTip(Frame* pFrame, Window* pParent) : Window(pFrame, pParent, "ToolTip") {}

Font* ToolTip::GetFont() const
{
    return GetFrame()->GetCanvas()->GetFont(m_font, false);
}

void ToolTip::SetText(const String& text)
{
    if (text == m_strText)
        return;
    m_strText = text;
    const Font* pFont = GetFont();
    if (m_bWrap && pFont) {
        const std::vector<uint32_t> vBreaks = CollectBreaks(*pFont);
        for (auto it = vBreaks.rbegin(); it != vBreaks.rend(); ++it)
            m_strText.Insert(*it, "\n");
    }
    m_lines = m_strText.Split('\n');
    if (m_lines.empty())
        m_lines.push_back(String());
    FitToLines();
    Invalidate();
}

std::vector<uint32_t> ToolTip::CollectBreaks(const Font& font) const
{
    std::vector<uint32_t> vBreaks;
    const uint32_t uLength = m_strText.Length();
    const char* pText = m_strText.CString();
    uint32_t b = 0;
    for (int nPass = 0; nPass < kMaxPasses && b < uLength; ++nPass) {
        // The rest fits when no prefix of it overflows: the last prefix is
        // the rest itself, so it is not measured twice.
        const String rest = m_strText.Mid(b);
        const uint32_t uRest = uLength - b;
        checked_value<uint32_t> candidate;
        bool bNext = false;
        for (uint32_t i = 0; i < uRest && !bNext; ++i) {
            const char c = pText[b + i];
            if (c == '\n') {
                b += i + 1;
                bNext = true;
            } else if (font.GetStringWidth(rest.Left(i + 1)) > m_nWrapWidth) {
                // One byte before the one that overflows; but a line keeps at
                // least its first character, so that every pass moves on.
                uint32_t uBreak = candidate.m_bValid ? candidate.m_val : i >= 2 ? i - 1 : 0;
                if (uBreak == 0)
                    uBreak = FirstCharacterLength(pText + b, uRest);
                if (b + uBreak >= uLength) {
                    b = uLength;
                } else {
                    b += uBreak;
                    vBreaks.push_back(b);
                }
                bNext = true;
            } else if (c == ' ' || c == '-') {
                candidate = i + 1;
            }
        }
        if (!bNext)
            break;
    }
    return vBreaks;
}

String ToolTip::GetLine(unsigned uIndex) const
{
    return uIndex < m_lines.size() ? m_lines[uIndex] : String();
}

int ToolTip::GetWidestLineWidth() const
{
    const Font* pFont = GetFont();
    int nWidest = 0;
    for (const String& line : m_lines)
        nWidest = std::max(nWidest, pFont ? pFont->GetStringWidth(line) : 0);
    return nWidest;
}

} // namespace UI
