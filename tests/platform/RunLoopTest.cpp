#include "platform/RunLoop.h"

#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <poll.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr uint64_t kMs = 1000000u;

class RunLoopTest : public ::testing::Test {
protected:
    void SetUp() override { Platform::Clock::SetManual(1000 * kMs); }
    void TearDown() override { Platform::Clock::UseSystem(); }

    static bool Readable(int iFd)
    {
        pollfd fd{iFd, POLLIN, 0};
        return poll(&fd, 1, 0) == 1;
    }

    Platform::RunLoop m_loop;
};

TEST_F(RunLoopTest, RepeatingTimerFollowsTheClockAndSkipsMissedPeriods)
{
    int iFired = 0;
    m_loop.AddTimer(100, true, [&] { ++iFired; });
    EXPECT_EQ(m_loop.Pump(0), 100u);
    EXPECT_EQ(iFired, 0);

    struct Step {
        uint64_t uAdvanceMs;
        int iFiredAfter;
        uint32_t uUntilNext;
    };
    const Step steps[] = {
        {99, 0, 1},    // not yet due
        {1, 1, 100},   // exactly due
        {50, 1, 50},
        {1000, 2, 50}, // ten periods missed: one run, phase kept
        {50, 3, 100},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.uAdvanceMs);
        Platform::Clock::Advance(step.uAdvanceMs * kMs);
        EXPECT_EQ(m_loop.Pump(0), step.uUntilNext);
        EXPECT_EQ(iFired, step.iFiredAfter);
    }
}

TEST_F(RunLoopTest, OneShotTimerFiresOnceAndIsThenUnknown)
{
    int iFired = 0;
    const auto id = m_loop.AddTimer(10, false, [&] { ++iFired; });
    ASSERT_NE(id, 0u);
    Platform::Clock::Advance(10 * kMs);
    EXPECT_EQ(m_loop.Pump(0), Platform::RunLoop::kNoTimer);
    Platform::Clock::Advance(100 * kMs);
    m_loop.Pump(0);
    EXPECT_EQ(iFired, 1);
    EXPECT_FALSE(m_loop.RemoveTimer(id));
    EXPECT_EQ(m_loop.AddTimer(10, false, Platform::RunLoop::Task()), 0u);
}

TEST_F(RunLoopTest, TimersRemovedByAnEarlierTaskDoNotRun)
{
    std::vector<std::string> order;
    Platform::RunLoop::TimerId later = 0;
    Platform::RunLoop::TimerId self = 0;
    self = m_loop.AddTimer(20, true, [&] {
        order.push_back("first");
        EXPECT_TRUE(m_loop.RemoveTimer(later));
        EXPECT_TRUE(m_loop.RemoveTimer(self));
    });
    later = m_loop.AddTimer(30, true, [&] { order.push_back("later"); });
    Platform::Clock::Advance(40 * kMs);
    EXPECT_EQ(m_loop.Pump(0), Platform::RunLoop::kNoTimer);
    Platform::Clock::Advance(100 * kMs);
    m_loop.Pump(0);
    EXPECT_EQ(order, std::vector<std::string>{"first"});
}

TEST_F(RunLoopTest, DueTimersRunEarliestFirstAfterPostedTasks)
{
    std::vector<std::string> order;
    m_loop.AddTimer(30, false, [&] { order.push_back("30"); });
    m_loop.AddTimer(10, false, [&] { order.push_back("10"); });
    m_loop.Post([&] { order.push_back("posted"); });
    Platform::Clock::Advance(50 * kMs);
    m_loop.Pump(0);
    EXPECT_EQ(order, (std::vector<std::string>{"posted", "10", "30"}));
}

TEST_F(RunLoopTest, PostedTasksRunInOrderAndTheDescriptorFollowsTheQueue)
{
    std::vector<int> order;
    EXPECT_FALSE(Readable(m_loop.GetFd()));
    m_loop.Post([&] { order.push_back(1); });
    m_loop.Post([&] {
        order.push_back(2);
        // Posted from a task: waits for the next pump.
        m_loop.Post([&] { order.push_back(3); });
    });
    EXPECT_TRUE(Readable(m_loop.GetFd()));
    EXPECT_EQ(m_loop.Pump(0), 0u);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_TRUE(Readable(m_loop.GetFd()));
    EXPECT_EQ(m_loop.Pump(0), Platform::RunLoop::kNoTimer);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(Readable(m_loop.GetFd()));
}

TEST_F(RunLoopTest, ATaskThatThrowsLeavesTheRestQueued)
{
    int iRan = 0;
    m_loop.Post([] { throw std::runtime_error("task"); });
    m_loop.Post([&] { ++iRan; });
    EXPECT_THROW(m_loop.Pump(0), std::runtime_error);
    EXPECT_EQ(iRan, 0);
    EXPECT_TRUE(Readable(m_loop.GetFd()));
    m_loop.Pump(0);
    EXPECT_EQ(iRan, 1);
}

TEST_F(RunLoopTest, TheFirstPumpingThreadIsTheMainThread)
{
    EXPECT_FALSE(m_loop.HasMainThread());
    EXPECT_FALSE(m_loop.IsMainThread());
    bool bFirstIsMain = false;
    std::thread([&] {
        m_loop.Pump(0);
        bFirstIsMain = m_loop.IsMainThread();
    }).join();
    EXPECT_TRUE(bFirstIsMain);
    EXPECT_TRUE(m_loop.HasMainThread());
    EXPECT_FALSE(m_loop.IsMainThread());
    m_loop.Pump(0);
    EXPECT_FALSE(m_loop.IsMainThread()); // the record is not moved

    m_loop.Reset();
    m_loop.Pump(0);
    EXPECT_TRUE(m_loop.IsMainThread());
}

TEST(ConcurrencyRunLoop, PostsFromOtherThreadsAllRunOnThePumpingThread)
{
    Platform::RunLoop loop;
    constexpr int kThreads = 4;
    constexpr int kPerThread = 500;
    std::atomic<int> iPosted{0};
    int iRan = 0;
    bool bAllOnPump = true;
    std::vector<std::thread> posters;
    for (int i = 0; i < kThreads; ++i)
        posters.emplace_back([&] {
            for (int j = 0; j < kPerThread; ++j) {
                loop.Post([&] {
                    ++iRan;
                    bAllOnPump = bAllOnPump && loop.IsMainThread();
                });
                ++iPosted;
            }
        });
    // Wait on the descriptor the way a wrapper does, until every post ran.
    while (iPosted.load() < kThreads * kPerThread || iRan < kThreads * kPerThread)
        loop.Pump(5);
    for (auto& poster : posters)
        poster.join();
    EXPECT_EQ(iRan, kThreads * kPerThread);
    EXPECT_TRUE(bAllOnPump);
}

TEST(ConcurrencyRunLoop, TimersAddedAndRemovedFromAnotherThread)
{
    Platform::RunLoop loop;
    std::atomic<bool> bDone{false};
    std::atomic<int> iFired{0};
    std::thread other([&] {
        for (int i = 0; i < 200; ++i) {
            const auto id = loop.AddTimer(1, true, [&] { ++iFired; });
            std::this_thread::yield();
            loop.RemoveTimer(id);
        }
        bDone = true;
    });
    while (!bDone)
        loop.Pump(1);
    other.join();
    EXPECT_EQ(loop.Pump(0), Platform::RunLoop::kNoTimer);
}

TEST_F(RunLoopTest, PumpWaitsForAPostUpToItsLimit)
{
    Platform::Clock::UseSystem();
    std::atomic<bool> bRan{false};
    std::thread poster([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        m_loop.Post([&] { bRan = true; });
    });
    // A generous limit: the post, not the limit, must end the wait.
    const uint64_t uStart = Platform::Clock::GetSystemNanoseconds();
    m_loop.Pump(60000);
    poster.join();
    EXPECT_TRUE(bRan);
    EXPECT_LT(Platform::Clock::GetSystemNanoseconds() - uStart, 30000 * kMs);
}

} // namespace
