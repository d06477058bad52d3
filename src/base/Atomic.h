#pragma once

#include "base/String.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

// Locks and 32-bit atomics shared by the processing and UI threads.
namespace Atomic {

// A named recursive lock: the owner may lock again while holding it and
// unlocks as often as it locked. The name only identifies the lock.
// All members are [any].
class CriticalSection {
public:
    explicit CriticalSection(const String& sName);
    ~CriticalSection();
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

    // [any] Waits for the lock.
    void Lock()
    {
        const std::thread::id self = std::this_thread::get_id();
        if (m_owner.load(std::memory_order_relaxed) == self) {
            ++m_uDepth;
            return;
        }
        m_mutex.lock();
        Take(self);
    }
    // [any] Releases one level of the caller's hold.
    void Unlock()
    {
        if (--m_uDepth != 0)
            return;
        m_owner.store(std::thread::id(), std::memory_order_relaxed);
        m_mutex.unlock();
    }
    // [any] True when the lock was taken without waiting (always for its owner).
    bool TryLock()
    {
        const std::thread::id self = std::this_thread::get_id();
        if (m_owner.load(std::memory_order_relaxed) == self) {
            ++m_uDepth;
            return true;
        }
        if (!m_mutex.try_lock())
            return false;
        Take(self);
        return true;
    }

    // [any] The lock's name, for diagnostics.
    const String& GetName() const { return m_sName; }

    // So that std::lock_guard and std::unique_lock can hold it.
    void lock() { Lock(); }
    void unlock() { Unlock(); }
    bool try_lock() { return TryLock(); }

private:
    void Take(std::thread::id self)
    {
        m_owner.store(self, std::memory_order_relaxed);
        m_uDepth = 1;
    }

    String m_sName;
    // The owner's nested holds are counted here, so that taking the lock
    // again (every element does, once per block) costs no call into the
    // mutex. Only the owner sees its own id in m_owner: another thread reads
    // some other id or none, whatever the order of the stores it sees.
    std::mutex m_mutex;
    std::atomic<std::thread::id> m_owner{};
    uint32_t m_uDepth = 0; // the owner's holds; read and written only by the owner
};

// A value that is reached only while its lock is held: Access hands out a
// guard that holds the lock for its lifetime. Several instances may share one
// lock (the font engine's faces share the library's). [any]
template <typename T>
class LockOnAccessInstance {
public:
    class Guard {
    public:
        explicit Guard(LockOnAccessInstance& owner) : m_owner(owner) { m_owner.m_pLock->Lock(); }
        ~Guard() { m_owner.m_pLock->Unlock(); }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;

        T& operator*() const { return m_owner.m_value; }
        T* operator->() const { return &m_owner.m_value; }

    private:
        LockOnAccessInstance& m_owner;
    };

    // The lock must outlive the instance.
    explicit LockOnAccessInstance(CriticalSection* pLock, const T& value = T()) : m_value(value), m_pLock(pLock) {}
    virtual ~LockOnAccessInstance() = default;
    LockOnAccessInstance(const LockOnAccessInstance&) = delete;
    LockOnAccessInstance& operator=(const LockOnAccessInstance&) = delete;

    // [any] Holds the lock until the guard goes.
    Guard Access() { return Guard(*this); }

private:
    T m_value;
    CriticalSection* m_pLock;
};

// Loads and stores are relaxed: indivisible, no fence, free on the
// processing thread. The read-modify-writes are sequentially consistent
// (full barriers). Increment and Decrement wrap in two's complement.

// [any]
inline int32_t Load(const int32_t* pValue)
{
    return __atomic_load_n(pValue, __ATOMIC_RELAXED);
}

// [any]
inline void Store(int32_t* pValue, int32_t iValue)
{
    __atomic_store_n(pValue, iValue, __ATOMIC_RELAXED);
}

// [any] When *pValue equals iExpected it becomes iNew and the answer is true.
// Note the order: the new value comes before the expected one.
inline bool CompareAndSwap(int32_t* pValue, int32_t iNew, int32_t iExpected)
{
    return __atomic_compare_exchange_n(pValue, &iExpected, iNew, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
}

// [any] Adds 1 and answers the new value.
inline int32_t Increment(int32_t* pValue)
{
    return __atomic_add_fetch(pValue, 1, __ATOMIC_SEQ_CST);
}

// [any] Subtracts 1 and answers the new value.
inline int32_t Decrement(int32_t* pValue)
{
    return __atomic_sub_fetch(pValue, 1, __ATOMIC_SEQ_CST);
}

} // namespace Atomic
