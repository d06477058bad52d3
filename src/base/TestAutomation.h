#pragma once

#include "base/String.h"

#include <cstdint>

namespace UI {
class Canvas;
class Frame;
class Window;
struct Point;
} // namespace UI

// The entry points through which the editor reports to a test-automation
// server. They forward to the hook the bundle installs; while none is
// installed, or automation is inactive, every one but Start returns at
// once. UI thread only.
namespace TestAutomation {

class Hook {
public:
    // Loads the server once; true while automation is active.
    virtual bool Start(const String& serverName) = 0;
    virtual bool IsActive() const = 0;
    virtual void Poll() = 0;
    virtual void SetCanvas(UI::Canvas* pCanvas) = 0;
    virtual void RecordKeyEvent(int nKind, int nKey, uint32_t uFlags, bool bHandled) = 0;
    virtual void RecordMouseEvent(int nKind, const UI::Point& point, uint32_t uFlags, bool bHandled,
                                  UI::Frame* pFrame) = 0;
    virtual void ReportWindowVisibility(const char* pEvent, UI::Window* pWindow) = 0;
    virtual void ReportMessageBox(const String& title, const String& message) = 0;
    virtual void SendEvent(const char* pName, const String& detail, int32_t nValue) = 0;

protected:
    ~Hook() = default;
};

// Not owned; null removes it.
void InstallHook(Hook* pHook);

// Before the editor's Canvas is made: "PLG:" and the plug-in's name.
void Start(const String& serverName);
// A dialog's title with "FullyVisible" or "FullyHidden".
void SendEvent(const String& name, const char* pEvent);
void SendEvent(const char* pEventName, const String& detail, int32_t nValue);
// "Show" or "Hide", when the visibility changed.
void SendWindowEvent(const char* pEvent, UI::Window* pWindow);
void RecordMouseEvent(int nKind, const UI::Point& point, uint32_t uFlags, bool bHandled, UI::Frame* pFrame);
void RecordKeyEvent(int nKind, int nKey, int8_t nCharacter, uint32_t uFlags, bool bHandled);
// Just before a message box is shown.
void ReportDialog(const String& title, const String& message);
// The Canvas when it is made, null when it goes; the idle tick's poll.
void AnnounceCanvas(UI::Canvas* pCanvas);
void OnCanvasIdle();

} // namespace TestAutomation
