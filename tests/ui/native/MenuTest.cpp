/*
 * Checks popup menus and the menu bar made of them, with a script choosing in place of a user.
 * TrackAt takes the next queued answer, a path of zero-based item indexes through the submenus,
 * and records the call. A popup on its own returns the id of the chosen item; one that belongs to
 * a bar has the bar fire the item's signal and returns nothing. The script is shared by the
 * process, so the fixture resets it before and after each test.
 */
#include "ui/native/Menu.h"
#include "ui/native/PopupMenu.h"
#include "ui/native/PopupMenuTracking.h"

#include <gtest/gtest.h>

namespace {

using UI::Native::Menu;
using UI::Native::PopupMenu;
using UI::Native::PopupMenuScript;

// Serves both as "no id given" when adding and as "nothing chosen" when comparing results.
const checked_value<unsigned> kNone;

// Adds an ordinary item and returns the signal that fires when a bar invokes it. Without an id the
// item is known by its position.
std::shared_ptr<Signal<void>> Add(PopupMenu& menu, const char* pText,
                                  const std::shared_ptr<PopupMenu>& pSub = std::shared_ptr<PopupMenu>(),
                                  checked_value<unsigned> id = checked_value<unsigned>())
{
    return menu.AddItem(false, pText, false, 0, 0, pSub, kNone, id);
}

class PopupMenuTest : public ::testing::Test {
protected:
    PopupMenuTest() { PopupMenuScript::Get().Reset(); }
    ~PopupMenuTest() override { PopupMenuScript::Get().Reset(); }
};

TEST_F(PopupMenuTest, MarkersLeaveTheTexts)
{
    PopupMenu menu;
    Add(menu, "Save && Quit");
    Add(menu, "&Open");
    Add(menu, "&File && &Edit");
    EXPECT_EQ(String("Save & Quit"), menu.GetItem(0)->m_sText);
    EXPECT_EQ(String("Open"), menu.GetItem(1)->m_sText);
    // A text that holds a pair has only its pairs reduced to one marker; the single markers stay.
    EXPECT_EQ(String("&File & &Edit"), menu.GetItem(2)->m_sText);
    menu.SetItemText(0, "Load && Go");
    // SetItemText treats a pair differently from AddItem: both markers go, which leaves two
    // spaces.
    EXPECT_EQ(String("Load  Go"), menu.GetItem(0)->m_sText);
    // An index past the end is ignored and adds no item.
    menu.SetItemText(9, "ignored");
    EXPECT_EQ(3u, menu.GetItemCount());
}

TEST_F(PopupMenuTest, TagsAndChosenIds)
{
    PopupMenu menu;
    Add(menu, "First");
    // A separator has no signal, but it takes up a position: its own tag is 0 and the item after
    // it gets 3, not 2.
    EXPECT_EQ(nullptr, menu.AddItem(true, "", false, 0, 0, nullptr, kNone, kNone));
    Add(menu, "Third");
    EXPECT_EQ(1u, menu.GetItemTag(0));
    EXPECT_EQ(0u, menu.GetItemTag(1));
    EXPECT_EQ(3u, menu.GetItemTag(2));
    EXPECT_EQ(0u, menu.GetItemTag(3));

    PopupMenuScript& script = PopupMenuScript::Get();
    script.QueuePick({2});
    const checked_value<unsigned> chosen = menu.TrackAt(nullptr, UI::Point(40, 50));
    ASSERT_TRUE(chosen.IsValid());
    // With no id given the result is the zero-based index 2, while the tag of the same item is 3.
    EXPECT_EQ(2u, chosen.Get());
    ASSERT_EQ(1u, script.GetCalls().size());
    EXPECT_EQ(UI::Point(40, 50), script.GetCalls()[0].screenPoint);
    EXPECT_EQ(String("Third"), script.GetCalls()[0].vTexts[2]);

    // A separator, a disabled item and a dismissal choose nothing.
    menu.SetItemEnabled(0, false);
    // The answers are used up in this order, one for each pass of the loop below.
    script.QueuePick({1});
    script.QueuePick({0});
    script.QueueDismiss();
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(menu.TrackAt(nullptr, UI::Point()).IsValid());
    // Picking something that cannot be chosen is a valid answer and does not count as a failure.
    EXPECT_EQ(0u, script.GetFailureCount());
    // An empty queue dismisses and counts a failure.
    EXPECT_FALSE(menu.TrackAt(nullptr, UI::Point()).IsValid());
    EXPECT_EQ(1u, script.GetFailureCount());
    EXPECT_FALSE(script.GetCalls().back().bAnswered);
}

TEST_F(PopupMenuTest, GivenIdsAndSubmenuChoices)
{
    PopupMenu menu;
    auto pSub = std::make_shared<PopupMenu>();
    Add(menu, "Ten", nullptr, 10u);
    Add(menu, "Twenty", nullptr, 20u);
    Add(menu, "More", pSub, 30u);
    // The submenu is filled after it was attached, and its items can still be reached through the
    // parent.
    Add(*pSub, "Inner", nullptr, 7u);
    EXPECT_EQ(&menu, pSub->GetParent());

    PopupMenuScript& script = PopupMenuScript::Get();
    const struct {
        std::vector<uint32_t> vPath;
        checked_value<unsigned> expected;
    } cases[] = {{{0}, 10u}, {{1}, 20u}, {{2, 0}, 7u}, {{2}, kNone}};
    // {2, 0} opens "More" and takes "Inner", giving 7; {2} stops on the item that holds the
    // submenu and chooses nothing, although that item has the id 30.
    for (const auto& c : cases) {
        script.QueuePick(c.vPath);
        EXPECT_EQ(c.expected, menu.TrackAt(nullptr, UI::Point())) << c.vPath.size();
    }
}

TEST_F(PopupMenuTest, ShortcutsGiveLowercaseKeyEquivalents)
{
    PopupMenu menu;
    Add(menu, "All");
    menu.AddItem(false, "Delete", false, PopupMenu::kShift, 46, nullptr, kNone, kNone);
    // Key 65 with the last flag set becomes "a" with the Command modifier. The item keeps the
    // owner pointer until its shortcut is cleared.
    menu.SetItemShortcut(0, false, false, false, true, 65, std::make_shared<int>(1));
    EXPECT_EQ(String("a"), menu.GetItem(0)->m_sKeyEquivalent);
    EXPECT_EQ(PopupMenu::kCommand, menu.GetItem(0)->m_uKeyEquivalentModifiers);
    EXPECT_TRUE(menu.GetItem(0)->m_pShortcutOwner != nullptr);
    menu.ClearItemShortcut(0);
    EXPECT_EQ(String(""), menu.GetItem(0)->m_sKeyEquivalent);
    EXPECT_EQ(nullptr, menu.GetItem(0)->m_pShortcutOwner);
    // Key 46 has no letter; its equivalent is the delete character.
    EXPECT_EQ(String(U"\u007F"), menu.GetItem(1)->m_sKeyEquivalent);
    EXPECT_EQ(PopupMenu::kShift, menu.GetItem(1)->m_uKeyEquivalentModifiers);
}

// A bar with two popups: File holds A, B and C, with S1 and S2 in a submenu under B, and Edit
// holds D and E. The popups are filled before they join the bar, and the bar shares them with the
// test, which can go on changing them.
struct MenuBar {
    MenuBar()
    {
        Add(*pFirst, "A");
        Add(*pFirst, "B", pSub);
        pS1 = Add(*pSub, "S1");
        pS2 = Add(*pSub, "S2");
        Add(*pFirst, "C");
        Add(*pSecond, "D");
        Add(*pSecond, "E");
        menu.AddPopup("&File", pFirst, true);
        menu.AddPopup("Edit", pSecond, true);
    }
    Menu menu;
    std::shared_ptr<PopupMenu> pFirst = std::make_shared<PopupMenu>();
    std::shared_ptr<PopupMenu> pSecond = std::make_shared<PopupMenu>();
    std::shared_ptr<PopupMenu> pSub = std::make_shared<PopupMenu>();
    std::shared_ptr<Signal<void>> pS1, pS2;
};

TEST_F(PopupMenuTest, MenuBarNumbersInReadingOrderAndInvokes)
{
    MenuBar bar;
    EXPECT_EQ(String("File"), bar.menu.GetPopupTitle(0));
    // Numbering goes depth first: A 1, B 2, then S1 3 and S2 4 inside B, C 5, D 6, E 7. The list
    // below reads popup by popup, so C's 5 comes before the submenu's 3 and 4.
    const uint32_t expected[] = {1, 2, 5, 3, 4, 6, 7};
    const uint32_t got[] = {bar.pFirst->GetItemTag(0), bar.pFirst->GetItemTag(1), bar.pFirst->GetItemTag(2),
                            bar.pSub->GetItemTag(0),   bar.pSub->GetItemTag(1),   bar.pSecond->GetItemTag(0),
                            bar.pSecond->GetItemTag(1)};
    for (size_t u = 0; u < 7; ++u)
        EXPECT_EQ(expected[u], got[u]) << u;

    int nS1 = 0, nS2 = 0;
    bar.pS1->connect([&] { ++nS1; });
    bar.pS2->connect([&] { ++nS2; });
    EXPECT_TRUE(bar.menu.Invoke(4));
    EXPECT_EQ(0, nS1);
    EXPECT_EQ(1, nS2);
    // A number that no item has invokes nothing and returns false.
    EXPECT_FALSE(bar.menu.Invoke(99));

    // A click in a menu of the bar dispatches through it.
    PopupMenuScript::Get().QueuePick({1, 0});
    // The path goes through B to S1. The bar has already fired the signal, so no id is left to
    // return.
    EXPECT_FALSE(bar.pFirst->TrackAt(nullptr, UI::Point()).IsValid());
    EXPECT_EQ(1, nS1);

    // Renumbered after every change of any of its popups.
    bar.pFirst->RemoveAllItems();
    // The submenu went with item B, so D moves from 6 to 1; adding "Z" to the first popup then
    // pushes it to 2.
    EXPECT_EQ(1u, bar.pSecond->GetItemTag(0));
    Add(*bar.pFirst, "Z");
    EXPECT_EQ(1u, bar.pFirst->GetItemTag(0));
    EXPECT_EQ(2u, bar.pSecond->GetItemTag(0));
    EXPECT_EQ(nullptr, bar.menu.GetPopup(2));
}

TEST_F(PopupMenuTest, ModalDialogDisablesMenuBarItemsOnly)
{
    MenuBar bar;
    PopupMenu standAlone;
    Add(standAlone, "X");
    bar.pFirst->SetItemEnabled(2, false);
    {
        // The block applies for as long as this object lives, and only to popups that belong to a
        // bar.
        UI::Native::ModalPanelScope modal;
        EXPECT_FALSE(bar.pFirst->IsItemClickable(0));
        EXPECT_FALSE(bar.pFirst->IsItemClickable(2));
        EXPECT_TRUE(standAlone.IsItemClickable(0));
    }
    EXPECT_TRUE(bar.pFirst->IsItemClickable(0));
    // C was disabled before the dialog and stays so: the scope leaves each item's own enabled
    // state as it was.
    EXPECT_FALSE(bar.pFirst->IsItemClickable(2));
}

} // namespace
