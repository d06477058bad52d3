/*
 * Checks the window functions, which multiply a caller's buffer in place by a window's factors.
 * Most tests start from a buffer of ones, so what comes back is the bare factors, and compare
 * these with exact floats, closed formulas or a Bessel ratio. The last two tests cover existing
 * samples, and lengths one and zero.
 */
#include "base/primitives/Window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace {

std::vector<float> Ones(size_t n) {
    return std::vector<float>(n, 1.0f);
}

TEST(WindowTest, TriangularExactFactors) {
    std::vector<float> five = Ones(5);
    IPP::WindowTriangular_Float(5, five.data());
    // Each factor is 1 - |i - c| / c with c = (n - 1) / 2; for five points c is 2, so i = 1 gives
    // 0.5.
    EXPECT_EQ((std::vector<float>{0.0f, 0.5f, 1.0f, 0.5f, 0.0f}), five);
    std::vector<float> four = Ones(4);
    IPP::WindowTriangular_Float(4, four.data());
    // Here c is 1.5 and both inner factors are 2/3, yet they differ in the last float digit. The
    // exact comparison pins that rounding, so reordering the arithmetic can fail here.
    EXPECT_EQ((std::vector<float>{0.0f, 0.6666667f, 0.6666666f, 0.0f}), four);
}

TEST(WindowTest, HannAndHammingEnds) {
    for (uint32_t n : {2u, 5u, 64u, 1023u}) {
        SCOPED_TRACE(n);
        std::vector<float> hann = Ones(n);
        IPP::WindowHann_Float(n, hann.data());
        EXPECT_EQ(0.0f, hann.front());
        // The last angle is a rounded 2 pi, whose cosine need not be exactly 1, hence a tolerance
        // where the first point has none.
        EXPECT_NEAR(0.0f, hann.back(), 1e-7f);
        std::vector<float> hamming = Ones(n);
        IPP::WindowHamming_Float(n, hamming.data());
        EXPECT_EQ(0.08000004f, hamming.front());
        EXPECT_NEAR(0.08000004f, hamming.back(), 1e-7f);
        // Only an odd length has a sample on the peak: for n = 5, index 2 sits at angle pi, giving
        // 0.5 + 0.5 = 1.
        if (n % 2 == 1) {
            EXPECT_NEAR(1.0f, hann[n / 2], 1e-6f);
            EXPECT_NEAR(1.0f, hamming[n / 2], 1e-6f);
        }
    }
}

TEST(WindowTest, CosineWindowsMatchTheirFormulas) {
    const uint32_t n = 33;
    std::vector<float> hann = Ones(n), hamming = Ones(n), blackman = Ones(n);
    IPP::WindowHann_Float(n, hann.data());
    IPP::WindowHamming_Float(n, hamming.data());
    // With a as the last argument, the factors are (1 + a) / 2 - cos(x) / 2 - a / 2 * cos(2x), so
    // -0.16 gives 0.42 and +0.08.
    IPP::WindowBlackman_Float(n, blackman.data(), -0.16f);
    const double kPi = 3.14159265358979323846;
    for (uint32_t i = 0; i < n; ++i) {
        SCOPED_TRACE(i);
        const double x = 2 * kPi * i / (n - 1);
        EXPECT_NEAR(0.5 - 0.5 * std::cos(x), hann[i], 2e-6);
        EXPECT_NEAR(0.54 - 0.46 * std::cos(x), hamming[i], 2e-6);
        EXPECT_NEAR(0.42 - 0.5 * std::cos(x) + 0.08 * std::cos(2 * x), blackman[i], 2e-6);
    }
    // The spectrum meter's +0.16 flips the sign of the last term.
    std::vector<float> meter = Ones(n);
    IPP::WindowBlackman_Float(n, meter.data(), 0.16f);
    EXPECT_NEAR(0.58 - 0.5 - 0.08, meter[0], 2e-6);
}

TEST(WindowTest, KaiserMatchesTheBesselFunction) {
    for (uint32_t n : {2u, 9u, 64u}) {
        // Alpha 0 makes each factor 1. 24 / n keeps the largest Bessel argument, 12 (n - 1) / n,
        // below 12 at any length.
        for (float fAlpha : {0.0f, 0.5f, 24.0f / float(n)}) {
            SCOPED_TRACE(testing::Message() << "N " << n << " alpha " << fAlpha);
            std::vector<float> w = Ones(n);
            IPP::WindowKaiser_Float(n, w.data(), fAlpha);
            const double c = (n - 1) * 0.5;
            for (uint32_t i = 0; i < n; ++i) {
                const double dExpected = std::cyl_bessel_i(0.0, fAlpha * std::sqrt(c * c - (i - c) * (i - c))) /
                                         std::cyl_bessel_i(0.0, fAlpha * c);
                EXPECT_NEAR(dExpected, w[i], 1e-6 * dExpected + 1e-7) << i;
                // Mirrored points must be bit-equal, which is stricter than the tolerance above.
                EXPECT_EQ(w[i], w[n - 1 - i]);
            }
        }
    }
}

TEST(WindowTest, WindowsMultiplyInPlace) {
    std::vector<float> v{2.0f, -4.0f, 2.0f};
    IPP::WindowTriangular_Float(3, v.data());
    EXPECT_EQ((std::vector<float>{0.0f, -4.0f, 0.0f}), v);
}

// A one-point window is its centre; no window divides by zero for it.
TEST(WindowTest, OnePointAndEmptyWindows) {
    const std::vector<std::function<void(uint32_t, float*)>> windows{
        IPP::WindowTriangular_Float,
        IPP::WindowHann_Float,
        IPP::WindowHamming_Float,
        [](uint32_t n, float* p) { IPP::WindowBlackman_Float(n, p, 0.16f); },
        [](uint32_t n, float* p) { IPP::WindowKaiser_Float(n, p, 3.0f); },
    };
    for (size_t k = 0; k < windows.size(); ++k) {
        SCOPED_TRACE(k);
        // A value other than 1 tells multiplying by 1 from overwriting with 1.
        float f = 0.75f;
        windows[k](1, &f);
        EXPECT_EQ(0.75f, f);
        // Length zero must return without touching the pointer.
        windows[k](0, nullptr);
    }
}

} // namespace
