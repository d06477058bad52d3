#include "bundle/editor/ProductEditor.h"
#include "devtools/TestAutomationHook.h"
#include "plugin/PluginEditor.h"
#include "plugin/PluginFactory.h"
#include "product/ui/mainwindow/MainWindow.h"

namespace {

// The test-automation hook, kept for the process.
TestAutomation::AutomationHook g_automation;

// Installed while the bundle loads, before a host can open an editor.
const bool g_bInstalled = (SetEditorMaker(&UI::GetProductEditorMaker()), SetMainWindowMaker(&UI::CreateMainWindow),
                           TestAutomation::InstallHook(&g_automation), true);

} // namespace
