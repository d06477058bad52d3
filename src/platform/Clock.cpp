/*
 * Reads time from the system's monotonic clock or, once switched over, from a settable counter,
 * both kept in process-wide atomics.
 */
#include "platform/Clock.h"

#include <atomic>
#include <ctime>

namespace Platform {

namespace {

std::atomic<bool> g_bManual{false};
std::atomic<uint64_t> g_uManualNanoseconds{0};

} // namespace

uint64_t Clock::GetSystemNanoseconds()
{
    timespec ts{};
    // CLOCK_MONOTONIC cannot fail on Linux with a valid pointer.
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000000000u + static_cast<uint64_t>(ts.tv_nsec);
}

uint64_t Clock::GetNanoseconds()
{
    if (g_bManual.load(std::memory_order_acquire))
        return g_uManualNanoseconds.load(std::memory_order_acquire);
    return GetSystemNanoseconds();
}

void Clock::SetManual(uint64_t uNanoseconds)
{
    // The time is stored before the flag, so a reader that sees the flag set also sees this time
    // and not an older one.
    g_uManualNanoseconds.store(uNanoseconds, std::memory_order_release);
    g_bManual.store(true, std::memory_order_release);
}

void Clock::Advance(uint64_t uNanoseconds)
{
    // Moves the manual time alone: after SetManual(1000), Advance(500) makes GetNanoseconds return
    // 1500.
    g_uManualNanoseconds.fetch_add(uNanoseconds, std::memory_order_acq_rel);
}

void Clock::UseSystem()
{
    g_bManual.store(false, std::memory_order_release);
}

bool Clock::IsManual()
{
    return g_bManual.load(std::memory_order_acquire);
}

} // namespace Platform
