/*
 * Runs one repeating pulse and hands its phase and alpha to the registered clients. The first
 * AddClient enters a phase through EnterPhase, which starts a value animation; its steps arrive in
 * OnAnimationValueChanged and its end in OnPhaseFinished, which enters the next phase. This goes
 * on until the last RemoveClient stops the cycle.
 */
#include "ui/widgets/PulseOverlayTimer.h"

#include "ui/core/Frame.h"
#include "ui/core/WindowAnimator.h"

#include <cmath>

namespace UI {

PulseOverlayTimer::PulseOverlayTimer(Frame* pFrame, Window* pParent, const String& name)
    : Window(pFrame, pParent, name)
{
}

// The Frame drops the window's animations when it goes.
PulseOverlayTimer::~PulseOverlayTimer() = default;

// The result points into m_vecClients and goes stale once a client is added or removed, so callers
// use it at once and do not keep it.
const PulseOverlayTimer::ClientEntry* PulseOverlayTimer::FindClient(const PulseOverlayTimerClient* pClient) const
{
    for (const ClientEntry& entry : m_vecClients) {
        if (entry.m_pClient == pClient)
            return &entry;
    }
    return nullptr;
}

void PulseOverlayTimer::AddClient(PulseOverlayTimerClient* pClient, bool bStartLow)
{
    if (!pClient || FindClient(pClient))
        return;
    // Joining during kHoldOn needs no wait, because the shared alpha is already 255 there.
    const bool bWaiting =
        !m_vecClients.empty() && (m_nPhase == kFadeOut || m_nPhase == kHoldOff || m_nPhase == kFadeIn);
    m_vecClients.push_back(ClientEntry{pClient, bWaiting});
    if (m_vecClients.size() == 1)
        EnterPhase(bStartLow ? kHoldOff : kHoldOn);
}

void PulseOverlayTimer::RemoveClient(PulseOverlayTimerClient* pClient)
{
    for (auto it = m_vecClients.begin(); it != m_vecClients.end(); ++it) {
        if (it->m_pClient != pClient)
            continue;
        m_vecClients.erase(it);
        if (m_vecClients.empty()) {
            // A running animation left in place would go on writing m_uAlpha after the stop.
            GetFrame()->GetAnimator().CancelAnimationsWithTag(kAnimationTag);
            EnterPhase(kStopped);
        }
        return;
    }
}

void PulseOverlayTimer::SetPulseEnabled(bool bEnabled)
{
    if (bEnabled == m_bPulseEnabled)
        return;
    m_bPulseEnabled = bEnabled;
    NotifyClients();
}

int32_t PulseOverlayTimer::GetPhase(const PulseOverlayTimerClient* pClient) const
{
    if (m_nPhase == kStopped)
        return kStopped;
    if (!m_bPulseEnabled)
        return kHoldOff;
    const ClientEntry* pEntry = FindClient(pClient);
    if (pEntry && pEntry->m_bWaiting)
        return kHoldOn;
    return m_nPhase;
}

uint8_t PulseOverlayTimer::GetAlpha(const PulseOverlayTimerClient* pClient) const
{
    if (m_nPhase == kStopped)
        return 0;
    if (!m_bPulseEnabled)
        return 255;
    const ClientEntry* pEntry = FindClient(pClient);
    if (pEntry && pEntry->m_bWaiting)
        return 255;
    return m_uAlpha;
}

void PulseOverlayTimer::NotifyClients()
{
    // A client may leave or join from its notification.
    const std::vector<ClientEntry> vClients = m_vecClients;
    for (const ClientEntry& entry : vClients) {
        // The loop walks a copy, so this client may have left during an earlier call; its pointer
        // is used only after this check. One that joined meanwhile is not in the copy and gets no
        // call in this round.
        if (!FindClient(entry.m_pClient))
            continue;
        if (!m_bPulseEnabled)
            entry.m_pClient->OnPulse(kHoldOff, 0);
        else if (entry.m_bWaiting && m_nPhase != kStopped)
            entry.m_pClient->OnPulse(kHoldOn, 255);
        else
            entry.m_pClient->OnPulse(m_nPhase, m_uAlpha);
    }
}

void PulseOverlayTimer::EnterPhase(int32_t nPhase)
{
    if (nPhase == m_nPhase)
        return;
    m_nPhase = nPhase;
    if (nPhase == kStopped) {
        m_uAlpha = 0;
    } else {
        // A hold animates between equal ends, 255 to 255 or 0 to 0, and so acts as a plain 500 ms
        // timer. kFadeOut runs from 255 to 0 and kFadeIn from 0 to 255.
        const bool bStartHigh = nPhase == kHoldOn || nPhase == kFadeOut;
        const bool bEndHigh = nPhase == kHoldOn || nPhase == kFadeIn;
        m_uAlpha = bStartHigh ? 255 : 0;
        // Waiting clients were shown 255, which is also where the fade-out starts, so they fall
        // into step here without a jump.
        if (nPhase == kFadeOut) {
            for (ClientEntry& entry : m_vecClients)
                entry.m_bWaiting = false;
        }
        // Forced: the pulse runs even with window animations switched off.
        GetFrame()->GetAnimator().AnimateValue(kAnimationTag, this, kPhaseDuration, bStartHigh ? 255.0f : 0.0f,
                                               bEndHigh ? 255.0f : 0.0f, checked_value<unsigned>(),
                                               [this]() { OnPhaseFinished(); }, true);
    }
    NotifyClients();
}

void PulseOverlayTimer::OnPhaseFinished()
{
    switch (m_nPhase) {
    case kHoldOn:
        EnterPhase(kFadeOut);
        break;
    case kFadeOut:
        EnterPhase(kHoldOff);
        break;
    case kHoldOff:
        EnterPhase(kFadeIn);
        break;
    case kFadeIn:
        EnterPhase(kHoldOn);
        break;
    default:
        break;
    }
}

void PulseOverlayTimer::OnAnimationValueChanged()
{
    const float fValue = std::round(m_fAnimationValue);
    // Clamped before the cast, since converting a float outside the range of uint8_t is undefined.
    // 127.6 gives 128, 300 gives 255, and NaN fails the first test and gives 0.
    m_uAlpha = static_cast<uint8_t>(fValue >= 0.0f ? (fValue > 255.0f ? 255.0f : fValue) : 0.0f);
    NotifyClients();
}

} // namespace UI
