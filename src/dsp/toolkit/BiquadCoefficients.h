#pragma once

namespace DSP {

// The standard second-order designs (low-pass, high-pass, band-pass, shelves,
// peaking), in double, as one section b0, b1, b2, a0, a1, a2 with a0 = 1: the
// layout IIRFilter and SmoothIIRFilter take. Plain value; [any].
//
// Above fs/2 (and for arguments that would give non-finite coefficients) a
// design gives the identity, the high-pass silence.
struct BiquadCoefficients
{
    double m_dCoefficients[6] = {1.0, 0.0, 0.0, 1.0, 0.0, 0.0};

    const double* GetData() const { return m_dCoefficients; }
    double operator[](int i) const { return m_dCoefficients[i]; }

    void SetLowPass(double dSampleRate, double dFrequency, double dQ);
    void SetHighPass(double dSampleRate, double dFrequency, double dQ);
    // Constant 0 dB peak at the centre frequency.
    void SetBandPass(double dSampleRate, double dFrequency, double dQ);
    // The shelves' gain far from the corner is twice dGainDb (A = 10^(dB/20),
    // the response there is A^2). A slope at or below 0 is raised to 0.001,
    // and one too steep for the gain is lowered to the steepest valid slope.
    void SetLowShelf(double dSampleRate, double dFrequency, double dGainDb, double dSlope);
    void SetHighShelf(double dSampleRate, double dFrequency, double dGainDb, double dSlope);
    // The gain at the centre frequency is dGainDb; 0 dB gives the identity.
    void SetPeak(double dSampleRate, double dFrequency, double dGainDb, double dQ);
};

} // namespace DSP
