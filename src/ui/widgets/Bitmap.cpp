/*
 * Shows one image centred in its window and turns mouse presses into signals. Both constructors
 * end in Init, which sizes and places the window, while Paint works out the image position from
 * the current sizes on each call. The image may be null, so the methods that use it test it first.
 */
#include "ui/widgets/Bitmap.h"

#include "ui/graphics/DrawContext.h"
#include "ui/graphics/Images.h"

namespace UI {

Bitmap::Bitmap(Frame* pFrame, Window* pParent, const String& name, const String& imageName, const Point& position,
               int nLayoutMode)
    : Window(pFrame, pParent, name), m_pImage(GetImageFromResource(imageName, 0.0f))
{
    Init(position, nLayoutMode);
}

Bitmap::Bitmap(Frame* pFrame, Window* pParent, const String& name, const DIBits::Ptr& pImage, const Point& position,
               int nLayoutMode)
    : Window(pFrame, pParent, name), m_pImage(pImage)
{
    Init(position, nLayoutMode);
}

void Bitmap::Init(const Point& position, int nLayoutMode)
{
    SetEnabled(false);
    if (m_pImage)
        SetSize(m_pImage->m_nWidth, m_pImage->m_nHeight);
    // The size is read back after SetSize, so the image's size survives the move; without an image
    // the window keeps the size it had.
    SetRect(position.x, position.y, GetWidth(), GetHeight());
    m_iLayoutMode = nLayoutMode;
}

void Bitmap::SetImage(const DIBits::Ptr& pImage)
{
    m_pImage = pImage;
    if (m_pImage && m_bSizeToImage)
        SetSize(m_pImage->m_nWidth, m_pImage->m_nHeight);
    Invalidate();
}

void Bitmap::SetColor(uint32_t uColor)
{
    if (!m_pImage)
        return;
    DIBits::Tint(*m_pImage, uColor);
    Invalidate();
}

void Bitmap::Paint(DrawContext& dc)
{
    // The signs are tested before the product because two negative sizes would multiply to a
    // positive one.
    if (!m_pImage || m_pImage->m_nWidth < 0 || m_pImage->m_nHeight < 0 ||
        m_pImage->m_nWidth * m_pImage->m_nHeight == 0 || !m_pImage->m_pBits)
        return;
    // Each half is rounded down by itself: a window 11 wide and an image 4 wide give 5 - 2 = 3. An
    // image wider than the window gets a negative offset, 10 and 20 giving -5.
    const int x = GetWidth() / 2 - m_pImage->m_nWidth / 2;
    const int y = GetHeight() / 2 - m_pImage->m_nHeight / 2;
    // The source rectangle has inclusive edges, so an image 16 wide covers 0 to 15.
    dc.DrawBitmap(*m_pImage, Rect(0, m_pImage->m_nWidth - 1, 0, m_pImage->m_nHeight - 1), Point(x, y),
                  GetEffectiveAlpha());
}

bool Bitmap::LeftDown(const Point&, unsigned)
{
    m_sigPressed();
    return m_bConsumeMouse;
}

bool Bitmap::LeftDblClk(const Point&, unsigned)
{
    m_sigPressed();
    m_sigDoubleClicked();
    return m_bConsumeMouse;
}

bool Bitmap::RightDown(const Point&, unsigned)
{
    m_sigRightPressed();
    return m_bConsumeMouse;
}

} // namespace UI
