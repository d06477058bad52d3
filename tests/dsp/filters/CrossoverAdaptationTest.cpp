/*
 * Runs noise and silence through a CrossoverAdaptation tied to a CrossOver and checks what it
 * proposes and reports. Feed pushes audio in host-sized blocks, the adaptation analyses it in hops
 * of half its FFT length, and the tests read back the learned cutoffs, the frame count and the
 * done flag. The proposals are not written into the crossover by themselves, so the learning test
 * copies them over after each hop. Spectra come back through commands, either posted and pumped or
 * executed directly. A separate test holds HannSmooth against a slow direct sum.
 */
#include "dsp/filters/CrossoverAdaptation.h"

#include "CrossOverTestHost.h"
#include "dsp/filters/CrossOver.h"
#include "dsp/filters/HannSmooth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

using DSP::CrossOver::CrossOver;
using DSP::CrossoverAdaptation::CrossoverAdaptation;
using DSP::CrossoverAdaptation::CrossoverSpectrumCommand;

namespace {

constexpr DSP::ElementThreadID kProc = 0;

// Member order matters: crossover and adaptation are both built with the address of host, and the
// adaptation also takes pCrossover. So host must be declared first, which also makes it the last
// to be destroyed. The fixed seed of rng makes the noise repeatable.
struct Fixture
{
    explicit Fixture(float fRate, unsigned int uBands = 2)
        : pCrossover(std::make_shared<CrossOver>(&host, 1, nullptr, uBands, CrossOver::kAnalog, fRate,
                                                 std::array<float, 3>{{120.0f, 2000.0f, 10000.0f}}, true, 4, 0)),
          adaptation(&host, 1, fRate, pCrossover)
    {
    }

    // uFrames of noise (or silence) through the adaptation, in host blocks.
    void Feed(uint32_t uFrames, float fLevel, uint32_t uBlock = 1000)
    {
        std::uniform_real_distribution<float> dist(-fLevel, fLevel);
        std::vector<float> l(uBlock), r(uBlock);
        // The last block is cut short when uFrames is no multiple of uBlock: 24576 frames in
        // blocks of 1000 give 24 full blocks and one of 576. Block borders then seldom fall on hop
        // borders, so the adaptation has to collect samples across calls.
        for (uint32_t uDone = 0; uDone < uFrames; uDone += uBlock) {
            const uint32_t n = std::min(uBlock, uFrames - uDone);
            for (uint32_t i = 0; i < n; ++i) {
                l[i] = dist(rng);
                r[i] = dist(rng);
            }
            // Process gets writable pointers, so the comparison needs a copy taken beforehand. A
            // failing ASSERT leaves only Feed; the calling test carries on.
            const std::vector<float> vBefore = l;
            float* ch[2] = {l.data(), r.data()};
            adaptation.Process(n, ch);
            // The audio passes unchanged.
            for (uint32_t i = 0; i < n; ++i)
                ASSERT_EQ(l[i], vBefore[i]);
        }
    }

    CrossOverTestHost host;
    std::shared_ptr<CrossOver> pCrossover;
    CrossoverAdaptation adaptation;
    std::mt19937 rng{11};
};

// Returns a snapshot, so values held from before a Feed can be compared with those after it.
std::vector<float> Learned(const CrossoverAdaptation& a)
{
    std::vector<float> v;
    a.GetLearnedCutoffs(v);
    return v;
}

} // namespace

TEST(HannSmooth, MatchesTheDirectSums)
{
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> dist(0.0f, 1.0f);
    for (uint32_t n : {3u, 4u, 10u, 101u, 900u})
        for (uint32_t L : {1u, 2u, 7u, 40u, 1000u}) {
            SCOPED_TRACE(testing::Message() << "n " << n << " L " << L);
            std::vector<float> src(n), dst(n);
            for (float& f : src)
                f = dist(rng);
            DSP::HannSmooth(src.data(), dst.data(), n, L);
            // The half width stops at n / 2 - 1, so one reflection at either end always lands
            // inside the data. With n = 10, L = 7 becomes h = 4 and the window has W = 9 points;
            // with n = 3, h is 0 for any L used here.
            const int64_t h = L < n / 2 ? L : int64_t(n / 2) - 1, W = 2 * h + 1;
            for (int64_t x = 0; x < int64_t(n); ++x) {
                double d = 0.0;
                for (int64_t j = 0; j < W; ++j) {
                    int64_t q = x - h + j;
                    // The two ends mirror differently: on the left the edge sample is not repeated
                    // (-1 reads 1), on the right it is (n reads n - 1).
                    q = q < 0 ? -q : (q >= int64_t(n) ? 2 * int64_t(n) - 1 - q : q);
                    // For W > 1 the cosines cancel and the weights add up to W, so a constant
                    // passes with gain 1: W = 3 gives 0.5, 2, 0.5. For W = 1 the single weight is
                    // 1 - cos(pi) = 2, hence the doubling checked at the end.
                    d += (1.0 - std::cos(M_PI * double(2 * j + 1) / double(W))) * src[size_t(q)];
                }
                ASSERT_NEAR(dst[size_t(x)], d / double(W), 1e-5) << x;
            }
        }
    // Three values: W = 1, each value doubled.
    const float three[3] = {1.0f, 5.0f, 2.0f};
    float out[3];
    DSP::HannSmooth(three, out, 3, 4);
    EXPECT_FLOAT_EQ(out[0], 2.0f);
    EXPECT_FLOAT_EQ(out[1], 10.0f);
    EXPECT_FLOAT_EQ(out[2], 4.0f);
}

// The analysis length follows the rate, also after a format change; the
// crossover itself keeps the rate it was built with.
TEST(CrossoverAdaptation, FFTSizeFollowsTheRate)
{
    struct Case { float fRate; uint32_t N; };
    const Case cases[] = {{44100.0f, 8192}, {48000.0f, 8192}, {96000.0f, 16384}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.fRate);
        Fixture f(k.fRate);
        EXPECT_EQ(f.adaptation.GetFFTSize(), k.N);
        EXPECT_EQ(f.adaptation.GetBinCount(), k.N / 2 + 1);
        EXPECT_EQ(f.adaptation.GetHop(), k.N / 2);
        EXPECT_EQ(f.adaptation.GetEnumParam(1, CrossoverAdaptation::kNumCutoffs), 1u);
    }
    for (const Case& from : cases)
        for (const Case& to : cases) {
            if (from.fRate == to.fRate)
                continue;
            SCOPED_TRACE(testing::Message() << from.fRate << " to " << to.fRate);
            Fixture f(from.fRate);
            f.adaptation.SetFormat(1, to.fRate);
            EXPECT_EQ(f.adaptation.GetSampleRate(), to.fRate);
            EXPECT_EQ(f.adaptation.GetFFTSize(), to.N);
            EXPECT_EQ(f.adaptation.GetHop(), to.N / 2);
            f.pCrossover->SetFormat(1, to.fRate);
            EXPECT_EQ(f.pCrossover->GetSampleRate(), from.fRate);
            // Learning goes on at the new rate, in blocks of the new hop.
            f.adaptation.SetBoolParam(kProc, CrossoverAdaptation::kEnable, true);
            f.Feed(3 * to.N, 0.5f);
            EXPECT_GT(f.adaptation.GetFrameCount(), 0u);
        }
}

TEST(CrossoverAdaptation, NothingIsAnalysedWithoutCutoffsOrWhileOff)
{
    Fixture f(44100.0f);
    // 20000 frames span more than four hops of 4096, so a count of zero here comes from the switch
    // or the missing cutoffs and not from too little audio.
    f.Feed(20000, 0.5f);
    EXPECT_EQ(f.adaptation.GetFrameCount(), 0u);
    f.adaptation.SetEnumParam(kProc, CrossoverAdaptation::kNumCutoffs, 0);
    f.adaptation.SetBoolParam(kProc, CrossoverAdaptation::kEnable, true);
    f.Feed(20000, 0.5f);
    EXPECT_EQ(f.adaptation.GetFrameCount(), 0u);
}

// Silence is not counted: the proposals stay and the done flag stays down.
TEST(CrossoverAdaptation, SilenceDoesNotCount)
{
    Fixture f(44100.0f);
    f.adaptation.SetBoolParam(kProc, CrossoverAdaptation::kEnable, true);
    const std::vector<float> vBefore = Learned(f.adaptation);
    EXPECT_FLOAT_EQ(vBefore[0], 120.0f);
    // Eight seconds is more than the six after which learning on noise reports done, so the flag
    // would be up if silent hops were counted.
    f.Feed(44100 * 8, 0.0f, 4096);
    EXPECT_EQ(f.adaptation.GetFrameCount(), 0u);
    EXPECT_FALSE(f.adaptation.IsDone());
    EXPECT_EQ(Learned(f.adaptation), vBefore);

    // During silence the spectrum command delivers valid, all-zero magnitudes.
    auto* pCommand = new CrossoverSpectrumCommand(&f.adaptation);
    bool bValid = false;
    std::vector<float> vMagnitudes;
    pCommand->m_sigSpectrum.connect([&](uint32_t, const std::vector<float>& v, uint32_t, uint32_t, bool b) {
        vMagnitudes = v;
        bValid = b;
    });
    // The command is not deleted by the test. It stays in flight while a slot is connected, which
    // keeps pCommand usable after the pump; once the slots are gone, pumping again must bring
    // InFlight back to zero.
    f.adaptation.PostCommand(pCommand);
    f.adaptation.PumpUICommands();
    EXPECT_TRUE(bValid);
    ASSERT_EQ(vMagnitudes.size(), f.adaptation.GetBinCount());
    for (float v : vMagnitudes)
        ASSERT_EQ(v, 0.0f);
    pCommand->m_sigSpectrum.disconnect_all_slots();
    f.adaptation.PumpUICommands();
    EXPECT_EQ(f.host.InFlight(), 0u);
}

// Each frame moves a proposal from the crossover's current cutoff by at most
// the factor 1 + hop / rate. With the editor copying the proposals into the
// crossover, they walk into their search ranges, ascending; done after 6 s.
TEST(CrossoverAdaptation, LearnsStepByStep)
{
    Fixture f(44100.0f, 4);
    f.adaptation.SetBoolParam(kProc, CrossoverAdaptation::kEnable, true);
    f.adaptation.SetEnumParam(kProc, CrossoverAdaptation::kNumCutoffs, 2);
    const uint32_t uHop = f.adaptation.GetHop();
    // The largest step per frame: 4096 / 44100 + 1 is about 1.093, so going from 2000 Hz up to
    // 3000 Hz takes at least five frames.
    const float t = float(uHop) / 44100.0f + 1.0f;
    std::vector<float> vPrevious = Learned(f.adaptation);
    const float fThird = vPrevious[2];
    for (uint32_t uFrame = 1; uFrame <= 70; ++uFrame) {
        f.Feed(uHop, 0.5f, uHop);
        const std::vector<float> v = Learned(f.adaptation);
        EXPECT_LE(v[0], v[1]);
        for (int j = 0; j < 2; ++j) {
            // The bounds use the larger and the smaller of both previous cutoffs, not each one's
            // own, because the proposals are kept in ascending order and may change places. The
            // factor 1.0001 allows for float rounding.
            EXPECT_LE(v[j], std::max(vPrevious[0], vPrevious[1]) * t * 1.0001f);
            EXPECT_GE(v[j], std::min(vPrevious[0], vPrevious[1]) / t / 1.0001f);
        }
        EXPECT_EQ(v[2], fThird);
        vPrevious = v;
        // What the editor does on every refresh.
        for (uint32_t j = 0; j < 2; ++j)
            f.pCrossover->SetFloatParam(kProc, CrossOver::kCutoff1 + j, v[j]);
        // The analysed count is used rather than uFrame, as a fed hop need not yield a frame. At
        // 44100 Hz the flag rises at 65 frames: 64 * 4096 = 262144 is still below 264600, 65 *
        // 4096 = 266240 is above. The 70 rounds leave room for that.
        const uint32_t uAnalysed = f.adaptation.GetFrameCount();
        EXPECT_EQ(f.adaptation.IsDone(), float(uAnalysed) * float(uHop) > 6.0f * 44100.0f) << uFrame;
    }
    EXPECT_TRUE(f.adaptation.IsDone());
    EXPECT_GE(vPrevious[0], 80.0f * 0.99f);
    EXPECT_LE(vPrevious[0], 250.0f * 1.01f);
    EXPECT_GE(vPrevious[1], 3000.0f * 0.99f);
    EXPECT_LE(vPrevious[1], 6000.0f * 1.01f);

    // Switching off clears the done flag.
    f.adaptation.SetBoolParam(kProc, CrossoverAdaptation::kEnable, false);
    EXPECT_FALSE(f.adaptation.IsDone());
}

// A command made before a change to a higher rate needs more bins than it
// reserved: it answers "no data" rather than grow on the processing side.
TEST(CrossoverAdaptation, ASpectrumCommandFromBeforeARateChangeAnswersNoData)
{
    Fixture f(48000.0f);
    f.adaptation.SetBoolParam(kProc, CrossoverAdaptation::kEnable, true);
    struct Answer {
        uint32_t uSize = 0, uBins = 0;
        size_t uValues = 0;
        bool bValid = false;
    };
    // Calls both halves in order, processing side first and then the UI side that emits, without
    // going through the host. This lets the commands live on the stack. The slot writes to a
    // local, so each command is run once only.
    const auto run = [&](CrossoverSpectrumCommand& command) {
        Answer answer;
        command.m_sigSpectrum.connect([&](uint32_t N, const std::vector<float>& v, uint32_t uBins, uint32_t, bool b) {
            answer = {N, uBins, v.size(), b};
        });
        EXPECT_TRUE(command.ExecuteProcess());
        EXPECT_TRUE(command.ExecuteUI());
        return answer;
    };
    CrossoverSpectrumCommand early(&f.adaptation);
    // The early command was made for 8192 points, which is 4097 bins. The format must change after
    // its construction and before the fresh command's, since that is the only difference between
    // the two.
    f.adaptation.SetFormat(1, 192000.0f);
    f.Feed(4 * 32768, 0.5f);
    const Answer stale = run(early);
    EXPECT_FALSE(stale.bValid);
    EXPECT_EQ(stale.uBins, 0u);
    EXPECT_EQ(stale.uValues, 0u);

    CrossoverSpectrumCommand fresh(&f.adaptation);
    const Answer current = run(fresh);
    EXPECT_TRUE(current.bValid);
    EXPECT_GT(current.uSize, 8192u);
    EXPECT_EQ(current.uBins, current.uSize / 2 + 1);
    EXPECT_EQ(current.uValues, current.uBins);
}

TEST(CrossoverAdaptation, SpectrumBeforeAnyFrameIsInvalid)
{
    Fixture f(48000.0f);
    f.adaptation.SetBoolParam(kProc, CrossoverAdaptation::kEnable, true);
    auto* pCommand = new CrossoverSpectrumCommand(&f.adaptation);
    int iEmits = 0;
    // Starts as true so that the false expected below can only have come from the signal. The size
    // is reported even though there is no spectrum yet.
    bool bValid = true;
    uint32_t uSize = 0;
    pCommand->m_sigSpectrum.connect([&](uint32_t N, const std::vector<float>&, uint32_t, uint32_t, bool b) {
        ++iEmits;
        uSize = N;
        bValid = b;
    });
    f.adaptation.PostCommand(pCommand);
    f.adaptation.PumpUICommands();
    EXPECT_GE(iEmits, 1);
    EXPECT_EQ(uSize, 8192u);
    EXPECT_FALSE(bValid);
    // Noise gives a valid, non-zero spectrum on the next round.
    f.Feed(3 * 4096, 0.5f);
    f.adaptation.PumpUICommands();
    EXPECT_TRUE(bValid);
    pCommand->m_sigSpectrum.disconnect_all_slots();
    f.adaptation.PumpUICommands();
    f.adaptation.PumpUICommands();
    EXPECT_EQ(f.host.InFlight(), 0u);
}
