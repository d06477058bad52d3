#include "dsp/dynamics/Excitation.h"

#include "dsp/dynamics/ExcitationLookupTable.h"
#include "dsp/simd/DynamicsKernels.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace DSP {
namespace Dynamics {

Excitation::Excitation(int32_t nChannels, std::shared_ptr<const ExcitationLookupTable> pTable, float fSampleRate)
    : m_fSampleRate(fSampleRate)
    , m_nChannels(std::max<int32_t>(nChannels, 0))
    , m_pTable(pTable ? std::move(pTable) : ExcitationLookupTable::GetStandard())
{
    const double h = 0.5 * fSampleRate;
    // Powers over half a second; the envelope's time constant grows slowly
    // with the rate (about 20.5 samples at 44.1 kHz).
    const double c = std::exp(-1.0 / h);
    const double e = std::pow(0.005 * h, 0.7);
    const double b = std::exp(e * 200.0 * -0.2 / h);
    const float fPowerCoeff = static_cast<float>(1.0 - c);
    const float fEnvelopeCoeff = static_cast<float>(1.0 - b);
    m_Channels.assign(static_cast<size_t>(m_nChannels),
                      ChannelState{{1.0f, 0.0f, fEnvelopeCoeff}, {0.0f, 0.0f, fPowerCoeff}, {0.0f, 0.0f, fPowerCoeff}});
    m_Scratch.assign(16 * kRun, 0.0f);
}

void Excitation::SetMode(int32_t nMode)
{
    if (nMode == m_nMode)
        return;
    m_nMode = nMode;
    if (nMode == 0)
        Reset();
}

void Excitation::Reset()
{
    for (ChannelState& state : m_Channels) {
        state.m_Envelope.Settle();
        state.m_InputPower.Settle();
        state.m_OutputPower.Settle();
    }
}

namespace {

// The shaped value of one sample (the two curves, the level term and their
// blend) from the input and the envelope. Float is the stage's own arithmetic; double only evaluates the
// same formulas where float overflows (beyond about 1e18 the curves and the
// level term leave its range).
template <typename T>
T Shape(T x, T envelope, const ExcitationLookupTable::Entry* pEntries, T scale, T offset, int32_t nMaxIndex, T k)
{
    // Clamped in T first: a huge or non-finite position never reaches the
    // integer conversion. Beyond the ends the fraction leaves 0 ... 1, so the
    // curves go on along the last segment.
    const T d = scale * (T(0.8f) * x) + offset;
    int32_t i = 0;
    if (d >= T(nMaxIndex))
        i = nMaxIndex;
    else if (d > T(0))
        i = static_cast<int32_t>(d);
    const T f = d - T(i);
    const ExcitationLookupTable::Entry& e0 = pEntries[i];
    const ExcitationLookupTable::Entry& e1 = pEntries[i + 1];
    const T a = T(e0.m_fFirst) + (T(e1.m_fFirst) - T(e0.m_fFirst)) * f;
    const T s2 = T(e0.m_fSecond) + (T(e1.m_fSecond) - T(e0.m_fSecond)) * f;

    const T p = T(1.25f) * a + x;
    const T q = T(1.25f) * s2 + x;
    const T s = std::fabs(T(0.8f) * x) * T(0.3f) * envelope + x;
    return p + k * (T(0.5f) * (q - s) + s - p);
}

// Rounds to float, saturating at the largest float instead of overflowing.
// The product of two floats is exact in double, so rounding it here gives
// the float product's bits wherever that is finite.
float LimitToFloat(double v) { return static_cast<float>(std::min(std::max(v, double(-FLT_MAX)), double(FLT_MAX))); }

// The smoothers' recurrences, the channels side by side so that their
// serial steps overlap: the input side (power and envelope) of one run over
// nIn frames together with the output power of the run before over nOut >=
// nIn frames (either count may be 0); with pLevels (two channels), the
// level followers over the frames of the output side, from ppSums on.
template <int kCount>
void StepRecurrences(Excitation::ChannelState* const* ppStates, const float* const* ppInput, float* const* ppInPower,
                     float* const* ppEnvelope, uint32_t nIn, const float* const* ppShaped, float* const* ppOutPower,
                     uint32_t nOut, const float* const* ppSums, const Excitation::LevelFollowers* pLevels)
{
    Excitation::Smoother inPower[kCount], envelope[kCount], outPower[kCount];
    for (int c = 0; c < kCount; ++c) {
        inPower[c] = ppStates[c]->m_InputPower;
        envelope[c] = ppStates[c]->m_Envelope;
        outPower[c] = ppStates[c]->m_OutputPower;
    }
    if constexpr (kCount == 2) {
        // All on the vector kernel: the frames with both sides, then the
        // rest of the longer side alone.
        float states[8] = {inPower[0].m_fState,  inPower[1].m_fState,  envelope[0].m_fState,
                           envelope[1].m_fState, outPower[0].m_fState, outPower[1].m_fState,
                           pLevels ? pLevels->m_pStates[0] : 0.0f, pLevels ? pLevels->m_pStates[1] : 0.0f};
        const float coeffs[7] = {inPower[0].m_fCoeff,  inPower[1].m_fCoeff,  envelope[0].m_fCoeff,
                                 envelope[1].m_fCoeff, outPower[0].m_fCoeff, outPower[1].m_fCoeff,
                                 pLevels ? pLevels->m_fCoef : 0.0f};
        auto run = [&](uint32_t uFrom, uint32_t uTo, bool bIn, bool bOut) {
            if (uFrom >= uTo)
                return;
            const float* const input[2] = {bIn ? ppInput[0] + uFrom : nullptr, bIn ? ppInput[1] + uFrom : nullptr};
            const float* const shaped[2] = {bOut ? ppShaped[0] + uFrom : nullptr,
                                            bOut ? ppShaped[1] + uFrom : nullptr};
            float* const outputs[6] = {bIn ? ppInPower[0] + uFrom : nullptr,   bIn ? ppInPower[1] + uFrom : nullptr,
                                       bIn ? ppEnvelope[0] + uFrom : nullptr,  bIn ? ppEnvelope[1] + uFrom : nullptr,
                                       bOut ? ppOutPower[0] + uFrom : nullptr, bOut ? ppOutPower[1] + uFrom : nullptr};
            const float* const sums[2] = {bOut && pLevels ? ppSums[0] + uFrom : nullptr,
                                          bOut && pLevels ? ppSums[1] + uFrom : nullptr};
            Simd::ExcitationSmoothers(bIn ? input : nullptr, bOut ? shaped : nullptr, pLevels ? sums : nullptr,
                                      states, coeffs, uTo - uFrom, outputs);
        };
        const uint32_t uBoth = std::min(nIn, nOut);
        run(0, uBoth, true, true);
        run(uBoth, nIn, true, false);
        run(uBoth, nOut, false, true);
        inPower[0].m_fState = states[0];
        inPower[1].m_fState = states[1];
        envelope[0].m_fState = states[2];
        envelope[1].m_fState = states[3];
        outPower[0].m_fState = states[4];
        outPower[1].m_fState = states[5];
        if (pLevels) {
            pLevels->m_pStates[0] = states[6];
            pLevels->m_pStates[1] = states[7];
        }
    } else {
        uint32_t i = 0;
        for (; i < nIn && i < nOut; ++i)
            for (int c = 0; c < kCount; ++c) {
                const float x = ppInput[c][i];
                ppInPower[c][i] = inPower[c].Step(x * x);
                ppEnvelope[c][i] = envelope[c].Step(std::fabs(x));
                ppOutPower[c][i] = outPower[c].Step(ppShaped[c][i] * ppShaped[c][i]);
            }
        for (uint32_t j = i; j < nIn; ++j)
            for (int c = 0; c < kCount; ++c) {
                const float x = ppInput[c][j];
                ppInPower[c][j] = inPower[c].Step(x * x);
                ppEnvelope[c][j] = envelope[c].Step(std::fabs(x));
            }
        for (uint32_t j = i; j < nOut; ++j)
            for (int c = 0; c < kCount; ++c)
                ppOutPower[c][j] = outPower[c].Step(ppShaped[c][j] * ppShaped[c][j]);
    }
    for (int c = 0; c < kCount; ++c) {
        ppStates[c]->m_InputPower = inPower[c];
        ppStates[c]->m_Envelope = envelope[c];
        ppStates[c]->m_OutputPower = outPower[c];
    }
}

} // namespace

bool Excitation::Process(uint32_t uFrames, float* const* ppChannels, const LevelFollowers* pLevels)
{
    if (m_nMode == 0 || m_nChannels == 0 || uFrames == 0)
        return false;
    if (m_nChannels != 2)
        pLevels = nullptr;
    const ExcitationLookupTable& table = *m_pTable;
    const ExcitationLookupTable::Entry* pEntries = table.GetEntries();
    static_assert(sizeof(ExcitationLookupTable::Entry) == 2 * sizeof(float), "entries are pairs of floats");
    const float* pEntryValues = reinterpret_cast<const float*>(pEntries);
    const float fScale = table.GetScale();
    const float fOffset = table.GetOffset();
    const int32_t nMaxIndex = table.GetMaxIndex();
    const float k = m_nMode == 1 ? 0.5625f : 0.0f;

    // In passes over runs of at most kRun frames: the smoothers'
    // recurrences alone, the shaping and the loudness match (no recurrence)
    // on the vector kernels between them. The output power of a run needs
    // that run's shaping, which needs its envelope; so the output power of
    // one run goes along with the input side of the next, in two slots of
    // scratch taken in turn.
    for (int32_t nFirst = 0; nFirst < m_nChannels; nFirst += 2) {
        const int32_t nCount = std::min<int32_t>(2, m_nChannels - nFirst);
        ChannelState* states[2] = {&m_Channels[size_t(nFirst)], &m_Channels[size_t(nFirst + nCount - 1)]};
        struct Slot {
            float* data[2];
            float* inPower[2];
            float* envelope[2];
            float* shaped[2];
            float* outPower[2];
            uint32_t n;
            uint32_t uStart;
        } slots[2];
        for (int s = 0; s < 2; ++s) {
            float* p = m_Scratch.data() + size_t(s) * 8 * kRun;
            slots[s] = Slot{{nullptr, nullptr}, {p, p + kRun}, {p + 2 * kRun, p + 3 * kRun},
                            {p + 4 * kRun, p + 5 * kRun}, {p + 6 * kRun, p + 7 * kRun}, 0, 0};
        }
        auto step = [&](Slot* pIn, Slot* pOut) {
            static const float* const kNone[2] = {nullptr, nullptr};
            const uint32_t nIn = pIn ? pIn->n : 0, nOut = pOut ? pOut->n : 0;
            const float* const* ppInput = pIn ? pIn->data : kNone;
            float* const* ppInPower = pIn ? pIn->inPower : nullptr;
            float* const* ppEnvelope = pIn ? pIn->envelope : nullptr;
            const float* const* ppShaped = pOut ? pOut->shaped : kNone;
            float* const* ppOutPower = pOut ? pOut->outPower : nullptr;
            const uint32_t uStart = pOut ? pOut->uStart : 0;
            const float* const sums[2] = {pLevels ? pLevels->m_pSumIn + uStart : nullptr,
                                          pLevels ? pLevels->m_pSumOut + uStart : nullptr};
            if (nCount == 2)
                StepRecurrences<2>(states, ppInput, ppInPower, ppEnvelope, nIn, ppShaped, ppOutPower, nOut, sums,
                                   pLevels);
            else
                StepRecurrences<1>(states, ppInput, ppInPower, ppEnvelope, nIn, ppShaped, ppOutPower, nOut, sums,
                                   nullptr);
        };
        auto shape = [&](Slot& slot) {
            if (Simd::ExcitationShape(slot.data, slot.envelope, pEntryValues, fScale, fOffset, nMaxIndex, k,
                                      uint32_t(nCount), slot.n, slot.shaped))
                return;
            for (int32_t c = 0; c < nCount; ++c) {
                float* pShaped = slot.shaped[c];
                const float* pData = slot.data[c];
                for (uint32_t i = 0; i < slot.n; ++i)
                    if (!std::isfinite(pShaped[i]))
                        pShaped[i] = LimitToFloat(
                            Shape<double>(pData[i], slot.envelope[c][i], pEntries, fScale, fOffset, nMaxIndex, k));
            }
        };
        auto match = [&](Slot& slot) {
            if (Simd::ExcitationGain(slot.inPower, slot.outPower, slot.shaped, uint32_t(nCount), slot.n, slot.data))
                return;
            for (int32_t c = 0; c < nCount; ++c) {
                float* pData = slot.data[c];
                for (uint32_t i = 0; i < slot.n; ++i) {
                    if (std::isfinite(pData[i]))
                        continue;
                    // The product overflowed (the float product rounds the
                    // exact one as the double one does where it is finite):
                    // saturate. A power that overflowed counts as infinite,
                    // so the gain goes to its limit; with both overflowed
                    // there is no ratio to match and the level stays.
                    float g = std::sqrt((slot.inPower[c][i] + 1e-15f) / (slot.outPower[c][i] + 1e-15f));
                    if (std::isnan(g))
                        g = 1.0f;
                    g = std::min(std::max(g, 0.03f), 10.0f);
                    pData[i] = LimitToFloat(double(g) * double(slot.shaped[c][i]));
                }
            }
        };
        Slot* pPrevious = nullptr;
        for (uint32_t uDone = 0, r = 0; uDone < uFrames; uDone += kRun, ++r) {
            Slot& slot = slots[r & 1];
            slot.n = std::min<uint32_t>(kRun, uFrames - uDone);
            slot.uStart = uDone;
            slot.data[0] = ppChannels[nFirst] + uDone;
            slot.data[1] = ppChannels[nFirst + nCount - 1] + uDone;
            step(&slot, pPrevious);
            if (pPrevious)
                match(*pPrevious);
            shape(slot);
            pPrevious = &slot;
        }
        step(nullptr, pPrevious);
        match(*pPrevious);
    }
    return pLevels != nullptr;
}

} // namespace Dynamics
} // namespace DSP
