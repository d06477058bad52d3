#include "bundle/editor/ProductEditor.h"
#include "plugin/PluginEditor.h"

namespace {

// Installed while the bundle loads, before a host can open an editor.
const bool g_bInstalled = (SetEditorMaker(&UI::GetProductEditorMaker()), true);

} // namespace
