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
    , m_pTable(pTable ? std::move(pTable) : std::make_shared<const ExcitationLookupTable>())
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
    m_Scratch.assign(8 * kRun, 0.0f);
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

// The two recurrences of the input side over one run, the channels side by
// side so that their serial steps overlap.
template <int kCount>
void StepInputs(Excitation::ChannelState* const* ppStates, const float* const* ppInput, float* const* ppInPower,
                float* const* ppEnvelope, uint32_t n)
{
    Excitation::Smoother inPower[kCount], envelope[kCount];
    for (int c = 0; c < kCount; ++c) {
        inPower[c] = ppStates[c]->m_InputPower;
        envelope[c] = ppStates[c]->m_Envelope;
    }
    for (uint32_t i = 0; i < n; ++i)
        for (int c = 0; c < kCount; ++c) {
            const float x = ppInput[c][i];
            ppInPower[c][i] = inPower[c].Step(x * x);
            ppEnvelope[c][i] = envelope[c].Step(std::fabs(x));
        }
    for (int c = 0; c < kCount; ++c) {
        ppStates[c]->m_InputPower = inPower[c];
        ppStates[c]->m_Envelope = envelope[c];
    }
}

template <int kCount>
void StepOutputs(Excitation::ChannelState* const* ppStates, const float* const* ppShaped, float* const* ppOutPower,
                 uint32_t n)
{
    Excitation::Smoother outPower[kCount];
    for (int c = 0; c < kCount; ++c)
        outPower[c] = ppStates[c]->m_OutputPower;
    for (uint32_t i = 0; i < n; ++i)
        for (int c = 0; c < kCount; ++c)
            ppOutPower[c][i] = outPower[c].Step(ppShaped[c][i] * ppShaped[c][i]);
    for (int c = 0; c < kCount; ++c)
        ppStates[c]->m_OutputPower = outPower[c];
}

} // namespace

void Excitation::Process(uint32_t uFrames, float* const* ppChannels)
{
    if (m_nMode == 0 || m_nChannels == 0 || uFrames == 0)
        return;
    const ExcitationLookupTable& table = *m_pTable;
    const ExcitationLookupTable::Entry* pEntries = table.GetEntries();
    static_assert(sizeof(ExcitationLookupTable::Entry) == 2 * sizeof(float), "entries are pairs of floats");
    const float* pEntryValues = reinterpret_cast<const float*>(pEntries);
    const float fScale = table.GetScale();
    const float fOffset = table.GetOffset();
    const int32_t nMaxIndex = table.GetMaxIndex();
    const float k = m_nMode == 1 ? 0.5625f : 0.0f;

    // In passes over runs of at most kRun frames: the three smoothers'
    // recurrences alone, the shaping and the loudness match (no recurrence)
    // on the vector kernels between them.
    for (int32_t nFirst = 0; nFirst < m_nChannels; nFirst += 2) {
        const int32_t nCount = std::min<int32_t>(2, m_nChannels - nFirst);
        ChannelState* states[2] = {&m_Channels[size_t(nFirst)], &m_Channels[size_t(nFirst + nCount - 1)]};
        float* pScratch = m_Scratch.data();
        float* inPower[2] = {pScratch, pScratch + kRun};
        float* envelope[2] = {pScratch + 2 * kRun, pScratch + 3 * kRun};
        float* shaped[2] = {pScratch + 4 * kRun, pScratch + 5 * kRun};
        float* outPower[2] = {pScratch + 6 * kRun, pScratch + 7 * kRun};
        for (uint32_t uDone = 0; uDone < uFrames; uDone += kRun) {
            const uint32_t n = std::min<uint32_t>(kRun, uFrames - uDone);
            float* data[2] = {ppChannels[nFirst] + uDone, ppChannels[nFirst + nCount - 1] + uDone};
            if (nCount == 2)
                StepInputs<2>(states, data, inPower, envelope, n);
            else
                StepInputs<1>(states, data, inPower, envelope, n);
            for (int32_t c = 0; c < nCount; ++c) {
                if (Simd::ExcitationShape(data[c], envelope[c], pEntryValues, fScale, fOffset, nMaxIndex, k, n,
                                          shaped[c]))
                    continue;
                for (uint32_t i = 0; i < n; ++i)
                    if (!std::isfinite(shaped[c][i]))
                        shaped[c][i] = LimitToFloat(
                            Shape<double>(data[c][i], envelope[c][i], pEntries, fScale, fOffset, nMaxIndex, k));
            }
            if (nCount == 2)
                StepOutputs<2>(states, shaped, outPower, n);
            else
                StepOutputs<1>(states, shaped, outPower, n);
            for (int32_t c = 0; c < nCount; ++c) {
                if (Simd::ExcitationGain(inPower[c], outPower[c], shaped[c], n, data[c]))
                    continue;
                for (uint32_t i = 0; i < n; ++i) {
                    if (std::isfinite(data[c][i]))
                        continue;
                    // The product overflowed (the float product rounds the
                    // exact one as the double one does where it is finite):
                    // saturate. A power that overflowed counts as infinite,
                    // so the gain goes to its limit; with both overflowed
                    // there is no ratio to match and the level stays.
                    float g = std::sqrt((inPower[c][i] + 1e-15f) / (outPower[c][i] + 1e-15f));
                    if (std::isnan(g))
                        g = 1.0f;
                    g = std::min(std::max(g, 0.03f), 10.0f);
                    data[c][i] = LimitToFloat(double(g) * double(shaped[c][i]));
                }
            }
        }
    }
}

} // namespace Dynamics
} // namespace DSP
