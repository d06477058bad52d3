// The plug-in instance: the editor, the idle step, injected events and host properties.

#include "plugin/Plugin.h"

#include "dsp/framework/DSPCommand.h"
#include "dsp/framework/DSPSetImpl.h"
#include "dsp/framework/ElementState.h"
#include "plugin/DrawingDiagnostics.h"
#include "plugin/PluginEditor.h"
#include "plugin/PluginFactory.h"
#include "plugin/PluginInternal.h"
#include "plugin/PluginMainWindow.h"
#include "plugin/TransformBase.h"
#include "platform/RunLoop.h"

#include <algorithm>

using namespace Entry;

namespace {

// Offsets of the handled answers in the key and mouse records.
const size_t kKeyHandledOut = 20;
const size_t kMouseHandledOut = 24;

const uint32_t kPropertySidechainSelect = 0x8070A002;

// Configuration record (selector 37).
const size_t kConfigSubType = 0, kConfigValueA = 4, kConfigValueB = 8, kConfigText = 12, kConfigTextSize = 256,
             kConfigElement = 272, kConfigSettleObserver = 280, kConfigSettleData = 288, kConfigForceReset = 296,
             kConfigHotDraw = 300, kConfigDrawingFlag = 304, kConfigTextObserver = 312, kConfigTextData = 320;

} // namespace

// Packs the arguments into an EditorOpening so that a first opening and ReopenEditorDeferred go
// through the same OpenEditorWith.
bool Plugin::OpenEditor(void* pParentView, int32_t iX, int32_t iY, int32_t iAttributeValue, bool bAttributeFlag,
                        bool bInstrumentation)
{
    EditorOpening opening;
    opening.m_pParentView = pParentView;
    opening.m_iX = iX;
    opening.m_iY = iY;
    opening.m_iAttributeValue = iAttributeValue;
    opening.m_bAttributeFlag = bAttributeFlag;
    return OpenEditorWith(opening, bInstrumentation);
}

// Builds the editor in two steps: the editor object, which CloseEditor leaves in place for the
// next opening, then a main window made anew each time. False means that a window is already open
// or that the factory gave no editor or no window; in each case the window, view and opening
// members are still untouched.
bool Plugin::OpenEditorWith(const EditorOpening& opening, bool)
{
    if (m_pMainWindow)
        return false;
    if (!m_pEditor) {
        m_pEditor = GetPluginFactory(GetName())->CreateEditor(*this);
        if (!m_pEditor)
            return false;
    }
    // The factory call works on this copy, so what m_pSharedData holds once the window is made is
    // what m_editorOpening remembers.
    EditorOpening kept = opening;
    std::unique_ptr<PluginMainWindow> pRoot = GetPluginFactory(GetName())->CreateMainWindow(
        m_pEditor->GetCanvas(), opening.m_pParentView, opening.m_iX, opening.m_iY, *this, kept.m_pSharedData);
    if (!pRoot)
        return false;
    m_pMainWindow = std::move(pRoot);
    m_editorOpening = kept;
    // The meters measure while the editor is open, from the first build on.
    m_bEditorOpen = true;
    // m_pMainWindow and m_editorOpening are set before this call, so code that calls back into the
    // plug-in while the window opens finds both.
    m_pMainWindow->Open();
    m_pMainWindow->SetHostWindowTag(opening.m_iAttributeValue, opening.m_bAttributeFlag);
    void* pView = m_pMainWindow->GetNativeView();
    // Without a native view the parent view stands in, since PostEditorRefresh does nothing while
    // this pointer is null.
    m_pEditorView = pView != nullptr ? pView : opening.m_pParentView;
    m_pMainWindow->OnOpened();
    return true;
}

void Plugin::CloseEditor(bool bWritePreferences)
{
    if (!m_pMainWindow)
        return;
    if (bWritePreferences) {
        ForEachElement([this](const String& sName, DSP::Element& element) {
            DSP::SaveElementParamsToPreferences(sName, element, *m_pPreferences);
        });
    }
    // Cleared before the window is destroyed, so that PostEditorRefresh posts nothing to a view
    // that is going away.
    m_pEditorView = nullptr;
    m_bEditorOpen = false;
    m_pMainWindow.reset();
    // The last owner of the native state closes the host window.
    m_editorOpening = EditorOpening();
    // Were this still true from the closed editor, PostEditorRefresh would return early for the
    // next one.
    m_bRefreshPending = false;
    if (!m_pTransform)
        return;
    // The pump comes before the cancelling; in the other order it would run with the registered
    // commands already cancelled.
    GetDSPSet().PumpUICommands();
    // What the closed editor asked for is no longer awaited.
    CancelCommandsInFlight();
}

// Marks the registered commands as cancelled but leaves them in the register. Cancel runs with the
// lock held, and std::mutex is not recursive, so Cancel must not come back for this lock.
void Plugin::CancelCommandsInFlight()
{
    std::lock_guard<std::mutex> guard(m_commandRegisterLock);
    for (const auto& entry : m_commandRegister)
        entry.second->Cancel();
}

// Closes and reopens the editor with the same opening and reloads the element parameters from the
// preferences in between. CloseEditor gets false because saving would first overwrite the values
// that are about to be read.
void Plugin::ReopenEditorDeferred()
{
    // This must be a copy: CloseEditor assigns a fresh EditorOpening to the member, and the parent
    // view and position would be lost with it.
    const EditorOpening opening = m_editorOpening;
    CloseEditor(false);
    m_vKeptElements.clear();
    ForEachElement([this](const String& sName, DSP::Element& element) {
        DSP::LoadElementParamsFromPreferences(sName, element, *m_pPreferences);
    });
    // Loaded after the preferences, so a value that both of them set ends up as the state has it.
    // The swap empties the member first, so the next reopening does not load the same state again.
    if (!m_vDeferredState.empty()) {
        std::vector<uint8_t> vState;
        vState.swap(m_vDeferredState);
        LoadState(static_cast<uint32_t>(vState.size()), vState.data());
    }
    OpenEditorWith(opening, false);
}

bool Plugin::EditorQuery()
{
    return m_pMainWindow ? m_pMainWindow->HandleEditorQuery() : true;
}

void Plugin::InvalidateEditor()
{
    if (m_pMainWindow)
        m_pMainWindow->InvalidateEditor();
}

void Plugin::SetEditorPosition(int32_t iX, int32_t iY)
{
    if (m_pMainWindow)
        m_pMainWindow->SetEditorPosition(iX, iY);
}

void Plugin::SetEditorSize(int32_t iWidth, int32_t iHeight)
{
    if (m_pMainWindow)
        m_pMainWindow->SetEditorSize(iWidth, iHeight);
}

// The editor maker answers when there is one and it has the function; otherwise the base class
// does.
int32_t Plugin::GetWindowSystem()
{
    const EditorMaker* pMaker = GetEditorMaker();
    if (pMaker == nullptr || pMaker->m_pGetWindowSystem == nullptr)
        return PluginCore::GetWindowSystem();
    return pMaker->m_pGetWindowSystem();
}

// Lets one refresh be pending at a time: exchange returns the old value, so a second call before
// the flag is cleared stops here. The flag is tested last, so a call without a view or window does
// not set it.
void Plugin::PostEditorRefresh()
{
    if (m_pEditorView == nullptr || !m_pMainWindow || m_bRefreshPending.exchange(true))
        return;
    if (m_pEditor)
        m_pEditor->PostRefresh(m_pEditorView);
}

// Does the pending UI work in a fixed order, with a requested reopening first, so the later steps
// meet the new editor. Each flag is taken with exchange(false) before its work starts, so a
// request that arrives during the work stays for the next step. The nesting test stands before the
// exchange, so a reopening put off there is not forgotten.
void Plugin::IdleStep()
{
    if (!m_bReady || !m_pTransform)
        return;
    // Not under a modal loop of the editor: its caller (a panel waiting for
    // a file dialog's answer) still needs the windows once the loop returns.
    if (!Platform::RunLoop::Main().IsNested() && m_bReopenEditor.exchange(false))
        ReopenEditorDeferred();
    if (m_bHostChangedProcessing.exchange(false)) {
        // The UI values are updated before the refresh is posted, so that the editor redraws with
        // the new ones.
        GetDSPSet().UpdateUIFromProcessing();
        PostEditorRefresh();
    }
    GetDSPSet().PumpUICommands();
    m_pTransform->OnIdle();
    // Index 1 is the UI thread's side; the flag of the other side is left alone here.
    if (m_latencyDirty[1].exchange(false))
        RecomputeLatency(1, true);
}

// The record starts with three pointers at offsets 0, 8 and 16; the one at 8 receives 200, the
// others 0. The 64-bit fields at 32 and 40 are zeroed, and bytes 24 to 31 are not touched.
void Plugin::TakeInstrumentationRecords(void* pRecord)
{
    // The wrapper's out-pointers; a null one is skipped.
    const uint32_t values[3] = {0, 200, 0};
    for (size_t i = 0; i < 3; ++i) {
        if (uint32_t* pOut = ReadField<uint32_t*>(pRecord, 8 * i))
            *pOut = values[i];
    }
    WriteField<uint64_t>(pRecord, 32, 0);
    WriteField<uint64_t>(pRecord, 40, 0);
}

// Each slot is stored on its own with relaxed order, so a reader running at the same time may see
// some slots cleared and others not.
void Plugin::ClearBlockSizeLog()
{
    for (std::atomic<int32_t>& entry : m_blockSizeLog)
        entry.store(-1, std::memory_order_relaxed);
}

int32_t Plugin::QueryEditorWindows(int32_t& iValue)
{
    iValue = 0;
    return kResultOK;
}

// Passes the five 32-bit fields at offsets 0 to 16 on in record order. The result is kResultOK
// even without a window, so only the handled field tells whether the key was used.
int32_t Plugin::InjectKeyEvent(void* pRecord)
{
    bool bHandled = false;
    if (m_pMainWindow)
        bHandled = m_pMainWindow->InjectKey(ReadField<int32_t>(pRecord, 0), ReadField<int32_t>(pRecord, 4),
                                        ReadField<int32_t>(pRecord, 8), ReadField<int32_t>(pRecord, 12),
                                        ReadField<int32_t>(pRecord, 16));
    WriteField<int32_t>(pRecord, kKeyHandledOut, bHandled ? 1 : 0);
    return kResultOK;
}

// The fields do not go out in record order: offset 12 comes first, then 0, 4, 20 as a flag, 16 and
// 8. Any change to the record or to InjectMouse must keep this mapping.
int32_t Plugin::InjectMouseEvent(void* pRecord)
{
    bool bHandled = false;
    if (m_pMainWindow)
        bHandled = m_pMainWindow->InjectMouse(ReadField<int32_t>(pRecord, 12), ReadField<int32_t>(pRecord, 0),
                                          ReadField<int32_t>(pRecord, 4), ReadField<int32_t>(pRecord, 20) != 0,
                                          ReadField<int32_t>(pRecord, 16), ReadField<int32_t>(pRecord, 8));
    WriteField<int32_t>(pRecord, kMouseHandledOut, bHandled ? 1 : 0);
    return kResultOK;
}

int32_t Plugin::HostQueryA(int32_t& iValue)
{
    iValue = 0;
    return kResultOK;
}

// The editor is asked first and gets a null window while none is open; the transform sees only
// what the editor did not handle.
bool Plugin::EditorExtension(int32_t iValue, void* pData)
{
    if (m_pEditor && m_pEditor->HandleExtension(static_cast<uint32_t>(iValue), pData, m_pMainWindow.get()))
        return true;
    return m_pTransform->OnEditorExtension(static_cast<uint32_t>(iValue), pData);
}

int32_t Plugin::HostProperty(uint32_t uThreadIndex, uint32_t uPropertyId, uint32_t uValue, uint64_t uValue64)
{
    // Accepted without any effect, so neither the transform nor the window sees this property.
    if (uPropertyId == kPropertySidechainSelect)
        return kResultOK;
    // The transform gets the whole 64-bit value, whereas the window below gets only its low 32
    // bits: 0x100000002 arrives there as 2.
    if (m_pTransform->OnHostProperty(uThreadIndex, uPropertyId, uValue, static_cast<int64_t>(uValue64)))
        return kResultOK;
    // Only the UI side may reach the editor.
    if (uThreadIndex == 1 && m_pMainWindow &&
        m_pMainWindow->HandleHostRequest(static_cast<int32_t>(uPropertyId), static_cast<int32_t>(uValue),
                                         static_cast<int32_t>(uValue64)))
        return kResultOK;
    return kResultUnsupported;
}

// The sub-type decides which other fields of the record are read or written. Sub-types 0 and 1
// work together to list the elements: the count first, then one name and pointer per position.
int32_t Plugin::ConfigureCore(void* pRecord)
{
    const DSP::ElementMap& elements = GetDSPSet().GetElements();
    const uint32_t uCount = static_cast<uint32_t>(elements.size());
    switch (ReadField<uint32_t>(pRecord, kConfigSubType)) {
    case 0:
        WriteField<uint32_t>(pRecord, kConfigValueA, uCount);
        return kResultOK;
    case 1: {
        uint32_t uPosition = ReadField<uint32_t>(pRecord, kConfigValueB);
        // The caller hands back the count from sub-type 0, which exposes a set whose size has
        // changed since. With 3 elements, count 3 and positions 0 to 2 pass; count 2 or position 3
        // is refused.
        if (ReadField<uint32_t>(pRecord, kConfigValueA) != uCount || uPosition >= uCount)
            return kResultUnsupported;
        auto it = elements.begin();
        std::advance(it, uPosition);
        CopyTextToBuffer(reinterpret_cast<char*>(FieldAddress(pRecord, kConfigText)), it->first, kConfigTextSize);
        // The map keeps ownership, so the pointer is good only as long as the element stays in the
        // set.
        WriteField<DSP::Element*>(pRecord, kConfigElement, it->second.get());
        return kResultOK;
    }
    case 2:
        // TransformBase::Settle calls this observer around each element's reset; with a null one
        // it ignores the data and the flag.
        m_pTransform->SetSettleObserver(ReadField<DSP::TransformBase::SettleObserver>(pRecord, kConfigSettleObserver),
                                        ReadField<void*>(pRecord, kConfigSettleData),
                                        ReadField<int32_t>(pRecord, kConfigForceReset) != 0);
        return kResultOK;
    case 3:
        DrawingDiagnostics::SetHotDrawMode(ReadField<uint32_t>(pRecord, kConfigHotDraw));
        return kResultOK;
    case 4:
        DrawingDiagnostics::SetDrawingFlag(ReadField<int32_t>(pRecord, kConfigDrawingFlag) != 0);
        return kResultOK;
    case 5:
        DrawingDiagnostics::SetTextObserver(ReadField<DrawingDiagnostics::TextObserver>(pRecord, kConfigTextObserver),
                                            ReadField<void*>(pRecord, kConfigTextData), this);
        return kResultOK;
    default:
        return kResultUnsupported;
    }
}

void Plugin::NotifyHost(bool bThreadFlag, uint8_t uValue)
{
    SendNotification(bThreadFlag, uValue);
}

void Plugin::RequestRestart()
{
    SendRestartRequest();
}
