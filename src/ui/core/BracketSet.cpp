#include "ui/core/BracketSet.h"

#include "ui/core/Frame.h"
#include "ui/core/WindowAnimator.h"
#include "ui/graphics/DrawContext.h"

namespace UI {

namespace {

// The inner window's distance from the brackets.
const int kInset = 4;
// The length of the brackets' horizontal ends.
const int kTick = 3;

} // namespace

BracketSet::BracketSet(Frame* pFrame, Window* pParent, const String& name, int nLayoutMode)
    : Window(pFrame, pParent, name), m_pInner(new Window(pFrame, this, "Inner"))
{
    m_iLayoutMode = nLayoutMode;
    // Fully grown until an opening animation starts from nothing.
    m_fAnimationValue = 1.0f;
}

unsigned BracketSet::AnimateShow(const checked_value<unsigned>& tag, int32_t nDuration,
                                 const checked_value<unsigned>& after)
{
    return GetFrame()->GetAnimator().AnimateValue(tag, this, nDuration, 0.0f, 1.0f, after);
}

unsigned BracketSet::AnimateHide(const checked_value<unsigned>& tag, int32_t nDuration,
                                 const checked_value<unsigned>& after)
{
    return GetFrame()->GetAnimator().AnimateValue(tag, this, nDuration, 1.0f, 0.0f, after);
}

unsigned BracketSet::FadeIn(const checked_value<unsigned>& tag, int32_t nDuration,
                            const checked_value<unsigned>& after)
{
    return GetFrame()->GetAnimator().FadeIn(tag, m_pInner, nDuration, after);
}

unsigned BracketSet::FadeOut(const checked_value<unsigned>& tag, int32_t nDuration,
                             const checked_value<unsigned>& after)
{
    return GetFrame()->GetAnimator().FadeOut(tag, m_pInner, nDuration, after);
}

void BracketSet::OnRectChanged()
{
    m_pInner->SetRect(kInset, 0, GetWidth() - 2 * kInset, GetHeight());
}

void BracketSet::Paint(DrawContext& dc)
{
    const int nWidth = GetWidth();
    const int nHeight = GetHeight();
    const float fGrown = m_fAnimationValue < 0.0f ? 0.0f : m_fAnimationValue > 1.0f ? 1.0f : m_fAnimationValue;
    const int nHalf = static_cast<int>(static_cast<float>(nHeight) * fGrown / 2.0f + 0.5f);
    if (nHalf > 0 && nWidth > 0) {
        const int nMiddle = nHeight / 2;
        const int nTop = nMiddle - nHalf;
        const int nBottom = nMiddle + nHalf - 1;
        const uint32_t uColor = GetColor();
        const uint8_t uAlpha = GetEffectiveAlpha();
        dc.FillRect(Rect(0, 0, nTop, nBottom), 1, uColor, uAlpha);
        dc.FillRect(Rect(nWidth - 1, nWidth - 1, nTop, nBottom), 1, uColor, uAlpha);
        if (fGrown >= 1.0f) {
            dc.FillRect(Rect(0, kTick - 1, nTop, nTop), 1, uColor, uAlpha);
            dc.FillRect(Rect(0, kTick - 1, nBottom, nBottom), 1, uColor, uAlpha);
            dc.FillRect(Rect(nWidth - kTick, nWidth - 1, nTop, nTop), 1, uColor, uAlpha);
            dc.FillRect(Rect(nWidth - kTick, nWidth - 1, nBottom, nBottom), 1, uColor, uAlpha);
        }
    }
    Window::Paint(dc);
}

} // namespace UI
