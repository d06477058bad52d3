#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace IPP {

// Coefficients that every state made from the same taps and factors reads
// from one block; never changed once made.
class SharedCoefficients
{
public:
    SharedCoefficients() = default;
    explicit SharedCoefficients(std::shared_ptr<const std::vector<float>> pValues) : m_pValues(std::move(pValues)) {}

    const float* data() const { return m_pValues ? m_pValues->data() : nullptr; }
    size_t size() const { return m_pValues ? m_pValues->size() : 0; }
    const float& operator[](size_t i) const { return (*m_pValues)[i]; }
    bool operator==(const std::vector<float>& v) const { return m_pValues ? *m_pValues == v : v.empty(); }

private:
    std::shared_ptr<const std::vector<float>> m_pValues;
};

// Polyphase multirate FIR filter in single precision: L outputs from M inputs
// per iteration. Created and reset off the processing thread; MRF_Float runs
// on it and allocates only when filtering in place with too small a scratch.
struct MRFState_Float
{
    uint32_t m_uUp = 1;   // L
    uint32_t m_uDown = 1; // M
    uint32_t m_uPhaseLength = 0; // q + 1 coefficients per phase filter
    SharedCoefficients m_PhaseFilters; // L filters of m_uPhaseLength, reversed
    // Leading entries that are zero in every phase filter (a tap count that
    // is a multiple of L leaves one): the sums skip them.
    uint32_t m_uLeadingZeros = 0;
    // The phase filters without their leading zeros, transposed: row j holds
    // entry m_uLeadingZeros + j of every phase (the interpolator's layout).
    SharedCoefficients m_Transposed;
    std::vector<float> m_History; // ceil(T / L) newest inputs, oldest first
    std::vector<float> m_Window; // the history followed by a block's first inputs
    int32_t m_nPhase = 0;
    int32_t m_nIndex = 0; // input position of the next output
    std::vector<float> m_Scratch; // in-place outputs
    // MRFTakeWeighted_Float's weights of the first and last inputs a block's
    // outputs reach, and of the inputs between, for the pole last asked.
    double m_dWeightedPole = -1.0;
    double m_dWeightedInside = 0.0;
    std::vector<double> m_WeightedHead;
    std::vector<double> m_WeightedTail;
};

// Creates the state from uTapCount taps (read unchecked). Nothing happens
// when ppState or pTaps is null or uUp, uDown or uTapCount is 0. Allocates.
void MRFInit_Float(MRFState_Float** ppState, uint32_t uUp, uint32_t uDown, const float* pTaps, uint32_t uTapCount, int32_t nUpPhase, int32_t nDownPhase);
// Without a state yet: as MRFInit_Float. Otherwise clears the history and
// sets phase and index from the two phases, keeping the state's factors and
// phase filters (the new taps and factors are ignored). Null ppState: nothing.
void MRFReset_Float(MRFState_Float** ppState, uint32_t uUp, uint32_t uDown, const float* pTaps, uint32_t uTapCount, int32_t nUpPhase, int32_t nDownPhase);
// Always 1: the filter needs no caller work buffer.
uint32_t MRFGetBufferSize_Float(uint32_t uTapCount, uint32_t uUp, uint32_t uDown);
// Writes L * n outputs from M * n inputs. pSource may equal pDestination.
void MRF_Float(const float* pSource, float* pDestination, uint32_t uIterations, MRFState_Float* pState);
// Takes M * n inputs into the history as MRF_Float does, computing no
// outputs (a whole call leaves phase and index where they were).
void MRFTake_Float(const float* pSource, uint32_t uIterations, MRFState_Float* pState);
// pInto's history becomes pFrom's (bReplace) or pInto's plus pFrom's, and
// its phase and index pFrom's: as the filter is linear, a state so summed
// over several states filters the sum of their next inputs into the sum of
// their outputs. pFrom must have pInto's factors and tap count.
void MRFAddHistory_Float(const MRFState_Float* pFrom, MRFState_Float* pInto, bool bReplace);
// As MRFAddHistory_Float with pFrom's history times fGain: the summed state
// filters the sum of their next inputs each times its gain.
void MRFAddScaledHistory_Float(const MRFState_Float* pFrom, float fGain, MRFState_Float* pInto, bool bReplace);
// For an interpolator (M 1), at least as many iterations as the phase
// filters are long: takes the inputs as MRFTake_Float does and returns
// sum over k of dPole^(N - 1 - k) y[k] over the N outputs y MRF_Float
// would give, in doubles, from the inputs weighted once (a first-order
// recursion's state after the outputs); 0, nothing taken, otherwise.
double MRFTakeWeighted_Float(const float* pSource, uint32_t uIterations, double dPole, MRFState_Float* pState);
// Destroys the state; null is ignored.
void MRFFree_Float(MRFState_Float* pState);

} // namespace IPP
