/*
 * Runs the root of one plug-in editor: a frame inside a native host window, with a console, a
 * pulse and entry points for test automation. The constructor ties the host window's callbacks to
 * this object and the destructor unties them before it drops the frame. Open must follow
 * construction, because it calls virtual hooks of the derived window and starts the timer last.
 * From then on timer ticks arrive in PulseTick, the plug-in's events in OnCustomEvent and keys in
 * OnKeyMessage. The frame is not kept in a member but fetched through the host window, so its
 * users check for null.
 */
#include "product/ui/editor/MainPluginWindow.h"

#include "base/Time.h"
#include "dsp/framework/DSPSetImpl.h"
#include "plugin/HelpFile.h"
#include "plugin/Plugin.h"
#include "plugin/PluginDefinition.h"
#include "plugin/PluginFactory.h"
#include "product/ui/editor/DSPFrame.h"
#include "devtools/AutomationRequests.h"
#include "devtools/TestAutomationServer.h"
#include "ui/core/Canvas.h"
#include "ui/native/InlineEditor.h"
#include "ui/native/MessageBox.h"
#include "ui/native/PlatformSupport.h"
#include "ui/widgets/PulseOverlayTimer.h"

#include <sys/utsname.h>

#include <cerrno>
#include <cmath>

namespace UI {

namespace {

// The host application's name: the process's own.
String GetHostApplicationName()
{
    // glibc's short name of the running process, argv[0] after its last slash: "/usr/bin/host"
    // gives "host".
    return String(program_invocation_short_name);
}

String GetSystemVersionText()
{
    struct utsname name;
    // uname fills the struct only on success, so on failure the fixed name stands in and the
    // fields are not read.
    if (uname(&name) != 0)
        return String("Linux");
    return String("%1 %2").Arg(name.sysname).Arg(name.release);
}

} // namespace

MainPluginWindow::MainPluginWindow(Canvas* pCanvas, void* pParentView, const Point& position, Plugin* pPlugin,
                                   std::shared_ptr<MainPluginWindowNativeState>& pNativeState)
    : Object(String("Main Window")),
      m_pDefinition(GetPluginDefinition(pPlugin->GetName())),
      m_hParentView(pParentView),
      m_pPlugin(pPlugin)
{
    const int nWidth = m_pDefinition->GetEditorWidth();
    const int nHeight = m_pDefinition->GetEditorHeight();
    // Rect edges are inclusive: a width of 800 gives 0 to 799. The host window takes the frame
    // over in both branches below.
    DSPFrame* pFrame = new DSPFrame(pCanvas, position, pPlugin, String("MainPluginWindow Frame"),
                                    Rect(0, nWidth - 1, 0, nHeight - 1), this);

    // A host window left by an earlier root only changes its frame. Create is not called again, so
    // its parent and position stay as they were. The earlier root must already be destroyed,
    // because its destructor would otherwise remove the new frame and the handlers set below.
    if (pNativeState && pNativeState->m_pHostWindow) {
        m_pNativeState = pNativeState;
        m_pHostWindow = m_pNativeState->m_pHostWindow.get();
        m_pHostWindow->SetFrame(pFrame);
    } else {
        // Written through the reference, so the caller becomes a second owner and can pass the
        // same native window to the next root.
        pNativeState = std::make_shared<MainPluginWindowNativeState>();
        m_pNativeState = pNativeState;
        m_pNativeState->m_pHostWindow.reset(Native::CreateHostWindow(pCanvas, String("Main Window HostWindow"), pFrame,
                                                                     &pPlugin->GetPreferences()));
        m_pHostWindow = m_pNativeState->m_pHostWindow.get();
        // Inclusive edges again, now offset by the position: x = 10 and a width of 800 give 10 to
        // 809.
        const Rect rect(position.x, position.x + nWidth - 1, position.y, position.y + nHeight - 1);
        m_pHostWindow->Create(nullptr, pParentView, String("%1 HostWindow").Arg(m_pDefinition->GetShortName()), rect,
                              false, true, Native::HostWindowStyle(), pParentView == nullptr);
    }

    // Needed for a reused window too, since the former root's destructor cleared these handlers.
    m_pHostWindow->SetUpdateCallback(&MainPluginWindow::OnPulseTimer, this);
    m_pHostWindow->SetKeyboardHandlers(this, this);
    m_pHostWindow->SetMinWidth(m_pDefinition->GetMinEditorWidth());
    m_pHostWindow->SetMinHeight(m_pDefinition->GetMinEditorHeight());
    m_pHostWindow->SetMaxWidth(m_pDefinition->GetMaxEditorWidth());
    m_pHostWindow->SetMaxHeight(m_pDefinition->GetMaxEditorHeight());
    pCanvas->m_pMainFrame = pFrame;
    m_pPulseTimer = new PulseOverlayTimer(pFrame, nullptr, String("MainPluginWindow Pulse Overlay Timer"));
    m_pHostWindow->SetCustomEventHandler(&MainPluginWindow::OnHostCustomEvent, this,
                                         {PluginMainWindow::kEditorEventId});
    pPlugin->GetDSPSet().UpdateUIFromProcessing();
    TestAutomation::RegisterMainWindow(this);
    // Made last, when the frame and host window that its delegate calls reach are in place.
    m_pConsole.reset(new ConsoleCommand::Manager(*this));
}

MainPluginWindow::~MainPluginWindow()
{
    // Its design panel works on the frame's design mode: it goes first.
    m_pConsole.reset();
    if (m_pHostWindow) {
        // The native state may have another owner, so the host window can outlive this object. Its
        // callbacks carry a pointer to this object and have to go first.
        m_pHostWindow->SetCustomEventHandler(nullptr, nullptr, {});
        m_pHostWindow->SetKeyboardHandlers(nullptr, nullptr);
        m_pHostWindow->SetUpdateCallback(nullptr, nullptr);
        Canvas* pCanvas = m_pHostWindow->GetCanvas();
        // The canvas may already name another root's frame, which must stay. The comparison needs
        // the old frame still attached, so it comes before SetFrame(nullptr).
        if (pCanvas && pCanvas->m_pMainFrame == m_pHostWindow->GetFrame())
            pCanvas->m_pMainFrame = nullptr;
        // The frame, and with it every window of the editor.
        m_pHostWindow->SetFrame(nullptr);
    }
    // One root is registered at a time; any closing empties the slot, so
    // that no pointer outlives its root.
    TestAutomation::RegisterMainWindow(nullptr);
    // The last owner of the native state destroys the host window.
    m_pNativeState.reset();
}

void MainPluginWindow::Open()
{
    // The windows must exist before the listeners of m_FrameBuilt and the refresh can work on
    // them. IsOpening stays true through all three steps, so hooks can tell the first refresh from
    // later ones.
    BuildFrame();
    m_FrameBuilt();
    RefreshFromParameters();
    m_bOpening = false;
    if (Frame* pFrame = GetFrame()) {
        pFrame->SetPaintingEnabled(true);
        pFrame->Invalidate(pFrame->GetRect(), false);
    }
    // This interval sets how often PulseTick runs, not how often OnPulse does. If an override
    // returns 10, OnPulse still waits for 33 ms to pass and comes on about every fourth tick.
    m_pHostWindow->StartUpdateTimer(static_cast<uint32_t>(GetPulseInterval()));
}

void MainPluginWindow::SetHostWindowTag(int32_t nTag, bool bFlag)
{
    if (!m_pHostWindow)
        return;
    m_nHostWindowTag = nTag;
    m_pHostWindow->SetHostWindowNumber(static_cast<uint32_t>(nTag), bFlag);
}

void* MainPluginWindow::GetNativeView() const
{
    return m_pHostWindow ? m_pHostWindow->GetNativeView() : nullptr;
}

void MainPluginWindow::InvalidateEditor()
{
    if (Frame* pFrame = GetFrame())
        pFrame->Invalidate(pFrame->GetRect(), false);
}

bool MainPluginWindow::InjectKey(int32_t iKind, int32_t iKey, int32_t iCharacter, int32_t iFlags, int32_t iRepeat)
{
    Frame* pFrame = GetFrame();
    // The character is cut to its low 8 bits, so 0x141 arrives as 0x41.
    return pFrame && pFrame->OnKeyEvent(iKind, iKey, static_cast<int8_t>(iCharacter), static_cast<uint32_t>(iFlags),
                                        iRepeat != 0);
}

bool MainPluginWindow::InjectMouse(int32_t iKind, int32_t iX, int32_t iY, bool bCurrentPointer, int32_t iFlags,
                                   int32_t iWheelDelta)
{
    Frame* pFrame = GetFrame();
    if (!pFrame)
        return false;
    Point point(iX, iY);
    // The real pointer replaces iX and iY altogether. With the pointer at (30, 40) in a frame
    // placed at (0, 20), the event is sent at (30, 60).
    if (bCurrentPointer) {
        // The frame answers its own coordinates; the entry takes the view's.
        const Point framePoint = pFrame->GetMousePosition();
        point = Point(framePoint.x + pFrame->GetPosition().x, framePoint.y + pFrame->GetPosition().y);
    }
    return pFrame->OnMouseEvent(iKind, point, static_cast<uint32_t>(iFlags), iWheelDelta);
}

bool MainPluginWindow::Handle(int nPhase, int nKind, uint32_t uKey, int8_t nCharacter, uint32_t uModifiers,
                              bool bRepeat, bool& bSuppress)
{
    return HandleKeyMessage(nPhase, nKind, uKey, nCharacter, uModifiers, bRepeat, bSuppress);
}

bool MainPluginWindow::HandleKeyMessage(int nStage, int nKind, uint32_t uKey, int8_t nCharacter, uint32_t uModifiers,
                                        bool bRepeat, bool& bPassThrough)
{
    // A derived window can override HandleKeyMessage to act around the hook, or just fill
    // OnKeyMessage; Handle reaches both.
    return OnKeyMessage(nStage, nKind, uKey, nCharacter, uModifiers, bRepeat, bPassThrough);
}

void MainPluginWindow::ExecuteConsoleCommand(const String& line)
{
    m_pConsole->Execute(line);
}

namespace {

// The root's answers written into the server's reply.
class RPCReplyAdapter : public MainPluginWindow::AutomationReply {
public:
    explicit RPCReplyAdapter(TestAutomation::RPCReply& reply) : m_reply(reply) {}
    void SetUnsigned(uint32_t uValue, const char* pKey) override { m_reply.SetUInt(uValue, pKey); }
    void SetText(const char* pValue, const char* pKey) override { m_reply.SetString(pValue, pKey); }
    // The key comes first here but last in the reply, and the value is narrowed from double to
    // float.
    void SetFloat(const char* pKey, double dValue) override { m_reply.SetFloat(static_cast<float>(dValue), pKey); }

private:
    TestAutomation::RPCReply& m_reply;
};

} // namespace

bool MainPluginWindow::HandleAutomationRequest(const String& request, Window*, TestAutomation::RPCReply& reply)
{
    // The adapter lives on the stack and holds a reference, so an override of the other overload
    // must not keep it after returning. That call is virtual, which lets the product's window
    // answer further requests here.
    RPCReplyAdapter adapter(reply);
    return HandleAutomationRequest(request, adapter);
}

bool MainPluginWindow::ExecuteAutomationConsoleCommand(const String& line, String& error)
{
    // False means the line was refused and error is untouched. True says only that the line was
    // run, not that it succeeded.
    if (!m_pConsole->IsAutomationSafe(line))
        return false;
    m_pConsole->Execute(line, &error);
    return true;
}

bool MainPluginWindow::HandleAutomationRequest(const String& request, AutomationReply& reply)
{
    // Exact: the same word in other letter case is another request.
    if (request != "GetPluginInfo")
        return false;
    reply.SetUnsigned(static_cast<uint32_t>(m_pDefinition->GetBuildNumber()), "BuildNumber");
    reply.SetText(m_pDefinition->GetFullName().CString(), "FullName");
    reply.SetText(m_pDefinition->GetShortName().CString(), "ShortName");
    reply.SetUnsigned(static_cast<uint32_t>(m_pDefinition->GetVersionNumber()), "VersionNumber");
    reply.SetFloat("DSP seconds", static_cast<double>(m_pPlugin->QueryHostValueA()));
    reply.SetFloat("UI seconds", static_cast<double>(m_pPlugin->QueryHostValueB()));
    return true;
}

DSPFrame* MainPluginWindow::GetFrame()
{
    // Also null when the host window holds a Frame that is not a DSPFrame.
    return m_pHostWindow ? dynamic_cast<DSPFrame*>(m_pHostWindow->GetFrame()) : nullptr;
}

Util::ConfigFile* MainPluginWindow::GetSettings()
{
    return &m_pPlugin->GetPreferences();
}

void MainPluginWindow::SetResourceFolder(const checked_value<FolderPath>& folder)
{
    m_pPlugin->SetResourceOverrideFolder(folder.m_bValid ? folder.m_val.ToString() : String());
}

// Gives three lines, each ended by a newline: product and version, host, then system.
String MainPluginWindow::GetVersionInfo()
{
    String text = String("%1%2 %3\n")
                      .Arg(m_pDefinition->GetShortName())
                      .Arg(" Advanced")
                      .Arg(m_pPlugin->GetVersionString(false));
    text.Append(String("%1%2 %3\n")
                    .Arg(GetHostApplicationName())
                    .Arg(m_pPlugin->GetHostFormat() == 0 ? " SA Hook" : "")
                    // A Linux host carries no version record the plug-in could read.
                    .Arg(String()));
    text.Append(String("%1\n").Arg(GetSystemVersionText()));
    return text;
}

DSP::DSPSetImpl* MainPluginWindow::GetDSPSet()
{
    return &m_pPlugin->GetDSPSet();
}

DSP::ParamSetImpl* MainPluginWindow::GetParamSet()
{
    return &m_pPlugin->GetParamSet();
}

Point MainPluginWindow::GetFramePosition() const
{
    Frame* pFrame = m_pHostWindow ? m_pHostWindow->GetFrame() : nullptr;
    return pFrame ? pFrame->GetPosition() : Point(0, 0);
}

void MainPluginWindow::SetFramePosition(const Point& position)
{
    if (Frame* pFrame = GetFrame())
        pFrame->SetPosition(position);
}

void MainPluginWindow::SetEditorSize(const Point& size)
{
    if (!m_pHostWindow)
        return;
    const Rect rect = m_pHostWindow->GetRect();
    // The last two arguments are a width and a height, not the inclusive right and bottom edges a
    // Rect holds. The hook below runs after the window has its new rectangle.
    m_pHostWindow->SetRect(rect.left, rect.top, size.x, size.y);
    OnEditorResized(size);
}

Point MainPluginWindow::GetDefaultEditorSize() const
{
    return Point(m_pDefinition->GetEditorWidth(), m_pDefinition->GetEditorHeight());
}

void* MainPluginWindow::OnHostCustomEvent(void* pContext, uint32_t uEventId, void* pData)
{
    if (uEventId != kEditorEventId)
        return nullptr;
    MainPluginWindow* pThis = static_cast<MainPluginWindow*>(pContext);
    // An event without data stands for a plain refresh, the same as code 0.
    if (pData == nullptr) {
        pThis->OnCustomEvent(0, nullptr);
        return nullptr;
    }
    PostedEditorEvent* pEvent = static_cast<PostedEditorEvent*>(pData);
    // The posted event belongs to this handler and must come from new. Code and data are copied
    // out and the event is deleted before the dispatch, so it is freed whatever the hook does. The
    // data pointer itself is just handed on.
    const int nCode = pEvent->m_nCode;
    void* pEventData = pEvent->m_pData;
    delete pEvent;
    pThis->OnCustomEvent(nCode, pEventData);
    return nullptr;
}

void MainPluginWindow::OnCustomEvent(int nCode, void* pData)
{
    if (nCode == 0) {
        // The pending mark is cleared before the refresh, so that one set while the refresh runs
        // is not wiped afterwards.
        m_pPlugin->ClearEditorRefreshPending();
        RefreshFromParameters();
    } else if (nCode > 3) {
        OnUnhandledCustomEvent(nCode, pData);
    }
}

void MainPluginWindow::SetHelpTopics(uint32_t uCount, const Util::HelpContextEntry* pTopics)
{
    // Only the pointer is kept, so the table must outlive this window or be replaced first. Until
    // one is set, OpenHelp does nothing.
    m_nHelpTopicCount = uCount;
    m_pHelpTopics = pTopics;
}

void MainPluginWindow::OpenHelp(int nTopic)
{
    if (m_pHelpTopics == nullptr)
        return;
    const String sLanguage = PluginHelp::GetLanguageCode(m_pPlugin->GetPreferences());
    // The lambda captures this view by value and not the window object, so showing a message does
    // not touch any member.
    void* pView = GetNativeView();
    PluginHelp::OpenHelp(PluginHelp::GetHelpFilePath(*m_pDefinition, sLanguage), m_pDefinition->GetFullName(), pView,
                         checked_value<int>(nTopic), m_nHelpTopicCount, m_pHelpTopics,
                         [pView](const String& sTitle, const String& sText) {
                             Native::Dialog::ShowMessage(pView, sTitle, sText, false, 0);
                         });
}

void MainPluginWindow::SetWindowOpacity(float fPercent)
{
    // On these two formats the stored opacity keeps its former value as well.
    const uint32_t uFormat = m_pPlugin->GetHostFormat();
    if (uFormat == kHostFormatRTAS || uFormat == kHostFormatAS)
        return;
    // 50 percent gives 127.5, which std::round takes away from zero to 128. The range is tested on
    // the double, because converting an out-of-range value to uint8_t is undefined.
    const double dAlpha = std::round(static_cast<double>(fPercent) / 100.0 * 255.0);
    // NaN, negative and above-full values all give a fully opaque window.
    const uint8_t uAlpha = (dAlpha >= 0.0 && dAlpha <= 255.0) ? static_cast<uint8_t>(dAlpha) : 255;
    if (uAlpha == m_uOpacity)
        return;
    if (void* pView = GetNativeView())
        Native::SetWindowAlpha(pView, uAlpha);
    m_uOpacity = uAlpha;
}

void MainPluginWindow::OpenConsole()
{
    Frame* pFrame = GetFrame();
    if (!pFrame)
        return;
    String text;
    // Near the frame's top-left corner, where the gesture was made.
    if (Native::RunInlineTextEditor(pFrame, Point(100, 10), text, checked_value<int>(150), std::vector<char>(), false,
                                    0))
        m_pConsole->Execute(text);
}

void MainPluginWindow::OnPulseTimer(void* pContext)
{
    // The cast must name the type whose pointer was registered: with several base classes, a base
    // pointer may hold another address.
    static_cast<MainPluginWindow*>(pContext)->PulseTick();
}

void MainPluginWindow::PulseTick()
{
    // While a reopen is pending, neither the queued commands nor the pulse run on this editor.
    // Otherwise commands are pumped on each tick, outside the 33 ms limit below.
    if (m_pPlugin->IsEditorReopenPending())
        return;
    m_pPlugin->GetDSPSet().PumpUICommands();
    const uint32_t uNow = static_cast<uint32_t>(Util::Time::GetMilliseconds());
    // Unsigned, so the clock's 32-bit wrap does not stop the pulse.
    if (uNow - m_uLastPulseTime >= kPulsePeriodMs) {
        // Set to the present time rather than moved on by 33, so missed pulses are not made up: a
        // stall of 200 ms is followed by one pulse, not six. It is stored before the hook runs, so
        // the hook's own time counts towards the next period.
        m_uLastPulseTime = uNow;
        OnPulse();
    }
}

} // namespace UI
