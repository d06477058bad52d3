/*
 * Shows a bordered image scaled to its window by handing each new window size to a StretchableBits
 * and painting the bits it gives back.
 */
#include "ui/widgets/StretchableBitmap.h"

#include "ui/graphics/DrawContext.h"
#include "ui/graphics/StretchableBits.h"

namespace UI {

StretchableBitmap::StretchableBitmap(Frame* pFrame, Window* pParent, const String& name, const String& imageName,
                                     int32_t nLeft, int32_t nRight, int32_t nTop, int32_t nBottom, int nLayoutMode)
    : Window(pFrame, pParent, name),
      m_nLeftBorder(nLeft),
      m_nRightBorder(nRight),
      m_nTopBorder(nTop),
      m_nBottomBorder(nBottom)
{
    m_iLayoutMode = nLayoutMode;
    // The bits must exist before SetRect below, as OnRectChanged uses them without a test.
    m_pBits.reset(new StretchableBits(imageName, nLeft, nRight, nTop, nBottom));
    const Point size = m_pBits->GetSize();
    if (size.x >= 0 && size.y >= 0)
        SetRect(GetRect().left, GetRect().top, size.x, size.y);
}

StretchableBitmap::~StretchableBitmap() = default;

void StretchableBitmap::SetColor(uint32_t uColor)
{
    m_pBits->Tint(uColor);
}

void StretchableBitmap::Paint(DrawContext& dc)
{
    // Missing and empty bits are both passed over. The source rectangle is inclusive, so an image
    // 10 pixels wide runs from 0 to 9.
    if (const DIBits* pBits = m_pBits->GetBits()) {
        if (!pBits->IsEmpty())
            dc.DrawBitmap(*pBits, Rect(0, pBits->m_nWidth - 1, 0, pBits->m_nHeight - 1), Point(0, 0),
                          GetEffectiveAlpha());
    }
    Window::Paint(dc);
}

void StretchableBitmap::OnRectChanged()
{
    m_pBits->SetSize(GetWidth(), GetHeight());
}

} // namespace UI
