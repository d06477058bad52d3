#pragma once

#include "dsp/filters/FilterState.h"

#include <memory>

namespace DSP {
class IIRFilter;
namespace ScrallShared {
namespace Filter {

// Types 0 to 5: one second-order section of the standard designs (low-,
// high-, band-pass, low and high shelf, peak), run in double precision.
class RBJFilter : public FilterState
{
public:
    RBJFilter();
    ~RBJFilter() override;

    void UpdateCoefficients() override;
    void Process(uint32_t uFrames, float* pSamples) override;
    // Two channels' models at once: the results of a.Process then b.Process.
    static void ProcessPair(RBJFilter& a, float* pA, RBJFilter& b, float* pB, uint32_t uFrames);
    void Reset() override;
    // Leaves pOut untouched for a type above 5.
    void ComputeBiquad(double* pOut, float fSampleRate, float fFrequency, float fGain, float fQ,
                       float fResonance) const override;

    // The node's Q mapped onto the shelf slope: Q 1..24 onto 0.1..1, not
    // clamped.
    static double ShelfSlope(double dQ);

private:
    std::unique_ptr<IIRFilter> m_pFilter;
};

} // namespace Filter
} // namespace ScrallShared
} // namespace DSP
