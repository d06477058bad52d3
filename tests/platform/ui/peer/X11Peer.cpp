// Another client on the test's X server, one role per run (the first
// argument), reporting on standard output one line per step:
//   manager                 owns CLIPBOARD_MANAGER; saves the clipboard's text when
//                           asked (SAVE_TARGETS), through MULTIPLE; prints "saved HEX"
//   bad-owner KIND          owns CLIPBOARD and answers every request badly:
//                           incr-format (INCR of format 8), incr-silent (INCR,
//                           then nothing), incr-huge (INCR announcing 2 GB),
//                           no-answer (never replies)
//   vanishing-requestor     asks for the clipboard's UTF8_STRING and goes away
//                           after its first INCR chunk
//   text-owner SIZE CHUNK [MS]
//                           owns CLIPBOARD holding SIZE bytes of PatternText as
//                           UTF8_STRING, in one property (CHUNK 0) or by INCR in
//                           CHUNK bytes, MS milliseconds before each; one
//                           transfer, then "finished N" (N bytes sent) once the
//                           requestor deleted the last property
//   flood-owner SIZE CHUNK MS LATE TARGET
//                           owns CLIPBOARD, answering each request LATE
//                           milliseconds late: TARGETS with TARGETS,
//                           UTF8_STRING and TARGET; any other target with SIZE
//                           bytes (0: without end, and no bound given) by INCR
//                           in CHUNK bytes, MS milliseconds before each; one
//                           transfer, then "finished N"
//   multiple-requestor WINDOWS REQUESTS PAIRS TARGET
//                           from each of WINDOWS windows, REQUESTS requests of
//                           MULTIPLE with PAIRS pairs of TARGET, each into a
//                           property of its own, left unread; prints
//                           "answered A of T" (pairs converted of all), then
//                           waits to be killed
//   foreign-requestor WINDOW TARGET read|leave
//                           asks for the clipboard's TARGET naming WINDOW (not
//                           its own) as the requestor; read: reads what comes
//                           into that window's property as an INCR requestor
//                           would, printing "read N" (the chunks' bytes) at the
//                           empty chunk or after a silence; leave: reads
//                           nothing, printing "left TYPE" (the property's type,
//                           or none) after a silence
//   string-flood RATE SECONDS
//                           RATE requests a second of the clipboard's STRING,
//                           each from a new window destroyed right after it;
//                           prints "sent N"
//   probe SECONDS           asks for the clipboard's TARGETS again and again;
//                           prints "held MS", the longest wait for an answer
//   xdnd-source WINDOW X Y ACTION TYPE URI...
//                           drags to WINDOW at root (X, Y) offering TYPE (and
//                           serving the URI lines), drops when accepted; prints
//                           "status N" and "finished N" (N the accept bit)
//   xdnd-target X Y W H [MS] a top-level window taking drops of text/uri-list,
//                           answering each position MS milliseconds late;
//                           prints "ready XID", then "dropped HEX"
//   editor-own TYPE HEX     our editor's clipboard in this process: holds HEX
//                           under TYPE and serves it until killed
//   editor-read TYPE        prints "data HEX" or "none"
// It speaks XDND version 5 and the ICCCM from their texts, nothing more.

#include "platform/Clipboard.h"
#include "platform/ui/X11Backend.h"

#include "../PeerProcess.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

Display* g_pDisplay = nullptr;

Atom A(const char* pName)
{
    return XInternAtom(g_pDisplay, pName, False);
}

std::string Hex(const unsigned char* p, size_t n)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string s;
    for (size_t i = 0; i < n; ++i) {
        s += kDigits[p[i] >> 4];
        s += kDigits[p[i] & 15];
    }
    return s;
}

std::vector<unsigned char> Unhex(const std::string& s)
{
    std::vector<unsigned char> v;
    for (size_t i = 0; i + 1 < s.size(); i += 2)
        v.push_back(static_cast<unsigned char>(std::stoi(s.substr(i, 2), nullptr, 16)));
    return v;
}

// What was asked of the server has been done when the test reads a line.
void Say(const std::string& sLine)
{
    if (g_pDisplay)
        XSync(g_pDisplay, False);
    std::printf("%s\n", sLine.c_str());
    std::fflush(stdout);
}

// The next event within the time, or false.
bool Next(XEvent& xevent, int nMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(nMs);
    for (;;) {
        if (XPending(g_pDisplay) > 0) {
            XNextEvent(g_pDisplay, &xevent);
            return true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd poller{ConnectionNumber(g_pDisplay), POLLIN, 0};
        poll(&poller, 1, int(left.count()));
    }
}

Window MakeWindow(int x, int y, int w, int h, bool bMap)
{
    XSetWindowAttributes attributes{};
    attributes.event_mask = PropertyChangeMask | StructureNotifyMask;
    attributes.background_pixel = 0x336699;
    const Window window = XCreateWindow(g_pDisplay, DefaultRootWindow(g_pDisplay), x, y, unsigned(w), unsigned(h), 0,
                                        CopyFromParent, InputOutput, CopyFromParent, CWEventMask | CWBackPixel,
                                        &attributes);
    if (bMap) {
        XMapRaised(g_pDisplay, window);
        XEvent xevent;
        while (Next(xevent, 5000) && xevent.type != MapNotify) {
        }
    }
    XSync(g_pDisplay, False);
    return window;
}

// The whole property (format 8), deleted after reading.
std::vector<unsigned char> ReadProperty(Window window, Atom property, Atom* pType)
{
    Atom type = 0;
    int nFormat = 0;
    unsigned long uCount = 0;
    unsigned long uAfter = 0;
    unsigned char* pValue = nullptr;
    std::vector<unsigned char> v;
    if (XGetWindowProperty(g_pDisplay, window, property, 0, 1 << 24, True, AnyPropertyType, &type, &nFormat, &uCount,
                           &uAfter, &pValue) == Success &&
        pValue)
        v.assign(pValue, pValue + uCount * size_t(nFormat == 32 ? sizeof(long) : nFormat / 8));
    if (pValue)
        XFree(pValue);
    if (pType)
        *pType = type;
    return v;
}

void Notify(const XSelectionRequestEvent& request, Atom property)
{
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.property = property;
    reply.xselection.time = request.time;
    XSendEvent(g_pDisplay, request.requestor, False, NoEventMask, &reply);
    XFlush(g_pDisplay);
}

Time Now(Window window)
{
    XChangeProperty(g_pDisplay, window, A("PEER_TIME"), XA_STRING, 8, PropModeAppend, nullptr, 0);
    XEvent xevent;
    while (Next(xevent, 5000))
        if (xevent.type == PropertyNotify && xevent.xproperty.window == window)
            return xevent.xproperty.time;
    return CurrentTime;
}

int Manager()
{
    const Window window = MakeWindow(0, 0, 1, 1, false);
    XSetSelectionOwner(g_pDisplay, A("CLIPBOARD_MANAGER"), window, Now(window));
    Say("ready");
    XEvent xevent;
    while (Next(xevent, 20000)) {
        if (xevent.type != SelectionRequest || xevent.xselectionrequest.target != A("SAVE_TARGETS"))
            continue;
        const XSelectionRequestEvent request = xevent.xselectionrequest;
        // The way managers ask: MULTIPLE, one pair of target and property.
        const long pairs[2] = {long(A("UTF8_STRING")), long(A("PEER_SAVED"))};
        XChangeProperty(g_pDisplay, window, A("PEER_PAIRS"), A("ATOM_PAIR"), 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(pairs), 2);
        XConvertSelection(g_pDisplay, A("CLIPBOARD"), A("MULTIPLE"), A("PEER_PAIRS"), window, request.time);
        std::vector<unsigned char> data;
        while (Next(xevent, 5000)) {
            if (xevent.type == SelectionNotify) {
                if (xevent.xselection.property == A("PEER_PAIRS"))
                    data = ReadProperty(window, A("PEER_SAVED"), nullptr);
                break;
            }
        }
        Say("saved " + Hex(data.data(), data.size()));
        Notify(request, request.property);
        return 0;
    }
    return 1;
}

int BadOwner(const std::string& sKind)
{
    const Window window = MakeWindow(0, 0, 1, 1, false);
    XSetSelectionOwner(g_pDisplay, A("CLIPBOARD"), window, Now(window));
    Say("ready");
    XEvent xevent;
    while (Next(xevent, 20000)) {
        if (xevent.type == SelectionClear)
            return 0;
        if (xevent.type != SelectionRequest)
            continue;
        const XSelectionRequestEvent& request = xevent.xselectionrequest;
        if (sKind == "no-answer")
            continue;
        if (sKind == "incr-format") {
            const unsigned char bytes[4] = {1, 2, 3, 4};
            XChangeProperty(g_pDisplay, request.requestor, request.property, A("INCR"), 8, PropModeReplace, bytes, 4);
        } else {
            const long nSize = sKind == "incr-huge" ? 0x7FFFFFF0L : 100000L;
            XChangeProperty(g_pDisplay, request.requestor, request.property, A("INCR"), 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&nSize), 1);
        }
        Notify(request, request.property);
    }
    return 0;
}

int VanishingRequestor()
{
    const Window window = MakeWindow(0, 0, 1, 1, false);
    XConvertSelection(g_pDisplay, A("CLIPBOARD"), A("UTF8_STRING"), A("PEER_DATA"), window, Now(window));
    XEvent xevent;
    while (Next(xevent, 5000)) {
        if (xevent.type == SelectionNotify) {
            Atom type = 0;
            ReadProperty(window, A("PEER_DATA"), &type); // starts the INCR transfer
            if (type != A("INCR"))
                return 1;
        } else if (xevent.type == PropertyNotify && xevent.xproperty.atom == A("PEER_DATA") &&
                   xevent.xproperty.state == PropertyNewValue) {
            // The first chunk came: gone without a word.
            Say("vanished");
            XDestroyWindow(g_pDisplay, window);
            XCloseDisplay(g_pDisplay);
            return 0;
        }
    }
    return 1;
}

// Waits for the requestor's deletion of the property.
bool Deleted(Window requestor, Atom property)
{
    XEvent xevent;
    while (Next(xevent, 5000))
        if (xevent.type == PropertyNotify && xevent.xproperty.window == requestor &&
            xevent.xproperty.atom == property && xevent.xproperty.state == PropertyDelete)
            return true;
    return false;
}

// Answers the request by INCR with the bound: each deletion of the property
// asks for the next chunk, which next gives from what was sent so far (an
// empty one ends the transfer).
int ServeIncrements(const XSelectionRequestEvent& request, long nBound, int nDelayMs,
                    const std::function<std::pair<const unsigned char*, size_t>(size_t)>& next)
{
    XChangeProperty(g_pDisplay, request.requestor, request.property, A("INCR"), 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&nBound), 1);
    Notify(request, request.property);
    size_t uSent = 0;
    for (;;) {
        if (!Deleted(request.requestor, request.property))
            return 1;
        usleep(useconds_t(nDelayMs) * 1000);
        const std::pair<const unsigned char*, size_t> chunk = next(uSent);
        XChangeProperty(g_pDisplay, request.requestor, request.property, request.target, 8, PropModeReplace,
                        chunk.first, int(chunk.second));
        XFlush(g_pDisplay);
        uSent += chunk.second;
        if (chunk.second == 0)
            break;
    }
    if (!Deleted(request.requestor, request.property))
        return 1;
    Say("finished " + std::to_string(uSent));
    return 0;
}

int TextOwner(size_t uSize, size_t uChunk, int nDelayMs)
{
    const std::string sText = PatternText(uSize);
    const Window window = MakeWindow(0, 0, 1, 1, false);
    XSetSelectionOwner(g_pDisplay, A("CLIPBOARD"), window, Now(window));
    Say("ready");
    XEvent xevent;
    while (Next(xevent, 20000)) {
        if (xevent.type != SelectionRequest)
            continue;
        const XSelectionRequestEvent request = xevent.xselectionrequest;
        if (request.target != A("UTF8_STRING")) {
            Notify(request, 0);
            continue;
        }
        XSelectInput(g_pDisplay, request.requestor, PropertyChangeMask);
        const auto* pText = reinterpret_cast<const unsigned char*>(sText.data());
        if (uChunk == 0) {
            XChangeProperty(g_pDisplay, request.requestor, request.property, request.target, 8, PropModeReplace,
                            pText, int(sText.size()));
            Notify(request, request.property);
            if (!Deleted(request.requestor, request.property))
                return 1;
            Say("finished " + std::to_string(sText.size()));
            return 0;
        }
        return ServeIncrements(request, long(sText.size()), nDelayMs, [&](size_t uSent) {
            return std::make_pair(pText + uSent, std::min(uChunk, sText.size() - uSent));
        });
    }
    return 1;
}

int FloodOwner(size_t uSize, size_t uChunk, int nDelayMs, int nLateMs, const std::string& sTarget)
{
    const std::string sChunk = PatternText(uChunk);
    const auto* pChunk = reinterpret_cast<const unsigned char*>(sChunk.data());
    const Window window = MakeWindow(0, 0, 1, 1, false);
    XSetSelectionOwner(g_pDisplay, A("CLIPBOARD"), window, Now(window));
    Say("ready");
    XEvent xevent;
    while (Next(xevent, 30000)) {
        if (xevent.type != SelectionRequest)
            continue;
        const XSelectionRequestEvent request = xevent.xselectionrequest;
        usleep(useconds_t(nLateMs) * 1000);
        if (request.target == A("TARGETS")) {
            const long targets[3] = {long(A("TARGETS")), long(A("UTF8_STRING")), long(A(sTarget.c_str()))};
            XChangeProperty(g_pDisplay, request.requestor, request.property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(targets), 3);
            Notify(request, request.property);
            continue;
        }
        XSelectInput(g_pDisplay, request.requestor, PropertyChangeMask);
        return ServeIncrements(request, long(uSize), nDelayMs, [&](size_t uSent) {
            return std::make_pair(pChunk, uSize == 0 ? uChunk : std::min(uChunk, uSize - uSent));
        });
    }
    return 1;
}

int MultipleRequestor(int nWindows, int nRequests, int nPairs, const std::string& sTarget)
{
    int nAnswered = 0;
    std::vector<Window> vWindows;
    for (int w = 0; w < nWindows; ++w) {
        const Window window = MakeWindow(0, 0, 1, 1, false);
        vWindows.push_back(window);
        for (int r = 0; r < nRequests; ++r) {
            std::vector<long> vPairs;
            for (int i = 0; i < nPairs; ++i) {
                vPairs.push_back(long(A(sTarget.c_str())));
                vPairs.push_back(long(A(("PEER_M_" + std::to_string(r * nPairs + i)).c_str())));
            }
            XChangeProperty(g_pDisplay, window, A("PEER_PAIRS"), A("ATOM_PAIR"), 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(vPairs.data()), int(vPairs.size()));
            XConvertSelection(g_pDisplay, A("CLIPBOARD"), A("MULTIPLE"), A("PEER_PAIRS"), window, CurrentTime);
            XEvent xevent;
            while (Next(xevent, 5000) && xevent.type != SelectionNotify) {
            }
            if (xevent.type != SelectionNotify || xevent.xselection.property != A("PEER_PAIRS"))
                continue;
            const std::vector<unsigned char> vAnswer = ReadProperty(window, A("PEER_PAIRS"), nullptr);
            const long* pAnswer = reinterpret_cast<const long*>(vAnswer.data());
            for (size_t i = 1; i < vAnswer.size() / sizeof(long); i += 2)
                if (pAnswer[i] != 0)
                    ++nAnswered;
        }
    }
    Say("answered " + std::to_string(nAnswered) + " of " + std::to_string(nWindows * nRequests * nPairs));
    XEvent xevent;
    while (Next(xevent, 30000)) {
    }
    return 0;
}

int ForeignRequestor(Window requestor, const std::string& sTarget, bool bRead)
{
    const Atom property = A("PEER_FOREIGN");
    XSelectInput(g_pDisplay, requestor, PropertyChangeMask);
    XConvertSelection(g_pDisplay, A("CLIPBOARD"), A(sTarget.c_str()), property, requestor, CurrentTime);
    XFlush(g_pDisplay);
    size_t uRead = 0;
    XEvent xevent;
    while (Next(xevent, 1500)) {
        if (!bRead || xevent.type != PropertyNotify || xevent.xproperty.window != requestor ||
            xevent.xproperty.atom != property || xevent.xproperty.state != PropertyNewValue)
            continue;
        Atom type = 0;
        const std::vector<unsigned char> v = ReadProperty(requestor, property, &type);
        if (type == A("INCR"))
            continue;
        if (v.empty())
            break;
        uRead += v.size();
    }
    if (bRead) {
        Say("read " + std::to_string(uRead));
        return 0;
    }
    Atom type = 0;
    int nFormat = 0;
    unsigned long uCount = 0;
    unsigned long uAfter = 0;
    unsigned char* pValue = nullptr;
    XGetWindowProperty(g_pDisplay, requestor, property, 0, 0, False, AnyPropertyType, &type, &nFormat, &uCount,
                       &uAfter, &pValue);
    if (pValue)
        XFree(pValue);
    char* pName = type ? XGetAtomName(g_pDisplay, type) : nullptr;
    Say(std::string("left ") + (pName ? pName : "none"));
    if (pName)
        XFree(pName);
    return 0;
}

int StringFlood(int nRate, int nSeconds)
{
    const auto start = std::chrono::steady_clock::now();
    const auto end = start + std::chrono::seconds(nSeconds);
    long nSent = 0;
    for (auto now = start; now < end; now = std::chrono::steady_clock::now()) {
        const long nDue = long(std::chrono::duration<double>(now - start).count() * nRate);
        for (; nSent < nDue; ++nSent) {
            XSetWindowAttributes attributes{};
            const Window window = XCreateWindow(g_pDisplay, DefaultRootWindow(g_pDisplay), 0, 0, 1, 1, 0, 0,
                                                InputOnly, CopyFromParent, 0, &attributes);
            XConvertSelection(g_pDisplay, A("CLIPBOARD"), XA_STRING, A("PEER_DATA"), window, CurrentTime);
            XDestroyWindow(g_pDisplay, window);
        }
        XFlush(g_pDisplay);
        usleep(2000);
    }
    Say("sent " + std::to_string(nSent));
    return 0;
}

int Probe(int nSeconds)
{
    const Window window = MakeWindow(0, 0, 1, 1, false);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(nSeconds);
    std::chrono::steady_clock::duration longest{};
    for (auto now = std::chrono::steady_clock::now(); now < end; now = std::chrono::steady_clock::now()) {
        XConvertSelection(g_pDisplay, A("CLIPBOARD"), A("TARGETS"), A("PEER_PROBE"), window, CurrentTime);
        XFlush(g_pDisplay);
        XEvent xevent;
        bool bAnswered = false;
        while (!bAnswered) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (!Next(xevent, int(std::max<long long>(left.count(), 1))))
                break;
            bAnswered = xevent.type == SelectionNotify;
        }
        longest = std::max(longest, std::chrono::steady_clock::now() - now);
        if (!bAnswered)
            break;
        XDeleteProperty(g_pDisplay, window, A("PEER_PROBE"));
        usleep(20000);
    }
    Say("held " + std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(longest).count()));
    return 0;
}

void SendDnd(Window to, Window addressed, const char* pType, long l0, long l1, long l2, long l3, long l4)
{
    XEvent xevent{};
    xevent.xclient.type = ClientMessage;
    xevent.xclient.window = addressed;
    xevent.xclient.message_type = A(pType);
    xevent.xclient.format = 32;
    xevent.xclient.data.l[0] = l0;
    xevent.xclient.data.l[1] = l1;
    xevent.xclient.data.l[2] = l2;
    xevent.xclient.data.l[3] = l3;
    xevent.xclient.data.l[4] = l4;
    XSendEvent(g_pDisplay, to, False, NoEventMask, &xevent);
    XFlush(g_pDisplay);
}

Window ReadWindow(Window window, Atom property)
{
    Atom type = 0;
    int nFormat = 0;
    unsigned long uCount = 0;
    unsigned long uAfter = 0;
    unsigned char* pValue = nullptr;
    Window result = 0;
    if (XGetWindowProperty(g_pDisplay, window, property, 0, 1, False, XA_WINDOW, &type, &nFormat, &uCount, &uAfter,
                           &pValue) == Success &&
        pValue && uCount == 1)
        result = Window(*reinterpret_cast<long*>(pValue));
    if (pValue)
        XFree(pValue);
    return result;
}

int XdndSource(Window target, int x, int y, const std::string& sAction, const std::string& sType,
               const std::vector<std::string>& vUris)
{
    const Window source = MakeWindow(0, 0, 1, 1, false);
    std::string sList;
    for (const std::string& sUri : vUris)
        sList += sUri + "\r\n";
    XSetSelectionOwner(g_pDisplay, A("XdndSelection"), source, Now(source));
    // A proxy that points to itself takes the messages for the target.
    Window sendTo = target;
    const Window proxy = ReadWindow(target, A("XdndProxy"));
    if (proxy && ReadWindow(proxy, A("XdndProxy")) == proxy)
        sendTo = proxy;
    SendDnd(sendTo, target, "XdndEnter", long(source), 5L << 24, long(A(sType.c_str())), 0, 0);
    SendDnd(sendTo, target, "XdndPosition", long(source), 0, long(x) << 16 | long(y), CurrentTime,
            long(A(sAction.c_str())));
    XEvent xevent;
    bool bAccepted = false;
    bool bStatus = false;
    while (!bStatus && Next(xevent, 5000)) {
        if (xevent.type == ClientMessage && xevent.xclient.message_type == A("XdndStatus")) {
            bStatus = true;
            bAccepted = (xevent.xclient.data.l[1] & 1) != 0;
        }
    }
    Say(std::string("status ") + (bStatus ? (bAccepted ? "1" : "0") : "none"));
    if (!bAccepted) {
        SendDnd(sendTo, target, "XdndLeave", long(source), 0, 0, 0, 0);
        return 0;
    }
    SendDnd(sendTo, target, "XdndDrop", long(source), 0, CurrentTime, 0, 0);
    while (Next(xevent, 8000)) {
        if (xevent.type == SelectionRequest) {
            const XSelectionRequestEvent& request = xevent.xselectionrequest;
            if (request.target == A("text/uri-list") && !vUris.empty()) {
                XChangeProperty(g_pDisplay, request.requestor, request.property, request.target, 8, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(sList.data()), int(sList.size()));
                Notify(request, request.property);
            } else {
                Notify(request, 0);
            }
        } else if (xevent.type == ClientMessage && xevent.xclient.message_type == A("XdndFinished")) {
            Say(std::string("finished ") + ((xevent.xclient.data.l[1] & 1) ? "1" : "0"));
            return 0;
        }
    }
    Say("finished none");
    return 1;
}

int XdndTarget(int x, int y, int w, int h, int nDelayMs)
{
    const Window window = MakeWindow(x, y, w, h, true);
    const long nVersion = 5;
    XChangeProperty(g_pDisplay, window, A("XdndAware"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&nVersion), 1);
    XSync(g_pDisplay, False);
    Say("ready " + std::to_string(window));
    XEvent xevent;
    Window source = 0;
    while (Next(xevent, 20000)) {
        if (xevent.type == ClientMessage && xevent.xclient.message_type == A("XdndEnter")) {
            source = Window(xevent.xclient.data.l[0]);
        } else if (xevent.type == ClientMessage && xevent.xclient.message_type == A("XdndPosition")) {
            usleep(useconds_t(nDelayMs) * 1000);
            SendDnd(source, source, "XdndStatus", long(window), 1, 0, 0, long(A("XdndActionCopy")));
        } else if (xevent.type == ClientMessage && xevent.xclient.message_type == A("XdndDrop")) {
            XConvertSelection(g_pDisplay, A("XdndSelection"), A("text/uri-list"), A("PEER_DROP"), window,
                              Time(xevent.xclient.data.l[2]));
        } else if (xevent.type == SelectionNotify) {
            std::vector<unsigned char> data;
            if (xevent.xselection.property)
                data = ReadProperty(window, A("PEER_DROP"), nullptr);
            SendDnd(source, source, "XdndFinished", long(window), data.empty() ? 0 : 1, long(A("XdndActionCopy")), 0,
                    0);
            Say("dropped " + Hex(data.data(), data.size()));
            return 0;
        }
    }
    return 1;
}

// Our own editor's clipboard on this process's X11 backend.
void PumpFor(UI::Native::X11Backend& backend, int nMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(nMs);
    while (std::chrono::steady_clock::now() < end) {
        backend.DispatchPendingEvents();
        pollfd poller{backend.GetDescriptor(), POLLIN, 0};
        poll(&poller, 1, 20);
    }
}

int Editor(const std::string& sMode, const std::string& sType, const std::string& sHex)
{
    std::unique_ptr<UI::Native::X11Backend> pBackend = UI::Native::X11Backend::Open(nullptr, nullptr);
    if (!pBackend)
        return 2;
    if (sMode == "editor-own") {
        const std::vector<unsigned char> data = Unhex(sHex);
        Platform::Clipboard::SetContent({{sType, Platform::Clipboard::Bytes(data.begin(), data.end())}});
        Say("ready");
        PumpFor(*pBackend, 30000);
        return 0;
    }
    Platform::Clipboard::Bytes data;
    if (Platform::Clipboard::GetData(sType, data))
        Say("data " + Hex(data.data(), data.size()));
    else
        Say("none");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    const std::string sRole = argv[1];
    if (sRole == "editor-own" && argc == 4)
        return Editor(sRole, argv[2], argv[3]);
    if (sRole == "editor-read" && argc == 3)
        return Editor(sRole, argv[2], "");
    g_pDisplay = XOpenDisplay(nullptr);
    if (!g_pDisplay)
        return 2;
    if (sRole == "manager")
        return Manager();
    if (sRole == "bad-owner" && argc == 3)
        return BadOwner(argv[2]);
    if (sRole == "vanishing-requestor")
        return VanishingRequestor();
    if (sRole == "text-owner" && (argc == 4 || argc == 5))
        return TextOwner(std::strtoul(argv[2], nullptr, 0), std::strtoul(argv[3], nullptr, 0),
                         argc == 5 ? std::atoi(argv[4]) : 0);
    if (sRole == "flood-owner" && argc == 7)
        return FloodOwner(std::strtoul(argv[2], nullptr, 0), std::strtoul(argv[3], nullptr, 0), std::atoi(argv[4]),
                          std::atoi(argv[5]), argv[6]);
    if (sRole == "multiple-requestor" && argc == 6)
        return MultipleRequestor(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), argv[5]);
    if (sRole == "foreign-requestor" && argc == 5)
        return ForeignRequestor(Window(std::strtoul(argv[2], nullptr, 0)), argv[3], std::string(argv[4]) == "read");
    if (sRole == "string-flood" && argc == 4)
        return StringFlood(std::atoi(argv[2]), std::atoi(argv[3]));
    if (sRole == "probe" && argc == 3)
        return Probe(std::atoi(argv[2]));
    if (sRole == "xdnd-source" && argc >= 7)
        return XdndSource(Window(std::strtoul(argv[2], nullptr, 0)), std::atoi(argv[3]), std::atoi(argv[4]), argv[5],
                          argv[6], std::vector<std::string>(argv + 7, argv + argc));
    if (sRole == "xdnd-target" && (argc == 6 || argc == 7))
        return XdndTarget(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]),
                          argc == 7 ? std::atoi(argv[6]) : 0);
    return 2;
}
