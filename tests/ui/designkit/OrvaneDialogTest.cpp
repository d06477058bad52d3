// The dialog window with its frame, ripples, header and footer, and the
// dialog button.

#include "ui/designkit/OrvaneDialogButton.h"
#include "ui/designkit/OrvaneDialogFooter.h"
#include "ui/designkit/OrvaneDialogFrame.h"
#include "ui/designkit/OrvaneDialogHeader.h"
#include "ui/designkit/OrvaneDialogWindow.h"
#include "ui/designkit/OrvaneRipple.h"

#include "DesignKitTestSupport.h"
#include "params/EnumParamMemory.h"

#include <climits>

namespace {

using DesignKitTest::ColorNear;
using DesignKitTest::OverBlack;
using DesignKitTest::PixelAt;
using UI::Point;
using UI::Rect;

class OrvaneDialogTest : public DesignKitTest::DesignKitFixture {};

TEST_F(OrvaneDialogTest, A400By300DialogWithSideStripsOf30)
{
    auto* pDialog = new UI::OrvaneDialogWindow(&GetFrame(), nullptr, "Palette Editor", 30, true, true,
                                               checked_value<int>());
    // SetRect takes position and size, while Rect takes left, right, top, bottom with both ends
    // included. A width of 400 therefore ends at 399.
    pDialog->SetRect(0, 0, 400, 300);
    EXPECT_EQ(pDialog->GetLayoutMode(), 4);
    // The side ripples are 32 wide for a strip of 30, so they reach two pixels under the frame,
    // which covers 30 to 369. The top and bottom ripples fill the space between them, 32 to 367,
    // and also overlap the frame by two rows.
    EXPECT_EQ(pDialog->GetRipple(UI::OrvaneDialogWindow::kLeftRipple)->GetRect(), Rect(0, 31, 0, 299));
    EXPECT_EQ(pDialog->GetRipple(UI::OrvaneDialogWindow::kRightRipple)->GetRect(), Rect(368, 399, 0, 299));
    EXPECT_EQ(pDialog->GetRipple(UI::OrvaneDialogWindow::kTopRipple)->GetRect(), Rect(32, 367, 0, 8));
    EXPECT_EQ(pDialog->GetRipple(UI::OrvaneDialogWindow::kBottomRipple)->GetRect(), Rect(32, 367, 291, 299));
    EXPECT_EQ(pDialog->GetDialogFrame()->GetRect(), Rect(30, 369, 7, 292));
    // Header and footer sit 7 pixels inside the frame and are 20 high. For the header that gives
    // 30 + 7 = 37 on the left, 369 - 7 = 362 on the right and 7 + 7 = 14 to 33 down. The footer
    // ends at 292 - 7 = 285.
    EXPECT_EQ(pDialog->GetHeader()->GetRect(), Rect(37, 362, 14, 33));
    EXPECT_EQ(pDialog->GetFooter()->GetRect(), Rect(37, 362, 266, 285));
    // The same size again lays nothing out.
    pDialog->GetDialogFrame()->SetRect(0, 0, 50, 50);
    // Only the position changes here, so the 50 x 50 rectangle just given to the frame by hand has
    // to survive.
    pDialog->SetRect(10, 10, 400, 300);
    EXPECT_EQ(pDialog->GetDialogFrame()->GetRect(), Rect(0, 49, 0, 49));
    // The children paint in creation order: ripples, frame, header, footer.
    EXPECT_EQ(pDialog->GetChild(4), pDialog->GetDialogFrame());
    // The four ripples hold indexes 0 to 3. A change in the order of creation would change what
    // paints over what.
    EXPECT_EQ(pDialog->GetChild(5), pDialog->GetHeader());
    delete pDialog;
}

TEST_F(OrvaneDialogTest, TheTextureEndsAndShowsOnlyWhenNearlyOpaque)
{
    // No pictures in the archive: they count as 0 x 0 and only the texture
    // is drawn.
    auto* pFrame = new UI::OrvaneDialogFrame(&GetFrame(), nullptr, "Dialog Frame");
    // The expected ends lie on a grid that starts at 13, steps by 6 and stops no later than the
    // width less 13. A width of 100 allows up to 87, so the last line is 13 + 12 * 6 = 85. A width
    // of 31 allows 18 and stays at 13, while 32 allows 19 and gains a line.
    for (const auto& c : {std::make_pair(100, 85), std::make_pair(26, 13), std::make_pair(31, 13),
                          std::make_pair(32, 19)}) {
        pFrame->SetRect(0, 0, c.first, 40);
        EXPECT_EQ(pFrame->GetTextureEnd().x, c.second) << c.first;
    }
    pFrame->SetRect(0, 0, 100, 60);
    // The same rule holds downwards: 60 - 13 = 47, and the last grid row up to there is 13 + 5 * 6
    // = 43.
    EXPECT_EQ(pFrame->GetTextureEnd(), Point(85, 43));
    // The lines show with the alpha that is left above 249: 255 gives 6, 250 gives 1 and 249 gives
    // nothing. White over black then reads 0xFF060606, 0xFF010101 and plain black.
    for (int nAlpha : {255, 250, 249}) {
        SCOPED_TRACE(nAlpha);
        pFrame->SetAlpha(uint8_t(nAlpha));
        const UI::DIBits::Ptr pBits = PaintOverBlack(*pFrame);
        const uint32_t uLine = OverBlack(0xFFFFFFFFu, unsigned(nAlpha > 249 ? nAlpha - 249 : 0));
        // These points lie on the first, second and last columns and on the last row of the grid.
        for (const Point& p : {Point(13, 20), Point(19, 30), Point(85, 40), Point(40, 43)})
            EXPECT_EQ(PixelAt(*pBits, p.x, p.y), uLine) << p.x << "," << p.y;
        // These lie between the lines, one pixel past the last column, one past the last row and
        // one before the first column, so a line drawn too far would be seen.
        for (const Point& p : {Point(14, 14), Point(86, 30), Point(40, 44), Point(12, 13)})
            EXPECT_EQ(PixelAt(*pBits, p.x, p.y), 0xFF000000u) << p.x << "," << p.y;
        for (unsigned u = 0; u < 5; ++u)
            EXPECT_FALSE(pFrame->GetStretched(u)) << "nothing stretched from a missing picture";
    }
}

TEST_F(OrvaneDialogTest, AFrameSmallerThanItsCornersKeepsItsStretchedFills)
{
    // The pictures must be there before the frame paints, or it would have nothing to stretch.
    UseGeneratedImages();
    auto* pFrame = new UI::OrvaneDialogFrame(&GetFrame(), nullptr, "Dialog Frame");
    pFrame->SetRect(0, 0, 100, 60);
    const UI::DIBits::Ptr pBits = PaintOverBlack(*pFrame);
    // Held until the end of the test, where it is compared with the fill after the frame has
    // shrunk.
    const UI::DIBits::Ptr pTop = pFrame->GetStretched(0);
    ASSERT_TRUE(pTop);
    // The fill spans what the two 13-pixel corners leave: 100 - 26 = 74 across, and 60 - 26 = 34
    // down for the side piece.
    EXPECT_EQ(pTop->m_nWidth, 100 - 26);
    EXPECT_EQ(pFrame->GetStretched(4)->m_nHeight, 60 - 26);
    // The corner's rim and the face: opaque art drawn as it is.
    EXPECT_EQ(PixelAt(*pBits, 0, 0), 0xFF868686u);
    EXPECT_EQ(PixelAt(*pBits, 50, 30), 0xFF363636u) << "the face between the texture's lines";
    // At 20 x 20 the two corners alone need 26 pixels, which would leave a fill of -6. The earlier
    // fills and texture end must stay as they were.
    pFrame->SetRect(0, 0, 20, 20);
    // The context keeps the old 100 x 60 size, so the bitmap is larger than the shrunken window.
    PaintOverBlack(*pFrame, 100, 60);
    EXPECT_EQ(pFrame->GetStretched(0), pTop);
    EXPECT_EQ(pFrame->GetTextureEnd(), Point(85, 43));
}

TEST_F(OrvaneDialogTest, RipplePhases)
{
    UseGeneratedImages();
    auto* pRipple = new UI::OrvaneRipple(&GetFrame(), nullptr, "Top Ripple", Point(-5, 70), 0.0f);
    // The phase is the remainder of the offset's magnitude by the 16-pixel tile, made negative: -5
    // gives -5, and 70 leaves 6 and gives -6. It is never above zero here, so the first tile
    // starts at or before the edge and leaves no gap.
    EXPECT_EQ(pRipple->GetTilePhase(), Point(-5, -6));
    // INT_MIN has no positive counterpart in an int, so it tests how the sign is dropped. It is a
    // multiple of 16, as 32 is, and both phases come out as 0.
    pRipple->SetTileOffset(INT_MIN, 32);
    EXPECT_EQ(pRipple->GetTilePhase(), Point(0, 0));
    // Tiles meet: the pixel one tile further on is the same.
    pRipple->SetTileOffset(3, 0);
    pRipple->SetRect(0, 0, 60, 9);
    const UI::DIBits::Ptr pBits = PaintOverBlack(*pRipple);
    for (int x = 0; x + 16 < 60; ++x)
        EXPECT_EQ(PixelAt(*pBits, x, 4), PixelAt(*pBits, x + 16, 4)) << x;
    // A ripple that drew nothing would also repeat perfectly, so one pixel must differ from the
    // black background.
    EXPECT_NE(PixelAt(*pBits, 0, 4), 0xFF000000u);
}

TEST_F(OrvaneDialogTest, ARippleWithoutItsTileDrawsNothing)
{
    // No pictures are generated in this test. Without a tile there is no size to take a remainder
    // by, and the phase has to be (0, 0) whatever the offset.
    auto* pRipple = new UI::OrvaneRipple(&GetFrame(), nullptr, "Left Ripple", Point(-5, 70), 0.0f);
    EXPECT_EQ(pRipple->GetTilePhase(), Point(0, 0));
    pRipple->SetRect(0, 0, 40, 40);
    const UI::DIBits::Ptr pBits = PaintOverBlack(*pRipple);
    EXPECT_EQ(PixelAt(*pBits, 20, 20), 0xFF000000u);
}

TEST_F(OrvaneDialogTest, HeaderAndFooterStrips)
{
    auto* pHeader = new UI::OrvaneDialogHeader(&GetFrame(), nullptr, "Dialog Header");
    auto* pFooter = new UI::OrvaneDialogFooter(&GetFrame(), nullptr, "Dialog Footer");
    // Before it is given a rectangle, the strip already measures 120 x 120, as both ends count.
    EXPECT_EQ(pHeader->GetRect(), Rect(0, 119, 0, 119));
    pHeader->SetRect(0, 0, 50, 20);
    pFooter->SetRect(0, 0, 50, 20);
    const uint32_t uLine = UI::OrvaneDialogHeader::kLineColor;
    const uint32_t uWash = OverBlack(UI::OrvaneDialogHeader::kWashColor, 36);
    UI::DIBits::Ptr pBits = PaintOverBlack(*pHeader);
    // The header is a thin wash with its line on the bottom row. The footer has a line on row 0,
    // the wash below it, and the line colour again from row 13 to the bottom.
    EXPECT_TRUE(ColorNear(uWash, PixelAt(*pBits, 10, 18)));
    EXPECT_EQ(PixelAt(*pBits, 10, 19), uLine);
    pBits = PaintOverBlack(*pFooter);
    EXPECT_EQ(PixelAt(*pBits, 10, 0), uLine);
    EXPECT_TRUE(ColorNear(uWash, PixelAt(*pBits, 10, 12)));
    EXPECT_EQ(PixelAt(*pBits, 10, 13), uLine);
    EXPECT_EQ(PixelAt(*pBits, 49, 19), uLine);
}

class OrvaneDialogButtonTest : public DesignKitTest::DesignKitFixture {};

TEST_F(OrvaneDialogButtonTest, BuiltInAlphasWithoutTheirKeys)
{
    const uint32_t uColor = 0xFFC0E040u;
    // Only the colour is set, so the alphas checked below come from the button itself and not from
    // the palette.
    SetColor("DialogButtonColor", uColor);
    auto* pButton = new UI::OrvaneDialogButton(&GetFrame(), nullptr, "OK Button", String(""));
    pButton->SetRect(0, 0, 80, 20);
    EXPECT_EQ(pButton->m_borderAlpha.m_val, 128);
    EXPECT_EQ(pButton->m_textAlpha.m_val, 191);
    // The fill covers the outline too.
    auto both = [&](unsigned uFill) {
        // The outline is blended over black first and the fill over that. For red 0xC0 = 192 and a
        // fill of 38, the outline gives about 96.4, the fill keeps 85 percent of it and adds 28.6,
        // and the result rounds to 111.
        const double a = 128.0 / 255.0, f = uFill / 255.0;
        auto channel = [&](unsigned c) { return unsigned(c * a * (1.0 - f) + c * f + 0.5); };
        return 0xFF000000u | (channel(0xC0) << 16) | (channel(0xE0) << 8) | channel(0x40);
    };
    for (bool bPressed : {false, true}) {
        SCOPED_TRACE(bPressed);
        pButton->SetSelected(bPressed);
        const UI::DIBits::Ptr pBits = PaintOverBlack(*pButton);
        // The fill alpha is 38 at rest and 102 while pressed. The middle pixel has no outline
        // under it, so it shows this alpha alone.
        const unsigned uFill = bPressed ? 102 : 38;
        EXPECT_TRUE(ColorNear(OverBlack(uColor, uFill), PixelAt(*pBits, 40, 10)));
        // Two blends in a row: two rounding steps.
        const uint32_t uEdge = PixelAt(*pBits, 0, 0);
        EXPECT_NEAR(int(DesignKitTest::Red(uEdge)), int(DesignKitTest::Red(both(uFill))), 2);
        EXPECT_NEAR(int(DesignKitTest::Green(uEdge)), int(DesignKitTest::Green(both(uFill))), 2);
    }
    pButton->SetSelected(false);
    // The window's alpha scales the fill: 38 * 128 / 255 is about 19.
    pButton->SetAlpha(128);
    EXPECT_TRUE(ColorNear(OverBlack(uColor, 19), PixelAt(*PaintOverBlack(*pButton), 40, 10)));
    EXPECT_FALSE(pButton->FindProperty("Caption Text")->m_serialization.m_bValid) << "an empty caption stays settable";
}

TEST_F(OrvaneDialogButtonTest, ACaptionFromCodeOrParameterIsLockedAndDrawnAt191)
{
    SetColor("DialogButtonColor", 0xFFFFFFFFu);
    // With fill and border at alpha 0 only the caption leaves marks, so the brightest pixel found
    // below belongs to the text.
    SetAlpha("DialogButtonUnpressedAlpha", 0);
    SetAlpha("DialogBorderAlpha", 0);
    auto* pButton = new UI::OrvaneDialogButton(&GetFrame(), nullptr, "OK Button", String("OK"));
    pButton->SetRect(0, 0, 80, 20);
    EXPECT_EQ(pButton->GetCaptionText(), "OK");
    // A caption given in code stores a serialization value of 1, while the empty caption in the
    // test above leaves that value invalid.
    EXPECT_EQ(pButton->FindProperty("Caption Text")->m_serialization, checked_value<int32_t>(1));
    const UI::DIBits::Ptr pBits = PaintOverBlack(*pButton);
    unsigned uMax = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 80; ++x)
            uMax = std::max(uMax, unsigned(DesignKitTest::Red(PixelAt(*pBits, x, y))));
    // White text at alpha 191 over black can reach 191. The lower bound leaves room for glyph
    // edges that do not quite cover a pixel.
    EXPECT_GE(uMax, 185u);
    EXPECT_LE(uMax, 192u);

    Controller::EnumParamMemory rate(1, std::vector<String>{"44.1 kHz", "48 kHz"});
    auto* pCycling = new UI::OrvaneDialogButton(&GetFrame(), nullptr, "Rate Button", &rate);
    // The parameter starts at index 1, so the caption is its second name.
    EXPECT_EQ(pCycling->GetCaptionText(), "48 kHz");
    EXPECT_EQ(pCycling->FindProperty("Caption Text")->m_serialization, checked_value<int32_t>(1));
}

} // namespace
