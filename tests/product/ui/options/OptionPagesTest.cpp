// The five pages: what Reset sets, what the controls show and change, and
// what each page keeps beside its parameters.
#include "OptionsFixture.h"

#include "base/Path.h"
#include "dsp/boxmodeler/BoxModelsLoader.h"
#include "params/EnumParamMemory.h"
#include "product/dsp/DSPSet.h"
#include "product/ui/editor/UpdateCheck.h"
#include "product/ui/options/ConvolveTab.h"
#include "product/ui/options/GeneralTab.h"
#include "product/ui/options/ModulesTab.h"
#include "ui/core/Text.h"
#include "ui/designkit/OrvaneDialogButton.h"
#include "ui/designkit/OrvaneProperCheckBox.h"
#include "ui/designkit/OrvaneProperComboBox.h"
#include "ui/designkit/OrvaneProperSliderGroup.h"
#include "ui/widgets/Slider.h"
#include "ui/native/FileDialog.h"
#include "ui/native/MessageBox.h"

#include <cstdio>
#include <filesystem>
#include <unistd.h>
#include <sys/stat.h>

namespace OptionsTest {
namespace {

using UI::Dialog::Option;

// Empties the scripted message box and file dialog before each test. Both are reached through a
// static Get(), so they are shared by the tests in this process, and an answer queued by one test
// must not be taken by the next.
class OptionPagesTest : public OptionsFixture {
protected:
    OptionPagesTest()
    {
        UI::Native::AlertScript::Get().Reset();
        UI::Native::FileDialog::Script::Get().Reset();
    }

    // Returns the names in the order the page hands out its focus windows, so comparing the result
    // checks the keyboard order as well as the set of controls.
    std::vector<String> Names(UI::Dialog::OptionTab::Base* pPage)
    {
        std::vector<UI::Window*> vWindows;
        pPage->CollectFocusWindows(vWindows);
        std::vector<String> vNames;
        for (UI::Window* pWindow : vWindows)
            vNames.push_back(pWindow->GetName());
        return vNames;
    }

    // Sends Escape (27) through the frame as the user would. The wait afterwards lets the closing
    // animation finish, so that a following OpenSettled starts from a closed dialog.
    void Cancel()
    {
        Key(27, 0);
        Settle();
    }
};

TEST_F(OptionPagesTest, ResetSetsEachPageToItsDefaultsAlsoWhereNoControlShowsThem)
{
    // The dialog and its pages exist only after Build. The values are then written straight to the
    // parameters, because some of them have no control on a page to set them with.
    Build();
    // Away from every default first.
    Bool("Global", "Global Enable Meters")->SetValue(false);
    Float("Global", "Global Gamma")->SetValue(40.0f);
    Enum("Global", "Global Keyboard Support Mode")->SetValue(2);
    Enum("Spectrum", "Spectrum Window Size")->SetValue(0);
    Bool("Spectrum", "Spectrum Fill")->SetValue(true);
    Enum("Input/Output Level", "K-System Scale Type")->SetValue(2);
    Enum("Input/Output Level", "Peak/RMS Scale Type")->SetValue(0);
    Bool("Gain", "Auto Bypass Gain")->SetValue(true);
    Float("Gain", "Bypass Gain")->SetValue(-3.0f);
    Enum("Limiter", "Behavior")->SetValue(2);
    Bool("Distortion", "Oversampling")->SetValue(true);
    Float("Box Modeler", "Max Impulse Length")->SetValue(8000.0f);

    // Each page is reset in a round of its own and closed with OK. Closing with Cancel would write
    // back the values from before the reset, and the checks below would then see the non-default
    // ones.
    for (unsigned uTab = 0; uTab < Option::kTabCount; ++uTab) {
        OpenSettled(uTab);
        ClickOn(m_pDialog->FindChild(String("Reset Button")));
        ClickOn(m_pDialog->FindChild(String("OK Button")));
        Settle();
    }
    EXPECT_TRUE(Bool("Global", "Global Enable Meters")->GetValue());
    EXPECT_EQ(Float("Global", "Global Gamma")->GetValue(), 0.0f);
    EXPECT_EQ(Enum("Global", "Global Keyboard Support Mode")->GetValue(), 1u);
    EXPECT_EQ(Enum("Spectrum", "Spectrum Window Size")->GetValue(), 3u);
    EXPECT_FALSE(Bool("Spectrum", "Spectrum Fill")->GetValue());
    EXPECT_EQ(Enum("Input/Output Level", "K-System Scale Type")->GetValue(), 1u);
    EXPECT_EQ(Enum("Input/Output Level", "Peak/RMS Scale Type")->GetValue(), 1u);
    EXPECT_FALSE(Bool("Gain", "Auto Bypass Gain")->GetValue());
    EXPECT_EQ(Float("Gain", "Bypass Gain")->GetValue(), 0.0f);
    EXPECT_EQ(Enum("Limiter", "Behavior")->GetValue(), 0u);
    EXPECT_FALSE(Bool("Distortion", "Oversampling")->GetValue());
    EXPECT_EQ(Float("Box Modeler", "Max Impulse Length")->GetValue(), 44100.0f);
}

TEST_F(OptionPagesTest, EachPageOffersItsControlsInItsKeyboardOrder)
{
    // The dialog is built but not opened here, so the pages have to report these windows while
    // still closed. The row number is the tab number: General, Spectrum, Input/Output, Modules and
    // Convolve are 0 to 4.
    Build();
    const std::vector<std::vector<const char*>> orders = {
        {"Enable Meters CheckBox", "Enable ToolTips CheckBox", "Enable Animation CheckBox",
         "Enable Animated Focus CheckBox", "Show Panel Inactive Overlay CheckBox", "FPS Slider", "Opacity Slider",
         "Gamma Slider", "Solo/Bypass Indicator Button", "Delay Compensation Dialog Button",
         "Enable Low Latency CheckBox", "Buffer Size Dialog Button", "Host Sync Viewer Dialog Button",
         "History Depth Button",
         "Keyboard Support Button", "Update Interval ComboBox", "Run Updater Button"},
        {"Enable Mini-Spectrum CheckBox", "Fill Spectrum CheckBox", "Show Peak Hold CheckBox", "Spectrum Type Button",
         "Spectrum Peak Hold Time Button", "Spectrum Average Window Size Button", "Window Size Button",
         "FFT Overlap Button", "FFT Window Type Button"},
        {"Enable CheckBox", "Show Peak Hold CheckBox", "Detect Inter-sample Peaks CheckBox", "Type ComboBox",
         "Peak Hold Time Button", "RMS Time Button", "Readout Type Button", "Bypass Gain Slider"},
        {"Oversampling CheckBox", "Distortion Num Bands ComboBox", "Dynamics Threshold Meter Mode ComboBox",
         "Dynamics Gain Reduction Draw Mode ComboBox", "Dynamics Enable Curve Level Meter CheckBox",
         "Dynamics Num Bands ComboBox", "Limiter Behavior ComboBox"},
        {"Box Modeler Max Length Slider", "Change Impulse Folder Button", "Show Impulse Folder Button"},
    };
    // Whole vectors are compared, so a control that is added, missing or moved fails the page. A
    // new control needs its name put here at its place in the order.
    for (unsigned uTab = 0; uTab < orders.size(); ++uTab) {
        std::vector<String> vExpected;
        for (const char* pName : orders[uTab])
            vExpected.push_back(String(pName));
        EXPECT_EQ(Names(Page(uTab)), vExpected) << uTab;
    }
}

TEST_F(OptionPagesTest, ValueButtonsStepAndWrapInBothDirections)
{
    Build();
    OpenSettled(Option::kTabIOPanel);
    auto* pHold = Find<UI::OrvaneDialogButton>(Page(2), "Peak Hold Time Button");
    // Value 5 is the last hold time, "Infinite". The click steps past it to the first choice, "5",
    // which is a caption and not the index, and Step(false) wraps back the other way.
    Enum("Input/Output Level", "Peak Hold Time")->SetValue(5);
    EXPECT_EQ(pHold->GetCaptionText(), String("Infinite"));
    ClickOn(pHold);
    EXPECT_EQ(pHold->GetCaptionText(), String("5"));
    pHold->Step(false);
    EXPECT_EQ(pHold->GetCaptionText(), String("Infinite"));

    // ClickOn aims at a point of the frame, not at a window, so the page that owns the button has
    // to be the one on show before the click.
    m_pDialog->SelectTab(Option::kTabSpectrum);
    auto* pOverlap = Find<UI::OrvaneDialogButton>(Page(1), "FFT Overlap Button");
    // Value 3 is the last overlap, so one click wraps round to "0%".
    Enum("Spectrum", "Spectrum Overlap")->SetValue(3);
    ClickOn(pOverlap);
    EXPECT_EQ(pOverlap->GetCaptionText(), String("0%"));
}

TEST_F(OptionPagesTest, TheIOPageReEmitsEveryNewMeterDisplayTypeOnce)
{
    Build();
    std::vector<unsigned> vTypes;
    // The parameter belongs to the "Global" element and the listener sits on the dialog, so a type
    // arrives here only if the page passes it on.
    m_pDialog->m_sigDisplayTypeChanged.connect([&vTypes](unsigned uType) { vTypes.push_back(uType); });
    Controller::EnumParam* pType = Enum("Global", "Global Level Meter Display Type");
    pType->SetValue(0);
    // Setting the same value again must add nothing. The list therefore ends as 0 from the first
    // call and 1 from the combo box, not 0, 0, 1.
    pType->SetValue(0);
    auto* pCombo = Find<UI::OrvaneProperComboBox>(Page(2), "Type ComboBox");
    pCombo->OnPopupItemChosen(1);
    EXPECT_EQ(vTypes, (std::vector<unsigned>{0, 1}));
}

TEST_F(OptionPagesTest, ABandCountChosenSetsOnlyItsCrossoverInOneGesture)
{
    Build();
    OpenSettled(Option::kTabModules);
    Controller::EnumParam* pDistortion = Enum("Distortion Crossover", "Number of Bands");
    Controller::EnumParam* pDynamics = Enum("Dynamics Crossover", "Number of Bands");
    auto* pCombo = Find<UI::OrvaneProperComboBox>(Page(3), "Distortion Num Bands ComboBox");
    // The items are the counts 1 to 4, so a count is its item index plus one: item 1 chosen below
    // means two bands.
    ASSERT_EQ(pCombo->GetItemTexts(), (std::vector<String>{String("1"), String("2"), String("3"), String("4")}));
    EXPECT_EQ(pCombo->GetText(), String("3"));
    // Each change the crossover sees, and whether an edit bracket held it.
    std::vector<bool> vInEdit;
    // The flag is sampled inside the signal because it is only meaningful at that moment;
    // afterwards the bracket is closed again. A single true in the list proves both that there was
    // one change and that it fell within the edit.
    pDistortion->m_sigValueChanged.connect(
        [&vInEdit, pDistortion](const unsigned int&) { vInEdit.push_back(pDistortion->m_bEditInProgress); });
    pCombo->OnPopupItemChosen(1);
    EXPECT_EQ(pDistortion->GetValue(), 2u);
    // The Dynamics crossover has a parameter of the same name in another element and must keep its
    // three bands.
    EXPECT_EQ(pDynamics->GetValue(), 3u);
    EXPECT_EQ(vInEdit, std::vector<bool>{true});
    EXPECT_FALSE(pDistortion->m_bEditInProgress);
}

TEST_F(OptionPagesTest, TheBandCountProxiesFollowChangesMadeElsewhere)
{
    Build();
    Controller::EnumParam* pDistortion = Enum("Distortion Crossover", "Number of Bands");
    auto* pCombo = Find<UI::OrvaneProperComboBox>(Page(3), "Distortion Num Bands ComboBox");
    // A module panel, a preset, an undo step or the host.
    pDistortion->SetValue(2);
    EXPECT_EQ(pCombo->GetText(), String("2"));

    OpenSettled(Option::kTabModules);
    pCombo->OnPopupItemChosen(3);
    EXPECT_EQ(pDistortion->GetValue(), 4u);
    // Cancel returns to the count held when the dialog was opened, 2, and not to the default of 3.
    // The combo box has to follow that write as well.
    Cancel();
    EXPECT_EQ(pDistortion->GetValue(), 2u);
    EXPECT_EQ(pCombo->GetText(), String("2"));

    OpenSettled(Option::kTabModules);
    // Reset goes through to the crossovers themselves, 2 to 3 for Distortion, although the page
    // shows them by way of proxies.
    ClickOn(m_pDialog->FindChild(String("Reset Button")));
    EXPECT_EQ(pDistortion->GetValue(), 3u);
    EXPECT_EQ(Enum("Dynamics Crossover", "Number of Bands")->GetValue(), 3u);
}

TEST_F(OptionPagesTest, TheSecondaryAltSoloQFollowsThePrimaryAndCancelKeepsTwoValues)
{
    Build();
    Controller::FloatParam* pPrimary = Float("Primary Filter", "Alt Solo Q");
    Controller::FloatParam* pSecondary = Float("Secondary Filter", "Alt Solo Q");
    // The link runs one way. The primary's 10 is copied to the secondary, while the secondary's 30
    // below leaves the primary at 10, which gives the two different values that Cancel has to
    // bring back.
    pPrimary->SetValue(10.0f);
    EXPECT_EQ(pSecondary->GetValue(), 10.0f);
    pSecondary->SetValue(30.0f);
    EXPECT_EQ(pPrimary->GetValue(), 10.0f);

    OpenSettled(Option::kTabModules);
    pPrimary->SetValue(50.0f);
    EXPECT_EQ(pSecondary->GetValue(), 50.0f);
    // Writing 10 back to the primary would by itself push 10 into the secondary through the link.
    // The secondary must nevertheless end at its own earlier 30, so the order in which Cancel
    // restores the two matters.
    Cancel();
    EXPECT_EQ(pPrimary->GetValue(), 10.0f);
    EXPECT_EQ(pSecondary->GetValue(), 30.0f);
}

TEST_F(OptionPagesTest, GeneralSlidersShowWholeValuesAPlusBeforePositiveBrightnessAndSetTheOpacity)
{
    Build();
    auto* pGamma = Find<UI::OrvaneProperSliderGroup>(Page(0), "Gamma Slider");
    Controller::FloatParam* pParam = Float("Global", "Global Gamma");
    // Only a value above zero gets a sign added: 25 reads "+25", 0 stays "0", and -12 keeps its
    // own minus. None of them shows decimals.
    for (const auto& c : {std::pair<float, const char*>{25.0f, "+25"}, {0.0f, "0"}, {-12.0f, "-12"}}) {
        pParam->SetValue(c.first);
        EXPECT_EQ(pGamma->GetSlider()->GetReadoutText(), String(c.second)) << c.second;
    }
    // The parameter is a percentage and the window's opacity runs to 255, so 20 gives 255 * 0.2 =
    // 51 and 100 gives 255.
    Float("Global", "Global Opacity")->SetValue(20.0f);
    EXPECT_EQ(m_pRoot->GetOpacity(), 51);
    Float("Global", "Global Opacity")->SetValue(100.0f);
    EXPECT_EQ(m_pRoot->GetOpacity(), 255);
}

TEST_F(OptionPagesTest, TheStoredOpacityAppliesWhenTheEditorOpens)
{
    // Set before Build, so no change signal reaches the editor and it has to read the parameter
    // while opening. 40 percent of 255 is 102.
    Float("Global", "Global Opacity")->SetValue(40.0f);
    Build();
    EXPECT_EQ(m_pRoot->GetOpacity(), 102);
}

TEST_F(OptionPagesTest, CancelWritesTheEarlierUpdateIntervalBackAndResetLeavesIt)
{
    // Written before Build so that the page meets the unknown value when it is made.
    Util::ConfigFile(UI::UpdateCheck::GetDomain()).SetUInt("UpdateInterval", 7);
    Build();
    auto* pCombo = Find<UI::OrvaneProperComboBox>(Page(0), "Update Interval ComboBox");
    // An unknown stored interval reads "Never".
    EXPECT_EQ(pCombo->GetText(), String("Never"));

    // The file is changed behind the finished page. Cancel later returns to this 1, so the value
    // to restore must be taken when the dialog opens and not when the page is built.
    Util::ConfigFile(UI::UpdateCheck::GetDomain()).SetUInt("UpdateInterval", 1);
    OpenSettled(Option::kTabGeneral);
    pCombo->OnPopupItemChosen(3);
    // A fresh ConfigFile reads the stored value, which shows that the choice is written at once
    // and does not wait for OK. The fallback 9 is not a value expected here, so a missing key
    // would fail the check.
    EXPECT_EQ(Util::ConfigFile(UI::UpdateCheck::GetDomain()).GetUInt("UpdateInterval", 9), 3u);
    // The interval lives in a configuration file and not in a parameter, and Reset must leave it
    // at 3.
    ClickOn(m_pDialog->FindChild(String("Reset Button")));
    EXPECT_EQ(Util::ConfigFile(UI::UpdateCheck::GetDomain()).GetUInt("UpdateInterval", 9), 3u);
    Cancel();
    EXPECT_EQ(Util::ConfigFile(UI::UpdateCheck::GetDomain()).GetUInt("UpdateInterval", 9), 1u);
    EXPECT_EQ(pCombo->GetText(), String("Daily"));
}

TEST_F(OptionPagesTest, CheckNowSaysThatNoUpdaterIsInstalled)
{
    Build();
    OpenSettled(Option::kTabGeneral);
    // The answer is queued before the click because the message box is asked for while the click
    // is being handled.
    UI::Native::AlertScript::Get().QueueButton(String("OK"));
    ClickOn(Page(0)->FindChild(String("Run Updater Button")));
    const auto& vCalls = UI::Native::AlertScript::Get().GetCalls();
    ASSERT_EQ(vCalls.size(), 1u);
    EXPECT_EQ(vCalls[0].sMessage, String("No updater is installed on this system."));
    EXPECT_EQ(vCalls[0].nKind, 4);
}

TEST_F(OptionPagesTest, TheHostFormatDecidesTheLowLatencyBoxAndTheOpacitySlider)
{
    // Formats 3 and 4 both disable the opacity slider, and of the two only 3 shows the low latency
    // box. Formats 2 and 0 hide the box and enable the slider.
    const struct {
        uint32_t uFormat;
        bool bLowLatencyShown;
        bool bOpacityEnabled;
    } cases[] = {{3, true, false}, {4, false, false}, {2, false, true}, {0, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uFormat);
        // The editor of the previous round goes before UseHostFormat replaces the plug-in it was
        // opened on. Build also resets the root, but that would come after the old plug-in is
        // gone.
        m_pRoot.reset();
        UseHostFormat(c.uFormat);
        Build();
        EXPECT_EQ(Page(0)->FindChild(String("Enable Low Latency CheckBox"))->IsVisible(), c.bLowLatencyShown);
        EXPECT_EQ(Page(0)->FindChild(String("Opacity Slider"))->IsEnabled(), c.bOpacityEnabled);
    }
}

TEST_F(OptionPagesTest, AWheelNotchMovesTheImpulseLengthByFiveThousandSamples)
{
    Build();
    OpenSettled(Option::kTabConvolve);
    Controller::FloatParam* pLength = Float("Box Modeler", "Max Impulse Length");
    auto* pSlider = Find<UI::OrvaneProperSliderGroup>(Page(4), "Box Modeler Max Length Slider");
    const UI::Rect r = pSlider->GetFrameRect();
    // Sent at the middle of the slider, as the frame passes the wheel to the window under the
    // point. A delta of 120 is one notch, which takes the default 44100 to 49100.
    m_pFrame->OnMouseEvent(7, UI::Point((r.left + r.right) / 2, (r.top + r.bottom) / 2), 0, 120);
    EXPECT_EQ(pLength->GetValue(), 49100.0f);
    EXPECT_EQ(pSlider->GetSlider()->GetReadoutText(), String("49100"));
}

TEST_F(OptionPagesTest, AChosenImpulseFolderIsKeptByCancelAndAnUnreadableOneIsRefused)
{
    Build();
    auto* pPage = dynamic_cast<UI::Dialog::OptionTab::Convolve*>(Page(4));
    const String before = pPage->GetFolderText()->GetText();
    const std::filesystem::path folder = m_dataRoot / "impulses";
    // Creates "impulses" and the folder "locked" within it. The mode 0 set next is put back to
    // 0700 near the end, so that the tree can be removed again.
    std::filesystem::create_directories(folder / "locked");
    ::chmod((folder / "locked").c_str(), 0);
    const String chosen = String((folder.string() + "/").c_str());

    OpenSettled(Option::kTabConvolve);
    UI::Native::FileDialog::Script& script = UI::Native::FileDialog::Script::Get();
    // Dismissing the file dialog must leave the folder text as it was.
    script.QueueCancel();
    pPage->onChangeFolder();
    EXPECT_EQ(pPage->GetFolderText()->GetText(), before);

    // Missing, a file in a folder's place, and (unless we may read anything)
    // a folder we may not list.
    std::filesystem::create_directories(folder);
    std::fclose(std::fopen((folder / "plain").c_str(), "w"));
    std::vector<std::string> vBad = {(folder / "missing/").string(), (folder / "plain/").string()};
    // Root may list a folder whatever its mode, so under root the locked folder would be accepted
    // and the case is left out.
    if (::geteuid() != 0)
        vBad.push_back((folder / "locked/").string());
    // Each bad folder is tried by both routes: through the file dialog, where the text must stay,
    // and by a direct call, which must return false.
    for (const std::string& sBad : vBad) {
        script.QueuePaths({String(sBad.c_str())});
        pPage->onChangeFolder();
        EXPECT_EQ(pPage->GetFolderText()->GetText(), before) << sBad;
        EXPECT_FALSE(pPage->SetImpulseFolder(FolderPath(String(sBad.c_str())))) << sBad;
    }

    script.QueuePaths({chosen});
    pPage->onChangeFolder();
    EXPECT_EQ(pPage->GetFolderText()->GetText(), chosen);
    // The folder is in the preferences before the dialog is closed. It is not a parameter, so
    // neither Reset nor Cancel below takes it back.
    EXPECT_EQ(Preferences().GetString(String("ImpulseFolder"), String()), chosen);
    ClickOn(m_pDialog->FindChild(String("Reset Button")));
    Cancel();
    EXPECT_EQ(pPage->GetFolderText()->GetText(), chosen);
    ::chmod((folder / "locked").c_str(), 0700);

    // Removed later: the text keeps naming it while the library, and so
    // "Show folder", falls back to the built-in folder.
    auto* pSet = dynamic_cast<DSP::DSPSet*>(&m_pPlugin->GetDSPSet());
    ASSERT_NE(pSet, nullptr);
    // Checked before the removal to show that the library did use the chosen folder; without this
    // the later inequality could hold from the start.
    EXPECT_EQ(pSet->GetBoxModelsLoader()->GetImpulseFolder(), chosen);
    std::filesystem::remove_all(folder);
    EXPECT_EQ(pPage->GetFolderText()->GetText(), chosen);
    EXPECT_NE(pSet->GetBoxModelsLoader()->GetImpulseFolder(), chosen);
}

} // namespace
} // namespace OptionsTest
