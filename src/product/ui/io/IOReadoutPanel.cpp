/*
 * Creates 28 text readouts whose index alone fixes their kind and side, and keeps them in
 * m_readouts in that order. Text and colour come in through SetReadout, Paint tints behind the
 * filled ones, and presses leave as m_sigClicked with the side from SideOf.
 */
#include "product/ui/io/IOReadoutPanel.h"

#include "ui/core/Canvas.h"
#include "ui/core/Frame.h"
#include "ui/graphics/DrawContext.h"
#include "ui/widgets/GlyphText.h"

namespace UI {

const uint32_t IOReadoutPanel::kColours[4] = {0xFFFFFFFFu, 0xFFB17D0Du, 0xFFF71F20u, 0xFFC8C8C8u};

unsigned IOReadoutPanel::SideOf(unsigned uIndex)
{
    // Below 24 the readouts run in groups of six: peak input, peak output, RMS input, RMS output.
    // From 24 on, input and output alternate. So 13 gives 13 % 12 = 1, input; 19 gives 7, output;
    // 25 gives output.
    if (uIndex >= 24)
        return (uIndex - 24) % 2;
    return (uIndex % 12) < 6 ? 0 : 1;
}

IOReadoutPanel::IOReadoutPanel(Frame* pFrame, Window* pParent, const String& name, unsigned uFontIndex,
                               bool bBackgrounds)
    : Window(pFrame, pParent, name), m_bBackgrounds(bBackgrounds)
{
    const Font* pFont = pFrame ? pFrame->GetCanvas()->GetFont(checked_value<unsigned>(uFontIndex), false) : nullptr;
    const std::vector<uint32_t> colours(std::begin(kColours), std::end(kColours));
    for (unsigned i = 0; i < kReadoutCount; ++i) {
        GlyphText* pReadout = new GlyphText(pFrame, this, String("I/O Readout %1").Arg(i), DIBits::Ptr(),
                                            std::vector<Rect>(), colours, 0, pFont);
        pReadout->m_bClickable = true;
        // Captured by value, so each readout keeps its own side after the loop has moved on.
        const unsigned uSide = SideOf(i);
        pReadout->m_sigPressed.connect([this, uSide] { m_sigClicked(uSide); }, *this);
        pReadout->m_sigDoubleClicked.connect([this, uSide] { m_sigClicked(uSide); }, *this);
        m_readouts.push_back(pReadout);
    }
}

void IOReadoutPanel::SetReadout(unsigned uIndex, const String& text, unsigned uColourIndex)
{
    GlyphText* pReadout = GetReadout(uIndex);
    if (!pReadout)
        return;
    if (pReadout->GetText() == text && pReadout->GetGlyphSet() == uColourIndex)
        return;
    pReadout->SetText(text, checked_value<unsigned>(uColourIndex));
    // The tint is painted by the panel and not by the readout, so the panel's area behind it must
    // be redrawn as well.
    if (m_bBackgrounds)
        Invalidate(checked_value<Rect>(pReadout->GetRect()));
}

void IOReadoutPanel::SetToolTips(bool bLoudness, bool bLoudnessRange)
{
    static const char* const kKinds[4] = {"Peak Input: %1", "Peak Output: %1", "RMS Input: %1", "RMS Output: %1"};
    // i / 6 picks the kind: readout 7 is in group 1, "Peak Output". Each call writes all 28 tips,
    // so none is left over from the previous mode.
    for (unsigned i = 0; i < 24; ++i) {
        const String tip = bLoudness ? String() : String(kKinds[i / 6]).Arg(i % 6 == 0 ? "L" : "R");
        m_readouts[i]->SetToolTip(tip);
    }
    m_readouts[24]->SetToolTip(bLoudness ? String("Input loudness [LUFS]") : String());
    m_readouts[25]->SetToolTip(bLoudness ? String("Output loudness [LUFS]") : String());
    m_readouts[26]->SetToolTip(bLoudnessRange ? String("Input loudness range [LU]") : String());
    m_readouts[27]->SetToolTip(bLoudnessRange ? String("Output loudness range [LU]") : String());
}

void IOReadoutPanel::Paint(DrawContext& dc)
{
    if (m_bBackgrounds) {
        // The tints go down before Window::Paint, so that whatever it draws lands over them.
        for (GlyphText* pReadout : m_readouts) {
            if (pReadout->GetText().IsEmpty())
                continue;
            // Keeps the lookup inside the four colours; a larger index is tinted with colour 0.
            const unsigned uColour = pReadout->GetGlyphSet() < 4 ? pReadout->GetGlyphSet() : 0;
            dc.FillRect(pReadout->GetRect(), 1, kColours[uColour], 32);
        }
    }
    Window::Paint(dc);
}

bool IOReadoutPanel::LeftDown(const Point& point, unsigned uFlags)
{
    (void)uFlags;
    // The edges are inclusive. Readouts 0 to 3 are on the input side by SideOf, hence the fixed 0.
    for (unsigned i = 0; i < 4; ++i) {
        const Rect& r = m_readouts[i]->GetRect();
        if (point.x >= r.left && point.x <= r.right && point.y >= r.top && point.y <= r.bottom) {
            m_sigClicked(0u);
            return true;
        }
    }
    return false;
}

bool IOReadoutPanel::RightDown(const Point& point, unsigned uFlags)
{
    (void)point;
    (void)uFlags;
    m_sigRightClicked();
    return true;
}

} // namespace UI
