/*
 * Builds the dynamics widgets on the fixture's frame and drives them through their own methods,
 * their signals and the parameters behind them. One group of tests covers the sidechain panel,
 * both alone and inside the whole dynamics panel, where a pick also has to reach the history.
 * Another feeds hand-made rings to the gain meter and compares plot rows worked out by hand. The
 * last one changes threshold parameters and watches the order of the group's children.
 */
#include "DynamicsTestSupport.h"

#include "dsp/meters/GainReductionMonitor.h"
#include "params/BoolParamMemory.h"
#include "params/CheckedUintParamMemory.h"
#include "params/EnumParam.h"
#include "params/EnumParamMemory.h"
#include "product/ui/dynamics/DynamicsControlTables.h"
#include "product/ui/dynamics/DynamicsPanel.h"
#include "product/ui/dynamics/DynamicsThresholdGroup.h"
#include "product/ui/dynamics/GainReductionMeter.h"
#include "product/ui/dynamics/NimbrelHistogram.h"
#include "product/ui/dynamics/SidechainPanel.h"
#include "product/ui/dynamics/ThresholdMeter.h"
#include "product/ui/dynamics/ThresholdSliderGroup.h"
#include "ui/core/Text.h"
#include "ui/curves/MagScale.h"
#include "ui/designkit/OrvaneProperMenu.h"
#include "ui/lists/DrawnMenu.h"
#include "ui/designkit/OrvaneProperOnOffButton.h"
#include "ui/designkit/OrvaneProperRadioButton.h"

#include <vector>

namespace {

using DynamicsTest::DynamicsFixture;

class SidechainPanelTest : public DynamicsFixture {
protected:
    // Runs before the members are destroyed, so the lambdas connected in Make, which write to
    // m_texts and m_nChanged through this, cannot outlive what they write to.
    ~SidechainPanelTest() override { delete m_pPanel; }
    UI::SidechainPanel& Make(unsigned uBand, bool bCompressor)
    {
        // Make overwrites the pointer without deleting an earlier panel. A test that needs a
        // second panel deletes the first one itself.
        m_pPanel = new UI::SidechainPanel(m_pFrame, nullptr, String("Sidechain"), &Dyn(), uBand, bCompressor);
        m_pPanel->m_sigUndoText.connect([this](const String& text) { m_texts.push_back(text); });
        m_pPanel->m_sigChanged.connect([this] { ++m_nChanged; });
        return *m_pPanel;
    }
    UI::SidechainPanel* m_pPanel = nullptr;
    std::vector<String> m_texts;
    int m_nChanged = 0;
};

TEST_F(SidechainPanelTest, BandsBeyondTheCountAreDisabledAndLeaveTheBinding)
{
    UI::SidechainPanel& panel = Make(0, true);
    EXPECT_FALSE(panel.IsVisible());
    EXPECT_EQ(panel.GetWidth(), 69);
    panel.SetBandCount(2);
    // Button numbers run one ahead of this array: with two bands, buttons 1 and 2 are enabled, 3
    // and 4 are not. Button 0 is not covered by the loop.
    const bool kEnabled[4] = {true, true, false, false};
    for (unsigned i = 0; i < 4; ++i)
        EXPECT_EQ(panel.GetButton(i + 1)->IsEnabled(), kEnabled[i]) << i;
    Controller::EnumParam* pBound = panel.GetSourceParam();
    const int nBefore = m_nChanged;
    // Band indices start at 0, so 3 is the fourth band and lies beyond the count of 2. The panel
    // keeps the parameter it was bound to, yet still signals one change.
    panel.SetBand(3);
    EXPECT_EQ(panel.GetSourceParam(), pBound);
    EXPECT_EQ(m_nChanged, nBefore + 1);
}

TEST_F(SidechainPanelTest, AUserPickIsAStepAHostChangeOnlyMovesTheSelection)
{
    UI::SidechainPanel& panel = Make(0, true);
    panel.SetBandCount(4);
    // The button number is stored as the parameter's value and named in the text: 3 becomes "Band
    // 3". The panel's own band index 0 is shown as "Band 1".
    panel.OnButtonChosen(3);
    EXPECT_EQ(panel.GetSourceParam()->GetValue(), 3u);
    ASSERT_EQ(m_texts.size(), 1u);
    EXPECT_EQ(m_texts[0], String("Dyn: Compressor Band 1 Sidechain Source Changed to Band 3"));

    // The first panel must go before Make replaces the pointer, and its texts are dropped so that
    // the later check for no texts concerns the gate panel alone.
    delete m_pPanel;
    m_texts.clear();
    UI::SidechainPanel& gate = Make(1, false);
    gate.SetBandCount(4);
    Controller::EnumParam* pSource = Dyn().GetEnumController(String("Band 2 Gate Sidechain Source"));
    ASSERT_NE(pSource, nullptr);
    // Written straight to the parameter, past the panel. The check moves from button 0 to button
    // 2, but no undo text is sent, since only a pick in the panel counts as a user step.
    Set<unsigned>(*pSource, 2u);
    EXPECT_TRUE(gate.GetButton(2)->IsChecked());
    EXPECT_FALSE(gate.GetButton(0)->IsChecked());
    EXPECT_TRUE(m_texts.empty());
    gate.ResetSource();
    EXPECT_EQ(pSource->GetValue(), pSource->GetDefault());
}

TEST_F(DynamicsFixture, RightClickOnASidechainSwitchShowsItsPanelBelowIt)
{
    // Both parameters are handed to the panel by address, so they are declared first, and the
    // panel is deleted by hand before they go out of scope.
    Controller::BoolParamMemory waveform(false);
    Controller::EnumParamMemory mainEnum(0u, {"1", "2", "3", "4"});
    UI::Panel::Dynamics* pPanel =
        new UI::Panel::Dynamics(m_pFrame, nullptr, nullptr, m_pHistory, nullptr, &waveform, &mainEnum);
    pPanel->SetRect(0, 0, 726, 453);
    pPanel->RunDeferredSetup();
    Set<bool>(Bool(String("Enable Multiband")), true);
    // The offset 1 selects the switch of the second band, which matches index 1 in
    // GetSidechainPanel and "Band 2" in the history text.
    UI::OrvaneProperOnOffButton* pSwitch = pPanel->GetOnOffButton(UI::Panel::Dynamics::kBandCompSidechain + 1);
    pSwitch->SetRect(100, 100, 62, 16);
    pSwitch->m_sigRightClicked();
    UI::SidechainPanel* pSidechain = pPanel->GetSidechainPanel(1, true);
    ASSERT_TRUE(pSidechain->IsVisible());
    // The switch is given a known place first, because the panel is positioned from it: its top is
    // one pixel under the switch's bottom edge.
    EXPECT_EQ(pSidechain->GetFrameRect().top, pSwitch->GetFrameRect().bottom + 1);
    pSidechain->OnButtonChosen(1);
    EXPECT_EQ(LastStep(), String("Dyn: Compressor Band 2 Sidechain Source Changed to Band 1"));
    // A pick both records the step and closes the panel.
    EXPECT_FALSE(pSidechain->IsVisible());
    delete pPanel;
}

// The gain meter over the element's monitor, 2 channels, 102 x 62 (a plot
// of 100 x 60).
class GainMeterTest : public DynamicsFixture {
protected:
    GainMeterTest() : m_showPre(false)
    {
        m_pMeter = new UI::GainReductionMeter(m_pFrame, nullptr, String("Dynamics Gain Meter"),
                                              &Dyn().GetGainReductionMonitor(), &m_showPre, 5);
        m_pMeter->SetGainRange(-15.0f, 15.0f);
        m_pMeter->SetRect(0, 0, 102, 62);
    }
    ~GainMeterTest() override { delete m_pMeter; }
    // Rings of W columns per channel: envelopes at +-0.5, the gain at -6 dB.
    std::vector<std::vector<std::vector<float>>> Data(unsigned W, unsigned uChannels)
    {
        // Indexed by ring, then channel, then column. Rings 0 and 1 are the lower and upper edge
        // of one envelope, 2 and 3 those of the other, and 4 is the gain in dB. Both envelopes are
        // equal, so the expected rows don't depend on which one is displayed.
        std::vector<std::vector<std::vector<float>>> data(5, std::vector<std::vector<float>>(uChannels));
        for (unsigned k = 0; k < uChannels; ++k) {
            data[0][k].assign(W, -0.5f);
            data[1][k].assign(W, 0.5f);
            data[2][k].assign(W, -0.5f);
            data[3][k].assign(W, 0.5f);
            data[4][k].assign(W, -6.0f);
        }
        return data;
    }
    Controller::BoolParamMemory m_showPre;
    UI::GainReductionMeter* m_pMeter = nullptr;
};

TEST_F(GainMeterTest, HandOversOfAnotherWidthOrShortOfAChannelAreDropped)
{
    const unsigned uChannels = Dyn().GetGainReductionMonitor().GetDisplayChannelCount();
    ASSERT_GE(uChannels, 1u);
    const std::vector<unsigned> starts(uChannels, 0u);
    // Rows count down from the top of a 60 pixel plot. 0 dB lies 15 dB above the bottom of the -15
    // to 15 range, so it falls on row 60 - 15 / 30 * 60 = 30, where the trace rests before any
    // data is accepted.
    const float fZeroRow = 60.0f - 15.0f / 30.0f * 60.0f;
    ASSERT_EQ(m_pMeter->GetGainTrace(0, 0).size(), 100u);
    EXPECT_FLOAT_EQ(m_pMeter->GetGainTrace(0, 0)[10], fZeroRow);
    // 80 columns do not fit the 100 columns of the plot, so the whole hand-over is ignored and the
    // trace stays on the zero row.
    m_pMeter->OnWaveformData(0, starts, starts, starts, Data(80, uChannels));
    EXPECT_FLOAT_EQ(m_pMeter->GetGainTrace(0, 0)[10], fZeroRow);
    // A start must be a column of the ring, 0 to 99. 100 is the first value outside it.
    m_pMeter->OnWaveformData(0, starts, starts, std::vector<unsigned>(uChannels, 100u), Data(100, uChannels));
    EXPECT_FLOAT_EQ(m_pMeter->GetGainTrace(0, 0)[10], fZeroRow);
    // Needs a second channel, so that the gain ring can be one channel short while still holding
    // one.
    if (uChannels > 1) {
        auto short1 = Data(100, uChannels);
        short1[4].pop_back();
        m_pMeter->OnWaveformData(0, starts, starts, starts, short1);
        EXPECT_FLOAT_EQ(m_pMeter->GetGainTrace(0, 0)[10], fZeroRow);
    }
    m_pMeter->OnWaveformData(0, starts, starts, starts, Data(100, uChannels));
    // This hand-over fits and is taken: -6 dB is 9 dB above the bottom, giving row 60 - 18 = 42.
    // The envelope's 0.5 is halfway from the centre row 30 to the top, row 15.
    EXPECT_FLOAT_EQ(m_pMeter->GetGainTrace(0, 0)[10], 60.0f - 9.0f / 30.0f * 60.0f);
    EXPECT_FLOAT_EQ(m_pMeter->GetPostMax(0, 0)[10], 15.0f);
}

TEST_F(GainMeterTest, ARulerChangeRemapsTheGainTracesNotTheEnvelopes)
{
    const unsigned uChannels = Dyn().GetGainReductionMonitor().GetDisplayChannelCount();
    const std::vector<unsigned> starts(uChannels, 0u);
    m_pMeter->OnWaveformData(2, starts, starts, starts, Data(100, uChannels));
    // With the ruler at -30 to 0, the same -6 dB is 24 dB above the bottom and moves from row 42
    // to row 12 with no new data. The envelope is an amplitude, not a dB value, so it stays on row
    // 15.
    m_pMeter->GetMagScale().SetRange(value_range<float>(-30.0f, 0.0f), false, true);
    EXPECT_NEAR(m_pMeter->GetGainTrace(2, 0)[0], 60.0f - 24.0f / 30.0f * 60.0f, 1e-3f);
    EXPECT_FLOAT_EQ(m_pMeter->GetPostMax(2, 0)[0], 15.0f);
}

TEST_F(GainMeterTest, RightClickOffersTheOtherWaveform)
{
    UI::Menu* pMenu = new UI::OrvaneProperMenu(m_pFrame, nullptr, String("Shared Context Menu"));
    m_pFrame->SetContextMenu(pMenu);
    EXPECT_TRUE(m_pMeter->RightDown(UI::Point(10, 10), 0));
    ASSERT_EQ(pMenu->GetItems().size(), 1u);
    // The item names the waveform that is not shown at the moment. Running it flips m_showPre, so
    // the next right click offers the opposite one.
    EXPECT_EQ(pMenu->GetItems()[0].m_pText->GetText(), String("Show Waveform Pre-Processing"));
    pMenu->GetItems()[0].m_pActivated->operator()();
    EXPECT_TRUE(m_showPre.GetValue());
    pMenu->Close();
    m_pMeter->RightDown(UI::Point(10, 10), 0);
    EXPECT_EQ(pMenu->GetItems()[0].m_pText->GetText(), String("Show Waveform Post-Processing"));
    pMenu->Close();
    // The frame is made to let go of the menu before the menu is deleted, so that it is not left
    // with a dangling pointer.
    m_pFrame->SetContextMenu(nullptr);
    delete pMenu;
}

TEST_F(DynamicsFixture, ThresholdGroupBringsTheSliderTouchedLastToTheTop)
{
    UI::Window owner(m_pFrame, nullptr, String("Owner"));
    owner.SetRect(0, 0, 300, 300);
    Controller::FloatParam& comp = Float(String("Band 1 Comp Threshold"));
    Controller::FloatParam& gate = Float(String("Band 1 Gate Threshold"));
    UI::DynamicsThresholdGroup* pGroup = new UI::DynamicsThresholdGroup(
        m_pFrame, &owner, String("Allbands 1 Threshold Group"), String("BAND 1"), 0, &comp, &gate, nullptr, true,
        UI::GetSliderGroupRow(5), UI::GetSliderGroupRow(11));
    // The last child is the one on top. It is looked up anew on each call because the order
    // changes as the parameters do.
    auto top = [&] { return pGroup->GetChild(pGroup->GetChildCount() - 1); };
    EXPECT_EQ(top(), pGroup->GetCompGroup());
    // A parameter change alone is enough to raise its slider. Gate and then comp are set, so that
    // the order is seen to swap in both directions.
    Set<float>(gate, -60.0f);
    EXPECT_EQ(top(), pGroup->GetGateGroup());
    Set<float>(comp, -20.0f);
    EXPECT_EQ(top(), pGroup->GetCompGroup());
    EXPECT_EQ(pGroup->GetCompGroup()->m_statusLabel, String("Dynamics: Band 1 Comp Thresh"));

    // Histogram mode leaves the meter its stripe and readout only.
    Controller::EnumParam* pMode = Dyn().GetEnumController(String("Threshold Meter Mode"));
    ASSERT_NE(pMode, nullptr);
    Set<unsigned>(*pMode, 0u);
    EXPECT_TRUE(pGroup->GetMeter()->IsInactive());
    Set<unsigned>(*pMode, 1u);
    EXPECT_FALSE(pGroup->GetMeter()->IsInactive());
}

} // namespace
