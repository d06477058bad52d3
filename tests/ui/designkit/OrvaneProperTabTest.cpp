/*
 * Checks the pixels, caption, group selection and accessible node of OrvaneProperTab. The fixture
 * fills the palette with colours that can be told apart and makes one parent window; each test
 * then builds its tabs under it, paints them over black where pixels matter, and compares exact
 * colours. In the group tests one parameter holds the index of the selected tab, so a click, a
 * parameter change and an accessible action can all be judged by that index and the tabs' selected
 * state.
 */
#include "ui/designkit/HVAccessibleOrvaneProperTab.h"
#include "ui/designkit/OrvaneProperTab.h"
#include "ui/designkit/OrvaneProperTabGroup.h"

#include "DesignKitTestSupport.h"
#include "params/EnumParamMemory.h"
#include "ui/core/Text.h"
#include "ui/native/AccessibleValue.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using DesignKitTest::PixelAt;
using UI::OrvaneProperTab;
using UI::Point;

// All three colours are opaque and differ from each other, so a sampled pixel can be classed by
// plain equality. Black is also the background that the tabs are painted over, so a black pixel
// means the tab left it alone.
const uint32_t kFill = 0xFF30A050u;
const uint32_t kLine = 0xFFF0E010u;
const uint32_t kBlack = 0xFF000000u;

// Gives each test a fresh palette and parent window, since SetUp runs again before every test.
class OrvaneProperTabTest : public DesignKitTest::DesignKitFixture {
protected:
    void SetUp() override
    {
        SetColor("TabFillInactiveColor", kFill);
        SetColor("TabLineInactiveColor", kLine);
        // The large style gets the same fill as the small one, so Row prints 'f' for either.
        SetColor("TabLargeInactiveColor", kFill);
        m_pParent = new UI::Window(&GetFrame(), nullptr, "Panel");
        m_pParent->SetRect(0, 0, 200, 100);
    }
    // Names the window after its caption, so "Modules" makes a window called "Modules Tab".
    // Selection starts off unless a group turns it on.
    OrvaneProperTab* Make(const char* pCaption, int nStyle, bool bFlipped = false)
    {
        return new OrvaneProperTab(&GetFrame(), m_pParent, String("%1 Tab").Arg(pCaption), pCaption, nStyle, 0,
                                   bFlipped, checked_value<unsigned>());
    }
    // One row of a picture: '#' line, 'f' fill, '.' black, '?' anything else.
    static std::string Row(const UI::DIBits& bits, int y, int x0, int x1)
    {
        // Both ends are included: columns 60 to 84 give 25 characters. The expected strings are
        // counted the same way.
        std::string s;
        for (int x = x0; x <= x1; ++x) {
            const uint32_t u = PixelAt(bits, x, y);
            s += u == kLine ? '#' : u == kFill ? 'f' : u == kBlack ? '.' : '?';
        }
        return s;
    }
    UI::Window* m_pParent = nullptr;
};

TEST_F(OrvaneProperTabTest, TheSmallTabsSlantedEndBothWays)
{
    UseGeneratedImages();
    for (bool bFlipped : {false, true}) {
        SCOPED_TRACE(bFlipped);
        // Style 5 stands for an unknown style and must fall back to the small one.
        OrvaneProperTab* pTab = Make("Modules", 5, bFlipped);
        EXPECT_EQ(pTab->GetStyle(), OrvaneProperTab::kStyleSmall) << "an unknown style is the small one";
        // The rectangle reads left, right, top, bottom with inclusive ends, so the small tab is
        // 100 wide and 17 high. The pixel checks below rely on this size, hence the assert.
        ASSERT_EQ(pTab->GetRect(), UI::Rect(0, 99, 0, 16));
        // The caption would draw its letters over the pixels sampled below.
        pTab->GetCaptionWindow()->Hide();
        const UI::DIBits::Ptr pBits = PaintOverBlack(*pTab);
        // Flipping mirrors the tab top to bottom: the straight edge moves from row 0 to row 16 and
        // the open side takes the other row.
        const int yStraight = bFlipped ? 16 : 0;
        const int yOpen = bFlipped ? 0 : 16;
        // The straight edge ends at x = 83, the fill runs to the open side.
        EXPECT_EQ(Row(*pBits, yStraight, 60, 84), std::string(24, '#') + ".");
        EXPECT_EQ(Row(*pBits, 8, 8, 83), std::string(76, 'f'));
        // Stops at column 98 because column 99 of this row is the last pixel of the diagonal.
        EXPECT_EQ(Row(*pBits, yOpen, 60, 98), std::string(39, 'f'));
        // The diagonal: (84, 1) to (99, 16), or (84, 15) to (99, 0).
        for (int i = 0; i <= 15; ++i) {
            const int x = 84 + i;
            // Unflipped, i = 0 gives (84, 1), one step down and right from where the straight edge
            // ends at (83, 0), and i = 15 gives (99, 16). Flipped, the same steps climb from (84,
            // 15) to (99, 0).
            const int y = bFlipped ? 15 - i : 1 + i;
            EXPECT_EQ(PixelAt(*pBits, x, y), kLine) << x;
            // Filled on the open side of it, black beyond.
            if (i < 15) {
                EXPECT_EQ(PixelAt(*pBits, x, bFlipped ? y - 1 : y + 1), kFill) << x;
            }
            // At i = 0 the neighbour beyond the line is column 84 of the straight row, which the
            // Row check above has already found black.
            if (i > 0) {
                EXPECT_EQ(PixelAt(*pBits, x, bFlipped ? y + 1 : y - 1), kBlack) << x;
            }
        }
    }
}

TEST_F(OrvaneProperTabTest, ANarrowLargeTabDrawsOnlyItsOverlappingEnds)
{
    UseGeneratedImages();
    OrvaneProperTab* pTab = Make("Global", OrvaneProperTab::kStyleLarge);
    EXPECT_EQ(pTab->GetHeight(), 24);
    EXPECT_EQ(pTab->GetWidth(), 100);
    pTab->GetCaptionWindow()->Hide();
    UI::DIBits::Ptr pBits = PaintOverBlack(*pTab);
    // The middle row is filled from edge to edge, with no line colour at either end.
    EXPECT_EQ(Row(*pBits, 12, 0, 99), std::string(100, 'f'));
    EXPECT_EQ(PixelAt(*pBits, 0, 0), kBlack) << "the rounded corner";
    // At 20 pixels the two ends meet over each other; the middle row must still show no gap, and
    // the corner pixel tells which end was painted last.
    pTab->SetRect(0, 0, 20, 24);
    pBits = PaintOverBlack(*pTab);
    EXPECT_EQ(Row(*pBits, 12, 0, 19), std::string(20, 'f'));
    EXPECT_EQ(PixelAt(*pBits, 19, 0), kBlack) << "the right cap's corner, drawn last over the left cap";
}

TEST_F(OrvaneProperTabTest, TheCaptionColourFollowsSelectionAndEveryPaintReadsThePalette)
{
    SetColor("TabTextActiveColor", 0xFFFFFFFFu);
    SetColor("TabTextInactiveColor", 0x80A0A0A0u);
    OrvaneProperTab* pTab = Make("Modules", 0);
    UI::Text* pCaption = pTab->GetCaptionWindow();
    // The palette entry 0x80A0A0A0 is split in two: the caption takes the colour with full alpha,
    // 0xFFA0A0A0, and the top byte 0x80 becomes its own alpha.
    EXPECT_EQ(pCaption->GetColor(), 0xFFA0A0A0u);
    EXPECT_EQ(pCaption->GetAlpha(), 0x80);
    EXPECT_EQ(pCaption->GetRect().left, 7);
    // Selecting recolours the caption at once; nothing is painted between this call and the
    // checks.
    pTab->SetSelected(true);
    EXPECT_EQ(pCaption->GetColor(), 0xFFFFFFFFu);
    EXPECT_EQ(pCaption->GetAlpha(), 0xFF);
    // Changes the palette behind the tab's back. The new colour reaches the caption through the
    // paint that follows, which has to look it up again.
    SetColor("TabTextActiveColor", 0xFF102030u);
    PaintOverBlack(*pTab);
    EXPECT_EQ(pCaption->GetColor(), 0xFF102030u) << "without a palette notification";
}

TEST_F(OrvaneProperTabTest, AGroupSelectsTheTabOfTheParameter)
{
    std::vector<OrvaneProperTab*> vTabs = {Make("Low", 0), Make("Mid", 0), Make("High", 0)};
    // The range 0 to 2 matches the three tabs, so the parameter's value is the index of the
    // selected tab. It starts at 0, which is why the first tab is selected as soon as the group
    // exists.
    Controller::EnumParamMemory band(0, value_range<unsigned int>(0, 2), std::vector<String>{"L", "M", "H"});
    auto* pGroup = new UI::OrvaneProperTabGroup(&GetFrame(), m_pParent, "Bands", vTabs, &band);
    std::vector<unsigned> vClicked;
    int nChanged = 0;
    pGroup->m_sigTabClicked.connect([&vClicked](unsigned u) { vClicked.push_back(u); });
    pGroup->m_sigSelectionChanged.connect([&nChanged]() { ++nChanged; });
    EXPECT_TRUE(vTabs[0]->IsSelected());

    // The group follows the parameter: exactly one tab is selected afterwards, and neither signal
    // fires, since nobody clicked.
    band.SetValue(2);
    EXPECT_EQ((std::vector<bool>{vTabs[0]->IsSelected(), vTabs[1]->IsSelected(), vTabs[2]->IsSelected()}),
              (std::vector<bool>{false, false, true}));
    EXPECT_TRUE(vClicked.empty());
    EXPECT_EQ(nChanged, 0) << "a change from elsewhere emits nothing";

    // Tab 2 is already selected, so the click is reported but the selection does not change. The
    // two signals must stay separate for this.
    vTabs[2]->Click();
    EXPECT_EQ(vClicked, std::vector<unsigned>{2});
    EXPECT_EQ(nChanged, 0) << "the selected tab again";
    // A click on another tab writes its index to the parameter, and both signals fire once.
    vTabs[1]->Click();
    EXPECT_EQ(band.GetValue(), 1u);
    EXPECT_EQ(vClicked, (std::vector<unsigned>{2, 1}));
    EXPECT_EQ(nChanged, 1);
    EXPECT_TRUE(vTabs[1]->IsSelected());
    // Index 7 is outside 0 to 2 and is ignored, not clamped: clamping would have left 2 instead of
    // 1.
    pGroup->Select(7);
    EXPECT_EQ(band.GetValue(), 1u);
    EXPECT_EQ(pGroup->GetTab(3), nullptr);
    EXPECT_EQ(pGroup->GetTab(2), vTabs[2]);
}

TEST_F(OrvaneProperTabTest, AGroupWithoutAParameterMakesOneFromTheCaptions)
{
    std::vector<OrvaneProperTab*> vTabs = {Make("Modules", 0), Make("Audio", 0)};
    auto* pGroup = new UI::OrvaneProperTabGroup(&GetFrame(), m_pParent, "Pages", vTabs, nullptr);
    // An assert, because the pointer is used on the next lines.
    ASSERT_NE(pGroup->GetParam(), nullptr);
    EXPECT_EQ(pGroup->GetParam()->GetValueName(0), "Modules");
    EXPECT_EQ(pGroup->GetParam()->GetValueName(1), "Audio");
    EXPECT_EQ(pGroup->GetSelectedIndex(), 0u);
    EXPECT_TRUE(vTabs[0]->IsSelected());
    // With no outside parameter the click still has to go through the group's own one, where
    // GetSelectedIndex finds it.
    vTabs[1]->Click();
    EXPECT_EQ(pGroup->GetSelectedIndex(), 1u);

    auto* pEmpty = new UI::OrvaneProperTabGroup(&GetFrame(), m_pParent, "None", {}, nullptr);
    // An empty group still has a parameter, but its range is turned round (maximum below minimum)
    // so that no index is valid. Selecting 0 must then do nothing.
    const value_range<unsigned int> range = pEmpty->GetParam()->GetRange();
    EXPECT_LT(range.m_max, range.m_min) << "no tabs, no values";
    pEmpty->Select(0);
    EXPECT_EQ(pEmpty->GetTab(0), nullptr);
}

TEST_F(OrvaneProperTabTest, TheAccessibleTabIsARadioButtonThatClicks)
{
    // Comes before the first node is asked for, so that the lookup knows the tab's node type,
    // which the cast below checks.
    HVAccessibleOrvaneProperTab::Register();
    std::vector<OrvaneProperTab*> vTabs = {Make("Modules", 0), Make("Audio", 0)};
    auto* pGroup = new UI::OrvaneProperTabGroup(&GetFrame(), m_pParent, "Pages", vTabs, nullptr);
    namespace Name = UI::Native::AccessibleName;
    const UI::Native::AccessibleNodePtr pNode =
        HVAccessibleNode::AccessibleNodeForUIWindow(vTabs[1], UI::Native::AccessibleParent::OfView(&GetFrame()));
    ASSERT_TRUE(std::dynamic_pointer_cast<HVAccessibleOrvaneProperTab>(pNode));
    // The counter-check: a plain window must not be given a tab's node.
    EXPECT_FALSE(std::dynamic_pointer_cast<HVAccessibleOrvaneProperTab>(
        HVAccessibleNode::AccessibleNodeForUIWindow(m_pParent, UI::Native::AccessibleParent::OfView(&GetFrame()))));
    EXPECT_FALSE(pNode->IsIgnored());
    EXPECT_EQ(pNode->GetAttributeValue(Name::kRole).GetText(), Name::kRadioButtonRole);
    EXPECT_EQ(pNode->GetAttributeValue(Name::kTitle).GetText(), "Audio");
    // The value is the selected state. The group starts on tab 0 and this node belongs to tab 1,
    // so it is false until the action below.
    EXPECT_FALSE(pNode->GetAttributeValue(Name::kValue).BoolValue());
    const std::vector<String> vNames = pNode->GetAttributeNames();
    for (const char* pName : {Name::kEnabled, Name::kTitle, Name::kValue})
        EXPECT_NE(std::find(vNames.begin(), vNames.end(), String(pName)), vNames.end()) << pName;
    EXPECT_EQ(pNode->GetActionNames(), std::vector<String>{Name::kPressAction});
    // The name passed is not the one advertised, and the tab is clicked all the same: the
    // selection moves to index 1 and the node's value turns true.
    pNode->PerformAction("Anything");
    EXPECT_EQ(pGroup->GetSelectedIndex(), 1u);
    EXPECT_TRUE(pNode->GetAttributeValue(Name::kValue).BoolValue());
    // The node was made while the tab was shown, so it must read the visibility when asked.
    vTabs[1]->Hide();
    EXPECT_TRUE(pNode->IsIgnored());

    // Captions that are not UTF-8 give no title; good ones pass whole.
    const struct {
        const char* pCaption;
        const char* pTitle;
    } titles[] = {{"Ausg\xC3\xA4nge", "Ausg\xC3\xA4nge"}, {"\xE2\x82\xAC 5", "\xE2\x82\xAC 5"},
                  {"Cut\xC3", ""}, {"\xC0\xAF", ""}, {"\xED\xA0\x80", ""}, {"\xF4\x90\x80\x80", ""},
                  {"\x80", ""}};
    // The rejected captions are a lead byte with nothing after it, an overlong form, an encoded
    // surrogate, a code point above U+10FFFF and a lone continuation byte. A bad byte empties the
    // whole title: "Cut" is not kept from the first.
    for (const auto& t : titles) {
        vTabs[0]->SetCaption(t.pCaption);
        const UI::Native::AccessibleNodePtr pFirst =
            HVAccessibleNode::AccessibleNodeForUIWindow(vTabs[0], UI::Native::AccessibleParent::OfView(&GetFrame()));
        EXPECT_EQ(pFirst->GetAttributeValue(Name::kTitle).GetText(), String(t.pTitle)) << t.pCaption;
    }
}

} // namespace
