#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace DSP {

// A chain of resonators (trapezoidal state-variable band-pass plus
// low-pass), each band's output feeding the next. Sized at construction;
// SetBand and Process never allocate.
class FormantFilterBank
{
public:
    FormantFilterBank(double dSampleRate, uint32_t uBands);

    // Tunes one band; ignored for an index at or beyond the band count.
    // Centres are held below 0.45 times the rate: at and above the Nyquist
    // frequency the design has no stable band.
    void SetBand(uint32_t uIndex, double dFrequency, double dBandwidth);
    // One sample through every band in order; a bank without bands returns x.
    double Process(double x);
    // Zeroes every band's state.
    void Reset();

    // [any] The exact transfer function of one band, [b0 b1 b2 a0 a1 a2],
    // with the same frequency limit as SetBand.
    static void ComputeBandSection(double* pOut, double dSampleRate, double dFrequency, double dBandwidth);
    // The highest centre a band is tuned to at a rate.
    static double MaxBandFrequency(double dSampleRate) { return 0.45 * dSampleRate; }

    double GetSampleRate() const { return m_dSampleRate; }
    uint32_t GetBandCount() const { return m_uBands; }
    // g, 2g, k + g, 1 / (g^2 + k g + 1) of a band.
    const double* GetBandCoefficients(uint32_t uIndex) const { return m_Coefficients.data() + 4 * size_t(uIndex); }

private:
    double m_dSampleRate;
    uint32_t m_uBands;
    std::vector<double> m_Coefficients; // four per band
    std::vector<double> m_State;        // s1, s2 per band
};

} // namespace DSP
