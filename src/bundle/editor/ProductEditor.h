#pragma once

#include "plugin/PluginEditor.h"

#include <cstdint>
#include <memory>

class Plugin;

namespace UI {

class Canvas;
class StandInMainWindow;

// The editor-extension requests of the editor itself (selector 32's kind).
namespace EditorRequest {
// Paints the open editor and copies its picture into the record's buffer.
constexpr uint32_t kSnapshot = 0x4544534E; // 'EDSN'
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

// The product's editor of one instance: the Canvas (named after the short
// name, with the layout folder and the string-width cache in the plug-in's
// data folder) with the instance's code token, and the root while open.
// UI thread only.
class ProductEditor : public PluginEditor {
public:
    explicit ProductEditor(Plugin& plugin);
    ~ProductEditor() override;

    bool Open(void* pParentView, int32_t iX, int32_t iY, int32_t iAttributeValue, bool bAttributeFlag) override;
    void Close() override;
    bool IsOpen() const override { return m_pRoot != nullptr; }
    void* GetView() const override;
    void Invalidate() override;
    void SetPosition(int32_t iX, int32_t iY) override;
    void SetSize(int32_t iWidth, int32_t iHeight) override;
    bool InjectKey(int32_t iKind, int32_t iKey, int32_t iCharacter, int32_t iFlags, int32_t iRepeat) override;
    bool InjectMouse(int32_t iKind, int32_t iX, int32_t iY, bool bCurrentPointer, int32_t iFlags,
                     int32_t iWheelDelta) override;
    bool HandleExtension(uint32_t uKind, void* pData) override;
    void PostRefresh() override;

    Canvas& GetCanvas() const { return *m_pCanvas; }
    // Null while closed.
    StandInMainWindow* GetRoot() const { return m_pRoot.get(); }

private:
    bool Snapshot(EditorSnapshotRecord& record);

    Plugin& m_plugin;
    std::unique_ptr<Canvas> m_pCanvas;
    std::unique_ptr<StandInMainWindow> m_pRoot;
};

// The maker the bundle installs (SetEditorMaker).
const EditorMaker& GetProductEditorMaker();

} // namespace UI
