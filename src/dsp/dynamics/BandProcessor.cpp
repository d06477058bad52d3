/*
 * Turns the compressor and gate settings of one band into the data its audio path runs on: gain
 * tables indexed by level, smoothing coefficients, detection windows and a lookahead buffer. The
 * constructor reserves room for the largest settings, and the update methods derive values from
 * the current parameters. Tables are computed by the two build methods, or copied from another
 * band or a process-wide store when the inputs are equal. Each table is kept with the inputs it
 * was built from, and that pair decides whether a build can be skipped. Reset clears the signal
 * state but leaves tables and coefficients.
 */
#include "dsp/dynamics/BandProcessor.h"

#include "dsp/dynamics/Excitation.h"
#include "dsp/dynamics/ExcitationLookupTable.h"
#include "dsp/dynamics/SidechainFilter.h"
#include "dsp/simd/DynamicsKernels.h"
#include "dsp/toolkit/BiquadCoefficients.h"
#include "dsp/toolkit/IIRFilter.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <deque>
#include <mutex>

namespace DSP {
namespace Dynamics {

namespace {

const double kPi = 3.14159265358979323846;

// Half away from zero.
int64_t Round(double x) { return int64_t(x >= 0.0 ? x + 0.5 : x - 0.5); }

// A few sets of inputs: an instance's bands start alike, the newest first.
constexpr size_t kSharedTableSets = 4;

struct SharedCompTables {
    BandProcessor::CompTableInputs m_inputs;
    std::vector<float> m_vA, m_vB;
    bool m_bUnity;
    float m_fUnityBelow;
};

struct SharedGateTable {
    BandProcessor::GateTableInputs m_inputs;
    std::vector<float> m_vTable;
    bool m_bUnity;
};

template <typename T, typename Inputs>
const T* FindShared(const std::deque<T>& sets, const Inputs& inputs)
{
    for (const T& set : sets)
        if (set.m_inputs == inputs)
            return &set;
    return nullptr;
}

template <typename T>
void KeepShared(std::deque<T>& sets, T set)
{
    // The set built longest ago makes way, so a fifth one pushes out the first. A hit in
    // FindShared does not move a set forward.
    if (sets.size() == kSharedTableSets)
        sets.pop_back();
    sets.push_front(std::move(set));
}

} // namespace

BandProcessor::BandProcessor(uint32_t uChannels, uint32_t uMaxBlock, const std::shared_ptr<IIRDesignSet>& pDesignSet,
                             const std::shared_ptr<const ExcitationLookupTable>& pTable, float fSampleRate,
                             int32_t nHoldSamples, float fHoldRelease)
    : m_uChannels(uChannels),
      m_uMaxBlock(uMaxBlock),
      m_fSampleRate(fSampleRate),
      m_SidechainData(2 * size_t(uChannels) * uMaxBlock),
      m_GateSidechain(uChannels, nullptr),
      m_CompSidechain(uChannels, nullptr),
      m_CompEnvelopers(uChannels),
      m_GateEnvelopers(uChannels),
      m_pExcitation(std::make_unique<Excitation>(int32_t(uChannels), pTable, fSampleRate)),
      m_pCompFilter(std::make_unique<SidechainFilter>(uChannels, pDesignSet.get(), fSampleRate)),
      m_pGateFilter(std::make_unique<SidechainFilter>(uChannels, pDesignSet.get(), fSampleRate)),
      m_Meters(uMaxBlock, nHoldSamples, fHoldRelease),
      m_fLevelCoef(1.0f - std::exp(-1.0f / (fSampleRate * 0.5f))),
      m_CompTableA(kTableSize, 1.0f),
      m_CompTableB(kTableSize, 1.0f),
      m_GateTable(kTableSize, 1.0f)
{
    for (uint32_t c = 0; c < uChannels; ++c) {
        // One buffer holds all gate channels, then all compressor channels. For 2 channels and
        // blocks of 512 the gate starts at 0 and 512, the compressor at 1024 and 1536.
        m_GateSidechain[c] = m_SidechainData.data() + size_t(c) * uMaxBlock;
        m_CompSidechain[c] = m_SidechainData.data() + (size_t(uChannels) + c) * uMaxBlock;
    }
    // Room for the largest settings: later changes only shrink within it.
    m_Lookahead.reserve(size_t(uChannels) * size_t(std::max<int64_t>(Round(fSampleRate * 10.0 * 0.001), 1)));
    // The RMS windows run only while RMS detection is on: until then their
    // pages stay untouched.
    const int32_t nMaxHalf = int32_t(Round(0.025 * fSampleRate));
    // SetWindow limits its half length to the same 25 ms, 1200 samples at 48 kHz, so later lengths
    // fit this room.
    m_CompWindow.Reserve(nMaxHalf);
    m_GateWindow.Reserve(nMaxHalf);
    m_CompWindow.SetLength(nMaxHalf, 0.0);
    m_GateWindow.SetLength(nMaxHalf, 0.0);
    m_ReleaseHistory.Reserve(uint32_t(Round(fSampleRate * 0.001 * 1.5 * 5000.0)));

    BiquadCoefficients emphasis;
    emphasis.SetPeak(fSampleRate, 3500.0, 9.0, 0.2);
    // Both filters use the same coefficients but keep separate state, since they run on different
    // sidechains.
    m_pCompEmphasis = std::make_unique<IIRFilter>(2, emphasis.GetData(), 1, uChannels);
    m_pGateEmphasis = std::make_unique<IIRFilter>(2, emphasis.GetData(), 1, uChannels);
}

BandProcessor::~BandProcessor() = default;

float BandProcessor::Lookup(const float* pTable, float fLevel)
{
    float fGain = 0.0f;
    Simd::LookupGainTable(pTable, kTableSize, kTableScale, &fLevel, 1, &fGain);
    return fGain;
}

// Output level in dB for an input of o dB, with threshold T, half knee width K and slope s.
// Downward, T = -20, K = 0 and s = 0.25 turn -8 into -17. Inside the knee the sine term moves the
// slope smoothly from 1 to s, so value and slope meet the straight parts at both edges. With K = 0
// one of the two early returns is taken first, so the division by K is not reached.
double BandProcessor::CompCurve(double o, double T, double K, double s, bool bUpward)
{
    if (!bUpward) {
        if (o <= T - K)
            return o;
        if (o >= T + K)
            return T + (o - T) * s;
        const double d = o - (T - K);
        return (T - K) + ((1.0 + s) / 2.0) * d + (1.0 - s) * (K / kPi) * std::sin((kPi / 2.0) * d / K);
    }
    // Upward compression acts below the threshold and s is above 1: with T = -20, K = 0 and s = 2,
    // an input of -40 becomes -30. The knee is measured from its upper edge, so d is negative
    // there.
    if (o <= T - K)
        return T + (o - T) / s;
    if (o >= T + K)
        return o;
    const double d = o - (T + K);
    return (T + K) + ((1.0 / s + 1.0) / 2.0) * d + (1.0 - 1.0 / s) * (K / kPi) * std::sin((kPi / 2.0) * d / K);
}

// Below the threshold the level falls r times as fast: G = -40, K = 0 and r = 4 turn -50 into -80.
// The knee has the same form as the upward one in CompCurve.
double BandProcessor::GateCurve(double o, double G, double K, double r)
{
    if (o <= G - K)
        return G + (o - G) * r;
    if (o >= G + K)
        return o;
    const double d = o - (G + K);
    return (G + K) + ((r + 1.0) / 2.0) * d + (1.0 - r) * (K / kPi) * std::sin((kPi / 2.0) * d / K);
}

BandProcessor::CompTableInputs BandProcessor::GetCompTableInputs() const
{
    return {ToDb(m_fCompThreshold), m_fCompKnee, m_bDualStage ? m_fSlopeHalf : m_fSlope,
            m_bDualStage ? m_fSlopeQuarter : m_fSlope, m_fCompRatio < 1.0f};
}

BandProcessor::GateTableInputs BandProcessor::GetGateTableInputs() const
{
    // A compressor ratio below 1 adds what it lacks to the gate's ratio, offsetting the slope that
    // upward compression takes away: 0.5 with a gate ratio of 2 gives 2.5. The gate table
    // therefore depends on the compressor ratio too.
    return {ToDb(m_fGateThreshold), m_fGateKnee, 1.0 - std::min(1.0, double(m_fCompRatio)) + double(m_fGateRatio),
            m_fGateRatio >= 1.0f};
}

void BandProcessor::BuildTablesLike(const BandProcessor& built)
{
    if (built.m_bCompTablesBuilt && GetCompTableInputs() == built.m_compTableInputs) {
        std::copy(built.m_CompTableA.begin(), built.m_CompTableA.end(), m_CompTableA.begin());
        std::copy(built.m_CompTableB.begin(), built.m_CompTableB.end(), m_CompTableB.begin());
        m_compTableInputs = built.m_compTableInputs;
        m_bCompTablesUnity = built.m_bCompTablesUnity;
        m_fCompUnityBelow = built.m_fCompUnityBelow;
        m_bCompTablesBuilt = true;
    } else {
        BuildCompTables();
    }
    if (built.m_bGateTableBuilt && GetGateTableInputs() == built.m_gateTableInputs) {
        std::copy(built.m_GateTable.begin(), built.m_GateTable.end(), m_GateTable.begin());
        m_gateTableInputs = built.m_gateTableInputs;
        m_bGateTableUnity = built.m_bGateTableUnity;
        m_bGateTableBuilt = true;
    } else {
        BuildGateTable();
    }
}

void BandProcessor::BuildTablesShared()
{
    // Without this return the builders below would do nothing while deferred, and the old tables
    // would be stored as a shared set.
    if (m_bDeferTables)
        return;
    static std::mutex lock;
    static std::deque<SharedCompTables> compSets;
    static std::deque<SharedGateTable> gateSets;
    // Held through the search, the copy and any build, because FindShared returns a pointer into
    // the deque. A caller may thus wait for another band's whole build.
    std::lock_guard<std::mutex> guard(lock);
    const CompTableInputs compInputs = GetCompTableInputs();
    if (const SharedCompTables* pSet = FindShared(compSets, compInputs)) {
        std::copy(pSet->m_vA.begin(), pSet->m_vA.end(), m_CompTableA.begin());
        std::copy(pSet->m_vB.begin(), pSet->m_vB.end(), m_CompTableB.begin());
        m_compTableInputs = compInputs;
        m_bCompTablesUnity = pSet->m_bUnity;
        m_fCompUnityBelow = pSet->m_fUnityBelow;
        m_bCompTablesBuilt = true;
    } else {
        BuildCompTables();
        KeepShared(compSets, SharedCompTables{m_compTableInputs, m_CompTableA, m_CompTableB, m_bCompTablesUnity,
                                              m_fCompUnityBelow});
    }
    const GateTableInputs gateInputs = GetGateTableInputs();
    if (const SharedGateTable* pSet = FindShared(gateSets, gateInputs)) {
        std::copy(pSet->m_vTable.begin(), pSet->m_vTable.end(), m_GateTable.begin());
        m_gateTableInputs = gateInputs;
        m_bGateTableUnity = pSet->m_bUnity;
        m_bGateTableBuilt = true;
    } else {
        BuildGateTable();
        KeepShared(gateSets, SharedGateTable{m_gateTableInputs, m_GateTable, m_bGateTableUnity});
    }
}

void BandProcessor::BuildCompTables()
{
    if (m_bDeferTables)
        return;
    const CompTableInputs inputs = GetCompTableInputs();
    if (m_bCompTablesBuilt && inputs == m_compTableInputs)
        return;
    const double T = inputs.m_dThreshold;
    const double K = inputs.m_dKnee;
    const bool bUpward = inputs.m_bUpward;
    const double sA = inputs.m_dSlopeA;
    const double sB = inputs.m_dSlopeB;
    m_compTableInputs = inputs;
    m_bCompTablesBuilt = true;
    auto gain = [&](double o, double s) {
        const double dDiff = CompCurve(o, T, K, s, bUpward) - o;
        return dDiff < -400.0 ? 0.0f : float(std::pow(10.0, dDiff / 20.0));
    };
    // The gain of upward compression grows as the level falls, so without these fixed entries
    // near-silence would be raised the most.
    m_CompTableA[0] = m_CompTableA[1] = 1.0f;
    m_CompTableB[0] = m_CompTableB[1] = 1.0f;
    for (uint32_t k = 2; k < kTableSize; ++k) {
        // The index runs with the square root of the level, which gives quiet levels more entries:
        // a = 0.1 stands for a level of 0.01.
        const double a = double(k) / kTableScale;
        const double o = ToDb(a * a);
        m_CompTableA[k] = gain(o, sA);
        m_CompTableB[k] = gain(o, sB);
    }
    auto unity = [](const std::vector<float>& table) {
        return std::all_of(table.begin(), table.end(), [](float f) { return f == 1.0f; });
    };
    m_bCompTablesUnity = unity(m_CompTableA) && unity(m_CompTableB);
    // A reading below position j - 1 takes entries before j only, the first
    // that is not 1; a whole index of margin covers the position's rounding.
    uint32_t j = 2;
    while (j < kTableSize && m_CompTableA[j] == 1.0f && m_CompTableB[j] == 1.0f)
        ++j;
    // With the first entry other than 1 at j = 10, the limit is the square of 8 / kTableScale. At
    // j = 2 it is 0, so no level counts as unchanged.
    const double dBelow = double(j - 2) / double(kTableScale);
    m_fCompUnityBelow = j == kTableSize ? INFINITY : float(dBelow * dBelow);
}

void BandProcessor::BuildGateTable()
{
    if (m_bDeferTables)
        return;
    const GateTableInputs inputs = GetGateTableInputs();
    if (m_bGateTableBuilt && inputs == m_gateTableInputs)
        return;
    const double G = inputs.m_dThreshold;
    const double K = inputs.m_dKnee;
    const double r = inputs.m_dRatio;
    m_gateTableInputs = inputs;
    m_bGateTableBuilt = true;
    m_GateTable[0] = m_GateTable[1] = 1.0f;
    // Below a ratio of 1 the lowest entries stay 1: digital silence is not raised.
    for (uint32_t k = m_fGateRatio >= 1.0f ? 0 : 2; k < kTableSize; ++k) {
        const double a = double(k) / kTableScale;
        const double o = ToDb(a * a);
        const double dDiff = GateCurve(o, G, K, r) - o;
        // With G = -40 and r = 4 the gain reaches -100 dB at about -73.3 dB, and any lower input
        // is muted completely.
        m_GateTable[k] = dDiff < -100.0 ? 0.0f : float(std::pow(10.0, dDiff / 20.0));
    }
    m_bGateTableUnity = std::all_of(m_GateTable.begin(), m_GateTable.end(), [](float f) { return f == 1.0f; });
}

void BandProcessor::SetCompRatio(float x)
{
    // The ratio itself is the parameter's storage: the dispatcher has set it
    // (a second, plain write here raced the UI side's reads).
    m_fSlope = 1.0f / x;
    // The half slope lies midway between no compression and the full ratio, the quarter slope a
    // quarter of the way: a ratio of 4 gives 0.625 and 0.8125. Below 1 the averaging is done on 1
    // / s, which is what CompCurve uses there; both forms give 1 at a ratio of 1.
    m_fSlopeHalf = x >= 1.0f ? (x + 1.0f) / (2.0f * x) : 2.0f / (x + 1.0f);
    m_fSlopeQuarter = x >= 1.0f ? (3.0f * x + 1.0f) / (4.0f * x) : 4.0f / (x + 3.0f);
}

namespace {

float Coef(float fMs, float fSampleRate)
{
    // A coefficient of 1 takes the full step at once, and the return also avoids dividing by zero.
    // Otherwise longer times give smaller values: 10 ms at 48 kHz gives about 0.00416.
    if (fMs <= 0.0f)
        return 1.0f;
    return float(1.0 - std::exp((-1000.0 / double(fMs)) / (0.5 * double(fSampleRate))));
}

void SetWindow(RunningHann<double>& window, float fAttack, float fRelease, float fSampleRate)
{
    // The half length is a quarter of the shorter time: 20 ms attack with 100 ms release gives 5
    // ms, 240 samples at 48 kHz. Both times matter, so a change of either calls for a new window.
    const double dSeconds = std::min(0.025, double(std::min(fAttack, fRelease)) * 0.00025);
    window.SetLength(int32_t(Round(dSeconds * fSampleRate)), 0.0);
    window.SetWrapCount(0);
    window.SetRecomputePeriod(1024);
}

} // namespace

void BandProcessor::UpdateAttack()
{
    m_fAttackCoef = Coef(m_fCompAttack, m_fSampleRate);
    m_fFastAttackCoef = Coef(0.3f * m_fCompAttack, m_fSampleRate);
    // Does not depend on the attack setting: it equals Coef for a fixed 2048 ms.
    m_fSlowAttackCoef = float(1.0 - std::exp(-0.48828125 / (0.5 * double(m_fSampleRate))));
}

void BandProcessor::UpdateRelease(float fReleaseFactor)
{
    const float fRelease = m_fCompRelease * fReleaseFactor;
    m_fReleaseCoef = Coef(fRelease, m_fSampleRate);
    m_fReleaseCoef2 = m_fReleaseCoef;
    m_fSlowReleaseCoef = Coef(2.0f * fRelease, m_fSampleRate);
}

void BandProcessor::UpdateCompWindow() { SetWindow(m_CompWindow, m_fCompAttack, m_fCompRelease, m_fSampleRate); }

void BandProcessor::UpdateGateWindow() { SetWindow(m_GateWindow, m_fGateAttack, m_fGateRelease, m_fSampleRate); }

void BandProcessor::UpdateReleaseHistory(float fReleaseFactor)
{
    const double dRelease = double(m_fCompRelease) * double(fReleaseFactor);
    const double dSamplesPerMs = double(m_fSampleRate) * 0.001;
    // Lengths of at least one sample keep k0 and k1 finite for tiny releases.
    const uint32_t L0 = uint32_t(std::max<int64_t>(Round(dSamplesPerMs * 1.5 * dRelease), 1));
    const uint32_t L1 = uint32_t(std::max<int64_t>(Round(dSamplesPerMs * dRelease), 1));
    m_ReleaseHistory.Setup(L0, L1, 0.0f, 0.9f);
    const double P = double(std::max(L0, L1));
    // For q = 0.9^(1/P), cap^4 / (1 - q) is half of FLT_MAX, so a decaying sum of fourth powers of
    // capped values stays finite. The longer length is used because it brings q closer to 1 and
    // needs the lower cap.
    m_ReleaseHistory.m_fCap = float(std::pow((1.0 - std::pow(0.9, 1.0 / P)) * 0.5 * double(FLT_MAX), 0.25));
    m_ReleaseHistory.m_fK0 = float(std::pow(2.0 / double(L0), 0.25));
    m_ReleaseHistory.m_fK1 = float(std::pow(2.0 / double(L1), 0.25));
}

void BandProcessor::UpdateGateCoefficients()
{
    m_fGateAttackCoef = Coef(m_fGateAttack, m_fSampleRate);
    m_fGateReleaseCoef = Coef(m_fGateRelease, m_fSampleRate);
}

void BandProcessor::SetLookahead(float fLookaheadMs)
{
    const int64_t n = std::max<int64_t>(Round(double(m_fSampleRate) * double(fLookaheadMs) * 0.001), 1);
    // The assign also clears the delayed audio, and the position must return to 0 because the old
    // one could lie beyond a shorter buffer. Up to 10 ms this stays within the reserved room; 5 ms
    // at 48 kHz in stereo takes 480 values.
    m_Lookahead.assign(size_t(m_uChannels) * size_t(n), 0.0f);
    m_uLookaheadPos = 0;
}

void BandProcessor::Reset(float fLookaheadMs)
{
    for (Enveloper& e : m_CompEnvelopers)
        e.Reset();
    for (Enveloper& e : m_GateEnvelopers)
        e.Reset();
    m_fCompPeak = 0.0f;
    m_fGatePeak = 0.0f;
    m_pExcitation->Reset();
    m_pCompFilter->Reset();
    m_pGateFilter->Reset();
    m_CompWindow.SetLength(m_CompWindow.GetHalfLength(), 0.0);
    m_GateWindow.SetLength(m_GateWindow.GetHalfLength(), 0.0);
    // These are gains, so rest is 1; starting from 0 would begin in silence.
    m_fStateA = m_fStateB = m_fStateC = m_fGateState = 1.0f;
    m_Meters.Reset();
    m_fLevelIn = 0.0f;
    m_fLevelOut = 0.0f;
    SetLookahead(fLookaheadMs);
    m_pCompEmphasis->Reset();
    m_pGateEmphasis->Reset();
    m_ReleaseHistory.Reset();
    m_uOffsetCounter = 0;
}

} // namespace Dynamics
} // namespace DSP
