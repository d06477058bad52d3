/*
 * Checks DSP::IIRFilter against a double-precision model and against itself. Seeded noise goes
 * through a filter in blocks, and the result is compared either with Reference, within a
 * tolerance, or with a second filter that did the same work another way, bit for bit. Filters
 * carry state from call to call, so the exact comparisons use separate filter objects with equal
 * histories, and the block sizes are uneven to put the call boundaries at awkward places. The
 * later tests cover replacing coefficients, resetting, and shapes the filter refuses.
 */
#include "dsp/toolkit/IIRFilter.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using DSP::IIRFilter;

namespace {

// A fixed seed repeats the same sequence on each call, so a test can rebuild its input; different
// seeds give channels different audio, which exposes a mix-up between them.
std::vector<float> Noise(size_t n, unsigned seed)
{
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    std::vector<float> x(n);
    for (float& v : x)
        v = dist(gen);
    return x;
}

// Direct form I cascade of biquads in double, a0 normalised here.
std::vector<float> Reference(const std::vector<double>& c, const std::vector<float>& x)
{
    // The signal stays in double between sections and is rounded to float only on return, so
    // rounding does not build up along the cascade.
    std::vector<double> y(x.begin(), x.end());
    for (size_t k = 0; k < c.size() / 6; ++k)
    {
        // Six values per section: b0, b1, b2, a0, a1, a2. The feedback terms are subtracted, so a
        // stored a1 of -0.5 adds half of the previous output.
        const double* s = c.data() + 6 * k;
        const double a0 = s[3];
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        for (double& v : y)
        {
            const double out = (s[0] * v + s[1] * x1 + s[2] * x2 - s[4] * y1 - s[5] * y2) / a0;
            // The older value moves first, and v is overwritten last because x1 still needs the
            // section's input. After the loop y holds this section's output, which is the next
            // section's input.
            x2 = x1;
            x1 = v;
            y2 = y1;
            y1 = out;
            v = out;
        }
    }
    return std::vector<float>(y.begin(), y.end());
}

// The second section has a0 = 2, so a filter that forgot to divide would fail: normalised it reads
// 1.0, -1.8, 0.9, 1, -1.6, 0.7.
const std::vector<double> kTwoSections = {0.2, 0.4, 0.2, 1, -0.5, 0.3, 2.0, -3.6, 1.8, 2, -3.2, 1.4};

} // namespace

// Null coefficients mean identity, for one section and for a cascade. The comparison is exact, so
// even a rounding difference on the way through would fail.
TEST(IIRFilter, NullCoefficientsPassAudioUnchanged)
{
    for (uint32_t uSections : {1u, 3u})
    {
        IIRFilter filter(2, nullptr, uSections, 2);
        const auto x = Noise(300, 1);
        std::vector<float> a = x, b = x;
        float* channels[2] = {a.data(), b.data()};
        filter.ProcessInPlace(300, channels);
        EXPECT_EQ(a, x);
        EXPECT_EQ(b, x);
    }
}

// Two channels with different noise must each follow the double model, with state carried over the
// calls.
TEST(IIRFilter, ChannelsMatchReferenceForEveryBlockSize)
{
    const auto x0 = Noise(9000, 2), x1 = Noise(9000, 3);
    const auto r0 = Reference(kTwoSections, x0), r1 = Reference(kTwoSections, x1);
    // The filter's own array keeps the values as given.
    IIRFilter filter(2, kTwoSections.data(), 2, 2);
    EXPECT_EQ(std::vector<double>(filter.GetCoefficients(), filter.GetCoefficients() + 12), kTwoSections);
    std::vector<float> y0(x0.size()), y1(x1.size());
    size_t uDone = 0;
    // The pieces add up to 9000: 1 + 64 + 512 + 4096 + 333 + 1000 + 2994. They mix single samples,
    // powers of two and odd lengths; changing one means changing another, or the check of uDone
    // below fails.
    for (size_t uPiece : {1, 64, 512, 4096, 333, 1000, 2994})
    {
        const uint32_t n = uint32_t(std::min(uPiece, x0.size() - uDone));
        const float* in[2] = {x0.data() + uDone, x1.data() + uDone};
        float* out[2] = {y0.data() + uDone, y1.data() + uDone};
        filter.Process(n, in, out);
        uDone += n;
    }
    ASSERT_EQ(uDone, x0.size());
    for (size_t n = 0; n < x0.size(); ++n)
    {
        // A tolerance is needed here because the model and the filter need not round alike. ASSERT
        // stops at the first bad sample, whose index is printed, instead of reporting thousands.
        ASSERT_NEAR(y0[n], r0[n], 1e-6) << n;
        ASSERT_NEAR(y1[n], r1[n], 1e-6) << n;
    }
}

TEST(IIRFilter, ChannelsRunTogetherMatchSingleChannelFiltersExactly)
{
    // Channels run in pairs with their recursions interleaved; each must
    // give exactly what a filter of its own gives, the odd one out too.
    struct Case
    {
        uint32_t uOrder, uSections;
        std::vector<double> coefficients;
    };
    const std::vector<double> first(kTwoSections.begin(), kTwoSections.begin() + 6);
    // A section of order N takes 2 * (N + 1) values, the N + 1 feedforward ones first: 4 for order
    // 1, 6 for order 2 and 8 for order 3.
    const Case cases[] = {{1, 1, {0.5, -0.5, 1.0, -0.9}},
                          {2, 1, first},
                          {2, 2, kTwoSections},
                          {3, 1, {0.2, 0.1, 0.05, 0.02, 1.0, -1.5, 0.75, -0.125}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "order " << c.uOrder << ", " << c.uSections << " sections");
        // Three channels make one pair and one left over, so both paths run in the same call.
        IIRFilter together(c.uOrder, c.coefficients.data(), c.uSections, 3);
        std::vector<std::vector<float>> x = {Noise(2000, 11), Noise(2000, 12), Noise(2000, 13)};
        std::vector<std::vector<float>> expected = x;
        for (size_t ch = 0; ch < 3; ++ch)
        {
            // A new filter for each channel starts from zero state, as each channel of the shared
            // filter does.
            IIRFilter alone(c.uOrder, c.coefficients.data(), c.uSections, 1);
            alone.ProcessInPlace(2000, expected[ch].data());
        }
        size_t uDone = 0;
        // 1 + 64 + 512 + 7 + 1416 = 2000. The single filters took the 2000 samples in one call, so
        // this also shows that splitting a block changes no bit.
        for (size_t uPiece : {1, 64, 512, 7, 1416})
        {
            float* data[3] = {x[0].data() + uDone, x[1].data() + uDone, x[2].data() + uDone};
            together.ProcessInPlace(uint32_t(uPiece), data);
            uDone += uPiece;
        }
        ASSERT_EQ(uDone, 2000u);
        for (size_t ch = 0; ch < 3; ++ch)
            EXPECT_EQ(x[ch], expected[ch]) << "channel " << ch;
    }
}

TEST(IIRFilter, TwoFiltersRunTogetherMatchEachAloneExactly)
{
    // Two one-channel filters with their own coefficients, paired; also a
    // pair with an unusable filter, which falls back to separate calls.
    const std::vector<double> first(kTwoSections.begin(), kTwoSections.begin() + 6);
    const std::vector<double> second(kTwoSections.begin() + 6, kTwoSections.end());
    // Order 2 makes both filters usable. Order 0 makes b unusable, and its audio must then come
    // out as it does from bAlone.
    for (uint32_t uOrderB : {2u, 0u})
    {
        SCOPED_TRACE(testing::Message() << "second order " << uOrderB);
        IIRFilter a(2, first.data(), 1, 1), b(uOrderB, second.data(), 1, 1);
        IIRFilter aAlone(2, first.data(), 1, 1), bAlone(uOrderB, second.data(), 1, 1);
        std::vector<float> xa = Noise(2000, 21), xb = Noise(2000, 22);
        std::vector<float> ea = xa, eb = xb;
        aAlone.ProcessInPlace(2000, ea.data());
        bAlone.ProcessInPlace(2000, eb.data());
        size_t uDone = 0;
        for (size_t uPiece : {1, 64, 512, 7, 1416})
        {
            // Input and output are the same pointer for each filter, so the pair runs in place
            // while a and b keep their own states.
            IIRFilter::ProcessPair(a, xa.data() + uDone, xa.data() + uDone, b, xb.data() + uDone, xb.data() + uDone,
                                   uint32_t(uPiece));
            uDone += uPiece;
        }
        EXPECT_EQ(xa, ea);
        EXPECT_EQ(xb, eb);
    }
}

TEST(IIRFilter, BlocksEqualSampleBySample)
{
    // 1000 samples cross the 256-sample chunks with the state carried; each
    // shape with a block form of its own (first order, one and two biquads).
    struct Case
    {
        uint32_t uOrder, uSections;
        std::vector<double> coefficients;
    };
    const Case cases[] = {{1, 1, {0.5, -0.5, 1.0, -0.9}},
                          {2, 1, std::vector<double>(kTwoSections.begin() + 6, kTwoSections.end())},
                          {2, 2, kTwoSections}};
    const auto x = Noise(1000, 4);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "order " << c.uOrder << ", " << c.uSections << " sections");
        // Two filters with equal coefficients are needed: the block run and the sample run each
        // advance a state, and sharing one would start the second run from the first one's tail.
        IIRFilter a(c.uOrder, c.coefficients.data(), c.uSections, 1), b(c.uOrder, c.coefficients.data(), c.uSections, 1);
        std::vector<float> block = x;
        a.ProcessInPlace(1000, block.data());
        for (size_t n = 0; n < x.size(); ++n)
            ASSERT_EQ(block[n], b.ProcessSample(x[n])) << n;
    }
}

TEST(IIRFilter, SingleArrayFormsUseChannelZero)
{
    const std::vector<double> c = {0.5, 0.5, 1, -0.25};
    IIRFilter filter(1, c.data(), 1, 3), mono(1, c.data(), 1, 1);
    const auto x = Noise(200, 5);
    // y starts as a copy of x, so its second half still holds input when the in-place call reaches
    // it.
    std::vector<float> y = x, ref(200);
    filter.Process(100, x.data(), y.data());
    filter.ProcessInPlace(100, y.data() + 100); // continues channel 0
    mono.Process(200, x.data(), ref.data());
    EXPECT_EQ(y, ref);
    // Channel 1 was never touched: it starts from zero state.
    std::vector<float> c1 = x, c0(200), c2(200);
    float* chans[3] = {c0.data(), c1.data(), c2.data()};
    filter.ProcessInPlace(200, chans);
    IIRFilter fresh(1, c.data(), 1, 1);
    std::vector<float> ref1(200);
    fresh.Process(200, x.data(), ref1.data());
    EXPECT_EQ(c1, ref1);
}

TEST(IIRFilter, SetCoefficientsNormalisesAndKeepsOrClearsState)
{
    const auto x = Noise(400, 6);
    // All three run the same first 200 samples. Then kept must go on like continuous, while
    // cleared must go on like a filter just made.
    IIRFilter kept(2, kTwoSections.data(), 2, 1), cleared(2, kTwoSections.data(), 2, 1),
        continuous(2, kTwoSections.data(), 2, 1);
    std::vector<float> a = x, b = x, c = x;
    kept.ProcessInPlace(200, a.data());
    cleared.ProcessInPlace(200, b.data());
    continuous.ProcessInPlace(400, c.data());
    kept.SetCoefficients(kTwoSections.data(), true);
    cleared.SetCoefficients(kTwoSections.data(), false);
    kept.ProcessInPlace(200, a.data() + 200);
    cleared.ProcessInPlace(200, b.data() + 200);
    EXPECT_EQ(a, c); // no restart with the state kept
    IIRFilter fresh(2, kTwoSections.data(), 2, 1);
    std::vector<float> f(x.begin() + 200, x.end());
    fresh.ProcessInPlace(200, f.data());
    EXPECT_EQ(std::vector<float>(b.begin() + 200, b.end()), f);

    // After SetCoefficients the array is normalised per section; a section
    // with a0 == 0 is copied undivided and the next one still divided.
    const std::vector<double> odd = {1, 2, 3, 0, 5, 6, 4, 8, 12, 4, 2, 1};
    kept.SetCoefficients(odd.data(), false);
    EXPECT_EQ(std::vector<double>(kept.GetCoefficients(), kept.GetCoefficients() + 12),
              (std::vector<double>{1, 2, 3, 0, 5, 6, 1, 2, 3, 1, 0.5, 0.25}));
    // Null: identity.
    kept.SetCoefficients(nullptr, false);
    std::vector<float> id = x;
    kept.ProcessInPlace(400, id.data());
    EXPECT_EQ(id, x);
}

// Both channels run the same input before and after Reset. Equal outputs mean that neither kept
// any state, since a leftover would change the second run.
TEST(IIRFilter, ResetClearsEveryChannel)
{
    const auto x = Noise(100, 7);
    IIRFilter filter(2, kTwoSections.data(), 2, 2);
    std::vector<float> a = x, b = x;
    float* chans[2] = {a.data(), b.data()};
    filter.ProcessInPlace(100, chans);
    filter.Reset();
    std::vector<float> c = x, d = x;
    float* again[2] = {c.data(), d.data()};
    filter.ProcessInPlace(100, again);
    EXPECT_EQ(c, a);
    EXPECT_EQ(d, b);
}

TEST(IIRFilter, UnusableShapesProcessNothing)
{
    struct Case
    {
        // In turn: order 0, no channels, no sections, and a cascade of third-order sections. One
        // section of order 3 is accepted in the tests above, but two are not.
        uint32_t uOrder, uSections, uChannels;
    } cases[] = {{0, 1, 1}, {2, 1, 0}, {2, 0, 1}, {3, 2, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.uOrder << " " << c.uSections << " " << c.uChannels);
        IIRFilter filter(c.uOrder, nullptr, c.uSections, c.uChannels);
        EXPECT_FALSE(filter.IsUsable());
        // An unusable filter hands samples through unchanged, and the calls that follow must
        // return without touching the data.
        EXPECT_EQ(filter.ProcessSample(0.75f), 0.75f);
        float data[4] = {1, 2, 3, 4};
        filter.ProcessInPlace(4, data);
        filter.SetCoefficients(nullptr, false);
        filter.Reset();
        EXPECT_EQ(data[3], 4.0f);
    }
}
