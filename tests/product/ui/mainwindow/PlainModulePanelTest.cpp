// The module panels of the base alone on a real product instance: each finds
// its module's own bypass and solo-mute parameters, and its overlay follows
// the module's bypass.
#include "product/ui/editor/EditorFixture.h"

#include "params/BoolParam.h"
#include "product/ui/mainwindow/PlainModulePanel.h"
#include "ui/core/Box.h"
#include "ui/designkit/OrvaneProperPushButton.h"

namespace {

using namespace EditorTest;

// Builds module panels directly on the frame of an opened root window and compares what they bind
// to with the product's own parameters. The frame is fetched once in the constructor, and the
// tests use it both as the panels' parent and to look parameters up by element and parameter name.
class PlainModulePanelTest : public EditorFixture {
protected:
    PlainModulePanelTest() : m_pFrame(OpenRoot().GetFrame()) {}

    UI::DSPFrame* m_pFrame;
};

TEST_F(PlainModulePanelTest, EachModuleIsBoundToItsOwnParameters)
{
    const struct {
        unsigned uModule;
        const char* pPanel;
        const char* pElement;
        const char* pBypass;
        const char* pSoloMute;
    } cases[] = {
        {0, "Panel Filter 1", "Primary Filter", "Bypass", "Solo Mute"},
        {1, "Panel Scrall", "Distortion", "Module Bypass", "Module Solo/Mute"},
        {2, "Panel Filter 2", "Secondary Filter", "Bypass", "Solo Mute"},
        {3, "Panel Convolve", "Box Modeler", "Bypass", "Solo Mute"},
        {4, "Panel Dynamics", "Dynamics", "Bypass", "Solo Mute"},
        {5, "Panel Delay", "Delay", "Bypass", "Solo Mute"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pPanel);
        UI::Panel::PlainModule* pPanel = new UI::Panel::PlainModule(m_pFrame, c.uModule, nullptr, nullptr, nullptr);
        EXPECT_EQ(pPanel->GetName(), String(c.pPanel));
        EXPECT_EQ(pPanel->GetModuleIndex(), int(c.uModule));
        EXPECT_EQ(pPanel->GetHelpTopic(), int(c.uModule));
        // Looked up independently of the panel, so the pointer comparisons below prove that it
        // holds the very same parameter and not one with an equal name. Module 1 is the row whose
        // parameter names differ from the others.
        Controller::BoolParam* pBypass = m_pFrame->GetBoolParam(String(c.pElement), String(c.pBypass));
        Controller::BoolParam* pSoloMute = m_pFrame->GetBoolParam(String(c.pElement), String(c.pSoloMute));
        ASSERT_NE(pBypass, nullptr);
        ASSERT_NE(pSoloMute, nullptr);
        EXPECT_EQ(pPanel->GetBypassParam(), pBypass);
        EXPECT_EQ(pPanel->GetSoloMuteParam(), pSoloMute);
        EXPECT_NE(pPanel->GetResetButton(), nullptr);
        std::vector<UI::Window*> vFocus;
        pPanel->CollectFocusWindows(vFocus);
        EXPECT_TRUE(vFocus.empty());
    }
    // Index 6 is one past the last module and yields empty names.
    EXPECT_EQ(UI::Panel::PlainModule::GetElementName(6), String());
    EXPECT_EQ(UI::Panel::PlainModule::GetBypassName(6), String());
}

TEST_F(PlainModulePanelTest, TheOverlayFollowsTheModulesBypassAndAResetChangesNothing)
{
    Controller::BoolParam* pShow = m_pFrame->GetBoolParam(String("Global"), String("Global Show Panel Inactive Overlay"));
    ASSERT_NE(pShow, nullptr);
    // Set before the panel exists, so the test does not depend on this option's default.
    pShow->SetValue(true);
    UI::Panel::PlainModule* pPanel = new UI::Panel::PlainModule(m_pFrame, 5, nullptr, nullptr, nullptr);
    pPanel->RunDeferredSetup();
    Controller::BoolParam* pBypass = pPanel->GetBypassParam();
    ASSERT_NE(pBypass, nullptr);
    // The sequence covers both directions of change. It ends on true, so the check after the reset
    // would notice a bypass that had been cleared.
    for (bool bBypassed : {true, false, true}) {
        pBypass->SetValue(bBypassed);
        EXPECT_EQ(pPanel->GetBypassOverlay()->IsVisible(), bBypassed);
    }
    // The Reset button leaves the module as it was.
    pPanel->GetResetButton()->m_sigClicked();
    EXPECT_TRUE(pBypass->GetValue());
}

} // namespace
