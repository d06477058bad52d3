#pragma once

namespace UI {
class MainPluginWindow;
}

// The editor root as the test-automation side reaches it. This build loads
// no automation bundle: the registration is only kept, so that requests
// ("GetPluginInfo") reach the root that is open.
namespace TestAutomation {

// Null unregisters; a root unregisters itself when it goes.
void RegisterMainWindow(UI::MainPluginWindow* pMainWindow);
// The registered root, or null.
UI::MainPluginWindow* GetRegisteredMainWindow();

} // namespace TestAutomation
