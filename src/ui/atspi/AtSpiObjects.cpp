/*
 * Answers the method calls that AT-SPI clients send to the editor's objects, and sends the signals
 * that tell them of changes. Handle turns the object path into a Target, holds the view's frame,
 * and lets a short-lived Call pick the answer by interface and member. A result of 1 means
 * handled, 0 leaves the call to sd-bus, and a negative one is an error. Whenever children are
 * listed or counted for a client, ChildPaths notes the list in the ServerRoot;
 * SignalChildrenChanges later compares those notes with the tree and signals the difference. Paths
 * are written by ViewPath and ObjectPath and read back by ParsePath, so the three must agree.
 */
#include "ui/atspi/AtSpiObjects.h"

#include "platform/RunLoop.h"
#include "ui/atspi/AtSpiExporter.h"
#include "ui/atspi/AtSpiNodeKinds.h"
#include "ui/atspi/AtSpiServerRoot.h"
#include "ui/atspi/AtSpiText.h"
#include "ui/core/Frame.h"
#include "ui/core/Window.h"
#include "ui/native/AccessibleControlNodes.h"
#include "ui/native/FrameView.h"
#include "ui/native/HostWindowBackend.h"
#include "ui/native/ModalInput.h"

#include <systemd/sd-bus.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <set>
#include <vector>

namespace UI {
namespace AtSpi {

using Native::AccessibleNodeList;
using Native::AccessibleNodePtr;
using Native::AccessibleValue;
namespace Name = Native::AccessibleName;

// What a Call needs from the exporter. The names are copies, but the views and the application id
// are pointers to the exporter's own members, so a client that sets the id writes straight
// through. A context must not outlive its exporter.
struct Objects::Context {
    std::string sUnique;
    std::string sName;
    std::string sVersion;
    std::vector<Exporter::View>* pViews;
    std::string sDesktopName;
    std::string sDesktopPath;
    int32_t* pApplicationId;
};

namespace {

using Context = Objects::Context;

// With an empty bus name, this path is the null reference: the answer for no child, no parent or
// nothing at a point.
constexpr const char* kNullPath = "/org/a11y/atspi/null";
constexpr const char* kAccessible = "org.a11y.atspi.Accessible";
constexpr const char* kApplication = "org.a11y.atspi.Application";
constexpr const char* kComponent = "org.a11y.atspi.Component";
constexpr const char* kAction = "org.a11y.atspi.Action";
constexpr const char* kValue = "org.a11y.atspi.Value";
constexpr const char* kText = "org.a11y.atspi.Text";
constexpr const char* kSelection = "org.a11y.atspi.Selection";
constexpr const char* kCache = "org.a11y.atspi.Cache";
// One entry of the cache: the object, its application and its parent, its
// index there and its child count, interfaces, name, role, description and
// states.
constexpr const char* kCacheItem = "(so)(so)(so)iiassusau";
constexpr const char* kProperties = "org.freedesktop.DBus.Properties";
constexpr const char* kEventObject = "org.a11y.atspi.Event.Object";
constexpr const char* kUnknownObject = "org.freedesktop.DBus.Error.UnknownObject";
constexpr const char* kInvalidArgs = "org.freedesktop.DBus.Error.InvalidArgs";
constexpr const char* kAccessDenied = "org.freedesktop.DBus.Error.AccessDenied";

// Whether a client sees the node's object: its window lives and is shown.
// The objects of a hidden window (a closed tool window, a panel not shown)
// are gone to clients until it shows again.
bool IsLive(const HVAccessibleNode* pNode)
{
    // A node without an object counts as not live, so callers may pass the result of a failed
    // lookup as it is.
    return pNode && Native::IsShownToUser(pNode->GetUIWindow());
}

// The one rule of every call that acts on an object for the user (an
// action, a focus request, a value): it acts only while the user's input
// would reach the object's window, asked at the moment it would act. Null
// when it may; else why not.
const char* Refusal(const HVAccessibleNode& node)
{
    switch (Native::GetInputRefusal(node.GetUIWindow())) {
    case Native::InputRefusal::kNone:
        return nullptr;
    case Native::InputRefusal::kNotShown:
        return "the control is not shown";
    case Native::InputRefusal::kDisabled:
        return "the control is disabled";
    // Leaves the switch for the last return, which also answers for any value without a case of
    // its own.
    case Native::InputRefusal::kHeld:
        break;
    }
    return "a modal dialog or menu holds the input";
}

// How a call of each kind is answered when the rule refuses it.
enum class CallKind {
    // A property Set: success, the value left as it was and readable, as
    // toolkits answer it; libatspi cannot take an error to a Set, and ends
    // its client on one.
    kSet,
    // A request that answers whether it was done (a focus request): false.
    kRequest,
    // An action: an error that says why, which a client reports.
    kAction,
};

// The reason reaches the client for an action alone; a refused Set looks like one that worked, and
// a refused request says false. The result follows sd-bus's rule for handlers: 1 when the reply
// went out, else the negative error.
int Refuse(sd_bus_message* pMessage, CallKind kind, const char* pWhy)
{
    int iResult = 0;
    switch (kind) {
    case CallKind::kSet:
        iResult = sd_bus_reply_method_return(pMessage, "");
        break;
    case CallKind::kRequest:
        iResult = sd_bus_reply_method_return(pMessage, "b", 0);
        break;
    case CallKind::kAction:
        iResult = sd_bus_reply_method_errorf(pMessage, kAccessDenied, "%s", pWhy);
        break;
    }
    return iResult < 0 ? iResult : 1;
}

// Component coordinates.
enum CoordType : uint32_t { kCoordScreen = 0, kCoordWindow = 1, kCoordParent = 2 };
// Component layers.
constexpr uint32_t kLayerWidget = 3;
constexpr uint32_t kLayerWindow = 7;

// What an object path stands for.
struct Target {
    // A default Target is the application root, with no view and no node. The view pointer goes
    // into the exporter's list of views, so a Target holds only as long as that list is not
    // changed.
    enum Type { kRoot, kView, kNode } type = kRoot;
    Exporter::View* pView = nullptr;
    int32_t iViewIndex = -1;
    AccessibleNodePtr pNode;
    // The node's window number and item; 0 and 0 for a view.
    uint32_t uKey = 0;
    // With window number and item both 0, a view has object id 0. That is the key under which its
    // children are noted in the root, so no other object may use it.
    uint32_t uItem = 0;
};

// A decimal number as this side writes it: digits only, no leading zero,
// at most uMax.
bool ParseNumber(const char*& p, uint64_t uMax, uint64_t& uValue)
{
    // The pointer moves past the digits that were read, so the caller goes on at the next
    // separator. After a failure neither it nor the value means anything.
    if (*p < '0' || *p > '9')
        return false;
    uValue = 0;
    if (*p == '0') {
        ++p;
        // A lone zero is a number, but a digit after it would be a second spelling: "0" passes and
        // "07" does not.
        return *p < '0' || *p > '9';
    }
    for (; *p >= '0' && *p <= '9'; ++p) {
        const uint64_t uDigit = uint64_t(*p - '0');
        // Checked before multiplying, so the value cannot overflow. With a limit of 4294967295 and
        // 429496729 read so far, a 5 still fits, while a 6 compares against 429496728 and is
        // refused.
        if (uValue > (uMax - uDigit) / 10)
            return false;
        uValue = uValue * 10 + uDigit;
    }
    return true;
}

// Failing a call: the reply goes out, the handler reports it handled.
int ReplyError(sd_bus_message* pMessage, const char* pName, const char* pText)
{
    // The result of the send is not passed on: the call counts as handled even when the error
    // could not go out.
    sd_bus_reply_method_errorf(pMessage, pName, "%s", pText);
    return 1;
}

// A call that would move what is the user's own (the caret, a selection,
// a choice): answered false once its arguments are of its types; 0 when the
// member is none of them.
struct RefusedCall {
    const char* pMember;
    const char* pTypes;
};

template <size_t N>
int RefuseIfListed(sd_bus_message* pMessage, const std::string& sMember, const RefusedCall (&refused)[N])
{
    for (const RefusedCall& entry : refused) {
        if (sMember != entry.pMember)
            continue;
        // Anything but a clear match, a failed check included, counts as wrong arguments. The
        // client then learns that the call itself was malformed, not that it was refused.
        if (sd_bus_message_has_signature(pMessage, entry.pTypes) <= 0)
            return ReplyError(pMessage, kInvalidArgs, "the arguments are not of the call's types");
        const int iResult = sd_bus_reply_method_return(pMessage, "b", 0);
        return iResult < 0 ? iResult : 1;
    }
    return 0;
}

// One call on one object.
class Call {
public:
    // Keeps references, so the context and the target must outlive the object; it is made for one
    // call and dropped. The message may be null when nothing but AppendItem is used, since that
    // writes to the message it is given.
    Call(Context& context, Target& target, sd_bus_message* pMessage)
        : m_context(context), m_target(target), m_pMessage(pMessage)
    {
    }

    // Sends the reply itself and returns 1, returns 0 for a member or interface it does not know,
    // or a negative error.
    int Run();
    // Appends the object (a view or a node) as the cache lists it, and
    // counts its children as told to the client.
    int AppendItem(sd_bus_message* pMessage);

private:
    // The pieces of a reply.
    std::string PathOf(HVAccessibleNode& node) { return Objects::NodePath(*m_target.pView->pRoot, node); }
    // An empty path becomes the null reference, so ParentPath can return an empty string for no
    // parent. Any other path is paired with this process's own bus name, which is why the desktop,
    // an object of another process, does not go through here.
    int AppendReference(sd_bus_message* pReply, const std::string& sPath)
    {
        if (sPath.empty() || sPath == kNullPath)
            return sd_bus_message_append(pReply, "(so)", "", kNullPath);
        return sd_bus_message_append(pReply, "(so)", m_context.sUnique.c_str(), sPath.c_str());
    }
    std::vector<std::string> ChildPaths();
    std::string ParentPath();
    int32_t IndexInParent();
    std::vector<const char*> Interfaces();
    bool Implements(const char* pInterface);
    Role RoleOfTarget();
    void States(uint32_t (&words)[2]);
    Native::ViewRect Extents();
    // The origin a coordinate type measures from, in screen coordinates.
    Native::ViewRect Origin(uint32_t uCoordType);
    // A client's point as a screen point inside this object; false outside.
    bool ScreenPoint(int32_t x, int32_t y, uint32_t uCoordType, Point& screenPoint);
    std::string AccessibleAt(int32_t x, int32_t y, uint32_t uCoordType);

    // Nothing checks the arguments against the types, so they must match exactly: an int for "b",
    // a double for "d", a C string for "s". An array takes its element count first.
    int Reply(const char* pTypes, ...);
    int Accessible(const char* pMember);
    int Component(const char* pMember);
    int Action(const char* pMember);
    int TextCall(const char* pMember);
    int SelectionCall(const char* pMember);
    // The paths of the object's selected children.
    std::vector<std::string> SelectedPaths();
    int Properties(const char* pMember);
    // Appends the property inside a variant; false for one the object lacks.
    bool AppendProperty(sd_bus_message* pReply, const std::string& sInterface, const std::string& sProperty,
                        bool bVariant);
    // Sets what may be set; null when the value was taken, else why not.
    const char* SetProperty(const std::string& sInterface, const std::string& sProperty);

    Context& m_context;
    Target& m_target;
    sd_bus_message* m_pMessage;
};

// A reply of one array of the type, its elements appended by the function.
template <typename Fill>
int ReplyArray(sd_bus_message* pCall, const char* pElementType, Fill fill)
{
    sd_bus_message* pReply = nullptr;
    int iResult = sd_bus_message_new_method_return(pCall, &pReply);
    if (iResult >= 0)
        iResult = sd_bus_message_open_container(pReply, 'a', pElementType);
    // The function reads nodes and may throw. The unfinished reply is released before the
    // exception goes on to the handler that turns it into an error reply.
    try {
        if (iResult >= 0)
            iResult = fill(pReply);
    } catch (...) {
        sd_bus_message_unref(pReply);
        throw;
    }
    if (iResult >= 0)
        iResult = sd_bus_message_close_container(pReply);
    // Without a bus given, sd-bus sends on the one the message belongs to. Sending takes its own
    // reference, so ours is released below whether it worked or not.
    if (iResult >= 0)
        iResult = sd_bus_send(nullptr, pReply, nullptr);
    sd_bus_message_unref(pReply);
    return iResult < 0 ? iResult : 1;
}

// The same of uCount elements, each appended by the function.
template <typename Append>
int ReplyArray(sd_bus_message* pCall, const char* pElementType, size_t uCount, Append append)
{
    return ReplyArray(pCall, pElementType, [&](sd_bus_message* pReply) {
        int iResult = 0;
        // Stops at the first element that fails; the reply is then released without being sent.
        for (size_t u = 0; iResult >= 0 && u < uCount; ++u)
            iResult = append(pReply, u);
        return iResult;
    });
}

// Builds and sends a whole reply in one go, for answers whose shape is known beforehand. Lists
// whose length varies go through ReplyArray.
int Call::Reply(const char* pTypes, ...)
{
    sd_bus_message* pReply = nullptr;
    int iResult = sd_bus_message_new_method_return(m_pMessage, &pReply);
    if (iResult >= 0) {
        va_list args;
        va_start(args, pTypes);
        iResult = sd_bus_message_appendv(pReply, pTypes, args);
        va_end(args);
    }
    if (iResult >= 0)
        iResult = sd_bus_send(nullptr, pReply, nullptr);
    sd_bus_message_unref(pReply);
    return iResult < 0 ? iResult : 1;
}

// Lists the children as paths and, for a view or a node, notes that list as what the client knows.
// Even a mere count does this, for a client that has read a count expects to hear when it changes.
// Calling it where no client is answered would make later signals start from the wrong list.
std::vector<std::string> Call::ChildPaths()
{
    std::vector<std::string> vPaths;
    switch (m_target.type) {
    case Target::kRoot:
        // The root's children are the exported views. It returns here without a note, as the notes
        // belong to a single view's ServerRoot.
        for (const Exporter::View& view : *m_context.pViews)
            if (view.pRoot)
                vPaths.push_back(Objects::ViewPath(view.id));
        return vPaths;
    case Target::kView:
        for (const AccessibleNodePtr& pChild : m_target.pView->pRoot->GetChildren())
            vPaths.push_back(PathOf(*pChild));
        break;
    case Target::kNode: {
        const AccessibleValue children = m_target.pNode->GetAttributeValue(Name::kChildren);
        for (const AccessibleNodePtr& pChild : children.GetNodes())
            if (pChild)
                vPaths.push_back(PathOf(*pChild));
        break;
    }
    }
    // What the client was told, for the signals of later changes.
    if (m_target.pView && m_target.pView->pRoot)
        m_target.pView->pRoot->GetAnsweredChildren()[ServerRoot::ObjectId(m_target.uKey, m_target.uItem)] = vPaths;
    return vPaths;
}

std::string Call::ParentPath()
{
    switch (m_target.type) {
    case Target::kRoot:
        return m_context.sDesktopPath;
    case Target::kView:
        return Objects::kRootPath;
    case Target::kNode:
        break;
    }
    // Ignored nodes are skipped on the way up, so a client finds as parent an object it can also
    // reach from above.
    const AccessibleValue parent = Native::GetUnignoredAncestor(m_target.pNode->GetParent());
    if (parent.GetKind() == AccessibleValue::Kind::Node && parent.GetNode())
        return PathOf(*parent.GetNode());
    if (parent.GetKind() == AccessibleValue::Kind::View)
        return Objects::ViewPath(m_target.pView->id);
    return std::string();
}

int32_t Call::IndexInParent()
{
    if (m_target.type == Target::kRoot)
        return -1;
    if (m_target.type == Target::kView)
        return m_target.iViewIndex;
    // Looks the node up in the same parent that ParentPath names. One that its parent does not
    // list gets -1, the same as the root.
    const AccessibleValue parent = Native::GetUnignoredAncestor(m_target.pNode->GetParent());
    const AccessibleNodeList vSiblings =
        parent.GetKind() == AccessibleValue::Kind::Node && parent.GetNode()
            ? parent.GetNode()->GetAttributeValue(Name::kChildren).GetNodes()
            : m_target.pView->pRoot->GetChildren();
    for (size_t u = 0; u < vSiblings.size(); ++u)
        if (vSiblings[u] == m_target.pNode)
            return int32_t(u);
    return -1;
}

std::vector<const char*> Call::Interfaces()
{
    // This list is the gate for everything else: GetInterfaces reports it, Run dispatches by it
    // and AppendProperty checks it. A new interface needs an entry here, a branch in Run and, if
    // it has properties, a row in the GetAll table.
    if (m_target.type == Target::kRoot)
        return {kAccessible, kApplication};
    std::vector<const char*> vInterfaces = {kAccessible, kComponent};
    if (m_target.type == Target::kNode) {
        HVAccessibleNode& node = *m_target.pNode;
        if (!node.GetActionNames().empty())
            vInterfaces.push_back(kAction);
        if (HasValue(node))
            vInterfaces.push_back(kValue);
        if (HasText(node))
            vInterfaces.push_back(kText);
        if (HasSelection(node))
            vInterfaces.push_back(kSelection);
    }
    return vInterfaces;
}

Role Call::RoleOfTarget()
{
    if (m_target.type == Target::kView)
        return kRoleFrame;
    if (m_target.type == Target::kNode)
        return RoleOf(*m_target.pNode);
    return kRoleApplication;
}

void Call::States(uint32_t (&words)[2])
{
    if (m_target.type == Target::kNode) {
        NodeStates(*m_target.pNode, words);
    } else if (m_target.type == Target::kView) {
        // A view with a root is reported as shown and enabled without asking its window; just the
        // active state depends on which view has the keys. The application root gets no states.
        for (State state : {kStateEnabled, kStateSensitive, kStateVisible, kStateShowing})
            SetBit(words, state);
        if (Native::GetBackend().IsKeyView(m_target.pView->id))
            SetBit(words, kStateActive);
    }
}

bool Call::Implements(const char* pInterface)
{
    const std::vector<const char*> vInterfaces = Interfaces();
    // Compared by content, since the name usually comes from the client's message and is not the
    // constant's own pointer.
    return std::any_of(vInterfaces.begin(), vInterfaces.end(),
                       [pInterface](const char* p) { return std::strcmp(p, pInterface) == 0; });
}

Native::ViewRect Call::Extents()
{
    if (m_target.type == Target::kNode)
        return NodeExtents(*m_target.pNode);
    // The root has neither Component nor Text, so when this runs for anything but a node, the
    // target is a view and its pointer is set.
    return Native::GetBackend().GetViewScreenRect(m_target.pView->id);
}

Native::ViewRect Call::Origin(uint32_t uCoordType)
{
    if (uCoordType == kCoordWindow)
        return Native::GetBackend().GetViewScreenRect(m_target.pView->id);
    // For a node, the parent's extents, or the view's when no node stands above it. A view
    // measured from its parent falls through to the same answer as screen coordinates.
    if (uCoordType == kCoordParent && m_target.type == Target::kNode) {
        const AccessibleValue parent = Native::GetUnignoredAncestor(m_target.pNode->GetParent());
        if (parent.GetKind() == AccessibleValue::Kind::Node && parent.GetNode())
            return NodeExtents(*parent.GetNode());
        return Native::GetBackend().GetViewScreenRect(m_target.pView->id);
    }
    return Native::ViewRect();
}

bool Call::ScreenPoint(int32_t x, int32_t y, uint32_t uCoordType, Point& screenPoint)
{
    // A client's point may lie anywhere: added in 64 bits, and only a point
    // inside this object's extents (which are ours) goes on.
    const Native::ViewRect origin = Origin(uCoordType);
    const int64_t sx = int64_t(x) + origin.x, sy = int64_t(y) + origin.y;
    const Native::ViewRect extents = Extents();
    // The right and bottom edges lie outside: an object at x 100 with width 50 holds the columns
    // 100 to 149.
    if (sx < extents.x || sy < extents.y || sx >= int64_t(extents.x) + extents.width ||
        sy >= int64_t(extents.y) + extents.height)
        return false;
    screenPoint = Point(int32_t(sx), int32_t(sy));
    return true;
}

std::string Call::AccessibleAt(int32_t x, int32_t y, uint32_t uCoordType)
{
    Point screenPoint;
    if (!ScreenPoint(x, y, uCoordType, screenPoint))
        return std::string();
    AccessibleNodePtr pFound = m_target.type == Target::kView ? m_target.pView->pRoot->HitTest(screenPoint)
                                                              : m_target.pNode->HitTest(screenPoint);
    // A hit on the object itself is no descendant, and an ignored node is not shown to clients.
    // Both read as nothing found, which the caller answers with the null reference.
    if (!pFound || pFound == m_target.pNode || pFound->IsIgnored())
        return std::string();
    return PathOf(*pFound);
}

int Call::Accessible(const char* pMember)
{
    const std::string sMember = pMember;
    if (sMember == "GetChildren") {
        const std::vector<std::string> vPaths = ChildPaths();
        return ReplyArray(m_pMessage, "(so)", vPaths.size(),
                          [&](sd_bus_message* pReply, size_t u) { return AppendReference(pReply, vPaths[u]); });
    }
    if (sMember == "GetChildAtIndex") {
        int32_t iIndex = 0;
        if (sd_bus_message_read(m_pMessage, "i", &iIndex) < 0)
            return ReplyError(m_pMessage, kInvalidArgs, "an index is needed");
        const std::vector<std::string> vPaths = ChildPaths();
        // An index out of range, a negative one included, is no error: the client gets the null
        // reference.
        const std::string sChild = iIndex >= 0 && size_t(iIndex) < vPaths.size() ? vPaths[size_t(iIndex)] : "";
        const std::string sName = sChild.empty() ? std::string() : m_context.sUnique;
        return Reply("(so)", sName.c_str(), sChild.empty() ? kNullPath : sChild.c_str());
    }
    if (sMember == "GetIndexInParent")
        return Reply("i", IndexInParent());
    // The single 0 is the element count: an empty array, whose element type is still spelled out.
    if (sMember == "GetRelationSet")
        return Reply("a(ua(so))", 0);
    if (sMember == "GetRole")
        return Reply("u", uint32_t(RoleOfTarget()));
    if (sMember == "GetRoleName" || sMember == "GetLocalizedRoleName")
        return Reply("s", RoleName(RoleOfTarget()));
    if (sMember == "GetState") {
        uint32_t words[2] = {0, 0};
        States(words);
        // The 2 is the number of words that follow, low states first, as SetBit fills them.
        return Reply("au", 2, words[0], words[1]);
    }
    if (sMember == "GetAttributes") {
        std::vector<std::pair<std::string, std::string>> vAttributes;
        if (m_target.type == Target::kNode) {
            HVAccessibleNode& node = *m_target.pNode;
            const std::string sParameter = Text(node.GetAttributeValue(Name::kBoundParameter));
            // An attribute is sent when it has text, so a client can tell one that is missing from
            // one that is set. A view or the root answers with an empty list.
            if (!sParameter.empty())
                vAttributes.push_back({"parameter", sParameter});
            const std::string sType = Text(node.GetAttributeValue(Name::kWindowType));
            if (!sType.empty())
                vAttributes.push_back({"window-type", sType});
        }
        return ReplyArray(m_pMessage, "{ss}", vAttributes.size(), [&](sd_bus_message* pReply, size_t u) {
            return sd_bus_message_append(pReply, "{ss}", vAttributes[u].first.c_str(), vAttributes[u].second.c_str());
        });
    }
    if (sMember == "GetApplication")
        return Reply("(so)", m_context.sUnique.c_str(), Objects::kRootPath);
    if (sMember == "GetInterfaces") {
        const std::vector<const char*> vInterfaces = Interfaces();
        return ReplyArray(m_pMessage, "s", vInterfaces.size(), [&](sd_bus_message* pReply, size_t u) {
            return sd_bus_message_append(pReply, "s", vInterfaces[u]);
        });
    }
    return 0;
}

int Call::Component(const char* pMember)
{
    const std::string sMember = pMember;
    const bool bView = m_target.type == Target::kView;
    if (sMember == "Contains" || sMember == "GetAccessibleAtPoint") {
        int32_t x = 0, y = 0;
        uint32_t uCoordType = 0;
        if (sd_bus_message_read(m_pMessage, "iiu", &x, &y, &uCoordType) < 0)
            return ReplyError(m_pMessage, kInvalidArgs, "x, y and a coordinate type are needed");
        if (sMember == "GetAccessibleAtPoint") {
            const std::string sFound = AccessibleAt(x, y, uCoordType);
            const std::string sName = sFound.empty() ? std::string() : m_context.sUnique;
            return Reply("(so)", sName.c_str(), sFound.empty() ? kNullPath : sFound.c_str());
        }
        Point screenPoint;
        return Reply("b", int(ScreenPoint(x, y, uCoordType, screenPoint)));
    }
    if (sMember == "GetExtents" || sMember == "GetPosition") {
        uint32_t uCoordType = 0;
        if (sd_bus_message_read(m_pMessage, "u", &uCoordType) < 0)
            return ReplyError(m_pMessage, kInvalidArgs, "a coordinate type is needed");
        const Native::ViewRect origin = Origin(uCoordType);
        const Native::ViewRect extents = Extents();
        // Extents and origin are both screen coordinates. An object at (120, 230) in a window at
        // (100, 200) is answered as (20, 30) for window coordinates.
        const int32_t x = extents.x - origin.x, y = extents.y - origin.y;
        if (sMember == "GetPosition")
            return Reply("ii", x, y);
        return Reply("(iiii)", x, y, extents.width, extents.height);
    }
    if (sMember == "GetSize") {
        const Native::ViewRect extents = Extents();
        return Reply("ii", extents.width, extents.height);
    }
    if (sMember == "GetLayer")
        return Reply("u", bView ? kLayerWindow : kLayerWidget);
    if (sMember == "GetMDIZOrder")
        return Reply("n", int16_t(0));
    if (sMember == "GetAlpha")
        return Reply("d", 1.0);
    if (sMember == "GrabFocus") {
        if (bView)
            return Reply("b", 0);
        if (const char* pWhy = Refusal(*m_target.pNode))
            return Refuse(m_pMessage, CallKind::kRequest, pWhy);
        // Asking for the focus need not bring it, so the attribute is read back and the client
        // hears whether the node really has it.
        m_target.pNode->SetAttributeValue(Name::kFocused, AccessibleValue::Bool(true));
        return Reply("b", int(m_target.pNode->GetAttributeValue(Name::kFocused).BoolValue()));
    }
    // Geometry and scrolling belong to the editor, not to a client.
    if (sMember == "SetExtents" || sMember == "SetPosition" || sMember == "SetSize" || sMember == "ScrollTo" ||
        sMember == "ScrollToPoint")
        return Reply("b", 0);
    return 0;
}

int Call::Action(const char* pMember)
{
    const std::string sMember = pMember;
    HVAccessibleNode& node = *m_target.pNode;
    // The two lists run in parallel: the model's names perform and describe an action, the
    // protocol's names are what the client sees. An index checked against one holds for the other.
    const std::vector<String> vModelNames = node.GetActionNames();
    const std::vector<std::string> vNames = ActionNames(node);
    if (sMember == "GetActions") {
        return ReplyArray(m_pMessage, "(sss)", vNames.size(), [&](sd_bus_message* pReply, size_t u) {
            return sd_bus_message_append(pReply, "(sss)", vNames[u].c_str(),
                                         node.GetActionDescription(vModelNames[u]).CString(), "");
        });
    }
    if (sMember != "GetName" && sMember != "GetLocalizedName" && sMember != "GetDescription" &&
        sMember != "GetKeyBinding" && sMember != "DoAction")
        return 0;
    int32_t iIndex = 0;
    // The members left here take one index, so they share this check. GetActions has been answered
    // above, and an unknown member has gone back to sd-bus before anything was read.
    if (sd_bus_message_read(m_pMessage, "i", &iIndex) < 0 || iIndex < 0 || size_t(iIndex) >= vNames.size())
        return ReplyError(m_pMessage, kInvalidArgs, "no action has that index");
    const size_t u = size_t(iIndex);
    if (sMember == "DoAction") {
        // Done, and answered, from the run loop: an action may run a modal
        // loop (a message box), which must not nest inside the bus's own
        // dispatch. The node is found again then by its window's number,
        // as the client's path finds it (a window that comes or goes
        // meanwhile rebuilds the tree), and the rule is asked then, so that
        // an action sent behind one that opened an alert is refused, not
        // answered done and dropped. The answer goes first: the client
        // waits for no modal loop the action runs.
        const Native::ViewId view = m_target.pView->id;
        // The task copies what it needs, because the target and the context live on the stack of
        // the handler and are gone when it runs.
        const uint32_t uKey = m_target.uKey;
        const uint32_t uItem = m_target.uItem;
        const String action = vModelNames[u];
        std::vector<Exporter::View>* pViews = m_context.pViews;
        // Takes a reference to the call so that it can be answered after the handler has returned.
        // The last copy of the task releases it, whether the task ran or was dropped.
        const std::shared_ptr<sd_bus_message> pCall(sd_bus_message_ref(m_pMessage), sd_bus_message_unref);
        Platform::RunLoop::Main().Post([view, uKey, uItem, action, pViews, pCall]() {
            // The view is looked for again by its id, as the list may have changed since the call
            // came in. One that is no longer exported is passed over.
            for (const Exporter::View& exported : *pViews) {
                if (exported.id != view || !exported.pRoot)
                    continue;
                // The task runs outside Handle, so it has to hold the frame itself before it
                // touches the nodes.
                Native::HeldFrame held(exported.pHostWindow->GetFrame(), exported.pHostWindow->GetCodeToken());
                const AccessibleNodePtr pNode = exported.pRoot->FindNode(uKey, uItem);
                if (!IsLive(pNode.get()))
                    break;
                if (const char* pWhy = Refusal(*pNode)) {
                    Refuse(pCall.get(), CallKind::kAction, pWhy);
                    return;
                }
                sd_bus_reply_method_return(pCall.get(), "b", 1);
                pNode->PerformAction(action);
                return;
            }
            // Reached when the view is no longer exported, or when its node is gone or hidden. The
            // client still gets an answer and does not wait until its call times out.
            ReplyError(pCall.get(), kUnknownObject, "the object is gone");
        });
        // Handled as far as sd-bus is concerned, though the answer is still to come from the task;
        // returning 0 would let sd-bus answer with an error of its own.
        return 1;
    }
    if (sMember == "GetDescription")
        return Reply("s", node.GetActionDescription(vModelNames[u]).CString());
    if (sMember == "GetKeyBinding")
        return Reply("s", "");
    return Reply("s", vNames[u].c_str());
}

int Call::TextCall(const char* pMember)
{
    const std::string sMember = pMember;
    HVAccessibleNode& node = *m_target.pNode;
    const std::string sText = NodeText(node);
    // Offsets on the wire count code points, so bounds are checked against this number and not
    // against the length in bytes.
    const int32_t iCount = int32_t(CharacterCount(sText));
    if (sMember == "GetText") {
        int32_t iStart = 0, iEnd = 0;
        if (sd_bus_message_read(m_pMessage, "ii", &iStart, &iEnd) < 0)
            return ReplyError(m_pMessage, kInvalidArgs, "start and end offsets are needed");
        return Reply("s", Slice(sText, iStart, iEnd).c_str());
    }
    if (sMember == "GetCharacterAtOffset") {
        int32_t iOffset = 0;
        if (sd_bus_message_read(m_pMessage, "i", &iOffset) < 0)
            return ReplyError(m_pMessage, kInvalidArgs, "an offset is needed");
        // No character outside the text: the offset is checked before the
        // end is counted from it.
        if (iOffset < 0 || iOffset >= iCount)
            return Reply("i", 0);
        const std::string sChar = Slice(sText, iOffset, iOffset + 1);
        // The code point of the UTF-8 sequence; a broken one longer than
        // four bytes gives no character.
        if (sChar.empty() || sChar.size() > 4)
            return Reply("i", 0);
        uint32_t uCode = uint8_t(sChar[0]);
        if (sChar.size() > 1) {
            // Keeps the payload bits of the lead byte: five for a sequence of two bytes, four for
            // three, three for four. "é" is C3 A9: C3 gives 3, and 3 shifted by six with the 0x29
            // of A9 makes 0xE9.
            uCode &= 0xFFu >> (sChar.size() + 1);
            for (size_t u = 1; u < sChar.size(); ++u)
                uCode = (uCode << 6) | (uint8_t(sChar[u]) & 0x3Fu);
        }
        return Reply("i", int32_t(uCode));
    }
    if (sMember == "GetTextBeforeOffset" || sMember == "GetTextAtOffset" || sMember == "GetTextAfterOffset" ||
        sMember == "GetStringAtOffset") {
        int32_t iOffset = 0;
        uint32_t uType = 0;
        if (sd_bus_message_read(m_pMessage, "iu", &iOffset, &uType) < 0)
            return ReplyError(m_pMessage, kInvalidArgs, "an offset and a boundary type are needed");
        TextRange range;
        const Around around = sMember == "GetTextBeforeOffset" ? Around::kBefore
                              : sMember == "GetTextAfterOffset" ? Around::kAfter
                                                                 : Around::kAt;
        // GetStringAtOffset carries a granularity and the other three a boundary type, which
        // AT-SPI numbers separately, so the same number must go to a different function.
        const bool bKnown = sMember == "GetStringAtOffset" ? StringAt(sText, iOffset, uType, range)
                                                           : TextAround(sText, iOffset, uType, around, range);
        if (!bKnown)
            return ReplyError(m_pMessage, kInvalidArgs, "no such boundary type");
        return Reply("sii", Slice(sText, range.iStart, range.iEnd).c_str(), range.iStart, range.iEnd);
    }
    if (sMember == "GetCharacterExtents" || sMember == "GetRangeExtents") {
        int32_t iStart = 0, iEnd = 0;
        uint32_t uCoordType = 0;
        const int iRead = sMember == "GetRangeExtents" ? sd_bus_message_read(m_pMessage, "iiu", &iStart, &iEnd, &uCoordType)
                                                      : sd_bus_message_read(m_pMessage, "iu", &iStart, &uCoordType);
        if (iRead < 0)
            return ReplyError(m_pMessage, kInvalidArgs, "offsets and a coordinate type are needed");
        // A single character is the range of one from its offset. The largest int32 is left as it
        // is, since adding one to it would overflow.
        if (sMember == "GetCharacterExtents")
            iEnd = iStart < INT32_MAX ? iStart + 1 : iStart;
        // The box is worked out in screen coordinates and moved to the client's origin last, so
        // that the text functions need not know about coordinate types.
        const Native::ViewRect box = RangeBox(Extents(), CharacterColumns(node, iCount), iStart, iEnd);
        const Native::ViewRect origin = Origin(uCoordType);
        return Reply("iiii", box.x - origin.x, box.y - origin.y, box.width, box.height);
    }
    if (sMember == "GetOffsetAtPoint") {
        int32_t x = 0, y = 0;
        uint32_t uCoordType = 0;
        if (sd_bus_message_read(m_pMessage, "iiu", &x, &y, &uCoordType) < 0)
            return ReplyError(m_pMessage, kInvalidArgs, "x, y and a coordinate type are needed");
        const Native::ViewRect origin = Origin(uCoordType);
        // The point is made a screen point in 64 bits, as a client may send any int32 and the sum
        // could leave that range.
        return Reply("i", OffsetAtPoint(Extents(), CharacterColumns(node, iCount), int64_t(x) + origin.x,
                                        int64_t(y) + origin.y));
    }
    if (sMember == "GetBoundedRanges") {
        int32_t x = 0, y = 0, iWidth = 0, iHeight = 0;
        uint32_t uCoordType = 0, uClipX = 0, uClipY = 0;
        if (sd_bus_message_read(m_pMessage, "iiiiuuu", &x, &y, &iWidth, &iHeight, &uCoordType, &uClipX, &uClipY) <
            0)
            return ReplyError(m_pMessage, kInvalidArgs, "a rectangle, a coordinate type and clip types are needed");
        // The characters whose boxes meet the rectangle, in one range; a
        // client's rectangle may lie anywhere, so it is measured in 64 bits.
        const Native::ViewRect origin = Origin(uCoordType), extents = Extents();
        const int64_t left = int64_t(x) + origin.x, top = int64_t(y) + origin.y;
        // A negative width or height counts as zero, which keeps the right and bottom edges from
        // passing the left and top ones.
        const int64_t right = left + std::max(iWidth, 0), bottom = top + std::max(iHeight, 0);
        const Columns vColumns = CharacterColumns(node, iCount);
        TextRange range{0, 0};
        for (int32_t i = 0; i < iCount; ++i) {
            const Native::ViewRect box = RangeBox(extents, vColumns, i, i + 1);
            // A character drawn with no width (a space that starts the
            // text) lies at its column all the same.
            const bool bMeets = box.x < right && int64_t(box.x) + std::max(box.width, 1) > left && box.y < bottom &&
                                int64_t(box.y) + box.height > top;
            // An empty range marks that nothing has met the rectangle yet. The first character
            // that meets it starts the range and later ones extend it, so characters 2 and 4 give
            // [2, 5), with whatever lies between them.
            if (bMeets && range.iStart == range.iEnd)
                range = TextRange{i, i + 1};
            else if (bMeets)
                range.iEnd = i + 1;
        }
        // One range or none: when no character meets the rectangle, the reply is an empty array
        // and the function below is not called.
        const size_t uRanges = range.iStart < range.iEnd ? 1 : 0;
        return ReplyArray(m_pMessage, "(iisv)", uRanges, [&](sd_bus_message* pReply, size_t) {
            return sd_bus_message_append(pReply, "(iisv)", range.iStart, range.iEnd,
                                         Slice(sText, range.iStart, range.iEnd).c_str(), "s", "");
        });
    }
    if (sMember == "GetNSelections" || sMember == "GetSelection") {
        int32_t iStart = 0, iEnd = 0;
        const bool bSelected = Selection(node, iStart, iEnd);
        // GetNSelections has no arguments, so it is answered before an index is read. A text
        // control has one selection at most.
        if (sMember == "GetNSelections")
            return Reply("i", bSelected ? 1 : 0);
        int32_t iIndex = 0;
        if (sd_bus_message_read(m_pMessage, "i", &iIndex) < 0)
            return ReplyError(m_pMessage, kInvalidArgs, "a selection's index is needed");
        // No such selection: an empty one at the caret.
        if (!bSelected || iIndex != 0)
            iStart = iEnd = CaretOffset(node);
        return Reply("ii", iStart, iEnd);
    }
    // The user's own selection and caret are not a client's to move.
    static const RefusedCall kRefused[] = {
        {"SetCaretOffset", "i"},        {"AddSelection", "ii"},       {"RemoveSelection", "i"},
        {"SetSelection", "iii"},        {"ScrollSubstringTo", "iiu"}, {"ScrollSubstringToPoint", "iiuii"},
    };
    // Anything but 0 is final, an error of the send included; with 0 the member is none of these
    // and the search goes on.
    if (const int iRefused = RefuseIfListed(m_pMessage, sMember, kRefused))
        return iRefused;
    // No attributes of their own: one run over the whole text.
    if (sMember == "GetAttributeValue")
        return Reply("s", "");
    const bool bRun = sMember == "GetAttributes" || sMember == "GetAttributeRun";
    if (bRun || sMember == "GetDefaultAttributes" || sMember == "GetDefaultAttributeSet") {
        sd_bus_message* pReply = nullptr;
        int iResult = sd_bus_message_new_method_return(m_pMessage, &pReply);
        if (iResult >= 0)
            iResult = sd_bus_message_append(pReply, "a{ss}", 0);
        // Both kinds of answer start with an empty map. Those for a run add its bounds, from 0 to
        // the character count; the defaults end with the map.
        if (iResult >= 0 && bRun)
            iResult = sd_bus_message_append(pReply, "ii", 0, iCount);
        if (iResult >= 0)
            iResult = sd_bus_send(nullptr, pReply, nullptr);
        sd_bus_message_unref(pReply);
        return iResult < 0 ? iResult : 1;
    }
    return 0;
}

std::vector<std::string> Call::SelectedPaths()
{
    std::vector<std::string> vPaths;
    const AccessibleValue children = m_target.pNode->GetAttributeValue(Name::kChildren);
    // Walks the children in the order ChildPaths does and with the same paths, so the two lists
    // can be compared as strings.
    for (const AccessibleNodePtr& pChild : children.GetNodes())
        if (pChild && pChild->GetAttributeValue(Name::kSelected).BoolValue())
            vPaths.push_back(PathOf(*pChild));
    return vPaths;
}

int Call::SelectionCall(const char* pMember)
{
    const std::string sMember = pMember;
    if (sMember == "GetSelectedChild" || sMember == "IsChildSelected") {
        int32_t iIndex = 0;
        if (sd_bus_message_read(m_pMessage, "i", &iIndex) < 0)
            return ReplyError(m_pMessage, kInvalidArgs, "an index is needed");
        const std::vector<std::string> vSelected = SelectedPaths();
        // The index means two things: here it counts among all children, below among the selected
        // ones. With the third of five chosen, IsChildSelected(2) is true, and GetSelectedChild(0)
        // names that same child.
        if (sMember == "IsChildSelected") {
            const std::vector<std::string> vChildren = ChildPaths();
            const bool bSelected = iIndex >= 0 && size_t(iIndex) < vChildren.size() &&
                                   std::find(vSelected.begin(), vSelected.end(), vChildren[size_t(iIndex)]) !=
                                       vSelected.end();
            return Reply("b", int(bSelected));
        }
        // No such child: the null reference, as GetChildAtIndex answers.
        const std::string sChild = iIndex >= 0 && size_t(iIndex) < vSelected.size() ? vSelected[size_t(iIndex)] : "";
        const std::string sName = sChild.empty() ? std::string() : m_context.sUnique;
        return Reply("(so)", sName.c_str(), sChild.empty() ? kNullPath : sChild.c_str());
    }
    // The choice is the user's: a client reads it, and makes one through
    // the open list's rows, which keep the rule of every action.
    static const RefusedCall kRefused[] = {
        {"SelectChild", "i"}, {"DeselectSelectedChild", "i"}, {"DeselectChild", "i"},
        {"SelectAll", ""},    {"ClearSelection", ""},
    };
    return RefuseIfListed(m_pMessage, sMember, kRefused);
}

bool Call::AppendProperty(sd_bus_message* pReply, const std::string& sInterface, const std::string& sProperty,
                          bool bVariant)
{
    // False stands for a property that the object lacks as well as for a value that could not be
    // appended. In both cases the message may be half written, so the caller must drop it and not
    // send it.
    if (!Implements(sInterface.c_str()))
        return false;
    // Opens the variant (when asked) and appends one basic value or a
    // reference.
    auto put = [&](const char* pType, auto value) {
        // The value goes through C varargs, so callers cast to the type the signature names.
        // sd-bus copies strings into the message, which is why the text of a temporary may be
        // passed.
        return bVariant ? sd_bus_message_append(pReply, "v", pType, value) >= 0
                        : sd_bus_message_append(pReply, pType, value) >= 0;
    };
    auto putReference = [&](const std::string& sPath) {
        // A reference is a struct, so its variant is opened and closed by hand around
        // AppendReference.
        if (bVariant && sd_bus_message_open_container(pReply, 'v', "(so)") < 0)
            return false;
        if (AppendReference(pReply, sPath) < 0)
            return false;
        return !bVariant || sd_bus_message_close_container(pReply) >= 0;
    };
    HVAccessibleNode* pNode = m_target.pNode.get();
    if (sInterface == kAccessible) {
        if (sProperty == "Name") {
            // The application's name is the fallback: the root uses it, and so does a view whose
            // window has no title. A node uses its own name even when that is empty.
            std::string sName = m_context.sName;
            if (pNode)
                sName = NodeName(*pNode);
            else if (m_target.type == Target::kView && !m_target.pView->pHostWindow->GetTitle().IsEmpty())
                sName = m_target.pView->pHostWindow->GetTitle().CString();
            return put("s", sName.c_str());
        }
        if (sProperty == "Description")
            return put("s", pNode ? Text(pNode->GetAttributeValue(Name::kHelp)).c_str() : "");
        if (sProperty == "Parent") {
            if (m_target.type == Target::kRoot) {
                if (bVariant && sd_bus_message_open_container(pReply, 'v', "(so)") < 0)
                    return false;
                // The desktop lives in another process, so its reference carries that process's
                // bus name and not ours. As long as that name is empty, the null reference goes
                // out.
                const bool bDesktop = !m_context.sDesktopName.empty();
                if (sd_bus_message_append(pReply, "(so)", bDesktop ? m_context.sDesktopName.c_str() : "",
                                          bDesktop ? m_context.sDesktopPath.c_str() : kNullPath) < 0)
                    return false;
                return !bVariant || sd_bus_message_close_container(pReply) >= 0;
            }
            return putReference(ParentPath());
        }
        // Counted through ChildPaths, so the list behind the number is noted and a later change of
        // it is signalled.
        if (sProperty == "ChildCount")
            return put("i", int32_t(ChildPaths().size()));
        if (sProperty == "Locale")
            return put("s", "");
        // The window's name is the id; a node without a window, a view and the root have an empty
        // one.
        if (sProperty == "AccessibleId")
            return put("s", pNode && pNode->GetUIWindow() ? pNode->GetUIWindow()->GetName().CString() : "");
        return false;
    }
    if (sInterface == kApplication) {
        if (sProperty == "ToolkitName")
            return put("s", m_context.sName.c_str());
        if (sProperty == "Version")
            return put("s", m_context.sVersion.c_str());
        if (sProperty == "AtspiVersion")
            return put("s", "2.1");
        if (sProperty == "Id")
            return put("i", *m_context.pApplicationId);
        return false;
    }
    // What follows is read from a node. The root and the views do not implement these interfaces,
    // so this guards the pointer that the branches below use.
    if (!pNode)
        return false;
    if (sInterface == kValue) {
        if (sProperty == "MinimumValue")
            return put("d", Number(pNode->GetAttributeValue(Name::kMinValue)));
        if (sProperty == "MaximumValue")
            return put("d", Number(pNode->GetAttributeValue(Name::kMaxValue)));
        if (sProperty == "MinimumIncrement")
            return put("d", MinimumIncrement(*pNode));
        if (sProperty == "CurrentValue")
            return put("d", Number(pNode->GetAttributeValue(Name::kValue)));
        if (sProperty == "Text")
            return put("s", Text(pNode->GetAttributeValue(Name::kValueDescription)).c_str());
        return false;
    }
    if (sInterface == kAction) {
        if (sProperty == "NActions")
            return put("i", int32_t(pNode->GetActionNames().size()));
        return false;
    }
    if (sInterface == kText) {
        if (sProperty == "CharacterCount")
            return put("i", int32_t(CharacterCount(NodeText(*pNode))));
        if (sProperty == "CaretOffset")
            return put("i", CaretOffset(*pNode));
        return false;
    }
    if (sInterface == kSelection) {
        if (sProperty == "NSelectedChildren")
            return put("i", int32_t(SelectedPaths().size()));
        return false;
    }
    return false;
}

const char* Call::SetProperty(const std::string& sInterface, const std::string& sProperty)
{
    // Setting the id is how the AT-SPI registry numbers its applications. It is stored in the
    // exporter and read back through the same pointer.
    if (m_target.type == Target::kRoot && sInterface == kApplication && sProperty == "Id") {
        int32_t iId = 0;
        if (sd_bus_message_read(m_pMessage, "v", "i", &iId) < 0)
            return "the id is an int32";
        *m_context.pApplicationId = iId;
        return nullptr;
    }
    if (m_target.type == Target::kNode && sInterface == kValue && sProperty == "CurrentValue" &&
        Implements(kValue)) {
        double dValue = 0.0;
        // NaN and the infinities are turned away here: a NaN would slip through the comparisons of
        // the range check below and reach the text.
        if (sd_bus_message_read(m_pMessage, "v", "d", &dValue) < 0 || !std::isfinite(dValue))
            return "the value is a finite double";
        HVAccessibleNode& node = *m_target.pNode;
        if (const char* pWhy = Refusal(node))
            return pWhy;
        // Into the range the object reports before any conversion, so that
        // no value a client sends is out of reach of the control's numbers.
        const AccessibleValue min = node.GetAttributeValue(Name::kMinValue);
        const AccessibleValue max = node.GetAttributeValue(Name::kMaxValue);
        // Clamps when both ends are known and in order; otherwise the value goes on as it came.
        // With a range from 0 to 127, a request for 500 becomes 127.
        if (!min.IsNone() && !max.IsNone() && Number(min) <= Number(max))
            dValue = std::max(Number(min), std::min(dValue, Number(max)));
        // As the user's typed value: a slider's position is a whole number.
        char text[64];
        // A slider group keeps nine significant digits, so 0.35 stays 0.35. For other ranges 63.7
        // becomes "64", and the value is first held between 0 and the largest uint32.
        if (dynamic_cast<HVAccessibleSliderGroup*>(&node))
            std::snprintf(text, sizeof(text), "%.9g", dValue);
        else
            std::snprintf(text, sizeof(text), "%.0f", std::max(0.0, std::min(dValue, 4294967295.0)));
        node.SetAttributeValue(Name::kValue, AccessibleValue::Text(String(text)));
        return nullptr;
    }
    return "the property cannot be set";
}

int Call::Properties(const char* pMember)
{
    const std::string sMember = pMember;
    const char* pInterface = nullptr;
    const char* pProperty = nullptr;
    if (sMember == "Set") {
        // Refused or taken, a Set is answered alike.
        if (sd_bus_message_read(m_pMessage, "ss", &pInterface, &pProperty) < 0)
            return Refuse(m_pMessage, CallKind::kSet, "an interface and a property are needed");
        // The reason is for the reader of this code alone: taken or refused, the client gets the
        // same empty reply and has to read the property to learn what came of it.
        const char* pWhy = SetProperty(pInterface, pProperty);
        return pWhy ? Refuse(m_pMessage, CallKind::kSet, pWhy) : Reply("");
    }
    if (sMember == "Get") {
        if (sd_bus_message_read(m_pMessage, "ss", &pInterface, &pProperty) < 0)
            return ReplyError(m_pMessage, kInvalidArgs, "an interface and a property are needed");
        const std::string sInterface = pInterface, sProperty = pProperty;
        sd_bus_message* pReply = nullptr;
        int iResult = sd_bus_message_new_method_return(m_pMessage, &pReply);
        if (iResult < 0)
            return iResult;
        // The failed append may have left the reply half filled, so it is dropped and the error
        // goes out as a message of its own.
        if (!AppendProperty(pReply, sInterface, sProperty, true)) {
            sd_bus_message_unref(pReply);
            return ReplyError(m_pMessage, "org.freedesktop.DBus.Error.UnknownProperty", "no such property");
        }
        iResult = sd_bus_send(nullptr, pReply, nullptr);
        sd_bus_message_unref(pReply);
        return iResult < 0 ? iResult : 1;
    }
    if (sMember != "GetAll")
        return 0;
    if (sd_bus_message_read(m_pMessage, "s", &pInterface) < 0)
        return ReplyError(m_pMessage, kInvalidArgs, "an interface is needed");
    static const struct {
        // A null ends a list shorter than six. Every name here must also be known to
        // AppendProperty for the same interface, since a single one it turns down makes the whole
        // GetAll fail.
        const char* pInterface;
        const char* pProperties[6];
    } kProperties[] = {
        {kAccessible, {"Name", "Description", "Parent", "ChildCount", "Locale", "AccessibleId"}},
        {kApplication, {"ToolkitName", "Version", "AtspiVersion", "Id", nullptr, nullptr}},
        {kValue, {"MinimumValue", "MaximumValue", "MinimumIncrement", "CurrentValue", "Text", nullptr}},
        {kAction, {"NActions", nullptr, nullptr, nullptr, nullptr, nullptr}},
        {kText, {"CharacterCount", "CaretOffset", nullptr, nullptr, nullptr, nullptr}},
        {kSelection, {"NSelectedChildren", nullptr, nullptr, nullptr, nullptr, nullptr}},
    };
    sd_bus_message* pReply = nullptr;
    int iResult = sd_bus_message_new_method_return(m_pMessage, &pReply);
    if (iResult >= 0)
        iResult = sd_bus_message_open_container(pReply, 'a', "{sv}");
    for (const auto& entry : kProperties) {
        // An interface that is unknown, or that the object lacks, matches no row; the answer is
        // then an empty array and not an error.
        if (iResult < 0 || std::strcmp(entry.pInterface, pInterface) != 0 || !Implements(entry.pInterface))
            continue;
        for (const char* pName : entry.pProperties) {
            if (!pName || iResult < 0)
                break;
            // Each property is a dictionary entry: the name, then the value in a variant that
            // AppendProperty opens and closes itself.
            iResult = sd_bus_message_open_container(pReply, 'e', "sv");
            if (iResult >= 0)
                iResult = sd_bus_message_append(pReply, "s", pName);
            if (iResult >= 0 && !AppendProperty(pReply, entry.pInterface, pName, true))
                iResult = -EINVAL;
            if (iResult >= 0)
                iResult = sd_bus_message_close_container(pReply);
        }
    }
    if (iResult >= 0)
        iResult = sd_bus_message_close_container(pReply);
    if (iResult >= 0)
        iResult = sd_bus_send(nullptr, pReply, nullptr);
    sd_bus_message_unref(pReply);
    return iResult < 0 ? iResult : 1;
}

// Writes one struct in the field order of kCacheItem; that signature and the appends below have to
// change together. The target is a view or a node, as the root has no entry here. After a failure
// the containers stay open, so the caller must throw the message away.
int Call::AppendItem(sd_bus_message* pMessage)
{
    const std::string sPath =
        m_target.type == Target::kView ? Objects::ViewPath(m_target.pView->id) : PathOf(*m_target.pNode);
    const std::vector<const char*> vInterfaces = Interfaces();
    const int32_t iIndex = IndexInParent();
    // Counting through ChildPaths notes the children as known, so a client that lives from its
    // cache is told of later changes as well.
    const int32_t iChildren = int32_t(ChildPaths().size());
    uint32_t words[2] = {0, 0};
    States(words);
    int iResult = sd_bus_message_open_container(pMessage, 'r', kCacheItem);
    if (iResult >= 0)
        iResult = AppendReference(pMessage, sPath);
    if (iResult >= 0)
        iResult = sd_bus_message_append(pMessage, "(so)", m_context.sUnique.c_str(), Objects::kRootPath);
    if (iResult >= 0)
        iResult = AppendReference(pMessage, ParentPath());
    if (iResult >= 0)
        iResult = sd_bus_message_append(pMessage, "ii", iIndex, iChildren);
    if (iResult >= 0)
        iResult = sd_bus_message_open_container(pMessage, 'a', "s");
    for (size_t u = 0; iResult >= 0 && u < vInterfaces.size(); ++u)
        iResult = sd_bus_message_append(pMessage, "s", vInterfaces[u]);
    if (iResult >= 0)
        iResult = sd_bus_message_close_container(pMessage);
    // Name and description stand in the struct as plain strings, hence without the variant that a
    // property reply needs.
    if (iResult >= 0 && !AppendProperty(pMessage, kAccessible, "Name", false))
        iResult = -EINVAL;
    if (iResult >= 0)
        iResult = sd_bus_message_append(pMessage, "u", uint32_t(RoleOfTarget()));
    if (iResult >= 0 && !AppendProperty(pMessage, kAccessible, "Description", false))
        iResult = -EINVAL;
    if (iResult >= 0)
        iResult = sd_bus_message_append(pMessage, "au", 2, words[0], words[1]);
    if (iResult >= 0)
        iResult = sd_bus_message_close_container(pMessage);
    return iResult;
}

int Call::Run()
{
    const char* pInterface = sd_bus_message_get_interface(m_pMessage);
    const char* pMember = sd_bus_message_get_member(m_pMessage);
    // D-Bus allows a call without an interface. Such a call is left to sd-bus, as the branches
    // below choose by it.
    if (!pInterface || !pMember)
        return 0;
    const std::string sInterface = pInterface;
    // Comes before the check below because Properties is not in the list of Interfaces. The
    // interface that matters is the one named in the arguments, which AppendProperty and
    // SetProperty check.
    if (sInterface == kProperties)
        return Properties(pMember);
    // Keeps a call from reaching a handler that the target does not fit: Action, TextCall and
    // SelectionCall use the node without testing the pointer, and no other kind of target lists
    // their interfaces.
    if (!Implements(pInterface))
        return 0;
    if (sInterface == kAccessible)
        return Accessible(pMember);
    if (sInterface == kComponent)
        return Component(pMember);
    if (sInterface == kAction)
        return Action(pMember);
    if (sInterface == kText)
        return TextCall(pMember);
    if (sInterface == kSelection)
        return SelectionCall(pMember);
    if (sInterface == kApplication && std::strcmp(pMember, "GetLocale") == 0)
        return Reply("s", "");
    // No server of our own: a client reaches the objects through the bus.
    if (sInterface == kApplication && std::strcmp(pMember, "GetApplicationBusAddress") == 0)
        return Reply("s", "");
    return 0;
}

// A path under the prefix, in the one spelling this side writes: "root",
// "v<view>" or "n<view>_<window>_<item>", numbers in decimal without leading
// zeros. False for a path outside the prefix; any other spelling under it
// names no object (gone), so that each object has one path.
bool ParsePath(const char* pPath, std::vector<Exporter::View>& vViews, Target& target, bool& bGone)
{
    // The result says whether the path is ours, bGone whether it still names something. So
    // "n3_12_5" is item 5 of window 12 in view 3: true, and gone if that window is not shown.
    bGone = false;
    const size_t uPrefix = std::strlen(Objects::kPathPrefix);
    if (std::strncmp(pPath, Objects::kPathPrefix, uPrefix) != 0 || pPath[uPrefix] != '/')
        return false;
    const char* p = pPath + uPrefix + 1;
    if (std::strcmp(p, "root") == 0) {
        target.type = Target::kRoot;
        return true;
    }
    // From here on the path is ours, so each early return reports an object that is gone, until
    // one has been found.
    bGone = true;
    const char kind = *p++;
    uint64_t uView = 0, uKey = 0, uItem = 0;
    // The kind is tested before the number is read, so a path that ends at the slash is not read
    // past its end.
    if ((kind != 'v' && kind != 'n') || !ParseNumber(p, UINT64_MAX, uView))
        return true;
    // Each part is read only if the one before it fitted. The numbers are held to 32 bits, so the
    // casts below lose nothing.
    if (kind == 'n' &&
        !(*p++ == '_' && ParseNumber(p, UINT32_MAX, uKey) && *p++ == '_' && ParseNumber(p, UINT32_MAX, uItem)))
        return true;
    // Anything left after the last number makes it another spelling, and so no object.
    if (*p != '\0')
        return true;
    for (size_t u = 0; u < vViews.size(); ++u) {
        // A view without a root is not exported, so paths into it count as gone.
        if (vViews[u].id == uView && vViews[u].pRoot) {
            target.pView = &vViews[u];
            target.iViewIndex = int32_t(u);
        }
    }
    if (!target.pView)
        return true;
    if (kind == 'v') {
        target.type = Target::kView;
        bGone = false;
        return true;
    }
    target.type = Target::kNode;
    target.uKey = uint32_t(uKey);
    target.uItem = uint32_t(uItem);
    target.pNode = target.pView->pRoot->FindNode(target.uKey, target.uItem);
    // The node stays in the target even when it is hidden. SignalChildrenChanges needs it to tell
    // a hidden window from one that no longer exists.
    bGone = !IsLive(target.pNode.get());
    return true;
}

// A combo-box popup's item is the popup's window and its 1-based index, a
// combo box's choice the box's window and the chosen item's; any other node
// is its window alone (0).
uint32_t ItemOf(HVAccessibleNode& node)
{
    if (auto* pItem = dynamic_cast<HVAccessibleComboBoxPopupItem*>(&node))
        return pItem->GetItemIndex() + 1;
    // Adding one keeps 0 free for the window itself: the first choice of a combo box is item 1,
    // and the box is item 0 of the same window number.
    if (auto* pChoice = dynamic_cast<HVAccessibleComboBoxChoice*>(&node))
        return pChoice->GetItemIndex() + 1;
    return 0;
}

// The window number and the item stay 0, which makes this the object with id 0 in its view.
Target ViewTarget(Exporter::View& view, int32_t iViewIndex)
{
    Target target;
    target.type = Target::kView;
    target.pView = &view;
    target.iViewIndex = iViewIndex;
    return target;
}

Target NodeTarget(Exporter::View& view, int32_t iViewIndex, const AccessibleNodePtr& pNode)
{
    Target target;
    target.type = Target::kNode;
    target.pView = &view;
    target.iViewIndex = iViewIndex;
    target.pNode = pNode;
    // The number belongs to the window, so the callers pass nodes that have one; both test for it
    // first.
    target.uKey = view.pRoot->GetKey(pNode->GetUIWindow());
    target.uItem = ItemOf(*pNode);
    return target;
}

// The object and everything below it, each container before its children
// and the children in their order, as GetChildren lists them; an object
// met again is not walked twice. Stops at the first failure of the visit.
template <typename Visit>
int VisitObjects(const Target& top, Visit visit)
{
    // An explicit stack instead of recursion, so the depth of the tree does not use up the call
    // stack.
    std::vector<Target> vPending = {top};
    std::set<uint64_t> seen;
    while (!vPending.empty()) {
        Target target = std::move(vPending.back());
        vPending.pop_back();
        // Ids are unique within one view and a walk stays in one view, so a set made for each walk
        // is enough. It also ends the walk if an object should turn up below itself.
        if (!seen.insert(ServerRoot::ObjectId(target.uKey, target.uItem)).second)
            continue;
        const int iResult = visit(target);
        if (iResult < 0)
            return iResult;
        const AccessibleNodeList vChildren = target.type == Target::kView
                                                 ? target.pView->pRoot->GetChildren()
                                                 : target.pNode->GetAttributeValue(Name::kChildren).GetNodes();
        // Pushed from last to first, so that the first child is taken off next. Children A, B, C
        // go on as C, B, A; A comes off, and what lies below A is visited before B.
        for (size_t u = vChildren.size(); u-- > 0;)
            if (vChildren[u] && vChildren[u]->GetUIWindow())
                vPending.push_back(NodeTarget(*target.pView, target.iViewIndex, vChildren[u]));
    }
    return 0;
}

// A new object and everything below it, each with its entry, for a client
// that keeps a cache.
void EmitAdded(sd_bus* pBus, Context& context, const Target& top)
{
    VisitObjects(top, [&](Target& target) {
        sd_bus_message* pSignal = nullptr;
        int iResult = sd_bus_message_new_signal(pBus, &pSignal, Objects::kCachePath, kCache, "AddAccessible");
        if (iResult >= 0)
            iResult = Call(context, target, nullptr).AppendItem(pSignal);
        // A signal that cannot go out is lost, as one nobody hears.
        if (iResult >= 0)
            sd_bus_send(pBus, pSignal, nullptr);
        sd_bus_message_unref(pSignal);
        // One entry that could not be built does not end the walk; the objects after it are still
        // announced.
        return 0;
    });
}

} // namespace

// Reads the bus without testing it, so callers make sure first that there is one.
Objects::Context Objects::ContextOf(Exporter& exporter)
{
    return Context{exporter.m_pBus->GetUniqueName(),
                   exporter.m_sName.CString(),
                   exporter.m_sVersion.CString(),
                   &exporter.m_vViews,
                   exporter.m_sDesktopName,
                   exporter.m_sDesktopPath,
                   &exporter.m_iApplicationId};
}

std::string Objects::ViewPath(Native::ViewId view)
{
    return std::string(kPathPrefix) + "/v" + std::to_string(view);
}

std::string Objects::NodePath(ServerRoot& root, HVAccessibleNode& node)
{
    const uint32_t uItem = ItemOf(node);
    return ObjectPath(root.GetView(), root.GetKey(node.GetUIWindow(), uItem), uItem);
}

// ParsePath reads this form back. Item 5 of window 12 in view 3 ends in "/n3_12_5"; to_string
// writes no leading zeros, which ParseNumber insists on.
std::string Objects::ObjectPath(Native::ViewId view, uint32_t uKey, uint32_t uItem)
{
    return std::string(kPathPrefix) + "/n" + std::to_string(view) + "_" + std::to_string(uKey) + "_" +
           std::to_string(uItem);
}

int Objects::GetItems(Exporter& exporter, sd_bus_message* pMessage)
{
    Context context = ContextOf(exporter);
    try {
        // The parentheses make the element a struct; AppendItem opens that struct with the bare
        // member types.
        return ReplyArray(pMessage, (std::string("(") + kCacheItem + ")").c_str(), [&](sd_bus_message* pReply) {
            int iResult = 0;
            for (size_t u = 0; iResult >= 0 && u < exporter.m_vViews.size(); ++u) {
                Exporter::View& view = exporter.m_vViews[u];
                // Views that are not exported have no root to walk. For the others the frame is
                // held one at a time, until the walk of that view ends.
                if (!view.pRoot)
                    continue;
                Native::HeldFrame held(view.pHostWindow->GetFrame(), view.pHostWindow->GetCodeToken());
                view.pRoot->CheckNow();
                iResult = VisitObjects(ViewTarget(view, int32_t(u)), [&](Target& target) {
                    return Call(context, target, pMessage).AppendItem(pReply);
                });
            }
            return iResult;
        });
    } catch (const std::exception& e) {
        // No exception may pass through sd-bus, which is C. ReplyArray has already released its
        // unfinished reply, so the error is the one answer to the call.
        return ReplyError(pMessage, "org.freedesktop.DBus.Error.Failed", e.what());
    }
}

int Objects::Handle(Exporter& exporter, sd_bus_message* pMessage)
{
    // Signals and replies are not calls and go back to sd-bus untouched, as does everything that
    // arrives without a bus.
    if (!exporter.m_pBus || sd_bus_message_is_method_call(pMessage, nullptr, nullptr) <= 0)
        return 0;
    const char* pPath = sd_bus_message_get_path(pMessage);
    // The cache is an object of its own that stands for no view or node, so it is matched before
    // ParsePath sees the path.
    if (pPath && std::strcmp(pPath, kCachePath) == 0)
        return sd_bus_message_is_method_call(pMessage, kCache, "GetItems") > 0 ? GetItems(exporter, pMessage) : 0;
    Target target;
    bool bGone = false;
    if (!pPath || !ParsePath(pPath, exporter.m_vViews, target, bGone))
        return 0;
    if (bGone) {
        // A Set is answered with success even here, by the rule of CallKind::kSet; any other call
        // on the object gets an error.
        if (sd_bus_message_is_method_call(pMessage, kProperties, "Set") > 0)
            return Refuse(pMessage, CallKind::kSet, "the object is gone");
        return ReplyError(pMessage, kUnknownObject, "the object is gone");
    }
    Context context = ContextOf(exporter);
    try {
        // The root belongs to no window, so there is no frame to hold and no tree to check.
        if (target.type == Target::kRoot)
            return Call(context, target, pMessage).Run();
        Native::HostWindowBackend* pHostWindow = target.pView->pHostWindow;
        // Inside the editor's UI code, as a window-system event is.
        Native::HeldFrame held(pHostWindow->GetFrame(), pHostWindow->GetCodeToken());
        target.pView->pRoot->CheckNow();
        return Call(context, target, pMessage).Run();
    } catch (const std::exception& e) {
        return ReplyError(pMessage, "org.freedesktop.DBus.Error.Failed", e.what());
    }
}

namespace {

// The event signals share one body: a detail string, two numbers, a variant and an empty map of
// properties. The type describes what is inside the variant, and the arguments after it must match
// it one by one; "(so)" takes two strings.
void Emit(sd_bus* pBus, const std::string& sPath, const char* pInterface, const char* pMember, const char* pDetail,
          int32_t iDetail1, int32_t iDetail2, const char* pType, ...)
{
    sd_bus_message* pSignal = nullptr;
    int iResult = sd_bus_message_new_signal(pBus, &pSignal, sPath.c_str(), pInterface, pMember);
    if (iResult >= 0)
        iResult = sd_bus_message_append(pSignal, "sii", pDetail, iDetail1, iDetail2);
    if (iResult >= 0)
        iResult = sd_bus_message_open_container(pSignal, 'v', pType);
    if (iResult >= 0) {
        va_list args;
        va_start(args, pType);
        iResult = sd_bus_message_appendv(pSignal, pType, args);
        va_end(args);
    }
    if (iResult >= 0)
        iResult = sd_bus_message_close_container(pSignal);
    if (iResult >= 0)
        iResult = sd_bus_message_append(pSignal, "a{sv}", 0);
    // A signal that cannot go out is lost, as one nobody hears.
    if (iResult >= 0)
        sd_bus_send(pBus, pSignal, nullptr);
    sd_bus_message_unref(pSignal);
}

} // namespace

void Objects::EmitChildrenChanged(Exporter& exporter, const std::string& sPath, bool bAdded, int32_t iIndex,
                                  const std::string& sChild)
{
    if (!exporter.m_pBus)
        return;
    const std::string sUnique = exporter.m_pBus->GetUniqueName();
    // The first number is the child's place: in the old list for a removal, in the new one for an
    // addition. The variant names the child in full, with our bus name, so that the client can
    // address it.
    Emit(exporter.m_pBus->Get(), sPath, kEventObject, "ChildrenChanged", bAdded ? "add" : "remove", iIndex, 0, "(so)",
         sUnique.c_str(), sChild.c_str());
}

void Objects::EmitStateChanged(Exporter& exporter, const std::string& sPath, const char* pState, bool bOn)
{
    if (exporter.m_pBus)
        Emit(exporter.m_pBus->Get(), sPath, kEventObject, "StateChanged", pState, bOn ? 1 : 0, 0, "i", 0);
}

void Objects::EmitFocus(Exporter& exporter, const std::string& sPath)
{
    if (exporter.m_pBus)
        Emit(exporter.m_pBus->Get(), sPath, "org.a11y.atspi.Event.Focus", "Focus", "", 0, 0, "i", 0);
}

void Objects::EmitValueChanged(Exporter& exporter, ServerRoot& root, HVAccessibleNode& node)
{
    if (!exporter.m_pBus)
        return;
    // A range carries nothing, as GTK's bridge sends it (a client reads the
    // value, and libatspi takes no number here); a text's value (a combo
    // box's choice) its text.
    const std::string sPath = NodePath(root, node);
    if (HasValue(node))
        Emit(exporter.m_pBus->Get(), sPath, kEventObject, "PropertyChange", "accessible-value", 0, 0, "i", 0);
    else
        Emit(exporter.m_pBus->Get(), sPath, kEventObject, "PropertyChange", "accessible-value", 0, 0, "s",
             ValueText(node).c_str());
}

// The numbers are the start and the length in characters, not bytes: "é" inserted at 3 goes out as
// 3 and 1, with the text itself in the variant.
void Objects::EmitTextChanged(Exporter& exporter, const std::string& sPath, bool bInserted, int32_t iStart,
                              const std::string& sText)
{
    if (exporter.m_pBus)
        Emit(exporter.m_pBus->Get(), sPath, kEventObject, "TextChanged", bInserted ? "insert" : "delete", iStart,
             int32_t(CharacterCount(sText)), "s", sText.c_str());
}

void Objects::EmitCaretMoved(Exporter& exporter, const std::string& sPath, int32_t iOffset)
{
    if (exporter.m_pBus)
        Emit(exporter.m_pBus->Get(), sPath, kEventObject, "TextCaretMoved", "", iOffset, 0, "i", 0);
}

void Objects::EmitTextSelectionChanged(Exporter& exporter, const std::string& sPath)
{
    if (exporter.m_pBus)
        Emit(exporter.m_pBus->Get(), sPath, kEventObject, "TextSelectionChanged", "", 0, 0, "i", 0);
}

void Objects::EmitSelectionChanged(Exporter& exporter, const std::string& sPath)
{
    if (exporter.m_pBus)
        Emit(exporter.m_pBus->Get(), sPath, kEventObject, "SelectionChanged", "", 0, 0, "i", 0);
}

void Objects::EmitViewAdded(Exporter& exporter, Exporter::View& view)
{
    if (!exporter.m_pBus || !view.pRoot)
        return;
    Native::HeldFrame held(view.pHostWindow->GetFrame(), view.pHostWindow->GetCodeToken());
    Context context = ContextOf(exporter);
    // The index is taken from the address, so the view has to be the element of the exporter's
    // list and not a copy of it.
    EmitAdded(exporter.m_pBus->Get(), context, ViewTarget(view, int32_t(&view - exporter.m_vViews.data())));
}

void Objects::EmitRemoved(Exporter& exporter, const std::string& sPath)
{
    if (!exporter.m_pBus)
        return;
    const std::string sUnique = exporter.m_pBus->GetUniqueName();
    sd_bus_emit_signal(exporter.m_pBus->Get(), kCachePath, kCache, "RemoveAccessible", "(so)", sUnique.c_str(),
                       sPath.c_str());
}

// Compares what clients were told with the tree as it is, container by container, and signals the
// children that went and came. Containers nobody asked about have no note and cause no signals.
// Children are matched by path, not by place, so one that merely moved within its container is not
// reported.
void Objects::SignalChildrenChanges(Exporter& exporter, Native::HostWindowBackend& hostWindow, ServerRoot& root)
{
    Exporter::View* pView = exporter.FindView(&root);
    if (!exporter.m_pBus || !pView)
        return;
    Native::HeldFrame held(hostWindow.GetFrame(), hostWindow.GetCodeToken());
    const int32_t iViewIndex = int32_t(pView - exporter.m_vViews.data());
    Context context = ContextOf(exporter);
    std::map<uint64_t, std::vector<std::string>> answered;
    // The notes are taken out first, because announcing a new object writes notes of its own while
    // the loop is running. Each compared container is put back at the end of its turn, and one
    // whose node is gone is left out.
    answered.swap(root.GetAnsweredChildren());
    std::map<std::string, uint32_t> hidden;
    for (const auto& entry : answered) {
        const std::vector<std::string>& vOld = entry.second;
        // The view's own entry, or a node's; one whose window went is dropped.
        std::string sPath;
        AccessibleNodeList vChildren;
        if (entry.first == 0) {
            sPath = ViewPath(root.GetView());
            vChildren = root.GetChildren();
        } else {
            // The id holds the window number in its upper 32 bits and the item in the lower ones,
            // the reverse of ServerRoot::ObjectId.
            const AccessibleNodePtr pNode = root.FindNode(uint32_t(entry.first >> 32), uint32_t(entry.first));
            if (!pNode || !pNode->GetUIWindow())
                continue;
            sPath = NodePath(root, *pNode);
            // A container inside a hidden window holds nothing a client sees.
            const AccessibleValue children =
                IsLive(pNode.get()) ? pNode->GetAttributeValue(Name::kChildren) : AccessibleValue();
            for (const AccessibleNodePtr& pChild : children.GetNodes())
                if (pChild)
                    vChildren.push_back(pChild);
        }
        std::vector<std::string> vNew;
        for (const AccessibleNodePtr& pChild : vChildren)
            vNew.push_back(NodePath(root, *pChild));
        // From the last to the first, so that each index still fits the list the client has at
        // that moment. Old A, B, C and new B give a removal at 2, then one at 0.
        for (size_t u = vOld.size(); u-- > 0;) {
            if (std::find(vNew.begin(), vNew.end(), vOld[u]) != vNew.end())
                continue;
            EmitChildrenChanged(exporter, sPath, false, int32_t(u), vOld[u]);
            // One whose window is hidden, not destroyed, leaves a client's
            // cache too (a destroyed window's paths are signalled as it
            // goes); its window is named afresh once every container is
            // compared.
            Target child;
            bool bGone = false;
            // A child that moved to another container is still live, so it is not gone here and
            // stays in the cache; a destroyed one has no node. What remains is a window that
            // exists but is hidden.
            if (ParsePath(vOld[u].c_str(), exporter.m_vViews, child, bGone) && bGone && child.pNode &&
                child.pNode->GetUIWindow())
                hidden.emplace(vOld[u], child.uKey);
        }
        // The change first: a client that keeps the children puts the new
        // one in its place, and the entry then fills in what it knows.
        for (size_t u = 0; u < vNew.size(); ++u) {
            if (std::find(vOld.begin(), vOld.end(), vNew[u]) != vOld.end())
                continue;
            EmitChildrenChanged(exporter, sPath, true, int32_t(u), vNew[u]);
            if (vChildren[u]->GetUIWindow())
                EmitAdded(exporter.m_pBus->Get(), context, NodeTarget(*pView, iViewIndex, vChildren[u]));
        }
        // The new list becomes what clients know, and the next comparison starts from it.
        root.GetAnsweredChildren()[entry.first] = vNew;
    }
    // Keyed by path, so a child that left two containers is handled once. The text seen under the
    // old path is forgotten, as that path will not name the window again once it is retired.
    for (const auto& entry : hidden) {
        exporter.m_texts.erase(entry.first);
        EmitRemoved(exporter, entry.first);
        root.Retire(entry.second);
    }
}

} // namespace AtSpi
} // namespace UI
