/*
 * Builds a picture of a requested size from nine pieces of a cached source. The constructor
 * fetches the source and renders it at its own size, SetSize renders again when the size changes,
 * and the getters describe the latest result. Each rendering goes into a fresh bitmap, so the
 * shared source is only read, except by Tint.
 */
#include "ui/graphics/StretchableBits.h"

#include "ui/graphics/Blitters.h"
#include "ui/graphics/Images.h"

namespace UI {

StretchableBits::StretchableBits(const String& sImageName, int32_t nLeft, int32_t nRight, int32_t nTop,
                                 int32_t nBottom)
    : m_pSource(GetImageFromResource(sImageName, 0.0f)),
      m_pRendered(m_pSource),
      m_sImageName(sImageName),
      m_nLeft(nLeft),
      m_nRight(nRight),
      m_nTop(nTop),
      m_nBottom(nBottom),
      m_bHollow(false),
      m_RenderedSize(-1, -1),
      m_bRendered(false)
{
    // If this fails, m_pRendered goes on pointing at the source itself, or at nothing.
    if (m_pSource && m_pSource->m_nWidth >= nLeft + nRight && m_pSource->m_nHeight >= nTop + nBottom) {
        m_RenderedSize = m_pSource->GetSize();
        m_bRendered = true;
        Render(m_RenderedSize.x, m_RenderedSize.y);
    }
}

StretchableBits::~StretchableBits() = default;

void StretchableBits::SetSize(int32_t nWidth, int32_t nHeight)
{
    // Smaller sizes would make the corners overlap, so the previous rendering stays.
    if (nWidth < m_nLeft + m_nRight || nHeight < m_nTop + m_nBottom)
        return;
    if (m_bRendered && m_RenderedSize == Point(nWidth, nHeight))
        return;
    m_RenderedSize = Point(nWidth, nHeight);
    m_bRendered = true;
    Render(nWidth, nHeight);
}

Rect StretchableBits::GetRect() const
{
    if (!m_pRendered)
        return Rect();
    return Rect(0, m_pRendered->m_nWidth - 1, 0, m_pRendered->m_nHeight - 1);
}

Point StretchableBits::GetSize() const
{
    return m_pRendered ? m_pRendered->GetSize() : Point(-1, -1);
}

void StretchableBits::Tint(uint32_t uColor)
{
    if (m_pSource)
        DIBits::Tint(*m_pSource, uColor);
    // Both pointers may name one bitmap, which must not be tinted twice.
    if (m_pRendered && m_pRendered != m_pSource)
        DIBits::Tint(*m_pRendered, uColor);
}

void StretchableBits::Render(int32_t w, int32_t h)
{
    if (!m_pSource)
        return;
    // Transparent at first: a source whose middle is empty leaves the
    // stretched middle without a piece, and it must not show stale memory.
    m_pRendered = DIBits::Create(Point(w, h), checked_value<uint32_t>(0));
    const int32_t c = m_pSource->m_nWidth, d = m_pSource->m_nHeight;
    const int32_t L = m_nLeft, R = m_nRight, T = m_nTop, B = m_nBottom;
    auto piece = [this](const Rect& from, const Rect& to) { StretchBlit(m_pSource, from, m_pRendered, to); };
    if (L > 0 && T > 0)
        piece(Rect(0, L - 1, 0, T - 1), Rect(0, L - 1, 0, T - 1));
    // Right and bottom pieces are measured from the far edge: with borders of 4, a source 10 wide
    // and a target 30 wide, columns 6 to 9 land on 26 to 29, and the middle 4 to 5 stretches over
    // 4 to 25.
    if (R > 0 && T > 0)
        piece(Rect(c - R, c - 1, 0, T - 1), Rect(w - R, w - 1, 0, T - 1));
    if (L > 0 && B > 0)
        piece(Rect(0, L - 1, d - B, d - 1), Rect(0, L - 1, h - B, h - 1));
    if (R > 0 && B > 0)
        piece(Rect(c - R, c - 1, d - B, d - 1), Rect(w - R, w - 1, h - B, h - 1));
    if (L > 0)
        piece(Rect(0, L - 1, T, d - 1 - B), Rect(0, L - 1, T, h - 1 - B));
    if (R > 0)
        piece(Rect(c - R, c - 1, T, d - 1 - B), Rect(w - R, w - 1, T, h - 1 - B));
    if (T > 0)
        piece(Rect(L, c - 1 - R, 0, T - 1), Rect(L, w - 1 - R, 0, T - 1));
    if (B > 0)
        piece(Rect(L, c - 1 - R, d - B, d - 1), Rect(L, w - 1 - R, h - B, h - 1));
    if (!m_bHollow)
        piece(Rect(L, c - 1 - R, T, d - 1 - B), Rect(L, w - 1 - R, T, h - 1 - B));
    // The new bitmap takes over the source's flag, since the pieces carry its alpha.
    m_pRendered->m_bAlpha = m_pSource->m_bAlpha;
}

} // namespace UI
