#pragma once

#include "dsp/filters/FilterState.h"

namespace DSP {
namespace ScrallShared {
namespace Filter {

// Types 6 to 8: resonant two-pole low-pass sections (6 one section, 8 two
// in series, 7 the mean of a two-pole and a four-pole path). Each variant
// keeps its own memory, so switching among them leaves the others' as it
// was.
class SynthFilter : public FilterState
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

    // The cutoff scale of the sections: g reaches 0.5 at rate * 0.5 / 6.33.
    static constexpr double kFrequencyScale = 6.33;

    struct Section
    {
        double m_s1 = 0.0;
        double m_s2 = 0.0;
        double Step(double u, double g, double d)
        {
            m_s1 = (u - m_s2 - d * m_s1) * g + m_s1;
            m_s2 = m_s1 * g + m_s2;
            return m_s2;
        }
    };

private:
    double m_g = 0.0;
    double m_d = 1.0;
    Section m_Single;   // type 6
    Section m_A;        // type 7, two-pole path
    Section m_B1, m_B2; // type 7, four-pole path
    Section m_C1, m_C2; // type 8
};

} // namespace Filter
} // namespace ScrallShared
} // namespace DSP
