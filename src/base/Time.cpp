/*
 * Reads the shared monotonic clock for intervals and the calendar clock for Now, with Stopwatch
 * built on the former.
 */
#include "base/Time.h"

#include "platform/Clock.h"

#include <ctime>

namespace Util {

// 1,499,999 ns gives 1 and 1,500,000 ns gives 2.
uint64_t Time::GetMilliseconds()
{
    // Integer rounding, half up: exact where a double product would not be.
    return (Platform::Clock::GetNanoseconds() + 500000u) / 1000000u;
}

double Time::GetSeconds()
{
    return double(Platform::Clock::GetNanoseconds()) * 1e-9;
}

int64_t Time::Now()
{
    return int64_t(std::time(nullptr));
}

Stopwatch::Stopwatch(bool bStartNow) : m_bRunning(false), m_dStart(0.0)
{
    if (bStartNow)
        Start();
}

void Stopwatch::Start()
{
    if (m_bRunning)
        return;
    m_dStart = Time::GetSeconds();
    m_bRunning = true;
}

double Stopwatch::Stop()
{
    if (!m_bRunning)
        return 0.0;
    // Clearing the flag makes a second Stop answer 0 and lets the next Start take a new start
    // time.
    m_bRunning = false;
    return Time::GetSeconds() - m_dStart;
}

} // namespace Util
