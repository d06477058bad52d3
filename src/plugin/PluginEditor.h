#pragma once

#include <cstdint>
#include <memory>

class Plugin;

// The editor of one plug-in instance as the plug-in core sees it. The
// window framework sits above the core, so the bundle makes the object
// (through the editor maker it installs) and the core speaks to it in plain
// types. It is made on the first opening and kept until the instance dies,
// so the UI context it holds lives as long; its root exists between an Open
// and a Close. UI thread only, under the instance's UI lock.
class PluginEditor {
public:
    virtual ~PluginEditor() = default;

    // Opens the root on the wrapper's parent view (null: an own window) at
    // (x, y); false when no root could be made. Never called while open.
    virtual bool Open(void* pParentView, int32_t iX, int32_t iY, int32_t iAttributeValue, bool bAttributeFlag) = 0;
    // Deletes the root; nothing while closed.
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    // The native view of the root's host window, null without one.
    virtual void* GetView() const = 0;

    // The wrapper's requests; each does nothing while closed.
    virtual void Invalidate() = 0;
    virtual void SetPosition(int32_t iX, int32_t iY) = 0;
    virtual void SetSize(int32_t iWidth, int32_t iHeight) = 0;
    // The five key values in record order: kind, key code, character,
    // modifier flags, repeat. Answers whether the editor handled the key.
    virtual bool InjectKey(int32_t iKind, int32_t iKey, int32_t iCharacter, int32_t iFlags, int32_t iRepeat) = 0;
    // Kind, point (bCurrentPointer: the pointer's position instead), flags
    // and wheel delta. Answers whether the editor took the event.
    virtual bool InjectMouse(int32_t iKind, int32_t iX, int32_t iY, bool bCurrentPointer, int32_t iFlags,
                             int32_t iWheelDelta) = 0;
    // An editor-extension request of the editor's own; false for a kind it
    // does not know, which then goes to the transform.
    virtual bool HandleExtension(uint32_t uKind, void* pData) = 0;
    // Posts the refresh event to the open root's view; the root clears
    // the plug-in's pending mark when it handles it.
    virtual void PostRefresh() = 0;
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
