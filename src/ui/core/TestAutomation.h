#pragma once

#include "base/String.h"
#include "ui/core/Point.h"

#include <cstdint>

namespace UI {
class Canvas;
class Frame;
class Window;
} // namespace UI

// The reports the window system hands to a loaded test-automation bundle.
// No bundle is loaded in this build: every call does nothing.
namespace TestAutomation {

// Collects a window's answer to an automation request.
class ReplyWriter {
public:
    virtual void AddInteger(int32_t nValue, const String& key) = 0;
    virtual void AddBoolean(bool bValue, const String& key) = 0;

protected:
    ~ReplyWriter() = default;
};

void SendEvent(const String& name, const char* pEvent);
void SendEvent(const char* pEventName, const String& detail, int32_t nValue);
void SendWindowEvent(const char* pEvent, UI::Window* pWindow);
void RecordMouseEvent(int nKind, const UI::Point& point, uint32_t uFlags, bool bHandled, UI::Frame* pFrame);
void RecordKeyEvent(int nKind, int nKey, int8_t nCharacter, uint32_t uFlags, bool bHandled);
void ReportDialog(const String& title, const String& message);

// The Canvas hook: handed the Canvas when it is made, null when it goes, and
// called at the end of every idle tick.
void AnnounceCanvas(UI::Canvas* pCanvas);
void OnCanvasIdle();

} // namespace TestAutomation
