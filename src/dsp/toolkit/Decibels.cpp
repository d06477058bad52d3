#include "dsp/toolkit/Decibels.h"

#include <cmath>

namespace DSP {

float LinearToDecibels(float x) {
    if (double(x) < 1e-20)
        return -400.0f;
    // The logarithm in double, times 20 / ln 10 in single precision.
    return float(std::log(double(x)) * double(8.685889f));
}

float DecibelsToLinear(float fDecibels)
{
    return fDecibels < -400.0f ? 0.0f : std::exp(fDecibels * 0.115129255f);
}

} // namespace DSP
