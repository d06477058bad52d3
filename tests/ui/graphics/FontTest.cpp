/*
 * Tests Font together with the Canvas it is made for. Font settles on FreeType or the system
 * renderer when it is constructed, from its description, from whether the file can be opened and
 * from a stored preference. Width requests then go through the canvas's cache unless there is
 * none, a translator is set or the system renderer is in use. The remaining tests cover the
 * canvas's numbered font slots and the cache file that outlives a canvas.
 */
#include "ui/graphics/Font.h"

#include "TextTestSupport.h"
#include "base/ConfigFile.h"
#include "support/TemporaryPreferences.h"
#include "ui/core/Canvas.h"
#include "ui/graphics/StringWidthCache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>

#include <unistd.h>

namespace {

using UI::Canvas;
using UI::Font;
using UI::FontDescription;

FontDescription Describe(const char* pName, float fSize, uint32_t uSystemRenderer, uint32_t uAntialias)
{
    FontDescription d;
    d.m_faceName = pName;
    d.m_fPointSize = fSize;
    d.m_uSystemRenderer = uSystemRenderer;
    d.m_uAntialias = uAntialias;
    d.m_uSmoothing = 1;
    return d;
}

// Switched on but given no folder, unlike the settings in the last test, which are built from one.
Canvas::StringWidthCacheSettings InMemoryCache()
{
    Canvas::StringWidthCacheSettings settings;
    settings.m_bEnabled = true;
    return settings;
}

class FontTest : public BundleFontsTest {
protected:
    // The base fixture is set up first and torn down last, so the preferences object lives
    // entirely within its lifetime.
    void SetUp() override
    {
        BundleFontsTest::SetUp();
        m_prefs.emplace("font-test");
    }
    void TearDown() override
    {
        m_prefs.reset();
        BundleFontsTest::TearDown();
    }
    // Has an effect on fonts and canvases made after the call, so a test can call it halfway and
    // compare before and after.
    static void ForceSystemRenderer()
    {
        Util::ConfigFile preferences(String("com.halvorn"));
        preferences.SetBool(String("ForceSystemFontRenderer"), true);
    }

    // Optional, so that it is built in SetUp and destroyed in TearDown and not along with the
    // fixture object.
    std::optional<TemporaryPreferences> m_prefs;
};

TEST_F(FontTest, TheRendererIsChosenOnceByDescriptionAndPreference)
{
    Canvas canvas("Test", 1, 0, nullptr, "UI/Layout", InMemoryCache());
    const Font freeType(&canvas, Describe("Arial", 11.0f, 0, 1));
    EXPECT_FALSE(freeType.UsesSystemRenderer());
    // One row more than the system font below, whose height is just 10 + 3 = 13.
    EXPECT_EQ(freeType.GetHeight(), 14);
    const Font asked(&canvas, Describe("Arial", 11.0f, 1, 0));
    EXPECT_TRUE(asked.UsesSystemRenderer());
    // The default font's metrics are Arial's.
    EXPECT_EQ(asked.GetAscent(), 10);
    EXPECT_EQ(asked.GetDescent(), 3);
    EXPECT_EQ(asked.GetHeight(), 13);
    // A file FreeType cannot open falls back to the system renderer.
    FontDescription broken = Describe("Arial", 11.0f, 0, 1);
    broken.m_fontFile = FilePath("/nonexistent/Broken.ttf");
    EXPECT_TRUE(Font(&canvas, broken).UsesSystemRenderer());

    ForceSystemRenderer();
    // The same description gave a FreeType font at the top of the test; the preference is all that
    // has changed.
    EXPECT_TRUE(Font(&canvas, Describe("Arial", 11.0f, 0, 1)).UsesSystemRenderer());
    // A Canvas made now keeps its switch but makes no cache.
    Canvas forced("Test", 1, 0, nullptr, "UI/Layout", InMemoryCache());
    EXPECT_TRUE(forced.IsStringWidthCacheOn());
    EXPECT_EQ(forced.GetStringWidthCache(), nullptr);
    const Font font(&forced, Describe("Arial", 11.0f, 0, 1));
    // With no cache to ask, GetStringWidth has to measure directly and agree with MeasureString.
    EXPECT_EQ(font.GetStringWidth("Gain"), font.MeasureString("Gain"));
}

TEST_F(FontTest, WidthsGoThroughTheCanvasCache)
{
    Canvas canvas("Test", 1, 0, nullptr, "UI/Layout", InMemoryCache());
    UI::StringWidthCache* pCache = canvas.GetStringWidthCache();
    ASSERT_NE(pCache, nullptr);
    const Font font(&canvas, Describe("Arial", 11.0f, 0, 1));
    const int iWidth = font.GetStringWidth("Threshold");
    EXPECT_EQ(iWidth, font.MeasureString("Threshold"));
    EXPECT_GT(iWidth, 20);
    // One entry after both calls: MeasureString on the same text has not added a second.
    EXPECT_EQ(pCache->GetEntryCount(), 1u);
    // The key matches without the resolved file; the lookup counts a hit.
    EXPECT_EQ(font.GetStringWidth("Threshold"), iWidth);
    // The first request created the entry and counted no hit, so the one hit comes from the
    // repeated request. The key is the description as asked for, without a file.
    EXPECT_EQ(pCache->GetHits("Threshold", Describe("Arial", 11.0f, 0, 1)), checked_value<uint32_t>(1));
    // An empty text measures 0 and keeps nothing; nor does a system font.
    EXPECT_EQ(font.GetStringWidth(""), 0);
    const Font system(&canvas, Describe("Arial", 11.0f, 1, 0));
    EXPECT_GT(system.GetStringWidth("Threshold"), 0);
    // Still the one entry for "Threshold", although two more widths have been asked for since.
    EXPECT_EQ(pCache->GetEntryCount(), 1u);
    // Without the switch there is no cache at all.
    Canvas off("Test", 1, 0, nullptr, "UI/Layout", Canvas::StringWidthCacheSettings());
    EXPECT_EQ(off.GetStringWidthCache(), nullptr);
}

TEST_F(FontTest, ATranslatorBypassesTheCacheAndChangesWhatIsMeasured)
{
    Canvas canvas("Test", 1, 0, nullptr, "UI/Layout", InMemoryCache());
    // This canvas has neither a translator nor a cache, so its font measures exactly the text it
    // is given.
    Canvas plain("Test", 1, 0, nullptr, "UI/Layout", Canvas::StringWidthCacheSettings());
    canvas.SetStringTranslator([](const String& text) { return text + String(" (translated)"); });
    const Font font(&canvas, Describe("Arial", 11.0f, 0, 1));
    const Font reference(&plain, Describe("Arial", 11.0f, 0, 1));
    // What is measured is the translator's result and not the text passed in.
    EXPECT_EQ(font.GetStringWidth("Gain"), reference.MeasureString("Gain (translated)"));
    // The cache exists but stays empty, because widths under a translator are not kept in it.
    EXPECT_EQ(canvas.GetStringWidthCache()->GetEntryCount(), 0u);
}

TEST_F(FontTest, FontSlotsFallBackToSlotZero)
{
    Canvas canvas("Test", 1, 0, nullptr, "UI/Layout", Canvas::StringWidthCacheSettings());
    // An index without a value, asked of a table that holds no fonts yet, gives null.
    EXPECT_EQ(canvas.GetFont(checked_value<unsigned>(), false), nullptr);
    const auto pFont = std::make_shared<Font>(&canvas, Describe("Arial", 11.0f, 1, 0));
    canvas.SetFont(3, pFont);
    // The fallback goes towards slot 0 alone: a font in slot 3 doesn't stand in for an empty slot
    // 0.
    EXPECT_EQ(canvas.GetFont(checked_value<unsigned>(0u), false), nullptr);
    EXPECT_EQ(canvas.GetFont(checked_value<unsigned>(3u), true), pFont.get());
    const auto pZero = std::make_shared<Font>(&canvas, Describe("Tahoma", 9.0f, 1, 0));
    canvas.SetFont(0, pZero);
    // Slot 5 is empty. With false the request falls back to slot 0; with true, on the next line,
    // it gives null.
    EXPECT_EQ(canvas.GetFont(checked_value<unsigned>(5u), false), pZero.get());
    EXPECT_EQ(canvas.GetFont(checked_value<unsigned>(5u), true), nullptr);
    // An index without a value means slot 0 even when the fallback is turned off.
    EXPECT_EQ(canvas.GetFont(checked_value<unsigned>(), true), pZero.get());
    // The default font goes only into an empty table.
    canvas.InstallDefaultFont();
    EXPECT_EQ(canvas.GetFont(checked_value<unsigned>(0u), true), pZero.get());
}

TEST_F(FontTest, TheDefaultFontFillsThreeSlotsWithOneArial)
{
    Canvas canvas("Test", 1, 0, nullptr, "UI/Layout", Canvas::StringWidthCacheSettings());
    canvas.InstallDefaultFont();
    UI::Font* pFont = canvas.GetFont(checked_value<unsigned>(0u), true);
    ASSERT_NE(pFont, nullptr);
    // The pointers are compared, so slots 0 to 2 must share one Font object and not hold equal
    // copies.
    EXPECT_EQ(canvas.GetFont(checked_value<unsigned>(1u), true), pFont);
    EXPECT_EQ(canvas.GetFont(checked_value<unsigned>(2u), true), pFont);
    EXPECT_EQ(canvas.GetFont(checked_value<unsigned>(3u), true), nullptr);
    EXPECT_TRUE(pFont->UsesSystemRenderer());
    EXPECT_EQ(pFont->GetDescription().m_faceName, String("Arial"));
    EXPECT_EQ(pFont->GetDescription().m_uAntialias, 0u);
    EXPECT_EQ(pFont->GetAscent(), 10);
    EXPECT_EQ(pFont->GetDescent(), 3);
    EXPECT_EQ(pFont->GetHeight(), 13);
}

TEST_F(FontTest, APersistentCanvasCacheIsWrittenWhenTheCanvasGoes)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("font-test-cache-" + std::to_string(getpid()));
    // Clears what an earlier run may have left, so that the file and the entry checked below come
    // from this run.
    fs::remove_all(folder);
    const String sFolder((folder.string() + "/").c_str());
    {
        // The inner block ends this canvas before the file is looked for, since the cache is
        // written when the canvas is destroyed. The font is declared after the canvas and so goes
        // before it.
        Canvas canvas("Test", 1, 0, nullptr, "UI/Layout", Canvas::StringWidthCacheSettings(sFolder));
        const Font font(&canvas, Describe("Arial", 11.0f, 0, 1));
        // The result isn't needed; the call is there to put one entry into the cache.
        font.GetStringWidth("Release");
    }
    ASSERT_TRUE(fs::exists(folder / "stringCache.dat"));
    {
        Canvas canvas("Test", 1, 0, nullptr, "UI/Layout", Canvas::StringWidthCacheSettings(sFolder));
        // Nothing has been measured on this canvas, so its one entry must have been read from the
        // file.
        EXPECT_EQ(canvas.GetStringWidthCache()->GetEntryCount(), 1u);
    }
    fs::remove_all(folder);
}

} // namespace
