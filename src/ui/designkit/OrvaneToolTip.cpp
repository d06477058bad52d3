/*
 * Sizes a tool tip to its lines and paints them in a bordered box. FitToLines and Paint must use
 * the same font slot and row step, or the text would not fit the box.
 */
#include "ui/designkit/OrvaneToolTip.h"

#include "ui/core/Canvas.h"
#include "ui/core/Frame.h"
#include "ui/graphics/DrawContext.h"
#include "ui/graphics/Font.h"

namespace UI {

namespace {

int SlotZeroHeight(Window& window)
{
    Font* pFont = window.GetFrame()->GetCanvas()->GetFont(checked_value<unsigned>(0), false);
    return pFont ? pFont->GetHeight() : 0;
}

} // namespace

OrvaneToolTip::OrvaneToolTip(Frame* pFrame) : ToolTip(pFrame, nullptr) {}

OrvaneToolTip::~OrvaneToolTip() = default;

void OrvaneToolTip::Paint(DrawContext& dc)
{
    const uint8_t e = GetEffectiveAlpha();
    dc.FillRect(Rect(0, GetWidth() - 1, 0, GetHeight() - 1), 0, 0xff000000u, e);
    // The inset fill leaves a one-pixel black border from the fill before it.
    dc.FillRect(Rect(1, GetWidth() - 2, 1, GetHeight() - 2), 1, 0xffffffe0u, e);
    if (GetText().IsEmpty())
        return;
    Font* pFont = GetFrame()->GetCanvas()->GetFont(checked_value<unsigned>(0), false);
    if (!pFont)
        return;
    const int F = pFont->GetHeight();
    int i = 0;
    for (const String& line : GetLines())
        dc.DrawText(*pFont, Point(4, i++ * (F + 2) + 2), line, 0xff202020u, e);
}

void OrvaneToolTip::FitToLines()
{
    const int F = SlotZeroHeight(*this);
    // With font height 12, three lines need 44 rows; the last starts at 30, leaving two rows
    // below.
    SetSize(GetWidestLineWidth() + 8, (F + 2) * static_cast<int>(GetLines().size()) + 2);
}

} // namespace UI
