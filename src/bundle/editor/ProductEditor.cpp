/*
 * Builds the UI context of one plug-in instance and answers the wrapper's extra requests on its
 * open editor. The constructor starts automation, then makes the Canvas, then gives it the code
 * token and widget creators, an order the later steps rely on. HandleExtension tells requests
 * apart by kind and passes a picture request to Snapshot, which paints the root's frame and copies
 * out its pixels. A maker record at the end offers construction and the window-system query as
 * plain function pointers.
 */
#include "bundle/editor/ProductEditor.h"

#include "base/TestAutomation.h"
#include "bundle/editor/PluginCanvasToken.h"
#include "platform/ui/HeadlessBackend.h"
#include "plugin/HelpFile.h"
#include "plugin/Plugin.h"
#include "plugin/PluginDefinition.h"
#include "plugin/PluginMainWindow.h"
#include "ui/atspi/AtSpiExporter.h"
#include "ui/core/Canvas.h"
#include "ui/core/Frame.h"
#include "ui/designkit/OrvaneWidgetCreators.h"
#include "ui/graphics/DIBSection.h"
#include "ui/graphics/DrawContext.h"
#include "ui/native/HostWindow.h"
#include "ui/native/MessageBox.h"
#include "ui/native/PlatformSupport.h"

#include <algorithm>
#include <cstring>

namespace UI {

ProductEditor::ProductEditor(Plugin& plugin)
{
    const PluginDefinition& definition = *plugin.GetDefinition();
    // Before the Canvas, which registers with it.
    TestAutomation::Start(String("PLG:") + definition.GetShortName());
    m_pCanvas.reset(new Canvas(definition.GetShortName(), definition.GetVersionNumber(), 0, std::shared_ptr<void>(),
                               String("UI/Layout"),
                               Canvas::StringWidthCacheSettings(PluginHelp::GetDataFolder(definition).ToString())));
    m_pCanvas->SetCodeToken(std::make_shared<PluginCanvasToken>(plugin.GetUICodeToken()));
    // Before any root: the frames ask for the themed focus frame as they are made.
    InstallOrvaneWidgetCreators(m_pCanvas.get());
    // Screen readers see the editor's views once the desktop's accessibility is on.
    AtSpi::Install(definition.GetProductName(), definition.GetVersionText());
    const String sOverride = plugin.GetResourceOverrideFolder();
    if (!sOverride.IsEmpty()) {
        // The developer should not forget that the bundle's resources are not in use.
        Native::Dialog::ShowMessage(
            nullptr, String("Resource Directory"),
            String("The resource directory is overridden, so resources will be loaded from \"%1\" rather than from "
                   "the resource bundle. To clear this, type \"resourcedir\" with no additional arguments into the "
                   "plugin console, and press enter.")
                .Arg(sOverride),
            false, 0);
    }
}

// Defaulted here because the header only forward-declares Canvas, and unique_ptr needs the
// complete type to delete it.
ProductEditor::~ProductEditor() = default;

// pData is read according to uKind, so the caller must match the two. Null data, an unknown kind
// and a console line without a root all answer false.
bool ProductEditor::HandleExtension(uint32_t uKind, void* pData, PluginMainWindow* pRoot)
{
    if (pData == nullptr)
        return false;
    if (uKind == EditorRequest::kCapsLock) {
        // The cast gives null for any other backend, and the request is then refused.
        Native::HeadlessBackend* pHeadless = dynamic_cast<Native::HeadlessBackend*>(&Native::GetBackend());
        if (!pHeadless)
            return false;
        int32_t iOn = 0;
        std::memcpy(&iOn, pData, sizeof(iOn));
        const uint32_t uState = pHeadless->GetModifierState();
        // Only the Caps Lock bit changes; the other modifiers held at the time are kept.
        pHeadless->SetModifierState(iOn != 0 ? uState | Native::kModCapsLock : uState & ~uint32_t(Native::kModCapsLock));
        return true;
    }
    if (uKind == EditorRequest::kConsole) {
        if (!pRoot)
            return false;
        pRoot->ExecuteConsoleCommand(String(static_cast<const char*>(pData)));
        return true;
    }
    if (uKind != EditorRequest::kSnapshot)
        return false;
    // The wrapper's record need not be aligned.
    EditorSnapshotRecord record;
    std::memcpy(&record, pData, sizeof(record));
    const bool bDone = Snapshot(record, pRoot);
    // Written back on failure too, so a first call with a null buffer can learn the size and a
    // second can bring enough room.
    std::memcpy(pData, &record, sizeof(record));
    return bDone;
}

bool ProductEditor::Snapshot(EditorSnapshotRecord& record, PluginMainWindow* pRoot)
{
    // Cleared first, so that a missing root or frame reports 0 by 0 and not whatever the caller
    // left in the record.
    record.m_iWidth = 0;
    record.m_iHeight = 0;
    Native::HostWindow* pHostWindow = pRoot ? pRoot->GetHostWindow() : nullptr;
    Frame* pFrame = pHostWindow ? pHostWindow->GetFrame() : nullptr;
    if (!pFrame)
        return false;
    // Everything painted now, as the view would show it.
    pFrame->Invalidate(pFrame->GetRect(), false);
    pFrame->Paint(true);
    MemoryDrawContext* pContext = pHostWindow->GetDrawContext();
    // The shared pointer keeps the section alive until its rows are copied.
    const boost::shared_ptr<Native::DIBSection> pSection = pContext ? pContext->GetSectionShared() : nullptr;
    if (!pSection)
        return false;
    const int32_t nWidth = pSection->GetWidth();
    const int32_t nHeight = pSection->GetHeight();
    record.m_iWidth = nWidth;
    record.m_iHeight = nHeight;
    // Multiplied in 64 bits: 65536 by 65536 would come to 0 in 32 bits and pass the capacity
    // check.
    const uint64_t uNeeded = static_cast<uint64_t>(nWidth) * static_cast<uint64_t>(nHeight);
    if (record.m_pPixels == nullptr || record.m_uCapacity < uNeeded)
        return false;
    // Copied row by row because the source stride may exceed the width while the output is packed.
    // With width 100 and stride 128, row 2 is read from pixel 256 and written at pixel 200.
    for (int32_t y = 0; y < nHeight; ++y)
        std::copy_n(pSection->GetPixels() + static_cast<size_t>(y) * pSection->GetStride(), nWidth,
                    record.m_pPixels + static_cast<size_t>(y) * nWidth);
    return true;
}

// A null view is ignored, so there need not be an open view when a refresh is asked for.
void ProductEditor::PostRefresh(void* pView)
{
    if (pView)
        Native::PostCustomEvent(pView, PluginMainWindow::kEditorEventId, nullptr);
}

namespace {

std::unique_ptr<PluginEditor> MakeProductEditor(Plugin& plugin)
{
    return std::unique_ptr<PluginEditor>(new ProductEditor(plugin));
}

int32_t GetProductWindowSystem()
{
    return Native::GetWindowSystem();
}

// Has static storage because the bundle hands its address to SetEditorMaker while loading.
const EditorMaker kProductEditorMaker = {&MakeProductEditor, &GetProductWindowSystem};

} // namespace

const EditorMaker& GetProductEditorMaker()
{
    return kProductEditorMaker;
}

} // namespace UI
