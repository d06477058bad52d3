/*
 * Finds the test-automation library on disk, checks who could have changed it, loads it and passes
 * the editor's events to the server it creates. Start leads to LoadServer, which goes from the
 * path check through the version check to the first port that works. A failure before the server
 * exists undoes the load and returns false. Later reports depend only on m_pServer: without one
 * they do nothing, so callers need not ask first. The server's code is in the library, so
 * m_pServer must go before m_pLibrary.
 */
#include "devtools/TestAutomationHook.h"

#include "base/DynamicLibrary.h"
#include "devtools/AutomationRequests.h"
#include "devtools/TestAutomationServer.h"
#include "platform/StandardFolders.h"
#include "ui/core/Frame.h"
#include "ui/core/Point.h"
#include "ui/core/Window.h"
#include "ui/native/MessageBox.h"

#include <climits>
#include <cstdlib>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace TestAutomation {

namespace {

const int kFirstPort = 54321;
const int kPortCount = 5;
// The minimum itself passes: 4 is accepted, 3 is not.
const uint32_t kMinimumVersion = 4;

// Owned by the effective user or root, and writable by nobody else but in
// a sticky folder of root's (such as /tmp).
bool IsTrustedEntry(const struct stat& info)
{
    if (info.st_uid != geteuid() && info.st_uid != 0)
        return false;
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) == 0)
        return true;
    // In a sticky folder only an entry's owner, the folder's owner or root may rename or delete
    // the entry, so other users cannot swap it. A root-owned folder of mode 1777 passes; one of
    // mode 0777 or 0775 does not.
    return S_ISDIR(info.st_mode) && (info.st_mode & S_ISVTX) != 0 && info.st_uid == 0;
}

// Every folder from the root down to the path's own folder, and the path.
std::vector<std::string> Prefixes(const std::string& sPath)
{
    // "/a/b.so" gives "/", "/a" and "/a/b.so". The scan starts at 1 because the root is already in
    // the list; at 0 it would add an empty prefix.
    std::vector<std::string> vPrefixes(1, "/");
    for (size_t u = 1; u < sPath.size(); ++u) {
        if (sPath[u] == '/')
            vPrefixes.push_back(sPath.substr(0, u));
    }
    vPrefixes.push_back(sPath);
    return vPrefixes;
}

// Links are judged by their owner and by the folder holding them; their
// own mode bits mean nothing.
bool IsTrustedAsGiven(const std::string& sPath)
{
    for (const std::string& sPrefix : Prefixes(sPath)) {
        struct stat info;
        // lstat examines a link itself rather than its target. Links among the earlier folders are
        // followed, but each was judged in its own turn. An entry that cannot be read fails the
        // whole path.
        if (lstat(sPrefix.c_str(), &info) != 0)
            return false;
        if (S_ISLNK(info.st_mode) ? (info.st_uid != geteuid() && info.st_uid != 0) : !IsTrustedEntry(info))
            return false;
    }
    return true;
}

void ShowAutomationMessage(const char* pTitle, const String& text)
{
    UI::Native::Dialog::ShowMessage(nullptr, pTitle, text, false, 4);
}

} // namespace

bool ResolveTrustedLibrary(const std::string& sPath, std::string& sResolved)
{
    // Prefixes takes a leading slash for granted, so a relative path is refused here.
    if (sPath.empty() || sPath[0] != '/' || !IsTrustedAsGiven(sPath))
        return false;
    char buffer[PATH_MAX];
    if (!realpath(sPath.c_str(), buffer))
        return false;
    const std::string sReal(buffer);
    struct stat info;
    if (stat(sReal.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    // The second walk covers folders that only the resolved path goes through. It uses stat, as
    // realpath leaves no links.
    for (const std::string& sPrefix : Prefixes(sReal)) {
        if (stat(sPrefix.c_str(), &info) != 0 || !IsTrustedEntry(info))
            return false;
    }
    // Written on success only; after a failure the caller's string is unchanged.
    sResolved = sReal;
    return true;
}

AutomationHook::AutomationHook() : m_sLibraryPath(GetDefaultLibraryPath()) {}

AutomationHook::~AutomationHook()
{
    // The server's code lives in the library.
    m_pServer.reset();
    m_pLibrary.reset();
}

std::string AutomationHook::GetDefaultLibraryPath()
{
    // The folder is joined without a separator, so it has to end in a slash. An unknown folder
    // gives an empty path, which LoadServer takes as nothing to load.
    const std::string sData = Platform::StandardFolders::GetUserDataFolder();
    return sData.empty() ? std::string() : sData + "Halvorn/TestAutomation/HvTestAutomation.so";
}

bool AutomationHook::Start(const String& serverName)
{
    m_bActive = LoadServer(serverName);
    return m_bActive;
}

bool AutomationHook::LoadServer(const String& serverName)
{
    struct stat info;
    // An absent library is an ordinary case and ends without a message.
    if (m_sLibraryPath.empty() || stat(m_sLibraryPath.c_str(), &info) != 0)
        return false;
    // A repeated start keeps the server it has: no second load, no new port, and the new name is
    // not used.
    if (m_pServer)
        return true;
    std::string sResolved;
    if (!ResolveTrustedLibrary(m_sLibraryPath, sResolved))
        return false;
    m_pLibrary.reset(new Util::DynamicLibrary(String(sResolved.c_str())));
    if (!m_pLibrary->Load()) {
        m_pLibrary.reset();
        return false;
    }
    const auto version = reinterpret_cast<VersionEntry>(m_pLibrary->GetSymbol("RPCServer_Version"));
    // A library without the version entry counts as version 0 and gets the message below.
    const int32_t nVersion = version ? version() : 0;
    // Compared as a signed number: a negative version is too old as well.
    if (nVersion < int32_t(kMinimumVersion)) {
        ShowAutomationMessage("HvTestAutomation Error",
                              String("Unsupported HvTestAutomation DLL version: %1.  Requires %2 or higher\n")
                                  .Arg(int(nVersion))
                                  .Arg(kMinimumVersion));
    } else if (const auto create = reinterpret_cast<CreateEntry>(m_pLibrary->GetSymbol("RPCServer_Create"))) {
        m_pServer.reset(create());
    }
    // Reached with an old version, without a create entry, or when that entry returns null. The
    // library is dropped, so a later Start begins afresh.
    if (!m_pServer) {
        m_pLibrary.reset();
        return false;
    }
    // Ports are tried in rising order: if 54321 is refused, 54322 is next, and 54325 is the last.
    for (int nPort = kFirstPort; nPort < kFirstPort + kPortCount; ++nPort) {
        if (m_pServer->Start(serverName.CString(), nPort) == 0) {
            m_nPort = nPort;
            // Passes the address of m_pCanvas, not its value, so a canvas set later can be reached
            // through it. The hook must therefore stay in place while the handlers may run.
            RegisterRequestHandlers(*m_pServer, &m_pCanvas);
            break;
        }
    }
    // The server object exists even when every port was refused, so the result is still true; a
    // port of 0 tells the two cases apart.
    if (m_nPort == 0)
        ShowAutomationMessage("HvTestAutomation Message", "Failed to start server!");
    return true;
}

void AutomationHook::Poll()
{
    if (m_pServer)
        m_pServer->Poll();
}

void AutomationHook::RecordKeyEvent(int nKind, int nKey, uint32_t, bool bHandled)
{
    if (!bHandled || !m_pServer || (nKind != 0 && nKind != 1))
        return;
    m_pServer->ReportEvent("KeyboardEvent", nKind == 0 ? "KeyPress" : "KeyRelease", nKey);
}

void AutomationHook::RecordMouseEvent(int nKind, const UI::Point& point, uint32_t uFlags, bool bHandled,
                                      UI::Frame* pFrame)
{
    // Indexed by the kind, so the order is part of the contract, and the range check below must
    // match the eight names.
    static const char* const s_kinds[] = {"LeftDown", "LeftUp",      "LeftDblClk", "RightDown",
                                          "RightUp",  "RightDblClk", "Move",       "Wheel"};
    if (!bHandled || !m_pServer || nKind < 0 || nKind > 7)
        return;
    UI::Point screen;
    if (pFrame && pFrame->GetNativeView()) {
        const UI::Point origin = pFrame->GetScreenPosition();
        screen = UI::Point(origin.x + point.x, origin.y + point.y + 1);
    }
    // With the frame at (100,50) and the point at (10,20), kind 0 becomes "LeftDown(110,71)".
    const String detail = String("%1(%2,%3)").Arg(s_kinds[nKind]).Arg(screen.x).Arg(screen.y);
    m_pServer->ReportEvent("MouseEvent", detail.CString(), int(uFlags));
}

void AutomationHook::ReportWindowVisibility(const char* pEvent, UI::Window* pWindow)
{
    if (!pWindow || !m_pServer)
        return;
    // Child windows are left out, except the popup known by this name; windows without a parent
    // are reported.
    if (pWindow->GetParent() && pWindow->GetName() != "Preset Popup")
        return;
    m_pServer->ReportWindow("TITLE?", pWindow->GetName().CString(), pEvent);
}

void AutomationHook::ReportMessageBox(const String& title, const String& message)
{
    if (m_pServer)
        m_pServer->ReportDialog(title.CString(), message.CString(), "Buttons");
}

void AutomationHook::SendEvent(const char* pName, const String& detail, int32_t nValue)
{
    if (m_pServer)
        m_pServer->ReportEvent(pName, detail.CString(), nValue);
}

} // namespace TestAutomation
