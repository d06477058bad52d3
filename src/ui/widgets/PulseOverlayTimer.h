#pragma once

#include "ui/core/Window.h"

#include <cstdint>
#include <vector>

namespace UI {

// What a pulsing control hears from the shared pulse clock. Clients unregister
// before they are destroyed; they are never deleted through this interface.
class PulseOverlayTimerClient {
public:
    // The clock's phase and overlay alpha for this client changed.
    virtual void OnPulse(int32_t nPhase, uint8_t uAlpha) = 0;

protected:
    ~PulseOverlayTimerClient() = default;
};

// The one clock of an editor by which switched-on controls pulse in step: an
// invisible window whose value animation drives a four-phase cycle of 2000 ms
// (hold on, fade out, hold off, fade in) while at least one client is
// registered, and tells every client the current phase and alpha. It must
// outlive its clients; both sides keep plain pointers. UI thread only.
class PulseOverlayTimer : public Window {
public:
    enum Phase : int32_t { kStopped = 0, kHoldOn = 1, kFadeOut = 2, kHoldOff = 3, kFadeIn = 4 };
    // Tags the cycle's animations in the Frame's animator.
    static constexpr unsigned kAnimationTag = 3214783;
    static constexpr int32_t kPhaseDuration = 500;

    PulseOverlayTimer(Frame* pFrame, Window* pParent, const String& name);
    ~PulseOverlayTimer() override;

    // Once per client. The first client starts the cycle, off (hold off) with
    // bStartLow, else on (hold on). A client joining while others fade or
    // rest off shows the full overlay until the next fade-out begins.
    void AddClient(PulseOverlayTimerClient* pClient, bool bStartLow);
    // The last client leaving stops the cycle.
    void RemoveClient(PulseOverlayTimerClient* pClient);
    // Off keeps the cycle running unseen: every client sees (3, 0).
    void SetPulseEnabled(bool bEnabled);
    bool IsPulseEnabled() const { return m_bPulseEnabled; }
    int32_t GetPhase(const PulseOverlayTimerClient* pClient) const;
    uint8_t GetAlpha(const PulseOverlayTimerClient* pClient) const;
    void NotifyClients();

    void OnAnimationValueChanged() override;

private:
    struct ClientEntry {
        PulseOverlayTimerClient* m_pClient;
        bool m_bWaiting;
    };

    const ClientEntry* FindClient(const PulseOverlayTimerClient* pClient) const;
    void EnterPhase(int32_t nPhase);
    void OnPhaseFinished();

    bool m_bPulseEnabled = true;
    std::vector<ClientEntry> m_vecClients;
    int32_t m_nPhase = kStopped;
    uint8_t m_uAlpha = 0;
};

} // namespace UI
