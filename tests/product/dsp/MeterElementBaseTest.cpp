#include "product/dsp/MeterElementBase.h"

#include "product/dsp/AnalyserTestHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

namespace {

class CountingMeter;

struct CountingResult {
    uint32_t m_uSequence = 0;
    // Every word carries the sequence, so that a torn record shows.
    uint32_t m_uWords[64] = {};
};

struct CountingMess {
    typedef CountingMeter Element;
    typedef CountingResult Result;
};

// A meter that fills one record per processing block with a running
// sequence number and writes down every delivery.
class CountingMeter : public DSP::Meter::Meter<CountingMess> {
public:
    explicit CountingMeter(DSP::ElementHost* pHost, uint32_t uResults = 2)
        : Meter<CountingMess>(pHost, String("Counting Meter"), 1, 48000.0f), m_uResults(uResults)
    {
        RegisterBoolParam(0, "Flag", false, &m_bFlag, [this](bool) { ++m_uFlagCallbacks; });
        FinishParamRegistration();
        CreateResults();
    }

    using Meter<CountingMess>::GetFreeCount;
    using Meter<CountingMess>::GetReadyCount;

    uint32_t GetResultCount() override { return m_uResults; }
    int32_t GetHopSize(DSP::ElementThreadID) override { return 1; }
    void DeliverResults(DSP::Meter::MeterCommand<CountingMess>*, const ResultVector& results) override
    {
        std::vector<uint32_t> delivery;
        for (const CountingResult* pResult : results) {
            delivery.push_back(pResult->m_uSequence);
            for (uint32_t uWord : pResult->m_uWords)
                if (uWord != pResult->m_uSequence)
                    ++m_uTornRecords;
            m_delivered.insert(pResult);
        }
        m_deliveries.push_back(delivery);
    }

    std::vector<std::vector<uint32_t>> m_deliveries;
    std::set<const CountingResult*> m_delivered;
    uint32_t m_uTornRecords = 0;
    uint32_t m_uProcessCalls = 0;
    uint32_t m_uResets = 0;
    uint32_t m_uSkippedFills = 0;
    uint32_t m_uFlagCallbacks = 0;

protected:
    void OnReset() override { ++m_uResets; }
    void OnProcess(uint32_t, float**) override
    {
        ++m_uProcessCalls;
        CountingResult* pResult = TakeResultToFill();
        if (pResult == nullptr) {
            ++m_uSkippedFills;
            return;
        }
        ++m_uSequence;
        pResult->m_uSequence = m_uSequence;
        for (uint32_t& uWord : pResult->m_uWords)
            uWord = m_uSequence;
        PostFilledResult(pResult);
    }

private:
    uint32_t m_uResults;
    bool m_bFlag = false;
    uint32_t m_uSequence = 0;
};

struct MeterBaseFixture : ::testing::Test {
    AnalyserTestHost host;
    CountingMeter meter{&host};
    // The meter is stereo (configuration 1): two channels.
    std::vector<float> left = std::vector<float>(64, 0.0f);
    std::vector<float> right = std::vector<float>(64, 0.0f);
    float* channels[2] = {left.data(), right.data()};

    void Cycle()
    {
        meter.Process(64, channels);
        meter.PumpUICommands();
    }
};

} // namespace

TEST_F(MeterBaseFixture, StoppedMeterSkipsProcessingAndCommandDrain)
{
    meter.SetBoolParam(1, 0, true);
    const uint32_t uCallbacks = meter.m_uFlagCallbacks;
    meter.Process(64, channels);
    EXPECT_EQ(meter.m_uProcessCalls, 0u);
    EXPECT_EQ(meter.m_uFlagCallbacks, uCallbacks) << "the parameter command was drained while stopped";
    EXPECT_EQ(meter.GetFreeCount(), 0u) << "records reach the free list only at Start";

    meter.Start();
    meter.Process(64, channels);
    EXPECT_EQ(meter.m_uProcessCalls, 1u);
    EXPECT_EQ(meter.m_uFlagCallbacks, uCallbacks + 1);
}

TEST_F(MeterBaseFixture, SecondStartWhileRunningChangesNothing)
{
    meter.Start();
    Cycle();
    Cycle();
    const size_t uFree = meter.GetFreeCount();
    const size_t uReady = meter.GetReadyCount();
    meter.Start();
    EXPECT_EQ(host.InFlight(), 1u);
    EXPECT_EQ(meter.GetFreeCount(), uFree);
    EXPECT_EQ(meter.GetReadyCount(), uReady);
}

TEST_F(MeterBaseFixture, UIReceivesTheLatestRecordAndTheWaitingOneIsRefilled)
{
    meter.Start();
    // Several blocks without a UI pump: the waiting record is refilled each
    // time instead of queuing more.
    for (int i = 0; i < 5; ++i)
        meter.Process(64, channels);
    EXPECT_EQ(meter.GetReadyCount(), 1u);
    meter.PumpUICommands(); // carries what the first drain took: nothing yet
    Cycle();                // delivers the record filled by the fifth block
    ASSERT_EQ(meter.m_deliveries.size(), 2u);
    EXPECT_TRUE(meter.m_deliveries[0].empty());
    EXPECT_EQ(meter.m_deliveries[1], std::vector<uint32_t>{5u});
    EXPECT_EQ(meter.m_uSkippedFills, 0u);
}

TEST_F(MeterBaseFixture, StopAndStartPutEveryRecordBackOnTheFreeList)
{
    meter.Start();
    for (int i = 0; i < 4; ++i)
        Cycle();
    meter.Stop();
    EXPECT_EQ(meter.GetFreeCount(), 0u);
    EXPECT_EQ(meter.GetReadyCount(), 0u);
    meter.Start();
    EXPECT_EQ(meter.GetFreeCount(), 2u);
    EXPECT_EQ(meter.GetReadyCount(), 0u);
}

// The old command sits in the processing queue carrying a record when the
// meter is stopped and started again: it must neither hand that record back
// a second time nor deliver anything.
TEST_F(MeterBaseFixture, OldCommandNeverRecyclesRecordsAfterRestart)
{
    meter.Start();
    Cycle();
    Cycle(); // the command now carries the first record and waits in the processing queue
    ASSERT_EQ(meter.m_deliveries.back(), std::vector<uint32_t>{1u});
    meter.Stop();
    meter.Start();
    const size_t uDeliveries = meter.m_deliveries.size();

    meter.Process(64, channels);
    EXPECT_EQ(meter.GetFreeCount() + meter.GetReadyCount(), 2u) << "a record is on a list twice";
    meter.PumpUICommands();
    ASSERT_EQ(meter.m_deliveries.size(), uDeliveries + 1) << "only the new command delivers";
    EXPECT_TRUE(meter.m_deliveries.back().empty());
    EXPECT_EQ(host.InFlight(), 1u) << "the old command was not retired";

    for (int i = 0; i < 6; ++i) {
        Cycle();
        EXPECT_EQ(meter.GetFreeCount() + meter.GetReadyCount(), 1u);
        EXPECT_EQ(meter.m_deliveries.back().size(), 1u);
    }
}

TEST_F(MeterBaseFixture, ResetReachesTheHookEveryTime)
{
    meter.Reset();
    meter.Reset();
    EXPECT_EQ(meter.m_uResets, 2u);
}

TEST_F(MeterBaseFixture, ResultTimeNeedsTheHostPosition)
{
    meter.SetTimeOffset(checked_value<uint64_t>(100));
    EXPECT_FALSE(meter.GetResultTime().IsValid());
    host.m_samplePosition = checked_value<int64_t>(5000);
    EXPECT_EQ(meter.GetResultTime(), checked_value<int64_t>(5100));
    meter.SetTimeOffset(checked_value<uint64_t>());
    EXPECT_EQ(meter.GetResultTime(), checked_value<int64_t>(5000));
    EXPECT_FALSE(meter.GetTimeOffset().IsValid());
}

// The processing thread runs blocks while the UI thread pumps, stops and
// starts: no record is ever written while the UI reads it.
TEST(ConcurrencyMeterBase, HandOverWhileStartingAndStopping)
{
    AnalyserTestHost host;
    CountingMeter meter(&host);
    meter.Start();
    std::atomic<bool> bDone{false};
    std::thread processing([&] {
        std::vector<float> left(32, 0.0f), right(32, 0.0f);
        float* channels[2] = {left.data(), right.data()};
        for (int i = 0; i < 20000; ++i)
            meter.Process(32, channels);
        bDone = true;
    });
    uint32_t uRound = 0;
    while (!bDone) {
        meter.PumpUICommands();
        if (++uRound % 97 == 0) {
            meter.Stop();
            meter.Start();
        }
    }
    processing.join();
    meter.PumpUICommands();
    EXPECT_EQ(meter.m_uTornRecords, 0u);
    EXPECT_LE(meter.m_delivered.size(), 2u);
    meter.Stop();
    meter.PumpUICommands();
}
