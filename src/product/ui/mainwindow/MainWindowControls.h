#pragma once

#include "base/CheckedValue.h"
#include "base/String.h"
#include "ui/core/Point.h"
#include "ui/designkit/ControlValues.h"

#include <cstdint>

namespace UI {

// The arithmetic and clipboard of the main window's own controls, apart
// from the windows: the global mix slider, the place of its pop-up menus and
// the host test of the preset tool window. UI thread.
namespace MainWindowControls {

// The mix's fixed bounds in percent, whatever range the parameter has.
const float kMixMinimum = 0.0f;
const float kMixMaximum = 100.0f;

// The thumb position of a mix value on a slider of uMaximum positions: the
// value limited to the bounds, scaled and truncated toward zero.
unsigned MixPositionForValue(float fValue, unsigned uMaximum);
// The mix value of a thumb position; 0 on a slider without travel.
float MixValueForPosition(unsigned uPosition, unsigned uMaximum);

// Where a pop-up menu of width nMenuWidth opened at frame x goes: flush with
// the editor's right edge (of width nEditorWidth) where it would reach it,
// its opening point then moved by as much.
struct MenuPlacement {
    int m_nLeft;
    Point m_openingPoint;
};
MenuPlacement PlaceMenu(int x, int nMenuWidth, int nEditorWidth);

// Whether a process name is the host the owner flag of the tool window is
// for: it contains "reaper" in any letter case.
bool IsReaperProcessName(const String& processName);

} // namespace MainWindowControls

// [any] Whether this process is that host.
bool IsReaperHost();

} // namespace UI
