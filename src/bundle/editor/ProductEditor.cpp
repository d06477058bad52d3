#include "bundle/editor/ProductEditor.h"

#include "bundle/editor/PluginCanvasToken.h"
#include "bundle/editor/StandInMainWindow.h"
#include "plugin/HelpFile.h"
#include "plugin/Plugin.h"
#include "plugin/PluginDefinition.h"
#include "ui/core/Canvas.h"
#include "ui/core/Frame.h"
#include "ui/graphics/DIBSection.h"
#include "ui/graphics/DrawContext.h"
#include "ui/native/HostWindow.h"
#include "ui/native/PlatformSupport.h"

#include <algorithm>
#include <cstring>

namespace UI {

ProductEditor::ProductEditor(Plugin& plugin) : m_plugin(plugin)
{
    const PluginDefinition& definition = *plugin.GetDefinition();
    m_pCanvas.reset(new Canvas(definition.GetShortName(), definition.GetVersionNumber(), 0, std::shared_ptr<void>(),
                               String("UI/Layout"),
                               Canvas::StringWidthCacheSettings(PluginHelp::GetDataFolder(definition).ToString())));
    m_pCanvas->SetCodeToken(std::make_shared<PluginCanvasToken>(plugin.GetUICodeToken()));
}

ProductEditor::~ProductEditor()
{
    // The windows go before the Canvas they use.
    m_pRoot.reset();
    m_pCanvas.reset();
}

bool ProductEditor::Open(void* pParentView, int32_t iX, int32_t iY, int32_t, bool)
{
    if (m_pRoot)
        return false;
    m_pRoot.reset(new StandInMainWindow(m_pCanvas.get(), m_plugin, pParentView, Point(iX, iY)));
    return true;
}

void ProductEditor::Close()
{
    m_pRoot.reset();
}

void* ProductEditor::GetView() const
{
    return m_pRoot ? m_pRoot->GetNativeView() : nullptr;
}

void ProductEditor::Invalidate()
{
    if (m_pRoot)
        m_pRoot->GetFrame()->Invalidate(m_pRoot->GetFrame()->GetRect(), false);
}

void ProductEditor::SetPosition(int32_t iX, int32_t iY)
{
    if (m_pRoot)
        m_pRoot->GetFrame()->SetPosition(Point(iX, iY));
}

void ProductEditor::SetSize(int32_t iWidth, int32_t iHeight)
{
    if (m_pRoot)
        m_pRoot->SetEditorSize(Point(iWidth, iHeight));
}

bool ProductEditor::InjectKey(int32_t iKind, int32_t iKey, int32_t iCharacter, int32_t iFlags, int32_t iRepeat)
{
    if (!m_pRoot)
        return false;
    return m_pRoot->GetFrame()->OnKeyEvent(iKind, iKey, static_cast<int8_t>(iCharacter), static_cast<uint32_t>(iFlags),
                                           iRepeat != 0);
}

bool ProductEditor::InjectMouse(int32_t iKind, int32_t iX, int32_t iY, bool bCurrentPointer, int32_t iFlags,
                                int32_t iWheelDelta)
{
    if (!m_pRoot)
        return false;
    Frame* pFrame = m_pRoot->GetFrame();
    Point point(iX, iY);
    if (bCurrentPointer) {
        // The Frame answers its own coordinates; the entry takes the view's.
        const Point framePoint = pFrame->GetMousePosition();
        point = Point(framePoint.x + pFrame->GetPosition().x, framePoint.y + pFrame->GetPosition().y);
    }
    return pFrame->OnMouseEvent(iKind, point, static_cast<uint32_t>(iFlags), iWheelDelta);
}

bool ProductEditor::HandleExtension(uint32_t uKind, void* pData)
{
    if (uKind != EditorRequest::kSnapshot || pData == nullptr)
        return false;
    // The wrapper's record need not be aligned.
    EditorSnapshotRecord record;
    std::memcpy(&record, pData, sizeof(record));
    const bool bDone = Snapshot(record);
    std::memcpy(pData, &record, sizeof(record));
    return bDone;
}

bool ProductEditor::Snapshot(EditorSnapshotRecord& record)
{
    record.m_iWidth = 0;
    record.m_iHeight = 0;
    if (!m_pRoot)
        return false;
    Native::HostWindow* pHostWindow = m_pRoot->GetHostWindow();
    Frame* pFrame = pHostWindow->GetFrame();
    // Everything painted now, as the view would show it.
    pFrame->Invalidate(pFrame->GetRect(), false);
    pFrame->Paint(true);
    MemoryDrawContext* pContext = pHostWindow->GetDrawContext();
    const boost::shared_ptr<Native::DIBSection> pSection = pContext ? pContext->GetSectionShared() : nullptr;
    if (!pSection)
        return false;
    const int32_t nWidth = pSection->GetWidth();
    const int32_t nHeight = pSection->GetHeight();
    record.m_iWidth = nWidth;
    record.m_iHeight = nHeight;
    const uint64_t uNeeded = static_cast<uint64_t>(nWidth) * static_cast<uint64_t>(nHeight);
    if (record.m_pPixels == nullptr || record.m_uCapacity < uNeeded)
        return false;
    for (int32_t y = 0; y < nHeight; ++y)
        std::copy_n(pSection->GetPixels() + static_cast<size_t>(y) * pSection->GetStride(), nWidth,
                    record.m_pPixels + static_cast<size_t>(y) * nWidth);
    return true;
}

void ProductEditor::PostRefresh()
{
    if (void* pView = GetView())
        Native::PostCustomEvent(pView, StandInMainWindow::kRefreshEventId, nullptr);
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

const EditorMaker kProductEditorMaker = {&MakeProductEditor, &GetProductWindowSystem};

} // namespace

const EditorMaker& GetProductEditorMaker()
{
    return kProductEditorMaker;
}

} // namespace UI
