/*
 * Forwards the lock lookup and the enter and leave brackets to the shared instance token, which
 * must not be null.
 */
#include "bundle/editor/PluginCanvasToken.h"

#include "plugin/PluginUICodeToken.h"

#include <utility>

namespace UI {

PluginCanvasToken::PluginCanvasToken(std::shared_ptr<PluginUICodeToken> pToken) : m_pToken(std::move(pToken)) {}

Atomic::CriticalSection* PluginCanvasToken::GetLock()
{
    return m_pToken->GetLock();
}

void PluginCanvasToken::OnEnterUI()
{
    m_pToken->Begin();
}

void PluginCanvasToken::OnLeaveUI()
{
    m_pToken->End();
}

} // namespace UI
