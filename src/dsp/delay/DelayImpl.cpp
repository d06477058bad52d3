#include "dsp/delay/DelayImpl.h"

#include "dsp/simd/DelayKernels.h"
#include "dsp/simd/DoubleBiquadKernels.h"
#include "dsp/toolkit/BiquadCoefficients.h"
#include "dsp/toolkit/IIRFilter.h"
#include "dsp/toolkit/SmoothIIRFilter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace DSP {
namespace ScrallElements {
namespace Delay {

namespace {

struct ModeConstants
{
    float fWowPeriodMs;
    float fWowDepthMs;
    float fToneHz; // 0: no tone filter
    float fToneQ;
};

constexpr ModeConstants kModes[DelayImpl::kModeCount] = {
    {500.0f, 0.1f, 5500.0f, 0.38f}, // Tape
    {333.0f, 0.1f, 4000.0f, 0.59f}, // Tape/Tube
    {750.0f, 0.1f, 1500.0f, 0.9f},  // Analog
    {500.0f, 0.0f, 1865.0f, 0.53f}, // Lo-fi Digital
    {500.0f, 0.0f, 1865.0f, 0.53f}, // Broken Bit
    {500.0f, 0.0f, 0.0f, 0.0f},     // Digital
};

constexpr double kHalfPi = 1.5707963267948966;
constexpr double kFullScale = 2147483647.0;
constexpr double kTwoToMinus31 = 1.0 / 2147483648.0;
constexpr float kDenormalOffset = 1e-10f;

float GlideCoefficient(double dSeconds, float fSampleRate)
{
    return static_cast<float>(1.0 - std::exp(-1.0 / (dSeconds * fSampleRate)));
}

// Rounded half away from zero.
double Round(double d)
{
    return d < 0.0 ? std::ceil(d - 0.5) : std::floor(d + 0.5);
}

// A wow depth in frames, in the precision the wow runs at.
float WowDepthSamples(float fDepthMs, float fSampleRate)
{
    return fDepthMs * 0.001f * fSampleRate;
}

// The offset at each counter value: + while the counter's top bit is
// clear, - while it is set; the counter steps once per sample and wraps. A
// chunk reads its offsets in a row from its counter's value on.
struct OffsetTable {
    float m_fValues[256 + DelayImpl::kChunk];
    constexpr OffsetTable() : m_fValues()
    {
        for (uint32_t i = 0; i < 256 + DelayImpl::kChunk; ++i)
            m_fValues[i] = (i & 0x80u) ? -kDenormalOffset : kDenormalOffset;
    }
};
constexpr OffsetTable kOffsets;

// x limited to -1 ... 1, NaN read as 0: the integer conversions below must
// never see a value they cannot hold.
double ClampUnit(double x)
{
    if (x >= 1.0)
        return 1.0;
    if (x <= -1.0)
        return -1.0;
    return x == x ? x : 0.0;
}

} // namespace

DelayImpl::DelayImpl(uint32_t uChannels, const DelayDefaults& defaults, float fSampleRate, float fMinDelayMs,
                     float fMaxDelayMs)
    : m_uChannels(std::min(uChannels, kMaxChannels))
    , m_fSampleRate(fSampleRate)
    , m_fMinDelayMs(fMinDelayMs)
    , m_fMaxDelayMs(fMaxDelayMs)
    , m_fDryPercent(defaults.m_fDryPercent)
    , m_fWetPercent(defaults.m_fWetPercent)
    , m_fLowCutHz(defaults.m_fLowCutHz)
    , m_fLowQ(defaults.m_fLowQ)
    , m_fHighCutHz(defaults.m_fHighCutHz)
    , m_fHighQ(defaults.m_fHighQ)
    , m_AmountRange(defaults.m_AmountRange)
{
    const float fGlide = GlideCoefficient(0.01, fSampleRate);
    for (SmoothedValue<float>* p : {&m_dry, &m_wet, &m_drive, &m_post, &m_feedback, &m_spread})
        p->m_fCoeff = fGlide;

    for (uint32_t c = 0; c < m_uChannels; ++c) {
        m_lowCut.push_back(std::make_unique<SmoothIIRFilter>(2, nullptr, 1, fSampleRate));
        m_highCut.push_back(std::make_unique<SmoothIIRFilter>(2, nullptr, 1, fSampleRate));
        m_tone.push_back(std::make_unique<IIRFilter>(2, nullptr, 1, 1));
    }
    m_fDelayMs = defaults.m_fDelayMs;
    m_fFeedbackPercent = defaults.m_fFeedbackPercent;

    // Room for the longest averager from the start: mode and amount changes
    // never allocate.
    m_averagers.assign(size_t(m_uChannels) * kMaxAverage, 0.0f);
    m_averageSums.assign(m_uChannels, 0.0);
    m_averagePos.assign(m_uChannels, 0);
    m_toneOffsetCount.assign(m_uChannels, 0);
    m_postOffsetCount.assign(m_uChannels, 0);
    m_chunkGains.assign(6 * size_t(kChunk), 0.0f);
    m_chunkDelayed.assign(size_t(m_uChannels) * kChunk, 0.0f);
    m_chunkLoop.assign(size_t(m_uChannels) * kChunk, 0.0f);
    m_chunkPost.assign(size_t(m_uChannels) * kChunk, 0.0);
    m_chunkReadFrames.assign(kChunk, 0);
    m_chunkFractions.assign(kChunk, 0.0f);
    m_chunkWow.assign(kChunk, 0.0);

    // Twice the longest delay, one frame and the deepest wow: every time up
    // to twice the longest is read where it belongs, whatever the mode.
    float fDeepestWow = 0.0f;
    for (const ModeConstants& mode : kModes)
        fDeepestWow = std::max(fDeepestWow, WowDepthSamples(mode.fWowDepthMs, fSampleRate));
    const double dFrames = 2.0 * fMaxDelayMs * 0.001 * fSampleRate + 1.0 + fDeepestWow;
    m_uMemoryFrames = static_cast<uint32_t>(std::max(std::ceil(dFrames), 8.0));
    m_memory = ZeroPageBuffer<float>(size_t(m_uMemoryFrames) * std::max<uint32_t>(m_uChannels, 1));
    m_delaySamples.m_fCoeff = 1.0 - std::exp(-1.0 / (0.25 * fSampleRate));

    SetMode(defaults.m_uMode);
    SetDryPercent(defaults.m_fDryPercent);
    SetWetPercent(defaults.m_fWetPercent);
    SetLowCut(defaults.m_fLowCutHz, defaults.m_fLowQ);
    SetHighCut(defaults.m_fHighCutHz, defaults.m_fHighQ);
    SetDelayMs(defaults.m_fDelayMs);
    SetFeedbackPercent(defaults.m_fFeedbackPercent);
    SetAmount(defaults.m_fAmount);
    SetSpread(defaults.m_fSpread);
    ResetProcessing();
}

DelayImpl::~DelayImpl() = default;

void DelayImpl::SetDryPercent(float fPercent)
{
    m_fDryPercent = fPercent;
    m_dry.SetTarget(fPercent / 100.0f);
}

void DelayImpl::SetWetPercent(float fPercent)
{
    m_fWetPercent = fPercent;
    m_wet.SetTarget(fPercent / 100.0f);
}

void DelayImpl::SetLowCut(checked_value<float> frequency, checked_value<float> q)
{
    if (frequency.m_bValid)
        m_fLowCutHz = frequency.m_val;
    if (q.m_bValid)
        m_fLowQ = q.m_val;
    BiquadCoefficients design;
    design.SetHighPass(m_fSampleRate, m_fLowCutHz, m_fLowQ);
    for (auto& pFilter : m_lowCut)
        pFilter->SetCoefficients(design.GetData());
}

void DelayImpl::SetHighCut(checked_value<float> frequency, checked_value<float> q)
{
    if (frequency.m_bValid)
        m_fHighCutHz = frequency.m_val;
    if (q.m_bValid)
        m_fHighQ = q.m_val;
    BiquadCoefficients design;
    design.SetLowPass(m_fSampleRate, m_fHighCutHz, m_fHighQ);
    for (auto& pFilter : m_highCut)
        pFilter->SetCoefficients(design.GetData());
}

double DelayImpl::MaxDelaySamples() const
{
    // The interpolation reads frames up to one older than the delay, and the
    // oldest frame is L old (read before it is overwritten): L - 1, less the
    // wow in force, keeps the read off freshly written frames.
    const double dDepth = WowDepthSamples(m_fWowDepthMs, m_fSampleRate);
    return std::max(0.0, double(m_uMemoryFrames) - 1.0 - dDepth);
}

void DelayImpl::UpdateDelayTarget()
{
    double dSamples = double(m_fDelayMs) * 0.001 * m_fSampleRate;
    if (!(dSamples >= 0.0))
        dSamples = 0.0;
    m_delaySamples.SetTarget(std::min(dSamples, MaxDelaySamples()));
}

void DelayImpl::SetDelayMs(float fMs)
{
    m_fDelayMs = fMs;
    UpdateDelayTarget();
}

void DelayImpl::SetFeedbackPercent(float fPercent)
{
    m_fFeedbackPercent = fPercent;
    m_feedback.SetTarget(fPercent / 100.0f);
}

void DelayImpl::SetSpread(float fSpread)
{
    m_spread.SetTarget(fSpread);
}

float DelayImpl::AmountPosition() const
{
    const float fSpan = m_AmountRange.m_max - m_AmountRange.m_min;
    const float n = fSpan > 0.0f ? (m_fAmount - m_AmountRange.m_min) / fSpan : 0.0f;
    return n >= 0.0f ? std::min(n, 1.0f) : 0.0f; // NaN reads as 0
}

void DelayImpl::SetAmount(float fAmount)
{
    m_fAmount = fAmount;
    const float n = AmountPosition();
    m_fSineDrive = 1.14f * n + 0.1f;
    m_fSineNorm = static_cast<float>(std::sin(m_fSineDrive * kHalfPi));
    m_fTubeGain = static_cast<float>(std::pow(10.0, 1.8 * n / 20.0));
    const int nBits = std::clamp(static_cast<int>(Round(16.0 - 10.0 * n)), 6, 24);
    m_uBitMask = 0xFFFFFFFFu << (32 - nBits);
    m_fPower = 6.5f * n + 1.0f;
    m_fPowerFloor = static_cast<float>(std::pow(1e-28, 1.0 / m_fPower));
    SetDriveAndPost();
    ResizeAveragers();
}

void DelayImpl::SetDriveAndPost()
{
    if (m_uMode == kAnalog) {
        const float n = AmountPosition();
        m_drive.SetTarget(static_cast<float>(std::pow(10.0, n)));
        m_post.SetTarget(1.0f - 0.5f * n);
    } else {
        m_drive.SetTarget(1.0f);
        m_post.SetTarget(1.0f);
    }
}

void DelayImpl::ResizeAveragers()
{
    const bool bAveraging = m_uMode == kLoFiDigital || m_uMode == kBrokenBit;
    m_uAverageLength = bAveraging ? static_cast<uint32_t>(Round(8.0 * AmountPosition())) : 0;
    std::fill(m_averagers.begin(), m_averagers.end(), 0.0f);
    std::fill(m_averageSums.begin(), m_averageSums.end(), 0.0);
    std::fill(m_averagePos.begin(), m_averagePos.end(), 0u);
}

void DelayImpl::UpdateWowDepth()
{
    // Also within the room behind the read: after a change to a mode with
    // wow, a long delay glides down to its new limit.
    const double d = m_delaySamples.m_fCurrent;
    const float fRoom = static_cast<float>(std::min(d, double(m_uMemoryFrames) - 1.0 - d));
    m_fWowDepth = std::max(0.0f, std::min(WowDepthSamples(m_fWowDepthMs, m_fSampleRate), fRoom));
}

void DelayImpl::SetMode(uint32_t uMode)
{
    if (uMode == m_uMode)
        return;
    m_uMode = uMode;
    if (uMode >= kModeCount)
        return;
    const ModeConstants& mode = kModes[uMode];
    m_fWowPeriodMs = mode.fWowPeriodMs;
    m_fWowDepthMs = mode.fWowDepthMs;
    m_wow.SetPeriod(double(mode.fWowPeriodMs) * 0.001 * m_fSampleRate);
    UpdateWowDepth();

    BiquadCoefficients tone;
    if (mode.fToneHz > 0.0f)
        tone.SetLowPass(m_fSampleRate, mode.fToneHz, mode.fToneQ);
    for (auto& pFilter : m_tone)
        pFilter->SetCoefficients(tone.GetData(), true);
    SetDriveAndPost();
    ResizeAveragers();
    // The limit follows the mode's wow, from the time as it was given.
    UpdateDelayTarget();
}

void DelayImpl::SetBypass(bool bBypass)
{
    const bool bTurnedOn = bBypass && !m_bBypass;
    m_bBypass = bBypass;
    if (bTurnedOn)
        ResetProcessing();
}

void DelayImpl::SetSoloMute(bool bSoloMute)
{
    const bool bTurnedOn = bSoloMute && !m_bSoloMute;
    m_bSoloMute = bSoloMute;
    if (bTurnedOn)
        ResetProcessing();
}

void DelayImpl::ResetProcessing()
{
    ClearWrittenMemory();
    m_wow.Seek(0);
    // Written so that a NaN time reads as the minimum.
    const float fMs = m_fDelayMs > m_fMaxDelayMs ? m_fMaxDelayMs
                      : m_fDelayMs >= m_fMinDelayMs ? m_fDelayMs
                                                    : m_fMinDelayMs;
    m_uWrite = static_cast<uint32_t>(Round(double(fMs) * 0.001 * m_fSampleRate) + 1.0) % m_uMemoryFrames;
    m_delaySamples.Jump();
    ResizeAveragers();
    std::fill(m_toneOffsetCount.begin(), m_toneOffsetCount.end(), uint8_t(0));
    std::fill(m_postOffsetCount.begin(), m_postOffsetCount.end(), uint8_t(0));
    for (uint32_t c = 0; c < m_uChannels; ++c) {
        m_lowCut[c]->Reset();
        m_highCut[c]->Reset();
        m_tone[c]->Reset();
    }
    for (SmoothedValue<float>* p : {&m_dry, &m_wet, &m_drive, &m_post, &m_feedback})
        p->Jump();
    UpdateWowDepth();
}

void DelayImpl::ClearWrittenMemory()
{
    const size_t uStride = std::max<uint32_t>(m_uChannels, 1);
    const uint32_t uEnd = m_uWrite;
    const uint32_t uWrapped = std::min(m_uWrittenFrames, uEnd);
    std::fill(m_memory.data() + size_t(uEnd - uWrapped) * uStride, m_memory.data() + size_t(uEnd) * uStride, 0.0f);
    const uint32_t uRest = m_uWrittenFrames - uWrapped;
    std::fill(m_memory.end() - size_t(uRest) * uStride, m_memory.end(), 0.0f);
    m_uWrittenFrames = 0;
}

std::pair<float, float> DelayImpl::TakePeaks()
{
    const std::pair<float, float> peaks(m_fInputPeak, m_fWetPeak);
    m_fInputPeak = 0.0f;
    m_fWetPeak = 0.0f;
    return peaks;
}

void DelayImpl::Average(uint32_t uChannel, uint32_t uCount, float* pLoop)
{
    const uint32_t n = m_uAverageLength;
    if (n == 0)
        return;
    float* pRing = &m_averagers[size_t(uChannel) * kMaxAverage];
    uint32_t uPos = m_averagePos[uChannel];
    double dSum = m_averageSums[uChannel];
    for (uint32_t j = 0; j < uCount; ++j) {
        const float u = pLoop[j];
        dSum += double(u) - pRing[uPos];
        pRing[uPos] = u;
        uPos = uPos + 1 == n ? 0 : uPos + 1;
        pLoop[j] = static_cast<float>(dSum / n);
    }
    m_averagePos[uChannel] = uPos;
    m_averageSums[uChannel] = dSum;
}

void DelayImpl::Shape(uint32_t uChannel, uint32_t uCount, float* pLoop)
{
    const uint8_t uToneCount = m_toneOffsetCount[uChannel];
    const float* const pOffsets = kOffsets.m_fValues + uToneCount;
    // Where the sine is the last shape, the offsets go in its pass.
    bool bOffsetsAdded = false;
    switch (m_uMode) {
    case kTape:
        Simd::SineShape(pLoop, uCount, m_fSineDrive, static_cast<float>(kHalfPi), m_fSineNorm, pOffsets);
        bOffsetsAdded = true;
        break;
    case kTapeTube:
        bOffsetsAdded = m_fTubeGain == 1.0f;
        Simd::SineShape(pLoop, uCount, m_fSineDrive, static_cast<float>(kHalfPi), m_fSineNorm,
                        bOffsetsAdded ? pOffsets : nullptr);
        if (m_fTubeGain != 1.0f)
            for (uint32_t j = 0; j < uCount; ++j) {
                const double z = double(pLoop[j]) * m_fTubeGain;
                pLoop[j] = static_cast<float>(z > 0.0 ? 1.0 - 1.0 / (1.0 + z) : 1.0 / (1.0 - z) - 1.0);
            }
        break;
    case kAnalog:
        Simd::PowerArctangentShape(pLoop, uCount, m_fPower, 1.0f / m_fPower, m_fPowerFloor);
        break;
    case kLoFiDigital:
        Average(uChannel, uCount, pLoop);
        for (uint32_t j = 0; j < uCount; ++j) {
            // Sign and magnitude: both polarities lose their low bits towards 0.
            const double x = ClampUnit(pLoop[j]);
            const uint32_t uBits = static_cast<uint32_t>(std::fabs(x) * kFullScale) & m_uBitMask;
            pLoop[j] = static_cast<float>((x < 0.0 ? -double(uBits) : double(uBits)) * kTwoToMinus31);
        }
        break;
    case kBrokenBit:
        Average(uChannel, uCount, pLoop);
        for (uint32_t j = 0; j < uCount; ++j) {
            // Two's complement: negative values lose their low bits downwards.
            const double x = ClampUnit(pLoop[j]);
            const uint32_t uBits = static_cast<uint32_t>(static_cast<int32_t>(x * kFullScale)) & m_uBitMask;
            pLoop[j] = static_cast<float>(double(static_cast<int32_t>(uBits)) * kTwoToMinus31);
        }
        break;
    default:
        return;
    }
    if (!bOffsetsAdded)
        Simd::AddInPlace(uCount, pLoop, pOffsets);
    m_toneOffsetCount[uChannel] = static_cast<uint8_t>(uToneCount + uCount);
}

namespace {

// A smoother whose step changes nothing is read once per block instead of
// stepped per frame.
template <typename T>
struct BlockSmoother {
    SmoothedValue<T>& m_value;
    bool m_bHeld;
    T m_fHeld;
    // A held value's array is written as far as a chunk reached, and with a
    // row, once over the blocks that hold the same value.
    uint32_t m_uFilled = 0;
    DelayImpl::HeldRow* m_pRow = nullptr;

    BlockSmoother(SmoothedValue<T>& value, uint32_t uFrames)
        : m_value(value), m_bHeld(uFrames != 0 && value.StepIsIdle()), m_fHeld(value.m_fCurrent)
    {
    }
    BlockSmoother(SmoothedValue<T>& value, uint32_t uFrames, DelayImpl::HeldRow& row)
        : BlockSmoother(value, uFrames)
    {
        static_assert(std::is_same_v<T, float>);
        m_pRow = &row;
        // Bits, not values: a row of -0 is no row of +0.
        if (m_bHeld && std::memcmp(&row.fValue, &m_fHeld, sizeof m_fHeld) == 0)
            m_uFilled = row.uFrames;
        else
            row = {m_fHeld, 0};
    }
    T Step() { return m_bHeld ? m_fHeld : m_value.Step(); }
    // The next uCount values, into the same array chunk after chunk.
    void Fill(uint32_t uCount, T* pValues)
    {
        if (m_bHeld) {
            if (uCount > m_uFilled) {
                std::fill(pValues + m_uFilled, pValues + uCount, m_fHeld);
                m_uFilled = uCount;
                if (m_pRow)
                    m_pRow->uFrames = uCount;
            }
        } else {
            for (uint32_t j = 0; j < uCount; ++j)
                pValues[j] = m_value.Step();
        }
    }
};

} // namespace

bool DelayImpl::ToneBesidePost(uint32_t c, uint32_t n, float* pU0, float* pU1, double* pX0, double* pX1,
                               Simd::RotationArgs* pRotation, float* pLaid, uint32_t uLaidToEnd, float* pLaidNext)
{
    double toneTaps[2][5];
    double* pTone0 = m_tone[c]->GetBiquad(toneTaps[0]);
    double* pTone1 = m_tone[c + 1]->GetBiquad(toneTaps[1]);
    double postTaps[2][10], postState[2][4];
    if (!pTone0 || !pTone1 ||
        !SmoothIIRFilter::BeginSettledChainPair(*m_highCut[c], *m_lowCut[c], *m_highCut[c + 1], *m_lowCut[c + 1],
                                                postTaps, postState))
        return false;
    if (!pLaid) {
        const Simd::TransposedPairArgs tone{pU0, pU0, pU1, pU1, toneTaps[0], toneTaps[1], pTone0, pTone1};
        const Simd::DirectPairArgs post{pX0, pX1, postTaps[0], postTaps[1], postState[0], postState[1]};
        Simd::BiquadPairBesideChainPair(n, tone, post, pRotation);
    } else {
        // Up to the memory's end, then on from its start.
        const uint32_t uFirst = std::min(n, uLaidToEnd);
        const Simd::TransposedPairArgs tone{pU0, pLaid, pU1, nullptr, toneTaps[0], toneTaps[1], pTone0, pTone1};
        const Simd::DirectPairArgs post{pX0, pX1, postTaps[0], postTaps[1], postState[0], postState[1]};
        Simd::BiquadPairBesideChainPair(uFirst, tone, post, pRotation);
        if (uFirst < n) {
            const Simd::TransposedPairArgs rest{pU0 + uFirst, pLaidNext,   pU1 + uFirst, nullptr,
                                                toneTaps[0],  toneTaps[1], pTone0,       pTone1};
            const Simd::DirectPairArgs restPost{pX0 + uFirst, pX1 + uFirst, postTaps[0],
                                                postTaps[1],  postState[0], postState[1]};
            Simd::BiquadPairBesideChainPair(n - uFirst, rest, restPost);
        }
    }
    SmoothIIRFilter::EndSettledChainPair(*m_highCut[c], *m_lowCut[c], *m_highCut[c + 1], *m_lowCut[c + 1],
                                         postState);
    return true;
}

uint32_t DelayImpl::ChunkFrames(uint32_t uFrames) const
{
    // The frames of a chunk are read before any of them is written. That
    // holds the per-frame order as long as no read of the chunk reaches a
    // frame written earlier in it: the read trails the write by at least the
    // delay (which glides monotonically to its target) less the wow, and
    // needs two frames ahead of its position.
    const double dLeast = std::min(m_delaySamples.m_fCurrent, m_delaySamples.m_fTarget) -
                          double(WowDepthSamples(m_fWowDepthMs, m_fSampleRate)) - 4.0;
    if (!(dLeast >= 1.0))
        return 1;
    return static_cast<uint32_t>(std::min({double(uFrames), double(kChunk), dLeast}));
}

void DelayImpl::Process(uint32_t uFrames, float* const* ppChannels)
{
    const uint32_t uChannels = m_uChannels;
    if (uChannels == 0)
        return;
    const uint32_t L = m_uMemoryFrames;
    const double dL = L;
    const bool bSoftLimit = m_fFeedbackPercent >= 99.0f;
    // The wow's sine by rotation from the block's first phase: the phase
    // steps evenly, and a block is too short for the rotation to drift.
    const double dStep = m_wow.GetStep();
    if (std::memcmp(&m_stepTurn.dStep, &dStep, sizeof dStep) != 0)
        m_stepTurn = {dStep, std::sin(dStep), std::cos(dStep)};
    const double dStepSin = m_stepTurn.dSin, dStepCos = m_stepTurn.dCos;
    // At the phase the block before ended on, as that block took them.
    const double dStartPhase = m_wow.GetPhase();
    const bool bStartTaken = m_wowAhead.uCount != 0 &&
                             std::memcmp(&m_wowAhead.dFromPhase, &dStartPhase, sizeof dStartPhase) == 0;
    double dWowSin = bStartTaken ? m_wowAhead.dFromSin : std::sin(dStartPhase);
    double dWowCos = bStartTaken ? m_wowAhead.dFromCos : std::cos(dStartPhase);
    // The phase and the depth in locals over the block: through the object
    // they are stored and loaded again on every frame.
    WowOscillator wow = m_wow;
    float fWowDepth = m_fWowDepth;

    BlockSmoother<double> delaySamples(m_delaySamples, uFrames);
    // Frame 0 reads with the depth as it stands; the depth then follows the
    // delay, which a held one keeps over the block (a time given while the
    // delay may still jump moves it without updating the depth).
    const float fFirstDepth = fWowDepth;
    const double dFirstSine = dWowSin;
    if (delaySamples.m_bHeld) {
        UpdateWowDepth();
        fWowDepth = m_fWowDepth;
    }
    BlockSmoother<float> dry(m_dry, uFrames, m_heldRows[0]), wet(m_wet, uFrames, m_heldRows[1]),
        drive(m_drive, uFrames, m_heldRows[2]), post(m_post, uFrames, m_heldRows[3]),
        feedback(m_feedback, uFrames, m_heldRows[4]), spread(m_spread, uFrames, m_heldRows[5]);
    float* const pMemory = m_memory.data();
    float* const pGains = m_chunkGains.data();
    float* const pD = pGains;
    float* const pW = pD + kChunk;
    float* const pG = pW + kChunk;
    float* const pP = pG + kChunk;
    float* const pF = pP + kChunk;
    float* const pS = pF + kChunk;
    float* const pDelayed = m_chunkDelayed.data();
    float* const pLoop = m_chunkLoop.data();
    double* const pPost = m_chunkPost.data();
    uint32_t* const pReadFrame = m_chunkReadFrames.data();
    double* const pWow = m_chunkWow.data();
    float* const pFraction = m_chunkFractions.data();
    uint32_t uWrite = m_uWrite;
    float fInputPeak = m_fInputPeak, fWetPeak = m_fWetPeak;
    // A held delay's next chunk, when its wow was taken in the filters' pass
    // of the chunk before (its frames; 0: not taken), also in the block
    // before: the same steps from the same start give the same offsets.
    uint32_t uWowAhead = 0;
    if (m_wowAhead.uCount != 0 && delaySamples.m_bHeld && fWowDepth > 0.0f && m_wowAhead.fDepth == fWowDepth &&
        m_wowAhead.dStep == dStep && m_wowAhead.dFromPhase == wow.GetPhase() &&
        m_wowAhead.uCount == ChunkFrames(uFrames)) {
        uWowAhead = m_wowAhead.uCount;
        dWowSin = m_wowAhead.dSin;
        dWowCos = m_wowAhead.dCos;
        wow.SetPhase(m_wowAhead.dPhase);
    }
    m_wowAhead.uCount = 0;
    // A wet level held at zero makes every wet product 0 or NaN, which
    // leaves the wet peak as it is.
    const bool bWetSilent = wet.m_bHeld && wet.m_fHeld == 0.0f;
    // Then with finite echoes and a finite post gain, the wet term of the
    // mix is a zero, and at unity dry the mix gives the input's bits back
    // where the input is plain (a NaN would be quieted, a subnormal may be
    // flushed and a -0 turned into +0).
    const bool bDryUnitWetSilent =
        bWetSilent && dry.m_bHeld && dry.m_fHeld == 1.0f && post.m_bHeld && std::isfinite(post.m_fHeld);

    for (uint32_t uDone = 0; uDone < uFrames;) {
        const uint32_t n = uWowAhead != 0 ? uWowAhead : ChunkFrames(uFrames - uDone);

        if (delaySamples.m_bHeld) {
            // Only the wow is serial: the positions, a constant delay plus
            // its offsets, are then taken in vectors. An offset of a depth
            // of 0 is a zero, which leaves a position as it is.
            const bool bFirst = uDone == 0;
            const bool bWow = fWowDepth > 0.0f || (bFirst && fFirstDepth > 0.0f);
            if (uWowAhead == 0 && bWow) {
                Simd::RotationArgs rotation{pWow,    n,        double(fWowDepth), dWowSin, dWowCos,
                                            dStepSin, dStepCos, wow.GetPhase(),   dStep,   WowOscillator::kTwoPi};
                Simd::Rotate(rotation);
                dWowSin = rotation.dSin;
                dWowCos = rotation.dCos;
                wow.SetPhase(rotation.dPhase);
            } else if (uWowAhead == 0) {
                for (uint32_t j = 0; j < n; ++j)
                    wow.Next();
            }
            if (bWow && bFirst)
                pWow[0] = fFirstDepth > 0.0f ? dFirstSine * fFirstDepth : 0.0;
            uWowAhead = 0;
            Simd::ReadPositions(uWrite, L, delaySamples.m_fHeld, bWow ? pWow : nullptr, n, pReadFrame, pFraction);
        } else {
            // A gliding delay, frame by frame: the depth follows the delay.
            for (uint32_t j = 0; j < n; ++j) {
                const double d = delaySamples.Step();
                wow.Next();
                const double dSine = dWowSin;
                dWowSin = dSine * dStepCos + dWowCos * dStepSin;
                dWowCos = dWowCos * dStepCos - dSine * dStepSin;
                const uint32_t uFrame = uWrite + j >= L ? uWrite + j - L : uWrite + j;
                double r = double(uFrame) - d;
                if (fWowDepth > 0.0f)
                    r += dSine * fWowDepth;
                if (r < 0.0)
                    r += dL;
                if (r >= dL)
                    r -= dL;
                if (!(r >= 0.0 && r < dL)) // only a non-finite delay gets here
                    r = 0.0;
                const uint32_t k = static_cast<uint32_t>(r);
                pReadFrame[j] = k;
                pFraction[j] = static_cast<float>(r - k);
                UpdateWowDepth();
                fWowDepth = m_fWowDepth;
            }
        }
        // The cubic interpolation there: stereo in vectors, mono with the
        // channel count known to the compiler.
        const auto read = [&](auto channelCount) {
            constexpr uint32_t kChannels = decltype(channelCount)::value;
            const uint32_t C = kChannels != 0 ? kChannels : uChannels;
            for (uint32_t j = 0; j < n; ++j) {
                const uint32_t k = pReadFrame[j];
                const float x = pFraction[j];
                const float* pM1 = pMemory + size_t(k == 0 ? L - 1 : k - 1) * C;
                const float* p0 = pMemory + size_t(k) * C;
                const float* p1 = pMemory + size_t(k + 1 >= L ? k + 1 - L : k + 1) * C;
                const float* p2 = pMemory + size_t(k + 2 >= L ? k + 2 - L : k + 2) * C;
                for (uint32_t c = 0; c < C; ++c) {
                    const float ym1 = pM1[c], y0 = p0[c], y1 = p1[c], y2 = p2[c];
                    const float a0 = y2 - y1 - ym1 + y0;
                    const float a1 = ym1 - y0 - a0;
                    const float a2 = y1 - ym1;
                    pDelayed[c * kChunk + j] = ((a0 * x + a1) * x + a2) * x + y0;
                }
            }
        };
        if (uChannels == 2)
            Simd::CubicReadStereo(pMemory, L, pReadFrame, pFraction, n, pDelayed, pDelayed + kChunk);
        else if (uChannels == 1)
            read(std::integral_constant<uint32_t, 1>());
        else
            read(std::integral_constant<uint32_t, 0>());

        dry.Fill(n, pD);
        wet.Fill(n, pW);
        drive.Fill(n, pG);
        post.Fill(n, pP);
        feedback.Fill(n, pF);
        if (uChannels == 2)
            spread.Fill(n, pS);

        // The loop: drive, distortion and tone filter, limit, write. The
        // post filters' inputs beside it.
        bool bInputAsIs = false;
        if (uChannels == 2) {
            const uint8_t* pCounts = m_postOffsetCount.data();
            Simd::StereoFrontArgs front{{ppChannels[0] + uDone, ppChannels[1] + uDone},
                                        {pDelayed, pDelayed + kChunk},
                                        {kOffsets.m_fValues + pCounts[0], kOffsets.m_fValues + pCounts[1]},
                                        pG,
                                        pF,
                                        pS,
                                        pD,
                                        bWetSilent ? nullptr : pW,
                                        pP,
                                        {pLoop, pLoop + kChunk},
                                        {pPost, pPost + kChunk},
                                        fInputPeak,
                                        fWetPeak,
                                        false,
                                        false};
            Simd::StereoLoopAndPostInputs(n, front);
            fInputPeak = front.fInputPeak;
            fWetPeak = front.fWetPeak;
            bInputAsIs = bDryUnitWetSilent && front.bEchoesFinite && front.bInputsPlain;
        } else {
            for (uint32_t c = 0; c < uChannels; ++c) {
                const float* pIn = ppChannels[c] + uDone;
                const float* pE = pDelayed + c * kChunk;
                Simd::SumOfProducts(n, pG, pIn, pF, pE, pLoop + c * kChunk);
                fInputPeak = Simd::PeakOfProducts(n, pIn, pD, nullptr, fInputPeak);
                if (!bWetSilent)
                    fWetPeak = Simd::PeakOfProducts(n, pE, pW, pP, fWetPeak);
                Simd::OffsetToDouble(n, pE, kOffsets.m_fValues + m_postOffsetCount[c], pPost + c * kChunk);
            }
        }
        for (uint32_t c = 0; c < uChannels; ++c) {
            Shape(c, n, pLoop + c * kChunk);
            m_postOffsetCount[c] = static_cast<uint8_t>(m_postOffsetCount[c] + n);
        }
        // The tone filter and the post filters, each a serial recursion:
        // channels in pairs, and where the shapes allow, a pair's tone filters
        // in the same pass as both its post filters, so that all six overlap.
        // A held delay's next wow goes into the first pair's pass too: its
        // rotation is a serial recursion of its own.
        const bool bTone = m_uMode < kDigital;
        bool bWritten = false;
        {
            Simd::RotationArgs wowAhead{};
            // After the block's last chunk, the next block's first, as if
            // it were as long as this one (hosts keep their block sizes).
            const bool bNextBlock = delaySamples.m_bHeld && uDone + n == uFrames && fWowDepth > 0.0f;
            const double dPhase = wow.GetPhase();
            double dFromSin = 0.0, dFromCos = 0.0;
            if (delaySamples.m_bHeld && uDone + n < uFrames) {
                wowAhead = {pWow,     ChunkFrames(uFrames - uDone - n), double(fWowDepth), dWowSin,
                            dWowCos,  dStepSin, dStepCos, dPhase, dStep, WowOscillator::kTwoPi};
            } else if (bNextBlock && bTone) {
                dFromSin = std::sin(dPhase);
                dFromCos = std::cos(dPhase);
                wowAhead = {pWow,     ChunkFrames(uFrames), double(fWowDepth), dFromSin,
                            dFromCos, dStepSin, dStepCos, dPhase, dStep, WowOscillator::kTwoPi};
            }
            uint32_t c = 0;
            for (; c + 1 < uChannels; c += 2) {
                float* pU0 = pLoop + c * kChunk;
                float* pU1 = pU0 + kChunk;
                double* pX0 = pPost + c * kChunk;
                double* pX1 = pX0 + kChunk;
                Simd::RotationArgs* pWowAhead = c == 0 && wowAhead.uCount != 0 ? &wowAhead : nullptr;
                // A stereo loop that needs no limit goes straight into the
                // memory, as it lies.
                float* pLaid = uChannels == 2 && !bSoftLimit ? pMemory + 2 * size_t(uWrite) : nullptr;
                if (bTone && ToneBesidePost(c, n, pU0, pU1, pX0, pX1, pWowAhead, pLaid, L - uWrite, pMemory)) {
                    bWritten = pLaid != nullptr;
                    if (pWowAhead && bNextBlock) {
                        m_wowAhead = {wowAhead.uCount, fWowDepth,     dPhase,          dStep,   wowAhead.dSin,
                                      wowAhead.dCos,   wowAhead.dPhase, dFromSin, dFromCos};
                    } else if (pWowAhead) {
                        dWowSin = wowAhead.dSin;
                        dWowCos = wowAhead.dCos;
                        wow.SetPhase(wowAhead.dPhase);
                        uWowAhead = wowAhead.uCount;
                    }
                    continue;
                }
                if (bTone)
                    IIRFilter::ProcessPair(*m_tone[c], pU0, pU0, *m_tone[c + 1], pU1, pU1, n);
                SmoothIIRFilter::ProcessBlockChainPair(*m_highCut[c], *m_lowCut[c], pX0, *m_highCut[c + 1],
                                                       *m_lowCut[c + 1], pX1, n);
            }
            if (c < uChannels) {
                if (bTone)
                    m_tone[c]->ProcessInPlace(n, pLoop + c * kChunk);
                m_highCut[c]->ProcessBlock(n, pPost + c * kChunk);
                m_lowCut[c]->ProcessBlock(n, pPost + c * kChunk);
            }
        }
        for (uint32_t c = 0; c < uChannels; ++c) {
            float* pU = pLoop + c * kChunk;
            if (bSoftLimit)
                for (uint32_t j = 0; j < n; ++j) {
                    const float s = pU[j];
                    const float fMagnitude = std::fabs(s);
                    if (fMagnitude > 0.95f) {
                        const float t = fMagnitude - 0.95f;
                        const float fLimited =
                            fMagnitude > 1.0f ? 0.975f : 0.95f + t / (1.0f + (t / 0.05f) * (t / 0.05f));
                        pU[j] = s < 0.0f ? -fLimited : fLimited;
                    }
                }
        }
        // Frame by frame, as the memory lies, unless the filters' pass wrote
        // it so.
        if (uChannels == 2) {
            if (!bWritten) {
                const uint32_t uToEnd = std::min(n, L - uWrite);
                Simd::InterleaveStereo(uToEnd, pLoop, pLoop + kChunk, pMemory + 2 * size_t(uWrite));
                Simd::InterleaveStereo(n - uToEnd, pLoop + uToEnd, pLoop + kChunk + uToEnd, pMemory);
            }
        } else {
            for (uint32_t j = 0, uFrame = uWrite; j < n; ++j) {
                float* pTo = pMemory + size_t(uFrame) * uChannels;
                for (uint32_t c = 0; c < uChannels; ++c)
                    pTo[c] = pLoop[c * kChunk + j];
                uFrame = uFrame + 1 == L ? 0 : uFrame + 1;
            }
        }
        for (uint32_t c = 0; c < uChannels && !bInputAsIs; ++c) {
            float* pInOut = ppChannels[c] + uDone;
            Simd::MixDryWet(n, pInOut, pD, pPost + c * kChunk, pW, pP);
        }

        uWrite = uWrite + n >= L ? uWrite + n - L : uWrite + n;
        uDone += n;
    }
    m_wow = wow;
    m_uWrite = uWrite;
    m_uWrittenFrames = uFrames >= L - m_uWrittenFrames ? L : m_uWrittenFrames + uFrames;
    m_fInputPeak = fInputPeak;
    m_fWetPeak = fWetPeak;
}

} // namespace Delay
} // namespace ScrallElements
} // namespace DSP
