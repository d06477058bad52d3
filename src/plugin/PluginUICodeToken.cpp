/*
 * Brackets UI code with the instance's lock and a begin and end notice to the plug-in. Each Begin
 * locks once more and each matching End unlocks once, while the nesting count limits the notices
 * to the outermost pair. A Detach inside a stretch takes effect at its last End.
 */
#include "plugin/PluginUICodeToken.h"

#include "base/Atomic.h"
#include "plugin/PluginCore.h"

PluginUICodeToken::PluginUICodeToken(Atomic::CriticalSection& uiLock, PluginCore* pPlugin)
    : m_pLock(&uiLock), m_pPlugin(pPlugin)
{
}

bool PluginUICodeToken::Run(const std::function<void()>& fn)
{
    if (m_pPlugin == nullptr)
        return false;
    Begin();
    // The instance may have been detached while Begin waited for the lock.
    if (m_pPlugin == nullptr || m_bDetachPending) {
        End();
        return false;
    }
    try {
        fn();
    } catch (...) {
        End();
        throw;
    }
    End();
    return true;
}

void PluginUICodeToken::Begin()
{
    m_pLock->Lock();
    if (++m_uNesting == 1 && m_pPlugin != nullptr)
        m_pPlugin->SendUICodeBegin();
}

void PluginUICodeToken::End()
{
    // An End without a Begin must not release a lock it never took.
    if (m_uNesting == 0) {
        return;
    }
    if (--m_uNesting == 0) {
        if (m_pPlugin != nullptr)
            m_pPlugin->SendUICodeEnd();
        if (m_bDetachPending) {
            m_pPlugin = nullptr;
            m_bDetachPending = false;
        }
    }
    m_pLock->Unlock();
}

void PluginUICodeToken::Detach()
{
    m_pLock->Lock();
    if (m_uNesting != 0)
        m_bDetachPending = true;
    else
        m_pPlugin = nullptr;
    m_pLock->Unlock();
}
