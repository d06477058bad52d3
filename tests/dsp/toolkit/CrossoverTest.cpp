/*
 * Splits noise into frequency bands and checks that the bands add up to the delayed input, that
 * they follow their filters, and that the filters have the intended shape. A Crossover takes Setup
 * first and then Design, which builds the filters for the channels set up. Process writes a
 * channel's bands one after the other into a buffer of bands times frames samples, and RunBlocks
 * sorts them back into continuous signals per channel and band. Filter history lives in the
 * object, so comparisons need either a fresh one, a Reset or the same blocks fed to both.
 */
#include "dsp/toolkit/Crossover.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <random>
#include <vector>

namespace {

using Channels = std::vector<std::vector<float>>;

// The same seed gives the same samples, so a test can call this again to get its input back. The
// channels are drawn one after another from one generator and therefore differ.
Channels Noise(int32_t iChannels, int32_t iLength, unsigned uSeed)
{
    std::mt19937 rng(uSeed);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    Channels v(static_cast<size_t>(iChannels), std::vector<float>(static_cast<size_t>(iLength)));
    for (auto& ch : v)
        for (float& x : ch)
            x = dist(rng);
    return v;
}

// The pointers hold only as long as the vectors are neither resized nor destroyed.
std::vector<float*> Pointers(Channels& v, size_t uOffset = 0)
{
    std::vector<float*> p;
    for (auto& ch : v)
        p.push_back(ch.data() + uOffset);
    return p;
}

// |H(f)| of an impulse response, evaluated directly.
double ResponseAt(const std::vector<float>& h, double dHz, double dRate)
{
    // Works at any frequency, not just at multiples of rate / length. Taking the magnitude drops
    // the phase of the filter's delay, so the tests can compare plain gains.
    const double kPi = 3.14159265358979323846;
    std::complex<double> X = 0.0;
    for (size_t n = 0; n < h.size(); ++n)
        X += double(h[n]) * std::polar(1.0, -2.0 * kPi * dHz / dRate * double(n));
    return std::abs(X);
}

// Runs the input through in blocks (cycled) and answers each channel's bands
// one after the other: bands[c][f][t].
std::vector<Channels> RunBlocks(Crossover& xo, Channels in, const std::vector<int32_t>& vBlocks, bool bInPlace)
{
    // The crossover comes by reference and keeps its history, so a second call continues where the
    // first ended unless it is reset.
    const int32_t iChannels = int32_t(in.size()), iLength = int32_t(in[0].size());
    const int32_t B = xo.GetBandCount();
    std::vector<Channels> bands(static_cast<size_t>(iChannels), Channels(static_cast<size_t>(B), std::vector<float>(static_cast<size_t>(iLength))));
    int32_t iPos = 0;
    for (size_t b = 0; iPos < iLength; ++b) {
        const int32_t n = std::min(vBlocks[b % vBlocks.size()], iLength - iPos);
        // Each channel needs room for all bands of this block; 77 marks places that were never
        // written. In place, the first n samples carry the input and are overwritten by band 0.
        Channels buf(static_cast<size_t>(iChannels), std::vector<float>(static_cast<size_t>(B) * n, 77.0f));
        for (int32_t c = 0; c < iChannels; ++c)
            std::copy(in[c].begin() + iPos, in[c].begin() + iPos + n, buf[c].begin());
        std::vector<float*> pBuf = Pointers(buf);
        if (bInPlace) {
            xo.Process(pBuf.data(), n, nullptr);
        } else {
            Channels src(static_cast<size_t>(iChannels));
            for (int32_t c = 0; c < iChannels; ++c)
                src[c].assign(in[c].begin() + iPos, in[c].begin() + iPos + n);
            std::vector<float*> pSrc = Pointers(src);
            xo.Process(pSrc.data(), n, pBuf.data());
        }
        // The bands are spaced by the length of this block, not by the announced maximum: with n =
        // 64 band 1 starts at 64, with n = 5 at 5.
        for (int32_t c = 0; c < iChannels; ++c)
            for (int32_t f = 0; f < B; ++f)
                std::copy(buf[c].begin() + f * n, buf[c].begin() + (f + 1) * n, bands[c][f].begin() + iPos);
        iPos += n;
    }
    return bands;
}

// N is the filter length, and vCutoffs holds one value fewer than there are bands. iMaxFrames is
// what Setup is told; vBlocks may go beyond it.
struct SplitCase {
    const char* pName;
    int32_t iBands, N;
    std::vector<float> vCutoffs;
    int32_t iMaxFrames;
    std::vector<int32_t> vBlocks;
    bool bInPlace;
};

} // namespace

TEST(Crossover, OneBandCopiesTheInput)
{
    Crossover xo;
    xo.Setup(2, 48000, 256);
    EXPECT_EQ(xo.GetLatency(), 0);
    // One band needs no cutoffs and no filter, so the latency stays 0, where two bands of this
    // length would have 511.
    xo.Design(1, 1024, {}, true, 48000.0f, 0.5f, 8.0f);
    EXPECT_EQ(xo.GetLatency(), 0);
    Channels in = Noise(2, 300, 1), out(2, std::vector<float>(300));
    std::vector<float*> pIn = Pointers(in), pOut = Pointers(out);
    // 300 frames although Setup was told 256: the copy must not stop at the announced maximum.
    xo.Process(pIn.data(), 300, pOut.data());
    EXPECT_EQ(out, in);
    xo.Process(pIn.data(), 300, nullptr); // in place: nothing to do
    EXPECT_EQ(out, in);
}

TEST(Crossover, BandsSumToTheDelayedInputAndFollowTheirFilters)
{
    const SplitCase cases[] = {
        {"2 bands, blocks of 64", 2, 1024, {1000.0f}, 64, {64}, false},
        {"2 bands, blocks of 1", 2, 1024, {1000.0f}, 1, {1}, false},
        {"3 bands in place, blocks of 512", 3, 2048, {200.0f, 3000.0f}, 512, {512}, true},
        {"3 bands, blocks of 4096", 3, 512, {500.0f, 5000.0f}, 4096, {4096}, false},
        {"4 bands, odd blocks", 4, 1024, {100.0f, 1000.0f, 8000.0f}, 1000, {37, 1000, 5, 333}, true},
        // Blocks beyond the announced maximum grow the buffers between
        // blocks; the delay must stay seamless across the growth.
        {"2 bands, growing blocks", 2, 1024, {2000.0f}, 64, {64, 1000, 64, 4096, 7}, false},
        {"3 bands in place, growing blocks", 3, 256, {300.0f, 4000.0f}, 16, {16, 17, 600, 1}, true},
    };
    for (const SplitCase& tc : cases) {
        SCOPED_TRACE(tc.pName);
        const int32_t iChannels = 2, iLength = 9000;
        Crossover xo;
        xo.Setup(iChannels, 48000, tc.iMaxFrames);
        xo.Design(tc.iBands, tc.N, tc.vCutoffs, true, 48000.0f, 0.5f, 8.0f);
        ASSERT_EQ(xo.GetBandCount(), tc.iBands);
        // The position of the filters' centre tap, 511 for a length of 1024.
        const int32_t iLatency = tc.N / 2 - 1;
        ASSERT_EQ(xo.GetLatency(), iLatency);

        Channels in = Noise(iChannels, iLength, 42);
        std::vector<Channels> bands = RunBlocks(xo, in, tc.vBlocks, tc.bInPlace);

        double dSumError = 0.0, dFilterError = 0.0, dL1 = 0.0;
        const std::vector<float>& h = xo.GetBandImpulse(0);
        ASSERT_EQ(h.size(), static_cast<size_t>(tc.N));
        // Input within -1 and 1 can bring the filter output up to the sum of |h|, so the error
        // allowed for band 0 grows with that sum.
        for (float x : h)
            dL1 += std::fabs(x);
        for (int32_t c = 0; c < iChannels; ++c)
            for (int32_t t = 0; t < iLength; ++t) {
                double dSum = 0.0;
                for (int32_t f = 0; f < tc.iBands; ++f)
                    dSum += bands[c][f][t];
                // Before the delay has passed the bands must cancel to silence.
                const double dDelayed = t >= iLatency ? in[c][t - iLatency] : 0.0;
                dSumError = std::max(dSumError, std::fabs(dSum - dDelayed));
                // Band 0 against a direct convolution with its impulse.
                double dConv = 0.0;
                // The limit k <= t treats the input before time 0 as zeros, matching a crossover
                // without history.
                for (int32_t k = 0; k < tc.N && k <= t; ++k)
                    dConv += double(h[k]) * in[c][t - k];
                dFilterError = std::max(dFilterError, std::fabs(dConv - bands[c][0][t]));
            }
        EXPECT_LT(dSumError, 1e-5);
        EXPECT_LT(dFilterError, 2e-5 * std::max(1.0, dL1));
    }
}

TEST(Crossover, TransitionsFollowTheOverlap)
{
    // Two bands split at 1000 Hz. Overlap 0 stretches the transition to the
    // mid-points (500 to 2000 Hz), 0.5 halves it (707 to 1414 Hz), 1 makes it
    // a hard edge; band 0 falls as 0.5 + 0.5 cos over the ln-frequency span.
    struct Case {
        float fOverlap;
        double dHz, dExpected;
    };
    // Example for overlap 0: 1000 / sqrt(2) = 707 Hz lies a quarter of the way from 500 to 2000 Hz
    // in ln frequency, so band 0 is 0.5 + 0.5 cos(pi / 4) = 0.853553. At 1414 Hz, three quarters
    // of the way, it is 0.146447.
    const double kRoot2 = std::sqrt(2.0);
    const Case cases[] = {
        {0.0f, 300.0, 1.0},           {0.0f, 1000.0 / kRoot2, 0.853553}, {0.0f, 1000.0, 0.5},
        {0.0f, 1000.0 * kRoot2, 0.146447}, {0.0f, 3000.0, 0.0},          {0.5f, 700.0, 1.0},
        {0.5f, 1000.0 / std::pow(2.0, 0.25), 0.853553},                   {0.5f, 1000.0, 0.5},
        {0.5f, 1430.0, 0.0},          {1.0f, 900.0, 1.0},                {1.0f, 1100.0, 0.0},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(testing::Message() << "overlap " << tc.fOverlap << " at " << tc.dHz << " Hz");
        Crossover xo;
        xo.Setup(1, 48000, 256);
        // 8192 taps resolve about 48000 / 8192 = 5.9 Hz, narrow against the transitions tested;
        // the hard edge is read 100 Hz away on either side.
        xo.Design(2, 8192, {1000.0f}, true, 48000.0f, tc.fOverlap, 8.0f);
        EXPECT_NEAR(ResponseAt(xo.GetBandImpulse(0), tc.dHz, 48000.0), tc.dExpected, 0.01);
        // The two bands share the centre tap's delay and are in phase, so their gains add up to 1.
        EXPECT_NEAR(ResponseAt(xo.GetBandImpulse(1), tc.dHz, 48000.0), 1.0 - tc.dExpected, 0.01);
    }
}

TEST(Crossover, BandImpulsesAddUpToTheCentreTap)
{
    Crossover xo;
    xo.Setup(1, 44100, 128);
    xo.Design(3, 1024, {310.0f, 4100.0f}, true, 44100.0f, 0.3f, 6.0f);
    std::vector<double> vSum(1024, 0.0);
    for (int32_t f = 0; f < 3; ++f)
        for (size_t i = 0; i < 1024; ++i)
            vSum[i] += xo.GetBandImpulse(f)[i];
    // Filters that add up to a single 1 at index 511 return the input 511 samples late whatever
    // the cutoffs are. This is what makes the bands sum to the delayed input.
    for (size_t i = 0; i < 1024; ++i)
        EXPECT_NEAR(vSum[i], i == 511 ? 1.0 : 0.0, 1e-5) << i;
    // A band number out of range, on either side, gives an empty impulse.
    EXPECT_TRUE(xo.GetBandImpulse(3).empty());
    EXPECT_TRUE(xo.GetBandImpulse(-1).empty());
}

// The empty band is kept as a silent band 0, so the numbers of the others do not shift.
TEST(Crossover, FirstCutoffAtZeroEmptiesBandZero)
{
    Crossover xo;
    xo.Setup(1, 48000, 256);
    xo.Design(3, 1024, {0.0f, 2000.0f}, true, 48000.0f, 0.5f, 8.0f);
    for (float x : xo.GetBandImpulse(0))
        ASSERT_NEAR(x, 0.0f, 1e-6f);
    // Band 1 reaches down to DC.
    EXPECT_NEAR(ResponseAt(xo.GetBandImpulse(1), 0.0, 48000.0), 1.0, 1e-3);
    EXPECT_NEAR(ResponseAt(xo.GetBandImpulse(1), 20.0, 48000.0), 1.0, 1e-2);

    Channels in = Noise(1, 2048, 9);
    std::vector<Channels> bands = RunBlocks(xo, in, {256}, false);
    // Ten times the limit on the taps, since the errors of many taps add up in the output.
    for (float x : bands[0][0])
        ASSERT_NEAR(x, 0.0f, 1e-5f);
}

TEST(Crossover, RefusedDesignsLeaveItUnchanged)
{
    Crossover xo;
    xo.Setup(1, 48000, 256);
    xo.Design(2, 1024, {1000.0f}, true, 48000.0f, 0.5f, 8.0f);
    // A copy, as a reference into the crossover would change along with it and the comparison
    // would prove nothing.
    const std::vector<float> vBefore = xo.GetBandImpulse(0);
    // The cases ask for 3 bands while 2 are in place, so an accepted design would show in the band
    // count. 2097152 is a power of two, which leaves its size as the only ground for refusal.
    struct Case {
        const char* pName;
        int32_t iBands, N;
        std::vector<float> vCutoffs;
        float fRate;
    } const cases[] = {
        {"length above 1000000", 3, 2097152, {100.0f, 1000.0f}, 48000.0f},
        {"length not a power of two", 3, 1000, {100.0f, 1000.0f}, 48000.0f},
        {"length 1", 3, 1, {100.0f, 1000.0f}, 48000.0f},
        {"too few cutoffs", 3, 512, {100.0f}, 48000.0f},
        {"zero sample rate", 3, 512, {100.0f, 1000.0f}, 0.0f},
        {"NaN sample rate", 3, 512, {100.0f, 1000.0f}, NAN},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.pName);
        xo.Design(tc.iBands, tc.N, tc.vCutoffs, true, tc.fRate, 0.5f, 8.0f);
        EXPECT_EQ(xo.GetBandCount(), 2);
        EXPECT_EQ(xo.GetLatency(), 511);
        EXPECT_EQ(xo.GetBandImpulse(0), vBefore);
    }
}

TEST(Crossover, InPlaceLaysTheBandsOutOneAfterAnother)
{
    Crossover inPlace, separate;
    for (Crossover* p : {&inPlace, &separate}) {
        p->Setup(2, 48000, 256);
        p->Design(3, 512, {400.0f, 4000.0f}, true, 48000.0f, 0.5f, 8.0f);
    }
    Channels in = Noise(2, 512, 5);
    // The second block depends on history from the first, so both ways of calling must also keep
    // the same state. 768 is 3 bands of 256 frames.
    for (int32_t iBlock = 0; iBlock < 2; ++iBlock) {
        Channels buf(2, std::vector<float>(768)), out(2, std::vector<float>(768)), src(2);
        for (int c = 0; c < 2; ++c) {
            src[c].assign(in[c].begin() + iBlock * 256, in[c].begin() + (iBlock + 1) * 256);
            std::copy(src[c].begin(), src[c].end(), buf[c].begin());
        }
        std::vector<float*> pBuf = Pointers(buf), pOut = Pointers(out), pSrc = Pointers(src);
        inPlace.Process(pBuf.data(), 256, nullptr);
        separate.Process(pSrc.data(), 256, pOut.data());
        EXPECT_EQ(buf, out) << "block " << iBlock;
    }
}

// Band f goes to vTails[f] from sample 10 on, where Process puts it at f * 128 in one buffer. Both
// crossovers get the same blocks, so the results must be equal to the last bit.
TEST(Crossover, ProcessToTailsMatchesProcess)
{
    Crossover tails, plain;
    for (Crossover* p : {&tails, &plain}) {
        p->Setup(2, 48000, 128);
        p->Design(3, 256, {500.0f, 6000.0f}, true, 48000.0f, 0.2f, 7.0f);
    }
    std::vector<DSP::DataTail> vTails(3);
    for (DSP::DataTail& t : vTails)
        t.Setup(2, 48000, 128, 10, true);
    Channels in = Noise(2, 384, 8);
    for (int32_t iBlock = 0; iBlock < 3; ++iBlock) {
        Channels src(2), out(2, std::vector<float>(384));
        for (int c = 0; c < 2; ++c)
            src[c].assign(in[c].begin() + iBlock * 128, in[c].begin() + (iBlock + 1) * 128);
        std::vector<float*> pSrc = Pointers(src), pOut = Pointers(out);
        tails.ProcessToTails(pSrc.data(), 128, vTails.data(), 10);
        plain.Process(pSrc.data(), 128, pOut.data());
        for (int f = 0; f < 3; ++f)
            for (int c = 0; c < 2; ++c)
                for (int k = 0; k < 128; ++k)
                    ASSERT_EQ(vTails[f].GetChannel(c)[10 + k], out[c][f * 128 + k]) << f << " " << c << " " << k;
    }
    // Tails too short for the block receive nothing.
    DSP::DataTail small[3];
    // These are set up for 64 frames and offered 128.
    for (DSP::DataTail& t : small)
        t.Setup(2, 48000, 64, 0, true);
    Channels src = Noise(2, 128, 2);
    std::vector<float*> pSrc = Pointers(src);
    tails.ProcessToTails(pSrc.data(), 128, small, 0);
    EXPECT_EQ(small[0].GetChannel(0)[0], 0.0f);
}

TEST(Crossover, ResetStartsAgain)
{
    Crossover used, fresh;
    for (Crossover* p : {&used, &fresh}) {
        p->Setup(1, 48000, 64);
        p->Design(2, 512, {1500.0f}, true, 48000.0f, 0.5f, 8.0f);
    }
    Channels noise = Noise(1, 1000, 3), in = Noise(1, 640, 4);
    // 1000 = 15 * 64 + 40, so the noise ends on a short block. Reset must clear what it left but
    // keep the filters, as no new Design follows.
    RunBlocks(used, noise, {64}, false);
    used.Reset();
    EXPECT_EQ(RunBlocks(used, in, {64}, false), RunBlocks(fresh, in, {64}, false));
}

TEST(Crossover, ChannelsWithoutADesignGiveSilence)
{
    Crossover xo;
    xo.Setup(1, 48000, 64);
    xo.Design(2, 256, {1000.0f}, true, 48000.0f, 0.5f, 8.0f);
    xo.Setup(3, 48000, 64); // filters were built for one channel
    Channels in = Noise(3, 64, 1), out(3, std::vector<float>(128, 5.0f));
    std::vector<float*> pIn = Pointers(in), pOut = Pointers(out);
    // Channel 0 goes silent too, although the filters were designed for one channel. The zeros are
    // really written: the outputs start at 5.
    xo.Process(pIn.data(), 64, pOut.data());
    for (const auto& ch : out)
        EXPECT_TRUE(std::all_of(ch.begin(), ch.end(), [](float x) { return x == 0.0f; }));

    // Designing again builds filters for all three channels, and the same crossover works from
    // here on.
    xo.Design(2, 256, {1000.0f}, true, 48000.0f, 0.5f, 8.0f);
    std::vector<Channels> bands = RunBlocks(xo, Noise(3, 512, 6), {64}, false);
    Channels again = Noise(3, 512, 6);
    // The latency is 256 / 2 - 1 = 127, so earlier outputs have no input sample to be compared
    // with.
    for (int c = 0; c < 3; ++c)
        for (int t = 127; t < 512; ++t)
            ASSERT_NEAR(bands[c][0][t] + bands[c][1][t], again[c][t - 127], 1e-5f);
}
