/*
 * Drives the crossover element through its public interface: a test builds it on a counting host,
 * sets values for one of two thread ids, feeds it noise, sines or a constant, and reads the bands
 * back. Expected results come from the input itself (sums, delays) or from the design and response
 * functions called directly on the element's own settings. Changes made for the editor id travel
 * to the processing id as commands, and the command tests pump these before checking the outcome.
 * The element is built on the host's address, so a test declares the host first and destroys it
 * last.
 */
#include "dsp/filters/CrossOver.h"
#include "dsp/filters/CrossOverSetParamsCommand.h"

#include "CrossOverTestHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

using DSP::CrossOver::CrossOver;
using namespace DSP::CrossOver;

namespace {

// The id passed to a getter or setter picks whose copy of a value is meant. A change made with kUI
// shows up under kProc once its command has run.
constexpr DSP::ElementThreadID kProc = 0;
constexpr DSP::ElementThreadID kUI = 1;

// Three cutoffs are passed whatever the band count; N bands use the first N - 1 of them. With two
// bands, for example, the second and third may hold anything, even values out of order.
std::unique_ptr<CrossOver> Make(CrossOverTestHost& host, float fRate, unsigned int uBands, unsigned int uType,
                                std::array<float, 3> cutoffs = {{120.0f, 2000.0f, 10000.0f}}, unsigned int uFlags = 0)
{
    // Channel configuration 1: stereo.
    return std::make_unique<CrossOver>(&host, 1, nullptr, uBands, uType, fRate, cutoffs, true, 4, uFlags);
}

// Runs noise through the element in blocks and keeps every band and the input.
struct Capture
{
    std::vector<float> vInput[2];
    // Indexed channel first, then band, then frame, which is the reverse of the (band, channel)
    // order that GetBandChannel takes.
    std::vector<std::vector<float>> vBands[2];
};

// Process gets writable pointers, so it works on copies and the noise in vInput stays untouched
// for later comparison. The caller may pass a block that does not divide the total.
Capture RunNoise(CrossOver& x, uint32_t uTotal, uint32_t uBlock, uint32_t uSeed = 3)
{
    Capture r;
    // A fixed seed gives the same noise on every run, so a failing frame number can be reproduced.
    std::mt19937 rng(uSeed);
    std::uniform_real_distribution<float> dist(-0.5f, 0.5f);
    for (int c = 0; c < 2; ++c) {
        r.vInput[c].resize(uTotal);
        for (float& f : r.vInput[c])
            f = dist(rng);
        // Four bands are kept even when the element has fewer, which lets a test check that the
        // surplus ones are silent.
        r.vBands[c].assign(4, std::vector<float>(uTotal, 0.0f));
    }
    std::vector<float> l(uBlock), rr(uBlock);
    for (uint32_t uPos = 0; uPos < uTotal; uPos += uBlock) {
        // The last block may be short: 8192 frames in blocks of 500 make 16 full blocks and one of
        // 192.
        const uint32_t n = std::min(uBlock, uTotal - uPos);
        std::copy(r.vInput[0].begin() + uPos, r.vInput[0].begin() + uPos + n, l.begin());
        std::copy(r.vInput[1].begin() + uPos, r.vInput[1].begin() + uPos + n, rr.begin());
        float* ch[2] = {l.data(), rr.data()};
        x.Process(n, ch);
        // The bands have to be fetched inside the loop, since GetBandChannel gives the block just
        // processed, starting at its frame 0.
        for (uint32_t b = 0; b < 4; ++b)
            for (int c = 0; c < 2; ++c)
                std::copy(x.GetBandChannel(b, uint32_t(c)), x.GetBandChannel(b, uint32_t(c)) + n,
                          r.vBands[c][b].begin() + uPos);
    }
    return r;
}

// Least-squares amplitude of a sine of frequency f in v[from, end).
double Amplitude(const std::vector<float>& v, size_t uFrom, double f, double fRate)
{
    double ss = 0, sc = 0, cc = 0, ys = 0, yc = 0;
    for (size_t i = uFrom; i < v.size(); ++i) {
        const double s = std::sin(2.0 * M_PI * f * double(i) / fRate), c = std::cos(2.0 * M_PI * f * double(i) / fRate);
        ss += s * s;
        sc += s * c;
        cc += c * c;
        ys += v[i] * s;
        yc += v[i] * c;
    }
    // Over many periods sc is close to 0 and ss and cc are close to half the frame count, so det
    // is large. At 0 Hz or half the rate the sine is zero at every sample, det vanishes and the
    // result is meaningless.
    const double det = ss * cc - sc * sc;
    const double a = (ys * cc - yc * sc) / det, b = (yc * ss - ys * sc) / det;
    return std::sqrt(a * a + b * b);
}

} // namespace

TEST(CrossOver, LatencyCrossfadeAndBandCounts)
{
    for (float fRate : {44100.0f, 48000.0f, 96000.0f}) {
        SCOPED_TRACE(fRate);
        CrossOverTestHost host;
        auto x = Make(host, fRate, 3, CrossOver::kAnalog);
        // The fade is 64 frames at 44100 Hz and scales with the rate, rounded to the nearest
        // frame: 48000 Hz gives 69.66, so 70, and 96000 Hz gives 139.32, so 139.
        EXPECT_EQ(x->GetCrossfadeLength(), uint32_t(fRate * 64.0f / 44100.0f + 0.5f));
        EXPECT_EQ(x->GetLatency(kProc), 0u);
        EXPECT_EQ(x->GetEffectiveBandCount(), 3u);

        x->SetEnumParam(kProc, CrossOver::kType, CrossOver::kDigital);
        // The Digital latency is a fixed number of frames for a given buffer size, the same at all
        // three rates.
        EXPECT_EQ(x->GetLatency(kProc), 1534u);
        x->SetEnumParam(kProc, CrossOver::kBufferSize, 6);
        EXPECT_EQ(x->GetLatency(kProc), 8702u);
        x->SetEnumParam(kProc, CrossOver::kBufferSize, 0);
        EXPECT_EQ(x->GetLatency(kProc), 638u);

        x->SetEnumParam(kProc, CrossOver::kType, CrossOver::kHybrid);
        // The Hybrid latency grows with the rate instead. Its lower bound of 8 ms is 353 frames at
        // 44100 Hz and 768 at 96000 Hz.
        EXPECT_GE(x->GetLatency(kProc), uint32_t(std::lround(0.008 * fRate)));
        EXPECT_GT(host.m_uLatencyReports, 0u);

        // One band: no latency whatever the type.
        x->SetEnumParam(kProc, CrossOver::kBandCount, 1);
        for (unsigned int uType : {0u, 1u, 2u}) {
            x->SetEnumParam(kProc, CrossOver::kType, uType);
            EXPECT_EQ(x->GetLatency(kProc), 0u) << uType;
        }
    }
}

TEST(CrossOver, EffectiveBandCountFollowsCutoffs)
{
    struct Case { float fRate; unsigned int uBands; std::array<float, 3> cutoffs; uint32_t E; };
    // In the first case 500 is above 200, so the order is broken and one band remains. In the
    // second 18000 lies above half of 32000, which costs the top band. In the last the cutoffs
    // descend too, but two bands use just the first, so both survive.
    const Case cases[] = {
        {44100.0f, 3, {{500.0f, 200.0f, 8000.0f}}, 1},
        {32000.0f, 4, {{120.0f, 2000.0f, 18000.0f}}, 3},
        {48000.0f, 4, {{120.0f, 2000.0f, 10000.0f}}, 4},
        {48000.0f, 2, {{500.0f, 200.0f, 100.0f}}, 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.fRate << " Hz, " << k.uBands << " bands");
        CrossOverTestHost host;
        auto x = Make(host, k.fRate, k.uBands, CrossOver::kAnalog, k.cutoffs);
        EXPECT_EQ(x->GetEffectiveBandCount(), k.E);
        // Losing a top band does not make the cutoffs invalid: the 32000 Hz case still counts as
        // valid with three of its four bands left.
        EXPECT_EQ(x->CutoffsValid(kProc), k.E > 1 || k.uBands == 1);
        Capture r = RunNoise(*x, 2048, 512);
        // Bands from the effective count upwards must be exactly zero, not merely quiet.
        for (uint32_t b = k.E; b < 4; ++b)
            for (float v : r.vBands[0][b])
                ASSERT_EQ(v, 0.0f) << "band " << b;
        // A single remaining band is the input itself, without delay. The tolerance leaves room
        // for offsets around 1e-10, like those modelled in AnalogBandsEqualPlainCascades.
        if (k.E == 1) {
            for (size_t i = 0; i < 2048; ++i)
                ASSERT_NEAR(r.vBands[1][0][i], r.vInput[1][i], 1e-9f);
        }
    }
}

// Digital and Hybrid bands add up to the input delayed by the reported
// latency, for any block pattern.
TEST(CrossOver, DigitalAndHybridBandsSumToDelayedInput)
{
    struct Case { float fRate; unsigned int uType, uBands, uBufferSize; uint32_t uBlock; };
    const Case cases[] = {
        {44100.0f, CrossOver::kDigital, 3, 3, 512}, {48000.0f, CrossOver::kDigital, 4, 1, 300},
        {96000.0f, CrossOver::kDigital, 2, 0, 64},  {44100.0f, CrossOver::kHybrid, 3, 3, 512},
        {48000.0f, CrossOver::kHybrid, 4, 3, 333},  {96000.0f, CrossOver::kHybrid, 2, 3, 1024},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.fRate << " Hz, type " << k.uType << ", " << k.uBands << " bands");
        CrossOverTestHost host;
        auto x = Make(host, k.fRate, k.uBands, k.uType);
        x->SetEnumParam(kProc, CrossOver::kBufferSize, k.uBufferSize);
        // Read after the buffer size is set, because that setting changes the latency.
        const uint32_t uLatency = x->GetLatency(kProc);
        ASSERT_GT(uLatency, 0u);
        // The extra 6000 frames make sure that real signal is compared, and not just the silence
        // before the delayed input arrives.
        const uint32_t uTotal = uLatency + 6000;
        Capture r = RunNoise(*x, uTotal, k.uBlock);
        for (int c = 0; c < 2; ++c)
            for (uint32_t i = 0; i < uTotal; ++i) {
                float fSum = 0.0f;
                for (uint32_t b = 0; b < k.uBands; ++b)
                    fSum += r.vBands[c][b][i];
                // Until the latency has passed, the sum has to be silent; from then on it is the
                // input, frame for frame.
                const float fExpected = i >= uLatency ? r.vInput[c][i - uLatency] : 0.0f;
                ASSERT_NEAR(fSum, fExpected, 1e-4f) << "channel " << c << " frame " << i;
            }
        // The bands really split: each carries a part of the signal.
        for (uint32_t b = 0; b < k.uBands; ++b) {
            // The sum alone would also pass if one band carried everything. Noise in +-0.5 has a
            // mean square of 1/12, so 6000 frames hold an energy of about 500, and even a band
            // below 120 Hz at 48000 Hz gets roughly 2.5 of it.
            double dEnergy = 0.0;
            for (float v : r.vBands[0][b])
                dEnergy += double(v) * v;
            EXPECT_GT(dEnergy, 0.1) << "band " << b;
        }
    }
}

// Each Analog band is the designed magnitude times its applied gain; two
// bands add up flat.
TEST(CrossOver, AnalogBandsMatchTheirDesign)
{
    for (float fRate : {44100.0f, 96000.0f}) {
        SCOPED_TRACE(fRate);
        for (double f : {60.0, 120.0, 700.0, 2000.0, 9000.0}) {
            SCOPED_TRACE(f);
            CrossOverTestHost host;
            auto x = Make(host, fRate, 3, CrossOver::kAnalog);
            auto two = Make(host, fRate, 2, CrossOver::kAnalog, {{1000.0f, 2000.0f, 10000.0f}});
            // One second of signal, of which the second half is measured. Even 60 Hz then has half
            // a second to settle and 30 periods to be fitted.
            const uint32_t uTotal = uint32_t(fRate);
            std::vector<float> vIn(uTotal);
            for (uint32_t i = 0; i < uTotal; ++i)
                vIn[i] = float(0.5 * std::sin(2.0 * M_PI * f * double(i) / fRate));
            std::vector<std::vector<float>> vBands(3, std::vector<float>(uTotal)), vTwo(2, std::vector<float>(uTotal));
            std::vector<float> l(1024), r(1024), l2(1024), r2(1024);
            for (uint32_t uPos = 0; uPos < uTotal; uPos += 1024) {
                const uint32_t n = std::min(1024u, uTotal - uPos);
                std::copy(vIn.begin() + uPos, vIn.begin() + uPos + n, l.begin());
                std::copy(vIn.begin() + uPos, vIn.begin() + uPos + n, r.begin());
                // Process may write to its buffers, so the second element needs its own copy,
                // taken before the first one runs.
                std::copy(l.begin(), l.end(), l2.begin());
                std::copy(r.begin(), r.end(), r2.begin());
                float* ch[2] = {l.data(), r.data()};
                float* ch2[2] = {l2.data(), r2.data()};
                x->Process(n, ch);
                two->Process(n, ch2);
                for (uint32_t b = 0; b < 3; ++b)
                    std::copy(x->GetBandChannel(b, 0), x->GetBandChannel(b, 0) + n, vBands[b].begin() + uPos);
                // Channel 1 is read here and channel 0 above, so both channels get covered
                // although they carry the same sine.
                for (uint32_t b = 0; b < 2; ++b)
                    std::copy(two->GetBandChannel(b, 1), two->GetBandChannel(b, 1) + n, vTwo[b].begin() + uPos);
            }
            // The reference is designed from the element's own settings, so this part checks the
            // filtering against the design, not the design itself. The flat sum below does not
            // depend on DesignAnalog.
            const CrossOverSettings s = x->GetSettings(kProc);
            AnalogDesign d;
            DesignAnalog(s, d);
            const double w = 2.0 * M_PI * f / fRate;
            for (uint32_t b = 0; b < 3; ++b) {
                const double dExpected = 0.5 * AnalogBandMagnitude(d.bands[b], w) * d.appliedGain[b];
                // The allowance is 0.1 percent plus a floor of 1e-4. A band at the full 0.5 may be
                // off by 0.0006, while a band with almost no signal is held to the floor.
                EXPECT_NEAR(Amplitude(vBands[b], uTotal / 2, f, fRate), dExpected, 1e-4 + 1e-3 * dExpected)
                    << "band " << b;
            }
            // The bands are added sample by sample before measuring, since they may differ in
            // phase and their amplitudes would not simply add. The 0.01 dB limit is about 0.1
            // percent.
            std::vector<float> vSum(uTotal);
            for (uint32_t i = 0; i < uTotal; ++i)
                vSum[i] = vTwo[0][i] + vTwo[1][i];
            EXPECT_NEAR(20.0 * std::log10(Amplitude(vSum, uTotal / 2, f, fRate) / 0.5), 0.0, 0.01);
        }
    }
}

// The Analog bands sample for sample against plain loops: the input's and
// the bands' +-1e-10 square waves, each band's first two sections in double,
// its gain, and the middle bands' second two sections. Blocks longer than
// the offsets' period and odd ones carry the states and phases over.
TEST(CrossOver, AnalogBandsEqualPlainCascades)
{
    // Two second-order sections in series, with six coefficients each. The state is double, while
    // input and output are float, and this rounding is part of the result being compared. t[3] is
    // not read, so the coefficients have to be scaled for a value of one there.
    struct Cascade {
        const double* c;
        double s[2][2] = {{0.0, 0.0}, {0.0, 0.0}};
        float Run(float fIn)
        {
            double x = fIn;
            for (int k = 0; k < 2; ++k) {
                const double* t = c + 6 * k;
                const double y = t[0] * x + s[k][0];
                // s[k][0] must be updated first, because it needs s[k][1] from the previous
                // sample.
                s[k][0] = t[1] * x + s[k][1] - t[4] * y;
                s[k][1] = t[2] * x - t[5] * y;
                x = y;
            }
            return float(x);
        }
    };
    // A square wave with a period of 256 samples: indices 0 to 127 give plus, 128 to 255 minus,
    // and 256 starts again with plus. It takes the running position, not the index within a block.
    auto Offset = [](uint32_t i, float fAmount) { return (i & 255) < 128 ? fAmount : -fAmount; };
    for (uint32_t uBands : {2u, 3u, 4u}) {
        SCOPED_TRACE(uBands);
        CrossOverTestHost host;
        auto x = Make(host, 48000.0f, uBands, CrossOver::kAnalog);
        AnalogDesign d;
        DesignAnalog(x->GetSettings(kProc), d);
        // Every band and channel needs its own state, kept across the blocks below. A shared one
        // would mix their histories.
        Cascade first[4][2], second[4][2];
        for (uint32_t b = 0; b < uBands; ++b)
            for (int c = 0; c < 2; ++c) {
                first[b][c].c = d.bands[b].c.data();
                // The second pair of sections starts after the first pair's 2 * 6 coefficients.
                second[b][c].c = d.bands[b].c.data() + 12;
            }
        std::mt19937 rng(uBands);
        std::uniform_real_distribution<float> dist(-0.5f, 0.5f);
        uint32_t uPos = 0;
        // 333, 600 and 512 exceed the offsets' period of 256, while 1, 37 and 17 leave the next
        // block starting in the middle of it.
        for (uint32_t n : {1u, 37u, 64u, 333u, 600u, 17u, 512u}) {
            std::vector<float> in[2] = {std::vector<float>(n), std::vector<float>(n)};
            for (auto& v : in)
                for (float& f : v)
                    f = dist(rng);
            std::vector<float> l = in[0], r = in[1];
            float* ch[2] = {l.data(), r.data()};
            x->Process(n, ch);
            for (uint32_t b = 0; b < uBands; ++b)
                for (int c = 0; c < 2; ++c) {
                    const float* pBand = x->GetBandChannel(b, uint32_t(c));
                    for (uint32_t i = 0; i < n; ++i) {
                        // The input offset depends on the channel, 1e-10 for channel 0 and 2e-10
                        // for channel 1. The band offset added after the first two sections is the
                        // same for both.
                        const float fIn = in[c][i] + Offset(uPos + i, 1e-10f * float(1 + c));
                        float f = (first[b][c].Run(fIn) + Offset(uPos + i, 1e-10f)) * d.appliedGain[b];
                        // Only bands with a neighbour on both sides run the second pair: none of
                        // two, band 1 of three, bands 1 and 2 of four.
                        if (b > 0 && b + 1 < uBands)
                            f = second[b][c].Run(f);
                        // The comparison is exact, so the order of the float operations above
                        // matters: offset after the first pair, then gain, then the second pair.
                        ASSERT_EQ(pBand[i], f) << "band " << b << " channel " << c << " sample " << uPos + i;
                    }
                }
            uPos += n;
        }
    }
}

// Moving a cutoff crossfades to the redesigned set: the output changes
// smoothly, without the jump a set starting from silence would cause.
TEST(CrossOver, CutoffMoveIsCrossfaded)
{
    CrossOverTestHost host;
    auto x = Make(host, 48000.0f, 2, CrossOver::kAnalog, {{1000.0f, 2000.0f, 10000.0f}});
    std::vector<float> l(4800, 0.5f), r(4800, 0.5f);
    float* ch[2] = {l.data(), r.data()};
    // A constant input for 0.1 s lets the low-pass settle at 0.5, so any later movement comes from
    // the cutoff change.
    x->Process(4800, ch);
    const float fBefore = x->GetBandChannel(0, 0)[4799];
    ASSERT_NEAR(fBefore, 0.5f, 1e-3f);
    x->SetFloatParam(kProc, CrossOver::kCutoff1, 1200.0f);
    // Process had write access to the buffers, so the constant is put back before the next call.
    std::fill(l.begin(), l.end(), 0.5f);
    std::fill(r.begin(), r.end(), 0.5f);
    // At 48000 Hz the fade lasts 70 frames by the formula in the first test, so all 64 frames
    // checked here lie inside it.
    x->Process(64, ch);
    // Without the fade the new low-pass would start from zero.
    const float* pLow = x->GetBandChannel(0, 0);
    // Catches a jump at the block border, which the loop below cannot see because it compares
    // neighbours within the block.
    EXPECT_NEAR(pLow[0], 0.5f, 1e-3f);
    for (uint32_t i = 1; i < 64; ++i)
        EXPECT_LT(std::fabs(pLow[i] - pLow[i - 1]), 0.05f) << i;
    EXPECT_NEAR(x->GetFloatParam(kProc, CrossOver::kCutoff1), 1200.0f, 0.0f);
}

TEST(CrossOver, WithdrawnTypesRunAsAnalog)
{
    CrossOverTestHost host;
    auto x = Make(host, 44100.0f, 3, CrossOver::kDigital, {{120.0f, 2000.0f, 10000.0f}},
                  CrossOver::kDigitalWithdrawn | CrossOver::kHybridWithdrawn);
    // Zero latency is the sign that Analog is running: with three bands, Digital and Hybrid both
    // report a delay.
    EXPECT_EQ(x->GetLatency(kProc), 0u);
    x->SetEnumParam(kProc, CrossOver::kType, CrossOver::kHybrid);
    EXPECT_EQ(x->GetLatency(kProc), 0u);
    Capture r = RunNoise(*x, 4096, 512);
    double dEnergy = 0.0;
    for (float v : r.vBands[0][2])
        dEnergy += double(v) * v;
    EXPECT_GT(dEnergy, 1.0);
}

// Nothing draws the curves at construction: the first read does, from the
// editor-side values of that moment, as a redraw would have.
TEST(CrossOver, FirstReadDrawsTheCurves)
{
    CrossOverTestHost host;
    auto x = Make(host, 48000.0f, 3, CrossOver::kAnalog);
    // Set after construction and before the first read, so curves drawn too early would show 120
    // Hz instead of 150.
    x->SetFloatParam(kUI, CrossOver::kCutoff1, 150.0f);
    std::vector<float> vCurve;
    x->GetBandResponse(1, vCurve);
    ASSERT_EQ(vCurve.size(), 1024u);
    AnalogDesign d;
    DesignAnalog(x->GetSettings(kUI), d);
    // No frequencies have been set, and the expected curve in that state has 1024 points, all at 0
    // Hz.
    const std::vector<float> vFreqs(1024, 0.0f);
    std::vector<float> vExpected(1024);
    ComputeAnalogResponse(d.bands[1], d.displayGain[1], 48000.0f, vFreqs.data(), 1024, vExpected.data());
    EXPECT_EQ(vCurve, vExpected);
}

TEST(CrossOver, ResponseCurves)
{
    CrossOverTestHost host;
    auto x = Make(host, 48000.0f, 3, CrossOver::kAnalog);
    // More frequencies than the curves hold are cut at 1024.
    std::vector<float> vFreqs(3000);
    for (size_t i = 0; i < vFreqs.size(); ++i)
        vFreqs[i] = 20.0f + float(i) * 6.0f;
    x->SetFloatParam(kUI, CrossOver::kCutoff1, 150.0f);
    x->SetResponseFrequencies(kUI, vFreqs);
    std::vector<float> vCurve;
    x->GetBandResponse(0, vCurve);
    ASSERT_EQ(vCurve.size(), 1024u);
    AnalogDesign d;
    DesignAnalog(x->GetSettings(kUI), d);
    std::vector<float> vExpected(1024);
    ComputeAnalogResponse(d.bands[0], d.displayGain[0], 48000.0f, vFreqs.data(), 1024, vExpected.data());
    for (size_t i = 0; i < 1024; ++i)
        ASSERT_FLOAT_EQ(vCurve[i], vExpected[i]) << i;
    // The curves are in dB, and the first point is at 20 Hz, far below the 150 Hz cutoff, so band
    // 0 passes it at full level.
    EXPECT_NEAR(vCurve[0], 0.0f, 0.01f);

    // Digital curves come from the band impulses: band 0 passes low frequencies.
    x->SetEnumParam(kUI, CrossOver::kType, CrossOver::kDigital);
    x->UpdateUIFromProcessing();
    x->GetBandResponse(0, vCurve);
    EXPECT_NEAR(vCurve[0], 0.0f, 0.1f);
    x->GetBandResponse(2, vCurve);
    EXPECT_LT(vCurve[0], -40.0f);
    // An index that is no band empties the vector, even though it still held the previous curve.
    x->GetBandResponse(7, vCurve);
    EXPECT_TRUE(vCurve.empty());

    // Frequencies that are not usable are drawn at 0 Hz, without harm.
    x->SetResponseFrequencies(kUI, {NAN, -5.0f, INFINITY, 1000.0f});
    x->GetBandResponse(0, vCurve);
    ASSERT_EQ(vCurve.size(), 4u);
    for (float v : vCurve)
        EXPECT_TRUE(std::isfinite(v));
}

TEST(CrossOver, CopyParams)
{
    CrossOverTestHost host;
    auto a = Make(host, 48000.0f, 3, CrossOver::kAnalog);
    auto b = Make(host, 48000.0f, 2, CrossOver::kHybrid, {{300.0f, 3000.0f, 12000.0f}});
    // Band 3 does not exist in a two-band element, yet its mute value has to be copied as well.
    b->SetBoolParam(kProc, CrossOver::kMute1 + 3, true);
    b->SetFloatParam(kProc, CrossOver::kQ, 12.0f);
    // The first element is the destination and the last one the source.
    CrossOver::CopyParams(*a, kProc, *b);
    EXPECT_EQ(a->GetEnumParam(kProc, CrossOver::kType), unsigned(CrossOver::kHybrid));
    EXPECT_EQ(a->GetEnumParam(kProc, CrossOver::kBandCount), 2u);
    EXPECT_FLOAT_EQ(a->GetFloatParam(kProc, CrossOver::kCutoff1), 300.0f);
    EXPECT_FLOAT_EQ(a->GetFloatParam(kProc, CrossOver::kQ), 12.0f);
    EXPECT_TRUE(a->GetBoolParam(kProc, CrossOver::kMute1 + 3));
    EXPECT_EQ(a->GetEffectiveBandCount(), 2u);

    // Once the two agree, a change of any one value is still copied.
    enum Kind { kFloat, kBool, kEnum };
    struct Change {
        uint32_t uIndex;
        Kind eKind;
        float fValue;
    };
    // Starting from equal elements, each step changes one value, so a copy that overlooked this
    // value when looking for differences would fail here. Bools and enums travel as floats and are
    // converted back below.
    const Change changes[] = {{CrossOver::kQ, kFloat, 3.0f},          {CrossOver::kCutoff1 + 2, kFloat, 9000.0f},
                              {CrossOver::kBypass1 + 1, kBool, 1.0f}, {CrossOver::kMute1 + 2, kBool, 1.0f},
                              {CrossOver::kType, kEnum, 0.0f},        {CrossOver::kBandCount, kEnum, 4.0f},
                              {CrossOver::kBufferSize, kEnum, 5.0f}};
    for (const Change& change : changes) {
        SCOPED_TRACE(change.uIndex);
        if (change.eKind == kEnum)
            b->SetEnumParam(kProc, change.uIndex, unsigned(change.fValue));
        else if (change.eKind == kBool)
            b->SetBoolParam(kProc, change.uIndex, change.fValue != 0.0f);
        else
            b->SetFloatParam(kProc, change.uIndex, change.fValue);
        CrossOver::CopyParams(*a, kProc, *b);
        if (change.eKind == kEnum)
            EXPECT_EQ(a->GetEnumParam(kProc, change.uIndex), unsigned(change.fValue));
        else if (change.eKind == kBool)
            EXPECT_EQ(a->GetBoolParam(kProc, change.uIndex), change.fValue != 0.0f);
        else
            EXPECT_FLOAT_EQ(a->GetFloatParam(kProc, change.uIndex), change.fValue);
    }
}

// --- set-parameters commands ---------------------------------------------------


TEST(CrossOverCommand, EditorChangeIsDesignedAndInstalled)
{
    CrossOverTestHost host;
    auto x = Make(host, 48000.0f, 3, CrossOver::kHybrid);
    std::vector<float> vFreqs = {50.0f, 500.0f, 5000.0f};
    x->SetResponseFrequencies(kUI, vFreqs);
    // Earlier calls may already have reported a latency, so the count is compared with this
    // starting value: one change has to give exactly one report.
    const uint32_t uReports = host.m_uLatencyReports;
    x->SetFloatParam(kUI, CrossOver::kCutoff1 + 1, 4000.0f);
    // The host is idle, so the command ran at once.
    EXPECT_FLOAT_EQ(x->GetFloatParam(kProc, CrossOver::kCutoff1 + 1), 4000.0f);
    EXPECT_EQ(host.m_uLatencyReports, uReports + 1);
    for (uint32_t uIndex = 0; uIndex < CrossOver::kParamCount; ++uIndex)
        EXPECT_FALSE(x->HasPendingChange(uIndex)) << uIndex;
    // The values already arrived when the command ran; pumping finishes it on the editor side,
    // after which none may be in flight.
    x->PumpUICommands();
    EXPECT_EQ(host.InFlight(), 0u);

    // The curves are the Hybrid responses of the new setting.
    const CrossOverSettings s = x->GetSettings(kUI);
    HybridDesign d;
    DesignHybrid(s, 3, d);
    std::vector<std::vector<float>> vExpected(3, std::vector<float>(3));
    float* ppCurves[3] = {vExpected[0].data(), vExpected[1].data(), vExpected[2].data()};
    ComputeHybridResponse(3, d, 48000.0f, vFreqs.data(), 3, ppCurves);
    for (uint32_t b = 0; b < 3; ++b) {
        std::vector<float> vCurve;
        x->GetBandResponse(b, vCurve);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(vCurve[i], vExpected[b][i]) << b;
    }
    // The installed Hybrid split is the new design: the latency follows it.
    EXPECT_EQ(x->GetLatency(kProc), uint32_t(d.alignment[0] + d.padding[0] + d.downstream[0]));

    // Processing after the change still recombines exactly.
    Capture r = RunNoise(*x, 8192, 500);
    const uint32_t uLatency = x->GetLatency(kProc);
    // Starting at 4000 skips the beginning and keeps i - uLatency from wrapping below zero, which
    // holds as long as the latency is at most 4000 frames.
    for (uint32_t i = 4000; i < 8192; ++i)
        ASSERT_NEAR(r.vBands[0][0][i] + r.vBands[0][1][i] + r.vBands[0][2][i], r.vInput[0][i - uLatency], 1e-5f);
}

TEST(CrossOverCommand, SplitAboveHalfTheRateIsSilent)
{
    CrossOverTestHost host;
    auto x = Make(host, 32000.0f, 3, CrossOver::kAnalog);
    x->SetResponseFrequencies(kUI, {100.0f, 1000.0f});
    // Half the rate is 16000 Hz, so the split at 18000 cannot take place and band 2 gets nothing.
    // The third cutoff is not used by three bands. The command is handed over as a raw pointer and
    // not deleted here.
    x->PostCommand(new CrossOverSetParamsCommand(x.get(), 3, {500.0f, 18000.0f, 19000.0f}, CrossOver::kAnalog,
                                                 false, 5.0f));
    x->PumpUICommands();
    EXPECT_EQ(x->GetEffectiveBandCount(), 2u);
    std::vector<float> vCurve;
    x->GetBandResponse(2, vCurve);
    ASSERT_EQ(vCurve.size(), 2u);
    EXPECT_EQ(vCurve[0], kSilentDb);
    EXPECT_EQ(vCurve[1], kSilentDb);
    x->GetBandResponse(0, vCurve);
    EXPECT_NEAR(vCurve[0], 0.0f, 0.1f);
}

TEST(CrossOverCommand, BandCountChangeSortsCutoffs)
{
    CrossOverTestHost host;
    auto x = Make(host, 44100.0f, 4, CrossOver::kAnalog, {{3000.0f, 500.0f, 10000.0f}});
    EXPECT_EQ(x->GetEffectiveBandCount(), 1u);
    // Three bands use two cutoffs, so 3000 and 500 are swapped and the single effective band
    // becomes three.
    x->SetEnumParam(kUI, CrossOver::kBandCount, 3);
    x->PumpUICommands();
    EXPECT_FLOAT_EQ(x->GetFloatParam(kUI, CrossOver::kCutoff1), 500.0f);
    EXPECT_FLOAT_EQ(x->GetFloatParam(kUI, CrossOver::kCutoff1 + 1), 3000.0f);
    EXPECT_FLOAT_EQ(x->GetFloatParam(kProc, CrossOver::kCutoff1), 500.0f);
    EXPECT_EQ(x->GetEffectiveBandCount(), 3u);
    // Two bands: only the first cutoff is in use, so nothing is sorted.
    x->SetFloatParam(kUI, CrossOver::kCutoff1 + 1, 200.0f);
    x->SetEnumParam(kUI, CrossOver::kBandCount, 2);
    x->PumpUICommands();
    EXPECT_FLOAT_EQ(x->GetFloatParam(kProc, CrossOver::kCutoff1 + 1), 200.0f);
    EXPECT_EQ(x->GetEffectiveBandCount(), 2u);
}

TEST(CrossOverCommand, SharedCommandTakesMissingValuesFromTheFirst)
{
    CrossOverTestHost host;
    auto a = Make(host, 48000.0f, 3, CrossOver::kDigital, {{200.0f, 3000.0f, 9000.0f}});
    auto b = Make(host, 48000.0f, 2, CrossOver::kAnalog, {{1000.0f, 4000.0f, 12000.0f}});
    a->SetFloatParam(kUI, CrossOver::kQ, 11.0f);
    a->PumpUICommands();
    b->SetResponseFrequencies(kUI, {100.0f, 5000.0f, 15000.0f});
    std::vector<float> vCurve;
    b->GetBandResponse(3, vCurve);
    // Band 3 of b starts near 0 dB at 5000 Hz, so its drop below -40 dB further down proves that
    // the command redrew b's curves too.
    ASSERT_GT(vCurve[1], -1.0f);
    std::vector<CrossOver*> vList = {a.get(), b.get()};
    // The band count is the one value given. Type, Q and cutoffs are left empty and come from a,
    // the first in the list, so b turns Digital with a Q of 11 and a third cutoff of 9000.
    a->PostCommand(new SharedCrossOverSetParamsCommand(vList, checked_value<unsigned>(4u), {},
                                                       checked_value<unsigned>(), checked_value<float>(), true));
    a->PumpUICommands();
    for (CrossOver* p : vList) {
        EXPECT_EQ(p->GetEnumParam(kProc, CrossOver::kBandCount), 4u);
        EXPECT_EQ(p->GetEnumParam(kProc, CrossOver::kType), unsigned(CrossOver::kDigital));
        EXPECT_FLOAT_EQ(p->GetFloatParam(kProc, CrossOver::kQ), 11.0f);
        EXPECT_FLOAT_EQ(p->GetFloatParam(kProc, CrossOver::kCutoff1 + 2), 9000.0f);
        EXPECT_EQ(p->GetEnumParam(kUI, CrossOver::kBandCount), 4u);
        EXPECT_EQ(p->GetEffectiveBandCount(), 4u);
        EXPECT_EQ(p->GetLatency(kProc), 1534u);
        for (uint32_t uIndex = 0; uIndex < CrossOver::kParamCount; ++uIndex)
            EXPECT_FALSE(p->HasPendingChange(uIndex));
    }
    // Every element of the list draws the Digital curves of the first's design.
    b->GetBandResponse(2, vCurve);
    // Index 1 is 5000 Hz, inside band 2 between 3000 and 9000, and index 2 is 15000 Hz, which
    // belongs to band 3.
    EXPECT_NEAR(vCurve[1], 0.0f, 0.5f);
    EXPECT_LT(vCurve[2], -40.0f);
    b->GetBandResponse(3, vCurve);
    EXPECT_LT(vCurve[1], -40.0f);
    EXPECT_NEAR(vCurve[2], 0.0f, 0.5f);
    // An empty list does nothing.
    a->PostCommand(new SharedCrossOverSetParamsCommand({}, checked_value<unsigned>(2u), {}, checked_value<unsigned>(),
                                                       checked_value<float>(), true));
    a->PumpUICommands();
    EXPECT_EQ(a->GetEnumParam(kProc, CrossOver::kBandCount), 4u);
}
