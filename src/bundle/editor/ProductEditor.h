#pragma once

#include "plugin/PluginEditor.h"

#include <cstdint>
#include <memory>

class Plugin;

namespace UI {

class Canvas;

// The editor-extension requests of the editor itself (selector 32's kind).
namespace EditorRequest {
// Paints the open editor and copies its picture into the record's buffer.
constexpr uint32_t kSnapshot = 0x4544534E; // 'EDSN'
// Headless only: the record is an int32_t, non-zero switching Caps Lock on
// (under X11 the server's own state counts).
constexpr uint32_t kCapsLock = 0x4544434B; // 'EDCK'
// The record is a NUL-terminated UTF-8 line for the root's console.
constexpr uint32_t kConsole = 0x4544434F; // 'EDCO'
} // namespace EditorRequest

// The record of kSnapshot; 24 bytes, the wrapper's layout. A buffer too
// small (or null) gets nothing but the size, and the request answers false.
struct EditorSnapshotRecord {
    uint32_t* m_pPixels;  // in: room for m_uCapacity pixels, rows top first
    uint32_t m_uCapacity; // in: pixels at m_pPixels
    int32_t m_iWidth;     // out
    int32_t m_iHeight;    // out
    uint32_t m_uReserved;
};
static_assert(sizeof(EditorSnapshotRecord) == 24, "the wrapper's record layout");

// The product's UI context of one instance: the Canvas (named after the
// short name, with the layout folder and the string-width cache in the
// plug-in's data folder) with the instance's code token and the design kit's
// widget creators (focus frame, scroll bar, combo popup). The roots come from the main-window maker. UI thread only.
class ProductEditor : public PluginEditor {
public:
    explicit ProductEditor(Plugin& plugin);
    ~ProductEditor() override;

    Canvas* GetCanvas() const override { return m_pCanvas.get(); }
    void PostRefresh(void* pView) override;
    bool HandleExtension(uint32_t uKind, void* pData, PluginMainWindow* pRoot) override;

private:
    static bool Snapshot(EditorSnapshotRecord& record, PluginMainWindow* pRoot);

    std::unique_ptr<Canvas> m_pCanvas;
};

// The maker the bundle installs (SetEditorMaker).
const EditorMaker& GetProductEditorMaker();

} // namespace UI
