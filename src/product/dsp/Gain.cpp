/*
 * Applies input, output or bypass gain to mono or stereo blocks and smooths changes. Parameter
 * callbacks turn decibels into linear factors and set a stage's targets; OnProcess takes the stage
 * selected by m_nStage, advances its start value to the target and has ApplyChannel multiply the
 * samples. Each stage keeps its own start, so processing one does not disturb the ramps of the
 * others.
 */
#include "product/dsp/Gain.h"

#include "dsp/simd/FrameKernels.h"
#include "dsp/toolkit/Decibels.h"

#include <algorithm>
#include <cmath>

namespace DSP {
namespace Gain {

namespace {

const value_range<float> kGainRange(-144.0f, 10.0f);
const value_range<float> kOffsetRange(-30.0f, 30.0f);
const value_range<float> kBypassRange(-20.0f, 10.0f);

} // namespace

Gain::Gain(ElementHost* pHost, ChannelConfig config, const String& sPrefix, float fSampleRate)
    : ElementDispatcher(pHost, String("%1Gain").Arg(sPrefix), config, 0, 0, fSampleRate)
{
    struct FloatEntry {
        const char* pName;
        const value_range<float>* pRange;
        bool bHostNumber7;
    };
    // The row number is at once the parameter index, the slot in m_floats and the index passed to
    // the callback, so the rows must stay in enum order. UpdateLocked and UpdateSeparate also read
    // a row together with the one after it.
    const FloatEntry floats[9] = {{"Gain Input Locked", &kGainRange, true},
                                  {"Gain Input Locked Offset", &kOffsetRange, false},
                                  {"Gain Input Left", &kGainRange, false},
                                  {"Gain Input Right", &kGainRange, true},
                                  {"Gain Output Locked", &kGainRange, true},
                                  {"Gain Output Locked Offset", &kOffsetRange, false},
                                  {"Gain Output Left", &kGainRange, true},
                                  {"Gain Output Right", &kGainRange, true},
                                  {"Bypass Gain", &kBypassRange, false}};
    for (uint32_t i = 0; i < 9; ++i) {
        ParamRegistration r = RegisterFloatParam(i, floats[i].pName, *floats[i].pRange, 0.0f, &m_floats[i],
                                                 [this, i](float f) { OnFloatParamChanged(i, f); });
        r.SetUnits("dB");
        if (floats[i].bHostNumber7)
            r.SetHostNumber(7);
    }
    RegisterBoolParam(kInputLock, "Input Lock", true, &m_bInputLock,
                      [this](bool b) { OnBoolParamChanged(kInputLock, b); });
    RegisterBoolParam(kOutputLock, "Output Lock", true, &m_bOutputLock,
                      [this](bool b) { OnBoolParamChanged(kOutputLock, b); });
    RegisterBoolParam(kAutoBypassGain, "Auto Bypass Gain", false, &m_bAutoBypassGain).ExcludeFromState();
    FinishParamRegistration();

    // Raised-cosine curve from 0 to 1, sampled at the middle of each step, so it is symmetric and
    // touches neither end. A length of 4 would give about 0.038, 0.309, 0.691 and 0.962.
    for (uint32_t i = 0; i < kRampLength; ++i) {
        const float fPosition = float(i) + 0.5f;
        m_ramp[i] = float(0.5 * (1.0 - std::cos(M_PI * double(fPosition) / double(kRampLength))));
    }
}

Gain::~Gain() = default;

// The offset is added in decibels and to the right channel alone: with -6 dB locked and an offset
// of 3 dB, left is about 0.501 and right, at -3 dB, about 0.708.
void Gain::UpdateLocked(bool bOutput)
{
    const uint32_t uBase = bOutput ? kOutputLocked : kInputLocked;
    SideFactors& side = bOutput ? m_output : m_input;
    side.m_fLockedLeft = DecibelsToLinear(m_floats[uBase]);
    side.m_fLockedRight = DecibelsToLinear(m_floats[uBase] + m_floats[uBase + 1]);
}

void Gain::UpdateSeparate(bool bOutput)
{
    const uint32_t uBase = bOutput ? kOutputLeft : kInputLeft;
    SideFactors& side = bOutput ? m_output : m_input;
    side.m_fSeparateLeft = DecibelsToLinear(m_floats[uBase]);
    side.m_fSeparateRight = DecibelsToLinear(m_floats[uBase + 1]);
}

// Only the targets change here; the samples follow at the stage's next OnProcess.
void Gain::SelectTargets(bool bOutput)
{
    const SideFactors& side = bOutput ? m_output : m_input;
    const bool bLocked = bOutput ? m_bOutputLock : m_bInputLock;
    StageGains& stage = m_stages[bOutput ? kStageOutput : kStageInput];
    stage.m_fTargetLeft = bLocked ? side.m_fLockedLeft : side.m_fSeparateLeft;
    stage.m_fTargetRight = bLocked ? side.m_fLockedRight : side.m_fSeparateRight;
}

// The stored values are current when a callback runs; the argument is not needed.
void Gain::OnFloatParamChanged(uint32_t uIndex, float)
{
    switch (uIndex) {
    case kInputLocked:
    case kInputLockedOffset:
    case kOutputLocked:
    case kOutputLockedOffset: {
        const bool bOutput = uIndex >= kOutputLocked;
        UpdateLocked(bOutput);
        SelectTargets(bOutput);
        break;
    }
    case kInputLeft:
    case kInputRight:
    case kOutputLeft:
    case kOutputRight: {
        const bool bOutput = uIndex >= kOutputLocked;
        UpdateSeparate(bOutput);
        SelectTargets(bOutput);
        break;
    }
    case kBypassGain:
        m_fBypassFactor = DecibelsToLinear(m_floats[kBypassGain]);
        m_stages[kStageBypass].m_fTargetLeft = m_stages[kStageBypass].m_fTargetRight = m_fBypassFactor;
        break;
    default:
        break;
    }
}

void Gain::OnBoolParamChanged(uint32_t uIndex, bool)
{
    if (uIndex != kInputLock && uIndex != kOutputLock)
        return;
    const bool bOutput = uIndex == kOutputLock;
    // The separate factors need no refresh, as OnFloatParamChanged updates them whether or not the
    // lock is on.
    UpdateLocked(bOutput);
    SelectTargets(bOutput);
}

// Without a valid start, each stage's next block begins straight at its target instead of ramping
// from a gain used before the reset.
void Gain::OnReset()
{
    for (StageGains& stage : m_stages)
        stage.m_bStartValid = false;
}

void Gain::ApplyChannel(uint32_t uFrames, float* pChannel, float fStart, float fTarget, bool bRamp) const
{
    if (!bRamp) {
        // Also at unity: the multiply is what flushes denormal input to zero.
        Simd::ScaleInPlace(pChannel, uFrames, fTarget);
        return;
    }
    // A block of at least kRampLength frames completes the ramp and holds the target for the rest;
    // a shorter one has no rest, since m is then uFrames.
    const uint32_t m = std::min(uFrames, kRampLength);
    const float fDelta = fTarget - fStart;
    if (m == kRampLength) {
        for (uint32_t i = 0; i < m; ++i)
            pChannel[i] *= fStart + m_ramp[i] * fDelta;
    } else {
        // Too short for the table: linear, ending one step short of the
        // target, which the next call applies.
        const float fStep = fDelta / float(m);
        // From 1.0 to 0.0 over 4 frames, the gains are 1.0, 0.75, 0.5 and 0.25.
        for (uint32_t i = 0; i < m; ++i)
            pChannel[i] *= fStart + fStep * float(i);
    }
    if (uFrames > m)
        Simd::ScaleInPlace(pChannel + m, uFrames - m, fTarget);
}

void Gain::OnProcess(uint32_t uFrames, float** ppChannels)
{
    const uint32_t uChannels = GetChannelCount();
    if (uChannels < 1 || uChannels > 2 || ppChannels == nullptr)
        return;
    if (m_nStage < kStageInput || m_nStage > kStageBypass)
        return;
    StageGains& stage = m_stages[m_nStage];
    const bool bWasValid = stage.m_bStartValid;
    const float fStartLeft = stage.m_fStartLeft;
    const float fStartRight = stage.m_fStartRight;
    stage.m_fStartLeft = stage.m_fTargetLeft;
    stage.m_fStartRight = stage.m_fTargetRight;
    stage.m_bStartValid = true;

    // One flag serves both channels: if only one gain moved, the other channel ramps over a
    // difference of 0, which is a constant gain.
    const bool bRamp =
        bWasValid && (stage.m_fTargetLeft != fStartLeft || stage.m_fTargetRight != fStartRight);
    // A steady input or output gain on the marked block is only noted and the samples stay
    // unchanged, so the kept factors still have to be applied to them. A ramp cannot be expressed
    // as one factor per channel and is therefore applied here.
    if (m_nStage != kStageBypass && m_pDeferBlock != nullptr && m_pDeferBlock == ppChannels[0] &&
        uFrames == m_uDeferFrames && !bRamp) {
        m_uSteadyChannels = uChannels;
        m_fKeptLeft = stage.m_fTargetLeft;
        m_fKeptRight = stage.m_fTargetRight;
        return;
    }
    ApplyChannel(uFrames, ppChannels[0], fStartLeft, stage.m_fTargetLeft, bRamp);
    if (uChannels == 2)
        ApplyChannel(uFrames, ppChannels[1], fStartRight, stage.m_fTargetRight, bRamp);
}

} // namespace Gain
} // namespace DSP
