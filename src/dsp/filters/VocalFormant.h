#pragma once

#include "dsp/filters/FilterState.h"
#include "dsp/filters/VowelFilter.h"

#include <memory>

namespace DSP {
namespace ScrallShared {
namespace Filter {

// Types 21 ("Vocal 1", ten bands) and 22 ("Vocal 2", three formants): the
// node's frequency moves through the vowel positions, its resonance narrows
// the formants and its gain sets the output level. Coefficients follow the
// smoothers every sample, so the vowel glides without steps.
class VocalFormant : public FilterState
{
public:
    VocalFormant();
    ~VocalFormant() override;

    // Builds both vowel filters (zeroed) at the first call and at a new
    // rate, which allocates; otherwise as the base.
    void SetType(uint32_t uType, float fSampleRate) override;
    void UpdateCoefficients() override;
    void Process(uint32_t uFrames, float* pSamples) override;
    void Reset() override;
    // The first section of the transfer function.
    void ComputeBiquad(double* pOut, float fSampleRate, float fFrequency, float fGain, float fQ,
                       float fResonance) const override;
    TransferFunction GetTransferFunction(float fSampleRate, float fFrequency, float fGain, float fQ,
                                         float fResonance) const override;
    // 20 kHz, whatever the rate.
    checked_value<float> GetMaxFrequency(float fSampleRate) const override;

    // The node's frequency as a vowel position 0..9.
    static float VowelFromFrequency(float fFrequency);
    // The output factor of a gain in dB for a type.
    static float OutputLevel(uint32_t uType, float fGainDb);

    const VowelFilter* GetVowelFilter(uint32_t uType) const;
    float GetOutputLevel() const { return m_Level.m_current; }

private:
    VowelFilter* CurrentFilter() const;

    std::unique_ptr<VowelFilter> m_pThreeBand; // type 22
    std::unique_ptr<VowelFilter> m_pTenBand;   // type 21
    SmoothExpParam<float, DenormalPolicy_Unsigned> m_Level;
};

} // namespace Filter
} // namespace ScrallShared
} // namespace DSP
