/*
 * Tests radio buttons, which select one index of an enumeration, and button groups, which keep
 * separate buttons exclusive and report clicks by index. Nothing is painted here: the tests read
 * states, counters and recorded signals. The group cases run the same click through push, plain,
 * on/off and radio members, because the group handles their modes and values differently. The last
 * case checks which interfaces each control can be cast to from a plain window pointer.
 */
#include "ui/widgets/ButtonGroup.h"
#include "ui/widgets/CheckBox.h"
#include "ui/widgets/PixmapButton.h"
#include "ui/widgets/OnOffButton.h"
#include "ui/widgets/PushButton.h"
#include "ui/widgets/RadioButton.h"

#include "ButtonTestSupport.h"
#include "params/BoolParamMemory.h"
#include "params/EnumParamMemory.h"
#include "ui/core/Text.h"

#include <vector>

namespace {

using ButtonTest::WidgetTest;
using UI::Point;

// A radio button that paints nothing and counts its two signals, so that a test can tell a change
// of the value from being chosen itself.
class PlainRadioButton : public UI::RadioButton {
public:
    PlainRadioButton(UI::Frame* pFrame, UI::Window* pParent, const String& name, Controller::EnumParam* pEnum,
                     unsigned uIndex)
        : UI::RadioButton(pFrame, pParent, name, pEnum, uIndex)
    {
        // Connected once the base is built, so whatever the base emits in its own constructor is
        // not counted.
        m_sigValueChanged.connect([this]() { ++m_nValueChanged; });
        m_sigChecked.connect([this]() { ++m_nChecked; });
    }
    void Paint(UI::DrawContext&) override {}
    int m_nValueChanged = 0;
    int m_nChecked = 0;
};

class RadioButtonTest : public WidgetTest {
protected:
    void SetUp() override
    {
        InstallFont(13.0f);
        m_pParent = new UI::Window(&GetFrame(), nullptr, "Panel");
        m_pParent->SetRect(0, 0, 200, 100);
    }
    UI::Window* m_pParent = nullptr;
    // Starts at 0, so a button made for index 0 is checked from the beginning.
    Controller::EnumParamMemory m_choice{0, value_range<unsigned int>(0, 2), std::vector<String>{"A", "B", "C"}};
};

TEST_F(RadioButtonTest, AClickSelectsItsIndexAndEveryButtonOfTheEnumerationHearsIt)
{
    auto* pFirst = new PlainRadioButton(&GetFrame(), m_pParent, "First", &m_choice, 0);
    auto* pSecond = new PlainRadioButton(&GetFrame(), m_pParent, "Second", &m_choice, 1);
    EXPECT_EQ(pFirst->GetWindowType(), "RadioButton");
    EXPECT_TRUE(pFirst->IsChecked());
    EXPECT_FALSE(pSecond->IsChecked());
    // Zeroed so that only the clicks below are counted, not anything heard while the buttons were
    // made.
    pFirst->m_nValueChanged = pSecond->m_nValueChanged = 0;

    pFirst->PerformClick();
    EXPECT_EQ(pFirst->m_nChecked, 0) << "already selected";
    EXPECT_EQ(pFirst->m_nValueChanged, 0);

    pSecond->PerformClick();
    EXPECT_EQ(m_choice.GetValue(), 1u);
    EXPECT_EQ(pSecond->m_nChecked, 1);
    // Both buttons watch the same enumeration, so one change from 0 to 1 reaches each of them
    // once, the clicked one included.
    EXPECT_EQ(pFirst->m_nValueChanged, 1);
    EXPECT_EQ(pSecond->m_nValueChanged, 1);
    EXPECT_FALSE(pFirst->IsChecked());

    // Unchecking names no other index to move to, so the enumeration keeps its value.
    pSecond->SetChecked(false);
    EXPECT_EQ(m_choice.GetValue(), 1u) << "false selects nothing";
}

TEST_F(RadioButtonTest, LayoutPutsTheLabelBesideTheBoxAndDimsItWhenDisabled)
{
    auto* pButton = new PlainRadioButton(&GetFrame(), m_pParent, "Choice", &m_choice, 2);
    UI::Text* pLabel = pButton->GetLabel();
    EXPECT_EQ(pLabel->GetName(), "RadioButton Choice Label Text");
    EXPECT_EQ(pLabel->GetParent(), m_pParent);
    pButton->SetRect(30, 20, 16, 16);
    pButton->SetLabelText("Medium");
    // A fixed width of 40 makes the expected numbers independent of the font; the height stays the
    // label's own.
    pLabel->SetAutoSize(false);
    pLabel->SetSize(40, pLabel->GetHeight());
    pButton->UpdateLayout();
    // The button widens from 16 to take in its label: 20 to the label's start plus the label's 40.
    // Both then end at x 90.
    EXPECT_EQ(pButton->GetWidth(), 60);
    EXPECT_EQ(pButton->GetHeight(), 16);
    EXPECT_EQ(pLabel->GetRect().left, 30 + 20);
    // The button's middle is 20 + 16 / 2 = 28; the label is centred there and then moved down one
    // row.
    EXPECT_EQ(pLabel->GetRect().top, 20 + 8 - pLabel->GetHeight() / 2 + 1);
    EXPECT_EQ(pButton->GetLabelText(), "Medium");

    pButton->SetEnabled(false);
    // The label is a window of its own under the panel, so the button has to pass on its dimming,
    // and its hiding below.
    EXPECT_EQ(pLabel->GetOpacity(), 135);
    pButton->SetEnabled(true);
    EXPECT_EQ(pLabel->GetOpacity(), 255);
    pButton->Hide();
    EXPECT_FALSE(pLabel->IsVisible());
}

// A button of no special kind, for the group.
class PlainButton : public UI::Button {
public:
    PlainButton(UI::Frame* pFrame, UI::Window* pParent) : UI::Button(pFrame, pParent, "Plain", kMomentary)
    {
        SetRect(0, 0, 10, 10);
    }
    void Paint(UI::DrawContext&) override {}
};

class ButtonGroupTest : public RadioButtonTest {
protected:
    // A push button with a caption and no label, sized so that presses at 1,1 fall inside it.
    UI::PushButton* MakePush()
    {
        auto* pButton = new UI::PushButton(&GetFrame(), m_pParent, "Choice PushButton", String("Go"),
                                           checked_value<String>());
        pButton->SetRect(0, 0, 10, 10);
        return pButton;
    }
    std::vector<unsigned> m_vSelected;
    std::vector<unsigned> m_vRight;
    // Keeps selections and right clicks in separate lists, each in the order they were emitted.
    void Listen(UI::ButtonGroup& group)
    {
        group.m_sigSelected.connect([this](unsigned u) { m_vSelected.push_back(u); });
        group.m_sigRightClicked.connect([this](unsigned u) { m_vRight.push_back(u); });
    }
};

TEST_F(ButtonGroupTest, AnExclusiveGroupOfPushButtonsKeepsOneSelected)
{
    auto* pGroup = new UI::ButtonGroup(&GetFrame(), m_pParent, "Source ButtonGroup", true);
    EXPECT_EQ(pGroup->GetParent(), m_pParent);
    Listen(*pGroup);
    UI::PushButton* pButtons[] = {MakePush(), MakePush(), MakePush()};
    // No index is given, so the group numbers the buttons itself: 0, 1 and 2.
    for (UI::PushButton* pButton : pButtons)
        pGroup->AddButton(pButton, checked_value<unsigned int>());
    // Joining an exclusive group turns a push button into a latching one, so that the selected
    // member stays down.
    EXPECT_EQ(pButtons[0]->m_nMode, UI::Button::kLatching);
    pButtons[0]->PerformClick();
    pButtons[1]->PerformClick();
    EXPECT_FALSE(pButtons[0]->IsSelected());
    EXPECT_TRUE(pButtons[1]->IsSelected());
    EXPECT_FALSE(pButtons[2]->IsSelected());
    EXPECT_EQ(pGroup->GetSelectedIndex(), checked_value<unsigned int>(1u));
    pButtons[1]->PerformClick();
    EXPECT_EQ(m_vSelected, (std::vector<unsigned>{0, 1})) << "a latched member clicks no more";

    // Right clicks have to be enabled on the member. They are reported with its index and add
    // nothing to the selections.
    pButtons[2]->m_bRightClickEnabled = true;
    pButtons[2]->RightDown(Point(1, 1), 0);
    pButtons[2]->RightUp(Point(1, 1), 0);
    EXPECT_EQ(m_vRight, (std::vector<unsigned>{2}));

    // A null button clears the selection of the whole group.
    pGroup->Select(nullptr);
    for (UI::PushButton* pButton : pButtons)
        EXPECT_FALSE(pButton->IsSelected());
    pGroup->SelectIndex(2);
    EXPECT_TRUE(pButtons[2]->IsSelected());
    // No member has index 9: the call drops the selection of button 2 and leaves the group without
    // a valid index.
    pGroup->SelectIndex(9);
    EXPECT_FALSE(pGroup->GetSelectedIndex().IsValid());
    EXPECT_EQ(m_vSelected.size(), 2u) << "selecting from code emits nothing";
}

TEST_F(ButtonGroupTest, IndexesAndTakenSlots)
{
    UI::ButtonGroup group(&GetFrame(), nullptr, "Meter Choices ButtonGroup", false);
    Listen(group);
    auto* pA = new PlainButton(&GetFrame(), m_pParent);
    auto* pB = new PlainButton(&GetFrame(), m_pParent);
    auto* pC = new PlainButton(&GetFrame(), m_pParent);
    group.AddButton(pA, 0u);
    group.AddButton(pB, 5u);
    // Index 5 already belongs to pB, so this call adds nothing: pB keeps its place and pC its
    // mode.
    group.AddButton(pC, 5u);
    EXPECT_EQ(pC->m_nMode, UI::Button::kMomentary) << "left alone";
    EXPECT_EQ(group.GetButton(5), pB);
    // With no index given, the button goes after the highest one in use, 5 + 1 = 6; the gap from 1
    // to 4 is not filled.
    group.AddButton(pC, checked_value<unsigned int>());
    EXPECT_EQ(group.GetButton(6), pC);
    // Not exclusive: every click is told, no member changes.
    pA->PerformClick();
    pC->PerformClick();
    EXPECT_EQ(m_vSelected, (std::vector<unsigned>{0, 6}));
    // Clicking pC did not release pA, as it would in an exclusive group.
    EXPECT_TRUE(pA->IsSelected());
    EXPECT_TRUE(pC->IsSelected());
    std::vector<UI::Button*> vButtons;
    group.GetButtons(vButtons);
    EXPECT_EQ(vButtons, (std::vector<UI::Button*>{pA, pB, pC}));
}

TEST_F(ButtonGroupTest, OnOffMembersAreSwitchedWhateverTheirOwnClickDid)
{
    UI::ButtonGroup group(&GetFrame(), nullptr, "Bands ButtonGroup", true);
    Listen(group);
    std::vector<UI::OnOffButton*> vButtons;
    for (unsigned u = 0; u < 3; ++u) {
        // The buttons share no parameter, so switching the others off is the work of the group
        // alone.
        auto* pButton = new UI::OnOffButton(&GetFrame(), m_pParent, "Band", nullptr);
        pButton->SetRect(0, 0, 10, 10);
        group.AddButton(pButton, u);
        vButtons.push_back(pButton);
    }
    // Set from code, this adds nothing to m_vSelected; the list at the end holds the two clicks
    // only.
    vButtons[1]->SetOn(true);
    vButtons[1]->PerformClick();
    EXPECT_TRUE(vButtons[1]->IsOn()) << "its own click switched it off, the group on again";
    vButtons[0]->PerformClick();
    EXPECT_TRUE(vButtons[0]->IsOn());
    EXPECT_FALSE(vButtons[1]->IsOn());
    EXPECT_EQ(group.GetSelectedIndex(), checked_value<unsigned int>(0u));
    EXPECT_EQ(m_vSelected, (std::vector<unsigned>{1, 0}));
}

TEST_F(ButtonGroupTest, RadioMembersCheckedByCodeUncheckTheOthersSilently)
{
    UI::ButtonGroup group(&GetFrame(), nullptr, "HSB ButtonGroup", true);
    Listen(group);
    // Two independent flags: the group keeps them exclusive.
    auto* pFirst = new PlainRadioButton(&GetFrame(), m_pParent, "First", nullptr, 0);
    auto* pSecond = new PlainRadioButton(&GetFrame(), m_pParent, "Second", nullptr, 0);
    group.AddButton(pFirst, 0u);
    group.AddButton(pSecond, 1u);
    // With no enumeration given, each radio button has a flag of its own behind Param(). Writing
    // to it is not a click, so the group emits nothing.
    pFirst->Param()->SetValue(true);
    EXPECT_TRUE(m_vSelected.empty());
    pSecond->PerformClick();
    EXPECT_FALSE(pFirst->IsChecked());
    EXPECT_TRUE(pSecond->IsChecked());
    EXPECT_EQ(m_vSelected, (std::vector<unsigned>{1}));
    // Radio members keep their momentary mode, unlike push buttons: the checked state is held in
    // the flag and not in the press.
    EXPECT_EQ(pFirst->m_nMode, UI::Button::kMomentary);
}

// The dialog's fading, the layout writer and the accessibility model tell
// the controls apart by these bases alone.
TEST_F(ButtonGroupTest, ControlsCarryTheFrameworksKindsAndControlInterfaces)
{
    struct Box : UI::CheckBox {
        Box(UI::Frame* pFrame, UI::Window* pParent, Controller::BoolParam* pParam)
            : UI::CheckBox(pFrame, pParent, "Box", "Label", pParam, false)
        {
        }
        void Paint(UI::DrawContext&) override {}
    };
    // Counts opened edits, to show whether SetChecked acts when the value is already right.
    struct Counting : Controller::BoolParamMemory {
        Counting() : BoolParamMemory(false) {}
        void BeginEdit() override { ++m_nBegins; }
        int m_nBegins = 0;
    } flag;
    // The controls are held as plain windows, so each cast below is answered by the object's real
    // type, as it is for code that knows only windows.
    UI::Window* pBox = new Box(&GetFrame(), m_pParent, &flag);
    UI::Window* pPush = MakePush();
    UI::Window* pPixmap = new UI::PixmapButton(&GetFrame(), m_pParent, "Pixmap");
    auto* pRadio = new PlainRadioButton(&GetFrame(), m_pParent, "Radio", &m_choice, 1);
    UI::Window* pRadioWindow = pRadio;
    for (UI::Window* pFading : {pBox, pPush, pRadioWindow})
        EXPECT_NE(dynamic_cast<UI::DialogFadingControl*>(pFading), nullptr) << pFading->GetName().CString();
    // The kinds differ on purpose in these checks: the pixmap button has no dialog fading, and the
    // radio button is not a full layout control.
    EXPECT_EQ(dynamic_cast<UI::DialogFadingControl*>(pPixmap), nullptr);
    for (UI::Window* pFull : {pBox, pPush, pPixmap})
        EXPECT_NE(dynamic_cast<UI::LayoutFullControl*>(pFull), nullptr) << pFull->GetName().CString();
    EXPECT_EQ(dynamic_cast<UI::LayoutFullControl*>(pRadioWindow), nullptr);
    EXPECT_NE(dynamic_cast<UI::Native::AccessiblePushButtonControl*>(pPush), nullptr);
    EXPECT_NE(dynamic_cast<UI::Native::AccessibleButtonControl*>(pPixmap), nullptr);

    auto* pChecks = dynamic_cast<UI::Native::AccessibleCheckBoxControl*>(pBox);
    ASSERT_NE(pChecks, nullptr);
    pChecks->SetChecked(true);
    // The second call finds the box already checked and must open no further edit, so the count
    // stays at 1.
    pChecks->SetChecked(true);
    EXPECT_TRUE(pChecks->IsChecked());
    EXPECT_EQ(flag.m_nBegins, 1);

    pRadio->SetLabelText("Medium");
    auto* pChoice = dynamic_cast<UI::Native::AccessibleRadioButtonControl*>(pRadioWindow);
    ASSERT_NE(pChoice, nullptr);
    EXPECT_EQ(pChoice->GetLabelText(), "Medium");
    // The button stands for index 1 while m_choice is still 0, so it reads as unchecked.
    EXPECT_FALSE(pChoice->IsChecked());
}

} // namespace
