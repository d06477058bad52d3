/*
 * Answers remote requests about the editor's windows by binding request names to handler
 * functions. Every handler casts the server's untyped pointers and runs CommonCheck before doing
 * its work; those that name a widget then resolve its path through FindWidget. The answer comes
 * from the window itself, from the registered main window or from fields read here, and failures
 * are reported as error text in the reply. The handlers share the main-window pointer and the
 * Canvas slot without a lock, so registration and handling belong on one thread.
 */
#include "devtools/AutomationRequests.h"

#include "devtools/TestAutomationServer.h"
#include "ui/core/Canvas.h"
#include "ui/core/Frame.h"
#include "ui/core/TestAutomation.h"
#include "ui/core/Text.h"
#include "ui/core/Window.h"
#include "ui/core/WindowFactory.h"
#include "ui/lists/ComboBox.h"

#include <vector>

namespace TestAutomation {

namespace {

// UI thread only, as the roots and the handlers are.
MainWindowTarget* g_pMainWindow = nullptr;
// Points at the owner's Canvas pointer, not at a Canvas, so a Canvas made, replaced or cleared
// later is seen without registering again. The pointer it refers to must outlive the handlers'
// use.
UI::Canvas* const* g_ppCanvas = nullptr;

UI::Canvas* Canvas()
{
    return g_ppCanvas ? *g_ppCanvas : nullptr;
}

// A null text becomes an empty string, so the callers need no null check of their own.
String ReadString(RPCRequest& request, const char* pKey)
{
    const char* pText = request.GetString(pKey);
    return String(pText ? pText : "");
}

// The server's records as the windows read and write them.
class RequestAdapter : public RequestReader {
public:
    explicit RequestAdapter(RPCRequest& request) : m_request(request) {}
    bool GetBoolean(const String& key) override { return m_request.GetBool(key.CString()); }
    float GetFloat(const String& key) override { return m_request.GetFloat(key.CString()); }
    String GetText(const String& key) override { return ReadString(m_request, key.CString()); }

private:
    RPCRequest& m_request;
};

// Like RequestAdapter, it holds only a reference and forwards each call. Both live on the
// handler's stack for a single GetAutomationInfo call, so a window must not keep them.
class ReplyAdapter : public ReplyWriter {
public:
    explicit ReplyAdapter(RPCReply& reply) : m_reply(reply) {}
    void AddInteger(int32_t nValue, const String& key) override { m_reply.SetInt(nValue, key.CString()); }
    void AddBoolean(bool bValue, const String& key) override { m_reply.SetBool(bValue, key.CString()); }
    void AddUnsigned(uint32_t uValue, const String& key) override { m_reply.SetUInt(uValue, key.CString()); }
    void AddFloat(float fValue, const String& key) override { m_reply.SetFloat(fValue, key.CString()); }
    void AddText(const String& value, const String& key) override
    {
        m_reply.SetString(value.CString(), key.CString());
    }

private:
    RPCReply& m_reply;
};

// The Canvas is tested first, so its message wins when both are absent. The result comes from the
// reply's error state, so an error set earlier also stops the handler.
bool CommonCheck(RPCReply& reply)
{
    if (!Canvas())
        reply.SetError("m_pCanvas is NULL");
    else if (!g_pMainWindow)
        reply.SetError("m_pAppMainWin is NULL");
    return !reply.HasError();
}

// False means either that no main window is registered or that it did not take the request; no
// error is set here for either case.
bool ForwardToMainWindow(const String& request, UI::Window* pWindow, RPCReply& reply)
{
    return g_pMainWindow && g_pMainWindow->HandleAutomationRequest(request, pWindow, reply);
}

// The names are shared by the whole search: a name found in a subtree
// where the search then fails stays used up.
UI::Window* FindInSubtree(UI::Window* pWindow, std::vector<String>& vNames)
{
    // Only the front name is compared, and windows between two matches may have any name. For
    // Panel|OK, a window Panel uses up the first name, and OK is then found at any depth below it.
    if (!vNames.empty() && pWindow->GetName() == vNames.front()) {
        vNames.erase(vNames.begin());
        if (vNames.empty())
            return pWindow;
    }
    for (unsigned u = 0; u < pWindow->GetChildCount(); ++u) {
        if (UI::Window* pChild = pWindow->GetChild(u))
            if (UI::Window* pFound = FindInSubtree(pChild, vNames))
                return pFound;
    }
    return nullptr;
}

// The reply always ends with an error: the one from CommonCheck or, when that passes, the fixed
// text below.
void HandleApp(void*, void*, void* pReply)
{
    RPCReply& reply = *static_cast<RPCReply*>(pReply);
    if (CommonCheck(reply))
        reply.SetError("No ApplicationMainWindow has been registered");
}

void HandleWindow(void* pRequest, void*, void* pReply)
{
    RPCRequest& request = *static_cast<RPCRequest*>(pRequest);
    RPCReply& reply = *static_cast<RPCReply*>(pReply);
    if (!CommonCheck(reply))
        return;
    // FindWidget sets the error itself when nothing matches, so there is no else branch.
    if (UI::Window* pWindow = FindWidget(ReadString(request, "widget"), Canvas(), reply)) {
        RequestAdapter arguments(request);
        ReplyAdapter adapter(reply);
        pWindow->GetAutomationInfo(ReadString(request, "request"), arguments, adapter);
    }
}

void HandlePlugin(void* pRequest, void*, void* pReply)
{
    RPCRequest& request = *static_cast<RPCRequest*>(pRequest);
    RPCReply& reply = *static_cast<RPCReply*>(pReply);
    // The main window may add its own fields to the same reply before Handled is written, because
    // the argument is evaluated first.
    if (CommonCheck(reply))
        reply.SetBool(ForwardToMainWindow(ReadString(request, "req"), nullptr, reply), "Handled");
}

// Turns the request into one text command for the main window: leftSide true with item Strings
// gives EnsureVisible:L:Strings. The forwarding result is not put in the reply.
void HandleDualListBox(void* pRequest, void*, void* pReply)
{
    RPCRequest& request = *static_cast<RPCRequest*>(pRequest);
    RPCReply& reply = *static_cast<RPCReply*>(pReply);
    if (!CommonCheck(reply))
        return;
    if (UI::Window* pWindow = FindWidget(ReadString(request, "widget"), Canvas(), reply))
        ForwardToMainWindow(String("EnsureVisible:%1:%2")
                                .Arg(request.GetBool("leftSide") ? "L" : "R")
                                .Arg(ReadString(request, "item")),
                            pWindow, reply);
}

void HandleConsole(void* pRequest, void*, void* pReply)
{
    RPCRequest& request = *static_cast<RPCRequest*>(pRequest);
    RPCReply& reply = *static_cast<RPCReply*>(pReply);
    if (!CommonCheck(reply))
        return;
    const String line = ReadString(request, "command");
    String failure;
    // CommonCheck has already ruled out a null main window. A false result means the command was
    // refused, while true with a non-empty failure text means it was accepted but reported a
    // problem.
    if (!g_pMainWindow->ExecuteAutomationConsoleCommand(line, failure))
        reply.SetError(String("Refused: \"%1\" is not run through test automation").Arg(line).CString());
    else if (!failure.IsEmpty())
        reply.SetError(failure.CString());
}

void HandleWidgetInfo(void* pRequest, void*, void* pReply)
{
    RPCRequest& request = *static_cast<RPCRequest*>(pRequest);
    RPCReply& reply = *static_cast<RPCReply*>(pReply);
    if (!CommonCheck(reply))
        return;
    UI::Window* pWindow = FindWidget(ReadString(request, "widget"), Canvas(), reply);
    if (!pWindow)
        return;
    const UI::Point screen = pWindow->GetFrame()->GetScreenPosition();
    const UI::Rect frameRect = pWindow->GetFrameRect();
    // The frame's screen position plus the window's offset within the frame: a frame at x = 100
    // and a window with left = 20 report 120.
    reply.SetInt(screen.x + frameRect.left, "x");
    reply.SetInt(screen.y + frameRect.top, "y");
    reply.SetInt(pWindow->GetWidth(), "width");
    reply.SetInt(pWindow->GetHeight(), "height");
    const checked_value<String> type = pWindow->GetFrame()->GetCanvas()->GetWindowFactory().GetTypeName(pWindow);
    // A window whose type the factory cannot name reports an empty class name and the rest of the
    // fields still follow.
    reply.SetString(type.IsValid() ? type.Get().CString() : "", "classname");
    reply.SetBool(pWindow->IsVisible(), "visible");
    reply.SetBool(pWindow->IsEnabled(), "enabled");
    reply.SetBool(pWindow->IsFocused(), "focus");
    // Windows that are neither a Text nor a ComboBox report just the common fields above.
    if (UI::Text* pText = dynamic_cast<UI::Text*>(pWindow)) {
        reply.SetString(pText->GetText().CString(), "text");
    } else if (UI::ComboBox* pCombo = dynamic_cast<UI::ComboBox*>(pWindow)) {
        reply.SetString(pCombo->GetLabelText().CString(), "label");
        const std::vector<String> vItems = pCombo->GetItems();
        for (const String& item : vItems)
            reply.SetString(item.CString(), "item");
        reply.SetString(pCombo->GetText().CString(), "caption");
        const checked_value<unsigned> selection = pCombo->GetSelection();
        // The index is checked against the list copied above, because a missing or outdated
        // selection must not read past its end.
        reply.SetString(selection.IsValid() && selection.Get() < vItems.size() ? vItems[selection.Get()].CString()
                                                                              : "<no item selected>",
                        "selectedItem");
        reply.SetInt(pCombo->GetLabelSpacing(), "labelSpacing");
    }
}

// Adds no fields of its own; the reply is either CommonCheck's error or left as it came.
void HandleMenuBar(void*, void*, void* pReply)
{
    CommonCheck(*static_cast<RPCReply*>(pReply));
}

void HandlePluginInfo(void*, void*, void* pReply)
{
    RPCReply& reply = *static_cast<RPCReply*>(pReply);
    if (!CommonCheck(reply))
        return;
    reply.SetInt(20120613, "CodeModDate");
    reply.SetString("scrall2", "CodeBranch");
    // Comes after the fixed fields, so the main window adds to a reply that already holds them.
    ForwardToMainWindow("GetPluginInfo", nullptr, reply);
}

} // namespace

// Keeps a plain pointer and takes no ownership, so the target must be replaced or cleared with
// null before it is destroyed. After null, CommonCheck answers requests with an error.
void RegisterMainWindow(MainWindowTarget* pMainWindow)
{
    g_pMainWindow = pMainWindow;
}

MainWindowTarget* GetRegisteredMainWindow()
{
    return g_pMainWindow;
}

UI::Window* FindWidget(const String& path, UI::Canvas* pCanvas, RPCReply& reply)
{
    std::vector<String> vNames = path.Split('|');
    // FindInSubtree succeeds only by using up the last name, so an empty list could never match. A
    // single empty name lets the first unnamed window be found.
    if (vNames.empty())
        vNames.push_back(String(""));
    UI::Window* pFound = nullptr;
    // Frames are searched in order with the same name list, so names used up in one frame stay
    // used up in the next, and the first full match ends the search.
    for (UI::Frame* pFrame : pCanvas->GetFrames()) {
        for (uint32_t u = 0; u < pFrame->GetTopLevelWindowCount() && !pFound; ++u)
            pFound = FindInSubtree(pFrame->GetTopLevelWindow(u), vNames);
        if (pFound)
            break;
    }
    if (!pFound) {
        reply.SetError("Widget not found");
        return nullptr;
    }
    String hierarchy = pFound->GetName();
    for (UI::Window* pAncestor = pFound->GetParent(); pAncestor; pAncestor = pAncestor->GetParent())
        hierarchy.Append(pAncestor->GetName() + "|");
    hierarchy.Append(String("[%1]").Arg(pFound->GetFrame()->GetName()));
    reply.SetString(hierarchy.CString(), "hierarchy");
    return pFound;
}

// Stores the slot before any handler is registered, so a handler never runs ahead of it. The names
// are the strings a client must send.
void RegisterRequestHandlers(RPCServer& server, UI::Canvas* const* ppCanvas)
{
    g_ppCanvas = ppCanvas;
    server.RegisterHandler("appAutomationRequest", &HandleApp);
    server.RegisterHandler("windowAutomationRequest", &HandleWindow);
    server.RegisterHandler("pluginAutomationRequest", &HandlePlugin);
    server.RegisterHandler("dualListBoxEnsureVis", &HandleDualListBox);
    server.RegisterHandler("executeConsoleCommand", &HandleConsole);
    server.RegisterHandler("getWidgetInfo", &HandleWidgetInfo);
    server.RegisterHandler("getMenuBarInfo", &HandleMenuBar);
    server.RegisterHandler("getPluginInfo", &HandlePluginInfo);
}

} // namespace TestAutomation
