/*
 * Checks the two ways a themed widget is made: by type name through the canvas's window factory,
 * and through a table of creator function pointers. The factory tests register the names, create
 * widgets from them and ask the factory for the name of a finished widget. The table tests call
 * the creators directly, then check which of them the install step copies into a canvas's creation
 * hooks. The install tests use a different fixture because they open an editor and look at what
 * its frame and combo boxes pick up from those hooks.
 */
#include "ui/designkit/OrvaneWidgetCreators.h"

#include "ui/designkit/OrvaneEditBox.h"
#include "ui/designkit/OrvaneProperCheckBox.h"
#include "ui/designkit/OrvaneProperComboBox.h"
#include "ui/designkit/OrvaneProperComboBoxPopup.h"
#include "ui/designkit/OrvaneProperFocusIndicator.h"
#include "ui/designkit/OrvaneProperOnOffButton.h"
#include "ui/designkit/OrvaneProperPushButton.h"
#include "ui/designkit/OrvaneProperScrollBar.h"
#include "ui/designkit/OrvaneProperSliderGroup.h"
#include "ui/designkit/OrvaneSplitter.h"
#include "ui/designkit/OrvaneToolTip.h"

#include "DesignKitTestSupport.h"
#include "HeadlessEditorSupport.h"
#include "ui/core/Text.h"
#include "ui/core/WindowFactory.h"
#include "ui/lists/ComboBox.h"
#include "ui/widgets/Slider.h"

#include <memory>

namespace {

using UI::Window;

class OrvaneWindowTypesTest : public DesignKitTest::DesignKitFixture {
protected:
    void SetUp() override
    {
        // A plain window that serves as parent for the widgets under test, so that nothing themed
        // is involved before a creator runs.
        m_pParent = new Window(&GetFrame(), nullptr, "Panel");
        m_pParent->SetRect(0, 0, 200, 100);
    }
    UI::WindowFactory& Factory() { return m_canvas.GetWindowFactory(); }
    Window* m_pParent = nullptr;
};

TEST_F(OrvaneWindowTypesTest, RegisteringTwiceKeepsTheFirstCreators)
{
    // Another party's creator under one of the names stays.
    int nTheirs = 0;
    // This has to come before RegisterOrvaneWindowTypes: the test is about a name that is already
    // taken when the design kit registers its own.
    ASSERT_TRUE(Factory().Register<Window>("OrvaneProperCheckBox",
                                           [&nTheirs](UI::Frame* pFrame, Window* pParent, const String& name) {
                                               ++nTheirs;
                                               return new Window(pFrame, pParent, name);
                                           }));
    UI::RegisterOrvaneWindowTypes(&Factory());
    UI::RegisterOrvaneWindowTypes(&Factory());
    // A null factory must be accepted and change nothing.
    UI::RegisterOrvaneWindowTypes(nullptr);
    // The list is compared whole, so a second entry for a name registered twice would fail here,
    // as would a missing one.
    EXPECT_EQ(Factory().GetTypeNames(),
              (std::vector<String>{"OrvaneProperCheckBox", "OrvaneProperComboBox", "OrvaneProperOnOffButton",
                                   "OrvaneProperSliderGroupHorizontal", "OrvaneProperSliderGroupVertical"}));
    Factory().Create("OrvaneProperCheckBox", &GetFrame(), m_pParent, "Theirs");
    // The count proves which creator ran: only the lambda above raises it, so the design kit's
    // creator did not replace it.
    EXPECT_EQ(nTheirs, 1);
}

TEST_F(OrvaneWindowTypesTest, LayoutTypesMakeUnboundWidgetsAndNameThemBack)
{
    UI::RegisterOrvaneWindowTypes(&Factory());
    for (const char* pType : {"OrvaneProperSliderGroupHorizontal", "OrvaneProperSliderGroupVertical"}) {
        SCOPED_TRACE(pType);
        auto* pGroup = dynamic_cast<UI::OrvaneProperSliderGroup*>(Factory().Create(pType, &GetFrame(), m_pParent, "Gain"));
        ASSERT_NE(pGroup, nullptr);
        ASSERT_NE(pGroup->GetSlider(), nullptr);
        // The expected orientation comes from the type name: "Vertical" is found in the second
        // name, giving 1, and not in the first, giving 0.
        EXPECT_EQ(pGroup->GetSlider()->GetOrientation(), String(pType).Find("Vertical", 0, false).m_bValid ? 1 : 0);
        EXPECT_EQ(Factory().GetTypeName(pGroup), checked_value<String>(String(pType)));
    }
    // Same class, but made with new instead of by the factory, so the factory has no type name to
    // report for it. This one also has an orientation of 1, which shows that the name is not
    // derived from the class and orientation alone.
    auto* pInCode = new UI::OrvaneProperSliderGroup(&GetFrame(), m_pParent, "Mix", "", 1, nullptr);
    EXPECT_FALSE(Factory().GetTypeName(pInCode).m_bValid);

    auto* pBox = dynamic_cast<UI::OrvaneProperCheckBox*>(Factory().Create("OrvaneProperCheckBox", &GetFrame(), m_pParent, "Sync"));
    ASSERT_NE(pBox, nullptr);
    // A layout supplies only a type and a window name, so the label text starts empty; the window
    // name "Sync" must not be used in its place.
    EXPECT_TRUE(pBox->GetLabelText().IsEmpty());
    EXPECT_FALSE(pBox->GetLinkOverlay());
    EXPECT_FALSE(pBox->GetFillImage());
    EXPECT_EQ(Factory().GetTypeName(pBox), checked_value<String>(String("OrvaneProperCheckBox")));
    auto* pCombo = dynamic_cast<UI::OrvaneProperComboBox*>(Factory().Create("OrvaneProperComboBox", &GetFrame(), m_pParent, "Mode"));
    ASSERT_NE(pCombo, nullptr);
    EXPECT_FALSE(pCombo->IsBound());
    EXPECT_EQ(pCombo->GetLabel(), nullptr);
    EXPECT_NE(dynamic_cast<UI::OrvaneProperOnOffButton*>(
                  Factory().Create("OrvaneProperOnOffButton", &GetFrame(), m_pParent, "Bypass")),
              nullptr);
    // A name that was never registered gives null, not a plain window.
    EXPECT_EQ(Factory().Create("OrvaneProperKnob", &GetFrame(), m_pParent, "Knob"), nullptr);
}

TEST_F(OrvaneWindowTypesTest, TheTableMakesEachThemedWidget)
{
    const UI::WindowCreationHooks& table = *UI::GetOrvaneWidgetCreators();
    EXPECT_EQ(table.m_pReserved, nullptr);
    UI::Frame* pFrame = &GetFrame();
    const String text("Text");
    // The focus indicator and the tooltip are held by unique_ptr and so are deleted when the test
    // body ends, before the fixture is torn down.
    std::unique_ptr<Window> pFocus(table.m_pCreateFocusIndicator(pFrame, m_pParent));
    EXPECT_NE(dynamic_cast<UI::OrvaneProperFocusIndicator*>(pFocus.get()), nullptr);
    std::unique_ptr<Window> pTip(table.m_pCreateToolTip(pFrame));
    EXPECT_NE(dynamic_cast<UI::OrvaneToolTip*>(pTip.get()), nullptr);
    auto* pPush = dynamic_cast<UI::OrvaneProperPushButton*>(table.m_pCreatePushButton(pFrame, m_pParent, "Reset", text));
    ASSERT_NE(pPush, nullptr);
    EXPECT_EQ(pPush->GetCaptionText(), text);
    auto* pBar = dynamic_cast<UI::OrvaneProperScrollBar*>(table.m_pCreateScrollBar(pFrame, m_pParent, "Bar", 1));
    ASSERT_NE(pBar, nullptr);
    EXPECT_EQ(pBar->GetOrientation(), 1);
    auto* pCombo = dynamic_cast<UI::OrvaneProperComboBox*>(table.m_pCreateComboBox(pFrame, m_pParent, "Mode", text));
    ASSERT_NE(pCombo, nullptr);
    EXPECT_EQ(pCombo->GetLabelText(), text);
    EXPECT_FALSE(pCombo->IsBound());
    auto* pCheck = dynamic_cast<UI::OrvaneProperCheckBox*>(table.m_pCreateCheckBox(pFrame, m_pParent, "Sync", text));
    ASSERT_NE(pCheck, nullptr);
    EXPECT_EQ(pCheck->GetLabelText(), text);
    // The creator takes a pointer to a non-const String, hence the cast. The string itself is
    // const, so the creator may read through the pointer but must not write.
    auto* pEdit = dynamic_cast<UI::OrvaneEditBox*>(table.m_pCreateEdit(pFrame, m_pParent, "Name", const_cast<String*>(&text)));
    ASSERT_NE(pEdit, nullptr);
    EXPECT_EQ(pEdit->GetText(), text);
    EXPECT_EQ(pEdit->m_nColorScheme, 0);
    auto* pSplitter = dynamic_cast<UI::OrvaneSplitter*>(table.m_pCreateSplitter(pFrame, m_pParent, "Split", 1, 1));
    ASSERT_NE(pSplitter, nullptr);
    EXPECT_EQ(pSplitter->GetHeight(), 1);
}

class OrvaneCreatorInstallTest : public DesignKitTest::HeadlessEditorFixture {};

TEST_F(OrvaneCreatorInstallTest, OnlyTheFocusFrameScrollBarAndPopupAreInstalled)
{
    // A null canvas must be accepted without effect.
    UI::InstallOrvaneWidgetCreators(nullptr);
    UI::WindowCreationHooks& hooks = m_canvas.GetCreationHooks();
    // The lambda captures nothing, so it converts to the plain function pointer that the hook
    // holds.
    UI::WindowCreationHooks::CaptionedCreator pTheirs = [](UI::Frame* pFrame, Window* pParent, const String& name,
                                                            const String&) { return new Window(pFrame, pParent, name); };
    // Set before the install, so that the check below can tell a hook left alone from one that was
    // overwritten.
    hooks.m_pCreatePushButton = pTheirs;
    UI::InstallOrvaneWidgetCreators(&m_canvas);
    const UI::WindowCreationHooks& table = *UI::GetOrvaneWidgetCreators();
    EXPECT_EQ(hooks.m_pCreateFocusIndicator, table.m_pCreateFocusIndicator);
    EXPECT_EQ(hooks.m_pCreateScrollBar, table.m_pCreateScrollBar);
    EXPECT_EQ(hooks.m_pCreateComboPopup, table.m_pCreateComboPopup);
    EXPECT_EQ(hooks.m_pCreatePushButton, pTheirs);
    // The hooks have different function types; casting them to void* lets one loop compare them
    // all with null.
    for (auto* pEntry : {(void*)hooks.m_pCreateToolTip, (void*)hooks.m_pCreateComboBox, (void*)hooks.m_pCreateCheckBox,
                         (void*)hooks.m_pCreateEdit, (void*)hooks.m_pCreateSplitter})
        EXPECT_EQ(pEntry, nullptr);

    // The editor opens after the install, and its frame then has the themed focus indicator.
    OpenEditor();
    EXPECT_NE(dynamic_cast<UI::OrvaneProperFocusIndicator*>(m_pFrame->GetFocusIndicator()), nullptr);
    // A plain ComboBox, not the themed class, so its drawn popup can only come from the installed
    // hook; the next test gets no popup from the same call.
    auto* pBox = new UI::ComboBox(m_pFrame, m_pRoot, "Plain", String(), nullptr, nullptr, checked_value<uint32_t>(), 0);
    EXPECT_NE(dynamic_cast<UI::OrvaneProperComboBoxPopup*>(pBox->GetPopup()), nullptr);
}

TEST_F(OrvaneCreatorInstallTest, WithoutInstallingThereIsNoFocusFrameAndNoDrawnPopup)
{
    OpenEditor();
    EXPECT_EQ(m_pFrame->GetFocusIndicator(), nullptr);
    auto* pBox = new UI::ComboBox(m_pFrame, m_pRoot, "Plain", String(), nullptr, nullptr, checked_value<uint32_t>(), 0);
    EXPECT_EQ(pBox->GetPopup(), nullptr);
    // The themed combo box has its drawn popup even though no hook was installed, so it does not
    // depend on InstallOrvaneWidgetCreators.
    auto* pThemed = new UI::OrvaneProperComboBox(m_pFrame, m_pRoot, "Themed", String(), nullptr);
    EXPECT_NE(dynamic_cast<UI::OrvaneProperComboBoxPopup*>(pThemed->GetPopup()), nullptr);
}

} // namespace
