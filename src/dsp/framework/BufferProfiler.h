#pragma once

#include "base/CheckedValue.h"
#include "base/String.h"
#include "base/Time.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace DSP {

// Times the processing of each host buffer (or of one section of the
// processing), keeps a log of the times for the developer's profiling tools
// and records a dropout when a buffer took longer than a threshold share of
// its own duration. Every profiler registers with the process-wide Settings,
// which hold the profiling preferences and through which the developer
// console reads and changes all profilers.
//
// BeginBuffer and EndBuffer run on the thread that does the timed work and
// neither lock nor allocate; the settings change profilers from the UI
// thread between or during buffers, so the fields both sides touch are atomics.
class BufferProfiler {
public:
    // One log record.
    struct Result {
        float m_fElapsed; // seconds
        uint32_t m_uFrames;
    };

    // Room for log records; a full log stops growing until it is cleared.
    static constexpr uint32_t kLogRoom = 10000;
    static constexpr float kDefaultThresholdPercent = 85.0f;

    // The profiling preferences of the "com.halvorn" domain and the list of
    // living profilers. Logging is read once, when the settings are made.
    class Settings {
    public:
        // [UI] Reads "EnablePerfLogging" (false), "DropoutThreshold" (85) and
        // "DropoutAlerts" (false). A stored threshold that is not a number
        // reads as the default.
        Settings();
        Settings(const Settings&) = delete;
        Settings& operator=(const Settings&) = delete;

        // [UI] Writes the preference for the next process; this one keeps
        // the value it started with.
        void SetLoggingEnabled(bool bEnabled);
        // [UI] Every profiler recomputes whether it is active.
        void SetPaused(bool bPaused);
        // [UI] Every profiler empties its log at the end of its next buffer.
        void ClearLogs();
        // [UI] A new value goes to every profiler without a group and to the
        // preference. Not-a-number is refused: it would hide every dropout.
        void SetDropoutThreshold(float fPercent);
        // [UI] A new value goes to every profiler without a group, which also
        // forgets its recorded dropout, and to the preference.
        void SetDropoutAlerts(bool bAlerts);
        // [UI] Null when the index is not below the number of profilers.
        BufferProfiler* GetProfiler(uint32_t uIndex);
        // [UI] The first profiler whose trimmed, lower-cased name equals the
        // given one treated alike; null when none.
        BufferProfiler* FindProfiler(const String& sName);

        // [UI]
        bool IsLoggingEnabled() const { return m_bLoggingEnabled; }
        bool IsPaused() const { return m_bPaused; }
        float GetDropoutThreshold() const { return m_fThresholdPercent; }
        bool GetDropoutAlerts() const { return m_bAlerts; }
        uint32_t GetProfilerCount();

    private:
        friend class BufferProfiler;
        void Register(BufferProfiler* pProfiler);
        void Unregister(BufferProfiler* pProfiler);

        bool m_bLoggingEnabled;
        bool m_bPaused;
        float m_fThresholdPercent;
        bool m_bAlerts;
        // Profilers come and go outside processing, but instances may be made
        // on different threads; the processing thread never takes this lock.
        std::mutex m_profilersLock;
        std::vector<BufferProfiler*> m_profilers;
    };

    // [UI] The process-wide settings, made on first use.
    static Settings& GetSettings();

    // [UI] Registers with the process-wide settings. A profiler without a
    // group follows the settings' threshold and alerts; one with a group
    // keeps the default threshold and no alerts.
    BufferProfiler(const String& sName, checked_value<int> group, checked_value<float> sampleRate,
                   checked_value<String> parent);
    // [UI] The same with the given settings, which must outlive the profiler.
    BufferProfiler(Settings& settings, const String& sName, checked_value<int> group,
                   checked_value<float> sampleRate, checked_value<String> parent);
    // [UI] Leaves the settings' list.
    ~BufferProfiler();
    BufferProfiler(const BufferProfiler&) = delete;
    BufferProfiler& operator=(const BufferProfiler&) = delete;

    // [UI] Outside processing; a rate equal to the known one changes nothing.
    void SetSampleRate(float fRate);

    // [processing] Starts timing a buffer of uFrames when active and not
    // already in a buffer; the timer starts only when bStartTimer is set.
    void BeginBuffer(uint32_t uFrames, bool bStartTimer)
    {
        // Inactive, the usual case, costs one load here: several profilers
        // are asked in every block.
        if (!m_bActive.load(std::memory_order_relaxed) || m_bInBuffer)
            return;
        StartBuffer(uFrames, bStartTimer);
    }
    // [processing] Ends the buffer: adds the timer's seconds, carries out a
    // clear request, records the first dropout and logs the buffer while the
    // log has room. Without a BeginBuffer it does nothing.
    void EndBuffer()
    {
        if (m_bInBuffer)
            FinishBuffer();
    }

    // [UI] Copies the log; false when it is full, so that later buffers were
    // not logged.
    bool GetLog(std::vector<Result>& out) const;

    // [any] For the console.
    const String& GetName() const { return m_sName; }
    const checked_value<int>& GetGroup() const { return m_group; }
    const checked_value<String>& GetParent() const { return m_parent; }
    bool IsActive() const { return m_bActive.load(std::memory_order_relaxed); }
    checked_value<float> GetSampleRate() const { return m_sampleRate; }
    float GetElapsed() const { return m_fElapsed.load(std::memory_order_relaxed); }
    uint32_t GetLastFrames() const { return m_uLastFrames.load(std::memory_order_relaxed); }
    float GetThresholdPercent() const { return m_fThresholdPercent.load(std::memory_order_relaxed); }
    bool GetAlerts() const { return m_bAlerts.load(std::memory_order_relaxed); }
    // [any] The recorded dropout: elapsed seconds and frames, none while
    // no dropout is pending.
    bool IsDropoutPending() const { return m_bDropoutPending.load(std::memory_order_acquire); }
    checked_value<double> GetDropoutElapsed() const;
    checked_value<uint32_t> GetDropoutFrames() const;

private:
    void StartBuffer(uint32_t uFrames, bool bStartTimer);
    void FinishBuffer();
    void RecomputeActive();
    void AppendToLog(float fElapsed, uint32_t uFrames);

    Settings& m_settings;
    String m_sName;
    checked_value<int> m_group;
    checked_value<String> m_parent;
    std::atomic<bool> m_bActive;
    checked_value<float> m_sampleRate;
    checked_value<float> m_secondsPerFrame;

    // The log: records packed as (elapsed bits, frames) into one atomic word
    // each, published by the count, so the console may copy while the
    // processing thread appends.
    std::unique_ptr<std::atomic<uint64_t>[]> m_pLog;
    uint32_t m_uLogRoom;
    std::atomic<uint32_t> m_uLogCount;
    std::atomic<bool> m_bClearRequested;

    Util::Stopwatch m_stopwatch;
    uint32_t m_uCurrentFrames;
    bool m_bInBuffer;
    std::atomic<float> m_fElapsed;
    std::atomic<uint32_t> m_uLastFrames;
    std::atomic<float> m_fThresholdPercent;
    std::atomic<bool> m_bAlerts;
    std::atomic<bool> m_bDropoutPending;
    std::atomic<double> m_dDropoutElapsed;
    std::atomic<uint32_t> m_uDropoutFrames;
};

// [processing] Times one buffer on a profiler (none: does nothing) from
// construction to destruction, so the buffer is closed however the timed
// code ends.
class ProfiledBuffer {
public:
    ProfiledBuffer(BufferProfiler* pProfiler, uint32_t uFrames) : m_pProfiler(pProfiler)
    {
        if (m_pProfiler)
            m_pProfiler->BeginBuffer(uFrames, true);
    }
    ~ProfiledBuffer()
    {
        if (m_pProfiler)
            m_pProfiler->EndBuffer();
    }
    ProfiledBuffer(const ProfiledBuffer&) = delete;
    ProfiledBuffer& operator=(const ProfiledBuffer&) = delete;

private:
    BufferProfiler* m_pProfiler;
};

} // namespace DSP
