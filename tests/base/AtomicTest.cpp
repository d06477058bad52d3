/*
 * Exercises the atomic operations on plain 32-bit integers, the recursive critical section and the
 * guard that ties a value to a lock. Results and wrap-around are checked on one thread first; then
 * several threads compete, and totals that hold only if no update is lost are compared after
 * joining them. Ownership of the lock is always probed from a second thread, because the owner can
 * take it again at will.
 */
#include "base/Atomic.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <thread>
#include <vector>

namespace {

// The new value comes before the expected one, the reverse of std::atomic's compare_exchange; both
// are int32_t, so swapped arguments would compile unnoticed.
TEST(AtomicOps, CompareAndSwapTakesNewBeforeExpected)
{
    struct Case {
        int32_t iStart, iNew, iExpected;
        bool bSwapped;
        int32_t iAfter;
    };
    // The return value tells whether the comparison held, not whether the value changed: swapping
    // 0 for 0 still answers true. A failed swap leaves the value alone.
    const Case cases[] = {
        {5, 7, 5, true, 7},
        {5, 7, 6, false, 5},
        {INT_MIN, INT_MAX, INT_MIN, true, INT_MAX},
        {0, 0, 0, true, 0},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(testing::Message() << tc.iStart << " " << tc.iNew << " " << tc.iExpected);
        int32_t iValue = tc.iStart;
        EXPECT_EQ(Atomic::CompareAndSwap(&iValue, tc.iNew, tc.iExpected), tc.bSwapped);
        EXPECT_EQ(iValue, tc.iAfter);
    }
}

TEST(AtomicOps, IncrementAndDecrementWrapAndAnswerNewValue)
{
    // Going past INT_MAX has to wrap to INT_MIN; with a plain signed int that overflow would be
    // undefined behaviour.
    int32_t iValue = INT_MAX;
    EXPECT_EQ(Atomic::Increment(&iValue), INT_MIN);
    EXPECT_EQ(iValue, INT_MIN);
    EXPECT_EQ(Atomic::Decrement(&iValue), INT_MAX);
    iValue = 0;
    EXPECT_EQ(Atomic::Decrement(&iValue), -1);
    EXPECT_EQ(Atomic::Increment(&iValue), 0);
}

TEST(AtomicOps, LoadAndStore)
{
    int32_t iValue = 0;
    Atomic::Store(&iValue, -123456);
    EXPECT_EQ(Atomic::Load(&iValue), -123456);
}

TEST(ConcurrencyAtomic, IncrementsFromManyThreadsAreNotLost)
{
    const int kThreads = 4, kEach = 50000;
    int32_t iCounter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            // Two increments and one decrement add 1 per round, so 4 threads of 50000 rounds must
            // end at 200000. A single lost update shifts the total.
            for (int i = 0; i < kEach; ++i) {
                Atomic::Increment(&iCounter);
                Atomic::Increment(&iCounter);
                Atomic::Decrement(&iCounter);
            }
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(Atomic::Load(&iCounter), kThreads * kEach);
}

TEST(ConcurrencyAtomic, CompareAndSwapClaimsEachSlotOnce)
{
    // Several threads advance one shared index by CAS, as the command FIFO
    // does; every value must be claimed exactly once.
    const int kThreads = 4, kSlots = 40000;
    int32_t iNext = 0;
    // Atomics can be neither copied nor moved, so the vector gets its full size at construction
    // and must not grow.
    std::vector<std::atomic<int>> claims(kSlots);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            for (;;) {
                // Loaded afresh on each turn, so a thread that loses the race retries with the
                // current index.
                const int32_t iSeen = Atomic::Load(&iNext);
                if (iSeen >= kSlots)
                    return;
                // Only the thread whose swap succeeds owns slot iSeen. Since swaps start from
                // values below kSlots, the index stops at kSlots and claims is never indexed past
                // its end.
                if (Atomic::CompareAndSwap(&iNext, iSeen + 1, iSeen))
                    claims[iSeen].fetch_add(1);
            }
        });
    for (auto& thread : threads)
        thread.join();
    for (int i = 0; i < kSlots; ++i)
        ASSERT_EQ(claims[i].load(), 1) << "slot " << i;
}

TEST(ConcurrencyCriticalSection, RecursiveHoldExcludesOtherThreads)
{
    Atomic::CriticalSection lock(String("Test Critical Section"));
    EXPECT_STREQ(lock.GetName().CString(), "Test Critical Section");

    // Asks from a new thread, since on the owning thread TryLock would succeed. A lock it gets is
    // released at once, and the join makes the plain bTaken readable here.
    auto otherThreadGetsIt = [&] {
        bool bTaken = false;
        std::thread other([&] {
            bTaken = lock.TryLock();
            if (bTaken)
                lock.Unlock();
        });
        other.join();
        return bTaken;
    };

    // Three acquisitions in all, the TryLock included, so three Unlock calls are needed before
    // another thread gets in.
    lock.Lock();
    EXPECT_TRUE(lock.TryLock()); // the owner takes it again without waiting
    lock.Lock();
    EXPECT_FALSE(otherThreadGetsIt());
    lock.Unlock();
    lock.Unlock();
    EXPECT_FALSE(otherThreadGetsIt()); // still held once
    lock.Unlock();
    EXPECT_TRUE(otherThreadGetsIt());
}

TEST(ConcurrencyCriticalSection, ContendedFromTwoThreads)
{
    Atomic::CriticalSection lock(String("Counter"));
    const int kEach = 100000;
    // Plain ints: only the lock keeps the read-modify-writes whole, and the
    // pair must always be seen equal.
    int iFirst = 0, iSecond = 0;
    std::atomic<bool> bMismatch{false};
    auto work = [&] {
        for (int i = 0; i < kEach; ++i) {
            // std::lock_guard calls lower-case lock() and unlock(), so CriticalSection has to
            // offer these besides Lock and Unlock.
            std::lock_guard<Atomic::CriticalSection> outer(lock);
            ++iFirst;
            {
                std::lock_guard<Atomic::CriticalSection> inner(lock); // recursive
                ++iSecond;
            }
            // Compared while outer is still held; after its release the other thread could be
            // between the two increments.
            if (iFirst != iSecond)
                bMismatch = true;
        }
    };
    std::thread a(work), b(work);
    a.join();
    b.join();
    EXPECT_EQ(iFirst, 2 * kEach);
    EXPECT_EQ(iSecond, 2 * kEach);
    EXPECT_FALSE(bMismatch.load());
}

TEST(ConcurrencyLockOnAccess, GuardHoldsTheSharedLock)
{
    Atomic::CriticalSection lock(String("Shared"));
    Atomic::LockOnAccessInstance<std::vector<int>> first(&lock);
    Atomic::LockOnAccessInstance<int> second(&lock, 41);

    {
        // The guard keeps the lock until the end of this block, not just for one access.
        auto guard = first.Access();
        guard->push_back(1);
        std::thread other([&] { EXPECT_FALSE(lock.TryLock()); });
        other.join();
        // One lock shared by two instances: nesting on one thread is fine.
        auto inner = second.Access();
        ++*inner;
    }
    std::thread other([&] {
        EXPECT_TRUE(lock.TryLock());
        lock.Unlock();
    });
    other.join();
    // The temporary guard lives until the end of the full expression, so the value is read under
    // the lock: 41 plus the one increment above.
    EXPECT_EQ(*second.Access(), 42);
    EXPECT_EQ(first.Access()->size(), 1u);
}

} // namespace
