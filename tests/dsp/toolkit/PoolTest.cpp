/*
 * Exercises two pools that move costly work away from the processing path. The memory pool hands
 * out slices stacked in one buffer, turns to the heap when a request does not fit, and takes each
 * slice back together with its size; the tests follow its used bytes and its counts of heap blocks
 * and deferred growth. The FFT pool separates building a set-up, done by Prepare, from looking it
 * up, done by Get, which returns null and counts a miss when nothing was prepared. The last test
 * runs both sides on several threads at once.
 */
#include "dsp/toolkit/FFTPool.h"
#include "dsp/toolkit/MemoryPool.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// Tests every byte and is true for n = 0.
bool IsZero(const void* p, size_t n)
{
    auto* pBytes = static_cast<const uint8_t*>(p);
    for (size_t i = 0; i < n; ++i)
        if (pBytes[i])
            return false;
    return true;
}

TEST(MemoryPool, EmptyPoolServesFromTheHeap)
{
    Util::MemoryPool pool("Test", 0);
    // The caller still gets usable memory. Heap blocks show up in the heap count and not in the
    // used bytes, which describe the buffer.
    void* pBlock = pool.Allocate(64);
    ASSERT_NE(pBlock, nullptr);
    std::memset(pBlock, 1, 64); // a real block of 64 bytes (ASan checks)
    EXPECT_EQ(pool.GetUsedBytes(), 0u);
    EXPECT_EQ(pool.GetHeapAllocationCount(), 1u);
    pool.Release(pBlock, 64); // freed: LeakSanitizer checks
    EXPECT_EQ(pool.GetUsedBytes(), 0u);
}

TEST(MemoryPool, SlicesStackFromTheStartAndOverflowGoesToTheHeap)
{
    Util::MemoryPool pool("Test", 0);
    pool.Reserve(100);
    EXPECT_EQ(pool.GetSize(), 100u);

    uint8_t* pFirst = static_cast<uint8_t*>(pool.Allocate(60));
    EXPECT_TRUE(IsZero(pFirst, 60));
    EXPECT_EQ(pool.GetUsedBytes(), 60u);
    // 60 of 100 bytes are taken, so a second 60 does not fit and goes to the heap as a whole. The
    // 40 bytes left stay available for the next request.
    void* pHeap = pool.Allocate(60);
    // Shows that the block lies outside the pool's own 100 bytes.
    EXPECT_TRUE(pHeap < pFirst || pHeap >= pFirst + 100);
    EXPECT_EQ(pool.GetUsedBytes(), 60u);
    EXPECT_EQ(pool.GetHeapAllocationCount(), 1u);
    uint8_t* pSecond = static_cast<uint8_t*>(pool.Allocate(40));
    EXPECT_EQ(pSecond, pFirst + 60); // exactly fills the buffer
    EXPECT_EQ(pool.GetUsedBytes(), 100u);

    // Slices go back in the reverse of the order they were taken. The heap block can be released
    // at any point between them without changing the used bytes.
    pool.Release(pSecond, 40);
    pool.Release(pHeap, 60);
    EXPECT_EQ(pool.GetUsedBytes(), 60u);
    // Releasing 61 bytes when 60 are in use would take the count below zero, so the call must
    // change nothing; the correct release follows.
    pool.Release(pFirst, 61); // larger than used: ignored
    EXPECT_EQ(pool.GetUsedBytes(), 60u);
    pool.Release(pFirst, 60);
    EXPECT_EQ(pool.GetUsedBytes(), 0u);

    // The same memory comes back once released.
    EXPECT_EQ(pool.Allocate(60), pFirst);
    pool.Release(pFirst, 60);
    // The heap count is a running total: it stays at 1 although that block was released long
    // before.
    EXPECT_EQ(pool.GetHeapAllocationCount(), 1u);
}

TEST(MemoryPool, ReserveGrowsOnlyAndKeepsNewBytesZero)
{
    Util::MemoryPool pool("Test", 100);
    EXPECT_EQ(pool.GetSize(), 100u);
    auto* pStart = static_cast<uint8_t*>(pool.Allocate(100));
    EXPECT_TRUE(IsZero(pStart, 100));
    // Dirties the old buffer, so that the zero check after growing says something about the new
    // bytes alone.
    std::memset(pStart, 0xAB, 100);
    pool.Release(pStart, 100);

    pool.Reserve(50);
    EXPECT_EQ(pool.GetSize(), 100u);
    EXPECT_EQ(pool.Allocate(10), pStart); // not moved
    pool.Release(pStart, 10);

    pool.Reserve(4096);
    EXPECT_EQ(pool.GetSize(), 4096u);
    auto* pGrown = static_cast<uint8_t*>(pool.Allocate(4096));
    // The check starts at byte 100, because the first 100 were handed out and written before and
    // may hold anything.
    EXPECT_TRUE(IsZero(pGrown + 100, 4096 - 100));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(pGrown) % 64, 0u);
    pool.Release(pGrown, 4096);
    EXPECT_EQ(pool.GetHeapAllocationCount(), 0u);
}

// A pool reserved for the largest block costs resident memory only as far
// as the slices handed out are written.
TEST(MemoryPool, ReservedBytesBecomeResidentOnlyWhenWritten)
{
    const size_t uPage = size_t(sysconf(_SC_PAGESIZE));
    const uint32_t uBytes = 1u << 20;
    // Starts small and then grows to 1 MiB, so the growth itself must not touch the new pages.
    Util::MemoryPool pool("Test", 4096);
    pool.Reserve(uBytes);
    auto* pSlice = static_cast<uint8_t*>(pool.Allocate(uBytes));
    auto resident = [&] {
        // One byte per page, rounded up: with pages of 4096 bytes, 1 MiB gives 256 entries.
        std::vector<unsigned char> vPages((uBytes + uPage - 1) / uPage);
        // mincore fails unless the address is a multiple of the page size, so a result of 0 also
        // shows that the slice starts on a page boundary.
        EXPECT_EQ(mincore(pSlice, uBytes, vPages.data()), 0);
        size_t n = 0;
        // The lowest bit of each entry tells whether the page is resident; the other bits are
        // reserved and have to be masked off.
        for (unsigned char u : vPages)
            n += u & 1u;
        return n;
    };
    EXPECT_EQ(resident(), 0u);
    // Because the slice starts on a page boundary, writing two pages' worth of bytes touches
    // exactly two pages.
    std::memset(pSlice, 1, 2 * uPage);
    EXPECT_EQ(resident(), 2u);
    pool.Release(pSlice, uBytes);
}

// Growing would move slices that are out: the pool keeps the buffer where it
// is, counts the deferral and grows at the next Reserve with none out.
TEST(MemoryPool, ReserveWhileSlicesAreOutLeavesTheBufferInPlace)
{
    Util::MemoryPool pool("Test", 64);
    auto* pSlice = static_cast<uint8_t*>(pool.Allocate(32));
    std::memset(pSlice, 0x5A, 32);

    pool.Reserve(1024);
    EXPECT_EQ(pool.GetSize(), 64u);
    EXPECT_EQ(pool.GetDeferredReserveCount(), 1u);
    pool.Reserve(32); // fits already: nothing deferred
    EXPECT_EQ(pool.GetDeferredReserveCount(), 1u);
    EXPECT_EQ(pSlice[31], 0x5A); // still valid memory

    // 32 of 64 bytes are out, and the larger size asked for has not been applied, so 512 bytes
    // come from the heap.
    void* pBig = pool.Allocate(512); // does not fit yet
    EXPECT_EQ(pool.GetHeapAllocationCount(), 1u);
    pool.Release(pBig, 512);
    pool.Release(pSlice, 32);
    EXPECT_EQ(pool.GetUsedBytes(), 0u);

    // Asks for just 16 bytes, yet the pool grows to 1024: the deferred size is remembered and
    // applied now that no slice is out.
    pool.Reserve(16);
    EXPECT_EQ(pool.GetSize(), 1024u);
    void* pFits = pool.Allocate(512);
    EXPECT_EQ(pool.GetHeapAllocationCount(), 1u);
    pool.Release(pFits, 512);
}

TEST(MemoryPool, ZeroByteRequestsTakeNothing)
{
    Util::MemoryPool pool("Test", 16);
    void* pSlice = pool.Allocate(16);
    // The buffer is completely full here, and a request for 0 bytes must still not count as a heap
    // block.
    void* pEmpty = pool.Allocate(0);
    EXPECT_EQ(pool.GetUsedBytes(), 16u);
    EXPECT_EQ(pool.GetHeapAllocationCount(), 0u);
    pool.Release(pEmpty, 0);
    pool.Release(pSlice, 16);
    EXPECT_EQ(pool.GetUsedBytes(), 0u);

    Util::MemoryPool empty("Empty", 0);
    // The same holds for a pool without any buffer.
    empty.Release(empty.Allocate(0), 0);
    EXPECT_EQ(empty.GetHeapAllocationCount(), 0u);
}

TEST(FFTPool, GetAnswersOnlyPreparedSetups)
{
    Util::FFTPool pool("Test");
    EXPECT_EQ(pool.Get(10), nullptr); // never plans on the caller's thread
    EXPECT_EQ(pool.GetMissCount(), 1u);

    pool.Prepare(10);
    IPP::FFTState_Float* pSetup = pool.Get(10);
    ASSERT_NE(pSetup, nullptr);
    EXPECT_EQ(pSetup->m_uOrder, 10u);
    EXPECT_EQ(pSetup->m_uSize, 1024u);
    pool.Prepare(10);
    // A second Prepare keeps the existing set-up, so pointers handed out earlier remain valid.
    // Successful lookups leave the miss count alone.
    EXPECT_EQ(pool.Get(10), pSetup);
    EXPECT_EQ(pool.GetMissCount(), 1u);

    struct Case {
        uint32_t uOrder;
        uint32_t uMisses; // Get misses counted for that order
    };
    // Prepare builds nothing for these orders, so Get returns null each time. Orders 0 and 31
    // still count as misses, while 32 and above are turned away without being counted.
    const Case cases[] = {{0, 1}, {31, 1}, {32, 0}, {0xFFFFFFFFu, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uOrder);
        // The count accumulates over the pool's life and is already 1 here, so each case looks at
        // the difference.
        const uint32_t uBefore = pool.GetMissCount();
        pool.Prepare(c.uOrder);
        EXPECT_EQ(pool.Get(c.uOrder), nullptr);
        EXPECT_EQ(pool.GetMissCount() - uBefore, c.uMisses);
    }
    EXPECT_EQ(pool.GetWorkBuffer(), nullptr);
}

TEST(FFTPool, PreparedSetupsTransform)
{
    Util::FFTPool pool("Test");
    pool.Prepare(1);
    const float in[2] = {1, 2};
    // Two real samples give two complex bins stored as real and imaginary pairs, hence 4 floats.
    // For the input 1, 2 the bins are 1 + 2 = 3 and 1 - 2 = -1, both with imaginary part 0.
    float out[4] = {};
    IPP::FFTForward_Float(in, out, pool.Get(1), pool.GetWorkBuffer());
    EXPECT_EQ(std::vector<float>(out, out + 4), (std::vector<float>{3, 0, -1, 0}));
}

// The processing side looks up set-ups without a lock while the UI side
// prepares them: it sees either null or a complete set-up.
TEST(ConcurrencyFFTPool, GetSeesCompleteSetupsWhilePrepareRuns)
{
    Util::FFTPool pool("Test");
    std::atomic<bool> bDone{false};
    std::atomic<int> nBad{0};
    std::thread reader([&] {
        // Sized for the largest order, 12: 4096 samples in and 4098 floats out. Smaller orders use
        // the front of both arrays.
        std::vector<float> in(1u << 12, 1.0f), out((1u << 12) + 2);
        while (!bDone.load()) {
            for (uint32_t uOrder = 1; uOrder <= 12; ++uOrder) {
                IPP::FFTState_Float* pSetup = pool.Get(uOrder);
                // Null is a valid answer while the preparers are still running, so it is not
                // counted as bad.
                if (!pSetup)
                    continue;
                if (pSetup->m_uSize != (1u << uOrder))
                    ++nBad;
                // Running the transform uses the set-up's tables as well as its size field. For an
                // input of ones the first bin is the sum of the samples, for example 8 at order 3,
                // which a float holds exactly.
                IPP::FFTForward_Float(in.data(), out.data(), pSetup, nullptr);
                if (out[0] != static_cast<float>(pSetup->m_uSize))
                    ++nBad;
            }
        }
    });
    std::vector<std::thread> preparers;
    // Two threads prepare the same orders, so they also compete with each other for each set-up.
    for (int t = 0; t < 2; ++t)
        preparers.emplace_back([&] {
            for (uint32_t uOrder = 1; uOrder <= 12; ++uOrder)
                pool.Prepare(uOrder);
        });
    for (auto& thread : preparers)
        thread.join();
    // Set after the preparers have finished, so the reader covers the whole of their work; without
    // it the reader would loop forever and its join would not return.
    bDone = true;
    reader.join();
    EXPECT_EQ(nBad.load(), 0);
    for (uint32_t uOrder = 1; uOrder <= 12; ++uOrder)
        EXPECT_NE(pool.Get(uOrder), nullptr) << uOrder;
}

} // namespace
