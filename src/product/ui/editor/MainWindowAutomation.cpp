#include "product/ui/editor/MainWindowAutomation.h"

namespace TestAutomation {

namespace {

// UI thread only, as the roots are.
UI::MainPluginWindow* g_pMainWindow = nullptr;

} // namespace

void RegisterMainWindow(UI::MainPluginWindow* pMainWindow)
{
    g_pMainWindow = pMainWindow;
}

UI::MainPluginWindow* GetRegisteredMainWindow()
{
    return g_pMainWindow;
}

} // namespace TestAutomation
