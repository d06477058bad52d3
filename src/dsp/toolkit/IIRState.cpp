/*
 * Creates, runs and frees the filter states. Creation copies the taps and divides each section by
 * its a0, and every run then takes a0 as 1. One routine handles any shape sample by sample, while
 * first-order filters and one or two biquads go to loops that keep their delay values in locals
 * and write them back at the end. Since all routes leave the same delay layout in the state,
 * single samples, blocks and pairs can follow each other on one signal. The processing calls do
 * not test for a null state.
 */
#include "dsp/toolkit/IIRState.h"

#include "dsp/toolkit/IIRRecursions.h"

#include <algorithm>
#include <memory>

namespace IPP {

namespace {

void NormaliseSection(double* pSection, uint32_t uOrder)
{
    // Taken before the loop, which overwrites a0 itself. At order 1, taps 2, 4, 2, 1 have a0 = 2
    // at index 2 and become 1, 2, 1, 0.5.
    const double dA0 = pSection[uOrder + 1];
    // A zero a0 would turn every tap into Inf or NaN; the section is kept as
    // given instead, the same rule the filters' SetCoefficients follow.
    if (dA0 == 0.0)
        return;
    for (uint32_t i = 0; i < 2 * uOrder + 2; ++i)
        pSection[i] /= dA0;
}

IIRState_Double* MakeState(const double* pTaps, uint32_t uOrder, uint32_t uSections, const double* pDelayLine)
{
    // Owned by the unique_ptr until the last line, so that an allocation failure in either vector
    // frees the state.
    auto pState = std::make_unique<IIRState_Double>();
    pState->m_uOrder = uOrder;
    pState->m_uSections = uSections;
    const uint32_t uStride = 2 * uOrder + 2;
    pState->m_Taps.assign(pTaps, pTaps + size_t(uStride) * uSections);
    for (uint32_t k = 0; k < uSections; ++k)
        NormaliseSection(pState->m_Taps.data() + size_t(uStride) * k, uOrder);
    const size_t uDelay = size_t(uOrder) * uSections;
    if (pDelayLine)
        pState->m_DelayLine.assign(pDelayLine, pDelayLine + uDelay);
    else
        pState->m_DelayLine.assign(uDelay, 0.0);
    return pState.release();
}

// Per-sample general form: any order, any number of sections.
inline double FilterGeneral(IIRState_Double* pState, double x)
{
    const uint32_t uOrder = pState->m_uOrder;
    const uint32_t uStride = 2 * uOrder + 2;
    const double* pTaps = pState->m_Taps.data();
    double* pDelay = pState->m_DelayLine.data();
    for (uint32_t k = 0; k < pState->m_uSections; ++k)
    {
        // At order 2, section 1 has its b values from tap 6, its a values from tap 9 and its delay
        // values from index 2.
        const double* b = pTaps + size_t(uStride) * k;
        const double* a = b + uOrder + 1;
        double* s = pDelay + size_t(uOrder) * k;
        // With b = 1, 0.5, a = 1, -0.5 and a cleared delay, an input of 1 gives y = 1 and leaves
        // s[0] = 0.5 + 0.5 = 1; a following 0 then gives y = 1 and leaves 0.5.
        const double y = b[0] * x + s[0];
        // The order must be ascending: s[i - 1] needs s[i] from the previous sample, which the
        // next step overwrites. At order 1 the loop does not run.
        for (uint32_t i = 1; i < uOrder; ++i)
            s[i - 1] = b[i] * x + s[i] - a[i] * y;
        s[uOrder - 1] = b[uOrder] * x - a[uOrder] * y;
        // Each section's output is the input of the next.
        x = y;
    }
    return x;
}

void BlockOrder1(uint32_t uCount, double* pData, IIRState_Double* pState)
{
    RunFirstOrder(uCount, pData, pData, pState->m_Taps.data(), pState->m_DelayLine.data());
}

// One second-order section over the whole block.
void BlockBiquad(uint32_t uCount, double* pData, const double* t, double* pDelay)
{
    RunBiquad(uCount, pData, pData, t, pDelay);
}

void BlockTwoBiquads(uint32_t uCount, double* pData, IIRState_Double* pState)
{
    RunTwoBiquads(uCount, pData, pData, pState->m_Taps.data(), pState->m_DelayLine.data());
}

// The pair forms: each channel's arithmetic exactly as in the single forms.
void PairOrder1(uint32_t uCount, double* pX, IIRState_Double* pA, double* pY, IIRState_Double* pB)
{
    const double* t = pA->m_Taps.data();
    const double* u = pB->m_Taps.data();
    // First-order taps are b0, b1, a0, a1, so index 2 is the one skipped.
    const double b0 = t[0], b1 = t[1], a1 = t[3];
    const double c0 = u[0], c1 = u[1], d1 = u[3];
    double s0 = pA->m_DelayLine[0], r0 = pB->m_DelayLine[0];
    for (uint32_t n = 0; n < uCount; ++n)
    {
        const double x = pX[n], z = pY[n];
        const double y = b0 * x + s0, w = c0 * z + r0;
        s0 = b1 * x - a1 * y;
        r0 = c1 * z - d1 * w;
        pX[n] = y;
        pY[n] = w;
    }
    // Both delay values are loaded before the loop and stored after it, so pA and pB must be
    // different states; with one state passed twice, the second store would replace the first.
    pA->m_DelayLine[0] = s0;
    pB->m_DelayLine[0] = r0;
}

void PairBiquad(uint32_t uCount, double* pX, const double* t, double* pDelayA, double* pY, const double* u,
                double* pDelayB)
{
    const double b0 = t[0], b1 = t[1], b2 = t[2], a1 = t[4], a2 = t[5];
    const double c0 = u[0], c1 = u[1], c2 = u[2], d1 = u[4], d2 = u[5];
    double s0 = pDelayA[0], s1 = pDelayA[1], r0 = pDelayB[0], r1 = pDelayB[1];
    for (uint32_t n = 0; n < uCount; ++n)
    {
        const double x = pX[n], z = pY[n];
        const double y = b0 * x + s0, w = c0 * z + r0;
        // s0 and r0 come first because they read s1 and r1 as the previous sample left them.
        s0 = b1 * x + s1 - a1 * y;
        r0 = c1 * z + r1 - d1 * w;
        s1 = b2 * x - a2 * y;
        r1 = c2 * z - d2 * w;
        pX[n] = y;
        pY[n] = w;
    }
    pDelayA[0] = s0;
    pDelayA[1] = s1;
    pDelayB[0] = r0;
    pDelayB[1] = r1;
}

} // namespace

void IIRInit_Double(IIRState_Double** ppState, const double* pTaps, uint32_t uOrder, const double* pDelayLine)
{
    // A refused call leaves *ppState as it was, so a caller that wants to notice must set it to
    // null beforehand. A state already stored there is overwritten, not freed.
    if (!ppState || !pTaps || uOrder == 0)
        return;
    *ppState = MakeState(pTaps, uOrder, 1, pDelayLine);
}

void IIRInitBiquad_Double(IIRState_Double** ppState, const double* pTaps, uint32_t uSections, const double* pDelayLine)
{
    if (!ppState || !pTaps || uSections == 0)
        return;
    *ppState = MakeState(pTaps, 2, uSections, pDelayLine);
}

void IIRSetTaps_Double(IIRState_Double* pState, const double* pTaps)
{
    if (!pState || !pTaps)
        return;
    // The count comes from the state, so pTaps must hold as many values as the shape it was
    // created with. Copying into the existing storage allocates nothing.
    std::copy(pTaps, pTaps + pState->m_Taps.size(), pState->m_Taps.begin());
}

void IIRSetDelayLine_Double(IIRState_Double* pState, const double* pDelayLine)
{
    if (!pState)
        return;
    if (pDelayLine)
        std::copy(pDelayLine, pDelayLine + pState->m_DelayLine.size(), pState->m_DelayLine.begin());
    else
        std::fill(pState->m_DelayLine.begin(), pState->m_DelayLine.end(), 0.0);
}

double IIROne_Double(IIRState_Double* pState, double x)
{
    // A single biquad, the common case, with its taps read straight; the
    // same result as the general form.
    if (pState->m_uSections == 1 && pState->m_uOrder == 2) {
        // x is this function's own copy, so it can serve as a block of one sample filtered in
        // place.
        BlockBiquad(1, &x, pState->m_Taps.data(), pState->m_DelayLine.data());
        return x;
    }
    return FilterGeneral(pState, x);
}

void IIRInPlace_Double(uint32_t uCount, double* pData, IIRState_Double* pState)
{
    if (uCount == 0)
        return;
    // The common shapes keep their delay values in registers; the results
    // equal the general form's exactly.
    if (pState->m_uSections == 1 && pState->m_uOrder == 1)
        BlockOrder1(uCount, pData, pState);
    else if (pState->m_uSections == 2 && pState->m_uOrder == 2)
        BlockTwoBiquads(uCount, pData, pState);
    else if (pState->m_uSections == 1 && pState->m_uOrder == 2)
        BlockBiquad(uCount, pData, pState->m_Taps.data(), pState->m_DelayLine.data());
    else
        for (uint32_t n = 0; n < uCount; ++n)
            pData[n] = FilterGeneral(pState, pData[n]);
}

void IIRInPlacePair_Double(uint32_t uCount, double* pData0, IIRState_Double* pState0, double* pData1,
                           IIRState_Double* pState1)
{
    if (uCount == 0)
        return;
    // Only equal shapes interleave. A biquad beside a first-order filter, or two cascades of three
    // sections, run one after the other.
    const bool bSameShape =
        pState0->m_uSections == pState1->m_uSections && pState0->m_uOrder == pState1->m_uOrder;
    if (bSameShape && pState0->m_uSections == 1 && pState0->m_uOrder == 1)
        PairOrder1(uCount, pData0, pState0, pData1, pState1);
    else if (bSameShape && pState0->m_uOrder == 2 && pState0->m_uSections <= 2)
    {
        // Section by section over the whole block, as the single forms run.
        for (uint32_t k = 0; k < pState0->m_uSections; ++k)
            PairBiquad(uCount, pData0, pState0->m_Taps.data() + 6 * k, pState0->m_DelayLine.data() + 2 * k, pData1,
                       pState1->m_Taps.data() + 6 * k, pState1->m_DelayLine.data() + 2 * k);
    }
    else
    {
        IIRInPlace_Double(uCount, pData0, pState0);
        IIRInPlace_Double(uCount, pData1, pState1);
    }
}

void IIRFree_Double(IIRState_Double* pState)
{
    delete pState;
}

} // namespace IPP

namespace DSP {

void SetIdentityCoefficients(double* pCoefficients, uint32_t uOrder)
{
    if (uOrder == 0)
        return;
    // Order 2 ends as 1, 0, 0, 1, 0, 0, which passes the input through when the delay line is
    // zero.
    std::fill(pCoefficients, pCoefficients + 2 * uOrder + 2, 0.0);
    pCoefficients[0] = 1.0;
    pCoefficients[uOrder + 1] = 1.0;
}

} // namespace DSP
