/*
 * Drives a host window's periodic work from a repeating timer on the main run loop. Schedule is
 * the one place that adds the timer; Start, Stop and SetInterval keep m_bRunning and m_timer in
 * step around it. The task holds a plain pointer to this object, so the destructor has to stop the
 * timer.
 */
#include "ui/native/UpdateTimer.h"

#include "ui/core/Canvas.h"
#include "ui/core/CanvasUICodeToken.h"
#include "ui/core/Frame.h"
#include "ui/native/HostWindow.h"

namespace UI {

UpdateTimer::UpdateTimer(Native::HostWindow* pHostWindow, uint32_t uIntervalMs)
    : m_pHostWindow(pHostWindow), m_uIntervalMs(uIntervalMs)
{
}

UpdateTimer::~UpdateTimer()
{
    Stop();
}

void UpdateTimer::Schedule()
{
    m_timer = Platform::RunLoop::Main().AddTimer(m_uIntervalMs, true, [this] { Tick(); },
                                                 Platform::RunLoop::FirstFire::kNextPump);
}

void UpdateTimer::Start()
{
    if (m_bRunning)
        return;
    m_bRunning = true;
    Schedule();
}

void UpdateTimer::Stop()
{
    if (!m_bRunning)
        return;
    m_bRunning = false;
    if (m_timer) {
        Platform::RunLoop::Main().RemoveTimer(m_timer);
        m_timer = 0;
    }
}

void UpdateTimer::SetInterval(uint32_t uIntervalMs)
{
    if (uIntervalMs == m_uIntervalMs)
        return;
    m_uIntervalMs = uIntervalMs;
    if (m_bRunning) {
        // The old timer goes first, since Schedule overwrites m_timer and its id would be lost.
        // Going from 16 to 100 ms ticks at the next pump, then every 100 ms.
        Platform::RunLoop::Main().RemoveTimer(m_timer);
        Schedule();
    }
}

void UpdateTimer::Tick()
{
    // The token is held for the whole tick, also when it throws.
    struct Hold {
        // Its own copy pairs Leave with the token that was entered, even if the callback sets
        // another one.
        std::shared_ptr<CanvasUICodeToken> pToken;
        explicit Hold(std::shared_ptr<CanvasUICodeToken> p) : pToken(std::move(p))
        {
            if (pToken)
                pToken->Enter();
        }
        ~Hold()
        {
            if (pToken)
                pToken->Leave();
        }
    } hold(m_pToken);
    m_pHostWindow->RunUpdateCallback();
    if (Frame* pFrame = m_pHostWindow->GetFrame())
        if (Canvas* pCanvas = pFrame->GetCanvas())
            pCanvas->OnIdle();
}

} // namespace UI
