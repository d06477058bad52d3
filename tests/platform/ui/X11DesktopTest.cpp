/*
 * Drives the X11 backend against real outside clients: clipboard transfers in both directions with
 * xclip and a helper program, then XDND file drops into and drags out of its views. Test and
 * backend share one thread, so whatever waits for another process must keep running the pump,
 * which dispatches the backend's events and the run loop's timers. A second connection, m_pTest,
 * plays the other clients: it reads selection owners, creates wrapper windows and fakes input.
 * Peers report progress as lines of text, and a test acts on a peer only after its expected line
 * has come. What the backend reports to its views collects in the sink, which the tests clear
 * between cases.
 */
#include "X11BackendFixture.h"

#include "platform/Clipboard.h"
#include "platform/RunLoop.h"

#include "PeerProcess.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace UI {
namespace Native {
namespace {

using Platform::Clipboard::Bytes;

Bytes BytesOf(const std::string& s)
{
    return Bytes(s.begin(), s.end());
}

// A megabyte of lines: more than one request carries, so it goes by INCR.
std::string Megabyte()
{
    std::string s;
    // The loop stops at the first line that reaches 1048576 bytes, which usually overshoots. The
    // resize then cuts that line short, so the text has exactly that size and may end without its
    // line break.
    for (int i = 0; s.size() < (size_t(1) << 20); ++i)
        s += "line " + std::to_string(i) + " of the buffer sizes\r\n";
    s.resize(size_t(1) << 20);
    return s;
}

// The process's resident memory in bytes.
size_t Resident()
{
    std::ifstream statm("/proc/self/statm");
    size_t uPages = 0;
    size_t uResident = 0;
    // The first two fields are the total and the resident size, both in pages, hence the page size
    // factor. If the file cannot be read, both stay 0 and so does the result.
    statm >> uPages >> uResident;
    return uResident * size_t(sysconf(_SC_PAGESIZE));
}

// Records what the backend reports, in order of arrival. Tests look at vEvents and vDrops directly
// and clear them between cases, since nothing here removes old entries.
class DesktopSink : public EventSink {
public:
    void OnEvent(const Event& event) override { vEvents.push_back(event); }
    bool OnFilesDropped(ViewId, const std::vector<std::string>& vPaths) override
    {
        vDrops.push_back(vPaths);
        // Accepts whatever is dropped, so a refusal seen by a drag source was decided by the
        // backend and not here.
        return true;
    }
    size_t Count(Event::Type type) const
    {
        return size_t(std::count_if(vEvents.begin(), vEvents.end(), [type](const Event& e) { return e.type == type; }));
    }

    std::vector<Event> vEvents;
    std::vector<std::vector<std::string>> vDrops;
};

class X11DesktopTest : public X11BackendFixture<DesktopSink> {
protected:

    // The editor's side: its connection's events and the run loop's timers.
    std::function<void()> Pump()
    {
        // The backend is looked up on each call, because the close tests reset it and then go on
        // pumping for a peer's line. The closure holds this, so it must not outlive the fixture.
        return [this] {
            if (m_pBackend)
                m_pBackend->DispatchPendingEvents();
            Platform::RunLoop::Main().Pump(0);
        };
    }

    // Waits a fixed time while the backend keeps working. It suits cases with no condition to
    // poll, such as showing that nothing happens.
    void PumpFor(int nMs)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(nMs);
        while (std::chrono::steady_clock::now() < end) {
            // The round trip makes the server handle all that the test connection has queued, such
            // as faked input, before the backend looks for its events.
            XSync(m_pTest, False);
            Pump()();
            usleep(5000);
        }
    }

    // Returns true as soon as the condition holds. It is tested after each pump, so it sees the
    // effect of the events just handled, and once the time is up it is not tried again.
    bool PumpUntil(const std::function<bool()>& done, int nSeconds = 10)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(nSeconds);
        while (std::chrono::steady_clock::now() < end) {
            XSync(m_pTest, False);
            Pump()();
            if (done())
                return true;
            usleep(5000);
        }
        return false;
    }

    // What xclip prints for the clipboard's target, and its exit status.
    int XclipOut(const std::string& sTarget, std::string& sOutput)
    {
        // The clipboard's owner is usually this very process, so xclip gets its answer only while
        // the pump runs; a plain blocking wait would leave both sides waiting for each other. If
        // xclip cannot be started the result is -2, which no exit status equals.
        PeerProcess xclip;
        std::vector<std::string> vArgs = {"xclip", "-selection", "clipboard", "-o"};
        if (!sTarget.empty()) {
            vArgs.push_back("-t");
            vArgs.push_back(sTarget);
        }
        if (!xclip.Start(vArgs, DisplayName()))
            return -2;
        return xclip.Finish(sOutput, Pump());
    }

    // Starts the helper program with these arguments and returns its first line. The caller owns
    // the peer and must keep it alive for as long as its windows or selections are needed.
    std::string Peer(PeerProcess& peer, const std::vector<std::string>& vArgs)
    {
        std::vector<std::string> vAll = {SCRALL_X11_PEER};
        vAll.insert(vAll.end(), vArgs.begin(), vArgs.end());
        return peer.StartForLine(vAll, DisplayName(), Pump());
    }

    ViewId ShowTopLevel(const ViewRect& rect)
    {
        ViewOptions options;
        options.kind = ViewKind::kTopLevel;
        options.rect = rect;
        options.sTitle = "Scrall Drops";
        const ViewId view = m_pBackend->CreateView(options);
        m_pBackend->ShowView(view, false);
        // A view that does not show fails the test but is still returned, so callers go on with
        // it. The pumping afterwards lets late window events arrive before a test starts counting.
        EXPECT_TRUE(PumpUntil([&] { return m_pBackend->IsViewVisible(view); }));
        PumpFor(100);
        return view;
    }

    // A wrapper's top-level window, of another client as a host's is, with a
    // view of ours shown inside it (0 when it does not show).
    ViewId ShowInWrapper(const ViewRect& rect, Window& wrapper)
    {
        wrapper = XCreateSimpleWindow(m_pTest, DefaultRootWindow(m_pTest), 200, 150, 400, 300, 0, 0, 0);
        XMapWindow(m_pTest, wrapper);
        // The backend uses another connection, and the server keeps no order between connections.
        // Without this round trip it could name the wrapper as a parent before the window exists.
        XSync(m_pTest, False);
        ViewOptions options;
        options.kind = ViewKind::kChild;
        options.uNativeParent = wrapper;
        options.rect = rect;
        const ViewId view = m_pBackend->CreateView(options);
        if (!view)
            return 0;
        m_pBackend->ShowView(view, false);
        return PumpUntil([&] { return m_pBackend->IsViewVisible(view); }) ? view : 0;
    }
};

TEST_F(X11DesktopTest, TextTheEditorCopiesIsWhatXclipPrintsByteForByte)
{
    // The literal is split before the "e" because that is a hex digit and would be taken into the
    // \x9f escape.
    const std::vector<std::string> vTexts = {"Gr\xc3\xbc\xc3\x9f" "e, \xe4\xb8\x96\r\nline 2\r\n", Megabyte()};
    for (const std::string& sText : vTexts) {
        SCOPED_TRACE(sText.size());
        Platform::Clipboard::SetContent({{Platform::Clipboard::kTextType, BytesOf(sText)}});
        std::string sOutput;
        EXPECT_EQ(XclipOut("", sOutput), 0);
        // Compared by hand so that a failure prints the length and not a megabyte of text.
        EXPECT_TRUE(sOutput == sText) << sOutput.size() << " bytes";
    }
    // STRING is Latin-1: what it cannot hold becomes "?".
    std::string sLatin1;
    Platform::Clipboard::SetContent({{Platform::Clipboard::kTextType, BytesOf(vTexts[0])}});
    EXPECT_EQ(XclipOut("STRING", sLatin1), 0);
    // Two UTF-8 bytes become one here: c3 bc turns into fc and c3 9f into df. The three bytes e4
    // b8 96 are one character outside Latin-1 and give a single "?", not three.
    EXPECT_EQ(sLatin1, "Gr\xfc\xdf" "e, ?\r\nline 2\r\n");
}

TEST_F(X11DesktopTest, XclipListsTheTargetsAndReadsAPrivateFormatByItsDecimalName)
{
    // The data holds a zero in the middle and ends with 255, so a path that treats it as a C
    // string or converts it as text would lose or change bytes. For the same reason the expected
    // string is built with its length, 5.
    Platform::Clipboard::SetContent(
        {{"1215709523", Bytes{1, 2, 3, 0, 255}}, {Platform::Clipboard::kTextType, BytesOf("band")}});
    std::string sTargets;
    ASSERT_EQ(XclipOut("TARGETS", sTargets), 0);
    std::istringstream lines(sTargets);
    std::vector<std::string> vTargets;
    for (std::string sLine; std::getline(lines, sLine);)
        vTargets.push_back(sLine);
    // Each of these must be listed, but further targets and another order are allowed.
    for (const char* pTarget : {"TARGETS", "TIMESTAMP", "MULTIPLE", "UTF8_STRING", "STRING", "TEXT", "1215709523"})
        EXPECT_NE(std::find(vTargets.begin(), vTargets.end(), pTarget), vTargets.end()) << pTarget;
    std::string sData;
    ASSERT_EQ(XclipOut("1215709523", sData), 0);
    EXPECT_EQ(sData, std::string("\x01\x02\x03\x00\xff", 5));
}

TEST_F(X11DesktopTest, TextThatXclipHoldsIsWhatTheClipboardReads)
{
    Platform::Clipboard::SetContent({{Platform::Clipboard::kTextType, BytesOf("ours")}});
    const std::string sText = "from xclip \xe2\x9c\x93\nsecond line";
    // Read before xclip starts: a quick one may already own the clipboard.
    const Atom clipboard = XInternAtom(m_pTest, "CLIPBOARD", False);
    // Our own content was set first so that there is an owner to compare with. The wait below ends
    // only when the owner is a different window, which shows that xclip has taken over.
    const Window ours = XGetSelectionOwner(m_pTest, clipboard);
    ASSERT_NE(ours, Window(None));
    // In the foreground, so that its process id is the owner's.
    PeerProcess xclip;
    ASSERT_TRUE(xclip.Start({"xclip", "-selection", "clipboard", "-i", "-quiet"}, DisplayName(), sText));
    ASSERT_TRUE(PumpUntil([&] {
        const Window owner = XGetSelectionOwner(m_pTest, clipboard);
        return owner != 0 && owner != ours;
    }));
    PumpFor(50); // our SelectionClear
    Bytes data;
    ASSERT_TRUE(Platform::Clipboard::GetData(Platform::Clipboard::kTextType, data));
    EXPECT_EQ(std::string(data.begin(), data.end()), sText);
    xclip.Kill();
}

TEST_F(X11DesktopTest, APrivateFormatIsReadOnlyFromAnOwnerThatListsIt)
{
    // xclip answers any target with its text, but lists only the text's.
    const Atom clipboard = XInternAtom(m_pTest, "CLIPBOARD", False);
    const Window before = XGetSelectionOwner(m_pTest, clipboard);
    PeerProcess xclip;
    ASSERT_TRUE(xclip.Start({"xclip", "-selection", "clipboard", "-i", "-quiet"}, DisplayName(), "12.5"));
    ASSERT_TRUE(PumpUntil([&] {
        const Window owner = XGetSelectionOwner(m_pTest, clipboard);
        return owner != 0 && owner != before;
    }));
    PumpFor(50);
    // The 7 is a marker: a failed read must leave the caller's buffer as it was, neither cleared
    // nor filled with xclip's "12.5".
    Bytes data{7};
    EXPECT_FALSE(Platform::Clipboard::Holds("1215709523"));
    EXPECT_FALSE(Platform::Clipboard::GetData("1215709523", data, 10000));
    EXPECT_EQ(data, Bytes{7});
    EXPECT_TRUE(Platform::Clipboard::Holds(Platform::Clipboard::kTextType));
    ASSERT_TRUE(Platform::Clipboard::GetData(Platform::Clipboard::kTextType, data, 10000));
    EXPECT_EQ(std::string(data.begin(), data.end()), "12.5");
    xclip.Kill();
}

TEST_F(X11DesktopTest, APrivateFormatRoundTripsBetweenTwoProcesses)
{
    // The length is given because the second byte is zero: four bytes and the eight of " private"
    // make 12. Hex carries them through the peer's line of text unharmed.
    const std::string sData("\x10\x00\x7f\xfe private", 12);
    Platform::Clipboard::SetContent({{"1215709523", BytesOf(sData)}});
    PeerProcess reader;
    EXPECT_EQ(Peer(reader, {"editor-read", "1215709523"}), "data " + HexOf(sData));

    PeerProcess owner;
    const std::string sTheirs = "theirs\x01";
    ASSERT_EQ(Peer(owner, {"editor-own", "1215709523", HexOf(sTheirs)}), "ready");
    PumpFor(50);
    Bytes data;
    ASSERT_TRUE(Platform::Clipboard::GetData("1215709523", data));
    EXPECT_EQ(std::string(data.begin(), data.end()), sTheirs);
    // The new owner offers just the private format. Our earlier content held no text either, so
    // finding some would mean that it came from somewhere else.
    EXPECT_FALSE(Platform::Clipboard::GetData(Platform::Clipboard::kTextType, data));
    owner.Kill();
}

TEST_F(X11DesktopTest, TextSentInPiecesIsReadWholeAndItsOwnerFinishes)
{
    const Atom clipboard = XInternAtom(m_pTest, "CLIPBOARD", False);
    for (size_t uSize : {size_t(1) << 20, size_t(20) << 20}) {
        SCOPED_TRACE(uSize);
        // The peer below is told only the size, yet its text is compared with this one.
        // PatternText must therefore give the same bytes for a size on both sides.
        const std::string sText = PatternText(uSize);
        {
            SCOPED_TRACE("xclip");
            // It sends more than a request carries by INCR; with one loop it
            // ends once that paste is over.
            const Window before = XGetSelectionOwner(m_pTest, clipboard);
            PeerProcess xclip;
            std::string sPath;
            const bool bOwns = StartXclipOwner(xclip, sText, DisplayName(), sPath) && PumpUntil([&] {
                const Window owner = XGetSelectionOwner(m_pTest, clipboard);
                return owner != 0 && owner != before;
            });
            // Removed before the assertion, which leaves the test when it fails, so the file does
            // not stay behind in either case.
            unlink(sPath.c_str());
            ASSERT_TRUE(bOwns);
            PumpFor(50); // our SelectionClear
            Bytes data;
            EXPECT_TRUE(Platform::Clipboard::GetData(Platform::Clipboard::kTextType, data));
            EXPECT_TRUE(std::string(data.begin(), data.end()) == sText) << data.size() << " bytes";
            std::string sOutput;
            // Exit status 0 shows that xclip saw the transfer through to its end. A reader that
            // took the data but did not complete the protocol would leave it waiting.
            EXPECT_EQ(xclip.Finish(sOutput, Pump(), 10), 0);
        }
        {
            SCOPED_TRACE("peer");
            PeerProcess owner;
            ASSERT_EQ(Peer(owner, {"text-owner", std::to_string(uSize), "65536"}), "ready");
            Bytes data;
            EXPECT_TRUE(Platform::Clipboard::GetData(Platform::Clipboard::kTextType, data));
            EXPECT_TRUE(std::string(data.begin(), data.end()) == sText) << data.size() << " bytes";
            EXPECT_EQ(owner.NextLine(Pump()), "finished " + std::to_string(uSize));
        }
    }
}

// One load on the clipboard's owner. The three counts multiply: 1 window, 96 requests and 1 pair
// ask for 96 transfers. When bAllAnswered is false, some must be answered and some refused; it
// does not stand for none.
struct MultipleCase {
    const char* pName;
    int nWindows;
    int nRequests;
    int nPairs;
    bool bAllAnswered;
};

TEST_F(X11DesktopTest, MultipleRequestsForLatin1TextHoldBoundedMemory)
{
    // Large enough for INCR: the STRING transfers keep the Latin-1 copy
    // until their requestors read, which these never do.
    const size_t uSize = size_t(2) << 20;
    const std::string sText = PatternText(uSize);
    Platform::Clipboard::SetContent({{Platform::Clipboard::kTextType, BytesOf(sText)}});
    // One copy serves them all; one requestor gets only so many transfers.
    const std::vector<MultipleCase> vCases = {
        {"the pairs of one request", 1, 1, 64, true},
        {"the requests of one requestor", 1, 96, 1, false},
        {"the requests of many requestors", 48, 1, 1, true},
    };
    // Each requestor stays, so that no case reuses memory an earlier one freed.
    std::vector<std::unique_ptr<PeerProcess>> vRequestors;
    for (const MultipleCase& c : vCases) {
        SCOPED_TRACE(c.pName);
        PumpFor(100);
        const size_t uBefore = Resident();
        vRequestors.emplace_back(new PeerProcess);
        const std::string sAnswer =
            Peer(*vRequestors.back(), {"multiple-requestor", std::to_string(c.nWindows), std::to_string(c.nRequests),
                                       std::to_string(c.nPairs), "STRING"});
        // Resident memory can shrink meanwhile. The max keeps the unsigned difference at 0 then,
        // where a plain subtraction would wrap to a huge number.
        const size_t uGrowth = std::max(Resident(), uBefore) - uBefore;
        EXPECT_LT(uGrowth, size_t(64) << 20) << sAnswer;
        int nAnswered = 0;
        int nAll = 0;
        // Both numbers must parse, or the comparisons below would run on the zeros they start
        // with.
        ASSERT_EQ(std::sscanf(sAnswer.c_str(), "answered %d of %d", &nAnswered, &nAll), 2) << sAnswer;
        if (c.bAllAnswered) {
            EXPECT_EQ(nAnswered, nAll);
        } else {
            EXPECT_GT(nAnswered, 0);
            EXPECT_LT(nAnswered, nAll);
        }
    }
    // Their windows go with them, and their transfers too.
    vRequestors.clear();
    PumpFor(100);
    std::string sOutput;
    EXPECT_EQ(XclipOut("STRING", sOutput), 0);
    EXPECT_TRUE(sOutput == sText) << sOutput.size() << " bytes";
}

TEST_F(X11DesktopTest, BadRequestorsLeaveTheClipboardAsItWas)
{
    const std::string sText = Megabyte();
    Platform::Clipboard::SetContent({{Platform::Clipboard::kTextType, BytesOf(sText)}});
    // One that goes away in the middle of an INCR transfer.
    PeerProcess vanishing;
    // The peer is gone before its transfer is complete. The pumping after it gives the owner time
    // to notice, and the later reads show that the content is still served whole.
    EXPECT_EQ(Peer(vanishing, {"vanishing-requestor"}), "vanished");
    PumpFor(200);
    // A target we do not hold is refused.
    std::string sOutput;
    // Any status but 0 will do, including the one for a failed start; the successful call with the
    // same program two lines on rules that out as the reason.
    EXPECT_NE(XclipOut("image/png", sOutput), 0);
    EXPECT_TRUE(sOutput.empty());
    EXPECT_EQ(XclipOut("", sOutput), 0);
    EXPECT_TRUE(sOutput == sText) << sOutput.size() << " bytes";
    Bytes data;
    ASSERT_TRUE(Platform::Clipboard::GetData(Platform::Clipboard::kTextType, data));
    EXPECT_EQ(data.size(), sText.size());
}

TEST_F(X11DesktopTest, BadOwnersGiveNoDataWithinTheWaitAndChangeNothingElse)
{
    for (const char* pKind : {"incr-format", "incr-huge", "incr-silent", "no-answer"}) {
        SCOPED_TRACE(pKind);
        PeerProcess owner;
        // "ready" means the peer owns the clipboard, so the read that follows is answered, or left
        // unanswered, by it and not by our earlier content.
        ASSERT_EQ(Peer(owner, {"bad-owner", pKind}), "ready");
        const auto start = std::chrono::steady_clock::now();
        Bytes data{7};
        EXPECT_FALSE(Platform::Clipboard::GetData(Platform::Clipboard::kTextType, data));
        EXPECT_EQ(data, Bytes{7});
        // Only an upper limit, since some kinds can be turned down at once while a silent owner
        // uses up the wait. Without a limit the editor would hang on another program's silence.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(25));
        owner.Kill();
        // The editor goes on owning and serving.
        Platform::Clipboard::SetContent({{Platform::Clipboard::kTextType, BytesOf(pKind)}});
        std::string sOutput;
        EXPECT_EQ(XclipOut("", sOutput), 0);
        EXPECT_EQ(sOutput, pKind);
    }
}

TEST_F(X11DesktopTest, AClipboardManagerReceivesTheContentOnClose)
{
    PeerProcess manager;
    // The manager has to be in place before the backend closes, because the content is handed over
    // during the close.
    ASSERT_EQ(Peer(manager, {"manager"}), "ready");
    const std::string sText = "kept after the editor closed";
    Platform::Clipboard::SetContent({{Platform::Clipboard::kTextType, BytesOf(sText)}});
    // Destroying the backend is the close under test. Afterwards the pump finds no backend and
    // runs only the timers, so the line awaited below cannot depend on events dispatched later.
    m_pBackend.reset();
    EXPECT_EQ(manager.NextLine(Pump()), "saved " + HexOf(sText));
}

TEST_F(X11DesktopTest, WithoutAClipboardManagerTheCloseIsNotDelayed)
{
    // A manager of an earlier case may take a moment to be gone.
    const Atom manager = XInternAtom(m_pTest, "CLIPBOARD_MANAGER", False);
    ASSERT_TRUE(PumpUntil([&] { return XGetSelectionOwner(m_pTest, manager) == 0; }));
    Platform::Clipboard::SetContent({{Platform::Clipboard::kTextType, BytesOf("gone with us")}});
    const auto start = std::chrono::steady_clock::now();
    m_pBackend.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
}

// The longest the editor took to answer a probe's requests over the time.
long HeldMs(const std::string& sAnswer)
{
    // The -1 marks an answer that did not parse. Callers check for at least 0 before the upper
    // limit, because -1 alone would pass as very fast.
    long nMs = -1;
    return std::sscanf(sAnswer.c_str(), "held %ld", &nMs) == 1 ? nMs : -1;
}

// To send by INCR an owner watches property changes on the requestor's window, and XSelectInput
// replaces a client's whole event mask for that window. On one of the editor's own windows this
// could cost it clicks, keys or its own pastes, which is what each case tries afterwards.
TEST_F(X11DesktopTest, ARequestorNamingAWindowOfTheEditorIsRefusedAndTheWindowKeepsItsEvents)
{
    const std::string sText = Megabyte();
    Platform::Clipboard::SetContent({{Platform::Clipboard::kTextType, BytesOf(sText)}});
    const ViewId view = ShowTopLevel(ViewRect{100, 100, 300, 200});
    m_pBackend->MakeKeyView(view);
    ASSERT_TRUE(PumpUntil([&] { return m_pBackend->IsKeyView(view); }));
    const Atom clipboard = XInternAtom(m_pTest, "CLIPBOARD", False);
    const Window hidden = XGetSelectionOwner(m_pTest, clipboard);
    ASSERT_NE(hidden, 0u);
    // One requestor reads what it is given, the other leaves it to go stale.
    const struct {
        const char* pName;
        Window window;
        const char* pMode;
        const char* pAnswer;
    } vCases[] = {{"the hidden window", hidden, "leave", "left none"}, {"the view", Window(view), "read", "read 0"}};
    for (const auto& c : vCases) {
        SCOPED_TRACE(c.pName);
        // Set again because the text owner at the end of the round before took the clipboard away.
        Platform::Clipboard::SetContent({{Platform::Clipboard::kTextType, BytesOf(sText)}});
        PeerProcess requestor;
        EXPECT_EQ(Peer(requestor, {"foreign-requestor", std::to_string(c.window), "UTF8_STRING", c.pMode}),
                  c.pAnswer);
        // Only a transfer left unread has to grow stale, and seven seconds are meant to outlast
        // that. The other requestor has already finished.
        PumpFor(std::string(c.pMode) == "leave" ? 7000 : 100);
        // The view still takes clicks and keys.
        m_sink.vEvents.clear();
        // The point lies inside the view, which covers 100 to 400 across and 100 to 300 down.
        XTestFakeMotionEvent(m_pTest, DefaultScreen(m_pTest), 150, 150, CurrentTime);
        XTestFakeButtonEvent(m_pTest, 1, True, CurrentTime);
        XTestFakeButtonEvent(m_pTest, 1, False, CurrentTime);
        const KeyCode key = XKeysymToKeycode(m_pTest, XK_a);
        XTestFakeKeyEvent(m_pTest, key, True, CurrentTime);
        XTestFakeKeyEvent(m_pTest, key, False, CurrentTime);
        EXPECT_TRUE(PumpUntil(
            [&] {
                return std::any_of(m_sink.vEvents.begin(), m_sink.vEvents.end(),
                                   [](const Event& e) { return e.type == Event::Type::kMouse && e.nKind == 0; }) &&
                       m_sink.Count(Event::Type::kKey) >= 2;
            },
            3));
        // A paste by INCR still reads, and its owner finishes.
        PeerProcess owner;
        ASSERT_EQ(Peer(owner, {"text-owner", std::to_string(sText.size()), "65536"}), "ready");
        Bytes data;
        EXPECT_TRUE(Platform::Clipboard::GetData(Platform::Clipboard::kTextType, data));
        EXPECT_EQ(data.size(), sText.size());
        EXPECT_EQ(owner.NextLine(Pump()), "finished " + std::to_string(sText.size()));
    }
}

TEST_F(X11DesktopTest, AWrappersWindowAsRequestorIsServedAndTheViewStillFollowsIt)
{
    const std::string sText = Megabyte();
    Platform::Clipboard::SetContent({{Platform::Clipboard::kTextType, BytesOf(sText)}});
    Window wrapper = 0;
    const ViewId view = ShowInWrapper(ViewRect{0, 0, 400, 300}, wrapper);
    ASSERT_NE(view, 0u);
    // Another client's window: served, and left to go stale.
    PeerProcess requestor;
    EXPECT_EQ(Peer(requestor, {"foreign-requestor", std::to_string(wrapper), "UTF8_STRING", "leave"}), "left INCR");
    PumpFor(7000);
    // The view filled the wrapper at 400 by 300, so it must follow to 350 by 250. The editor
    // learns of this through events on the wrapper, which must still come after the stale transfer
    // on that same window was dropped.
    XResizeWindow(m_pTest, wrapper, 350, 250);
    EXPECT_TRUE(PumpUntil([&] { return m_pBackend->GetViewRect(view) == ViewRect{0, 0, 350, 250}; }, 3));
    // The view goes first: destroying a window destroys its children too, and the backend's view
    // would vanish from under it.
    m_pBackend->DestroyView(view);
    XDestroyWindow(m_pTest, wrapper);
}

TEST_F(X11DesktopTest, RequestorsThatNeverReadManyPairsAreDroppedWithoutHoldingTheEditor)
{
    const std::string sText = Megabyte();
    Platform::Clipboard::SetContent({{Platform::Clipboard::kTextType, BytesOf(sText)}});
    PeerProcess requestors;
    // Eight windows with 512 pairs each ask for 4096 transfers at once.
    const std::string sAnswer = Peer(requestors, {"multiple-requestor", "8", "1", "512", "UTF8_STRING"});
    int nAnswered = 0;
    int nAll = 0;
    ASSERT_EQ(std::sscanf(sAnswer.c_str(), "answered %d of %d", &nAnswered, &nAll), 2) << sAnswer;
    // Some are served; what all of them may hold is bounded.
    EXPECT_GT(nAnswered, 0);
    EXPECT_LT(nAnswered, nAll);
    // Their transfers go stale and are dropped while the probe asks.
    PeerProcess probe;
    const long nHeld = HeldMs(Peer(probe, {"probe", "8"}));
    EXPECT_GE(nHeld, 0);
    EXPECT_LT(nHeld, 1000);
    std::string sOutput;
    EXPECT_EQ(XclipOut("", sOutput), 0);
    EXPECT_TRUE(sOutput == sText) << sOutput.size() << " bytes";
}

TEST_F(X11DesktopTest, AFloodOfRequestorsThatGoAwayLeavesTheEditorAnswering)
{
    const std::string sText = Megabyte();
    Platform::Clipboard::SetContent({{Platform::Clipboard::kTextType, BytesOf(sText)}});
    PeerProcess flood;
    const std::string sSent = Peer(flood, {"string-flood", "2000", "5"});
    // Only the start of the line is checked, as the number sent depends on how fast the peer ran.
    EXPECT_EQ(sSent.compare(0, 5, "sent "), 0) << sSent;
    PeerProcess probe;
    const long nHeld = HeldMs(Peer(probe, {"probe", "3"}));
    EXPECT_GE(nHeld, 0);
    EXPECT_LT(nHeld, 1000);
    std::string sOutput;
    EXPECT_EQ(XclipOut("STRING", sOutput), 0);
    EXPECT_EQ(sOutput.size(), sText.size());
}

// One offer by a drag source and the answers due. An empty pFinished means that no finishing line
// is awaited, because the offer is refused at the status. Empty vPaths mean that the sink must get
// no drop at all.
struct DropCase {
    const char* pName;
    const char* pAction;
    const char* pType;
    std::vector<std::string> vUris;
    const char* pStatus;
    const char* pFinished;
    std::vector<std::string> vPaths;
};

TEST_F(X11DesktopTest, FileDropsArriveInOrderAndEverythingElseIsRefused)
{
    const ViewId view = ShowTopLevel(ViewRect{100, 100, 300, 200});
    m_pBackend->EnableFileDrop(view);
    // Refusal comes at two stages. A wrong type or action is known from the offer and gives
    // "status 0". A web address or an empty list shows only once the data is read, so those get
    // "status 1" and then "finished 0". In the good case %20 becomes a space, %C3%BC the two bytes
    // of one letter, and the localhost part is removed.
    const std::vector<DropCase> vCases = {
        {"two files", "XdndActionCopy", "text/uri-list",
         {"file:///tmp/a%20b.txt", "file://localhost/tmp/%C3%BCber%20%E2%82%AC.wav"}, "status 1", "finished 1",
         {"/tmp/a b.txt", "/tmp/\xc3\xbc" "ber \xe2\x82\xac.wav"}},
        {"a web address", "XdndActionCopy", "text/uri-list", {"http://example.com/a.wav"}, "status 1", "finished 0",
         {}},
        {"no uri list", "XdndActionCopy", "text/plain", {"file:///tmp/a.txt"}, "status 0", "", {}},
        {"a link", "XdndActionLink", "text/uri-list", {"file:///tmp/a.txt"}, "status 0", "", {}},
        {"no data", "XdndActionCopy", "text/uri-list", {}, "status 1", "finished 0", {}},
    };
    for (const DropCase& c : vCases) {
        SCOPED_TRACE(c.pName);
        m_sink.vDrops.clear();
        m_sink.vEvents.clear();
        PeerProcess source;
        std::vector<std::string> vArgs = {"xdnd-source", std::to_string(view), "150", "160", c.pAction, c.pType};
        vArgs.insert(vArgs.end(), c.vUris.begin(), c.vUris.end());
        EXPECT_EQ(Peer(source, vArgs), c.pStatus);
        if (*c.pFinished) {
            EXPECT_EQ(source.NextLine(Pump()), c.pFinished);
        }
        std::string sRest;
        source.Finish(sRest, Pump());
        PumpFor(50);
        if (c.vPaths.empty()) {
            EXPECT_TRUE(m_sink.vDrops.empty());
        } else {
            ASSERT_EQ(m_sink.vDrops.size(), 1u);
            EXPECT_EQ(m_sink.vDrops[0], c.vPaths);
        }
        // The drag-over event hangs on the type alone. The link is therefore reported to the view
        // as well, although its status is a refusal.
        const bool bOffered = std::string(c.pType) == "text/uri-list";
        const auto over = std::find_if(m_sink.vEvents.begin(), m_sink.vEvents.end(),
                                       [](const Event& e) { return e.type == Event::Type::kFileDragOver; });
        EXPECT_EQ(over != m_sink.vEvents.end(), bOffered);
        if (over != m_sink.vEvents.end()) {
            EXPECT_EQ(over->view, view);
            // The source points at 150, 160 on the screen and the view starts at 100, 100, so
            // events carry view coordinates: 50 and 60.
            EXPECT_EQ(over->x, 50);
            EXPECT_EQ(over->y, 60);
        }
    }
}

TEST_F(X11DesktopTest, AnEmbeddedViewTakesDropsThroughTheWrappersTopLevelWindow)
{
    Window wrapper = 0;
    const ViewId view = ShowInWrapper(ViewRect{20, 10, 300, 200}, wrapper);
    ASSERT_NE(view, 0u);
    m_pBackend->EnableFileDrop(view);
    PumpFor(50);
    // A source that only looks at the top-level window finds the proxy.
    PeerProcess source;
    // The wrapper stands at 200, 150 and the view at 20, 10 inside it, so the view covers 220 to
    // 520 by 160 to 360 on the screen. The point 230, 170 is just inside; 590, 440 below is still
    // in the wrapper, which ends at 600, 450, but outside the view.
    EXPECT_EQ(Peer(source, {"xdnd-source", std::to_string(wrapper), "230", "170", "XdndActionCopy", "text/uri-list",
                            "file:///tmp/inside.wav"}),
              "status 1");
    EXPECT_EQ(source.NextLine(Pump()), "finished 1");
    ASSERT_EQ(m_sink.vDrops.size(), 1u);
    EXPECT_EQ(m_sink.vDrops[0], std::vector<std::string>{"/tmp/inside.wav"});
    // Outside our view, inside the wrapper: refused.
    PeerProcess outside;
    EXPECT_EQ(Peer(outside, {"xdnd-source", std::to_string(wrapper), "590", "440", "XdndActionCopy", "text/uri-list",
                             "file:///tmp/outside.wav"}),
              "status 0");
    // The proxy goes with the view.
    m_pBackend->DestroyView(view);
    PumpFor(50);
    Atom type = 0;
    int nFormat = 0;
    unsigned long uCount = 0;
    unsigned long uAfter = 0;
    unsigned char* pValue = nullptr;
    XGetWindowProperty(m_pTest, wrapper, XInternAtom(m_pTest, "XdndProxy", False), 0, 1, False, AnyPropertyType, &type,
                       &nFormat, &uCount, &uAfter, &pValue);
    if (pValue)
        XFree(pValue);
    // For a property that does not exist the server reports type None, which is 0. A proxy left
    // behind would send later drops to a window that is gone.
    EXPECT_EQ(type, 0u);
    XDestroyWindow(m_pTest, wrapper);
}

TEST_F(X11DesktopTest, AFileDragOutReachesAnXdndTargetAndEscapeEndsOne)
{
    const ViewId view = ShowTopLevel(ViewRect{100, 100, 300, 200});
    PeerProcess target;
    // Its answers come late, so that the button goes up before the last one.
    const std::string sReady = Peer(target, {"xdnd-target", "700", "100", "200", "200", "300"});
    ASSERT_EQ(sReady.compare(0, 6, "ready "), 0) << sReady;
    const std::string sUri = "file:///tmp/a%20b.wav\r\n";
    std::vector<uint32_t> vImage(16 * 16, 0xC0FF8000u);

    // Escape first: nothing reaches the target, and the next drag starts.
    XTestFakeMotionEvent(m_pTest, 0, 150, 150, CurrentTime);
    XTestFakeButtonEvent(m_pTest, 1, True, CurrentTime);
    // The backend must have seen the press before the drag begins, since the drag goes on for as
    // long as the button is held.
    PumpFor(100);
    ASSERT_TRUE(m_pBackend->BeginFileDrag(view, sUri, vImage.data(), 16, 16, 8, 8));
    // Refused because a drag is running, not for want of an image: the same arguments are accepted
    // at the end of the test.
    EXPECT_FALSE(m_pBackend->BeginFileDrag(view, sUri, nullptr, 0, 0, 0, 0));
    XTestFakeMotionEvent(m_pTest, 0, 760, 180, CurrentTime);
    PumpFor(100);
    const KeyCode escape = XKeysymToKeycode(m_pTest, XK_Escape);
    // Escape comes while the button is still down and over the target. The release that follows
    // must then count as an ordinary one and drop nothing.
    XTestFakeKeyEvent(m_pTest, escape, True, CurrentTime);
    XTestFakeKeyEvent(m_pTest, escape, False, CurrentTime);
    PumpFor(100);
    XTestFakeButtonEvent(m_pTest, 1, False, CurrentTime);
    PumpFor(100);

    XTestFakeMotionEvent(m_pTest, 0, 150, 150, CurrentTime);
    XTestFakeButtonEvent(m_pTest, 1, True, CurrentTime);
    PumpFor(100);
    ASSERT_TRUE(m_pBackend->BeginFileDrag(view, sUri, vImage.data(), 16, 16, 8, 8));
    for (int x : {400, 720}) {
        XTestFakeMotionEvent(m_pTest, 0, x, 180, CurrentTime);
        PumpFor(100);
    }
    // No pumping between the last move and the release, so the backend meets both together and has
    // to hold the drop back until the target has answered.
    XTestFakeMotionEvent(m_pTest, 0, 760, 180, CurrentTime);
    XTestFakeButtonEvent(m_pTest, 1, False, CurrentTime);
    XSync(m_pTest, False);
    // This is the target's first line since "ready", so it also shows that the cancelled drag
    // dropped nothing there.
    EXPECT_EQ(target.NextLine(Pump()), "dropped " + HexOf(sUri));
    PumpFor(100);
    // Over and done: another drag may start.
    EXPECT_TRUE(m_pBackend->BeginFileDrag(view, sUri, nullptr, 0, 0, 0, 0));
}

} // namespace
} // namespace Native
} // namespace UI
