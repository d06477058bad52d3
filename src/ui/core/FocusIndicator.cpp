#include "ui/core/FocusIndicator.h"

#include "ui/core/Frame.h"
#include "ui/core/WindowAnimator.h"

namespace UI {

namespace {

void Place(Window* pWindow, const Rect& rect)
{
    pWindow->SetRect(rect.left, rect.top, rect.GetWidth(), rect.GetHeight());
}

} // namespace

FocusIndicator::FocusIndicator(Frame* pFrame, Window* pParent) : Window(pFrame, pParent, "FocusIndicator")
{
    m_iLayoutMode = 4;
}

void FocusIndicator::MoveTo(const Rect& rect, int nStyle, bool bImmediate)
{
    StopAnimation();
    if (nStyle != m_nStyle) {
        m_nStyle = nStyle;
        Place(this, rect);
        return;
    }
    WindowAnimator& animator = GetFrame()->GetAnimator();
    if (bImmediate || !animator.IsEnabled() || !animator.IsAnimatedFocus()) {
        Place(this, rect);
        return;
    }
    m_bAnimating = true;
    m_uAnimation = animator.AnimateRect(checked_value<unsigned>(), this, 125, GetRect(), rect,
                                        checked_value<unsigned>(), [this]() { OnMoveFinished(); }, true);
    if (m_uAnimation == 0)
        m_bAnimating = false;
}

void FocusIndicator::StopAnimation()
{
    if (m_bAnimating)
        GetFrame()->GetAnimator().EndAnimation(m_uAnimation, false);
    m_bAnimating = false;
    m_uAnimation = 0;
}

void FocusIndicator::OnMoveFinished()
{
    m_uAnimation = 0;
    m_bAnimating = false;
}

} // namespace UI
