#pragma once

// Fixtures shared by the tests of the parameter views and the buttons.

#include "ui/core/UITestSupport.h"

#include "ui/graphics/DIBits.h"
#include "ui/graphics/DrawContext.h"
#include "ui/graphics/Font.h"
#include "ui/graphics/FontLookup.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace ButtonTest {

// The fake window system with a scriptable Option key.
class AltPlatform : public UITest::FakePlatform {
public:
    bool IsAltDown() override { return m_bAlt; }
    bool IsShiftDown() override { return false; }
    bool IsControlDown() override { return false; }
    bool IsCommandDown() override { return false; }

    bool m_bAlt = false;
};

// A Frame of 200 x 100 on the manual clock, with the Option key scriptable.
class WidgetTest : public UITest::FrameTest {
protected:
    WidgetTest() : m_clock(1000) { UI::Native::SetPlatformSupport(&m_altPlatform); }
    ~WidgetTest() override
    {
        m_pFrame.reset();
        UI::Native::SetPlatformSupport(&m_platform);
    }

    // Slot 0 of the Canvas: the bundle's Liberation Sans (standing in for Arial).
    UI::Font& InstallFont(float fPointSize)
    {
        UI::FontLookup::SetNameTable(UI::FontLookup::GetDefaultNameTable());
        UI::FontLookup::SetFontFolder(FolderPath(String(SCRALL_BUNDLE_FONTS)));
        UI::FontDescription description;
        description.m_faceName = "Arial";
        description.m_fPointSize = fPointSize;
        description.m_uAntialias = 1;
        description.m_uSmoothing = 1;
        m_pFont = std::make_shared<UI::Font>(&m_canvas, description);
        m_canvas.SetFont(0, m_pFont);
        return *m_pFont;
    }

    // What the window paints by itself into a cleared context of its size.
    UI::DIBits::Ptr Snapshot(UI::Window& window)
    {
        UI::MemoryDrawContext dc("Snapshot");
        dc.Resize(UI::Point(window.GetWidth(), window.GetHeight()));
        dc.Clear();
        window.Paint(dc);
        return dc.GetBitsCopy();
    }

    // Moves the clock on in idle ticks 50 ms apart, as a running editor does.
    void Advance(uint32_t uMilliseconds)
    {
        while (uMilliseconds > 0) {
            const uint32_t uStep = uMilliseconds < 50 ? uMilliseconds : 50;
            m_clock.Advance(uStep);
            GetFrame().OnIdle();
            uMilliseconds -= uStep;
        }
    }

    UITest::ManualClock m_clock;
    AltPlatform m_altPlatform;
    std::shared_ptr<UI::Font> m_pFont;
};

inline uint32_t PixelAt(const UI::DIBits& bits, int x, int y)
{
    return bits.m_pBits[size_t(y) * size_t(bits.m_nStride) + size_t(x)];
}

// A flat bitmap with its own alpha.
inline UI::DIBits::Ptr MakeBitmap(int nWidth, int nHeight, uint32_t uColor)
{
    UI::DIBits::Ptr pBits = UI::DIBits::Create(UI::Point(nWidth, nHeight), uColor);
    pBits->m_bAlpha = true;
    return pBits;
}

} // namespace ButtonTest
