/*
 * Counts nested brackets atomically, so only the steps 0 to 1 and 1 to 0 reach the hooks.
 */
#include "ui/core/CanvasUICodeToken.h"

#include "base/Atomic.h"

namespace UI {

void CanvasUICodeToken::Enter()
{
    if (Atomic::Increment(&m_nEntered) == 1)
        OnEnterUI();
}

void CanvasUICodeToken::Leave()
{
    if (Atomic::Decrement(&m_nEntered) == 0)
        OnLeaveUI();
}

} // namespace UI
