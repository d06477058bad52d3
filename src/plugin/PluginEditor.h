#pragma once

#include <cstdint>
#include <memory>

class Plugin;
class PluginMainWindow;

namespace UI {
class Canvas;
}

// The UI context of one plug-in instance as the plug-in core sees it (the
// canvas every root of the instance is made in). The window framework sits
// above the core, so the bundle makes the object (through the editor maker it
// installs) and the core speaks to it in plain types; the roots come from
// PluginFactory::CreateMainWindow. It is made on the first opening and kept
// until the instance dies. UI thread only, under the instance's UI lock.
class PluginEditor {
public:
    virtual ~PluginEditor() = default;

    // Never null; the canvas lives as long as this object.
    virtual UI::Canvas* GetCanvas() const = 0;
    // Posts the refresh event to a root's native view; the root clears the
    // plug-in's pending mark when it handles it.
    virtual void PostRefresh(void* pView) = 0;
    // An editor-extension request of the editor's own, on the open root
    // (null while closed); false for a kind it does not know, which then
    // goes to the transform.
    virtual bool HandleExtension(uint32_t uKind, void* pData, PluginMainWindow* pRoot) = 0;
};

// What the bundle hands down to make editors: the product's window layer
// sits above the plug-in core, as the transform does.
struct EditorMaker {
    // [UI] A new editor for the instance, null when none can be made.
    std::unique_ptr<PluginEditor> (*m_pCreate)(Plugin& plugin);
    // [UI] The window-system code of the editor's platform (3 X11, 4 headless).
    int32_t (*m_pGetWindowSystem)();
};

// [any] Installs the product's editor maker (null: none). Without one, an
// instance opens no editor.
void SetEditorMaker(const EditorMaker* pMaker);
// [any] The installed maker, or null.
const EditorMaker* GetEditorMaker();
