#include "base/primitives/Window.h"

#include <cmath>

namespace IPP {

namespace {

const float kTwoPi = 6.2831855f;
const float kFourPi = 12.566371f;

// The raised-cosine family: a - b cos(2 pi i / (N - 1)) - c cos(4 pi i / (N - 1)).
void ApplyCosineWindow(uint32_t uCount, float* pValues, float a, float b, float c) {
    if (uCount < 2)
        return;
    const float fLast = float(uCount - 1);
    for (uint32_t i = 0; i < uCount; ++i) {
        const float fI = float(i);
        float w = a - b * std::cos(kTwoPi * fI / fLast);
        if (c != 0.0f)
            w -= c * std::cos(kFourPi * fI / fLast);
        pValues[i] *= w;
    }
}

// Power series of the modified Bessel function of order 0: 1 + sum of
// ((x/2)^k / k!)^2, at most 50 terms, ending once a term is negligible.
double BesselI0Series(double x) {
    const double dHalf = x * 0.5;
    double dSum = 1.0;
    double dTerm = 1.0;
    for (int k = 1; k < 50; ++k) {
        dTerm = dTerm * dHalf / k;
        const double dSquare = dTerm * dTerm;
        dSum += dSquare;
        if (dSum * 1e-10 > dSquare)
            break;
    }
    return dSum;
}

} // namespace

void WindowTriangular_Float(uint32_t uCount, float* pValues) {
    if (uCount < 2)
        return;
    const float a = 2.0f / float(uCount - 1);
    const uint32_t uRiseEnd = (uCount - 1) / 2;
    for (uint32_t i = 0; i < uCount; ++i) {
        const float fRamp = float(i) * a;
        pValues[i] *= i <= uRiseEnd ? fRamp : 2.0f - fRamp;
    }
}

void WindowHann_Float(uint32_t uCount, float* pValues) {
    ApplyCosineWindow(uCount, pValues, 0.5f, 0.5f, 0.0f);
}

void WindowHamming_Float(uint32_t uCount, float* pValues) {
    // The cosine weight is 1 - 0.54 in single precision (0.46 less a unit
    // of the last place), which makes the ends 0.08000004.
    const float a = 0.54f;
    ApplyCosineWindow(uCount, pValues, a, 1.0f - a, 0.0f);
}

void WindowBlackman_Float(uint32_t uCount, float* pValues, float fAlpha) {
    ApplyCosineWindow(uCount, pValues, (fAlpha + 1.0f) * 0.5f, 0.5f, fAlpha * 0.5f);
}

void WindowKaiser_Float(uint32_t uCount, float* pValues, float fAlpha) {
    if (uCount == 0)
        return;
    const float c = float(uCount - 1) * 0.5f;
    const double dNorm = BesselI0Series(double(fAlpha * c));
    for (uint32_t i = 0; i < uCount; ++i) {
        const float d = float(i) - c;
        const float fArg = fAlpha * std::sqrt(c * c - d * d);
        pValues[i] = float(double(pValues[i]) * (BesselI0Series(double(fArg)) / dNorm));
    }
}

} // namespace IPP
