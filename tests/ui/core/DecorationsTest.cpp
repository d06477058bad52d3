// Box, line, focus indicator, tool-tip wrapping and bracket sets of the
// framework, and the dialog's animation of its bracket sets.

#include "UITestSupport.h"

#include "ui/core/Box.h"
#include "ui/core/BracketSet.h"
#include "ui/core/DialogBase.h"
#include "ui/core/FocusIndicator.h"
#include "ui/core/Line.h"
#include "ui/core/Palette.h"
#include "ui/core/Text.h"
#include "ui/core/ToolTip.h"
#include "ui/core/WindowAnimator.h"
#include "ui/graphics/DIBits.h"
#include "ui/graphics/Font.h"
#include "ui/graphics/FontLookup.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {

using UI::Point;
using UI::Rect;
using UI::Window;
using UITest::FrameTest;
using UITest::ManualClock;

// Lets a test look at pixels and steer time. Snapshot paints one window off screen and At reads
// from the result, while Run moves m_clock and lets the frame idle, which is what carries
// animations forward. Without a call to Run, time stands still between two checks.
class DecorationsTest : public FrameTest {
protected:
    DecorationsTest() : m_clock(1000) {}

    // The bitmap has the window's size, and its pixel 0, 0 is the window's own top left corner
    // wherever the window stands in the frame. Clearing first makes unpainted pixels read 0, which
    // the tests compare against. The bits are copied because the draw context ends with this call.
    UI::DIBits::Ptr Snapshot(Window& window)
    {
        UI::MemoryDrawContext dc("Snapshot");
        dc.Resize(Point(window.GetWidth(), window.GetHeight()));
        dc.Clear();
        window.Paint(dc);
        return dc.GetBitsCopy();
    }
    // Rows lie m_nStride entries apart, which need not equal the width. Nothing checks the
    // position, so x and y must lie inside the snapshot.
    static uint32_t At(const UI::DIBits& bits, int x, int y)
    {
        return bits.m_pBits[size_t(y) * size_t(bits.m_nStride) + size_t(x)];
    }
    // Time goes in steps of 5 ms with one idle call after each, so an animation passes through its
    // middle states instead of leaping to the end. A length that is no multiple of 5 is rounded
    // up: Run(12) advances 15 ms.
    void Run(uint32_t uMilliseconds)
    {
        for (uint32_t u = 0; u < uMilliseconds; u += 5) {
            m_clock.Advance(5);
            GetFrame().OnIdle();
        }
    }
    // Sets the name table and folder that fonts are looked up with, then builds one font and puts
    // it in slots 0 and 1. The returned reference stays good for the whole test because m_pFont
    // holds a share. Tests that measure or lay out text call this before they build their windows.
    UI::Font& InstallFont()
    {
        UI::FontLookup::SetNameTable(UI::FontLookup::GetDefaultNameTable());
        UI::FontLookup::SetFontFolder(FolderPath(String(SCRALL_BUNDLE_FONTS)));
        UI::FontDescription description;
        description.m_faceName = "Arial";
        description.m_fPointSize = 12.0f;
        m_pFont = std::make_shared<UI::Font>(&m_canvas, description);
        m_canvas.SetFont(0, m_pFont);
        m_canvas.SetFont(1, m_pFont);
        return *m_pFont;
    }

    ManualClock m_clock;
    std::shared_ptr<UI::Font> m_pFont;
};

TEST_F(DecorationsTest, BoxFillsOrFramesAndFollowsItsPaletteKey)
{
    m_canvas.SetPaletteColor("BoxColor", 0x80102030u);
    // The palette entry wins over the green given here. Its value 0x80102030 is split: the top
    // byte becomes the window's alpha, 0x80, and the colour is kept with a full top byte,
    // 0xFF102030.
    UI::Box filled(&GetFrame(), nullptr, "Filled", false, 1, 0xFF00FF00u, Rect(5, 14, 5, 14),
                   String("BoxColor"));
    EXPECT_EQ(filled.GetRect(), Rect(5, 14, 5, 14));
    EXPECT_EQ(filled.GetColor(), 0xFF102030u);
    EXPECT_EQ(filled.GetAlpha(), 0x80);
    // At full alpha the painted pixel equals the colour itself, so it can be compared exactly.
    filled.SetAlpha(255);
    EXPECT_EQ(At(*Snapshot(filled), 4, 4), 0xFF102030u);

    m_canvas.SetPaletteColor("BoxColor", 0xFF405060u);
    // The box holds a copy of the colour; this call makes it read its key again.
    filled.NotifyPaletteChanged(false);
    EXPECT_EQ(filled.GetColor(), 0xFF405060u);

    // A key the palette lacks keeps the constructor's colour and alpha; no
    // rectangle is 100 x 100 where it stands.
    UI::Box framed(&GetFrame(), nullptr, "Framed", true, 1, 0xFF0000FFu, checked_value<Rect>(),
                   String("NoSuchColor"));
    EXPECT_EQ(framed.GetRect(), Rect(0, 99, 0, 99));
    EXPECT_EQ(framed.GetColor(), 0xFF0000FFu);
    EXPECT_EQ(framed.GetAlpha(), 255);
    const UI::DIBits::Ptr pFramed = Snapshot(framed);
    // With a thickness of 1 the edge pixels have the colour and the middle stays unpainted.
    EXPECT_EQ(At(*pFramed, 0, 50), 0xFF0000FFu);
    EXPECT_EQ(At(*pFramed, 99, 99), 0xFF0000FFu);
    EXPECT_EQ(At(*pFramed, 50, 50), 0x00000000u);
}

TEST_F(DecorationsTest, LineRunsFromTopLeftToBottomRight)
{
    struct Case {
        Rect rect;
        std::vector<Point> on;
        Point off;
    };
    const Case cases[] = {
        {Rect(0, 9, 0, 0), {Point(0, 0), Point(9, 0)}, Point(0, 0)},
        {Rect(0, 0, 0, 9), {Point(0, 0), Point(0, 9)}, Point(0, 0)},
        {Rect(0, 9, 0, 9), {Point(0, 0), Point(5, 5), Point(9, 9)}, Point(9, 0)},
    };
    for (const Case& c : cases) {
        UI::Line line(&GetFrame(), nullptr, "Line", 1, c.rect, 0xFFFF0000u);
        EXPECT_FALSE(line.IsEnabled());
        EXPECT_TRUE(line.IsLine());
        const UI::DIBits::Ptr pBits = Snapshot(line);
        for (const Point& p : c.on)
            EXPECT_EQ(At(*pBits, p.x, p.y), 0xFFFF0000u) << p.x << "," << p.y;
        // Just the diagonal has pixels beside the line. The other two rectangles are one pixel
        // high or wide, so the line fills them and their off point is a filler that must not be
        // checked.
        if (c.rect.GetWidth() > 1 && c.rect.GetHeight() > 1) {
            EXPECT_EQ(At(*pBits, c.off.x, c.off.y), 0x00000000u);
        }
    }
    UI::Line plain(&GetFrame(), nullptr, "Plain", 1);
    EXPECT_EQ(plain.GetRect(), Rect(0, 99, 0, 99));
    m_canvas.SetPaletteColor("RuleColor", 0x40112233u);
    UI::Line keyed(&GetFrame(), nullptr, "Keyed", 1, Rect(0, 9, 0, 0), 0xFFFFFFFFu, String("RuleColor"));
    // The key's value is split as for the box: 0x40112233 gives alpha 0x40 and colour 0xFF112233.
    EXPECT_EQ(keyed.GetColor(), 0xFF112233u);
    EXPECT_EQ(keyed.GetAlpha(), 0x40);
}

class Focusable : public Window {
public:
    Focusable(UI::Frame* pFrame, const Rect& rect, int nStyle) : Window(pFrame, nullptr, "Focusable"), m_nStyle(nStyle)
    {
        SetRect(rect.left, rect.top, rect.GetWidth(), rect.GetHeight());
    }
    int GetFocusIndicatorStyle() override { return m_nStyle; }
    int m_nStyle;
};

TEST_F(DecorationsTest, FocusIndicatorSlidesFor125MsAndJumpsOnANewStyle)
{
    UI::FocusIndicator indicator(&GetFrame(), nullptr);
    EXPECT_EQ(indicator.GetName(), String("FocusIndicator"));
    EXPECT_EQ(indicator.GetLayoutMode(), 4);
    EXPECT_FALSE(indicator.GetOption());
    // SetRect takes left, top, width and height, unlike the constructor of Rect, so this is
    // Rect(0, 9, 0, 9).
    indicator.SetRect(0, 0, 10, 10);

    indicator.MoveTo(Rect(100, 109, 0, 9), 0, false);
    EXPECT_TRUE(indicator.IsAnimating());
    // 60 of the 125 ms have passed, so the left edge must lie strictly between 0 and 100. The
    // bounds are loose, so the test does not depend on the exact curve of the slide.
    Run(60);
    EXPECT_GT(indicator.GetRect().left, 0);
    EXPECT_LT(indicator.GetRect().left, 100);
    // A second move starts from where the slide stands.
    const int nMid = indicator.GetRect().left;
    // Had the second move started from the first one's target, the left edge would now be near 100
    // and the check against nMid would fail.
    indicator.MoveTo(Rect(0, 9, 50, 59), 0, false);
    Run(5);
    EXPECT_LE(indicator.GetRect().left, nMid);
    EXPECT_GT(indicator.GetRect().left, 0);
    // Together with the 5 ms before, this makes 130 ms, past the end of the second slide.
    Run(125);
    EXPECT_EQ(indicator.GetRect(), Rect(0, 9, 50, 59));
    EXPECT_FALSE(indicator.IsAnimating());

    // A new style jumps at once; so does any move with animations off.
    indicator.MoveTo(Rect(100, 109, 0, 9), 2, false);
    // No time has passed since MoveTo, so the rectangle was set by the call itself.
    EXPECT_EQ(indicator.GetRect(), Rect(100, 109, 0, 9));
    EXPECT_EQ(indicator.GetStyle(), 2);
    EXPECT_FALSE(indicator.IsAnimating());
    GetFrame().GetAnimator().SetEnabled(false);
    // The style stays 2 here, so it is the disabled animator alone that makes this move jump.
    indicator.MoveTo(Rect(0, 9, 0, 9), 2, false);
    EXPECT_EQ(indicator.GetRect(), Rect(0, 9, 0, 9));
    EXPECT_FALSE(indicator.IsAnimating());
}

TEST_F(DecorationsTest, FocusIndicatorStopMoveLeavesItWhereItIs)
{
    UI::FocusIndicator indicator(&GetFrame(), nullptr);
    indicator.SetRect(0, 0, 10, 10);
    indicator.MoveTo(Rect(100, 109, 0, 9), 0, false);
    Run(60);
    const Rect mid = indicator.GetRect();
    indicator.StopMove();
    EXPECT_FALSE(indicator.IsAnimating());
    // 200 ms is longer than a whole slide, so a move that was still pending would show.
    Run(200);
    EXPECT_EQ(indicator.GetRect(), mid);
}

// Sized as the product's tool tip.
class PlainToolTip : public UI::ToolTip {
public:
    explicit PlainToolTip(UI::Frame* pFrame) : ToolTip(pFrame, nullptr) {}
    void Paint(UI::DrawContext&) override {}
    // Gives the tip its size from the finished lines: the widest line plus 8 across, and for each
    // line the font height plus 2, plus 2 more overall. It needs a font, so InstallFont has to
    // come before SetText.
    void FitToLines() override
    {
        ++m_nFits;
        SetSize(GetWidestLineWidth() + 8, static_cast<int>(GetLines().size()) * (GetFont()->GetHeight() + 2) + 2);
    }
    // Counts the calls to FitToLines, which tells a test whether SetText laid the text out again
    // or found it unchanged.
    int m_nFits = 0;
};

TEST_F(DecorationsTest, ToolTipKeepsLinesWithoutWrapping)
{
    InstallFont();
    PlainToolTip tip(&GetFrame());
    EXPECT_EQ(tip.GetName(), String("ToolTip"));
    tip.SetText("a\nb");
    EXPECT_EQ(tip.GetLines(), (std::vector<String>{"a", "b"}));
    EXPECT_EQ(tip.GetText(), String("a\nb"));
    // An index past the last line gives an empty string and is no error.
    EXPECT_EQ(tip.GetLine(2), String());
    EXPECT_EQ(tip.GetHeight(), 2 * (m_pFont->GetHeight() + 2) + 2);
    tip.SetText("");
    EXPECT_EQ(tip.GetLines(), (std::vector<String>{""}));
}

TEST_F(DecorationsTest, ToolTipWrapsAfterTheLastFittingBlankOrHyphen)
{
    UI::Font& font = InstallFont();
    PlainToolTip tip(&GetFrame());
    tip.m_bWrap = true;
    const String first = "Gain of the ";
    const String text = first + "band in decibels, well-known";
    // The width ends inside the word band, so the break has to go back to the blank before it.
    // That blank stays at the end of the first line and counts towards its width.
    tip.m_nWrapWidth = font.GetStringWidth("Gain of the ba");
    tip.SetText(text);
    ASSERT_GE(tip.GetLines().size(), 2u);
    EXPECT_EQ(tip.GetLine(0), first);
    for (const String& line : tip.GetLines())
        EXPECT_LE(font.GetStringWidth(line), tip.m_nWrapWidth) << line.CString();
    // The wrapped text given again is the same text: no new wrap.
    const int nFits = tip.m_nFits;
    tip.SetText(tip.GetText());
    tip.SetText(text);
    // The one extra fit belongs to the second call: the wrapped text contains the added line
    // breaks, so the original text differs from it and is wrapped anew.
    EXPECT_EQ(tip.m_nFits, nFits + 1);
}

TEST_F(DecorationsTest, ToolTipCutsAWordOneByteBeforeTheOverflow)
{
    UI::Font& font = InstallFont();
    PlainToolTip tip(&GetFrame());
    tip.m_bWrap = true;
    // The six letters abcdef fit exactly and there is no blank or hyphen to break at, yet the line
    // ends after abcde: the cut falls one byte short of what would fit.
    tip.m_nWrapWidth = font.GetStringWidth("abcdef");
    tip.SetText("abcdefghijkl");
    EXPECT_EQ(tip.GetLine(0), String("abcde"));

    // A first character wider than the width breaks after itself and the
    // wrapping ends; no position outside the text is used.
    tip.m_nWrapWidth = 1;
    tip.SetText("WWW");
    EXPECT_EQ(tip.GetLines(), (std::vector<String>{"W", "W", "W"}));
    // Each character here is two bytes of UTF-8. The break has to come after both, since a cut by
    // single bytes would leave broken characters on either side.
    tip.SetText("\xC3\xA9\xC3\xA9");
    EXPECT_EQ(tip.GetLines(), (std::vector<String>{"\xC3\xA9", "\xC3\xA9"}));
    tip.m_nWrapWidth = 0;
    tip.SetText("\n");
    EXPECT_EQ(tip.GetLines(), (std::vector<String>{"", ""}));
}

TEST_F(DecorationsTest, ToolTipStopsAfter1001Passes)
{
    InstallFont();
    PlainToolTip tip(&GetFrame());
    tip.m_bWrap = true;
    tip.m_nWrapWidth = 1;
    // At a width of 1 each pass splits off one letter. After 1001 passes there are 1001 lines of
    // one letter, and the remaining 499 letters go unwrapped into a last line, number 1002 with
    // index 1001.
    tip.SetText(String(std::string(1500, 'x').c_str()));
    ASSERT_EQ(tip.GetLines().size(), 1002u);
    EXPECT_EQ(tip.GetLine(1001).Length(), 1500u - 1001u);
}

TEST_F(DecorationsTest, NewBracketSetHasGreyBracketsAtItsEdges)
{
    InstallFont();
    Window parent(&GetFrame(), nullptr, "Parent");
    parent.SetRect(0, 0, 200, 200);
    auto* pSet = new UI::BracketSet(&GetFrame(), &parent, "Group", "Caption");
    EXPECT_EQ(pSet->GetRect(), Rect(0, 99, 0, 99));
    EXPECT_EQ(pSet->GetLayoutMode(), 1);
    // The bracket window itself is hidden, yet the snapshot below shows brackets: they come from
    // the set's own Paint.
    EXPECT_FALSE(pSet->GetBracketWindow()->IsVisible());
    UI::Text* pCaption = pSet->GetCaption();
    ASSERT_NE(pCaption, nullptr);
    // The caption is a child of the set's parent and not of the set, so the set has to pass on
    // moves, hiding and colour to it, as the checks further down show.
    EXPECT_EQ(pCaption->GetParent(), &parent);
    EXPECT_EQ(pCaption->GetName(), String("BracketSet Group Caption Text"));
    EXPECT_EQ(pCaption->GetColor(), 0xFF808080u);

    const UI::DIBits::Ptr pBits = Snapshot(*pSet);
    const uint32_t kGrey = 0xFF808080u;
    // The upright bars are 6 pixels wide, columns 0 to 5 and 94 to 99, and run over the full
    // height; the middle column stays empty.
    for (int y : {0, 50, 99}) {
        for (int x : {0, 5, 94, 99})
            EXPECT_EQ(At(*pBits, x, y), kGrey) << x << "," << y;
        EXPECT_EQ(At(*pBits, 50, y), 0u);
    }
    EXPECT_EQ(At(*pBits, 6, 50), 0u);
    EXPECT_EQ(At(*pBits, 93, 50), 0u);
    // Arms 14 long: columns 6 to 19 and 80 to 93 on the top and bottom rows.
    for (int y : {0, 99}) {
        EXPECT_EQ(At(*pBits, 19, y), kGrey);
        EXPECT_EQ(At(*pBits, 20, y), 0u);
        EXPECT_EQ(At(*pBits, 80, y), kGrey);
        EXPECT_EQ(At(*pBits, 79, y), 0u);
    }
    // Row 1 is already empty at column 10, so the arms are one pixel thick.
    EXPECT_EQ(At(*pBits, 10, 1), 0u);

    // Moving recentres the caption on the top edge, in the parent.
    pSet->SetRect(20, 40, 60, 50);
    // The set is 60 wide from 20, so its centre is at 50. Half the caption's height is taken from
    // the top at 40, which makes the caption straddle the edge.
    EXPECT_EQ(pCaption->GetRect().left, 20 + 30 - pCaption->GetWidth() / 2);
    EXPECT_EQ(pCaption->GetRect().top, 40 - pCaption->GetHeight() / 2);
    pSet->Hide();
    EXPECT_FALSE(pCaption->IsVisible());
    pSet->Show();
    EXPECT_TRUE(pCaption->IsVisible());
    pSet->SetColor(0xFF00FF00u);
    EXPECT_EQ(pCaption->GetColor(), 0xFF00FF00u);
    EXPECT_EQ(At(*Snapshot(*pSet), 0, 10), 0xFF00FF00u);

    // Half alpha draws half-strength brackets; the caption keeps its own.
    pSet->SetColor(0xFFFFFFFFu);
    pSet->SetAlpha(128);
    // White at alpha 128 over cleared pixels leaves about 255 * 128 / 255 = 128 in the lowest
    // byte; the margin of 2 allows for rounding.
    const uint32_t uHalf = At(*Snapshot(*pSet), 0, 10);
    EXPECT_NEAR(static_cast<int>(uHalf & 0xFF), 128, 2);
    EXPECT_EQ(pCaption->GetAlpha(), 255);

    // The parent owns the caption: the set going leaves it.
    delete pSet;
    EXPECT_EQ(parent.FindChild("BracketSet Group Caption Text"), pCaption);
}

TEST_F(DecorationsTest, BracketsOpenFromTheCentreLine)
{
    InstallFont();
    UI::BracketSet set(&GetFrame(), nullptr, "Group", "Caption");
    UI::BracketSetWindow* pShape = set.GetBracketWindow();
    const unsigned uId = set.AnimateBracketIn(1u, 100, checked_value<unsigned>());
    EXPECT_NE(uId, 0u);
    // The start state is set by the call, before any idle: for a width of 100 the centre line is
    // column 50, one pixel wide and fully transparent.
    EXPECT_EQ(pShape->GetRect(), Rect(50, 50, 0, 99));
    EXPECT_EQ(pShape->GetAlpha(), 0);
    Run(50);
    EXPECT_GT(pShape->GetRect().GetWidth(), 1);
    EXPECT_LT(pShape->GetRect().GetWidth(), 100);
    // 150 ms in all, beyond the 100 asked for, so the shape has to be at its full size and alpha.
    Run(100);
    EXPECT_EQ(pShape->GetRect(), Rect(0, 99, 0, 99));
    EXPECT_EQ(pShape->GetAlpha(), 255);

    set.FadeOutCaption(1u, 100, checked_value<unsigned>());
    // A duration of 0 reaches the end state within the call, while the caption's fade over 100 ms
    // still needs the Run below.
    set.AnimateBracketOut(1u, 0, checked_value<unsigned>());
    EXPECT_EQ(pShape->GetRect(), Rect(50, 50, 0, 99));
    EXPECT_EQ(pShape->GetAlpha(), 0);
    Run(150);
    EXPECT_EQ(set.GetCaption()->GetAlpha(), 0);
    // With the animator off, both calls go straight to their end state although they ask for 100
    // ms, so no Run follows.
    GetFrame().GetAnimator().SetEnabled(false);
    set.AnimateBracketIn(1u, 100, checked_value<unsigned>());
    set.FadeInCaption(1u, 100, checked_value<unsigned>());
    EXPECT_EQ(pShape->GetRect(), Rect(0, 99, 0, 99));
    EXPECT_EQ(set.GetCaption()->GetAlpha(), 255);
}

// A dialog with one bracket set as its child. It starts no animation of its own, so whatever moves
// in the test below comes from the base class.
class BracketDialog : public UI::Dialog::Base {
public:
    explicit BracketDialog(UI::Frame* pFrame)
        : Base(pFrame, nullptr, "Brackets", "Caption", 0, false, false),
          m_pSet(new UI::BracketSet(pFrame, this, "Group", "Settings"))
    {
        m_pSet->SetRect(20, 40, 100, 50);
    }
    UI::BracketSet* m_pSet;
};

TEST_F(DecorationsTest, DialogOpensAndClosesItsBracketSets)
{
    InstallFont();
    BracketDialog dialog(&GetFrame());
    UI::BracketSetWindow* pShape = dialog.m_pSet->GetBracketWindow();
    dialog.Show();
    Run(10);
    // 10 ms after Show the opening has begun but is not complete, which proves that the dialog
    // animates its sets instead of just showing them.
    EXPECT_LT(pShape->GetRect().GetWidth(), 100);
    EXPECT_LT(dialog.m_pSet->GetCaption()->GetAlpha(), 255);
    Run(1000);
    // The rectangle is relative to the set, which stands at 20, 40 with a size of 100 by 50; hence
    // 0 to 99 and 0 to 49.
    EXPECT_EQ(pShape->GetRect(), Rect(0, 99, 0, 49));
    EXPECT_EQ(pShape->GetAlpha(), 255);
    EXPECT_EQ(dialog.m_pSet->GetCaption()->GetAlpha(), 255);

    dialog.Close(true);
    Run(1000);
    // Closing runs the opening backwards to the centre line at column 50. The dialog lives on this
    // stack, so its set can still be read after Close.
    EXPECT_EQ(pShape->GetRect(), Rect(50, 50, 0, 49));
    EXPECT_EQ(pShape->GetAlpha(), 0);
    EXPECT_EQ(dialog.m_pSet->GetCaption()->GetAlpha(), 0);
}

} // namespace
