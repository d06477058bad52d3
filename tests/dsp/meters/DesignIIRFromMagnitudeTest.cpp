#include "dsp/meters/DesignIIRFromMagnitude.h"

#include "dsp/toolkit/Fir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <vector>

namespace {

// The impulse response of b / a (a0 = 1), in float as the design holds it.
std::vector<float> ImpulseResponse(const std::vector<double>& b, const std::vector<double>& a, uint32_t uLength)
{
    std::vector<double> y(uLength, 0.0);
    for (uint32_t n = 0; n < uLength; ++n) {
        double v = n < b.size() ? b[n] : 0.0;
        for (size_t k = 1; k < a.size() && k <= n; ++k)
            v -= a[k] * y[n - k];
        y[n] = v;
    }
    return std::vector<float>(y.begin(), y.end());
}

// The coefficients of the monic polynomial in z^-1 with these roots.
std::vector<double> Poly(const std::vector<std::complex<double>>& roots)
{
    std::vector<std::complex<double>> c = {1.0};
    for (const auto& r : roots) {
        c.push_back(0.0);
        for (size_t k = c.size() - 1; k > 0; --k)
            c[k] -= r * c[k - 1];
    }
    std::vector<double> out;
    for (const auto& v : c)
        out.push_back(v.real());
    return out;
}

// A stable, minimum-phase fourth-order section: all zeros and poles inside
// the unit circle.
const std::vector<double> kNumerator = Poly({0.5, -0.6, {0.3, 0.4}, {0.3, -0.4}});
const std::vector<double> kDenominator = Poly({std::polar(0.9, 0.3), std::polar(0.9, -0.3), std::polar(0.7, 1.2),
                                               std::polar(0.7, -1.2)});

} // namespace

TEST(DesignIIRFromMagnitude, PronyRecoversAKnownSection)
{
    const uint32_t N = 256, p = 4;
    const std::vector<float> h = ImpulseResponse(kNumerator, kDenominator, N);
    std::vector<double> c(2 * p + 2, -7.0);
    ASSERT_TRUE(DSP::FitIIRToImpulseResponse(h.data(), N, p, c.data()));
    // The float impulse response limits the match.
    for (uint32_t k = 0; k <= p; ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(c[k], kNumerator[k], 1e-5);
        EXPECT_NEAR(c[p + 1 + k], kDenominator[k], 1e-5);
    }
    EXPECT_EQ(c[p + 1], 1.0);
    EXPECT_EQ(c[0], double(h[0]));
}

TEST(DesignIIRFromMagnitude, PronyTakesTheMinimumNormSolution)
{
    // A two-tap response asks no recursion: the rank-deficient system's
    // minimum-norm answer is a denominator of 1, the numerator the taps.
    std::vector<float> h(64, 0.0f);
    h[0] = 0.5f;
    h[1] = 0.25f;
    std::vector<double> c(10, -7.0);
    ASSERT_TRUE(DSP::FitIIRToImpulseResponse(h.data(), 64, 4, c.data()));
    const double kExpected[] = {0.5, 0.25, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0};
    for (size_t k = 0; k < 10; ++k)
        EXPECT_EQ(c[k], kExpected[k]) << k;

    // Order 0: the pure gain h[0].
    std::vector<double> c0(2, -7.0);
    ASSERT_TRUE(DSP::FitIIRToImpulseResponse(h.data(), 64, 0, c0.data()));
    EXPECT_EQ(c0[0], 0.5);
    EXPECT_EQ(c0[1], 1.0);
}

TEST(DesignIIRFromMagnitude, RecoversASectionFromItsMagnitude)
{
    // The whole chain: the magnitude of a minimum-phase section gives that
    // section back, since its response has died away long before the
    // window's edge.
    const uint32_t N = 4096, p = 4;
    std::vector<float> mag(N / 2 + 1);
    for (uint32_t k = 0; k <= N / 2; ++k) {
        const std::complex<double> zInv = std::polar(1.0, -2.0 * M_PI * k / N);
        std::complex<double> num = 0.0, den = 0.0, zk = 1.0;
        for (uint32_t j = 0; j <= p; ++j) {
            num += kNumerator[j] * zk;
            den += kDenominator[j] * zk;
            zk *= zInv;
        }
        mag[k] = float(std::abs(num / den));
    }
    std::vector<double> c(2 * p + 2);
    ASSERT_TRUE(DSP::DesignIIRFromMagnitude(mag.data(), p, N, c.data(), 9.0f));
    for (uint32_t k = 0; k <= p; ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(c[k], kNumerator[k], 2e-3);
        EXPECT_NEAR(c[p + 1 + k], kDenominator[k], 2e-3);
    }

    // b0 is the first sample of the minimum-phase response.
    std::vector<float> h(N);
    Fir fir({N}, {DSP::kIIRFromMagnitudeMaxLength});
    fir.DesignMinimumPhase(mag.data(), N, h.data(), DSP::kIIRFromMagnitudeMaxLength, 9.0f);
    EXPECT_EQ(c[0], double(h[0]));
    EXPECT_EQ(h[N - 1], 0.0f);
}

TEST(DesignIIRFromMagnitude, RefusesBadArguments)
{
    std::vector<float> flat((1u << 19) / 2 + 1, 1.0f);
    std::vector<float> withNaN(513, 1.0f), withNegative(513, 1.0f), withInf(513, 1.0f);
    withNaN[100] = std::numeric_limits<float>::quiet_NaN();
    withNegative[3] = -0.5f;
    withInf[512] = std::numeric_limits<float>::infinity();
    const struct {
        const char* pName;
        const float* pMag;
        uint32_t uOrder, uLength;
        float fBeta;
    } kCases[] = {
        {"length not a power of two", flat.data(), 2, 1000, 9.0f},
        {"length 0", flat.data(), 2, 0, 9.0f},
        {"length not above order + 2", flat.data(), 6, 8, 9.0f},
        {"length above 2^18", flat.data(), 2, 1u << 19, 9.0f},
        {"NaN magnitude", withNaN.data(), 2, 1024, 9.0f},
        {"negative magnitude", withNegative.data(), 2, 1024, 9.0f},
        {"infinite magnitude", withInf.data(), 2, 1024, 9.0f},
        {"NaN beta", flat.data(), 2, 1024, std::numeric_limits<float>::quiet_NaN()},
    };
    for (const auto& t : kCases) {
        SCOPED_TRACE(t.pName);
        std::vector<double> c(2 * t.uOrder + 2, -7.0);
        EXPECT_FALSE(DSP::DesignIIRFromMagnitude(t.pMag, t.uOrder, t.uLength, c.data(), t.fBeta));
        for (size_t k = 0; k < c.size(); ++k)
            EXPECT_EQ(c[k], k == 0 || k == t.uOrder + 1 ? 1.0 : 0.0) << k;
    }
    // The smallest and largest lengths it takes.
    std::vector<double> c(6);
    EXPECT_TRUE(DSP::DesignIIRFromMagnitude(flat.data(), 2, 8, c.data(), 9.0f));
    EXPECT_TRUE(DSP::DesignIIRFromMagnitude(flat.data(), 2, 1u << 18, c.data(), 9.0f));
}
