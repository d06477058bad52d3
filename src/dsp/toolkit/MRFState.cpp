#include "dsp/toolkit/MRFState.h"

#include "base/primitives/VecMath.h"

#include "dsp/simd/DoubleBiquadKernels.h"
#include "dsp/simd/Kernels.h"
#include "dsp/simd/SumKernels.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>
#include <mutex>

namespace IPP {

namespace {

// An interpolator's blocks of up to this many inputs are copied after the
// history whole, so that the kernel takes them in one call: at small blocks a
// second call's set-up and remainder cost more than the copy. (The decimator's
// kernel groups its outputs by call, so its calls stay where they were.)
constexpr int32_t kWholeBlockInputs = 128;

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

// One output over inputs that reach before the history: positions the
// history does not hold count as silence.
float OutputReachingPastHistory(const MRFState_Float& state, const float* pFilter, int32_t nStart, int32_t nLength,
                                const float* pSource)
{
    const int32_t nHistory = int32_t(state.m_History.size());
    float fSum = 0.0f;
    for (int32_t j = 0; j < nLength; ++j)
    {
        const int32_t t = nStart + j;
        if (t >= 0)
            fSum += pFilter[j] * pSource[t];
        else if (t >= -nHistory)
            fSum += pFilter[j] * state.m_History[size_t(nHistory + t)];
    }
    return fSum;
}

// The newest inputs of a call become the history.
void TakeIntoHistory(MRFState_Float& state, const float* pSource, int32_t c)
{
    const int32_t nHistory = int32_t(state.m_History.size());
    float* pHist = state.m_History.data();
    if (c < nHistory)
    {
        std::copy(pHist + c, pHist + nHistory, pHist);
        std::copy(pSource, pSource + c, pHist + (nHistory - c));
    }
    else
        std::copy(pSource + (c - nHistory), pSource + c, pHist);
}

// The phase filters of uTapCount taps and their transposed kept part.
struct PhaseCoefficients {
    uint32_t uLeadingZeros;
    SharedCoefficients phaseFilters;
    SharedCoefficients transposed;
};

PhaseCoefficients MakePhaseCoefficients(uint32_t uUp, const float* pTaps, uint32_t uTapCount)
{
    const uint32_t q = uTapCount / uUp;
    std::vector<float> vPhaseFilters(size_t(uUp) * (q + 1), 0.0f);
    for (uint32_t i = 0; i < uUp; ++i)
    {
        float* pFilter = vPhaseFilters.data() + size_t(i) * (q + 1);
        // Reversed: entry 0 is tap i + L*q, the last entry tap i.
        for (uint32_t r = 0; r <= q; ++r)
        {
            const uint64_t k = uint64_t(i) + uint64_t(uUp) * (q - r);
            pFilter[r] = k < uTapCount ? pTaps[k] : 0.0f;
        }
    }
    uint32_t uLead = 0;
    for (; uLead < q; ++uLead)
    {
        bool bZero = true;
        for (uint32_t i = 0; i < uUp && bZero; ++i)
            bZero = vPhaseFilters[size_t(i) * (q + 1) + uLead] == 0.0f;
        if (!bZero)
            break;
    }
    const uint32_t uKept = q + 1 - uLead;
    std::vector<float> vTransposed(size_t(uKept) * uUp, 0.0f);
    for (uint32_t j = 0; j < uKept; ++j)
        for (uint32_t i = 0; i < uUp; ++i)
            vTransposed[size_t(j) * uUp + i] = vPhaseFilters[size_t(i) * (q + 1) + uLead + j];
    return {uLead, SharedCoefficients(std::make_shared<const std::vector<float>>(std::move(vPhaseFilters))),
            SharedCoefficients(std::make_shared<const std::vector<float>>(std::move(vTransposed)))};
}

// Every instance's resamplers ask for the same few tap sets, so their
// coefficients are made once per process and shared.
PhaseCoefficients TakePhaseCoefficients(uint32_t uUp, const float* pTaps, uint32_t uTapCount)
{
    struct Kept {
        uint32_t uUp;
        std::vector<float> vTaps;
        PhaseCoefficients coefficients;
    };
    constexpr size_t kKept = 16;
    static std::mutex lock;
    static std::deque<Kept> kept;
    std::lock_guard<std::mutex> guard(lock);
    for (const Kept& k : kept)
        if (k.uUp == uUp && k.vTaps.size() == uTapCount && std::equal(pTaps, pTaps + uTapCount, k.vTaps.begin()))
            return k.coefficients;
    const PhaseCoefficients coefficients = MakePhaseCoefficients(uUp, pTaps, uTapCount);
    if (kept.size() == kKept)
        kept.pop_back();
    kept.push_front(Kept{uUp, std::vector<float>(pTaps, pTaps + uTapCount), coefficients});
    return coefficients;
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
    const PhaseCoefficients coefficients = TakePhaseCoefficients(uUp, pTaps, uTapCount);
    pState->m_uLeadingZeros = coefficients.uLeadingZeros;
    pState->m_PhaseFilters = coefficients.phaseFilters;
    pState->m_Transposed = coefficients.transposed;
    const uint32_t uKept = q + 1 - coefficients.uLeadingZeros;
    const uint32_t uHistory = (uUp + uTapCount - 1) / uUp;
    pState->m_History.assign(uHistory, 0.0f);
    // A window starting in the history ends within the block's first q inputs.
    pState->m_Window.assign(size_t(uHistory) + std::max(q, uint32_t(kWholeBlockInputs)), 0.0f);
    pState->m_WeightedHead.assign(uKept - 1, 0.0);
    pState->m_WeightedTail.assign(uKept - 1, 0.0);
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
    const int32_t nDown = int32_t(state.m_uDown);
    const int32_t q = int32_t(state.m_uPhaseLength) - 1;
    const int32_t nLead = int32_t(state.m_uLeadingZeros);
    const int32_t nKept = q + 1 - nLead; // entries each sum runs over
    const int32_t nHistory = int32_t(state.m_History.size());
    const uint32_t uOutputs = state.m_uUp * uIterations;
    const uint32_t uConsumed = state.m_uDown * uIterations;
    const int32_t c = int32_t(uConsumed);

    float* pOut = pDestination;
    if (pSource == pDestination)
    {
        if (state.m_Scratch.size() < uOutputs)
            state.m_Scratch.resize(uOutputs);
        pOut = state.m_Scratch.data();
    }

    // Windows that start before this block read the history and the block's
    // first inputs from one contiguous copy.
    float* pWindow = state.m_Window.data();
    std::copy(state.m_History.begin(), state.m_History.end(), pWindow);
    const bool bInterpolator = nDown == 1 && state.m_nPhase == 0 && nUp > 1;
    const bool bWhole = bInterpolator && c <= kWholeBlockInputs;
    const int32_t nCopied = bWhole ? c : std::min(c, q);
    std::copy(pSource, pSource + nCopied, pWindow + nHistory);
    if (nCopied < q)
        std::fill(pWindow + nHistory + nCopied, pWindow + nHistory + q, 0.0f);

    // The output at input position nIndex sums x[nIndex - q + j] times
    // entry j of the reversed filter; without the leading zeros the window
    // starts at nIndex - q + nLead.
    auto Window = [&](int32_t nStart) {
        return nStart >= 0 && !bWhole ? pSource + nStart : pWindow + nHistory + nStart;
    };
    // Where the window's copy of the block ends: the runs after it read the
    // source.
    const int32_t nWindowEnd = bWhole ? c : 0;

    if (bInterpolator)
    {
        // Interpolator: every input gives all L phases, in order.
        const int32_t nIterations = int32_t(uIterations);
        const int32_t nFirstStart = state.m_nIndex - q + nLead;
        int32_t n = 0;
        for (; n < nIterations && nFirstStart + n < -nHistory; ++n)
            for (int32_t p = 0; p < nUp; ++p)
                pOut[size_t(n) * nUp + p] = OutputReachingPastHistory(
                    state, state.m_PhaseFilters.data() + size_t(p) * (q + 1) + nLead, nFirstStart + n, nKept, pSource);
        const int32_t nInWindow = std::clamp(nWindowEnd - nFirstStart, n, nIterations) - n;
        if (nInWindow > 0)
            Simd::PolyphaseInterpolate(state.m_Transposed.data(), state.m_uUp, uint32_t(nKept),
                                       Window(nFirstStart + n), uint32_t(nInWindow), pOut + size_t(n) * nUp);
        n += nInWindow;
        if (n < nIterations)
            Simd::PolyphaseInterpolate(state.m_Transposed.data(), state.m_uUp, uint32_t(nKept),
                                       Window(nFirstStart + n), uint32_t(nIterations - n), pOut + size_t(n) * nUp);
        state.m_nIndex += nIterations;
    }
    else if (nUp == 1)
    {
        // Decimator (or plain FIR): one filter, M inputs on per output.
        const float* pFilter = state.m_PhaseFilters.data() + nLead;
        const int32_t nOutputs = int32_t(uOutputs);
        const int32_t nFirstStart = state.m_nIndex - q + nLead;
        int32_t m = 0;
        for (; m < nOutputs && nFirstStart + m * nDown < -nHistory; ++m)
            pOut[m] = OutputReachingPastHistory(state, pFilter, nFirstStart + m * nDown, nKept, pSource);
        // The first output whose window starts at or past nWindowEnd.
        const int32_t nBefore = std::max(nWindowEnd - nFirstStart, 0);
        const int32_t mEnd = std::clamp((nBefore + nDown - 1) / nDown, m, nOutputs);
        if (mEnd > m)
            Simd::StridedFir(pFilter, uint32_t(nKept), Window(nFirstStart + m * nDown), state.m_uDown,
                             uint32_t(mEnd - m), pOut + m);
        if (mEnd < nOutputs)
            Simd::StridedFir(pFilter, uint32_t(nKept), Window(nFirstStart + mEnd * nDown), state.m_uDown,
                             uint32_t(nOutputs - mEnd), pOut + mEnd);
        state.m_nIndex += nOutputs * nDown;
    }
    else
    {
        for (uint32_t k = 0; k < uOutputs; ++k)
        {
            const float* pFilter = state.m_PhaseFilters.data() + size_t(state.m_nPhase) * (q + 1) + nLead;
            const int32_t nStart = state.m_nIndex - q + nLead;
            pOut[k] = nStart >= -nHistory ? Simd::Dot(pFilter, Window(nStart), uint32_t(nKept))
                                          : OutputReachingPastHistory(state, pFilter, nStart, nKept, pSource);
            state.m_nPhase += nDown;
            while (state.m_nPhase >= nUp)
            {
                state.m_nPhase -= nUp;
                ++state.m_nIndex;
            }
        }
    }

    TakeIntoHistory(state, pSource, c);
    state.m_nIndex -= c;

    if (pOut != pDestination)
        std::copy(pOut, pOut + uOutputs, pDestination);
}

void MRFTake_Float(const float* pSource, uint32_t uIterations, MRFState_Float* pState)
{
    if (!pState || uIterations == 0)
        return;
    TakeIntoHistory(*pState, pSource, int32_t(pState->m_uDown * uIterations));
}

void MRFAddHistory_Float(const MRFState_Float* pFrom, MRFState_Float* pInto, bool bReplace)
{
    if (!pFrom || !pInto || pFrom->m_History.size() != pInto->m_History.size())
        return;
    float* pHistory = pInto->m_History.data();
    const uint32_t uLength = uint32_t(pInto->m_History.size());
    if (bReplace)
    {
        std::copy(pFrom->m_History.begin(), pFrom->m_History.end(), pHistory);
    }
    else
    {
        const float* both[2] = {pHistory, pFrom->m_History.data()};
        Simd::SumInOrder(uLength, both, 2, pHistory);
    }
    pInto->m_nPhase = pFrom->m_nPhase;
    pInto->m_nIndex = pFrom->m_nIndex;
}

void MRFAddScaledHistory_Float(const MRFState_Float* pFrom, float fGain, MRFState_Float* pInto, bool bReplace)
{
    if (!pFrom || !pInto || pFrom->m_History.size() != pInto->m_History.size())
        return;
    const uint32_t uLength = uint32_t(pInto->m_History.size());
    if (bReplace)
        VecMath::Scale(uLength, pFrom->m_History.data(), fGain, pInto->m_History.data());
    else
        VecMath::ScaleAdd(uLength, pFrom->m_History.data(), fGain, pInto->m_History.data());
    pInto->m_nPhase = pFrom->m_nPhase;
    pInto->m_nIndex = pFrom->m_nIndex;
}

namespace {

// Output i L + p is the sum over j of f_p[j] x[i + o + j]. Weighted by
// a^(N - 1 - i L - p), the outputs sum to the sum over m of x[m + o]
// R^(n - 1 - m) D(m), with R = a^L and D(m) the sum of d_j =
// R^j (sum over p of a^(L - 1 - p) f_p[j]) over the j that reach position m
// from the block's outputs: all of them (C) inside, the first ones at the
// start, the last ones past the end. The weights leave out R^(n - 1).
void SetWeights(MRFState_Float& state, double dPole)
{
    const int32_t nUp = int32_t(state.m_uUp);
    const int32_t q = int32_t(state.m_uPhaseLength) - 1;
    const int32_t nLead = int32_t(state.m_uLeadingZeros);
    const int32_t nKept = q + 1 - nLead;
    const double dR = std::pow(dPole, double(nUp));
    double dC = 0.0, dRj = 1.0;
    for (int32_t j = 0; j < nKept; ++j) {
        double dE = 0.0, dW = 1.0;
        for (int32_t p = nUp; p-- > 0;) {
            dE += dW * double(state.m_PhaseFilters[size_t(p) * size_t(q + 1) + size_t(nLead + j)]);
            dW *= dPole;
        }
        dC += dE * dRj;
        if (j < nKept - 1) {
            state.m_WeightedHead[size_t(j)] = dC / dRj;
            state.m_WeightedTail[size_t(j)] = dC;
        }
        dRj *= dR;
    }
    double dRk = 1.0;
    for (double& dTail : state.m_WeightedTail) {
        dRk /= dR;
        dTail = dRk * (dC - dTail);
    }
    state.m_dWeightedInside = dC;
    state.m_dWeightedPole = dPole;
}

} // namespace

double MRFTakeWeighted_Float(const float* pSource, uint32_t uIterations, double dPole, MRFState_Float* pState)
{
    if (!pState || !pSource || pState->m_uDown != 1 || pState->m_nPhase != 0)
        return 0.0;
    MRFState_Float& state = *pState;
    const int32_t q = int32_t(state.m_uPhaseLength) - 1;
    const int32_t nKept = q + 1 - int32_t(state.m_uLeadingZeros);
    const int32_t nHistory = int32_t(state.m_History.size());
    const int32_t n = int32_t(uIterations);
    if (n < nKept)
        return 0.0;
    if (dPole != state.m_dWeightedPole)
        SetWeights(state, dPole);
    const int32_t o = state.m_nIndex - q + int32_t(state.m_uLeadingZeros);
    const auto input = [&](int32_t t) {
        return t >= 0 ? double(pSource[t]) : t >= -nHistory ? double(state.m_History[size_t(nHistory + t)]) : 0.0;
    };
    const double dR = std::pow(dPole, double(state.m_uUp));
    double dHead = 0.0, dTail = 0.0;
    for (int32_t j = 0; j < nKept - 1; ++j) {
        dHead += state.m_WeightedHead[size_t(j)] * input(j + o);
        dTail += state.m_WeightedTail[size_t(j)] * input(n + j + o);
    }
    // Inside: one recursion over the history's part, then the block's.
    double dInside = 0.0;
    int32_t m = nKept - 1;
    for (; m < n && m + o < 0; ++m)
        dInside = dInside * dR + input(m + o);
    if (m < n)
        Simd::FirstOrderStateAfter(uint32_t(n - m), pSource + (m + o), 0.0, 1.0, -dR, &dInside);
    TakeIntoHistory(state, pSource, n);
    return std::pow(dR, double(n - 1)) * dHead + state.m_dWeightedInside * dInside + dTail;
}

void MRFFree_Float(MRFState_Float* pState)
{
    delete pState;
}

} // namespace IPP
