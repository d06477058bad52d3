/*
 * Checks how rendered strings are kept as bitmaps per dialog, first on a bare TextCache and then
 * through Canvas and Font. In the drawing tests a window is pushed on the canvas as the one being
 * painted, the font draws a string, and the cache is asked for a bitmap under dialog, font id,
 * text and colour. For the bundle font the rectangle returned by DrawString tells the two paths
 * apart: it is empty when the text went through the cache and filled when it was drawn straight
 * into the section.
 */
#include "ui/graphics/TextCache.h"

#include "TextTestSupport.h"
#include "ui/core/Canvas.h"
#include "ui/core/Frame.h"
#include "ui/core/Window.h"
#include "ui/graphics/DIBSection.h"
#include "ui/graphics/DrawContext.h"
#include "ui/graphics/FTFontRenderer.h"
#include "ui/graphics/Font.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using UI::Canvas;
using UI::DIBits;
using UI::Font;
using UI::FontDescription;
using UI::Point;
using UI::Rect;
using UI::Window;

TEST(TextCache, EntriesLiveFromRegistrationToUnregistration)
{
    UI::TextCache cache;
    // The address is made up, so the cache may compare it as a key but must not follow it.
    Window* pDialog = reinterpret_cast<Window*>(0x1000);
    const DIBits::Ptr pBits = DIBits::Create(Point(2, 2), checked_value<uint32_t>(0u));
    // A Store for a window that is not registered is dropped; the same call takes effect below
    // once the window is registered.
    cache.Store(pDialog, 0x10000, "Gain", 0xFF000000, pBits);
    EXPECT_FALSE(cache.Find(pDialog, 0x10000, "Gain", 0xFF000000));
    cache.SetWindowRegistered(pDialog, true);
    cache.Store(pDialog, 0x10000, "Gain", 0xFF000000, pBits);
    EXPECT_EQ(cache.Find(pDialog, 0x10000, "Gain", 0xFF000000), pBits);
    // Colour and font id are part of the key.
    EXPECT_FALSE(cache.Find(pDialog, 0x10000, "Gain", 0xFFFFFFFF));
    EXPECT_FALSE(cache.Find(pDialog, 0x20000, "Gain", 0xFF000000));
    // Registering again keeps the bitmaps; unregistering drops them.
    cache.SetWindowRegistered(pDialog, true);
    EXPECT_EQ(cache.Find(pDialog, 0x10000, "Gain", 0xFF000000), pBits);
    cache.SetWindowRegistered(pDialog, false);
    cache.SetWindowRegistered(pDialog, true);
    EXPECT_FALSE(cache.Find(pDialog, 0x10000, "Gain", 0xFF000000));
}

// A Frame with a dialog holding a label, and a window outside it.
class TextCacheDrawTest : public BundleFontsTest {
protected:
    TextCacheDrawTest()
        : m_canvas("Test", 1, 0, nullptr, "UI/Layout", Canvas::StringWidthCacheSettings()), m_dc("Test")
    {
    }
    void SetUp() override
    {
        BundleFontsTest::SetUp();
        // Rect takes left, right, top, bottom with both ends included, so 0..199 by 0..99 is the
        // 200 by 100 pixels passed to Resize below.
        m_pFrame.reset(new UI::Frame(&m_canvas, nullptr, &m_dc, Point(), "Frame", Rect(0, 199, 0, 99)));
        m_pDialog.reset(new Window(m_pFrame.get(), nullptr, "Dialog"));
        m_pLabel = new Window(m_pFrame.get(), m_pDialog.get(), "Label");
        m_pOutside.reset(new Window(m_pFrame.get(), nullptr, "Outside"));
        m_dc.Resize(Point(200, 100));
        m_dc.FillRect(Rect(0, 199, 0, 99), 1, 0xFFFFFF, 255);
        FontDescription d;
        d.m_faceName = "Arial";
        d.m_fPointSize = 12.0f;
        d.m_uAntialias = 1;
        d.m_uSmoothing = 1;
        m_pFont.reset(new Font(&m_canvas, d));
        // A system-rendered font would bypass the cache and make the tests of cached text
        // meaningless, so setup stops here.
        ASSERT_FALSE(m_pFont->UsesSystemRenderer());
        m_uFontID = d.ComputeID();
    }
    void TearDown() override
    {
        // The windows go before the frame they were built on, and the frame before the canvas and
        // draw context, which are members and live until after TearDown.
        m_pOutside.reset();
        m_pDialog.reset();
        m_pFrame.reset();
        BundleFontsTest::TearDown();
    }
    // Push and pop must pair up around the draw, because the window being painted decides whether
    // a cache applies. Without a pushed window the same DrawString call draws directly.
    Rect Draw(Window* pPainting, const char* pText, uint32_t uColor, uint8_t uAlpha, Point at = Point(10, 10))
    {
        m_canvas.PushPaintingWindow(pPainting);
        const Rect drawn = m_pFont->DrawString(at, pText, uColor, uAlpha, Rect(0, 199, 0, 99),
                                               *m_dc.GetSectionShared(), 0, 0, Rect());
        m_canvas.PopPaintingWindow(pPainting);
        return drawn;
    }
    uint32_t At(int x, int y) const
    {
        const auto& section = *m_dc.GetSectionShared();
        // Rows are a stride apart, which can be more than the visible width.
        return section.GetPixels()[y * section.GetStride() + x];
    }

    // The frame is given the addresses of both objects and the font that of the canvas. Members
    // are destroyed in reverse order, so these two must stay declared first.
    Canvas m_canvas;
    UI::MemoryDrawContext m_dc;
    std::unique_ptr<UI::Frame> m_pFrame;
    std::unique_ptr<Window> m_pDialog;
    Window* m_pLabel = nullptr;
    std::unique_ptr<Window> m_pOutside;
    std::unique_ptr<Font> m_pFont;
    uint32_t m_uFontID = 0;
};

TEST_F(TextCacheDrawTest, TextInsideARegisteredDialogIsRenderedOnceAndCopied)
{
    m_canvas.SetTextCaching(m_pDialog.get(), true);
    // Registering twice is not counted: the single unregistration at the end of the test still
    // drops the bitmaps.
    m_canvas.SetTextCaching(m_pDialog.get(), true);
    UI::TextCache* pCache = m_canvas.GetTextCache();
    // Right is one less than left, so this rectangle is empty: nothing is reported as drawn
    // directly, although the pixels read below do change.
    EXPECT_EQ(Draw(m_pLabel, "Output", 0xFF000000, 255), Rect(0, -1, 0, -1));
    const DIBits::Ptr pBits = pCache->Find(m_pDialog.get(), m_uFontID, "Output", 0xFF000000);
    ASSERT_TRUE(pBits);
    EXPECT_TRUE(pBits->m_bAlpha);
    EXPECT_EQ(pBits->GetSize(), Point(m_pFont->GetStringWidth("Output"), m_pFont->GetHeight()));

    // The bitmap holds the text at full strength over transparent black:
    // copied at alpha 255 onto white it gives what direct drawing gives.
    std::vector<uint32_t> cached;
    for (int y = 10; y < 10 + pBits->m_nHeight; ++y)
        for (int x = 10; x < 10 + pBits->m_nWidth; ++x)
            cached.push_back(At(x, y));
    int nInk = 0;
    for (uint32_t p : cached)
        nInk += p != 0xFFFFFFFF;
    // Guards the later comparison: two blank areas would be equal as well.
    EXPECT_GT(nInk, 10);

    // Again: nothing new is rendered, another alpha reuses the bitmap, another
    // colour renders one of its own.
    Draw(m_pLabel, "Output", 0xFF000000, 255, Point(10, 50));
    // At x 100 this fainter copy lies beside the one at x 10, which is read back below and has to
    // stay untouched.
    Draw(m_pLabel, "Output", 0xFF000000, 100, Point(100, 50));
    // The pointers are compared, so a second rendering with equal pixels would still fail.
    EXPECT_EQ(pCache->Find(m_pDialog.get(), m_uFontID, "Output", 0xFF000000), pBits);
    EXPECT_FALSE(pCache->Find(m_pDialog.get(), m_uFontID, "Output", 0xFF00FF00));
    Draw(m_pLabel, "Output", 0xFF00FF00, 255, Point(10, 70));
    EXPECT_TRUE(pCache->Find(m_pDialog.get(), m_uFontID, "Output", 0xFF00FF00));
    std::vector<uint32_t> again;
    for (int y = 50; y < 50 + pBits->m_nHeight; ++y)
        for (int x = 10; x < 10 + pBits->m_nWidth; ++x)
            again.push_back(At(x, y));
    EXPECT_EQ(again, cached);

    // Unregistering drops the bitmaps.
    m_canvas.SetTextCaching(m_pDialog.get(), false);
    EXPECT_FALSE(pCache->Find(m_pDialog.get(), m_uFontID, "Output", 0xFF000000));
}

TEST_F(TextCacheDrawTest, TextOutsideRegisteredDialogsIsDrawnDirectly)
{
    m_canvas.SetTextCaching(m_pDialog.get(), true);
    const Rect drawn = Draw(m_pOutside.get(), "Output", 0xFF000000, 255);
    EXPECT_FALSE(drawn.IsEmpty());
    EXPECT_FALSE(m_canvas.GetTextCache()->Find(m_pDialog.get(), m_uFontID, "Output", 0xFF000000));
    // Nothing is painting: direct as well.
    EXPECT_FALSE(m_pFont->DrawString(Point(10, 10), "Output", 0xFF000000, 255, Rect(0, 199, 0, 99),
                                     *m_dc.GetSectionShared(), 0, 0, Rect())
                     .IsEmpty());
    // Unregistering a window never registered changes nothing.
    m_canvas.SetTextCaching(m_pOutside.get(), false);
    Window* pFound = nullptr;
    // The label was never registered itself; the search climbs to its parent dialog and reports
    // that one.
    EXPECT_TRUE(m_canvas.FindTextCachedWindow(m_pLabel, pFound));
    EXPECT_EQ(pFound, m_pDialog.get());
    EXPECT_FALSE(m_canvas.FindTextCachedWindow(m_pOutside.get(), pFound));
}

TEST_F(TextCacheDrawTest, SystemRenderedTextIsNeverCached)
{
    m_canvas.SetTextCaching(m_pDialog.get(), true);
    FontDescription d;
    d.m_faceName = "Arial";
    d.m_fPointSize = 11.0f;
    d.m_uSystemRenderer = 1;
    const Font system(&m_canvas, d);
    m_canvas.PushPaintingWindow(m_pLabel);
    // System text also returns an empty rectangle, so the result alone does not show whether a
    // bitmap was kept; the Find below does.
    EXPECT_EQ(system.DrawString(Point(10, 10), "Output", 0xFF000000, 255, Rect(0, 199, 0, 99),
                                *m_dc.GetSectionShared(), 0, 0, Rect()),
              Rect(0, -1, 0, -1));
    m_canvas.PopPaintingWindow(m_pLabel);
    // The key needs the id of this description, since m_uFontID belongs to the fixture's other
    // font.
    EXPECT_FALSE(m_canvas.GetTextCache()->Find(m_pDialog.get(), d.ComputeID(), "Output", 0xFF000000));
}

} // namespace
