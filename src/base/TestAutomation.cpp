/*
 * Passes editor events on to one installed hook and drops them while there is none or it says it
 * is inactive. Each report asks Active() anew, so the hook may change state between calls. The
 * pointer has no lock, which is why installing and reporting must share a thread.
 */
#include "base/TestAutomation.h"

namespace TestAutomation {

namespace {

// Whoever installed the hook must remove it before destroying it, or the next report calls through
// a dead pointer.
Hook* g_pHook = nullptr;

// The hook while automation is active.
Hook* Active()
{
    return g_pHook && g_pHook->IsActive() ? g_pHook : nullptr;
}

} // namespace

void InstallHook(Hook* pHook)
{
    g_pHook = pHook;
}

void Start(const String& serverName)
{
    // Does not go through Active(), since this call is what makes a hook active. The result is
    // dropped; later reports learn it from IsActive.
    if (g_pHook)
        g_pHook->Start(serverName);
}

void SendEvent(const String& name, const char* pEvent)
{
    if (Hook* pHook = Active())
        pHook->SendEvent(name.CString(), String(pEvent), 0);
}

void SendEvent(const char* pEventName, const String& detail, int32_t nValue)
{
    if (Hook* pHook = Active())
        pHook->SendEvent(pEventName, detail, nValue);
}

void SendWindowEvent(const char* pEvent, UI::Window* pWindow)
{
    if (Hook* pHook = Active())
        pHook->ReportWindowVisibility(pEvent, pWindow);
}

void RecordMouseEvent(int nKind, const UI::Point& point, uint32_t uFlags, bool bHandled, UI::Frame* pFrame)
{
    if (Hook* pHook = Active())
        pHook->RecordMouseEvent(nKind, point, uFlags, bHandled, pFrame);
}

void RecordKeyEvent(int nKind, int nKey, int8_t, uint32_t uFlags, bool bHandled)
{
    // The character is not passed on; the hook receives only the key code.
    if (Hook* pHook = Active())
        pHook->RecordKeyEvent(nKind, nKey, uFlags, bHandled);
}

void ReportDialog(const String& title, const String& message)
{
    if (Hook* pHook = Active())
        pHook->ReportMessageBox(title, message);
}

void AnnounceCanvas(UI::Canvas* pCanvas)
{
    if (Hook* pHook = Active())
        pHook->SetCanvas(pCanvas);
}

void OnCanvasIdle()
{
    if (Hook* pHook = Active())
        pHook->Poll();
}

} // namespace TestAutomation
