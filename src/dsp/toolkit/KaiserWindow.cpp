/*
 * Weights the array from both ends towards the middle, using the window's symmetry to compute each
 * weight once, and sums the weights or their squares on the way. A second pass divides by the
 * factor that sum gives, unless no scaling is asked for.
 */
#include "dsp/toolkit/KaiserWindow.h"

#include <algorithm>
#include <cmath>

namespace DSP {

namespace {

// The modified Bessel function of order 0 as a rational function of x^2.
double BesselI0(double x) {
    if (x == 0.0)
        return 1.0;
    static const double kP[] = {2.10580722890567e-23, 3.80715242345326e-20, 4.794402575483e-17,
                                4.35125971262668e-14, 3.0093112711296e-11,  1.60224679395361e-08,
                                6.54858370096785e-06, 0.00202591084143397,  0.463076284721,
                                75.4337328948189,     8307.92541809429,     571661.130563785,
                                21641557.2361227,     356644482.244025,     1440482982.27235};
    const double t = x * x;
    double p = 0.0;
    for (double k : kP)
        p = p * t + k;
    // q is negative at t = 0, hence the minus sign in the result.
    const double q = ((t - 3076.46912682801) * t + 3476263.32405882) * t - 1440482982.27235;
    return -p / q;
}

} // namespace

void KaiserWindow(float* pValues, int32_t iCount, int iNormalisation, double dBeta) {
    if (iCount < 2)
        return;
    const int32_t N = iCount;
    const double c = (N - 1) * 0.5;
    const double dNorm = BesselI0(dBeta);
    double dSum = 0.0;
    for (int32_t i = 0; i < (N + 1) / 2; ++i) {
        const double r = (i - c) / c;
        const double w = BesselI0(dBeta * std::sqrt(std::max(0.0, 1.0 - r * r))) / dNorm;
        // The sum runs over the weights, not the data, so the scaling does not depend on pValues.
        const double dTerm = iNormalisation == kKaiserUnitRMS ? w * w : w;
        pValues[i] = float(double(pValues[i]) * w);
        dSum += dTerm;
        // For N = 5 the centre, i = 2, has no mirror, so it is weighted and counted once.
        if (i < N / 2) {
            pValues[N - 1 - i] = float(double(pValues[N - 1 - i]) * w);
            dSum += dTerm;
        }
    }
    double dDivisor = 1.0;
    if (iNormalisation == kKaiserUnitRMS)
        dDivisor = std::sqrt(dSum / N);
    else if (iNormalisation == kKaiserUnitMean)
        dDivisor = dSum / N;
    else
        return;
    for (int32_t i = 0; i < N; ++i)
        pValues[i] = float(double(pValues[i]) / dDivisor);
}

} // namespace DSP
