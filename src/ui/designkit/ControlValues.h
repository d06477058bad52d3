#pragma once

#include "base/CheckedValue.h"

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

// Puts the value as 4 bytes of a float under the format and as text with
// five decimals.
void CopyFloatValue(void* pOwner, uint32_t uFormat, float fValue);
// The value a paste gives: the format's data when the clipboard holds any
// (unset when shorter than 4 bytes or longer than 10000), else the text read
// as a number (unset when it is none). May be NaN or infinite: another
// program's bytes may be anything.
checked_value<float> ReadPastedFloatValue(void* pOwner, uint32_t uFormat);
// [UI] Whether a menu may offer the paste: the clipboard holds the format,
// or text that reads as a number. It waits for another program a bounded
// time and fetches none of the format's data.
bool CanPasteFloatValue(void* pOwner, uint32_t uFormat);

} // namespace UI
