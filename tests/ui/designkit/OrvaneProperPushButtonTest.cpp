/*
 * Puts a themed push button into its different states and compares the painted pixels with palette
 * colours blended at the expected alpha. The fixture fills a base palette and makes a parent
 * panel; a test then changes keys, builds a button with Make, sets its state and paints it over
 * black, so that one pixel shows both the colour and the alpha. Keys the fixture leaves out let
 * the tests see the fallbacks. Images and glyphs are checked as bitmaps and as drawn pixels, and
 * the last test sends mouse events straight to the button and counts its signals.
 */
#include "ui/designkit/OrvaneProperPushButton.h"

#include "DesignKitTestSupport.h"
#include "ui/graphics/Images.h"

#include <algorithm>

namespace {

using DesignKitTest::ColorNear;
using DesignKitTest::OverBlack;
using DesignKitTest::PixelAt;
using UI::OrvaneProperPushButton;
using UI::Point;

const uint32_t kOutline = 0xFF2040C0u;
const uint32_t kFill = 0xFF30A050u;
const uint32_t kHighlight = 0xFFD02060u;
const uint32_t kPressedFill = 0xFF9060E0u;
const uint32_t kText = 0xFFF0E010u;

// Holds the base palette and the panel that the buttons are children of. The highlight colour and
// the disabled alpha are left out here on purpose of the tests that add them.
class OrvaneProperPushButtonTest : public DesignKitTest::DesignKitFixture {
protected:
    // The first test calls this again in its loop, so it must work more than once. A repeated call
    // makes another panel, and m_pParent then points to the newest one.
    void SetUp() override
    {
        SetColor("ButtonOutlineColor", kOutline);
        SetColor("ButtonFillColor", kFill);
        SetColor("ButtonTextColor", kText);
        SetAlpha("ButtonUnpressedAlpha", 200);
        SetAlpha("ButtonPressedAlpha", 255);
        m_pParent = new UI::Window(&GetFrame(), nullptr, "Panel");
        m_pParent->SetRect(0, 0, 200, 100);
    }
    OrvaneProperPushButton* Make(const char* pCaption)
    {
        return new OrvaneProperPushButton(&GetFrame(), m_pParent, "Reset PushButton", pCaption);
    }
    // The brightest red over the button's inner part: the caption's trace.
    static unsigned CaptionRed(const UI::DIBits& bits)
    {
        // Two pixels are skipped on each side to keep the outline out. The result stands for the
        // caption only if the fill has no red, which is why the caption test paints a black fill.
        unsigned uMax = 0;
        for (int y = 2; y < bits.m_nHeight - 2; ++y)
            for (int x = 2; x < bits.m_nWidth - 2; ++x)
                uMax = std::max(uMax, unsigned(DesignKitTest::Red(PixelAt(bits, x, y))));
        return uMax;
    }
    UI::Window* m_pParent = nullptr;
};

TEST_F(OrvaneProperPushButtonTest, OutlineAndFillFollowTheState)
{
    // One state of the button with the colours and alpha it must show. A held key looks the same
    // as a press. Without the down colours a press falls back to the normal outline and fill but
    // still uses the pressed alpha of 255.
    struct Case {
        const char* pName;
        bool bSelected, bKeyHeld, bEnabled, bHighlight, bPressedFill;
        // With the key present its value is the final alpha: 120 stays 120 and is not scaled by
        // the unpressed 200. Without it a disabled button is expected at 68.
        int nDisabledAlpha; // -1: key missing
        uint32_t uOutline, uFill;
        unsigned uAlpha;
    } const cases[] = {
        {"idle", false, false, true, true, true, -1, kOutline, kFill, 200},
        {"pressed", true, false, true, true, true, -1, kHighlight, kPressedFill, 255},
        {"key held", false, true, true, true, true, -1, kHighlight, kPressedFill, 255},
        {"pressed without down colours", true, false, true, false, false, -1, kOutline, kFill, 255},
        {"disabled, built-in alpha", false, false, false, true, true, -1, kOutline, kFill, 68},
        {"disabled, palette alpha", false, false, false, true, true, 120, kOutline, kFill, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pName);
        // A new palette drops the keys of the previous case. Otherwise a highlight colour or
        // disabled alpha set once would stay and hide the missing-key cases. SetUp then fills in
        // the base keys again.
        m_canvas.SetPalette(new UI::Palette);
        SetUp();
        if (c.bHighlight)
            SetColor("ButtonHighlightColor", kHighlight);
        if (c.nDisabledAlpha >= 0)
            SetAlpha("PushButtonDisabledAlpha", uint8_t(c.nDisabledAlpha));
        OrvaneProperPushButton* pButton = Make("");
        // The button has a default size of 62 by 16 without SetRect, and the corner checks below
        // use it.
        EXPECT_EQ(pButton->GetRect(), UI::Rect(0, 61, 0, 15));
        // The pressed fill is a member of the button and not a palette key, so it is set on the
        // button itself and has to be set again for a new one.
        if (c.bPressedFill)
            pButton->m_pressedFillColor = checked_value<uint32_t>(kPressedFill);
        pButton->SetSelected(c.bSelected);
        pButton->SetKeyHeld(c.bKeyHeld);
        pButton->SetEnabled(c.bEnabled);
        const UI::DIBits::Ptr pBits = PaintOverBlack(*pButton);
        // The outline is one pixel wide: (0, 0) and (61, 15) are outline, while (1, 1) and (60,
        // 14), one step inside, are already fill.
        EXPECT_TRUE(ColorNear(OverBlack(c.uOutline, c.uAlpha), PixelAt(*pBits, 0, 0)));
        EXPECT_TRUE(ColorNear(OverBlack(c.uOutline, c.uAlpha), PixelAt(*pBits, 61, 15)));
        EXPECT_TRUE(ColorNear(OverBlack(c.uFill, c.uAlpha), PixelAt(*pBits, 1, 1)));
        EXPECT_TRUE(ColorNear(OverBlack(c.uFill, c.uAlpha), PixelAt(*pBits, 60, 14)));
        delete pButton;
    }
}

TEST_F(OrvaneProperPushButtonTest, WithoutTheUnpressedAlphaAnIdleButtonIsInvisible)
{
    // Replacing the palette removes the alpha that SetUp stored. The colours are put back, so a
    // black picture must come from the missing alpha and not from missing colours.
    m_canvas.SetPalette(new UI::Palette);
    SetColor("ButtonOutlineColor", kOutline);
    SetColor("ButtonFillColor", kFill);
    OrvaneProperPushButton* pButton = Make("Reset");
    const UI::DIBits::Ptr pBits = PaintOverBlack(*pButton);
    for (int y = 0; y < pBits->m_nHeight; ++y)
        for (int x = 0; x < pBits->m_nWidth; ++x)
            ASSERT_EQ(PixelAt(*pBits, x, y), 0xFF000000u) << x << "," << y;
}

TEST_F(OrvaneProperPushButtonTest, TheCaptionFollowsThePressedStateButNotTheHeldKey)
{
    // Outline and fill are black, so any red comes from the white caption. Over black its red is
    // then about the alpha itself: at most 100, or 101 with rounding, when idle.
    SetColor("ButtonOutlineColor", 0xFF000000u);
    SetColor("ButtonFillColor", 0xFF000000u);
    SetColor("ButtonTextColor", 0xFFFFFFFFu);
    SetAlpha("ButtonUnpressedAlpha", 100);
    SetAlpha("ButtonPressedAlpha", 255);
    OrvaneProperPushButton* pButton = Make("Reset");
    pButton->NotifyPaletteChanged(false);
    const unsigned uIdle = CaptionRed(*PaintOverBlack(*pButton));
    EXPECT_GT(uIdle, 50u);
    EXPECT_LE(uIdle, 101u);
    pButton->SetKeyHeld(true);
    // A held key changes the outline and fill, as the first test shows, but the caption must keep
    // the idle alpha.
    EXPECT_EQ(CaptionRed(*PaintOverBlack(*pButton)), uIdle);
    pButton->SetKeyHeld(false);
    pButton->SetSelected(true);
    // Only the selected state lifts the caption to the pressed alpha of 255.
    EXPECT_GT(CaptionRed(*PaintOverBlack(*pButton)), 200u);
}

TEST_F(OrvaneProperPushButtonTest, GlyphsAreTintedPrivateCopiesAtTheirOffset)
{
    UseGeneratedImages();
    OrvaneProperPushButton* pButton = Make("");
    // Both the button's own alpha and the palette's are full, so the glyph's colour reaches the
    // picture undimmed and can be compared with the tint.
    pButton->SetAlpha(255);
    SetAlpha("ButtonUnpressedAlpha", 255);
    pButton->NotifyPaletteChanged(false);
    const UI::DIBits::Ptr pAlternate = ButtonTest::MakeBitmap(4, 4, 0xFF00FF00u);
    // The arguments are the normal image, the alternate image and then an offset for each. The
    // normal one is left empty for SetGlyph to fill.
    pButton->SetImages(UI::DIBits::Ptr(), pAlternate, Point(), Point());

    pButton->SetGlyph(OrvaneProperPushButton::kGlyphClose);
    const UI::DIBits::Ptr pImage = pButton->GetImage();
    ASSERT_TRUE(pImage && !pImage->IsEmpty());
    EXPECT_EQ(pButton->GetPressedImage(), pAlternate) << "the alternate image stays";
    const UI::DIBits::Ptr pCached = UI::GetImageFromResource("UI/png/ButtonClose.png", 0.0f);
    ASSERT_TRUE(pCached);
    // The resource call returns an image that others may share. The button must tint a copy, or
    // its text colour would show up wherever the same image is used.
    EXPECT_NE(pCached, pImage);
    // The cross's top-left stroke end.
    int xOpaque = -1, yOpaque = -1;
    // Finds the first fully opaque pixel, row by row. The break leaves only the inner loop, so the
    // outer condition on xOpaque ends the search. A half-transparent pixel would not do, as it
    // blends with what lies under it.
    for (int y = 0; y < pImage->m_nHeight && xOpaque < 0; ++y)
        for (int x = 0; x < pImage->m_nWidth; ++x)
            if ((PixelAt(*pImage, x, y) >> 24) == 0xFF) {
                xOpaque = x;
                yOpaque = y;
                break;
            }
    ASSERT_GE(xOpaque, 0);
    EXPECT_EQ(PixelAt(*pCached, xOpaque, yOpaque), 0xFFFFFFFFu) << "the cached image is left white";
    // The alpha is masked out, because tinting concerns only the colour.
    EXPECT_EQ(PixelAt(*pImage, xOpaque, yOpaque) & 0xFFFFFFu, kText & 0xFFFFFFu);
    // The glyph is drawn 2 pixels in from the left and top, so the image pixel is looked up at + 2
    // in the button's picture.
    EXPECT_TRUE(ColorNear(kText, PixelAt(*PaintOverBlack(*pButton), xOpaque + 2, yOpaque + 2)));

    // A palette change recolours it.
    SetColor("ButtonTextColor", 0xFF10C0F0u);
    pButton->NotifyPaletteChanged(false);
    EXPECT_TRUE(ColorNear(0xFF10C0F0u, PixelAt(*PaintOverBlack(*pButton), xOpaque + 2, yOpaque + 2)));

    // Index 6 must be ignored and leave the same image in place. kGlyphNone, in contrast, drops
    // the alternate image as well, although SetImages had supplied it.
    pButton->SetGlyph(6);
    EXPECT_EQ(pButton->GetImage(), pImage);
    pButton->SetGlyph(OrvaneProperPushButton::kGlyphNone);
    EXPECT_FALSE(pButton->GetImage());
    EXPECT_FALSE(pButton->GetPressedImage());
}

TEST_F(OrvaneProperPushButtonTest, ALatchedDisabledButtonDrawsItsImageWithThePressedAlpha)
{
    SetColor("ButtonFillColor", 0xFF000000u);
    SetAlpha("ButtonUnpressedAlpha", 40);
    SetAlpha("ButtonPressedAlpha", 230);
    OrvaneProperPushButton* pButton = Make("");
    pButton->SetImages(UI::DIBits::Ptr(), ButtonTest::MakeBitmap(4, 4, 0xFFFFFFFFu), Point(), Point(10, 5));
    pButton->SetSelected(true);
    // The button is selected and disabled at once. The alternate image must then be drawn with
    // 230, the pressed alpha, and not with 40 or a disabled one.
    pButton->SetEnabled(false);
    // The 4 by 4 image sits at (10, 5), so (11, 6) lies inside it.
    EXPECT_TRUE(ColorNear(OverBlack(0xFFFFFFFFu, 230), PixelAt(*PaintOverBlack(*pButton), 11, 6)));
}

TEST_F(OrvaneProperPushButtonTest, ADoubleClickLatchesOnlyWhenAsked)
{
    for (bool bLatch : {false, true}) {
        SCOPED_TRACE(bLatch);
        OrvaneProperPushButton* pButton = Make("Reset");
        pButton->m_bLatchOnDoubleClick = bLatch;
        int nClicks = 0, nDoubleClicks = 0;
        pButton->m_sigClicked.connect([&nClicks]() { ++nClicks; });
        pButton->m_sigDoubleClicked.connect([&nDoubleClicks]() { ++nDoubleClicks; });
        const Point centre(30, 8);
        EXPECT_TRUE(pButton->LeftDown(centre, 0x02));
        EXPECT_TRUE(pButton->LeftUp(centre, 0));
        // The double click arrives in place of the second press. With the flag set, the
        // double-click signal comes at this point and not at the release.
        EXPECT_TRUE(pButton->LeftDblClk(centre, 0x02));
        EXPECT_TRUE(pButton->IsSelected()) << "drawn down while held";
        EXPECT_EQ(nDoubleClicks, bLatch ? 1 : 0);
        // Only the first click has been released so far. The release below brings the second click
        // signal, with or without the flag, and leaves the button unselected.
        EXPECT_EQ(nClicks, 1);
        EXPECT_TRUE(pButton->LeftUp(centre, 0));
        EXPECT_FALSE(pButton->IsSelected());
        EXPECT_EQ(nClicks, 2);
        EXPECT_EQ(nDoubleClicks, bLatch ? 1 : 0);
        delete pButton;
    }
}

} // namespace
