#pragma once

// Fixtures shared by the design-kit tests: a frame with a font, an empty
// palette the test fills with distinct opaque colours, and pixel helpers.

#include "ui/widgets/ButtonTestSupport.h"

#include "support/ResourceOverrideFolder.h"
#include "ui/core/Canvas.h"
#include "ui/core/Palette.h"
#include "ui/core/Window.h"
#include "ui/graphics/DIBits.h"
#include "ui/graphics/DrawContext.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <optional>

namespace DesignKitTest {

using ButtonTest::PixelAt;

inline uint8_t Red(uint32_t u) { return uint8_t(u >> 16); }
inline uint8_t Green(uint32_t u) { return uint8_t(u >> 8); }
inline uint8_t Blue(uint32_t u) { return uint8_t(u); }

// A colour drawn with an alpha over opaque black, as the blend computes it.
inline uint32_t OverBlack(uint32_t uColor, unsigned uAlpha)
{
    auto channel = [uAlpha](unsigned c) { return (c * uAlpha + 127u) / 255u; };
    return 0xFF000000u | (channel(Red(uColor)) << 16) | (channel(Green(uColor)) << 8) | channel(Blue(uColor));
}

// Equal but for rounding of one step per channel.
inline ::testing::AssertionResult ColorNear(uint32_t uExpected, uint32_t uActual)
{
    auto near = [](int a, int b) { return a - b <= 1 && b - a <= 1; };
    if (near(Red(uExpected), Red(uActual)) && near(Green(uExpected), Green(uActual)) &&
        near(Blue(uExpected), Blue(uActual)))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << std::hex << "expected 0x" << uExpected << " got 0x" << uActual;
}

class DesignKitFixture : public ButtonTest::WidgetTest {
protected:
    DesignKitFixture()
    {
        m_canvas.SetPalette(new UI::Palette);
        InstallFont(13.0f);
    }

    // Draws the design kit's images into a temporary resource folder.
    void UseGeneratedImages()
    {
        m_resources.emplace("dkb-images");
        ASSERT_TRUE(m_resources->RunImageGenerator(SCRALL_IMAGEGEN));
    }

    void SetColor(const char* pKey, uint32_t uColor) { m_canvas.SetPaletteColor(pKey, uColor); }
    void SetAlpha(const char* pKey, uint8_t uAlpha) { m_canvas.SetPaletteAlpha(pKey, uAlpha); }

    // What the window paints by itself over opaque black, in a context of
    // its size (or the given one).
    UI::DIBits::Ptr PaintOverBlack(UI::Window& window, int nWidth = 0, int nHeight = 0)
    {
        UI::MemoryDrawContext dc("Design kit");
        // A new bitmap is opaque black.
        dc.Resize(UI::Point(nWidth ? nWidth : window.GetWidth(), nHeight ? nHeight : window.GetHeight()));
        window.Paint(dc);
        return dc.GetBitsCopy();
    }

    std::optional<ResourceOverrideFolder> m_resources;
};

} // namespace DesignKitTest
