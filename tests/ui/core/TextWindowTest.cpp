/*
 * Checks a single-line label and a multi-line text window with a real font: sizes, alignment,
 * painted pixels, colours, hit testing and line breaking. SetUp puts the font into slot 0 of the
 * canvas, and Width measures with the same font, so the expectations follow it. Snapshot paints
 * the frame and Ink finds the box of what was drawn, which lets tests compare painting with
 * calculated places. MultiTextTest builds on this fixture and looks at the child windows that hold
 * the lines.
 */
#include "UITestSupport.h"

#include "ui/core/MultiText.h"
#include "ui/core/Text.h"
#include "ui/graphics/DIBits.h"
#include "ui/graphics/Font.h"
#include "ui/graphics/FontLookup.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using UI::MultiText;
using UI::Point;
using UI::Rect;
using UI::Text;

// A Frame whose Canvas draws with the bundle's Liberation Sans in slot 0.
class TextWindowTest : public UITest::FrameTest {
protected:
    void SetUp() override
    {
        // The name table and the font folder are set before the Font is made, because the face
        // name in its description is looked up through them.
        UI::FontLookup::SetNameTable(UI::FontLookup::GetDefaultNameTable());
        UI::FontLookup::SetFontFolder(FolderPath(String(SCRALL_BUNDLE_FONTS)));
        UI::FontDescription description;
        description.m_faceName = "Arial";
        description.m_fPointSize = 13.0f;
        description.m_uAntialias = 1;
        description.m_uSmoothing = 1;
        m_pFont = std::make_shared<UI::Font>(&m_canvas, description);
        m_canvas.SetFont(0, m_pFont);
        GetFrame().SetBackgroundColor(checked_value<uint32_t>(0xFF000000u));
    }

    int Width(const char* pText) const { return m_pFont->GetStringWidth(pText); }

    // Everything the Frame shows, painted afresh.
    std::vector<uint32_t> Snapshot()
    {
        GetFrame().Invalidate(Rect(0, 199, 0, 99), false);
        GetFrame().Paint(true);
        const boost::shared_ptr<UI::DIBits> pBits = m_dc.GetBitsCopy();
        std::vector<uint32_t> vPixels;
        for (int y = 0; y < pBits->m_nHeight; ++y)
            for (int x = 0; x < pBits->m_nWidth; ++x)
                vPixels.push_back(pBits->m_pBits[size_t(y) * size_t(pBits->m_nStride) + size_t(x)]);
        // Packed without the stride's padding: pixel (x, y) is at y * width + x, which Ink relies
        // on with a width of 200.
        return vPixels;
    }

    // The box of every pixel that is not the black background.
    static Rect Ink(const std::vector<uint32_t>& vPixels)
    {
        // Stays empty when nothing was drawn, which callers test for. The first pixel found
        // replaces it and later ones stretch it.
        Rect box;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 200; ++x) {
                if ((vPixels[size_t(y) * 200 + size_t(x)] & 0xFFFFFFu) == 0)
                    continue;
                if (box.IsEmpty()) {
                    box = Rect(x, x, y, y);
                } else {
                    box.left = std::min(box.left, x);
                    box.right = std::max(box.right, x);
                    box.top = std::min(box.top, y);
                    box.bottom = std::max(box.bottom, y);
                }
            }
        return box;
    }

    // Labels start at (20, 10) in opaque red, hence the 20 in the tests' ink positions. An empty
    // palette key keeps the given colour.
    Text* MakeText(const String& text, bool bAutoSize, const checked_value<String>& paletteKey = checked_value<String>())
    {
        return new Text(&GetFrame(), nullptr, "Label", text, checked_value<unsigned>(), 1,
                        checked_value<Point>(Point(20, 10)), checked_value<uint32_t>(0xFFFF0000u), paletteKey,
                        bAutoSize);
    }

    std::shared_ptr<UI::Font> m_pFont;
};

TEST_F(TextWindowTest, SizesItselfToItsText)
{
    Text* pText = MakeText("", true);
    // An empty text gives width 0, written with inclusive edges as left 20 and right 19, yet keeps
    // the height of one line.
    EXPECT_EQ(Rect(20, 19, 10, 10 + m_pFont->GetHeight() - 1), pText->GetRect());
    EXPECT_FALSE(pText->IsEnabled());
    pText->SetText("Gain");
    EXPECT_EQ(Width("Gain"), pText->GetWidth());
    EXPECT_EQ(m_pFont->GetHeight(), pText->GetHeight());
    // An equal text neither re-sizes nor repaints.
    GetFrame().Paint(true);
    // The paint before this call empties the dirty list, so a rectangle found afterwards would
    // come from this call.
    pText->SetText("Gain");
    EXPECT_TRUE(GetFrame().GetDirtyRects().empty());
    // Without automatic sizing the size stays.
    pText->SetAutoSize(false);
    pText->SetText("Gain Reduction");
    EXPECT_EQ(Width("Gain"), pText->GetWidth());
}

// The bitmap rendered once shows what direct drawing shows, at every
// alignment, also once the window became narrower than its text.
TEST_F(TextWindowTest, CachedTextEqualsDirectText)
{
    Text* pText = MakeText("Threshold", false);
    pText->SetRect(20, 10, 150, m_pFont->GetHeight());
    const int nTextWidth = Width("Threshold");
    for (int nWidth : {150, 40}) {
        pText->SetRect(20, 10, nWidth, m_pFont->GetHeight());
        // 7 stands for a value other than the three alignments and is expected to draw at the
        // left, like 0.
        for (int nAlignment : {0, 1, 2, 7}) {
            SCOPED_TRACE(::testing::Message() << "width " << nWidth << " alignment " << nAlignment);
            pText->SetAlignment(nAlignment);
            pText->SetCacheRendering(false);
            const std::vector<uint32_t> vDirect = Snapshot();
            pText->SetCacheRendering(true);
            const std::vector<uint32_t> vCached = Snapshot();
            // Same pixels, up to the glyph blend's rounding, which differs
            // from the bitmap blend's by one level.
            ASSERT_EQ(vDirect.size(), vCached.size());
            int nWrong = 0;
            for (size_t k = 0; k < vDirect.size(); ++k)
                for (int nShift : {0, 8, 16, 24}) {
                    const int a = int(vDirect[k] >> nShift & 0xFF), b = int(vCached[k] >> nShift & 0xFF);
                    if (std::abs(a - b) > 1)
                        ++nWrong;
                }
            EXPECT_EQ(0, nWrong);
            EXPECT_EQ(Ink(vDirect), Ink(vCached));
            // Drawn where the alignment puts a text of that width; the
            // centred text wider than its window starts left of it.
            const int nLeft = nAlignment == 1 ? (nWidth - nTextWidth) / 2
                                              : nAlignment == 2 ? nWidth - nTextWidth : 0;
            // For a text 60 wide in a window of 40, centring gives (40 - 60) / 2 = -10 and right
            // alignment gives -20. What lies left of the window is clipped, hence the max with 20
            // below.
            const Rect ink = Ink(vCached);
            ASSERT_FALSE(ink.IsEmpty());
            EXPECT_GE(ink.left, std::max(20, 20 + nLeft));
            // The slack of 3 pixels allows for the blank a glyph may have at its left side.
            EXPECT_LE(ink.left, std::max(20, 20 + nLeft) + 3);
            EXPECT_LE(ink.right, std::min(20 + nWidth - 1, 20 + nLeft + nTextWidth));
            // Coverage in the text colour: red only.
            for (uint32_t u : vCached)
                ASSERT_EQ(0u, u & 0x0000FFFFu);
        }
    }
}

// Where a screen reader is told the characters are: one column a character
// (a two-byte one too) and the end, placed by the alignment as the text is
// painted, under its ink; a text wider than its window reaches outside it.
TEST_F(TextWindowTest, CharacterColumnsLieUnderThePaintedText)
{
    // Nine characters in ten bytes: ten columns with the end, where counting bytes would give
    // eleven.
    const char* pText = "Thr\xC3\xA9shold";
    Text* pWindow = MakeText(pText, false);
    const int nTextWidth = Width(pText);
    for (int nWidth : {150, 40})
        for (int nAlignment : {0, 1, 2}) {
            SCOPED_TRACE(::testing::Message() << "width " << nWidth << " alignment " << nAlignment);
            pWindow->SetRect(20, 10, nWidth, m_pFont->GetHeight());
            pWindow->SetAlignment(nAlignment);
            const std::vector<int> vColumns = pWindow->GetCharacterColumns();
            ASSERT_EQ(vColumns.size(), 10u);
            EXPECT_TRUE(std::is_sorted(vColumns.begin(), vColumns.end()));
            const int nLeft = nAlignment == 1 ? (nWidth - nTextWidth) / 2
                                              : nAlignment == 2 ? nWidth - nTextWidth : 0;
            EXPECT_EQ(vColumns.front(), nLeft);
            EXPECT_EQ(vColumns.back(), nLeft + nTextWidth);
            EXPECT_EQ(vColumns[3] - vColumns[0], Width("Thr"));
            // A clipped text has no ink at its outer columns, so painting is compared just where
            // the text fits.
            if (nWidth < nTextWidth)
                continue;
            const Rect ink = Ink(Snapshot());
            EXPECT_GE(ink.left, 20 + vColumns.front());
            EXPECT_LE(ink.left, 20 + vColumns.front() + 3);
            EXPECT_LE(ink.right, 20 + vColumns.back());
        }
}

TEST_F(TextWindowTest, PaletteKeyColoursTheTextAndAMissingKeyHidesIt)
{
    m_canvas.SetPaletteColor("LabelColor", 0x8000FF00u);
    Text* pText = MakeText("Mix", true, checked_value<String>(String("LabelColor")));
    // The palette value is split: 0x8000FF00 gives the opaque colour 0xFF00FF00 and the separate
    // alpha 0x80.
    EXPECT_EQ(0xFF00FF00u, pText->GetColor());
    EXPECT_EQ(0x80, pText->GetAlpha());
    m_canvas.SetPaletteColor("LabelColor", 0xFF0000FFu);
    pText->NotifyPaletteChanged(false);
    EXPECT_EQ(0xFF0000FFu, pText->GetColor());
    EXPECT_EQ(0xFF, pText->GetAlpha());
    // Deleted first, so that its ink cannot show up in the snapshot below.
    delete pText;

    pText = MakeText("Mix", true, checked_value<String>(String("NoSuchColor")));
    EXPECT_EQ(0xFF000000u, pText->GetColor());
    EXPECT_EQ(0, pText->GetAlpha());
    EXPECT_TRUE(Ink(Snapshot()).IsEmpty());
}

TEST_F(TextWindowTest, CharacterIndexUnderAPoint)
{
    Text* pText = MakeText("ab", true);
    const int wa = Width("a");
    const int wab = Width("ab");
    // The index changes at the middle of a character: left of it the caret goes before the
    // character, from the middle on after it. Points beyond the end give the text's length.
    EXPECT_EQ(checked_value<unsigned>(0u), pText->GetCharIndexAt(wa / 2 - 1));
    EXPECT_EQ(checked_value<unsigned>(1u), pText->GetCharIndexAt(wa / 2));
    EXPECT_EQ(checked_value<unsigned>(2u), pText->GetCharIndexAt(wab + 5));
    // A two-byte character is one caret step: no index inside it.
    pText->SetText("\xC3\xA9" "b");
    // Indices count bytes, so the caret stops are 0, 2 and 3; 1 would split the accented letter.
    // The loop also tries points outside the text on both sides.
    for (int x = -2; x < Width("\xC3\xA9" "b") + 3; ++x)
        EXPECT_NE(checked_value<unsigned>(1u), pText->GetCharIndexAt(x)) << x;
    pText->SetText("");
    EXPECT_FALSE(pText->GetCharIndexAt(0).IsValid());
}

TEST_F(TextWindowTest, ClicksAreSignalled)
{
    Text* pText = MakeText("Reset", true);
    int nClicks = 0, nDouble = 0;
    pText->m_sigClicked.connect([&] { ++nClicks; });
    pText->m_sigDoubleClicked.connect([&] { ++nDouble; });
    EXPECT_TRUE(pText->LeftDown(Point(1, 1), 0));
    EXPECT_TRUE(pText->LeftDblClk(Point(1, 1), 0));
    // A double click raises its own signal alone; otherwise this count would be 2.
    EXPECT_EQ(1, nClicks);
    EXPECT_EQ(1, nDouble);
}

std::vector<String> LineTexts(const MultiText& multi)
{
    std::vector<String> v;
    for (const Text* pLine : multi.GetLines())
        v.push_back(pLine->GetText());
    return v;
}

class MultiTextTest : public TextWindowTest {
protected:
    MultiText* Make(const String& text, bool bAutoSize, int nAlignment, int nWidth)
    {
        MultiText* p = new MultiText(&GetFrame(), nullptr, "Note", text, checked_value<unsigned>(), bAutoSize,
                                     nAlignment, 1, checked_value<uint32_t>(0xFFFFFFFFu), false);
        if (!bAutoSize)
            p->SetRect(0, 0, nWidth, 60);
        return p;
    }
};

TEST_F(MultiTextTest, WrapsAtTheLastBlankBeforeTheOverflow)
{
    // These two guard the font's measures: the wrap below holds just when two words fit into 100
    // pixels and three do not.
    ASSERT_LE(Width("Release time"), 100);
    ASSERT_GT(Width("Release time control"), 100);
    MultiText* pMulti = Make("Release time control", false, 0, 100);
    EXPECT_EQ((std::vector<String>{"Release time", "control"}), LineTexts(*pMulti));
    ASSERT_EQ(2u, pMulti->GetLines().size());
    EXPECT_EQ(String("Text 0"), pMulti->GetLines()[0]->GetName());
    EXPECT_EQ(String("Text 1"), pMulti->GetLines()[1]->GetName());
    EXPECT_EQ(pMulti, pMulti->GetLines()[1]->GetParent());
    EXPECT_EQ(m_pFont->GetHeight(), pMulti->GetLines()[1]->GetRect().top);
    EXPECT_EQ(0, pMulti->GetLines()[1]->GetRect().left);
    // Lines take the window's colour and own alpha.
    pMulti->SetColor(0xFF102030u);
    pMulti->SetAlpha(90);
    for (const Text* pLine : pMulti->GetLines()) {
        EXPECT_EQ(0xFF102030u, pLine->GetColor());
        EXPECT_EQ(90, pLine->GetAlpha());
    }
    // Spacing moves the second line down.
    pMulti->SetLineSpacing(4);
    EXPECT_EQ(m_pFont->GetHeight() + 4, pMulti->GetLines()[1]->GetRect().top);
}

TEST_F(MultiTextTest, TabSetsAHangingIndent)
{
    // The two spare pixels keep "one two" on the first line, while "three" has to wrap. The tab
    // takes no width and appears in no line; its place, Width("Mode:"), becomes the left edge of
    // the wrapped line.
    const int nWidth = Width("Mode:one two") + 2;
    ASSERT_LT(nWidth, Width("Mode:one two three"));
    MultiText* pMulti = Make("Mode:\tone two three\nnext", false, 0, nWidth);
    EXPECT_EQ((std::vector<String>{"Mode:one two", "three", "next"}), LineTexts(*pMulti));
    ASSERT_EQ(3u, pMulti->GetLines().size());
    EXPECT_EQ(0, pMulti->GetLines()[0]->GetRect().left);
    EXPECT_EQ(Width("Mode:"), pMulti->GetLines()[1]->GetRect().left);
    // A newline ends the paragraph and its indent.
    EXPECT_EQ(0, pMulti->GetLines()[2]->GetRect().left);
    // Right-aligned, the continuation line sits indent pixels right of the
    // right-aligned place.
    pMulti->SetAlignment(2);
    const Text* pSecond = pMulti->GetLines()[1];
    // For a window of 100, a line of 60 and an indent of 20, the left edge is 100 - 60 + 20 = 60,
    // so the line reaches 20 pixels past the window.
    EXPECT_EQ(nWidth - pSecond->GetWidth() + Width("Mode:"), pSecond->GetRect().left);
    pMulti->SetAlignment(1);
    pSecond = pMulti->GetLines()[1];
    EXPECT_EQ(nWidth / 2 - pSecond->GetWidth() / 2, pSecond->GetRect().left);
}

TEST_F(MultiTextTest, LongWordsAreCutAndNarrowWindowsStillEnd)
{
    const int nWidth = Width("Sidech");
    MultiText* pMulti = Make("Sidechain", false, 0, nWidth);
    const std::vector<String> vLines = LineTexts(*pMulti);
    // The window is exactly as wide as "Sidech", so the first cut is known. Where the rest breaks
    // depends on the font, so the pieces are joined and must give the word back.
    ASSERT_GE(vLines.size(), 2u);
    EXPECT_EQ(String("Sidech"), vLines[0]);
    EXPECT_EQ(String("Sidechain"), String::Join("", vLines));
    // One pixel: one character per line, multi-byte characters whole.
    pMulti->SetRect(0, 0, 1, 60);
    // A line takes at least one character even when that is wider than the window; otherwise the
    // wrapping could not advance.
    pMulti->SetText("a\xC3\xA9" "b");
    EXPECT_EQ((std::vector<String>{"a", "\xC3\xA9", "b"}), LineTexts(*pMulti));
    // No width: one line, as it is.
    pMulti->SetRect(0, 0, 0, 60);
    EXPECT_EQ((std::vector<String>{"a\xC3\xA9" "b"}), LineTexts(*pMulti));
}

TEST_F(MultiTextTest, AutoSizeSplitsOnlyAtNewlines)
{
    MultiText* pMulti = Make("Attack time is long\nRelease", true, 0, 0);
    EXPECT_EQ((std::vector<String>{"Attack time is long", "Release"}), LineTexts(*pMulti));
    EXPECT_EQ(Width("Attack time is long"), pMulti->GetWidth());
    EXPECT_EQ(2 * m_pFont->GetHeight(), pMulti->GetHeight());
    pMulti->SetLineSpacing(3);
    // New spacing leaves the height as it was until SizeToLines is called. That call adds one gap
    // of 3 between the two lines; its empty argument stands for all lines.
    EXPECT_EQ(2 * m_pFont->GetHeight(), pMulti->GetHeight());
    pMulti->SizeToLines(checked_value<unsigned>());
    EXPECT_EQ(2 * m_pFont->GetHeight() + 3, pMulti->GetHeight());
    pMulti->SizeToLineWidth(checked_value<unsigned>(1u));
    EXPECT_EQ(Width("Release"), pMulti->GetWidth());
    pMulti->SizeToLineWidth(checked_value<unsigned>(5u));
    EXPECT_EQ(Width("Release"), pMulti->GetWidth());
}

TEST_F(MultiTextTest, HiddenWindowsKeepNoLinesUntilTheyPaint)
{
    UI::Window* pParent = new UI::Window(&GetFrame(), nullptr, "Panel");
    pParent->SetRect(0, 0, 200, 100);
    MultiText* pMulti = new MultiText(&GetFrame(), pParent, "Note", "one", checked_value<unsigned>(), false, 0, 1,
                                      checked_value<uint32_t>(), true);
    EXPECT_EQ(1u, pMulti->GetLines().size());
    pParent->Hide();
    pMulti->SetText("one\ntwo");
    // Hidden through its parent, the window drops its lines when the text changes and leaves the
    // breaking to the next paint. Code that reads GetLines() must expect it to be empty until
    // then.
    EXPECT_TRUE(pMulti->GetLines().empty());
    pParent->Show();
    Snapshot();
    EXPECT_EQ((std::vector<String>{"one", "two"}), LineTexts(*pMulti));
    // A line deleted by someone else leaves the list.
    delete pMulti->GetLines()[0];
    EXPECT_EQ(1u, pMulti->GetLines().size());
}

} // namespace
