// The signal-flow-graph dialog over a real product instance: slot geometry,
// reorders by dragging and by keys (with the filter pair in parallel), the
// dashed line of a silent parallel branch, and the single undo step a changed
// order adds, which also reaches the processing side.
#include "product/ui/editor/EditorFixture.h"

#include "params/BoolParam.h"
#include "params/EnumParam.h"
#include "product/dsp/DSPSet.h"
#include "product/dsp/DistortionCanopy.h"
#include "product/dsp/Scrall.h"
#include "product/dsp/ScrallDynamics.h"
#include "dsp/boxmodeler/BoxModeler.h"
#include "dsp/delay/Delay.h"
#include "dsp/filters/CrossOver.h"
#include "dsp/filters/PreFilter.h"
#include "product/ui/mainwindow/FilterGraphDialog.h"
#include "product/ui/mainwindow/MidSideBox.h"
#include "product/ui/presets/HistoryWindow.h"
#include "product/ui/presets/ScrallHistoryAdaptor.h"
#include "ui/core/Text.h"
#include "ui/designkit/OrvaneDialogButton.h"
#include "ui/graphics/DIBits.h"
#include "ui/graphics/DrawContext.h"

#include <string>
#include <vector>

namespace {

using namespace EditorTest;
using UI::Dialog::FilterGraph;
using Order = std::vector<uint32_t>;

// Drives the signal-flow-graph dialog with made-up mouse and key events and compares the order it
// shows with the order the global element holds. The constructor opens an editor root, then builds
// the history adaptor, the history window and the dialog in that order, since each is handed the
// one before. Time comes from a manual clock, so Open and Close go through Settle before they
// check the dialog's state. An Order lists module numbers by position: {0, 2, 1, 3, 4, 5, 6} has
// module 2 at position 1. The tests set an order on the global element, act on the dialog, and
// read both sides back.
class FilterGraphDialogTest : public EditorFixture {
protected:
    FilterGraphDialogTest()
    {
        // The clock counts in nanoseconds and starts at 10 seconds; from here on it moves only
        // when a test advances it, so the result does not depend on the speed of the machine.
        Platform::Clock::SetManual(uint64_t(10) * 1000000000ull);
        // The product's layout folder, so the dialog reads its own layout.
        m_pCanvas.reset(new UI::Canvas(String("Scrall2"), 1, 0, std::shared_ptr<void>(), String("UI/Layout"),
                                       UI::Canvas::StringWidthCacheSettings()));
        TestRoot& root = OpenRoot();
        m_pFrame = root.GetFrame();
        // Opening the editor applies the instance's own resource settings.
        Util::ResourceManager::OverrideSettings resources;
        resources.m_folder = FolderPath(String(SCRALL_RESOURCES_DIR "/"));
        resources.m_bEnabled = true;
        Util::ResourceManager::GetInstance().SetOverride(resources);
        m_pSet = dynamic_cast<DSP::DSPSet*>(&m_pPlugin->GetDSPSet());
        m_pGlobal = m_pSet->GetGlobal().get();
        m_pAdaptor.reset(new UI::ScrallHistoryAdaptor(m_pGlobal));
        m_pHistory = new UI::HistoryWindow(m_pFrame, nullptr, m_pPlugin.get(), m_pAdaptor.get());
        m_pDialog = new FilterGraph(m_pFrame, nullptr, m_pHistory);
    }
    // This body runs before m_pAdaptor is destroyed, so the root goes while the adaptor that the
    // history window was given still exists. Left to the base class, the root would go after this
    // class's members.
    ~FilterGraphDialogTest() override { m_pRoot.reset(); }

    // Passes 2 seconds of manual time in 100 steps of 20 ms, with an idle call after each, so
    // whatever runs on idle sees time pass in small steps and not in one jump.
    void Settle()
    {
        for (int i = 0; i < 100; ++i) {
            Platform::Clock::Advance(20000000ull);
            m_pFrame->OnIdle();
        }
    }

    // The ASSERT ends only this helper when it fails; the calling test goes on with the failure
    // recorded.
    void Open()
    {
        m_pDialog->Show();
        Settle();
        ASSERT_EQ(m_pDialog->GetState(), UI::Dialog::Base::kVisible);
    }

    void Close()
    {
        m_pDialog->Close(true);
        Settle();
        ASSERT_EQ(m_pDialog->GetState(), UI::Dialog::Base::kHidden);
    }

    Controller::BoolParam& Parallel() { return *m_pGlobal->GetBoolController(String("Process Parallel Filters")); }
    void SetBool(DSP::Element& element, const char* pName, bool bValue)
    {
        element.GetBoolController(String(pName))->SetValue(bValue);
    }

    // Reads the order from the dialog's entries, position by position, independently of
    // GlobalOrder, so a test can tell a wrong display from a wrong stored order.
    Order DisplayedOrder() const
    {
        Order order;
        for (unsigned u = 0; u < m_pDialog->GetEntryCount(); ++u)
            order.push_back(uint32_t(m_pDialog->GetEntryModule(u)));
        return order;
    }
    Order GlobalOrder() const
    {
        // Modules are numbered 0 to 6, so an element left at 99 shows that the call did not fill
        // it and cannot pass for a module.
        Order order(7, 99);
        m_pGlobal->GetFilterGraphIndices(order);
        return order;
    }

    // Press on the box at the position (at its centre), move by the offset,
    // release: all in dialog coordinates, as the frame delivers them.
    void Drag(unsigned uPosition, int dx, int dy)
    {
        // The rectangle is copied before the press, so the press and release points do not shift
        // while the box follows the mouse. For a 24 x 24 box, 12 in from the left and top is the
        // centre: the box at position 1 starts at (102, 138) and is pressed at (114, 150).
        const UI::Rect r = m_pDialog->GetEntryBox(uPosition)->GetRect();
        const UI::Point press(r.left + 12, r.top + 12);
        m_pDialog->LeftDown(press, 0);
        m_pDialog->Move(UI::Point(press.x + dx, press.y + dy), 1);
        m_pDialog->LeftUp(UI::Point(press.x + dx, press.y + dy), 0);
    }

    // Counts by exact description, so callers compare the number before and after an action and
    // need not start from an empty history.
    unsigned CountSteps(const char* pDescription) const
    {
        unsigned n = 0;
        for (const UI::HistoryEntry& entry : m_pHistory->GetModel().entries)
            n += entry.description == String(pDescription) ? 1 : 0;
        return n;
    }

    UI::DSPFrame* m_pFrame;
    DSP::DSPSet* m_pSet;
    DSP::Scrall::Scrall* m_pGlobal;
    std::unique_ptr<UI::ScrallHistoryAdaptor> m_pAdaptor;
    UI::HistoryWindow* m_pHistory;
    FilterGraph* m_pDialog;
};

TEST_F(FilterGraphDialogTest, SlotsSitOnOneRowAndLabelsAlternateUnderAndOver)
{
    EXPECT_EQ(m_pDialog->GetWidth(), 500);
    EXPECT_EQ(m_pDialog->GetHeight(), 300);
    // Rect takes left, right, top, bottom with both ends included, so 0 to 499 is 500 wide. The
    // box and size checks below depend on this.
    EXPECT_EQ(m_pDialog->GetBackgroundWindow()->GetRect(), UI::Rect(0, 499, 0, 299));
    for (UI::Window* pButton : {static_cast<UI::Window*>(m_pDialog->GetCloseButton()),
                                static_cast<UI::Window*>(m_pDialog->GetResetButton())}) {
        const UI::Rect& r = pButton->GetRect();
        EXPECT_TRUE(r.left >= 0 && r.right < 500 && r.top >= 0 && r.bottom < 300) << pButton->GetName().CString();
    }
    // A box grows with its bands when multiband is on, so both modules that have bands are set to
    // a single one to give all seven boxes the same 24 x 24 size.
    SetBool(*m_pSet->GetDynamics(), "Enable Multiband", false);
    SetBool(*m_pSet->GetDistortion(), "Enable Multiband", false);
    Open();
    const char* const kNames[] = {"Filter 1", "Scrall", "Filter 2", "Convolve", "Dynamics", "Delay", "Spectrum"};
    for (unsigned p = 0; p < 7; ++p) {
        SCOPED_TRACE(p);
        // Slots are 68 apart, from x 46 for position 0 to x 454 for position 6. A box spans 12 to
        // the left of its centre and 11 to the right, as its 24 columns have no middle one.
        EXPECT_EQ(m_pDialog->GetSlotCentre(p), UI::Point(46 + 68 * int(p), 150));
        const UI::Rect& box = m_pDialog->GetEntryBox(p)->GetRect();
        EXPECT_EQ(box, UI::Rect(34 + 68 * int(p), 57 + 68 * int(p), 138, 161));
        UI::Text* pLabel = m_pDialog->GetEntryLabel(p);
        EXPECT_EQ(pLabel->GetText(), String(kNames[p]));
        const int nLabelCentre = pLabel->GetRect().top + pLabel->GetHeight() / 2;
        // Odd positions have the label 22 above the row, even ones 22 below it. The tolerance of 1
        // takes up the rounding when a label's height is halved.
        EXPECT_NEAR(nLabelCentre, p % 2 ? 150 - 22 : 150 + 22, 1);
    }
    // The tab order is the display order at opening, between Close and Reset.
    Close();
    // With the order reversed, position p shows module 6 - p, so a tab order that still followed
    // the module numbers would fail the name check below. The nine stops are Close, seven boxes
    // and Reset.
    m_pGlobal->SetFilterGraphIndices({6, 5, 4, 3, 2, 1, 0});
    Open();
    const std::vector<UI::Window*>& tabs = m_pFrame->GetTabOrder();
    ASSERT_EQ(tabs.size(), 9u);
    EXPECT_EQ(tabs.front(), m_pDialog->GetCloseButton());
    EXPECT_EQ(tabs.back(), m_pDialog->GetResetButton());
    for (unsigned p = 0; p < 7; ++p)
        EXPECT_EQ(tabs[p + 1]->GetName(), String("Signal Flow Graph %1 Box").Arg(kNames[6 - p]));
    // Module 7 is one past the last: it gets an empty name and counts as not enabled, whereas 6 is
    // still valid.
    EXPECT_EQ(FilterGraph::GetModuleName(7), String());
    EXPECT_FALSE(FilterGraph::IsModuleEnabled(1, m_pPlugin.get(), 7));
    EXPECT_TRUE(FilterGraph::IsModuleEnabled(1, m_pPlugin.get(), 6));
}

TEST_F(FilterGraphDialogTest, MultibandBoxGrowsWithItsBandsAndStaysCentredOnTheRow)
{
    SetBool(*m_pSet->GetDynamics(), "Enable Multiband", false);
    Open();
    // The pointer is taken before the bands change and checked afterwards, so the existing box has
    // to resize itself. In the default order position 4 holds module 4.
    UI::MidSideBox* pDynamics = m_pDialog->GetEntryBox(4);
    EXPECT_EQ(pDynamics->GetHeight(), 24);
    // The band count is set while multiband is still off; the box has to pick up all three bands
    // at the switch that follows.
    m_pSet->GetDynamicsCrossover()->GetEnumController(String("Number of Bands"))->SetValue(3u);
    SetBool(*m_pSet->GetDynamics(), "Enable Multiband", true);
    EXPECT_EQ(pDynamics->GetBandCount(), 3u);
    // Three bands of 24 make 72, and 150 - 36 puts the top at 114, so the box grows equally up and
    // down and its columns stay as they were.
    EXPECT_EQ(pDynamics->GetRect(), UI::Rect(306, 329, 114, 185));
    // Dragged far down, it stops 35 above the bottom edge: 300 - 72 - 35.
    const UI::Point press(318, 150);
    m_pDialog->LeftDown(press, 0);
    m_pDialog->Move(UI::Point(318, 1000), 1);
    EXPECT_EQ(pDynamics->GetRect().top, 193);
    // The opposite corner: the same margin of 35 holds at the top, while the left edge stops at
    // 12. Both are checked before the release, as the limits apply during the drag.
    m_pDialog->Move(UI::Point(-1000, -1000), 1);
    EXPECT_EQ(pDynamics->GetRect().top, 35);
    EXPECT_EQ(pDynamics->GetRect().left, 12);
    m_pDialog->LeftUp(press, 0);
}

TEST_F(FilterGraphDialogTest, ModuleSwitchesReachTheBoxesWhileTheDialogIsHidden)
{
    struct Case {
        const char* pName;
        DSP::Element* pElement;
        const char* pParam;
        unsigned uModule;
    };
    const Case cases[] = {
        {"delay", m_pSet->GetDelay().get(), "Bypass", 5},
        {"box modeler", m_pSet->GetBoxModeler().get(), "Bypass", 3},
        {"filter 2", m_pSet->GetSecondaryFilter().get(), "Bypass", 2},
        {"distortion", m_pSet->GetDistortion().get(), "Module Bypass", 1},
    };
    // One opening and closing first, so that the switches below act on a dialog that has been
    // shown and is now hidden.
    Open();
    Close();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pName);
        // GetEntryBox takes a position, not a module; the module number serves here because the
        // default order is in force and the two are equal.
        UI::MidSideBox* pBox = m_pDialog->GetEntryBox(c.uModule);
        // Off first, then on, so the second call is a real change whatever the bypass was at the
        // start.
        SetBool(*c.pElement, c.pParam, false);
        EXPECT_TRUE(pBox->IsActive());
        SetBool(*c.pElement, c.pParam, true);
        EXPECT_FALSE(pBox->IsActive());
    }
    // The distortion's bands follow its own switch and crossover.
    m_pSet->GetDistortionCrossover()->GetEnumController(String("Number of Bands"))->SetValue(2u);
    SetBool(*m_pSet->GetDistortion(), "Enable Multiband", true);
    // Two bands of 24 give 48, and switching multiband off returns to 24 although the crossover
    // still holds two bands.
    EXPECT_EQ(m_pDialog->GetEntryBox(1)->GetHeight(), 48);
    SetBool(*m_pSet->GetDistortion(), "Enable Multiband", false);
    EXPECT_EQ(m_pDialog->GetEntryBox(1)->GetHeight(), 24);
}

TEST_F(FilterGraphDialogTest, DraggingReordersAndSwitchesParallelFiltering)
{
    const Order kDefault = {0, 1, 2, 3, 4, 5, 6};
    // Modules 0 and 2 are the two filters. Here they are neighbours at positions 2 and 3, where
    // they can run in parallel.
    const Order kPairInMiddle = {1, 3, 0, 2, 4, 5, 6};
    // Offsets are counted in slots of 68: 67 falls one short of the neighbour's centre, 204 is
    // three slots, -136 two back. A parallel pair shares the column midway between its slots,
    // hence 102, one and a half slots, to pass or leave it. Filters becoming neighbours is not
    // enough to make them parallel: moving module 1 from between them along the row leaves the
    // switch off, while dragging filter 1 over module 1 and 60 off the row turns it on.
    const struct {
        const char* pName;
        Order start;
        bool bParallel;
        unsigned uPosition;
        int dx, dy;
        Order expected;
        bool bParallelAfter;
    } cases[] = {
        {"short of the neighbour's centre snaps back", kDefault, false, 1, 67, 0, kDefault, false},
        {"reaching the neighbour's centre", kDefault, false, 1, 68, 0, {0, 2, 1, 3, 4, 5, 6}, false},
        {"one fast move past three", kDefault, false, 1, 204, 0, {0, 2, 3, 4, 1, 5, 6}, false},
        {"leftwards past two", kDefault, false, 5, -136, 0, {0, 1, 2, 5, 3, 4, 6}, false},
        {"past the parallel pair as one", kPairInMiddle, true, 4, -102, 0, {1, 3, 4, 0, 2, 5, 6}, true},
        {"a filter across its partner swaps", kPairInMiddle, true, 2, 30, 0, {1, 3, 2, 0, 4, 5, 6}, true},
        {"a filter leaving its partner", kPairInMiddle, true, 3, 102, 0, {1, 3, 0, 4, 2, 5, 6}, false},
        {"off the row without crossing", kDefault, false, 0, 0, -60, kDefault, false},
        {"off the row and across", kDefault, false, 0, 68, -60, {1, 0, 2, 3, 4, 5, 6}, true},
    };
    Open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pName);
        // The dialog stays open through all cases, so each one first restores both the switch and
        // the order that the previous drag may have changed.
        Controller::SetInEditBracket<bool>(Parallel(), c.bParallel);
        m_pGlobal->SetFilterGraphIndices(c.start);
        // Also shows that the open dialog follows an order set from outside; the positions used by
        // the drag would be meaningless otherwise.
        ASSERT_EQ(DisplayedOrder(), c.start);
        Drag(c.uPosition, c.dx, c.dy);
        EXPECT_EQ(DisplayedOrder(), c.expected);
        EXPECT_EQ(GlobalOrder(), c.expected);
        EXPECT_EQ(Parallel().GetValue(), c.bParallelAfter);
        // Released, every box is back in its slot.
        for (unsigned p = 0; p < 7; ++p) {
            const UI::MidSideBox* pBox = m_pDialog->GetEntryBox(p);
            // The row is asked of the dialog and not taken as 150, because the slots of a parallel
            // pair lie above and below it.
            const UI::Point centre = m_pDialog->GetSlotCentre(p);
            EXPECT_EQ(pBox->GetRect().top + pBox->GetHeight() / 2, centre.y) << p;
        }
    }
}

TEST_F(FilterGraphDialogTest, ArrowKeysMoveTheFocusedBoxAndPassTheFilterPair)
{
    const Order kDefault = {0, 1, 2, 3, 4, 5, 6};
    const Order kPairInMiddle = {1, 3, 0, 2, 4, 5, 6};
    // Key 37 moves left and 39 right. A single press takes a module past both filters of a
    // parallel pair: module 3 at position 1 of {1, 3, 0, 2, ...} lands at position 3. A filter
    // that steps out of the pair turns parallel filtering off.
    const struct {
        const char* pName;
        Order start;
        bool bParallel;
        unsigned uPosition;
        int nKey;
        Order expected;
        bool bParallelAfter;
    } cases[] = {
        {"left at the first position", kDefault, false, 0, 37, kDefault, false},
        {"right at the last position", kDefault, false, 6, 39, kDefault, false},
        {"right", kDefault, false, 3, 39, {0, 1, 2, 4, 3, 5, 6}, false},
        {"left", kDefault, false, 3, 37, {0, 1, 3, 2, 4, 5, 6}, false},
        {"right past the pair", kPairInMiddle, true, 1, 39, {1, 0, 2, 3, 4, 5, 6}, true},
        {"left past the pair", kPairInMiddle, true, 4, 37, {1, 3, 4, 0, 2, 5, 6}, true},
        {"a filter leaving the pair", kPairInMiddle, true, 2, 37, {1, 0, 3, 2, 4, 5, 6}, false},
    };
    Open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pName);
        Controller::SetInEditBracket<bool>(Parallel(), c.bParallel);
        m_pGlobal->SetFilterGraphIndices(c.start);
        // The focus is set after the order, since the box found at a position depends on it.
        m_pFrame->SetFocus(m_pDialog->GetEntryBox(c.uPosition));
        ASSERT_EQ(m_pFrame->GetFocus(), m_pDialog->GetEntryBox(c.uPosition));
        // The key counts as handled even at either end, where the order stays as it is.
        EXPECT_TRUE(m_pDialog->KeyDown(c.nKey, 0, false));
        EXPECT_EQ(GlobalOrder(), c.expected);
        EXPECT_EQ(Parallel().GetValue(), c.bParallelAfter);
    }
    // Without a focused box the arrows are left to others.
    m_pFrame->SetFocus(nullptr);
    EXPECT_FALSE(m_pDialog->KeyDown(39, 0, false));
    m_pFrame->SetFocus(m_pDialog->GetEntryBox(0));
    // With a box focused, a key other than left or right is still not taken.
    EXPECT_FALSE(m_pDialog->KeyDown(40, 0, false));
}

TEST_F(FilterGraphDialogTest, OnlyAChangedOrderAddsOneUndoStepAndReachesProcessing)
{
    const Order kMoved = {0, 2, 1, 3, 4, 5, 6};
    // Each drag is a position and a horizontal offset, applied in turn. What counts is the order
    // at closing against the one at opening: two moves that cancel out, or a reset back to the
    // opening order, add nothing, two lasting moves add one step, and the parallel switch alone
    // adds none.
    const struct {
        const char* pName;
        Order opening;
        std::vector<std::pair<unsigned, int>> drags;
        bool bToggleParallel;
        bool bReset;
        unsigned uSteps;
        Order final;
    } cases[] = {
        {"opened and closed", {0, 1, 2, 3, 4, 5, 6}, {}, false, false, 0, {0, 1, 2, 3, 4, 5, 6}},
        {"parallel switched only", {0, 1, 2, 3, 4, 5, 6}, {}, true, false, 0, {0, 1, 2, 3, 4, 5, 6}},
        {"moved and moved back", {0, 1, 2, 3, 4, 5, 6}, {{1, 68}, {2, -68}}, false, false, 0, {0, 1, 2, 3, 4, 5, 6}},
        {"moved twice", {0, 1, 2, 3, 4, 5, 6}, {{1, 68}, {5, 68}}, false, false, 1, {0, 2, 1, 3, 4, 6, 5}},
        {"reset after changes", {0, 1, 2, 3, 4, 5, 6}, {{1, 68}}, false, true, 0, {0, 1, 2, 3, 4, 5, 6}},
        {"reset from another order", kMoved, {}, false, true, 1, {0, 1, 2, 3, 4, 5, 6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pName);
        m_pGlobal->SetFilterGraphIndices(c.opening);
        // Taken after the opening order is set and before the dialog opens, so the setup is left
        // out and steps added while opening would be noticed.
        const unsigned uBefore = CountSteps("Signal Flow Graph Change");
        const size_t uEntriesBefore = m_pHistory->GetModel().entries.size();
        Open();
        for (const auto& drag : c.drags)
            Drag(drag.first, drag.second, 0);
        if (c.bToggleParallel)
            Controller::SetInEditBracket<bool>(Parallel(), !Parallel().GetValue());
        if (c.bReset)
            m_pDialog->GetResetButton()->m_sigClicked();
        Close();
        EXPECT_EQ(CountSteps("Signal Flow Graph Change") - uBefore, c.uSteps);
        // The total is compared too, so a step recorded under another description does not slip
        // through.
        EXPECT_EQ(m_pHistory->GetModel().entries.size() - uEntriesBefore, c.uSteps);
        EXPECT_EQ(GlobalOrder(), c.final);
        // A block of 64 silent samples on two channels is processed before the running order is
        // read, so that the order is checked as the processing side holds it after a block.
        std::vector<std::vector<float>> audio(2, std::vector<float>(64, 0.0f));
        float* channels[2] = {audio[0].data(), audio[1].data()};
        m_pPlugin->onProcessInPlace(64, channels, nullptr, false, false, 0, nullptr, nullptr);
        Order running(7, 99);
        m_pGlobal->GetProcessingFilterGraphIndices(running);
        EXPECT_EQ(running, c.final);
        // The following cases start from parallel filtering off and do not set it themselves.
        if (c.bToggleParallel)
            Controller::SetInEditBracket<bool>(Parallel(), false);
    }
}

TEST_F(FilterGraphDialogTest, ASilentParallelBranchIsDashed)
{
    // "Scrall" first, the filters in parallel at 1 (up) and 2 (down): the
    // split runs from (57, 150) across to x 96, up to the upper filter's
    // anchor row 121, and on to its left edge at 136.
    const struct {
        const char* pName;
        bool bPrimaryBypassed, bSecondaryBypassed;
        bool bDashed;
    } cases[] = {
        {"filter 1 silent", true, false, true},
        {"both bypassed", true, true, false},
        {"none bypassed", false, false, false},
    };
    Open();
    m_pDialog->SetColor(0xFFFFFFFFu);
    Controller::SetInEditBracket<bool>(Parallel(), true);
    m_pGlobal->SetFilterGraphIndices({1, 0, 2, 3, 4, 5, 6});
    // The upper filter sits midway between slots 1 and 2: (114 + 182) / 2 - 12 = 136. Its top at
    // 109 puts its centre on row 121, the row sampled below.
    ASSERT_EQ(m_pDialog->GetEntryBox(1)->GetRect().left, 136);
    ASSERT_EQ(m_pDialog->GetEntryBox(1)->GetRect().top, 109);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pName);
        SetBool(*m_pSet->GetPrimaryFilter(), "Bypass", c.bPrimaryBypassed);
        SetBool(*m_pSet->GetSecondaryFilter(), "Bypass", c.bSecondaryBypassed);
        // A fresh context for each case, so no pixels of the previous picture remain.
        UI::MemoryDrawContext dc("Graph");
        dc.Resize(UI::Point(500, 300));
        m_pDialog->Paint(dc);
        UI::DIBits::Ptr pBits = dc.GetBitsCopy();
        // The green byte of a 32-bit pixel is bits 8 to 15; the stride is used as a count of
        // pixels, not bytes.
        auto green = [&](int x, int y) { return int((pBits->m_pBits[size_t(y) * size_t(pBits->m_nStride) + x] >> 8) & 0xFF); };
        unsigned uDark = 0, uLit = 0;
        // These 32 columns lie between the turn at 96 and the box at 136, clear of both. A solid
        // line lights all 32, a dashed one leaves more than 8 dark, and a missing line fails the
        // check on lit pixels.
        for (int x = 100; x < 132; ++x)
            (green(x, 121) > 128 ? uLit : uDark)++;
        EXPECT_GT(uLit, 10u);
        if (c.bDashed)
            EXPECT_GT(uDark, 8u);
        else
            EXPECT_EQ(uDark, 0u);
    }
}

} // namespace
