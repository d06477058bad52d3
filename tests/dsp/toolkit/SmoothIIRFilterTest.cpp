/*
 * Compares SmoothIIRFilter with a plain reference: one Cascade per coefficient set, mixed by a
 * ramp that the tests compute themselves. After a change the ramp climbs from -1 to 1 in steps of
 * 1/960 at 48 kHz; below 0 the old set is heard alone while the new one settles, and from 0 to 1
 * the output crossfades to the new set. The reference for a new set starts with empty registers at
 * the sample where the set is taken up, and the old one must be fed every sample too, or its
 * registers would drift from the filter's. Further tests cover Reset, block against single-sample
 * processing, odd sample rates, normalisation and unsupported orders.
 */
#include "dsp/toolkit/SmoothIIRFilter.h"

#include "dsp/toolkit/BiquadCoefficients.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

using DSP::SmoothIIRFilter;

namespace {

// A plain cascade of direct-form-II biquads (a0 = 1), run on its own.
class Cascade
{
public:
    // Six coefficients per section need two registers, hence a third of the size: 12 values give 4
    // registers, which start at zero.
    explicit Cascade(const std::vector<double>& c) : m_c(c), m_w(c.size() / 3, 0.0) {}
    double operator()(double x)
    {
        for (size_t k = 0; k < m_c.size() / 6; ++k)
        {
            // s[3] is a0, which this class takes to be 1 and doesn't divide by.
            const double* s = &m_c[6 * k];
            double& w1 = m_w[2 * k];
            double& w2 = m_w[2 * k + 1];
            const double w = x - s[4] * w1 - s[5] * w2;
            // x becomes the input of the next section, so the sections run in series.
            x = s[0] * w + s[1] * w1 + s[2] * w2;
            // w2 must take the old w1 before w1 is overwritten, or both registers would hold the
            // newest value.
            w2 = w1;
            w1 = w;
        }
        return x;
    }

private:
    std::vector<double> m_c;
    std::vector<double> m_w;
};

std::vector<double> Noise(size_t n, unsigned seed)
{
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> dist(-1.0, 1.0);
    std::vector<double> x(n);
    for (double& v : x)
        v = dist(gen);
    return x;
}

// Returns 12 values, the low-pass section first and the peak section after it.
std::vector<double> TwoSections(double fLow, double fPeak, double dGain)
{
    DSP::BiquadCoefficients a, b;
    a.SetLowPass(48000.0, fLow, 0.9);
    b.SetPeak(48000.0, fPeak, dGain, 2.0);
    std::vector<double> c(a.GetData(), a.GetData() + 6);
    c.insert(c.end(), b.GetData(), b.GetData() + 6);
    return c;
}

// Runs the filter over x in uneven blocks.
std::vector<double> RunBlocks(SmoothIIRFilter& f, std::vector<double> x, size_t uFrom, size_t uTo)
{
    // x is a copy in which just [uFrom, uTo) is filtered. A test can therefore pass the result
    // back in for the next range, whose samples are still raw input.
    size_t n = uFrom;
    const size_t pieces[] = {1, 64, 512, 4096, 77, 5};
    for (size_t i = 0; n < uTo; ++i)
    {
        // The last piece is cut to fit: 0 to 2000 runs as 1, 64, 512 and then 1423 samples instead
        // of 4096.
        const size_t m = std::min(pieces[i % 6], uTo - n);
        f.ProcessBlock(uint32_t(m), x.data() + n);
        n += m;
    }
    return x;
}

} // namespace

TEST(SmoothIIRFilter, ChangeSettlesThenCrossfadesLinearly)
{
    const auto A = TwoSections(2000, 500, 6), B = TwoSections(9000, 3000, -12);
    // After the construction set's own (inaudible) 40 ms glide.
    const size_t uChange = 2000, uTotal = uChange + 960 + 960 + 300;
    const auto x = Noise(uTotal, 1);
    SmoothIIRFilter filter(2, A.data(), 2, 48000.0f);
    auto y = RunBlocks(filter, x, 0, uChange);
    filter.SetCoefficients(B.data());
    y = RunBlocks(filter, y, uChange, uTotal);

    Cascade oldC(A), newC(B);
    double ramp = -1.0;
    const double step = 1.0 / 960.0;
    for (size_t n = 0; n < uTotal; ++n)
    {
        const double yOld = oldC(x[n]);
        if (n < uChange)
        {
            ASSERT_NEAR(y[n], yOld, 1e-12) << n;
            continue;
        }
        const double yNew = newC(x[n]); // from zero state at the change
        // k samples after the change the ramp is -1 + k / 960: at k = 960 it is 0 and the old
        // output stands alone, at 1440 both count half, and from 1920 on the new one stands alone.
        const double expected = std::max(ramp, 0.0) * (yNew - yOld) + yOld;
        ASSERT_NEAR(y[n], expected, 1e-12) << n;
        if (n <= uChange + 960)
        {
            ASSERT_NEAR(y[n], yOld, 1e-12) << n; // settling: the old set alone
        }
        if (n >= uChange + 1920)
        {
            ASSERT_NEAR(y[n], yNew, 1e-12) << n; // the new set alone
        }
        ramp = std::min(ramp + step, 1.0);
    }
}

TEST(SmoothIIRFilter, SetsDuringAGlideWaitAndOnlyTheLastIsHeard)
{
    const auto A = TwoSections(2000, 500, 6), B = TwoSections(9000, 3000, -12);
    const auto C = TwoSections(300, 100, 12), D = TwoSections(5000, 1000, 3);
    // B is set at sample 2000, C at 2200 and D at 2440. B's glide lasts until 3920 and D's until
    // 5840, so 7000 samples leave room for D alone at the end.
    const size_t uStart = 2000, uTotal = uStart + 5000;
    const auto x = Noise(uTotal, 2);
    SmoothIIRFilter filter(2, A.data(), 2, 48000.0f);
    std::vector<double> y = x;
    filter.ProcessBlock(uStart, y.data());
    filter.SetCoefficients(B.data());
    filter.ProcessBlock(200, y.data() + uStart); // B's glide has begun
    filter.SetCoefficients(C.data());
    filter.ProcessBlock(240, y.data() + uStart + 200); // C and D within 10 ms
    filter.SetCoefficients(D.data());
    filter.ProcessBlock(uint32_t(uTotal - uStart - 440), y.data() + uStart + 440);

    Cascade a(A), b(B), d(D);
    double ramp = -1.0;
    const double step = 1.0 / 960.0;
    bool bSecond = false;
    // Brings a's registers to where the filter's are when B arrives. The outputs aren't needed.
    for (size_t i = 0; i < uStart; ++i)
        a(x[i]);
    for (size_t n = uStart; n < uTotal; ++n)
    {
        if (!bSecond && ramp >= 1.0)
        {
            // B's glide is over: D (never C) is taken up now.
            bSecond = true;
            ramp = -1.0;
            // Pins the take-up of D to the sample at which B's ramp reaches 1, not one later.
            EXPECT_EQ(n, uStart + 1920u);
        }
        // In the second glide b becomes the old set and carries on with its registers, while d
        // starts from empty ones.
        const double yOld = bSecond ? b(x[n]) : a(x[n]);
        const double yNew = bSecond ? d(x[n]) : b(x[n]);
        if (bSecond)
            a(x[n]);
        ASSERT_NEAR(y[n], std::max(ramp, 0.0) * (yNew - yOld) + yOld, 1e-12) << n;
        ramp = std::min(ramp + step, 1.0);
    }
    // Without this the test could pass with D never having been reached.
    EXPECT_TRUE(bSecond);
}

TEST(SmoothIIRFilter, FreshFilterAndResetUseTheLatestSetAtOnce)
{
    const auto A = TwoSections(2000, 500, 6), B = TwoSections(9000, 3000, -12);
    const auto x = Noise(3000, 3);
    SmoothIIRFilter filter(2, A.data(), 2, 48000.0f);
    std::vector<double> y = x;
    filter.ProcessBlock(3000, y.data());
    Cascade a(A);
    for (size_t n = 0; n < x.size(); ++n)
        ASSERT_NEAR(y[n], a(x[n]), 1e-12) << n;

    filter.SetCoefficients(B.data());
    // The output is thrown away. The call just puts the filter 100 samples into the settling,
    // where B isn't yet heard, so the Reset that follows has a pending set to take up.
    filter.ProcessBlock(100, y.data()); // mid-settling
    filter.Reset();
    y = x;
    filter.ProcessBlock(3000, y.data());
    Cascade b(B);
    for (size_t n = 0; n < x.size(); ++n)
        ASSERT_NEAR(y[n], b(x[n]), 1e-12) << n;

    // Reset with nothing pending restarts the running set.
    filter.Reset();
    y = x;
    // Goes through ProcessSample, so a restart is checked on that path as well as on ProcessBlock.
    for (size_t n = 0; n < 200; ++n)
        y[n] = filter.ProcessSample(x[n]);
    Cascade b2(B);
    for (size_t n = 0; n < 200; ++n)
        ASSERT_NEAR(y[n], b2(x[n]), 1e-12) << n;
}

TEST(SmoothIIRFilter, BlocksEqualSampleBySample)
{
    const auto A = TwoSections(2000, 500, 6), B = TwoSections(9000, 3000, -12);
    const auto x = Noise(12000, 4);
    SmoothIIRFilter blocks(2, A.data(), 2, 44100.0f), samples(2, A.data(), 2, 44100.0f);
    // Sample 600 lies within the construction set's 40 ms glide, which is 1764 samples at 44.1
    // kHz, so B arrives while a glide is still running. Both filters must treat that alike.
    auto y = RunBlocks(blocks, x, 0, 600);
    blocks.SetCoefficients(B.data());
    y = RunBlocks(blocks, y, 600, x.size());
    for (size_t n = 0; n < x.size(); ++n)
    {
        if (n == 600)
            samples.SetCoefficients(B.data());
        ASSERT_EQ(y[n], samples.ProcessSample(x[n])) << n;
    }
}

TEST(SmoothIIRFilter, ZeroRateSwitchesWithinTwoSamples)
{
    const auto A = TwoSections(2000, 500, 6), B = TwoSections(9000, 3000, -12);
    const auto x = Noise(50, 5);
    // Rate 0 (and rates that make no sense) give a step of 1.
    for (float fRate : {0.0f, -48000.0f, float(NAN)})
    {
        SCOPED_TRACE(fRate);
        SmoothIIRFilter filter(2, A.data(), 2, fRate);
        // With a step of 1 the construction glide is over after two samples, so ten are enough
        // before the change.
        for (size_t n = 0; n < 10; ++n)
            filter.ProcessSample(x[n]);
        filter.SetCoefficients(B.data());
        // a is fed the same first ten samples as the filter, while b joins at sample 10 with empty
        // registers.
        Cascade a(A), b(B);
        for (size_t n = 0; n < 10; ++n)
            a(x[n]);
        // Ramp -1, then 0, then 1: the old output twice, the new one after.
        for (size_t n = 10; n < 50; ++n)
        {
            const double yOld = a(x[n]), yNew = b(x[n]);
            EXPECT_NEAR(filter.ProcessSample(x[n]), n < 12 ? yOld : yNew, 1e-12) << n;
        }
    }
}

TEST(SmoothIIRFilter, NormalisesEachSection)
{
    // The first section is divided by its a0 of 2. The second has an a0 of 0, by which nothing can
    // be divided, and is expected back as it was.
    const double c[12] = {2, 4, 6, 2, 1, 0.5, 1, 0, 0, 0, 0, 0};
    SmoothIIRFilter filter(2, c, 2, 48000.0f);
    const double* t = filter.GetTargetCoefficients();
    EXPECT_EQ(std::vector<double>(t, t + 12), (std::vector<double>{1, 2, 3, 1, 0.5, 0.25, 1, 0, 0, 0, 0, 0}));
    // Null: identity sections, audio unchanged.
    filter.SetCoefficients(nullptr);
    // Makes the identity the running set at once. Without it the old set would still be heard
    // while the change settles.
    filter.Reset();
    const auto x = Noise(100, 6);
    std::vector<double> y = x;
    filter.ProcessBlock(100, y.data());
    EXPECT_EQ(y, x);
}

TEST(SmoothIIRFilter, OtherOrdersPassThrough)
{
    // An order of 3 takes four b and four a values. The filter is built with them but must hand
    // its input back unchanged, by block and by sample.
    const double c[8] = {1, 1, 1, 1, 1, 0.5, 0.2, 0.1};
    SmoothIIRFilter filter(3, c, 1, 48000.0f);
    const auto x = Noise(64, 7);
    std::vector<double> y = x;
    filter.ProcessBlock(64, y.data());
    EXPECT_EQ(y, x);
    EXPECT_EQ(filter.ProcessSample(0.25), 0.25);
}

// A 0 dB shelf, whose zeros cancel its poles, glides to a real shelf and back:
// the filter must follow the plain cascades, whose registers it skips for
// the cancelling set.
TEST(SmoothIIRFilter, CancellingSetsGlideLikeAnyOther)
{
    DSP::BiquadCoefficients flat, shelf;
    flat.SetLowShelf(48000.0, 300.0, 0.0, 1.0);
    shelf.SetLowShelf(48000.0, 300.0, 9.0, 1.0);
    const std::vector<double> A(flat.GetData(), flat.GetData() + 6), B(shelf.GetData(), shelf.GetData() + 6);
    // Each glide takes 1920 samples, so the first ends at 4420, before the change at 5000, and the
    // second at 6920, before the end.
    const size_t uFirst = 2500, uSecond = 5000, uTotal = 8000;
    const auto x = Noise(uTotal, 3);
    SmoothIIRFilter filter(2, A.data(), 1, 48000.0f);
    auto y = RunBlocks(filter, x, 0, uFirst);
    filter.SetCoefficients(B.data());
    y = RunBlocks(filter, y, uFirst, uSecond);
    filter.SetCoefficients(A.data());
    y = RunBlocks(filter, y, uSecond, uTotal);

    // The flat set needs two cascades: flatC has run since the first sample, while flatAgain
    // starts with empty registers at the second change.
    Cascade flatC(A), shelfC(B), flatAgain(A);
    double ramp = -1.0;
    const double step = 1.0 / 960.0;
    for (size_t n = 0; n < uTotal; ++n)
    {
        const double yFlat = flatC(x[n]);
        double expected = yFlat;
        if (n >= uFirst)
        {
            // Fed from the first change to the end, because the shelf is the new set in the first
            // glide and the old one in the second.
            const double yShelf = shelfC(x[n]);
            if (n < uSecond)
                expected = std::max(ramp, 0.0) * (yShelf - yFlat) + yFlat;
            else
            {
                if (n == uSecond)
                    ramp = -1.0;
                expected = std::max(ramp, 0.0) * (flatAgain(x[n]) - yShelf) + yShelf;
            }
            ramp = std::min(ramp + step, 1.0);
        }
        ASSERT_NEAR(y[n], expected, 1e-12) << n;
    }
}
