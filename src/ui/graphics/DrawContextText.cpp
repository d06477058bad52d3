/*
 * Draws text into the context's bitmap. Both entry points shift window-local positions by the
 * origin, let the font draw within the clip, and hand the rectangle it reports to one shared hook
 * step. An empty rectangle ends there, before the cut-text list, the observer and the flash.
 */
#include "ui/graphics/DrawContext.h"

#include "plugin/DrawingDiagnostics.h"
#include "ui/graphics/DIBSection.h"
#include "ui/graphics/Font.h"
#include "ui/graphics/HotDraw.h"

namespace UI {

void MemoryDrawContext::DrawText(const Font& font, const Point& point, const String& text, uint32_t uColor,
                                 uint8_t uAlpha)
{
    if (!m_pSection)
        return;
    // The top byte is forced to 255 because FTFontRenderer scales an underline by it; a colour
    // given as 0x00RRGGBB would get no underline.
    const Rect drawn = font.DrawString(Point(point.x + m_Origin.x, point.y + m_Origin.y), text,
                                       uColor | 0xFF000000u, uAlpha, m_ClipRect, *m_pSection, 0, 0, Rect());
    RunTextHooks(drawn, text);
}

void MemoryDrawContext::DrawTextInRect(const Font& font, const Rect& rect, const Point& point, const String& text,
                                       uint32_t uColor, uint8_t uAlpha, int nHAlign, int nVAlign)
{
    if (!m_pSection)
        return;
    const Rect moved(rect.left + m_Origin.x, rect.right + m_Origin.x, rect.top + m_Origin.y,
                     rect.bottom + m_Origin.y);
    // A centred axis takes the point as an offset from the centred position.
    const Point at(nHAlign == 1 ? point.x : point.x + m_Origin.x, nVAlign == 1 ? point.y : point.y + m_Origin.y);
    const Rect drawn = font.DrawString(at, text, uColor | 0xFF000000u, uAlpha, m_ClipRect, *m_pSection, nHAlign,
                                       nVAlign, moved);
    RunTextHooks(drawn, text);
}

void MemoryDrawContext::RunTextHooks(const Rect& drawn, const String& text)
{
    if (drawn.IsEmpty())
        return;
    if (GetShapeBounds().IsValid() && GetPaintArea().IsValid() && m_pSection) {
        // Cut to bounds and bitmap first, so only paintable parts count: columns 90 to 120 with a
        // paint area ending at 99 are recorded whole, as 90 to 120.
        const Rect whole = Rect::Intersect(
            Rect::Intersect(drawn, GetShapeBounds().Get()),
            Rect(0, m_pSection->GetWidth() - 1, 0, m_pSection->GetHeight() - 1));
        if (!whole.IsEmpty() && !(Rect::Intersect(whole, GetPaintArea().Get()) == whole))
            m_vCutTexts.push_back(whole);
    }
    DrawingDiagnostics::ObserveText(text.CString(), text.Length());
    if (HotDraw::IsActive() && HotDraw::IsTextOnly()) {
        SetClipRect(drawn);
        // The reported rectangle is already absolute, and FillRect adds the origin.
        SetOrigin(Point(0, 0));
        FillRect(drawn, 1, HotDraw::NextFlashColor(), 255);
    }
}

} // namespace UI
