/*
 * Runs float channels through the double-precision recursions of IIRState. Block calls first try a
 * route that reads and writes floats directly, and otherwise widen pieces into a stack scratch,
 * filter there and narrow back. Several channels are taken two at a time so that their recursions
 * interleave, with an odd last channel run alone. The constructor makes one state per channel from
 * a common coefficient array; SetCoefficients and Reset later act on all of those states together.
 * An empty m_States marks an unusable filter, and the methods test for that rather than for the
 * shape.
 */
#include "dsp/toolkit/IIRFilter.h"

#include "base/primitives/Convert.h"
#include "dsp/simd/DoubleBiquadKernels.h"
#include "dsp/toolkit/IIRRecursions.h"
#include "dsp/toolkit/IIRState.h"

#include <algorithm>

namespace DSP {

namespace {

// Samples widened to double per piece, a chunk a channel on the stack: a
// scratch per filter would make every filter's pages resident.
constexpr uint32_t kChunk = 256;

// One biquad's taps b0, b1, b2, a1, a2 into pTaps and its registers; null
// for other shapes.
double* BiquadOf(IPP::IIRState_Double* pState, double* pTaps)
{
    if (pState->m_uOrder != 2 || pState->m_uSections != 1)
        return nullptr;
    // The stored order is b0, b1, b2, a0, a1, a2; index 3 is skipped because the recursion takes
    // a0 as 1.
    const double* t = pState->m_Taps.data();
    const double taps[5] = {t[0], t[1], t[2], t[4], t[5]};
    std::copy(taps, taps + 5, pTaps);
    return pState->m_DelayLine.data();
}

// Two states of one biquad each from float to float with no scratch: the
// same arithmetic as widening, filtering and narrowing piece by piece (the
// widening is exact, the narrowing the same rounding), without the passes
// over memory. False for other shapes.
bool PairBiquadsFromFloat(uint32_t uCount, const float* pInA, float* pOutA, IPP::IIRState_Double* pA,
                          const float* pInB, float* pOutB, IPP::IIRState_Double* pB)
{
    double tapsA[5], tapsB[5];
    double* pStateA = BiquadOf(pA, tapsA);
    double* pStateB = BiquadOf(pB, tapsB);
    // Decided before a sample is touched, so after a false return the caller's fallback starts
    // from unchanged registers.
    if (!pStateA || !pStateB)
        return false;
    Simd::BiquadPairFromFloat(uCount, pInA, pOutA, pInB, pOutB, tapsA, tapsB, pStateA, pStateB);
    return true;
}

// One state of the common shapes (first order; one or two biquads) from
// float to float with no scratch, in the arithmetic of the in-place forms.
// False for other shapes.
bool ChannelFromFloat(uint32_t uCount, const float* pIn, float* pOut, IPP::IIRState_Double* pState)
{
    const double* t = pState->m_Taps.data();
    double* pDelay = pState->m_DelayLine.data();
    if (pState->m_uOrder == 1 && pState->m_uSections == 1)
        IPP::RunFirstOrder(uCount, pIn, pOut, t, pDelay);
    else if (pState->m_uOrder == 2 && pState->m_uSections == 1)
        IPP::RunBiquad(uCount, pIn, pOut, t, pDelay);
    else if (pState->m_uOrder == 2 && pState->m_uSections == 2)
        IPP::RunTwoBiquads(uCount, pIn, pOut, t, pDelay);
    else
        return false;
    return true;
}

} // namespace

IIRFilter::IIRFilter(uint32_t uOrder, const double* pCoefficients, uint32_t uSections, uint32_t uChannels)
    : m_uOrder(uOrder), m_uSections(uSections), m_uChannels(uChannels),
      m_Coefficients(size_t(uSections) * (uOrder + 1) * 2, 0.0)
{
    // Cascades exist for order 2 alone: two sections of order 1 are refused. The early return then
    // leaves m_States empty, though m_Coefficients already has its full size.
    const bool bUsable = uOrder != 0 && uChannels != 0 && uSections >= 1 && (uSections == 1 || uOrder == 2);
    if (!bUsable)
        return;
    const uint32_t uStride = 2 * uOrder + 2;
    if (pCoefficients)
        std::copy(pCoefficients, pCoefficients + m_Coefficients.size(), m_Coefficients.begin());
    else
        for (uint32_t k = 0; k < uSections; ++k)
            SetIdentityCoefficients(m_Coefficients.data() + size_t(uStride) * k, uOrder);
    // With the room reserved, push_back below cannot throw and lose a state that the vector does
    // not hold yet.
    m_States.reserve(uChannels);
    try
    {
        for (uint32_t c = 0; c < uChannels; ++c)
        {
            IPP::IIRState_Double* pState = nullptr;
            if (uSections == 1)
                IPP::IIRInit_Double(&pState, m_Coefficients.data(), uOrder, nullptr);
            else
                IPP::IIRInitBiquad_Double(&pState, m_Coefficients.data(), uSections, nullptr);
            m_States.push_back(pState);
        }
    }
    catch (...)
    {
        // A constructor that throws gets no destructor call, so the states made so far must be
        // freed here.
        for (IPP::IIRState_Double* pState : m_States)
            IPP::IIRFree_Double(pState);
        throw;
    }
}

IIRFilter::~IIRFilter()
{
    for (IPP::IIRState_Double* pState : m_States)
        IPP::IIRFree_Double(pState);
}

void IIRFilter::SetCoefficients(const double* pCoefficients, bool bKeepState)
{
    if (m_States.empty())
        return;
    const uint32_t uStride = 2 * m_uOrder + 2;
    if (pCoefficients)
        std::copy(pCoefficients, pCoefficients + m_Coefficients.size(), m_Coefficients.begin());
    else
        for (uint32_t k = 0; k < m_uSections; ++k)
            SetIdentityCoefficients(m_Coefficients.data() + size_t(uStride) * k, m_uOrder);
    // IIRSetTaps_Double copies without dividing, so a0 is divided out here, in this object's own
    // array, and GetCoefficients returns the divided values from now on. A section 2, 0, 0, 4, 0,
    // 2 becomes 0.5, 0, 0, 1, 0, 0.5.
    for (uint32_t k = 0; k < m_uSections; ++k)
    {
        double* pSection = m_Coefficients.data() + size_t(uStride) * k;
        // Held in a local because the loop turns the stored a0 into 1 before it reaches a1.
        const double dA0 = pSection[m_uOrder + 1];
        if (dA0 == 0.0)
            continue;
        for (uint32_t i = 0; i < uStride; ++i)
            pSection[i] /= dA0;
    }
    for (IPP::IIRState_Double* pState : m_States)
    {
        IPP::IIRSetTaps_Double(pState, m_Coefficients.data());
        // With the state kept, the old delay values carry on under the new taps, so the signal is
        // not restarted from silence.
        if (!bKeepState)
            IPP::IIRSetDelayLine_Double(pState, nullptr);
    }
}

void IIRFilter::Reset()
{
    for (IPP::IIRState_Double* pState : m_States)
        IPP::IIRSetDelayLine_Double(pState, nullptr);
}

float IIRFilter::ProcessSample(float x)
{
    if (m_States.empty())
        return x;
    return float(IPP::IIROne_Double(m_States[0], double(x)));
}

void IIRFilter::ProcessChannel(IPP::IIRState_Double* pState, uint32_t uCount, const float* pInput, float* pOutput)
{
    if (ChannelFromFloat(uCount, pInput, pOutput, pState))
        return;
    alignas(64) double afScratch[kChunk];
    // 600 samples run as pieces of 256, 256 and 88. The state carries its delay values from piece
    // to piece, so the cuts do not show in the output.
    for (uint32_t uDone = 0; uDone < uCount;)
    {
        const uint32_t n = std::min(uCount - uDone, kChunk);
        // The whole piece is read before any of it is written, which is what lets pInput and
        // pOutput be the same array.
        Util::ConvertFloatToDouble(n, pInput + uDone, afScratch);
        IPP::IIRInPlace_Double(n, afScratch, pState);
        Util::ConvertDoubleToFloat(n, afScratch, pOutput + uDone);
        uDone += n;
    }
}

void IIRFilter::Process(uint32_t uCount, const float* pInput, float* pOutput)
{
    if (m_States.empty())
        return;
    ProcessChannel(m_States[0], uCount, pInput, pOutput);
}

void IIRFilter::ProcessInPlace(uint32_t uCount, float* pData)
{
    Process(uCount, pData, pData);
}

// Nothing is checked here: uFirst + 1 must be a valid channel, as the loop condition in Process
// ensures.
void IIRFilter::ProcessPair(size_t uFirst, uint32_t uCount, const float* const* ppInputs, float* const* ppOutputs)
{
    if (PairBiquadsFromFloat(uCount, ppInputs[uFirst], ppOutputs[uFirst], m_States[uFirst], ppInputs[uFirst + 1],
                             ppOutputs[uFirst + 1], m_States[uFirst + 1]))
        return;
    alignas(64) double afScratch[2 * kChunk];
    double* pScratch0 = afScratch;
    double* pScratch1 = afScratch + kChunk;
    for (uint32_t uDone = 0; uDone < uCount;)
    {
        const uint32_t n = std::min(uCount - uDone, kChunk);
        Util::ConvertFloatToDouble(n, ppInputs[uFirst] + uDone, pScratch0);
        Util::ConvertFloatToDouble(n, ppInputs[uFirst + 1] + uDone, pScratch1);
        IPP::IIRInPlacePair_Double(n, pScratch0, m_States[uFirst], pScratch1, m_States[uFirst + 1]);
        Util::ConvertDoubleToFloat(n, pScratch0, ppOutputs[uFirst] + uDone);
        Util::ConvertDoubleToFloat(n, pScratch1, ppOutputs[uFirst + 1] + uDone);
        uDone += n;
    }
}

void IIRFilter::Process(uint32_t uCount, const float* const* ppInputs, float* const* ppOutputs)
{
    // Five channels run as 0 with 1, 2 with 3, then 4 alone. With no states neither the loop nor
    // the tail runs, so the outputs stay unwritten.
    size_t c = 0;
    for (; c + 2 <= m_States.size(); c += 2)
        ProcessPair(c, uCount, ppInputs, ppOutputs);
    if (c < m_States.size())
        ProcessChannel(m_States[c], uCount, ppInputs[c], ppOutputs[c]);
}

void IIRFilter::ProcessInPlace(uint32_t uCount, float* const* ppData)
{
    Process(uCount, ppData, ppData);
}

double* IIRFilter::GetBiquad(double* pTaps) const
{
    // The returned pointer is the live delay line, so writing through it changes what the filter
    // remembers. The taps are a copy and go stale at the next SetCoefficients.
    return m_States.empty() ? nullptr : BiquadOf(m_States[0], pTaps);
}

void IIRFilter::ProcessPair(IIRFilter& a, const float* pInA, float* pOutA, IIRFilter& b, const float* pInB,
                            float* pOutB, uint32_t uCount)
{
    // The usable filter of the two still runs; the other one's output is left unwritten.
    if (a.m_States.empty() || b.m_States.empty())
    {
        a.Process(uCount, pInA, pOutA);
        b.Process(uCount, pInB, pOutB);
        return;
    }
    if (PairBiquadsFromFloat(uCount, pInA, pOutA, a.m_States[0], pInB, pOutB, b.m_States[0]))
        return;
    alignas(64) double afScratch[2 * kChunk];
    double* pScratchA = afScratch;
    double* pScratchB = afScratch + kChunk;
    for (uint32_t uDone = 0; uDone < uCount;)
    {
        const uint32_t n = std::min(uCount - uDone, kChunk);
        Util::ConvertFloatToDouble(n, pInA + uDone, pScratchA);
        Util::ConvertFloatToDouble(n, pInB + uDone, pScratchB);
        // The two filters may differ in shape; this call then runs them one after the other
        // instead of interleaved.
        IPP::IIRInPlacePair_Double(n, pScratchA, a.m_States[0], pScratchB, b.m_States[0]);
        Util::ConvertDoubleToFloat(n, pScratchA, pOutA + uDone);
        Util::ConvertDoubleToFloat(n, pScratchB, pOutB + uDone);
        uDone += n;
    }
}

} // namespace DSP
