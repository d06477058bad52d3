#pragma once

#include "dsp/filters/FilterState.h"

namespace DSP {
namespace ScrallShared {
namespace Filter {

// Types 10 to 12: the four-stage ladder with low-, high- and band-pass
// outputs of one shared ladder, a cubic clipper on the last stage.
class MoogFilterVar1 : public FilterState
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

    static constexpr double kFrequencyScale = 1.78;

private:
    double m_k = -1.0, m_p = 0.0, m_q = 0.0;
    double m_b0 = 0.0, m_b1 = 0.0, m_b2 = 0.0, m_b3 = 0.0, m_b4 = 0.0;
};

} // namespace Filter
} // namespace ScrallShared
} // namespace DSP
