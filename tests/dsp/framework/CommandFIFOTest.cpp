#include "dsp/framework/CommandFIFO.h"
#include "dsp/framework/DSPCommand.h"

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <thread>
#include <vector>

using DSP::CommandFIFO;
using DSP::DSPCommand;

namespace {

// The queue never looks inside a command; numbered ones show the order.
struct NumberedCommand : DSPCommand {
    explicit NumberedCommand(int n = 0) : nNumber(n) {}
    bool ExecuteProcess() override { return false; }
    int nNumber;
};

// A deque: commands are not copyable, and the addresses must stay put.
std::deque<NumberedCommand> MakeCommands(int nCount)
{
    std::deque<NumberedCommand> commands;
    for (int i = 0; i < nCount; ++i)
        commands.emplace_back(i);
    return commands;
}

std::vector<int> PopAll(CommandFIFO& queue)
{
    std::vector<int> numbers;
    DSPCommand* pCommand = nullptr;
    while (queue.Pop(pCommand))
        numbers.push_back(static_cast<NumberedCommand*>(pCommand)->nNumber);
    return numbers;
}

} // namespace

TEST(CommandFIFO, HoldsOneLessThanItsSlotsAndGrowsOnlyWhenAsked)
{
    auto commands = MakeCommands(4);
    for (bool bGrowable : {false, true}) {
        SCOPED_TRACE(bGrowable ? "growable" : "fixed");
        CommandFIFO queue("Test", 4, bGrowable);
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(queue.Push(&commands[i]));
        EXPECT_EQ(queue.Push(&commands[3]), bGrowable);
        EXPECT_EQ(queue.GetCapacity(), bGrowable ? 8u : 4u);
        EXPECT_EQ(PopAll(queue), bGrowable ? std::vector<int>({0, 1, 2, 3}) : std::vector<int>({0, 1, 2}));
    }
}

TEST(CommandFIFO, GrowingKeepsTheOrderWhereverTheReadIndexStands)
{
    // Rotating the ring first puts the read index at each slot of a 4-slot
    // queue before it fills up and has to grow.
    for (int nRotation = 0; nRotation < 4; ++nRotation) {
        SCOPED_TRACE(nRotation);
        auto commands = MakeCommands(100);
        CommandFIFO queue("Test", 4, true);
        DSPCommand* pCommand = nullptr;
        for (int i = 0; i < nRotation; ++i) {
            ASSERT_TRUE(queue.Push(&commands[99]));
            ASSERT_TRUE(queue.Pop(pCommand));
        }
        // Through two growths (4 -> 8 -> 16 slots), popping now and then.
        std::vector<int> popped;
        for (int i = 0; i < 12; ++i) {
            ASSERT_TRUE(queue.Push(&commands[i]));
            if (i == 5) {
                ASSERT_TRUE(queue.Pop(pCommand));
                popped.push_back(static_cast<NumberedCommand*>(pCommand)->nNumber);
            }
        }
        for (int n : PopAll(queue))
            popped.push_back(n);
        EXPECT_EQ(popped, std::vector<int>({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
        EXPECT_EQ(queue.GetCapacity(), 16u);
    }
}

TEST(CommandFIFO, PopOnAnEmptyQueueLeavesTheOutValue)
{
    NumberedCommand command;
    CommandFIFO queue("Test", 512, true);
    DSPCommand* pCommand = &command;
    EXPECT_FALSE(queue.Pop(pCommand));
    EXPECT_EQ(pCommand, &command);
    ASSERT_TRUE(queue.Push(&command));
    ASSERT_TRUE(queue.Pop(pCommand));
    pCommand = nullptr;
    EXPECT_FALSE(queue.Pop(pCommand));
    EXPECT_EQ(pCommand, nullptr);
}

TEST(CommandFIFO, TooSmallCapacitiesStillHoldACommand)
{
    // Zero or one slot could never hold anything: growing would loop for ever.
    NumberedCommand command;
    for (uint32_t uCapacity : {0u, 1u}) {
        SCOPED_TRACE(uCapacity);
        CommandFIFO fixed("Fixed", uCapacity, false);
        EXPECT_TRUE(fixed.Push(&command));
        EXPECT_FALSE(fixed.Push(&command));
        CommandFIFO growable("Growable", uCapacity, true);
        EXPECT_TRUE(growable.Push(&command));
        EXPECT_TRUE(growable.Push(&command));
        EXPECT_EQ(PopAll(growable).size(), 2u);
    }
}

// One pusher bursts 2000 commands into a 512-slot queue, which has to grow
// while the popper takes them out.
TEST(ConcurrencyCommandFIFO, BurstArrivesCompleteOnceAndInOrder)
{
    constexpr int kCount = 2000;
    auto commands = MakeCommands(kCount);
    CommandFIFO queue("Burst", 512, true);
    std::atomic<bool> bGo(false);
    std::thread pusher([&] {
        while (!bGo.load())
            std::this_thread::yield();
        for (auto& command : commands)
            queue.Push(&command);
    });
    std::vector<int> popped;
    popped.reserve(kCount);
    bGo.store(true);
    DSPCommand* pCommand = nullptr;
    while (popped.size() < size_t(kCount)) {
        if (queue.Pop(pCommand))
            popped.push_back(static_cast<NumberedCommand*>(pCommand)->nNumber);
    }
    pusher.join();
    EXPECT_FALSE(queue.Pop(pCommand));
    ASSERT_EQ(popped.size(), size_t(kCount));
    for (int i = 0; i < kCount; ++i)
        ASSERT_EQ(popped[i], i);
    EXPECT_GE(queue.GetCapacity(), 512u);
}

// Two pushers and two poppers: the locks serialise each side; every command
// comes out exactly once, and each pusher's commands in the order pushed.
TEST(ConcurrencyCommandFIFO, SeveralPushersAndPoppersLoseNothing)
{
    constexpr int kPerPusher = 3000;
    auto commands = MakeCommands(2 * kPerPusher);
    CommandFIFO queue("Shared", 16, true);
    std::atomic<int> nPopped(0);
    std::vector<std::vector<int>> seen(2);
    std::vector<std::thread> threads;
    for (int p = 0; p < 2; ++p)
        threads.emplace_back([&, p] {
            for (int i = 0; i < kPerPusher; ++i)
                queue.Push(&commands[p * kPerPusher + i]);
        });
    for (int c = 0; c < 2; ++c)
        threads.emplace_back([&, c] {
            DSPCommand* pCommand = nullptr;
            while (nPopped.load() < 2 * kPerPusher) {
                if (queue.Pop(pCommand)) {
                    seen[c].push_back(static_cast<NumberedCommand*>(pCommand)->nNumber);
                    nPopped.fetch_add(1);
                }
            }
        });
    for (auto& thread : threads)
        thread.join();
    std::vector<int> counts(2 * kPerPusher, 0);
    for (const auto& numbers : seen) {
        // Within one popper, each pusher's commands keep their order.
        int nLast[2] = {-1, -1};
        for (int n : numbers) {
            ++counts[n];
            int& nPrevious = nLast[n / kPerPusher];
            EXPECT_GT(n, nPrevious);
            nPrevious = n;
        }
    }
    for (int i = 0; i < 2 * kPerPusher; ++i)
        ASSERT_EQ(counts[i], 1) << i;
}

// An empty queue answers without its lock; that answer must never hide a
// command whose push had returned before the pop was asked, while the queue
// grows under the pusher as well.
TEST(ConcurrencyCommandFIFO, ACommandPushedBeforeThePopIsAlwaysFound)
{
    constexpr int kCount = 20000;
    auto commands = MakeCommands(kCount);
    CommandFIFO queue("Handover", 2, true);
    std::atomic<int> nPushed(0);
    std::thread pusher([&] {
        for (int i = 0; i < kCount; ++i) {
            queue.Push(&commands[i]);
            nPushed.store(i + 1, std::memory_order_release);
        }
    });
    int nPopped = 0;
    int nMissed = 0;
    DSPCommand* pCommand = nullptr;
    while (nPopped < kCount) {
        const int nAvailable = nPushed.load(std::memory_order_acquire);
        if (queue.Pop(pCommand)) {
            EXPECT_EQ(static_cast<NumberedCommand*>(pCommand)->nNumber, nPopped);
            ++nPopped;
        } else if (nPopped < nAvailable && ++nMissed > 100) {
            break; // a queue that hides its commands for good
        }
    }
    pusher.join();
    EXPECT_EQ(nMissed, 0);
    EXPECT_EQ(nPopped, kCount);
}
