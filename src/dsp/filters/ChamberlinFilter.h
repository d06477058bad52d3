#pragma once

#include "dsp/filters/FilterState.h"

namespace DSP {
namespace ScrallShared {
namespace Filter {

// Types 14 to 16: the classic state-variable filter with low-, high- and
// band-pass outputs; the input enters scaled by the damping and the output
// leaves scaled by its inverse.
class ChamberlinFilter : public FilterState
{
public:
    void UpdateCoefficients() override;
    void Process(uint32_t uFrames, float* pSamples) override;
    void Reset() override;
    void ComputeBiquad(double* pOut, float fSampleRate, float fFrequency, float fGain, float fQ,
                       float fResonance) const override;
    TransferFunction GetTransferFunction(float fSampleRate, float fFrequency, float fGain, float fQ,
                                         float fResonance) const override;
    checked_value<float> GetMaxFrequency(float fSampleRate) const override;

    // The tuning coefficient is held here, reached at rate * 0.2823.
    static constexpr double kMaxF = 1.55;

private:
    double m_F = 0.0, m_q = 0.49, m_InvQ = 1.0 / 0.49;
    double m_low = 0.0, m_band = 0.0;
};

} // namespace Filter
} // namespace ScrallShared
} // namespace DSP
