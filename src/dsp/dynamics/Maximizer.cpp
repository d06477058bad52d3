#include "dsp/dynamics/Maximizer.h"

#include "dsp/meters/GainReductionMonitor.h"
#include "base/primitives/VecMath.h"
#include "dsp/simd/LimiterKernels.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace DSP {
namespace Shared {
namespace Maximizer {

namespace {

const char* const kModeNames[] = {"Soft", "Hard"};
const char* const kThresholdMeterModeNames[] = {"Histogram", "Gain Reduction"};
const char* const kDrawModeNames[] = {"Attached", "Detached"};
const char* const kMeterViewNames[] = {"Mini-Spectrum", "Gain Reduction"};

const value_range<float> kLevelRange(-20.0f, 0.0f);
const value_range<float> kTimeRange(10.0f, 500.0f);
const value_range<unsigned int> kTwoValues(0, 1);

constexpr double kLookaheadSeconds = 0.004535;

float DecibelsToGain(float fDb)
{
    return fDb < -400.0f ? 0.0f : std::pow(10.0f, fDb / 20.0f);
}

// One-pole coefficient for a time constant of fMs * rate / 2000 samples.
float TimeCoefficient(float fMs, float fSampleRate)
{
    if (!(fMs > 0.0f))
        return 0.0f;
    return static_cast<float>(std::exp(-1000.0 / double(fMs) / (0.5 * double(fSampleRate))));
}

uint32_t LookaheadLength(float fSampleRate)
{
    const double dLength = std::floor(double(fSampleRate) * kLookaheadSeconds + 0.5);
    // At least one slot, so that the rings exist at any rate.
    return dLength < 1.0 ? 1u : static_cast<uint32_t>(dLength);
}

// One frame of the envelope's fall, 0 once it is negligible.
inline float Decay(float v, float fDecay)
{
    return v > 1e-9f ? v * fDecay : 0.0f;
}

// The peak envelope over n frames of peaks, in place: e = max(p, Decay(e))
// per frame, which is what rising to a larger peak and falling otherwise
// come to. Answers the last envelope.
float FollowEnvelope(float* pLevels, uint32_t n, float e, float fDecay)
{
    uint32_t k = 0;
    // Four frames a step. Decay is monotonic, so it commutes with the
    // maximum exactly: each frame's envelope is the larger of the group's
    // own peaks decayed since (a chain outside the serial one) and of the
    // envelope before the group decayed as often; only those four decays
    // stay in the serial chain.
    for (; k + 4 <= n; k += 4) {
        float* p = pLevels + k;
        const float a0 = p[0];
        const float a1 = std::max(p[1], Decay(a0, fDecay));
        const float a2 = std::max(p[2], Decay(a1, fDecay));
        const float a3 = std::max(p[3], Decay(a2, fDecay));
        float e1 = e * fDecay, e2 = e1 * fDecay, e3 = e2 * fDecay;
        float e4;
        if (e3 > 1e-9f) {
            // Above the floor every step multiplies.
            e4 = e3 * fDecay;
        } else {
            e1 = Decay(e, fDecay);
            e2 = Decay(e1, fDecay);
            e3 = Decay(e2, fDecay);
            e4 = Decay(e3, fDecay);
        }
        p[0] = std::max(a0, e1);
        p[1] = std::max(a1, e2);
        p[2] = std::max(a2, e3);
        p[3] = e = std::max(a3, e4);
    }
    for (; k < n; ++k)
        pLevels[k] = e = std::max(pLevels[k], Decay(e, fDecay));
    return e;
}

} // namespace

Maximizer::Maximizer(ElementHost* pHost, ChannelConfig config, std::pair<bool, bool> defaults, float fSampleRate)
    : ElementDispatcher(pHost, "Maximizer", config, 0, 0, fSampleRate),
      m_profiler(String("Maximizer Element"), checked_value<int>(2), checked_value<float>(fSampleRate),
                 checked_value<String>()),
      m_uChannels(GetChannelCount()),
      m_uLookahead(LookaheadLength(fSampleRate)),
      m_fEnvelopeDecay(static_cast<float>(std::pow(0.03, 1.0 / (0.05 * double(fSampleRate)))))
{
    m_pGainReductionMonitor = std::make_unique<GainReductionMonitor::GainReductionMonitor>(
        pHost, 1, m_uChannels, 1000, static_cast<uint32_t>(fSampleRate), 4.0f, 0, 0);
    m_envelope.assign(m_uChannels, 0.0f);
    m_gain.assign(m_uChannels, 1.0f);
    m_delay.assign(m_uChannels, std::vector<float>(m_uLookahead - 1 + kDelayChunks * kGainChunk, 0.0f));
    m_gainWindows.resize(m_uChannels);
    for (GainWindow& window : m_gainWindows)
        window.SetLength(m_uLookahead);
    m_monitorGains.assign(m_uChannels, std::vector<float>(kGainChunk, 1.0f));
    m_unityMonitorFrames.assign(m_uChannels, kGainChunk);
    m_peaks.assign(kGainChunk, 0.0f);
    m_envelopeRises.resize(kGainChunk + 1);
    for (uint32_t j = 0; j <= kGainChunk; ++j) {
        const double dRise = std::pow(double(m_fEnvelopeDecay), -double(j));
        m_envelopeRises[j] = dRise < double(std::numeric_limits<float>::max()) ? static_cast<float>(dRise)
                                                                               : std::numeric_limits<float>::infinity();
    }
    m_windowGains.assign(kGainChunk, 1.0f);
    m_chunk.assign(m_uChannels, nullptr);

    PostCommand(m_pGainReductionMonitor->GetCommand());

    // The one-pole coefficient of a time constant of half the lookahead.
    m_fLookaheadCoeff = static_cast<float>(std::exp(-2.0 / double(m_uLookahead)));
    m_fLookaheadComplement = 1.0f - m_fLookaheadCoeff;

    RegisterParams(defaults.first, defaults.second);
}

Maximizer::~Maximizer() = default;

void Maximizer::RegisterParams(bool bBypass, bool bZeroLatency)
{
    RegisterFloatParam(kThreshold, "Threshold", kLevelRange, 0.0f, &m_fThresholdDb,
                       [this](float) {
                           m_fThresholdGain = DecibelsToGain(m_fThresholdDb);
                           UpdateOutputGain();
                       })
        .SetUnits("dB")
        .SetHostNumber(12);
    RegisterFloatParam(kMargin, "Margin", kLevelRange, 0.0f, &m_fMarginDb, [this](float) { UpdateOutputGain(); })
        .SetUnits("dB")
        .SetHostNumber(7);
    RegisterFloatParam(kAttack, "Attack", kTimeRange, 100.0f, &m_fAttackMs, [this](float) {
        m_fAttackCoeff = TimeCoefficient(m_fAttackMs, GetSampleRate());
        m_fAttackComplement = 1.0f - m_fAttackCoeff;
    }).SetUnits("ms");
    RegisterFloatParam(kRelease, "Release", kTimeRange, 100.0f, &m_fReleaseMs,
                       [this](float) {
                           m_fReleaseCoeff = TimeCoefficient(m_fReleaseMs, GetSampleRate());
                           m_fReleaseComplement = 1.0f - m_fReleaseCoeff;
                       })
        .SetUnits("ms")
        .SetHostNumber(20);
    RegisterBoolParam(kBypass, "Bypass", bBypass, &m_bBypass, [this](bool) { OnEnableChanged(); });
    RegisterBoolParam(kSoloMute, "Solo Mute", false, &m_bSoloMute, [this](bool) { OnEnableChanged(); });
    RegisterBoolParam(kStereoLink, "Stereo Link", true, &m_bStereoLink);
    RegisterBoolParam(kZeroLatency, "Zero Latency", bZeroLatency, &m_bZeroLatency,
                      [this](bool) { GetHost()->LatencyChanged(0); })
        .StoreInPreferences();
    RegisterEnumParam(kThresholdMeterMode, "Threshold Meter Mode", kTwoValues, 1, kThresholdMeterModeNames,
                      &m_uThresholdMeterMode)
        .StoreInPreferences();
    RegisterEnumParam(kGainReductionDrawMode, "Gain Reduction Draw Mode", kTwoValues, 1, kDrawModeNames,
                      &m_uGainReductionDrawMode)
        .StoreInPreferences();
    RegisterEnumParam(kMode, "Mode", kTwoValues, kHard, kModeNames, &m_uMode, [this](unsigned int) {
        ForceReset();
        GetHost()->LatencyChanged(0);
    });
    RegisterEnumParam(kMeterView, "Meter View", kTwoValues, 1, kMeterViewNames, &m_uMeterView);
    FinishParamRegistration();
}

void Maximizer::UpdateOutputGain()
{
    m_fOutputGain = DecibelsToGain(m_fMarginDb - m_fThresholdDb);
}

void Maximizer::OnEnableChanged()
{
    GetHost()->LatencyChanged(0);
    // A re-enabled limiter starts from unity gain and a silent delay.
    if (!IsEnabled(0))
        OnReset();
}

bool Maximizer::IsEnabled(ElementThreadID threadID) const
{
    if (threadID == 0)
        return !m_bBypass && !m_bSoloMute;
    return !GetBoolParam(threadID, kBypass) && !GetBoolParam(threadID, kSoloMute);
}

uint32_t Maximizer::ComputeLatency(ElementThreadID threadID)
{
    if (!IsEnabled(threadID) || GetBoolParam(threadID, kZeroLatency))
        return 0;
    return m_uLookahead - 1;
}

uint32_t Maximizer::ComputeMaximumLatency()
{
    return m_uLookahead - 1;
}

bool Maximizer::ShouldProcess()
{
    return IsEnabled(0);
}

void Maximizer::OnReset()
{
    std::fill(m_gain.begin(), m_gain.end(), 1.0f);
    std::fill(m_envelope.begin(), m_envelope.end(), 0.0f);
    for (std::vector<float>& delay : m_delay)
        std::fill(delay.begin(), delay.end(), 0.0f);
    m_uDelayStart = 0;
    for (GainWindow& window : m_gainWindows)
        window.Clear();
}

void Maximizer::OnProcess(uint32_t uFrames, float** ppChannels)
{
    ProfiledBuffer timed(&m_profiler, uFrames);
    if (!IsEnabled(0) || ppChannels == nullptr || m_uChannels == 0)
        return;

    m_pGainReductionMonitor->RecordInput(uFrames, ppChannels, 0);
    for (uint32_t uDone = 0; uDone < uFrames;) {
        const uint32_t n = std::min(kGainChunk, uFrames - uDone);
        for (uint32_t c = 0; c < m_uChannels; ++c)
            m_chunk[c] = ppChannels[c] + uDone;
        ProcessChunk(n, m_chunk.data());
        uDone += n;
    }
    m_pGainReductionMonitor->RecordOutput(uFrames, ppChannels, 0);
}

void Maximizer::ProcessChunk(uint32_t uFrames, float** ppChannels)
{
    const bool bLink = m_bStereoLink;
    const bool bHard = m_uMode == kHard;
    const bool bZeroLatency = m_bZeroLatency;
    const float fTheta = m_fThresholdGain;
    const float fOutputGain = m_fOutputGain;
    const float fDecay = m_fEnvelopeDecay;
    const float fSmooth = bHard ? m_fLookaheadCoeff : m_fAttackCoeff;
    const float fSmoothComplement = bHard ? m_fLookaheadComplement : m_fAttackComplement;
    const float fRelease = m_fReleaseCoeff;
    const float fReleaseComplement = m_fReleaseComplement;
    const uint32_t uHistory = m_uLookahead - 1;
    const uint32_t C = m_uChannels;
    float* const pPeaks = m_peaks.data();
    float* const pWindowGains = m_windowGains.data();
    if (m_uDelayStart + uFrames > kDelayChunks * kGainChunk) {
        for (std::vector<float>& delay : m_delay)
            std::memmove(delay.data(), delay.data() + m_uDelayStart, uHistory * sizeof(float));
        m_uDelayStart = 0;
    }

    for (uint32_t j = 0; j < (bLink ? 1 : C); ++j) {
        // A linked peak is the largest over every channel, so that no channel
        // leaves above the ceiling. NaN and infinite samples are left out:
        // they would hold the envelope, and the gain, forever.
        const uint32_t uFirst = bLink ? 0 : j;
        const uint32_t uLast = bLink ? C : j + 1;
        const float fChunkPeak = Simd::LimiterPeaks(ppChannels + uFirst, uLast - uFirst, uFrames, pPeaks);

        float e = m_envelope[j];
        float g = m_gain[j];
        GainWindow& window = m_gainWindows[j];
        float* const pGains = m_monitorGains[j].data();

        // The envelope never rises above the larger of its start and the
        // chunk's peak: below the threshold every target is 1, unless the
        // window still holds the gain that a delayed peak needs.
        const bool bUnityTargets =
            e < fTheta && fChunkPeak < fTheta && (!bHard || bZeroLatency || window.IsEmpty());
        // The peaks become the envelope, then the target gains, in place;
        // unity targets read neither, and only the envelope's end is kept.
        float* const pLevels = pPeaks;
        e = bUnityTargets ? Simd::LimiterEnvelopeEnd(pLevels, uFrames, e, fDecay, m_envelopeRises.data())
                          : FollowEnvelope(pLevels, uFrames, e, fDecay);
        const float* pTargets = pLevels;
        if (bUnityTargets) {
            // The window advances every frame, also below the threshold.
            if (bHard)
                window.Skip(uFrames);
        } else if (bHard) {
            Simd::LimiterTargets(pLevels, uFrames, fTheta);
            // The window holds the gain that a delayed peak still needs.
            window.Run(pLevels, uFrames, pWindowGains);
            if (!bZeroLatency)
                pTargets = pWindowGains;
        } else {
            for (uint32_t k = 0; k < uFrames; ++k)
                pLevels[k] = pLevels[k] >= fTheta ? std::pow(pLevels[k] / fTheta, -0.95f) : 1.0f;
        }

        // The gain moves towards its target, or recovers towards 1; "Hard"
        // lets no peak pass the threshold. At unity with unity targets the
        // recovery step g r + (1 - r) stays exactly at 1 whenever r + (1 - r)
        // rounds to 1.
        const bool bUnityGains = bUnityTargets && g == 1.0f && fRelease + fReleaseComplement == 1.0f;
        uint32_t& uUnityFrames = m_unityMonitorFrames[j];
        if (bUnityGains) {
            // Quiet chunks in a row find the unity gains of the last one
            // still in place.
            if (uUnityFrames < uFrames) {
                std::fill(pGains + uUnityFrames, pGains + uFrames, 1.0f);
                uUnityFrames = uFrames;
            }
        } else if (bHard && !bUnityTargets && uFrames > 1) {
            const auto step = [&](float fGain, float t) {
                fGain = fGain > t ? fGain * fSmooth + fSmoothComplement * t : fGain * fRelease + fReleaseComplement;
                return std::min(fGain, t);
            };
            // Most frames leave the gain clamped at its target, and from a
            // gain equal to the previous target the next one depends on the
            // targets alone: computed ahead for every frame, so that the
            // serial loop only compares.
            float* const pAhead = pWindowGains == pTargets ? pPeaks : pWindowGains;
            Simd::ClampedGainSteps(pTargets, uFrames, fSmooth, fSmoothComplement, fRelease, fReleaseComplement,
                                   pAhead);
            pGains[0] = g = step(g, pTargets[0]);
            for (uint32_t k = 1; k < uFrames; ++k) {
                if (g == pTargets[k - 1])
                    g = pAhead[k];
                else
                    g = step(g, pTargets[k]);
                pGains[k] = g;
            }
        } else {
            for (uint32_t k = 0; k < uFrames; ++k) {
                const float t = bUnityTargets ? 1.0f : pTargets[k];
                if (g > t)
                    g = g * fSmooth + fSmoothComplement * t;
                else
                    g = g * fRelease + fReleaseComplement;
                if (bHard)
                    g = std::min(g, t);
                pGains[k] = g;
            }
        }
        if (!bUnityGains)
            uUnityFrames = 0;
        m_envelope[j] = e;
        m_gain[j] = g;

        for (uint32_t c = uFirst; c < uLast; ++c) {
            float* const x = ppChannels[c];
            float* const pDelay = m_delay[c].data() + m_uDelayStart;
            // Without the lookahead the last inputs are still remembered,
            // for a later switch to it.
            std::copy(x, x + uFrames, pDelay + uHistory);
            const float* pSource = bZeroLatency ? x : pDelay;
            if (!bUnityGains)
                Simd::ApplyGains(pSource, pGains, fOutputGain, uFrames, x);
            else if (fOutputGain != 1.0f)
                VecMath::Scale(uFrames, pSource, fOutputGain, x);
            else if (pSource != x)
                std::copy(pSource, pSource + uFrames, x);
        }

        m_pGainReductionMonitor->RecordGains(uFrames, j, 0, pGains, false);
        // Every linked channel shows the gain it actually received.
        if (bLink)
            for (uint32_t c = 1; c < C; ++c)
                m_pGainReductionMonitor->RecordGains(uFrames, c, 0, pGains, false);
    }
    m_uDelayStart += uFrames;
}

} // namespace Maximizer
} // namespace Shared
} // namespace DSP
