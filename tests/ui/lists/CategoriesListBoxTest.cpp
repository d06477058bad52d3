// The two-level categories chooser: its header layout, the choice signals,
// the sideways slide between the levels and its colours.

#include "ui/lists/CategoriesListBox.h"

#include "support/ResourceOverrideFolder.h"
#include "ui/core/Box.h"
#include "ui/core/ScrollView.h"
#include "ui/core/Text.h"
#include "ui/core/UITestSupport.h"
#include "ui/core/WindowAnimator.h"
#include "ui/graphics/DrawContext.h"
#include "ui/graphics/Font.h"
#include "ui/graphics/FontLookup.h"
#include "ui/lists/ListBoxItem.h"
#include "ui/widgets/PushButton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using UI::CategoriesListBox;
using UI::Point;
using UI::Rect;

// Passed as the second argument of LeftDown, where it makes a press count as a shift click.
constexpr unsigned kShift = 0x10;

// The generated images are shared by all the tests, while the clock, the font and the signal logs
// are made anew for each one. Time stands still unless a test calls Step, so a slide can be
// checked at an exact moment.
class CategoriesListBoxTest : public UITest::FrameTest {
protected:
    static void SetUpTestSuite()
    {
        // This function can't stop a test by itself, so the generator's result is kept in
        // s_bImages and SetUp looks at it before each test.
        s_pResources = new ResourceOverrideFolder("scrall-categories-images");
        s_bImages = s_pResources->RunImageGenerator(SCRALL_IMAGEGEN);
    }

    static void TearDownTestSuite()
    {
        delete s_pResources;
        // Set back to null so that no dangling pointer is left behind; a repeated run of the suite
        // allocates a new folder in SetUpTestSuite.
        s_pResources = nullptr;
    }

    CategoriesListBoxTest() : m_clock(1000)
    {
        // The lookup gets its name table and folder before the Font below is made, so that both
        // are in place when the face name has to be found.
        UI::FontLookup::SetNameTable(UI::FontLookup::GetDefaultNameTable());
        UI::FontLookup::SetFontFolder(FolderPath(String(SCRALL_BUNDLE_FONTS)));
        UI::FontDescription description;
        description.m_faceName = "Arial";
        description.m_fPointSize = 11.0f;
        description.m_uAntialias = 1;
        description.m_uSmoothing = 1;
        m_canvas.SetFont(0, std::make_shared<UI::Font>(&m_canvas, description));
    }

    // A fatal failure in SetUp makes GoogleTest skip the test body, so without the images each
    // test fails here and not later at some size or pixel.
    void SetUp() override { ASSERT_TRUE(s_bImages); }

    // Builds a box and connects its three signals to the fixture's logs. The logs belong to the
    // fixture, not to a box: with two boxes in one test their signals end up in the same vectors.
    // Signals sent during construction would not be seen, as the connections come after it.
    CategoriesListBox* Make(UI::Window* pAccessory = nullptr)
    {
        auto* pBox = new CategoriesListBox(&GetFrame(), nullptr, "Models", checked_value<unsigned>(0u), pAccessory);
        pBox->m_sigCategoryChosen.connect([this](unsigned u) { m_vCategories.push_back(u); });
        pBox->m_sigItemChosen.connect([this](unsigned u) { m_vItems.push_back(u); });
        pBox->m_sigShiftClicked.connect([this] { ++m_nShiftClicks; });
        return pBox;
    }

    // The header's height plus its gap: where the lists start.
    static int ListTop(CategoriesListBox& box) { return box.GetHeaderRect().bottom + 2; }

    void Step(uint32_t uMilliseconds)
    {
        // The clock moves before the tick, so that the tick works with the new time. One Step is a
        // single tick, however long: Step(166) goes to the end of a slide without any frame
        // between.
        m_clock.Advance(uMilliseconds);
        GetFrame().GetAnimator().Tick();
    }

    // A bright pixel in the row's last 16 columns.
    static bool HasArrow(UI::ListBoxItem& row)
    {
        UI::MemoryDrawContext dc("Row");
        dc.Resize(Point(row.GetWidth(), row.GetHeight()));
        // Cleared before painting, so that a bright pixel found below can only come from the row.
        dc.Clear();
        row.Paint(dc);
        const UI::DIBits::Ptr pBits = dc.GetBitsCopy();
        // Rows of the bitmap are m_nStride pixels apart, which need not equal the width. In a
        // bitmap 200 wide the columns 184 to 199 are searched, and only the lowest byte of a pixel
        // is compared. Bright text reaching into these columns would count as an arrow too, so row
        // texts must end before them.
        for (int y = 0; y < pBits->m_nHeight; ++y)
            for (int x = pBits->m_nWidth - 16; x < pBits->m_nWidth; ++x)
                if ((pBits->m_pBits[size_t(y) * size_t(pBits->m_nStride) + size_t(x)] & 0xFFu) > 0x80u)
                    return true;
        return false;
    }

    // Static because the suite's set-up and tear-down are static and run outside any fixture
    // object.
    static ResourceOverrideFolder* s_pResources;
    static bool s_bImages;
    UITest::ManualClock m_clock;
    // The indices in the order they were signalled, repeats included.
    std::vector<unsigned> m_vCategories;
    std::vector<unsigned> m_vItems;
    int m_nShiftClicks = 0;
};

ResourceOverrideFolder* CategoriesListBoxTest::s_pResources = nullptr;
bool CategoriesListBoxTest::s_bImages = false;

TEST_F(CategoriesListBoxTest, NewBoxShowsTheCategoriesUnderANoneHeader)
{
    CategoriesListBox& box = *Make();
    EXPECT_EQ(200, box.GetWidth());
    EXPECT_EQ(250, box.GetHeight());
    EXPECT_EQ(0, box.GetShownList());
    EXPECT_EQ(String("NONE"), box.GetCategoryTextWindow()->GetText());
    UI::PushButton* pBack = box.GetBackButton();
    EXPECT_FALSE(pBack->IsVisible());
    EXPECT_EQ(20, pBack->GetWidth());
    EXPECT_EQ(16, pBack->GetHeight());

    // The header is as high as its tallest part plus 4.
    const int t = box.GetCategoryTextWindow()->GetHeight();
    // The text's height depends on the font, so it is read and not assumed; a height of zero would
    // make the centring checks below say little.
    ASSERT_GT(t, 0);
    const int g = std::max(16, t);
    // Rect takes left, right, top, bottom, and the ends belong to it: 0 to 199 is 200 wide, and 0
    // to g + 3 is g + 4 high. With a text 14 high, g is 16 and the header 20 high.
    EXPECT_EQ(Rect(0, 199, 0, g + 3), box.GetHeaderRect());
    EXPECT_EQ(Rect(0, 199, 0, g + 3), box.GetBackground()->GetRect());
    EXPECT_EQ(Rect(0, 199, 0, g + 3), box.GetBackgroundFrame()->GetRect());
    EXPECT_TRUE(box.GetBackground()->IsFilled());
    EXPECT_FALSE(box.GetBackgroundFrame()->IsFilled());
    // The button starts 3 pixels from the left and is centred in the header. With g = 16 it has
    // (20 - 16) / 2 = 2 rows above it and covers rows 2 to 17.
    EXPECT_EQ(Rect(3, 22, (g + 4 - 16) / 2, (g + 4 - 16) / 2 + 15), pBack->GetRect());
    // The caption begins 4 pixels after the button's last column, 22, so at 27. Its width of 172
    // is the box's 200 less the button's 20 and 8 for the gaps, which leaves column 199 free.
    EXPECT_EQ(Rect(27, 27 + 172 - 1, (g + 4 - t) / 2, (g + 4 - t) / 2 + t - 1),
              box.GetCategoryTextWindow()->GetRect());

    // The list begins 2 below the header's bottom, g + 3, and ends at 248, one row short of the
    // box's last row, 249.
    EXPECT_EQ(Rect(0, 199, g + 5, 248), box.GetCategoryList()->GetRect());
    EXPECT_TRUE(box.GetCategoryList()->IsVisible());
    // The item list waits hidden one full width to the right, in the same rows, ready to slide in.
    EXPECT_EQ(Rect(200, 399, g + 5, 248), box.GetItemList()->GetRect());
    EXPECT_FALSE(box.GetItemList()->IsVisible());

    for (const char* pName : {"CategoryList", "ItemList", "CategoryBGBox"})
        EXPECT_NE(nullptr, box.FindChild(pName)) << pName;
    // These three are children of the background and not of the box, so their rectangles above are
    // relative to the background, which itself starts at 0, 0.
    for (const char* pName : {"CategoryBGFrame", "CategoryText", "Category BackButton"})
        EXPECT_NE(nullptr, box.GetBackground()->FindChild(pName)) << pName;
    std::vector<UI::Window*> vFocus;
    box.GetFocusWindows(vFocus);
    // The focus order is fixed: the hidden button and the hidden item list are in it as well.
    EXPECT_EQ((std::vector<UI::Window*>{pBack, box.GetCategoryList(), box.GetItemList()}), vFocus);

    // Every box its own animation tag.
    CategoriesListBox& other = *Make();
    // The tags are handed out one after the other, so this holds only while no other box is made
    // between the two.
    EXPECT_EQ(box.GetAnimationTag() + 1, other.GetAnimationTag());
}

TEST_F(CategoriesListBoxTest, AccessoryNarrowsTheCaptionAndStaysTheOwners)
{
    auto* pAccessory = new UI::Window(&GetFrame(), nullptr, "Accessory");
    pAccessory->SetSize(40, 10);
    CategoriesListBox* pBox = Make(pAccessory);
    // The box takes the accessory out of its first place and puts it into the header's background.
    EXPECT_EQ(pBox->GetBackground(), pAccessory->GetParent());
    EXPECT_EQ(27, pBox->GetCategoryTextWindow()->GetRect().left);
    // The accessory costs the caption its own width and 8 more: 172 - 40 - 8 = 124, so the caption
    // ends at 150. The accessory follows after a gap of 4, from 155 to 194.
    EXPECT_EQ(124, pBox->GetCategoryTextWindow()->GetWidth());
    EXPECT_EQ(155, pAccessory->GetRect().left);
    EXPECT_EQ(194, pAccessory->GetRect().right);
    // The box never deletes it: the owner still may.
    delete pBox;
    // The background dies with the box, so the accessory has to be detached before that; otherwise
    // it would be left with a destroyed parent when it is deleted next.
    EXPECT_EQ(nullptr, pAccessory->GetParent());
    delete pAccessory;

    // An accessory the owner deleted first is left alone by the layout.
    auto* pGone = new UI::Window(&GetFrame(), nullptr, "Accessory");
    pGone->SetSize(40, 30);
    CategoriesListBox& box = *Make(pGone);
    delete pGone;
    // The box has to notice the deletion, as the resize below lays out the header again and would
    // otherwise reach the deleted window.
    EXPECT_EQ(nullptr, box.GetAccessory());
    box.SetSize(300, 200);
    // 272 pixels, the same 28 less than the width as for a box that never had an accessory: no
    // room stays reserved for it.
    EXPECT_EQ(300 - 20 - 8, box.GetCategoryTextWindow()->GetWidth());
}

TEST_F(CategoriesListBoxTest, CategoryClicksSignalAndTheOwnerSwitchesLevel)
{
    CategoriesListBox& box = *Make();
    box.AddItem(0, "Amps", false);
    box.AddItem(0, "Cabinets", true);
    // The arrow is asked for here too, and the check below shows that the item list ignores the
    // request.
    box.AddItem(1, "Closed 4x12", true);
    // The arrow shows at the right end of category rows that lead further.
    EXPECT_TRUE(HasArrow(*box.GetCategoryList()->GetRow(1)));
    EXPECT_FALSE(HasArrow(*box.GetCategoryList()->GetRow(0)));
    EXPECT_FALSE(HasArrow(*box.GetItemList()->GetRow(0)));

    // Clicking the category already chosen must signal again, since the owner may want to reopen
    // its items.
    box.GetCategoryList()->ClickItem(1);
    box.GetCategoryList()->ClickItem(1);
    EXPECT_EQ((std::vector<unsigned>{1, 1}), m_vCategories);
    // A click records the category at once, but the level and the caption change only when
    // ShowList is called.
    EXPECT_EQ(1u, box.GetCategory());
    EXPECT_EQ(0, box.GetShownList());
    EXPECT_EQ(String("NONE"), box.GetCategoryTextWindow()->GetText());

    // The slide in: the item list comes from the right over 166 ms while
    // the back button fades in.
    UI::WindowAnimator& animator = GetFrame().GetAnimator();
    box.ShowList(1);
    const int top = ListTop(box);
    EXPECT_EQ(String("CABINETS"), box.GetCategoryTextWindow()->GetText());
    // One animation for each of the two lists and one for the back button's fade.
    EXPECT_EQ(3u, animator.GetAnimationCount());
    EXPECT_EQ(Rect(200, 399, top, 248), box.GetItemList()->GetRect());
    EXPECT_TRUE(box.GetItemList()->IsVisible());
    EXPECT_TRUE(box.GetBackButton()->IsVisible());
    // The button is already visible when the fade begins, but fully transparent.
    EXPECT_EQ(0, box.GetBackButton()->GetAlpha());
    // Asking for the level already shown must not start the slide over or add animations.
    box.ShowList(1);
    EXPECT_EQ(3u, animator.GetAnimationCount());
    // 83 is half of 166, so both lists have moved by half their width of 200. The tolerance of 2
    // leaves room for rounding.
    Step(83);
    EXPECT_NEAR(100, box.GetItemList()->GetRect().left, 2);
    EXPECT_NEAR(-100, box.GetCategoryList()->GetRect().left, 2);
    // Both lists are needed on screen during the slide; the outgoing one is hidden only at its
    // end, once it is parked at -200 to -1.
    EXPECT_TRUE(box.GetCategoryList()->IsVisible());
    Step(83);
    EXPECT_EQ(0u, animator.GetAnimationCount());
    EXPECT_EQ(Rect(0, 199, top, 248), box.GetItemList()->GetRect());
    EXPECT_EQ(Rect(-200, -1, top, 248), box.GetCategoryList()->GetRect());
    EXPECT_FALSE(box.GetCategoryList()->IsVisible());
    EXPECT_EQ(255, box.GetBackButton()->GetAlpha());

    box.GetItemList()->ClickItem(0);
    EXPECT_EQ((std::vector<unsigned>{0}), m_vItems);

    // The back button slides back and hides itself at the end.
    UI::PushButton* pBack = box.GetBackButton();
    // Press and release at the same point inside the 20 by 16 button make a click. Unlike a
    // category click, this one switches the level without the owner's help.
    pBack->LeftDown(Point(2, 2), 0);
    pBack->LeftUp(Point(2, 2), 0);
    EXPECT_EQ(0, box.GetShownList());
    EXPECT_EQ(3u, animator.GetAnimationCount());
    EXPECT_TRUE(pBack->IsVisible());
    Step(166);
    EXPECT_FALSE(pBack->IsVisible());
    EXPECT_FALSE(box.GetItemList()->IsVisible());
    EXPECT_EQ(Rect(0, 199, top, 248), box.GetCategoryList()->GetRect());
    EXPECT_EQ(Rect(200, 399, top, 248), box.GetItemList()->GetRect());
    // Going back leaves the caption alone: it still names the chosen category.
    EXPECT_EQ(String("CABINETS"), box.GetCategoryTextWindow()->GetText());
}

// A whole list set at once, as the owners fill a list read from a folder:
// the texts in order, in one layout, the arrow on the flagged categories
// only; the item list takes no arrow, and another list number does nothing.
TEST_F(CategoriesListBoxTest, SetItemsFillsAListInOneLayoutWithTheFlaggedArrows)
{
    CategoriesListBox& box = *Make();
    // Must be gone after SetItems, which replaces the content of a list and does not append to it.
    box.AddItem(1, "Old", false);
    const std::vector<String> vTexts = {"Amps", "Cabinets", "Mics", "Rooms"};
    const std::vector<bool> vArrows = {false, true, false, true};
    for (int nList : {0, 1}) {
        SCOPED_TRACE(nList);
        UI::ListBox& list = nList == 0 ? static_cast<UI::ListBox&>(*box.GetCategoryList()) : *box.GetItemList();
        // Read before the fill, so that the difference of one covers all four texts; a layout for
        // each added row would give four.
        const unsigned uLayouts = list.GetScrollView()->GetLayoutCount();
        box.SetItems(nList, vTexts, vArrows);
        EXPECT_EQ(uLayouts + 1, list.GetScrollView()->GetLayoutCount());
        // Stops the test on a wrong count, as the loop below would ask for rows that don't exist.
        ASSERT_EQ(vTexts.size(), size_t(list.GetItemCount()));
        for (unsigned u = 0; u < vTexts.size(); ++u) {
            EXPECT_EQ(vTexts[u], list.GetItemText(u)) << u;
            EXPECT_EQ(nList == 0 && vArrows[u], HasArrow(*list.GetRow(u))) << u;
        }
    }
    box.SetItems(2, {String("Lost")});
    EXPECT_EQ(vTexts.size(), size_t(box.GetItemList()->GetItemCount()));
}

TEST_F(CategoriesListBoxTest, SwitchingBackMidSlideStartsFromTheFixedPositions)
{
    CategoriesListBox& box = *Make();
    CategoriesListBox& other = *Make();
    // A second slide runs alongside, to show that cancelling goes by the box's own animation tag.
    other.ShowList(1);
    box.ShowList(1);
    Step(80);
    box.ShowList(0);
    const int top = ListTop(box);
    // Only this box's slide was cancelled.
    EXPECT_EQ(6u, GetFrame().GetAnimator().GetAnimationCount());
    // The cancelled slide is first put at its end and the new one starts there, not from the
    // positions reached after 80 ms.
    EXPECT_EQ(Rect(-200, -1, top, 248), box.GetCategoryList()->GetRect());
    EXPECT_EQ(Rect(0, 199, top, 248), box.GetItemList()->GetRect());
    EXPECT_EQ(255, box.GetBackButton()->GetAlpha());
    // Ends both slides: the other box has then had 80 + 166 = 246 ms, more than its 166.
    Step(166);
    EXPECT_EQ(Rect(0, 199, top, 248), box.GetCategoryList()->GetRect());
    EXPECT_TRUE(box.GetCategoryList()->IsVisible());
    EXPECT_FALSE(box.GetItemList()->IsVisible());
    EXPECT_EQ(1, other.GetShownList());
    EXPECT_FALSE(other.GetCategoryList()->IsVisible());

    // Without animations the end states come at once.
    GetFrame().GetAnimator().SetEnabled(false);
    box.ShowList(1);
    EXPECT_FALSE(box.GetCategoryList()->IsVisible());
    EXPECT_EQ(Rect(0, 199, top, 248), box.GetItemList()->GetRect());
    EXPECT_EQ(255, box.GetBackButton()->GetAlpha());

    // A resize keeps the shown list in the list area, also when it comes
    // in the middle of a slide.
    GetFrame().GetAnimator().SetEnabled(true);
    // The first call leaves the item level so that the second one has a slide to start; it is 40
    // ms old when the resize comes.
    box.ShowList(0);
    box.ShowList(1);
    Step(40);
    box.SetSize(300, 200);
    Step(166);
    // The height of the header doesn't depend on the width, so the old top still holds. The new
    // bottom is 200 - 2 = 198, and the category list is parked by the new width, at -300 to -1.
    EXPECT_EQ(Rect(0, 299, top, 198), box.GetItemList()->GetRect());
    EXPECT_EQ(Rect(-300, -1, top, 198), box.GetCategoryList()->GetRect());
    EXPECT_FALSE(box.GetCategoryList()->IsVisible());
    EXPECT_TRUE(box.GetBackButton()->IsVisible());
    EXPECT_EQ(255, box.GetBackButton()->GetAlpha());
}

TEST_F(CategoriesListBoxTest, SettersFollowTheChosenCategoryAndIgnoreOtherLists)
{
    CategoriesListBox& box = *Make();
    box.AddItem(0, "Amps", false);
    box.AddItem(0, "Cabinets", false);
    // The fourth argument is the place to insert at, so the order becomes Front, Amps, Cabinets
    // and index 2 means Cabinets below.
    box.AddItem(0, "Front", false, checked_value<unsigned>(0u));
    EXPECT_EQ(String("Front"), box.GetItemText(0, 0));
    // With false as the last argument the choice is made silently: the category and the caption
    // follow, but no signal reaches the log.
    box.SetSelection(0, 2, false);
    EXPECT_EQ(checked_value<unsigned>(2u), box.GetSelection(0));
    EXPECT_EQ(2u, box.GetCategory());
    EXPECT_EQ(String("CABINETS"), box.GetCategoryTextWindow()->GetText());
    EXPECT_TRUE(m_vCategories.empty());
    // Renaming the chosen category updates the caption, in capitals; renaming another, as with
    // index 1 below, must not touch it.
    box.SetItemText(0, 2, "Speaker Cabs 2");
    EXPECT_EQ(String("SPEAKER CABS 2"), box.GetCategoryTextWindow()->GetText());
    box.SetItemText(0, 1, "Heads");
    EXPECT_EQ(String("SPEAKER CABS 2"), box.GetCategoryTextWindow()->GetText());
    EXPECT_EQ(checked_value<unsigned>(1u), box.FindItem(0, "Heads"));

    // Clearing keeps the chosen index and the caption; showing the items
    // of a category that is gone says NONE.
    box.Clear(0);
    EXPECT_EQ(2u, box.GetCategory());
    EXPECT_EQ(String("SPEAKER CABS 2"), box.GetCategoryTextWindow()->GetText());
    // The caption is worked out again when the level is switched, and index 2 no longer has a row
    // to take a text from.
    box.ShowList(1);
    EXPECT_EQ(String("NONE"), box.GetCategoryTextWindow()->GetText());
    box.SetSelection(0, 7, false);
    EXPECT_EQ(String(), box.GetCategoryTextWindow()->GetText());

    // Lists other than 0 and 1.
    for (int nList : {-1, 2}) {
        SCOPED_TRACE(nList);
        box.AddItem(nList, "X", true);
        box.SetItemText(nList, 0, "Y");
        box.SetSelection(nList, 0, false);
        box.SetItemHighlighted(nList, 0, true);
        box.Clear(nList);
        box.SetListColors(nList, 1u, 2u, 3u, 4u, 5u, 6u);
        box.ShowList(nList);
        EXPECT_EQ(String(), box.GetItemText(nList, 0));
        EXPECT_FALSE(box.GetSelection(nList).m_bValid);
        EXPECT_FALSE(box.FindItem(nList, "X").m_bValid);
    }
    // Both lists were empty before the loop, so a single row here would mean that a bad list
    // number had been mapped to a real list.
    EXPECT_EQ(0u, box.GetCategoryList()->GetItemCount());
    EXPECT_EQ(0u, box.GetItemList()->GetItemCount());
    EXPECT_EQ(1, box.GetShownList());
}

TEST_F(CategoriesListBoxTest, ShiftClicksSignalWithoutSelecting)
{
    CategoriesListBox& box = *Make();
    for (const char* pText : {"A", "B"}) {
        box.AddItem(0, pText, false);
        box.AddItem(1, pText, false);
    }
    for (UI::ListBox* pList : {static_cast<UI::ListBox*>(box.GetCategoryList()),
                               static_cast<UI::ListBox*>(box.GetItemList())}) {
        // Five pixels below the first row's height, so inside the second row, where a plain press
        // would have something to select. The item list is hidden, but the press is handed to it
        // directly.
        pList->LeftDown(Point(20, pList->GetRowHeight() + 5), kShift);
        EXPECT_FALSE(pList->GetSelection().m_bValid);
    }
    // Both lists report through the box's one signal, which doesn't tell them apart.
    EXPECT_EQ(2, m_nShiftClicks);
    EXPECT_TRUE(m_vCategories.empty());
    EXPECT_TRUE(m_vItems.empty());
}

TEST_F(CategoriesListBoxTest, ColoursOutlineBothListsAndTintTheHeader)
{
    CategoriesListBox& box = *Make();
    box.AddItem(0, "Amps", false);
    // The top byte of each colour is its opacity: 0x80102030 is split into alpha 0x80 and colour
    // 0x102030, which the next checks read separately.
    box.SetColors(0x80102030u, 0xFF00FF00u, 0xFFFFFFFFu, 0xFF000000u, 0xFF444444u, 0xFF555555u, 0xFF666666u,
                  0xFF777777u);
    EXPECT_EQ(0x80, box.GetBackground()->GetAlpha());
    EXPECT_EQ(0x102030u, box.GetBackground()->GetColor() & 0xFFFFFFu);
    EXPECT_EQ(0xFF, box.GetBackgroundFrame()->GetAlpha());
    EXPECT_EQ(0x00FF00u, box.GetBackgroundFrame()->GetColor() & 0xFFFFFFu);
    EXPECT_EQ(0xFFFFFFu, box.GetCategoryTextWindow()->GetColor() & 0xFFFFFFu);
    for (UI::ListBoxForCategories* pList : {box.GetCategoryList(), box.GetItemList()}) {
        EXPECT_TRUE(pList->m_bDrawFrame);
        UI::MemoryDrawContext dc("List");
        dc.Resize(Point(pList->GetWidth(), pList->GetHeight()));
        dc.Clear();
        pList->Paint(dc);
        const UI::DIBits::Ptr pBits = dc.GetBitsCopy();
        // Leaves out the top byte, so that only the colour is compared.
        auto at = [&](int x, int y) {
            return pBits->m_pBits[size_t(y) * size_t(pBits->m_nStride) + size_t(x)] & 0xFFFFFFu;
        };
        const int w = pList->GetWidth();
        const int h = pList->GetHeight();
        // The middle of each side, away from the corners.
        for (const Point& p : {Point(0, h / 2), Point(w - 1, h / 2), Point(w / 2, h - 1), Point(w / 2, 0)})
            EXPECT_EQ(0x00FF00u, at(p.x, p.y)) << p.x << "," << p.y;
        // One row inside the bottom edge the cleared bitmap is untouched: the outline is one pixel
        // thick there, and the single row of the category list lies further up.
        EXPECT_EQ(0u, at(w / 2, h - 2));
    }
}

} // namespace
