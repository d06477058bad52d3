/*
 * Drives a gain reduction monitor with short known signals and compares the columns it builds with
 * numbers worked out by hand. Audio and gains go in through the record calls, and results come out
 * either by copying a row directly or through the command, whose process step takes a snapshot and
 * whose UI step delivers it. A requested width waits in a queue until a later record call takes it
 * up, so tests record at least one sample before they look at the width. The last tests cover the
 * width queue alone and a second thread that changes settings during recording.
 */
#include "dsp/meters/GainReductionMonitor.h"
#include "dsp/meters/MonitorWidthQueue.h"

#include "../framework/FakeElementHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

using DSP::GainReductionMonitor::GainReductionMonitor;
using DSP::GainReductionMonitor::MeterCommand;
using DSP::GainReductionMonitor::Statistics;

namespace {

// Lets a test close and reopen the editor between blocks, since the monitor records only while its
// host reports an open editor.
class EditorHost : public FakeElementHost {
public:
    bool m_bEditorOpen = true;
    bool IsEditorOpen() override { return m_bEditorOpen; }
};

// One emission of the command's signal, kept by value. The start vectors hold one entry per
// channel, and the statistics are indexed by statistic, then channel, then column.
struct Delivery {
    unsigned int row;
    std::vector<unsigned int> inputStart, outputStart, gainStart;
    Statistics statistics;
};

// A monitor with its command, which the test owns as no queue does.
struct Fixture {
    // Declared before the monitor, which is given its address, so the host is built first and
    // destroyed last.
    EditorHost host;
    std::unique_ptr<GainReductionMonitor> monitor;
    std::unique_ptr<MeterCommand> command;
    std::vector<Delivery> deliveries;

    // The history spans 4 seconds and the width passed in is 1000, but the monitor is not ready
    // until a width has been requested and taken up. It starts in single-row mode, with singleRow
    // as the row that collects everything.
    Fixture(uint32_t rows, uint32_t channels, uint32_t rate, uint32_t singleRow)
        : monitor(std::make_unique<GainReductionMonitor>(&host, rows, channels, 1000, rate, 4.0f, 0, singleRow)),
          command(monitor->GetCommand())
    {
        // The lambda captures this, so a fixture must stay where it was built for as long as the
        // command can emit.
        command->m_sigRowData.connect([this](unsigned int row, std::vector<unsigned int> in,
                                             std::vector<unsigned int> out, std::vector<unsigned int> gain,
                                             const Statistics& s) {
            deliveries.push_back({row, in, out, gain, s});
        });
    }
    ~Fixture()
    {
        // Dropping the command first ends the signal while deliveries, which its lambda appends
        // to, still exists. The monitor that made the command goes after it.
        command.reset();
        monitor.reset();
    }

    // Records the same constant as input and output, and no gain. Both channel pointers share one
    // buffer, so this serves monitors of one or two channels.
    void Block(uint32_t frames, float value, uint32_t row)
    {
        std::vector<float> x(frames, value);
        const float* p[2] = {x.data(), x.data()};
        monitor->RecordInput(frames, p, row);
        monitor->RecordOutput(frames, p, row);
    }
    // Process step first, because the UI step has only the snapshot to deliver. In single-row mode
    // this alone emits nothing: an output block must be recorded between the two steps.
    void Cycle()
    {
        command->ExecuteProcess();
        command->ExecuteUI();
    }
};

} // namespace

// Samples per column are rate times 4 seconds divided by width, rounded down: 44100 * 4 / 1000 =
// 176.4 gives 176, and 48000 * 4 / 300 gives 640.
TEST(GainReductionMonitor, SamplesPerColumnTable)
{
    struct Case {
        uint32_t rate, width, expected;
    } cases[] = {{44100, 1000, 176}, {44100, 200, 882}, {48000, 300, 640}, {44100, 441, 400}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        Fixture f(1, 1, c.rate, 0);
        f.monitor->RequestWidth(c.width);
        // A single sample is enough to make the monitor take up the queued width.
        f.Block(1, 0.0f, 0);
        EXPECT_TRUE(f.monitor->IsReady());
        EXPECT_EQ(f.monitor->GetWidth(), c.width);
        EXPECT_EQ(f.monitor->GetSamplesPerColumn(), c.expected);
    }
}

TEST(GainReductionMonitor, NothingBeforeFirstWidthThenFirstWidthAppliesEvenIfEqual)
{
    Fixture f(1, 1, 44100, 0);
    // No width has been requested yet, so this block leaves no trace: the monitor is not ready and
    // has nothing new to show.
    f.Block(512, 0.5f, 0);
    EXPECT_FALSE(f.monitor->IsReady());
    EXPECT_FALSE(f.monitor->HasNewData());
    f.Cycle();
    EXPECT_TRUE(f.deliveries.empty());

    // Equal to the width given at construction. It must still be applied, or a meter that happens
    // to be 1000 wide would never start.
    f.monitor->RequestWidth(1000);
    f.Block(512, 0.5f, 0);
    EXPECT_TRUE(f.monitor->IsReady());
    f.Cycle();
    // The output recorded after the snapshot is what lets single-row mode emit.
    EXPECT_TRUE(f.deliveries.empty());
    // The snapshot was taken in the cycle above; this one output sample releases it, so the UI
    // step alone now delivers.
    f.Block(1, 0.5f, 0);
    f.command->ExecuteUI();
    ASSERT_EQ(f.deliveries.size(), 1u);
    EXPECT_EQ(f.deliveries[0].row, 0u);
    EXPECT_EQ(f.deliveries[0].statistics[GainReductionMonitor::kInputMax][0].size(), 1000u);
}

// At 176 samples per column, 512 samples fill columns 0 and 1 (352 samples) and leave 160 in
// column 2. The three levels change exactly at those column borders.
TEST(GainReductionMonitor, BlockOf512FillsTwoColumnsAndPartOfThird)
{
    Fixture f(1, 1, 44100, 0);
    f.monitor->RequestWidth(1000);
    std::vector<float> x(512);
    for (size_t i = 0; i < x.size(); ++i) x[i] = i < 176 ? 0.25f : (i < 352 ? -0.75f : 0.5f);
    const float* p[1] = {x.data()};
    f.monitor->RecordInput(512, p, 0);
    f.monitor->RecordOutput(512, p, 0);
    std::vector<unsigned int> in(1), out(1), gain(1);
    Statistics s(5, std::vector<std::vector<float>>(1));
    f.monitor->CopyRow(0, in, out, gain, s);
    // The start index is the column after the current one, which is the oldest in the ring and so
    // the first to draw.
    EXPECT_EQ(in[0], 3u); // current column 2
    EXPECT_EQ(out[0], 3u);
    EXPECT_FLOAT_EQ(s[GainReductionMonitor::kInputMax][0][0], 0.25f);
    // The minimum of a fresh column starts at 0.0, so a column holding only positive samples keeps
    // 0.0 and not 0.25.
    EXPECT_FLOAT_EQ(s[GainReductionMonitor::kInputMin][0][0], 0.0f);
    EXPECT_FLOAT_EQ(s[GainReductionMonitor::kInputMin][0][1], -0.75f);
    EXPECT_FLOAT_EQ(s[GainReductionMonitor::kOutputMax][0][2], 0.5f);
    // 160 samples sit in the third column: 16 more complete it.
    std::vector<float> y(16, 0.1f);
    const float* q[1] = {y.data()};
    // 160 + 15 = 175 samples, one short of a full column, so the index stays. The next single
    // sample completes it, and the index moves at once, without waiting for a sample of the new
    // column.
    f.monitor->RecordInput(15, q, 0);
    f.monitor->CopyRow(0, in, out, gain, s);
    EXPECT_EQ(in[0], 3u);
    f.monitor->RecordInput(1, q, 0);
    f.monitor->CopyRow(0, in, out, gain, s);
    EXPECT_EQ(in[0], 4u);
}

// Columns fill from a count carried across calls: how the owner cuts its
// blocks changes nothing in the picture.
TEST(GainReductionMonitor, BlockSizeDoesNotChangeTheColumns)
{
    const uint32_t n = 44100;
    std::vector<float> x(n), g(n);
    // Level and gain vary within a column, so a sample put in the wrong column would tend to
    // change a minimum or maximum.
    for (uint32_t i = 0; i < n; ++i) {
        x[i] = std::sin(0.0021f * float(i)) * (0.2f + 0.8f * float(i % 997) / 997.0f);
        g[i] = 0.1f + 0.9f * float((i * 7) % 1201) / 1201.0f;
    }
    // Records the whole signal in blocks of the given size, the last one cut to what remains, and
    // returns the finished row. Gains go to channel 1 only.
    auto record = [&](uint32_t uBlock) {
        Fixture f(1, 2, 44100, 0);
        f.monitor->RequestWidth(300);
        for (uint32_t pos = 0; pos < n; pos += uBlock) {
            const uint32_t m = std::min(uBlock, n - pos);
            const float* p[2] = {x.data() + pos, x.data() + pos};
            f.monitor->RecordInput(m, p, 0);
            f.monitor->RecordGains(m, 1, 0, g.data() + pos, false);
            f.monitor->RecordOutput(m, p, 0);
        }
        Delivery d{0, std::vector<unsigned int>(2), std::vector<unsigned int>(2), std::vector<unsigned int>(2),
                   Statistics(5, std::vector<std::vector<float>>(2))};
        f.monitor->CopyRow(0, d.inputStart, d.outputStart, d.gainStart, d.statistics);
        return d;
    };
    // The results below are compared exactly, floats included, because each column must have seen
    // the same samples whatever the block size.
    const Delivery reference = record(512);
    // 44100 * 4 / 300 = 588 samples per column, and 75 * 588 = 44100, so the signal ends exactly
    // on a column border. The current column is then 75, still empty, and the start is 76.
    EXPECT_EQ(reference.inputStart[0], 76u); // 75 full columns of 588 samples
    EXPECT_LT(reference.statistics[GainReductionMonitor::kGain][1][10], -1.0f);
    for (uint32_t uBlock : {1u, 64u, 333u, 4096u}) {
        SCOPED_TRACE(uBlock);
        const Delivery d = record(uBlock);
        EXPECT_EQ(d.inputStart, reference.inputStart);
        EXPECT_EQ(d.outputStart, reference.outputStart);
        EXPECT_EQ(d.gainStart, reference.gainStart);
        EXPECT_EQ(d.statistics, reference.statistics);
    }
}

TEST(GainReductionMonitor, WidthQueueLastWinsAndEqualWidthKeepsHistory)
{
    Fixture f(1, 1, 44100, 0);
    f.monitor->RequestWidth(1000);
    // 176 samples fill column 0 and 24 go into column 1, which puts the start index at 2.
    f.Block(200, 0.5f, 0);
    std::vector<unsigned int> in(1), out(1), gain(1);
    Statistics s(5, std::vector<std::vector<float>>(1));
    f.monitor->CopyRow(0, in, out, gain, s);
    EXPECT_EQ(in[0], 2u);

    f.monitor->RequestWidth(1000); // equal: history stays
    f.Block(1, 0.0f, 0);
    f.monitor->CopyRow(0, in, out, gain, s);
    EXPECT_EQ(in[0], 2u);
    EXPECT_FLOAT_EQ(s[GainReductionMonitor::kInputMax][0][0], 0.5f);

    // Three requests pile up before the next block. Only the last one, 200, counts; the ring is
    // rebuilt at that width and its history is lost.
    for (uint32_t w : {300u, 500u, 200u}) f.monitor->RequestWidth(w);
    f.Block(1, 0.0f, 0);
    EXPECT_EQ(f.monitor->GetWidth(), 200u);
    f.monitor->CopyRow(0, in, out, gain, s);
    EXPECT_EQ(s[GainReductionMonitor::kInputMax][0].size(), 200u);
    EXPECT_FLOAT_EQ(s[GainReductionMonitor::kInputMax][0][0], 0.0f); // cleared
}

TEST(GainReductionMonitor, UnusableWidthsKeepThePreviousOneAndLargeOnesAreClamped)
{
    // Widths 0 and 1 leave the 1000 columns in place, while 500000 is cut to 4096, which still
    // gives 43 samples per column at 44100 Hz.
    struct Case {
        uint32_t request, expected;
    } cases[] = {{0, 1000}, {1, 1000}, {500000, 4096}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        Fixture f(1, 1, 44100, 0);
        f.monitor->RequestWidth(1000);
        f.Block(1, 0.0f, 0);
        f.monitor->RequestWidth(c.request);
        f.Block(1, 0.0f, 0);
        EXPECT_EQ(f.monitor->GetWidth(), c.expected);
        EXPECT_GT(f.monitor->GetSamplesPerColumn(), 0u);
    }
    // At a tiny rate even 4096 columns would be empty: ignored, still not ready.
    Fixture tiny(1, 1, 100, 0);
    // 100 Hz * 4 s is 400 samples, which over 4096 columns rounds down to 0 samples each. With no
    // earlier width to fall back on, the monitor stays unready.
    tiny.monitor->RequestWidth(4096);
    tiny.Block(10, 0.5f, 0);
    EXPECT_FALSE(tiny.monitor->IsReady());
}

// Linear gains are turned into decibels with a floor of -400 dB: 1e-21 would be -420 dB and is
// raised to the floor, as is 0. Values already in decibels pass unchanged.
TEST(GainReductionMonitor, GainConversionAndResetValue)
{
    struct Case {
        float gain;
        bool isDecibels;
        float expected;
    } cases[] = {{1.0f, false, 0.0f},   {0.5f, false, -6.0206f}, {0.0f, false, -400.0f},
                 {1e-21f, false, -400.0f}, {-12.5f, true, -12.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gain);
        Fixture f(1, 1, 44100, 0);
        f.monitor->RequestWidth(1000);
        f.monitor->SetGainResetValue(6.0f);
        f.monitor->RecordGain(0, 0, false, 2.0f); // applies the width; 6.02 dB, not below the 0.0 start
        f.monitor->RecordGain(0, 0, c.isDecibels, c.gain);
        std::vector<unsigned int> in(1), out(1), gain(1);
        Statistics s(5, std::vector<std::vector<float>>(1));
        f.monitor->CopyRow(0, in, out, gain, s);
        // A column keeps its lowest gain, and this first one started at 0.0, hence the minimum
        // with 0.
        EXPECT_NEAR(s[GainReductionMonitor::kGain][0][0], std::min(0.0f, c.expected), 1e-3);
    }
    // A fresh column starts at the reset value until something lower arrives.
    Fixture f(1, 1, 44100, 0);
    f.monitor->RequestWidth(1000);
    f.monitor->SetGainResetValue(6.0f);
    // 176 gains fill column 0 and the last one opens column 1. A gain of 2.0 is 6.02 dB, which is
    // not below the reset value of 6.0, so column 1 still shows 6.0.
    std::vector<float> g(177, 2.0f);
    f.monitor->RecordGains(177, 0, 0, g.data(), false);
    std::vector<unsigned int> in(1), out(1), gain(1);
    Statistics s(5, std::vector<std::vector<float>>(1));
    f.monitor->CopyRow(0, in, out, gain, s);
    EXPECT_EQ(gain[0], 2u);
    EXPECT_FLOAT_EQ(s[GainReductionMonitor::kGain][0][1], 6.0f);
}

TEST(GainReductionMonitor, GapFillAtCurrentGainColumn)
{
    // Columns of 176 samples and gains: the snapshot right after the columns
    // advanced shows the mean of the neighbours in all five statistics.
    struct Case {
        // With three columns filled, the current column 3 lies between column 2 and the untouched
        // column 4: gain (-10 + 0) / 2 = -5 and input (0.3 + 0) / 2 = 0.15. With two filled, the
        // same sum gives -10 and 0.1.
        uint32_t columnsFilled;
        float expectedGain, expectedInputMax;
    } cases[] = {{3, -5.0f, 0.15f}, {2, -10.0f, 0.1f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.columnsFilled);
        Fixture f(1, 1, 44100, 0);
        f.monitor->RequestWidth(1000);
        const float gains[] = {0.0f, -20.0f, -10.0f};
        const float levels[] = {0.1f, 0.2f, 0.3f};
        for (uint32_t k = 0; k < c.columnsFilled; ++k) {
            std::vector<float> g(176, gains[k]);
            // Audio and gains advance together by exactly one column, so the copy happens when the
            // new current column has received nothing yet.
            f.Block(176, levels[k], 0);
            f.monitor->RecordGains(176, 0, 0, g.data(), true);
        }
        std::vector<unsigned int> in(1), out(1), gain(1);
        Statistics s(5, std::vector<std::vector<float>>(1));
        f.monitor->CopyRow(0, in, out, gain, s);
        const uint32_t k = c.columnsFilled;
        EXPECT_FLOAT_EQ(s[GainReductionMonitor::kGain][0][k], c.expectedGain);
        EXPECT_FLOAT_EQ(s[GainReductionMonitor::kInputMax][0][k], c.expectedInputMax);
        EXPECT_FLOAT_EQ(s[GainReductionMonitor::kOutputMax][0][k], c.expectedInputMax);
    }
    // At the last column the previous value; at column 0 column 1's value.
    Fixture f(1, 1, 44100, 0);
    // Two columns over 4 seconds hold 88200 samples each, so one call with 88200 gains moves the
    // ring by exactly one column.
    f.monitor->RequestWidth(2);
    std::vector<float> g(88200, -3.0f);
    f.monitor->RecordGains(88200, 0, 0, g.data(), true);
    std::vector<unsigned int> in(1), out(1), gain(1);
    Statistics s(5, std::vector<std::vector<float>>(1));
    f.monitor->CopyRow(0, in, out, gain, s);
    // The current column is 1, the last, so the start wraps round to 0. There is no column to the
    // right, and column 1 takes the -3 of column 0.
    EXPECT_EQ(gain[0], 0u);
    EXPECT_FLOAT_EQ(s[GainReductionMonitor::kGain][0][1], -3.0f);
    std::fill(g.begin(), g.end(), -6.0f);
    f.monitor->RecordGains(88200, 0, 0, g.data(), true);
    f.monitor->CopyRow(0, in, out, gain, s);
    // The second call filled column 1 and wrapped to column 0, which has no left neighbour and
    // takes the -6 of column 1.
    EXPECT_EQ(gain[0], 1u);
    EXPECT_FLOAT_EQ(s[GainReductionMonitor::kGain][0][0], -6.0f);
}

// Audio recorded for row 2 lands in row 4, the single row, while RecordGain writes to the row it
// is given.
TEST(GainReductionMonitor, SingleRowRedirectsAllButRecordGain)
{
    Fixture f(4, 2, 44100, 4);
    f.monitor->RequestWidth(1000);
    f.Block(10, 0.5f, 2);
    f.monitor->RecordGain(1, 2, true, -9.0f);
    f.command->ExecuteProcess();
    // Output recorded after the snapshot lets the UI step emit, as single-row mode requires.
    f.Block(1, 0.5f, 2);
    f.command->ExecuteUI();
    ASSERT_EQ(f.deliveries.size(), 1u);
    EXPECT_EQ(f.deliveries[0].row, 4u);
    EXPECT_FLOAT_EQ(f.deliveries[0].statistics[GainReductionMonitor::kInputMax][1][0], 0.5f);
    EXPECT_FLOAT_EQ(f.deliveries[0].statistics[GainReductionMonitor::kGain][1][0], 0.0f);

    std::vector<unsigned int> in(2), out(2), gain(2);
    Statistics s(5, std::vector<std::vector<float>>(2));
    // Copying row 2 directly shows the other half: it holds the -9 dB gain and none of the audio.
    f.monitor->CopyRow(2, in, out, gain, s);
    EXPECT_FLOAT_EQ(s[GainReductionMonitor::kGain][1][0], -9.0f);
    EXPECT_FLOAT_EQ(s[GainReductionMonitor::kInputMax][1][0], 0.0f);
}

TEST(GainReductionMonitor, MultiRowDeliversEveryRowInOrder)
{
    // Four rows plus the single row with index 4 make five deliveries.
    Fixture f(4, 2, 44100, 4);
    f.monitor->SetSingleRow(false);
    f.monitor->RequestWidth(1000);
    for (uint32_t b = 0; b < 4; ++b) f.Block(10, 0.1f * static_cast<float>(b + 1), b);
    f.Cycle();
    ASSERT_EQ(f.deliveries.size(), 5u);
    for (uint32_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(f.deliveries[i].row, i);
        // Without redirection nothing was recorded for row 4, so it is delivered with zeros.
        const float expected = i < 4 ? 0.1f * static_cast<float>(i + 1) : 0.0f;
        EXPECT_FLOAT_EQ(f.deliveries[i].statistics[GainReductionMonitor::kOutputMax][0][0], expected);
    }
    // Delivery clears the new-data state, which is why the second cycle emits nothing.
    EXPECT_FALSE(f.monitor->HasNewData());
    f.deliveries.clear();
    f.Cycle(); // nothing new
    EXPECT_TRUE(f.deliveries.empty());
}

// What the command delivers is what a direct copy of the row gives, at the
// width of the moment: a narrower meter gets shorter rings, gap fill included.
TEST(GainReductionMonitor, DeliveriesMatchADirectCopyAcrossWidthChanges)
{
    Fixture f(1, 2, 44100, 0);
    f.monitor->SetSingleRow(false);
    // The ring shrinks from 1000 to 7 columns and then grows to 333, so storage left from an
    // earlier width would show as a wrong length or stale values.
    for (uint32_t w : {1000u, 7u, 333u}) {
        SCOPED_TRACE(w);
        f.monitor->RequestWidth(w);
        for (uint32_t b = 0; b < 5; ++b) {
            f.Block(64, 0.05f * static_cast<float>(b + 1), 0);
            f.monitor->RecordGain(0, 0, true, -3.0f * static_cast<float>(b));
        }
        // Emptied for each width so that the size check counts one cycle only.
        f.deliveries.clear();
        f.Cycle();
        ASSERT_EQ(f.deliveries.size(), 1u);
        std::vector<unsigned int> in(2), out(2), gain(2);
        Statistics direct(GainReductionMonitor::kStatisticCount, std::vector<std::vector<float>>(2));
        // Nothing is recorded between the cycle and this copy, so both must describe the same
        // state.
        f.monitor->CopyRow(0, in, out, gain, direct);
        const Delivery& d = f.deliveries[0];
        EXPECT_EQ(d.statistics, direct);
        EXPECT_EQ(d.statistics[GainReductionMonitor::kGain][1].size(), w);
        EXPECT_EQ(d.outputStart, out);
        EXPECT_EQ(d.gainStart, gain);
    }
}

// While the editor is closed, neither the 400 samples nor the queued width take effect. Recording
// then resumes in the same column: 100 + 100 samples make one full column and 24 samples of the
// next.
TEST(GainReductionMonitor, EditorClosedRecordsNothingAndHistoryContinues)
{
    Fixture f(1, 1, 44100, 0);
    f.monitor->RequestWidth(1000);
    f.Block(100, 0.5f, 0);
    f.host.m_bEditorOpen = false;
    f.monitor->RequestWidth(300);
    f.Block(400, 0.9f, 0);
    f.Cycle();
    f.Block(1, 0.9f, 0);
    f.command->ExecuteUI();
    EXPECT_EQ(f.monitor->GetWidth(), 1000u);
    f.host.m_bEditorOpen = true;
    // The width in force is already 1000, so taking this one up keeps the history.
    f.monitor->RequestWidth(1000); // the queued 300 is superseded
    f.Block(100, 0.25f, 0);
    EXPECT_EQ(f.monitor->GetWidth(), 1000u);
    std::vector<unsigned int> in(1), out(1), gain(1);
    Statistics s(5, std::vector<std::vector<float>>(1));
    f.monitor->CopyRow(0, in, out, gain, s);
    EXPECT_EQ(in[0], 2u);
    // Column 0 holds 100 samples of 0.5 and 76 of 0.25. Had the closed period been recorded, its
    // 0.9 would be the maximum here.
    EXPECT_FLOAT_EQ(s[GainReductionMonitor::kInputMax][0][0], 0.5f);
    EXPECT_FLOAT_EQ(s[GainReductionMonitor::kInputMax][0][1], 0.25f);
}

TEST(GainReductionMonitor, OutOfRangeRowsAndChannelsAreIgnored)
{
    Fixture f(1, 1, 44100, 0);
    // With redirection off, the row numbers below are used as given.
    f.monitor->SetSingleRow(false);
    f.monitor->RequestWidth(1000);
    std::vector<float> x(10, 1.0f);
    const float* p[1] = {x.data()};
    f.monitor->RecordInput(10, p, 7);
    // Here the channel, 3, is out of range; in the calls before and after it is the row.
    f.monitor->RecordGain(3, 0, true, -5.0f);
    f.monitor->RecordGains(10, 0, 9, x.data(), false);
    std::vector<unsigned int> in(1), out(1), gain(1);
    Statistics s(5, std::vector<std::vector<float>>(1));
    f.monitor->CopyRow(0, in, out, gain, s);
    EXPECT_FLOAT_EQ(s[GainReductionMonitor::kInputMax][0][0], 0.0f);
}

TEST(MonitorWidthQueue, GrowsKeepingOrderAndFixedOneRefuses)
{
    DSP::MonitorWidthQueue growable(String("Q"), 4, true);
    uint32_t v = 0;
    EXPECT_FALSE(growable.Pop(v));
    EXPECT_TRUE(growable.Push(1));
    // Pushing and popping one value first moves the queue on from its starting state, so the
    // growth below does not begin with a fresh queue.
    EXPECT_TRUE(growable.Pop(v));
    for (uint32_t i = 10; i < 20; ++i) EXPECT_TRUE(growable.Push(i));
    // One slot stays free, so ten waiting values need a capacity of at least 11. For the same
    // reason the fixed queue of 3 takes two values and refuses the third.
    EXPECT_GE(growable.GetCapacity(), 11u);
    for (uint32_t i = 10; i < 20; ++i) {
        ASSERT_TRUE(growable.Pop(v));
        EXPECT_EQ(v, i);
    }
    EXPECT_FALSE(growable.Pop(v));

    DSP::MonitorWidthQueue fixed(String("F"), 3, false);
    EXPECT_TRUE(fixed.Push(1));
    EXPECT_TRUE(fixed.Push(2));
    EXPECT_FALSE(fixed.Push(3));
    // Returns the newest value and discards the older ones, which leaves the queue empty.
    EXPECT_TRUE(fixed.PopLast(v));
    EXPECT_EQ(v, 2u);
    EXPECT_FALSE(fixed.PopLast(v));
}

// One thread requests widths from 200 to 690 and changes the reset value while this one records,
// so rings are rebuilt during recording.
TEST(ConcurrencyGainReductionMonitor, WidthsAndResetValueFromUIWhileRecording)
{
    Fixture f(1, 2, 44100, 0);
    f.monitor->RequestWidth(1000);
    std::thread ui([&] {
        for (uint32_t i = 0; i < 2000; ++i) {
            f.monitor->RequestWidth(200 + (i % 50) * 10);
            f.monitor->SetGainResetValue(static_cast<float>(i % 7));
        }
        // The last request, so it must be the width in force once the queue has been drained.
        f.monitor->RequestWidth(640);
    });
    std::vector<float> g(64, 0.5f);
    for (uint32_t i = 0; i < 4000; ++i) {
        f.Block(64, 0.25f, 0);
        f.monitor->RecordGains(64, 1, 0, g.data(), false);
    }
    ui.join();
    // After the join no more requests can arrive, and this block takes up whatever is still
    // queued.
    f.Block(1, 0.0f, 0);
    EXPECT_EQ(f.monitor->GetWidth(), 640u);
    f.command->ExecuteProcess();
    f.Block(1, 0.0f, 0);
    f.command->ExecuteUI();
    ASSERT_EQ(f.deliveries.size(), 1u);
    EXPECT_EQ(f.deliveries[0].statistics[GainReductionMonitor::kGain][1].size(), 640u);
}
