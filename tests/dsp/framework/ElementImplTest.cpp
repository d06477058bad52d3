/*
 * Checks how an element processes audio and keeps its sub-elements in step. A process call drains
 * the queued commands of the element's tree, then cuts the host's block at the maximum size or
 * regroups it into fixed blocks, and passes each piece to the processing hook. The hook element
 * doubles its samples and records block sizes and channel pointers, so a test can tell from the
 * data what ran and how often. Further tests cover format changes, resets, scratch memory,
 * sidechain inputs and commands posted from another thread.
 */
#include "dsp/framework/ElementDispatcher.h"

#include "RecordingHost.h"
#include "base/PoolAllocator.h"
#include "dsp/framework/DSPCommand.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using DSP::ElementDispatcher;

namespace {

using Log = std::vector<std::string>;

// An element without parameters whose hooks write to a log and whose
// processing doubles its channels in place.
class HookElement : public ElementDispatcher {
public:
    // The default config 1 means two channels. Tests that pass a single channel pointer to Process
    // use config 0, because the hook reads as many pointers as the element has channels.
    HookElement(DSP::ElementHost* pHost, const String& sName, Log& log, DSP::ChannelConfig config = 1)
        : ElementDispatcher(pHost, sName, config, 0, 0, 48000.0f), m_log(log)
    {
        FinishParamRegistration();
    }

    bool m_bCanChangeFormat = false;
    bool m_bShouldProcess = true;
    bool m_bWritesOutput = true;
    uint32_t m_uScratchPerBlock = 0;
    std::vector<uint32_t> m_blocks;
    std::vector<float*> m_firstChannel;
    // Starts true and is combined with the result of every block, so one wrong block leaves it
    // false for good.
    bool m_bSawCurrentBuffers = true;

protected:
    bool CanChangeFormat() const override { return m_bCanChangeFormat; }
    void OnFormatChanged() override { m_log.push_back(GetName().CString() + std::string(" format")); }
    void OnReset() override { m_log.push_back(GetName().CString() + std::string(" reset")); }
    void OnSuspend() override { m_log.push_back(GetName().CString() + std::string(" suspend")); }
    void OnResume() override { m_log.push_back(GetName().CString() + std::string(" resume")); }
    bool ShouldProcess() override { return m_bShouldProcess; }
    bool WritesOutput() override { return m_bWritesOutput; }
    void OnProcess(uint32_t uFrames, float** ppChannels) override
    {
        float** ppInputs = nullptr;
        float** ppOutputs = nullptr;
        GetCurrentBlockBuffers(ppInputs, ppOutputs);
        // The buffers reported during a block are the very pointers the hook was given, and no
        // separate outputs exist because processing is in place.
        m_bSawCurrentBuffers = m_bSawCurrentBuffers && ppInputs == ppChannels && ppOutputs == nullptr;
        // Deliberately not given back here; the scratch test checks that Process does it.
        if (m_uScratchPerBlock != 0)
            GetHost()->GetScratchAllocator().Allocate(m_uScratchPerBlock);
        m_blocks.push_back(uFrames);
        // Kept to show whether a block works on the host's memory or on an internal buffer.
        m_firstChannel.push_back(ppChannels[0]);
        for (uint32_t c = 0; c < GetChannelCount(); ++c)
            for (uint32_t i = 0; i < uFrames; ++i)
                ppChannels[c][i] *= 2.0f;
    }

private:
    Log& m_log;
};

// Logs its processing step; no UI step.
class LoggingCommand : public DSP::DSPCommand {
public:
    LoggingCommand(Log& log, std::string sName) : m_log(log), m_sName(std::move(sName)) {}
    // Returning false ends the command after this step, without a UI step.
    bool ExecuteProcess() override
    {
        m_log.push_back(m_sName);
        return false;
    }

private:
    Log& m_log;
    std::string m_sName;
};

TEST(ChannelConfig, CountsFollowTheTable)
{
    const struct {
        DSP::ChannelConfig config;
        // The count does not simply rise with the config: 6 means eight channels, 7 means three.
        // Values from 29 on, here 29 and the largest 32-bit number, yield zero.
        uint32_t uChannels;
    } kCases[] = {{0, 1}, {1, 2}, {5, 6}, {6, 8}, {7, 3}, {28, 24}, {29, 0}, {0xFFFFFFFFu, 0}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.config);
        EXPECT_EQ(DSP::GetChannelCountForConfig(c.config), c.uChannels);
    }
}

TEST(ElementImpl, SetFormatOnlyWhenTheElementAllowsAndSomethingChanged)
{
    RecordingHost host;
    Log log;
    HookElement fixed(&host, "Fixed", log);
    // CanChangeFormat returns false here, so both the new config and the new rate are ignored.
    fixed.SetFormat(6, 96000.0f);
    EXPECT_EQ(fixed.GetChannelConfig(), 1u);
    EXPECT_EQ(fixed.GetChannelCount(), 2u);
    EXPECT_EQ(fixed.GetSampleRate(), 48000.0f);

    HookElement flexible(&host, "Flexible", log);
    flexible.m_bCanChangeFormat = true;
    // The same config and rate as before are no change, so the format hook stays quiet.
    flexible.SetFormat(1, 48000.0f);
    EXPECT_TRUE(log.empty());
    flexible.SetFormat(6, 96000.0f);
    EXPECT_EQ(log, Log{"Flexible format"});
    EXPECT_EQ(flexible.GetChannelCount(), 8u);
    EXPECT_EQ(flexible.GetSampleRate(), 96000.0f);

    // The new channel count is processed.
    std::vector<std::vector<float>> channels(8, std::vector<float>(4, 1.0f));
    std::vector<float*> pointers;
    for (auto& channel : channels)
        pointers.push_back(channel.data());
    // Config 6 needs eight channel pointers. The check reads the last sample of the last channel,
    // which is doubled only if all eight are processed.
    flexible.Process(4, pointers.data());
    EXPECT_EQ(channels[7][3], 2.0f);
}

TEST(ElementImpl, HostBlocksAreCutAtTheMaximumBlockSize)
{
    RecordingHost host;
    host.m_uMaxBlockSize = 256;
    Log log;
    HookElement element(&host, "Cut", log, 0);
    std::vector<float> channel(1000, 1.0f);
    float* pChannel = channel.data();
    element.Process(1000, &pChannel);
    // 1000 frames at a maximum of 256 give three full blocks and a rest of 232. The channel
    // pointers move on by 256 each time, so the pieces lie in the host's own buffer.
    EXPECT_EQ(element.m_blocks, (std::vector<uint32_t>{256, 256, 256, 232}));
    EXPECT_EQ(element.m_firstChannel,
              (std::vector<float*>{pChannel, pChannel + 256, pChannel + 512, pChannel + 768}));
    EXPECT_TRUE(element.m_bSawCurrentBuffers);
    // Any non-null value will do: the pointers are never followed and only have to be overwritten
    // with null once no block is under way.
    float** ppInputs = reinterpret_cast<float**>(&channel);
    float** ppOutputs = ppInputs;
    element.GetCurrentBlockBuffers(ppInputs, ppOutputs);
    EXPECT_EQ(ppInputs, nullptr);
    EXPECT_EQ(ppOutputs, nullptr);
    EXPECT_EQ(channel[999], 2.0f);
}

TEST(ElementImpl, FixedBlockSizeDelaysByBlockMinusOne)
{
    RecordingHost host;
    Log log;
    HookElement element(&host, "Fixed", log, 0);
    // From here on the hook gets blocks of exactly 64 frames, whatever the size of the host's
    // calls.
    element.ResetProcessingBuffers(64);
    element.Reset();
    std::vector<float> input(200);
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = static_cast<float>(i + 1);
    // Processing is in place, so the buffer starts as a copy of the input, and the input stays
    // intact for the comparison.
    std::vector<float> output(input);
    float* pFirst = output.data();
    element.Process(100, &pFirst);
    // 100 frames fill one block and leave 36 over. With the next 100 there are 136, enough for two
    // more blocks with 8 left.
    EXPECT_EQ(element.m_blocks, std::vector<uint32_t>{64});
    float* pSecond = output.data() + 100;
    element.Process(100, &pSecond);
    EXPECT_EQ(element.m_blocks, (std::vector<uint32_t>{64, 64, 64}));
    for (size_t i = 0; i < output.size(); ++i) {
        SCOPED_TRACE(i);
        // The first block is complete with frame 63, so the output lags by 63 frames and starts
        // with zeros. Frame 63 is twice input[0], that is 2, and frame 199 is twice input[136],
        // that is 274.
        EXPECT_EQ(output[i], i < 63 ? 0.0f : 2.0f * input[i - 63]);
    }
}

TEST(ElementImpl, WithoutWritingOutputTheHostChannelsKeepTheirInput)
{
    RecordingHost host;
    Log log;
    HookElement element(&host, "Analyser", log, 0);
    // The element still gets its blocks and doubles them, but in the internal buffers, and the
    // result is not copied to the host's channels.
    element.m_bWritesOutput = false;
    element.ResetProcessingBuffers(64);
    std::vector<float> channel(128, 1.0f);
    float* pChannel = channel.data();
    element.Process(128, &pChannel);
    // Makes sure that the hook did run; without this check an element that was skipped would pass
    // as well.
    EXPECT_FALSE(element.m_blocks.empty());
    EXPECT_EQ(channel, std::vector<float>(128, 1.0f));
}

TEST(ElementImpl, ASkippedElementLeavesItsChannelsAlone)
{
    RecordingHost host;
    Log log;
    HookElement element(&host, "Off", log, 0);
    // Skipping means neither calling the hook nor clearing the channels: the input passes through
    // unchanged.
    element.m_bShouldProcess = false;
    std::vector<float> channel(64, 1.0f);
    float* pChannel = channel.data();
    element.Process(64, &pChannel);
    EXPECT_TRUE(element.m_blocks.empty());
    EXPECT_EQ(channel, std::vector<float>(64, 1.0f));
}

TEST(ElementImpl, OnResetRunsOncePerResetOfAProcessedElement)
{
    RecordingHost host;
    Log log;
    HookElement element(&host, "E", log, 0);
    element.Reset();
    // Nothing was processed since the first reset, so the hook is not called again.
    element.Reset();
    EXPECT_EQ(log, Log{"E reset"});
    std::vector<float> channel(8, 1.0f);
    float* pChannel = channel.data();
    element.Process(8, &pChannel);
    // The process call in between makes the next reset count again.
    element.Reset();
    EXPECT_EQ(log, (Log{"E reset", "E reset"}));
    // A forced reset calls the hook even without processing in between, so two of them bring the
    // log from 2 to 4 entries.
    element.ForceReset();
    element.ForceReset();
    EXPECT_EQ(log.size(), 4u);
}

TEST(ElementImpl, ScratchMemoryTakenWhileProcessingIsGivenBack)
{
    RecordingHost host;
    // Cuts the 256 frames into four blocks, which together take 4 * 4096 = 16384 bytes that the
    // hook never returns.
    host.m_uMaxBlockSize = 64;
    Log log;
    HookElement element(&host, "Scratch", log, 0);
    element.m_uScratchPerBlock = 4096;
    const uint32_t uBefore = host.GetScratchAllocator().GetUsed();
    std::vector<float> channel(256, 1.0f);
    float* pChannel = channel.data();
    element.Process(256, &pChannel);
    EXPECT_EQ(element.m_blocks.size(), 4u);
    // The used count is back where it was, so an element may allocate scratch memory freely while
    // it processes.
    EXPECT_EQ(host.GetScratchAllocator().GetUsed(), uBefore);
}

TEST(ElementImpl, SubElementsFollowTheirParent)
{
    RecordingHost host;
    // Keeps the posted commands in their queues until the parent processes.
    host.m_bProcessingActive = true;
    Log log;
    HookElement parent(&host, "Parent", log);
    HookElement child(&host, "Child", log);
    parent.AddSubElement(&child);

    parent.Suspend();
    EXPECT_TRUE(child.IsSuspended());
    parent.Resume();
    // Suspend and resume go from the parent down, while commands below are drained from the child
    // up.
    EXPECT_EQ(log, (Log{"Parent suspend", "Child suspend", "Parent resume", "Child resume"}));
    log.clear();

    parent.PostCommand(new LoggingCommand(log, "parent command"));
    child.PostCommand(new LoggingCommand(log, "child command"));
    EXPECT_TRUE(log.empty()) << "queued while the host processes";
    // A call with no frames still drains the commands and touches no channel, so null is accepted
    // here.
    parent.Process(0, nullptr);
    EXPECT_EQ(log, (Log{"child command", "parent command"}));
    parent.PumpUICommands();
    EXPECT_EQ(host.InFlight(), 0u);
}

// The drain runs every sub-element's tree before the sub-element itself, in
// the order added, also for a sub-element that got its own sub-elements only
// after it was added to its owner.
TEST(ElementImpl, DrainRunsEachTreeDepthFirstInTheOrderAdded)
{
    RecordingHost host;
    host.m_bProcessingActive = true;
    Log log;
    const char* const kNames[] = {"Root", "A", "A1", "A2", "B", "B1", "B1x"};
    std::vector<std::unique_ptr<HookElement>> elements;
    // Allocated one by one, so the addresses that the tree keeps do not change as the vector
    // grows.
    for (const char* pName : kNames)
        elements.push_back(std::make_unique<HookElement>(&host, pName, log));
    HookElement &root = *elements[0], &a = *elements[1], &a1 = *elements[2], &a2 = *elements[3], &b = *elements[4],
                &b1 = *elements[5], &b1x = *elements[6];
    a.AddSubElement(&a1);
    a.AddSubElement(&a2);
    root.AddSubElement(&a);
    root.AddSubElement(&b);
    // B is already part of the root's tree when it gets B1, and B1 gets B1x later still. The
    // root's drain has to reach both.
    b.AddSubElement(&b1);
    b1.AddSubElement(&b1x);

    // Posts in the order of the names, parents before children, so the expected order cannot come
    // from the order of posting.
    const auto postAll = [&] {
        for (const auto& pElement : elements)
            pElement->PostCommand(new LoggingCommand(log, pElement->GetName().CString()));
    };
    postAll();
    root.Process(0, nullptr);
    // Everything below an element comes before the element itself: A1 and A2 before A, B1x before
    // B1 before B, and the root last.
    EXPECT_EQ(log, (Log{"A1", "A2", "A", "B1x", "B1", "B", "Root"}));
    log.clear();
    // A sub-element's own drain reaches only its tree.
    postAll();
    b.Process(0, nullptr);
    EXPECT_EQ(log, (Log{"B1x", "B1", "B"}));
    log.clear();
    // B's tree was emptied by its own drain, so the root finds only the commands of A's tree and
    // its own.
    root.Process(0, nullptr);
    EXPECT_EQ(log, (Log{"A1", "A2", "A", "Root"}));
    root.PumpUICommands();
    EXPECT_EQ(host.InFlight(), 0u);
}

// One sidechain group that it may or may not be given.
class SidechainElement : public ElementDispatcher {
public:
    explicit SidechainElement(DSP::ElementHost* pHost) : ElementDispatcher(pHost, "Sidechain", 0, 1, 0, 48000.0f)
    {
        FinishParamRegistration();
    }

    // Null means that no sidechain is connected. A test sets it to an array with one pointer for
    // the single sidechain channel.
    float** m_ppExtra = nullptr;
    std::vector<float> m_sidechainSums;

protected:
    float** GetExtraInputs() override { return m_ppExtra; }
    void OnProcess(uint32_t uFrames, float** ppChannels) override
    {
        float fSum = 0.0f;
        // With one main channel, the sidechain is channel 1. It may be null when none is given,
        // which counts as silence with a sum of zero.
        for (uint32_t i = 0; i < uFrames && ppChannels[1] != nullptr; ++i)
            fSum += ppChannels[1][i];
        m_sidechainSums.push_back(fSum);
    }
};

TEST(ElementImpl, SidechainInputsAreSilentWhenNotGiven)
{
    RecordingHost host;
    // 0 passes the host's blocks on as they are, 16 goes through the internal buffers; the
    // sidechain has to work both ways.
    for (uint32_t uBlockSize : {0u, 16u}) {
        SCOPED_TRACE(uBlockSize);
        SidechainElement element(&host);
        element.ResetProcessingBuffers(uBlockSize);
        std::vector<float> channel(32, 1.0f);
        std::vector<float> sidechain(32, 0.5f);
        float* pChannel = channel.data(); // the host's array holds one channel only
        element.Process(32, &pChannel);
        float* pSidechain = sidechain.data();
        element.m_ppExtra = &pSidechain;
        element.Process(32, &pChannel);
        float fWithout = 0.0f;
        float fWith = 0.0f;
        // Both calls have 32 frames and yield the same number of blocks, one each for size 0 and
        // two each for size 16. The first half of the sums thus belongs to the call without a
        // sidechain.
        for (size_t u = 0; u < element.m_sidechainSums.size(); ++u)
            (u < element.m_sidechainSums.size() / 2 ? fWithout : fWith) += element.m_sidechainSums[u];
        EXPECT_EQ(fWithout, 0.0f);
        EXPECT_GT(fWith, 0.0f);
    }
}

// Logs each processing step; throws from the first one when told to and
// asks for another cycle when told to.
class StepCommand : public DSP::DSPCommand {
public:
    StepCommand(Log& log, std::string sName, bool bThrowOnce = false, bool bCycles = false)
        : m_log(log), m_sName(std::move(sName)), m_bThrowOnce(bThrowOnce), m_bCycles(bCycles)
    {
    }
    bool ExecuteProcess() override
    {
        m_log.push_back(m_sName);
        if (m_bThrowOnce) {
            // Cleared before the throw, so a second run of the same command would succeed.
            m_bThrowOnce = false;
            throw std::runtime_error("step failed");
        }
        return m_bCycles;
    }
    bool ExecuteUI() override { return m_bCycles; }

private:
    Log& m_log;
    std::string m_sName;
    bool m_bThrowOnce;
    bool m_bCycles;
};

// Blocks skip the drain walk while nothing new is queued; every way a
// command reaches a process queue must still bring it to the next drain.
TEST(ElementImpl, EveryQueuedCommandReachesTheNextDrain)
{
    RecordingHost host;
    host.m_bProcessingActive = true;
    Log log;
    HookElement parent(&host, "Parent", log, 0);
    HookElement late(&host, "Late", log, 0);
    std::vector<float> channel(8, 1.0f);
    float* pChannel = channel.data();

    // Queued before it joined a tree that has already drained.
    parent.Process(0, nullptr);
    // The command enters the queue while "Late" is still on its own. Joining the tree must make
    // the parent's next block look at it.
    late.PostCommand(new StepCommand(log, "late"));
    parent.AddSubElement(&late);
    parent.Process(8, &pChannel);
    EXPECT_EQ(log, Log{"late"});
    log.clear();

    // Behind a command that throws: drained by the next block.
    parent.PostCommand(new StepCommand(log, "throws", true));
    parent.PostCommand(new StepCommand(log, "behind"));
    // The exception leaves Process before "behind" has run and before the channel is doubled.
    EXPECT_THROW(parent.Process(8, &pChannel), std::runtime_error);
    EXPECT_EQ(log, Log{"throws"});
    parent.Process(8, &pChannel);
    // "throws" appears once: the failed step is not repeated, and the command behind it runs in
    // the next block.
    EXPECT_EQ(log, (Log{"throws", "behind"}));
    log.clear();

    // Sent round again by the UI pump: one processing step per pump.
    parent.PostCommand(new StepCommand(log, "cycles", false, true));
    for (int i = 0; i < 3; ++i) {
        parent.Process(8, &pChannel);
        // The second block in a round finds nothing to run, since the command waits for its UI
        // step until the pump.
        parent.Process(8, &pChannel);
        parent.PumpUICommands();
    }
    EXPECT_EQ(log, (Log{"cycles", "cycles", "cycles"}));
    // Eight blocks doubled the channel: one with "late", one after the throw and six in the loop,
    // so 2 to the power of 8 is 256. The block that threw did not.
    EXPECT_EQ(channel[0], 256.0f) << "every block processed, drained or not";
}

// Counts its processing steps.
class CountingCommand : public DSP::DSPCommand {
public:
    explicit CountingCommand(std::atomic<uint32_t>& uRuns) : m_uRuns(uRuns) {}
    bool ExecuteProcess() override
    {
        // Relaxed order is enough: with the host processing, these steps run in the drain on the
        // processing thread, which also compares the count, and the main thread reads the final
        // value after the join.
        m_uRuns.fetch_add(1, std::memory_order_relaxed);
        return false;
    }

private:
    std::atomic<uint32_t>& m_uRuns;
};

// A command whose Post returned before a block began is run by that block's
// drain, whichever element of the host it was posted to.
TEST(ConcurrencyElementDrain, ACommandPostedBeforeABlockRunsInIt)
{
    constexpr uint32_t kCommands = 2000;
    RecordingHost host;
    host.m_bProcessingActive = true;
    Log log;
    HookElement root(&host, "Root", log, 0);
    HookElement sub(&host, "Sub", log, 0);
    root.AddSubElement(&sub);
    std::atomic<uint32_t> uPosted{0};
    std::atomic<uint32_t> uRuns{0};
    std::atomic<uint32_t> uBlocks{0};
    std::atomic<bool> bMissed{false};

    std::thread processing([&] {
        std::vector<float> channel(64, 0.0f);
        float* pChannel = channel.data();
        // Also stops on a miss, as do both loops of the posting thread, so neither thread waits
        // for the other after a failure.
        while (uRuns.load(std::memory_order_relaxed) < kCommands && !bMissed.load()) {
            // Pairs with the release store after each post: every command counted here was fully
            // posted before the block starts.
            const uint32_t uBefore = uPosted.load(std::memory_order_acquire);
            root.Process(64, &pChannel);
            // Fewer runs than posts counted before the block means that the drain passed over a
            // queued command. Commands posted during the block can only raise the number of runs,
            // so they cause no false alarm.
            if (uRuns.load(std::memory_order_relaxed) < uBefore)
                bMissed.store(true);
            uBlocks.fetch_add(1);
        }
    });
    for (uint32_t u = 0; u < kCommands && !bMissed.load(); ++u) {
        // Most posts land between blocks that have drained already; some
        // race the block under way.
        if (u % 4 != 3) {
            // Waits until a block has ended, so that the post meets a queue that has just been
            // drained. For u = 3, 7, 11 and so on the wait is left out.
            const uint32_t uSeen = uBlocks.load();
            while (uBlocks.load() == uSeen && !bMissed.load())
                std::this_thread::yield();
        }
        (u % 2 == 0 ? root : sub).PostCommand(new CountingCommand(uRuns));
        // Stored after the post has returned; storing it earlier would count a command that may
        // not be in the queue yet.
        uPosted.store(u + 1, std::memory_order_release);
        if (u % 64 == 0)
            root.PumpUICommands();
    }
    // After the join no other thread uses the elements, so the final counts and the last pump are
    // free of races.
    processing.join();
    EXPECT_FALSE(bMissed.load()) << "a block skipped a command posted before it began";
    EXPECT_EQ(uRuns.load(), kCommands);
    root.PumpUICommands();
    EXPECT_EQ(host.InFlight(), 0u);
}

TEST(ElementImpl, IdleHostRunsAPostedCommandAtOnce)
{
    // The processing flag is left alone here, unlike in the tests that queue; the post itself runs
    // the command and deletes it.
    RecordingHost host;
    Log log;
    HookElement element(&host, "Idle", log);
    element.PostCommand(new LoggingCommand(log, "command"));
    EXPECT_EQ(log, Log{"command"});
    EXPECT_EQ(host.InFlight(), 0u);
}

} // namespace
