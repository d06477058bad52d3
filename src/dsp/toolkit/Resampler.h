#pragma once

#include "base/CheckedValue.h"

#include <cstdint>
#include <vector>

namespace DSP {

// Sample-rate conversion by any ratio with a finely sampled windowed-sinc
// table (8192 phases; the nearest of the 8193 branches is used, without
// interpolation). The input is treated as periodic. Meant for offline work,
// such as bringing an impulse response to the processing rate; it runs on
// whatever thread calls it and allocates.
class Resampler {
public:
    static constexpr int32_t kPhases = 8192;

    Resampler();
    virtual ~Resampler() = default;

    // Nothing when an argument is not above 0 (or not a number). The cut-off
    // falls with the ratio when converting down.
    void Design(float fWidth, float fFromRate, float fToRate);
    // ppIn/ppOut: channel pointers. Writes ppOut[c][outOffset ..] for
    // outCount outputs at input positions position, position + step, ...;
    // with step exactly 1 and bCopyAtUnitStep the input is copied from the
    // nearest sample. Nothing for no outputs or no input.
    void Process(const float* const* ppIn, int32_t nChannels, int32_t nInCount, float* const* ppOut,
                 int32_t nOutOffset, double dPosition, double dStep, int32_t nOutCount, bool bCopyAtUnitStep) const;

    // One channel of count samples into out (resized to the converted
    // length). Width 16 without a quality, else 4 .. 28 (GetWidthForQuality).
    static void ResampleBuffer(float fFromRate, float fToRate, int32_t nCount, const float* pIn,
                               std::vector<float>& vOut, checked_value<float> quality = checked_value<float>());
    static float GetWidthForQuality(checked_value<float> quality);

    // The designed prototype's length, 0 before Design.
    int32_t GetPrototypeLength() const { return m_nLength; }

private:
    int32_t m_nPhases;
    int32_t m_nLength = 0;
    std::vector<int32_t> m_vOffsets;
    std::vector<std::vector<float>> m_vBranches;
};

} // namespace DSP
