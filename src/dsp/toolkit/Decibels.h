#pragma once

namespace DSP {

// [any] The level x in decibels, 20 log10(x); levels below 1e-20 (zero and
// negative ones included) give the floor of -400 dB, NaN stays NaN.
float LinearToDecibels(float x);

} // namespace DSP
