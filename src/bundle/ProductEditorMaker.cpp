#include "bundle/editor/ProductEditor.h"
#include "plugin/PluginEditor.h"
#include "plugin/PluginFactory.h"

namespace {

// Installed while the bundle loads, before a host can open an editor.
// The stand-in stays the root until the product's main window is installed.
const bool g_bInstalled =
    (SetEditorMaker(&UI::GetProductEditorMaker()), SetMainWindowMaker(&UI::CreateStandInMainWindow), true);

} // namespace
