#pragma once

#include "base/Atomic.h"
#include "base/String.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>

// The two recursive locks of one plug-in instance: one for the host's
// processing thread and one for its UI thread. The entry takes the lock of
// the calling thread; code that must reach the other side takes the other
// one itself, always processing before UI.
class ThreadController {
public:
    // Names the locks "<name> Processing CritSec" and "<name> UI CritSec".
    explicit ThreadController(const String& sName);
    virtual ~ThreadController() = default;
    ThreadController(const ThreadController&) = delete;
    ThreadController& operator=(const ThreadController&) = delete;

    // [any] The UI lock for thread index 1, the processing lock for any other.
    Atomic::CriticalSection& GetLock(uint32_t uThreadIndex) const;
    // [any]
    Atomic::CriticalSection& GetProcessingLock() const { return *m_pProcessingLock; }
    // [any]
    Atomic::CriticalSection& GetUILock() const { return *m_pUILock; }

private:
    String m_sName;
    boost::shared_ptr<Atomic::CriticalSection> m_pProcessingLock;
    boost::shared_ptr<Atomic::CriticalSection> m_pUILock;
};
