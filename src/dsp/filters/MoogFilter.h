#pragma once

#include "dsp/filters/FilterState.h"

namespace DSP {
namespace ScrallShared {
namespace Filter {

// Type 9: four one-pole stages with bilinear zeros, resonant feedback and a
// cubic soft clipper on the last stage.
class MoogFilter : public FilterState
{
public:
    void UpdateCoefficients() override;
    void Process(uint32_t uFrames, float* pSamples) override;
    void Reset() override;
    void ComputeBiquad(double* pOut, float fSampleRate, float fFrequency, float fGain, float fQ,
                       float fResonance) const override;
    TransferFunction GetTransferFunction(float fSampleRate, float fFrequency, float fGain, float fQ,
                                         float fResonance) const override;

private:
    double m_c = 0.0, m_k = -1.0, m_p = 0.0, m_dFeedback = 0.0;
    float m_fCachedResonance = 2.0f;
    float m_fCachedC = 0.0f;
    double m_x1 = 0.0, m_o1 = 0.0, m_o2 = 0.0, m_o3 = 0.0;
    double m_y1 = 0.0, m_y2 = 0.0, m_y3 = 0.0, m_y4 = 0.0;
};

// The cubic soft clipper y - y^3 / 6 of the ladders turns back beyond
// |y| = sqrt(12) and then grows without bound; the argument is held at
// +-sqrt(12), which leaves the curve where it stays within that range.
constexpr double kLadderClipLimit = 3.4641016151377544;

} // namespace Filter
} // namespace ScrallShared
} // namespace DSP
