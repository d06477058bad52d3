#include "X11BackendFixture.h"

#include "../../ui/widgets/XTestUser.h"

#include "platform/RunLoop.h"
#include "platform/ui/BackendSource.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

namespace UI {
namespace Native {
namespace {

class RecordingSink : public EventSink {
public:
    void OnEvent(const Event& event) override
    {
        vEvents.push_back(event);
        if (onEvent)
            onEvent(event);
    }

    std::vector<Event> Of(Event::Type type) const
    {
        std::vector<Event> vFound;
        for (const Event& event : vEvents)
            if (event.type == type)
                vFound.push_back(event);
        return vFound;
    }

    std::vector<Event> vEvents;
    std::function<void(const Event&)> onEvent;
};

class X11BackendTest : public X11BackendFixture<RecordingSink> {
protected:
    // Dispatches until the predicate holds; false after two seconds.
    bool PumpUntil(const std::function<bool()>& done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (std::chrono::steady_clock::now() < end) {
            XSync(m_pTest, False);
            m_pBackend->DispatchPendingEvents();
            if (done())
                return true;
            if (m_pBackend->GetDescriptor() >= 0) {
                pollfd poller{m_pBackend->GetDescriptor(), POLLIN, 0};
                poll(&poller, 1, 10);
            }
        }
        return false;
    }

    bool HasEvent(Event::Type type, ViewId view) const
    {
        for (const Event& event : m_sink.vEvents)
            if (event.type == type && event.view == view)
                return true;
        return false;
    }

    // A shown top-level view whose first exposure has come.
    ViewId ShowTopLevel(const ViewRect& rect)
    {
        ViewOptions options;
        options.kind = ViewKind::kTopLevel;
        options.rect = rect;
        options.sTitle = "Scrall Test";
        const ViewId view = m_pBackend->CreateView(options);
        EXPECT_NE(view, 0u);
        m_pBackend->ShowView(view, true);
        EXPECT_TRUE(PumpUntil([&] { return HasEvent(Event::Type::kExpose, view); }));
        return view;
    }

    // A hidden popup view at a screen rectangle.
    ViewId CreatePopup(const ViewRect& rect)
    {
        ViewOptions options;
        options.kind = ViewKind::kPopup;
        options.rect = rect;
        const ViewId view = m_pBackend->CreateView(options);
        EXPECT_NE(view, 0u);
        return view;
    }

    // What the backend asked of the server is done before the test looks.
    void SyncBackend() { XSync(m_pBackend->GetDisplay(), False); }

    std::vector<long> ReadLongs(Window window, const char* pProperty)
    {
        SyncBackend();
        Atom type = 0;
        int iFormat = 0;
        unsigned long uCount = 0;
        unsigned long uAfter = 0;
        unsigned char* pData = nullptr;
        std::vector<long> vValues;
        if (XGetWindowProperty(m_pTest, window, XInternAtom(m_pTest, pProperty, False), 0, 64, False,
                               AnyPropertyType, &type, &iFormat, &uCount, &uAfter, &pData) == Success &&
            pData) {
            if (iFormat == 32)
                vValues.assign(reinterpret_cast<long*>(pData), reinterpret_cast<long*>(pData) + uCount);
            XFree(pData);
        }
        return vValues;
    }

    std::string ReadText(Window window, const char* pProperty)
    {
        SyncBackend();
        Atom type = 0;
        int iFormat = 0;
        unsigned long uCount = 0;
        unsigned long uAfter = 0;
        unsigned char* pData = nullptr;
        std::string sText;
        if (XGetWindowProperty(m_pTest, window, XInternAtom(m_pTest, pProperty, False), 0, 1024, False,
                               AnyPropertyType, &type, &iFormat, &uCount, &uAfter, &pData) == Success &&
            pData) {
            sText.assign(reinterpret_cast<char*>(pData), uCount);
            XFree(pData);
        }
        return sText;
    }

    void Key(KeySym keySym, bool bPress)
    {
        XTestFakeKeyEvent(m_pTest, XKeysymToKeycode(m_pTest, keySym), bPress, CurrentTime);
    }

    // Another program's window at a screen point.
    void OpenOtherProgram(XOtherProgram& other, int x, int y, int nWidth, int nHeight)
    {
        std::string sError;
        ASSERT_TRUE(other.Open(DisplayName(), x, y, nWidth, nHeight, sError)) << sError;
    }
    // Whether another program may grab the pointer once the backend's
    // requests are done.
    bool OtherProgramGrabsThePointer(XOtherProgram& other)
    {
        SyncBackend();
        return other.GrabPointer();
    }
    // A popup that takes input and closes at its notice, as a combo box's
    // list does.
    ViewId CreateClosingList(const ViewRect& rect)
    {
        const ViewId list = CreatePopup(rect);
        m_pBackend->MakePopupTakeInput(list);
        m_sink.onEvent = [this, list](const Event& event) {
            if (event.type == Event::Type::kFocusOut && event.view == list)
                m_pBackend->HideView(list);
        };
        return list;
    }
    std::vector<Event> MouseEventsOf(ViewId view, int nKind) const
    {
        std::vector<Event> vFound;
        for (const Event& event : m_sink.Of(Event::Type::kMouse))
            if (event.view == view && event.nKind == nKind)
                vFound.push_back(event);
        return vFound;
    }
};

TEST_F(X11BackendTest, TopLevelWindowCarriesTheWindowManagerProtocols)
{
    EXPECT_EQ(m_pBackend->GetWindowSystem(), 3);
    const ViewId view = ShowTopLevel(ViewRect{100, 50, 200, 120});
    const Window window = Window(view);
    EXPECT_TRUE(m_pBackend->IsViewVisible(view));
    // No window manager here: the client area is where we put it.
    EXPECT_EQ(m_pBackend->GetViewScreenRect(view), (ViewRect{100, 50, 200, 120}));
    EXPECT_EQ(m_pBackend->GetViewRect(view), (ViewRect{100, 50, 200, 120}));
    EXPECT_EQ(ReadText(window, "_NET_WM_NAME"), "Scrall Test");

    SyncBackend();
    Atom* pProtocols = nullptr;
    int nProtocols = 0;
    ASSERT_TRUE(XGetWMProtocols(m_pTest, window, &pProtocols, &nProtocols));
    const Atom deleteWindow = XInternAtom(m_pTest, "WM_DELETE_WINDOW", False);
    EXPECT_NE(std::find(pProtocols, pProtocols + nProtocols, deleteWindow), pProtocols + nProtocols);
    XFree(pProtocols);

    // Not resizable: the hints pin the size; the position is the client's.
    XSizeHints hints{};
    long uSupplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(m_pTest, window, &hints, &uSupplied));
    EXPECT_EQ(hints.win_gravity, StaticGravity);
    EXPECT_EQ(hints.min_width, 200);
    EXPECT_EQ(hints.max_height, 120);

    // Opacity as the window manager reads it, never below 51.
    struct Case {
        uint8_t uAlpha;
        unsigned long uOpacity;
    };
    for (const Case& c : {Case{0, 0x33333333ul}, Case{51, 0x33333333ul}, Case{128, 0x80808080ul},
                          Case{255, 0xFFFFFFFFul}}) {
        SCOPED_TRACE(int(c.uAlpha));
        m_pBackend->SetOpacity(view, c.uAlpha);
        const std::vector<long> vOpacity = ReadLongs(window, "_NET_WM_WINDOW_OPACITY");
        ASSERT_EQ(vOpacity.size(), 1u);
        EXPECT_EQ(static_cast<unsigned long>(vOpacity[0]) & 0xFFFFFFFFul, c.uOpacity);
    }

    const ViewId owner = ShowTopLevel(ViewRect{0, 0, 50, 50});
    m_pBackend->SetTransientFor(view, owner);
    SyncBackend();
    Window transientFor = 0;
    ASSERT_TRUE(XGetTransientForHint(m_pTest, window, &transientFor));
    EXPECT_EQ(transientFor, Window(owner));

    // The close button of the window manager.
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = window;
    close.xclient.message_type = XInternAtom(m_pTest, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = long(deleteWindow);
    XSendEvent(m_pTest, window, False, NoEventMask, &close);
    EXPECT_TRUE(PumpUntil([&] { return HasEvent(Event::Type::kCloseRequest, view); }));

    m_pBackend->DestroyView(view);
    EXPECT_FALSE(m_pBackend->IsViewVisible(view));
    EXPECT_EQ(m_pBackend->GetViewRect(view), ViewRect());
}

TEST_F(X11BackendTest, ChildViewFollowsTheWrappersWindowAndDiesWithIt)
{
    // The wrapper's window, made by another client as a host would.
    const Window parent = XCreateSimpleWindow(m_pTest, DefaultRootWindow(m_pTest), 10, 10, 300, 200, 0, 0, 0);
    XMapWindow(m_pTest, parent);
    XSync(m_pTest, False);

    ViewOptions options;
    options.kind = ViewKind::kChild;
    options.uNativeParent = parent;
    options.rect = ViewRect{0, 0, 300, 200};
    const ViewId view = m_pBackend->CreateView(options);
    ASSERT_NE(view, 0u);
    m_pBackend->ShowView(view, false);
    EXPECT_TRUE(PumpUntil([&] { return HasEvent(Event::Type::kExpose, view); }));
    Window rootReturn = 0;
    Window parentReturn = 0;
    Window* pChildren = nullptr;
    unsigned uChildren = 0;
    SyncBackend();
    ASSERT_TRUE(XQueryTree(m_pTest, Window(view), &rootReturn, &parentReturn, &pChildren, &uChildren));
    XFree(pChildren);
    EXPECT_EQ(parentReturn, parent);
    EXPECT_EQ(m_pBackend->GetViewScreenRect(view), (ViewRect{10, 10, 300, 200}));

    // The embedded window's opacity is the host's business.
    m_pBackend->SetOpacity(view, 100);
    EXPECT_TRUE(ReadLongs(Window(view), "_NET_WM_WINDOW_OPACITY").empty());

    XResizeWindow(m_pTest, parent, 400, 250);
    EXPECT_TRUE(PumpUntil([&] { return m_pBackend->GetViewRect(view) == ViewRect{0, 0, 400, 250}; }));
    const std::vector<Event> vGeometry = m_sink.Of(Event::Type::kGeometry);
    ASSERT_FALSE(vGeometry.empty());
    EXPECT_EQ(vGeometry.back().rect, (ViewRect{0, 0, 400, 250}));

    XDestroyWindow(m_pTest, parent);
    EXPECT_TRUE(PumpUntil([&] { return HasEvent(Event::Type::kDestroyed, view); }));
    EXPECT_EQ(m_pBackend->GetViewRect(view), ViewRect());
    // A dead view's id is ignored from now on.
    m_pBackend->DestroyView(view);
    m_pBackend->ShowView(view, true);
}

// A window kept above an embedded view names the top-level window the
// view lies in, the only one a window manager can tie it to: the host's,
// the root's child without a manager, or the window a reparenting manager
// marked with WM_STATE inside its frame. A popup stands for the window it
// was opened over.
TEST_F(X11BackendTest, AWindowKeptAboveAViewNamesItsTopLevelWindow)
{
    const Window root = DefaultRootWindow(m_pTest);
    const Atom wmState = XInternAtom(m_pTest, "WM_STATE", False);
    for (bool bFramed : {false, true}) {
        SCOPED_TRACE(bFramed ? "in a manager's frame" : "without a manager");
        // The host's top-level window, with the wrapper's window inside it.
        Window frame = root;
        if (bFramed) {
            frame = XCreateSimpleWindow(m_pTest, root, 10, 10, 320, 240, 0, 0, 0);
            XMapWindow(m_pTest, frame);
        }
        const Window host = XCreateSimpleWindow(m_pTest, frame, bFramed ? 1 : 10, bFramed ? 20 : 10, 300, 200, 0, 0, 0);
        if (bFramed) {
            const long state[2] = {1, 0};
            XChangeProperty(m_pTest, host, wmState, wmState, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(state), 2);
        }
        const Window wrapper = XCreateSimpleWindow(m_pTest, host, 0, 0, 300, 200, 0, 0, 0);
        XMapWindow(m_pTest, wrapper);
        XMapWindow(m_pTest, host);
        XSync(m_pTest, False);

        ViewOptions options;
        options.kind = ViewKind::kChild;
        options.uNativeParent = wrapper;
        options.rect = ViewRect{0, 0, 300, 200};
        const ViewId editor = m_pBackend->CreateView(options);
        ASSERT_NE(editor, 0u);
        m_pBackend->ShowView(editor, false);
        EXPECT_EQ(m_pBackend->GetOwnerWindowId(editor), uint64_t(host));

        // An alert over the editor, made with its owner and given one later.
        ViewOptions alertOptions;
        alertOptions.kind = ViewKind::kTopLevel;
        alertOptions.rect = ViewRect{40, 40, 100, 60};
        alertOptions.transientFor = editor;
        const ViewId alert = m_pBackend->CreateView(alertOptions);
        ASSERT_NE(alert, 0u);
        const ViewId later = ShowTopLevel(ViewRect{60, 60, 100, 60});
        m_pBackend->SetTransientFor(later, editor);
        // A popup list of the editor, and an alert over the list.
        ViewOptions listOptions;
        listOptions.kind = ViewKind::kPopup;
        listOptions.rect = ViewRect{20, 20, 50, 80};
        listOptions.transientFor = editor;
        const ViewId list = m_pBackend->CreateView(listOptions);
        ASSERT_NE(list, 0u);
        alertOptions.transientFor = list;
        const ViewId overList = m_pBackend->CreateView(alertOptions);
        ASSERT_NE(overList, 0u);
        SyncBackend();
        for (ViewId view : {alert, later, overList}) {
            Window transientFor = 0;
            ASSERT_TRUE(XGetTransientForHint(m_pTest, Window(view), &transientFor));
            EXPECT_EQ(transientFor, host);
        }
        // A window of its own stands for itself; an owner let go of is gone.
        EXPECT_EQ(m_pBackend->GetOwnerWindowId(later), uint64_t(later));
        m_pBackend->SetTransientFor(later, 0);
        SyncBackend();
        Window transientFor = 0;
        EXPECT_FALSE(XGetTransientForHint(m_pTest, Window(later), &transientFor));

        for (ViewId view : {overList, list, later, alert, editor})
            m_pBackend->DestroyView(view);
        XDestroyWindow(m_pTest, bFramed ? frame : host);
        XSync(m_pTest, False);
    }
}

// Another program's windows kept above a view: whatever the program names
// itself, each top-level window of its process on this machine is tied to
// the view's top-level window once it maps, in a manager's frame or not, as
// late as it maps; no other process's window, no window of the same process
// id on another machine, no popup and no window tied by the program itself.
TEST_F(X11BackendTest, AKeptProcessesWindowsAreTiedToTheViewsTopLevelWindow)
{
    const Window root = DefaultRootWindow(m_pTest);
    const ViewId owner = ShowTopLevel(ViewRect{0, 0, 300, 200});
    char hostName[256] = {};
    ASSERT_EQ(gethostname(hostName, sizeof hostName - 1), 0);
    const long nProcess = 424242;
    const Window itsOwnOwner = XCreateSimpleWindow(m_pTest, root, 0, 0, 50, 50, 0, 0, 0);

    struct Case {
        const char* pName;
        long nProcess;           // its _NET_WM_PID, 0 for none
        const char* pMachine;    // its WM_CLIENT_MACHINE, null for none
        bool bFramed;            // mapped into a manager's frame
        bool bOverrideRedirect;
        bool bNamesItsOwnOwner;
        bool bTied;
    };
    const Case cases[] = {
        {"the program's window", nProcess, hostName, false, false, false, true},
        {"in a manager's frame", nProcess, hostName, true, false, false, true},
        {"another process's", nProcess + 1, hostName, false, false, false, false},
        {"another process's in a frame", nProcess + 1, hostName, true, false, false, false},
        {"no process named", 0, hostName, false, false, false, false},
        {"the process id on another machine", nProcess, "elsewhere.example", false, false, false, false},
        {"no machine named", nProcess, nullptr, false, false, false, false},
        {"a popup of the program", nProcess, hostName, false, true, false, false},
        {"tied by the program itself", nProcess, hostName, false, false, true, false},
    };
    const auto makeWindow = [&](const Case& c, Window& frame) {
        XSetWindowAttributes attributes{};
        attributes.override_redirect = c.bOverrideRedirect;
        const Window window = XCreateWindow(m_pTest, root, 40, 40, 120, 80, 0, CopyFromParent, InputOutput,
                                            CopyFromParent, CWOverrideRedirect, &attributes);
        if (c.nProcess)
            XChangeProperty(m_pTest, window, XInternAtom(m_pTest, "_NET_WM_PID", False), XA_CARDINAL, 32,
                            PropModeReplace, reinterpret_cast<const unsigned char*>(&c.nProcess), 1);
        if (c.pMachine)
            XChangeProperty(m_pTest, window, XA_WM_CLIENT_MACHINE, XA_STRING, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(c.pMachine), int(strlen(c.pMachine)));
        if (c.bNamesItsOwnOwner)
            XSetTransientForHint(m_pTest, window, itsOwnOwner);
        frame = None;
        if (c.bFramed) {
            // As a reparenting manager takes it in.
            frame = XCreateSimpleWindow(m_pTest, root, 30, 30, 140, 110, 0, 0, 0);
            XReparentWindow(m_pTest, window, frame, 1, 20);
            XMapWindow(m_pTest, window);
            XMapWindow(m_pTest, frame);
        } else {
            XMapWindow(m_pTest, window);
        }
        XSync(m_pTest, False);
        return window;
    };
    const auto ownerOf = [&](Window window) {
        Window transientFor = None;
        return XGetTransientForHint(m_pTest, window, &transientFor) ? transientFor : None;
    };

    // Watched before the program starts: a window it maps before its
    // process id is known is tied too.
    const uint64_t uKeeping = m_pBackend->BeginKeepingAbove(owner);
    ASSERT_NE(uKeeping, 0u);
    std::vector<Window> vMade;
    Window frame = None;
    const Window early = makeWindow(cases[0], frame);
    vMade.push_back(early);
    m_pBackend->KeepProcessAbove(uKeeping, int(nProcess));
    ASSERT_TRUE(PumpUntil([&] { return ownerOf(early) != None; }));
    EXPECT_EQ(ownerOf(early), Window(owner));

    // Each case, then one more window of the program: once that one is
    // tied, every case before it was looked at.
    std::vector<Window> vWindows;
    for (const Case& c : cases) {
        vWindows.push_back(makeWindow(c, frame));
        vMade.push_back(frame ? frame : vWindows.back());
    }
    const Window last = makeWindow(cases[0], frame);
    vMade.push_back(last);
    ASSERT_TRUE(PumpUntil([&] { return ownerOf(last) != None; }));
    for (size_t u = 0; u < vWindows.size(); ++u) {
        SCOPED_TRACE(cases[u].pName);
        const Window expected = cases[u].bTied ? Window(owner) : cases[u].bNamesItsOwnOwner ? itsOwnOwner : None;
        EXPECT_EQ(ownerOf(vWindows[u]), expected);
    }

    // Once the keeping ends, the root tells this connection nothing more
    // and a window of the process is left as it is.
    m_pBackend->EndKeepingAbove(uKeeping);
    SyncBackend();
    XWindowAttributes rootAttributes;
    ASSERT_TRUE(XGetWindowAttributes(m_pBackend->GetDisplay(), root, &rootAttributes));
    EXPECT_EQ(rootAttributes.your_event_mask, NoEventMask);
    const Window after = makeWindow(cases[0], frame);
    vMade.push_back(after);
    const ViewId marker = ShowTopLevel(ViewRect{0, 0, 20, 20});
    EXPECT_EQ(ownerOf(after), Window(None));

    m_pBackend->DestroyView(marker);
    m_pBackend->DestroyView(owner);
    for (Window window : vMade)
        XDestroyWindow(m_pTest, window);
    XDestroyWindow(m_pTest, itsOwnOwner);
    XSync(m_pTest, False);
}

TEST_F(X11BackendTest, RefusedParentGivesNoViewAndEndsNothing)
{
    ViewOptions options;
    options.kind = ViewKind::kChild;
    options.uNativeParent = 0x3FFFFFF; // no such window
    options.rect = ViewRect{0, 0, 10, 10};
    EXPECT_EQ(m_pBackend->CreateView(options), 0u);
    options.uNativeParent = 0;
    EXPECT_EQ(m_pBackend->CreateView(options), 0u);
    // The connection still works.
    EXPECT_NE(ShowTopLevel(ViewRect{0, 0, 20, 20}), 0u);
}

TEST_F(X11BackendTest, InjectedInputArrivesTranslated)
{
    const ViewId view = ShowTopLevel(ViewRect{0, 0, 200, 200});
    ASSERT_TRUE(PumpUntil([&] { return m_pBackend->IsKeyView(view); }));
    EXPECT_EQ(m_pBackend->GetKeyView(), view);
    EXPECT_EQ(m_pBackend->GetViewAtScreenPoint(50, 60), view);
    EXPECT_EQ(m_pBackend->GetViewAtScreenPoint(500, 600), 0u);

    const int iScreen = DefaultScreen(m_pTest);
    XTestFakeMotionEvent(m_pTest, iScreen, 50, 60, CurrentTime);
    for (int i = 0; i < 3; ++i) {
        XTestFakeButtonEvent(m_pTest, 1, True, CurrentTime);
        XTestFakeButtonEvent(m_pTest, 1, False, CurrentTime);
    }
    XTestFakeButtonEvent(m_pTest, 3, True, CurrentTime);
    XTestFakeButtonEvent(m_pTest, 3, False, CurrentTime);
    XTestFakeButtonEvent(m_pTest, 4, True, CurrentTime);
    XTestFakeButtonEvent(m_pTest, 4, False, CurrentTime);
    XTestFakeButtonEvent(m_pTest, 5, True, CurrentTime);
    XTestFakeButtonEvent(m_pTest, 5, False, CurrentTime);
    // Control and Shift held: Command and Shift.
    Key(XK_Control_L, true);
    Key(XK_Shift_L, true);
    XTestFakeButtonEvent(m_pTest, 1, True, 500);
    XTestFakeButtonEvent(m_pTest, 1, False, 500);
    Key(XK_Shift_L, false);
    Key(XK_Control_L, false);

    struct Expected {
        int nKind;
        uint32_t uFlags;
        int nWheel;
    };
    // Three quick clicks: single, double, single again.
    const Expected expected[] = {{0, 0, 0},  {1, 0, 0},    {2, 0, 0},  {1, 0, 0},  {0, 0, 0},
                                 {1, 0, 0},  {3, 0x04, 0}, {4, 0x04, 0}, {7, 0, 120}, {7, 0, -120},
                                 {0, 0x30, 0}, {1, 0x30, 0}};
    auto buttons = [&] {
        std::vector<Event> vButtons;
        for (const Event& event : m_sink.Of(Event::Type::kMouse))
            if (event.nKind != 6 && event.nKind != 8)
                vButtons.push_back(event);
        return vButtons;
    };
    ASSERT_TRUE(PumpUntil([&] { return buttons().size() >= std::size(expected); }));
    const std::vector<Event> vButtons = buttons();
    ASSERT_EQ(vButtons.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(vButtons[i].view, view);
        EXPECT_EQ(vButtons[i].nKind, expected[i].nKind);
        EXPECT_EQ(vButtons[i].uFlags & 0x3E, expected[i].uFlags);
        EXPECT_EQ(vButtons[i].nWheel, expected[i].nWheel);
        EXPECT_EQ(vButtons[i].x, 50);
        EXPECT_EQ(vButtons[i].y, 60);
    }
    bool bMoved = false;
    for (const Event& event : m_sink.Of(Event::Type::kMouse))
        bMoved = bMoved || (event.nKind == 6 && event.x == 50 && event.y == 60);
    EXPECT_TRUE(bMoved);
    int x = 0;
    int y = 0;
    ASSERT_TRUE(m_pBackend->GetMousePosition(x, y));
    EXPECT_EQ(x, 50);
    EXPECT_EQ(y, 60);

    // Keys give the units of the key-code tables.
    m_sink.vEvents.clear();
    struct KeyCase {
        KeySym keySym;
        uint16_t uCharacter;
    };
    const KeyCase keys[] = {{XK_Left, 0xF702}, {XK_Delete, 0xF728}, {XK_BackSpace, 127},
                            {XK_KP_Enter, 3},  {XK_a, 'a'},         {XK_F5, 0xF708}};
    for (const KeyCase& c : keys) {
        Key(c.keySym, true);
        Key(c.keySym, false);
    }
    Key(XK_Super_L, true);
    Key(XK_a, true);
    Key(XK_a, false);
    Key(XK_Super_L, false);
    auto characterKeys = [&] {
        std::vector<Event> vKeys;
        for (const Event& event : m_sink.Of(Event::Type::kKey))
            if (event.uCharacter != 0)
                vKeys.push_back(event);
        return vKeys;
    };
    const size_t uExpected = 2 * std::size(keys) + 2;
    ASSERT_TRUE(PumpUntil([&] { return characterKeys().size() >= uExpected; }));
    const std::vector<Event> vKeys = characterKeys();
    ASSERT_EQ(vKeys.size(), uExpected);
    for (size_t i = 0; i < std::size(keys); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(vKeys[2 * i].nKind, 0);
        EXPECT_EQ(vKeys[2 * i + 1].nKind, 1);
        EXPECT_EQ(vKeys[2 * i].uCharacter, keys[i].uCharacter);
        EXPECT_EQ(vKeys[2 * i].uFlags, 0u);
        EXPECT_FALSE(vKeys[2 * i].bRepeat);
    }
    // Super gives the Control flag.
    EXPECT_EQ(vKeys[uExpected - 2].uFlags, 0x08u);
}

TEST_F(X11BackendTest, ShownPopupHearsOfEveryPressOutsideIt)
{
    const ViewId editor = ShowTopLevel(ViewRect{0, 0, 200, 200});
    const ViewId popup = CreatePopup(ViewRect{300, 300, 100, 100});
    ASSERT_NE(popup, 0u);
    m_pBackend->MakePopupTakeInput(popup);
    const int iScreen = DefaultScreen(m_pTest);
    auto click = [&](int x, int y) {
        XTestFakeMotionEvent(m_pTest, iScreen, x, y, CurrentTime);
        XTestFakeButtonEvent(m_pTest, 1, True, CurrentTime);
        XTestFakeButtonEvent(m_pTest, 1, False, CurrentTime);
    };
    auto presses = [&](ViewId view) {
        int n = 0;
        for (const Event& event : m_sink.Of(Event::Type::kMouse))
            n += event.view == view && event.nKind == 0;
        return n;
    };
    auto show = [&] {
        m_sink.vEvents.clear();
        m_pBackend->ShowView(popup, true);
        ASSERT_TRUE(PumpUntil([&] { return HasEvent(Event::Type::kExpose, popup); }));
        SyncBackend();
    };
    // The server has done the backend's requests (an ungrab, an unmap)
    // before the test's next input.
    auto hide = [&] {
        m_pBackend->HideView(popup);
        SyncBackend();
    };

    // A press inside is the popup's own; one outside every window of ours
    // is only the notice, and the popup hears it once.
    show();
    click(350, 350);
    ASSERT_TRUE(PumpUntil([&] { return presses(popup) == 1; }));
    EXPECT_FALSE(HasEvent(Event::Type::kFocusOut, popup));
    click(600, 600);
    ASSERT_TRUE(PumpUntil([&] { return HasEvent(Event::Type::kFocusOut, popup); }));
    hide();
    click(600, 600);
    PumpUntil([] { return false; });
    int nNotices = 0;
    for (const Event& event : m_sink.Of(Event::Type::kFocusOut))
        nNotices += event.view == popup;
    EXPECT_EQ(nNotices, 1);
    EXPECT_EQ(presses(popup), 1);


    // A press on another of our views: the notice first, then the press.
    show();
    click(50, 60);
    ASSERT_TRUE(PumpUntil([&] { return presses(editor) == 1; }));
    std::vector<Event> vOrder;
    for (const Event& event : m_sink.vEvents)
        if ((event.type == Event::Type::kFocusOut && event.view == popup) ||
            (event.type == Event::Type::kMouse && event.nKind == 0))
            vOrder.push_back(event);
    ASSERT_EQ(vOrder.size(), 2u);
    EXPECT_EQ(vOrder[0].type, Event::Type::kFocusOut);
    EXPECT_EQ(vOrder[0].view, popup);
    EXPECT_EQ(vOrder[1].view, editor);
    EXPECT_EQ(vOrder[1].x, 50);
    hide();

    // A press the editor got before the popup came up over that point (a
    // click right after the one that opened it) is the popup's: no notice.
    m_pBackend->SetViewRect(popup, ViewRect{20, 20, 100, 100});
    PumpUntil([] { return false; });
    m_sink.vEvents.clear();
    click(90, 100);
    XSync(m_pTest, False);
    m_pBackend->ShowView(popup, true);
    ASSERT_TRUE(PumpUntil([&] { return presses(editor) == 1; }));
    EXPECT_FALSE(HasEvent(Event::Type::kFocusOut, popup));
    hide();
    m_pBackend->SetViewRect(popup, ViewRect{300, 300, 100, 100});

    // Shown while a press on the editor is held, as a list opened by a
    // press: the drag and the release stay the editor's, and the popup
    // holds the pointer from then on.
    PumpUntil([] { return false; });
    m_sink.vEvents.clear();
    XTestFakeMotionEvent(m_pTest, iScreen, 50, 60, CurrentTime);
    XTestFakeButtonEvent(m_pTest, 1, True, CurrentTime);
    ASSERT_TRUE(PumpUntil([&] { return presses(editor) == 1; }));
    show();
    XTestFakeMotionEvent(m_pTest, iScreen, 320, 330, CurrentTime);
    XTestFakeButtonEvent(m_pTest, 1, False, CurrentTime);
    auto released = [&](ViewId view) {
        for (const Event& event : m_sink.Of(Event::Type::kMouse))
            if (event.view == view && event.nKind == 1)
                return true;
        return false;
    };
    ASSERT_TRUE(PumpUntil([&] { return released(editor); }));
    EXPECT_FALSE(released(popup));
    click(600, 600);
    EXPECT_TRUE(PumpUntil([&] { return HasEvent(Event::Type::kFocusOut, popup); }));
    m_pBackend->DestroyView(popup);
}

// A tool-tip's popup: a press, a click or the wheel under it or beside it
// goes where it would go without it, to our view below and to another
// program's window, which may grab the pointer meanwhile. Made a popup
// that takes input, the same press is its own.
TEST_F(X11BackendTest, APopupThatOnlyShowsLetsEveryInputThroughAndTakesNoGrab)
{
    const ViewId editor = ShowTopLevel(ViewRect{0, 0, 200, 200});
    XOtherProgram other;
    ASSERT_NO_FATAL_FAILURE(OpenOtherProgram(other, 300, 300, 100, 100));
    const ViewId tip = CreatePopup(ViewRect{40, 40, 120, 30});
    ASSERT_NE(tip, 0u);
    m_pBackend->ShowView(tip, false);
    ASSERT_TRUE(PumpUntil([&] { return HasEvent(Event::Type::kExpose, tip); }));
    m_sink.vEvents.clear();
    const int iScreen = DefaultScreen(m_pTest);
    auto press = [&](unsigned uButton, int x, int y) {
        XTestFakeMotionEvent(m_pTest, iScreen, x, y, CurrentTime);
        XTestFakeButtonEvent(m_pTest, uButton, True, CurrentTime);
        XTestFakeButtonEvent(m_pTest, uButton, False, CurrentTime);
        XSync(m_pTest, False);
    };

    EXPECT_TRUE(OtherProgramGrabsThePointer(other));
    EXPECT_EQ(m_pBackend->GetViewAtScreenPoint(60, 50), editor);
    press(1, 60, 50);
    press(4, 70, 55);
    ASSERT_TRUE(PumpUntil([&] { return !MouseEventsOf(editor, 7).empty(); }));
    const std::vector<Event> vPresses = MouseEventsOf(editor, 0);
    ASSERT_EQ(vPresses.size(), 1u);
    EXPECT_EQ(vPresses[0].x, 60);
    EXPECT_EQ(vPresses[0].y, 50);
    EXPECT_EQ(MouseEventsOf(editor, 1).size(), 1u);
    press(1, 350, 350);
    EXPECT_EQ(other.CountPresses(), 1);
    PumpUntil([] { return false; });
    for (const Event& event : m_sink.vEvents)
        EXPECT_NE(event.view, tip) << int(event.type);
    EXPECT_TRUE(m_pBackend->IsViewVisible(tip));

    m_pBackend->MakePopupTakeInput(tip);
    EXPECT_FALSE(OtherProgramGrabsThePointer(other));
    EXPECT_EQ(m_pBackend->GetViewAtScreenPoint(60, 50), tip);
    press(1, 60, 50);
    ASSERT_TRUE(PumpUntil([&] { return !MouseEventsOf(tip, 0).empty(); }));
    EXPECT_EQ(MouseEventsOf(editor, 0).size(), 1u);
    m_pBackend->DestroyView(tip);
    EXPECT_TRUE(OtherProgramGrabsThePointer(other));
}

// A press on our view while a list holds the pointer closes the list; the
// press keeps the pointer until its release, which reaches that view over
// another program's window, also when the server reported it to the list
// before the list let go. Then nothing holds the pointer.
TEST_F(X11BackendTest, APressThatClosesAPopupKeepsItsViewUntilItsRelease)
{
    const ViewId editor = ShowTopLevel(ViewRect{0, 0, 200, 200});
    XOtherProgram other;
    ASSERT_NO_FATAL_FAILURE(OpenOtherProgram(other, 500, 500, 200, 200));
    const ViewId list = CreateClosingList(ViewRect{300, 300, 100, 100});
    ASSERT_NE(list, 0u);
    const int iScreen = DefaultScreen(m_pTest);
    for (const bool bQuick : {false, true}) {
        SCOPED_TRACE(bQuick ? "released before the list let go" : "released after");
        m_sink.vEvents.clear();
        m_pBackend->ShowView(list, true);
        ASSERT_TRUE(PumpUntil([&] { return HasEvent(Event::Type::kExpose, list); }));
        ASSERT_FALSE(OtherProgramGrabsThePointer(other));
        XTestFakeMotionEvent(m_pTest, iScreen, 50, 60, CurrentTime);
        XTestFakeButtonEvent(m_pTest, 1, True, CurrentTime);
        if (!bQuick) {
            ASSERT_TRUE(PumpUntil([&] { return !MouseEventsOf(editor, 0).empty(); }));
        }
        XTestFakeMotionEvent(m_pTest, iScreen, 600, 610, CurrentTime);
        XTestFakeButtonEvent(m_pTest, 1, False, CurrentTime);
        ASSERT_TRUE(PumpUntil([&] { return !MouseEventsOf(editor, 1).empty(); }));
        EXPECT_TRUE(HasEvent(Event::Type::kFocusOut, list));
        EXPECT_FALSE(m_pBackend->IsViewVisible(list));
        const std::vector<Event> vReleases = MouseEventsOf(editor, 1);
        ASSERT_EQ(vReleases.size(), 1u);
        EXPECT_EQ(vReleases[0].x, 600);
        EXPECT_EQ(vReleases[0].y, 610);
        EXPECT_EQ(other.CountReleases(), 0);
        EXPECT_TRUE(OtherProgramGrabsThePointer(other));
    }
    m_sink.onEvent = nullptr;
    m_pBackend->DestroyView(list);
}

// A list shown while the press that opened it is held takes the pointer at
// the release, also when a tool-tip showed (and was mapped) meanwhile. A
// submenu shown over it holds the pointer, a press on the list is the
// list's own, and once the submenu closes the list holds the pointer again.
TEST_F(X11BackendTest, APopupThatTakesInputHoldsThePointerUntilItClosesWhateverShowsMeanwhile)
{
    const ViewId editor = ShowTopLevel(ViewRect{0, 0, 200, 200});
    XOtherProgram other;
    ASSERT_NO_FATAL_FAILURE(OpenOtherProgram(other, 600, 500, 200, 200));
    const ViewId list = CreatePopup(ViewRect{300, 300, 100, 100});
    const ViewId tip = CreatePopup(ViewRect{60, 80, 120, 30});
    const ViewId submenu = CreatePopup(ViewRect{400, 300, 100, 100});
    ASSERT_TRUE(list && tip && submenu);
    const int iScreen = DefaultScreen(m_pTest);

    XTestFakeMotionEvent(m_pTest, iScreen, 50, 60, CurrentTime);
    XTestFakeButtonEvent(m_pTest, 1, True, CurrentTime);
    ASSERT_TRUE(PumpUntil([&] { return !MouseEventsOf(editor, 0).empty(); }));
    m_pBackend->ShowView(list, false);
    m_pBackend->MakePopupTakeInput(list);
    ASSERT_TRUE(PumpUntil([&] { return HasEvent(Event::Type::kExpose, list); }));
    m_pBackend->ShowView(tip, false);
    ASSERT_TRUE(PumpUntil([&] { return HasEvent(Event::Type::kExpose, tip); }));
    XTestFakeMotionEvent(m_pTest, iScreen, 320, 330, CurrentTime);
    XTestFakeButtonEvent(m_pTest, 1, False, CurrentTime);
    ASSERT_TRUE(PumpUntil([&] { return !MouseEventsOf(editor, 1).empty(); }));
    EXPECT_FALSE(OtherProgramGrabsThePointer(other));
    m_pBackend->HideView(tip);
    EXPECT_FALSE(OtherProgramGrabsThePointer(other));

    m_pBackend->ShowView(submenu, false);
    m_pBackend->MakePopupTakeInput(submenu);
    ASSERT_TRUE(PumpUntil([&] { return HasEvent(Event::Type::kExpose, submenu); }));
    EXPECT_FALSE(OtherProgramGrabsThePointer(other));
    XTestFakeMotionEvent(m_pTest, iScreen, 350, 350, CurrentTime);
    XTestFakeButtonEvent(m_pTest, 1, True, CurrentTime);
    XTestFakeButtonEvent(m_pTest, 1, False, CurrentTime);
    ASSERT_TRUE(PumpUntil([&] { return !MouseEventsOf(list, 1).empty(); }));
    EXPECT_EQ(MouseEventsOf(list, 0).size(), 1u);
    EXPECT_FALSE(HasEvent(Event::Type::kFocusOut, submenu));
    EXPECT_FALSE(HasEvent(Event::Type::kFocusOut, list));
    m_pBackend->HideView(submenu);
    EXPECT_FALSE(OtherProgramGrabsThePointer(other));
    m_pBackend->DestroyView(submenu);
    EXPECT_FALSE(OtherProgramGrabsThePointer(other));
    m_pBackend->HideView(list);
    EXPECT_TRUE(OtherProgramGrabsThePointer(other));
    EXPECT_EQ(other.CountPresses(), 0);
    m_pBackend->DestroyView(tip);
    m_pBackend->DestroyView(list);
}

// A press on another program's window closes the list that holds the
// pointer and goes no further: that program hears neither the press nor
// its release, whether released before the list let go or after, and for
// any button or a wheel step. Then the pointer is free and the next click
// there is that program's, whole.
TEST_F(X11BackendTest, APressOnAnotherProgramThatClosesAPopupReachesItNotAtAll)
{
    ShowTopLevel(ViewRect{0, 0, 200, 200});
    XOtherProgram other;
    ASSERT_NO_FATAL_FAILURE(OpenOtherProgram(other, 500, 500, 200, 200));
    const ViewId list = CreateClosingList(ViewRect{300, 300, 100, 100});
    ASSERT_NE(list, 0u);
    const int iScreen = DefaultScreen(m_pTest);
    struct Case {
        unsigned uButton;
        bool bQuick;
    };
    for (const Case& c : {Case{1, false}, Case{1, true}, Case{3, false}, Case{5, true}, Case{4, false}}) {
        SCOPED_TRACE("button " + std::to_string(c.uButton) + (c.bQuick ? ", released at once" : ", held"));
        m_sink.vEvents.clear();
        m_pBackend->ShowView(list, true);
        ASSERT_TRUE(PumpUntil([&] { return HasEvent(Event::Type::kExpose, list); }));
        ASSERT_FALSE(OtherProgramGrabsThePointer(other));
        const int nPresses = other.CountPresses();
        const int nReleases = other.CountReleases();
        XTestFakeMotionEvent(m_pTest, iScreen, 600, 610, CurrentTime);
        XTestFakeButtonEvent(m_pTest, c.uButton, True, CurrentTime);
        if (!c.bQuick) {
            ASSERT_TRUE(PumpUntil([&] { return HasEvent(Event::Type::kFocusOut, list); }));
            XTestFakeMotionEvent(m_pTest, iScreen, 620, 640, CurrentTime);
        }
        XTestFakeButtonEvent(m_pTest, c.uButton, False, CurrentTime);
        ASSERT_TRUE(PumpUntil([&] { return HasEvent(Event::Type::kFocusOut, list); }));
        EXPECT_FALSE(m_pBackend->IsViewVisible(list));
        EXPECT_TRUE(PumpUntil([&] { return OtherProgramGrabsThePointer(other); }));
        EXPECT_EQ(other.CountPresses(), nPresses);
        EXPECT_EQ(other.CountReleases(), nReleases);
        for (const Event& event : m_sink.Of(Event::Type::kMouse))
            EXPECT_TRUE(event.nKind == 6 || event.nKind == 8) << event.nKind;
        XTestFakeButtonEvent(m_pTest, 1, True, CurrentTime);
        XTestFakeButtonEvent(m_pTest, 1, False, CurrentTime);
        XSync(m_pTest, False);
        EXPECT_EQ(other.CountPresses(), nPresses + 1);
        EXPECT_EQ(other.CountReleases(), nReleases + 1);
    }
    m_sink.onEvent = nullptr;
    m_pBackend->DestroyView(list);
}

// The press that closed the list is still held when the last view of ours
// goes (the editor closed meanwhile): the pointer is let go at once, not
// kept from every program until a release nothing of ours will read.
TEST_F(X11BackendTest, ASwallowedPressLetsGoOfThePointerWithTheLastView)
{
    const ViewId top = ShowTopLevel(ViewRect{0, 0, 200, 200});
    XOtherProgram other;
    ASSERT_NO_FATAL_FAILURE(OpenOtherProgram(other, 500, 500, 200, 200));
    const ViewId list = CreateClosingList(ViewRect{300, 300, 100, 100});
    ASSERT_NE(list, 0u);
    m_pBackend->ShowView(list, true);
    ASSERT_TRUE(PumpUntil([&] { return HasEvent(Event::Type::kExpose, list); }));
    const int iScreen = DefaultScreen(m_pTest);
    XTestFakeMotionEvent(m_pTest, iScreen, 600, 610, CurrentTime);
    XTestFakeButtonEvent(m_pTest, 1, True, CurrentTime);
    ASSERT_TRUE(PumpUntil([&] { return HasEvent(Event::Type::kFocusOut, list); }));
    EXPECT_FALSE(OtherProgramGrabsThePointer(other));
    m_sink.onEvent = nullptr;
    m_pBackend->DestroyView(list);
    EXPECT_FALSE(OtherProgramGrabsThePointer(other));
    m_pBackend->DestroyView(top);
    EXPECT_TRUE(OtherProgramGrabsThePointer(other));
    XTestFakeButtonEvent(m_pTest, 1, False, CurrentTime);
    XSync(m_pTest, False);
}

TEST_F(X11BackendTest, UnhandledKeyOfAnEmbeddedViewGoesToTheWrapper)
{
    const Window parent = XCreateSimpleWindow(m_pTest, DefaultRootWindow(m_pTest), 0, 0, 100, 100, 0, 0, 0);
    XSelectInput(m_pTest, parent, KeyPressMask | KeyReleaseMask);
    XMapWindow(m_pTest, parent);
    XSync(m_pTest, False);
    ViewOptions options;
    options.kind = ViewKind::kChild;
    options.uNativeParent = parent;
    options.rect = ViewRect{10, 10, 50, 50};
    const ViewId view = m_pBackend->CreateView(options);
    ASSERT_NE(view, 0u);
    m_pBackend->ShowView(view, false);
    ASSERT_TRUE(PumpUntil([&] { return HasEvent(Event::Type::kExpose, view); }));
    XSetInputFocus(m_pTest, parent, RevertToParent, CurrentTime);
    XTestFakeMotionEvent(m_pTest, DefaultScreen(m_pTest), 30, 30, CurrentTime);
    XSync(m_pTest, False);
    // The host's window has the focus, the keys reach the view under the
    // pointer: it counts as the key view.
    EXPECT_EQ(m_pBackend->GetKeyView(), view);

    // The press is passed on as it is dispatched, the release after it
    // waited (behind a screen reader's answer): both reach the wrapper.
    m_sink.onEvent = [&](const Event& event) {
        if (event.type == Event::Type::kKey && event.nKind == 0)
            m_pBackend->PassKeyOn(event);
    };
    Key(XK_Escape, true);
    Key(XK_Escape, false);
    ASSERT_TRUE(PumpUntil([&] { return m_sink.Of(Event::Type::kKey).size() >= 2; }));
    EXPECT_EQ(m_sink.Of(Event::Type::kKey)[0].uCharacter, 27);
    const Event release = m_sink.Of(Event::Type::kKey)[1];
    EXPECT_EQ(release.nKind, 1);
    m_pBackend->PassKeyOn(release);
    bool bPressForwarded = false;
    bool bReleaseForwarded = false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!(bPressForwarded && bReleaseForwarded) && std::chrono::steady_clock::now() < end) {
        XSync(m_pTest, False);
        while (XPending(m_pTest)) {
            XEvent event;
            XNextEvent(m_pTest, &event);
            if ((event.type != KeyPress && event.type != KeyRelease) || event.xkey.window != parent ||
                !event.xkey.send_event)
                continue;
            const bool bEscape = XLookupKeysym(&event.xkey, 0) == XK_Escape && event.xkey.x == 30;
            (event.type == KeyPress ? bPressForwarded : bReleaseForwarded) |= bEscape;
        }
    }
    EXPECT_TRUE(bPressForwarded);
    EXPECT_TRUE(bReleaseForwarded);
    m_pBackend->DestroyView(view);
    XDestroyWindow(m_pTest, parent);
}

TEST_F(X11BackendTest, PresentedPixelsReadBackEqualInRgb)
{
    for (bool bShared : {true, false}) {
        SCOPED_TRACE(bShared ? "MIT-SHM" : "XPutImage");
        if (!bShared)
            m_pBackend->DisableSharedMemory();
        const int nWidth = 64;
        const int nHeight = 48;
        const int nStride = 80;
        const ViewId view = ShowTopLevel(ViewRect{300, 200, nWidth, nHeight});
        std::vector<uint32_t> vPixels(size_t(nStride) * nHeight);
        for (int y = 0; y < nHeight; ++y)
            for (int x = 0; x < nStride; ++x)
                vPixels[size_t(y) * nStride + size_t(x)] =
                    (uint32_t(x * 37 + y) & 0xFF) << 24 | uint32_t(x * 4) << 16 | uint32_t(y * 5) << 8 |
                    uint32_t((x ^ y) * 3 & 0xFF);
        // Two areas; the rest stays black, the window's background.
        const ViewRect areas[] = {{0, 0, 20, 48}, {30, 10, 34, 20}};
        m_pBackend->Present(view, vPixels.data(), nWidth, nHeight, nStride, areas, 2);
        SyncBackend();
        XImage* pImage = XGetImage(m_pTest, Window(view), 0, 0, nWidth, nHeight, AllPlanes, ZPixmap);
        ASSERT_NE(pImage, nullptr);
        int nWrong = 0;
        for (int y = 0; y < nHeight; ++y)
            for (int x = 0; x < nWidth; ++x) {
                const bool bInside = x < 20 || (x >= 30 && y >= 10 && y < 30);
                const uint32_t uExpected = bInside ? vPixels[size_t(y) * nStride + size_t(x)] & 0xFFFFFF : 0;
                if ((XGetPixel(pImage, x, y) & 0xFFFFFF) != uExpected)
                    ++nWrong;
            }
        XDestroyImage(pImage);
        EXPECT_EQ(nWrong, 0);
        if (bShared) {
            EXPECT_TRUE(m_pBackend->UsesSharedMemory()) << "Xvfb shares memory with local clients";
        }
        m_pBackend->DestroyView(view);
    }
}

TEST_F(X11BackendTest, RunLoopDescriptorWakesForTheConnection)
{
    const ViewId view = ShowTopLevel(ViewRect{0, 0, 30, 30});
    Platform::RunLoop loop;
    BackendSource source(*m_pBackend);
    loop.AddSource(&source);
    loop.Pump(0);
    m_sink.vEvents.clear();

    // Another client's message arrives on the socket alone.
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = Window(view);
    message.xclient.message_type = XInternAtom(m_pTest, "WM_PROTOCOLS", False);
    message.xclient.format = 32;
    message.xclient.data.l[0] = long(XInternAtom(m_pTest, "WM_DELETE_WINDOW", False));
    XSendEvent(m_pTest, Window(view), False, NoEventMask, &message);
    XSync(m_pTest, False);
    pollfd poller{loop.GetFd(), POLLIN, 0};
    EXPECT_EQ(poll(&poller, 1, 2000), 1);
    loop.Pump(0);
    EXPECT_TRUE(HasEvent(Event::Type::kCloseRequest, view));
    loop.RemoveSource(&source);
}

TEST_F(X11BackendTest, ClicksReadDuringATimerAreHandledWithoutWaitingForTheNextOne)
{
    // A host's loop: wait on the descriptor as long as the pump answers,
    // then pump. Each timer makes a round trip to the server (as painting
    // does) right after a click, which reads the click into Xlib's queue
    // and leaves the descriptor quiet.
    const ViewId view = ShowTopLevel(ViewRect{40, 40, 60, 60});
    Platform::RunLoop loop;
    BackendSource source(*m_pBackend);
    loop.AddSource(&source);
    constexpr int kClicks = 100;
    constexpr uint32_t kPeriodMs = 60;
    int nSent = 0, nHandled = 0;
    // Waits the pump asked for while a click it had read was not handled
    // yet: each one leaves the click for the next timer, however fast the
    // machine.
    int nWaitsWithClickUnhandled = 0;
    m_sink.onEvent = [&](const Event& event) {
        if (event.type == Event::Type::kMouse && event.view == view && (event.nKind == 0 || event.nKind == 2))
            ++nHandled;
    };
    XTestFakeMotionEvent(m_pTest, DefaultScreen(m_pTest), 70, 70, CurrentTime);
    XSync(m_pTest, False);
    loop.AddTimer(kPeriodMs, true, [&] {
        if (nSent >= kClicks || nHandled < nSent)
            return;
        XTestFakeButtonEvent(m_pTest, 1, True, CurrentTime);
        XTestFakeButtonEvent(m_pTest, 1, False, CurrentTime);
        XSync(m_pTest, False);
        ++nSent;
        XSync(m_pBackend->GetDisplay(), False);
    });
    // Only a guard against hanging: the check is the order above.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(300);
    while (nHandled < kClicks && std::chrono::steady_clock::now() < end) {
        const uint32_t uWaitMs = loop.Pump(0);
        if (uWaitMs > 0 && nHandled < nSent)
            ++nWaitsWithClickUnhandled;
        pollfd poller{loop.GetFd(), POLLIN, 0};
        poll(&poller, 1, int(std::min<uint32_t>(uWaitMs, 1000)));
    }
    loop.RemoveSource(&source);
    m_sink.onEvent = nullptr;
    ASSERT_EQ(nHandled, kClicks);
    ASSERT_EQ(nSent, kClicks);
    EXPECT_EQ(nWaitsWithClickUnhandled, 0) << "the pump asked to wait with a click read and not handled";
}

TEST_F(X11BackendTest, InvalidatedAreasComeBackAsExposures)
{
    const ViewId view = ShowTopLevel(ViewRect{0, 0, 100, 100});
    m_sink.vEvents.clear();
    m_pBackend->InvalidateView(view, ViewRect{5, 6, 7, 8});
    m_pBackend->InvalidateView(view, ViewRect{5, 6, 7, 8});
    m_pBackend->InvalidateView(view, ViewRect{0, 0, 0, 8});
    EXPECT_TRUE(m_pBackend->HasPendingEvents());
    m_pBackend->DispatchPendingEvents();
    const std::vector<Event> vExposures = m_sink.Of(Event::Type::kExpose);
    ASSERT_EQ(vExposures.size(), 1u);
    EXPECT_EQ(vExposures[0].rect, (ViewRect{5, 6, 7, 8}));
}

TEST_F(X11BackendTest, ScreenIsTheRootWithTheWorkArea)
{
    const Window root = DefaultRootWindow(m_pTest);
    std::vector<ScreenInfo> vScreens = m_pBackend->GetScreens();
    ASSERT_EQ(vScreens.size(), 1u);
    EXPECT_EQ(vScreens[0].bounds, (ViewRect{0, 0, 1440, 900}));
    EXPECT_EQ(vScreens[0].workArea, (ViewRect{0, 0, 1440, 900}));

    // A panel of 22 pixels at the top, as a window manager announces it.
    const long area[] = {0, 22, 1440, 878};
    XChangeProperty(m_pTest, root, XInternAtom(m_pTest, "_NET_WORKAREA", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(area), 4);
    XSync(m_pTest, False);
    vScreens = m_pBackend->GetScreens();
    EXPECT_EQ(vScreens[0].workArea, (ViewRect{0, 22, 1440, 878}));
    XDeleteProperty(m_pTest, root, XInternAtom(m_pTest, "_NET_WORKAREA", False));
    XSync(m_pTest, False);
}

TEST_F(X11BackendTest, CursorsAreMadeAndShown)
{
    const ViewId view = ShowTopLevel(ViewRect{0, 0, 40, 40});
    std::vector<uint8_t> vTransparency(128, 0xFF);
    std::vector<uint8_t> vWhite(128, 0);
    vTransparency[0] = 0x0F; // four opaque pixels at the top left
    vWhite[0] = 0xC0;
    const CursorId bitmap = m_pBackend->CreateBitmapCursor(32, 32, vTransparency.data(), vWhite.data(), 5, 5);
    EXPECT_NE(bitmap, 0u);
    EXPECT_EQ(m_pBackend->CreateBitmapCursor(30, 32, vTransparency.data(), vWhite.data(), 0, 0), 0u);
    const std::vector<uint32_t> vColour(19 * 23, 0x80FF0000u);
    const CursorId colour = m_pBackend->CreateColourCursor(19, 23, vColour.data(), 0, 0);
    EXPECT_NE(colour, 0u);
    const CursorId hand = m_pBackend->CreateStandardCursor(StandardCursor::kPointingHand);
    EXPECT_NE(hand, 0u);
    for (CursorId cursor : {bitmap, colour, hand, CursorId(0)})
        m_pBackend->SetViewCursor(view, cursor);
    m_pBackend->SetViewCursor(view, colour);
    m_pBackend->DestroyCursor(colour);
    m_pBackend->DestroyCursor(bitmap);
    // Nothing of this was refused by the server.
    EXPECT_NE(ShowTopLevel(ViewRect{0, 0, 10, 10}), 0u);
    EXPECT_FALSE(m_pBackend->IsDisconnected());
}

TEST_F(X11BackendTest, TheServerShowsTheCursorsBitsAndPremultipliedColours)
{
    const ViewId view = ShowTopLevel(ViewRect{0, 0, 40, 40});
    int nEventBase = 0;
    int nErrorBase = 0;
    if (!XFixesQueryExtension(m_pTest, &nEventBase, &nErrorBase))
        GTEST_SKIP() << "no XFIXES on the server";
    XWarpPointer(m_pTest, 0, DefaultRootWindow(m_pTest), 0, 0, 0, 0, 20, 20);
    XSync(m_pTest, False);
    // The cursor over the pointer as the server has it: size, hot spot and
    // premultiplied ARGB pixels.
    auto shown = [this](std::vector<uint32_t>& vPixels, int& nWidth, int& nHotX, int& nHotY) {
        SyncBackend();
        XFixesCursorImage* pImage = XFixesGetCursorImage(m_pTest);
        ASSERT_NE(pImage, nullptr);
        nWidth = pImage->width;
        nHotX = pImage->xhot;
        nHotY = pImage->yhot;
        vPixels.assign(size_t(pImage->width) * pImage->height, 0);
        for (size_t i = 0; i < vPixels.size(); ++i)
            vPixels[i] = uint32_t(pImage->pixels[i]);
        XFree(pImage);
    };
    std::vector<uint32_t> vPixels;
    int nWidth = 0;
    int nHotX = 0;
    int nHotY = 0;

    // Leftmost pixel in the highest bit: two white, two black, then clear.
    std::vector<uint8_t> vTransparency(128, 0xFF);
    std::vector<uint8_t> vWhite(128, 0);
    vTransparency[4] = 0x0F;
    vWhite[4] = 0xC0;
    m_pBackend->SetViewCursor(view, m_pBackend->CreateBitmapCursor(32, 32, vTransparency.data(), vWhite.data(), 6, 7));
    shown(vPixels, nWidth, nHotX, nHotY);
    ASSERT_EQ(nWidth, 32);
    EXPECT_EQ(nHotX, 6);
    EXPECT_EQ(nHotY, 7);
    const uint32_t expectedRow[] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFF000000u, 0xFF000000u, 0, 0, 0, 0};
    for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(vPixels[size_t(32 + x)], expectedRow[x]) << x;
        EXPECT_EQ(vPixels[size_t(x)], 0u) << x;
    }

    std::vector<uint32_t> vColour(19 * 23, 0x80FF0000u);
    vColour[0] = 0xFF0080FFu;
    m_pBackend->SetViewCursor(view, m_pBackend->CreateColourCursor(19, 23, vColour.data(), 7, 6));
    shown(vPixels, nWidth, nHotX, nHotY);
    ASSERT_EQ(nWidth, 19);
    ASSERT_EQ(vPixels.size(), size_t(19 * 23));
    EXPECT_EQ(nHotX, 7);
    EXPECT_EQ(nHotY, 6);
    EXPECT_EQ(vPixels[0], 0xFF0080FFu);
    EXPECT_EQ(vPixels[1], 0x80800000u);
}

TEST(X11BackendConnectionTest, LostServerEndsTheViewsNotTheProcess)
{
    XvfbServer server;
    if (!server.Start())
        GTEST_SKIP() << "no virtual X server: " << server.GetError();
    std::unique_ptr<X11Backend> pBackend = X11Backend::Open(server.GetDisplayName().c_str(), nullptr);
    ASSERT_TRUE(pBackend);
    RecordingSink sink;
    pBackend->SetEventSink(&sink);
    ViewOptions options;
    options.rect = ViewRect{0, 0, 50, 50};
    const ViewId view = pBackend->CreateView(options);
    ASSERT_NE(view, 0u);
    pBackend->ShowView(view, false);

    server.Stop();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (sink.Of(Event::Type::kDisconnected).empty() && std::chrono::steady_clock::now() < end) {
        // Any call may be the one that finds the connection gone.
        int x = 0;
        int y = 0;
        pBackend->GetMousePosition(x, y);
        if (pBackend->HasPendingEvents())
            pBackend->DispatchPendingEvents();
        usleep(10000);
    }
    ASSERT_EQ(sink.Of(Event::Type::kDisconnected).size(), 1u);
    EXPECT_TRUE(pBackend->IsDisconnected());
    EXPECT_EQ(pBackend->GetDescriptor(), -1);
    EXPECT_FALSE(pBackend->HasPendingEvents());
    // Everything is a no-op now.
    EXPECT_EQ(pBackend->CreateView(options), 0u);
    pBackend->ShowView(view, true);
    EXPECT_EQ(pBackend->GetViewRect(view), ViewRect());
    EXPECT_EQ(pBackend->GetScreens().size(), 1u);
    pBackend->DispatchPendingEvents();
    EXPECT_EQ(sink.Of(Event::Type::kDisconnected).size(), 1u);
}

TEST(X11BackendConnectionTest, NoDisplayGivesNoBackend)
{
    std::string sError;
    EXPECT_EQ(X11Backend::Open(":9876", &sError), nullptr);
    EXPECT_NE(sError.find(":9876"), std::string::npos);
}

} // namespace
} // namespace Native
} // namespace UI
