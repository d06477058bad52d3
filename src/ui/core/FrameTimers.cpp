#include "ui/core/Frame.h"

#include "base/Time.h"
#include "ui/core/Design.h"
#include "ui/core/Window.h"
#include "ui/core/WindowAnimator.h"

#include <algorithm>

namespace UI {

namespace {

uint32_t Now32()
{
    return static_cast<uint32_t>(Util::Time::GetMilliseconds());
}

// The clock keeps 32 bits and wraps every 49.7 days: elapsed time is the
// difference of two stamps, which stays right across the wrap.
bool HasElapsed(uint32_t uNow, uint32_t uStart, int32_t nInterval)
{
    return uNow - uStart >= static_cast<uint32_t>(std::max<int32_t>(0, nInterval));
}

} // namespace

uint32_t Frame::AddTimer(Window* pTarget, int32_t nIntervalMs, bool bOneShot)
{
    uint32_t uId = 1;
    size_t uIndex = 0;
    while (uIndex < m_Timers.size() && m_Timers[uIndex].m_uId == uId) {
        ++uId;
        ++uIndex;
    }
    // A timer added while the walk runs waits for the next tick.
    const TimerEntry entry{uId, nIntervalMs, Now32(), pTarget, !m_bInTimerWalk, bOneShot};
    m_Timers.insert(m_Timers.begin() + static_cast<std::ptrdiff_t>(uIndex), entry);
    if (m_bFiring && uIndex <= m_uFiringIndex)
        ++m_uFiringIndex;
    if (m_bGoOnValid && uIndex <= m_uGoOnIndex)
        ++m_uGoOnIndex;
    return uId;
}

void Frame::RemoveTimer(uint32_t uId)
{
    for (size_t k = 0; k < m_Timers.size(); ++k) {
        if (m_Timers[k].m_uId == uId) {
            RemoveTimerAt(k);
            return;
        }
    }
}

bool Frame::HasTimer(uint32_t uId) const
{
    return std::any_of(m_Timers.begin(), m_Timers.end(), [uId](const TimerEntry& entry) { return entry.m_uId == uId; });
}

void Frame::RemoveTimerAt(size_t k)
{
    if (m_bFiring && k == m_uFiringIndex) {
        m_bFiring = false;
        m_uFiringIndex = 0;
    } else if (m_bFiring && k < m_uFiringIndex) {
        --m_uFiringIndex;
    }
    if (m_bGoOnValid && k < m_uGoOnIndex)
        --m_uGoOnIndex;
    m_Timers.erase(m_Timers.begin() + static_cast<std::ptrdiff_t>(k));
}

void Frame::OnIdle()
{
    m_pAnimator->Tick();
    m_pDesign->Update();
    const uint32_t uNow = Now32();

    // While an accessibility client is attached the indicator stays.
    if (m_bFocusIndicatorActive && m_bFocusAutoHide && !m_pAccessibility &&
        HasElapsed(uNow, m_uFocusShownAt, m_nFocusHideDelay)) {
        m_uFocusShownAt = 0;
        m_bFocusIndicatorActive = false;
        if (m_pFocusWindow)
            m_pFocusWindow->OnFocusIndicatorChanged();
        UpdateFocusIndicator(false);
    }

    // An idle tick nested in a timer callback (a modal loop) leaves the
    // timers to the walk already under way.
    if (m_bInTimerWalk)
        return;
    // Also ends the walk when a callback throws.
    struct WalkScope {
        Frame& m_frame;
        explicit WalkScope(Frame& frame) : m_frame(frame) { m_frame.m_bInTimerWalk = true; }
        ~WalkScope()
        {
            m_frame.m_bInTimerWalk = false;
            m_frame.m_bFiring = false;
            m_frame.m_bGoOnValid = false;
        }
    } walk(*this);
    size_t i = 0;
    while (i < m_Timers.size()) {
        TimerEntry& entry = m_Timers[i];
        if (!entry.m_bArmed || !HasElapsed(uNow, entry.m_uStart, entry.m_nInterval)) {
            ++i;
            continue;
        }
        m_bFiring = true;
        m_uFiringIndex = static_cast<uint32_t>(i);
        m_bGoOnValid = true;
        m_uGoOnIndex = static_cast<uint32_t>(i + 1);
        const uint32_t uId = entry.m_uId;
        if (Window* pTarget = entry.m_pTarget)
            pTarget->OnTimer(uId);
        if (m_bFiring) {
            TimerEntry& fired = m_Timers[m_uFiringIndex];
            fired.m_uStart = uNow;
            if (fired.m_bOneShot)
                RemoveTimerAt(m_uFiringIndex);
        }
        i = m_uGoOnIndex;
        m_bFiring = false;
        m_bGoOnValid = false;
    }
    for (TimerEntry& entry : m_Timers)
        entry.m_bArmed = true;
}

} // namespace UI
