// The distortion panel on a real instance: its first state, the meter view,
// the page tabs, the band and stage binding with its undo prefixes, the
// switches' undo steps, the module reset, the menu and the chooser.
#include "DistortionTestSupport.h"

#include "product/ui/analyser/MultibandMiniAnalysers.h"
#include "product/ui/distortion/DistortionFilterCurve.h"
#include "product/ui/distortion/InactiveOverlay.h"
#include "product/ui/distortion/ScrollingWaveform.h"
#include "product/ui/distortion/WaveshaperPanel.h"
#include "ui/core/MultiText.h"
#include "ui/core/Text.h"
#include "ui/designkit/OrvaneProperMenu.h"
#include "ui/designkit/OrvaneProperOnOffButton.h"
#include "ui/designkit/OrvaneProperPushButton.h"
#include "ui/designkit/OrvaneProperSliderGroup.h"
#include "ui/designkit/OrvaneProperTab.h"
#include "ui/designkit/OrvaneProperTabGroup.h"
#include "ui/lists/CategoriesListBox.h"
#include "ui/lists/DrawnMenu.h"
#include "ui/widgets/ButtonGroup.h"
#include "ui/widgets/OnOffButton.h"
#include "ui/widgets/WindowStack.h"

#include <set>
#include <string>
#include <vector>

namespace {

using DistortionTest::PanelFixture;
using UI::Panel::Distortion;

// Three of these helpers go through m_pPanel, which is null until MakePanel() has run, so a test
// makes its panel before it chooses or selects. SetMultiband() touches only the canopy and may
// come first, as in the two tests that fix the mode a new panel finds.
class DistortionPanelTest : public PanelFixture {
protected:
    void SetMultiband(bool bOn) { Controller::SetInEditBracket<bool>(*Bool("Enable Multiband"), bOn); }
    // As a click on a row does: the row selected, then the signal.
    void ChooseCategory(unsigned uRow)
    {
        // Column 0 of the list holds the categories and column 1 the algorithms.
        m_pPanel->GetAlgorithmList()->SetSelection(0, uRow, false);
        m_pPanel->GetAlgorithmList()->m_sigCategoryChosen(uRow);
    }
    void ChooseItem(unsigned uRow)
    {
        // uRow counts within column 1, so a test chooses the category first and then looks the row
        // up.
        m_pPanel->GetAlgorithmList()->SetSelection(1, uRow, false);
        m_pPanel->GetAlgorithmList()->m_sigItemChosen(uRow);
    }
    // uBand counts from zero while the parameter names count from one: SelectBand(1) binds
    // "Multiband Band 2 ...". With multiband off the value is still set, but the controls stay on
    // band 1.
    void SelectBand(unsigned uBand)
    {
        Controller::SetInEditBracket<checked_value<unsigned int>>(*m_pPanel->GetBandParam(),
                                                                  checked_value<unsigned int>(uBand));
    }
};

TEST_F(DistortionPanelTest, ANewPanelShowsStageOneTheShapePageAndTheStoredMeterView)
{
    Distortion& panel = MakePanel();
    EXPECT_EQ(panel.GetName(), "Panel Distortion");
    EXPECT_EQ(panel.GetStageParam()->GetValue(), 0u);
    EXPECT_EQ(panel.GetBandParam()->GetValue(), checked_value<unsigned int>(0u));
    EXPECT_EQ(panel.GetPageTabs()->GetSelectedIndex(), 0u);
    EXPECT_EQ(panel.GetPageStack()->GetShownWindow(), panel.GetWaveshaperPanel());
    EXPECT_TRUE(panel.GetButton(Distortion::kDCFilter)->IsVisible());
    // Entries 1 and 2 belong to the shape page and 3 and 4 to the filter page. The filter tab
    // swaps these four; the other four are on for both pages.
    const std::vector<bool> shown = {true, true, true, false, false, true, true, true};
    // An assertion, since the loop below indexes all eight entries.
    ASSERT_EQ(panel.GetDecorationCount(), 8u);
    for (unsigned u = 0; u < 8; ++u)
        EXPECT_EQ(panel.IsDecorationEnabled(u), shown[u]) << u;
    EXPECT_EQ(panel.GetDecorationImage(5), "UI/png/2 button minispectrum frame.png");
    EXPECT_EQ(panel.GetDecorationPosition(2), UI::Point(218, 198));
    ASSERT_NE(panel.GetMeterViewParam(), nullptr);
    EXPECT_EQ(panel.GetMeterViewParam()->GetValue(), 0u);
    EXPECT_TRUE(panel.GetMiniSpectrum()->IsVisible());
    EXPECT_FALSE(panel.GetScrollingWaveform()->IsVisible());
    // A stereo instance: the waveform's second channel flag is cleared.
    EXPECT_TRUE(panel.GetScrollingWaveform()->GetChannelFlag(0));
    EXPECT_FALSE(panel.GetScrollingWaveform()->GetChannelFlag(1));
    const char* const kCaptions[4] = {"STAGE 1", "STAGE 2", "SHAPE", "FILTER"};
    UI::OrvaneProperTab* pTabs[4] = {panel.GetStageTabs()->GetTab(0), panel.GetStageTabs()->GetTab(1),
                                     panel.GetPageTabs()->GetTab(0), panel.GetPageTabs()->GetTab(1)};
    for (unsigned u = 0; u < 4; ++u)
        EXPECT_EQ(pTabs[u]->GetCaption(), kCaptions[u]);
    // Sliders bound to stage 1 of band 1 in the canopy's mode.
    const bool bMultiband = Bool("Enable Multiband")->GetValue();
    const std::string prefix = bMultiband ? "Multiband " : "Single-band ";
    // Both sides are pointers: the slider has to hold the canopy's own parameter object, not one
    // of equal value.
    EXPECT_EQ(panel.GetSlider(Distortion::kDrive)->GetParam(), Float(prefix + "Band 1 Overdrive 1"));
    EXPECT_EQ(panel.GetSlider(Distortion::kMix)->GetParam(), Float(prefix + "Band 1 Mix Percent 1"));
}

TEST_F(DistortionPanelTest, TheWaveformButtonSwitchesTheMeterViewWithoutAnUndoStep)
{
    Distortion& panel = MakePanel();
    // Taken after the panel is made, so that only the click's effect on the history is measured.
    const size_t uSteps = StepCount();
    UI::Button* pWaveform = panel.GetMeterChoices()->GetButton(1);
    ASSERT_NE(pWaveform, nullptr);
    pWaveform->PerformClick();
    EXPECT_EQ(panel.GetMeterViewParam()->GetValue(), 1u);
    EXPECT_FALSE(panel.GetMiniSpectrum()->IsVisible());
    EXPECT_TRUE(panel.GetScrollingWaveform()->IsVisible());
    EXPECT_TRUE(panel.GetScrollingWaveform()->IsEnabled());
    EXPECT_TRUE(pWaveform->IsSelected());
    EXPECT_FALSE(panel.GetMeterChoices()->GetButton(0)->IsSelected());
    EXPECT_EQ(StepCount(), uSteps);
}

TEST_F(DistortionPanelTest, TheWaveformRunsOnlyWhileMetersAreOnThePanelShowsAndItIsTheView)
{
    Distortion& panel = MakePanel();
    // This parameter is found through the frame by group and name; the fixture's Bool() looks in
    // the distortion canopy only.
    Controller::BoolParam* pMeters = m_pFrame->GetBoolParam(String("Global"), String("Global Enable Meters"));
    ASSERT_NE(pMeters, nullptr);
    // All three conditions are brought about first. Then each is dropped while the other two hold:
    // meters off, panel hidden, view back to 0. Restoring the dropped one before the next step
    // shows that each alone stops the waveform.
    Controller::SetInEditBracket<bool>(*pMeters, true);
    panel.Show();
    Controller::SetInEditBracket<unsigned int>(*panel.GetMeterViewParam(), 1u);
    EXPECT_TRUE(panel.GetScrollingWaveform()->IsActive());
    Controller::SetInEditBracket<bool>(*pMeters, false);
    EXPECT_FALSE(panel.GetScrollingWaveform()->IsActive());
    Controller::SetInEditBracket<bool>(*pMeters, true);
    EXPECT_TRUE(panel.GetScrollingWaveform()->IsActive());
    panel.Hide();
    EXPECT_FALSE(panel.GetScrollingWaveform()->IsActive());
    panel.Show();
    Controller::SetInEditBracket<unsigned int>(*panel.GetMeterViewParam(), 0u);
    EXPECT_FALSE(panel.GetScrollingWaveform()->IsActive());
}

TEST_F(DistortionPanelTest, TheFilterTabShowsTheCurveAndSwapsTheFramesAndCovers)
{
    Distortion& panel = MakePanel();
    int nRedraws = 0;
    // Connected once the panel exists, so signals sent while it is being built are not counted.
    panel.m_BackgroundChanged.connect([&] { ++nRedraws; });
    panel.GetPageTabs()->GetTab(1)->Click();
    EXPECT_EQ(panel.GetPageStack()->GetShownWindow(), panel.GetFilterCurve());
    EXPECT_FALSE(panel.GetButton(Distortion::kDCFilter)->IsVisible());
    const std::vector<bool> shown = {true, false, false, true, true, true, true, true};
    for (unsigned u = 0; u < 8; ++u)
        EXPECT_EQ(panel.IsDecorationEnabled(u), shown[u]) << u;
    // Covers 2 and 3 go with the waveshaper and postfilter switches, slot buttons 2 and 3. The
    // cover of the page out of view is suppressed, so that it does not lie over the other page.
    EXPECT_TRUE(panel.GetOverlay(2)->IsSuppressed());
    EXPECT_FALSE(panel.GetOverlay(3)->IsSuppressed());
    // Exactly one: the frames, covers and page change together and the background is announced
    // once for all of them.
    EXPECT_EQ(nRedraws, 1);
}

TEST_F(DistortionPanelTest, BandAndStageChoicesRebindTheControlsAndTheUndoPrefixes)
{
    // Set before the panel is made, so the first half runs in single-band mode whatever the
    // parameter's default.
    SetMultiband(false);
    Distortion& panel = MakePanel();
    // Band index 2 has no single-band parameters. The drive slider must stay on band 1, and the
    // undo prefix must name no band.
    SelectBand(2);
    EXPECT_EQ(panel.GetSlider(Distortion::kDrive)->GetParam(), Float("Single-band Band 1 Overdrive 1"));
    EXPECT_EQ(panel.GetBandHistoryPrefix(), "Scrall: ");
    EXPECT_EQ(panel.GetStageHistoryPrefix(), "Scrall: Stage 1");
    for (unsigned i = 0; i < 4; ++i) {
        EXPECT_FALSE(panel.GetBandButton(i)->IsEnabled()) << i;
        EXPECT_FALSE(panel.GetBandButton(i)->IsSelected()) << i;
    }
    SetMultiband(true);
    SelectBand(1);
    // The band prefix ends in a space so that "Stage 2" can follow it directly; the stage prefix
    // has no space at its end.
    EXPECT_EQ(panel.GetBandHistoryPrefix(), "Scrall: Band 2 ");
    panel.GetStageTabs()->GetTab(1)->Click();
    EXPECT_EQ(panel.GetStageHistoryPrefix(), "Scrall: Band 2 Stage 2");
    // The number at the end of the name is the stage: band index 1 and stage tab 1 give "Band 2"
    // and "2".
    EXPECT_EQ(panel.GetSlider(Distortion::kInputGain)->GetParam(), Float("Multiband Band 2 Input Gain 2"));
    EXPECT_EQ(panel.GetSlider(Distortion::kStyle)->GetParam(), Float("Multiband Band 2 Scrall 2"));
    // The slot switches keep their slots; only the covers follow the stage.
    EXPECT_EQ(panel.GetSlotButton(0)->GetParam(), Bool("Multiband Band 2 Slot 1 Enable"));
    EXPECT_EQ(panel.GetSlotButton(1)->GetParam(), Bool("Multiband Band 2 Slot 2 Enable"));
    // Unlike buttons 0 and 1, this one follows the stage tab, as does button 3, whose parameter is
    // "Postfilter Enable 2" below.
    EXPECT_EQ(panel.GetSlotButton(2)->GetParam(), Bool("Multiband Band 2 Waveshaper 2 Enable"));
    EXPECT_TRUE(panel.GetOverlay(0)->IsSuppressed());
    EXPECT_FALSE(panel.GetOverlay(1)->IsSuppressed());

    // The slot switches' texts.
    panel.GetSlotButton(0)->PerformClick();
    // Read after the click, so the expected word fits either starting value: a switch that was off
    // gives "Scrall: Band 2 Stage 1 Enable". Slot 0's text says Stage 1 even though stage 2 is
    // selected.
    const bool bOn = Bool("Multiband Band 2 Slot 1 Enable")->GetValue();
    EXPECT_EQ(Step(), std::string("Scrall: Band 2 Stage 1") + (bOn ? " Enable" : " Disable"));
    panel.GetSlotButton(3)->PerformClick();
    const bool bFilterOn = Bool("Multiband Band 2 Postfilter Enable 2")->GetValue();
    EXPECT_EQ(Step(), std::string("Scrall: Band 2 Stage 2 Postfilter") + (bFilterOn ? " Enable" : " Disable"));
    // A slider's text behind the stage prefix.
    panel.AddStageUndoStep(String("Drive: 3.0"));
    // The panel puts the space between the two parts: "Scrall: Band 2 Stage 2" and "Drive: 3.0".
    EXPECT_EQ(Step(), "Scrall: Band 2 Stage 2 Drive: 3.0");
}

TEST_F(DistortionPanelTest, BypassPushesItsStepAndSoloPushesNone)
{
    Distortion& panel = MakePanel();
    Controller::BoolParam* pSolo = Bool("Module Solo/Mute");
    // The solo button has no fixed parameter of its own choosing here: it is handed one from
    // outside, and must be bound before it is clicked.
    panel.SetSoloParam(pSolo);
    EXPECT_EQ(panel.GetButton(Distortion::kSolo)->GetParam(), pSolo);
    const size_t uSteps = StepCount();
    panel.GetButton(Distortion::kSolo)->PerformClick();
    EXPECT_EQ(StepCount(), uSteps);
    panel.GetButton(Distortion::kBypass)->PerformClick();
    // An assertion, because Step() below reads the newest entry and would otherwise show an
    // unrelated one.
    ASSERT_EQ(StepCount(), uSteps + 1);
    EXPECT_EQ(Step(), "Scrall: Bypass: On");
    EXPECT_EQ(Distortion::GetButtonHistoryName(Distortion::kSolo), "");
    EXPECT_EQ(Distortion::GetButtonHistoryName(Distortion::kMultiband), "Scrall: Multiband");
}

TEST_F(DistortionPanelTest, AModuleResetRestoresEveryStageParameterThenRecordsTwoSteps)
{
    Distortion& panel = MakePanel();
    // Every parameter the reset covers, off its default.
    std::vector<std::string> vNames;
    // In each pattern %1 is the band and %2 the stage; band 2 and stage 1 turn the second one into
    // "Band 2 Overdrive 1".
    const char* const kPatterns[15] = {
        "Band %1 Algorithm %2",          "Band %1 Overdrive %2",           "Band %1 Scrall %2",
        "Band %1 Log Mode %2",           "Band %1 Input Gain %2",          "Band %1 Output Gain %2",
        "Band %1 Mix Percent %2",        "Band %1 Postfilter Low Cutoff %2", "Band %1 Postfilter Low Q %2",
        "Band %1 Postfilter Low Gain %2", "Band %1 Postfilter High Cutoff %2", "Band %1 Postfilter High Q %2",
        "Band %1 Postfilter High Gain %2", "Band %1 Postfilter Enable %2", "Band %1 Filter DC Offset %2"};
    for (unsigned b = 1; b <= 4; ++b)
        for (unsigned s = 1; s <= 2; ++s)
            for (const char* p : kPatterns) {
                const std::string name = String(p).Arg(b).Arg(s).CString();
                vNames.push_back("Multiband " + name);
                // Single-band parameters exist for band 1 only, but for both stages.
                if (b == 1)
                    vNames.push_back("Single-band " + name);
            }
    // Four bands by two stages by 15 patterns make 120 multiband names, and one band by two stages
    // by 15 makes 30 more.
    ASSERT_EQ(vNames.size(), 150u);
    for (const std::string& name : vNames) {
        // The name does not tell the parameter's kind, so the three lookups are tried in turn,
        // each giving null when the name is not of its kind.
        if (Controller::FloatParam* p = Float(name)) {
            const value_range<float> range = p->GetRange();
            // The maximum, or the minimum where the maximum is the default, so the value surely
            // leaves its default.
            Controller::SetInEditBracket<float>(*p, p->GetDefault() == range.m_max ? range.m_min : range.m_max);
        } else if (Controller::BoolParam* pBool = Bool(name)) {
            Controller::SetInEditBracket<bool>(*pBool, !pBool->GetDefault());
        } else if (Controller::EnumParam* pEnum = Enum(name)) {
            // Choice 3, or 4 where 3 is the default.
            Controller::SetInEditBracket<unsigned int>(*pEnum, pEnum->GetDefault() == 3u ? 4u : 3u);
        } else {
            ADD_FAILURE() << "no parameter " << name;
        }
    }
    // Not among the 150 names, so it is moved and checked by itself.
    Controller::SetInEditBracket<bool>(*Bool("Enable Multiband"), !Bool("Enable Multiband")->GetDefault());
    // Counted after all the edits above, leaving only the reset's own steps in the difference.
    const size_t uSteps = StepCount();
    panel.ResetModule();
    // Each comparison adds 0 or 1, so a parameter the reset missed lowers the total below 150.
    unsigned uDefaults = 0;
    for (const std::string& name : vNames) {
        if (Controller::FloatParam* p = Float(name))
            uDefaults += p->GetValue() == p->GetDefault();
        else if (Controller::BoolParam* pBool = Bool(name))
            uDefaults += pBool->GetValue() == pBool->GetDefault();
        else if (Controller::EnumParam* pEnum = Enum(name))
            uDefaults += pEnum->GetValue() == pEnum->GetDefault();
    }
    EXPECT_EQ(uDefaults, 150u);
    EXPECT_EQ(Bool("Enable Multiband")->GetValue(), Bool("Enable Multiband")->GetDefault());
    ASSERT_EQ(StepCount(), uSteps + 2);
    // Step(1) is the older of the two: the waveshaper's reset is recorded before the module's.
    EXPECT_EQ(Step(1), "Scrall: Stage 1 Waveshaper Reset");
    EXPECT_EQ(Step(0), "Scrall: Module Reset");
}

TEST_F(DistortionPanelTest, ThePanelMenuOffersTheTwoOptionPages)
{
    UI::Menu* pMenu = new UI::OrvaneProperMenu(m_pFrame, nullptr, String("Shared Context Menu"));
    // Installed before the right click, so the panel fills this menu and its items can be read
    // back.
    m_pFrame->SetContextMenu(pMenu);
    Distortion& panel = MakePanel();
    panel.RightDown(UI::Point(700, 440), 0);
    std::vector<std::string> vItems;
    for (const auto& item : pMenu->GetItems())
        vItems.push_back(item.m_pText->GetText().CString());
    EXPECT_EQ(vItems, (std::vector<std::string>{"Scrall Options", "Spectrum Options"}));
    // Flush with the panel's right edge.
    EXPECT_LE(pMenu->GetFrameRect().right, panel.GetFrameRect().right);
}

TEST_F(DistortionPanelTest, TheChooserListsEveryAlgorithmByCategoryWithNoneFirst)
{
    Distortion& panel = MakePanel();
    const std::vector<Distortion::AlgorithmRecord>& records = panel.GetAlgorithmRecords();
    ASSERT_EQ(records.size(), 58u);
    EXPECT_TRUE(records[0].m_bFirst);
    EXPECT_EQ(records[0].m_name, "<None>");
    // Starts at 2 because record 0, "<None>", is pinned to the front outside the sorting. Equal
    // neighbours pass; only a name smaller than its predecessor fails.
    for (size_t i = 2; i < records.size(); ++i)
        EXPECT_FALSE(records[i].m_name < records[i - 1].m_name) << i;
    UI::CategoriesListBox* pList = panel.GetAlgorithmList();
    // The set drops duplicates and sorts, so its last element is the category expected in the
    // list's last row.
    std::set<std::string> categories;
    for (const auto& record : records)
        categories.insert(record.m_category.CString());
    EXPECT_EQ(categories.size(), 8u);
    EXPECT_EQ(pList->GetItemText(0, 0), "<None>");
    EXPECT_EQ(pList->GetItemText(0, 7), String(categories.rbegin()->c_str()));
    // Row 8 lies past the eight categories and yields an empty text, which shows that the list
    // ends there.
    EXPECT_EQ(pList->GetItemText(0, 8), "");
}

TEST_F(DistortionPanelTest, ChoosingAlgorithmsSetsTheParameterAndRecordsSteps)
{
    SetMultiband(false);
    Distortion& panel = MakePanel();
    UI::CategoriesListBox* pList = panel.GetAlgorithmList();
    Controller::EnumParam* pAlgorithm = Enum("Single-band Band 1 Algorithm 1");
    ASSERT_NE(pAlgorithm, nullptr);
    // The category of algorithm 6, then the algorithm itself.
    String cat6, name6;
    panel.GetAlgorithmLabels(6, cat6, name6);
    const checked_value<unsigned> position = pList->FindItem(0, cat6);
    // m_val means something only when m_bValid is set, so validity is asserted before the row is
    // used.
    ASSERT_TRUE(position.m_bValid);
    ChooseCategory(position.m_val);
    const checked_value<unsigned> item = pList->FindItem(1, name6);
    ASSERT_TRUE(item.m_bValid);
    const size_t uSteps = StepCount();
    ChooseItem(item.m_val);
    EXPECT_EQ(pAlgorithm->GetValue(), 6u);
    ASSERT_EQ(StepCount(), uSteps + 1);
    EXPECT_EQ(Step(), std::string("Scrall: Stage 1 Algorithm: ") + name6.CString());
    EXPECT_TRUE(panel.GetSlider(Distortion::kDrive)->IsEnabled());
    EXPECT_FALSE(panel.GetDescriptionText()->GetText().IsEmpty());
    EXPECT_EQ(panel.GetCurrentAlgorithm(), 6u);

    // Option-click chooses "<None>"; Shift-click goes back.
    panel.OnAlgorithmListOptionClick();
    EXPECT_EQ(pAlgorithm->GetValue(), 0u);
    EXPECT_EQ(Step(), "Scrall: Stage 1 Algorithm: <None>");
    // With "<None>" there is nothing to shape, so the sliders enabled for algorithm 6 go off
    // again.
    EXPECT_FALSE(panel.GetSlider(Distortion::kDrive)->IsEnabled());
    EXPECT_FALSE(panel.GetSlider(Distortion::kStyle)->IsEnabled());
    panel.OnAlgorithmListShiftClick();
    // The panel remembers the algorithm that the option-click replaced.
    EXPECT_EQ(pAlgorithm->GetValue(), 6u);

    // The "<None>" category chooses algorithm 0 once; a second time does nothing.
    ChooseCategory(0);
    // The category alone is enough here: no row of column 1 has to be chosen, unlike for algorithm
    // 6.
    EXPECT_EQ(pAlgorithm->GetValue(), 0u);
    EXPECT_EQ(Step(), "Scrall: Stage 1 Algorithm: <None>");
    const size_t uAfter = StepCount();
    ChooseCategory(0);
    EXPECT_EQ(StepCount(), uAfter);
    // Nothing for an invalid position.
    panel.OnAlgorithmChosen(checked_value<unsigned>());
    EXPECT_EQ(StepCount(), uAfter);
}

} // namespace
