// The drawn pop-up menu: sizes, hit rows, submenus and the mouse rules.

#include "ui/lists/DrawnMenu.h"

#include "ui/core/Text.h"
#include "ui/core/UITestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using UI::Point;
using UI::Rect;

// A menu that draws nothing, so the tests can build one on the stack and check its geometry, hits
// and signals without any painting.
class PlainMenu : public UI::Menu {
public:
    PlainMenu(UI::Frame* pFrame, const String& name) : Menu(pFrame, nullptr, name) {}
    void Paint(UI::DrawContext&) override {}
};

class DrawnMenuTest : public UITest::FrameTest {
protected:
    // Items whose texts are the given widths, each recording its choice.
    void Fill(PlainMenu& menu, const std::vector<int>& vWidths, UI::Menu* pSubmenu = nullptr, int nBase = 0)
    {
        // The submenu goes to item 0 alone. With nBase 10, rows 0 and 1 record 10 and 11, which
        // tells a submenu's choices from those of its parent.
        for (size_t i = 0; i < vWidths.size(); ++i) {
            const int nId = nBase + static_cast<int>(i);
            menu.AddItem("Item", i == 0 ? pSubmenu : nullptr)->connect([this, nId]() { m_vChosen.push_back(nId); });
            UI::Text& text = *menu.GetItems().back().m_pText;
            // Auto-sizing is turned off before the size is set, so that the layout rests on the
            // given width and not on the measured text "Item".
            text.SetAutoSize(false);
            text.SetSize(vWidths[i], 14);
        }
        // The texts got their sizes after AddItem, so the menu has to be laid out again here.
        menu.UpdateSize();
    }
    std::vector<int> m_vChosen;
};

// The width is the widest text plus 8 on either side, 34 + 16 = 50. The height is three rows at a
// pitch of 20 plus 1, which gives 61.
TEST_F(DrawnMenuTest, ThreeItemsMakeA50By61Menu)
{
    PlainMenu menu(&GetFrame(), "Menu");
    EXPECT_FALSE(menu.IsVisible());
    EXPECT_EQ(menu.GetLayoutMode(), 4);
    Fill(menu, {30, 34, 24});
    EXPECT_EQ(menu.GetWidth(), 50);
    EXPECT_EQ(menu.GetHeight(), 61);
    const Rect rows[] = {Rect(1, 48, 1, 18), Rect(1, 48, 21, 38), Rect(1, 48, 41, 58)};
    // Texts start out centred in the menu: (50 - 30) / 2 = 10, (50 - 34) / 2 = 8 and (50 - 24) / 2
    // = 13.
    const int xs[] = {10, 8, 13};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(menu.GetItems()[i].m_rect, rows[i]) << i;
        EXPECT_EQ(menu.GetItems()[i].m_pText->GetRect().left, xs[i]) << i;
        EXPECT_EQ(menu.GetItems()[i].m_pText->GetName(), String("Text Item %1").Arg(unsigned(i), 10));
    }
    struct Hit {
        int y;
        checked_value<unsigned> item;
    };
    // Rows meet without gaps for hits, though their rectangles are 18 high: y 19 is still row 0
    // and y 20 is row 1. The last line, y 60, lies inside the height of 61 but belongs to no item.
    for (const Hit& h : {Hit{0, 0u}, Hit{19, 0u}, Hit{20, 1u}, Hit{59, 2u}, Hit{60, {}}, Hit{61, {}}, Hit{-1, {}}}) {
        const checked_value<unsigned> item = menu.HitTest(Point(10, h.y));
        EXPECT_EQ(item.m_bValid, h.item.m_bValid) << h.y;
        EXPECT_EQ(item.m_val, h.item.m_val) << h.y;
    }
    EXPECT_FALSE(menu.HitTest(Point(50, 10)).m_bValid);

    menu.SetTextAlignment(0);
    EXPECT_EQ(menu.GetItems()[1].m_pText->GetRect().left, 9);
    menu.SetTextAlignment(2);
    EXPECT_EQ(menu.GetItems()[1].m_pText->GetRect().left, 50 - 34 - 1 - 8);
}

// The total size adds the open-out submenu to the menu: 100 + 100 wide, and 61 + 21 high, where 21
// is one row of 20 plus 1.
TEST_F(DrawnMenuTest, MinimumWidthReachesTheSubmenus)
{
    // The submenu is declared first because locals are destroyed in reverse order, so it outlives
    // the menu that points to it.
    PlainMenu submenu(&GetFrame(), "Submenu");
    Fill(submenu, {20});
    PlainMenu menu(&GetFrame(), "Menu");
    Fill(menu, {30, 34, 24}, &submenu);
    EXPECT_FALSE(submenu.m_bCaptureMouse);
    menu.SetMinimumWidth(100);
    EXPECT_EQ(menu.GetWidth(), 100);
    EXPECT_EQ(submenu.GetWidth(), 100);
    EXPECT_EQ(menu.GetTotalWidth(), 200);
    EXPECT_EQ(menu.GetTotalHeight(), 61 + 21);
}

TEST_F(DrawnMenuTest, RightReleaseNearTheOpeningPointKeepsTheMenuOpen)
{
    PlainMenu menu(&GetFrame(), "Menu");
    Fill(menu, {30, 34, 24});
    menu.SetRect(20, 10, 50, 61);
    menu.SetOpeningPoint(Point(0, 0));
    menu.Show();
    EXPECT_TRUE(menu.IsVisible());
    EXPECT_EQ(GetFrame().GetCaptureWindow(), &menu);

    // Up to 4 pixels from the opening point on both axes, a release is taken but ignored, even at
    // x -4, outside the menu. The points are relative to the menu, not the frame.
    EXPECT_TRUE(menu.RightUp(Point(4, 4), 0));
    EXPECT_TRUE(menu.IsVisible());
    EXPECT_TRUE(menu.RightUp(Point(-4, 3), 0));
    EXPECT_TRUE(menu.IsVisible());
    int nClosed = 0;
    menu.m_closed.connect([&nClosed]() { ++nClosed; });
    // An x distance of 5 is enough to count as a real release, and y 25 falls in row 1 (25 / 20).
    EXPECT_TRUE(menu.RightUp(Point(5, 25), 0));
    EXPECT_FALSE(menu.IsVisible());
    EXPECT_EQ(m_vChosen, std::vector<int>{1});
    EXPECT_EQ(nClosed, 1);
    EXPECT_EQ(GetFrame().GetCaptureWindow(), nullptr);

    // Shown once: nothing more is added until it is cleared.
    const size_t uCount = menu.GetItems().size();
    menu.AddItem("Late");
    EXPECT_EQ(menu.GetItems().size(), uCount);
    menu.Clear();
    EXPECT_EQ(menu.GetItems().size(), 0u);
    // A menu without items refuses to show and must not take the mouse capture either.
    menu.Show();
    EXPECT_FALSE(menu.IsVisible());
    EXPECT_EQ(GetFrame().GetCaptureWindow(), nullptr);
    menu.AddItem("Again");
    EXPECT_EQ(menu.GetItems().size(), 1u);
}

TEST_F(DrawnMenuTest, ReleaseAwayFromAnOpeningPointChooses)
{
    PlainMenu menu(&GetFrame(), "Menu");
    Fill(menu, {30, 34, 24});
    menu.SetOpeningPoint(Point(30, 30));
    menu.Show();
    EXPECT_TRUE(menu.RightUp(Point(34, 26), 0));
    EXPECT_TRUE(menu.IsVisible());
    // The distance from (30, 30) is now 5 and 15, so the release counts, and y 45 picks row 2.
    EXPECT_TRUE(menu.RightUp(Point(35, 45), 0));
    EXPECT_EQ(m_vChosen, std::vector<int>{2});
    EXPECT_FALSE(menu.IsVisible());
}

TEST_F(DrawnMenuTest, RightPressChoosesAfterClosingAndLeftClickOutsideOnlyCloses)
{
    PlainMenu menu(&GetFrame(), "Menu");
    Fill(menu, {30, 34, 24});
    menu.Show();
    bool bOpenWhenChosen = true;
    menu.m_closed.connect([&]() { bOpenWhenChosen = false; });
    // The close signal has to come before the item's own, so a handler that runs on a choice finds
    // the menu already closed.
    menu.GetItems()[2].m_pActivated->connect([&]() { EXPECT_FALSE(bOpenWhenChosen); });
    EXPECT_TRUE(menu.RightDown(Point(10, 45), 0));
    EXPECT_EQ(m_vChosen, std::vector<int>{2});

    menu.Show();
    EXPECT_TRUE(menu.LeftDown(Point(60, 10), 0));
    EXPECT_FALSE(menu.IsVisible());
    EXPECT_EQ(m_vChosen, std::vector<int>{2});
    menu.Show();
    // y 60 is the bottom line, which has no row, so the press is taken without a choice.
    EXPECT_TRUE(menu.RightDown(Point(10, 60), 0));
    EXPECT_EQ(m_vChosen, std::vector<int>{2});
}

TEST_F(DrawnMenuTest, SubmenuOpensBesideItsItemAndTakesClicks)
{
    PlainMenu submenu(&GetFrame(), "Submenu");
    Fill(submenu, {20, 20}, nullptr, 10);
    PlainMenu menu(&GetFrame(), "Menu");
    Fill(menu, {30, 34, 24}, &submenu);
    menu.SetRect(20, 10, 50, 61);
    menu.Show();

    EXPECT_TRUE(menu.Move(Point(10, 5), 0));
    EXPECT_TRUE(submenu.IsVisible());
    // The submenu starts at the menu's right side, 20 + 50, and at the top of its item, whose
    // rectangle begins 1 below the menu's top of 10.
    EXPECT_EQ(submenu.GetRect().left, 20 + 50);
    EXPECT_EQ(submenu.GetRect().top, 10 + 1);
    // The parent keeps the capture while the submenu is open, so the mouse calls below go to the
    // parent in its own coordinates.
    EXPECT_EQ(GetFrame().GetCaptureWindow(), &menu);

    // Onto the submenu: it stays open and highlights its own row.
    EXPECT_TRUE(menu.Move(Point(55, 25), 0));
    EXPECT_TRUE(submenu.IsVisible());
    EXPECT_EQ(submenu.GetHighlighted().m_val, 1u);
    // Onto another item of the menu: the submenu closes.
    EXPECT_TRUE(menu.Move(Point(10, 45), 0));
    EXPECT_FALSE(submenu.IsVisible());
    EXPECT_EQ(menu.GetHighlighted().m_val, 2u);
    // Outside every menu nothing changes.
    EXPECT_FALSE(menu.Move(Point(300, 300), 0));
    EXPECT_EQ(menu.GetHighlighted().m_val, 2u);

    // A click on a submenu item chooses it; both menus close.
    EXPECT_TRUE(menu.Move(Point(10, 5), 0));
    // The same point as above, so submenu row 1 is chosen and records 10 + 1.
    EXPECT_TRUE(menu.LeftDown(Point(55, 25), 0));
    EXPECT_EQ(m_vChosen, std::vector<int>{11});
    EXPECT_FALSE(submenu.IsVisible());
    EXPECT_FALSE(menu.IsVisible());
    EXPECT_EQ(GetFrame().GetCaptureWindow(), nullptr);
}

TEST_F(DrawnMenuTest, OutOfRangeSubmenuRequestsAreIgnored)
{
    PlainMenu menu(&GetFrame(), "Menu");
    Fill(menu, {30});
    menu.SetOpenSubmenu(0u);
    // The menu has one item, so index 5 is dropped and the highlight stays at 0.
    menu.SetOpenSubmenu(5u);
    EXPECT_EQ(menu.GetHighlighted().m_val, 0u);
    menu.Clear();
    // The highlight now points past the items: ignored until closed.
    menu.SetOpenSubmenu(checked_value<unsigned>());
    EXPECT_TRUE(menu.GetHighlighted().m_bValid);
    // Clear leaves the highlight at 0, and Close is what resets it.
    menu.Close();
    EXPECT_FALSE(menu.GetHighlighted().m_bValid);
}

} // namespace
