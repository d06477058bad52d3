/*
 * Offers the open views to assistive technology over the AT-SPI bus and signals changes of focus,
 * value, text and children. The first view starts a chain of asynchronous steps: ask the session
 * bus whether accessibility is on, get the bus address, connect, embed in the registry, then run.
 * The reply callbacks only record results, and the two dispatched handlers read them and move
 * m_state on. Signals and key offers go out only in State::kOn. A failure leads to State::kOff,
 * from which the next new view tries again.
 */
#include "ui/atspi/AtSpiExporter.h"

#include "base/TextCodec.h"
#include "ui/atspi/AtSpiNodeKinds.h"
#include "ui/atspi/AtSpiObjects.h"
#include "ui/atspi/AtSpiServerRoot.h"
#include "ui/atspi/AtSpiText.h"
#include "ui/core/Frame.h"
#include "ui/core/Window.h"
#include "ui/native/FrameView.h"
#include "ui/native/HostWindowBackend.h"
#include "ui/native/ModalInput.h"

#include <systemd/sd-bus.h>

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace UI {
namespace AtSpi {

namespace {

Exporter* s_pExporter = nullptr;

// The sink is a plain function without user data, so it reaches the exporter through s_pExporter,
// which Install sets before it registers this function.
void ForwardNotification(HVAccessibleNode& node, Native::AccessibleNotification kind)
{
    if (s_pExporter)
        s_pExporter->OnNotification(node, kind);
}

// The user data is the exporter given at registration. The result goes back to sd-bus, where 0
// means not handled, a positive number handled and a negative one an error.
int OnMessage(sd_bus_message* pMessage, void* pUserData, sd_bus_error*)
{
    return static_cast<Exporter*>(pUserData)->HandleMessage(pMessage);
}

// A node's path with the largest numbers: no object's is longer.
size_t LongestObjectPath()
{
    return Objects::ObjectPath(std::numeric_limits<Native::ViewId>::max(), UINT32_MAX, UINT32_MAX).size();
}

} // namespace

// The answers of the asynchronous steps: each only records what came.
struct Replies {
    static int Enabled(sd_bus_message* pMessage, void* pUserData, sd_bus_error*)
    {
        Exporter& exporter = *static_cast<Exporter*>(pUserData);
        // An int and not a bool, because sd-bus writes a "b" value as an int.
        int iEnabled = 0;
        if (sd_bus_message_is_method_error(pMessage, nullptr) ||
            sd_bus_message_read(pMessage, "v", "b", &iEnabled) < 0)
            iEnabled = 0;
        // m_iEnabled has three values: -1 while no answer has come, 0 for off and 1 for on. An
        // error reply counts as off, so a desktop without this service ends in State::kOff.
        exporter.m_iEnabled = iEnabled ? 1 : 0;
        if (iEnabled && sd_bus_call_method_async(exporter.m_pSession->Get(), nullptr, "org.a11y.Bus", "/org/a11y/bus",
                                                 "org.a11y.Bus", "GetAddress", &Replies::Address, &exporter, "") < 0)
            exporter.m_bFailed = true;
        return 1;
    }

    static int Address(sd_bus_message* pMessage, void* pUserData, sd_bus_error*)
    {
        Exporter& exporter = *static_cast<Exporter*>(pUserData);
        const char* pAddress = nullptr;
        // An empty address must count as a failure, since OnSessionDispatched takes an empty
        // m_sBusAddress to mean that the reply is still to come and would wait on.
        if (sd_bus_message_is_method_error(pMessage, nullptr) || sd_bus_message_read(pMessage, "s", &pAddress) < 0 ||
            !pAddress || !*pAddress)
            exporter.m_bFailed = true;
        else
            exporter.m_sBusAddress = pAddress;
        return 1;
    }

    static int Embedded(sd_bus_message* pMessage, void* pUserData, sd_bus_error*)
    {
        Exporter& exporter = *static_cast<Exporter*>(pUserData);
        const char* pName = nullptr;
        const char* pPath = nullptr;
        if (sd_bus_message_is_method_error(pMessage, nullptr) ||
            sd_bus_message_read(pMessage, "(so)", &pName, &pPath) < 0) {
            exporter.m_bFailed = true;
            return 1;
        }
        // Both strings belong to the message, so they are stored before the callback returns.
        // m_bEmbedded is what lets OnBusDispatched enter State::kOn.
        exporter.m_sDesktopName = pName;
        exporter.m_sDesktopPath = pPath;
        exporter.m_bEmbedded = true;
        return 1;
    }
};

void Install(const String& sApplicationName, const String& sVersion)
{
    // Only the first call counts; a later one changes nothing, even with another name or version.
    if (s_pExporter)
        return;
    // Kept for the process: it holds no bus while no view is open.
    s_pExporter = new Exporter(sApplicationName, sVersion);
    Native::SetAccessibilityExporter(s_pExporter);
    Native::SetAccessibleNotificationSink(&ForwardNotification);
}

Exporter::Exporter(const String& sApplicationName, const String& sVersion)
    : m_sName(sApplicationName), m_sVersion(sVersion)
{
}

Exporter::~Exporter()
{
    Stop(State::kIdle);
}

void Exporter::OnViewCreated(Native::HostWindowBackend* pHostWindow)
{
    // The view must be in the list before Start: with AT_SPI_BUS_ADDRESS set, Start runs straight
    // through to the loop in OnSessionDispatched that exports the listed views.
    m_vViews.push_back({pHostWindow, pHostWindow->GetViewId(), nullptr});
    switch (m_state) {
    case State::kIdle:
    case State::kOff:
        // The desktop may have switched accessibility on since.
        Start();
        break;
    case State::kConnecting:
    case State::kEmbedding:
    case State::kOn:
        Export(m_vViews.back());
        break;
    case State::kAsking:
        // Nothing to do yet: the view waits in the list until the bus is open and
        // OnSessionDispatched exports it.
        break;
    }
}

void Exporter::OnViewDestroyed(Native::HostWindowBackend* pHostWindow)
{
    auto it = std::find_if(m_vViews.begin(), m_vViews.end(),
                           [pHostWindow](const View& view) { return view.pHostWindow == pHostWindow; });
    if (it == m_vViews.end())
        return;
    // Index and paths are taken while the view is still whole. The signal below names the position
    // the view had, so closing the second of three views sends index 1, and Unexport clears the
    // root that knows the named paths.
    const int32_t iIndex = int32_t(it - m_vViews.begin());
    const std::string sPath = Objects::ViewPath(it->id);
    // The frame and every object named in it go with the view.
    std::vector<std::string> vGone = {sPath};
    if (it->pRoot) {
        const std::vector<std::string> vNamed = it->pRoot->GetNamedPaths();
        vGone.insert(vGone.end(), vNamed.begin(), vNamed.end());
    }
    Unexport(*it);
    m_vViews.erase(it);
    // The last view takes the connection with it, so no removal signals are sent. This also
    // guarantees that back() below has a view to return.
    if (m_vViews.empty()) {
        Stop(State::kIdle);
        return;
    }
    if (m_state != State::kOn)
        return;
    Objects::EmitChildrenChanged(*this, Objects::kRootPath, false, iIndex, sPath);
    OnObjectsGone(vGone);
    // The focus went with the window (an inline field, an open list, an
    // alert): the control that has it again is told, as a client would
    // otherwise stay on an object that is no more. The key view holds it,
    // else the view opened last.
    if (std::find(vGone.begin(), vGone.end(), m_sFocusPath) == vGone.end())
        return;
    // With the path cleared, the next OnFocusChanged sends no "focused" off for an object that is
    // already gone.
    m_sFocusPath.clear();
    auto key = std::find_if(m_vViews.begin(), m_vViews.end(),
                            [](const View& view) { return Native::GetBackend().IsKeyView(view.id); });
    View& focused = key != m_vViews.end() ? *key : m_vViews.back();
    if (focused.pRoot)
        focused.pRoot->AnnounceFocus();
}

void Exporter::Start()
{
    // Answers from an earlier attempt must go first: a leftover m_bFailed would stop the new
    // attempt at its first dispatch.
    m_iEnabled = -1;
    m_bFailed = false;
    m_bEmbedded = false;
    m_sBusAddress.clear();
    const char* pAddress = std::getenv("AT_SPI_BUS_ADDRESS");
    // A given address skips the question whether accessibility is on. m_iEnabled stays -1, which
    // OnSessionDispatched doesn't take for off, and m_pSession is null here, which it allows for.
    if (pAddress && *pAddress) {
        m_sBusAddress = pAddress;
        OnSessionDispatched();
        return;
    }
    m_pSession = BusConnection::OpenSession();
    if (!m_pSession) {
        m_state = State::kOff;
        return;
    }
    m_pSession->SetDispatchedHandler([this]() { OnSessionDispatched(); });
    if (sd_bus_call_method_async(m_pSession->Get(), nullptr, "org.a11y.Bus", "/org/a11y/bus",
                                 "org.freedesktop.DBus.Properties", "Get", &Replies::Enabled, this, "ss",
                                 "org.a11y.Status", "IsEnabled") < 0) {
        m_pSession.reset();
        m_state = State::kOff;
        return;
    }
    m_state = State::kAsking;
}

void Exporter::OnSessionDispatched()
{
    // Runs after each dispatch of the session bus, and directly from Start when the address is
    // known. Failure is tested before the empty address, as a failed request leaves the address
    // empty too and would look like waiting.
    if (m_bFailed || m_iEnabled == 0 || (m_pSession && m_pSession->IsClosed())) {
        Stop(State::kOff);
        return;
    }
    if (m_sBusAddress.empty())
        return;
    // The session bus has said all it had to say.
    m_pSession.reset();
    m_pBus = BusConnection::Open(m_sBusAddress);
    // The fallback serves every path under the prefix with one handler, so single nodes need no
    // registration. The cache path gets the same handler as an object of its own.
    if (!m_pBus || sd_bus_add_fallback(m_pBus->Get(), nullptr, Objects::kPathPrefix, &OnMessage, this) < 0 ||
        sd_bus_add_object(m_pBus->Get(), nullptr, Objects::kCachePath, &OnMessage, this) < 0) {
        Stop(State::kOff);
        return;
    }
    m_pBus->SetLongestPath(LongestObjectPath());
    m_pBus->SetDispatchedHandler([this]() { OnBusDispatched(); });
    m_state = State::kConnecting;
    // The roots answer from now on; the registry asks during the embedding.
    for (View& view : m_vViews)
        Export(view);
}

void Exporter::OnBusDispatched()
{
    if (!m_pBus || m_pBus->IsClosed() || m_bFailed) {
        Stop(State::kOff);
        return;
    }
    // The unique name is there only once the connection is ready, and the registry needs it with
    // the root path to call back. Moving to State::kEmbedding makes sure Embed is sent once per
    // connection.
    if (m_state == State::kConnecting && m_pBus->IsReady()) {
        const std::string sName = m_pBus->GetUniqueName();
        if (sd_bus_call_method_async(m_pBus->Get(), nullptr, "org.a11y.atspi.Registry", Objects::kRootPath,
                                     "org.a11y.atspi.Socket", "Embed", &Replies::Embedded, this, "(so)", sName.c_str(),
                                     Objects::kRootPath) < 0) {
            Stop(State::kOff);
            return;
        }
        m_state = State::kEmbedding;
    }
    // The reply to Embed arrives in a later dispatch, so this step normally runs on a later call
    // than the one above. Keys are listened to only from here on, and Stop takes the listener off
    // only in State::kOn to match.
    if (m_state == State::kEmbedding && m_bEmbedded) {
        m_state = State::kOn;
        Native::InputQueue::Main().SetKeyListener(this);
    }
}

void Exporter::Stop(State next)
{
    if (m_state == State::kOn)
        Native::InputQueue::Main().SetKeyListener(nullptr);
    // Roots are taken off while the bus still exists. The views stay in the list, so after
    // State::kOff a later Start exports them again together with the new one.
    for (View& view : m_vViews)
        Unexport(view);
    m_pBus.reset();
    m_pSession.reset();
    m_sFocusPath.clear();
    m_texts.clear();
    m_values.clear();
    m_state = next;
}

void Exporter::Export(View& view)
{
    Frame* pFrame = view.pHostWindow->GetFrame();
    // A view that has its root already is left alone, so exporting twice is harmless. One without
    // a Frame stays without a root.
    if (view.pRoot || !pFrame)
        return;
    std::unique_ptr<ServerRoot> pRoot(new ServerRoot(pFrame, this, view.id));
    // The Frame owns the root; the view keeps a plain pointer, taken before the move empties
    // pRoot. Unexport and OnRootGone clear it.
    view.pRoot = pRoot.get();
    pFrame->SetAccessibilityServer(std::move(pRoot));
    if (m_state != State::kOn)
        return;
    // The position in m_vViews is the child index under the root object: the third view is told as
    // index 2. Views exported before State::kOn get no such signal.
    Objects::EmitChildrenChanged(*this, Objects::kRootPath, true, int32_t(&view - m_vViews.data()),
                                 Objects::ViewPath(view.id));
    Objects::EmitViewAdded(*this, view);
}

void Exporter::Unexport(View& view)
{
    ServerRoot* pRoot = view.pRoot;
    if (!pRoot)
        return;
    // The view forgets the root first, so an OnRootGone arriving while the root goes finds no
    // view. The root must not be used after the Frame is given null below, as the Frame owns it.
    view.pRoot = nullptr;
    pRoot->Unexport();
    // The Frame makes the model's root again when something asks.
    pRoot->GetFrame()->SetAccessibilityServer(nullptr);
}

void Exporter::OnRootGone(ServerRoot* pRoot)
{
    if (View* pView = FindView(pRoot))
        pView->pRoot = nullptr;
}

Exporter::View* Exporter::FindView(const ServerRoot* pRoot)
{
    for (View& view : m_vViews)
        if (pRoot && view.pRoot == pRoot)
            return &view;
    return nullptr;
}

void Exporter::OnFocusChanged(ServerRoot& root, const Native::AccessibleValue& focus)
{
    if (m_state != State::kOn)
        return;
    std::string sPath;
    if (focus.GetKind() == Native::AccessibleValue::Kind::Node && focus.GetNode())
        sPath = Objects::NodePath(root, *focus.GetNode());
    else if (focus.GetKind() == Native::AccessibleValue::Kind::View)
        sPath = Objects::ViewPath(root.GetView());
    else
        return;
    // The same focus may be announced repeatedly, but it is signalled once. Other kinds of value,
    // or a Node value without a node, leave the last told focus as it is.
    if (sPath == m_sFocusPath)
        return;
    // What the text reads as it takes the focus is what its later changes
    // are told against.
    if (focus.GetKind() == Native::AccessibleValue::Kind::Node && HasText(*focus.GetNode()))
        m_texts[sPath] = SeeText(*focus.GetNode());
    if (!m_sFocusPath.empty())
        Objects::EmitStateChanged(*this, m_sFocusPath, "focused", false);
    m_sFocusPath = sPath;
    Objects::EmitStateChanged(*this, sPath, "focused", true);
    Objects::EmitFocus(*this, sPath);
}

void Exporter::OnNotification(HVAccessibleNode& node, Native::AccessibleNotification kind)
{
    // Views are matched by Frame, so the node needs a window. Kinds other than ValueChanged are
    // dropped here.
    if (m_state != State::kOn || kind != Native::AccessibleNotification::ValueChanged || !node.GetUIWindow())
        return;
    Frame* pFrame = node.GetUIWindow()->GetFrame();
    for (View& view : m_vViews) {
        if (view.pRoot && view.pRoot->GetFrame() == pFrame) {
            OnValueChanged(*view.pRoot, node);
            return;
        }
    }
}

void Exporter::OnValueChanged(ServerRoot& root, HVAccessibleNode& node)
{
    View* pView = FindView(&root);
    if (m_state != State::kOn || !pView || !Native::IsShownToUser(node.GetUIWindow()))
        return;
    const bool bValue = HasValue(node), bText = HasText(node), bChoice = HasSelection(node);
    if (!bValue && !bText && !bChoice)
        return;
    Native::HeldFrame held(pView->pHostWindow->GetFrame(), pView->pHostWindow->GetCodeToken());
    const std::string sPath = Objects::NodePath(root, node);
    // A control may say so more than once for one change (its own signal
    // and its parameter's): each value is told once.
    const std::string sValue = ValueText(node);
    auto it = m_values.find(sPath);
    // The first notification for a path always counts as new, and afterwards only a difference
    // from the last told value does: 0.5, 0.5, 0.6, 0.5 sends three signals, not four.
    const bool bNew = it == m_values.end() || it->second != sValue;
    if (bNew) {
        m_values[sPath] = sValue;
        Objects::EmitValueChanged(*this, root, node);
    }
    // Not tied to bNew, because the caret or the selection can move while the value stays the
    // same. SignalTextChanges makes its own comparison.
    if (bText)
        SignalTextChanges(root, node);
    if (bChoice && bNew) {
        // Children that came or went with the items are told before the
        // selection that names one of them.
        Objects::SignalChildrenChanges(*this, *pView->pHostWindow, root);
        Objects::EmitSelectionChanged(*this, sPath);
    }
}

Exporter::TextSeen Exporter::SeeText(HVAccessibleNode& node)
{
    TextSeen seen;
    seen.sText = NodeText(node);
    seen.iCaret = CaretOffset(node);
    // No selection is stored as 0 to 0, so two looks without one compare equal, while dropping a
    // selection from 2 to 5 shows as a change.
    if (!Selection(node, seen.iSelectionStart, seen.iSelectionEnd))
        seen.iSelectionStart = seen.iSelectionEnd = 0;
    return seen;
}

void Exporter::SignalTextChanges(ServerRoot& root, HVAccessibleNode& node)
{
    const std::string sPath = Objects::NodePath(root, node);
    const TextSeen now = SeeText(node);
    auto it = m_texts.find(sPath);
    // The first look at a text has nothing to compare with, so it is only remembered and sends no
    // signal.
    if (it == m_texts.end()) {
        m_texts.emplace(sPath, now);
        return;
    }
    // A copy, since the entry is overwritten on the next line. A replacement sends a deletion and
    // an insertion with the same start.
    const TextSeen before = it->second;
    it->second = now;
    // As toolkits tell it: what went, what came, then where the caret and
    // the selection are.
    const TextEdit edit = Difference(before.sText, now.sText);
    if (!edit.sDeleted.empty())
        Objects::EmitTextChanged(*this, sPath, false, edit.iStart, edit.sDeleted);
    if (!edit.sInserted.empty())
        Objects::EmitTextChanged(*this, sPath, true, edit.iStart, edit.sInserted);
    if (now.iCaret != before.iCaret)
        Objects::EmitCaretMoved(*this, sPath, now.iCaret);
    if (now.iSelectionStart != before.iSelectionStart || now.iSelectionEnd != before.iSelectionEnd)
        Objects::EmitTextSelectionChanged(*this, sPath);
}

bool Exporter::OfferKey(const Native::Event& key, Answer answer)
{
    // The result says only whether the question went out; the registry's verdict comes later
    // through answer.
    if (m_state != State::kOn || !m_pBus)
        return false;
    // What the key types, or else its name, as toolkits tell the registry;
    // a chord with Control types nothing.
    const uint16_t uCharacter = key.uCharacter;
    // Control characters, 0x7F, lone surrogate halves and 0xF700 to 0xF8FF, which lies in
    // Unicode's private use area, aren't text. Thus 0x61 is sent as "a", but with Control held, or
    // for 0x0D, the key's name goes out instead.
    const bool bText = uCharacter >= 0x20 && uCharacter != 0x7F && (uCharacter < 0xD800 || uCharacter > 0xDFFF) &&
                       (uCharacter < 0xF700 || uCharacter > 0xF8FF) && (key.uState & Native::kModControl) == 0;
    std::string sText = key.sKeyName;
    if (bText) {
        sText.clear();
        Util::TextCodec::EncodeUTF8(char32_t(uCharacter), sText);
    }
    // Stays null if the call can't be made, which the unref below accepts. The casts in the append
    // must fit the letters of "(uinnisb)", as a variadic call checks nothing. The timeout goes
    // from milliseconds to microseconds, widened to 64 bits before multiplying.
    sd_bus_message* pCall = nullptr;
    // The registry takes the event with 16-bit code and modifiers (as the
    // toolkits' bridges send it), whatever its introspection says.
    const bool bSent =
        sd_bus_message_new_method_call(m_pBus->Get(), &pCall, "org.a11y.atspi.Registry",
                                       "/org/a11y/atspi/registry/deviceeventcontroller",
                                       "org.a11y.atspi.DeviceEventController", "NotifyListenersSync") >= 0 &&
        sd_bus_message_append(pCall, "(uinnisb)", uint32_t(key.nKind == 0 ? 0 : 1), int32_t(key.uKeySym),
                              int16_t(key.uKeyCode), int16_t(key.uState), int32_t(key.uTimeMs), sText.c_str(),
                              int(bText)) >= 0 &&
        m_pBus->CallAsync(pCall, uint64_t(Native::InputQueue::kKeyAnswerTimeoutMs) * 1000,
                          [answer](sd_bus_message* pReply) {
                              // No reply, an error or an unreadable answer all count as not
                              // consumed.
                              int iConsumed = 0;
                              if (!pReply || sd_bus_message_is_method_error(pReply, nullptr) ||
                                  sd_bus_message_read(pReply, "b", &iConsumed) < 0)
                                  iConsumed = 0;
                              answer(iConsumed != 0);
                          });
    sd_bus_message_unref(pCall);
    return bSent;
}

int Exporter::HandleMessage(sd_bus_message* pMessage)
{
    return Objects::Handle(*this, pMessage);
}

void Exporter::OnObjectsGone(const std::vector<std::string>& vPaths)
{
    if (m_state != State::kOn)
        return;
    // Forgetting text and value means that an object which later gets the same path starts afresh
    // and isn't compared with the old one. m_sFocusPath is left alone; OnViewDestroyed sees to it
    // itself.
    for (const std::string& sPath : vPaths) {
        m_texts.erase(sPath);
        m_values.erase(sPath);
        Objects::EmitRemoved(*this, sPath);
    }
}

void Exporter::CheckChildren(ServerRoot& root)
{
    if (m_state != State::kOn)
        return;
    View* pView = FindView(&root);
    // A root that has been taken off its view is no longer found, so a late check for it does
    // nothing.
    if (!pView)
        return;
    Objects::SignalChildrenChanges(*this, *pView->pHostWindow, root);
}

} // namespace AtSpi
} // namespace UI
