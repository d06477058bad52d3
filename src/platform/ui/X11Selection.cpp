/*
 * Serves and reads X11 selections through one small window of its own. Content offered for a
 * selection is kept in shared buffers and answered to other clients on request, in one property
 * write or, when large, chunk by chunk as the requestor deletes the property. Reads go the other
 * way: they ask the owner, then wait with a deadline in a loop that keeps answering other clients'
 * requests. Both directions feed on the same events, so the run loop must pass them to
 * HandleEvent. Transfers that stall and reads that were given up are tracked in lists which a
 * shared timer sweeps.
 */
#include "platform/ui/X11Selection.h"

#include "platform/RunLoop.h"
#include "platform/ui/X11Backend.h"

#include <X11/Xatom.h>
#include <poll.h>

#include <algorithm>
#include <cstring>

namespace UI {
namespace Native {

using Platform::Clipboard::Bytes;

namespace {

// How long a read waits for the owner's next step, and at most in all.
constexpr auto kStepWait = std::chrono::milliseconds(1500);
constexpr auto kReadWait = std::chrono::seconds(10);
// An INCR transfer whose requestor stays silent this long is dropped.
constexpr auto kTransferIdle = std::chrono::seconds(5);
// The clipboard manager's whole hand-over.
constexpr auto kHandOverWait = std::chrono::seconds(5);
// Larger data than this is refused when read.
constexpr size_t kReadLimit = size_t(64) << 20;
// A TARGETS answer longer than this (on the wire) is refused.
constexpr size_t kTargetsLimit = 4096;
// Upper bound in bytes on one property write. The constructor may lower it to what the server
// takes in a request, and the result also decides whether data goes whole or by INCR.
constexpr size_t kLargestChunk = size_t(256) << 10;
// Copies made for requestors (Latin-1 text) that INCR transfers may hold
// in all, and the transfers of one requestor and in all; past them a
// conversion is refused.
constexpr size_t kHeldInAll = size_t(32) << 20;
constexpr size_t kTransfersPerRequestor = 64;
constexpr size_t kTransfersInAll = 1024;
// Our window's properties for reads: more than one, so that a read can
// start while the owner of a read given up is still being drained.
constexpr const char* kReadProperties[] = {"SCRALL_SELECTION", "SCRALL_SELECTION_2", "SCRALL_SELECTION_3",
                                           "SCRALL_SELECTION_4"};

// UTF-8 to ISO Latin-1; a character outside it becomes "?", a broken
// sequence is skipped.
Bytes Latin1FromUTF8(const Bytes& utf8)
{
    Bytes out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        const uint8_t c = utf8[i];
        // The lead byte gives the length: 0xC3 >> 5 is 6, so two bytes; 0xE2 >> 4 is 14, so three.
        // A stray continuation byte gives 0 and, like a sequence cut off by the end of the data,
        // costs one byte before decoding resumes.
        size_t uLength = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (uLength == 0 || i + uLength > utf8.size()) {
            ++i;
            continue;
        }
        // The shift leaves just the payload bits of the lead byte. For C3 A9 the mask is 0x1F,
        // which gives 3, and the next byte makes it 3 << 6 | 0x29 = 0xE9, one Latin-1 byte. E2 82
        // AC gives 0x20AC, which is beyond 0xFF and becomes "?".
        uint32_t u = uLength == 1 ? c : uint32_t(c) & (0x7Fu >> uLength);
        for (size_t k = 1; k < uLength; ++k)
            u = u << 6 | (utf8[i + k] & 0x3Fu);
        out.push_back(u < 0x100 ? uint8_t(u) : uint8_t('?'));
        i += uLength;
    }
    return out;
}

// The inverse for text read as STRING. Bytes from 0x80 up take two bytes in UTF-8, so the result
// can be up to twice as long as the input, and callers must check its size again.
Bytes UTF8FromLatin1(const Bytes& latin1)
{
    Bytes out;
    out.reserve(latin1.size());
    for (uint8_t c : latin1) {
        if (c < 0x80) {
            out.push_back(c);
        } else {
            // 0xE9 becomes 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9.
            out.push_back(uint8_t(0xC0 | c >> 6));
            out.push_back(uint8_t(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

} // namespace

// Reads a format 32 property whole or not at all: a missing property, another type or format, or
// more than nMax items returns false and leaves vOut as it was. Xlib hands out format 32 items as
// longs, whatever the size of a long, hence the vector's type. The property is not deleted.
bool ReadLongProperty(Display* pDisplay, Window window, Atom property, Atom type, long nMax, std::vector<long>& vOut)
{
    Atom actualType = 0;
    int nFormat = 0;
    unsigned long uCount = 0;
    unsigned long uAfter = 0;
    unsigned char* pValue = nullptr;
    const bool bRead = XGetWindowProperty(pDisplay, window, property, 0, nMax, False, type, &actualType, &nFormat,
                                          &uCount, &uAfter, &pValue) == Success &&
                       actualType != 0 && (type == AnyPropertyType || actualType == type) && nFormat == 32 &&
                       uAfter == 0;
    if (bRead) {
        const long* pItems = reinterpret_cast<const long*>(pValue);
        vOut.assign(pItems, pItems + uCount);
    }
    // Xlib can return a buffer even when one of the checks above failed, so it is freed on both
    // paths.
    if (pValue)
        XFree(pValue);
    return bRead;
}

// The thread that constructs the object is the one Usable accepts from then on. The window exists
// to own selections and to carry properties; it is InputOnly and placed off screen.
X11Selection::X11Selection(X11Backend& backend)
    : m_backend(backend), m_pDisplay(backend.GetDisplay()), m_thread(std::this_thread::get_id())
{
    XSetWindowAttributes attributes{};
    // Without this mask the window would hear neither the time stamp's PropertyNotify nor the
    // arrival of INCR chunks, and the waits for them would run into their deadlines.
    attributes.event_mask = PropertyChangeMask;
    m_window = XCreateWindow(m_pDisplay, DefaultRootWindow(m_pDisplay), -10, -10, 1, 1, 0, 0, InputOnly,
                             CopyFromParent, CWEventMask, &attributes);
    // Properties of one request; ICCCM lets a single reply exceed neither.
    long nMaxRequest = XExtendedMaxRequestSize(m_pDisplay);
    if (nMaxRequest <= 0)
        nMaxRequest = XMaxRequestSize(m_pDisplay);
    // Request sizes come in units of four bytes, and 256 bytes are left for the request's own
    // header. A server limit of 65535 units gives 262140 - 256 = 261884 bytes; with a much larger
    // limit kLargestChunk decides.
    m_uChunk = std::min(kLargestChunk, size_t(nMaxRequest) * 4 - 256);
    Platform::Clipboard::SetProvider(this);
}

// The provider and the timer are withdrawn first, since both lead back to this object. Requestors'
// windows belong to other clients and outlive ours, so their event masks go back to what the
// backend itself watches.
X11Selection::~X11Selection()
{
    if (Platform::Clipboard::GetProvider() == this)
        Platform::Clipboard::SetProvider(nullptr);
    if (m_sweepTimer)
        Platform::RunLoop::Main().RemoveTimer(m_sweepTimer);
    if (Usable()) {
        for (const auto& watched : m_requestors)
            XSelectInput(m_pDisplay, watched.first, m_backend.GetWatchedMask(watched.first));
        XDestroyWindow(m_pDisplay, m_window);
        XFlush(m_pDisplay);
    }
}

// Gate for the Xlib calls: the display must be open and connected, and the caller must be on the
// constructing thread. Methods that fail it return an empty or negative result instead of
// blocking.
bool X11Selection::Usable() const
{
    return m_backend.GetDisplay() != nullptr && !m_backend.IsDisconnected() &&
           std::this_thread::get_id() == m_thread;
}

Atom X11Selection::GetAtom(const char* pName)
{
    return m_backend.GetAtom(pName);
}

// Appending nothing to a property changes no data but still makes the server send a
// PropertyNotify, which carries its current time. Ownership and requests need such a time so that
// the server and other clients can order them. Returns CurrentTime when no answer comes within
// kStepWait. Other service events are handled during the wait, so offers may change across this
// call.
Time X11Selection::GetServerTime()
{
    if (!Usable())
        return CurrentTime;
    const Atom stamp = GetAtom("SCRALL_TIMESTAMP");
    XChangeProperty(m_pDisplay, m_window, stamp, XA_INTEGER, 8, PropModeAppend, nullptr, 0);
    XEvent xevent;
    const Window window = m_window;
    if (!WaitFor(
            [window, stamp](const XEvent& e) {
                return e.type == PropertyNotify && e.xproperty.window == window && e.xproperty.atom == stamp;
            },
            &xevent, std::chrono::steady_clock::now() + kStepWait))
        return CurrentTime;
    return xevent.xproperty.time;
}

// Tells the events that must be handled even while a read is waiting. It is called from WaitFor's
// predicate, inside Xlib, so it may compare against members but must not make Xlib calls or change
// anything.
bool X11Selection::IsServiceEvent(const XEvent& xevent) const
{
    switch (xevent.type) {
    case SelectionRequest:
        return xevent.xselectionrequest.owner == m_window;
    case SelectionClear:
        return xevent.xselectionclear.window == m_window;
    case PropertyNotify:
        // The two states mean opposite roles: a new value on our window matters if that property
        // is being drained, a deletion matters if it is the requestor's signal for the next chunk
        // of a transfer.
        if (xevent.xproperty.state != PropertyDelete)
            return xevent.xproperty.window == m_window &&
                   std::any_of(m_drains.begin(), m_drains.end(),
                               [&xevent](const Drain& d) { return d.property == xevent.xproperty.atom; });
        // The key is the pair of window and property, as one requestor can run several transfers
        // at once.
        return m_transferIndex.count({xevent.xproperty.window, xevent.xproperty.atom}) != 0;
    default:
        return false;
    }
}

// Returns true when the event is used up here. A DestroyNotify is reported as unhandled even if it
// ended transfers, so that others can still act on it. Remaining events of our own window count as
// handled.
bool X11Selection::HandleEvent(XEvent& xevent)
{
    if (xevent.type == DestroyNotify) {
        // A requestor went away mid-transfer.
        const Window gone = xevent.xdestroywindow.window;
        if (m_requestors.count(gone))
            ForgetRequestor(gone);
        return false;
    }
    if (!IsServiceEvent(xevent))
        return xevent.xany.window == m_window;
    switch (xevent.type) {
    case SelectionRequest:
        Serve(xevent.xselectionrequest);
        break;
    case SelectionClear: {
        const auto it = m_offers.find(xevent.xselectionclear.selection);
        // A clear older than the present offer speaks of an earlier ownership. With an offer taken
        // at 5000, a late SelectionClear stamped 4990 must not erase it.
        if (it != m_offers.end() && (xevent.xselectionclear.time == CurrentTime ||
                                     xevent.xselectionclear.time >= it->second.since))
            m_offers.erase(it);
        break;
    }
    case PropertyNotify:
        if (xevent.xproperty.state == PropertyDelete)
            OnPropertyDeleted(xevent.xproperty.window, xevent.xproperty.atom);
        else
            OnDrainChunk(xevent.xproperty.atom);
        break;
    default:
        break;
    }
    return true;
}

// Waits for one event while the service goes on. Wanted events are handed to the caller, service
// events are handled on the spot, and others stay in Xlib's queue in their order for the run loop.
// Because handling a SelectionClear can erase an offer, callers must not keep references into
// m_offers across this call.
bool X11Selection::WaitFor(const std::function<bool(const XEvent&)>& wanted, XEvent* pEvent,
                           std::chrono::steady_clock::time_point deadline)
{
    struct Context {
        const X11Selection* pSelf;
        const std::function<bool(const XEvent&)>* pWanted;
    } context{this, &wanted};
    // Runs inside Xlib with its lock held: it only looks.
    auto predicate = [](Display*, XEvent* pCandidate, XPointer pArgument) -> Bool {
        const Context& c = *reinterpret_cast<Context*>(pArgument);
        return ((*c.pWanted)(*pCandidate) || c.pSelf->IsServiceEvent(*pCandidate)) ? True : False;
    };
    for (;;) {
        if (!Usable())
            return false;
        XEvent xevent;
        if (XCheckIfEvent(m_pDisplay, &xevent, predicate, reinterpret_cast<XPointer>(&context))) {
            // The wanted test comes first, so an event that is both wanted and a service event
            // goes to the waiting caller.
            if (wanted(xevent)) {
                *pEvent = xevent;
                return true;
            }
            HandleEvent(xevent);
            continue;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
            return false;
        const auto remaining = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
        pollfd poller{ConnectionNumber(m_pDisplay), POLLIN, 0};
        // The extra millisecond keeps the loop from spinning when less than one is left: 0.4 ms
        // counts as 0 and would make poll return at once. The cap of 50 makes the loop look at the
        // connection and the queue again even if the socket stays silent.
        poll(&poller, 1, int(std::min<long long>(remaining, 50)) + 1);
    }
}

// Takes the selection and records what is offered. The bytes are copied once into shared buffers,
// so a running transfer keeps its data after the offer is replaced or dropped.
bool X11Selection::Own(Atom selection, const Platform::Clipboard::Entries& vEntries)
{
    if (!Usable())
        return false;
    Offer offer;
    for (const auto& entry : vEntries)
        offer.content[entry.first] = std::make_shared<const Bytes>(entry.second);
    // Taken before the ownership request, because this stamp is what requests and clears are later
    // compared with.
    offer.since = GetServerTime();
    XSetSelectionOwner(m_pDisplay, selection, m_window, offer.since);
    // XSetSelectionOwner reports no failure, and the server ignores it if its time is older than
    // the last change of owner. Asking back is how a refusal is noticed; an earlier offer for the
    // selection is then void too.
    if (XGetSelectionOwner(m_pDisplay, selection) != m_window) {
        m_offers.erase(selection);
        return false;
    }
    m_offers[selection] = std::move(offer);
    return true;
}

void X11Selection::Disown(Atom selection)
{
    const auto it = m_offers.find(selection);
    if (it == m_offers.end())
        return;
    // Ownership is given up only if the server still names our window, otherwise another client's
    // selection would be cleared. The stamp of the acquisition is passed because an older one
    // would be ignored.
    if (Usable() && XGetSelectionOwner(m_pDisplay, selection) == m_window) {
        XSetSelectionOwner(m_pDisplay, selection, 0, it->second.since);
        XFlush(m_pDisplay);
    }
    m_offers.erase(it);
}

bool X11Selection::Owns(Atom selection) const
{
    return m_offers.count(selection) != 0;
}

// An empty list clears the clipboard by giving up ownership rather than offering nothing.
void X11Selection::SetContent(const Platform::Clipboard::Entries& vEntries)
{
    const Atom clipboard = GetAtom("CLIPBOARD");
    if (vEntries.empty())
        Disown(clipboard);
    else
        Own(clipboard, vEntries);
}

// Sorts out who answers for the clipboard. If we do, *ppOwn is set and 0 is returned; if another
// client does, its window is returned; if nobody does, both are empty. The pointer leads into
// m_offers and holds until the offers change.
Window X11Selection::ClipboardOwner(const Offer** ppOwn)
{
    *ppOwn = nullptr;
    if (!Usable())
        return 0;
    const Atom clipboard = GetAtom("CLIPBOARD");
    // Another client may have taken it before its SelectionClear came.
    const Window owner = XGetSelectionOwner(m_pDisplay, clipboard);
    if (owner != m_window)
        m_offers.erase(clipboard);
    const auto it = m_offers.find(clipboard);
    if (it != m_offers.end())
        *ppOwn = &it->second;
    return owner == m_window ? 0 : owner;
}

// Returns the data whole or fails; nothing is cut to uMaxSize. Our own content is copied directly,
// while another owner's needs a round trip and may take until the read's deadline.
bool X11Selection::GetData(const std::string& sType, Bytes& out, size_t uMaxSize)
{
    const Offer* pOwn = nullptr;
    const Window owner = ClipboardOwner(&pOwn);
    if (pOwn) {
        // Ours: no transfer.
        const auto entry = pOwn->content.find(sType);
        if (entry == pOwn->content.end() || entry->second->size() > uMaxSize)
            return false;
        out = *entry->second;
        return true;
    }
    bool bTooLarge = false;
    return owner != 0 && ReadClipboard(owner, sType, uMaxSize, out, bTooLarge);
}

bool X11Selection::Holds(const std::string& sType)
{
    const Offer* pOwn = nullptr;
    const Window owner = ClipboardOwner(&pOwn);
    if (pOwn) {
        const auto entry = pOwn->content.find(sType);
        return entry != pOwn->content.end() && !entry->second->empty();
    }
    if (owner == 0)
        return false;
    // Room for nothing: any data at all is too large, and so not fetched.
    Bytes data;
    bool bTooLarge = false;
    const bool bRead = ReadClipboard(owner, sType, 0, data, bTooLarge);
    // Being too large for zero bytes proves that there is data. A successful read can therefore
    // only have brought an empty value, which counts as not held.
    return bTooLarge || (bRead && !data.empty());
}

// Opens a group of reads that share one deadline, one time stamp and one TARGETS answer, so that
// asking for several types does not query the owner anew each time. Must be paired with
// EndOperation; a read outside a group opens one for itself.
void X11Selection::BeginOperation(std::chrono::steady_clock::time_point deadline)
{
    m_operation = ReadOperation();
    m_operation.bOpen = true;
    m_operation.end = deadline;
}

void X11Selection::EndOperation()
{
    m_operation = ReadOperation();
}

bool X11Selection::ReadClipboard(Window owner, const std::string& sType, size_t uMaxSize, Bytes& out,
                                 bool& bTooLarge)
{
    bTooLarge = false;
    // Closes the operation on every return path, but only if this call opened it; one opened by
    // the caller stays for its next read.
    struct OwnOperation {
        X11Selection* pSelf;
        bool bOwn;
        ~OwnOperation()
        {
            if (bOwn)
                pSelf->EndOperation();
        }
    } own{this, !m_operation.bOpen};
    if (own.bOwn)
        BeginOperation(std::chrono::steady_clock::now() + kReadWait);
    const Atom clipboard = GetAtom("CLIPBOARD");
    const auto end = m_operation.end;
    // Done again if the owner changed within the operation, since the old list of targets and the
    // old time belong to the previous owner.
    if (m_operation.owner != owner) {
        // Owners answer every target they are asked for (xclip with its
        // text): only what TARGETS lists is theirs.
        m_operation.owner = owner;
        m_operation.time = GetServerTime();
        Bytes targets;
        bool bLong = false;
        if (!ReadFromOwner(clipboard, GetAtom("TARGETS"), m_operation.time, 32, end, kTargetsLimit, targets, bLong))
            targets.clear();
        // Format 32 data is stored as longs, not as four-byte items. With eight-byte longs, five
        // targets are 20 bytes on the wire but 40 here, and 40 / 8 gives five again.
        const long* pTargets = reinterpret_cast<const long*>(targets.data());
        m_operation.vTargets.assign(pTargets, pTargets + targets.size() / sizeof(long));
    }
    const Time time = m_operation.time;
    const size_t uLimit = std::min(uMaxSize, kReadLimit);
    if (sType != Platform::Clipboard::kTextType) {
        const Atom target = GetAtom(sType.c_str());
        const std::vector<Atom>& vTargets = m_operation.vTargets;
        // A failed TARGETS query leaves the list empty, so every type but text is refused here.
        // Text is asked for below without consulting the list.
        if (std::find(vTargets.begin(), vTargets.end(), target) == vTargets.end())
            return false;
        return ReadFromOwner(clipboard, target, time, 8, end, uLimit, out, bTooLarge);
    }
    if (ReadFromOwner(clipboard, GetAtom("UTF8_STRING"), time, 8, end, uLimit, out, bTooLarge))
        return true;
    // Too long a text is too long in Latin-1 as well.
    Bytes latin1;
    if (bTooLarge || !ReadFromOwner(clipboard, XA_STRING, time, 8, end, uLimit, latin1, bTooLarge))
        return false;
    Bytes utf8 = UTF8FromLatin1(latin1);
    // The limit applied above was to the Latin-1 bytes. With a limit of 4, three bytes of accented
    // letters pass the read but become six in UTF-8 and are refused here.
    bTooLarge = utf8.size() > uMaxSize;
    if (bTooLarge)
        return false;
    out.swap(utf8);
    return true;
}

// Text goes out under three target names, any other type under its own. The three queries at the
// front are answered for every offer. Convert must accept each data target listed here.
std::vector<Atom> X11Selection::TargetsOf(const Offer& offer)
{
    std::vector<Atom> vTargets = {GetAtom("TARGETS"), GetAtom("TIMESTAMP"), GetAtom("MULTIPLE")};
    for (const auto& entry : offer.content) {
        if (entry.first == Platform::Clipboard::kTextType) {
            vTargets.push_back(GetAtom("UTF8_STRING"));
            vTargets.push_back(XA_STRING);
            vTargets.push_back(GetAtom("TEXT"));
        } else {
            vTargets.push_back(GetAtom(entry.first.c_str()));
        }
    }
    return vTargets;
}

// Finds the entry behind a target and gives its bytes and type. Only STRING makes a new buffer;
// the other targets share the offer's. False means either that nothing matches or that the copy
// would exceed uRoom.
bool X11Selection::Convert(const Offer& offer, Atom target, size_t uRoom, Conversion& conversion)
{
    const bool bText = target == GetAtom("UTF8_STRING") || target == GetAtom("TEXT") || target == XA_STRING;
    for (const auto& entry : offer.content) {
        if (bText && entry.first == Platform::Clipboard::kTextType) {
            if (target == XA_STRING) {
                // Latin-1 is never longer; only what goes by INCR is held.
                const size_t uSize = entry.second->size();
                // Tested before converting, on the UTF-8 size. A text of 300000 bytes is refused
                // when 100000 are left, whereas one that fits a single chunk passes regardless,
                // because no transfer will hold it.
                if (uSize > m_uChunk && uSize > uRoom)
                    return false;
                conversion.type = XA_STRING;
                conversion.pData = std::make_shared<const Bytes>(Latin1FromUTF8(*entry.second));
                conversion.bCopy = true;
            } else {
                // TEXT lets the owner choose the encoding.
                conversion.type = GetAtom("UTF8_STRING");
                conversion.pData = entry.second;
            }
            return true;
        }
        if (!bText && entry.first != Platform::Clipboard::kTextType && GetAtom(entry.first.c_str()) == target) {
            conversion.type = target;
            conversion.pData = entry.second;
            return true;
        }
    }
    return false;
}

// Answers one request. Each path ends in a SelectionNotify, because the requestor waits for it;
// property 0 in it means refusal. The converted data is written before the notification is sent,
// so the requestor finds it when the event arrives.
void X11Selection::Serve(const XSelectionRequestEvent& request)
{
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.display = m_pDisplay;
    reply.requestor = request.requestor;
    reply.selection = request.selection;
    reply.target = request.target;
    reply.property = 0;
    reply.time = request.time;
    // Clients from before the ICCCM name no property: the target is used.
    const Atom property = request.property ? request.property : request.target;
    const auto it = m_offers.find(request.selection);
    // A request from before we took the selection is not ours to answer;
    // one naming a window of ours as the requestor would have us change
    // what that window hears.
    const bool bOurs = it != m_offers.end() &&
                       (request.time == CurrentTime || request.time >= it->second.since) &&
                       request.requestor != m_window && !m_backend.IsView(request.requestor);
    bool bTrapped = false;
    if (bOurs && request.target == GetAtom("MULTIPLE")) {
        std::vector<long> vPairs;
        // The requestor may vanish at any time, and reading a property of a destroyed window is an
        // X error, so the read is trapped.
        m_backend.BeginTrap();
        const bool bRead = request.property && ReadLongProperty(m_pDisplay, request.requestor, request.property,
                                                                GetAtom("ATOM_PAIR"), 1024, vPairs);
        // EndTrap stands first in the condition so that the trap is closed even if the read
        // failed.
        if (m_backend.EndTrap() && bRead && vPairs.size() % 2 == 0) {
            // The list alternates target and property. A pair that cannot be converted gets its
            // property set to 0, and the list is written back, so the requestor sees which ones
            // failed while the request as a whole succeeds. For {A, P1, B, P2} with B unavailable
            // it reads {A, P1, B, 0}.
            for (size_t i = 0; i + 1 < vPairs.size(); i += 2)
                if (!vPairs[i + 1] ||
                    !ConvertInto(it->second, request.requestor, Atom(vPairs[i]), Atom(vPairs[i + 1]), bTrapped))
                    vPairs[i + 1] = 0;
            XChangeProperty(m_pDisplay, request.requestor, request.property, GetAtom("ATOM_PAIR"), 32,
                            PropModeReplace, reinterpret_cast<unsigned char*>(vPairs.data()), int(vPairs.size()));
            reply.property = request.property;
        }
    } else if (bOurs && ConvertInto(it->second, request.requestor, request.target, property, bTrapped)) {
        reply.property = property;
    }
    // One round trip a request: a requestor that is gone already is
    // refused, and its transfers go.
    if (bTrapped && !m_backend.EndTrap()) {
        ForgetRequestor(request.requestor);
        reply.property = 0;
    }
    // A requestor that is gone already only makes the server complain.
    XSendEvent(m_pDisplay, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
    XFlush(m_pDisplay);
}

// Writes one target into the requestor's property, or the INCR announcement if the data is too
// large. False leaves the refusal to the caller. If it sets bTrapped, the caller must end the
// trap.
bool X11Selection::ConvertInto(Offer& offer, Window requestor, Atom target, Atom property, bool& bTrapped)
{
    if (target == GetAtom("TARGETS")) {
        const std::vector<Atom> vTargets = TargetsOf(offer);
        // Xlib expects format 32 data as an array of longs and packs it itself.
        std::vector<long> vValues(vTargets.begin(), vTargets.end());
        XChangeProperty(m_pDisplay, requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(vValues.data()), int(vValues.size()));
        return true;
    }
    if (target == GetAtom("TIMESTAMP")) {
        const long nTime = long(offer.since);
        XChangeProperty(m_pDisplay, requestor, property, XA_INTEGER, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&nTime), 1);
        return true;
    }
    // Conversions are kept with the offer, so repeated requests for STRING share one copy instead
    // of each making its own.
    auto made = offer.conversions.find(target);
    if (made == offer.conversions.end()) {
        Conversion conversion;
        if (!Convert(offer, target, HeldRoom(), conversion))
            return false;
        made = offer.conversions.emplace(target, conversion).first;
    }
    const Conversion& conversion = made->second;
    const Atom type = conversion.type;
    const SharedBytes& pData = conversion.pData;
    if (pData->size() <= m_uChunk) {
        XChangeProperty(m_pDisplay, requestor, property, type, 8, PropModeReplace, pData->data(),
                        int(pData->size()));
        return true;
    }
    // Too large for one request: INCR, its lower bound on the size first.
    // A second request into the same property starts over.
    const auto known = m_transferIndex.find({requestor, property});
    const auto watched = m_requestors.find(requestor);
    // The limits apply to new transfers only; restarting one into the same property replaces its
    // record and adds none. They are checked before the requestor's window is touched.
    if (known == m_transferIndex.end() &&
        (m_transfers.size() >= kTransfersInAll ||
         (watched != m_requestors.end() && watched->second >= kTransfersPerRequestor)))
        return false;
    if (!bTrapped) {
        m_backend.BeginTrap();
        bTrapped = true;
    }
    // The requestor's deletions of the property come to us from now on,
    // with what else we hear of the window.
    if (watched == m_requestors.end())
        XSelectInput(m_pDisplay, requestor,
                     m_backend.GetWatchedMask(requestor) | PropertyChangeMask | StructureNotifyMask);
    // The announced size is a 32-bit item, so it is capped. It is a lower bound, which a smaller
    // number still satisfies.
    const long nSize = long(std::min<size_t>(pData->size(), size_t(INT32_MAX)));
    XChangeProperty(m_pDisplay, requestor, property, GetAtom("INCR"), 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&nSize), 1);
    Transfer transfer;
    transfer.requestor = requestor;
    transfer.property = property;
    transfer.type = type;
    transfer.pData = pData;
    transfer.bCopy = conversion.bCopy;
    transfer.lastActivity = std::chrono::steady_clock::now();
    if (known != m_transferIndex.end()) {
        *known->second = transfer;
        // Splicing moves the element without invalidating its iterator, so the index stays right,
        // and the list stays ordered by last activity. The requestor's count is unchanged, as no
        // transfer was added.
        m_transfers.splice(m_transfers.end(), m_transfers, known->second);
    } else {
        m_transferIndex.emplace(std::make_pair(requestor, property),
                                m_transfers.insert(m_transfers.end(), transfer));
        ++m_requestors[requestor];
    }
    StartSweep();
    return true;
}

// Tells how many bytes of copies may still be added. Two transfers sharing one copy of 10 MiB
// leave 22 of the 32 MiB. The minimum keeps the unsigned subtraction from wrapping.
size_t X11Selection::HeldRoom() const
{
    // Each copy counts once, however many transfers share it.
    std::vector<const Bytes*> vCounted;
    size_t uAll = 0;
    for (const Transfer& transfer : m_transfers) {
        if (!transfer.bCopy ||
            std::find(vCounted.begin(), vCounted.end(), transfer.pData.get()) != vCounted.end())
            continue;
        vCounted.push_back(transfer.pData.get());
        uAll += transfer.pData->size();
    }
    return kHeldInAll - std::min(uAll, kHeldInAll);
}

// One repeating timer serves transfers and drains alike. It checks once a second and removes
// itself through DropStaleTransfers when both lists are empty.
void X11Selection::StartSweep()
{
    if (!m_sweepTimer)
        m_sweepTimer = Platform::RunLoop::Main().AddTimer(1000, true, [this] { DropStaleTransfers(); });
}

// Each deletion is the requestor's request for more, the first one being that of the INCR
// announcement. The deletion of the empty chunk confirms the end.
void X11Selection::OnPropertyDeleted(Window requestor, Atom property)
{
    const auto known = m_transferIndex.find({requestor, property});
    if (known == m_transferIndex.end())
        return;
    const Transfers::iterator it = known->second;
    if (it->bEndSent) {
        EndTransfer(it);
        return;
    }
    SendChunk(*it);
    m_transfers.splice(m_transfers.end(), m_transfers, it);
}

// Writes the next piece and advances. For 600000 bytes and a chunk of 262144 the pieces are
// 262144, 262144, 75712 and 0; the fifth deletion then ends the transfer.
void X11Selection::SendChunk(Transfer& transfer)
{
    // The last chunk is empty: it ends the transfer.
    const size_t uLength = std::min(m_uChunk, transfer.pData->size() - transfer.uOffset);
    XChangeProperty(m_pDisplay, transfer.requestor, transfer.property, transfer.type, 8, PropModeReplace,
                    transfer.pData->data() + transfer.uOffset, int(uLength));
    transfer.uOffset += uLength;
    transfer.bEndSent = uLength == 0;
    transfer.lastActivity = std::chrono::steady_clock::now();
    XFlush(m_pDisplay);
}

void X11Selection::DropStaleTransfers()
{
    const auto now = std::chrono::steady_clock::now();
    // The least recently active come first.
    while (!m_transfers.empty() && now - m_transfers.front().lastActivity > kTransferIdle)
        EndTransfer(m_transfers.begin());
    m_drains.erase(std::remove_if(m_drains.begin(), m_drains.end(),
                                  [now](const Drain& d) { return now - d.lastActivity > kTransferIdle; }),
                   m_drains.end());
    // Runs after both lists were pruned, so the timer stops in the same pass that drops the last
    // entry.
    if (m_transfers.empty() && m_drains.empty() && m_sweepTimer) {
        Platform::RunLoop::Main().RemoveTimer(m_sweepTimer);
        m_sweepTimer = 0;
    }
}

// Removes a transfer from list, index and count together; the three must agree. When the
// requestor's last transfer ends, its window goes back to the backend's own event mask.
void X11Selection::EndTransfer(Transfers::iterator it)
{
    // Copied because the element is gone after the erase below.
    const Window requestor = it->requestor;
    m_transferIndex.erase({requestor, it->property});
    m_transfers.erase(it);
    const auto watched = m_requestors.find(requestor);
    if (watched == m_requestors.end() || --watched->second > 0)
        return;
    m_requestors.erase(watched);
    if (Usable())
        XSelectInput(m_pDisplay, requestor, m_backend.GetWatchedMask(requestor));
}

void X11Selection::ForgetRequestor(Window requestor)
{
    // Its transfers are together in the index.
    auto known = m_transferIndex.lower_bound({requestor, 0});
    while (known != m_transferIndex.end() && known->first.first == requestor)
        EndTransfer((known++)->second);
}

// Takes a property from our window and deletes it. In an INCR transfer that deletion is also what
// asks the owner for the next chunk. Data beyond the maximum yields true with bTooLarge set; false
// means the request itself failed. A missing property yields true with type 0.
bool X11Selection::ReadProperty(Atom property, size_t uMaxSize, Atom& type, int& nFormat, Bytes& out,
                                bool& bTooLarge)
{
    unsigned long uCount = 0;
    unsigned long uAfter = 0;
    unsigned char* pValue = nullptr;
    bTooLarge = false;
    // One unit more than the maximum shows what is beyond it; the server
    // deletes the property only when all of it was read.
    const long nUnits = long(std::min(uMaxSize, kReadLimit) / 4 + 1);
    const int iStatus = XGetWindowProperty(m_pDisplay, m_window, property, 0, nUnits, True, AnyPropertyType, &type,
                                           &nFormat, &uCount, &uAfter, &pValue);
    if (iStatus != Success) {
        if (pValue)
            XFree(pValue);
        return false;
    }
    bTooLarge = uAfter > 0 || (nFormat == 8 && uCount > uMaxSize);
    if (nFormat == 8 && pValue && !bTooLarge)
        out.assign(pValue, pValue + uCount);
    else if (nFormat == 32 && pValue)
        out.assign(pValue, pValue + uCount * sizeof(long));
    else
        out.clear();
    if (pValue)
        XFree(pValue);
    // The server kept the property because part of it was not read.
    if (uAfter > 0)
        XDeleteProperty(m_pDisplay, m_window, property);
    return true;
}

// Reads a target of any selection, from our own offer if we hold it. That path stores no
// conversion for later, so Convert gets unlimited room. pTooLarge is optional and tells a size
// refusal from other failures.
bool X11Selection::Read(Atom selection, Atom target, Time time, Bytes& out, size_t uMaxSize, bool* pTooLarge)
{
    bool bTooLarge = false;
    if (!pTooLarge)
        pTooLarge = &bTooLarge;
    *pTooLarge = false;
    if (!Usable())
        return false;
    const size_t uLimit = std::min(uMaxSize, kReadLimit);
    const auto held = m_offers.find(selection);
    if (held != m_offers.end()) {
        Conversion conversion;
        if (!Convert(held->second, target, SIZE_MAX, conversion))
            return false;
        *pTooLarge = conversion.pData->size() > uLimit;
        if (*pTooLarge)
            return false;
        out = *conversion.pData;
        return true;
    }
    return ReadFromOwner(selection, target, time, 8, std::chrono::steady_clock::now() + kReadWait, uLimit, out,
                         *pTooLarge);
}

// Does one request to the owner: ask, await the notification, fetch the value, and follow an INCR
// transfer if one is announced. out changes only on success. Each step may take kStepWait, but
// none goes past end.
bool X11Selection::ReadFromOwner(Atom selection, Atom target, Time time, int nFormat,
                                 std::chrono::steady_clock::time_point end, size_t uMaxSize, Bytes& out,
                                 bool& bTooLarge)
{
    bTooLarge = false;
    // Past the end a request would only leave its owner an answer nobody takes.
    if (!Usable() || std::chrono::steady_clock::now() >= end)
        return false;
    const Atom property = PickReadProperty();
    const Window window = m_window;
    // Removes what an earlier read may have left, so that it cannot be taken for this answer.
    XDeleteProperty(m_pDisplay, m_window, property);
    XConvertSelection(m_pDisplay, selection, target, property, m_window, time);
    XEvent xevent;
    // A late answer to an earlier request, of another target, stays for the run loop.
    if (!WaitFor(
            [window, selection, target](const XEvent& e) {
                return e.type == SelectionNotify && e.xselection.requestor == window &&
                       e.xselection.selection == selection && e.xselection.target == target;
            },
            &xevent, std::min(end, std::chrono::steady_clock::now() + kStepWait)))
        return false;
    if (xevent.xselection.property == 0)
        return false;
    Atom type = 0;
    int nAnswerFormat = 0;
    Bytes value;
    if (!ReadProperty(property, uMaxSize, type, nAnswerFormat, value, bTooLarge))
        return false;
    if (type != GetAtom("INCR")) {
        if (bTooLarge || nAnswerFormat != nFormat)
            return false;
        out.swap(value);
        return true;
    }
    // INCR: the value is a lower bound on the size; our deletion of the
    // property (done by the read above) asked for the first chunk, so from
    // here a transfer we give up is drained.
    if (bTooLarge || nAnswerFormat != 32 || nFormat != 8) {
        // An overlong INCR value says nothing of the size of the data, so it is not reported as
        // too large.
        bTooLarge = false;
        StartDrain(property);
        return false;
    }
    // Some owners (xclip) give no bound.
    long nBound = 0;
    if (value.size() >= sizeof(long))
        std::memcpy(&nBound, value.data(), sizeof(long));
    Bytes data;
    // A negative bound is rejected before the cast, which would turn it into a huge size.
    if (nBound < 0 || !ReadIncrements(property, size_t(nBound), uMaxSize, end, data, bTooLarge)) {
        StartDrain(property);
        return false;
    }
    out.swap(data);
    return true;
}

// Collects the chunks until the empty one. On false the owner may still be sending, and the caller
// must drain the property. A bound above the maximum ends the read before any chunk is fetched.
bool X11Selection::ReadIncrements(Atom property, size_t uBound, size_t uMaxSize,
                                  std::chrono::steady_clock::time_point end, Bytes& out, bool& bTooLarge)
{
    bTooLarge = uBound > uMaxSize;
    if (bTooLarge)
        return false;
    out.reserve(uBound);
    const Window window = m_window;
    for (;;) {
        XEvent xevent;
        if (!WaitFor(
                [window, property](const XEvent& e) {
                    return e.type == PropertyNotify && e.xproperty.window == window &&
                           e.xproperty.atom == property && e.xproperty.state == PropertyNewValue;
                },
                &xevent, std::min(end, std::chrono::steady_clock::now() + kStepWait)))
            return false;
        Atom type = 0;
        int nFormat = 0;
        Bytes chunk;
        // Each chunk may use just the room that is left. With a maximum of 100 and 60 bytes held,
        // a chunk of 50 meets a limit of 40 and is too large. As an oversized chunk ends the read,
        // the subtraction cannot go below zero.
        if (!ReadProperty(property, uMaxSize - out.size(), type, nFormat, chunk, bTooLarge) || bTooLarge)
            return false;
        // The owner's own INCR value was announced this way too, before our
        // deletion: nothing is there for it.
        if (type == 0)
            continue;
        if (nFormat != 8)
            return false;
        // The empty chunk ends the transfer; the read deleted it.
        if (chunk.empty())
            return true;
        out.insert(out.end(), chunk.begin(), chunk.end());
    }
}

// Picks a property that no drain is using, since chunks of an abandoned transfer would otherwise
// mix with the new answer.
Atom X11Selection::PickReadProperty()
{
    for (const char* pName : kReadProperties) {
        const Atom property = GetAtom(pName);
        if (std::none_of(m_drains.begin(), m_drains.end(),
                         [property](const Drain& d) { return d.property == property; }))
            return property;
    }
    // All drained: the oldest owner is left to its own time limit.
    const Atom property = m_drains.front().property;
    m_drains.erase(m_drains.begin());
    return property;
}

// Takes over a transfer the reader gave up, so that its owner is led to the end instead of waiting
// for a deletion.
void X11Selection::StartDrain(Atom property)
{
    Drain drain;
    drain.property = property;
    drain.lastActivity = std::chrono::steady_clock::now();
    m_drains.push_back(drain);
    StartSweep();
    // A chunk may have come already, its notification taken by the read.
    OnDrainChunk(property);
}

void X11Selection::OnDrainChunk(Atom property)
{
    const auto it = std::find_if(m_drains.begin(), m_drains.end(),
                                 [property](const Drain& d) { return d.property == property; });
    // The drain may have ended or been displaced by PickReadProperty before its event was handled.
    if (it == m_drains.end() || !Usable())
        return;
    // No data crosses: only the chunk's length, and the server deletes an
    // empty one at once.
    Atom type = 0;
    int nFormat = 0;
    unsigned long uCount = 0;
    unsigned long uAfter = 0;
    unsigned char* pValue = nullptr;
    const int iStatus = XGetWindowProperty(m_pDisplay, m_window, property, 0, 0, True, AnyPropertyType, &type,
                                           &nFormat, &uCount, &uAfter, &pValue);
    if (pValue)
        XFree(pValue);
    if (iStatus != Success || type == 0)
        return;
    it->lastActivity = std::chrono::steady_clock::now();
    // Nothing left after reading zero bytes means the chunk was empty, the end of the transfer.
    // Otherwise the deletion below asks for the next one, and its arrival leads back here.
    if (uAfter == 0) {
        m_drains.erase(it);
    } else {
        XDeleteProperty(m_pDisplay, m_window, property);
        XFlush(m_pDisplay);
    }
}

// Asks the clipboard manager to take our content and blocks until it answers or kHandOverWait is
// over. Does nothing if we hold no clipboard or no manager is running. The manager fetches the
// data by ordinary requests, which WaitFor serves in the meantime.
void X11Selection::HandOverToManager()
{
    const Atom clipboard = GetAtom("CLIPBOARD");
    const Atom manager = GetAtom("CLIPBOARD_MANAGER");
    const auto it = m_offers.find(clipboard);
    if (!Usable() || it == m_offers.end() || XGetSelectionOwner(m_pDisplay, manager) == 0)
        return;
    // The targets to keep: the data, not the selection's own queries.
    std::vector<long> vTargets;
    // The list is complete before the first wait, because waiting may erase the offer it is built
    // from.
    for (Atom target : TargetsOf(it->second))
        if (target != GetAtom("TARGETS") && target != GetAtom("TIMESTAMP") && target != GetAtom("MULTIPLE"))
            vTargets.push_back(long(target));
    const Atom property = GetAtom("SCRALL_SAVE_TARGETS");
    XChangeProperty(m_pDisplay, m_window, property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(vTargets.data()), int(vTargets.size()));
    XConvertSelection(m_pDisplay, manager, GetAtom("SAVE_TARGETS"), property, m_window, GetServerTime());
    const Window window = m_window;
    XEvent xevent;
    WaitFor(
        [window, manager](const XEvent& e) {
            return e.type == SelectionNotify && e.xselection.requestor == window && e.xselection.selection == manager;
        },
        &xevent, std::chrono::steady_clock::now() + kHandOverWait);
}

} // namespace Native
} // namespace UI
