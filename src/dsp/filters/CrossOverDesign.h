#pragma once

#include <array>
#include <cstdint>

class Fir;

namespace DSP {
namespace CrossOver {

constexpr uint32_t kMaxBands = 4;
constexpr uint32_t kDigitalTaps = 1024;
constexpr uint32_t kDigitalBins = kDigitalTaps / 2 + 1;
constexpr uint32_t kDisplayTransform = 4 * kDigitalTaps;
constexpr float kSilentDb = -400.0f;

// The crossover parameters as one thread sees them; every design reads them
// from here. Plain value; [any].
struct CrossOverSettings
{
    uint32_t uBandCount = 1;
    std::array<float, 3> cutoffs = {{0.0f, 0.0f, 0.0f}};
    float fQ = 5.0f;
    float fSampleRate = 44100.0f;

    // True for one band; otherwise the cutoffs in use never decrease and the
    // first is above 0.
    bool CutoffsValid() const;
    // 1 when the cutoffs are not valid, else 1 plus the cutoffs in use below
    // half the sample rate.
    uint32_t EffectiveBandCount() const;
};

// A second-order Butterworth design by the bilinear transform.
struct ButterworthDesign
{
    double x[16] = {};
    double y[16] = {};
    double G = 1.0;
    int32_t np = 0;
    int32_t nz = 0;
};

enum ButterworthKind : uint32_t { kLowPass = 0, kBandPass = 1, kHighPass = 2 };

// [any] f1, f2: frequencies over the sample rate (f2 for the band-pass only).
ButterworthDesign DesignButterworth(uint32_t uKind, double f1, double f2 = 0.0);

// 12 (one kind of section, twice) or 24 coefficients (a low-pass section
// twice, then a high-pass section twice); none when uCount is 0.
struct AnalogBandDesign
{
    std::array<double, 24> c = {};
    uint32_t uCount = 0;
};

struct AnalogDesign
{
    std::array<AnalogBandDesign, kMaxBands> bands;
    std::array<float, kMaxBands> displayGain = {{1.0f, 1.0f, 1.0f, 1.0f}};
    std::array<float, kMaxBands> appliedGain = {{1.0f, 1.0f, 1.0f, 1.0f}};
};

// Per split: a unity-gain fourth-order low-pass (12 coefficients) and its
// alignment, downstream and padding delays in frames.
struct HybridDesign
{
    std::array<std::array<double, 12>, kMaxBands - 1> splits = {};
    std::array<int32_t, kMaxBands - 1> alignment = {};
    std::array<int32_t, kMaxBands - 1> downstream = {};
    std::array<int32_t, kMaxBands - 1> padding = {};
};

// [any] Designs the bands of the settings into d; positions without a
// design are left as they were. Allocates nothing.
void DesignAnalog(const CrossOverSettings& s, AnalogDesign& d);
// [any] Linear magnitude of a band design at w radians per sample.
double AnalogBandMagnitude(const AnalogBandDesign& d, double w);
// [any] Designs uEffectiveBands - 1 splits into d (nothing for one band).
void DesignHybrid(const CrossOverSettings& s, uint32_t uEffectiveBands, HybridDesign& d);
// [any] With one band, or for a band at or above the band count, a unit
// impulse at tap 0; with cutoffs out of order a unit impulse at the centre
// tap (kDigitalTaps / 2 - 1), so that the delay stays that of the filters.
// pMask: kDigitalBins floats, pImpulse: kDigitalTaps floats. fir must
// hold a kDigitalTaps real set-up; on the processing thread it runs on the
// host's pools and allocates nothing.
void DesignDigitalBand(const CrossOverSettings& s, uint32_t uBand, Fir& fir, float* pMask, float* pImpulse);

// Response curves: one dB value per frequency (Hz) into pCurve.
// [any]
void ComputeAnalogResponse(const AnalogBandDesign& d, float fDisplayGain, float fSampleRate, const float* pFreqs,
                           uint32_t uCount, float* pCurve);
// [any] ppCurves: uEffectiveBands curves.
void ComputeHybridResponse(uint32_t uEffectiveBands, const HybridDesign& d, float fSampleRate, const float* pFreqs,
                           uint32_t uCount, float* const* ppCurves);
// [UI] fir must hold a kDisplayTransform real set-up; pScratch:
// kDisplayTransform / 2 + 1 floats.
void ComputeDigitalResponse(const float* pImpulse, Fir& fir, float fSampleRate, const float* pFreqs,
                            uint32_t uCount, float* pScratch, float* pCurve);

} // namespace CrossOver
} // namespace DSP
