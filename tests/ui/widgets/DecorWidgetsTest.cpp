// Bitmaps, stretchable bitmaps, glyph readouts, tabs, window stacks and
// horizontal panes.

#include "ui/widgets/Bitmap.h"
#include "ui/widgets/GlyphText.h"
#include "ui/widgets/HorizontalPanes.h"
#include "ui/widgets/StretchableBitmap.h"
#include "ui/widgets/Tab.h"
#include "ui/widgets/WindowStack.h"

#include "ButtonTestSupport.h"
#include "support/ResourceOverrideFolder.h"
#include "ui/core/ControlKinds.h"
#include "ui/core/Splitter.h"
#include "ui/core/Text.h"
#include "ui/graphics/Images.h"
#include "ui/graphics/StretchableBits.h"

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace {

using ButtonTest::MakeBitmap;
using ButtonTest::PixelAt;
using ButtonTest::WidgetTest;
using UI::Point;
using UI::Rect;
using UI::Window;

using DecorTest = WidgetTest;

TEST_F(DecorTest, BitmapDrawsItsImageCentredAndReportsClicks)
{
    const uint32_t kRed = 0xFFFF0000u;
    // The image is 11 x 4 at (3, 7). Rect takes left, right, top, bottom with inclusive edges, so
    // the right edge is 3 + 11 - 1 = 13 and the bottom 7 + 4 - 1 = 10.
    UI::Bitmap bitmap(&GetFrame(), nullptr, "Bitmap", MakeBitmap(11, 4, kRed), Point(3, 7), 1);
    EXPECT_EQ(bitmap.GetRect(), Rect(3, 13, 7, 10));
    EXPECT_FALSE(bitmap.IsEnabled());
    // Locked at the image's size; 20 and 21 wide both put it at x 5.
    bitmap.SetRect(0, 0, 20, 8);
    EXPECT_EQ(bitmap.GetWidth(), 11);
    // Until the lock is lifted, the window goes back to the image's width whatever it is given.
    bitmap.m_bSizeToImage = false;
    for (int nWidth : {20, 21}) {
        // The spare width is 9 or 10, and half of either, rounded up, is 5, so the image covers
        // columns 5 to 15. The spare height of 4 puts it on rows 2 to 5, which leaves row 1 clear.
        bitmap.SetSize(nWidth, 8);
        const UI::DIBits::Ptr pBits = Snapshot(bitmap);
        EXPECT_EQ(PixelAt(*pBits, 4, 2), 0u) << nWidth;
        EXPECT_EQ(PixelAt(*pBits, 5, 2), kRed) << nWidth;
        EXPECT_EQ(PixelAt(*pBits, 15, 2), kRed) << nWidth;
        EXPECT_EQ(PixelAt(*pBits, 16, 2), 0u) << nWidth;
        EXPECT_EQ(PixelAt(*pBits, 5, 1), 0u) << nWidth;
    }

    std::vector<int> vEvents;
    bitmap.m_sigPressed.connect([&vEvents]() { vEvents.push_back(1); });
    bitmap.m_sigDoubleClicked.connect([&vEvents]() { vEvents.push_back(2); });
    bitmap.m_sigRightPressed.connect([&vEvents]() { vEvents.push_back(3); });
    // A double click reports a press first and then the double click, hence 1 and 2 at the head of
    // the list.
    EXPECT_TRUE(bitmap.LeftDblClk(Point(1, 1), 0));
    EXPECT_TRUE(bitmap.RightDown(Point(1, 1), 0));
    // Changes only the return value: the press is passed on, yet its signal still fires and adds
    // the last 1.
    bitmap.m_bConsumeMouse = false;
    EXPECT_FALSE(bitmap.LeftDown(Point(1, 1), 0));
    EXPECT_EQ(vEvents, (std::vector<int>{1, 2, 3, 1}));

    // Tinting works in place on the shared image.
    const UI::DIBits::Ptr pImage = bitmap.GetImage();
    // pImage was fetched before the tint and still shows it, so any other holder of this image
    // would see the new colour as well.
    bitmap.SetColor(0xFF00FF00u);
    EXPECT_EQ(PixelAt(*pImage, 0, 0), 0xFF00FF00u);
}

TEST_F(DecorTest, BitmapWithoutAnImageDrawsNothingAndKeepsItsSize)
{
    UI::Bitmap missing(&GetFrame(), nullptr, "Missing", "UI/png/NoSuchImage.png", Point(2, 2), 1);
    // With no image there is no size to lock to, so the window keeps what it is given.
    missing.SetSize(10, 10);
    EXPECT_EQ(PixelAt(*Snapshot(missing), 5, 5), 0u);
    // An image of no width is taken at its word: the window becomes 0 wide, and the previous 10 is
    // not kept.
    missing.SetImage(UI::DIBits::Create(Point(0, 5)));
    EXPECT_EQ(missing.GetWidth(), 0);
    EXPECT_EQ(PixelAt(*Snapshot(*new UI::Bitmap(&GetFrame(), nullptr, "Empty", UI::DIBits::Ptr(), Point(), 1)),
                      0, 0),
              0u);
}

// Runs the image generator into a resource folder before each test, so that lookups by resource
// name find real pictures. The optional lets the folder be made in SetUp and dropped in TearDown,
// before the base fixture goes away.
class GeneratedImagesTest : public DecorTest {
protected:
    void SetUp() override
    {
        m_resources.emplace("scrall-decor");
        // A fatal failure here makes the test framework skip the test body, so no test runs on
        // missing pictures.
        ASSERT_TRUE(m_resources->RunImageGenerator(SCRALL_IMAGEGEN));
    }
    void TearDown() override { m_resources.reset(); }
    std::optional<ResourceOverrideFolder> m_resources;
};

TEST_F(GeneratedImagesTest, ImagesHaveTheirSizes)
{
    struct Case {
        const char* pName;
        int nWidth;
        int nHeight;
    };
    for (const Case& c : {Case{"UI/png/CategoryMoreArrow.png", 6, 9}, Case{"UI/png/button_back.png", 20, 32},
                          Case{"UI/png/Filter_CurveBackground.png", 48, 48}}) {
        const UI::DIBits::Ptr pImage = UI::GetImageFromResource(c.pName, 0.0f);
        ASSERT_TRUE(pImage) << c.pName;
        EXPECT_EQ(pImage->GetSize(), Point(c.nWidth, c.nHeight)) << c.pName;
    }
    // The chevron is white; the pressed arrow is darker than the normal one.
    const UI::DIBits::Ptr pArrow = UI::GetImageFromResource("UI/png/CategoryMoreArrow.png", 0.0f);
    // The alpha is masked off, so this checks the colour alone.
    EXPECT_EQ(PixelAt(*pArrow, 3, 4) & 0x00FFFFFFu, 0x00FFFFFFu);
    const UI::DIBits::Ptr pBack = UI::GetImageFromResource("UI/png/button_back.png", 0.0f);
    // The sheet is 20 x 32 and holds two pictures of 16 rows, the normal arrow above the pressed
    // one. Each pixel adds its alpha times its blue value, at most 255 x 255 = 65025, so 320
    // pixels stay well within an int.
    int nNormal = 0;
    int nPressed = 0;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 20; ++x) {
            nNormal += static_cast<int>((PixelAt(*pBack, x, y) >> 24) * (PixelAt(*pBack, x, y) & 0xFF));
            // y + 16 is the same pixel in the lower picture.
            nPressed += static_cast<int>((PixelAt(*pBack, x, y + 16) >> 24) * (PixelAt(*pBack, x, y + 16) & 0xFF));
        }
    }
    EXPECT_GT(nPressed, 0);
    EXPECT_GT(nNormal, nPressed);
}

TEST_F(GeneratedImagesTest, StretchableBitmapKeepsItsBordersWhileTheRestStretches)
{
    const char* const pName = "UI/png/Filter_CurveBackground.png";
    const UI::DIBits::Ptr pSource = UI::GetImageFromResource(pName, 0.0f);
    UI::StretchableBitmap bitmap(&GetFrame(), nullptr, "Filter Curve Background Bitmap", pName, 5, 25, 5, 25, 1);
    EXPECT_EQ(bitmap.GetWidth(), 48);
    EXPECT_EQ(bitmap.GetHeight(), 48);
    // The rims all round differ from the open middle.
    EXPECT_NE(PixelAt(*pSource, 1, 10), PixelAt(*pSource, 10, 10));
    // These differences give the later checks their meaning: with a flat source, a plain stretch
    // of the whole picture would pass as well.
    EXPECT_NE(PixelAt(*pSource, 46, 10), PixelAt(*pSource, 10, 10));
    EXPECT_NE(PixelAt(*pSource, 10, 1), PixelAt(*pSource, 10, 10));
    EXPECT_NE(PixelAt(*pSource, 10, 46), PixelAt(*pSource, 10, 10));

    bitmap.SetRect(0, 0, 100, 60);
    const UI::DIBits::Ptr pBits = Snapshot(bitmap);
    // Pixels near an edge keep their distance from it. Column 98 of 100 is one in from the right,
    // like 46 of 48, and row 58 of 60 is one up from the bottom, like 46 of 48.
    EXPECT_EQ(PixelAt(*pBits, 1, 20), PixelAt(*pSource, 1, 10)) << "left edge";
    EXPECT_NE(PixelAt(*pBits, 1, 20), PixelAt(*pBits, 50, 20)) << "left edge";
    EXPECT_EQ(PixelAt(*pBits, 98, 20), PixelAt(*pSource, 46, 10)) << "right edge from the source's right border";
    EXPECT_NE(PixelAt(*pBits, 98, 20), PixelAt(*pBits, 50, 20)) << "right edge";
    // The middle may come from any stretched source pixel, so one point in the open area stands
    // for it.
    EXPECT_EQ(PixelAt(*pBits, 50, 20), PixelAt(*pSource, 10, 10)) << "middle";
    EXPECT_EQ(PixelAt(*pBits, 99, 59), PixelAt(*pSource, 47, 47)) << "corner";
    EXPECT_EQ(PixelAt(*pBits, 50, 58), PixelAt(*pSource, 10, 46)) << "bottom edge";
    EXPECT_NE(PixelAt(*pBits, 50, 58), PixelAt(*pBits, 50, 20)) << "bottom edge";

    // Narrower than its borders: the last rendering stays.
    bitmap.SetRect(0, 0, 10, 60);
    EXPECT_EQ(bitmap.GetBits().GetSize(), Point(100, 60));
}

TEST_F(DecorTest, StretchableBitmapWithoutItsImageDrawsNothing)
{
    UI::StretchableBitmap bitmap(&GetFrame(), nullptr, "Missing", "UI/png/NoSuchImage.png", 5, 25, 5, 25, 1);
    bitmap.SetRect(0, 0, 60, 60);
    // Tinting has to cope with the absent image too, not just painting.
    bitmap.SetColor(0xFFFF0000u);
    EXPECT_EQ(PixelAt(*Snapshot(bitmap), 30, 30), 0u);
}

// A strip whose glyph i is i + 1 columns wide with only its first column
// opaque, so the painted columns tell which glyphs were drawn.
UI::DIBits::Ptr CountingStrip(std::vector<Rect>& vRects)
{
    int x = 0;
    // Glyph i starts at i x (i + 1) / 2: glyph 1 at 1, glyph 2 at 3, glyph 14 at 105. The right
    // edge is inclusive, so x to x + i is i + 1 columns, and the strip ends up 171 wide.
    for (int i = 0; i < 18; ++i) {
        vRects.push_back(Rect(x, x + i, 0, 1));
        x += i + 1;
    }
    UI::DIBits::Ptr pStrip = MakeBitmap(x, 2, 0x00000000u);
    for (const Rect& r : vRects) {
        pStrip->m_pBits[size_t(r.left)] = 0xFF123456u;
        // The second row is reached through the stride, which counts pixels, not bytes.
        pStrip->m_pBits[size_t(pStrip->m_nStride) + size_t(r.left)] = 0xFF123456u;
    }
    return pStrip;
}

// Lists the columns whose top pixel is fully opaque. Looking at row 0 is enough for the counting
// strip, whose two rows are alike.
std::vector<int> OpaqueColumns(const UI::DIBits& bits)
{
    std::vector<int> vColumns;
    for (int x = 0; x < bits.m_nWidth; ++x) {
        if ((PixelAt(bits, x, 0) >> 24) == 0xFF)
            vColumns.push_back(x);
    }
    return vColumns;
}

TEST_F(DecorTest, GlyphTextDrawsMappedGlyphsOnly)
{
    std::vector<Rect> vRects;
    const UI::DIBits::Ptr pStrip = CountingStrip(vRects);
    // The strip is tinted once per colour, which gives two glyph sets, and the 1 after the colours
    // starts with the second, the green one.
    UI::GlyphText text(&GetFrame(), nullptr, "Readout", pStrip, vRects, {0xFFFF0000u, 0xFF00FF00u}, 1, nullptr);
    text.SetRect(0, 0, 80, 10);
    // The window was asked to be 10 high but takes the height of its strip.
    EXPECT_EQ(text.GetHeight(), 2);
    text.m_eAlignment = 0;
    struct Case {
        const char* pText;
        std::vector<int> vColumns;
    };
    // "-Inf" is glyphs 14, 10, 11, 12 (15, 11, 12, 13 columns wide).
    const Case cases[] = {
        {"-Inf", {0, 15, 26, 38}},
        {"1.5", {0, 2, 16}},
        {"1,5", {0, 2, 16}},
        {"3dB", {0}},
        {"", {}},
    };
    for (const Case& c : cases) {
        text.SetText(c.pText);
        EXPECT_EQ(OpaqueColumns(*Snapshot(text)), c.vColumns) << c.pText;
    }
    text.SetText("0");
    EXPECT_EQ(PixelAt(*Snapshot(text), 0, 0), 0xFF00FF00u);
    // There are only sets 0 and 1, so asking for 2 falls back to the first set, the red one.
    text.SetText("0", 2u);
    EXPECT_EQ(text.GetGlyphSet(), 0u);
    EXPECT_EQ(PixelAt(*Snapshot(text), 0, 0), 0xFFFF0000u);

    // Centred: (80 + 1 - 2) / 2 = 39; right: 80 + 1 - 2 = 79.
    text.SetText("1");
    text.m_eAlignment = 1;
    EXPECT_EQ(OpaqueColumns(*Snapshot(text)), std::vector<int>{39});
    // The glyph is 2 wide and starts in the last column, so its clear second column falls outside
    // the window.
    text.m_eAlignment = 2;
    EXPECT_EQ(OpaqueColumns(*Snapshot(text)), std::vector<int>{79});
}

TEST_F(DecorTest, GlyphTextSkipsGlyphsAShortRectangleListLacks)
{
    std::vector<Rect> vRects;
    const UI::DIBits::Ptr pStrip = CountingStrip(vRects);
    // Leaves rectangles for the digits only. The minus is glyph 14 and has none, so it is skipped
    // without taking room: the 1 starts at 0 and the 2 right after it at 2.
    vRects.resize(10);
    UI::GlyphText text(&GetFrame(), nullptr, "Readout", pStrip, vRects, {}, 0, nullptr);
    text.SetRect(0, 0, 80, 10);
    text.m_eAlignment = 0;
    text.SetText("-12");
    EXPECT_EQ(OpaqueColumns(*Snapshot(text)), (std::vector<int>{0, 2}));
}

TEST_F(DecorTest, GlyphTextRendersItsGlyphsFromTheFont)
{
    UI::Font& font = InstallFont(12.0f);
    // With no strip and no rectangles, the window renders both from the font. Without colours
    // there is one set, even though set 5 is asked for.
    UI::GlyphText text(&GetFrame(), nullptr, "Readout", UI::DIBits::Ptr(), {}, {}, 5, &font);
    ASSERT_EQ(text.GetGlyphSets().size(), 1u);
    const UI::DIBits& set = *text.GetGlyphSets()[0];
    EXPECT_EQ(text.GetHeight(), font.GetHeight());
    EXPECT_EQ(set.m_nHeight, font.GetHeight());
    ASSERT_EQ(text.GetGlyphRects().size(), 18u);
    // Each glyph is its measured width plus a clear column, side by side,
    // and the strip is exactly as wide as all of them.
    const char* const pGlyphs = "0123456789Inf.-()+";
    int x = 0;
    for (int i = 0; i < 18; ++i) {
        const int w = font.GetStringWidth(String(pGlyphs + i, 1));
        // The inclusive right edge x + w makes the glyph w + 1 columns wide, and column x + w is
        // the clear one that keeps neighbours apart.
        EXPECT_EQ(text.GetGlyphRects()[size_t(i)], Rect(x, x + w, 0, font.GetHeight() - 1)) << i;
        for (int y = 0; y < set.m_nHeight; ++y)
            EXPECT_EQ(PixelAt(set, x + w, y), 0u) << i;
        x += w + 1;
    }
    EXPECT_EQ(set.m_nWidth, x);
    // Black with the rendered alpha: some ink in the "8".
    const Rect& eight = text.GetGlyphRects()[8];
    int nInk = 0;
    for (int y = 0; y < set.m_nHeight; ++y) {
        // Stops before eight.right, because that column is the clear one.
        for (int c = eight.left; c < eight.right; ++c) {
            const uint32_t p = PixelAt(set, c, y);
            EXPECT_EQ(p & 0x00FFFFFFu, 0u);
            nInk += (p >> 24) != 0 ? 1 : 0;
        }
    }
    EXPECT_GT(nInk, 4);
}

TEST_F(DecorTest, GlyphTextPassesPressesOnUnlessClickable)
{
    UI::GlyphText text(&GetFrame(), nullptr, "Readout", UI::DIBits::Ptr(), {}, {}, 0, nullptr);
    int nPresses = 0;
    int nDouble = 0;
    text.m_sigPressed.connect([&nPresses]() { ++nPresses; });
    text.m_sigDoubleClicked.connect([&nDouble]() { ++nDouble; });
    EXPECT_FALSE(text.LeftDown(Point(), 0));
    // Neither call may emit anything here: the counts at the end would otherwise be 2.
    EXPECT_FALSE(text.LeftDblClk(Point(), 0));
    text.m_bClickable = true;
    EXPECT_TRUE(text.LeftDown(Point(), 0));
    // Unlike on a Bitmap, a double click here does not report a press as well, so nPresses stays
    // at 1.
    EXPECT_TRUE(text.LeftDblClk(Point(), 0));
    EXPECT_EQ(nPresses, 1);
    EXPECT_EQ(nDouble, 1);
}

TEST_F(DecorTest, TabColoursItsCaptionBySelectionAndEnabling)
{
    InstallFont(12.0f);
    UI::Tab tab(&GetFrame(), nullptr, "Tab", "Filter");
    UI::Text* pCaption = tab.GetCaptionWindow();
    EXPECT_EQ(pCaption->GetName(), String("OrvaneProperTab Text"));
    EXPECT_EQ(pCaption->GetParent(), &tab);
    EXPECT_EQ(pCaption->GetLayoutMode(), 4);
    EXPECT_EQ(tab.GetLayoutMode(), 1);
    EXPECT_EQ(tab.GetCaption(), String("Filter"));
    EXPECT_NE(dynamic_cast<UI::DialogFadingControl*>(&tab), nullptr);
    EXPECT_NE(dynamic_cast<UI::LayoutFullControl*>(&tab), nullptr);

    // The caption is white only while the tab is both selected and enabled, and grey otherwise.
    tab.SetSelected(true);
    EXPECT_EQ(pCaption->GetColor(), 0xFFFFFFFFu);
    tab.SetEnabled(false);
    EXPECT_EQ(pCaption->GetColor(), 0xFFAFAFAFu);
    // The selection outlives the disabling, so white returns without another SetSelected.
    tab.SetEnabled(true);
    EXPECT_EQ(pCaption->GetColor(), 0xFFFFFFFFu);
    EXPECT_EQ(pCaption->GetAlpha(), 255);
    tab.SetSelected(false);
    EXPECT_EQ(pCaption->GetColor(), 0xFFAFAFAFu);

    // The same state again does nothing, not even a repaint.
    pCaption->SetColor(0xFF000001u);
    m_host.m_vInvalidated.clear();
    GetFrame().OnIdle();
    ClearHost();
    // The caption was just given a colour that is neither its white nor its grey, so any
    // recolouring would show.
    tab.SetSelected(false);
    EXPECT_EQ(pCaption->GetColor(), 0xFF000001u);

    int nClicks = 0;
    tab.m_sigClicked.connect([&nClicks]() { ++nClicks; });
    EXPECT_TRUE(tab.LeftDown(Point(), 0));
    EXPECT_FALSE(tab.KeyDown(13, 0, false));
    EXPECT_TRUE(tab.KeyDown(4096, 0, false));
    // One click from the mouse press and one from key 4096; key 13 is refused and adds none.
    EXPECT_EQ(nClicks, 2);

    UI::Tab other(&GetFrame(), nullptr, "Other", "Dynamics");
    // Both tabs name their caption alike, so the lookup has to stay within the tab it is called
    // on.
    EXPECT_EQ(other.FindChild("OrvaneProperTab Text"), other.GetCaptionWindow());
    EXPECT_EQ(tab.FindChild("OrvaneProperTab Text"), pCaption);
}

TEST_F(DecorTest, WindowStackShowsOnePageAtATime)
{
    UI::WindowStack stack(&GetFrame(), nullptr, "Stack");
    stack.SetRect(0, 0, 80, 40);
    EXPECT_NE(dynamic_cast<UI::Native::AccessibleWindowStackControl*>(&stack), nullptr);
    auto* pA = new Window(&GetFrame(), &stack, "A");
    auto* pB = new Window(&GetFrame(), &stack, "B");
    auto* pC = new Window(&GetFrame(), nullptr, "C");
    // A and B joined by being created as children of the stack. C has no parent yet, and AddWindow
    // both adopts it and gives it the next index, 2.
    stack.AddWindow(pC);
    EXPECT_EQ(stack.GetWindow(0), pA);
    EXPECT_EQ(stack.GetWindow(1), pB);
    EXPECT_EQ(stack.GetWindow(2), pC);
    EXPECT_EQ(pC->GetParent(), &stack);
    // Pages are sized to the stack: 80 x 40 becomes 0 to 79 and 0 to 39.
    EXPECT_EQ(pA->GetRect(), Rect(0, 79, 0, 39));
    EXPECT_TRUE(pA->IsVisible());
    EXPECT_FALSE(pB->IsVisible());
    // The first page is shown without any call to ShowIndex.
    EXPECT_EQ(stack.GetShownIndex().m_val, 0u);

    // Index 7 then an unset index gives 8; an index in use leaves a plain child.
    auto* pD = new Window(&GetFrame(), nullptr, "D");
    stack.AddWindow(pD, 7u);
    auto* pE = new Window(&GetFrame(), nullptr, "E");
    stack.AddWindow(pE);
    EXPECT_EQ(stack.GetWindow(8), pE);
    auto* pF = new Window(&GetFrame(), nullptr, "F");
    stack.AddWindow(pF, 1u);
    EXPECT_EQ(stack.GetWindow(1), pB);
    EXPECT_EQ(pF->GetParent(), &stack);
    // A gap between used indexes and an index past the end both give null.
    EXPECT_EQ(stack.GetWindow(3), nullptr);
    EXPECT_EQ(stack.GetWindow(100), nullptr);

    // Re-adding moves the entry.
    stack.AddWindow(pB, 5u);
    // B moves to 5 and leaves its old index empty, so a page has one index at a time.
    EXPECT_EQ(stack.GetWindow(1), nullptr);
    EXPECT_EQ(stack.GetWindow(5), pB);

    std::vector<unsigned> vIndexes;
    std::vector<Window*> vWindows;
    stack.m_sigIndexShown.connect([&vIndexes](unsigned u) { vIndexes.push_back(u); });
    stack.m_sigWindowShown.connect([&vWindows](Window* p) { vWindows.push_back(p); });
    stack.ShowIndex(5);
    EXPECT_TRUE(pB->IsVisible());
    EXPECT_FALSE(pA->IsVisible());
    EXPECT_EQ(stack.GetShownWindow(), pB);
    // Index 3 has no page. The shown page is hidden and the shown index becomes unset. The window
    // signal fires with null but the index signal stays silent, which is why vWindows gets two
    // entries and vIndexes one.
    stack.ShowIndex(3);
    EXPECT_FALSE(pB->IsVisible());
    EXPECT_FALSE(stack.GetShownIndex().m_bValid);
    EXPECT_EQ(vIndexes, std::vector<unsigned>{5});
    EXPECT_EQ(vWindows, (std::vector<Window*>{pB, nullptr}));

    // Resizing fills every page; removing a non-member keeps the entries.
    stack.SetRect(0, 0, 30, 20);
    // E is hidden at this point and still gets the new size, so a page is ready before it is
    // shown.
    EXPECT_EQ(pE->GetRect(), Rect(0, 29, 0, 19));
    delete pF;
    EXPECT_EQ(stack.GetWindow(5), pB);
    // Deleting a page has to clear its entry, or GetWindow would hand out a dangling pointer.
    delete pB;
    EXPECT_EQ(stack.GetWindow(5), nullptr);
    // Moving a page out clears its entry as well. A then belongs to no parent, so the test deletes
    // it itself.
    pA->SetParent(nullptr, nullptr);
    EXPECT_EQ(stack.GetWindow(0), nullptr);
    delete pA;
}

// Painting is stubbed out; the test needs just the divider's rectangle and its m_sigMoved, which
// it emits by hand to act as a drag.
class PlainSplitter : public UI::Splitter {
public:
    explicit PlainSplitter(UI::Frame* pFrame) : Splitter(pFrame, nullptr, "Divider", UI::kOrientationHorizontal, true)
    {
    }
    void Paint(UI::DrawContext&) override {}
};

TEST_F(DecorTest, HorizontalPanesKeepTheSplitAsAFraction)
{
    auto* pDivider = new PlainSplitter(&GetFrame());
    // Read from the splitter, so the figures below hold whatever its thickness is.
    const int nDivider = pDivider->GetWidth();
    auto* pLeft = new Window(&GetFrame(), nullptr, "Left");
    auto* pRight = new Window(&GetFrame(), nullptr, "Right");
    UI::HorizontalPanes panes(&GetFrame(), nullptr, "Panes", pDivider, pLeft, pRight);
    EXPECT_EQ(pDivider->GetParent(), &panes);
    // The divider's rectangle starts in the same column as the right pane, so the two overlap, and
    // the divider has to stay the last child.
    EXPECT_EQ(panes.GetChild(panes.GetChildCount() - 1), pDivider);
    std::vector<float> vSplits;
    panes.m_sigSplitChanged.connect([&vSplits](float f) { vSplits.push_back(f); });

    panes.SetRect(0, 0, 101, 50);
    // 0.5 x 101 = 50.5 rounds to 51.
    EXPECT_EQ(pDivider->GetRect(), Rect(51, 51 + nDivider - 1, 0, 49));
    EXPECT_EQ(pLeft->GetRect(), Rect(0, 50, 0, 49));
    // The right pane gets the width less the split less 1: 101 - 51 - 1 = 49 columns, from 51 to
    // 99.
    EXPECT_EQ(pRight->GetRect(), Rect(51, 99, 0, 49));

    // Values outside 0 to 1 are refused without a signal. NaN needs its own care, since it
    // compares false with everything and slips through a test for "below 0 or above 1".
    for (float f : {1.5f, -0.1f, std::numeric_limits<float>::quiet_NaN()})
        panes.SetSplit(f);
    EXPECT_TRUE(vSplits.empty());
    panes.SetSplit(0.0f);
    // The same value again is still announced, so a listener must expect repeats.
    panes.SetSplit(0.0f);
    EXPECT_EQ(vSplits, (std::vector<float>{0.0f, 0.0f}));
    EXPECT_EQ(pLeft->GetWidth(), 0);
    EXPECT_EQ(pRight->GetRect(), Rect(0, 99, 0, 49));

    // A drag past the right edge stops at the width: fraction 1.
    pDivider->m_sigMoved(pDivider, 500);
    EXPECT_EQ(pDivider->GetRect().left, 101);
    EXPECT_EQ(vSplits.back(), 1.0f);
    EXPECT_EQ(pLeft->GetWidth(), 101);
    // The signal carries a position in pixels, and the panes store it as a fraction, 20 / 101.
    pDivider->m_sigMoved(pDivider, 20);
    EXPECT_FLOAT_EQ(panes.GetSplit(), 20.0f / 101.0f);
    EXPECT_EQ(pLeft->GetRect(), Rect(0, 19, 0, 49));
    panes.SetRect(0, 0, 202, 50);
    // 20 / 101 of 202 is 40. Had the panes kept the pixel position, the width would still be 20.
    EXPECT_EQ(pLeft->GetWidth(), 40);
}

} // namespace
