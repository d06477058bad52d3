#pragma once

#include <cstdint>

namespace Util {

// The system's clocks. GetMilliseconds and GetSeconds read the one
// process-wide monotonic clock (platform/Clock.h), so intervals survive the
// system clock being set and tests can drive every user of them at once.
// All functions are [any]; none allocates or locks.
class Time {
public:
    // [any] Milliseconds on the monotonic clock, rounded to the nearest.
    static uint64_t GetMilliseconds();
    // [any] Seconds on the monotonic clock, for measurements.
    static double GetSeconds();
    // [any] Calendar time in whole seconds since 1970 (UTC).
    static int64_t Now();
};

// Measures one interval in seconds on the monotonic clock. Used by one thread.
class Stopwatch {
public:
    explicit Stopwatch(bool bStartNow = false);

    // Starts unless already running; a second Start keeps the first start time.
    void Start();
    // Stops and answers the seconds since Start; 0 when not running.
    double Stop();

private:
    bool m_bRunning;
    double m_dStart;
};

} // namespace Util
