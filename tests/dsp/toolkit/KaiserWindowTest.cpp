/*
 * Compares DSP::KaiserWindow with a window computed from the standard library's Bessel function,
 * for several lengths, betas and normalisations. The function multiplies a buffer in place, so
 * most tests hand it ones and read back the window itself. The remaining tests cover values known
 * without a model and sizes for which the buffer must stay as it was.
 */
#include "dsp/toolkit/KaiserWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numeric>
#include <vector>

namespace {

// The unscaled window straight from the Bessel function of the library.
std::vector<double> ReferenceWindow(int32_t n, double dBeta) {
    // Needs n of at least 2, as c is 0 for n = 1 and the division below fails. For n = 3, c is 1
    // and r runs -1, 0, 1, so the ends are 1 / I0(beta) and the middle is 1.
    std::vector<double> w(static_cast<size_t>(n));
    const double c = (n - 1) * 0.5;
    for (int32_t i = 0; i < n; ++i) {
        const double r = (i - c) / c;
        w[i] = std::cyl_bessel_i(0.0, dBeta * std::sqrt(std::max(0.0, 1.0 - r * r))) / std::cyl_bessel_i(0.0, dBeta);
    }
    return w;
}

TEST(KaiserWindowTest, MatchesTheBesselFunctionInEveryNormalisation) {
    for (int32_t n : {2, 3, 16, 127, 1024}) {
        for (double dBeta : {0.5, 5.0, 12.0, 14.0}) {
            SCOPED_TRACE(testing::Message() << "N " << n << " beta " << dBeta);
            const std::vector<double> ref = ReferenceWindow(n, dBeta);
            const double dMean = std::accumulate(ref.begin(), ref.end(), 0.0) / n;
            const double dRms = std::sqrt(std::inner_product(ref.begin(), ref.end(), ref.begin(), 0.0) / n);
            // Indexed by the normalisation: 0 divides by the RMS, 1 by the mean, 2 leaves the peak
            // form.
            const double divisors[] = {dRms, dMean, 1.0};
            for (int iNorm : {0, 1, 2}) {
                SCOPED_TRACE(iNorm);
                std::vector<float> w(static_cast<size_t>(n), 1.0f);
                DSP::KaiserWindow(w.data(), n, iNorm, dBeta);
                for (int32_t i = 0; i < n; ++i) {
                    const double dExpected = ref[i] / divisors[iNorm];
                    // The tolerance is relative because the ends get tiny: at beta 14 they are
                    // below 1e-5 of the peak, where a fixed 1e-6 would check little.
                    ASSERT_NEAR(dExpected, w[i], 1e-6 * dExpected + 1e-12) << i;
                    ASSERT_EQ(w[i], w[n - 1 - i]) << i;
                }
            }
        }
    }
}

TEST(KaiserWindowTest, CentreAndRectangularCases) {
    std::vector<float> odd(31, 1.0f);
    DSP::KaiserWindow(odd.data(), 31, DSP::kKaiserUnscaled, 9.0);
    // An odd length has a sample exactly at the centre, where r is 0 and the ratio is 1.
    EXPECT_EQ(1.0f, odd[15]);
    for (int iNorm : {0, 1, 2}) {
        SCOPED_TRACE(iNorm);
        std::vector<float> flat(20, 1.0f);
        // Beta 0 makes every Bessel value 1. A flat window has mean and RMS 1, so the three
        // normalisations must agree.
        DSP::KaiserWindow(flat.data(), 20, iNorm, 0.0);
        EXPECT_EQ(std::vector<float>(20, 1.0f), flat);
    }
}

TEST(KaiserWindowTest, MultipliesInPlaceAndSkipsDegenerateSizes) {
    std::vector<float> v{2.0f, -3.0f, 2.0f};
    DSP::KaiserWindow(v.data(), 3, DSP::kKaiserUnscaled, 4.0);
    const std::vector<double> ref = ReferenceWindow(3, 4.0);
    EXPECT_NEAR(2.0 * ref[0], v[0], 1e-6);
    EXPECT_EQ(-3.0f, v[1]);
    float one = 0.5f;
    // One sample has no width to shape and stays as it is; a count of zero or less must return
    // before the null pointer is read.
    DSP::KaiserWindow(&one, 1, DSP::kKaiserUnitRMS, 8.0);
    EXPECT_EQ(0.5f, one);
    DSP::KaiserWindow(nullptr, 0, DSP::kKaiserUnitMean, 8.0);
    DSP::KaiserWindow(nullptr, -4, DSP::kKaiserUnitMean, 8.0);
}

} // namespace
