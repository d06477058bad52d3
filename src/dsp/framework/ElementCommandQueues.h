#pragma once

#include "base/Atomic.h"
#include "base/String.h"
#include "dsp/framework/CommandFIFO.h"

#include <mutex>

namespace DSP {

class DSPCommand;
class Element;
class ElementHost;

// The two command queues of one element and the steps that move commands
// between the threads: posting, the processing-side drain of the element's
// own process queue and the UI-side pump of its own queues. The element owns
// one; it walks its sub-elements and calls its hooks around these steps.
// The queues are "<element> Process FIFO" and "<element> UI FIFO", 512 slots,
// growable. A command whose step throws is not lost: it is unregistered and
// deleted (on the processing thread it is handed to the UI queue for that)
// before the exception goes on.
class ElementCommandQueues {
public:
    static constexpr uint32_t kInitialSlots = 512;

    // [UI] pElement is what the host's command records name.
    ElementCommandQueues(ElementHost& host, Element* pElement, const String& sElementName);
    // [UI] Unregisters and deletes every command still queued, first those of
    // the process queue, without running either step.
    ~ElementCommandQueues();
    ElementCommandQueues(const ElementCommandQueues&) = delete;
    ElementCommandQueues& operator=(const ElementCommandQueues&) = delete;

    // [any] Takes ownership of the command and registers it. While the host
    // processes, or when the processing lock is taken, queues it for the
    // processing side. Otherwise, with the lock held, calls drainAll (the
    // element's whole drain, so that earlier commands run first), runs the
    // command's steps and queues it for another cycle or deletes it.
    template <typename DrainAll>
    void Post(DSPCommand* pCommand, DrainAll&& drainAll)
    {
        Atomic::CriticalSection* pLock = RegisterAndTryLock(pCommand);
        if (pLock == nullptr)
            return;
        std::lock_guard<Atomic::CriticalSection> lock(*pLock, std::adopt_lock);
        try {
            drainAll();
        } catch (...) {
            Dispose(pCommand);
            throw;
        }
        RunPostedSteps(pCommand);
    }

    // [processing] Under the processing lock: runs the processing step of
    // every command in the process queue and moves each to the UI queue.
    // Allocates only when the UI queue has to grow. An empty queue, the
    // usual case, costs one look at its counts.
    void DrainOwnProcessQueue()
    {
        if (m_processQueue.MayHaveValues())
            DrainWaitingCommands();
    }
    // [UI] Runs the UI steps of the UI queue, deleting finished commands and
    // sending the others round again; then, when the host is not processing
    // and the processing lock is free, runs the process queue itself, each
    // command for at most one cycle.
    void PumpOwnQueues();

    // [any] For the element and for tests.
    CommandFIFO& GetProcessQueue() { return m_processQueue; }
    CommandFIFO& GetUIQueue() { return m_uiQueue; }

private:
    // Registers the command; queues it and answers null, or answers the
    // processing lock, taken.
    Atomic::CriticalSection* RegisterAndTryLock(DSPCommand* pCommand);
    // The command's steps on the posting thread, with the lock held.
    void RunPostedSteps(DSPCommand* pCommand);
    void RunIdleProcessQueue();
    void DrainWaitingCommands();
    // Every command for the processing side goes through here, so that the
    // host's count of queued commands covers it.
    void QueueForProcessing(DSPCommand* pCommand);
    // Unregisters and deletes.
    void Dispose(DSPCommand* pCommand);

    ElementHost& m_host;
    Element* m_pElement;
    CommandFIFO m_processQueue;
    CommandFIFO m_uiQueue;
};

} // namespace DSP
