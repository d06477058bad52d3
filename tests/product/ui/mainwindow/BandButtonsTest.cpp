// The band buttons of the distortion and the dynamics panel in a whole
// editor: however a crossover's band count goes down or up, the button of
// band N is live exactly while N is within the count, and a click on it
// selects the band.
#include "WholeEditorFixture.h"

#include "dsp/framework/Element.h"
#include "dsp/framework/ParamSetImpl.h"
#include "params/BoolParam.h"
#include "params/CheckedUintParamMemory.h"
#include "params/EnumParam.h"
#include "presets/PresetDSPInterface.h"
#include "presets/PresetFile.h"
#include "presets/PresetHub.h"
#include "product/dsp/ScrallTransformBase.h"
#include "product/ui/distortion/DistortionPanel.h"
#include "product/ui/dynamics/DynamicsPanel.h"
#include "product/ui/options/OptionDialog.h"
#include "product/ui/options/OptionTab.h"
#include "product/ui/presets/HistoryWindow.h"
#include "ui/designkit/OrvaneProperComboBox.h"
#include "ui/designkit/OrvaneProperPushButton.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace EditorTest;

// The names are lookup keys and uPanel is the index used for both navigation and GetPanel, so an
// entry must agree with the editor's own names and panel order.
struct Module {
    const char* pName;
    unsigned uPanel;
    const char* pCrossover;
    const char* pCombo;
};

// Both modules run through the same routes and checks. BandButton and SelectedBand choose by panel
// type, so another entry here would need a branch there.
const Module kModules[] = {
    {"Distortion", 1, "Distortion Crossover", "Distortion Num Bands ComboBox"},
    {"Dynamics", 4, "Dynamics Crossover", "Dynamics Num Bands ComboBox"},
};

class BandButtonsTest : public WholeEditorFixture {
protected:
    // The whole editor is open when a test body starts. Preferences and multiband mode are set
    // first, so the window comes up with them in place.
    BandButtonsTest()
    {
        // Nothing over the panels.
        m_pPlugin->GetPreferences().SetBool("PresetShowAtStartup", false);
        for (const Module& module : kModules)
            Controller::SetInEditBracket<bool>(*Element(module.pName)->GetBoolController(String("Enable Multiband")),
                                               true);
        Open();
    }

    // Gives a plain pointer that owns nothing: the DSP set keeps the element alive. The callers
    // dereference it directly, so the name must exist.
    DSP::Element* Element(const char* pName) { return m_pPlugin->GetDSPSet().FindElement(String(pName)).get(); }
    Controller::EnumParam& Count(const Module& module)
    {
        return *Element(module.pCrossover)->GetEnumController(String("Number of Bands"));
    }
    // uBand counts from zero, so band 1 is index 0. A panel that is neither of the two types makes
    // the reference cast throw std::bad_cast and ends the test.
    UI::OrvaneProperPushButton* BandButton(const Module& module, unsigned uBand)
    {
        UI::Panel::Base* pPanel = m_pWindow->GetPanel(module.uPanel);
        if (auto* pDistortion = dynamic_cast<UI::Panel::Distortion*>(pPanel))
            return pDistortion->GetBandButton(uBand);
        return dynamic_cast<UI::Panel::Dynamics&>(*pPanel).GetBandButton(uBand);
    }
    // The two panels expose their selection differently, one as a parameter and the other as an
    // active band. Both are reduced to a zero-based index here.
    checked_value<unsigned> SelectedBand(const Module& module)
    {
        UI::Panel::Base* pPanel = m_pWindow->GetPanel(module.uPanel);
        if (auto* pDistortion = dynamic_cast<UI::Panel::Distortion*>(pPanel))
            return pDistortion->GetBandParam()->GetValue();
        return dynamic_cast<UI::Panel::Dynamics&>(*pPanel).GetActiveBand().GetValue();
    }

public:
    // The routes a band count takes.
    void ThroughOptions(const Module& module, unsigned uCount)
    {
        UI::Dialog::Option* pDialog = m_pWindow->GetOptionsDialog();
        pDialog->Open(checked_value<unsigned>(UI::Dialog::Option::kTabModules));
        // Lets the dialog finish opening before its page is searched.
        Settle();
        auto* pCombo = dynamic_cast<UI::OrvaneProperComboBox*>(
            pDialog->GetPage(UI::Dialog::Option::kTabModules)->FindChild(String(module.pCombo)));
        // A failed ASSERT leaves this helper and not the calling test, which then stops at its own
        // check of the count.
        ASSERT_NE(pCombo, nullptr);
        // Items count from zero, so 3 bands are item 2. The choice is then confirmed with the OK
        // button, as a user would do.
        pCombo->OnPopupItemChosen(uCount - 1);
        Click(pDialog->FindChild(String("OK Button")));
    }
    void ThroughPreset(const Module& module, unsigned uCount)
    {
        // Starting from the current settings means that the preset differs from them in the band
        // count alone.
        Preset::PresetData record = m_pPlugin->GetDSPSet().GetPresetInterface()->CaptureCurrent();
        // A wrong key makes at() throw and a parameter of another type makes std::get throw, so a
        // renamed or retyped parameter can't be skipped silently.
        std::get<Preset::PresetParam<unsigned int>>(
            record.m_params.at(Preset::PresetParamKey(String(module.pCrossover), String("Number of Bands"))))
            .m_value = checked_value<unsigned int>(uCount);
        dynamic_cast<DSP::ScrallTransformBase&>(*m_pPlugin->GetTransform())
            .GetPresetHub()
            .ApplyPreset(std::make_shared<Preset::PresetFile>(m_pPlugin.get()), record);
    }
    void ThroughState(const Module& module, unsigned uCount)
    {
        const unsigned uBefore = Count(module).GetValue();
        std::vector<uint8_t> chunk(m_pPlugin->GetStateSize());
        Controller::SetInEditBracket<unsigned int>(Count(module), uCount);
        ASSERT_TRUE(m_pPlugin->SaveState(uint32_t(chunk.size()), chunk.data()));
        // Puts the old count back after saving, so that the change under test comes from
        // LoadState. Going from 3 to 2, the chunk holds 2, the count returns to 3, and loading
        // brings 2.
        Controller::SetInEditBracket<unsigned int>(Count(module), uBefore);
        ASSERT_TRUE(m_pPlugin->LoadState(uint32_t(chunk.size()), chunk.data()));
    }
    // The parameter is addressed by its index in the plug-in's whole set, and the value passed is
    // the plain count as a float, 3.0 for 3 bands. The two wrappers below differ just in the
    // thread number.
    void Automate(uint32_t uThread, const Module& module, unsigned uCount)
    {
        const checked_value<unsigned int> index =
            m_pPlugin->GetParamSet().FindParamIndex(Element(module.pCrossover), String("Number of Bands"));
        ASSERT_TRUE(index.m_bValid);
        EXPECT_EQ(m_pPlugin->SetAutomatableParamValue(uThread, index.m_val, float(uCount)), 0);
    }
    void ThroughHostOnUIThread(const Module& module, unsigned uCount) { Automate(1, module, uCount); }
    void ThroughHostOnProcessingThread(const Module& module, unsigned uCount) { Automate(0, module, uCount); }
    // Records the wanted count and then the old one, so that one Undo steps back onto the wanted
    // count. Each step is added after its change, since the undo has to restore the state that
    // belongs to it.
    void ThroughUndo(const Module& module, unsigned uCount)
    {
        const unsigned uBefore = Count(module).GetValue();
        UI::HistoryWindow* pHistory = m_pWindow->GetHistory();
        Controller::SetInEditBracket<unsigned int>(Count(module), uCount);
        pHistory->AddStep(String("Bands there"));
        Controller::SetInEditBracket<unsigned int>(Count(module), uBefore);
        pHistory->AddStep(String("Bands back"));
        pHistory->Undo();
    }
};

TEST_F(BandButtonsTest, ABandButtonIsLiveExactlyWithinTheCountWhereverTheCountIsSet)
{
    // The routes are called through member pointers. They are public because a test body, being a
    // derived class, may not form such a pointer to a protected member of the fixture.
    const struct {
        const char* pName;
        void (BandButtonsTest::*set)(const Module&, unsigned);
    } routes[] = {
        {"options dialog", &BandButtonsTest::ThroughOptions},
        {"preset", &BandButtonsTest::ThroughPreset},
        {"state", &BandButtonsTest::ThroughState},
        {"host on the UI thread", &BandButtonsTest::ThroughHostOnUIThread},
        {"host on the processing thread", &BandButtonsTest::ThroughHostOnProcessingThread},
        {"undo", &BandButtonsTest::ThroughUndo},
    };
    for (const Module& module : kModules) {
        m_pWindow->OnNavButtonSelected(module.uPanel);
        Settle();
        // A route begins where the last one ended, at 4 bands with band 4 selected, so its first
        // step down to 3 already removes the selected band.
        for (const auto& route : routes) {
            // The last band chosen, then a band fewer, and more again.
            for (unsigned uCount : {3u, 2u, 3u, 4u}) {
                SCOPED_TRACE(std::string(module.pName) + " through the " + route.pName + " to " +
                             std::to_string(uCount));
                (this->*route.set)(module, uCount);
                // The buttons follow the count with a delay on some routes, such as a change made
                // from the processing thread, so the pending work is run before checking.
                Settle();
                // Stops here if the route did not deliver the count. The button checks and the
                // click below would otherwise be judged against the wrong number of bands.
                ASSERT_EQ(Count(module).GetValue(), uCount);
                for (unsigned i = 0; i < 4; ++i)
                    EXPECT_EQ(BandButton(module, i)->IsEnabled(), i < uCount) << "band " << i + 1;
                // Selecting the last live band also prepares the next round: after 3 bands, the
                // drop to 2 takes away the band that is selected.
                Click(BandButton(module, uCount - 1));
                EXPECT_EQ(SelectedBand(module), checked_value<unsigned>(uCount - 1));
                // Exactly one of the four buttons may be selected, so a button that kept its old
                // selection after the count changed is caught as well.
                for (unsigned i = 0; i < 4; ++i)
                    EXPECT_EQ(BandButton(module, i)->IsSelected(), i == uCount - 1) << "band " << i + 1;
            }
        }
    }
}

} // namespace
