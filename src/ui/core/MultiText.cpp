#include "ui/core/MultiText.h"

#include "ui/core/Canvas.h"
#include "ui/core/Frame.h"
#include "ui/core/Text.h"
#include "ui/graphics/Font.h"

#include <algorithm>
#include <string>

namespace UI {

namespace {

bool IsContinuationByte(unsigned char u)
{
    return u >= 0x80 && u <= 0xBF;
}

// Blanks, tab to carriage return, and the no-break space.
bool IsBreakByte(unsigned char u)
{
    return u == 32 || (u >= 9 && u <= 13) || u == 160;
}

String Bytes(const std::string& s, size_t uFrom, size_t uCount)
{
    return String(s.substr(uFrom, uCount).c_str());
}

} // namespace

MultiText::MultiText(Frame* pFrame, Window* pParent, const String& name, const String& text,
                     const checked_value<unsigned>& font, bool bAutoSize, int nAlignment, int nLayoutMode,
                     const checked_value<uint32_t>& color, bool bLayoutOnlyWhenVisible)
    : Window(pFrame, pParent, name),
      m_strText(text),
      m_font(font),
      m_bAutoSize(bAutoSize),
      m_bLayoutOnlyWhenVisible(bLayoutOnlyWhenVisible),
      m_nAlignment(nAlignment)
{
    m_iLayoutMode = nLayoutMode;
    if (color.IsValid())
        SetColor(color.Get());
    SetEnabled(false);
    SetRect(GetRect().left, GetRect().top, 100, 30);
    if (bAutoSize) {
        SizeToLineWidth(checked_value<unsigned>());
        SizeToLines(checked_value<unsigned>());
    }
}

MultiText::~MultiText()
{
    ReleaseLines();
}

void MultiText::SetText(const String& text)
{
    if (text == m_strText)
        return;
    m_strText = text;
    Layout();
}

void MultiText::SetFont(const checked_value<unsigned>& font)
{
    if (font == m_font)
        return;
    m_font = font;
    Layout();
}

void MultiText::SetLineSpacing(int nSpacing)
{
    if (nSpacing == m_nLineSpacing)
        return;
    m_nLineSpacing = nSpacing;
    Layout();
}

void MultiText::SetAlignment(int nAlignment)
{
    if (nAlignment == m_nAlignment)
        return;
    m_nAlignment = nAlignment;
    Layout();
}

void MultiText::SizeToLineWidth(const checked_value<unsigned>& line)
{
    if (m_vLines.empty())
        return;
    int nWidth = 0;
    if (line.IsValid()) {
        if (line.Get() >= m_vLines.size())
            return;
        nWidth = m_vLines[line.Get()]->GetWidth();
    } else {
        for (const Text* pLine : m_vLines)
            nWidth = std::max(nWidth, pLine->GetWidth());
    }
    SetRect(GetRect().left, GetRect().top, nWidth, GetHeight());
}

void MultiText::SizeToLines(const checked_value<unsigned>& count)
{
    const int n = count.IsValid() ? static_cast<int>(std::min<unsigned>(count.Get(), 0x7FFFu))
                                  : static_cast<int>(m_vLines.size());
    // No lines take no height, whatever the spacing.
    const int nHeight = n == 0 ? 0 : n * GetLineHeight() + (n - 1) * m_nLineSpacing;
    SetRect(GetRect().left, GetRect().top, GetWidth(), nHeight);
}

int MultiText::GetLineHeight() const
{
    return Text::MeasureText(GetFrame()->GetCanvas(), String(), m_font).y;
}

Text* MultiText::AddLineWindow()
{
    Text* pLine = new Text(GetFrame(), this, String("Text %1").Arg(static_cast<unsigned>(m_vLines.size())), String(),
                           checked_value<unsigned>(), 4, checked_value<Point>(), checked_value<uint32_t>(),
                           checked_value<String>(), true);
    m_vLines.push_back(pLine);
    pLine->SetFont(m_font);
    pLine->SetCacheRendering(false);
    return pLine;
}

void MultiText::ReleaseLines()
{
    std::vector<Text*> vLines;
    vLines.swap(m_vLines);
    for (Text* pLine : vLines)
        delete pLine;
}

void MultiText::Layout()
{
    if (m_bLayoutOnlyWhenVisible && !IsVisibleUpTo(nullptr)) {
        ReleaseLines();
        return;
    }
    const int W = GetWidth();
    m_laidOutSize = checked_value<Point>(Point(W, GetHeight()));
    ReleaseLines();
    Text* pMeasure = AddLineWindow();
    const std::vector<WrappedLine> vWrapped =
        WrapText(m_strText, W, GetFrame()->GetCanvas()->GetFont(pMeasure->GetFontSlot(), false));
    for (size_t i = 0; i < vWrapped.size(); ++i) {
        Text* pLine = i == 0 ? pMeasure : AddLineWindow();
        pLine->SetText(vWrapped[i].text);
        const int w = pLine->GetWidth();
        const int h = pLine->GetHeight();
        int x;
        switch (m_nAlignment) {
        case 1:
            x = W / 2 - w / 2;
            break;
        case 2:
            x = W - w + vWrapped[i].nIndent;
            break;
        default:
            x = vWrapped[i].nIndent;
            break;
        }
        pLine->SetRect(x, (m_nLineSpacing + h) * static_cast<int>(i), w, h);
    }
    MultiText::OnColorChanged(GetColor());
    MultiText::OnAlphaChanged(GetAlpha());
}

std::vector<MultiText::WrappedLine> MultiText::WrapText(const String& text, int nWidth, const Font* pFont) const
{
    if (nWidth <= 0 || text.IsEmpty())
        return {WrappedLine{text, 0}};
    const auto measure = [pFont](const std::string& s, size_t uCount) {
        return pFont && uCount > 0 ? pFont->GetStringWidth(Bytes(s, 0, uCount)) : 0;
    };
    std::vector<WrappedLine> vLines;
    std::string rest(text.CString());
    int nIndent = 0;
    int nHanging = 0;
    size_t p = 0;
    for (;;) {
        const unsigned char uAt = p < rest.size() ? static_cast<unsigned char>(rest[p]) : 0;
        // No width test inside a character.
        if (p < rest.size() && IsContinuationByte(uAt)) {
            ++p;
            continue;
        }
        if (!m_bAutoSize && measure(rest, p) > nWidth) {
            // The last break before the overflow; else cut before the
            // overflowing character, but take at least one character.
            size_t k = 0;
            for (size_t b = p - 1; b >= 1; --b) {
                const unsigned char u = static_cast<unsigned char>(rest[b]);
                if (!IsContinuationByte(u) && IsBreakByte(u)) {
                    k = b;
                    break;
                }
            }
            if (k == 0) {
                k = p - 1;
                while (k > 0 && IsContinuationByte(static_cast<unsigned char>(rest[k])))
                    --k;
                if (k == 0) {
                    k = 1;
                    while (k < rest.size() && IsContinuationByte(static_cast<unsigned char>(rest[k])))
                        ++k;
                }
            }
            if (k != rest.size()) {
                vLines.push_back(WrappedLine{Bytes(rest, 0, k).Trimmed(), nIndent});
                rest.erase(0, k);
                nIndent = nHanging;
                p = 0;
                continue;
            }
        }
        if (p == rest.size()) {
            vLines.push_back(WrappedLine{String(rest.c_str()).Trimmed(), nIndent});
            return vLines;
        }
        if (uAt == '\n') {
            vLines.push_back(WrappedLine{Bytes(rest, 0, p).Trimmed(), nIndent});
            rest.erase(0, p + 1);
            nIndent = 0;
            nHanging = 0;
            p = 0;
        } else if (uAt == '\t') {
            rest.erase(p, 1);
            nHanging = measure(rest, p);
        } else {
            ++p;
        }
    }
}

void MultiText::Paint(DrawContext& dc)
{
    if (m_bLayoutOnlyWhenVisible && m_vLines.empty())
        Layout();
    Window::Paint(dc);
}

void MultiText::OnRectChanged()
{
    if (m_laidOutSize.IsValid() && m_laidOutSize.Get() == Point(GetWidth(), GetHeight()))
        return;
    Layout();
}

void MultiText::OnColorChanged(uint32_t)
{
    for (Text* pLine : m_vLines)
        pLine->SetColor(GetColor());
}

void MultiText::OnAlphaChanged(uint8_t)
{
    for (Text* pLine : m_vLines)
        pLine->SetAlpha(GetAlpha());
}

// A line window deleted by someone else leaves the list.
void MultiText::OnChildRemoved(Window* pChild)
{
    m_vLines.erase(std::remove(m_vLines.begin(), m_vLines.end(), pChild), m_vLines.end());
}

bool MultiText::LeftDown(const Point&, unsigned)
{
    m_sigClicked();
    return true;
}

bool MultiText::LeftDblClk(const Point&, unsigned)
{
    m_sigDoubleClicked();
    return true;
}

} // namespace UI
