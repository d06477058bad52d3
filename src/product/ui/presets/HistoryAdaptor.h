#pragma once

#include "base/String.h"

#include <cstdint>

namespace UI {

class Frame;
class ListBox;
class Palette;
class Window;

// What the undo history window needs of the product: its button and list
// classes, its dialog colours and the depth choices. No data.
class HistoryAdaptor {
public:
    virtual ~HistoryAdaptor() = default;

    // A new button, a child of the parent.
    virtual Window* CreateButton(Frame* pFrame, Window* pParent, const String& name, const String& caption) = 0;
    // A new list, a child of the parent.
    virtual ListBox* CreateListBox(Frame* pFrame, Window* pParent) = 0;
    virtual uint32_t GetDialogForegroundColor(Palette* pPalette) = 0;
    // Its alpha byte is used as an alpha.
    virtual uint32_t GetDialogBackgroundColor(Palette* pPalette) = 0;
    virtual unsigned GetHistoryDepthIndex() = 0;
    virtual unsigned GetHistoryDepthCount() = 0;
    // Entries kept for the choice; 0 keeps every entry.
    virtual unsigned GetHistoryDepth(unsigned uIndex) = 0;
};

} // namespace UI
