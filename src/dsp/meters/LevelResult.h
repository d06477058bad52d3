#pragma once

#include "dsp/meters/MeterResultDelegate.h"

#include <cstdint>
#include <vector>

namespace DSP {
namespace Meter {
namespace Level {

// One processing call of a level meter: momentary, short-term and integrated
// loudness power and the channel mean of the RMS mean squares.
class LevelResult : public ResultBase {
public:
    LevelResult() : m_Values(4, 0.0f) {}
    // [any] Four floats, the frame count and the flag.
    unsigned GetSize() const override { return 21; }

    uint32_t m_nFrames = 0;
    std::vector<float> m_Values;
    // Set when the meter was reset since the previous result.
    bool m_bReset = false;
};

// One processing call of a level meter: the RMS amplitude of each channel
// (up to 24; the rest stay 0).
class SurroundResult : public ResultBase {
public:
    SurroundResult() : m_Values(24, 0.0f) {}
    // [any] 24 floats, the frame count and the flag.
    unsigned GetSize() const override { return 101; }

    uint32_t m_nFrames = 0;
    std::vector<float> m_Values;
    bool m_bReset = false;
};

// Tags naming the two result kinds of the level meter.
struct LevelMeterMess {
    using Result = LevelResult;
};
struct SurroundMeterMess {
    using Result = SurroundResult;
};

} // namespace Level
} // namespace Meter
} // namespace DSP
