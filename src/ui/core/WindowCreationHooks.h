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
// caller does without. The product's factory fills entries 0, 3 and 5;
// entries 1, 2, 4 and 6 to 9 stay empty and have no caller.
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

    // Each caller answers null when its entry is empty.
    // Entry 0: the Frame asks once, at its construction, without a parent.
    Window* CreateFocusIndicator(Frame* pFrame, Window* pParent) const
    {
        return m_pCreateFocusIndicator ? m_pCreateFocusIndicator(pFrame, pParent) : nullptr;
    }
    // Entry 3; orientation 0 horizontal, 1 vertical.
    Window* CreateScrollBar(Frame* pFrame, Window* pParent, const String& name, int nOrientation) const
    {
        return m_pCreateScrollBar ? m_pCreateScrollBar(pFrame, pParent, name, nOrientation) : nullptr;
    }
    // Entry 5: the popup list of a combo box, in its popup host window.
    Window* CreateComboPopup(Native::HostWindow* pPopupHost, ComboBox* pComboBox) const
    {
        return m_pCreateComboPopup ? m_pCreateComboPopup(pPopupHost, pComboBox) : nullptr;
    }
};

} // namespace UI
