#include "dsp/framework/ElementDispatcher.h"
#include "dsp/framework/FakeElementHost.h"
#include "dsp/meters/LevelResult.h"
#include "dsp/meters/MeterResultDelegate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <thread>
#include <vector>

using DSP::Meter::MeterResultDelegate;
using DSP::Meter::Level::LevelMeterMess;
using DSP::Meter::Level::LevelResult;

namespace {

// Produces one level record per processing block, numbered in m_nFrames.
class ProducerElement : public DSP::ElementDispatcher {
public:
    explicit ProducerElement(DSP::ElementHost* pHost)
        : ElementDispatcher(pHost, "Producer", 0, 0, 0, 48000.0f), m_delegate(this, "Producer Loudness")
    {
        FinishParamRegistration();
    }

    void Produce(uint32_t uCalls)
    {
        for (uint32_t i = 0; i < uCalls; ++i) {
            LevelResult* pResult = m_delegate.GetManager().Acquire();
            if (!pResult) {
                ++m_nDropped;
                continue;
            }
            pResult->m_nFrames = m_nNext++;
            pResult->m_Values.assign(4, static_cast<float>(pResult->m_nFrames));
            m_delegate.GetManager().Post(pResult);
        }
    }
    // A host block: drains the commands (the shuttle's exchange).
    void Block()
    {
        float fSample = 0.0f;
        float* pChannel = &fSample;
        Process(1, &pChannel);
    }
    // Every record that can still be taken.
    uint32_t CountFree()
    {
        uint32_t n = 0;
        while (m_delegate.GetManager().Acquire()) ++n;
        return n;
    }

    MeterResultDelegate<LevelMeterMess> m_delegate;
    uint32_t m_nNext = 0;
    uint32_t m_nDropped = 0;
};

// Copies every delivery, as a receiver must.
struct Receiver {
    explicit Receiver(MeterResultDelegate<LevelMeterMess>& delegate)
    {
        delegate.m_sigResults.connect([this](MeterResultDelegate<LevelMeterMess>*, const std::vector<LevelResult*>& v) {
            ++m_nDeliveries;
            for (const LevelResult* p : v) m_frames.push_back(p->m_nFrames);
        });
    }
    std::vector<uint32_t> m_frames;
    int m_nDeliveries = 0;
};

std::vector<uint32_t> Sequence(uint32_t uFirst, uint32_t uCount)
{
    std::vector<uint32_t> v;
    for (uint32_t i = 0; i < uCount; ++i) v.push_back(uFirst + i);
    return v;
}

class MeterHandOver : public ::testing::Test {
protected:
    MeterHandOver() { m_host.m_bProcessingActive = true; }
    FakeElementHost m_host;
};

} // namespace

// The records are made only when a receiver first attaches; until then a
// stop (as the editor's teardown sends) resets to an empty free list.
TEST_F(MeterHandOver, NothingIsProducedWithoutAReceiver)
{
    ProducerElement element(&m_host);
    element.Produce(10);
    element.m_delegate.StopShuttle();
    element.Block();
    element.Produce(10);
    EXPECT_EQ(element.m_nDropped, 20u);
    EXPECT_FALSE(element.m_delegate.GetManager().HasRecords());

    element.m_delegate.StartShuttle();
    EXPECT_TRUE(element.m_delegate.GetManager().HasRecords());
    element.Block();
    EXPECT_EQ(element.CountFree(), 4096u);
}

TEST_F(MeterHandOver, DeliversEveryRecordInOrderOncePerPump)
{
    ProducerElement element(&m_host);
    Receiver receiver(element.m_delegate);
    element.m_delegate.StartShuttle();
    element.m_delegate.StartShuttle(); // a second start changes nothing
    EXPECT_EQ(m_host.InFlight(), 1u);

    for (int cycle = 0; cycle < 3; ++cycle) {
        element.Block();
        element.Produce(5);
        element.PumpUICommands(); // shuttle still waits for its exchange: delivers what it carried
        element.Block();
        element.PumpUICommands();
    }
    EXPECT_EQ(receiver.m_frames, Sequence(0, 15));
    EXPECT_EQ(element.m_nDropped, 0u);
    EXPECT_EQ(receiver.m_nDeliveries, 6);

    element.m_delegate.StopShuttle();
    element.Block();
    element.PumpUICommands();
    EXPECT_EQ(m_host.InFlight(), 0u);
}

TEST_F(MeterHandOver, StalledPumpKeepsTheOldestRecordsAndResumes)
{
    ProducerElement element(&m_host);
    const uint32_t uPool = element.m_delegate.GetManager().GetPoolSize();
    ASSERT_EQ(uPool, 4096u);
    Receiver receiver(element.m_delegate);
    element.m_delegate.StartShuttle();

    element.Produce(uPool + 100);
    EXPECT_EQ(element.m_nDropped, 100u);
    element.Block();
    element.PumpUICommands();
    EXPECT_EQ(receiver.m_frames, Sequence(0, uPool));

    // The pool is empty until the shuttle brings its records back.
    element.Produce(1);
    EXPECT_EQ(element.m_nDropped, 101u);
    element.Block();
    element.Produce(3);
    element.PumpUICommands();
    element.Block();
    element.PumpUICommands();
    EXPECT_EQ(receiver.m_frames.size(), uPool + 3);
    EXPECT_EQ(receiver.m_frames.back(), uPool + 2); // dropped calls took no number
    element.m_delegate.StopShuttle();
}

TEST_F(MeterHandOver, RestartWhileTheOldShuttleWaitsGetsEveryRecordBack)
{
    ProducerElement element(&m_host);
    Receiver receiver(element.m_delegate);
    element.m_delegate.StartShuttle();
    element.Produce(40);
    element.Block(); // the shuttle now carries 40 records and waits in the UI queue
    element.Produce(7);

    element.m_delegate.StopShuttle();
    element.m_delegate.StartShuttle();
    EXPECT_EQ(m_host.InFlight(), 2u);
    element.Block(); // the new shuttle must not exchange while the old one holds records
    element.Produce(2);
    element.PumpUICommands(); // the old shuttle is deleted undelivered
    EXPECT_EQ(m_host.InFlight(), 1u);
    EXPECT_TRUE(receiver.m_frames.empty());

    element.Block(); // the reset runs here: nothing from before the restart survives
    element.PumpUICommands();
    EXPECT_TRUE(receiver.m_frames.empty());
    EXPECT_EQ(element.CountFree(), element.m_delegate.GetManager().GetPoolSize());

    element.m_delegate.StopShuttle();
    element.Block();
    element.PumpUICommands();
    EXPECT_EQ(element.CountFree(), element.m_delegate.GetManager().GetPoolSize());
}

TEST_F(MeterHandOver, DisabledElementDeliversNothingButRecyclesRecords)
{
    struct Quiet : ProducerElement {
        using ProducerElement::ProducerElement;
        bool IsEnabled(DSP::ElementThreadID) const override { return false; }
    } element(&m_host);
    Receiver receiver(element.m_delegate);
    element.m_delegate.StartShuttle();
    for (int i = 0; i < 3; ++i) {
        element.Produce(2000);
        element.Block();
        element.PumpUICommands();
    }
    EXPECT_TRUE(receiver.m_frames.empty());
    EXPECT_EQ(element.m_nDropped, 0u);
    element.m_delegate.StopShuttle();
}

namespace {
template <unsigned N>
struct SizedResult : DSP::Meter::ResultBase {
    unsigned GetSize() const override { return N; }
};
template <unsigned N>
struct SizedMess {
    using Result = SizedResult<N>;
};
template <unsigned N>
unsigned PoolSizeFor(DSP::ElementImpl* pElement)
{
    MeterResultDelegate<SizedMess<N>> delegate(pElement, "Sized");
    EXPECT_EQ(delegate.GetManager().GetPoolSize(), delegate.GetPoolSize());
    return delegate.GetPoolSize();
}
} // namespace

TEST_F(MeterHandOver, PoolSizeIsBoundedByBytesAndCount)
{
    ProducerElement element(&m_host);
    EXPECT_EQ(PoolSizeFor<21>(&element), 4096u);
    EXPECT_EQ(PoolSizeFor<101>(&element), 4096u);
    EXPECT_EQ(PoolSizeFor<122>(&element), 4096u);
    EXPECT_EQ(PoolSizeFor<123>(&element), 4065u);
    EXPECT_EQ(PoolSizeFor<500000>(&element), 1u);
    EXPECT_EQ(PoolSizeFor<500001>(&element), 0u);
    MeterResultDelegate<DSP::Meter::Level::SurroundMeterMess> surround(&element, "Surround");
    EXPECT_EQ(surround.GetPoolSize(), 4096u);
}

// The processing thread produces and drains while the UI thread pumps, stops
// and restarts; every delivered record is intact and in order within a run.
namespace {
class ConcurrencyMeterHandOver : public MeterHandOver {};
} // namespace

TEST_F(ConcurrencyMeterHandOver, RestartsUnderLoad)
{
    ProducerElement element(&m_host);
    std::vector<uint32_t> delivered;
    bool bOrdered = true;
    element.m_delegate.m_sigResults.connect(
        [&](MeterResultDelegate<LevelMeterMess>*, const std::vector<LevelResult*>& v) {
            for (const LevelResult* p : v) {
                if (p->m_Values[0] != static_cast<float>(p->m_nFrames)) bOrdered = false;
                if (!delivered.empty() && p->m_nFrames <= delivered.back()) bOrdered = false;
                delivered.push_back(p->m_nFrames);
            }
        });
    element.m_delegate.StartShuttle();

    std::atomic<bool> bStop{false};
    std::thread processing([&] {
        while (!bStop.load()) {
            Atomic::CriticalSection& lock = m_host.GetProcessingLock();
            lock.Lock();
            element.Block();
            element.Produce(3);
            lock.Unlock();
        }
    });
    // Runs until enough records went through, whatever the scheduling.
    for (int i = 0; i < 400 || (delivered.size() < 2000 && i < 200000); ++i) {
        element.PumpUICommands();
        if (i % 50 == 25) {
            element.m_delegate.StopShuttle();
            element.m_delegate.StartShuttle();
        }
        std::this_thread::sleep_for(std::chrono::microseconds(20));
    }
    bStop.store(true);
    processing.join();
    element.m_delegate.StopShuttle();
    element.Block(); // wherever the last shuttle was, it reaches the UI queue
    element.PumpUICommands();
    EXPECT_EQ(m_host.InFlight(), 0u);
    EXPECT_TRUE(bOrdered);
    EXPECT_FALSE(delivered.empty());
    EXPECT_EQ(std::set<uint32_t>(delivered.begin(), delivered.end()).size(), delivered.size());

    EXPECT_EQ(element.CountFree(), element.m_delegate.GetManager().GetPoolSize());
}
