/*
 * Paints a framed window from corner, edge and glare images. The corner and glare bitmaps are
 * loaded once at construction, while the edges are loaded and stretched again in OnRectChanged for
 * a new size. m_bBuilt ties the two together: it says that stretched edges and m_interior exist
 * for the built size, and Paint draws edges and fill only while it is set. A missing image counts
 * as zero wide and high and is skipped when drawn.
 */
#include "product/ui/presets/ScrallFrame.h"

#include "ui/graphics/Blitters.h"
#include "ui/graphics/DrawContext.h"
#include "ui/graphics/Images.h"

namespace UI {

namespace {

DIBits::Ptr Image(const char* pName)
{
    return GetImageFromResource(String("UI/png/ScrallFrame_%1.png").Arg(pName), 0.0f);
}

int WidthOf(const DIBits::Ptr& p) { return p ? p->m_nWidth : 0; }
int HeightOf(const DIBits::Ptr& p) { return p ? p->m_nHeight : 0; }

// The whole image, nearest-neighbour, onto a new bitmap of the size.
DIBits::Ptr Stretched(const DIBits::Ptr& pSource, int nWidth, int nHeight)
{
    // A null result is a normal outcome: at a width equal to both top corners together the top
    // edge would be 0 wide, so there is none and Draw skips it.
    if (!pSource || pSource->IsEmpty() || nWidth < 1 || nHeight < 1)
        return DIBits::Ptr();
    DIBits::Ptr pTarget = DIBits::Create(Point(nWidth, nHeight), checked_value<uint32_t>(0u));
    StretchBlit(pSource, Rect(0, pSource->m_nWidth - 1, 0, pSource->m_nHeight - 1), pTarget,
                Rect(0, nWidth - 1, 0, nHeight - 1));
    return pTarget;
}

void Draw(DrawContext& dc, const DIBits::Ptr& p, int x, int y, uint8_t uAlpha)
{
    if (p && !p->IsEmpty())
        dc.DrawBitmap(*p, Rect(0, p->m_nWidth - 1, 0, p->m_nHeight - 1), Point(x, y), uAlpha);
}

} // namespace

ScrallFrame::ScrallFrame(Frame* pFrame, Window* pParent, const String& name, bool bGlare, int nFillStyle)
    : Window(pFrame, pParent, name),
      m_bGlare(bGlare),
      m_nFillStyle(nFillStyle),
      m_pTopLeft(Image("TopLeft")),
      m_pTopRight(Image("TopRight")),
      m_pBottomLeft(Image("BottomLeft")),
      m_pBottomRight(Image("BottomRight")),
      m_pGlareTopLeft(Image("Glare_TopLeft")),
      m_pGlareTopRight(Image("Glare_TopRight")),
      m_pGlareBottomLeft(Image("Glare_BottomLeft")),
      m_pGlareBottomRight(Image("Glare_BottomRight"))
{
    // The images are already loaded here, so a layout made for this size can measure the corners.
    SetRect(GetRect().left, GetRect().top, kDefaultWidth, kDefaultHeight);
}

ScrallFrame::~ScrallFrame() = default;

void ScrallFrame::OnRectChanged()
{
    const int W = GetWidth();
    const int H = GetHeight();
    if (W < WidthOf(m_pTopLeft) + WidthOf(m_pTopRight) || H < HeightOf(m_pTopLeft) + HeightOf(m_pBottomLeft)) {
        // Too small for the border: only the corners are drawn.
        m_bBuilt = false;
        // With m_bBuilt cleared, a return to the last built size rebuilds the edges dropped here
        // instead of stopping at the same-size test.
        m_pTopEdge.reset();
        m_pBottomEdge.reset();
        m_pLeftEdge.reset();
        m_pRightEdge.reset();
        m_interior = Rect();
        return;
    }
    if (m_bBuilt && m_nBuiltWidth == W && m_nBuiltHeight == H)
        return;
    m_bBuilt = true;
    m_nBuiltWidth = W;
    m_nBuiltHeight = H;
    const DIBits::Ptr pTop = Image("Top");
    const DIBits::Ptr pBottom = Image("Bottom");
    const DIBits::Ptr pLeft = Image("Left");
    const DIBits::Ptr pRight = Image("Right");
    m_pTopEdge = Stretched(pTop, W - WidthOf(m_pTopLeft) - WidthOf(m_pTopRight), HeightOf(pTop));
    m_pBottomEdge = Stretched(pBottom, W - WidthOf(m_pBottomLeft) - WidthOf(m_pBottomRight), HeightOf(pBottom));
    m_pLeftEdge = Stretched(pLeft, WidthOf(pLeft), H - HeightOf(m_pTopLeft) - HeightOf(m_pBottomLeft));
    m_pRightEdge = Stretched(pRight, WidthOf(pRight), H - HeightOf(m_pTopRight) - HeightOf(m_pBottomRight));
    const int left = WidthOf(m_pTopLeft);
    const int top = HeightOf(m_pTopLeft);
    // Rect takes left, right, top, bottom, the last pixel included: a width of 250 with corners
    // and side edges 10 wide gives 10 to 239, which is 230 pixels.
    m_interior = Rect(left, left + (W - 1) - WidthOf(pLeft) - WidthOf(pRight), top,
                      top + (H - 1) - HeightOf(pTop) - HeightOf(pBottom));
}

void ScrallFrame::Paint(DrawContext& dc)
{
    const int W = GetWidth();
    const int H = GetHeight();
    const uint8_t a = GetEffectiveAlpha();
    Draw(dc, m_pTopLeft, 0, 0, a);
    Draw(dc, m_pTopRight, W - WidthOf(m_pTopRight), 0, a);
    Draw(dc, m_pBottomLeft, 0, H - HeightOf(m_pBottomLeft), a);
    Draw(dc, m_pBottomRight, W - WidthOf(m_pBottomRight), H - HeightOf(m_pBottomRight), a);
    if (m_bBuilt) {
        Draw(dc, m_pTopEdge, WidthOf(m_pTopLeft), 0, a);
        Draw(dc, m_pBottomEdge, WidthOf(m_pBottomLeft), H - HeightOf(m_pBottomEdge), a);
        Draw(dc, m_pLeftEdge, 0, HeightOf(m_pTopLeft), a);
        Draw(dc, m_pRightEdge, W - WidthOf(m_pRightEdge), HeightOf(m_pTopRight), a);
        // The inset keeps fixed margins whatever the images measure: at 250 by 150 it covers x 40
        // to 209 and y 21 to 128.
        if (m_nFillStyle == 1)
            dc.FillRect(Rect(40, W - 41, 21, H - 22), 1, kInsetFillColor, a);
        else
            dc.FillRect(m_interior, 1, kInteriorFillColor, a);
    }
    Window::Paint(dc);
    // Drawn after Window::Paint, so the glare lies over what that painted. Only the right-hand
    // pair follows the width; the y positions are the same at any height. At width 250 a right
    // glare 30 wide starts at x 177.
    if (m_bGlare) {
        Draw(dc, m_pGlareTopLeft, 39, 20, a);
        Draw(dc, m_pGlareBottomLeft, 39, 145, a);
        Draw(dc, m_pGlareTopRight, W - 43 - WidthOf(m_pGlareTopRight), 51, a);
        Draw(dc, m_pGlareBottomRight, W - 43 - WidthOf(m_pGlareBottomRight), 145, a);
    }
}

} // namespace UI
