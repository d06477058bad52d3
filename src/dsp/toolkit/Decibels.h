#pragma once

namespace DSP {

// [any] The level x in decibels, 20 log10(x); levels below 1e-20 (zero and
// negative ones included) give the floor of -400 dB, NaN stays NaN.
float LinearToDecibels(float x);

// [any] The gain of a level in decibels, e^(dB ln10 / 20); levels below
// -400 dB give 0, NaN stays NaN.
float DecibelsToLinear(float fDecibels);

} // namespace DSP
