/*
 * Runs the meters through changing block sizes and settings and requires that the processing side
 * makes no heap allocation. Each test builds its objects and commands first, then starts an
 * AllocationCounter, and pauses it around calls that belong to the UI side. Stop must return 0. A
 * last check on the measured values or the width shows that the meters did real work, since a
 * meter that did nothing would pass as well.
 */
#include "dsp/meters/GainReductionMonitor.h"
#include "dsp/meters/Histogram.h"
#include "dsp/meters/Level.h"
#include "dsp/meters/ScrollingWaveformMonitor.h"

#include "dsp/framework/FakeElementHost.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

// The editor has to count as open, since the waveform monitor ignores blocks recorded while it is
// closed.
class EditorOpenHost : public FakeElementHost {
public:
    bool IsEditorOpen() override { return true; }
};

// The sizes jump up and down rather than grow steadily. 4096 is the length of the test buffers, so
// a larger entry would need larger buffers.
const uint32_t kBlocks[] = {1, 64, 512, 4096, 333};

struct Stereo {
    std::vector<float> left, right;
    // Points into left and right, which must be declared first. A copied Stereo would still point
    // at the buffers of the one it was copied from.
    float* channels[2];
    Stereo() : left(4096), right(4096), channels{left.data(), right.data()}
    {
        // The channels differ in level and frequency, so they do not measure alike.
        for (size_t i = 0; i < left.size(); ++i) {
            left[i] = 0.9f * std::sin(0.03f * float(i));
            right[i] = 0.4f * std::sin(0.011f * float(i));
        }
    }
};

} // namespace

// Everything on, both result kinds and a reading command circulating, the
// settings and the editor's resets changing between host blocks: measuring,
// handing over and resetting never touch the heap on the processing side.
TEST(MetersAllocation, LevelMeterNeverAllocates)
{
    using DSP::Meter::Level::Level;
    EditorOpenHost host;
    host.m_bProcessingActive = true;
    Level level(&host, 1, "Filter1Level", 1, false, 48000.0f, -23.0f, 1, false);
    level.SetBoolParam(0, Level::kDetectIntersamplePeaks, true);
    level.SetBoolParam(0, Level::kEnableLufs, true);
    level.SetBoolParam(0, Level::kEnableLeq, true);
    // Started before the counter exists, so whatever starting them allocates is not counted.
    level.GetLoudnessDelegate().StartShuttle();
    level.GetSurroundDelegate().StartShuttle();
    auto* pReadings = new DSP::Meter::Level::LevelMeterCommand(&level, 0, 0);
    level.PostCommand(pReadings);
    Stereo in;
    // One block and one pump run uncounted, which keeps any work done only on first use out of the
    // result.
    level.Process(512, in.channels);
    level.PumpUICommands();

    AllocationCounter counting;
    for (int round = 0; round < 3; ++round) {
        for (uint32_t uBlock : kBlocks) {
            // The remainders turn the block size into settings: 512 gives 1, 2, 2 and 0 for the
            // four enums, 333 gives 4, 3, 0 and 1. The changes run with the counter on, so they
            // must not allocate either.
            level.SetEnumParam(0, Level::kRmsTime, uBlock % 7);
            level.SetEnumParam(0, Level::kPeakHoldTime, uBlock % 6);
            level.SetEnumParam(0, Level::kKSystemScaleType, uBlock % 3);
            level.SetEnumParam(0, Level::kLeqWeightingFilter, uBlock % 2);
            // The gate is off in the second round only, so it is switched both ways while
            // counting.
            level.SetBoolParam(0, Level::kEnableLufsGate, round != 1);
            for (int k = 0; k < 8; ++k)
                level.Process(uBlock, in.channels);
            // The UI side may allocate: its commands and the receivers' copies.
            counting.Pause();
            level.ResetClip(0, 1);
            level.ResetPeakHold(0, 0, round == 2);
            level.PumpUICommands();
            counting.Resume();
        }
    }
    EXPECT_EQ(counting.Stop(), 0u);
    EXPECT_GT(level.GetMeter(0).m_MaxPeak[1], 0.3f); // it did measure

    level.GetLoudnessDelegate().StopShuttle();
    level.GetSurroundDelegate().StopShuttle();
    // The command is used through the raw pointer here, so it must still be alive after all the
    // rounds.
    pReadings->ClearPending();
    // Zero frames, so no channel pointers are needed.
    level.Process(0, nullptr);
    level.PumpUICommands();
}

// Counting, window, bin and channel changes within their ranges, and the
// view's command copying the counts.
TEST(MetersAllocation, HistogramNeverAllocates)
{
    using DSP::Meter::Histogram::Histogram;
    EditorOpenHost host;
    host.m_bProcessingActive = true;
    Histogram histogram(&host, 1, "DYN1 Band 1 Input Histogram", false, true, 48000.0f, 1.0f, 0.0f, 1.0f);
    histogram.SetActive(true);
    auto* pCommand = new DSP::Meter::Histogram::HistogramMeterCommand(&histogram);
    histogram.PostCommand(pCommand);
    Stereo in;
    histogram.Process(512, in.channels);
    histogram.PumpUICommands();

    AllocationCounter counting;
    for (uint32_t uBlock : kBlocks) {
        // For the five blocks the window is 0.25, 1, 0.5, 0.25 and 0.75, and the bin count 2, 65,
        // 113, 97 and 334, so both grow and shrink between blocks.
        histogram.SetFloatParam(0, Histogram::kWindowLength, float(uBlock % 5) * 0.25f);
        histogram.SetFloatParam(0, Histogram::kNumBins, float(1 + uBlock % 400));
        histogram.SetFloatParam(0, Histogram::kDecibelRange, float(10 + uBlock % 140));
        histogram.SetEnumParam(0, Histogram::kProcessChannel, uBlock % 5);
        for (int k = 0; k < 4; ++k)
            histogram.Process(uBlock, in.channels);
        counting.Pause();
        histogram.PumpUICommands();
        counting.Resume();
    }
    EXPECT_EQ(counting.Stop(), 0u);
    // Summed in 64 bits, so that adding up many 32-bit counts does not wrap around.
    uint64_t nCounted = 0;
    for (uint32_t n : histogram.GetCounts())
        nCounted += n;
    EXPECT_GT(nCounted, 0u); // it did count

    pCommand->ClearPending();
    histogram.Process(0, nullptr);
    histogram.PumpUICommands();
}

// Recording and the snapshot steps of both monitors, with the meter's width
// changing up to the widest one between blocks.
TEST(MetersAllocation, MonitorsNeverAllocate)
{
    EditorOpenHost host;
    DSP::GainReductionMonitor::GainReductionMonitor gain(&host, 4, 2, 1000, 48000, 4.0f, 0, 4);
    DSP::ScrollingWaveformMonitor::ScrollingWaveformMonitor waveform(&host, 4, 2, 1000, 48000, 4.0f, 0, 0);
    waveform.SetSingleRow(false);
    // Owned here: no queue circulates them.
    std::unique_ptr<DSP::GainReductionMonitor::MeterCommand> pGainCommand(gain.GetCommand());
    // Declared after the monitors, so both commands are destroyed before the objects they came
    // from.
    std::unique_ptr<DSP::ScrollingWaveformMonitor::MeterCommand> pWaveformCommand(waveform.GetCommand());
    Stereo in;
    std::vector<float> gains(4096, 0.5f);
    const float* const* ppIn = in.channels;

    AllocationCounter counting;
    // Widths shrink as well as grow. The last one is what GetWidth must report at the end.
    const uint32_t widths[] = {1000, 4096, 300, 2, 999};
    for (size_t w = 0; w < std::size(widths); ++w) {
        // Only the request is uncounted. The waveform monitor takes the width up in the next
        // recording call, so that work falls under the counter.
        counting.Pause();
        gain.RequestWidth(widths[w]);
        waveform.RequestWidth(widths[w]);
        counting.Resume();
        for (uint32_t uBlock : kBlocks) {
            // Single-row mode is on for widths 1000, 300 and 999 and off for 4096 and 2; all four
            // rows are recorded either way.
            gain.SetSingleRow(w % 2 == 0);
            for (uint32_t uRow = 0; uRow < 4; ++uRow) {
                gain.RecordInput(uBlock, ppIn, uRow);
                gain.RecordGains(uBlock, 0, uRow, gains.data(), false);
                gain.RecordGain(1, uRow, true, -3.0f);
                gain.RecordOutput(uBlock, ppIn, uRow);
                waveform.RecordInput(uBlock, ppIn, uRow);
                waveform.RecordOutput(uBlock, ppIn, uRow);
            }
            // Only the processing step of the commands runs here; ExecuteUI is not part of what is
            // counted.
            pGainCommand->ExecuteProcess();
            pWaveformCommand->ExecuteProcess();
        }
    }
    EXPECT_EQ(counting.Stop(), 0u);
    // Shows that the requests were really applied while counting, not just left waiting.
    EXPECT_EQ(gain.GetWidth(), 999u);
}
