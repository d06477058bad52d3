/*
 * Feeds blocks of constant samples, band by band, into a ScrollingWaveformMonitor and checks what
 * comes back. Samples enter through RecordInput and RecordOutput; ExecuteProcess and then
 * ExecuteUI on the command turn new data into one m_sigRowData signal per row, which the fixture
 * stores in deliveries. A requested width takes effect when a block is recorded with the editor
 * open, so the tests record something before they look for its effect.
 */
#include "dsp/meters/ScrollingWaveformMonitor.h"

#include "../framework/FakeElementHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using DSP::ScrollingWaveformMonitor::MeterCommand;
using DSP::ScrollingWaveformMonitor::ScrollingWaveformMonitor;
using DSP::ScrollingWaveformMonitor::Statistics;

namespace {

class OpenEditorHost : public FakeElementHost {
public:
    // Cleared partway through a test to show that recording and width requests then have no effect
    // until it is set again.
    bool m_bEditorOpen = true;
    bool IsEditorOpen() override { return m_bEditorOpen; }
};

// One emission of m_sigRowData, held by value because the statistics arrive by reference. They are
// indexed by statistic, then channel, then column.
struct Delivery {
    unsigned int row;
    std::vector<unsigned int> inputStart, outputStart;
    Statistics statistics;
};

// Built as the distortion container builds it: 4 bands, single row 0, then
// single-row mode off. The test owns the command, as no queue does.
struct WaveformFixture {
    // Declared before the monitor, which is given its address, so the host is destroyed after it.
    OpenEditorHost host;
    std::unique_ptr<ScrollingWaveformMonitor> monitor;
    std::unique_ptr<MeterCommand> command;
    std::vector<Delivery> deliveries;

    // The command comes from the monitor, so the member order matters: monitor has to be
    // initialised before command.
    explicit WaveformFixture(uint32_t rate = 44100)
        : monitor(std::make_unique<ScrollingWaveformMonitor>(&host, 4, 2, 1000, rate, 4.0f, 0, 0)),
          command(monitor->GetCommand())
    {
        monitor->SetSingleRow(false);
        command->m_sigRowData.connect([this](unsigned int row, std::vector<unsigned int> in,
                                             std::vector<unsigned int> out, const Statistics& s) {
            deliveries.push_back({row, in, out, s});
        });
    }
    ~WaveformFixture()
    {
        // The command goes first, while the monitor that made it still exists.
        command.reset();
        monitor.reset();
    }

    // Both channels read the same constant buffer, so either channel index can be checked for the
    // same value.
    void Band(uint32_t frames, float in, float out, uint32_t row)
    {
        std::vector<float> x(frames, in), y(frames, out);
        const float* p[2] = {x.data(), x.data()};
        const float* q[2] = {y.data(), y.data()};
        monitor->RecordInput(frames, p, row);
        monitor->RecordOutput(frames, q, row);
    }
};

} // namespace

TEST(ScrollingWaveformMonitor, SamplesPerColumnAndFirstWidth)
{
    struct Case {
        // At 44100 Hz, 4.0 s is 176400 samples: 1000 columns give 176.4, expected as 176, and 441
        // columns give exactly 400.
        uint32_t width, expected;
    } cases[] = {{1000, 176}, {441, 400}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        WaveformFixture f;
        f.Band(100, 0.5f, 0.5f, 0);
        EXPECT_FALSE(f.monitor->IsReady());
        EXPECT_FALSE(f.monitor->HasNewData());
        f.monitor->RequestWidth(c.width);
        // A single frame is enough for the requested width to be taken up.
        f.Band(1, 0.0f, 0.0f, 0);
        EXPECT_TRUE(f.monitor->IsReady());
        EXPECT_EQ(f.monitor->GetSamplesPerColumn(), c.expected);
    }
}

TEST(ScrollingWaveformMonitor, EveryBandDeliveredUnderItsOwnRowWithCurrentColumnUnchanged)
{
    WaveformFixture f;
    f.monitor->RequestWidth(1000);
    // 100 frames are fewer than the 176 of a column, so the first column is still open when it is
    // delivered.
    for (uint32_t b = 0; b < 3; ++b) f.Band(100, 0.1f * static_cast<float>(b + 1), -0.2f, b);
    f.command->ExecuteProcess();
    f.command->ExecuteUI();
    ASSERT_EQ(f.deliveries.size(), 4u);
    for (uint32_t b = 0; b < 4; ++b) {
        SCOPED_TRACE(b);
        const Delivery& d = f.deliveries[b];
        EXPECT_EQ(d.row, b);
        ASSERT_EQ(d.statistics.size(), 4u);
        ASSERT_EQ(d.statistics[ScrollingWaveformMonitor::kInputMax][1].size(), 1000u);
        // No gap fill: the open column shows what it gathered (band 3 got nothing).
        const float inMax = b < 3 ? 0.1f * static_cast<float>(b + 1) : 0.0f;
        // The extremes include 0: a band fed only 0.1 still has a minimum of 0, and one fed only
        // -0.2 a maximum of 0.
        const float outMin = b < 3 ? -0.2f : 0.0f;
        EXPECT_FLOAT_EQ(d.statistics[ScrollingWaveformMonitor::kInputMax][1][0], inMax);
        EXPECT_FLOAT_EQ(d.statistics[ScrollingWaveformMonitor::kInputMin][1][0], 0.0f);
        EXPECT_FLOAT_EQ(d.statistics[ScrollingWaveformMonitor::kOutputMin][1][0], outMin);
        EXPECT_FLOAT_EQ(d.statistics[ScrollingWaveformMonitor::kOutputMax][1][0], 0.0f);
        EXPECT_EQ(d.inputStart[1], 1u);
    }
    EXPECT_FALSE(f.monitor->HasNewData());

    // A band that received nothing since is still delivered with its old content.
    f.deliveries.clear();
    // With the 100 frames from before this makes 276: 76 close the first column and 100 open the
    // second, so the start moves from 1 to 2.
    f.Band(176, 0.9f, 0.9f, 0);
    f.command->ExecuteProcess();
    f.command->ExecuteUI();
    ASSERT_EQ(f.deliveries.size(), 4u);
    EXPECT_EQ(f.deliveries[0].inputStart[0], 2u);
    EXPECT_FLOAT_EQ(f.deliveries[0].statistics[ScrollingWaveformMonitor::kInputMax][0][0], 0.9f);
    EXPECT_FLOAT_EQ(f.deliveries[0].statistics[ScrollingWaveformMonitor::kInputMax][0][1], 0.9f); // 100 gathered
    EXPECT_FLOAT_EQ(f.deliveries[2].statistics[ScrollingWaveformMonitor::kInputMax][0][0], 0.3f);

    // Nothing was recorded since the last pass, so this one emits no rows at all.
    f.deliveries.clear();
    f.command->ExecuteProcess();
    f.command->ExecuteUI();
    EXPECT_TRUE(f.deliveries.empty());
}

TEST(ScrollingWaveformMonitor, WidthChangesAndEditorClosed)
{
    WaveformFixture f;
    f.monitor->RequestWidth(1000);
    f.Band(10, 0.5f, 0.5f, 1);
    f.monitor->RequestWidth(1000); // equal: history stays
    f.monitor->RequestWidth(0);    // unusable: ignored
    f.Band(1, 0.0f, 0.0f, 1);
    EXPECT_EQ(f.monitor->GetWidth(), 1000u);

    f.host.m_bEditorOpen = false;
    f.monitor->RequestWidth(441);
    // Recorded with the editor closed: neither the 0.7 nor the pending width may show up below.
    f.Band(10, 0.7f, 0.7f, 1);
    f.command->ExecuteProcess();
    f.command->ExecuteUI();
    EXPECT_EQ(f.monitor->GetWidth(), 1000u);

    std::vector<unsigned int> in(2), out(2);
    // Only the statistic and channel levels are sized here; the column vectors start empty and
    // CopyRow fills them.
    Statistics s(4, std::vector<std::vector<float>>(2));
    f.monitor->CopyRow(1, in, out, s);
    EXPECT_FLOAT_EQ(s[ScrollingWaveformMonitor::kInputMax][0][0], 0.5f);

    f.host.m_bEditorOpen = true;
    f.Band(1, 0.0f, 0.0f, 1); // the queued 441 now applies and clears the history
    EXPECT_EQ(f.monitor->GetWidth(), 441u);
    f.monitor->CopyRow(1, in, out, s);
    EXPECT_EQ(s[ScrollingWaveformMonitor::kInputMax][0].size(), 441u);
    // The 0.5 from the old width is gone, not rescaled into the new columns.
    EXPECT_FLOAT_EQ(s[ScrollingWaveformMonitor::kInputMax][0][0], 0.0f);
}
