/*
 * Tests the Fir designer, which turns a magnitude curve of N / 2 + 1 bins into linear-phase or
 * minimum-phase taps and analyses the response of given taps. A Fir works only for transform sizes
 * registered beforehand, through the constructor's lists of real and complex sizes or through the
 * Add calls; other sizes must leave the output alone. Designs are judged by evaluating their
 * spectrum directly with MagnitudeAt, by symmetry and by where the energy lies. Optional memory
 * and FFT pools must not change a result.
 */
#include "dsp/toolkit/Fir.h"

#include "dsp/toolkit/TestPools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

// |H(e^jw)| of taps at bin k of an N-point transform, in double.
double MagnitudeAt(const std::vector<float>& h, uint32_t k, uint32_t N)
{
    std::complex<double> s = 0.0;
    for (size_t i = 0; i < h.size(); ++i)
        s += static_cast<double>(h[i]) * std::polar(1.0, -2.0 * kPi * double(k) * double(i) / N);
    return std::abs(s);
}

// Compares absolute values, so a negative peak counts too. The first of several equal peaks wins,
// and an empty vector gives 0.
size_t PeakIndex(const std::vector<float>& v)
{
    size_t uBest = 0;
    for (size_t i = 1; i < v.size(); ++i)
        if (std::fabs(v[i]) > std::fabs(v[uBest]))
            uBest = i;
    return uBest;
}

TEST(Fir, UnitMagnitudeGivesCentredImpulse)
{
    struct Case {
        uint32_t uTaps;
        size_t uPeak;
        size_t uWritten;
    } cases[] = {{0, 7, 16}, {5, 2, 5}, {4, 2, 4}, {1, 0, 1}, {17, 8, 17}};
    Fir fir({16}, {});
    const std::vector<float> mag(9, 1.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uTaps);
        // Longer than any design here and filled with 99, so a write past uWritten is noticed.
        std::vector<float> taps(20, 99.0f);
        fir.DesignFromMagnitude(mag.data(), 16, taps.data(), nullptr, c.uTaps, 0.0f);
        for (size_t i = 0; i < c.uWritten; ++i)
            EXPECT_NEAR(taps[i], i == c.uPeak ? 1.0f : 0.0f, 1e-6) << i;
        for (size_t i = c.uWritten; i < taps.size(); ++i)
            EXPECT_EQ(taps[i], 99.0f) << i;
    }
}

TEST(Fir, TooManyTapsOrUnknownSizeWriteNothing)
{
    Fir fir({512}, {}); // 512 and 1024
    EXPECT_EQ(fir.GetLargestRealSize(), 1024u);
    // Has 2048 / 2 + 1 bins, enough for the largest N below, so a missing refusal would show as
    // changed taps and not as a read past the end.
    const std::vector<float> mag(2049, 1.0f);
    struct Case {
        uint32_t N, uTaps;
    } cases[] = {{512, 514}, {512, 600}, {2048, 0}, {256, 0}, {1000, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.N << " " << c.uTaps);
        std::vector<float> taps(4096, 99.0f);
        fir.DesignFromMagnitude(mag.data(), c.N, taps.data(), nullptr, c.uTaps, 5.0f);
        EXPECT_EQ(taps, std::vector<float>(4096, 99.0f));
    }
    // Sizes that are no powers of two are not registered at all.
    Fir odd({}, {});
    odd.AddRealSize(1000);
    odd.AddComplexSize(3);
    EXPECT_EQ(odd.GetLargestRealSize(), 0u);
    EXPECT_EQ(odd.GetLargestComplexSize(), 0u);

    // A private designer knows exactly the sizes it registered.
    Fir only;
    // AddRealSize registers just the size given, unlike the constructor list above, which also
    // takes in the doubled size. So 1024 is refused here.
    only.AddRealSize(512);
    std::vector<float> taps(1024, 99.0f);
    only.DesignFromMagnitude(mag.data(), 1024, taps.data(), nullptr, 0, 0.0f);
    EXPECT_EQ(taps, std::vector<float>(1024, 99.0f));
}

TEST(Fir, ZeroPhaseDesignIsSymmetricAndFollowsTheMagnitude)
{
    const uint32_t N = 256;
    std::vector<float> mag(N / 2 + 1);
    // Falls from 1 through one half at bin 20. A smooth curve has a short impulse response, which
    // lets about 100 taps hold its symmetric part.
    for (uint32_t k = 0; k <= N / 2; ++k)
        mag[k] = 1.0f / (1.0f + std::pow(k / 20.0f, 4.0f)); // a smooth low-pass
    Fir fir({N}, {});
    for (uint32_t uTaps : {0u, 101u, 100u}) {
        SCOPED_TRACE(uTaps);
        std::vector<float> taps(N, 0.0f);
        fir.DesignFromMagnitude(mag.data(), N, taps.data(), nullptr, uTaps, 0.0f);
        const uint32_t uCount = uTaps ? uTaps : N - 1;
        const uint32_t uCentre = uTaps ? uTaps / 2 : N / 2 - 1;
        // The shorter side of the centre limits the comparison. With 100 taps the centre is 50 and
        // 49 taps follow it, so m stops at 49 and tap 0 has no partner. With 101 taps both sides
        // have 50.
        for (uint32_t m = 1; m <= std::min(uCentre, uCount - 1 - uCentre); ++m)
            EXPECT_NEAR(taps[uCentre - m], taps[uCentre + m], 1e-7) << m;
        EXPECT_EQ(PeakIndex(taps), uCentre);
    }
    // The full-length design reproduces the magnitude up to the dropped sample.
    std::vector<float> taps(N, 0.0f);
    fir.DesignFromMagnitude(mag.data(), N, taps.data(), nullptr, 0, 0.0f);
    for (uint32_t k = 0; k <= N / 2; k += 8)
        EXPECT_NEAR(MagnitudeAt(taps, k, N), mag[k], 1e-4) << k;
}

TEST(Fir, AnalysePureDelay)
{
    const uint32_t N = 1024;
    std::vector<float> x(64, 0.0f);
    x[10] = 1.0f;
    Fir fir({N}, {});
    std::vector<float> mag(N / 2 + 1, -1.0f), phase(N / 2 + 1, -1.0f), delay(N / 2 + 1, -1.0f);
    // A pure delay has a straight-line phase. The analysis removes that line, so phase and delay
    // must come out near 0 although the impulse sits at sample 10. The initial -1 values reveal
    // bins that were not written.
    fir.AnalyseResponse(x.data(), 64, N, mag.data(), phase.data(), false, delay.data());
    for (uint32_t k = 0; k <= N / 2; ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(mag[k], 1.0f, 1e-5);
        EXPECT_NEAR(phase[k], 0.0f, 1e-3);
        EXPECT_NEAR(delay[k], 0.0f, 1e-2);
    }
    // Magnitude only.
    std::vector<float> magOnly(N / 2 + 1, -1.0f);
    // Null outputs are skipped, and leaving them out must not change a single bit of the
    // magnitude.
    fir.AnalyseResponse(x.data(), 64, N, magOnly.data(), nullptr, false, nullptr);
    EXPECT_EQ(magOnly, mag);
}

TEST(Fir, AnalyseRemovesOnlyTheLinearPart)
{
    // A delay of 20 samples followed by a first-order all-pass: the all-pass
    // phase (not linear) must remain, its delay rising towards low bins.
    const uint32_t N = 2048;
    const double a = 0.5;
    std::vector<float> x(1024, 0.0f);
    // h[n] of (-a + z^-1) / (1 - a z^-1), delayed by 20.
    x[20] = static_cast<float>(-a);
    // With a = 0.5 the response is -0.5, 0.75, 0.375 and so on, halving each step, so it has died
    // out long before the 1024 samples end.
    for (int n = 1; n + 20 < 1024; ++n)
        x[20 + n] = static_cast<float>((1.0 - a * a) * std::pow(a, n - 1));
    Fir fir({N}, {});
    std::vector<float> delay(N / 2 + 1), phase(N / 2 + 1);
    fir.AnalyseResponse(x.data(), 1024, N, nullptr, phase.data(), true, delay.data());
    // This all-pass delays by 0.75 / (1.25 - cos w) samples, which is 3 at DC and 0.6 at bin N /
    // 4. Taking out a constant delay shifts both by the same amount, so the order between them
    // must remain.
    EXPECT_GT(delay[4], delay[N / 4]);
    EXPECT_GT(std::fabs(phase[N / 8]), 0.05f);
}

TEST(Fir, MinimumPhaseKeepsMagnitudeAndMovesEnergyForward)
{
    const uint32_t N = 512, n = 4096;
    std::vector<float> mag(N / 2 + 1);
    for (uint32_t k = 0; k <= N / 2; ++k)
        mag[k] = k < 40 ? 1.0f : 0.01f;
    Fir fir({N}, {n});
    std::vector<float> linear(N, 0.0f), minimum(N, 0.0f);
    fir.DesignFromMagnitude(mag.data(), N, linear.data(), nullptr, 0, 8.0f);
    fir.DesignMinimumPhase(mag.data(), N, minimum.data(), n, 8.0f);

    // The two designs are compared with each other and not with mag, so whatever the shared 8.0f
    // does at the step at bin 40 affects both sides. The tolerance is 2 percent plus a floor of
    // 0.002, since 2 percent alone would be too tight where the magnitude is near 0.01.
    for (uint32_t k = 0; k <= N / 2; k += 4)
        EXPECT_NEAR(MagnitudeAt(minimum, k, N), MagnitudeAt(linear, k, N), 2e-3 + 0.02 * MagnitudeAt(linear, k, N))
            << k;
    auto energyIn = [](const std::vector<float>& h, size_t uCount) {
        double e = 0.0;
        for (size_t i = 0; i < uCount; ++i)
            e += double(h[i]) * h[i];
        return e;
    };
    // Minimum phase gathers the energy at the start, while the linear-phase design is centred near
    // tap 255 and has almost nothing in its first 32 taps.
    EXPECT_GT(energyIn(minimum, 32), 0.9 * energyIn(minimum, N));
    EXPECT_LT(energyIn(linear, 32), 0.01 * energyIn(linear, N));
    EXPECT_LT(PeakIndex(minimum), 16u);

    // A response longer than the cepstrum, or an unregistered size, is left alone.
    std::vector<double> longer(n + 1, 0.5);
    // n + 1 = 4097 values do not fit a transform of 4096, so the call must return with the data
    // unchanged.
    fir.MakeMinimumPhase(longer.data(), n + 1, n);
    EXPECT_EQ(longer, std::vector<double>(n + 1, 0.5));
    std::vector<double> some(100, 0.5);
    fir.MakeMinimumPhase(some.data(), 100, 2048);
    EXPECT_EQ(some, std::vector<double>(100, 0.5));
}

TEST(Fir, PoolsGiveTheSameDesignsWithoutHeapScratch)
{
    const uint32_t N = 512, n = 2048;
    std::vector<float> mag(N / 2 + 1);
    for (uint32_t k = 0; k <= N / 2; ++k)
        mag[k] = 1.0f / (1.0f + k / 10.0f);
    // Declared before pooled, so both pools outlive the designer that was given their addresses.
    TestSupport::MemoryPool memory;
    TestSupport::FFTPool fft;
    Fir pooled({N}, {n}, &memory, &fft);
    Fir plain({N}, {n});
    // The pool must have grown to at least 40 * 2048 + 64 * 512 + 24 = 114712 bytes by the time
    // the constructor returns, before any design runs.
    EXPECT_GE(memory.Pool().GetSize(), 40u * n + 32u * 2 * N + 24);

    std::vector<float> a(N), b(N);
    pooled.DesignMinimumPhase(mag.data(), N, a.data(), n, 6.0f);
    plain.DesignMinimumPhase(mag.data(), N, b.data(), n, 6.0f);
    // Bit-for-bit equality: the pools may change where scratch memory comes from, but not the
    // arithmetic.
    EXPECT_EQ(a, b);
    std::vector<float> da(N / 2 + 1), db(N / 2 + 1);
    pooled.AnalyseResponse(a.data(), N, N, nullptr, nullptr, false, da.data());
    plain.AnalyseResponse(b.data(), N, N, nullptr, nullptr, false, db.data());
    EXPECT_EQ(da, db);
    // No scratch came from the heap, and all of it was given back to the pool after the calls.
    EXPECT_EQ(memory.Pool().GetHeapAllocationCount(), 0u);
    EXPECT_EQ(memory.GetUsedBytes(), 0u);
}

TEST(Fir, SmoothPhaseAveragesWithUnitWeights)
{
    std::vector<double> constant(50, 3.0), out(50);
    // A constant must survive up to both ends, where fewer neighbours exist. That holds only if
    // the sum is divided by the weights actually used.
    Fir::SmoothPhase(constant.data(), out.data(), 50, 6);
    for (double v : out)
        EXPECT_NEAR(v, 3.0, 1e-12);
    std::vector<double> ramp(9);
    for (int i = 0; i < 9; ++i)
        ramp[i] = i;
    // Width 0 copies the input. out still has 50 elements, so just the first 9 are compared.
    Fir::SmoothPhase(ramp.data(), out.data(), 9, 0);
    EXPECT_EQ(std::vector<double>(out.begin(), out.begin() + 9), ramp);
    // Interior points of a ramp stay on it (symmetric weights).
    Fir::SmoothPhase(ramp.data(), out.data(), 9, 2);
    // Index 4 is the middle of the 9 points and has neighbours on both sides, so their deviations
    // from it cancel.
    EXPECT_NEAR(out[4], 4.0, 1e-12);
}

TEST(Fir, EvaluateComplexPolynomial)
{
    // Coefficients run from the constant term upwards: 1 + 2z + 3z^2, which is 6 at z = 1.
    const std::complex<double> c[] = {1.0, 2.0, 3.0};
    EXPECT_EQ(Util::EvaluateComplexPolynomial({1.0, 0.0}, c, 3), std::complex<double>(6.0, 0.0));
    // 1 + 2i - 3 at z = i.
    EXPECT_EQ(Util::EvaluateComplexPolynomial({0.0, 1.0}, c, 3), std::complex<double>(-2.0, 2.0));
    // With a count of 0 no coefficient is used and the sum is 0.
    EXPECT_EQ(Util::EvaluateComplexPolynomial({1.0, 0.0}, c, 0), std::complex<double>(0.0, 0.0));
}

} // namespace
