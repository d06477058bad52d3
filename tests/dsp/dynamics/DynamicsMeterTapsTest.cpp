/*
 * Tests the meter values that the processing side writes and the UI side takes through numbered
 * readers. The first tests drive DynamicsMeterTaps directly, where each Track or Update call
 * stands for one frame or one chunk, and compare the results with values worked out by hand.
 * Others go through a whole Dynamics element to check the editor condition and the band limits.
 * Two concurrency tests run that element on a worker thread while the test thread adds, reads and
 * frees readers.
 */
#include "dsp/dynamics/Dynamics.h"
#include "dsp/dynamics/DynamicsMeterTaps.h"

#include "dsp/framework/FakeElementHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

using DSP::Dynamics::Dynamics;
using DSP::Dynamics::DynamicsMeterTaps;

namespace {

const float kRate = 48000.0f;
const int32_t kHold = 24000; // round(0.5 x 48000)
// Per-frame share of the remaining distance to unity, for a time constant of 0.3 s or 14400
// frames: about 0.0000694.
const float kRelease = 1.0f - std::exp(-1.0f / (0.3f * kRate));

class EditorOpenHost : public FakeElementHost {
public:
    bool IsEditorOpen() override { return true; }
};

} // namespace

TEST(DynamicsMeterTaps, HeldGainHoldsThenReturns)
{
    DynamicsMeterTaps taps(512, kHold, kRelease);
    taps.Reset();
    const uint32_t r = taps.AddPeakHoldReader();
    float f = 0.0f;
    // A new reader's first take succeeds and gives unity, before any frame has been tracked.
    EXPECT_TRUE(taps.TakePeakHoldGain(f, r));
    EXPECT_EQ(f, 1.0f);

    taps.TrackHeldGain(0.5f);
    EXPECT_TRUE(taps.TakePeakHoldGain(f, r));
    EXPECT_EQ(f, 0.5f);
    // Repeating the held value does not restart the hold; these 100 frames count towards it.
    for (int i = 0; i < 100; ++i)
        taps.TrackHeldGain(0.5f);
    // Held for kHold frames after the one that set it; the return starts in
    // the frame kHold after it.
    for (int i = 0; i < kHold - 101; ++i)
        taps.TrackHeldGain(1.0f);
    EXPECT_FALSE(taps.TakePeakHoldGain(f, r));
    EXPECT_EQ(f, 0.5f);
    EXPECT_EQ(taps.GetHeldGain(), 0.5f);
    taps.TrackHeldGain(1.0f);
    // Frame 24000 makes the first step back, from 0.5 to about 0.500035.
    EXPECT_NEAR(taps.GetHeldGain(), 0.5f + 0.5f * kRelease, 1e-7f);
    EXPECT_TRUE(taps.TakePeakHoldGain(f, r));
    // 240000 frames are almost 17 time constants. An unlimited return would end far closer to 1
    // than the 0.0009 checked below, so the value must have stopped on the way.
    for (int i = 0; i < 10 * kHold; ++i)
        taps.TrackHeldGain(1.0f);
    EXPECT_LE(std::fabs(taps.GetHeldGain() - 1.0f), 0.001f);
    EXPECT_GT(std::fabs(taps.GetHeldGain() - 1.0f), 0.0009f); // stops once within 0.001
}

TEST(DynamicsMeterTaps, BlockGainReadersSeeTheMostExtremeSinceTheirTake)
{
    DynamicsMeterTaps taps(512, kHold, kRelease);
    taps.Reset();
    const uint32_t uEager = taps.AddBlockGainReader();
    const uint32_t uLazy = taps.AddBlockGainReader();
    float f = 0.0f;
    // Uses up the first take of each reader, so that later results come from the updates alone.
    taps.TakeBlockGain(f, uEager);
    taps.TakeBlockGain(f, uLazy);

    taps.UpdateBlockGain(0.5f, 1.0f, 512, kRate); // a burst of 6 dB
    EXPECT_EQ(taps.GetBlockGain(), 0.5f);
    EXPECT_TRUE(taps.TakeBlockGain(f, uEager));
    EXPECT_EQ(f, 0.5f);
    // Decay per chunk for a time constant of 0.05 s. There are 93.75 chunks a second, so 4.6875
    // per time constant and a factor of about 0.808; the first step goes from 0.5 to about 0.596.
    const float e = std::exp(-1.0f / ((kRate / 512.0f) * 0.05f));
    float fExpected = 0.5f;
    for (int k = 0; k < 5; ++k) {
        taps.UpdateBlockGain(1.0f, 1.0f, 512, kRate);
        fExpected += (1.0f - fExpected) * (1.0f - e);
        EXPECT_NEAR(taps.GetBlockGain(), fExpected, 1e-6f);
        EXPECT_TRUE(taps.TakeBlockGain(f, uEager)); // each chunk's value
        EXPECT_FLOAT_EQ(f, fExpected);
    }
    // The lazy reader skipped five chunks and still gets the burst, because each reader gathers
    // its own extreme between takes.
    EXPECT_TRUE(taps.TakeBlockGain(f, uLazy));
    EXPECT_EQ(f, 0.5f);
    // Nothing new arrived, so the take reports false, yet it still writes unity for a registered
    // reader.
    EXPECT_FALSE(taps.TakeBlockGain(f, uLazy));
    EXPECT_EQ(f, 1.0f);
}

TEST(DynamicsMeterTaps, UpwardGainTracksTheLargest)
{
    DynamicsMeterTaps taps(8, kHold, kRelease);
    taps.Reset();
    std::vector<float> curve;
    taps.TakeGainCurve(curve);
    taps.TrackHeldGain(1.5f);
    taps.TrackHeldGain(1.2f);
    EXPECT_EQ(taps.GetHeldGain(), 1.5f);
    // The two gains are the chunk's smallest and largest. 2.0 is further from unity than 1.0, so
    // it wins, as 0.5 does for a reduction.
    taps.UpdateBlockGain(1.0f, 2.0f, 8, kRate);
    EXPECT_EQ(taps.GetBlockGain(), 2.0f);
    // Both calls hit frame 3, which keeps the larger boost; frame 2 is not touched and stays at
    // unity.
    taps.TrackGainCurve(3, 1.5f);
    taps.TrackGainCurve(3, 1.2f);
    EXPECT_TRUE(taps.TakeGainCurve(curve));
    ASSERT_EQ(curve.size(), 8u);
    EXPECT_EQ(curve[3], 1.5f);
    EXPECT_EQ(curve[2], 1.0f);
}

TEST(DynamicsMeterTaps, GainCurveAndReaderLimits)
{
    DynamicsMeterTaps taps(16, kHold, kRelease);
    std::vector<float> curve;
    // Even a take without news fills the vector to the block size with unity, so a caller can draw
    // it.
    EXPECT_FALSE(taps.TakeGainCurve(curve)); // no chunk yet
    EXPECT_EQ(curve, std::vector<float>(16, 1.0f));
    taps.TrackGainCurve(0, 1.0f);             // frame 0 marks the curve new anyway
    taps.TrackGainCurve(99, 0.1f);            // beyond the block: ignored
    EXPECT_TRUE(taps.TakeGainCurve(curve));
    EXPECT_EQ(curve, std::vector<float>(16, 1.0f));

    float f = 7.0f;
    // An unregistered reader is refused and f stays 7, unlike a registered reader without news,
    // whose value is overwritten.
    EXPECT_FALSE(taps.TakeCompLevel(f, 0)); // nobody registered
    EXPECT_FALSE(taps.TakeBlockGain(f, 3));
    EXPECT_EQ(f, 7.0f);
    for (uint32_t r = 0; r < DynamicsMeterTaps::kMaxReaders; ++r)
        EXPECT_EQ(taps.AddLevelReader(), r);
    // When all slots are taken the result is kMaxReaders itself, an index that the take calls
    // refuse.
    EXPECT_EQ(taps.AddLevelReader(), DynamicsMeterTaps::kMaxReaders);
    EXPECT_FALSE(taps.TakeGateLevel(f, DynamicsMeterTaps::kMaxReaders));
}

TEST(DynamicsMeterTaps, LevelsJumpUpAndFall)
{
    DynamicsMeterTaps taps(64, kHold, kRelease);
    taps.Reset();
    const uint32_t r = taps.AddLevelReader();
    taps.UpdateLevels(0.8f, 0.2f, 64, kRate);
    float fComp = 0.0f, fGate = 0.0f;
    EXPECT_TRUE(taps.TakeCompLevel(fComp, r));
    EXPECT_TRUE(taps.TakeGateLevel(fGate, r));
    EXPECT_EQ(fComp, 0.8f);
    EXPECT_EQ(fGate, 0.2f);
    // The first take emptied the slot, so this one reports no news and writes 0.
    EXPECT_FALSE(taps.TakeCompLevel(fComp, r));
    EXPECT_EQ(fComp, 0.0f);
    taps.UpdateLevels(0.0f, 0.0f, 64, kRate);
    // 750 chunks a second times 0.1 s make 75 chunks per time constant, a factor of about 0.987.
    // The meter falls from 0.8 to about 0.789 in one chunk.
    const float e = std::exp(-1.0f / ((kRate / 64.0f) * 0.1f));
    EXPECT_NEAR(taps.GetCompLevelMeter(), 0.8f * e, 1e-6f);
    for (int i = 0; i < 100000; ++i)
        taps.UpdateLevels(0.0f, 0.0f, 64, kRate);
    // The fall must end at exactly 0, not at a tiny remainder.
    EXPECT_EQ(taps.GetCompLevelMeter(), 0.0f);
}

TEST(DynamicsMeterTaps, ElementMetersOnlyWhileEditorOpenAndSwitchedOn)
{
    for (bool bEditor : {false, true}) {
        SCOPED_TRACE(bEditor);
        EditorOpenHost openHost;
        FakeElementHost closedHost;
        // The cast gives both branches a common type; the two hosts differ only in their answer to
        // IsEditorOpen.
        DSP::ElementHost* pHost = bEditor ? static_cast<DSP::ElementHost*>(&openHost) : &closedHost;
        Dynamics dyn(pHost, 1, nullptr, nullptr, kRate);
        dyn.SetFloatParam(0, Dynamics::kLookahead, 0.0f);
        const uint32_t uBand = Dynamics::kSingleBand;
        dyn.SetFloatParam(0, dyn.GetParamIndex(uBand, Dynamics::kCompRatio), 10.0f);
        dyn.SetFloatParam(0, dyn.GetParamIndex(uBand, Dynamics::kCompThreshold), -40.0f);
        // With no attack time, the full reduction is reached within the single chunk processed
        // below.
        dyn.SetFloatParam(0, dyn.GetParamIndex(uBand, Dynamics::kCompAttack), 0.0f);
        dyn.SetMeterFlags(true, true, true, true);
        const uint32_t uBlock = dyn.AddBlockGainReader();
        const uint32_t uLevel = dyn.AddLevelReader();
        const uint32_t uHeld = dyn.AddPeakHoldReader();
        dyn.ForceReset();
        dyn.Reset();
        float f = 0.0f;
        std::vector<float> curve;
        // Clears what a new reader starts with, so that the checks after Process depend on that
        // chunk alone.
        dyn.TakeBlockGain(f, uBand, uBlock);
        dyn.TakeGainCurve(curve, uBand);

        // The channels have opposite signs, so a detector that added them would see silence and
        // the level check would fail.
        std::vector<float> left(256, 0.9f), right(256, -0.9f);
        float* ptrs[2] = {left.data(), right.data()};
        dyn.CopyCompSidechain(uBand, 256, ptrs, 2);
        dyn.CopyGateSidechain(uBand, 256, ptrs, 2);
        dyn.Process(256, ptrs);

        // All meter flags are on in both passes, so the editor alone decides: with it closed, the
        // values must stay at rest.
        EXPECT_EQ(dyn.TakeBlockGain(f, uBand, uBlock), bEditor);
        EXPECT_EQ(f < 0.5f, bEditor);
        EXPECT_EQ(dyn.TakeGainCurve(curve, uBand), bEditor);
        EXPECT_EQ(curve[255] < 0.5f, bEditor);
        // The result is not checked, because a new reader's first take succeeds even without
        // metering; the value tells the two cases apart.
        dyn.TakePeakHoldGain(f, uBand, uHeld);
        EXPECT_EQ(f < 0.5f, bEditor);
        dyn.TakeCompLevel(f, uBand, uLevel);
        EXPECT_EQ(f > 0.5f, bEditor);
        // A band beyond the five is refused.
        f = 3.0f;
        EXPECT_FALSE(dyn.TakeBlockGain(f, 5, uBlock));
        EXPECT_FALSE(dyn.TakeGainCurve(curve, 9));
        EXPECT_EQ(f, 3.0f);
    }
}

// A metered single band compressing a square-wave level on a thread of its
// own, 2000 chunks of 64 frames, while the test reads on the UI side.
struct MeteredDynamics {
    MeteredDynamics() : m_dyn(&m_host, 1, nullptr, nullptr, kRate)
    {
        const uint32_t uBand = Dynamics::kSingleBand;
        m_dyn.SetFloatParam(0, m_dyn.GetParamIndex(uBand, Dynamics::kCompRatio), 4.0f);
        m_dyn.SetFloatParam(0, m_dyn.GetParamIndex(uBand, Dynamics::kCompThreshold), -30.0f);
        m_dyn.SetMeterFlags(true, true, true, true);
        // Started last, once the settings and flags are in place. The lambda captures this, so the
        // object must stay where it is while the thread runs.
        m_thread = std::thread([this, uBand] {
            std::vector<float> left(64), right(64);
            float* ptrs[2] = {left.data(), right.data()};
            for (int k = 0; k < 2000; ++k) {
                // Refilled for every chunk, as Process writes its output into the same buffers. 25
                // loud chunks at about -1 dB alternate with 25 quiet ones at -40 dB, on either
                // side of the -30 dB threshold.
                for (int i = 0; i < 64; ++i)
                    left[i] = right[i] = (k % 50 < 25) ? 0.9f : 0.01f;
                m_dyn.CopyCompSidechain(uBand, 64, ptrs, 2);
                m_dyn.CopyGateSidechain(uBand, 64, ptrs, 2);
                m_dyn.Process(64, ptrs);
            }
            // Set by the worker when it has finished; the test loops run until they see it.
            m_bStop = true;
        });
    }
    ~MeteredDynamics() { Join(); }
    // May be called more than once: after the first join the thread is no longer joinable. The
    // destructor relies on this when a test has already joined, and destroying a joinable
    // std::thread would end the program.
    void Join()
    {
        if (m_thread.joinable())
            m_thread.join();
    }

    EditorOpenHost m_host;
    Dynamics m_dyn;
    std::atomic<bool> m_bStop{false};
    std::thread m_thread;
};

// The UI side registers readers and takes while chunks run; run under
// ThreadSanitizer by the concurrency job.
TEST(ConcurrencyDynamicsMeters, TakesWhileProcessing)
{
    MeteredDynamics metered;
    Dynamics& dyn = metered.m_dyn;
    const uint32_t uBand = Dynamics::kSingleBand;
    std::atomic<bool>& bStop = metered.m_bStop;
    std::vector<float> curve;
    float f = 0.0f;
    uint32_t uReaders = 0;
    bool bSawReduction = false;
    while (!bStop) {
        // One reader of each kind is added per pass, so registration overlaps with processing.
        // Readers are numbered from 0 in order, which is why the loop below can use r as the
        // index.
        if (uReaders < 4) {
            dyn.AddBlockGainReader();
            dyn.AddLevelReader();
            dyn.AddPeakHoldReader();
            ++uReaders;
        }
        for (uint32_t r = 0; r < uReaders; ++r) {
            if (dyn.TakeBlockGain(f, uBand, r) && f < 0.9f)
                bSawReduction = true;
            dyn.TakeCompLevel(f, uBand, r);
            dyn.TakePeakHoldGain(f, uBand, r);
        }
        dyn.TakeGainCurve(curve, uBand);
        std::this_thread::yield();
    }
    metered.Join();
    // Which pass sees the reduction depends on scheduling, so a value still waiting after the join
    // counts as well.
    EXPECT_TRUE(dyn.TakeBlockGain(f, uBand, 0) || bSawReduction);
}

TEST(DynamicsMeterTaps, FreedReadersAreTakenAgainFirst)
{
    DynamicsMeterTaps taps(16, kHold, kRelease);
    for (uint32_t r = 0; r < DynamicsMeterTaps::kMaxReaders; ++r) {
        ASSERT_EQ(taps.AddLevelReader(), r);
        ASSERT_EQ(taps.AddBlockGainReader(), r);
        ASSERT_EQ(taps.AddPeakHoldReader(), r);
    }
    EXPECT_EQ(taps.AddBlockGainReader(), DynamicsMeterTaps::kMaxReaders);
    // 9 is freed before 3, but 3 is handed out first: the lowest free slot wins, not the order of
    // release.
    taps.RemoveLevelReader(9);
    taps.RemoveLevelReader(3);
    taps.RemoveBlockGainReader(15);
    taps.RemovePeakHoldReader(0);
    taps.RemoveLevelReader(DynamicsMeterTaps::kMaxReaders); // never handed out
    EXPECT_EQ(taps.AddLevelReader(), 3u);
    EXPECT_EQ(taps.AddLevelReader(), 9u);
    // Full again after two, so the removal with an index out of range freed nothing.
    EXPECT_EQ(taps.AddLevelReader(), DynamicsMeterTaps::kMaxReaders);
    EXPECT_EQ(taps.AddBlockGainReader(), 15u);
    EXPECT_EQ(taps.AddPeakHoldReader(), 0u);

    // A slot taken again starts fresh, whatever its last reader left.
    taps.UpdateLevels(0.5f, 0.25f, 64, kRate);
    taps.RemoveLevelReader(3);
    ASSERT_EQ(taps.AddLevelReader(), 3u);
    float f = 7.0f;
    EXPECT_TRUE(taps.TakeCompLevel(f, 3));
    EXPECT_EQ(f, 0.0f);
}

// Editors come and go while the band is processed: readers are freed and
// taken again while the processing thread writes every slot; run under
// ThreadSanitizer by the concurrency job.
TEST(ConcurrencyDynamicsMeters, ReadersFreedAndTakenWhileProcessing)
{
    MeteredDynamics metered;
    Dynamics& dyn = metered.m_dyn;
    const uint32_t uBand = Dynamics::kSingleBand;
    std::atomic<bool>& bStop = metered.m_bStop;
    float f = 0.0f;
    unsigned uOpenings = 0;
    bool bAllTaken = true;
    while (!bStop) {
        // One editor opening: six readers of each kind, read, then freed.
        uint32_t levels[6], gains[6], peaks[6];
        // If removal lost slots, the six taken per pass would soon use them all up and an index of
        // kMaxReaders would clear bAllTaken.
        for (int i = 0; i < 6; ++i) {
            levels[i] = dyn.AddLevelReader();
            gains[i] = dyn.AddBlockGainReader();
            peaks[i] = dyn.AddPeakHoldReader();
            bAllTaken = bAllTaken && levels[i] < DynamicsMeterTaps::kMaxReaders &&
                        gains[i] < DynamicsMeterTaps::kMaxReaders && peaks[i] < DynamicsMeterTaps::kMaxReaders;
        }
        for (int i = 0; i < 6; ++i) {
            dyn.TakeCompLevel(f, uBand, levels[i]);
            dyn.TakeBlockGain(f, uBand, gains[i]);
            dyn.TakePeakHoldGain(f, uBand, peaks[i]);
        }
        for (int i = 0; i < 6; ++i) {
            dyn.RemoveLevelReader(levels[i]);
            dyn.RemoveBlockGainReader(gains[i]);
            dyn.RemovePeakHoldReader(peaks[i]);
        }
        ++uOpenings;
        std::this_thread::yield();
    }
    metered.Join();
    EXPECT_TRUE(bAllTaken) << uOpenings << " openings";
}
