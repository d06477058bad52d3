#pragma once

#include "base/CheckedValue.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace DSP {

class IIRDesign;
class IIRDesignSet;
class IIRFilter;

namespace Dynamics {

// Band-limits a dynamics sidechain before level detection: per channel a
// second-order high-pass followed by a second-order low-pass. Built off the
// processing thread; every other call is [processing] and allocates nothing
// (the coefficient vectors are sized at construction).
class SidechainFilter
{
public:
    SidechainFilter(uint32_t uChannels, IIRDesignSet* pDesignSet, float fSampleRate);
    ~SidechainFilter();
    SidechainFilter(const SidechainFilter&) = delete;
    SidechainFilter& operator=(const SidechainFilter&) = delete;

    // The design object for the rate: kind 0 from the set's first
    // collection, kind 1 from its second; a fresh one without a set. [any]
    static std::shared_ptr<IIRDesign> CreateDesign(int nKind, IIRDesignSet* pDesignSet, float fSampleRate);
    // Sizes the vector to exactly 6 doubles and designs one section into it.
    static void DesignHighPass(std::vector<double>& coefficients, IIRDesign& design, float fFrequency, float fQ);
    static void DesignLowPass(std::vector<double>& coefficients, IIRDesign& design, float fFrequency, float fQ);

    // [processing] Valid values replace the stored ones; then the section is
    // taken from pCoefficients (6 doubles) or, when null, designed.
    void SetHighPass(checked_value<float> frequency, checked_value<float> q, const double* pCoefficients);
    void SetLowPass(checked_value<float> frequency, checked_value<float> q, const double* pCoefficients);
    void UpdateHighPass(const double* pCoefficients);
    void UpdateLowPass(const double* pCoefficients);

    // [processing] Switching off clears the filter states, so that the next
    // enable starts from silence.
    void SetEnabled(bool bEnabled);
    bool IsEnabled() const { return m_bEnabled; }

    // [processing] Nothing while disabled; inputs and outputs may be the same.
    void Process(uint32_t uFrames, const float* const* ppInputs, float* const* ppOutputs);
    // [processing]
    void Reset();

    float GetHighPassFreq() const { return m_fHighPassFreq; }
    float GetLowPassFreq() const { return m_fLowPassFreq; }
    float GetHighPassQ() const { return m_fHighPassQ; }
    float GetLowPassQ() const { return m_fLowPassQ; }
    const std::vector<double>& GetHighPassCoeffs() const { return m_HighPassCoeffs; }
    const std::vector<double>& GetLowPassCoeffs() const { return m_LowPassCoeffs; }

private:
    void Load(std::vector<std::shared_ptr<IIRFilter>>& filters, const std::vector<double>& coefficients);

    float m_fSampleRate;
    uint32_t m_uChannels;
    float m_fHighPassFreq = 50.0f;
    float m_fLowPassFreq = 18000.0f;
    float m_fHighPassQ = 0.707f;
    float m_fLowPassQ = 0.707f;
    bool m_bEnabled = false;
    std::vector<double> m_HighPassCoeffs;
    std::vector<double> m_LowPassCoeffs;
    std::vector<std::shared_ptr<IIRFilter>> m_HighPass;
    std::vector<std::shared_ptr<IIRFilter>> m_LowPass;
    std::shared_ptr<IIRDesign> m_pDesign;
};

} // namespace Dynamics
} // namespace DSP
