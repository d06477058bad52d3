/*
 * Draws a button as two stacked bitmaps, the image first and the overlay over it, both chosen by
 * m_bSelected at paint time. Paint asks virtual getters for the bitmaps and their alphas, so a
 * subclass can change what is shown without touching the drawing. The setters store what they are
 * given and invalidate, and a missing bitmap just leaves its layer out.
 */
#include "ui/widgets/PixmapButton.h"

#include "ui/graphics/DrawContext.h"

namespace UI {

PixmapButton::PixmapButton(Frame* pFrame, Window* pParent, const String& name)
    : Button(pFrame, pParent, name, kMomentary)
{
}

PixmapButton::~PixmapButton() = default;

void PixmapButton::DrawWhole(DrawContext& dc, const DIBits::Ptr& pBits, const Point& position, uint8_t uAlpha)
{
    if (!pBits || pBits->IsEmpty())
        return;
    // The source rectangle names the last column and row, not the size: a 24 by 10 bitmap gives
    // Rect(0, 23, 0, 9).
    dc.DrawBitmap(*pBits, Rect(0, pBits->m_nWidth - 1, 0, pBits->m_nHeight - 1), position, uAlpha);
}

void PixmapButton::Paint(DrawContext& dc)
{
    DrawWhole(dc, GetImage(), Point(0, 0), GetImageAlpha());
    Point position;
    const DIBits::Ptr pOverlay = GetOverlay(position);
    DrawWhole(dc, pOverlay, position, GetOverlayAlpha());
    Window::Paint(dc);
}

uint8_t PixmapButton::GetDisabledOpacity()
{
    return m_uDisabledOpacity.m_bValid ? m_uDisabledOpacity.m_val : Button::GetDisabledOpacity();
}

void PixmapButton::SetOverlay(const DIBits::Ptr& pOverlay, const DIBits::Ptr& pPressedOverlay, const Point& offset,
                              const Point& pressedOffset)
{
    m_ptOverlayOffset = offset;
    m_ptPressedOverlayOffset = pressedOffset;
    m_pOverlay = pOverlay;
    m_pPressedOverlay = pPressedOverlay;
    Invalidate();
}

DIBits::Ptr PixmapButton::GetImage()
{
    return m_bSelected ? m_pPressedImage : m_pImage;
}

DIBits::Ptr PixmapButton::GetOverlay(Point& position)
{
    if (!m_bSelected) {
        position = m_ptOverlayOffset;
        return m_pOverlay;
    }
    position = m_ptPressedOverlayOffset;
    if (m_bShiftWhenPressed)
        position.y += 1;
    return m_pPressedOverlay;
}

void PixmapButton::SetBitmaps(const DIBits::Ptr& pImage, const DIBits::Ptr& pPressedImage)
{
    m_pImage = pImage;
    m_pPressedImage = pPressedImage;
    // Without a normal image the button keeps its present size, even when a pressed one is given.
    if (m_bAutoSize && pImage)
        SetSize(pImage->m_nWidth, pImage->m_nHeight);
    Invalidate();
}

} // namespace UI
