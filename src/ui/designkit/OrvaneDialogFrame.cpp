#include "ui/designkit/OrvaneDialogFrame.h"

#include "ui/graphics/Blitters.h"
#include "ui/graphics/DrawContext.h"
#include "ui/graphics/Images.h"

#include <algorithm>

namespace UI {

namespace {

const char* const kImageNames[9] = {
    "UI/png/OrvaneDialogFrame_Top_Left.png",    "UI/png/OrvaneDialogFrame_Top_Right.png",
    "UI/png/OrvaneDialogFrame_Bottom_Left.png", "UI/png/OrvaneDialogFrame_Bottom_Right.png",
    "UI/png/OrvaneDialogFrame_Top_Fill.png",    "UI/png/OrvaneDialogFrame_Bottom_Fill.png",
    "UI/png/OrvaneDialogFrame_Left_Fill.png",   "UI/png/OrvaneDialogFrame_Right_Fill.png",
    "UI/png/OrvaneDialogFrame_Background.png",
};

void DrawWhole(DrawContext& dc, const DIBits::Ptr& pImage, const Point& position, uint8_t uAlpha)
{
    if (pImage && !pImage->IsEmpty())
        dc.DrawBitmap(*pImage, Rect(0, pImage->m_nWidth - 1, 0, pImage->m_nHeight - 1), position, uAlpha);
}

} // namespace

OrvaneDialogFrame::OrvaneDialogFrame(Frame* pFrame, Window* pParent, const String& name)
    : Window(pFrame, pParent, name)
{
    m_iLayoutMode = 4;
    for (unsigned u = 0; u < m_images.size(); ++u)
        m_images[u] = GetImageFromResource(kImageNames[u], 0.0f);
}

OrvaneDialogFrame::~OrvaneDialogFrame() = default;

int OrvaneDialogFrame::WidthOf(Piece piece) const
{
    const DIBits::Ptr& pImage = m_images[piece];
    return (pImage && !pImage->IsEmpty()) ? pImage->m_nWidth : 0;
}

int OrvaneDialogFrame::HeightOf(Piece piece) const
{
    const DIBits::Ptr& pImage = m_images[piece];
    return (pImage && !pImage->IsEmpty()) ? pImage->m_nHeight : 0;
}

void OrvaneDialogFrame::OnRectChanged()
{
    const int W = GetWidth();
    const int H = GetHeight();
    if (W < WidthOf(kTopLeft) + WidthOf(kTopRight) || H < HeightOf(kTopLeft) + HeightOf(kBottomLeft))
        return;
    if (m_lastSize.m_bValid && m_lastSize.m_val == Point(W, H))
        return;
    m_lastSize = checked_value<Point>(Point(W, H));
    m_bStretchedValid = false;
    m_textureEnd = Point(W - 13 - (W - 26) % 6, H - 13 - (H - 26) % 6);
}

void OrvaneDialogFrame::BuildStretchedFills()
{
    const int W = GetWidth();
    const int H = GetHeight();
    const struct {
        Piece piece;
        int nWidth, nHeight;
    } fills[5] = {
        {kTop, W - WidthOf(kTopLeft) - WidthOf(kTopRight), HeightOf(kTop)},
        {kBottom, W - WidthOf(kBottomLeft) - WidthOf(kBottomRight), HeightOf(kBottom)},
        {kLeft, WidthOf(kLeft), H - HeightOf(kTopLeft) - HeightOf(kBottomLeft)},
        {kRight, WidthOf(kRight), H - HeightOf(kTopRight) - HeightOf(kBottomRight)},
        {kBackground, W - WidthOf(kLeft) - WidthOf(kRight), H - HeightOf(kTop) - HeightOf(kBottom)},
    };
    for (unsigned u = 0; u < 5; ++u) {
        m_stretched[u].reset();
        const DIBits::Ptr& pSource = m_images[fills[u].piece];
        // Nothing to stretch, or nowhere to stretch it to.
        if (!pSource || pSource->IsEmpty() || fills[u].nWidth <= 0 || fills[u].nHeight <= 0)
            continue;
        DIBits::Ptr pCopy = DIBits::Create(Point(fills[u].nWidth, fills[u].nHeight));
        if (!pCopy || pCopy->IsEmpty())
            continue;
        StretchBlit(pSource, Rect(0, pSource->m_nWidth - 1, 0, pSource->m_nHeight - 1), pCopy,
                    Rect(0, fills[u].nWidth - 1, 0, fills[u].nHeight - 1));
        m_stretched[u] = pCopy;
    }
    m_bStretchedValid = true;
}

void OrvaneDialogFrame::Paint(DrawContext& dc)
{
    if (!m_bStretchedValid)
        BuildStretchedFills();
    const int W = GetWidth();
    const int H = GetHeight();
    const uint8_t e = GetEffectiveAlpha();
    DrawWhole(dc, m_images[kTopLeft], Point(0, 0), e);
    DrawWhole(dc, m_images[kTopRight], Point(W - WidthOf(kTopRight), 0), e);
    DrawWhole(dc, m_images[kBottomLeft], Point(0, H - HeightOf(kBottomLeft)), e);
    DrawWhole(dc, m_images[kBottomRight], Point(W - WidthOf(kBottomRight), H - HeightOf(kBottomRight)), e);
    auto height = [](const DIBits::Ptr& p) { return p ? p->m_nHeight : 0; };
    auto width = [](const DIBits::Ptr& p) { return p ? p->m_nWidth : 0; };
    DrawWhole(dc, m_stretched[0], Point(WidthOf(kTopLeft), 0), e);
    DrawWhole(dc, m_stretched[1], Point(WidthOf(kBottomLeft), H - height(m_stretched[1])), e);
    DrawWhole(dc, m_stretched[2], Point(0, HeightOf(kTopLeft)), e);
    DrawWhole(dc, m_stretched[3], Point(W - width(m_stretched[3]), HeightOf(kTopRight)), e);
    DrawWhole(dc, m_stretched[4], Point(WidthOf(kTopLeft), HeightOf(kTopLeft)), e);
    // Shows only while the frame is nearly opaque, and then faintly.
    const uint8_t uTexture = static_cast<uint8_t>(std::max(0, int(e) - 249));
    if (uTexture == 0 || m_textureEnd.x < 13 || m_textureEnd.y < 13)
        return;
    for (int x = 13; x <= m_textureEnd.x; x += 6)
        dc.DrawLine(Point(x, 13), Point(x, m_textureEnd.y), 0xFFFFFFFFu, false, uTexture);
    for (int y = 13; y <= m_textureEnd.y; y += 6)
        dc.DrawLine(Point(13, y), Point(m_textureEnd.x, y), 0xFFFFFFFFu, false, uTexture);
}

} // namespace UI
