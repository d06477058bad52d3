#pragma once

#include "dsp/toolkit/FFT_Float.h"

#include <Eigen/Core>

#include <vector>

namespace DSP {

// Designs one second-order section whose magnitude follows a second-order
// analog low-pass or high-pass prototype over the whole band, without the
// cramping of a plain bilinear design near Nyquist: the analog magnitude is
// sampled on a warped grid, given a minimum phase by the real cepstrum,
// fitted by least squares at a design rate, mapped to the real rate through
// the analog domain, and made stable and minimum phase. One object serves one
// sample rate; it is shared (IIRDesignSet). Construction allocates; a design
// call allocates nothing. Calls on one object must not overlap ([any], one
// thread at a time).
class IIRDesign
{
public:
    explicit IIRDesign(float fSampleRate);
    IIRDesign(const IIRDesign&) = delete;
    IIRDesign& operator=(const IIRDesign&) = delete;

    // Six doubles b0, b1, b2, a0 = 1, a1, a2; gain exactly 1 at 0 Hz.
    void DesignLowPass(double* pCoefficients, double dCutoff, double dQ);
    // Six doubles b0, b1, b2, a0 = 1, a1, a2.
    void DesignHighPass(double* pCoefficients, double dCutoff, double dQ);

    float GetSampleRate() const { return m_fSampleRate; }

    // The last steps of a design, on one section (six doubles, a0 = 1):
    // poles outside the unit circle reflected inside and every pole pulled
    // in to radius 0.999999 at most, then zeros outside reflected inside,
    // with gains that keep the magnitude response. [any]
    static void StabiliseSection(double* pCoefficients);

    static constexpr int kBins = 129; // bins 0 ... 128 of a 256-point grid

private:
    // Fits the target at design rate fRate; false when the result is a final
    // flat gain (or identity) that needs no rate mapping.
    bool Fit(double* pCoefficients, float fRate);
    void MapRate(double* pCoefficients, float fRate) const;

    float m_fSampleRate;
    double m_dSampleRate;
    std::vector<float> m_Target;     // kBins
    std::vector<float> m_LogMagnitude;
    std::vector<float> m_Spectrum;   // 258: interleaved half spectrum
    std::vector<float> m_Phase;
    IPP::FFT_Float m_FFT;
    Eigen::Matrix<double, kBins, 5> m_Regressors;
    Eigen::Matrix<double, kBins, 1> m_Observations;
};

} // namespace DSP
