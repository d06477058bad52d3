#include "dsp/toolkit/MRFState.h"

#include <algorithm>
#include <memory>

namespace IPP {

namespace {

void SetPhase(MRFState_Float& state, int32_t nUpPhase, int32_t nDownPhase)
{
    const int32_t nUp = int32_t(state.m_uUp);
    state.m_nPhase = nDownPhase - nUpPhase;
    state.m_nIndex = 0;
    while (state.m_nPhase >= nUp)
    {
        state.m_nPhase -= nUp;
        ++state.m_nIndex;
    }
    while (state.m_nPhase < 0)
    {
        state.m_nPhase += nUp;
        --state.m_nIndex;
    }
}

// Dot product of n coefficients with samples walked at the given stride.
inline float Dot(const float* pCoefficients, const float* pSamples, int32_t nStride, int32_t n)
{
    float fSum = 0.0f;
    for (int32_t i = 0; i < n; ++i)
        fSum += pCoefficients[i] * pSamples[i * nStride];
    return fSum;
}

} // namespace

void MRFInit_Float(MRFState_Float** ppState, uint32_t uUp, uint32_t uDown, const float* pTaps, uint32_t uTapCount, int32_t nUpPhase, int32_t nDownPhase)
{
    if (!ppState || !pTaps || uUp == 0 || uDown == 0 || uTapCount == 0)
        return;
    auto pState = std::make_unique<MRFState_Float>();
    pState->m_uUp = uUp;
    pState->m_uDown = uDown;
    const uint32_t q = uTapCount / uUp;
    pState->m_uPhaseLength = q + 1;
    pState->m_PhaseFilters.assign(size_t(uUp) * (q + 1), 0.0f);
    for (uint32_t i = 0; i < uUp; ++i)
    {
        float* pFilter = pState->m_PhaseFilters.data() + size_t(i) * (q + 1);
        // Reversed: entry 0 is tap i + L*q, the last entry tap i.
        for (uint32_t r = 0; r <= q; ++r)
        {
            const uint64_t k = uint64_t(i) + uint64_t(uUp) * (q - r);
            pFilter[r] = k < uTapCount ? pTaps[k] : 0.0f;
        }
    }
    pState->m_History.assign((uUp + uTapCount - 1) / uUp, 0.0f);
    SetPhase(*pState, nUpPhase, nDownPhase);
    *ppState = pState.release();
}

void MRFReset_Float(MRFState_Float** ppState, uint32_t uUp, uint32_t uDown, const float* pTaps, uint32_t uTapCount, int32_t nUpPhase, int32_t nDownPhase)
{
    if (!ppState)
        return;
    if (!*ppState)
    {
        MRFInit_Float(ppState, uUp, uDown, pTaps, uTapCount, nUpPhase, nDownPhase);
        return;
    }
    MRFState_Float& state = **ppState;
    std::fill(state.m_History.begin(), state.m_History.end(), 0.0f);
    SetPhase(state, nUpPhase, nDownPhase);
}

uint32_t MRFGetBufferSize_Float(uint32_t, uint32_t, uint32_t)
{
    return 1;
}

void MRF_Float(const float* pSource, float* pDestination, uint32_t uIterations, MRFState_Float* pState)
{
    if (!pState || uIterations == 0)
        return;
    MRFState_Float& state = *pState;
    const int32_t nUp = int32_t(state.m_uUp);
    const int32_t nLength = int32_t(state.m_uPhaseLength); // q + 1
    const int32_t q = nLength - 1;
    const int32_t nHistory = int32_t(state.m_History.size());
    const uint32_t uOutputs = state.m_uUp * uIterations;
    const uint32_t uConsumed = state.m_uDown * uIterations;

    float* pOut = pDestination;
    if (pSource == pDestination)
    {
        if (state.m_Scratch.size() < uOutputs)
            state.m_Scratch.resize(uOutputs);
        pOut = state.m_Scratch.data();
    }

    const float* pHistory = state.m_History.data();
    for (uint32_t k = 0; k < uOutputs; ++k)
    {
        const float* pFilter = state.m_PhaseFilters.data() + size_t(state.m_nPhase) * nLength;
        // The sum runs over x[index - q] ... x[index] with the reversed
        // filter: entry j multiplies x[index - q + j].
        const int32_t nFirst = state.m_nIndex - q;
        float y;
        if (nFirst >= 0)
            y = Dot(pFilter, pSource + nFirst, 1, nLength);
        else
        {
            // Entries j < -nFirst reach into the history (x[-1] = history[0],
            // walked backwards); only positions it actually holds count.
            const int32_t nInHistory = std::min(-nFirst, nLength);
            const int32_t nSkip = std::max(0, -nFirst - nHistory);
            y = 0.0f;
            if (nInHistory > nSkip)
                y = Dot(pFilter + nSkip, pHistory + (-nFirst - 1 - nSkip), -1, nInHistory - nSkip);
            if (nLength > nInHistory)
                y += Dot(pFilter + nInHistory, pSource, 1, nLength - nInHistory);
        }
        pOut[k] = y;
        state.m_nPhase += int32_t(state.m_uDown);
        while (state.m_nPhase >= nUp)
        {
            state.m_nPhase -= nUp;
            ++state.m_nIndex;
        }
    }

    const int32_t c = int32_t(uConsumed);
    float* pHist = state.m_History.data();
    if (c < nHistory)
        std::copy_backward(pHist, pHist + (nHistory - c), pHist + nHistory);
    const int32_t nNew = std::min(c, nHistory);
    for (int32_t j = 0; j < nNew; ++j)
        pHist[j] = pSource[c - 1 - j];
    state.m_nIndex -= c;

    if (pOut != pDestination)
        std::copy(pOut, pOut + uOutputs, pDestination);
}

void MRFFree_Float(MRFState_Float* pState)
{
    delete pState;
}

} // namespace IPP
