#include "bundle/editor/ProductEditor.h"
#include "plugin/PluginEditor.h"
#include "plugin/PluginFactory.h"
#include "product/ui/mainwindow/MainWindow.h"

namespace {

// Installed while the bundle loads, before a host can open an editor.
const bool g_bInstalled =
    (SetEditorMaker(&UI::GetProductEditorMaker()), SetMainWindowMaker(&UI::CreateMainWindow), true);

} // namespace
