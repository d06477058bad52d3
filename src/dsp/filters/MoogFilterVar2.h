/*
 * Declares a linear ladder filter whose coefficients are set by UpdateCoefficients and whose stage
 * history carries over from one Process call to the next.
 */
#pragma once

#include "dsp/filters/FilterState.h"

namespace DSP {
namespace ScrallShared {
namespace Filter {

// Type 13: four one-pole stages with a 0.3 zero term and resonant
// feedback, no clipping.
class MoogFilterVar2 : public FilterState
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

    static constexpr double kFrequencyScale = 5.16;

private:
    // m_F4 and m_OneMinusF are derived from m_F and must change with it. The defaults fit m_F = 0,
    // where no input enters the ladder.
    double m_F = 0.0, m_F4 = 0.0, m_OneMinusF = 1.0, m_dFeedback = 0.0;
    // Previous input of each stage, first to fourth.
    double m_i1 = 0.0, m_i2 = 0.0, m_i3 = 0.0, m_i4 = 0.0;
    // Previous output of each stage; m_o4 also feeds the resonance.
    double m_o1 = 0.0, m_o2 = 0.0, m_o3 = 0.0, m_o4 = 0.0;
};

} // namespace Filter
} // namespace ScrallShared
} // namespace DSP
