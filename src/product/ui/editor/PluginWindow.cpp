/*
 * Looks the frame up anew on each call and caches nothing, so the answers follow the window's
 * current frame. The window must not be null and must outlive this object, as it is used without a
 * test.
 */
#include "product/ui/editor/PluginWindow.h"

#include "product/ui/editor/DSPFrame.h"
#include "ui/core/Window.h"

namespace UI {

DSPFrame* PluginWindow::GetPluginContext() const
{
    return dynamic_cast<DSPFrame*>(m_pWindow->GetFrame());
}

Plugin* PluginWindow::GetPlugin() const
{
    DSPFrame* pFrame = GetPluginContext();
    return pFrame ? pFrame->GetPlugin() : nullptr;
}

DSP::DSPSetImpl* PluginWindow::GetDSPSet() const
{
    DSPFrame* pFrame = GetPluginContext();
    return pFrame ? pFrame->GetDSPSet() : nullptr;
}

Util::ConfigFile* PluginWindow::GetSettings() const
{
    DSPFrame* pFrame = GetPluginContext();
    return pFrame ? pFrame->GetSettings() : nullptr;
}

float PluginWindow::GetSampleRate() const
{
    DSPFrame* pFrame = GetPluginContext();
    return pFrame ? pFrame->GetSampleRate() : 0.0f;
}

} // namespace UI
