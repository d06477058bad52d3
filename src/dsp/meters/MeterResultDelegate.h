#pragma once

#include "base/Signal.h"
#include "base/String.h"
#include "dsp/framework/DSPCommand.h"
#include "dsp/framework/ElementImpl.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

// The hand-over of meter results from the processing thread to the editor: a
// fixed pool of records per result kind, a UI-side delegate that emits them,
// and one circulating shuttle command that swaps filled records for spent
// ones once per UI pump. Nothing here allocates or locks on the processing
// side. `Mess` is a tag type naming one kind of result through its nested
// `Result` type.
namespace DSP {
namespace Meter {

// A record the processing thread fills and the editor reads.
class ResultBase {
public:
    // [any] Payload bytes of one record; bounds the pool.
    virtual unsigned GetSize() const = 0;
    virtual ~ResultBase() = default;
};

template <typename Mess> class MeterResultDelegate;
template <typename Mess> class MeterDataShuttle;

// The pool and its two lists. The lists are touched only on the processing
// side (or under the element's processing lock); the UI side asks for a reset
// and the processing side applies it once no retired shuttle still carries
// records, so a record is never both free and in a receiver's hands.
template <typename Mess>
class MeterResultManager {
public:
    using Result = typename Mess::Result;

    explicit MeterResultManager(MeterResultDelegate<Mess>* pOwner) : m_pOwner(pOwner) {}
    ~MeterResultManager() { delete[] m_pPool.load(); }
    MeterResultManager(const MeterResultManager&) = delete;
    MeterResultManager& operator=(const MeterResultManager&) = delete;

    // [UI] Sizes the pool for the owner's pool size; the free list stays
    // empty until the first reset. The records themselves are made when a
    // receiver first attaches (MakeRecords): an instance whose editor never
    // shows a meter keeps none of its thousands of records.
    void AllocatePool()
    {
        const unsigned uSize = m_pOwner->GetPoolSize();
        delete[] m_pPool.exchange(nullptr);
        m_nPoolSize = uSize;
        m_Free.clear();
        m_Filled.clear();
        m_Free.reserve(uSize);
        m_Filled.reserve(uSize);
    }

    // [UI] Makes the records once, before the reset that hands them out;
    // the processing side sees them through that reset.
    void MakeRecords()
    {
        if (m_pPool.load(std::memory_order_acquire) != nullptr) return;
        Result* pPool = new Result[m_nPoolSize];
        m_pPool.store(pPool, std::memory_order_release);
        m_pOwner->OnPoolAllocated(pPool, m_nPoolSize);
    }
    // [any] Whether the records exist yet.
    bool HasRecords() const { return m_pPool.load(std::memory_order_acquire) != nullptr; }

    // [processing] Every record free again, in pool order (the last one is
    // handed out first); none while the records are not made.
    void Reset()
    {
        m_Filled.clear();
        m_Free.clear();
        Result* pPool = m_pPool.load(std::memory_order_acquire);
        if (pPool == nullptr) return;
        for (unsigned i = 0; i < m_nPoolSize; ++i) m_Free.push_back(&pPool[i]);
    }

    // [processing] A free record to fill, or null when none is left.
    Result* Acquire()
    {
        ApplyPendingReset();
        if (m_Free.empty()) return nullptr;
        Result* pResult = m_Free.back();
        m_Free.pop_back();
        return pResult;
    }

    // [processing] Queues a filled record for the next exchange.
    void Post(Result* pResult) { m_Filled.push_back(pResult); }

    // [processing] Takes back the records the shuttle carried and hands it
    // the filled ones, oldest first. Nothing moves while a reset waits for a
    // retired shuttle: the reset would otherwise free records in use.
    void Exchange(std::vector<Result*>& carried)
    {
        if (!ApplyPendingReset()) return;
        m_Free.insert(m_Free.end(), carried.begin(), carried.end());
        carried.clear();
        carried.insert(carried.end(), m_Filled.begin(), m_Filled.end());
        m_Filled.clear();
    }

    // [any]
    unsigned GetPoolSize() const { return m_nPoolSize; }

    // The shuttle bookkeeping of the delegate.
    // [UI] The shuttle now in circulation, or null.
    void SetCurrentShuttle(const MeterDataShuttle<Mess>* pShuttle) { m_pCurrent.store(pShuttle); }
    // [any]
    bool IsCurrentShuttle(const MeterDataShuttle<Mess>* pShuttle) const { return m_pCurrent.load() == pShuttle; }
    // [UI] A shuttle left circulation; it may still hold records until it is deleted.
    void ShuttleRetired() { m_nRetired.fetch_add(1); }
    // [UI] A retired shuttle was deleted.
    void RetiredShuttleDeleted() { m_nRetired.fetch_sub(1); }
    // [UI] Asks the processing side to make every record free.
    void RequestReset() { m_uResetRequests.fetch_add(1); }

private:
    // [processing] True when no reset is waiting any more.
    bool ApplyPendingReset()
    {
        const uint32_t uRequests = m_uResetRequests.load();
        if (uRequests == m_uResetsDone) return true;
        if (m_nRetired.load() != 0) return false;
        Reset();
        m_uResetsDone = uRequests;
        return true;
    }

    MeterResultDelegate<Mess>* m_pOwner;
    unsigned m_nPoolSize = 0;
    std::vector<Result*> m_Free;
    std::vector<Result*> m_Filled;
    std::atomic<Result*> m_pPool{nullptr};
    std::atomic<const MeterDataShuttle<Mess>*> m_pCurrent{nullptr};
    std::atomic<int> m_nRetired{0};
    std::atomic<uint32_t> m_uResetRequests{0};
    uint32_t m_uResetsDone = 0;
};

// The circulating command: its processing step exchanges records while it is
// the delegate's current shuttle, its UI step delivers what it carries. It
// holds the manager, so the pool outlives it even when the delegate goes first.
template <typename Mess>
class MeterDataShuttle : public DSPCommand {
public:
    using Result = typename Mess::Result;

    // [UI]
    MeterDataShuttle(MeterResultDelegate<Mess>* pDelegate, std::shared_ptr<MeterResultManager<Mess>> pManager)
        : m_pDelegate(pDelegate), m_pManager(std::move(pManager))
    {
        m_Results.reserve(m_pManager->GetPoolSize());
    }
    // [UI] The records belong to the pool.
    ~MeterDataShuttle() override
    {
        if (m_bRetiredFlag.load()) m_pManager->RetiredShuttleDeleted();
    }

    // [processing]
    bool ExecuteProcess() override
    {
        if (m_pManager->IsCurrentShuttle(this)) m_pManager->Exchange(m_Results);
        return true;
    }
    // [UI]
    bool ExecuteUI() override
    {
        m_pDelegate->DeliverResults(this, m_Results);
        return true;
    }

    // [any] Pending until retired; the flag is atomic because the UI side
    // retires the shuttle while the processing side may ask.
    bool IsPending() const override { return !m_bRetiredFlag.load() && DSPCommand::IsPending(); }

    // [UI] Called once by the delegate when the shuttle leaves circulation.
    void Retire()
    {
        m_pManager->ShuttleRetired();
        m_bRetiredFlag.store(true);
    }

private:
    MeterResultDelegate<Mess>* m_pDelegate;
    std::shared_ptr<MeterResultManager<Mess>> m_pManager;
    std::vector<Result*> m_Results;
    std::atomic<bool> m_bRetiredFlag{false};
};

// The UI-side owner of one kind of result: receivers call StartShuttle when
// they attach, connect to m_sigResults, and StopShuttle when they detach.
template <typename Mess>
class MeterResultDelegate {
public:
    using Result = typename Mess::Result;
    using ResultVector = std::vector<Result*>;

    // [UI] pElement produces the results and receives the shuttle; not owned.
    MeterResultDelegate(ElementImpl* pElement, const String& sName)
        : m_pManager(std::make_shared<MeterResultManager<Mess>>(this)), m_pElement(pElement), m_Name(sName)
    {
        m_pManager->AllocatePool();
    }
    // [UI] A shuttle still queued finishes without delivering.
    virtual ~MeterResultDelegate() { StopShuttle(); }
    MeterResultDelegate(const MeterResultDelegate&) = delete;
    MeterResultDelegate& operator=(const MeterResultDelegate&) = delete;

    // [any] As many records as fit in 500000 payload bytes, at most 4096.
    virtual unsigned GetPoolSize()
    {
        const unsigned uSize = Result().GetSize();
        if (uSize == 0) return 4096;
        return std::min(500000u / uSize, 4096u);
    }
    // [UI] Called once the pool's records exist.
    virtual void OnPoolAllocated(Result* /*pPool*/, unsigned /*uCount*/) {}
    // [UI] How many deliveries a receiver keeps.
    virtual unsigned GetHistoryLimit() { return 255; }

    // [UI] Emits the carried records while the element is enabled for the UI.
    virtual void DeliverResults(MeterDataShuttle<Mess>* /*pShuttle*/, const ResultVector& results)
    {
        if (m_pElement->IsEnabled(1)) m_sigResults(this, results);
    }
    // [UI]
    virtual void PostShuttle() { m_pElement->PostCommand(m_pShuttle); }

    // [UI] Puts a shuttle in circulation unless one already is; every record
    // becomes free before the new shuttle carries any.
    void StartShuttle()
    {
        if (m_pShuttle) return;
        m_pShuttle = new MeterDataShuttle<Mess>(this, m_pManager);
        m_bActive = true;
        m_pManager->MakeRecords();
        m_pManager->SetCurrentShuttle(m_pShuttle);
        m_pManager->RequestReset();
        PostShuttle();
    }
    // [UI] Takes the shuttle out of circulation; the UI queue deletes it. The
    // records become free once it is gone.
    void StopShuttle()
    {
        if (m_pShuttle) {
            m_pShuttle->Retire();
            m_pManager->SetCurrentShuttle(nullptr);
            m_pShuttle = nullptr;
            m_bActive = false;
        }
        m_pManager->RequestReset();
    }

    // [processing] Where the producer takes and posts records.
    MeterResultManager<Mess>& GetManager() { return *m_pManager; }
    // [UI]
    const String& GetName() const { return m_Name; }
    // [UI]
    bool IsActive() const { return m_bActive; }

    // [UI] The delivery; a slot may read the records only while it runs.
    Signal<MeterResultDelegate<Mess>*, const ResultVector&> m_sigResults;

private:
    std::shared_ptr<MeterResultManager<Mess>> m_pManager;
    MeterDataShuttle<Mess>* m_pShuttle = nullptr;
    ElementImpl* m_pElement;
    String m_Name;
    bool m_bActive = false;
};

} // namespace Meter
} // namespace DSP
