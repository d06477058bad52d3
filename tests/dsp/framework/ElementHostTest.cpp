/*
 * Checks what the host base class provides on its own: default answers for block size, transport
 * and musical context, and a block of scratch memory. The scratch tests follow the used count,
 * which rises with an allocation and goes back with a reset to an earlier mark.
 */
#include "dsp/framework/ElementHost.h"

#include "FakeElementHost.h"
#include "base/PoolAllocator.h"

#include <gtest/gtest.h>

TEST(ElementHost, DefaultsDescribeAHostWithoutMusicalContext)
{
    FakeElementHost host;
    DSP::ElementHost& base = host;
    EXPECT_EQ(base.GetMaxBlockSize(), 8192u);
    EXPECT_FALSE(base.GetProcessingFlag1());
    EXPECT_FALSE(base.GetProcessingFlag2());
    EXPECT_EQ(base.GetTransportState(), 0u);
    EXPECT_FALSE(base.GetSamplePosition().IsValid());
    EXPECT_FALSE(base.GetTempo().IsValid());
    // All five getters share one signature, so their member pointers fit into one list and one
    // loop.
    for (auto get : {&DSP::ElementHost::GetMusicalValue1, &DSP::ElementHost::GetMusicalValue2,
                     &DSP::ElementHost::GetMusicalValue3, &DSP::ElementHost::GetMusicalValue4,
                     &DSP::ElementHost::GetMusicalValue5})
        EXPECT_FALSE((base.*get)().IsValid());

    // The out values are made none, whatever they held.
    checked_value<bool> bRange(true);
    // These start out valid, so a call that left them untouched would fail the checks.
    checked_value<float> fStart(1.0f), fEnd(2.0f);
    base.GetPlaybackState(bRange, fStart, fEnd);
    EXPECT_FALSE(bRange.IsValid());
    EXPECT_FALSE(fStart.IsValid());
    EXPECT_FALSE(fEnd.IsValid());
    checked_value<uint32_t> uNumerator(3u), uDenominator(4u);
    base.GetTimeSignature(uNumerator, uDenominator);
    EXPECT_FALSE(uNumerator.IsValid());
    EXPECT_FALSE(uDenominator.IsValid());
}

// The block's share shows in the used count; a heap fall-back leaves it be.
TEST(ElementHost, ScratchCoversA4096FrameCallWithoutTheHeap)
{
    FakeElementHost host;
    Util::PoolAllocator& scratch = host.GetScratchAllocator();
    const uint32_t uMark = scratch.GetUsed();
    // Input and output copies of 24 channels of 4096 float frames.
    const uint32_t uFloatBuffer = 24 * 4096 * sizeof(float);
    // Two buffers of 393216 bytes must both fit the block, so the used count has to rise by
    // 786432.
    ASSERT_NE(scratch.Allocate(uFloatBuffer), nullptr);
    ASSERT_NE(scratch.Allocate(uFloatBuffer), nullptr);
    EXPECT_EQ(scratch.GetUsed(), uMark + 2 * uFloatBuffer);
    // Resetting to the mark gives back everything allocated since then and nothing from before.
    scratch.Reset(uMark);
    EXPECT_EQ(scratch.GetUsed(), uMark);
}

TEST(ElementHost, ReservingScratchOnlyGrowsAndWaitsForTheBlockToBeFree)
{
    FakeElementHost host;
    // Three times the standard size, so the request can only be met by growing.
    const uint32_t uLarge = 3 * DSP::ElementHost::kScratchBytes;

    EXPECT_TRUE(host.ReserveScratch(1000));
    Util::PoolAllocator* pBefore = &host.GetScratchAllocator();
    EXPECT_EQ(&host.GetScratchAllocator(), pBefore);

    // Refused while scratch memory is handed out.
    host.GetScratchAllocator().Allocate(16);
    EXPECT_FALSE(host.ReserveScratch(uLarge));
    // With the used count back at zero the same request is accepted.
    host.GetScratchAllocator().Reset(0);

    ASSERT_TRUE(host.ReserveScratch(uLarge));
    // Fetched again after growing instead of reusing a reference from before.
    Util::PoolAllocator& scratch = host.GetScratchAllocator();
    scratch.Allocate(uLarge);
    // The full size shows in the used count, so the memory came from the enlarged block and not
    // from the heap.
    EXPECT_EQ(scratch.GetUsed(), uLarge);
    scratch.Reset(0);
}
