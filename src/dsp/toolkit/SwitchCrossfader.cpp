/*
 * Replaces a hard switch by a fade-out, a hold and a fade-in, driven as a state machine by
 * Process. Start, EndHold and Stop mostly change state and flags, and Process acts on them sample
 * by sample, running the switch callback where the fade-out ends. m_uPosition counts the samples
 * done in the current phase. While stopped, that is before the first Process and after a Stop, a
 * Start runs the switch directly.
 */
#include "dsp/toolkit/SwitchCrossfader.h"

#include <algorithm>
#include <cmath>

namespace DSP {

SwitchCrossfader::SwitchCrossfader(uint32_t uChannels, uint32_t uFadeOut, uint32_t uHold, uint32_t uFadeIn)
    : m_uChannels(uChannels), m_uFadeOutLength(uFadeOut), m_uHoldLength(uHold), m_uFadeInLength(uFadeIn)
{
}

void SwitchCrossfader::Create(SwitchCrossfader** ppHandle, uint32_t uChannels, uint32_t uFadeOutLength,
                              uint32_t uHoldLength, uint32_t uFadeInLength)
{
    // With a null ppHandle nothing is allocated.
    if (ppHandle)
        *ppHandle = new SwitchCrossfader(uChannels, uFadeOutLength, uHoldLength, uFadeInLength);
}

void SwitchCrossfader::SetSwitchCallback(SwitchCrossfader* pHandle, SwitchCallback callback)
{
    pHandle->m_SwitchCallback = std::move(callback);
}

void SwitchCrossfader::SetSignalCallback(SwitchCrossfader* pHandle, SignalCallback callback)
{
    pHandle->m_SignalCallback = std::move(callback);
}

void SwitchCrossfader::RunSwitch()
{
    // Calling an empty std::function would throw, so a crossfader without a callback just fades.
    if (m_SwitchCallback)
        m_SwitchCallback(this);
}

void SwitchCrossfader::Start(SwitchCrossfader* p)
{
    // No audio has run since creation or the last Stop, so there is nothing to fade.
    if (p->m_bStopped)
    {
        p->RunSwitch();
        return;
    }
    switch (p->m_State)
    {
    case State::Idle:
        p->m_State = State::FadingOut;
        p->m_uPosition = 0;
        p->m_bBusy = true;
        p->m_bReleased = false;
        break;
    case State::FadingOut:
        break; // the switch happens when the fade-out ends
    case State::Holding:
        // The output is already silent or substituted, so the switch runs now. The hold starts
        // over and needs a new EndHold; the flag is cleared before RunSwitch so that the callback
        // may call EndHold itself.
        p->m_uPosition = 0;
        p->m_bBusy = true;
        p->m_bReleased = false;
        p->RunSwitch();
        break;
    case State::FadingIn:
        // The fade-in is completed first; Process then finds the flag in Idle and begins another
        // fade-out.
        p->m_bRestartPending = true;
        break;
    }
}

void SwitchCrossfader::EndHold(SwitchCrossfader* p)
{
    if (p->m_bStopped)
        return;
    // The release belongs to the switch still to come. Set directly, m_bReleased would be
    // overwritten when Process starts that fade-out.
    if (p->m_bRestartPending)
        p->m_bReleaseAfterRestart = true;
    else
        p->m_bReleased = true;
}

void SwitchCrossfader::Stop(SwitchCrossfader* p)
{
    // A switch still waiting for the end of its fade-out is not lost.
    if (p->m_State == State::FadingOut)
        p->RunSwitch();
    p->m_State = State::Idle;
    p->m_bRestartPending = false;
    p->m_bReleaseAfterRestart = false;
    p->m_bStopped = true;
}

void SwitchCrossfader::Fade(uint32_t uOffset, uint32_t uCount, float* const* ppChannels, uint32_t uLength, bool bFadeIn)
{
    // uLength is not zero here: Process calls this only while m_uPosition is below it.
    const float k = 3.1415927f / float(uLength);
    const float* const* ppSignal = m_SignalCallback ? m_SignalCallback(this, uOffset, uCount) : nullptr;
    for (uint32_t i = 0; i < uCount; ++i)
    {
        // Raised cosine: with a length of 4 the fade-out gains are about 1, 0.85, 0.5 and 0.15,
        // and the fade-in gains 0, 0.15, 0.5 and 0.85.
        const float fCos = 0.5f * std::cos(float(m_uPosition + i) * k);
        const float g = bFadeIn ? 0.5f - fCos : 0.5f + fCos;
        for (uint32_t c = 0; c < m_uChannels; ++c)
        {
            float& out = ppChannels[c][uOffset + i];
            if (ppSignal)
            {
                // The substitute is indexed from i because the callback was already given uOffset.
                // At g = 1 the output is the path itself, at g = 0 the substitute.
                const float h = ppSignal[c][i];
                out = h + (out - h) * g;
            }
            else
                out *= g;
        }
    }
    m_uPosition += uCount;
}

void SwitchCrossfader::Hold(uint32_t uOffset, uint32_t uCount, float* const* ppChannels)
{
    // m_uPosition is left to Process, which advances it only after the release.
    const float* const* ppSignal = m_SignalCallback ? m_SignalCallback(this, uOffset, uCount) : nullptr;
    for (uint32_t c = 0; c < m_uChannels; ++c)
    {
        float* pOut = ppChannels[c] + uOffset;
        if (ppSignal)
            std::copy(ppSignal[c], ppSignal[c] + uCount, pOut);
        else
            std::fill(pOut, pOut + uCount, 0.0f);
    }
}

void SwitchCrossfader::Process(SwitchCrossfader* p, uint32_t uCount, float* const* ppChannels)
{
    p->m_bStopped = false;
    uint32_t uOffset = 0;
    // A block can cross several phases: with lengths 4, 2 and 4 and the release already given, 16
    // samples become 4 fading out, 2 held, 4 fading in and 6 untouched.
    while (uOffset < uCount)
    {
        const uint32_t uRemaining = uCount - uOffset;
        switch (p->m_State)
        {
        case State::Idle:
            if (!p->m_bRestartPending)
                return; // the rest of the block passes untouched
            p->m_bRestartPending = false;
            p->m_State = State::FadingOut;
            p->m_uPosition = 0;
            p->m_bBusy = true;
            p->m_bReleased = p->m_bReleaseAfterRestart;
            p->m_bReleaseAfterRestart = false;
            break;
        case State::FadingOut:
            if (p->m_uPosition < p->m_uFadeOutLength)
            {
                const uint32_t m = std::min(uRemaining, p->m_uFadeOutLength - p->m_uPosition);
                p->Fade(uOffset, m, ppChannels, p->m_uFadeOutLength, false);
                uOffset += m;
            }
            // Tested in the same pass, so the switch runs in the block holding the last faded
            // sample; a zero length gets here without calling Fade. m_bReleased is not cleared, so
            // an EndHold given during the fade-out counts.
            if (p->m_uPosition >= p->m_uFadeOutLength)
            {
                p->m_uPosition = 0;
                p->m_bBusy = true;
                p->m_State = State::Holding;
                p->RunSwitch();
            }
            break;
        case State::Holding:
            if (p->m_bReleased && p->m_uPosition >= p->m_uHoldLength)
            {
                p->m_uPosition = 0;
                p->m_bBusy = true;
                p->m_State = State::FadingIn;
            }
            else
            {
                // Until the release the rest of the block is held and the position stays put, so
                // the hold length counts from EndHold, or from the start of the hold if that came
                // earlier.
                const uint32_t c = p->m_bReleased ? std::min(uRemaining, p->m_uHoldLength - p->m_uPosition) : uRemaining;
                p->Hold(uOffset, c, ppChannels);
                if (p->m_bReleased)
                    p->m_uPosition += c;
                uOffset += c;
            }
            break;
        case State::FadingIn:
            if (p->m_uPosition < p->m_uFadeInLength)
            {
                const uint32_t m = std::min(uRemaining, p->m_uFadeInLength - p->m_uPosition);
                p->Fade(uOffset, m, ppChannels, p->m_uFadeInLength, true);
                uOffset += m;
            }
            if (p->m_uPosition >= p->m_uFadeInLength)
            {
                p->m_bBusy = false;
                p->m_State = State::Idle;
            }
            break;
        }
    }
}

void SwitchCrossfader::Destroy(SwitchCrossfader* pHandle)
{
    delete pHandle;
}

} // namespace DSP
