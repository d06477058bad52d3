#pragma once

#include <cstdint>
#include <functional>

namespace DSP {

// Makes an abrupt change of a processing path inaudible: fades the audio out
// (raised cosine), performs the change at the silent point through the switch
// callback, holds silence (or the signal callback's substitute) until the
// owner calls EndHold and the hold length has passed, then fades back in.
// Owned through a handle filled by Create. Every operation, and so both
// callbacks, runs on the processing thread; Process never allocates.
class SwitchCrossfader
{
public:
    using SwitchCallback = std::function<void(SwitchCrossfader*)>;
    // (handle, sample offset in the block, count) -> one pointer per channel
    // to count substitute samples.
    using SignalCallback = std::function<const float* const*(SwitchCrossfader*, uint32_t, uint32_t)>;

    enum class State { Idle, FadingOut, Holding, FadingIn };

    // A new, stopped crossfader: switches requested before the first Process
    // happen at once. Allocates.
    static void Create(SwitchCrossfader** ppHandle, uint32_t uChannels, uint32_t uFadeOutLength, uint32_t uHoldLength,
                       uint32_t uFadeInLength);
    static void SetSwitchCallback(SwitchCrossfader* pHandle, SwitchCallback callback);
    static void SetSignalCallback(SwitchCrossfader* pHandle, SignalCallback callback);
    // [processing] Requests a switch.
    static void Start(SwitchCrossfader* pHandle);
    // [processing] The new path is ready: the hold may end.
    static void EndHold(SwitchCrossfader* pHandle);
    // [processing] Abandons any fade; a pending switch is performed first.
    static void Stop(SwitchCrossfader* pHandle);
    // [processing] Applies the fades in place to uChannels buffers.
    static void Process(SwitchCrossfader* pHandle, uint32_t uCount, float* const* ppChannels);
    // Frees the crossfader and its callbacks; null is ignored.
    static void Destroy(SwitchCrossfader* pHandle);

    State GetState() const { return m_State; }
    bool IsBusy() const { return m_bBusy; }
    // [processing] Process would leave the audio untouched: no fade, hold
    // or restart under way.
    bool IsIdle() const { return m_State == State::Idle && !m_bRestartPending; }

private:
    SwitchCrossfader(uint32_t uChannels, uint32_t uFadeOut, uint32_t uHold, uint32_t uFadeIn);
    void RunSwitch();
    void Fade(uint32_t uOffset, uint32_t uCount, float* const* ppChannels, uint32_t uLength, bool bFadeIn);
    void Hold(uint32_t uOffset, uint32_t uCount, float* const* ppChannels);

    uint32_t m_uChannels;
    uint32_t m_uFadeOutLength;
    uint32_t m_uHoldLength;
    uint32_t m_uFadeInLength;
    State m_State = State::Idle;
    uint32_t m_uPosition = 0;
    bool m_bBusy = false;
    bool m_bReleased = false;
    bool m_bRestartPending = false;
    bool m_bReleaseAfterRestart = false;
    bool m_bStopped = true;
    SwitchCallback m_SwitchCallback;
    SignalCallback m_SignalCallback;
};

} // namespace DSP
