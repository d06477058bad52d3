/*
 * Checks a level histogram by feeding it known sample values and comparing its counts with a plain
 * scan or with hand-worked numbers. Values go in through the process call, are sorted into decibel
 * bins running from loud to quiet, and leave again when a sliding window overflows, unless the
 * window length is 0. Changes of range, bin count, window length or channel choice empty the
 * counts, which lets one fixture serve several cases in a row. The pixel scale behind the
 * logarithmic bins and the command that carries counts to the UI are tested as well.
 */
#include "dsp/framework/FakeElementHost.h"
#include "dsp/meters/Histogram.h"
#include "dsp/meters/SignedLogScale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <random>
#include <vector>

using DSP::Meter::Histogram::Histogram;
using DSP::Meter::Histogram::HistogramMeterCommand;

namespace {

// Stands in for an editor that can be closed, since the histogram counts only while the host
// reports it open.
class EditorOpenHost : public FakeElementHost {
public:
    bool IsEditorOpen() override { return m_bEditorOpen; }
    bool m_bEditorOpen = true;
};

// The graph's histogram: preferences, log scale, 1 s window in 0..1 s.
struct Fixture {
    // The config is 0 for mono and 1 for stereo. The editor starts open and the histogram active,
    // so values count from the first feed.
    explicit Fixture(DSP::ChannelConfig config = 1, bool bLogScale = true, float fRate = 48000.0f)
        : histogram(&host, config, "Histogram", true, bLogScale, fRate, 1.0f, 0.0f, 1.0f)
    {
        host.m_bProcessingActive = true;
        histogram.SetActive(true);
    }
    void Set(uint32_t uIndex, float f) { histogram.SetFloatParam(0, uIndex, f); }
    // Feeds the same value to every channel, frame by frame.
    void Feed(const std::vector<float>& values)
    {
        // Each channel gets its own copy of the values, so a stereo histogram counts two values
        // per frame unless a channel is chosen.
        const uint32_t uChannels = histogram.GetChannelCount();
        std::vector<std::vector<float>> buffers(uChannels, values);
        std::vector<float*> pointers;
        for (auto& b : buffers) pointers.push_back(b.data());
        histogram.Process(static_cast<uint32_t>(values.size()), pointers.data());
    }
    uint32_t Total() const
    {
        const auto& c = histogram.GetCounts();
        return std::accumulate(c.begin(), c.end(), 0u);
    }
    // Edges are stored as linear amplitudes, the loudest first; entry i is the upper edge of bin
    // i.
    float UpperEdgeDb(uint32_t uBin) const { return 20.0f * std::log10(histogram.GetBinEdges()[uBin]); }

    // Must come before the histogram, whose constructor receives its address.
    EditorOpenHost host;
    Histogram histogram;
};

// The bin a value belongs to by a plain scan: (edge i+1, edge i], the last
// bin reaching down to the bottom edge; n when outside.
uint32_t ScanBin(const Histogram& h, float f)
{
    const auto& edges = h.GetBinEdges();
    const uint32_t n = static_cast<uint32_t>(edges.size());
    // The top edge belongs to bin 0, while the bottom edge lies outside.
    if (f > edges[0] || f <= h.GetBottomEdge()) return n;
    for (uint32_t i = 0; i + 1 < n; ++i)
        if (f > edges[i + 1]) return i;
    return n - 1;
}

} // namespace

TEST(SignedLogScale, MapsBothSidesAroundZero)
{
    struct Case {
        float fPixel, fLow, fHigh, fMin, fMax, fExpected;
    };
    // At a fraction t of the way from zero to the end, the value is 0.1 * max * (11^t - 1), which
    // reaches max at t = 1. Pixel 64 of 128 gives about 29.65. When the range has two signs, zero
    // sits at its own pixel, here 50, and pixel 25 mirrors the positive half to about -2.32. An
    // empty range 0..0 gives 0.
    const Case cases[] = {
        {0, 0, 128, 0, 128, 0.0f},
        {128, 0, 128, 0, 128, 128.0f},
        {64, 0, 128, 0, 128, 0.1f * 128.0f * (std::sqrt(11.0f) - 1.0f)},
        {50, 0, 100, -10, 10, 0.0f},
        {100, 0, 100, -10, 10, 10.0f},
        {0, 0, 100, -10, 10, -10.0f},
        {25, 0, 100, -10, 10, -0.1f * 10.0f * (std::sqrt(11.0f) - 1.0f)},
        {5, 0, 10, 0, 0, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.fPixel << " in " << c.fLow << ".." << c.fHigh << " to " << c.fMin
                                          << ".." << c.fMax);
        EXPECT_NEAR(DSP::PixelToSignedLogValue(c.fPixel, c.fLow, c.fHigh, c.fMin, c.fMax), c.fExpected, 1e-4f);
    }
}

TEST(Histogram, BisectionAgreesWithAScanForEveryBinCount)
{
    for (bool bLog : {false, true}) {
        Fixture f(0, bLog);
        f.Set(Histogram::kWindowLength, 0.0f); // counts only grow
        f.Set(Histogram::kDecibelRange, 90.0f);
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> db(-100.0f, 3.0f);
        for (uint32_t n = 1; n <= 400; ++n) {
            SCOPED_TRACE(::testing::Message() << (bLog ? "log " : "linear ") << n << " bins");
            f.Set(Histogram::kNumBins, static_cast<float>(n));
            ASSERT_EQ(f.histogram.GetCounts().size(), n);
            std::vector<float> values;
            for (float e : f.histogram.GetBinEdges()) {
                // The edge itself and the next float below it both belong to the bin under that
                // edge, so an edge compared the wrong way shows up here.
                values.push_back(e);
                values.push_back(std::nextafter(e, 0.0f));
            }
            // From -100 to 3 dB, so that some values fall below the 90 dB range and some above 0
            // dB. The fixed seed repeats the same values on each run.
            for (int i = 0; i < 200; ++i) values.push_back(std::pow(10.0f, db(rng) / 20.0f));
            std::vector<uint32_t> expected(n, 0);
            for (float v : values) {
                const uint32_t b = ScanBin(f.histogram, v);
                if (b < n) ++expected[b];
            }
            f.Feed(values);
            // Expected counts start at zero for each bin count, so this also needs the change of
            // bin count to have emptied the histogram.
            ASSERT_EQ(f.histogram.GetCounts(), expected);
        }
    }
}

TEST(Histogram, EdgesAndBoundaries)
{
    Fixture f(0, false);
    f.Set(Histogram::kWindowLength, 0.0f);
    // Defaults, linear: bin i covers -(i+1) .. -i dB, the last one included.
    for (uint32_t i : {0u, 1u, 64u, 127u}) EXPECT_NEAR(f.UpperEdgeDb(i), -static_cast<float>(i), 1e-3f) << i;
    // 1.0 is 0 dB and lands in bin 0, 1.01 is above the range, -127.5 dB lands in bin 127 and
    // -128.5 dB is below the range, so two of four count.
    f.Feed({1.0f, 1.01f, std::pow(10.0f, -127.5f / 20.0f), std::pow(10.0f, -128.5f / 20.0f)});
    EXPECT_EQ(f.histogram.GetCounts()[0], 1u);
    EXPECT_EQ(f.histogram.GetCounts()[127], 1u) << "the bottom bin counts down to -range dB";
    EXPECT_EQ(f.Total(), 2u);

    f.Set(Histogram::kDecibelRange, 60.0f);
    EXPECT_EQ(f.Total(), 0u) << "a range change empties the histogram";

    f.Set(Histogram::kNumBins, 1.0f);
    // One bin covers all 60 dB: 0.002 is about -54 dB and counts, 0.0005 is about -66 dB and does
    // not.
    f.Feed({1.0f, 0.5f, 0.002f, 0.0005f});
    EXPECT_EQ(f.histogram.GetCounts(), std::vector<uint32_t>{3u});

    Fixture log(0, true);
    // Bin 64 of 128 starts halfway along the log scale, at the same 29.65 as in the scale test.
    EXPECT_NEAR(log.UpperEdgeDb(64), -29.65f, 0.01f);
}

TEST(Histogram, WindowFollowsChannelsAndChannelChoice)
{
    Fixture f(1); // stereo, 1 s at 48 kHz
    // The window is measured in counted values, not frames: two channels * 48000.
    EXPECT_EQ(f.histogram.GetWindowSize(), 96000u);
    const std::vector<float> block(4800, 0.5f);
    // 20 * 4800 frames on two channels are 192000 values, twice the window, so the older half has
    // been evicted.
    for (int i = 0; i < 20; ++i) f.Feed(block);
    EXPECT_EQ(f.Total(), 96000u);

    // One chosen channel gives one value per frame, which halves the window and empties the
    // counts.
    f.histogram.SetEnumParam(0, Histogram::kProcessChannel, Histogram::kLeft);
    EXPECT_EQ(f.histogram.GetWindowSize(), 48000u);
    EXPECT_EQ(f.Total(), 0u);
    for (int i = 0; i < 20; ++i) f.Feed(block);
    EXPECT_EQ(f.Total(), 48000u);

    f.Set(Histogram::kWindowLength, 0.25f);
    EXPECT_EQ(f.histogram.GetWindowSize(), 12000u);
}

// Entries written before a reset never leave the window later: a window
// shrunk, refilled and grown again evicts only what was counted since.
TEST(Histogram, ResetWindowEvictsOnlyLaterValues)
{
    Fixture f(0); // mono, 1 s at 48 kHz
    // More than the 48000 values of the window, so the whole buffer holds old entries when the
    // window shrinks to 12000.
    f.Feed(std::vector<float>(60000, 0.5f));
    f.Set(Histogram::kWindowLength, 0.25f);
    f.Feed(std::vector<float>(1000, 0.5f));
    f.Set(Histogram::kWindowLength, 1.0f);
    EXPECT_EQ(f.Total(), 0u);
    f.Feed(std::vector<float>(100, 0.5f));
    // 100 + 47900 values fill the window exactly. Values outside the bins still take up a place in
    // it, though they add no count.
    f.Feed(std::vector<float>(47900, 2.0f)); // above every bin: not counted
    EXPECT_EQ(f.Total(), 100u);
    f.Feed(std::vector<float>(50, 2.0f));
    EXPECT_EQ(f.Total(), 50u) << "the oldest 50 counted values left the window";
}

TEST(Histogram, ChannelChoiceOnStereoAndMono)
{
    Fixture f(1, false);
    f.Set(Histogram::kWindowLength, 0.0f);
    // 0.5 is -6.02 dB.
    const uint32_t uBin6dB = 6; // 0.5 lies in -7..-6 dB
    float left = 0.5f, right = -0.5f;
    float* channels[] = {&left, &right};
    struct Case {
        unsigned int uChoice;
        uint32_t uExpectedBin; // 128: not counted
    } const cases[] = {{Histogram::kLeft, uBin6dB}, {Histogram::kRight, uBin6dB}, {Histogram::kMid, 128},
                       {Histogram::kSide, uBin6dB}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uChoice);
        f.histogram.SetEnumParam(0, Histogram::kProcessChannel, c.uChoice);
        f.histogram.Process(1, channels);
        // A total of 1 also shows that the change of channel choice emptied the earlier case, as a
        // window length of 0 evicts nothing.
        EXPECT_EQ(f.Total(), c.uExpectedBin < 128 ? 1u : 0u);
        if (c.uExpectedBin < 128) {
            EXPECT_EQ(f.histogram.GetCounts()[c.uExpectedBin], 1u);
        }
    }

    Fixture mono(0, false);
    mono.Set(Histogram::kWindowLength, 0.0f);
    mono.histogram.SetEnumParam(0, Histogram::kProcessChannel, Histogram::kRight);
    mono.Feed({0.5f});
    EXPECT_EQ(mono.histogram.GetCounts()[uBin6dB], 1u) << "a mono element counts channel 0";
}

// Closed editor and inactive histogram each block counting on their own; only the third feed, with
// both conditions met, is counted.
TEST(Histogram, CountsOnlyWhileEditorOpenAndActive)
{
    Fixture f(0);
    f.host.m_bEditorOpen = false;
    f.Feed({0.5f});
    f.host.m_bEditorOpen = true;
    f.histogram.SetActive(false);
    f.Feed({0.5f});
    EXPECT_EQ(f.Total(), 0u);
    f.histogram.SetActive(true);
    f.Feed({0.5f});
    EXPECT_EQ(f.Total(), 1u);
}

TEST(Histogram, CommandDeliversCountsAndSwitchesWithinItsSteps)
{
    Fixture a(0), b(0);
    a.Feed({0.5f, 0.5f});
    b.Feed({0.5f});
    auto* pCommand = new HistogramMeterCommand(&a.histogram);
    std::vector<uint32_t> received;
    pCommand->m_sigCounts.connect([&](const std::vector<uint32_t>& counts) { received = counts; });
    a.histogram.PostCommand(pCommand);
    // A block of no frames runs the command's process step without changing the counts, and
    // pumping then runs its UI step, which emits the signal.
    a.histogram.Process(0, nullptr);
    a.histogram.PumpUICommands();
    EXPECT_EQ(received, a.histogram.GetCounts());
    EXPECT_EQ(std::accumulate(received.begin(), received.end(), 0u), 2u);

    // The posted command stays with the first histogram, whose process and pump calls keep running
    // it, but now it reads the second one, whose total is 1. It is not posted again.
    pCommand->SetHistogram(&b.histogram);
    a.histogram.Process(0, nullptr);
    a.histogram.PumpUICommands();
    EXPECT_EQ(std::accumulate(received.begin(), received.end(), 0u), 1u);
    pCommand->ClearPending();
}
