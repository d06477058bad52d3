/*
 * Times buffers between a start and a finish call and compares each time with a share of the
 * buffer's own duration. The processing thread writes the elapsed time, the log and the first
 * dropout, which the UI thread reads back. Settings holds the list of profilers and pushes
 * threshold, alerts, pause and clear requests to them under m_profilersLock. These arrive in a
 * profiler as atomics, so the processing thread takes no lock. Where one atomic announces others,
 * it is stored last with release and loaded first with acquire.
 */
#include "dsp/framework/BufferProfiler.h"

#include "base/ConfigFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace DSP {

namespace {

const char kDomain[] = "com.halvorn";
const char kLoggingKey[] = "EnablePerfLogging";
const char kThresholdKey[] = "DropoutThreshold";
const char kAlertsKey[] = "DropoutAlerts";

// The float's bits go to the upper half and the frames to the lower, so one atomic store writes
// both and a reader cannot mix two records. For example, 0.5 s (bits 0x3F000000) and 256 frames
// give 0x3F00000000000100.
uint64_t PackResult(float fElapsed, uint32_t uFrames)
{
    uint32_t uBits = 0;
    std::memcpy(&uBits, &fElapsed, sizeof(uBits));
    return (uint64_t(uBits) << 32) | uFrames;
}

BufferProfiler::Result UnpackResult(uint64_t uPacked)
{
    BufferProfiler::Result result;
    const uint32_t uBits = uint32_t(uPacked >> 32);
    std::memcpy(&result.m_fElapsed, &uBits, sizeof(uBits));
    result.m_uFrames = uint32_t(uPacked);
    return result;
}

String Normalized(const String& sName)
{
    return sName.Trimmed().ToLower();
}

} // namespace

// Settings

BufferProfiler::Settings::Settings() : m_bLoggingEnabled(false), m_bPaused(false), m_fThresholdPercent(0), m_bAlerts(false)
{
    Util::ConfigFile preferences(kDomain);
    m_bLoggingEnabled = preferences.GetBool(kLoggingKey, false);
    m_fThresholdPercent = preferences.GetFloat(kThresholdKey, kDefaultThresholdPercent);
    if (std::isnan(m_fThresholdPercent))
        m_fThresholdPercent = kDefaultThresholdPercent;
    m_bAlerts = preferences.GetBool(kAlertsKey, false);
}

void BufferProfiler::Settings::SetLoggingEnabled(bool bEnabled)
{
    Util::ConfigFile preferences(kDomain);
    preferences.SetBool(kLoggingKey, bEnabled);
}

void BufferProfiler::Settings::SetPaused(bool bPaused)
{
    // The lock covers the flag as well as the walk, because Register, possibly on another thread,
    // computes a new profiler's active state from it.
    std::lock_guard<std::mutex> lock(m_profilersLock);
    m_bPaused = bPaused;
    for (BufferProfiler* pProfiler : m_profilers)
        pProfiler->RecomputeActive();
}

void BufferProfiler::Settings::ClearLogs()
{
    std::lock_guard<std::mutex> lock(m_profilersLock);
    for (BufferProfiler* pProfiler : m_profilers)
        pProfiler->m_bClearRequested.store(true, std::memory_order_relaxed);
}

void BufferProfiler::Settings::SetDropoutThreshold(float fPercent)
{
    // Not-a-number compares unequal even to itself, so the equality test alone would let it
    // through.
    if (std::isnan(fPercent) || fPercent == m_fThresholdPercent)
        return;
    {
        std::lock_guard<std::mutex> lock(m_profilersLock);
        m_fThresholdPercent = fPercent;
        for (BufferProfiler* pProfiler : m_profilers) {
            if (!pProfiler->m_group.IsValid())
                pProfiler->m_fThresholdPercent.store(fPercent, std::memory_order_relaxed);
        }
    }
    // The preference is written after the lock is released, so profilers being made or destroyed
    // do not wait for it.
    Util::ConfigFile preferences(kDomain);
    preferences.SetFloat(kThresholdKey, fPercent);
}

void BufferProfiler::Settings::SetDropoutAlerts(bool bAlerts)
{
    if (bAlerts == m_bAlerts)
        return;
    {
        std::lock_guard<std::mutex> lock(m_profilersLock);
        m_bAlerts = bAlerts;
        for (BufferProfiler* pProfiler : m_profilers) {
            if (pProfiler->m_group.IsValid())
                continue;
            // A dropout recorded under the old setting is dropped, which also lets FinishBuffer
            // record the next one.
            pProfiler->m_bDropoutPending.store(false, std::memory_order_release);
            pProfiler->m_bAlerts.store(bAlerts, std::memory_order_relaxed);
            pProfiler->RecomputeActive();
        }
    }
    Util::ConfigFile preferences(kDomain);
    preferences.SetBool(kAlertsKey, bAlerts);
}

BufferProfiler* BufferProfiler::Settings::GetProfiler(uint32_t uIndex)
{
    std::lock_guard<std::mutex> lock(m_profilersLock);
    // The list does not own its entries, and the lock ends with this call, so the pointer is good
    // only while that profiler lives.
    return uIndex < m_profilers.size() ? m_profilers[uIndex] : nullptr;
}

BufferProfiler* BufferProfiler::Settings::FindProfiler(const String& sName)
{
    // Both sides are normalized, so " Reverb" finds a profiler named "reverb"; the stored name
    // itself stays as it was given.
    const String sWanted = Normalized(sName);
    std::lock_guard<std::mutex> lock(m_profilersLock);
    for (BufferProfiler* pProfiler : m_profilers) {
        if (Normalized(pProfiler->m_sName) == sWanted)
            return pProfiler;
    }
    return nullptr;
}

uint32_t BufferProfiler::Settings::GetProfilerCount()
{
    std::lock_guard<std::mutex> lock(m_profilersLock);
    return uint32_t(m_profilers.size());
}

void BufferProfiler::Settings::Register(BufferProfiler* pProfiler)
{
    std::lock_guard<std::mutex> lock(m_profilersLock);
    if (std::find(m_profilers.begin(), m_profilers.end(), pProfiler) == m_profilers.end())
        m_profilers.push_back(pProfiler);
    // A new profiler catches up with changes made before it existed. One with a group skips this
    // and keeps the values its constructor set.
    if (!pProfiler->m_group.IsValid()) {
        pProfiler->m_fThresholdPercent.store(m_fThresholdPercent, std::memory_order_relaxed);
        pProfiler->m_bDropoutPending.store(false, std::memory_order_release);
        pProfiler->m_bAlerts.store(m_bAlerts, std::memory_order_relaxed);
    }
    pProfiler->RecomputeActive();
}

void BufferProfiler::Settings::Unregister(BufferProfiler* pProfiler)
{
    std::lock_guard<std::mutex> lock(m_profilersLock);
    auto it = std::find(m_profilers.begin(), m_profilers.end(), pProfiler);
    if (it != m_profilers.end())
        m_profilers.erase(it);
}

BufferProfiler::Settings& BufferProfiler::GetSettings()
{
    static Settings settings;
    return settings;
}

// Profiler

BufferProfiler::BufferProfiler(const String& sName, checked_value<int> group, checked_value<float> sampleRate,
                               checked_value<String> parent)
    : BufferProfiler(GetSettings(), sName, group, sampleRate, parent)
{
}

BufferProfiler::BufferProfiler(Settings& settings, const String& sName, checked_value<int> group,
                               checked_value<float> sampleRate, checked_value<String> parent)
    : m_settings(settings),
      m_sName(sName),
      m_group(group),
      m_parent(parent),
      m_bActive(false),
      m_sampleRate(sampleRate),
      m_uLogRoom(0),
      m_uLogCount(0),
      m_bClearRequested(false),
      m_uCurrentFrames(0),
      m_bInBuffer(false),
      m_fElapsed(-1.0f),
      m_uLastFrames(0),
      m_fThresholdPercent(kDefaultThresholdPercent),
      m_bAlerts(false),
      m_bDropoutPending(false),
      m_dDropoutElapsed(0.0),
      m_uDropoutFrames(0)
{
    // The room is made here, so that the processing thread never allocates for the log.
    if (m_settings.IsLoggingEnabled()) {
        // The records need no initial value, since GetLog reads only those below m_uLogCount.
        // Without logging m_uLogRoom stays 0, and AppendToLog returns before it touches the null
        // array.
        m_pLog.reset(new std::atomic<uint64_t>[kLogRoom]);
        m_uLogRoom = kLogRoom;
    }
    // Without a sample rate m_secondsPerFrame stays invalid, and FinishBuffer then skips the
    // dropout test but still measures and logs.
    if (m_sampleRate.IsValid())
        m_secondsPerFrame = checked_value<float>(1.0f / m_sampleRate.m_val);
    // Registration comes last: from here on, other threads can reach this profiler through the
    // list.
    m_settings.Register(this);
}

BufferProfiler::~BufferProfiler()
{
    m_settings.Unregister(this);
}

void BufferProfiler::SetSampleRate(float fRate)
{
    if (m_sampleRate.IsValid() && m_sampleRate.m_val == fRate)
        return;
    m_sampleRate = checked_value<float>(fRate);
    m_secondsPerFrame = checked_value<float>(1.0f / fRate);
}

// Callers hold m_profilersLock, which guards the pause flag read here. Alerts alone keep a
// profiler active, even while paused or with logging off.
void BufferProfiler::RecomputeActive()
{
    const bool bActive = (m_settings.m_bLoggingEnabled && !m_settings.m_bPaused) ||
                         m_bAlerts.load(std::memory_order_relaxed);
    m_bActive.store(bActive, std::memory_order_relaxed);
}

void BufferProfiler::StartBuffer(uint32_t uFrames, bool bStartTimer)
{
    // This replaces the -1 from the constructor, which therefore means that no buffer has been
    // started yet.
    m_fElapsed.store(0.0f, std::memory_order_relaxed);
    m_uLastFrames.store(0, std::memory_order_relaxed);
    m_uCurrentFrames = uFrames;
    // From here EndBuffer looks only at this flag, so a buffer that has begun is still finished if
    // the profiler turns inactive meanwhile.
    m_bInBuffer = true;
    if (bStartTimer)
        m_stopwatch.Start();
}

void BufferProfiler::FinishBuffer()
{
    // Stop answers 0 when the timer was not started.
    const float fElapsed = m_fElapsed.load(std::memory_order_relaxed) + float(m_stopwatch.Stop());
    m_fElapsed.store(fElapsed, std::memory_order_relaxed);
    const uint32_t uFrames = m_uCurrentFrames;
    m_uLastFrames.store(uFrames, std::memory_order_relaxed);
    // The clear comes before the append, so the buffer ending now becomes the first record of the
    // emptied log. An inactive profiler finishes no buffers and keeps its old log until it is
    // active again.
    if (m_bClearRequested.exchange(false, std::memory_order_relaxed))
        m_uLogCount.store(0, std::memory_order_release);

    // While a dropout is pending, later ones are ignored, so the two stored values keep describing
    // the same buffer.
    if (m_secondsPerFrame.IsValid() && uFrames != 0 && !m_bDropoutPending.load(std::memory_order_relaxed)) {
        // The limit is the buffer's duration times the percentage: 512 frames at 48000 Hz last
        // about 10.67 ms, so at 85 percent a dropout starts at about 9.07 ms.
        const float fLimit =
            float(uFrames) * m_secondsPerFrame.m_val * m_fThresholdPercent.load(std::memory_order_relaxed) * 0.01f;
        if (fElapsed >= fLimit) {
            m_dDropoutElapsed.store(fElapsed, std::memory_order_relaxed);
            m_uDropoutFrames.store(uFrames, std::memory_order_relaxed);
            // Stored after the two values with release, so a getter that sees the flag set also
            // sees them.
            m_bDropoutPending.store(true, std::memory_order_release);
        }
    }
    AppendToLog(fElapsed, uFrames);
    m_uCurrentFrames = 0;
    m_bInBuffer = false;
}

void BufferProfiler::AppendToLog(float fElapsed, uint32_t uFrames)
{
    // A relaxed load is enough, because only the processing thread changes the count.
    const uint32_t uCount = m_uLogCount.load(std::memory_order_relaxed);
    if (uCount >= m_uLogRoom)
        return;
    m_pLog[uCount].store(PackResult(fElapsed, uFrames), std::memory_order_relaxed);
    // The release publishes the record stored just before; raising the count first could let
    // GetLog read a slot not yet written.
    m_uLogCount.store(uCount + 1, std::memory_order_release);
}

bool BufferProfiler::GetLog(std::vector<Result>& out) const
{
    const uint32_t uCount = m_uLogCount.load(std::memory_order_acquire);
    out.resize(uCount);
    for (uint32_t i = 0; i < uCount; ++i)
        out[i] = UnpackResult(m_pLog[i].load(std::memory_order_relaxed));
    // 9999 records give true and 10000 give false. With logging off the result is an empty log and
    // true.
    return uCount < kLogRoom;
}

checked_value<double> BufferProfiler::GetDropoutElapsed() const
{
    if (!m_bDropoutPending.load(std::memory_order_acquire))
        return checked_value<double>();
    return checked_value<double>(m_dDropoutElapsed.load(std::memory_order_relaxed));
}

checked_value<uint32_t> BufferProfiler::GetDropoutFrames() const
{
    if (!m_bDropoutPending.load(std::memory_order_acquire))
        return checked_value<uint32_t>();
    return checked_value<uint32_t>(m_uDropoutFrames.load(std::memory_order_relaxed));
}

} // namespace DSP
