/*
 * Gives the automation reports empty bodies, so windows and input code may call them freely and
 * nothing is recorded, sent or changed.
 */
#include "ui/core/TestAutomation.h"

namespace TestAutomation {

void SendEvent(const String&, const char*) {}
void SendEvent(const char*, const String&, int32_t) {}
void SendWindowEvent(const char*, UI::Window*) {}
void RecordMouseEvent(int, const UI::Point&, uint32_t, bool, UI::Frame*) {}
void RecordKeyEvent(int, int, int8_t, uint32_t, bool) {}
void ReportDialog(const String&, const String&) {}
void AnnounceCanvas(UI::Canvas*) {}
void OnCanvasIdle() {}

} // namespace TestAutomation
