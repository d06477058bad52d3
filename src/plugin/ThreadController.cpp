/*
 * Creates the two named locks of an instance and picks between them by thread index, with
 * processing as the fallback.
 */
#include "plugin/ThreadController.h"

ThreadController::ThreadController(const String& sName)
    : m_sName(sName),
      m_pProcessingLock(new Atomic::CriticalSection(String("%1 Processing CritSec").Arg(sName))),
      m_pUILock(new Atomic::CriticalSection(String("%1 UI CritSec").Arg(sName)))
{
}

Atomic::CriticalSection& ThreadController::GetLock(uint32_t uThreadIndex) const
{
    return uThreadIndex == 1 ? *m_pUILock : *m_pProcessingLock;
}
