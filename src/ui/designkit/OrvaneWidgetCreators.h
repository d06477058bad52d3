#pragma once

#include "ui/core/WindowCreationHooks.h"

namespace UI {

class Canvas;
class WindowFactory;

// Registers the five layout type names of the design kit's widgets; a name
// the factory already holds keeps its creator. [UI]
void RegisterOrvaneWindowTypes(WindowFactory* pFactory);

// The design kit's creator table: nine themed replacements of framework
// widgets in the hooks' order, entry 9 empty. Filled with the program's
// static data and never changed.
const WindowCreationHooks* GetOrvaneWidgetCreators();

// Copies the table's focus frame, scroll bar and combo popup (entries 0, 3
// and 5) into the canvas's hooks, leaving the others, and registers the
// design kit's accessibility nodes. Called before the main window is made;
// a null canvas does nothing. [UI]
void InstallOrvaneWidgetCreators(Canvas* pCanvas);

// The table's creators.
Window* NewOrvaneProperFocusIndicator(Frame* pFrame, Window* pParent);
Window* NewOrvaneToolTip(Frame* pFrame);
Window* NewOrvaneProperPushButton(Frame* pFrame, Window* pParent, const String& name, const String& caption);
Window* NewOrvaneProperScrollBar(Frame* pFrame, Window* pParent, const String& name, int nOrientation);
Window* NewOrvaneProperComboBox(Frame* pFrame, Window* pParent, const String& name, const String& label);
Window* NewOrvaneProperComboBoxPopup(Native::HostWindow* pPopupHost, ComboBox* pComboBox);
Window* NewOrvaneProperCheckBox(Frame* pFrame, Window* pParent, const String& name, const String& label);
// pText: the initial text as a const String*, or null for none.
Window* NewOrvaneEditBox(Frame* pFrame, Window* pParent, const String& name, void* pText);
Window* NewOrvaneSplitter(Frame* pFrame, Window* pParent, const String& name, int nOrientation, int nLiveUpdate);

} // namespace UI
