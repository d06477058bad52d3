/*
 * Checks the vowel filters from their parameter mapping down to the coefficients of single bands.
 * Some tests call the static functions directly and compare with values worked out by hand; others
 * run a configured filter node over blocks of 50 samples and look at the output. Between them they
 * cover clamped input, exact silence, bands that would lie above half the sample rate, and the
 * rebuilding of the filters when the rate changes.
 */
#include "FilterTestUtil.h"

#include "dsp/filters/FormantFilterBank.h"
#include "dsp/filters/VowelFilter.h"

#include <gtest/gtest.h>

#include <cfloat>

using namespace DSP::ScrallShared::Filter;
using namespace FilterTest;

TEST(VocalFormant, FrequencyMapsOntoTheVowelPositions)
{
    // The range from 20 to 20000 maps linearly onto 0 to 9: (10010 - 20) / 19980 * 9 = 4.5. Values
    // outside are clamped to the nearer end, and NaN has to give 0 because it would otherwise
    // spread into the coefficients.
    const struct { float fFrequency, fVowel; } kCases[] = {
        {0.0f, 0.0f}, {20.0f, 0.0f}, {10010.0f, 4.5f}, {20000.0f, 9.0f}, {30000.0f, 9.0f}, {NAN, 0.0f},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.fFrequency);
        EXPECT_FLOAT_EQ(VocalFormant::VowelFromFrequency(c.fFrequency), c.fVowel);
    }
}

TEST(VocalFormant, OutputLevels)
{
    // Each type has its own base level, -18 dB for 22 and -30 dB for 21, and the second argument
    // is added in dB: -18 + 6 = -12. The result is an amplitude factor, hence the division by 20.
    EXPECT_NEAR(VocalFormant::OutputLevel(22, 0.0f), std::pow(10.0, -18.0 / 20.0), 1e-7);
    EXPECT_NEAR(VocalFormant::OutputLevel(21, 0.0f), std::pow(10.0, -30.0 / 20.0), 1e-8);
    EXPECT_NEAR(VocalFormant::OutputLevel(22, 6.0f), std::pow(10.0, -12.0 / 20.0), 1e-7);
    // Far down, the level must be exactly zero and not merely tiny, which is why this compares
    // without a tolerance.
    EXPECT_EQ(VocalFormant::OutputLevel(22, -401.0f), 0.0f);

    std::unique_ptr<FilterState> m = MakeConfigured(22, 44100.0f, 3000.0f, -500.0f, 0.0f, 0.5f);
    std::vector<float> x(500, 0.5f);
    m->Process(50, x.data());
    for (size_t i = 0; i < 50; ++i)
        EXPECT_EQ(x[i], 0.0f);
}

TEST(VocalFormant, ResonanceZeroDoublesTheBandwidths)
{
    for (float fVowel : {0.0f, 3.25f, 9.0f})
    {
        SCOPED_TRACE(fVowel);
        const std::vector<double> wide = VowelFilter::GetSections(0, 44100.0, fVowel, 0.0f);
        const std::vector<double> narrow = VowelFilter::GetSections(0, 44100.0, fVowel, 1.0f);
        // Three sections of six coefficients each make 18; the other set, requested at the end of
        // the test, has ten sections and so 60.
        ASSERT_EQ(wide.size(), 18u);
        // Row 0 (vowel 0): F1 310 Hz, BW1 45 Hz.
        if (fVowel == 0.0f)
        {
            double expected[6];
            // Resonance 0 doubles the row's bandwidth, 2 * 45 = 90 Hz, and resonance 1 keeps it at
            // 45 Hz.
            DSP::FormantFilterBank::ComputeBandSection(expected, 44100.0, 310.0, 90.0);
            for (int i = 0; i < 6; ++i)
                EXPECT_DOUBLE_EQ(wide[i], expected[i]);
            DSP::FormantFilterBank::ComputeBandSection(expected, 44100.0, 310.0, 45.0);
            for (int i = 0; i < 6; ++i)
                EXPECT_DOUBLE_EQ(narrow[i], expected[i]);
        }
        // A wider band is more damped: larger a0 for the same b.
        for (int s = 0; s < 3; ++s)
            EXPECT_GT(wide[6 * s + 3], narrow[6 * s + 3]);
    }
    EXPECT_EQ(VowelFilter::GetSections(1, 44100.0, 0.0f, 1.0f).size(), 60u);
}

TEST(FormantFilterBank, SetBandOutOfRangeChangesNothing)
{
    DSP::FormantFilterBank bank(44100.0, 3);
    // With three bands, index 2 is the last valid one, and 3 is the first that must be ignored.
    bank.SetBand(2, 1000.0, 100.0);
    const std::vector<double> before(bank.GetBandCoefficients(0), bank.GetBandCoefficients(0) + 12);
    bank.SetBand(3, 500.0, 50.0);
    bank.SetBand(99, 500.0, 50.0);
    EXPECT_EQ(before, std::vector<double>(bank.GetBandCoefficients(0), bank.GetBandCoefficients(0) + 12));
    // Without bands the sample passes through unchanged instead of becoming zero.
    DSP::FormantFilterBank empty(44100.0, 0);
    EXPECT_EQ(empty.Process(0.75), 0.75);
}

// The fixed upper bands of "Vocal 1" lie above the Nyquist frequency at low
// rates: they are held below 0.45 times the rate and stay stable.
TEST(FormantFilterBank, BandsAboveNyquistAreHeldBelowIt)
{
    // The limit is 3600 Hz at the first rate and 7200 Hz at the second. 9500 Hz is above both, so
    // its section must equal the one computed at the limit.
    for (double r : {8000.0, 16000.0})
    {
        SCOPED_TRACE(r);
        double held[6], above[6];
        DSP::FormantFilterBank::ComputeBandSection(held, r, 0.45 * r, 4750.0);
        DSP::FormantFilterBank::ComputeBandSection(above, r, 9500.0, 4750.0);
        for (int i = 0; i < 6; ++i)
        {
            EXPECT_TRUE(std::isfinite(above[i]));
            EXPECT_DOUBLE_EQ(above[i], held[i]);
        }
        std::unique_ptr<FilterState> m = MakeConfigured(21, float(r), 10000.0f, 0.0f, 0.0f, 1.0f);
        std::vector<float> x(size_t(r), 0.0f);
        // A repeatable noise-like signal: the remainder runs from 0 to 199, giving values from -1
        // to 0.99.
        for (size_t i = 0; i < x.size(); ++i)
            x[i] = (i * 7919 % 200) / 100.0f - 1.0f;
        // Both buffer lengths are multiples of 50, so the last block ends exactly at the end of
        // the buffer.
        for (size_t i = 0; i < x.size(); i += 50)
            m->Process(50, x.data() + i);
        for (float v : x)
            ASSERT_TRUE(std::isfinite(v) && std::fabs(v) < 100.0f) << v;
    }
}

TEST(VocalFormant, NewRateRebuildsTheVowelFiltersZeroed)
{
    std::unique_ptr<FilterState> m = MakeConfigured(22, 44100.0f, 5000.0f, 0.0f, 0.0f, 0.8f);
    std::vector<float> x(50, 0.9f);
    // Leaves sound in the filter memory, so that the silence check at the end would notice state
    // carried over the rate change.
    m->Process(50, x.data());
    VocalFormant& v = static_cast<VocalFormant&>(*m);
    m->SetType(22, 48000.0f);
    EXPECT_EQ(v.GetVowelFilter(22)->GetBank().GetSampleRate(), 48000.0);
    // The filter of type 21 must follow the new rate too, although the node is set to 22.
    EXPECT_EQ(v.GetVowelFilter(21)->GetBank().GetSampleRate(), 48000.0);
    // The same call applied the node's vowel and resonance to the new bank.
    EXPECT_FLOAT_EQ(v.GetVowelFilter(22)->GetVowel(), VocalFormant::VowelFromFrequency(5000.0f));
    EXPECT_FLOAT_EQ(v.GetVowelFilter(22)->GetResonance(), 0.8f);
    // Zeroed state: silence in, silence out.
    std::vector<float> y(50, 0.0f);
    m->Process(50, y.data());
    for (float s : y)
        EXPECT_EQ(s, 0.0f);
}
