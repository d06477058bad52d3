#pragma once

#include <cstdint>
#include <limits>

namespace UI {

// What the design kit's value controls share: the private clipboard formats
// that carry one float, and the narrowing of a computed double to a value.

// "HvAS" and "HvAT" read as big-endian numbers.
const uint32_t kSliderValueFormat = 0x48764153u;
const char* const kSliderValueFormatName = "Halvorn_Audio_SliderValue";
const uint32_t kScrubTextValueFormat = 0x48764154u;
const char* const kScrubTextValueFormatName = "Halvorn_Audio_ScrubTextValue";

// A double beyond the float range becomes an infinity, never an undefined
// conversion.
inline float NarrowToFloat(double d)
{
    if (d > double(std::numeric_limits<float>::max()))
        return std::numeric_limits<float>::infinity();
    if (d < -double(std::numeric_limits<float>::max()))
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(d);
}

} // namespace UI
