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
    StopMove();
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
    m_uAnimation = animator.AnimateRect(checked_value<unsigned>(), this, 125, GetRect(), rect,
                                        checked_value<unsigned>(), [this]() { OnMoveFinished(); }, true);
    // Nothing to wait for when no animation was made.
    m_bAnimating = m_uAnimation != 0;
}

void FocusIndicator::StopMove()
{
    if (m_bAnimating)
        GetFrame()->GetAnimator().EndAnimation(m_uAnimation, false);
    // Also when the animator dropped the slide without its completion.
    OnMoveFinished();
}

void FocusIndicator::OnMoveFinished()
{
    m_uAnimation = 0;
    m_bAnimating = false;
}

} // namespace UI
