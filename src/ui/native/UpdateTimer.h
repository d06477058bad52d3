#pragma once

#include "platform/RunLoop.h"

#include <cstdint>
#include <memory>

namespace UI {

class CanvasUICodeToken;

namespace Native {
class HostWindow;
}

// A host window's repeating run-loop timer: each tick runs the host
// window's update callback and then its Canvas's idle tick, holding the
// code token. The first tick comes at the next pump after Start; ticks
// also come inside nested (modal) loops. UI thread only.
class UpdateTimer {
public:
    UpdateTimer(Native::HostWindow* pHostWindow, uint32_t uIntervalMs);
    ~UpdateTimer();
    UpdateTimer(const UpdateTimer&) = delete;
    UpdateTimer& operator=(const UpdateTimer&) = delete;

    void SetCodeToken(const std::shared_ptr<CanvasUICodeToken>& pToken) { m_pToken = pToken; }
    // Nothing when running.
    void Start();
    // Nothing when stopped.
    void Stop();
    // A running timer starts over with the new interval.
    void SetInterval(uint32_t uIntervalMs);

    bool IsRunning() const { return m_bRunning; }
    uint32_t GetInterval() const { return m_uIntervalMs; }

private:
    void Schedule();
    void Tick();

    Native::HostWindow* m_pHostWindow;
    std::shared_ptr<CanvasUICodeToken> m_pToken;
    uint32_t m_uIntervalMs;
    bool m_bRunning = false;
    Platform::RunLoop::TimerId m_timer = 0;
};

} // namespace UI
