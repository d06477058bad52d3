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
    // nearest sample. Position 0 is ppIn[c][nInOrigin]. Nothing for no
    // outputs or no input.
    void Process(const float* const* ppIn, int32_t nChannels, int32_t nInCount, float* const* ppOut,
                 int32_t nOutOffset, double dPosition, double dStep, int32_t nOutCount, bool bCopyAtUnitStep,
                 int32_t nInOrigin = 0) const;

    // One channel of count samples into out (resized to the converted
    // length). Width 16 without a quality, else 4 .. 28 (GetWidthForQuality).
    static void ResampleBuffer(float fFromRate, float fToRate, int32_t nCount, const float* pIn,
                               std::vector<float>& vOut, checked_value<float> quality = checked_value<float>());
    static float GetWidthForQuality(checked_value<float> quality);

    // The samples of a channel of count samples that the first outCount
    // outputs of ResampleBuffer read: its first m_nHead and, the input being
    // periodic, its last m_nTail. The whole channel as head once the two
    // would meet.
    struct InputWindow {
        int64_t m_nHead;
        int64_t m_nTail;
    };
    static InputWindow GetInputWindow(float fFromRate, float fToRate, int64_t nCount, int64_t nOutCount,
                                      checked_value<float> quality = checked_value<float>());
    // The first outCount outputs of ResampleBuffer (or all it gives, when
    // fewer) for a channel of count samples, of which pWindow holds only the
    // window: its tail, then its head (at most 2^31 - 1 samples in all).
    static void ResampleHead(float fFromRate, float fToRate, int64_t nCount, const InputWindow& window,
                             const float* pWindow, int32_t nOutCount, std::vector<float>& vOut,
                             checked_value<float> quality = checked_value<float>());

    // The designed prototype's length, 0 before Design.
    int32_t GetPrototypeLength() const { return m_nLength; }

private:
    // Design's table length; 0 for the arguments it refuses.
    static int32_t PrototypeLength(float fWidth, float fFromRate, float fToRate, int32_t nPhases);
    // The length count samples convert to, before ResampleBuffer's limit; -1
    // for a rate not above 0.
    static int64_t GetConvertedLength(float fFromRate, float fToRate, int64_t nCount);

    int32_t m_nPhases;
    int32_t m_nLength = 0;
    std::vector<int32_t> m_vOffsets;
    std::vector<std::vector<float>> m_vBranches;
};

} // namespace DSP
