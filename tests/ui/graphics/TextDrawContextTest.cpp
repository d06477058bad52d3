/*
 * Checks text drawing through MemoryDrawContext: how origin, clip and alignment place the text,
 * what the drawing diagnostics see, and how a frame repairs text cut by a dirty rectangle. The
 * first fixture draws on white contexts, copies their pixels into a Picture and looks at the ink
 * or compares with a reference drawn by the font alone. The frame tests repaint one panel in parts
 * and then whole, and expect equal pixels. The diagnostics settings are shared by the whole
 * process, so the fixture resets them after each test.
 */
#include "ui/graphics/DrawContext.h"

#include "TextTestSupport.h"
#include "plugin/DrawingDiagnostics.h"
#include "ui/core/Canvas.h"
#include "ui/core/Frame.h"
#include "ui/core/UITestSupport.h"
#include "ui/graphics/DIBSection.h"
#include "ui/graphics/Font.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using UI::Canvas;
using UI::Font;
using UI::FontDescription;
using UI::MemoryDrawContext;
using UI::Point;
using UI::Rect;

class TextDrawContextTest : public BundleFontsTest {
protected:
    TextDrawContextTest() : m_canvas("Test", 1, 0, nullptr, "UI/Layout", Canvas::StringWidthCacheSettings()) {}
    void SetUp() override
    {
        BundleFontsTest::SetUp();
        FontDescription d;
        d.m_faceName = "Arial";
        d.m_fPointSize = 12.0f;
        d.m_uAntialias = 1;
        d.m_uSmoothing = 1;
        m_pFont.reset(new Font(&m_canvas, d));
        // The same description is reused with one field changed, so the two fonts differ in their
        // renderer and not in face or size.
        d.m_uSystemRenderer = 1;
        m_pSystemFont.reset(new Font(&m_canvas, d));
    }
    void TearDown() override
    {
        // The observer was registered with this fixture as its key. Left in place, it would go on
        // being called during later tests.
        DrawingDiagnostics::ClearTextObserver(this);
        DrawingDiagnostics::SetHotDrawMode(0);
        DrawingDiagnostics::SetDrawingFlag(false);
        BundleFontsTest::TearDown();
    }
    static std::unique_ptr<MemoryDrawContext> WhiteContext()
    {
        std::unique_ptr<MemoryDrawContext> pDC(new MemoryDrawContext("Test"));
        pDC->Resize(Point(200, 60));
        pDC->FillRect(Rect(0, 199, 0, 59), 1, 0xFFFFFF, 255);
        return pDC;
    }
    // Copies row by row without the padding at the end of each stride, so pictures can be compared
    // pixel for pixel.
    static Picture Pixels(const MemoryDrawContext& dc)
    {
        const auto& section = *dc.GetSectionShared();
        Picture picture(section.GetWidth(), section.GetHeight(), 0);
        for (int y = 0; y < picture.iHeight; ++y)
            for (int x = 0; x < picture.iWidth; ++x)
                picture.vPixels[y * picture.iWidth + x] = section.GetPixels()[y * section.GetStride() + x];
        return picture;
    }

    Canvas m_canvas;
    std::unique_ptr<Font> m_pFont;
    std::unique_ptr<Font> m_pSystemFont;
};

TEST_F(TextDrawContextTest, DrawTextTranslatesByTheOriginAndForcesOpaqueColour)
{
    auto pDC = WhiteContext();
    pDC->SetOrigin(Point(30, 20));
    pDC->DrawText(*m_pFont, Point(5, 3), "Drive", 0x00000000, 255);
    // The same text straight through the font at the translated point.
    auto pReference = WhiteContext();
    // Origin (30, 20) plus point (5, 3) gives (35, 23). The colour has its top byte set here,
    // while the call above passed zero there and must still come out opaque.
    m_pFont->DrawString(Point(35, 23), "Drive", 0xFF000000, 255, Rect(0, 199, 0, 59),
                        *pReference->GetSectionShared(), 0, 0, Rect());
    EXPECT_EQ(Pixels(*pDC).vPixels, Pixels(*pReference).vPixels);
    EXPECT_EQ(Pixels(*pDC).Ink(0xFFFFFFFF).left, 35);
}

TEST_F(TextDrawContextTest, CentredTextTakesThePointAsAnOffset)
{
    auto pDC = WhiteContext();
    pDC->SetOrigin(Point(100, 0));
    const int w = m_pFont->GetStringWidth("Mix");
    pDC->DrawTextInRect(*m_pFont, Rect(0, 59, 0, 19), Point(0, 4), "Mix", 0xFF000000, 255, 1, 0);
    const Rect ink = Pixels(*pDC).Ink(0xFFFFFFFF);
    // The origin moves the rectangle to columns 100..159. For a width of 20 the ink would start at
    // (100 + 159 - 20 + 1) / 2 = 120 and end at 139, with 20 free columns on either side.
    EXPECT_EQ(ink.left, (100 + 159 - w + 1) / 2);
    EXPECT_EQ(ink.right, ink.left + w - 1);
    EXPECT_GE(ink.top, 4);
    // Drawn through the clip only.
    auto pClipped = WhiteContext();
    pClipped->SetClipRect(Rect(0, 10, 0, 59));
    pClipped->DrawTextInRect(*m_pFont, Rect(0, 59, 0, 19), Point(0, 0), "Mix", 0xFF000000, 255, 1, 1);
    const Rect clippedInk = Pixels(*pClipped).Ink(0xFFFFFFFF);
    // Centred text may start to the right of column 10 and vanish altogether, so no ink is
    // accepted too.
    EXPECT_TRUE(clippedInk.IsEmpty() || clippedInk.right <= 10);
}

TEST_F(TextDrawContextTest, TheObserverHearsOnlyTextThatWasDrawnDirectly)
{
    // The callback captures nothing, so it reaches the list through static storage. That outlives
    // the test, hence the clear before use.
    static std::vector<std::string> s_heard;
    s_heard.clear();
    DrawingDiagnostics::SetTextObserver(
        [](void*, uint32_t uZero, uint32_t uLength, const char* pText) {
            // The text is taken by its length. A first number other than zero appends a mark,
            // which makes the comparison below fail.
            s_heard.push_back(std::string(pText, uLength) + (uZero == 0 ? "" : "!"));
        },
        nullptr, this);
    auto pDC = WhiteContext();
    pDC->DrawText(*m_pFont, Point(5, 5), "Gain", 0, 255);
    pDC->DrawText(*m_pSystemFont, Point(5, 25), "System", 0, 255);
    // At x 500 the text lies beyond the 200 pixel wide context, so nothing is drawn and nothing is
    // reported.
    pDC->DrawText(*m_pFont, Point(500, 5), "Outside", 0, 255);
    EXPECT_EQ(s_heard, (std::vector<std::string>{"Gain"}));
    // A context without pixels draws and reports nothing.
    MemoryDrawContext empty("Empty");
    empty.DrawText(*m_pFont, Point(5, 5), "Gain", 0, 255);
    EXPECT_EQ(s_heard.size(), 1u);
}

TEST_F(TextDrawContextTest, HotDrawFlashesTheDrawnRectangleInRed)
{
    DrawingDiagnostics::SetHotDrawMode(3);
    DrawingDiagnostics::SetDrawingFlag(true);
    auto pDC = WhiteContext();
    pDC->SetOrigin(Point(10, 10));
    pDC->DrawText(*m_pFont, Point(5, 5), "Gain", 0, 255);
    // Origin 10 plus point 5 gives 15 on both axes; the right and bottom edges are inclusive,
    // hence the minus one.
    const Rect drawn(15, 15 + m_pFont->GetStringWidth("Gain") - 1, 15, 15 + m_pFont->GetHeight() - 1);
    const Picture picture = Pixels(*pDC);
    EXPECT_EQ(picture.Ink(0xFFFFFFFF), drawn);
    const uint32_t uFlash = picture.At(drawn.left, drawn.top);
    // The mask leaves out red: alpha must be full, green and blue zero. Red is only given a lower
    // bound, as its exact strength is not what the test is about.
    EXPECT_EQ(uFlash & 0xFF00FFFF, 0xFF000000u);
    EXPECT_GE((uFlash >> 16) & 0xFF, 50u);
    for (int y = drawn.top; y <= drawn.bottom; ++y)
        for (int x = drawn.left; x <= drawn.right; ++x)
            ASSERT_EQ(picture.At(x, y), uFlash);
    // The flash leaves clip and origin as it set them.
    EXPECT_EQ(pDC->GetClipRect(), drawn);
    EXPECT_EQ(pDC->GetOrigin(), Point(0, 0));
}

} // namespace

namespace {

// A dark or light panel in two halves with a label across both.
class LabelledPanel : public UI::Window {
public:
    LabelledPanel(UI::Frame* pFrame, const Font& font) : UI::Window(pFrame, nullptr, "Labelled"), m_font(font)
    {
        SetRect(0, 0, 100, 40);
    }
    void Paint(UI::DrawContext& dc) override
    {
        // The frame may call Paint again to complete a cut text, and this count makes such a
        // second pass visible.
        ++m_nPaints;
        dc.FillRect(Rect(0, 49, 0, 39), 1, m_uLeft, 255);
        dc.FillRect(Rect(50, 99, 0, 39), 1, m_uRight, 255);
        if (m_bOverlapping) {
            // Two texts whose boxes overlap.
            dc.DrawText(m_font, Point(2, 12), "Brightness", 0xFFB0B0B0u, 255);
            dc.DrawText(m_font, Point(40, 18), "Overlap", 0xFF80C0E0u, 255);
            return;
        }
        // A window that narrows its clip cuts its own text in every paint.
        if (m_bOwnClip)
            dc.SetClipRect(Rect::Intersect(dc.GetClipRect(), Rect(0, 30, 0, 39)));
        dc.DrawText(m_font, Point(8, 12), "Brightness", 0xFFB0B0B0u, 255);
    }
    uint32_t m_uLeft = 0xFF202020u;
    uint32_t m_uRight = 0xFF202020u;
    bool m_bOverlapping = false;
    bool m_bOwnClip = false;
    int m_nPaints = 0;

private:
    // Held by reference, so the font must outlive the panel.
    const Font& m_font;
};

// The base is not BundleFontsTest, so the name table and font folder are set here as well.
class CutTextFrameTest : public UITest::FrameTest {
protected:
    void SetUp() override
    {
        UI::FontLookup::SetNameTable(UI::FontLookup::GetDefaultNameTable());
        UI::FontLookup::SetFontFolder(BundleFontFolder());
    }
};

} // namespace

// A text that a dirty rectangle cuts is painted again whole: its pixels,
// which follow the brightness under all of it, are those of a repaint of
// everything, also where the rectangle did not reach.
TEST_F(CutTextFrameTest, ATextTheDirtyRectangleCutsIsPaintedWhole)
{
    FontDescription d;
    d.m_faceName = "Arial";
    d.m_fPointSize = 12.0f;
    d.m_uAntialias = 1;
    d.m_uSmoothing = 1;
    const Font font(&m_canvas, d);
    UI::Frame& frame = GetFrame();
    LabelledPanel panel(&frame, font);
    const Rect whole(0, 199, 0, 99);
    // Paints what is invalid and copies the whole buffer, so pixels beyond the dirty rectangle are
    // compared too.
    auto composed = [&] {
        frame.Paint(true);
        const auto& section = *m_dc.GetSectionShared();
        return std::vector<uint32_t>(section.GetPixels(),
                                     section.GetPixels() + size_t(section.GetStride()) * size_t(section.GetHeight()));
    };
    frame.Invalidate(whole, false);
    const std::vector<uint32_t> dark = composed();
    panel.m_uRight = 0xFFF0F0F0u;
    // The dirty area starts at column 50 while the label starts at 8, so the label is cut. Its
    // pixels left of 50 must change as well, because they depend on the brightness under the whole
    // text.
    frame.Invalidate(Rect(50, 99, 0, 39), false);
    const std::vector<uint32_t> partly = composed();
    frame.Invalidate(whole, false);
    const std::vector<uint32_t> repainted = composed();
    // Without this check a partial paint that did nothing could not be told from one that had no
    // effect on the text.
    EXPECT_NE(partly, dark);
    EXPECT_EQ(partly, repainted);
    // Two texts over each other, one cut by the rectangle, both end whole.
    panel.m_bOverlapping = true;
    // Back to the dark state, painted once with its result unused, so that the next change again
    // affects the right half alone.
    panel.m_uRight = 0xFF202020u;
    frame.Invalidate(whole, false);
    composed();
    panel.m_uRight = 0xFFF0F0F0u;
    frame.Invalidate(Rect(50, 99, 0, 39), false);
    const std::vector<uint32_t> overlapping = composed();
    frame.Invalidate(whole, false);
    EXPECT_EQ(overlapping, composed());
    // A text its own window's clip cuts is not painted again.
    panel.m_bOverlapping = false;
    panel.m_bOwnClip = true;
    panel.m_nPaints = 0;
    frame.Invalidate(whole, false);
    composed();
    // The whole panel was dirty, so one pass is enough; a repeat caused by the panel's own clip
    // would make this 2.
    EXPECT_EQ(panel.m_nPaints, 1);
    // Outside a frame's paint nothing is kept.
    MemoryDrawContext alone("Alone");
    alone.Resize(Point(100, 40));
    alone.SetClipRect(Rect(50, 99, 0, 39));
    alone.DrawText(font, Point(8, 12), "Brightness", 0xFFB0B0B0u, 255);
    // The clip at column 50 cuts this text too, yet the list stays empty because no frame is
    // painting.
    EXPECT_TRUE(alone.TakeCutTexts().empty());
}
