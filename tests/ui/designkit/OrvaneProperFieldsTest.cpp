// The themed edit box, scroll bar, list box, focus indicator and splitter.

#include "ui/designkit/OrvaneEditBox.h"
#include "ui/designkit/OrvaneProperFocusIndicator.h"
#include "ui/designkit/OrvaneProperListBox.h"
#include "ui/designkit/OrvaneProperScrollBar.h"
#include "ui/designkit/OrvaneSplitter.h"

#include "DesignKitTestSupport.h"
#include "ui/core/Text.h"

namespace {

using DesignKitTest::ColorNear;
using DesignKitTest::PixelAt;
using UI::Point;

// The colours all differ, so a pixel read back from a painting tells which palette key produced
// it. Black is what an untouched pixel reads as, so it also stands for "nothing was drawn here".
const uint32_t kBorder = 0xFF2040C0u;
const uint32_t kBackground = 0xFF30A050u;
const uint32_t kArrow = 0xFFF0E010u;
const uint32_t kOutline = 0xFFD02060u;
const uint32_t kTrack = 0xFF9060E0u;
const uint32_t kBlack = 0xFF000000u;

class DesignKitFieldsTest : public DesignKitTest::DesignKitFixture {};

TEST_F(DesignKitFieldsTest, EditBoxSizesAndSchemes)
{
    // Only the keys of the normal scheme are set. The last part of this test depends on that,
    // because it paints a box in the alternate scheme and must find none of its colours.
    SetColor("EditBoxNormalBorderColor", kBorder);
    SetColor("EditBoxNormalBackgroundColor", kBackground);
    SetColor("EditBoxNormalTextColor", 0xFFF0F0F0u);
    auto* pSingle = new UI::OrvaneEditBox(&GetFrame(), nullptr, "Color Edit", "FF00FF", 0, false);
    ASSERT_NE(pSingle->GetTextWindow(), nullptr);
    EXPECT_EQ(pSingle->GetWidth(), 150);
    EXPECT_EQ(pSingle->GetHeight(), pSingle->GetTextWindow()->GetHeight() + 6);
    // The last two arguments are a width and a height. A single-line box takes its height from its
    // text window plus 6, so asking for 40 must change nothing.
    pSingle->SetRect(0, 0, 150, 40);
    EXPECT_EQ(pSingle->GetHeight(), pSingle->GetTextWindow()->GetHeight() + 6) << "locked";
    UI::DIBits::Ptr pBits = PaintOverBlack(*pSingle);
    EXPECT_TRUE(ColorNear(kBorder, PixelAt(*pBits, 0, 0)));
    EXPECT_TRUE(ColorNear(kBackground, PixelAt(*pBits, 1, 1)));
    EXPECT_EQ(pSingle->GetTextWindow()->GetColor(), 0xFFF0F0F0u);

    auto* pMulti = new UI::OrvaneEditBox(&GetFrame(), nullptr, "Notes", "", 0, true);
    // UI::Rect takes left, right, top and bottom, both ends included: 0 to 149 and 0 to 19 make
    // the default box 150 by 20. SetRect on the next line takes x, y, width and height instead.
    EXPECT_EQ(pMulti->GetRect(), UI::Rect(0, 149, 0, 19));
    pMulti->SetRect(0, 0, 150, 40);
    EXPECT_EQ(pMulti->GetHeight(), 40) << "not locked";
    EXPECT_FALSE(pMulti->GetCharIndexAt(Point(5, 5)).m_bValid);

    // The alternate scheme on a palette of normal keys only.
    auto* pAlternate = new UI::OrvaneEditBox(&GetFrame(), nullptr, "Other", "", 1, false);
    pBits = PaintOverBlack(*pAlternate);
    EXPECT_EQ(PixelAt(*pBits, 0, 0), kBlack);
    EXPECT_EQ(PixelAt(*pBits, 1, 1), kBlack);
    EXPECT_EQ(pAlternate->GetTextWindow()->GetColor(), kBlack);
    EXPECT_FALSE(pAlternate->GetCharIndexAt(Point(5, 5)).m_bValid) << "an empty text";
}

TEST_F(DesignKitFieldsTest, EditBoxClickSignalBeforeTheEditsOwnHandling)
{
    auto* pBox = new UI::OrvaneEditBox(&GetFrame(), nullptr, "Color Edit", "FF00FF", 0, false);
    int nClicks = 0;
    // Starts as true so that a signal that is not emitted fails the focus check below as well as
    // the count.
    bool bFocusedFirst = true;
    pBox->m_sigClicked.connect([&]() {
        ++nClicks;
        bFocusedFirst = pBox->IsFocused();
    });
    pBox->LeftDown(Point(5, 5), 0x02);
    EXPECT_EQ(nClicks, 1);
    EXPECT_FALSE(bFocusedFirst) << "emitted before the edit took the focus";
    EXPECT_TRUE(pBox->IsFocused());
    const UI::Text* pText = pBox->GetTextWindow();
    // The left edge of the text window belongs to the first character, index 0. The box needs some
    // text for this: the empty one in the test above gives an invalid index.
    EXPECT_EQ(pBox->GetCharIndexAt(Point(pText->GetRect().left, 5)), checked_value<unsigned>(0u));
}

// Gives the four parts of a bar different colours and builds one bar 200 pixels high. The tests
// change its range and read pixel columns, so a layout shows up as a string of letters.
class OrvaneProperScrollBarTest : public DesignKitTest::DesignKitFixture {
protected:
    void SetUp() override
    {
        SetColor("ScrollBarArrowColor", kArrow);
        SetColor("ScrollBarFillColor", kBackground);
        SetColor("ScrollBarOutlineColor", kOutline);
        SetColor("ScrollBarTrackColor", kTrack);
        m_pBar = new UI::OrvaneProperScrollBar(&GetFrame(), nullptr, "Bar", 1);
        m_pBar->SetRect(0, 0, 40, 200);
    }
    // The colour down the bar's column x, as a string of letters.
    std::string Column(const UI::DIBits& bits, int x, int nFrom, int nTo)
    {
        // Both ends are included, so the string has nTo - nFrom + 1 letters. The comparison is
        // exact, and a blended or black pixel gives '?'.
        std::string s;
        for (int y = nFrom; y <= nTo; ++y) {
            const uint32_t u = PixelAt(bits, x, y);
            s += u == kArrow ? 'a' : u == kBackground ? 'f' : u == kOutline ? 'o' : u == kTrack ? 't' : '?';
        }
        return s;
    }
    UI::OrvaneProperScrollBar* m_pBar = nullptr;
};

TEST_F(OrvaneProperScrollBarTest, BoxesTrackThumbAndGrip)
{
    // The bar was asked to be 40 wide and stays at 16. Its 200 rows split into two 16-row arrows
    // (0 to 15, 184 to 199), a gap of two rows beside each, and a track of 164 rows from 18 to
    // 181.
    EXPECT_EQ(m_pBar->GetWidth(), 16);
    EXPECT_EQ(m_pBar->GetDecrementArrowRect(), UI::Rect(0, 15, 0, 15));
    EXPECT_EQ(m_pBar->GetIncrementArrowRect(), UI::Rect(0, 15, 184, 199));
    EXPECT_EQ(m_pBar->GetTrackRect(), UI::Rect(0, 15, 18, 181));
    // A page of 40 in a range of 124 positions: a thumb of 40 at 0.
    m_pBar->SetRange(std::make_pair(0, 123), 0, 40);
    // The 124 positions and the page of 40 add up to the track's 164 rows, so a proportional thumb
    // is exactly 40 pixels and covers rows 18 to 57.
    ASSERT_EQ(m_pBar->GetThumbLength(), 40);
    UI::DIBits::Ptr pBits = PaintOverBlack(*m_pBar);
    EXPECT_EQ(Column(*pBits, 0, 16, 19), "??oo") << "the two-pixel gap, then the thumb's frame";
    EXPECT_EQ(PixelAt(*pBits, 0, 16), kBlack);
    EXPECT_EQ(Column(*pBits, 0, 57, 58), "ot");
    EXPECT_EQ(Column(*pBits, 0, 181, 183), "t??");
    // The grip is three lines around row 38, with the fill showing between them. They run from
    // column 3 to column 12, which is why columns 2 and 13 show the fill on row 36.
    EXPECT_EQ(Column(*pBits, 3, 35, 41), "fafafaf") << "grip at 36, 38, 40";
    EXPECT_EQ(Column(*pBits, 12, 36, 36), "a");
    EXPECT_EQ(Column(*pBits, 13, 36, 36), "f");
    EXPECT_EQ(Column(*pBits, 2, 36, 36), "f");

    // The minimum length: rows 18 to 26, grip at 20, 22 and 24.
    m_pBar->SetRange(std::make_pair(0, 100000), 0, 1);
    // A page of 1 in 100001 positions would be far less than a pixel. Nine rows are just enough
    // for the frame, the three grip lines and the fill between them.
    ASSERT_EQ(m_pBar->GetThumbLength(), 9);
    pBits = PaintOverBlack(*m_pBar);
    EXPECT_EQ(Column(*pBits, 5, 18, 27), "ofafafafot");

    // No usable range: the whole track.
    m_pBar->SetRange(std::make_pair(5, 0), 0, 1);
    pBits = PaintOverBlack(*m_pBar);
    // The range runs backwards, from 5 to 0, so no thumb may appear: all 164 rows of the track
    // show the track colour.
    EXPECT_EQ(Column(*pBits, 5, 18, 181), std::string(164, 't'));
}

TEST_F(OrvaneProperScrollBarTest, APaletteChangeRetintsArrowsAndGrip)
{
    // The generated images are switched on before this second bar is built. The bar from SetUp
    // already existed by then, so it is left alone.
    UseGeneratedImages();
    auto* pBar = new UI::OrvaneProperScrollBar(&GetFrame(), nullptr, "Tinted", 1);
    pBar->SetRect(0, 0, 16, 200);
    pBar->SetRange(std::make_pair(0, 123), 0, 40);
    SetColor("ScrollBarArrowColor", 0xFF10C0F0u);
    // The colour is changed after the bar exists, so the bar has to be told before its arrows and
    // grip can follow.
    pBar->NotifyPaletteChanged(false);
    const UI::DIBits::Ptr pBits = PaintOverBlack(*pBar);
    // The up arrow's tip column at the centre of its 12 x 16 picture, drawn at (2, 0).
    bool bArrow = false;
    for (int y = 0; y < 16; ++y)
        bArrow = bArrow || PixelAt(*pBits, 8, y) == 0xFF10C0F0u;
    EXPECT_TRUE(bArrow);
    // Row 38 is the middle grip line of a 40-pixel thumb at the top of the track.
    EXPECT_EQ(PixelAt(*pBits, 5, 38), 0xFF10C0F0u);
}

TEST_F(DesignKitFieldsTest, AListBorderInTheAlternateColourOverTheRows)
{
    // Both border keys are set, to different colours, so a list that took the normal key would
    // paint kOutline and fail.
    SetColor("ListBoxAlternateBorderColor", kBorder);
    SetColor("ListBoxNormalBorderColor", kOutline);
    // The four empty values give no colours of their own, and the last argument, 1, selects the
    // alternate scheme.
    auto* pList = new UI::OrvaneProperListBox(&GetFrame(), nullptr, "History", true, checked_value<uint32_t>(),
                                              checked_value<uint32_t>(), checked_value<uint32_t>(),
                                              checked_value<uint32_t>(), 1);
    pList->SetRect(0, 0, 120, 80);
    const UI::DIBits::Ptr pBits = PaintOverBlack(*pList);
    EXPECT_EQ(PixelAt(*pBits, 0, 0), kBorder);
    EXPECT_EQ(PixelAt(*pBits, 119, 79), kBorder);
    EXPECT_EQ(PixelAt(*pBits, 60, 0), kBorder);
}

TEST_F(DesignKitFieldsTest, FocusBracketsAroundA100By20Window)
{
    SetColor("FocusIndicatorColor", kArrow);
    auto* pIndicator = new UI::OrvaneProperFocusIndicator(&GetFrame(), nullptr);
    EXPECT_EQ(pIndicator->GetName(), "FocusIndicator");
    UI::Rect rect(10, 109, 10, 29);
    // AdjustRect changes the rectangle in place and adds 2 pixels on each side, so 100 by 20
    // becomes 104 by 24.
    pIndicator->AdjustRect(rect);
    EXPECT_EQ(rect, UI::Rect(8, 111, 8, 31));
    // The indicator goes to the origin, so that pixel coordinates in the picture are its own.
    pIndicator->SetRect(0, 0, rect.GetWidth(), rect.GetHeight());
    ASSERT_EQ(pIndicator->GetWidth(), 104);
    const UI::DIBits::Ptr pBits = PaintOverBlack(*pIndicator);
    std::string top, middle;
    for (int x = 0; x < 104; ++x) {
        top += PixelAt(*pBits, x, 0) == kArrow ? '#' : '.';
        middle += PixelAt(*pBits, x, 12) == kArrow ? '#' : '.';
    }
    // A bracket arm is 6 pixels long: columns 0 to 5 and 98 to 103 of the top row. Row 12 lies
    // beyond the vertical arms' corners and still shows the two side columns.
    EXPECT_EQ(top, "######" + std::string(92, '.') + "######");
    EXPECT_EQ(middle, "#" + std::string(102, '.') + "#");
    for (int x : {0, 5, 98, 103})
        EXPECT_EQ(PixelAt(*pBits, x, 23), kArrow) << x;
    // The bottom row, 23, repeats the top: column 5 ends the left arm and column 6 is empty.
    EXPECT_EQ(PixelAt(*pBits, 6, 23), kBlack);
}

TEST_F(DesignKitFieldsTest, ASplitterIsOneRowEitherWay)
{
    for (int nOrientation : {0, 1}) {
        auto* pSplitter = new UI::OrvaneSplitter(&GetFrame(), nullptr, "Splitter", nOrientation, false);
        pSplitter->SetRect(0, 0, 50, 10);
        // SetRect asks for 10 rows, and the splitter keeps 1 for both orientation values.
        EXPECT_EQ(pSplitter->GetHeight(), 1) << nOrientation;
        // The picture is 3 rows high although the splitter has one, so that row 1 can be read and
        // shown to be untouched.
        const UI::DIBits::Ptr pBits = PaintOverBlack(*pSplitter, 50, 3);
        EXPECT_EQ(PixelAt(*pBits, 0, 0), 0xFFFFFFFFu) << "white without the key";
        EXPECT_EQ(PixelAt(*pBits, pSplitter->GetWidth() - 1, 0), 0xFFFFFFFFu);
        EXPECT_EQ(PixelAt(*pBits, 0, 1), kBlack);
        delete pSplitter;
    }
}

} // namespace
