// The themed combo popup, drawn menu and combo button.

#include "ui/designkit/OrvaneProperComboBoxPopup.h"
#include "ui/designkit/OrvaneProperComboButton.h"
#include "ui/designkit/OrvaneProperMenu.h"

#include "DesignKitTestSupport.h"
#include "HeadlessEditorSupport.h"
#include "params/EnumParamMemory.h"
#include "ui/core/ScrollView.h"
#include "ui/core/WindowCreationHooks.h"
#include "ui/lists/ComboBox.h"

namespace {

using DesignKitTest::ColorNear;
using DesignKitTest::OverBlack;
using DesignKitTest::PixelAt;
using UI::Point;

const uint32_t kFrame = 0xFF2040C0u;
const uint32_t kUnselected = 0xFF30A050u;
const uint32_t kSelected = 0xFFD02060u;
const uint32_t kSeparator = 0xFFF0E010u;

// Paints a window into a memory context of the window's current size, so the window must have its
// rectangle before the call. The returned bits are a copy and outlive the local context.
UI::DIBits::Ptr PaintOverBlack(UI::Window& window)
{
    UI::MemoryDrawContext dc("Design kit");
    dc.Resize(Point(window.GetWidth(), window.GetHeight()));
    window.Paint(dc);
    return dc.GetBitsCopy();
}

// A plain function, because the creation hook below stores its address. It hands the combo box a
// themed popup in place of the default one.
UI::Window* MakePopup(UI::Native::HostWindow* pHost, UI::ComboBox* pBox)
{
    return new UI::OrvaneProperComboBoxPopup(pHost, pBox);
}

// Opens a headless editor with a five-item combo box whose popup comes from MakePopup. The order
// in SetUp matters: palette colours and hook first, then the editor, then the box.
class OrvaneProperComboBoxPopupTest : public DesignKitTest::HeadlessEditorFixture {
protected:
    void SetUp() override
    {
        m_canvas.SetPaletteColor("ComboBoxPopupFrameColor", kFrame);
        m_canvas.SetPaletteColor("ComboBoxPopupUnselectedColor", kUnselected);
        m_canvas.SetPaletteColor("ComboBoxPopupSelectedColor", kSelected);
        m_canvas.SetPaletteColor("ComboBoxPopupSeparatorColor", kSeparator);
        // The hook has to be in place before the box exists. Without it the box would not get the
        // themed popup that the cast in Popup() relies on.
        m_canvas.GetCreationHooks().m_pCreateComboPopup = &MakePopup;
        OpenEditor();
        m_pBox = new UI::ComboBox(m_pFrame, m_pRoot, "Shape", String(), nullptr, nullptr,
                                  checked_value<uint32_t>(), 0);
        m_pBox->SetRect(20, 30, 120, 20);
        m_pBox->SetItems({"Low", "Band", "High", "Notch", "Peak"});
    }
    // The cast is not checked at run time. It holds only because MakePopup is the hook that
    // creates the popup.
    UI::OrvaneProperComboBoxPopup& Popup() { return *static_cast<UI::OrvaneProperComboBoxPopup*>(m_pBox->GetPopup()); }

    UI::ComboBox* m_pBox = nullptr;
};

TEST_F(OrvaneProperComboBoxPopupTest, RowsOf23PixelsUnderTheBox)
{
    // Five rows of 23 pixels make 115, and the width is the box's own 120. The box is 20 high, so
    // an offset of 19 makes the two overlap by one row.
    EXPECT_EQ(Popup().GetPreferredSize(), Point(120, 115));
    EXPECT_EQ(Popup().GetPopupOffset(), Point(0, 19)) << "the top row lies on the box's bottom row";
    Popup().SetRect(0, 0, 120, 115);
    // The row geometry below is that of a popup without a scroll bar, so the test stops here if
    // there is one.
    ASSERT_FALSE(m_pBox->GetPopupScrollBarWidth().m_bValid);
    // Row 2 covers y 46 to 68, which is 2 * 23 and the next 22 rows. The item's sides are drawn in
    // by 3 pixels, to 3 and 116.
    EXPECT_EQ(Popup().GetItemRect(2), UI::Rect(3, 116, 46, 68));
    // The row is y / 23: 22 still gives row 0, 23 gives row 1 and 114 gives row 4. Hits count
    // across the full width, so x = 119 is a hit although the item rectangle ends at 116. Points
    // outside 120 by 115 give an invalid index.
    struct Case {
        Point point;
        checked_value<unsigned> item;
    } const cases[] = {
        {Point(5, 0), checked_value<unsigned>(0u)},   {Point(5, 22), checked_value<unsigned>(0u)},
        {Point(5, 23), checked_value<unsigned>(1u)},  {Point(119, 114), checked_value<unsigned>(4u)},
        {Point(120, 50), checked_value<unsigned>()},  {Point(-1, 50), checked_value<unsigned>()},
        {Point(5, 115), checked_value<unsigned>()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Popup().HitTest(c.point), c.item) << c.point.x << "," << c.point.y;
}

TEST_F(OrvaneProperComboBoxPopupTest, APointerMoveHighlightsTheRowUnderIt)
{
    Popup().SetRect(0, 0, 120, 115);
    EXPECT_TRUE(Popup().Move(Point(10, 50), 0));
    // y = 50 falls in row 2, since 50 / 23 is 2. The later move to y = 130 is past the last row
    // and must keep this highlight instead of clearing it.
    EXPECT_EQ(Popup().GetHighlightedIndex(), checked_value<unsigned>(2u));
    EXPECT_TRUE(Popup().Move(Point(10, 130), 0)) << "outside the rows: handled, nothing changes";
    EXPECT_EQ(Popup().GetHighlightedIndex(), checked_value<unsigned>(2u));
}

TEST_F(OrvaneProperComboBoxPopupTest, TheHighlightBarAndTheSeparatorsOfLaterRows)
{
    Popup().SetRect(0, 0, 120, 115);
    Popup().SetHighlightedIndex(checked_value<unsigned>(1u));
    const UI::DIBits::Ptr pBits = PaintOverBlack(Popup());
    EXPECT_TRUE(ColorNear(kFrame, PixelAt(*pBits, 0, 0)));
    EXPECT_TRUE(ColorNear(kFrame, PixelAt(*pBits, 119, 114)));
    EXPECT_TRUE(ColorNear(kUnselected, PixelAt(*pBits, 2, 10)));
    // The first row starts with no separator; the others with a dotted one.
    EXPECT_TRUE(ColorNear(kUnselected, PixelAt(*pBits, 2, 1)));
    // The rows start at 23, 46, 69 and 92. Columns 0 and 2 are coloured and column 3 is not, which
    // shows the line is dotted. At column 0 the separator also covers the popup's frame.
    for (int nRow = 1; nRow < 5; ++nRow) {
        SCOPED_TRACE(nRow);
        EXPECT_TRUE(ColorNear(kSeparator, PixelAt(*pBits, 0, 23 * nRow)));
        EXPECT_TRUE(ColorNear(kSeparator, PixelAt(*pBits, 2, 23 * nRow)));
        EXPECT_FALSE(ColorNear(kSeparator, PixelAt(*pBits, 3, 23 * nRow)));
    }
    // Row 1 (23 to 45)'s bar: {3, 116, 26, 43}.
    EXPECT_TRUE(ColorNear(kSelected, PixelAt(*pBits, 3, 26)));
    // The bar starts 3 rows below the top of its row and ends 2 rows above the bottom. The checks
    // that follow read pixels just outside it, at row 25, column 117 and row 44, to show that it
    // does not spill over.
    EXPECT_TRUE(ColorNear(kSelected, PixelAt(*pBits, 116, 43)));
    EXPECT_TRUE(ColorNear(kUnselected, PixelAt(*pBits, 3, 25)));
    EXPECT_TRUE(ColorNear(kUnselected, PixelAt(*pBits, 117, 30)));
    EXPECT_TRUE(ColorNear(kUnselected, PixelAt(*pBits, 3, 44)));
}

class OrvaneProperMenuTest : public DesignKitTest::DesignKitFixture {};

TEST_F(OrvaneProperMenuTest, ADoubleSeparatorAfterTheChosenItemUntilCleared)
{
    SetColor("MenuFrameColor", kFrame);
    SetColor("MenuUnselectedColor", kUnselected);
    SetColor("SeparatorColor", kSeparator);
    auto* pMenu = new UI::OrvaneProperMenu(&GetFrame(), nullptr, "Menu");
    for (const char* pText : {"Copy", "Paste", "Reset", "Learn"})
        pMenu->AddItem(pText);
    pMenu->UpdateSize();
    // Four items of 22 pixels and one extra row give 89. The item tops are therefore 0, 22, 44 and
    // 66, which the pixel rows below rely on.
    ASSERT_EQ(pMenu->GetHeight(), 1 + 4 * 22);
    // The index counts from zero, so 1 is "Paste" and the double line falls between "Paste" and
    // "Reset".
    pMenu->SetSeparatorAfter(checked_value<unsigned>(1u));
    const UI::DIBits::Ptr pBits = PaintOverBlack(*pMenu);
    const int nWidth = pMenu->GetWidth();
    // Above item 2 (top 44): full lines on rows 43 and 45.
    for (int x : {1, 2, 3, nWidth - 2}) {
        EXPECT_TRUE(ColorNear(kSeparator, PixelAt(*pBits, x, 43))) << x;
        EXPECT_TRUE(ColorNear(kSeparator, PixelAt(*pBits, x, 45))) << x;
        EXPECT_FALSE(ColorNear(kSeparator, PixelAt(*pBits, x, 44))) << x;
    }
    // Above items 1 and 3: dotted.
    for (int y : {22, 66}) {
        EXPECT_TRUE(ColorNear(kSeparator, PixelAt(*pBits, 2, y))) << y;
        EXPECT_TRUE(ColorNear(kUnselected, PixelAt(*pBits, 3, y))) << y;
    }
    // Clear forgets the chosen separator along with the items, while the themed row height and
    // spacing still have to be 22 and 0 for the next items.
    pMenu->Clear();
    EXPECT_FALSE(pMenu->GetSeparatorAfter().m_bValid);
    EXPECT_EQ(pMenu->m_iItemHeight, 22);
    EXPECT_EQ(pMenu->m_iSpacing, 0);
}

TEST_F(OrvaneProperMenuTest, ASubmenuItemShowsTheArrowInItsState)
{
    // The generated images are switched on before the menus are built, so the submenu arrow has a
    // known shape to look for.
    UseGeneratedImages();
    SetColor("MenuTextSelectedColor", 0xFF10C0F0u);
    SetColor("MenuTextUnselectedColor", 0xFFF01010u);
    auto* pSubmenu = new UI::OrvaneProperMenu(&GetFrame(), nullptr, "Submenu");
    pSubmenu->AddItem("One");
    auto* pMenu = new UI::OrvaneProperMenu(&GetFrame(), nullptr, "Menu");
    pMenu->AddItem("Plain");
    pMenu->AddItem("More", pSubmenu);
    // Fixes the width at 80, on which the arrow's column in the check below depends.
    pMenu->SetMinimumWidth(80);
    pMenu->UpdateSize();
    // No item is highlighted, so the arrow must take the unselected text colour and not the
    // selected one.
    const UI::DIBits::Ptr pBits = PaintOverBlack(*pMenu);
    // The 4 x 7 arrow at x = 80 - 4 - 4, y = 22 + (22 - 7) / 2; its widest
    // column is the left one, at mid-height.
    EXPECT_TRUE(ColorNear(0xFFF01010u, PixelAt(*pBits, 72, 22 + 7 + 3)));
    EXPECT_TRUE(ColorNear(0xFF000000u, PixelAt(*pBits, 72, 3 + 7 + 3))) << "no arrow without a submenu";
}

class OrvaneProperComboButtonTest : public DesignKitTest::DesignKitFixture {};

TEST_F(OrvaneProperComboButtonTest, DisabledWithoutItsAlphaKeyItDrawsAt90)
{
    SetColor("ButtonOutlineColor", kFrame);
    SetColor("ButtonFillColor", kUnselected);
    // The palette gets no alpha for the disabled state, which makes the button fall back to the
    // built-in 90.
    SetAlpha("ButtonUnpressedAlpha", 255);
    Controller::EnumParamMemory mode(0, std::vector<String>{"Peak", "RMS"});
    auto* pButton = new UI::OrvaneProperComboButton(&GetFrame(), nullptr, "Mode ComboButton", &mode);
    pButton->SetRect(0, 0, 60, 16);
    pButton->SetAlpha(128);
    pButton->SetEnabled(false);
    const UI::DIBits::Ptr pBits = PaintOverBlack(*pButton);
    // The button's own 128 is scaled by 90 out of 255, and adding 127 rounds to the nearest:
    // (11520 + 127) / 255 = 45.
    const unsigned uAlpha = (128u * 90u + 127u) / 255u;
    EXPECT_TRUE(ColorNear(OverBlack(kFrame, uAlpha), PixelAt(*pBits, 0, 0)));
    EXPECT_TRUE(ColorNear(OverBlack(kUnselected, uAlpha), PixelAt(*pBits, 1, 1)));
}

} // namespace
