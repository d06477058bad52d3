/*
 * Creates and destroys the named lock, which starts out without an owner.
 */
#include "base/Atomic.h"

namespace Atomic {

CriticalSection::CriticalSection(const String& sName) : m_sName(sName) {}

CriticalSection::~CriticalSection() = default;

} // namespace Atomic
