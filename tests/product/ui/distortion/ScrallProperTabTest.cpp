/*
 * Checks the size, caption place, fill and text colours of the tab by painting it and reading
 * pixels back. SetUp fills the palette with the frame and text colours, and the tests that look at
 * the fill call UseGeneratedImages before they make a tab. Fill hides the caption while it paints,
 * so the sampled pixels show the fill alone. Expected colours come from laying a palette colour
 * over black at a given mask value.
 */
#include "product/ui/distortion/ScrallProperTab.h"

#include "ui/designkit/DesignKitTestSupport.h"
#include "ui/core/Text.h"
#include "ui/graphics/Images.h"

#include <string>

namespace {

using DesignKitTest::OverBlack;
using DesignKitTest::PixelAt;
using UI::ScrallProperTab;

// The top byte is alpha: 0xE6 and 0x24 return as the mask values in the tests below.
const uint32_t kFrame = 0xE618191Au;
const uint32_t kInner = 0x24FFFFFFu;
const uint32_t kBlack = 0xFF000000u;

class ScrallProperTabTest : public DesignKitTest::DesignKitFixture {
protected:
    void SetUp() override
    {
        SetColor("FrameBackgroundColor", kFrame);
        SetColor("FrameInnerBackgroundColor", kInner);
        SetColor("TabTextActiveColor", 0xFFFFFFFFu);
        SetColor("TabTextInactiveColor", 0xFFAFAFAFu);
        m_pParent = new UI::Window(&GetFrame(), nullptr, "Panel");
        m_pParent->SetRect(0, 0, 200, 100);
    }
    // The defaults give an upright tab with its caption offset by 13.
    ScrallProperTab* Make(int nStyle, bool bMirrored = false, int nCaptionX = 13)
    {
        return new ScrallProperTab(&GetFrame(), m_pParent, "Tab", "STAGE 1", nStyle, nCaptionX, bMirrored, 0u);
    }
    // The tab's picture with its caption hidden.
    UI::DIBits::Ptr Fill(ScrallProperTab& tab)
    {
        tab.GetCaptionWindow()->Hide();
        UI::DIBits::Ptr pBits = PaintOverBlack(tab);
        tab.GetCaptionWindow()->Show();
        return pBits;
    }
    UI::Window* m_pParent = nullptr;
};

TEST_F(ScrallProperTabTest, EachStyleHasItsSizeAndCaptionPlace)
{
    UseGeneratedImages();
    const int nFont = m_pFont->GetHeight();
    const struct {
        int nStyle;
        int nExpectedStyle;
        int nWidth;
        int nHeight;
        int nCaptionExtra;
    } cases[] = {{0, 0, 87, 18, 1}, {1, 1, 72, 18, 1}, {2, 2, 113, 30, 0}, {3, 0, 87, 18, 1}, {-1, 0, 87, 18, 1}};
    // Styles 3 and -1 are out of range and fall back to style 0, size included.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nStyle);
        ScrallProperTab* pTab = Make(c.nStyle);
        EXPECT_EQ(pTab->GetProductStyle(), c.nExpectedStyle);
        EXPECT_EQ(pTab->GetStyle(), UI::OrvaneProperTab::kStylePlainImage);
        EXPECT_EQ(pTab->GetWidth(), c.nWidth);
        EXPECT_EQ(pTab->GetHeight(), c.nHeight);
        EXPECT_EQ(pTab->GetCaptionWindow()->GetRect().left, 13 + 7);
        // Centred, then lowered by the extra pixel. A font 14 high in an 18 high tab would give
        // (19 - 14) / 2 + 1 = 3, and in style 2 (31 - 14) / 2 = 8.
        EXPECT_EQ(pTab->GetCaptionWindow()->GetRect().top, (c.nHeight + 1 - nFont) / 2 + c.nCaptionExtra);
        // A layout may widen the tab but keeps its height.
        pTab->SetRect(0, 0, 150, 40);
        EXPECT_EQ(pTab->GetWidth(), 150);
        EXPECT_EQ(pTab->GetHeight(), c.nHeight);
    }
}

TEST_F(ScrallProperTabTest, SelectedTabsAreOpaqueAndOthersTranslucentInTheFrameColours)
{
    UseGeneratedImages();
    // The masks carry the frame colours' own translucency.
    const struct {
        int nStyle;
        uint32_t uColor;
        unsigned uMask;
    } cases[] = {{0, kFrame, 0xE6}, {1, kInner, 0x24}, {2, kFrame, 0xE6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nStyle);
        ScrallProperTab* pTab = Make(c.nStyle);
        const int x = pTab->GetWidth() / 2, y = pTab->GetHeight() / 2;
        // Unselected tabs are drawn at 170 of 255, two thirds; adding 127 rounds the division.
        // 0xE6 is 230 and becomes 153, 0x24 is 36 and becomes 24.
        EXPECT_TRUE(DesignKitTest::ColorNear(OverBlack(c.uColor, (c.uMask * 170 + 127) / 255),
                                             PixelAt(*Fill(*pTab), x, y)));
        EXPECT_EQ(pTab->GetCaptionWindow()->GetColor(), 0xFFAFAFAFu);
        pTab->SetSelected(true);
        EXPECT_TRUE(DesignKitTest::ColorNear(OverBlack(c.uColor, c.uMask), PixelAt(*Fill(*pTab), x, y)));
        EXPECT_EQ(pTab->GetCaptionWindow()->GetColor(), 0xFFFFFFFFu);
        EXPECT_EQ(pTab->GetCaptionWindow()->GetAlpha(), 0xFF);
        // Disabled, the selected tab keeps its picture but greys its caption.
        pTab->SetEnabled(false);
        // Disabling comes after selecting, so the fill must stay at the full mask while the
        // caption takes the inactive colour.
        EXPECT_TRUE(DesignKitTest::ColorNear(OverBlack(c.uColor, c.uMask), PixelAt(*Fill(*pTab), x, y)));
        EXPECT_EQ(pTab->GetCaptionWindow()->GetColor(), 0xFFAFAFAFu);
    }
}

TEST_F(ScrallProperTabTest, MirroredTabsAreUpsideDown)
{
    UseGeneratedImages();
    for (bool bMirrored : {false, true}) {
        SCOPED_TRACE(bMirrored);
        ScrallProperTab* pTab = Make(0, bMirrored);
        pTab->SetSelected(true);
        const UI::DIBits::Ptr pBits = Fill(*pTab);
        // The slanted sides leave the corners of the narrow edge empty.
        const int yNarrow = bMirrored ? 17 : 0;
        // Rows 0 and 17 are the first and last of the 18 high tab, and mirroring swaps which one
        // is narrow.
        const int yWide = bMirrored ? 0 : 17;
        EXPECT_EQ(PixelAt(*pBits, 1, yNarrow), kBlack);
        EXPECT_TRUE(DesignKitTest::ColorNear(OverBlack(kFrame, 0xE6), PixelAt(*pBits, 1, yWide)));
    }
}

TEST_F(ScrallProperTabTest, WithoutPicturesOrPaletteKeysTheTabStaysSafe)
{
    // No generated images: nothing but the caption is drawn.
    ScrallProperTab* pTab = Make(1, false, 0);
    pTab->SetSelected(true);
    const UI::DIBits::Ptr pBits = PaintOverBlack(*pTab);
    // Two pixels from the right end of the 72 wide tab, at mid height, where a fill would show.
    EXPECT_EQ(PixelAt(*pBits, 70, 9), kBlack);
    bool bCaption = false;
    // Looks for any pixel that is not black, so the test does not depend on the font's shapes.
    for (int y = 0; y < pTab->GetHeight(); ++y)
        for (int x = 0; x < pTab->GetWidth(); ++x)
            bCaption = bCaption || PixelAt(*pBits, x, y) != kBlack;
    EXPECT_TRUE(bCaption) << "the caption is still drawn";

    // A palette without the keys: black fill, a caption at alpha 0.
    UseGeneratedImages();
    m_canvas.SetPalette(new UI::Palette);
    ScrallProperTab* pBare = Make(0);
    pBare->SetSelected(true);
    // The middle of the 87 by 18 tab.
    EXPECT_EQ(PixelAt(*Fill(*pBare), 43, 9), kBlack);
    EXPECT_EQ(pBare->GetCaptionWindow()->GetAlpha(), 0);
}

} // namespace
