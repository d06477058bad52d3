/*
 * Carries commands round a loop of two queues: the process queue feeds the processing step, the UI
 * queue feeds the UI step, and a command that is still pending afterwards goes back to the process
 * queue. A step that answers false clears the pending flag, which ends the loop. When the host is
 * idle and its lock is free, both steps run on the calling thread instead.
 */
#include "dsp/framework/ElementCommandQueues.h"

#include "dsp/framework/DSPCommand.h"
#include "dsp/framework/ElementHost.h"

#include <vector>

namespace DSP {

ElementCommandQueues::ElementCommandQueues(ElementHost& host, Element* pElement, const String& sElementName)
    : m_host(host),
      m_pElement(pElement),
      m_processQueue(String("%1 Process FIFO").Arg(sElementName), kInitialSlots, true),
      m_uiQueue(String("%1 UI FIFO").Arg(sElementName), kInitialSlots, true)
{
}

ElementCommandQueues::~ElementCommandQueues()
{
    DSPCommand* pCommand = nullptr;
    while (m_processQueue.Pop(pCommand))
        Dispose(pCommand);
    while (m_uiQueue.Pop(pCommand))
        Dispose(pCommand);
}

Atomic::CriticalSection* ElementCommandQueues::RegisterAndTryLock(DSPCommand* pCommand)
{
    m_host.RegisterCommand(m_pElement, pCommand);
    try {
        if (!m_host.IsProcessingActive()) {
            Atomic::CriticalSection& lock = m_host.GetProcessingLock();
            // TryLock keeps the posting thread from waiting: if the lock is taken, the command is
            // queued like one posted during processing.
            if (lock.TryLock())
                return &lock;
        }
        QueueForProcessing(pCommand);
    } catch (...) {
        Dispose(pCommand);
        throw;
    }
    return nullptr;
}

void ElementCommandQueues::RunPostedSteps(DSPCommand* pCommand)
{
    try {
        if (!pCommand->ExecuteProcess())
            pCommand->ClearPending();
        if (pCommand->IsPending() && !pCommand->ExecuteUI())
            pCommand->ClearPending();
        if (pCommand->IsPending()) {
            QueueForProcessing(pCommand);
            return;
        }
    } catch (...) {
        Dispose(pCommand);
        throw;
    }
    Dispose(pCommand);
}

void ElementCommandQueues::DrainWaitingCommands()
{
    DSPCommand* pCommand = nullptr;
    while (m_processQueue.Pop(pCommand)) {
        try {
            // A command that is no longer pending skips its step but is still handed on, because
            // the UI pump is what deletes it.
            if (pCommand->IsPending() && !pCommand->ExecuteProcess())
                pCommand->ClearPending();
        } catch (...) {
            // Deleted on the UI thread by the next pump.
            pCommand->ClearPending();
            m_uiQueue.Push(pCommand);
            throw;
        }
        m_uiQueue.Push(pCommand);
    }
}

void ElementCommandQueues::PumpOwnQueues()
{
    DSPCommand* pCommand = nullptr;
    while (m_uiQueue.Pop(pCommand)) {
        try {
            // Checked before the UI step, so a cancelled command is deleted without running it.
            if (pCommand->IsCancelled())
                pCommand->ClearPending();
            if (pCommand->IsPending() && !pCommand->ExecuteUI())
                pCommand->ClearPending();
            if (pCommand->IsPending()) {
                QueueForProcessing(pCommand);
                continue;
            }
        } catch (...) {
            Dispose(pCommand);
            throw;
        }
        Dispose(pCommand);
    }
    if (m_host.IsProcessingActive())
        return;
    Atomic::CriticalSection& lock = m_host.GetProcessingLock();
    if (!lock.TryLock())
        return;
    std::lock_guard<Atomic::CriticalSection> guard(lock, std::adopt_lock);
    RunIdleProcessQueue();
}

void ElementCommandQueues::RunIdleProcessQueue()
{
    // Commands that want another cycle wait here, so that each runs at most
    // one cycle per pump.
    std::vector<DSPCommand*> setAside;
    // Pushing straight back into the queue this loop pops would hand out the same command again
    // before the queue ever ran empty.
    auto pushSetAside = [&] {
        for (DSPCommand* pWaiting : setAside)
            QueueForProcessing(pWaiting);
        setAside.clear();
    };
    DSPCommand* pCommand = nullptr;
    while (m_processQueue.Pop(pCommand)) {
        try {
            if (pCommand->IsPending() && !pCommand->ExecuteProcess())
                pCommand->ClearPending();
            if (pCommand->IsCancelled())
                pCommand->ClearPending();
            if (pCommand->IsPending() && !pCommand->ExecuteUI())
                pCommand->ClearPending();
            if (pCommand->IsPending()) {
                setAside.push_back(pCommand);
                continue;
            }
        } catch (...) {
            Dispose(pCommand);
            // Commands set aside are held only by the local vector, so they must be queued again
            // before the exception leaves.
            pushSetAside();
            throw;
        }
        Dispose(pCommand);
    }
    pushSetAside();
}

void ElementCommandQueues::QueueForProcessing(DSPCommand* pCommand)
{
    // The push comes first, so that a push that throws is not counted by the host.
    m_processQueue.Push(pCommand);
    m_host.NoteCommandQueued();
}

void ElementCommandQueues::Dispose(DSPCommand* pCommand)
{
    // Unregistering comes first, so that the host is never given a pointer to a deleted command.
    m_host.UnregisterCommand(m_pElement, pCommand);
    delete pCommand;
}

} // namespace DSP
