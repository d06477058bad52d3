/*
 * Checks UI::CheckBox together with the boolean parameter it edits and the text label it places
 * beside itself. A click on the box or its label goes into the parameter, and the tests watch it
 * come back as signals, toggle counts, label colours and host events. CountingFlag counts edit
 * brackets and PlainCheckBox counts user toggles. Several tests pass no parameter at all, which
 * the box has to accept. The layout figures hold only for the 13-pixel font line that SetUp looks
 * for.
 */
#include "ui/widgets/CheckBox.h"

#include "ButtonTestSupport.h"
#include "dsp/framework/RecordingHost.h"
#include "dsp/framework/TestElement.h"
#include "params/BoolParamMemory.h"
#include "ui/core/MultiText.h"

#include <string>
#include <vector>

namespace {

using ButtonTest::WidgetTest;
using UI::Point;

// Counts the edit brackets in place of the base class's own handling, so a click has to show up as
// exactly one begin and one end.
class CountingFlag : public Controller::BoolParamMemory {
public:
    explicit CountingFlag(bool bDefault) : BoolParamMemory(bDefault) {}
    void BeginEdit() override { ++m_nBegins; }
    void EndEdit() override { ++m_nEnds; }
    int m_nBegins = 0;
    int m_nEnds = 0;
};

// As a layout file sets a text property.
void SetStringProperty(UI::Window& window, const char* pName, const char* pText)
{
    // A failed assertion leaves only this helper, before the null pointer is used; the calling
    // test carries on.
    Util::PropertyHolder::PropertyValue* pProperty = window.FindProperty(pName);
    ASSERT_NE(pProperty, nullptr);
    // The text is stored before the signal is sent, so whoever listens finds the new value.
    pProperty->m_value = String(pText);
    (*pProperty->m_pSigChanged)();
}

// The box itself is the design kit's to paint.
class PlainCheckBox : public UI::CheckBox {
public:
    PlainCheckBox(UI::Frame* pFrame, UI::Window* pParent, const String& label, Controller::BoolParam* pParam,
                  bool bNoReset = false)
        : UI::CheckBox(pFrame, pParent, "Test", label, pParam, bNoReset)
    {
    }
    void Paint(UI::DrawContext&) override {}
    void OnUserToggled() override { ++m_nToggled; }
    int m_nToggled = 0;
};

class CheckBoxTest : public WidgetTest {
protected:
    void SetUp() override
    {
        // The figures below want a 13-pixel line.
        for (float fSize = 9.0f; fSize <= 16.0f; fSize += 0.5f) {
            // Each try replaces the font in slot 0, and the loop stops at the first size that
            // measures 13. If no size from 9 to 16 does, the assertion after the loop ends the
            // test before any figure is compared.
            if (InstallFont(fSize).GetHeight() == 13)
                break;
        }
        ASSERT_EQ(m_pFont->GetHeight(), 13);
        m_pParent = new UI::Window(&GetFrame(), nullptr, "Panel");
        m_pParent->SetRect(0, 0, 200, 100);
    }
    UI::Window* m_pParent = nullptr;
};

TEST_F(CheckBoxTest, ClickingTogglesInsideOneEditAndSettingTheHeldValueDoesNothing)
{
    CountingFlag flag(false);
    auto* pBox = new PlainCheckBox(&GetFrame(), m_pParent, "Enable", &flag);
    int nChecked = 0;
    pBox->m_sigChecked.connect([&nChecked]() { ++nChecked; });
    EXPECT_TRUE(pBox->PerformClick());
    EXPECT_TRUE(pBox->IsChecked());
    EXPECT_EQ(flag.m_nBegins, 1);
    EXPECT_EQ(flag.m_nEnds, 1);
    EXPECT_EQ(nChecked, 1);
    EXPECT_EQ(pBox->m_nToggled, 1);
    // The click has already made the value true, so setting it again sends no signal and opens no
    // edit.
    pBox->SetChecked(true);
    EXPECT_EQ(nChecked, 1);
    EXPECT_EQ(flag.m_nBegins, 1);
    EXPECT_EQ(pBox->GetWindowType(), "CheckBox");
    EXPECT_EQ(pBox->GetLabel()->GetName(), "CheckBox Test Label Text");
    // The label is a sibling of the box, not its child, so its rectangle is in the panel's
    // coordinates.
    EXPECT_EQ(pBox->GetLabel()->GetParent(), m_pParent);
}

TEST_F(CheckBoxTest, OptionClickResetsUnlessTheBoxRefusesWhileTheLabelAlwaysDoes)
{
    Controller::BoolParamMemory flag(false);
    // Moved away from the default, so that a reset to false can be seen.
    flag.SetValue(true);
    auto* pBox = new PlainCheckBox(&GetFrame(), m_pParent, "Enable", &flag);
    m_altPlatform.m_bAlt = true;
    pBox->LeftDown(Point(1, 1), 0);
    EXPECT_FALSE(flag.GetValue());
    // A reset by Option click counts as a toggle by the user.
    EXPECT_EQ(pBox->m_nToggled, 1);

    flag.SetValue(true);
    // The last argument makes the box refuse the reset. It covers presses on the box itself; the
    // label below still resets the flag.
    auto* pRefusing = new PlainCheckBox(&GetFrame(), m_pParent, "Other", &flag, true);
    pRefusing->LeftDown(Point(1, 1), 0);
    EXPECT_TRUE(flag.GetValue());
    pRefusing->GetLabel()->LeftDown(Point(1, 1), 0);
    EXPECT_FALSE(flag.GetValue());
    m_altPlatform.m_bAlt = false;

    // A plain label click toggles; a double click toggles twice.
    pRefusing->GetLabel()->LeftDown(Point(1, 1), 0);
    EXPECT_TRUE(flag.GetValue());
    // Pressing the label gives the focus to the box.
    EXPECT_TRUE(pRefusing->IsFocused());
    // The double click's first press, then the double click itself.
    pRefusing->GetLabel()->LeftDown(Point(1, 1), 0);
    // From true, the first press gives false and the double click gives true again. Were the
    // double click ignored, the flag would end up false.
    pRefusing->GetLabel()->LeftDblClk(Point(1, 1), 0);
    EXPECT_TRUE(flag.GetValue());
}

TEST_F(CheckBoxTest, LayoutPlacesTheLabelBesideASquareBox)
{
    auto* pBox = new PlainCheckBox(&GetFrame(), m_pParent, "Enable", nullptr);
    // The width of 100 does not last: the box shrinks to its square of 16, the gap and the
    // measured label.
    pBox->SetRect(20, 10, 100, 16);
    pBox->SetLabelGap(4);
    UI::MultiText* pLabel = pBox->GetLabel();
    const int nLabelWidth = m_pFont->GetStringWidth("Enable");
    EXPECT_EQ(pLabel->GetWidth(), nLabelWidth);
    EXPECT_EQ(pBox->GetWidth(), 16 + 4 + nLabelWidth);
    EXPECT_EQ(pBox->GetHeight(), 16);
    EXPECT_EQ(pLabel->GetHeight(), 13);
    // The box's middle is at 18; less 6, half of 13 rounded down, plus 1 gives 13.
    EXPECT_EQ(pLabel->GetRect().top, 13) << "10 + 8 - 6 + 0 + 1";
    EXPECT_EQ(pLabel->GetRect().left, 20 + 16 + 4);
    // Left, right, top, bottom with inclusive edges. The focus rectangle spans box and label, and
    // its bottom is 10 + 16 - 1 = 25.
    EXPECT_EQ(pBox->GetFocusRect(), UI::Rect(20, 20 + 16 + 4 + nLabelWidth - 1, 10, 25));

    // Two lines: the focus rectangle follows the label, 2 pixels inside.
    SetStringProperty(*pBox, "Label", "Top\nBottom line");
    ASSERT_EQ(pLabel->GetLines().size(), 2u);
    // Two lines of 13 less 3 give 23.
    const int nTwoLines = 2 * 13 - 3;
    EXPECT_EQ(pLabel->GetHeight(), nTwoLines);
    const UI::Rect focus = pBox->GetFocusRect();
    EXPECT_EQ(focus.top, pLabel->GetOrigin().y + 2);
    // The label's last row is 22 below its origin, and 2 pixels inside that is 20, which is 23 -
    // 3.
    EXPECT_EQ(focus.bottom, pLabel->GetOrigin().y + nTwoLines - 3);
    EXPECT_EQ(pBox->GetWidth(), 16 + 4 + m_pFont->GetStringWidth("Bottom line"));

    auto* pEmpty = new PlainCheckBox(&GetFrame(), m_pParent, "", nullptr);
    pEmpty->SetRect(0, 50, 100, 16);
    pEmpty->SetLabelGap(4);
    // An empty label drops the gap too: 16, not 20.
    EXPECT_EQ(pEmpty->GetWidth(), 16);
    EXPECT_EQ(pEmpty->GetHeight(), 16);
}

TEST_F(CheckBoxTest, HidingAndDisablingReachTheLabel)
{
    auto* pBox = new PlainCheckBox(&GetFrame(), m_pParent, "Enable", nullptr);
    // The label is a sibling, so it does not follow through the parent chain; the box has to pass
    // on visibility and enabling.
    pBox->Hide();
    EXPECT_FALSE(pBox->GetLabel()->IsVisible());
    pBox->Show();
    EXPECT_TRUE(pBox->GetLabel()->IsVisible());
    pBox->SetEnabled(false);
    EXPECT_FALSE(pBox->GetLabel()->IsEnabled());
    EXPECT_EQ(pBox->GetOpacity(), 135);
}

TEST_F(CheckBoxTest, ACheckedColouredBoxPulsesItsLabel)
{
    auto* pTimer = new UI::PulseOverlayTimer(&GetFrame(), nullptr, "Pulse");
    auto* pBox = new PlainCheckBox(&GetFrame(), m_pParent, "Enable", nullptr);
    pBox->SetColor(0xFFFFFFFFu);
    pBox->m_clrChecked = checked_value<uint32_t>(0xFFFF8000u);
    // The timer is set before the box is checked, because checking is what joins the pulse.
    pBox->m_pPulseTimer = pTimer;
    pBox->SetChecked(true);
    // Joins low: the checked colour first, then the box's own at each
    // crossing of alpha 128.
    EXPECT_EQ(pBox->GetLabel()->GetColor(), 0xFFFF8000u);
    // Advance runs this as 25 idle ticks of 50 ms.
    Advance(1250);
    EXPECT_EQ(pBox->GetLabel()->GetColor(), 0xFFFFFFFFu);
    Advance(1000);
    EXPECT_EQ(pBox->GetLabel()->GetColor(), 0xFFFF8000u);
    pBox->SetChecked(false);
    // Unchecking gives the label its own colour back at once, with no further tick.
    EXPECT_EQ(pTimer->GetPhase(nullptr), 0);
    EXPECT_EQ(pBox->GetLabel()->GetColor(), 0xFFFFFFFFu);
}

TEST_F(CheckBoxTest, AClickOnAnElementControllerIsOneHostGesture)
{
    RecordingHost host;
    TestElement element(&host, "Gain");
    // The change has to lie between begin and end for the host to see a single gesture.
    auto* pBox = new PlainCheckBox(&GetFrame(), m_pParent, "Bypass", element.GetBoolController("Bypass"));
    pBox->PerformClick();
    EXPECT_EQ(host.m_events,
              (std::vector<std::string>{"begin Gain.Bypass", "changed Gain.Bypass", "end Gain.Bypass"}));
}

} // namespace
