/*
 * Turns named parameters and the host's tempo into calls on a DelayImpl, which does the audio
 * work. Parameter callbacks pass a value straight on or, for the gains and the delay time,
 * recompute from m_params; UpdateDelayTime serves the delay, sync switch, ratio and tempo alike.
 * Blocks reach the DelayImpl only while neither Bypass nor Solo Mute is on. Where a thread ID is
 * given, 0 is the processing side and 1 the UI side.
 */
#include "dsp/delay/Delay.h"

#include "dsp/delay/DelayControllerSet.h"

#include <algorithm>
#include <cmath>

namespace DSP {
namespace ScrallElements {
namespace Delay {

namespace {

const value_range<float> kGainRange(-30.0f, 0.0f);
// Both limits also go to the DelayImpl, whose memory holds twice the maximum: 192,000 frames plus
// a few at 48 kHz.
const value_range<float> kDelayRange(0.1f, 2000.0f);
const value_range<float> kFeedbackRange(0.0f, 200.0f);

const char* const kModeNames[] = {"Tape", "Tape/Tube", "Analog", "Lo-fi Digital", "Broken Bit", "Digital"};

// The order must match kSyncQuarterNotes: index 9, "8 (.)", is 0.75 quarter notes.
const char* const kSyncRatioNames[Delay::kSyncRatioCount] = {
    "64 (.)", "64",    "64 (T)", "32 (.)", "32", "32 (T)", "16 (.)", "16", "16 (T)", "8 (.)", "8",
    "8 (T)",  "4 (.)", "4",      "4 (T)",  "2 (.)", "2",  "2 (T)",  "1",  "2x",     "4x",    "8x"};

// Quarter notes per ratio; the thirds are their single-precision values.
const float kSyncQuarterNotes[Delay::kSyncRatioCount] = {
    0.09375f, 0.0625f, 1.0f / 24.0f, 0.1875f, 0.125f, 1.0f / 12.0f, 0.375f, 0.25f, 1.0f / 6.0f, 0.75f, 0.5f,
    1.0f / 3.0f, 1.5f, 1.0f, 2.0f / 3.0f, 3.0f, 2.0f, 4.0f / 3.0f, 4.0f, 8.0f, 16.0f, 32.0f};

// The level in percent of a gain in dB: silent at the range's minimum, which
// views show as minus infinity.
float GainPercent(float fDb)
{
    // The bottom of the range becomes silence instead of its true level: -30 dB would be about 3.2
    // percent, while -6 dB gives about 50.1.
    if (fDb <= kGainRange.m_min || fDb < -400.0f)
        return 0.0f;
    return static_cast<float>(std::pow(10.0, double(fDb) / 20.0) * 100.0);
}

float EntryOr(float fEntry, float fFallback)
{
    return std::isfinite(fEntry) ? fEntry : fFallback;
}

value_range<float> RangeOr(float fMin, float fMax, const value_range<float>& fallback)
{
    // One bad end discards both, so a given limit is never paired with a fallback one; equal ends
    // are accepted.
    if (std::isfinite(fMin) && std::isfinite(fMax) && fMin <= fMax)
        return value_range<float>(fMin, fMax);
    return fallback;
}

} // namespace

DelayDefaults Delay::MakeDefaults(const DelaySettings& s)
{
    DelayDefaults d;
    const float fMode = s[0];
    // The bounds are tested before the cast because converting a NaN or an out-of-range float to
    // an integer is undefined; those become mode 0.
    d.m_uMode = fMode > 0.0f && fMode < float(DelayImpl::kModeCount) ? static_cast<uint32_t>(fMode + 0.5f) : 0;
    // Rounding can pass the end: with six modes, 5.7 is below 6 but rounds to 6, which this brings
    // back to 5.
    d.m_uMode = std::min(d.m_uMode, DelayImpl::kModeCount - 1);
    d.m_fDryPercent = EntryOr(s[1], d.m_fDryPercent);
    d.m_fWetPercent = EntryOr(s[2], d.m_fWetPercent);
    d.m_fLowCutHz = EntryOr(s[3], d.m_fLowCutHz);
    d.m_fLowQ = EntryOr(s[4], d.m_fLowQ);
    d.m_fHighCutHz = EntryOr(s[5], d.m_fHighCutHz);
    d.m_fHighQ = EntryOr(s[6], d.m_fHighQ);
    d.m_fDelayMs = EntryOr(s[7], d.m_fDelayMs);
    d.m_fFeedbackPercent = EntryOr(s[8], d.m_fFeedbackPercent);
    d.m_fAmount = EntryOr(s[9], d.m_fAmount);
    d.m_fSpread = EntryOr(s[10], d.m_fSpread);
    d.m_CutoffRange = RangeOr(s[15], s[16], d.m_CutoffRange);
    d.m_QRange = RangeOr(s[17], s[18], d.m_QRange);
    d.m_AmountRange = RangeOr(s[27], s[28], d.m_AmountRange);
    d.m_SpreadRange = RangeOr(s[29], s[30], d.m_SpreadRange);
    return d;
}

double Delay::GetSyncQuarterNotes(uint32_t uRatio)
{
    return uRatio < kSyncRatioCount ? double(kSyncQuarterNotes[uRatio]) : 1.0;
}

Delay::Delay(ElementHost* pHost, ChannelConfig config, const DelayDefaults& defaults, float fSampleRate)
    : ElementDispatcher(pHost, "Delay", config, 0, 0, fSampleRate)
{
    m_pImpl = std::make_unique<Impl>(GetChannelCount(), defaults, fSampleRate, kDelayRange.m_min,
                                     kDelayRange.m_max);
    RegisterParams(defaults);
}

Delay::Delay(ElementHost* pHost, ChannelConfig config, const DelaySettings& settings, float fSampleRate)
    : Delay(pHost, config, MakeDefaults(settings), fSampleRate)
{
}

void Delay::RegisterParams(const DelayDefaults& defaults)
{
    // The callbacks keep this raw pointer, so m_pImpl must be set before registration and not be
    // replaced while the element lives.
    Impl* pImpl = m_pImpl.get();
    // This callback ignores its argument and reads m_params, so the storage must be written before
    // it runs.
    RegisterFloatParam(kDryGain, "Dry Gain", kGainRange, 0.0f, &m_params.m_fDryGainDb,
                       [this](float) { m_pImpl->SetDryPercent(GainPercent(m_params.m_fDryGainDb)); })
        .SetUnits("dB")
        .SetMinusInfAtMinimum();
    RegisterFloatParam(kWetGain, "Wet Gain", kGainRange, -30.0f, &m_params.m_fWetGainDb,
                       [this](float) { m_pImpl->SetWetPercent(GainPercent(m_params.m_fWetGainDb)); })
        .SetUnits("dB")
        .SetMinusInfAtMinimum();
    // The empty checked_value leaves the filter's other setting as the DelayImpl holds it, so
    // cutoff and Q change independently.
    RegisterFloatParam(kLowCutoff, "Low Cutoff", defaults.m_CutoffRange, defaults.m_fLowCutHz, &m_params.m_fLowCutHz,
                       [pImpl](float f) { pImpl->SetLowCut(f, checked_value<float>()); });
    RegisterFloatParam(kLowQ, "Low Q", defaults.m_QRange, 0.79f, &m_params.m_fLowQ,
                       [pImpl](float f) { pImpl->SetLowCut(checked_value<float>(), f); });
    RegisterFloatParam(kHighCutoff, "High Cutoff", defaults.m_CutoffRange, defaults.m_fHighCutHz,
                       &m_params.m_fHighCutHz, [pImpl](float f) { pImpl->SetHighCut(f, checked_value<float>()); });
    RegisterFloatParam(kHighQ, "High Q", defaults.m_QRange, 0.79f, &m_params.m_fHighQ,
                       [pImpl](float f) { pImpl->SetHighCut(checked_value<float>(), f); });
    RegisterFloatParam(kDelay, "Delay", kDelayRange, defaults.m_fDelayMs, &m_params.m_fDelayMs,
                       [this](float) { UpdateDelayTime(); });
    RegisterFloatParam(kFeedback, "Feedback", kFeedbackRange, defaults.m_fFeedbackPercent,
                       &m_params.m_fFeedbackPercent, [pImpl](float f) { pImpl->SetFeedbackPercent(f); });
    RegisterFloatParam(kScrall, "Scrall", defaults.m_AmountRange, defaults.m_fAmount, &m_params.m_fAmount,
                       [pImpl](float f) { pImpl->SetAmount(f); });
    RegisterFloatParam(kSpread, "Spread", defaults.m_SpreadRange, defaults.m_fSpread, &m_params.m_fSpread,
                       [pImpl](float f) { pImpl->SetSpread(f); });
    RegisterBoolParam(kHostTempoSync, "Host Tempo Sync", false, &m_params.m_bHostTempoSync,
                      [this](bool) { UpdateDelayTime(); });
    RegisterBoolParam(kBypass, "Bypass", true, &m_params.m_bBypass, [pImpl](bool b) { pImpl->SetBypass(b); });
    RegisterBoolParam(kSoloMute, "Solo Mute", false, &m_params.m_bSoloMute,
                      [pImpl](bool b) { pImpl->SetSoloMute(b); })
        .ExcludeFromState();
    RegisterEnumParam(kDistortionMode, "Distortion Mode", value_range<unsigned int>(0, DelayImpl::kModeCount - 1), 0,
                      kModeNames, &m_params.m_uMode, [pImpl](unsigned int u) { pImpl->SetMode(u); });
    RegisterEnumParam(kHostTempoSyncRatio, "Host Tempo Sync Ratio", value_range<unsigned int>(0, kSyncRatioCount - 1),
                      9, kSyncRatioNames, &m_params.m_uSyncRatio, [this](unsigned int) { UpdateDelayTime(); });
    FinishParamRegistration();
}

void Delay::UpdateDelayTime()
{
    double dMs = m_params.m_fDelayMs;
    // A quarter note lasts 60000 / tempo ms: at 120 with ratio 9, 500 * 0.75 = 375 ms. kDelayRange
    // does not limit a synced time; ratio 21 asks for 16000 ms, which the DelayImpl holds to about
    // 4000.
    if (m_params.m_bHostTempoSync)
        dMs = 60000.0 / m_dHostTempo * GetSyncQuarterNotes(m_params.m_uSyncRatio);
    // The processing keeps the time, wow included, inside its memory.
    m_pImpl->SetDelayMs(static_cast<float>(dMs));
}

void Delay::SetHostTempo(checked_value<double> tempo)
{
    // The tempo is a divisor in UpdateDelayTime, hence the test above 0. A good one is stored even
    // with sync off, so switching sync on later starts from the newest tempo.
    if (!tempo.m_bValid || !std::isfinite(tempo.m_val) || !(tempo.m_val > 0.0) || tempo.m_val == m_dHostTempo)
        return;
    m_dHostTempo = tempo.m_val;
    UpdateDelayTime();
}

std::pair<float, float> Delay::TakePeaks()
{
    return m_pImpl->TakePeaks();
}

bool Delay::IsEnabled(ElementThreadID threadID) const
{
    return !GetBoolParam(threadID, kBypass) && !GetBoolParam(threadID, kSoloMute);
}

void Delay::OnReset()
{
    m_pImpl->ResetProcessing();
}

void Delay::OnProcess(uint32_t uFrames, float** ppChannels)
{
    // When skipped, ppChannels stays untouched and the input passes through, for Solo Mute too.
    // Old echoes do not resume afterwards, as the DelayImpl clears its memory when either switch
    // turns on.
    if (IsEnabled(0))
        m_pImpl->Process(uFrames, ppChannels);
}

std::vector<BiquadCoefficients> Delay::GetLowCutBiquads() const
{
    std::vector<BiquadCoefficients> sections(1);
    // The same design call as in DelayImpl::SetLowCut, so the drawn curve shows the filter's
    // target; m_params is left to the processing side.
    sections[0].SetHighPass(GetSampleRate(), GetFloatParam(1, kLowCutoff), GetFloatParam(1, kLowQ));
    return sections;
}

std::vector<BiquadCoefficients> Delay::GetHighCutBiquads() const
{
    std::vector<BiquadCoefficients> sections(1);
    sections[0].SetLowPass(GetSampleRate(), GetFloatParam(1, kHighCutoff), GetFloatParam(1, kHighQ));
    return sections;
}

Controller::ControllerSet* Delay::CreateControllerSet()
{
    // The set finds its filter controllers by parameter name, such as "Low Cutoff", so renaming
    // one in RegisterParams means changing it there too.
    return new Controller::Delay::ControllerSet(this);
}

} // namespace Delay
} // namespace ScrallElements
} // namespace DSP
