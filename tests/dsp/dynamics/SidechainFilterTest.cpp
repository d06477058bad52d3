/*
 * Compares a two-stage filter, a high-pass followed by a low-pass, with a reference biquad in
 * double precision and with freshly designed coefficients. Noise or sines go through Process in
 * blocks, and the outputs must agree within a small tolerance whatever the block size. Other tests
 * follow the state: it survives a change of coefficients but not switching off and on again. The
 * remaining ones cover what the setters keep and where the designs come from.
 */
#include "dsp/dynamics/SidechainFilter.h"

#include "dsp/toolkit/IIRDesign.h"
#include "dsp/toolkit/IIRDesignSet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

using DSP::Dynamics::SidechainFilter;

namespace {

constexpr float kRate = 48000.0f;

// Transposed direct form biquad in double on normalised coefficients (the
// form whose state carries over a coefficient change).
struct ReferenceBiquad
{
    double b0, b1, b2, a1, a2;
    double s1 = 0, s2 = 0;

    explicit ReferenceBiquad(const std::vector<double>& c) { Load(c); }
    void Load(const std::vector<double>& c)
    {
        // The six coefficients are laid out as b0, b1, b2, a0, a1, a2; dividing by a0 lets Step
        // leave it out. Only the coefficients are replaced here, so s1 and s2 carry on.
        b0 = c[0] / c[3];
        b1 = c[1] / c[3];
        b2 = c[2] / c[3];
        a1 = c[4] / c[3];
        a2 = c[5] / c[3];
    }
    double Step(double x)
    {
        const double y = b0 * x + s1;
        // The order matters: y needs the old s1, and s1 needs the s2 of the previous frame, so s2
        // is updated last.
        s1 = b1 * x - a1 * y + s2;
        s2 = b2 * x - a2 * y;
        return y;
    }
};

// A fixed seed gives the same samples at each call, and different seeds per channel make swapped
// channels show up.
std::vector<float> Noise(size_t n, unsigned seed)
{
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    std::vector<float> v(n);
    for (float& x : v)
        x = dist(gen);
    return v;
}

// Returns the raw six values of a design object made just for this call, so no state is shared
// with the filter under test.
std::vector<double> Designed(bool bHighPass, float fFrequency, float fQ, float fRate = kRate)
{
    DSP::IIRDesign design(fRate);
    std::vector<double> c(6);
    if (bHighPass)
        design.DesignHighPass(c.data(), fFrequency, fQ);
    else
        design.DesignLowPass(c.data(), fFrequency, fQ);
    return c;
}

// Runs the filter over the channels in blocks of uBlock frames (out of place).
std::vector<std::vector<float>> RunBlocks(SidechainFilter& filter, const std::vector<std::vector<float>>& in, uint32_t uBlock)
{
    // The noise stays between -1 and 1, so a sample still at -7 was not written by the filter.
    std::vector<std::vector<float>> out(in.size(), std::vector<float>(in[0].size(), -7.0f));
    for (size_t pos = 0; pos < in[0].size(); pos += uBlock) {
        // The last block takes what is left: 6000 frames in blocks of 4096 give 4096 and then
        // 1904.
        const uint32_t n = static_cast<uint32_t>(std::min<size_t>(uBlock, in[0].size() - pos));
        std::vector<const float*> ins;
        std::vector<float*> outs;
        for (size_t c = 0; c < in.size(); ++c) {
            ins.push_back(in[c].data() + pos);
            outs.push_back(out[c].data() + pos);
        }
        filter.Process(n, ins.data(), outs.data());
    }
    return out;
}

} // namespace

TEST(SidechainFilter, NewFilterIsDisabledAndLeavesBuffersUntouched)
{
    SidechainFilter filter(2, nullptr, kRate);
    EXPECT_FALSE(filter.IsEnabled());
    const std::vector<std::vector<float>> in = {Noise(300, 1), Noise(300, 2)};
    // Process on a disabled filter does not even copy the input, so the caller cannot rely on the
    // output buffer in that case.
    const auto out = RunBlocks(filter, in, 64);
    for (const auto& channel : out)
        for (float x : channel)
            ASSERT_EQ(x, -7.0f);
}

// The first filter of a rate designs its sections, the later ones take them
// from the process: each rate has its own, and all match a fresh design.
TEST(SidechainFilter, DefaultsAreDesignedAtConstruction)
{
    DSP::IIRDesignSet designSet;
    // Round 0 gives the filters no design set. Round 1 hands them one shared set, whose designs
    // must be kept apart by rate.
    for (int nRound = 0; nRound < 2; ++nRound) {
        for (float fRate : {kRate, 44100.0f, 96000.0f}) {
            SCOPED_TRACE(testing::Message() << "round " << nRound << ", " << fRate << " Hz");
            SidechainFilter filter(1, nRound == 0 ? nullptr : &designSet, fRate);
            EXPECT_EQ(filter.GetHighPassFreq(), 50.0f);
            EXPECT_EQ(filter.GetLowPassFreq(), 18000.0f);
            EXPECT_EQ(filter.GetHighPassQ(), 0.707f);
            EXPECT_EQ(filter.GetLowPassQ(), 0.707f);
            // Exact equality is meant: both sides come from the same design with the same
            // arguments.
            EXPECT_EQ(filter.GetHighPassCoeffs(), Designed(true, 50.0f, 0.707f, fRate));
            EXPECT_EQ(filter.GetLowPassCoeffs(), Designed(false, 18000.0f, 0.707f, fRate));
        }
    }
}

TEST(SidechainFilter, MatchesReferenceCascadeForEveryBlockSize)
{
    const size_t kFrames = 6000;
    const std::vector<std::vector<float>> in = {Noise(kFrames, 3), Noise(kFrames, 4)};
    const std::vector<double> hp = Designed(true, 120.0f, 0.9f);
    const std::vector<double> lp = Designed(false, 6000.0f, 0.6f);

    std::vector<std::vector<double>> expected(2, std::vector<double>(kFrames));
    for (size_t c = 0; c < 2; ++c) {
        // New filters for each channel, because the state of one must not run into the other.
        ReferenceBiquad h(hp), l(lp);
        // The cast rounds the high-pass output to float before the low-pass takes it, so the
        // reference passes single-precision samples between its stages.
        for (size_t i = 0; i < kFrames; ++i)
            expected[c][i] = l.Step(static_cast<float>(h.Step(in[c][i])));
    }

    for (uint32_t uBlock : {1u, 64u, 512u, 4096u, 37u, 1001u}) {
        SCOPED_TRACE(uBlock);
        // A new filter per block size starts from silent state, as the reference does.
        SidechainFilter filter(2, nullptr, kRate);
        filter.SetHighPass(120.0f, 0.9f, nullptr);
        filter.SetLowPass(6000.0f, 0.6f, nullptr);
        filter.SetEnabled(true);
        const auto out = RunBlocks(filter, in, uBlock);
        for (size_t c = 0; c < 2; ++c)
            for (size_t i = 0; i < kFrames; ++i)
                ASSERT_NEAR(out[c][i], expected[c][i], 1e-5) << "channel " << c << " frame " << i;
    }
}

TEST(SidechainFilter, BandLimitsTheSidechain)
{
    struct Case { float fHz; double dMinGain; double dMaxGain; };
    // The high-pass stays at its default of 50 Hz, so a second-order slope passes about (10 /
    // 50)^2 = 0.04 at 10 Hz, inside the limit of 0.06. 1 kHz lies between both corners and should
    // keep its level.
    const Case cases[] = {{1000.0f, 0.97, 1.03}, {10.0f, 0.0, 0.06}, {23000.0f, 0.0, 0.2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fHz);
        SidechainFilter filter(1, nullptr, kRate);
        filter.SetLowPass(4000.0f, 0.707f, nullptr);
        filter.SetEnabled(true);
        std::vector<float> buffer(48000);
        for (size_t i = 0; i < buffer.size(); ++i)
            buffer[i] = static_cast<float>(std::sin(2.0 * M_PI * c.fHz * static_cast<double>(i) / kRate));
        float* p = buffer.data();
        // Input and output are the same buffer here, so this also covers filtering in place.
        filter.Process(static_cast<uint32_t>(buffer.size()), &p, &p);
        float fPeak = 0.0f;
        // The first half second is left out so that the start-up transient does not count towards
        // the peak.
        for (size_t i = 24000; i < buffer.size(); ++i)
            fPeak = std::max(fPeak, std::fabs(buffer[i]));
        EXPECT_GE(fPeak, c.dMinGain);
        EXPECT_LE(fPeak, c.dMaxGain);
    }
}

TEST(SidechainFilter, SettersKeepStoredValuesForInvalidArguments)
{
    SidechainFilter filter(1, nullptr, kRate);
    // A default-constructed checked_value holds no valid number. Each argument is judged by
    // itself, so the frequency changes while Q stays at 0.707.
    filter.SetHighPass(200.0f, checked_value<float>(), nullptr);
    EXPECT_EQ(filter.GetHighPassFreq(), 200.0f);
    EXPECT_EQ(filter.GetHighPassQ(), 0.707f);
    filter.SetHighPass(checked_value<float>(), checked_value<float>(), nullptr);
    EXPECT_EQ(filter.GetHighPassCoeffs(), Designed(true, 200.0f, 0.707f));

    // The new Q is designed together with the stored 18000 Hz, although no frequency was given.
    filter.SetLowPass(checked_value<float>(), 2.0f, nullptr);
    EXPECT_EQ(filter.GetLowPassFreq(), 18000.0f);
    EXPECT_EQ(filter.GetLowPassCoeffs(), Designed(false, 18000.0f, 2.0f));
}

TEST(SidechainFilter, GivenCoefficientsAreUsedUnchangedAndKeepTheState)
{
    // The fourth value, the divisor, is 2 and not 1, so the values must be stored as given and yet
    // be normalised in use: b0 acts as 0.25.
    const std::vector<double> given = {0.5, 0.25, 0.0, 2.0, -0.5, 0.1};
    const std::vector<float> in = Noise(400, 5);

    SidechainFilter filter(1, nullptr, kRate);
    filter.SetEnabled(true);
    std::vector<float> out(in.size());
    const float* pIn = in.data();
    float* pOut = out.data();
    filter.Process(200, &pIn, &pOut);
    // The change falls between two Process calls at frame 200, where the reference loads the same
    // values. A cleared state would make the outputs differ from there on.
    filter.SetHighPass(checked_value<float>(), checked_value<float>(), given.data());
    EXPECT_EQ(filter.GetHighPassCoeffs(), given);
    pIn += 200;
    pOut += 200;
    filter.Process(200, &pIn, &pOut);

    ReferenceBiquad h(Designed(true, 50.0f, 0.707f)), l(Designed(false, 18000.0f, 0.707f));
    for (size_t i = 0; i < in.size(); ++i) {
        if (i == 200)
            h.Load(given); // the state runs on
        ASSERT_NEAR(out[i], l.Step(static_cast<float>(h.Step(in[i]))), 1e-5) << i;
    }
}

TEST(SidechainFilter, ReenablingStartsFromSilence)
{
    const std::vector<float> in = Noise(256, 6);
    SidechainFilter fresh(1, nullptr, kRate);
    fresh.SetEnabled(true);
    // The copy is filtered in place and becomes the expected output of a filter that has never
    // run.
    std::vector<float> expected(in);
    float* p = expected.data();
    fresh.Process(256, &p, &p);

    SidechainFilter filter(1, nullptr, kRate);
    filter.SetEnabled(true);
    // Different noise fills the filter's state first, so that anything left of it would alter the
    // output below.
    std::vector<float> warmup = Noise(1000, 7);
    p = warmup.data();
    filter.Process(1000, &p, &p);
    // Switching off and on is enough to clear the state; no Process call is needed in between.
    filter.SetEnabled(false);
    filter.SetEnabled(true);
    std::vector<float> out(in);
    p = out.data();
    filter.Process(256, &p, &p);
    EXPECT_EQ(out, expected);
}

TEST(SidechainFilter, StaticDesignSizesTheVectorToOneSection)
{
    DSP::IIRDesign design(kRate);
    // Starts from vectors that are empty, too short, exact and too long. The filler 9 and the
    // comparison, which includes the size, would reveal leftovers.
    for (size_t uStart : {0u, 3u, 6u, 8u}) {
        SCOPED_TRACE(uStart);
        std::vector<double> c(uStart, 9.0);
        SidechainFilter::DesignHighPass(c, design, 300.0f, 1.0f);
        EXPECT_EQ(c, Designed(true, 300.0f, 1.0f));
        SidechainFilter::DesignLowPass(c, design, 3000.0f, 1.0f);
        EXPECT_EQ(c, Designed(false, 3000.0f, 1.0f));
    }
}

TEST(SidechainFilter, CreateDesignTakesTheSetsCollections)
{
    DSP::IIRDesignSet set;
    const auto p0 = SidechainFilter::CreateDesign(0, &set, kRate);
    const auto p1 = SidechainFilter::CreateDesign(1, &set, kRate);
    // Number 0 stands for the set's primary design and 1 for its secondary one, and the very same
    // object must come back, not an equal copy.
    EXPECT_EQ(p0, set.GetPrimary(kRate));
    EXPECT_EQ(p1, set.GetSecondary(kRate));
    EXPECT_NE(p0, p1);
    // Without a set the call makes a design of its own for the rate, distinct from the one a set
    // holds for it.
    const auto pOwn = SidechainFilter::CreateDesign(0, nullptr, 44100.0f);
    ASSERT_TRUE(pOwn);
    EXPECT_EQ(pOwn->GetSampleRate(), 44100.0f);
    EXPECT_NE(pOwn, set.GetPrimary(44100.0f));
}
