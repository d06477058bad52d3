// The filter panel's smaller parts over a real instance: the shape menu and
// selector, the node table, the one-node row, the modulation panel and the
// envelope meter.
#include "FilterTestSupport.h"

#include "dsp/framework/DSPSetImpl.h"
#include "dsp/meters/Level.h"
#include "platform/ui/Backend.h"
#include "product/ui/filter/EnvelopeLevelMeter.h"
#include "product/ui/filter/FilterInfoPanel.h"
#include "product/ui/filter/FilterMiniInfoPanel.h"
#include "product/ui/filter/FilterModulationPanel.h"
#include "product/ui/filter/FilterShapeMenu.h"
#include "product/ui/filter/FilterShapeSelector.h"
#include "product/ui/filter/GridOverlay.h"
#include "ui/curves/MagScale.h"
#include "ui/graphics/DIBits.h"
#include "ui/graphics/DrawContext.h"
#include "ui/designkit/OrvaneLabel.h"
#include "ui/designkit/OrvaneProperPushButton.h"
#include "ui/designkit/OrvaneProperSliderGroup.h"
#include "ui/designkit/OrvaneScrubText.h"
#include "ui/lists/DrawnMenu.h"

#include <cmath>
#include <memory>

namespace {

using namespace FilterTest;

// Drives the filter panel's parts by setting parameters, raising signals or sending clicks and
// keys, then checks which controls show, what the parameters hold and which undo step came last.
// The constructor opens the panel, so a test finds its parts in place through m_pPanel. Parameters
// and rows count nodes from 0 while the step texts count from 1, so row 2 reads as Node 3. Tests
// that hold Option through the backend set the modifier state back to 0 before they go on to plain
// input.
class FilterControlsTest : public FilterFixture {
protected:
    FilterControlsTest() { Open(); }

    // The result is null when the element of that name is not a level meter, so it needs a check
    // before use.
    DSP::Meter::Level::Level* Meter(const char* pName) const
    {
        return dynamic_cast<DSP::Meter::Level::Level*>(m_pPlugin->GetDSPSet().FindElement(String(pName)).get());
    }
};

TEST_F(FilterControlsTest, TheShapeMenuOpensOnTheTypesFamilyAndItem)
{
    UI::FilterShapeMenu& menu = *Curve().GetShapeMenu();
    // Each case gives a type, then the family and the item within it that must be highlighted:
    // type 13 is item 3 of family 5. An invalid type must highlight no family, and its item is
    // then not looked at.
    const struct {
        checked_value<unsigned> type;
        checked_value<unsigned> family, item;
    } cases[] = {{13u, 5u, 3u}, {0u, 0u, 3u}, {20u, 4u, 0u}, {checked_value<unsigned>(), {}, {}}};
    for (const auto& c : cases) {
        menu.Show(c.type);
        EXPECT_EQ(menu.GetTopMenu()->GetHighlighted(), c.family);
        if (c.family.IsValid()) {
            EXPECT_EQ(menu.GetFamilyMenu(c.family.Get())->GetHighlighted(), c.item);
        }
        menu.Close();
    }
    // Every type has exactly one item.
    std::vector<unsigned> vChosen;
    // Activating the items of all families in turn collects the types they stand for.
    menu.m_sigShapeChosen.connect([&vChosen](unsigned uType) { vChosen.push_back(uType); });
    for (unsigned f = 0; f < UI::FilterShapeMenu::kFamilyCount; ++f)
        for (const UI::Menu::Item& item : menu.GetFamilyMenu(f)->GetItems())
            (*item.m_pActivated)();
    // Once sorted, each entry must equal its index. With exactly 23 entries a type listed twice
    // would push another one out, so the loop finds duplicates and gaps alike.
    std::sort(vChosen.begin(), vChosen.end());
    ASSERT_EQ(vChosen.size(), 23u);
    for (unsigned u = 0; u < 23; ++u)
        EXPECT_EQ(vChosen[u], u);
    EXPECT_GE(menu.GetTotalWidth(), menu.GetTopMenu()->GetWidth());
}

TEST_F(FilterControlsTest, TheSelectorStepsAroundTheTypesAndResetsWithOption)
{
    UI::FilterShapeSelector& selector = *m_pPanel->GetInfoPanel()->GetRow(2).m_pSelector;
    Controller::EnumParam* pType = Enum("Filter Type: Filter %1", 2);
    const struct {
        unsigned uFrom;
        int nKey;
        unsigned uTo;
    } cases[] = {{22, 39, 0}, {22, 40, 0}, {0, 37, 22}, {0, 38, 22}, {7, 40, 8}};
    // Keys 39 and 40, right and down, step forward; 37 and 38, left and up, step back. Both
    // directions wrap, so 22 goes on to 0 and 0 goes back to 22.
    for (const auto& c : cases) {
        pType->SetValue(c.uFrom);
        EXPECT_TRUE(selector.KeyDown(c.nKey, 0, false));
        EXPECT_EQ(pType->GetValue(), c.uTo) << c.uFrom << " " << c.nKey;
    }
    // A key other than the arrows is refused, which leaves it to others.
    EXPECT_FALSE(selector.KeyDown(65, 0, false));
    // The key cases left the type at 8. The Option press puts the default back and is expected to
    // add no undo step.
    const size_t uSteps = Steps().size();
    m_pBackend->SetModifierState(UI::Native::kModAlt);
    EXPECT_TRUE(selector.LeftDown(UI::Point(5, 5), 0));
    m_pBackend->SetModifierState(0);
    EXPECT_EQ(pType->GetValue(), pType->GetDefault());
    EXPECT_EQ(Steps().size(), uSteps);
    // A 100 pixel wide selector has its button at 86 to 97, 2 to 17.
    selector.SetRect(0, 0, 100, 20);
    EXPECT_EQ(selector.GetDropdownRect(), UI::Rect(86, 97, 2, 17));
    // A shape from the menu is written before the step is made of it.
    selector.GetMenu()->m_sigShapeChosen(16);
    EXPECT_EQ(LastStep(), "Filter 1: Node 3 Filter Shape: Rez BP");
    EXPECT_EQ(pType->GetValue(), 16u);
}

TEST_F(FilterControlsTest, TheNodeTableShowsQOrRezAndItsButtonsEnableAndSolo)
{
    UI::FilterInfoPanel& info = *m_pPanel->GetInfoPanel();
    // The flags tell whether the type has a gain and whether it is shaped by Q. Where bQ is false
    // the resonance field stands in for Q, so type 22 shows gain and resonance, while type 0 shows
    // Q with its gain disabled.
    const struct {
        unsigned uType;
        bool bGain, bQ;
    } cases[] = {{9, false, false}, {3, true, true}, {0, false, true}, {22, true, false}};
    for (const auto& c : cases) {
        Enum("Filter Type: Filter %1", 1)->SetValue(c.uType);
        const UI::FilterNodeRow& row = info.GetRow(1);
        EXPECT_EQ(row.m_fields[UI::FilterNodeRow::kGain]->IsEnabled(), c.bGain) << c.uType;
        EXPECT_EQ(row.m_fields[UI::FilterNodeRow::kQ]->IsVisible(), c.bQ) << c.uType;
        EXPECT_EQ(row.m_fields[UI::FilterNodeRow::kRez]->IsVisible(), !c.bQ) << c.uType;
        // Whichever of the two fields is visible must also be enabled.
        EXPECT_TRUE(row.m_fields[c.bQ ? UI::FilterNodeRow::kQ : UI::FilterNodeRow::kRez]->IsEnabled());
    }

    // A click selects the node, then toggles it, with one step.
    std::vector<unsigned> vSelected;
    info.m_sigNodeSelected.connect([&vSelected](checked_value<unsigned> node) { vSelected.push_back(node.Get()); });
    // The one click does two things: it reports node 2 as selected and switches it off, as it was
    // on before.
    info.GetRow(2).m_pButton->PerformClick();
    ASSERT_FALSE(vSelected.empty());
    EXPECT_EQ(vSelected.back(), 2u);
    EXPECT_FALSE(Bool("Enabled: Filter %1", 2)->GetValue());
    EXPECT_EQ(LastStep(), "Filter 1: Node 3 Disable");

    // Option-click on a disabled node leaves it alone; then on it, all come back.
    m_pBackend->SetModifierState(UI::Native::kModAlt);
    // Node 2 is off after the click above, so the solo has to switch it on as well as the others
    // off.
    info.GetRow(2).m_pButton->m_sigAltClicked();
    EXPECT_EQ(LastStep(), "Filter 1: Node 3 Solo");
    for (unsigned n = 0; n < 6; ++n)
        EXPECT_EQ(Bool("Enabled: Filter %1", n)->GetValue(), n == 2);
    // Node 2 is now the one enabled node, and that state is what turns the same signal into
    // enabling all six.
    info.GetRow(2).m_pButton->m_sigAltClicked();
    EXPECT_EQ(LastStep(), "Filter 1: Enable All Nodes");
    m_pBackend->SetModifierState(0);
    for (unsigned n = 0; n < 6; ++n)
        EXPECT_TRUE(Bool("Enabled: Filter %1", n)->GetValue());
}

TEST_F(FilterControlsTest, TargetFieldsShowOnlyForAModulatedNodeAndKeepTheQText)
{
    UI::FilterInfoPanel& info = *m_pPanel->GetInfoPanel();
    info.SetNode(checked_value<unsigned>());
    for (UI::OrvaneScrubText* pField : info.GetTargetFields())
        EXPECT_FALSE(pField->IsVisible());
    // A trigger type other than 0 is what gives the node a target. Type 14 has a resonance and no
    // gain, hence the fields expected below.
    Enum("Trigger Type: Filter %1", 4)->SetValue(1);
    Enum("Filter Type: Filter %1", 4)->SetValue(14);
    info.SetNode(4u);
    EXPECT_TRUE(info.GetTargetFields()[UI::FilterNodeRow::kRez]->IsVisible());
    EXPECT_FALSE(info.GetTargetFields()[UI::FilterNodeRow::kQ]->IsVisible());
    EXPECT_FALSE(info.GetTargetFields()[UI::FilterNodeRow::kGain]->IsEnabled());
    info.GetTargetFields()[UI::FilterNodeRow::kRez]->SetParamValue(0.75f);
    info.GetTargetFields()[UI::FilterNodeRow::kRez]->SendStatusText();
    // The resonance target is still called Q in the text. The search from position 0 tests the
    // beginning alone, so the way the value is formatted is left open.
    EXPECT_EQ(LastStep().rfind("Filter 1: Target 5 Q", 0), 0u) << LastStep();
    // A node above 5 counts as none.
    info.SetNode(9u);
    EXPECT_FALSE(info.GetTargetFields()[UI::FilterNodeRow::kRez]->IsVisible());
}

TEST_F(FilterControlsTest, TheMiniRowFollowsTheSelectedNode)
{
    UI::FilterMiniInfoPanel& mini = *m_pPanel->GetMiniInfoPanel();
    mini.SetNode(checked_value<unsigned>());
    // The same row serves whichever node is selected, so this reference is kept and its fields are
    // looked at again after SetNode.
    const UI::FilterNodeRow& row = mini.GetRow();
    EXPECT_FALSE(row.m_pButton->IsVisible());
    EXPECT_FALSE(row.m_pSelector->IsEnabled());
    EXPECT_FALSE(row.m_fields[UI::FilterNodeRow::kRez]->IsVisible());
    // With no node there is no type to choose between the two fields; Q holds the place, disabled,
    // and resonance stays hidden.
    EXPECT_TRUE(row.m_fields[UI::FilterNodeRow::kQ]->IsVisible());
    EXPECT_FALSE(row.m_fields[UI::FilterNodeRow::kQ]->IsEnabled());
    Enum("Filter Type: Filter %1", 3)->SetValue(14);
    mini.SetNode(3u);
    EXPECT_TRUE(row.m_pButton->IsVisible());
    EXPECT_TRUE(row.m_fields[UI::FilterNodeRow::kRez]->IsVisible());
    EXPECT_FALSE(row.m_fields[UI::FilterNodeRow::kQ]->IsVisible());
    row.m_fields[UI::FilterNodeRow::kFreq]->SetParamValue(800.0f);
    row.m_fields[UI::FilterNodeRow::kFreq]->SendStatusText();
    EXPECT_EQ(LastStep().rfind("Filter 1: Node 4 Freq", 0), 0u) << LastStep();
    // Disabled elsewhere, the row follows; the shape choice makes no reseed.
    Bool("Enabled: Filter %1", 3)->SetValue(false);
    // The parameter was set directly and not through the row, so this shows that the row listens
    // to it.
    EXPECT_FALSE(row.m_pButton->IsSelected());
    EXPECT_FALSE(row.m_pSelector->IsEnabled());
    const size_t uSteps = Steps().size();
    // The signal is raised directly, so it works although the selector has just been disabled
    // along with its node. One choice must make exactly one step.
    row.m_pSelector->m_sigShapeChosen(5);
    EXPECT_EQ(Steps().size(), uSteps + 1);
    EXPECT_EQ(LastStep(), "Filter 1: Node 4 Filter Shape: Clean Peak");
}

TEST_F(FilterControlsTest, TheModulationPanelFollowsTheTriggerType)
{
    UI::FilterModulationPanel& mod = *m_pPanel->GetModulationPanel();
    mod.SetNode(checked_value<unsigned>());
    // The meters follow the meter switch, and show nothing at alpha 0.
    for (UI::Window* pWindow : mod.GetEnableList())
        if (pWindow != mod.GetEnvelopeMeter() && pWindow != mod.GetSidechainMeter()) {
            // The name is printed because the loop alone would not tell which control failed.
            EXPECT_FALSE(pWindow->IsEnabled()) << pWindow->GetName().CString();
        }
    EXPECT_EQ(mod.GetEnvelopeMeter()->GetAlpha(), 0);
    EXPECT_FALSE(mod.GetTargetField(0)->IsVisible());

    // The type is set before the node is chosen, so SetNode already finds the trigger off.
    Enum("Trigger Type: Filter %1", 0)->SetValue(0);
    mod.SetNode(0u);
    // Off: only the trigger buttons, through their group.
    EXPECT_TRUE(mod.GetTriggerButton(0)->IsSelected());
    EXPECT_FALSE(mod.GetTargetField(0)->IsVisible());

    // A click goes from the button to the parameter and leaves a step, and the header and sliders
    // then follow the parameter.
    mod.GetTriggerButton(1)->PerformClick();
    EXPECT_EQ(Enum("Trigger Type: Filter %1", 0)->GetValue(), 1u);
    EXPECT_EQ(LastStep(), "Filter 1: Node 1 Trigger Type: LFO");
    EXPECT_EQ(mod.GetHeaderLabel()->GetText(), String("LFO"));
    EXPECT_TRUE(mod.GetLFOFreqSlider()->IsVisible());
    EXPECT_FALSE(mod.GetEnvelopeMeter()->IsVisible());
    // Sync exchanges the two sliders: the free frequency gives way to the synced rate.
    Bool("LFO Sync Enable: Filter %1", 0)->SetValue(true);
    EXPECT_FALSE(mod.GetLFOFreqSlider()->IsVisible());
    EXPECT_TRUE(mod.GetSyncRateSlider()->IsVisible());

    // Set without a click this time; the panel must follow the parameter itself.
    Enum("Trigger Type: Filter %1", 0)->SetValue(2);
    EXPECT_EQ(mod.GetHeaderLabel()->GetText(), String("ENVELOPE"));
    EXPECT_TRUE(mod.GetEnvelopeMeter()->IsVisible());
    EXPECT_EQ(mod.GetEnvelopeMeter()->GetAlpha(), 255);
    Bool("Envelope Sidechain: Filter %1", 0)->SetValue(true);
    // Called explicitly, so the check of which meter shows does not wait for a later update.
    mod.UpdateMeters();
    EXPECT_FALSE(mod.GetEnvelopeMeter()->IsVisible());
    EXPECT_TRUE(mod.GetSidechainMeter()->IsVisible());
}

TEST_F(FilterControlsTest, TheEnvelopeMeterPlacesLevelsBetweenItsMargins)
{
    UI::EnvelopeLevelMeter meter(m_pPanel->GetFrame(), m_pPanel, String("Test Meter"), nullptr, nullptr);
    meter.SetRect(0, 0, 223, 12);
    // The expected pixels put 20 dB across 200 pixels between margins of 11, which is 10 pixels
    // per dB. Thus -10 dB lands at 11 + 100 = 111, and -400 dB at 11 - 3800 = -3789: the position
    // is not clamped to the meter.
    const struct {
        float fDb;
        int nX;
    } cases[] = {{-20.0f, 11}, {0.0f, 211}, {-10.0f, 111}, {-400.0f, -3789}};
    for (const auto& c : cases)
        EXPECT_EQ(meter.LevelToPixel(c.fDb), c.nX) << c.fDb;
    // With no delegate nothing has been measured, and the level rests at -400 dB.
    EXPECT_FLOAT_EQ(meter.GetLevel(), -400.0f);
    // A range whose ends are equal has no span to scale by; the level must then come out at the
    // left margin.
    meter.SetRange(value_range<float>(-5.0f, -5.0f));
    EXPECT_EQ(meter.LevelToPixel(-30.0f), 11);
}

TEST_F(FilterControlsTest, MetersOnOneDelegateShareItsShuttleUntilTheLastGoes)
{
    DSP::Meter::Level::Level* pSidechain = Meter("Sidechain Filter Input Meter");
    ASSERT_NE(pSidechain, nullptr);
    UI::EnvelopeLevelMeter::Delegate* pDelegate = &pSidechain->GetLoudnessDelegate();
    // Both panels' modulation panels hold one each.
    EXPECT_EQ(UI::EnvelopeLevelMeter::GetAttachedCount(pDelegate), 2u);
    EXPECT_TRUE(pDelegate->IsActive());
    {
        // Lives for this block only. Its end must bring the count back without stopping the
        // shuttle, since the two panels' meters are still attached.
        UI::EnvelopeLevelMeter extra(m_pPanel->GetFrame(), m_pPanel, String("Extra"), pDelegate, nullptr);
        EXPECT_EQ(UI::EnvelopeLevelMeter::GetAttachedCount(pDelegate), 3u);
    }
    EXPECT_TRUE(pDelegate->IsActive());
    // Closing takes both remaining meters away, and with the last of them the delegate goes
    // inactive.
    Close();
    EXPECT_EQ(UI::EnvelopeLevelMeter::GetAttachedCount(pDelegate), 0u);
    EXPECT_FALSE(pDelegate->IsActive());
}

TEST_F(FilterControlsTest, TheZeroLineSitsOnTheRowBelowAFractionalPosition)
{
    UI::GridOverlay& overlay = *m_pPanel->GetGridOverlay();
    UI::MagScale& scale = *m_pPanel->GetFilterMagScale();
    for (const auto& range : {value_range<float>(-10.0f, 10.0f), value_range<float>(-13.7f, 8.1f)}) {
        scale.SetRange(range, true, true);
        const double dY = scale.DbToPixel(false, 0.0);
        // Rounding up and adding a half gives the centre of a pixel row: a zero at 100.3 is drawn
        // at 101.5, the middle of row 101.
        EXPECT_DOUBLE_EQ(overlay.GetZeroLineY(), std::ceil(dY) + 0.5);
        UI::MemoryDrawContext dc("Overlay");
        dc.Resize(UI::Point(overlay.GetWidth(), overlay.GetHeight()));
        dc.Clear();
        overlay.Paint(dc);
        const UI::DIBits::Ptr pBits = dc.GetBitsCopy();
        const int nRow = int(std::ceil(dY));
        const uint32_t uOn = pBits->m_pBits[size_t(nRow) * size_t(pBits->m_nStride) + 100];
        // Taken two rows higher, clear of the line, in the same column 100. The comparison masks
        // out the top byte, so a difference in alpha alone does not count.
        const uint32_t uAbove = pBits->m_pBits[size_t(nRow - 2) * size_t(pBits->m_nStride) + 100];
        EXPECT_NE(uOn & 0x00FFFFFFu, uAbove & 0x00FFFFFFu) << range.m_min;
    }
    // Off the visible range the line leaves the overlay.
    scale.SetRange(value_range<float>(3.0f, 12.0f), true, true);
    // From 3 to 12 dB the zero lies under the lowest visible level, so its position has to fall
    // below the bottom edge.
    EXPECT_GT(overlay.GetZeroLineY(), overlay.GetHeight());
}

} // namespace
