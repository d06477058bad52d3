/*
 * Draws a pair of brackets from the rectangle and alpha of a hidden child window, and keeps a
 * separate caption window in step with them. Animations change only the hidden child, whose change
 * handlers invalidate the set, and Paint then reads the child's current state. The caption is a
 * sibling, so visibility, colour and position are forwarded to it by hand, each time through
 * GetCaption because it may already be gone.
 */
#include "ui/core/BracketSet.h"

#include "ui/core/Frame.h"
#include "ui/core/Text.h"
#include "ui/core/WindowAnimator.h"
#include "ui/graphics/DrawContext.h"

namespace UI {

namespace {

// Upright width and arm length of a bracket, in pixels.
const int kUpright = 6;
const int kArm = 14;

} // namespace

BracketSetWindow::BracketSetWindow(Frame* pFrame, BracketSet* pOwner)
    : Window(pFrame, pOwner, "Bracket Window"), m_pOwner(pOwner)
{
}

void BracketSetWindow::OnRectChanged()
{
    m_pOwner->Invalidate();
}

void BracketSetWindow::OnAlphaChanged(uint8_t)
{
    m_pOwner->Invalidate();
}

BracketSet::BracketSet(Frame* pFrame, Window* pParent, const String& name, const String& caption)
    : Window(pFrame, pParent, name), m_pBracketWindow(nullptr), m_pCaption(nullptr)
{
    m_iLayoutMode = 1;
    // OnRectChanged and OnAlphaChanged use this pointer without a check, so it has to be set
    // before the SetRect at the end of the constructor.
    m_pBracketWindow = new BracketSetWindow(pFrame, this);
    m_pBracketWindow->Hide();
    m_pCaption = new Text(pFrame, pParent, String("BracketSet %1 Caption Text").Arg(name), caption,
                          checked_value<unsigned>(1u), 4, checked_value<Point>(), checked_value<uint32_t>(),
                          checked_value<String>(), true);
    // OnColorChanged hands the colour to the caption, so the caption has to exist by now.
    SetColor(0xFF808080u);
    SetRect(GetRect().left, GetRect().top, 100, 100);
}

// Looks for the stored pointer among the parent's children or, for a set without a parent, among
// the Frame's top-level windows. The pointer is only compared here, not followed, since the
// caption may have been destroyed.
Text* BracketSet::GetCaption() const
{
    // The parent owns the caption and may destroy it first.
    if (Window* pParent = GetParent())
        return pParent->HasChild(m_pCaption) ? m_pCaption : nullptr;
    const Frame* pFrame = GetFrame();
    for (uint32_t u = 0; pFrame && u < pFrame->GetTopLevelWindowCount(); ++u) {
        if (pFrame->GetTopLevelWindow(u) == m_pCaption)
            return m_pCaption;
    }
    return nullptr;
}

void BracketSet::SetCaptionFont(unsigned uFontSlot)
{
    if (Text* pCaption = GetCaption())
        pCaption->SetFont(checked_value<unsigned>(uFontSlot));
}

Rect BracketSet::FullRect() const
{
    return Rect(0, GetWidth() - 1, 0, GetHeight() - 1);
}

Rect BracketSet::CollapsedRect() const
{
    // A single column at the centre over the full height: a width of 100 gives left and right both
    // 50.
    const int nMiddle = GetWidth() / 2;
    return Rect(nMiddle, nMiddle, 0, GetHeight() - 1);
}

unsigned BracketSet::AnimateBracketIn(const checked_value<unsigned>& tag, unsigned uDuration,
                                      const checked_value<unsigned>& after)
{
    // The rectangles are in the set's own coordinates, as the animated window is its child.
    return GetFrame()->GetAnimator().AnimateAlphaAndRect(tag, m_pBracketWindow, static_cast<int32_t>(uDuration),
                                                         uint8_t(0), uint8_t(255), CollapsedRect(), FullRect(),
                                                         after);
}

unsigned BracketSet::AnimateBracketOut(const checked_value<unsigned>& tag, unsigned uDuration,
                                       const checked_value<unsigned>& after)
{
    return GetFrame()->GetAnimator().AnimateAlphaAndRect(tag, m_pBracketWindow, static_cast<int32_t>(uDuration),
                                                         uint8_t(255), uint8_t(0), FullRect(), CollapsedRect(),
                                                         after);
}

unsigned BracketSet::FadeInCaption(const checked_value<unsigned>& tag, unsigned uDuration,
                                   const checked_value<unsigned>& after)
{
    Text* pCaption = GetCaption();
    // Without a caption nothing is started and the answer is 0, the same as for an animation that
    // ended at once.
    return pCaption ? GetFrame()->GetAnimator().FadeIn(tag, pCaption, static_cast<int32_t>(uDuration), after) : 0;
}

unsigned BracketSet::FadeOutCaption(const checked_value<unsigned>& tag, unsigned uDuration,
                                    const checked_value<unsigned>& after)
{
    Text* pCaption = GetCaption();
    return pCaption ? GetFrame()->GetAnimator().FadeOut(tag, pCaption, static_cast<int32_t>(uDuration), after) : 0;
}

void BracketSet::OnShow()
{
    // Being a sibling, the caption does not follow the set's visibility by itself.
    if (Text* pCaption = GetCaption())
        pCaption->Show();
}

void BracketSet::OnHide()
{
    if (Text* pCaption = GetCaption())
        pCaption->Hide();
}

void BracketSet::OnRectChanged()
{
    const int w = GetWidth();
    const int h = GetHeight();
    // Puts the brackets at full size, whatever rectangle an animation had given them.
    m_pBracketWindow->SetRect(0, 0, w, h);
    if (Text* pCaption = GetCaption()) {
        const int cw = pCaption->GetWidth();
        const int ch = pCaption->GetHeight();
        // In the parent's coordinates, unlike the bracket window. A set at left 20, top 30 and 100
        // wide puts a 40 by 12 caption at 20 + 50 - 20 = 50 and 30 - 6 = 24, so the top edge runs
        // through its middle.
        pCaption->SetRect(GetRect().left + w / 2 - cw / 2, GetRect().top - ch / 2, cw, ch);
    }
}

void BracketSet::OnColorChanged(uint32_t uColor)
{
    if (Text* pCaption = GetCaption())
        pCaption->SetColor(uColor);
}

void BracketSet::OnAlphaChanged(uint8_t uAlpha)
{
    m_pBracketWindow->SetOpacity(uAlpha);
}

void BracketSet::Paint(DrawContext& dc)
{
    const Rect& r = m_pBracketWindow->GetRect();
    const uint32_t uColor = GetColor();
    // The child's alpha, not the set's own, so that a fade of the brackets shows.
    const uint8_t uAlpha = m_pBracketWindow->GetEffectiveAlpha();
    const int nInner = kUpright;
    const int nOuter = kUpright + kArm - 1;
    // With a rectangle from 0 to 99 the uprights cover columns 0 to 5 and 94 to 99. Collapsed to
    // column 50 they cover 50 to 55 and 45 to 50, and move apart as it opens.
    dc.FillRect(Rect(r.left, r.left + kUpright - 1, r.top, r.bottom), 1, uColor, uAlpha);
    dc.FillRect(Rect(r.right - (kUpright - 1), r.right, r.top, r.bottom), 1, uColor, uAlpha);
    // The one-pixel arms start just past the uprights, so the corners are not blended twice at
    // partial alpha: columns 6 to 19 on the left, 80 to 93 on the right.
    dc.FillRect(Rect(r.left + nInner, r.left + nOuter, r.top, r.top), 1, uColor, uAlpha);
    dc.FillRect(Rect(r.left + nInner, r.left + nOuter, r.bottom, r.bottom), 1, uColor, uAlpha);
    dc.FillRect(Rect(r.right - nOuter, r.right - nInner, r.top, r.top), 1, uColor, uAlpha);
    dc.FillRect(Rect(r.right - nOuter, r.right - nInner, r.bottom, r.bottom), 1, uColor, uAlpha);
    Window::Paint(dc);
}

} // namespace UI
