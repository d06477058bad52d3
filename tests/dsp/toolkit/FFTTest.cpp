/*
 * Checks the FFT wrappers in namespace IPP: a real float transform whose half spectrum is stored
 * as interleaved pairs, and a double complex transform with separate real and imaginary arrays. A
 * set-up made for an order, the base-2 logarithm of the size, drives the transform calls, and
 * RealSetup and ComplexSetup tie its lifetime to a scope. Seeded random signals go forward and
 * back or are compared with NaiveDFT, and sentinel values show what must stay untouched. Forward
 * is unscaled and inverse divides by N, so a round trip returns the input. The last tests cover
 * the FFT_Float holder and set-ups made on several threads.
 */
#include "dsp/simd/AlignedAllocator.h"
#include "dsp/toolkit/FFT.h"
#include "dsp/toolkit/FFT_Float.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <random>
#include <thread>
#include <vector>

namespace {

// Uniform values between -1 and 1 from a generator seeded with uSeed, so a failing order can be
// rerun with the same signal. Calls that need independent signals must pass different seeds.
template <typename T>
std::vector<T> RandomSignal(uint32_t uCount, uint32_t uSeed)
{
    std::mt19937 rng(uSeed);
    std::uniform_real_distribution<T> dist(-1, 1);
    std::vector<T> v(uCount);
    for (T& x : v)
        x = dist(rng);
    return v;
}

// Sums in double even for float input, so that rounding in the sum stays far below the error
// limits derived from it. n must not be 0, as the sum is divided by it.
template <typename T>
double Rms(const T* p, uint32_t n)
{
    double dSum = 0;
    for (uint32_t i = 0; i < n; ++i)
        dSum += double(p[i]) * double(p[i]);
    return std::sqrt(dSum / n);
}

// The definition, in long double: X[k] = sum x[t] exp(sign 2 pi i k t / N).
std::vector<std::complex<long double>> NaiveDFT(const std::vector<std::complex<long double>>& x, int nSign)
{
    const size_t n = x.size();
    const long double pi = std::acos(-1.0L);
    std::vector<std::complex<long double>> X(n);
    // The exponential repeats every N steps, so k * t is reduced modulo n before it becomes an
    // angle: for n = 8, k = 5, t = 7 the product 35 becomes 3. Small angles keep std::polar
    // accurate. The cost grows with n squared, which is why the callers stay at 128 points or
    // fewer.
    for (size_t k = 0; k < n; ++k)
        for (size_t t = 0; t < n; ++t)
            X[k] += x[t] * std::polar(1.0L, nSign * 2 * pi * static_cast<long double>((k * t) % n) / n);
    return X;
}

// In-place and out-of-place plans may take different paths through FFTW:
// their results agree to rounding, not bit for bit.
void ExpectClose(const float* pA, const float* pB, uint32_t n, double dTolerance)
{
    // ASSERT_NEAR returns from this helper alone: one mismatch is reported for each call, and the
    // calling test carries on.
    for (uint32_t i = 0; i < n; ++i)
        ASSERT_NEAR(pA[i], pB[i], dTolerance) << "at " << i;
}

// Owns one real set-up for a scope. p is null before the constructor body runs, so an order that
// FFTInit_Float refuses leaves it null, and FFTFree_Float accepts null. Don't copy an instance,
// since both copies would free the same p.
struct RealSetup {
    explicit RealSetup(uint32_t uOrder) { IPP::FFTInit_Float(&p, uOrder); }
    ~RealSetup() { IPP::FFTFree_Float(p); }
    IPP::FFTState_Float* p = nullptr;
};

// The same ownership for the double complex set-up, with the same rule against copying.
struct ComplexSetup {
    explicit ComplexSetup(uint32_t uOrder) { IPP::FFTInit_Complex_Double_Deinterleaved(&p, uOrder); }
    ~ComplexSetup() { IPP::FFTFree_Complex_Double_Deinterleaved(p); }
    IPP::FFTState_Complex_Double_Deinterleaved* p = nullptr;
};

TEST(FFTReal, RoundTripIsExactToFloatPrecisionForOrders1To18)
{
    for (uint32_t uOrder = 1; uOrder <= 18; ++uOrder) {
        SCOPED_TRACE(uOrder);
        const uint32_t n = 1u << uOrder;
        RealSetup setup(uOrder);
        // Has to be an ASSERT, because the next check reads through the pointer.
        ASSERT_NE(setup.p, nullptr);
        EXPECT_EQ(setup.p->m_uSize, n);
        const std::vector<float> x = RandomSignal<float>(n, uOrder);
        // The limit follows the signal level. Uniform values in -1 to 1 have an RMS near 0.577, so
        // the largest error allowed is about 5.8e-6 at any order.
        const double dLimit = 1e-5 * Rms(x.data(), n);

        // Out of place: both inputs stay as they were.
        std::vector<float> spectrum(n + 2), back(n);
        // The half spectrum holds n / 2 + 1 complex bins, hence n + 2 floats: for n = 8 that is 5
        // bins in 10 floats.
        IPP::FFTForward_Float(x.data(), spectrum.data(), setup.p, nullptr);
        // FFTW's complex-to-real transforms may destroy their input by default, so the spectrum is
        // kept to prove that this inverse does not.
        const std::vector<float> spectrumCopy = spectrum;
        IPP::FFTInverse_Float(spectrum.data(), back.data(), setup.p, nullptr);
        EXPECT_EQ(spectrum, spectrumCopy);
        double dErr = 0;
        for (uint32_t i = 0; i < n; ++i)
            dErr = std::max(dErr, std::fabs(double(back[i]) - x[i]));
        EXPECT_LE(dErr, dLimit);

        // In place, in an array of N + 2 floats.
        std::vector<float> inPlace(x);
        // The two extra floats make room for the last bin. Without them the in-place forward
        // transform would write past the end of the array.
        inPlace.resize(n + 2);
        IPP::FFTForward_Float(inPlace.data(), inPlace.data(), setup.p, nullptr);
        // A bin is a sum of n terms, so its rounding error grows with the size and the tolerance
        // is scaled by n.
        ExpectClose(inPlace.data(), spectrum.data(), n + 2, 1e-6 * n);
        IPP::FFTInverse_Float(inPlace.data(), inPlace.data(), setup.p, nullptr);
        // After the in-place inverse the signal is in the first n floats. The two spare floats at
        // the end have no defined content here and are not compared.
        dErr = 0;
        for (uint32_t i = 0; i < n; ++i)
            dErr = std::max(dErr, std::fabs(double(inPlace[i]) - x[i]));
        EXPECT_LE(dErr, dLimit);
    }
}

TEST(FFTReal, MatchesTheDefinitionWithZeroEdgeImaginaryParts)
{
    for (uint32_t uOrder = 1; uOrder <= 7; ++uOrder) {
        SCOPED_TRACE(uOrder);
        const uint32_t n = 1u << uOrder;
        RealSetup setup(uOrder);
        const std::vector<float> x = RandomSignal<float>(n, 100 + uOrder);
        // Filled with 99 so that a slot the transform fails to write shows up as a wrong bin.
        std::vector<float> out(n + 2, 99.0f);
        IPP::FFTForward_Float(x.data(), out.data(), setup.p, nullptr);

        std::vector<std::complex<long double>> xc(x.begin(), x.end());
        const auto X = NaiveDFT(xc, -1);
        // Bins above n / 2 are the complex conjugates of those below for real input, so the
        // transform does not store them and they are not compared.
        for (uint32_t k = 0; k <= n / 2; ++k) {
            EXPECT_NEAR(out[2 * k], double(X[k].real()), 1e-5 * n) << "bin " << k;
            EXPECT_NEAR(out[2 * k + 1], double(X[k].imag()), 1e-5 * n) << "bin " << k;
        }
        // At bins 0 and n / 2 the exponentials are +1 or -1, so the sum of a real signal has no
        // imaginary part. The comparison is exact because these two slots must hold zero itself,
        // not rounding noise.
        EXPECT_EQ(out[1], 0.0f);
        EXPECT_EQ(out[n + 1], 0.0f);
    }
}

TEST(FFTReal, ExactCases)
{
    {
        SCOPED_TRACE("N = 2, input (1, 2)");
        RealSetup setup(1);
        const float in[2] = {1, 2};
        float out[4] = {9, 9, 9, 9};
        IPP::FFTForward_Float(in, out, setup.p, nullptr);
        // Bin 0 is 1 + 2 = 3 and bin 1 is 1 - 2 = -1, each followed by a zero imaginary part. The
        // initial nines must all be gone.
        EXPECT_EQ(std::vector<float>(out, out + 4), (std::vector<float>{3, 0, -1, 0}));
        float back[2] = {};
        IPP::FFTInverse_Float(out, back, setup.p, nullptr);
        EXPECT_FLOAT_EQ(back[0], 1.0f);
        EXPECT_FLOAT_EQ(back[1], 2.0f);
    }
    {
        SCOPED_TRACE("N = 8, impulse at 0");
        RealSetup setup(3);
        const float in[8] = {1, 0, 0, 0, 0, 0, 0, 0};
        float out[10];
        std::fill(out, out + 10, 7.0f);
        IPP::FFTForward_Float(in, out, setup.p, nullptr);
        // An impulse at time 0 meets the exponential at angle 0 for each k, so all five bins are 1
        // + 0i.
        for (int k = 0; k <= 4; ++k) {
            EXPECT_FLOAT_EQ(out[2 * k], 1.0f) << k;
            EXPECT_FLOAT_EQ(out[2 * k + 1], 0.0f) << k;
        }
        EXPECT_EQ(out[1], 0.0f);
        EXPECT_EQ(out[9], 0.0f);
    }
    for (uint32_t uOrder : {1u, 4u, 10u}) {
        SCOPED_TRACE("constant input, order " + std::to_string(uOrder));
        const uint32_t n = 1u << uOrder;
        RealSetup setup(uOrder);
        const float c = 0.75f;
        std::vector<float> in(n, c), out(n + 2);
        IPP::FFTForward_Float(in.data(), out.data(), setup.p, nullptr);
        // Bin 0 is the plain sum, for example 16 * 0.75 = 12 at order 4. The remaining bins add up
        // whole turns of the exponential and cancel to rounding.
        EXPECT_FLOAT_EQ(out[0], n * c);
        EXPECT_EQ(out[1], 0.0f);
        for (uint32_t i = 2; i < n + 2; ++i)
            ASSERT_NEAR(out[i], 0.0f, 1e-6 * n) << i;
    }
}

// A random half spectrum of size n, its edge imaginary parts zero.
std::vector<float> HalfSpectrum(uint32_t n, uint32_t uSeed)
{
    std::vector<float> spectrum = RandomSignal<float>(n + 2, uSeed);
    // Elements 1 and n + 1 are the imaginary parts of bins 0 and n / 2. With them at zero the data
    // is a spectrum that a real signal can have, and can serve as a reference.
    spectrum[1] = 0;
    spectrum[n + 1] = 0;
    return spectrum;
}

TEST(FFTReal, InverseTreatsEdgeImaginaryPartsAsZero)
{
    const uint32_t n = 16;
    RealSetup setup(4);
    std::vector<float> spectrum = HalfSpectrum(n, 7);
    std::vector<float> expected(n), got(n);
    IPP::FFTInverse_Float(spectrum.data(), expected.data(), setup.p, nullptr);
    // Changed after the reference was computed. Both results come from the same kind of call on
    // the same arrays apart from the output, so they are required to match exactly.
    spectrum[1] = 5;
    spectrum[n + 1] = -3;
    IPP::FFTInverse_Float(spectrum.data(), got.data(), setup.p, nullptr);
    EXPECT_EQ(got, expected);
    // Runs last because it overwrites the spectrum. The edge values 5 and -3 are still in place,
    // so the in-place path has to ignore them as well.
    IPP::FFTInverse_Float(spectrum.data(), spectrum.data(), setup.p, nullptr);
    ExpectClose(spectrum.data(), expected.data(), n, 1e-6);
}

// Callers pass offsets into their own buffers: misaligned and overlapping
// arrays give the same result as separate aligned ones.
TEST(FFTReal, AcceptsMisalignedAndOverlappingArrays)
{
    const uint32_t n = 256;
    RealSetup setup(8);
    const std::vector<float> x = RandomSignal<float>(n, 3);
    std::vector<float> expected(n + 2);
    IPP::FFTForward_Float(x.data(), expected.data(), setup.p, nullptr);

    // The furthest write ends at n + 3 + n + 2 = 517 floats, within the 520 allocated.
    std::vector<float> buffer(2 * n + 8);
    struct Case {
        const char* pName;
        size_t uIn, uOut;
    };
    // Offsets count floats, so 1 means 4 bytes past the start. In the first case a spectrum of 258
    // floats read from offset 1 ends just before the output at 259, so the arrays stay apart for
    // the inverse too.
    const Case cases[] = {
        {"misaligned, apart", 1, n + 3},
        {"misaligned, in place", 3, 3},
        {"output overlaps input from below", 4, 2},
        {"output overlaps input from above", 2, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pName);
        // Loaded anew for each case, as the overlapping output of the previous transform has
        // overwritten the buffer.
        std::copy(x.begin(), x.end(), buffer.begin() + c.uIn);
        IPP::FFTForward_Float(buffer.data() + c.uIn, buffer.data() + c.uOut, setup.p, nullptr);
        ExpectClose(buffer.data() + c.uOut, expected.data(), n + 2, 1e-4);

        std::vector<float> back(n);
        IPP::FFTInverse_Float(expected.data(), back.data(), setup.p, nullptr);
        // Copies n + 2 floats this time, since the inverse reads a half spectrum where the forward
        // transform read n samples.
        std::copy(expected.begin(), expected.end(), buffer.begin() + c.uIn);
        IPP::FFTInverse_Float(buffer.data() + c.uIn, buffer.data() + c.uOut, setup.p, nullptr);
        ExpectClose(buffer.data() + c.uOut, back.data(), n, 1e-6);
    }
}

// The unscaled inverse is N times the scaled one on every path through the
// set-up (aligned apart, in place, misaligned), with the edge imaginary
// parts read as zero; it may overwrite its input.
TEST(FFTReal, UnscaledInverseIsNTimesTheInverse)
{
    const uint32_t n = 256;
    RealSetup setup(8);
    std::vector<float> spectrum = HalfSpectrum(n, 9);
    std::vector<float> expected(n);
    IPP::FFTInverse_Float(spectrum.data(), expected.data(), setup.p, nullptr);
    for (float& f : expected)
        f *= float(n);
    // Set after the reference was taken from zero edges. Any path that reads these two values
    // instead of treating them as zero departs from expected.
    spectrum[1] = 2;
    spectrum[n + 1] = -4;

    Simd::AlignedVector<float> buffer(3 * n + 32);
    struct Case {
        const char* pName;
        size_t uIn, uOut;
    };
    // The output offset n + 16 is 272 floats or 1088 bytes, a multiple of 64, so it keeps the
    // alignment of the buffer start up to 64 bytes. It also lies beyond the 258 floats of the
    // input spectrum.
    const Case cases[] = {{"aligned, apart", 0, n + 16}, {"aligned, in place", 0, 0}, {"misaligned, apart", 1, n + 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pName);
        // The unscaled inverse may destroy its input, so the spectrum is copied in again for each
        // case.
        std::copy(spectrum.begin(), spectrum.end(), buffer.begin() + c.uIn);
        IPP::FFTInverseUnscaled_Float(buffer.data() + c.uIn, buffer.data() + c.uOut, setup.p);
        ExpectClose(buffer.data() + c.uOut, expected.data(), n, 1e-4);
    }
    // With a null set-up the call must return without touching the array.
    std::vector<float> untouched(4, 5.0f);
    IPP::FFTInverseUnscaled_Float(untouched.data(), untouched.data(), nullptr);
    EXPECT_EQ(untouched, std::vector<float>(4, 5.0f));
}

TEST(FFTReal, InitRefusesOrdersWithoutASetupAndReportsNoWorkBuffer)
{
    // A non-null value that is never dereferenced. If it survives the call, a refused
    // FFTInit_Float leaves the caller's pointer alone and does not set it to null.
    IPP::FFTState_Float* const pMarker = reinterpret_cast<IPP::FFTState_Float*>(0x10);
    // Order 0 and the first order above the maximum are the two edges of the valid range. Orders
    // from 32 up would also make a 32-bit shift undefined, so they have to be refused before a
    // size is computed.
    for (uint32_t uOrder : {0u, IPP::kMaxFFTOrder + 1, 32u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(uOrder);
        IPP::FFTState_Float* p = pMarker;
        IPP::FFTInit_Float(&p, uOrder);
        EXPECT_EQ(p, pMarker);
        IPP::FFTState_Complex_Double_Deinterleaved* pc = nullptr;
        IPP::FFTInit_Complex_Double_Deinterleaved(&pc, uOrder);
        EXPECT_EQ(pc, nullptr);
    }
    IPP::FFTInit_Float(nullptr, 5); // nothing to store into: nothing made

    for (uint32_t uOrder = 1; uOrder <= 16; ++uOrder) {
        RealSetup setup(uOrder);
        // Starts at 123 so that the zero must have been written by the call. A size of 0 is why
        // the tests here can pass nullptr as the work buffer.
        uint32_t uSize = 123;
        IPP::FFTGetBufferSize_Float(setup.p, &uSize);
        EXPECT_EQ(uSize, 0u) << uOrder;
    }
    ComplexSetup complexSetup(4);
    uint32_t uSize = 123;
    IPP::FFTGetBufferSize_Complex_Double_Deinterleaved(complexSetup.p, &uSize);
    EXPECT_EQ(uSize, 0u);
}

TEST(FFTReal, NullSetupTransformsNothing)
{
    std::vector<float> in(8, 1.0f), out(10, 5.0f);
    IPP::FFTForward_Float(in.data(), out.data(), nullptr, nullptr);
    IPP::FFTInverse_Float(in.data(), out.data(), nullptr, nullptr);
    EXPECT_EQ(out, std::vector<float>(10, 5.0f));
    IPP::FFTFree_Float(nullptr);
    IPP::FFTFree_Complex_Double_Deinterleaved(nullptr);
}

TEST(FFTComplex, RoundTripIsExactToDoublePrecisionForOrders1To18)
{
    for (uint32_t uOrder = 1; uOrder <= 18; ++uOrder) {
        SCOPED_TRACE(uOrder);
        const uint32_t n = 1u << uOrder;
        ComplexSetup setup(uOrder);
        ASSERT_NE(setup.p, nullptr);
        const std::vector<double> re = RandomSignal<double>(n, uOrder), im = RandomSignal<double>(n, 50 + uOrder);
        // The limit uses the RMS of the complex magnitude, the root of the two mean squares added,
        // about 0.82 for these signals.
        const double dLimit = 1e-12 * std::sqrt((Rms(re.data(), n) * Rms(re.data(), n) +
                                                 Rms(im.data(), n) * Rms(im.data(), n)));

        // The complex transform has n independent bins in two arrays, so no extra elements are
        // needed as in the real half spectrum.
        std::vector<double> Re(n), Im(n), backRe(n), backIm(n);
        IPP::FFTForward_Complex_Double_Deinterleaved(re.data(), im.data(), Re.data(), Im.data(), setup.p, nullptr);
        IPP::FFTInverse_Complex_Double_Deinterleaved(Re.data(), Im.data(), backRe.data(), backIm.data(), setup.p,
                                                     nullptr);
        double dErr = 0;
        for (uint32_t i = 0; i < n; ++i)
            dErr = std::max({dErr, std::fabs(backRe[i] - re[i]), std::fabs(backIm[i] - im[i])});
        EXPECT_LE(dErr, dLimit);

        // In place.
        std::vector<double> ipRe(re), ipIm(im);
        IPP::FFTForward_Complex_Double_Deinterleaved(ipRe.data(), ipIm.data(), ipRe.data(), ipIm.data(), setup.p,
                                                     nullptr);
        // Exact equality, stricter than the real test: in-place and out-of-place calls must run
        // the same arithmetic here.
        EXPECT_EQ(ipRe, Re);
        EXPECT_EQ(ipIm, Im);
        IPP::FFTInverse_Complex_Double_Deinterleaved(ipRe.data(), ipIm.data(), ipRe.data(), ipIm.data(), setup.p,
                                                     nullptr);
        dErr = 0;
        for (uint32_t i = 0; i < n; ++i)
            dErr = std::max({dErr, std::fabs(ipRe[i] - re[i]), std::fabs(ipIm[i] - im[i])});
        EXPECT_LE(dErr, dLimit);
    }
}

TEST(FFTComplex, MatchesTheDefinitionInBothDirections)
{
    for (uint32_t uOrder = 1; uOrder <= 6; ++uOrder) {
        SCOPED_TRACE(uOrder);
        const uint32_t n = 1u << uOrder;
        ComplexSetup setup(uOrder);
        const std::vector<double> re = RandomSignal<double>(n, uOrder), im = RandomSignal<double>(n, 9 + uOrder);
        std::vector<std::complex<long double>> x(n);
        for (uint32_t i = 0; i < n; ++i)
            x[i] = {re[i], im[i]};

        std::vector<double> outRe(n), outIm(n);
        IPP::FFTForward_Complex_Double_Deinterleaved(re.data(), im.data(), outRe.data(), outIm.data(), setup.p,
                                                     nullptr);
        auto X = NaiveDFT(x, -1);
        for (uint32_t k = 0; k < n; ++k) {
            EXPECT_NEAR(outRe[k], double(X[k].real()), 1e-12 * n) << k;
            EXPECT_NEAR(outIm[k], double(X[k].imag()), 1e-12 * n) << k;
        }

        // The inverse is applied to the original random input, not to the forward result, so an
        // error shared by both directions cannot cancel. NaiveDFT does not scale, hence the
        // division by n in the comparison.
        IPP::FFTInverse_Complex_Double_Deinterleaved(re.data(), im.data(), outRe.data(), outIm.data(), setup.p,
                                                     nullptr);
        X = NaiveDFT(x, +1);
        for (uint32_t k = 0; k < n; ++k) {
            EXPECT_NEAR(outRe[k], double(X[k].real()) / n, 1e-12) << k;
            EXPECT_NEAR(outIm[k], double(X[k].imag()) / n, 1e-12) << k;
        }
    }
}

// Real and imaginary parts swapped between input and output arrays: every
// input is read before anything is written.
TEST(FFTComplex, CrossedArraysGiveTheSameResult)
{
    const uint32_t n = 32;
    ComplexSetup setup(5);
    const std::vector<double> re = RandomSignal<double>(n, 1), im = RandomSignal<double>(n, 2);
    std::vector<double> Re(n), Im(n);
    IPP::FFTForward_Complex_Double_Deinterleaved(re.data(), im.data(), Re.data(), Im.data(), setup.p, nullptr);
    std::vector<double> a(re), b(im);
    // a supplies the real input and receives the imaginary output, and b does the reverse. Writing
    // one output before both inputs are read would spoil the rest of the transform.
    IPP::FFTForward_Complex_Double_Deinterleaved(a.data(), b.data(), b.data(), a.data(), setup.p, nullptr);
    EXPECT_EQ(b, Re);
    EXPECT_EQ(a, Im);
}

TEST(FFTFloatHolder, SetSizePicksTheSmallestOrderThatHoldsTheSize)
{
    struct Case {
        uint32_t uSize, uOrder;
    };
    // Size 1 still gets order 1, the smallest there is. 1000 and 1024 share order 10, while 1025
    // needs 2048 points and so order 11.
    const Case cases[] = {{1, 1}, {2, 1}, {3, 2}, {1000, 10}, {1024, 10}, {1025, 11}, {65536, 16}};
    IPP::FFT_Float fft;
    EXPECT_EQ(fft.GetSetup(), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uSize);
        fft.SetSize(c.uSize);
        ASSERT_NE(fft.GetSetup(), nullptr);
        EXPECT_EQ(fft.GetSetup()->m_uOrder, c.uOrder);
        // GetSize returns the size that was asked for, not the power of two: 1000 stays 1000
        // although the set-up has 1024 points.
        EXPECT_EQ(fft.GetSize(), c.uSize);
    }
    // The last case was 65536, so asking for that size again must keep the held set-up and not
    // build another.
    IPP::FFTState_Float* pHeld = fft.GetSetup();
    fft.SetSize(65536);
    EXPECT_EQ(fft.GetSetup(), pHeld);

    // This size would need order 32, which has no set-up. The holder must then end up empty with
    // size 0, not keep the old set-up.
    fft.SetSize(0xFFFFFFFFu);
    EXPECT_EQ(fft.GetSetup(), nullptr);
    EXPECT_EQ(fft.GetSize(), 0u);
}

TEST(FFTFloatHolder, TransformsThroughTheHeldSetupAndNothingWhileEmpty)
{
    IPP::FFT_Float fft;
    std::vector<float> in = {1, 2, 0, 0}, out(6, 4.0f);
    fft.Forward(in.data(), out.data());
    EXPECT_EQ(out, std::vector<float>(6, 4.0f));

    fft.SetSize(4);
    fft.Forward(in.data(), out.data());
    // For (1, 2, 0, 0) bin 0 is 3, bin 1 is 1 + 2 * (-i) = 1 - 2i, and bin 2 is 1 - 2 = -1.
    EXPECT_EQ(out, (std::vector<float>{3, 0, 1, -2, -1, 0}));
    std::vector<float> back(4);
    fft.Inverse(out.data(), back.data());
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(back[i], in[i]);
}

// Set-ups are made and freed from several threads at once while others
// transform: the planner lock keeps FFTW's planner consistent.
TEST(ConcurrencyFFT, SetupsMadeAndFreedOnSeveralThreads)
{
    std::vector<std::thread> threads;
    // One counter per thread, so the threads need no lock. The vector must not be resized while
    // they run, because they hold a reference to it.
    std::vector<int> failures(4, 0);
    for (int t = 0; t < 4; ++t) {
        // t is captured by value because the loop changes it while earlier threads are still
        // running.
        threads.emplace_back([t, &failures] {
            for (int i = 0; i < 20; ++i) {
                // Runs through orders 1 to 12 from a different start in each thread: thread 0
                // begins at order 1 and thread 1 at order 8. Twenty rounds cover all twelve
                // orders.
                const uint32_t uOrder = 1 + (t * 7 + i) % 12;
                const uint32_t n = 1u << uOrder;
                RealSetup setup(uOrder);
                std::vector<float> x = RandomSignal<float>(n, i), spectrum(n + 2), back(n);
                IPP::FFTForward_Float(x.data(), spectrum.data(), setup.p, nullptr);
                IPP::FFTInverse_Float(spectrum.data(), back.data(), setup.p, nullptr);
                for (uint32_t k = 0; k < n; ++k)
                    if (std::fabs(back[k] - x[k]) > 1e-5f)
                        ++failures[t];
            }
        });
    }
    // The counters may be read after the joins, which order the threads' writes before the
    // comparison.
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(failures, std::vector<int>(4, 0));
}

} // namespace
