/*
 * Exercises a bump allocator: requests are cut one after another from a fixed block, and whatever
 * does not fit comes from the heap without moving the used count. Reset takes the count back to a
 * mark and frees the heap blocks taken at or after it. Those frees cannot be seen through the
 * pool's own methods, so the tests for them compare malloc's counters before and after, and are
 * left out of sanitizer builds. The last test shares one pool between two threads.
 */
#include "base/PoolAllocator.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdint>
#include <thread>
#include <vector>

namespace {

uint8_t* Bytes(void* p)
{
    return static_cast<uint8_t*>(p);
}

TEST(PoolAllocator, PacksAllocationsAndFallsBackToTheHeap)
{
    Util::PoolAllocator pool(String("Test"), 100);
    uint8_t* pFirst = Bytes(pool.Allocate(60));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(pFirst) % 64, 0u);
    for (int i = 0; i < 60; ++i)
        ASSERT_EQ(pFirst[i], 0) << "block is zero-filled";
    uint8_t* pSecond = Bytes(pool.Allocate(40));
    // No padding goes between requests: the 40 bytes start right where the 60 end and fill the
    // block to exactly 100.
    EXPECT_EQ(pSecond, pFirst + 60);
    EXPECT_EQ(pool.GetUsed(), 100u);

    uint8_t* pHeap = Bytes(pool.Allocate(1));
    EXPECT_TRUE(pHeap < pFirst || pHeap >= pFirst + 100);
    pHeap[0] = 7; // usable
    EXPECT_EQ(pool.GetUsed(), 100u);

    // Rewinding to 60 reopens the last 40 bytes, so the next request of 40 lands where pSecond
    // was.
    pool.Reset(60);
    EXPECT_EQ(pool.GetUsed(), 60u);
    EXPECT_EQ(Bytes(pool.Allocate(40)), pFirst + 60);
}

TEST(PoolAllocator, FixedAnswersAndFreeDoesNothing)
{
    Util::PoolAllocator pool(String("Test"), 16);
    EXPECT_EQ(pool.GetMaxAllocation(), 4294967295u);
    EXPECT_TRUE(pool.IsPooled());
    EXPECT_FALSE(pool.NeedsFree());

    void* p = pool.Allocate(8);
    // Free leaves the count at 8 for a pool pointer and for null alike, so the next 8 bytes follow
    // p instead of reusing it.
    pool.Free(p);
    pool.Free(nullptr);
    EXPECT_EQ(pool.GetUsed(), 8u);
    EXPECT_EQ(Bytes(pool.Allocate(8)), Bytes(p) + 8);
}

TEST(PoolAllocator, EmptyPoolServesEveryRequestFromTheHeap)
{
    Util::PoolAllocator pool(String("ElementHost PoolAllocator"), 0);
    void* pA = pool.Allocate(32);
    void* pB = pool.Allocate(32);
    ASSERT_NE(pA, nullptr);
    ASSERT_NE(pB, nullptr);
    EXPECT_NE(pA, pB);
    EXPECT_EQ(pool.GetUsed(), 0u);
    pool.Reset(0);
}

TEST(PoolAllocator, SizesThatWouldWrapDoNotFit)
{
    Util::PoolAllocator pool(String("Test"), 64);
    pool.Allocate(10);
    // A request for 0 bytes gives the current position without moving it, so the 64-byte block
    // runs from pStart - 10 to pStart + 54.
    uint8_t* pStart = Bytes(pool.Allocate(0));
    // 10 + 0xFFFFFFF8 wraps to 2 in 32 bits; it must not be taken as fitting.
    // The heap may serve or refuse a request that large; the block never does.
    try {
        uint8_t* p = Bytes(pool.Allocate(0xFFFFFFF8u));
        EXPECT_TRUE(p < pStart - 10 || p >= pStart + 54);
    } catch (const std::bad_alloc&) {
    }
    EXPECT_EQ(pool.GetUsed(), 10u);
}

TEST(PoolAllocator, UsedCountBeyondTheBlockFallsBackToZero)
{
    Util::PoolAllocator pool(String("Test"), 100);
    uint8_t* pStart = Bytes(pool.Allocate(10));
    // Reset takes a count past the block as it is; the next Allocate or Reset brings it back to 0.
    pool.Reset(200);
    EXPECT_EQ(pool.GetUsed(), 200u);
    EXPECT_EQ(Bytes(pool.Allocate(5)), pStart); // taken back to 0 first
    EXPECT_EQ(pool.GetUsed(), 5u);

    pool.Reset(200);
    pool.Reset(50); // the count was beyond the block: 0, not 50
    EXPECT_EQ(pool.GetUsed(), 0u);
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// The bytes malloc has handed out and not had back, from its arenas and its
// own mappings. (Sanitizers bring their own allocator, which these counters
// do not see.)
size_t HeapBytesInUse()
{
    // uordblks covers the arenas and hblkhd the mmapped regions. A 1 MiB block may land in either,
    // so the two are added.
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

TEST(PoolAllocator, RewindFreesHeapBlocksTakenAtOrAfterTheMark)
{
    const uint32_t kBig = 1u << 20;
    Util::PoolAllocator pool(String("Test"), 100);
    const size_t uBefore = HeapBytesInUse();

    pool.Allocate(40);
    pool.Allocate(kBig); // taken at 40
    pool.Allocate(60);
    pool.Allocate(kBig); // taken at 100
    EXPECT_GE(HeapBytesInUse(), uBefore + 2 * size_t(kBig));

    pool.Reset(100); // frees the one taken at 100 only
    EXPECT_GE(HeapBytesInUse(), uBefore + kBig);
    EXPECT_LT(HeapBytesInUse(), uBefore + 2 * size_t(kBig));
    EXPECT_EQ(pool.GetUsed(), 100u);

    pool.Reset(40);
    EXPECT_LT(HeapBytesInUse(), uBefore + kBig);
    EXPECT_EQ(pool.GetUsed(), 40u);
}

TEST(PoolAllocator, EmptyPoolRewoundEachBlockDoesNotGrow)
{
    const uint32_t kBig = 1u << 20;
    Util::PoolAllocator pool(String("ElementHost PoolAllocator"), 0);
    const size_t uBefore = HeapBytesInUse();
    for (int iBlock = 0; iBlock < 200; ++iBlock) {
        // The count of an empty pool stays 0, so the mark is 0 and both blocks were taken at it.
        // If Reset kept them, 200 rounds would pile up 400 MiB.
        const uint32_t uMark = pool.GetUsed();
        pool.Allocate(kBig);
        pool.Allocate(kBig);
        pool.Reset(uMark);
    }
    EXPECT_LT(HeapBytesInUse(), uBefore + kBig);
}

TEST(PoolAllocator, DestructionFreesWhatIsLeft)
{
    const uint32_t kBig = 1u << 20;
    const size_t uBefore = HeapBytesInUse();
    {
        // The pool dies with 100 blocks out and no Reset, so its destructor has to give them back.
        Util::PoolAllocator pool(String("Test"), 0);
        for (int i = 0; i < 100; ++i) // more than the preallocated records
            pool.Allocate(kBig);
        EXPECT_GE(HeapBytesInUse(), uBefore + 100 * size_t(kBig));
    }
    EXPECT_LT(HeapBytesInUse(), uBefore + kBig);
}
#endif

TEST(ConcurrencyPoolAllocator, AllocationsFromTwoThreadsNeverOverlap)
{
    const uint32_t kEach = 2000, kSize = 8;
    // Two threads ask for 2 * 2000 * 8 = 32000 bytes from a block of 16000, so they compete in the
    // block and in the fallback to the heap.
    Util::PoolAllocator pool(String("Shared"), kEach * kSize); // half fits
    std::vector<uint8_t*> taken[2];
    auto work = [&](int t) {
        for (uint32_t i = 0; i < kEach; ++i) {
            uint8_t* p = Bytes(pool.Allocate(kSize));
            // The bytes are stamped 1 or 2 by thread; an overlap would leave a wrong stamp for the
            // check after the joins.
            for (uint32_t b = 0; b < kSize; ++b)
                p[b] = uint8_t(t + 1);
            taken[t].push_back(p);
        }
    };
    std::thread a(work, 0), b(work, 1);
    a.join();
    b.join();
    EXPECT_EQ(pool.GetUsed(), kEach * kSize);
    for (int t = 0; t < 2; ++t)
        for (uint8_t* p : taken[t])
            for (uint32_t b = 0; b < kSize; ++b)
                ASSERT_EQ(p[b], uint8_t(t + 1));
    pool.Reset(0);
}

} // namespace
