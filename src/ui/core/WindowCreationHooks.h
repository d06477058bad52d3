#pragma once

#include "base/String.h"

namespace UI {

class ComboBox;
class Frame;
class Window;
namespace Native {
class HostWindow;
}

// The table through which framework code asks the product for its themed
// standard widgets. An empty entry means the product offers none and the
// caller does without. Entries 1, 2, 4 and 6 to 9 have no caller.
struct WindowCreationHooks {
    typedef Window* (*FocusIndicatorCreator)(Frame* pFrame, Window* pParent);
    typedef Window* (*ToolTipCreator)(Frame* pFrame);
    typedef Window* (*CaptionedCreator)(Frame* pFrame, Window* pParent, const String& name, const String& text);
    typedef Window* (*ScrollBarCreator)(Frame* pFrame, Window* pParent, const String& name, int nOrientation);
    typedef Window* (*ComboPopupCreator)(Native::HostWindow* pPopupHost, ComboBox* pComboBox);
    typedef Window* (*EditCreator)(Frame* pFrame, Window* pParent, const String& name, void* pExtra);
    typedef Window* (*SplitterCreator)(Frame* pFrame, Window* pParent, const String& name, int n1, int n2);

    FocusIndicatorCreator m_pCreateFocusIndicator = nullptr;  // 0
    ToolTipCreator m_pCreateToolTip = nullptr;                // 1
    CaptionedCreator m_pCreatePushButton = nullptr;           // 2
    ScrollBarCreator m_pCreateScrollBar = nullptr;            // 3
    CaptionedCreator m_pCreateComboBox = nullptr;             // 4
    ComboPopupCreator m_pCreateComboPopup = nullptr;          // 5
    CaptionedCreator m_pCreateCheckBox = nullptr;             // 6
    EditCreator m_pCreateEdit = nullptr;                      // 7
    SplitterCreator m_pCreateSplitter = nullptr;              // 8
    void* m_pReserved = nullptr;                              // 9, always empty

    // Entry 0; null when it is empty.
    Window* CreateFocusIndicator(Frame* pFrame, Window* pParent) const
    {
        return m_pCreateFocusIndicator ? m_pCreateFocusIndicator(pFrame, pParent) : nullptr;
    }
};

} // namespace UI
