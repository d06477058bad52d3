#pragma once

#include "platform/Clipboard.h"

#include <X11/Xlib.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace UI {
namespace Native {

class X11Backend;

// The items of a window's format-32 property of the type (AnyPropertyType:
// any type), when it has one with at most nMax items.
bool ReadLongProperty(Display* pDisplay, Window window, Atom property, Atom type, long nMax, std::vector<long>& vOut);

// The selections of the backend's connection: the desktop clipboard (the
// CLIPBOARD selection) and the drag-and-drop selection, held by a hidden
// window of ours and served from the run loop as the ICCCM asks: TARGETS,
// TIMESTAMP, MULTIPLE, text as UTF8_STRING, STRING and TEXT, any other type
// under the target of its own name, large data through INCR. Reads ask the
// owner and wait for its answer for a bounded time, handling only selection
// traffic meanwhile; an INCR transfer they give up is drained from the run
// loop, so that its owner finishes. The clipboard's private types are read
// only when its owner lists them under TARGETS, asked once an operation.
// On the backend's thread only.
class X11Selection : public Platform::Clipboard::Provider {
public:
    explicit X11Selection(X11Backend& backend);
    ~X11Selection() override;
    X11Selection(const X11Selection&) = delete;
    X11Selection& operator=(const X11Selection&) = delete;

    // The clipboard: owning CLIPBOARD, or reading from its owner.
    void SetContent(const Platform::Clipboard::Entries& vEntries) override;
    bool GetData(const std::string& sType, Platform::Clipboard::Bytes& out, size_t uMaxSize) override;
    bool Holds(const std::string& sType) override;
    void BeginOperation(std::chrono::steady_clock::time_point deadline) override;
    void EndOperation() override;

    // Takes an event for the hidden window or a transfer under way; true
    // when it was one.
    bool HandleEvent(XEvent& xevent);

    // Offers the entries under a selection of the hidden window; false when
    // the server gave it to another client.
    bool Own(Atom selection, const Platform::Clipboard::Entries& vEntries);
    void Disown(Atom selection);
    bool Owns(Atom selection) const;
    // Reads the target of the selection's owner (format 8 data only); data
    // longer than the maximum is refused unread, with *pTooLarge set.
    bool Read(Atom selection, Atom target, Time time, Platform::Clipboard::Bytes& out, size_t uMaxSize = SIZE_MAX,
              bool* pTooLarge = nullptr);

    // Hands the clipboard to the desktop's clipboard manager, when one runs,
    // waiting for it a bounded time (the connection is about to close).
    void HandOverToManager();

    Window GetWindow() const { return m_window; }
    // A server time stamp, by a change of a property of the hidden window;
    // CurrentTime when the server does not answer in time.
    Time GetServerTime();

    // Waits until an event the predicate takes arrives (its copy in
    // *pEvent), serving the selection traffic that comes meanwhile; false
    // at the deadline or when the connection is lost.
    bool WaitFor(const std::function<bool(const XEvent&)>& wanted, XEvent* pEvent,
                 std::chrono::steady_clock::time_point deadline);

private:
    typedef std::shared_ptr<const Platform::Clipboard::Bytes> SharedBytes;

    // The data of a target and the type it goes as; a copy is data made for
    // requestors, not the offer's own.
    struct Conversion {
        Atom type = 0;
        SharedBytes pData;
        bool bCopy = false;
    };
    // Conversions by target.
    typedef std::map<Atom, Conversion> Conversions;
    struct Offer {
        std::map<std::string, SharedBytes> content;
        Time since = CurrentTime;
        // Made for requestors once per target, whoever asks.
        Conversions conversions;
    };
    // An INCR transfer to a requestor: the next chunk goes when it deletes
    // the property.
    struct Transfer {
        Window requestor = 0;
        Atom property = 0;
        Atom type = 0;
        SharedBytes pData;
        bool bCopy = false;
        size_t uOffset = 0;
        bool bEndSent = false;
        std::chrono::steady_clock::time_point lastActivity;
    };
    typedef std::list<Transfer> Transfers;
    // An INCR transfer to us that a read gave up: each chunk is deleted
    // unread until the empty one.
    struct Drain {
        Atom property = 0;
        std::chrono::steady_clock::time_point lastActivity;
    };
    // One operation of the clipboard's reads: its end, and what the owner
    // answered to TARGETS, asked once for each owner.
    struct ReadOperation {
        bool bOpen = false;
        std::chrono::steady_clock::time_point end;
        Window owner = 0;
        Time time = CurrentTime;
        std::vector<Atom> vTargets;
    };

    Atom GetAtom(const char* pName);
    std::vector<Atom> TargetsOf(const Offer& offer);
    // A copy that would go by INCR gets at most uRoom bytes.
    bool Convert(const Offer& offer, Atom target, size_t uRoom, Conversion& conversion);
    void Serve(const XSelectionRequestEvent& request);
    // bTrapped: a transfer started, the requestor's errors are trapped
    // until the request is answered.
    bool ConvertInto(Offer& offer, Window requestor, Atom target, Atom property, bool& bTrapped);
    // The bytes a new copy may take: the copies that transfers hold in all
    // are capped, each counted once.
    size_t HeldRoom() const;
    void OnPropertyDeleted(Window requestor, Atom property);
    void SendChunk(Transfer& transfer);
    void DropStaleTransfers();
    void StartSweep();
    // Ends the transfer; a requestor without transfers is no longer watched.
    void EndTransfer(Transfers::iterator it);
    void ForgetRequestor(Window requestor);
    bool IsServiceEvent(const XEvent& xevent) const;
    // At most uMaxSize bytes of our window's property, deleted; bTooLarge
    // (and the property deleted unread) when it holds more.
    bool ReadProperty(Atom property, size_t uMaxSize, Atom& type, int& nFormat, Platform::Clipboard::Bytes& out,
                      bool& bTooLarge);
    // Asks the owner of the selection for the target into our window and
    // reads its answer of the format (INCR for format 8 only) by the end.
    bool ReadFromOwner(Atom selection, Atom target, Time time, int nFormat, std::chrono::steady_clock::time_point end,
                       size_t uMaxSize, Platform::Clipboard::Bytes& out, bool& bTooLarge);
    // The other program that owns the clipboard (0 when none or we do), our
    // own offer in *ppOwn when we do.
    Window ClipboardOwner(const Offer** ppOwn);
    // The type from the clipboard's other owner, in the operation open or
    // one of its own.
    bool ReadClipboard(Window owner, const std::string& sType, size_t uMaxSize, Platform::Clipboard::Bytes& out,
                       bool& bTooLarge);
    // The chunks of an INCR transfer into the property after its first
    // answer, at least uBound bytes, at most uMaxSize.
    bool ReadIncrements(Atom property, size_t uBound, size_t uMaxSize, std::chrono::steady_clock::time_point end,
                        Platform::Clipboard::Bytes& out, bool& bTooLarge);
    // A property of our window for a read, none that a drain uses.
    Atom PickReadProperty();
    void StartDrain(Atom property);
    void OnDrainChunk(Atom property);
    bool Usable() const;

    X11Backend& m_backend;
    Display* m_pDisplay;
    Window m_window = 0;
    size_t m_uChunk = 0;
    std::map<Atom, Offer> m_offers;
    // The transfers, least recently active first, found by requestor and
    // property; the requestors we watch, with their number of transfers.
    Transfers m_transfers;
    std::map<std::pair<Window, Atom>, Transfers::iterator> m_transferIndex;
    std::map<Window, size_t> m_requestors;
    std::vector<Drain> m_drains;
    ReadOperation m_operation;
    uint64_t m_sweepTimer = 0;
    std::thread::id m_thread;
};

} // namespace Native
} // namespace UI
