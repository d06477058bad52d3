#pragma once

#include "base/Atomic.h"
#include "base/CheckedValue.h"
#include "base/String.h"
#include "dsp/framework/DSPCommand.h"
#include "dsp/framework/ElementDispatcher.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

// The base of an element that measures on the processing thread and hands
// result records to the editor. A fixed pool of records moves between a free
// list, a ready list and the one circulating hand-over command, so the
// processing side never allocates and never waits for the UI. `Mess` is a tag
// type naming the record through its nested `Result` type.
namespace DSP {
namespace Meter {

template <typename Mess> class Meter;

// The hand-over command: on the processing side it returns the records it
// carried to the free list and takes the ready ones; on the UI side it
// delivers them. Only the meter's outstanding command, and only while not
// cancelled, does either: a command left over from before a stop must never
// free records twice or deliver records the processing side refills.
template <typename Mess>
class MeterCommand : public DSPCommand {
public:
    using Result = typename Mess::Result;

    // [UI]
    MeterCommand(Meter<Mess>* pMeter, uint32_t uResultCount) : m_pMeter(pMeter) { m_results.reserve(uResultCount); }

    // [processing] Under the processing lock. A stale command finishes here.
    bool ExecuteProcess() override
    {
        if (IsCancelled() || !m_pMeter->IsOutstandingCommand(this))
            return false;
        m_pMeter->ExchangeResults(m_results);
        return true;
    }
    // [UI] Stays pending, so that it goes round again.
    bool ExecuteUI() override
    {
        if (IsCancelled() || !m_pMeter->IsOutstandingCommand(this))
            return false;
        m_pMeter->DeliverResults(this, m_results);
        // A receiver may have stopped the meter.
        return !IsCancelled() && m_pMeter->IsOutstandingCommand(this);
    }

private:
    Meter<Mess>* m_pMeter;
    std::vector<Result*> m_results;
};

template <typename Mess>
class Meter : public ElementDispatcher {
public:
    using Result = typename Mess::Result;
    using ResultVector = std::vector<Result*>;

    // [UI] Stopped, without records until CreateResults.
    Meter(ElementHost* pHost, const String& sName, ChannelConfig config, float fSampleRate)
        : ElementDispatcher(pHost, sName, config, 0, 0, fSampleRate)
    {
    }
    // [UI] A command still queued is deleted by the element's queues without
    // running either step.
    ~Meter() override = default;

    // [UI] Puts a new hand-over command in circulation with every record
    // free; nothing while one already circulates.
    void Start()
    {
        MeterCommand<Mess>* pCommand = nullptr;
        {
            std::lock_guard<Atomic::CriticalSection> lock(GetHost()->GetProcessingLock());
            if (m_pCommand.load() != nullptr)
                return;
            pCommand = new MeterCommand<Mess>(this, m_uResultCount);
            m_free.clear();
            for (uint32_t i = 0; i < m_uResultCount; ++i)
                m_free.push_back(&m_pResults[i]);
            m_ready.clear();
            m_pCommand.store(pCommand);
        }
        PostCommand(pCommand);
    }
    // [UI] Retires the circulating command (it is deleted by the UI pump
    // without delivering) and empties both lists.
    void Stop()
    {
        std::lock_guard<Atomic::CriticalSection> lock(GetHost()->GetProcessingLock());
        if (MeterCommand<Mess>* pCommand = m_pCommand.exchange(nullptr))
            pCommand->Cancel();
        m_free.clear();
        m_ready.clear();
    }
    // [any] Whether the command is the one now circulating.
    bool IsOutstandingCommand(const MeterCommand<Mess>* pCommand) const { return m_pCommand.load() == pCommand; }

    // [processing] Skipped entirely while stopped, command drain included.
    void Process(uint32_t uFrames, float** ppChannels) override
    {
        std::lock_guard<Atomic::CriticalSection> lock(GetHost()->GetProcessingLock());
        if (m_pCommand.load() == nullptr)
            return;
        ElementDispatcher::Process(uFrames, ppChannels);
    }
    // [processing] Reaches the concrete meter's reset every time.
    void Reset() override { OnReset(); }

    // [processing] The processing turn of the hand-over: the carried records
    // become free, the ready ones are carried. Never allocates: every list
    // holds room for all records.
    void ExchangeResults(ResultVector& carried)
    {
        m_free.insert(m_free.end(), carried.begin(), carried.end());
        carried.assign(m_ready.begin(), m_ready.end());
        m_ready.clear();
    }

    // [UI] Hands the delivered records to the UI side; they stay unchanged
    // during the call only.
    virtual void DeliverResults(MeterCommand<Mess>* pCommand, const ResultVector& results) = 0;
    // [UI] The pool size CreateResults makes.
    virtual uint32_t GetResultCount() { return 256; }
    // [any] The analysis step in samples as seen by the side of the tag.
    virtual int32_t GetHopSize(ElementThreadID threadID) = 0;

    // [processing] The host's position of the current block plus the offset
    // (when valid); invalid when the host reports no position.
    checked_value<int64_t> GetResultTime()
    {
        const checked_value<int64_t> position = GetHost()->GetSamplePosition();
        if (!position.IsValid())
            return checked_value<int64_t>();
        const int64_t iOffset = m_timeOffset.IsValid() ? int64_t(m_timeOffset.Get()) : 0;
        return checked_value<int64_t>(position.Get() + iOffset);
    }
    // [processing]
    void SetTimeOffset(const checked_value<uint64_t>& offset) { m_timeOffset = offset; }
    checked_value<uint64_t> GetTimeOffset() const { return m_timeOffset; }

protected:
    // [UI] The end of the concrete meter's constructor: makes the pool
    // (records reach the free list at Start).
    void CreateResults()
    {
        const uint32_t uCount = GetResultCount();
        m_pResults.reset(new Result[uCount]);
        m_uResultCount = uCount;
        m_free.clear();
        m_ready.clear();
        m_free.reserve(uCount);
        m_ready.reserve(uCount);
        PrepareResults(m_pResults.get(), uCount);
    }
    // [UI] Sizes the new records; nothing by default.
    virtual void PrepareResults(Result* /*pResults*/, uint32_t /*uCount*/) {}

    // [processing] The record to fill: the waiting one when there is one,
    // so that the UI always gets the latest values, else a free one; null
    // when the UI side holds them all.
    Result* TakeResultToFill()
    {
        std::vector<Result*>& list = m_ready.empty() ? m_free : m_ready;
        if (list.empty())
            return nullptr;
        Result* pResult = list.back();
        list.pop_back();
        return pResult;
    }
    // [processing] A filled record, for the next hand-over.
    void PostFilledResult(Result* pResult) { m_ready.push_back(pResult); }

    // [processing] The concrete meter's work.
    void OnReset() override = 0;
    void OnProcess(uint32_t uFrames, float** ppChannels) override = 0;

    // [any] For tests of the pool bookkeeping.
    size_t GetFreeCount() const { return m_free.size(); }
    size_t GetReadyCount() const { return m_ready.size(); }

private:
    checked_value<uint64_t> m_timeOffset;
    uint32_t m_uResultCount = 0;
    std::vector<Result*> m_free;
    std::vector<Result*> m_ready;
    std::unique_ptr<Result[]> m_pResults;
    // Written on the UI thread under the processing lock; read by the
    // command steps, which may run on either thread.
    std::atomic<MeterCommand<Mess>*> m_pCommand{nullptr};
};

} // namespace Meter
} // namespace DSP
