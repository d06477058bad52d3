#pragma once

#include <cstdint>

namespace Atomic {
class CriticalSection;
}

namespace UI {

// The bracket around UI code that native callbacks (timer ticks, view
// events) run. Brackets nest; only the outermost Enter and Leave reach the
// hooks, which tell the owner that UI code begins and ends.
class CanvasUICodeToken {
public:
    CanvasUICodeToken() = default;
    CanvasUICodeToken(const CanvasUICodeToken&) = delete;
    CanvasUICodeToken& operator=(const CanvasUICodeToken&) = delete;
    virtual ~CanvasUICodeToken() = default;

    // The lock held while UI code runs, or null.
    virtual Atomic::CriticalSection* GetLock() = 0;

    // [any] Opens a bracket; the first one calls OnEnterUI.
    void Enter();
    // [any] Closes a bracket; the last one calls OnLeaveUI.
    void Leave();

protected:
    virtual void OnEnterUI() = 0;
    virtual void OnLeaveUI() = 0;

private:
    int32_t m_nEntered = 0;
};

} // namespace UI
