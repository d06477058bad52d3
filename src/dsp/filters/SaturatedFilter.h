#pragma once

#include "dsp/filters/FilterState.h"

namespace DSP {
namespace ScrallShared {
namespace Filter {

// Types 17 to 20: a state-variable filter run twice per sample with a cubic
// saturation of the band state inside the loop; low-, high-, band-pass and
// a peak (low minus high).
class SaturatedFilter : public FilterState
{
public:
    void UpdateCoefficients() override;
    void Process(uint32_t uFrames, float* pSamples) override;
    void Reset() override;
    // The identity section for type 20.
    void ComputeBiquad(double* pOut, float fSampleRate, float fFrequency, float fGain, float fQ,
                       float fResonance) const override;
    // The two iterations' exact response without the saturation.
    TransferFunction GetTransferFunction(float fSampleRate, float fFrequency, float fGain, float fQ,
                                         float fResonance) const override;

private:
    double m_s = 0.05, m_F = 0.0, m_D = 2.0;
    double m_low = 0.0, m_high = 0.0, m_band = 0.0;
};

} // namespace Filter
} // namespace ScrallShared
} // namespace DSP
