#include "dsp/toolkit/DCBlocker.h"

#include <algorithm>
#include <cmath>

namespace DSP {

double DCBlocker::ComputePole(double dSampleRate)
{
    constexpr double kFallback = 0.995;
    // Not above 30 Hz (or NaN) there is no 15 Hz corner to place.
    if (!(dSampleRate > 30.0))
        return kFallback;
    const double w = 94.24777960769379 / dSampleRate; // 2 pi 15 / fs
    const double K = 1.0023744672545445;
    const double c = std::cos(w);
    const double s = std::sin(w) * std::sin(w) * 0.9999943619052571; // 1 - (K - 1)^2
    const double den = K + c - 1.0;
    if (s < 0.0 || den == 0.0)
        return kFallback;
    double p = (K * c + (1.0 - c) + std::sqrt(s)) / den;
    if (p > 0.0 && p < 1.0)
        return p;
    p = (K * c + (1.0 - c) - std::sqrt(s)) / den;
    if (p > 0.0 && p < 1.0)
        return p;
    return kFallback;
}

DCBlocker::DCBlocker(uint32_t uChannels, float fSampleRate)
    : m_fSampleRate(fSampleRate), m_dPole(ComputePole(fSampleRate)), m_dGain(0.5 * (1.0 + m_dPole)),
      m_State(2 * size_t(uChannels), 0.0)
{
}

DCBlocker::~DCBlocker() = default;

void DCBlocker::SetSampleRate(float fSampleRate)
{
    if (fSampleRate == m_fSampleRate)
        return;
    m_fSampleRate = fSampleRate;
    m_dPole = ComputePole(fSampleRate);
    m_dGain = 0.5 * (1.0 + m_dPole);
    Reset();
}

void DCBlocker::Reset()
{
    std::fill(m_State.begin(), m_State.end(), 0.0);
}

namespace {

// The recursion y[n] = g (x[n] - x[n-1]) + p y[n-1] over kLanes channels at
// once, two samples per step: y[n+1] = u[n+1] + p u[n] + p^2 y[n-1] leaves
// one multiply and one add per two samples on each dependent chain (the
// distortion runs this at the oversampled rate).
template <size_t kLanes>
void Run(uint32_t uFrames, float* const* ppSamples, double* pState, double p, double g)
{
    const double p2 = p * p;
    double x1[kLanes], y1[kLanes];
    for (size_t k = 0; k < kLanes; ++k) {
        x1[k] = pState[2 * k];
        y1[k] = pState[2 * k + 1];
    }
    uint32_t n = 0;
    for (; n + 2 <= uFrames; n += 2)
        for (size_t k = 0; k < kLanes; ++k) {
            float* x = ppSamples[k];
            const double x0 = x[n], xNext = x[n + 1];
            const double u0 = g * (x0 - x1[k]), u1 = g * (xNext - x0);
            const double y0 = u0 + p * y1[k];
            y1[k] = (u1 + p * u0) + p2 * y1[k];
            x[n] = float(y0);
            x[n + 1] = float(y1[k]);
            x1[k] = xNext;
        }
    if (n < uFrames)
        for (size_t k = 0; k < kLanes; ++k) {
            float* x = ppSamples[k];
            const double x0 = x[n];
            y1[k] = g * (x0 - x1[k]) + p * y1[k];
            x[n] = float(y1[k]);
            x1[k] = x0;
        }
    for (size_t k = 0; k < kLanes; ++k) {
        pState[2 * k] = x1[k];
        pState[2 * k + 1] = y1[k];
    }
}

} // namespace

void DCBlocker::Process(uint32_t uFrames, float* const* ppSamples)
{
    const size_t uChannels = m_State.size() / 2;
    size_t c = 0;
    // Channel pairs: their chains interleave.
    for (; c + 2 <= uChannels; c += 2)
        Run<2>(uFrames, ppSamples + c, m_State.data() + 2 * c, m_dPole, m_dGain);
    if (c < uChannels)
        Run<1>(uFrames, ppSamples + c, m_State.data() + 2 * c, m_dPole, m_dGain);
}

} // namespace DSP
