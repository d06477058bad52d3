// The chunk of the dynamics element: detection, gain computer, ballistics,
// lookahead, mix, compensation and the meter taps.
#include "dsp/dynamics/Dynamics.h"

#include "dsp/dynamics/Excitation.h"
#include "dsp/dynamics/SidechainFilter.h"
#include "base/primitives/VecMath.h"
#include "dsp/simd/DynamicsKernels.h"
#include "dsp/simd/FrameKernels.h"
#include "dsp/toolkit/IIRFilter.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace DSP {
namespace Dynamics {

namespace {

// Added to every finite sidechain sample before detection.
constexpr float kDetectorOffset = 1e-12f;

} // namespace

void Dynamics::DetectPeak(uint32_t uFrames, uint32_t uChannels, const float* const* ppChannels, float* pOutput,
                          float& fState, float fScale, float fDecay)
{
    float e = fState;
    if (uChannels >= 2) {
        const float* p0 = ppChannels[0];
        const float* p1 = ppChannels[1];
        for (uint32_t i = 0; i < uFrames; ++i) {
            e = std::max(e * fDecay, std::max(std::fabs(p0[i]), std::fabs(p1[i])));
            pOutput[i] = e * fScale;
        }
    } else {
        const float* p0 = ppChannels[0];
        for (uint32_t i = 0; i < uFrames; ++i) {
            e = std::max(e * fDecay, std::fabs(p0[i]));
            pOutput[i] = e * fScale;
        }
    }
    fState = e;
}

namespace {

// The RMS detector over both sidechains in one pass, so that the two
// windows' serial updates overlap: per frame the mean power over the
// channels (in double) through each window; the roots of the means then on
// the vector kernel, a run at a time.
void DetectRMSPair(uint32_t uFrames, uint32_t uChannels, const float* const* ppComp, const float* const* ppGate,
                   float* pCompOut, float* pGateOut, RunningHann<double>& compWindow,
                   RunningHann<double>& gateWindow, float fScale, double* pMeans, uint32_t uRun)
{
    const double dInvChannels = 1.0 / double(uChannels);
    double* pCompMeans = pMeans;
    double* pGateMeans = pMeans + uRun;
    for (uint32_t uDone = 0; uDone < uFrames; uDone += uRun) {
        const uint32_t n = std::min(uRun, uFrames - uDone);
        for (uint32_t i = 0; i < n; ++i) {
            double p = 0.0, q = 0.0;
            for (uint32_t c = 0; c < uChannels; ++c) {
                const double x = ppComp[c][uDone + i], y = ppGate[c][uDone + i];
                p += x * x;
                q += y * y;
            }
            pCompMeans[i] = compWindow.Process(p * dInvChannels);
            pGateMeans[i] = gateWindow.Process(q * dInvChannels);
        }
        Simd::RootOfMeans(pCompMeans, 1.0000000180025095e-35, fScale, n, pCompOut + uDone);
        Simd::RootOfMeans(pGateMeans, 1.0000000180025095e-35, fScale, n, pGateOut + uDone);
    }
}

// The magnitude of the analytic signal per channel, combined as an RMS over
// the channels: a level that follows a sine's amplitude without ripple.
void DetectEnvelope(uint32_t uFrames, uint32_t uChannels, const float* const* ppChannels, float* pOutput,
                    std::vector<Enveloper>& followers, double dScale)
{
    const double dFactor = dScale / double(uChannels);
    for (uint32_t i = 0; i < uFrames; ++i) {
        double dSum = 0.0;
        for (uint32_t c = 0; c < uChannels; ++c) {
            const double m = followers[c].Process(ppChannels[c][i]);
            dSum += m * m;
        }
        pOutput[i] = float(std::sqrt(dSum * dFactor));
    }
}

struct FrameGains {
    const float* pGain;
    float fMix;
    float fOutputGain;
    bool bAutoGain;
};

// The input and output level followers of the auto gain, from each frame's
// summed magnitudes. Written so that a NaN or infinity falls back to 0
// instead of sticking: one range test catches both. A branch rather than a
// select, which would lengthen the followers' serial step.
struct LevelFollowers {
    float m_fIn;
    float m_fOut;
    float m_fCoef;
    // The frame's gain: fOutputGain, with the compensation when bAutoGain.
    float Step(float fSumIn, float fSumOut, float fOutputGain, bool bAutoGain)
    {
        m_fIn += (fSumIn - m_fIn) * m_fCoef;
        if (__builtin_expect(!(m_fIn >= 1e-15f && m_fIn <= FLT_MAX), 0))
            m_fIn = 0.0f;
        m_fOut += (fSumOut - m_fOut) * m_fCoef;
        if (__builtin_expect(!(m_fOut >= 1e-15f && m_fOut <= FLT_MAX), 0))
            m_fOut = 0.0f;
        if (!bAutoGain)
            return fOutputGain;
        return fOutputGain * std::min(10.0f, std::max(0.03f, (m_fIn + 1e-9f) / (m_fOut + 1e-9f)));
    }
};

// Mix, anti-denormal offset, level followers, compensation and output gain
// per frame on C interleaved frames, through the lookahead ring.
template <uint32_t C>
void ApplyFrameGainsThroughRing(BandProcessor& band, const FrameGains& gains, uint32_t n, float* X)
{
    float* pRing = band.m_Lookahead.data();
    const uint32_t uRingLength = uint32_t(band.m_Lookahead.size());
    uint32_t uPos = band.m_uLookaheadPos;
    LevelFollowers levels{band.m_fLevelIn, band.m_fLevelOut, band.m_fLevelCoef};
    const float m = gains.fMix;
    uint8_t uOffsetCounter = band.m_uOffsetCounter;
    float Y[C] = {};
    for (uint32_t i = 0; i < n; ++i) {
        float* pFrame = X + size_t(i) * C;
        for (uint32_t ch = 0; ch < C; ++ch)
            pRing[uPos + ch] = pFrame[ch];
        uPos += C;
        if (uPos >= uRingLength)
            uPos = 0;
        for (uint32_t ch = 0; ch < C; ++ch)
            Y[ch] = pRing[uPos + ch];

        const float fWet = (gains.pGain[i] - 1.0f) * m + 1.0f;
        float fOut[C];
        float fSumIn = 0.0f, fSumOut = 0.0f;
        for (uint32_t ch = 0; ch < C; ++ch) {
            fOut[ch] = Y[ch] * fWet;
            fSumIn += std::fabs(Y[ch]);
            fSumOut += std::fabs(fOut[ch]);
        }
        const float d = (uOffsetCounter & 0x80) ? -1e-10f : 1e-10f;
        fOut[0] += d;
        if (C > 1)
            fOut[C - 1] += 2.0f * d;
        const float fFrameGain = levels.Step(fSumIn, fSumOut, gains.fOutputGain, gains.bAutoGain);
        for (uint32_t ch = 0; ch < C; ++ch)
            pFrame[ch] = fOut[ch] * fFrameGain;
        ++uOffsetCounter;
    }
    band.m_uOffsetCounter = uOffsetCounter;
    band.m_uLookaheadPos = uPos;
    band.m_fLevelIn = levels.m_fIn;
    band.m_fLevelOut = levels.m_fOut;
}

// The same in place on the channel buffers, without lookahead, on the
// vector kernels: the mix and offset with the frames' level sums (pSumIn,
// pSumOut: scratch of n floats each); with auto gain the followers over the
// sums and their compensation. Without it the caller steps the followers,
// which then only keep their states.
void ApplyFrameGainsInPlace(BandProcessor& band, const FrameGains& gains, uint32_t n, uint32_t uChannels,
                            float* const* ppChannels, float* pSumIn, float* pSumOut)
{
    Simd::WetGain(ppChannels, uChannels, gains.pGain, gains.fMix, band.m_uOffsetCounter, n, pSumIn, pSumOut);
    band.m_uOffsetCounter = uint8_t(band.m_uOffsetCounter + n);
    if (gains.bAutoGain) {
        float levels[2] = {band.m_fLevelIn, band.m_fLevelOut};
        // The frames' gains replace their input sums.
        Simd::FollowLevels(pSumIn, pSumOut, levels, band.m_fLevelCoef, gains.fOutputGain, n, pSumIn);
        band.m_fLevelIn = levels[0];
        band.m_fLevelOut = levels[1];
        for (uint32_t ch = 0; ch < uChannels; ++ch)
            for (uint32_t i = 0; i < n; ++i)
                ppChannels[ch][i] *= pSumIn[i];
    } else if (gains.fOutputGain != 1.0f) {
        // A gain of exactly 1 leaves every sample as it is.
        for (uint32_t ch = 0; ch < uChannels; ++ch)
            Simd::ScaleInPlace(ppChannels[ch], n, gains.fOutputGain);
    }
}

} // namespace

void Dynamics::Detect(BandProcessor& band, uint32_t uFrames, bool bEmphasis, const float* const* ppGateKey)
{
    const uint32_t c = m_uChannels;
    switch (m_eDetection) {
    case kDetectPeak: {
        float states[2] = {band.m_fCompPeak, band.m_fGatePeak};
        Simd::PeakPair(band.m_CompSidechain.data(), ppGateKey, c, states, bEmphasis ? 0.7f : 1.0f,
                       m_fPeakDecay, uFrames, m_CompLevel.data(), m_GateLevel.data());
        band.m_fCompPeak = states[0];
        band.m_fGatePeak = states[1];
        break;
    }
    case kDetectRMS:
        DetectRMSPair(uFrames, c, band.m_CompSidechain.data(), ppGateKey, m_CompLevel.data(),
                      m_GateLevel.data(), band.m_CompWindow, band.m_GateWindow, bEmphasis ? 0.98994696f : 1.41421f,
                      m_MeanPowers.data(), kMeanRun);
        break;
    default:
        DetectEnvelope(uFrames, c, band.m_CompSidechain.data(), m_CompLevel.data(), band.m_CompEnvelopers,
                       bEmphasis ? 0.49 : 1.0);
        DetectEnvelope(uFrames, c, ppGateKey, m_GateLevel.data(), band.m_GateEnvelopers,
                       bEmphasis ? 0.49 : 1.0);
        break;
    }
}

// 2. and 3. Sidechain filters, pre-emphasis, the detector offset (unless
// the detector applies it itself: bOffset false). A non-finite sidechain
// sample counts as silence, so that it cannot stick in the detector states.
const float* const* Dynamics::PrepareKeys(BandProcessor& band, uint32_t n, bool bEmphasis, bool bOffset)
{
    const uint32_t c = m_uChannels;
    // Keys left pending by OnProcess: copied with the offset, or as usual.
    const bool bCopyWithOffset = band.m_bCompKeyPending && bOffset && !bEmphasis && band.m_uCompKeyFrames == n &&
                                 band.m_CompSidechain.size() == c && !band.m_pCompFilter->IsEnabled() &&
                                 !band.m_pGateFilter->IsEnabled();
    if (bCopyWithOffset) {
        band.m_bCompKeyPending = false;
        for (uint32_t ch = 0; ch < c; ++ch) {
            const float* pKey = band.m_pCompKeys[ch < 2 ? ch : 0];
            if (pKey != nullptr)
                Simd::CopyOffsetFinite(pKey, band.m_CompSidechain[ch], n, kDetectorOffset);
            else
                Simd::OffsetFinite(band.m_CompSidechain[ch], n, kDetectorOffset);
        }
    }
    TakeCompKeys(band);
    // A gate sharing the compressor's copy gets its own once a filter or the
    // emphasis (each with its own state) could set the two apart.
    const bool bShared = band.m_bGateKeyShared && !bEmphasis && !band.m_pCompFilter->IsEnabled() &&
                         !band.m_pGateFilter->IsEnabled();
    if (band.m_bGateKeyShared && !bShared)
        for (uint32_t ch = 0; ch < c; ++ch)
            std::copy(band.m_CompSidechain[ch], band.m_CompSidechain[ch] + n, band.m_GateSidechain[ch]);
    band.m_bGateKeyShared = bShared;
    // The copy is changed from here on: a later gate copy is its own.
    band.m_uCompKeyFrames = 0;
    band.m_pCompFilter->Process(n, band.m_CompSidechain.data(), band.m_CompSidechain.data());
    band.m_pGateFilter->Process(n, band.m_GateSidechain.data(), band.m_GateSidechain.data());
    if (bEmphasis) {
        band.m_pCompEmphasis->ProcessInPlace(n, band.m_CompSidechain.data());
        band.m_pGateEmphasis->ProcessInPlace(n, band.m_GateSidechain.data());
    }
    const float* const* ppGateKey = bShared ? band.m_CompSidechain.data() : band.m_GateSidechain.data();
    for (uint32_t ch = 0; bOffset && ch < c; ++ch) {
        if (!bCopyWithOffset)
            Simd::OffsetFinite(band.m_CompSidechain[ch], n, kDetectorOffset);
        if (!bShared)
            Simd::OffsetFinite(band.m_GateSidechain[ch], n, kDetectorOffset);
    }
    return ppGateKey;
}

// The four bands' peak detection in one pass, once each has its keys of
// this chunk: their levels go into the gate sidechains, whose keys (if any)
// are read frame for frame before. The keys are left without the offset,
// which the detector applies: only soloing would read them after.
void Dynamics::DetectBands(uint32_t n, bool bEmphasis)
{
    if (m_bSoloSidechain || m_bSoloInput)
        return;
    for (const auto& pBand : m_aBands)
        if (pBand->m_uCompKeyFrames != n)
            return;
    const float* const* comp[kMultibandCount];
    const float* const* gate[kMultibandCount];
    float* compOut[kMultibandCount];
    float* gateOut[kMultibandCount];
    float states[2 * kMultibandCount];
    for (uint32_t b = 0; b < kMultibandCount; ++b) {
        BandProcessor& band = *m_aBands[b];
        // Keys that neither a filter nor the emphasis changes, shared by the
        // gate, are read from their sources: no copy.
        const bool bDirect = band.m_bCompKeyPending && band.m_bGateKeyShared && !bEmphasis &&
                             !band.m_pCompFilter->IsEnabled() && !band.m_pGateFilter->IsEnabled() &&
                             band.m_pCompKeys[0] != nullptr && band.m_pCompKeys[1] != nullptr;
        band.m_bCompKeyPending = band.m_bCompKeyPending && !bDirect;
        TakeCompKeys(band);
        gate[b] = PrepareKeys(band, n, bEmphasis, false);
        comp[b] = band.m_CompSidechain.data();
        if (bDirect)
            comp[b] = gate[b] = band.m_pCompKeys;
        compOut[b] = band.m_GateSidechain[0];
        gateOut[b] = band.m_GateSidechain[1];
        states[2 * b] = band.m_fCompPeak;
        states[2 * b + 1] = band.m_fGatePeak;
    }
    Simd::PeakPairsOfFour(comp, gate, kDetectorOffset, states, bEmphasis ? 0.7f : 1.0f, m_fPeakDecay, n, compOut,
                          gateOut);
    // The vintage compressor's release histories from these levels, the
    // means into the compressor's sidechain.
    const bool bMeans = m_eMode == kModeVintage && m_eVintageMode != kVintageOptical;
    DualRunningSum* histories[kMultibandCount];
    float* meansA[kMultibandCount];
    float* meansB[kMultibandCount];
    for (uint32_t b = 0; b < kMultibandCount; ++b) {
        BandProcessor& band = *m_aBands[b];
        band.m_fCompPeak = states[2 * b];
        band.m_fGatePeak = states[2 * b + 1];
        band.m_uLevelFrames = n;
        band.m_bMeansIn = bMeans;
        histories[b] = &band.m_ReleaseHistory;
        meansA[b] = band.m_CompSidechain[0];
        meansB[b] = band.m_CompSidechain[1];
        if (bMeans)
            Simd::CappedFourthPower(compOut[b], 1e-8f, band.m_ReleaseHistory.m_fCap, n, meansA[b]);
    }
    if (bMeans)
        DualRunningSum::ProcessFour(histories, n, meansA, meansA, meansB);
}

void Dynamics::OnProcess(uint32_t uFrames, float** ppChannels)
{
    if (m_uChannels == 0 || m_uChannels > 2 || uFrames == 0 || ppChannels == nullptr)
        return;
    BandProcessor& band = m_bMultiband ? *m_aBands[m_uCurrentBand] : *m_pSingleBand;
    // The first band of a block detects for all four: their recurrences side
    // by side.
    if (m_bMultiband && m_uCurrentBand == 0 && m_uChannels == 2 && m_eDetection == kDetectPeak &&
        uFrames <= m_uMaxBlock)
        DetectBands(uFrames, HasEmphasis());
    // The keys' copies, before any band's buffers (which may be another
    // band's keys) change. A single band's own keys, which nothing changes
    // before its detector, are copied there with the detector's offset in
    // the same pass, unless a filter or the emphasis comes between.
    const bool bKeysLater = !m_bMultiband && uFrames <= m_uMaxBlock && band.m_uCompKeyFrames == uFrames &&
                            !HasEmphasis() && !band.m_pCompFilter->IsEnabled() && !band.m_pGateFilter->IsEnabled();
    ForEachBand([this, &band, bKeysLater](BandProcessor& b) {
        if (!bKeysLater || &b != &band)
            TakeCompKeys(b);
    });
    // The framework cuts blocks to the maximum; this only guards the scratch.
    for (uint32_t uDone = 0; uDone < uFrames;) {
        const uint32_t n = std::min(uFrames - uDone, m_uMaxBlock);
        float* chunk[2] = {ppChannels[0] + uDone, m_uChannels > 1 ? ppChannels[1] + uDone : nullptr};
        ProcessBand(band, n, chunk);
        uDone += n;
    }
}

void Dynamics::ProcessBand(BandProcessor& band, uint32_t n, float** ppOut)
{
    const uint32_t c = m_uChannels;
    // 1. Flags and gains as the processing side sees them.
    const bool bEmphasis = HasEmphasis();
    const bool bDual = m_eMode == kModeVintage && m_eVintageMode != kVintageOptical;
    const float G = band.m_fGain * m_fGlobalGain;
    const float m = std::min(1.0f, std::max(0.0f, m_fGlobalMix * 0.0001f * band.m_fMix));

    // 2. to 5. Unless the band's levels of this chunk are in already.
    const float* Lc = m_CompLevel.data();
    const float* Lg = m_GateLevel.data();
    const bool bMeansIn = band.m_uLevelFrames == n && band.m_bMeansIn;
    float* gA = m_GainA.data();
    float* gB = m_GainB.data();
    float* gC = m_GainC.data();
    float* gG = m_GateGain.data();
    // The vintage compressor's release history takes the peak detector's
    // levels as they come, in the detector's pass: gA and gB get its means.
    const bool bHistoryWithPeaks = bDual && band.m_uLevelFrames != n && m_eDetection == kDetectPeak;
    const float* const* ppGateKey = nullptr;
    if (band.m_uLevelFrames == n) {
        Lc = band.m_GateSidechain[0];
        Lg = band.m_GateSidechain[1];
    } else if (bHistoryWithPeaks) {
        ppGateKey = PrepareKeys(band, n, bEmphasis, true);
    } else {
        Detect(band, n, bEmphasis, PrepareKeys(band, n, bEmphasis, true));
    }
    band.m_uLevelFrames = 0;
    DualRunningSum& history = band.m_ReleaseHistory;
    if (bDual && !bMeansIn && !bHistoryWithPeaks) {
        Simd::CappedFourthPower(Lc, 1e-8f, history.m_fCap, n, gA);
        history.Process(n, gA, gA, gB);
    }

    // 6. and 7. Static gains, frames o ... o + len - 1. Beyond the table a
    // gain holds its last value: extrapolating a falling curve crossed zero
    // and grew without bound. Returns the stages that the ballistics smooth
    // over those frames (none: the gains are 1).
    const uint32_t uSize = BandProcessor::kTableSize;
    const float fTableScale = BandProcessor::kTableScale;
    const float* pTableA = band.m_CompTableA.data();
    const float* pTableB = band.m_CompTableB.data();
    const float kInvRoot4Of2 = 0.8408964f;
    // gA and gB carry the history's means until the gains replace them,
    // unless the means are in the compressor's sidechain already.
    const float* pMeanA = bMeansIn ? band.m_CompSidechain[0] : gA;
    const float* pMeanB = bMeansIn ? band.m_CompSidechain[1] : gB;
    struct Stages {
        const float* pGains[4];
        bool bAny;
    };
    auto staticGains = [&](uint32_t o, uint32_t len) {
        // A compressor or gate whose tables are 1 throughout and whose
        // smoothers rest at 1 gives a gain of exactly 1 on every frame: its
        // readings and smoothing are left out then (its detector and the
        // release history still run, for their states and the meters).
        const bool bCompAtRest =
            band.m_fStateA == 1.0f && (!bDual || (band.m_fStateB == 1.0f && band.m_fStateC == 1.0f));
        const bool bCompIdle = band.m_bCompTablesUnity && bCompAtRest;
        const bool bGateIdle = band.m_bGateTableUnity && band.m_fGateState == 1.0f;
        // Levels where both tables read exactly 1 give gains of 1 without
        // the readings, and smoothers at rest stay there: a band below the
        // knee costs no table work and, once settled, no smoothing.
        const float fQuiet = band.m_fCompUnityBelow;
        bool bQuiet = false;
        if (!bDual) {
            if (!bCompIdle) {
                bQuiet = Simd::AllBelow(Lc + o, len, fQuiet);
                // A quiet band at rest smooths the gate alone.
                if (bQuiet && !bCompAtRest)
                    Simd::Fill(gA + o, len, 1.0f);
                else if (!bQuiet)
                    Simd::LookupGainTable(pTableA, uSize, fTableScale, Lc + o, len, gA + o);
            }
        } else if (!bCompIdle) {
            // The readings at the means stay below fQuiet while the means'
            // fourth powers stay below these (with a little margin).
            auto meanBound = [fQuiet, kInvRoot4Of2](float fK) {
                const double r = double(fQuiet) / (double(fK) * double(kInvRoot4Of2));
                return float(r * r * r * r * (1.0 - 1e-5));
            };
            bQuiet = Simd::AllBelow(Lc + o, len, fQuiet) && Simd::AllBelow(pMeanA + o, len, meanBound(history.m_fK0)) &&
                     Simd::AllBelow(pMeanB + o, len, meanBound(history.m_fK1));
            if (bQuiet) {
                if (!bCompAtRest)
                    for (float* p : {gA, gB, gC})
                        Simd::Fill(p + o, len, 1.0f);
            } else {
                Simd::LookupGainTablesAtMeans(pTableA, pTableB, uSize, fTableScale, Lc + o, pMeanA + o, pMeanB + o,
                                              history.m_fK0, history.m_fK1, kInvRoot4Of2, len, gA + o, gB + o,
                                              gC + o);
            }
        }
        if (!bGateIdle)
            Simd::LookupGainTable(band.m_GateTable.data(), uSize, fTableScale, Lg + o, len, gG + o);
        // The compressor's stages (three when dual) and the gate, or the
        // gate alone.
        const bool bComp = !(bCompIdle || (bQuiet && bCompAtRest));
        Stages stages{{bComp ? gA + o : nullptr, bComp && bDual ? gB + o : nullptr, bComp && bDual ? gC + o : nullptr,
                       bGateIdle ? nullptr : gG + o},
                      bComp || !bGateIdle};
        return stages;
    };

    // 8. Meters only while the editor shows them.
    const bool bEditor = GetHost()->IsEditorOpen();
    const bool bHeld = bEditor && m_bMeterHeldGain.load(std::memory_order_relaxed);
    const bool bCurve = bEditor && m_bMeterGainCurve.load(std::memory_order_relaxed);
    const bool bBlock = bEditor && m_bMeterBlockGain.load(std::memory_order_relaxed);
    const bool bLevels = bEditor && m_bMeterLevels.load(std::memory_order_relaxed);

    // 9. Ballistics into g, on the vector kernel with the stages' steps side
    // by side. For downward ratios a rising gain is the release.
    const bool bDownward = band.m_fCompRatio >= 1.0f;
    auto rise = [bDownward](float fAttack, float fRelease) { return bDownward ? fRelease : fAttack; };
    auto fall = [bDownward](float fAttack, float fRelease) { return bDownward ? fAttack : fRelease; };
    float* g = gA;
    const float rises[4] = {rise(band.m_fAttackCoef, band.m_fReleaseCoef),
                            rise(band.m_fFastAttackCoef, band.m_fReleaseCoef2),
                            rise(band.m_fSlowAttackCoef, band.m_fSlowReleaseCoef), band.m_fGateAttackCoef};
    const float falls[4] = {fall(band.m_fAttackCoef, band.m_fReleaseCoef),
                            fall(band.m_fFastAttackCoef, band.m_fReleaseCoef2),
                            fall(band.m_fSlowAttackCoef, band.m_fSlowReleaseCoef), band.m_fGateReleaseCoef};
    float states[4] = {band.m_fStateA, band.m_fStateB, band.m_fStateC, band.m_fGateState};
    auto keepStates = [&band, &states] {
        band.m_fStateA = states[0];
        band.m_fStateB = states[1];
        band.m_fStateC = states[2];
        band.m_fGateState = states[3];
    };
    if (!bHistoryWithPeaks) {
        const Stages stages = staticGains(0, n);
        if (stages.bAny)
            Simd::SmoothGains(stages.pGains, states, rises, falls, n, g);
        else
            Simd::Fill(g, n, 1.0f);
        keepStates();
    } else {
        // A run's detection and history beside the smoothing of the run
        // before (two serial recurrences that overlap), its static gains
        // between.
        const float* comp[2];
        const float* gate[2];
        float peakStates[2] = {band.m_fCompPeak, band.m_fGatePeak};
        auto detect = [&](uint32_t o, uint32_t len, const Simd::GainSmoothing* pBeside) {
            for (uint32_t ch = 0; ch < 2; ++ch) {
                comp[ch] = band.m_CompSidechain[std::min(ch, c - 1)] + o;
                gate[ch] = ppGateKey[std::min(ch, c - 1)] + o;
            }
            const Simd::PeakPairArgs peaks{comp,         gate,           c, peakStates, bEmphasis ? 0.7f : 1.0f,
                                           m_fPeakDecay, m_CompLevel.data() + o, m_GateLevel.data() + o};
            history.ProcessPeaks(len, peaks, 1e-8f, gA + o, gB + o, pBeside);
        };
        detect(0, std::min(n, kPipelineRun), nullptr);
        Stages stages = staticGains(0, std::min(n, kPipelineRun));
        for (uint32_t o = 0; o < n; o += kPipelineRun) {
            const uint32_t len = std::min(n - o, kPipelineRun);
            const uint32_t uNext = o + len;
            const uint32_t uNextLen = std::min(n - uNext, kPipelineRun);
            const Simd::GainSmoothing smoothing{stages.pGains, states, rises, falls, len, g + o};
            if (!stages.bAny)
                Simd::Fill(g + o, len, 1.0f);
            if (uNextLen != 0)
                detect(uNext, uNextLen, stages.bAny ? &smoothing : nullptr);
            else if (stages.bAny)
                Simd::SmoothGains(stages.pGains, states, rises, falls, len, g + o);
            keepStates();
            if (uNextLen != 0)
                stages = staticGains(uNext, uNextLen);
        }
        band.m_fCompPeak = peakStates[0];
        band.m_fGatePeak = peakStates[1];
    }

    // 10. to 12. Per frame. Without lookahead the ring holds one frame,
    // which is read back as soon as it is written: the frames are then taken
    // in place, without interleaving.
    if (bHeld || bCurve)
        for (uint32_t i = 0; i < n; ++i) {
            if (bHeld)
                band.m_Meters.TrackHeldGain(g[i]);
            if (bCurve)
                band.m_Meters.TrackGainCurve(i, g[i]);
        }
    const FrameGains gains{g, m, G, m_bAutoGain};
    // Without auto gain (and lookahead) the followers are stepped after the
    // excitation stage, which takes them along with its own smoothers.
    const bool bLevelsLater = band.m_Lookahead.size() == c && !m_bAutoGain;
    if (band.m_Lookahead.size() == c) {
        // The smoothers are done with gB and gC: they take the frames' sums.
        ApplyFrameGainsInPlace(band, gains, n, c, ppOut, gB, gC);
    } else {
        float* X = m_Interleaved.data();
        VecMath::Interleave(c, n, ppOut, X);
        if (c == 2)
            ApplyFrameGainsThroughRing<2>(band, gains, n, X);
        else
            ApplyFrameGainsThroughRing<1>(band, gains, n, X);
        VecMath::Deinterleave(c, n, X, ppOut);
    }

    // 13. and 14.
    float levels[2] = {band.m_fLevelIn, band.m_fLevelOut};
    const Excitation::LevelFollowers followers{gB, gC, levels, band.m_fLevelCoef};
    const bool bStepped =
        m_eMode == kModeVintage && band.m_pExcitation->Process(n, ppOut, bLevelsLater ? &followers : nullptr);
    if (bLevelsLater && !bStepped)
        Simd::FollowLevels(gB, gC, levels, band.m_fLevelCoef, G, n, nullptr);
    if (bLevelsLater) {
        band.m_fLevelIn = levels[0];
        band.m_fLevelOut = levels[1];
    }
    if (m_bSoloSidechain || m_bSoloInput)
        for (uint32_t ch = 0; ch < c; ++ch)
            std::copy(band.m_CompSidechain[ch], band.m_CompSidechain[ch] + n, ppOut[ch]);

    // 15. Per-chunk meters.
    if (bBlock)
        band.m_Meters.UpdateBlockGain(*std::min_element(g, g + n), *std::max_element(g, g + n), n, GetSampleRate());
    if (bLevels)
        band.m_Meters.UpdateLevels(*std::max_element(Lc, Lc + n), *std::max_element(Lg, Lg + n), n,
                                   GetSampleRate());
}

void Dynamics::OnReset()
{
    const float fLookahead = m_fLookaheadMs;
    ForEachBand([fLookahead](BandProcessor& band) { band.Reset(fLookahead); });
}

void Dynamics::ComputeTransferCurve(const std::vector<float>& inputDb, std::vector<float>& outputDb, float fGainDb,
                                    float fGateThresholdDb, float fGateRatio, float fGateKneeDb,
                                    float fCompThresholdDb, float fCompRatio, float fCompKneeDb)
{
    outputDb.resize(inputDb.size());
    // The editor may pass anything: keep to the parameter ranges.
    fCompRatio = std::isnan(fCompRatio) ? 1.0f : std::min(30.0f, std::max(0.1f, fCompRatio));
    fGateRatio = std::isnan(fGateRatio) ? 1.0f : std::min(30.0f, std::max(0.1f, fGateRatio));
    fCompKneeDb = fCompKneeDb > 0.0f ? fCompKneeDb : 0.0f;
    fGateKneeDb = fGateKneeDb > 0.0f ? fGateKneeDb : 0.0f;
    const bool bUpward = fCompRatio < 1.0f;
    const double s = 1.0 / double(fCompRatio);
    const double rGate = 1.0 - std::min(1.0, double(fCompRatio)) + double(fGateRatio);
    for (size_t k = 0; k < inputDb.size(); ++k) {
        const double o = inputDb[k];
        const double r = BandProcessor::CompCurve(o, fCompThresholdDb, fCompKneeDb, s, bUpward);
        const double u = BandProcessor::GateCurve(o, fGateThresholdDb, fGateKneeDb, rGate);
        outputDb[k] = (u + fGainDb - o < -100.0) ? -400.0f : float(r + fGainDb + u - o);
    }
}

} // namespace Dynamics
} // namespace DSP
