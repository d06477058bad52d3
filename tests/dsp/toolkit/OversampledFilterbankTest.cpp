/*
 * Checks DSP::OversampledFilterbank, which cuts input into overlapping windowed frames, hands out
 * their spectra, and adds the frames back together. Setup gives channels and rate, Configure the
 * geometry, and after that Analyze and Synthesize run in turn on the same block and the same
 * position. Both keep history between calls, so with unchanged spectra the output is the input
 * delayed by window length minus hop. The tests verify that round trip, single frames against a
 * direct DFT, the window shapes, refused settings, and what Reset and a second Configure do to the
 * histories.
 */
#include "dsp/toolkit/OversampledFilterbank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <iterator>
#include <random>
#include <utility>
#include <vector>

namespace {

using Channels = std::vector<std::vector<float>>;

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

// The pointers belong to the vectors in v and hold only while v lives and none of its channels is
// resized.
std::vector<float*> Pointers(Channels& v)
{
    std::vector<float*> p;
    for (auto& ch : v)
        p.push_back(ch.data());
    return p;
}

struct IdentityCase {
    const char* pName;
    float fWindowParam;
    int32_t iFFTSize, iWindowLength, iHop;
    std::vector<int32_t> vBlocks; // cycled; each a multiple of the hop
};

// Runs Analyze then Synthesize block by block on two channels and answers
// the largest deviation from the input delayed by the latency.
float RoundTripError(const IdentityCase& tc, int32_t iLength)
{
    const int32_t iChannels = 2;
    DSP::OversampledFilterbank bank;
    bank.Setup(iChannels, 48000, 512);
    // The window parameter selects the kind: -1 Hann, -2 Blackman, -3 the sinc and Kaiser pair,
    // and a positive value a KBD window with that alpha.
    EXPECT_TRUE(bank.Configure(tc.iFFTSize, tc.iHop, tc.iWindowLength, tc.fWindowParam));
    EXPECT_EQ(bank.GetLatency(), tc.iWindowLength - tc.iHop);

    Channels in = Noise(iChannels, iLength, 7);
    // Filled with 99 so that a sample Synthesize does not write shows up as a large error.
    Channels out(iChannels, std::vector<float>(size_t(iLength), 99.0f));
    const int32_t iMaxBlock = *std::max_element(tc.vBlocks.begin(), tc.vBlocks.end());
    // One spectrum holds N / 2 + 1 complex bins as pairs of floats, thus N + 2 floats.
    const int32_t iStride = tc.iFFTSize + 2;
    // Sized for the largest block: 4096 samples at hop 256 make 16 frames per channel.
    Channels spectra(iChannels, std::vector<float>(size_t(iMaxBlock / tc.iHop) * iStride));
    std::vector<float*> pIn = Pointers(in), pOut = Pointers(out), pSpectra = Pointers(spectra);

    int32_t iPos = 0;
    for (size_t b = 0; iPos < iLength; ++b) {
        // The last block is cut to fit. The lengths used are multiples of the hop, so the cut
        // block is one too and no samples are left without a frame.
        const int32_t n = std::min(tc.vBlocks[b % tc.vBlocks.size()], iLength - iPos);
        bank.Analyze(pIn.data(), n, pSpectra.data(), iPos, 0);
        bank.Synthesize(pOut.data(), n, pSpectra.data(), iPos, 0);
        iPos += n;
    }

    const int32_t iLatency = tc.iWindowLength - tc.iHop;
    float fError = 0.0f;
    for (int32_t c = 0; c < iChannels; ++c)
        for (int32_t t = 0; t < iLength; ++t) {
            // The first samples must be silence, not merely be skipped: for 1024 / 256 that is 768
            // zeros before the input appears.
            const float fExpected = t >= iLatency ? in[c][t - iLatency] : 0.0f;
            fError = std::max(fError, std::fabs(out[c][t] - fExpected));
        }
    return fError;
}

} // namespace

TEST(OversampledFilterbank, RoundTripIsTheDelayedInput)
{
    // The block lists mix one hop, several hops and blocks longer than the window. The fourth case
    // has a window shorter than the transform, and the last makes a frame for each sample.
    const IdentityCase cases[] = {
        {"Hann 1024/256", -1.0f, 1024, 1024, 256, {256, 512, 4096, 768}},
        {"Blackman 2048/256", -2.0f, 2048, 2048, 256, {4096, 256, 1280}},
        {"KBD alpha 4, 512/256", 4.0f, 512, 512, 256, {256, 512, 4096}},
        {"Hann W 768 in N 1024, hop 192", -1.0f, 1024, 768, 192, {192, 576, 3840}},
        {"Hann 16, hop 1", -1.0f, 16, 16, 1, {1, 3, 7, 64, 1, 511}},
    };
    for (const IdentityCase& tc : cases) {
        SCOPED_TRACE(tc.pName);
        EXPECT_LT(RoundTripError(tc, 24576), 2e-5f);
    }
}

// The windows are kept for the process by size, hop and kind: a bank made
// again takes the same ones, and banks that differ in any of them their own.
TEST(OversampledFilterbank, EachSizeHopAndKindHasItsOwnWindows)
{
    struct Config {
        int32_t N, hop;
        float fWindowParam;
    };
    const Config configs[] = {{1024, 256, -1.0f}, {1024, 256, -2.0f}, {1024, 128, -1.0f}, {1024, 256, 4.0f},
                              {1024, 256, -3.0f}, {512, 128, -1.0f}};
    std::vector<std::pair<std::vector<float>, std::vector<float>>> first;
    for (int nRound = 0; nRound < 2; ++nRound) {
        for (size_t u = 0; u < std::size(configs); ++u) {
            SCOPED_TRACE(testing::Message() << "config " << u << ", round " << nRound);
            DSP::OversampledFilterbank bank;
            bank.Setup(1, 48000, 512);
            ASSERT_TRUE(bank.Configure(configs[u].N, configs[u].hop, -1, configs[u].fWindowParam));
            const auto windows = std::make_pair(bank.GetAnalysisWindow(), bank.GetSynthesisWindow());
            if (nRound == 0) {
                // Round 0 compares each pair of windows with all earlier ones, so two
                // configurations that shared an entry by mistake would be found.
                for (const auto& other : first)
                    EXPECT_NE(windows, other);
                first.push_back(windows);
            } else {
                // The first round's banks are gone by now; a new bank must still come up with
                // equal windows.
                EXPECT_EQ(windows, first[u]);
            }
        }
    }
}

TEST(OversampledFilterbank, HannAtHalfHopRipples)
{
    // The squared Hann window does not overlap-add to a constant at half a
    // frame, so the round trip must show it.
    const IdentityCase tc{"Hann 1024/512", -1.0f, 1024, 1024, 512, {512, 1024}};
    // At half a frame the overlapped squares are sin^4 + cos^4, which swings between 0.5 and 1.
    // This also proves that RoundTripError can report a failure.
    EXPECT_GT(RoundTripError(tc, 8192), 0.05f);
}

TEST(OversampledFilterbank, FramesAreTheWindowedInputPlacedAtTheHop)
{
    // Two calls, so that the second call's first frames reach back into the
    // history. Each spectrum is checked against a direct DFT of the frame.
    const int32_t N = 64, W = 48, hop = 16;
    DSP::OversampledFilterbank bank;
    bank.Setup(1, 44100, 0);
    ASSERT_TRUE(bank.Configure(N, hop, W, -2.0f));
    const std::vector<float>& window = bank.GetAnalysisWindow();
    ASSERT_EQ(window.size(), size_t(W));

    Channels in = Noise(1, 96, 3);
    std::vector<float> spectra(size_t(3) * (N + 2));
    const float* pIn[] = {in[0].data()};
    float* pSpectra[] = {spectra.data()};
    // The input pointer stays at the start in both calls; the position argument picks the samples.
    // The second call overwrites the first one's spectra, so only its three frames are checked.
    bank.Analyze(pIn, 48, pSpectra, 0, 0);
    bank.Analyze(pIn, 48, pSpectra, 48, 0);

    const double kPi = 3.14159265358979323846;
    for (int32_t j = 0; j < 3; ++j) {
        SCOPED_TRACE(j);
        // A frame ends one hop further on each time: frame 0 covers samples 16 to 63, of which 16
        // to 47 come from the history, and frame 2 covers 48 to 95.
        const int32_t iFirst = 48 + (j + 1) * hop - W; // absolute input position
        for (int32_t k = 0; k <= N / 2; ++k) {
            std::complex<double> X = 0.0;
            for (int32_t i = 0; i < W; ++i) {
                const int32_t t = iFirst + i;
                const double x = t >= 0 ? double(in[0][t]) * window[i] : 0.0;
                // The phase counts from the start of the frame, and the 16 points after the window
                // add nothing, as if they were zeros. No scale factor is applied.
                X += x * std::polar(1.0, -2.0 * kPi * k * i / N);
            }
            const float* pBin = spectra.data() + j * (N + 2) + 2 * k;
            EXPECT_NEAR(pBin[0], X.real(), 1e-4);
            EXPECT_NEAR(pBin[1], X.imag(), 1e-4);
        }
    }
}

TEST(OversampledFilterbank, ShortCallsAdvanceTheHistoryWithoutFrames)
{
    const int32_t N = 256, hop = 128;
    DSP::OversampledFilterbank split, whole;
    for (DSP::OversampledFilterbank* p : {&split, &whole}) {
        p->Setup(1, 48000, 0);
        ASSERT_TRUE(p->Configure(N, hop, -1, -1.0f));
    }
    Channels in = Noise(1, 384, 11);
    std::vector<float> a(size_t(2) * (N + 2), 5.0f), b(size_t(2) * (N + 2), 5.0f);
    float* pA[] = {a.data()};
    float* pB[] = {b.data()};
    const float* pIn[] = {in[0].data()};

    split.Analyze(pIn, 64, pA, 0, 0);
    // Two calls of 64 add up to a full hop, yet neither produces a frame; the samples only move
    // into the history.
    split.Analyze(pIn, 64, pA, 64, 0);
    EXPECT_TRUE(std::all_of(a.begin(), a.end(), [](float x) { return x == 5.0f; })) << "no frame below the hop";
    whole.Analyze(pIn, 128, pB, 0, 0);

    // Both banks have now taken in 128 samples, one without a frame. The two frames made here fill
    // the arrays, so equality shows that the histories match.
    split.Analyze(pIn, 256, pA, 128, 0);
    whole.Analyze(pIn, 256, pB, 128, 0);
    for (size_t i = 0; i < a.size(); ++i)
        ASSERT_EQ(a[i], b[i]) << i;
}

TEST(OversampledFilterbank, ConfigureForDurationPicksThePowerOfTwo)
{
    struct Case {
        uint32_t k;
        float d;
        int32_t iRate;
        bool bAccepted;
        int32_t iFFTSize, iHop;
    };
    // The sample count is rounded up to a power of two and divided by k for the hop: 3360 becomes
    // 4096, and 4096 / 8 = 512. A duration of 0 gives size 8 in both rows, and k = 0 is refused
    // with nothing configured.
    const Case cases[] = {
        {8, 0.1f, 48000, true, 4096, 512}, // 0.1 x 0.7 x 48000 = 3360
        {8, 0.0f, 48000, true, 8, 1},
        {2, 0.0f, 44100, true, 8, 4},
        {4, 1.0f / 70.0f, 44100, true, 512, 128}, // 441 samples
        {0, 0.1f, 48000, false, 0, 0},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(testing::Message() << "k " << tc.k << " d " << tc.d);
        DSP::OversampledFilterbank bank;
        bank.Setup(1, tc.iRate, 0);
        EXPECT_EQ(bank.ConfigureForDuration(tc.k, -1, tc.d, -2.0f), tc.bAccepted);
        EXPECT_EQ(bank.GetFFTSize(), tc.iFFTSize);
        EXPECT_EQ(bank.GetHop(), tc.iHop);
    }
}

TEST(OversampledFilterbank, KBDWindow)
{
    // Princen-Bradley: the squared window of one half plus the other is 1.
    for (double dAlpha : {0.5, 4.0, 10.0}) {
        SCOPED_TRACE(dAlpha);
        float w[8];
        DSP::OversampledFilterbank::MakeKBDWindow(w, 8, dAlpha);
        for (int j = 0; j < 4; ++j) {
            // The window is symmetric, so w[j + 4] equals w[3 - j]; the condition ties each rising
            // value to its mirror in the same half.
            EXPECT_NEAR(w[j] * w[j] + w[j + 4] * w[j + 4], 1.0f, 1e-6f);
            EXPECT_EQ(w[j], w[7 - j]);
        }
    }
    // Alpha 0 makes every Bessel term 1: w[j] = sqrt((j + 1) / (n/2 + 1)).
    float w[16];
    DSP::OversampledFilterbank::MakeKBDWindow(w, 16, 0.0);
    for (int j = 0; j < 8; ++j)
        EXPECT_NEAR(w[j], std::sqrt((j + 1) / 9.0), 1e-7);
}

TEST(OversampledFilterbank, SincAnalysisWithKaiserSynthesis)
{
    const int32_t n = 512, hop = 64;
    DSP::OversampledFilterbank bank;
    bank.Setup(1, 48000, 0);
    ASSERT_TRUE(bank.Configure(n, hop, -1, -3.0f));
    const std::vector<float>& a = bank.GetAnalysisWindow();
    const std::vector<float>& s = bank.GetSynthesisWindow();
    // Not jointly normalised: the analysis window is the raw Hann x sinc,
    // whose sinc is 1 at i = n/2 - 1; the synthesis window has mean 2 hop / n.
    const float u = float(n / 2 - 1) + 0.5f;
    EXPECT_NEAR(a[n / 2 - 1], 0.5f - 0.5f * std::cos(2.0f * 3.14159265f * u / n), 1e-6f);
    double dSum = 0.0;
    for (float x : s)
        dSum += x;
    // A mean of 2 * hop / n over n samples gives a sum of 2 * hop, here 128.
    EXPECT_NEAR(dSum, 2.0 * hop, 1e-3);
}

TEST(OversampledFilterbank, ResetSilencesThePendingOverlap)
{
    const int32_t N = 256, hop = 64;
    DSP::OversampledFilterbank bank;
    bank.Setup(1, 48000, 0);
    ASSERT_TRUE(bank.Configure(N, hop, -1, -1.0f));
    Channels in = Noise(1, 256, 5);
    std::vector<float> spectra(size_t(4) * (N + 2)), out(256);
    const float* pIn[] = {in[0].data()};
    float* pSpectra[] = {spectra.data()};
    float* pOut[] = {out.data()};
    bank.Analyze(pIn, 256, pSpectra, 0, 0);
    // Leaves the tails of the last frames waiting to be added to the next block.
    bank.Synthesize(pOut, 256, pSpectra, 0, 0);

    bank.Reset();
    // With silent spectra, the only thing that could still sound is overlap that survived Reset.
    // out holds audio from the call above, so zeros also prove that it was written.
    std::fill(spectra.begin(), spectra.end(), 0.0f);
    bank.Synthesize(pOut, 256, pSpectra, 0, 0);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float x) { return x == 0.0f; }));
}

TEST(OversampledFilterbank, RefusesBadGeometryAndKeepsTheLast)
{
    DSP::OversampledFilterbank bank;
    bank.Setup(1, 48000, 0);
    // The geometry that has to survive the refusals below; its latency is 512 - 128 = 384, as a
    // window length of -1 stands for the transform size.
    ASSERT_TRUE(bank.Configure(512, 128, -1, -1.0f));
    struct Case {
        int32_t N, hop, W;
        // Refused in turn: a size that is no power of two, a hop of zero, above the size or below
        // zero, a window longer than the transform or empty, a size of zero, and window parameters
        // that yield no finite window.
        float p;
    } const cases[] = {
        {1000, 100, -1, -1.0f}, {512, 0, -1, -1.0f}, {512, 600, -1, -1.0f}, {512, -4, -1, -1.0f},
        {512, 128, 1024, -1.0f}, {512, 128, 0, -1.0f}, {0, 0, -1, -1.0f}, {512, 128, -1, NAN},
        {512, 128, -1, 1000.0f}, // the Bessel terms overflow
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(testing::Message() << tc.N << " " << tc.hop << " " << tc.W << " " << tc.p);
        EXPECT_FALSE(bank.Configure(tc.N, tc.hop, tc.W, tc.p));
        EXPECT_EQ(bank.GetFFTSize(), 512);
        EXPECT_EQ(bank.GetHop(), 128);
        EXPECT_EQ(bank.GetLatency(), 384);
    }

    // An unconfigured bank does nothing.
    DSP::OversampledFilterbank empty;
    empty.Setup(1, 48000, 0);
    // Only y[0] is set, and it must keep its 1 through both calls, as y is the output of each.
    float x[16] = {}, y[16] = {1.0f};
    const float* pIn[] = {x};
    float* pOut[] = {y};
    empty.Analyze(pIn, 16, pOut, 0, 0);
    empty.Synthesize(pOut, 16, pIn, 0, 0);
    EXPECT_EQ(y[0], 1.0f);
}

TEST(OversampledFilterbank, NoChannelsMakesNoBuffers)
{
    DSP::OversampledFilterbank bank;
    bank.Setup(0, 48000, 0);
    // With no channels the geometry is still accepted and remembered.
    ASSERT_TRUE(bank.Configure(256, 64, -1, -1.0f));
    bank.Reset();
    // No channel pointer is read.
    bank.Analyze(nullptr, 256, nullptr, 0, 0);
    bank.Synthesize(nullptr, 256, nullptr, 0, 0);

    // Channels added later get their histories.
    bank.Setup(2, 48000, 0);
    Channels in = Noise(2, 512, 1), out(2, std::vector<float>(512));
    // 512 samples at hop 64 make 8 frames of 256 + 2 floats.
    std::vector<float> s0(size_t(8) * 258), s1(size_t(8) * 258);
    std::vector<float*> pIn = Pointers(in), pOut = Pointers(out);
    float* pSpectra[] = {s0.data(), s1.data()};
    bank.Analyze(pIn.data(), 512, pSpectra, 0, 0);
    bank.Synthesize(pOut.data(), 512, pSpectra, 0, 0);
    for (int c = 0; c < 2; ++c)
        for (int t = 192; t < 512; ++t)
            ASSERT_NEAR(out[c][t], in[c][t - 192], 1e-5f);
}

// Configuring a running bank again keeps what its histories hold: with the
// same geometry it carries on exactly as a bank left alone.
TEST(OversampledFilterbank, ConfiguringAgainKeepsTheHistories)
{
    const int32_t N = 256, hop = 64, iBlock = 128;
    DSP::OversampledFilterbank kept, alone;
    for (DSP::OversampledFilterbank* p : {&kept, &alone}) {
        p->Setup(2, 48000, 0);
        ASSERT_TRUE(p->Configure(N, hop, -1, -1.0f));
    }
    Channels in = Noise(2, 6 * iBlock, 3);
    Channels outKept(2, std::vector<float>(in[0].size())), outAlone = outKept;
    Channels spectra(2, std::vector<float>(size_t(iBlock / hop) * (N + 2)));
    std::vector<float*> pIn = Pointers(in), pKept = Pointers(outKept), pAlone = Pointers(outAlone);
    // One spectrum buffer serves both banks, since each bank finishes its Synthesize before the
    // other one's Analyze overwrites the data.
    std::vector<float*> pSpectra = Pointers(spectra);
    for (int32_t b = 0; b < 6; ++b) {
        // By now 384 samples have passed, so the input history and the pending overlap are both
        // filled. Losing either would change the blocks that follow.
        if (b == 3) {
            ASSERT_TRUE(kept.Configure(N, hop, -1, -1.0f));
        }
        for (auto [pBank, pOut] : {std::make_pair(&kept, &pKept), std::make_pair(&alone, &pAlone)}) {
            pBank->Analyze(pIn.data(), iBlock, pSpectra.data(), b * iBlock, 0);
            pBank->Synthesize(pOut->data(), iBlock, pSpectra.data(), b * iBlock, 0);
        }
    }
    EXPECT_EQ(outKept, outAlone);
}
