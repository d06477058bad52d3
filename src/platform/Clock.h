#pragma once

#include <cstdint>

namespace Platform {

// The process-wide monotonic clock. Everything that measures intervals or
// schedules by time (millisecond clock, run loop, timers, animations) reads
// it, so a test can drive all of them at once by switching it to manual time.
// All functions are [any]: they take no lock and never allocate.
class Clock {
public:
    // [any] Nanoseconds on the clock: CLOCK_MONOTONIC, or the manual time
    // while a test drives the clock.
    static uint64_t GetNanoseconds();

    // [any] Nanoseconds of CLOCK_MONOTONIC itself, whatever a test has set.
    // For real waits on real threads, which a frozen clock must not stall.
    static uint64_t GetSystemNanoseconds();

    // Test hooks: from SetManual on, GetNanoseconds answers the manual time
    // until UseSystem switches back. Not for production code.
    static void SetManual(uint64_t uNanoseconds);
    static void Advance(uint64_t uNanoseconds);
    static void UseSystem();
    static bool IsManual();
};

} // namespace Platform
