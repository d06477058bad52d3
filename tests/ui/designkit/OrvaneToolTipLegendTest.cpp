/*
 * Builds legends and tooltips on a test canvas and checks them in two ways: by the rectangles and
 * sizes they report, and by single pixels read from a snapshot. The legend tests share a helper
 * that pins the label width, so their coordinates do not depend on the font. Sizes that do depend
 * on it are computed from the height of font 0. A new snapshot is taken after the legend's state
 * changes, since an earlier one keeps the old picture.
 */
#include "ui/designkit/OrvaneLegend.h"
#include "ui/designkit/OrvaneToolTip.h"

#include "ValueControlTestSupport.h"

#include "ui/core/Text.h"
#include "ui/graphics/Font.h"

#include <gtest/gtest.h>

using namespace ValueControlTest;

namespace {

class LegendTest : public DesignKitTest {
protected:
    // A 300-pixel legend with one item whose label is 50 pixels wide.
    UI::OrvaneLegend& MakeWithOneItem()
    {
        auto* pLegend = new UI::OrvaneLegend(&GetFrame(), &Root(), "Gain Reduction Legend", true);
        pLegend->SetRect(0, 0, 300, 18);
        pLegend->AddItem(0xffff8000u, "Band 1");
        UI::Text* pLabel = pLegend->GetItems()[0].m_pLabel;
        // Auto size goes off before the width is set, so that the fixed 50 pixels, not the
        // measured text, decide the coordinates the tests expect.
        pLabel->SetAutoSize(false);
        pLabel->SetWidth(50);
        // The label's width changed after AddItem, so the positions have to be worked out again.
        pLegend->Layout();
        return *pLegend;
    }
};

TEST_F(LegendTest, ItemsAreRightAlignedWithSwatchesBesideTheirLabels)
{
    UI::OrvaneLegend& legend = MakeWithOneItem();
    EXPECT_FALSE(legend.IsEnabled());
    EXPECT_EQ(legend.GetMinimumWidth(), 74);
    const UI::OrvaneLegend::Item& item = legend.GetItems()[0];
    EXPECT_EQ(item.m_pLabel->GetRect().left, 212);
    EXPECT_EQ(item.m_nSwatchLeft, 270);
    EXPECT_EQ(item.m_nSwatchRight, 284);
    EXPECT_EQ(item.m_nSwatchBottom - item.m_nSwatchTop, 3);
    EXPECT_EQ(item.m_pLabel->GetColor(), 0xffaaaaaau);
    EXPECT_TRUE(item.m_pParam->GetValue());
    // No Layout call follows, so AddItem itself must place the labels; both positions are read
    // afresh.
    legend.AddItem(0xff00ff00u, "Two");
    EXPECT_EQ(legend.GetItems()[1].m_pLabel->GetRect().left,
              legend.GetItems()[0].m_pLabel->GetRect().right + 1 + 38);

    UI::OrvaneLegend empty(&GetFrame(), &Root(), "Empty", false);
    empty.Layout();
    EXPECT_EQ(empty.GetMinimumWidth(), 0);
    const int F = m_canvas.GetFont(checked_value<unsigned>(0), false)->GetHeight();
    // Font height plus 6, but at least 18: a height of 11 still gives 18, and 14 gives 20.
    EXPECT_EQ(empty.GetHeight(), F < 12 ? 18 : F + 6);
}

TEST_F(LegendTest, OnItemsHaveABlackFrameOutsideAndAFillOffItemsAWhiteFrame)
{
    m_canvas.SetPaletteColor("RulerOnDialogWindowBackgroundColor", 0xff303040u);
    UI::OrvaneLegend& legend = MakeWithOneItem();
    const int t = legend.GetItems()[0].m_nSwatchTop;
    UI::DIBits::Ptr pShot = Snapshot(legend);
    EXPECT_EQ(PixelAt(*pShot, 269, t - 1), kBlack);
    // The swatch covers 270 to 284 and t to t + 3 inclusive, so the frame's corners lie one pixel
    // further out, at 269, t - 1 and 285, t + 4.
    EXPECT_EQ(PixelAt(*pShot, 285, t + 4), kBlack);
    EXPECT_EQ(PixelAt(*pShot, 270, t), 0xffff8000u);
    EXPECT_EQ(PixelAt(*pShot, 284, t + 3), 0xffff8000u);
    EXPECT_EQ(PixelAt(*pShot, 5, 2), 0xff303040u);
    legend.SetItemOn(0, false);
    // With one item, index 7 is out of range; item 0 must stay off.
    legend.SetItemOn(7, true);
    pShot = Snapshot(legend);
    EXPECT_EQ(PixelAt(*pShot, 270, t), 0xffffffffu);
    EXPECT_EQ(PixelAt(*pShot, 284, t + 3), 0xffffffffu);
    EXPECT_EQ(PixelAt(*pShot, 277, t + 1), 0xff303040u) << "no fill";
    EXPECT_EQ(PixelAt(*pShot, 269, t - 1), 0xff303040u);

    // Two colours share the swatch; a fraction fills part of it.
    legend.SetItemOn(0, true);
    legend.GetItems()[0].m_vColors = {0xffff0000u, 0xff0000ffu};
    legend.GetItems()[0].m_bUseFraction = true;
    // The swatch is 15 pixels wide, and 0.4 of that is 6, so 270 to 275 are filled. The two
    // colours split those six: red to 272, blue from 273.
    legend.GetItems()[0].m_fFraction = 0.4f;
    pShot = Snapshot(legend);
    EXPECT_EQ(PixelAt(*pShot, 272, t), 0xffff0000u);
    EXPECT_EQ(PixelAt(*pShot, 273, t), 0xff0000ffu);
    EXPECT_EQ(PixelAt(*pShot, 275, t), 0xff0000ffu);
    EXPECT_EQ(PixelAt(*pShot, 276, t), 0xff303040u);
}

TEST_F(LegendTest, ClicksHitTheFirstItemEndingRightOfThem)
{
    UI::OrvaneLegend& legend = MakeWithOneItem();
    legend.SetEnabled(true);
    std::vector<unsigned> vClicked;
    legend.m_sigItemClicked.connect([&](unsigned u) { vClicked.push_back(u); });
    EXPECT_TRUE(legend.LeftDown(UI::Point(3, 5), 0x02));
    EXPECT_TRUE(legend.LeftDown(UI::Point(261 + 31, 5), 0x02));
    EXPECT_FALSE(legend.LeftDown(UI::Point(261 + 32, 5), 0x02));
    EXPECT_EQ(vClicked, (std::vector<unsigned>{0, 0}));
    legend.SetRect(0, 0, 60, 18);
    EXPECT_TRUE(legend.LeftDown(UI::Point(3, 5), 0x02));
    EXPECT_EQ(vClicked.size(), 2u) << "narrower than its items: swallowed";
}

TEST_F(LegendTest, AToolTipSizesToItsLinesAndDrawsItsBox)
{
    UI::OrvaneToolTip tip(&GetFrame());
    EXPECT_EQ(tip.GetName(), String("ToolTip"));
    EXPECT_EQ(tip.GetParent(), nullptr);
    const int F = m_canvas.GetFont(checked_value<unsigned>(0), false)->GetHeight();
    tip.SetText("Show/hide gain reduction\ntrace line(s)");
    EXPECT_EQ(tip.GetHeight(), (F + 2) * 2 + 2);
    EXPECT_EQ(tip.GetWidth(), tip.GetWidestLineWidth() + 8);
    const UI::DIBits::Ptr pShot = Snapshot(tip);
    EXPECT_EQ(PixelAt(*pShot, 0, 0), kBlack);
    EXPECT_EQ(PixelAt(*pShot, tip.GetWidth() - 1, tip.GetHeight() - 1), kBlack);
    EXPECT_EQ(PixelAt(*pShot, 1, 1), 0xffffffe0u);
    bool bText = false;
    // Starts inside the box and stops before the right border, whose black pixels would otherwise
    // count as text.
    for (int x = 4; x < tip.GetWidth() - 1; ++x)
        for (int y = 2; y < F + 2; ++y)
            bText = bText || PixelAt(*pShot, x, y) != 0xffffffe0u;
    EXPECT_TRUE(bText);

    UI::OrvaneToolTip blank(&GetFrame());
    blank.SetRect(0, 0, 20, 10);
    const UI::DIBits::Ptr pBlank = Snapshot(blank);
    for (int x = 1; x < 19; ++x)
        EXPECT_EQ(PixelAt(*pBlank, x, 4), 0xffffffe0u);
}

} // namespace
