#include "base/Atomic.h"

namespace Atomic {

CriticalSection::CriticalSection(const String& sName) : m_sName(sName) {}

CriticalSection::~CriticalSection() = default;

void CriticalSection::Lock()
{
    m_mutex.lock();
}

void CriticalSection::Unlock()
{
    m_mutex.unlock();
}

bool CriticalSection::TryLock()
{
    return m_mutex.try_lock();
}

} // namespace Atomic
