// The list box: selection by the mouse and the keys, insertion, multiple
// selection, dimming, the row wheel, and what a row draws.

#include "ui/core/ScrollView.h"
#include "ui/core/UITestSupport.h"
#include "ui/graphics/DIBits.h"
#include "ui/graphics/DrawContext.h"
#include "ui/lists/ListBox.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace UI;

// Bits of the flags argument of the mouse calls. They can be joined, as the wheel test does with
// Control and Shift.
constexpr unsigned kShift = 0x10;
constexpr unsigned kCommand = 0x20;
constexpr unsigned kControl = 0x08;

// A list with no colours given, so its rows draw and report their default ones until a test sets
// others.
class TestList : public ListBox {
public:
    TestList(Frame* pFrame, Window* pParent)
        : ListBox(pFrame, pParent, "List", checked_value<uint32_t>(), checked_value<uint32_t>(),
                  checked_value<uint32_t>(), checked_value<uint32_t>(), nullptr, nullptr, checked_value<uint32_t>(),
                  checked_value<uint32_t>())
    {
    }
    // Goes straight to the plain window's painting and skips the list box's own. The pixel test
    // paints a row by itself and does not come through here.
    void Paint(DrawContext& dc) override { Window::Paint(dc); }
};

class ListBoxTest : public UITest::FrameTest {
protected:
    ListBoxTest()
    {
        m_pList = new TestList(&GetFrame(), nullptr);
        // Each signal is stored as it arrives, so tests can check that nothing was signalled as
        // well as what was.
        m_pList->m_sigSelectionChanged.connect(
            [this](const checked_value<unsigned>& selection) { m_vChanges.push_back(selection); });
    }
    void Fill(unsigned n)
    {
        for (unsigned u = 0; u < n; ++u)
            m_pList->AddItem(String("Row %1").Arg(u));
    }
    // The point in the middle of a row, in the list's coordinates.
    Point RowPoint(unsigned uRow) const { return Point(20, int(uRow) * 18 + 9); }
    // Walks the rows from the top, so the result is in ascending order whatever the order of the
    // clicks.
    std::vector<unsigned> Selected() const
    {
        std::vector<unsigned> v;
        for (unsigned u = 0; u < m_pList->GetItemCount(); ++u)
            if (m_pList->IsItemSelected(u))
                v.push_back(u);
        return v;
    }

    TestList* m_pList;
    std::vector<checked_value<unsigned>> m_vChanges;
};

TEST_F(ListBoxTest, KeysStepPageAndStopAtTheEnds)
{
    m_pList->SetRect(0, 0, 200, 100);
    Fill(10);
    // End without a selection selects row 0 and reports it.
    EXPECT_TRUE(m_pList->KeyDown(35, 0, false));
    EXPECT_EQ(checked_value<unsigned>(0u), m_pList->GetSelection());
    ASSERT_EQ(1u, m_vChanges.size());
    // 100 / 18 rows per page.
    m_pList->KeyDown(34, 0, false);
    // 100 / 18 gives 5 whole rows, so a page leads from row 0 to row 5.
    EXPECT_EQ(checked_value<unsigned>(5u), m_pList->GetSelection());
    m_pList->KeyDown(35, 0, false);
    EXPECT_EQ(checked_value<unsigned>(9u), m_pList->GetSelection());
    // Emptied so that the check below sees only the next key: a step down from the last row
    // changes nothing and must not signal.
    m_vChanges.clear();
    m_pList->KeyDown(40, 0, false);
    EXPECT_EQ(checked_value<unsigned>(9u), m_pList->GetSelection());
    EXPECT_TRUE(m_vChanges.empty());
    m_pList->KeyDown(36, 0, false);
    EXPECT_EQ(checked_value<unsigned>(0u), m_pList->GetSelection());
    // A key the list has no use for returns false, which tells the caller that it was not handled.
    EXPECT_FALSE(m_pList->KeyDown(65, 0, false));
    // The selected row is in view after Page Down.
    m_pList->KeyDown(34, 0, false);
    // Row 5 covers y 90 to 107 in a list 100 high, so it shows in full only if the list has
    // scrolled.
    EXPECT_TRUE(m_pList->GetRow(5)->IsVisible());
}

TEST_F(ListBoxTest, InsertingAboveTheSelectionKeepsItOnItsRow)
{
    Fill(5);
    m_pList->SelectItem(2, false);
    // The new row 0 pushes the selected row from 2 to 3. The selection moves along with its row,
    // and since the user chose nothing new, no signal is sent.
    m_pList->AddItem("New", checked_value<unsigned>(0u));
    EXPECT_EQ(checked_value<unsigned>(3u), m_pList->GetSelection());
    EXPECT_EQ(String("Row 2"), m_pList->GetItemText(3));
    EXPECT_TRUE(m_vChanges.empty());
    // A position past the end appends: with six rows in the list, 99 becomes index 6.
    m_pList->AddItem("Last", checked_value<unsigned>(99u));
    EXPECT_EQ(String("Last"), m_pList->GetItemText(6));
    // The scroll view keeps its windows in row order, so a row inserted at the top must come first
    // there too.
    EXPECT_EQ(m_pList->GetRow(0), m_pList->GetScrollView()->GetContentWindow(0));
    EXPECT_EQ(checked_value<unsigned>(6u), m_pList->FindItem("Last"));
    // The search minds case; a miss is an invalid value, not an index.
    EXPECT_FALSE(m_pList->FindItem("last").m_bValid);
    m_pList->Clear();
    EXPECT_EQ(0u, m_pList->GetItemCount());
    EXPECT_EQ(0u, m_pList->GetScrollView()->GetContentCount());
    EXPECT_FALSE(m_pList->GetSelection().m_bValid);
}

// Setting all rows at once, with its one layout, leaves the list as clearing
// and adding them one by one does: rows, places, what is shown, the bar.
TEST_F(ListBoxTest, SetItemsLaysTheRowsOutAsAddingThemDoes)
{
    TestList* pAdded = new TestList(&GetFrame(), nullptr);
    // Three rows take 54 of the 100 pixels and need no scrolling, twelve take 216 and do, and zero
    // empties a list that was full.
    for (unsigned n : {3u, 12u, 0u}) {
        SCOPED_TRACE(n);
        std::vector<String> vTexts;
        for (unsigned u = 0; u < n; ++u)
            vTexts.push_back(String("Row %1").Arg(u));
        for (TestList* pList : {m_pList, pAdded})
            pList->SetRect(0, 0, 200, 100);
        // From the second round on this selects a real row, so the check after SetItems shows that
        // replacing the rows drops the selection.
        m_pList->SelectItem(0, false);
        m_pList->SetItems(vTexts);
        pAdded->Clear();
        for (const String& text : vTexts)
            pAdded->AddItem(text);
        EXPECT_FALSE(m_pList->GetSelection().m_bValid);
        ASSERT_EQ(m_pList->GetItemCount(), n);
        ASSERT_EQ(m_pList->GetScrollView()->GetContentCount(), n);
        EXPECT_EQ(m_pList->GetScrollView()->GetContentSize(), pAdded->GetScrollView()->GetContentSize());
        for (unsigned u = 0; u < n; ++u) {
            EXPECT_EQ(m_pList->GetItemText(u), vTexts[u]);
            EXPECT_EQ(m_pList->GetRow(u)->GetRect(), pAdded->GetRow(u)->GetRect()) << u;
            EXPECT_EQ(m_pList->GetRow(u)->IsVisible(), pAdded->GetRow(u)->IsVisible()) << u;
        }
        // The last row is chosen in both lists so that their scroll positions can be compared. For
        // an empty list n - 1 would wrap to a huge index, hence the 0.
        m_pList->SelectItem(n == 0 ? 0 : n - 1, true);
        pAdded->SelectItem(n == 0 ? 0 : n - 1, true);
        EXPECT_EQ(m_pList->GetScrollView()->GetScrollPos(), pAdded->GetScrollView()->GetScrollPos());
    }
}

TEST_F(ListBoxTest, MultipleSelectionTogglesAndExtendsRanges)
{
    Fill(5);
    m_pList->m_bMultiSelect = true;
    m_pList->LeftDown(RowPoint(1), 0);
    // The plain click on row 1 set the anchor, and Shift selects everything from there to row 3.
    // The clicked row becomes the current selection.
    m_pList->LeftDown(RowPoint(3), kShift);
    EXPECT_EQ((std::vector<unsigned>{1, 2, 3}), Selected());
    EXPECT_EQ(checked_value<unsigned>(3u), m_pList->GetSelection());
    // Command flips only row 2, here off, and leaves 1 and 3 alone. The anchor moves to the
    // clicked row even though that row is no longer selected.
    m_pList->LeftDown(RowPoint(2), kCommand);
    EXPECT_EQ((std::vector<unsigned>{1, 3}), Selected());
    EXPECT_EQ(2u, m_pList->GetAnchor());
    m_pList->LeftDown(RowPoint(0), 0);
    EXPECT_EQ((std::vector<unsigned>{0}), Selected());
    // Four clicks, four signals: a range or a toggle counts as one change however many rows it
    // touches.
    EXPECT_EQ(4u, m_vChanges.size());
    // A double click with Command toggles as a Command-click.
    int nActivated = 0;
    m_pList->m_sigItemActivated.connect([&](unsigned) { ++nActivated; });
    // Adds row 4 to the selection without activating it; only the plain double click further down
    // activates.
    m_pList->LeftDblClk(RowPoint(4), kCommand);
    EXPECT_EQ(0, nActivated);
    EXPECT_EQ((std::vector<unsigned>{0, 4}), Selected());
    m_pList->LeftDblClk(RowPoint(4), 0);
    EXPECT_EQ(1, nActivated);
}

TEST_F(ListBoxTest, ClicksSelectReselectAndSignal)
{
    Fill(3);
    EXPECT_TRUE(m_pList->LeftDown(RowPoint(1), 0));
    EXPECT_EQ(checked_value<unsigned>(1u), m_pList->GetSelection());
    // A click on the row already selected is silent until m_bReselectNotifies is set; then the
    // same click signals again.
    m_pList->LeftDown(RowPoint(1), 0);
    EXPECT_EQ(1u, m_vChanges.size());
    m_pList->m_bReselectNotifies = true;
    m_pList->LeftDown(RowPoint(1), 0);
    EXPECT_EQ(2u, m_vChanges.size());

    int nShift = 0;
    m_pList->m_bShiftClickSignal = true;
    m_pList->m_sigShiftClicked.connect([&] { ++nShift; });
    // With the flag set, a Shift click sends its own signal in place of selecting, so row 1 stays
    // selected.
    m_pList->LeftDown(RowPoint(2), kShift);
    EXPECT_EQ(1, nShift);
    EXPECT_EQ(checked_value<unsigned>(1u), m_pList->GetSelection());

    // Three rows end at index 2, so 3 is out of range and leaves the selection as it was.
    m_pList->ClickItem(3);
    EXPECT_EQ(checked_value<unsigned>(1u), m_pList->GetSelection());
    m_pList->ClickItem(0);
    EXPECT_EQ(checked_value<unsigned>(0u), m_pList->GetSelection());
    m_pList->Clear();
    EXPECT_FALSE(m_pList->LeftDown(RowPoint(0), 0));
}

TEST_F(ListBoxTest, DimmingAndTheRowWheel)
{
    Fill(5);
    m_pList->SetDimItemsAfterSelection(true);
    m_pList->SelectItem(2, false);
    // Only the rows below the selected one are dimmed: 3 and 4 get 125, while 0 to 2 stay at 255.
    for (unsigned u = 0; u < 5; ++u)
        EXPECT_EQ(u > 2 ? 125 : 255, m_pList->GetRow(u)->GetOpacity()) << u;

    std::vector<std::pair<unsigned, float>> vWheel;
    m_pList->m_sigRowWheel.connect([&](unsigned u, float f) { vWheel.push_back({u, f}); });
    // The row wheel is off by default, so even the right modifiers are not handled.
    EXPECT_FALSE(m_pList->Wheel(RowPoint(0), 240, kControl | kShift));
    m_pList->SetRowWheelEnabled(true);
    // The scroll view must leave Control and Shift wheel turns alone, or it would scroll on the
    // turns meant for a row.
    EXPECT_TRUE(m_pList->GetScrollView()->m_bIgnoreControlShiftWheel);
    EXPECT_FALSE(m_pList->Wheel(RowPoint(0), 240, kShift));
    EXPECT_TRUE(m_pList->Wheel(RowPoint(0), 240, kControl | kShift));
    ASSERT_EQ(1u, vWheel.size());
    EXPECT_EQ(0u, vWheel[0].first);
    // A turn of 240 reaches the handler as 2.0, one unit for each 120.
    EXPECT_FLOAT_EQ(2.0f, vWheel[0].second);
}

TEST_F(ListBoxTest, RowTextsAndColours)
{
    Fill(2);
    ListBoxItem* pRow = m_pList->GetRow(0);
    struct Case {
        checked_value<uint32_t> swatch;
        checked_value<int> number;
        const char* pExpected;
    };
    // The alpha is shown only for a swatch that is not opaque: 0x80 reads as 128 and 0xff adds
    // nothing. The number comes before it. All cases use the same row, so an invalid value must
    // also clear what the case before had set.
    const Case cases[] = {
        {checked_value<uint32_t>(0x80112233u), checked_value<int>(), "Row 0 [Alpha: 128]"},
        {checked_value<uint32_t>(0x80112233u), checked_value<int>(7), "Row 0: 7 [Alpha: 128]"},
        {checked_value<uint32_t>(0xff112233u), checked_value<int>(), "Row 0"},
        {checked_value<uint32_t>(), checked_value<int>(-3), "Row 0: -3"},
    };
    for (const Case& c : cases) {
        m_pList->SetItemSwatchColor(0, c.swatch);
        m_pList->SetItemNumber(0, c.number);
        EXPECT_EQ(String(c.pExpected), pRow->GetDisplayText());
    }

    EXPECT_EQ(0xffbcbcbcu, pRow->GetTextColor());
    m_pList->SetColors(checked_value<uint32_t>(), checked_value<uint32_t>(), checked_value<uint32_t>(),
                       checked_value<uint32_t>(0xff0000ffu), checked_value<uint32_t>(), checked_value<uint32_t>());
    m_pList->SelectItem(0, false);
    EXPECT_EQ(0xff262626u, pRow->GetTextColor());
    m_pList->SetColors(checked_value<uint32_t>(), checked_value<uint32_t>(), checked_value<uint32_t>(),
                       checked_value<uint32_t>(), checked_value<uint32_t>(), checked_value<uint32_t>(0xff00ff00u));
    // Row 0 is still selected here, so the highlight's text colour has to win over that of the
    // selection.
    m_pList->SetItemHighlighted(0, true);
    EXPECT_EQ(0xff00ff00u, pRow->GetTextColor());

    m_pList->SetItemText(1, "Renamed");
    EXPECT_EQ(String("Renamed"), m_pList->GetRow(1)->GetToolTip());
    // With two rows, indexes past the end give an empty text and a null item.
    EXPECT_EQ(String(), m_pList->GetItemText(5));
    EXPECT_EQ(nullptr, m_pList->GetItem(2));
}

TEST_F(ListBoxTest, RowPixels)
{
    Fill(1);
    ListBoxItem* pRow = m_pList->GetRow(0);
    pRow->SetInset(2);
    const int W = pRow->GetWidth();
    // Every call paints into a new, cleared context, so nothing of an earlier state remains. The
    // bits are copied because the context ends with the call.
    auto Paint = [&]() {
        MemoryDrawContext dc("Row");
        dc.Resize(Point(W, 18));
        dc.Clear();
        pRow->Paint(dc);
        return dc.GetBitsCopy();
    };
    // The stride counts pixels, not bytes, since it indexes 32-bit values directly.
    auto At = [](const DIBits& bits, int x, int y) { return bits.m_pBits[size_t(y) * size_t(bits.m_nStride) + x]; };
    // Plain: no background.
    DIBits::Ptr pBits = Paint();
    EXPECT_EQ(0u, At(*pBits, W - 3, 5) & 0x00ffffffu);
    // Selected without a colour: white at alpha 148 inside the inset.
    m_pList->SelectItem(0, false);
    pBits = Paint();
    const uint32_t uFill = At(*pBits, W - 3, 5);
    // White at alpha 148 over cleared black gives 148 in each channel; the tolerance of 1 allows
    // for rounding. With an inset of 2, column W - 3 is the last one filled, and x 1 and y 1 stay
    // empty.
    EXPECT_NEAR(148, int((uFill >> 16) & 0xff), 1);
    EXPECT_EQ(0u, At(*pBits, 1, 5) & 0x00ffffffu);
    EXPECT_EQ(0u, At(*pBits, W - 3, 1) & 0x00ffffffu);
    // A swatch: black outline from x 4 to 23, the colour inside.
    m_pList->SetItemSwatchColor(0, checked_value<uint32_t>(0xff00ff00u));
    // The selection is taken off again so that its white fill does not mix with the swatch's
    // pixels.
    m_pList->SetItemSelected(0, false);
    pBits = Paint();
    EXPECT_EQ(0xff000000u, At(*pBits, 4, 8) | 0xff000000u);
    EXPECT_EQ(0x0000ff00u, At(*pBits, 10, 8) & 0x00ffffffu);
    EXPECT_EQ(0u, At(*pBits, 24, 8) & 0x00ffffffu);
}

} // namespace
