/*
 * Smooths a sequence with a raised-cosine window by keeping two running sums, a plain one and a
 * cosine-weighted one held as a rotating complex number, and updating both as the window moves by
 * one value.
 */
#include "dsp/filters/HannSmooth.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace DSP {

void HannSmooth(const float* pSource, float* pDestination, uint32_t n, uint32_t L)
{
    if (n <= 2 || L == 0) {
        std::copy(pSource, pSource + n, pDestination);
        return;
    }
    const int64_t h = L < n / 2 ? int64_t(L) : int64_t(n / 2) - 1;
    // W is odd, so the window has a centre. With h = 1, W is 3 and the weights are 1/6, 2/3 and
    // 1/6.
    const int64_t W = 2 * h + 1;
    const int64_t iCount = n;
    auto s = [&](int64_t q) -> double {
        // The left mirror does not repeat the first value, the right one repeats the last: with n
        // = 8, q = -1 reads 1, q = 8 reads 7 and q = 9 reads 6.
        if (q < 0)
            q = -q;
        else if (q >= iCount)
            q = 2 * iCount - 1 - q;
        return pSource[q];
    };
    const double dPi = 3.14159265358979323846;
    // Sum of the window's samples and the rotating sum of the cosine part.
    double dSum = 0.0;
    std::complex<double> z = 0.0;
    for (int64_t j = 0; j < W; ++j) {
        const double v = s(j - h);
        dSum += v;
        z += std::polar(v, dPi * double(2 * j + 1) / double(W));
    }
    const std::complex<double> step = std::polar(1.0, -2.0 * dPi / double(W));
    const std::complex<double> first = std::polar(1.0, dPi / double(W));
    for (int64_t x = 0; x < iCount; ++x) {
        pDestination[x] = float((dSum - z.real()) / double(W));
        if (x + 1 == iCount)
            break;
        const double dOut = s(x - h), dIn = s(x - h + W);
        dSum += dIn - dOut;
        // The value leaving at j = 0 and the one entering at j = W have the same phase, a full
        // turn apart, so one factor serves both. The step then moves each remaining value from j
        // to j - 1.
        z = step * (z + first * (dIn - dOut));
    }
}

} // namespace DSP
