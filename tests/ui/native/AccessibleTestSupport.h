/*
 * Provides the fixture, the controls and the small lookup helpers that the accessibility tests
 * share. The controls hold their state in public fields, which tests set directly without firing
 * signals, and count or record the calls that the nodes make on them. Methods standing for a
 * user's change fire the control's signal after the state is updated. They do little checking of
 * their own, so that stepping and clamping are left to the code under test. The fixture installs
 * its platform before it creates the Frame and restores the previous one after the Frame is gone.
 */
#pragma once

// Controls of the accessibility tests: plain windows implementing the
// control interfaces the model reads, and a Frame placed on a scripted
// screen position.

#include "params/SingleParam.h"
#include "ui/core/Canvas.h"
#include "ui/core/Frame.h"
#include "ui/core/Window.h"
#include "ui/native/AccessibilityServerRoot.h"
#include "ui/native/AccessibleControls.h"
#include "ui/native/AccessibleNode.h"
#include "ui/native/PlatformSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace AccessTest {

using UI::Frame;
using UI::Point;
using UI::Rect;
using UI::Window;
namespace Native = UI::Native;

// Places every Frame at a screen position; every view is key.
class ScreenPlatform : public Native::PlatformSupportFactoryBackend {
public:
    // Ignores which frame is asked about, so one position serves all of them. Screen coordinates
    // in the tests are this point plus the window's place in the frame.
    Point GetFrameScreenPosition(Frame*) override { return m_frameScreen; }
    // Far outside the frame, so the mouse does not rest on any test window.
    Point GetMousePosition(Frame*) override { return Point(-1000, -1000); }
    Point GetMouseScreenPosition() override { return Point(-1000, -1000); }
    bool IsKeyWindow(void*) override { return true; }
    void MakeKeyWindow(void*) override {}
    bool IsCapsLockOn() override { return false; }
    // Drawing is dropped; the tests read state and geometry, not pixels.
    void BlitToNativeSurface(const boost::shared_ptr<Native::DIBSection>*, void*, void*, const Point*, const Rect&,
                             const Point&, const Rect*) override
    {
    }
    void SetCursor(const UI::Cursor&) override {}

    Point m_frameScreen{100, 200};
};

// A plain window placed in its parent.
class Panel : public Window {
public:
    // Rectangles are given as left, right, top, bottom with both ends included, so the default of
    // 0 to 99 is 100 x 100. SetRect wants a corner and a size, hence the conversion.
    Panel(Frame* pFrame, Window* pParent, const char* pName, const Rect& rect = Rect(0, 99, 0, 99))
        : Window(pFrame, pParent, pName)
    {
        SetRect(rect.left, rect.top, rect.GetWidth(), rect.GetHeight());
    }
};

// Controls hide their inner windows from clients.
class Control : public Panel {
public:
    using Panel::Panel;
    // TestListBox and TestWindowStack derive from Panel instead, because their inner windows have
    // to stay reachable for clients.
    bool HasAccessibleChildren() override { return false; }
};

// Base of the push button, check box and radio button as well, so those also answer to the plain
// button interface and the node factory has to tell them apart.
class TestButton : public Control, public Native::AccessibleButtonControl {
public:
    TestButton(Frame* pFrame, Window* pParent, const char* pName, int nBehaviour = 0,
               const Rect& rect = Rect(0, 19, 0, 9))
        : Control(pFrame, pParent, pName, rect), m_nBehaviour(nBehaviour)
    {
    }
    int GetBehaviour() const override { return m_nBehaviour; }
    bool IsSelected() const override { return m_bSelected; }
    Rect GetClickableArea() const override { return m_area; }
    // Counts only; neither m_bSelected nor a derived class's m_bChecked is changed by a click.
    void Click() override { ++m_nClicks; }

    // Set at construction; the tests use 3 for a toggle and 0 or 1 for an ordinary button.
    int m_nBehaviour;
    bool m_bSelected = false;
    Rect m_area;
    int m_nClicks = 0;
};

class TestPushButton : public TestButton, public Native::AccessiblePushButtonControl {
public:
    using TestButton::TestButton;
};

class TestCheckBox : public TestButton, public Native::AccessibleCheckBoxControl {
public:
    using TestButton::TestButton;
    bool IsChecked() const override { return m_bChecked; }
    void SetChecked(bool bChecked) override { m_bChecked = bChecked; }

    bool m_bChecked = false;
};

class TestRadioButton : public TestButton, public Native::AccessibleRadioButtonControl {
public:
    using TestButton::TestButton;
    bool IsChecked() const override { return m_bChecked; }
    String GetLabelText() const override { return m_label; }

    bool m_bChecked = false;
    String m_label;
};

class TestSlider : public Control, public Native::AccessibleSliderControl {
public:
    TestSlider(Frame* pFrame, Window* pParent, const char* pName, uint32_t uMaximum = 100,
               const Rect& rect = Rect(0, 49, 0, 9))
        : Control(pFrame, pParent, pName, rect), m_uMaximum(uMaximum)
    {
        // Listens to the slider's own signal, so the list shows what other listeners would have
        // received, in order. Signal and listener belong to the same object, so the captured
        // pointer does not outlive it.
        m_sigUserChange.connect([this](uint32_t uPosition) { m_vUserChanges.push_back(uPosition); });
    }
    uint32_t GetPosition() const override { return m_uPosition; }
    uint32_t GetMaximum() const override { return m_uMaximum; }
    int GetOrientation() const override { return m_nOrientation; }
    // Clamps at the top only; there is nothing below 0 for an unsigned position. Fires no signal.
    void SetPosition(uint32_t uPosition) override { m_uPosition = std::min(uPosition, m_uMaximum); }
    Signal<uint32_t>& GetUserChangeSignal() override { return m_sigUserChange; }
    // Sends the position actually taken, not the one asked for: with a maximum of 100, a request
    // for 500 sends 100.
    void SetPositionAsUser(uint32_t uPosition) override
    {
        SetPosition(uPosition);
        m_sigUserChange(m_uPosition);
    }

    uint32_t m_uPosition = 0;
    uint32_t m_uMaximum;
    // The tests use 1 for vertical.
    int m_nOrientation = 0;
    Signal<uint32_t> m_sigUserChange;
    std::vector<uint32_t> m_vUserChanges;
};

// A float parameter with a range that counts its edits.
class TestParam : public Controller::SingleParam<float> {
public:
    TestParam(float fMin, float fMax, float fValue) : m_range(fMin, fMax), m_fValue(fValue) {}
    // Stores the value unchecked, even outside m_range, so that a missing clamp in the caller
    // shows up in the tests.
    void SetValue(const float& fValue) override { m_fValue = fValue; }
    float GetValue() const override { return m_fValue; }
    // Called once for each edit bracket, which lets a test tell one edit from several.
    void BeginEdit() override { ++m_nEdits; }
    value_range<float> GetRange() const override { return m_range; }
    float GetDefault() const override { return m_range.m_min; }

    value_range<float> m_range;
    float m_fValue;
    int m_nEdits = 0;
};

class TestSliderGroup : public Control, public Native::AccessibleSliderGroupControl {
public:
    using Control::Control;
    String GetLabel() const override { return m_label; }
    Controller::Param<float>* GetParam() const override { return m_pParam; }
    // Goes through an edit bracket, so BeginEdit is counted along with the new value. Without a
    // parameter the call does nothing.
    void SetValue(float fValue) override
    {
        if (m_pParam)
            Controller::SetInEditBracket<float>(*m_pParam, fValue);
    }

    String m_label;
    // Not owned; it must outlive the group or be set back to null. Null means that the group is
    // unbound.
    TestParam* m_pParam = nullptr;
};

class TestKnob : public Control, public Native::AccessibleKnobControl {
public:
    using Control::Control;
    int32_t GetValue() const override { return m_nValue; }
    int32_t GetMinimum() const override { return m_nMinimum; }
    int32_t GetMaximum() const override { return m_nMaximum; }
    // Does not clamp to minimum and maximum; the node has to deliver a value inside them.
    void SetValue(int32_t nValue) override { m_nValue = nValue; }

    int32_t m_nValue = 0;
    int32_t m_nMinimum = 0;
    int32_t m_nMaximum = 100;
};

class TestEdit : public Control, public Native::AccessibleEditControl {
public:
    using Control::Control;
    String GetText() const override { return m_text; }
    bool IsEditing() const override { return m_bEditing; }
    // Fires on every call, even when the text is the same, and leaves m_sigUserEdit alone.
    void SetText(const String& text) override
    {
        m_text = text;
        m_sigTextChanged();
    }
    // Does not set m_bEditing; a test that needs an edit in progress sets the flag itself.
    void BeginInlineEdit() override { ++m_nInlineEdits; }
    Signal<>& GetTextChangedSignal() override { return m_sigTextChanged; }
    Signal<>& GetUserEditSignal() override { return m_sigUserEdit; }

    String m_text;
    bool m_bEditing = false;
    int m_nInlineEdits = 0;
    Signal<> m_sigTextChanged;
    Signal<> m_sigUserEdit;
};

class TestText : public Control, public Native::AccessibleTextControl {
public:
    using Control::Control;
    const String& GetText() const override { return m_text; }

    String m_text;
};

class TestComboBox : public Control, public Native::AccessibleComboBoxControl {
public:
    using Control::Control;
    std::vector<String> GetItems() const override { return m_vItems; }
    checked_value<unsigned int> GetSelection() const override { return m_selection; }
    String GetLabelText() const override { return m_label; }
    void OpenPopup() override { ++m_nOpens; }
    // The first item containing the text wins, without regard to case: among "Linear", "Soft Knee"
    // and "Hard Knee", "knee" takes index 1. The selection is stored before the signal fires, so
    // listeners read the new one. Without a match neither changes.
    bool SelectItemContaining(const String& text) override
    {
        for (size_t u = 0; u < m_vItems.size(); ++u) {
            if (m_vItems[u].Find(text.CString(), 0, false).IsValid()) {
                m_selection = static_cast<unsigned int>(u);
                m_sigUserChange();
                return true;
            }
        }
        return false;
    }
    Signal<>& GetUserChangeSignal() override { return m_sigUserChange; }

    std::vector<String> m_vItems;
    // May be unset or beyond the items; tests use both to check that such a selection is reported
    // as none.
    checked_value<unsigned int> m_selection;
    String m_label;
    int m_nOpens = 0;
    Signal<> m_sigUserChange;
};

// Items are rows of 10 pixels.
class TestComboBoxPopup : public Control, public Native::AccessibleComboBoxPopupControl {
public:
    // Keeps a raw pointer to the combo box, which must outlive the popup.
    TestComboBoxPopup(Frame* pFrame, Window* pParent, const char* pName, TestComboBox* pCombo, const Rect& rect)
        : Control(pFrame, pParent, pName, rect), m_pCombo(pCombo)
    {
    }
    Native::AccessibleComboBoxControl* GetComboBox() const override { return m_pCombo; }
    bool IsOpen() const override { return m_bOpen; }
    checked_value<unsigned int> GetHighlightedIndex() override { return m_highlight; }
    Rect GetItemRect(unsigned int uIndex) const override
    {
        const int32_t nTop = static_cast<int32_t>(uIndex) * 10;
        return Rect(0, GetWidth() - 1, nTop, nTop + 9);
    }
    // Writes the selection directly, so the combo box's user-change signal does not fire.
    void ChooseItem(unsigned int uIndex) override { m_pCombo->m_selection = uIndex; }
    // Hiding matters as well as the flag: the popup's node lists no items once the window is
    // hidden.
    void Close() override
    {
        m_bOpen = false;
        Hide();
    }

    TestComboBox* m_pCombo;
    bool m_bOpen = true;
    checked_value<unsigned int> m_highlight;
};

// Its window name doubles as its text, so the names given to TestListBox are what clients read.
class TestListBoxItem : public Control, public Native::AccessibleListBoxItemControl {
public:
    using Control::Control;
    String GetText() const override { return GetName(); }
    bool IsSelected() const override { return m_bSelected; }

    bool m_bSelected = false;
};

// The items are rows of 10 pixels in an inner container, as the list box's
// scroll view holds them.
class TestListBox : public Panel, public Native::AccessibleListBoxControl {
public:
    TestListBox(Frame* pFrame, Window* pParent, const char* pName, const Rect& rect,
                const std::vector<const char*>& vItems)
        : Panel(pFrame, pParent, pName, rect), m_pContainer(new Panel(pFrame, this, "Scroll View", Rect(0, rect.GetWidth() - 1, 0, 99)))
    {
        int32_t nTop = 0;
        for (const char* pItem : vItems) {
            m_vItems.push_back(new TestListBoxItem(pFrame, m_pContainer, pItem, Rect(0, rect.GetWidth() - 1, nTop, nTop + 9)));
            nTop += 10;
        }
    }
    unsigned int GetItemCount() const override { return static_cast<unsigned int>(m_vItems.size()); }
    // Null past the end, which callers have to expect.
    Window* GetItem(unsigned int uIndex) const override { return uIndex < m_vItems.size() ? m_vItems[uIndex] : nullptr; }
    // Only recorded, as is the click below: nothing scrolls and no item becomes selected.
    void ScrollToItem(const checked_value<unsigned int>& uIndex) override { m_vScrolls.push_back(uIndex.Get()); }
    void ClickItem(unsigned int uIndex) override { m_vClicks.push_back(uIndex); }

    Panel* m_pContainer;
    std::vector<TestListBoxItem*> m_vItems;
    std::vector<unsigned int> m_vScrolls;
    std::vector<unsigned int> m_vClicks;
};

// Adds no behaviour; implementing the interface is what leads the factory to the window stack
// node.
class TestWindowStack : public Panel, public Native::AccessibleWindowStackControl {
public:
    using Panel::Panel;
};

class TestFileExplorer : public Control, public Native::AccessibleFileExplorerControl {
public:
    using Control::Control;
};

// One Canvas and a 400 x 300 Frame on a view at screen (100, 200).
class AccessibleTest : public ::testing::Test {
protected:
    // Members are initialised in the order of their declaration, so m_platform exists and is
    // installed before the canvas and the Frame are built. Moving m_pFrame further up in the class
    // would break that.
    AccessibleTest()
        : m_pPreviousPlatform(Native::SetPlatformSupport(&m_platform)),
          m_canvas("Test", 1, 0, std::shared_ptr<void>(), "UI/Layout", UI::Canvas::StringWidthCacheSettings()),
          m_pFrame(new Frame(&m_canvas, &m_view, nullptr, Point(), "Frame", Rect(0, 399, 0, 299)))
    {
    }
    // Destroys the Frame while the test platform is still installed, then puts back the previous
    // one. By leaving this to the members, the Frame would be torn down under the other platform.
    ~AccessibleTest() override
    {
        m_pFrame.reset();
        Native::SetPlatformSupport(m_pPreviousPlatform);
    }

    Frame* GetFrame() { return m_pFrame.get(); }
    Native::AccessibilityServerRoot& Root() { return *m_pFrame->GetAccessibilityServer(); }
    // The node of a window anywhere in the tree.
    Native::AccessibleNodePtr Find(const Window* pWindow)
    {
        // Descends from each top-level node in turn and returns the first hit, or an empty pointer
        // if the window has no node.
        for (const Native::AccessibleNodePtr& pNode : Root().GetNodes()) {
            if (Native::AccessibleNodePtr pFound = pNode->FindNodeForUIWindow(pWindow))
                return pFound;
        }
        return Native::AccessibleNodePtr();
    }

    ScreenPlatform m_platform;
    Native::PlatformSupportFactoryImpl* m_pPreviousPlatform;
    UI::Canvas m_canvas;
    // Only its address is used, as the native view handle of the Frame.
    int m_view = 0;
    std::unique_ptr<Frame> m_pFrame;
};

// The first node of a list whose window is the given one.
inline Native::AccessibleNodePtr NodeOf(const Native::AccessibleNodeList& vNodes, const Window* pWindow)
{
    // Looks at the list itself and not at the children of its nodes, unlike Find() of the fixture.
    for (const Native::AccessibleNodePtr& pNode : vNodes) {
        if (pNode->GetUIWindow() == pWindow)
            return pNode;
    }
    return Native::AccessibleNodePtr();
}

// Lets a test compare a node list with the expected windows in one check. Order and duplicates are
// kept, and a node that has let go of its window adds a null entry.
inline std::vector<const Window*> WindowsOf(const Native::AccessibleNodeList& vNodes)
{
    std::vector<const Window*> vWindows;
    for (const Native::AccessibleNodePtr& pNode : vNodes)
        vWindows.push_back(pNode->GetUIWindow());
    return vWindows;
}

} // namespace AccessTest
