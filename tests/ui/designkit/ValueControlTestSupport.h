#pragma once

// Fixtures shared by the tests of the design kit's value controls.

#include "ui/core/UITestSupport.h"

#include "params/FloatParamMemory.h"
#include "ui/core/Palette.h"
#include "ui/designkit/MainWindowFontSet.h"
#include "ui/graphics/DIBits.h"
#include "ui/graphics/DrawContext.h"
#include "ui/graphics/FontLookup.h"
#include "ui/native/InlineEditor.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace ValueControlTest {

// The fake window system with every modifier key scriptable.
class ModifierPlatform : public UITest::FakePlatform {
public:
    bool IsAltDown() override { return m_bAlt; }
    bool IsShiftDown() override { return m_bShift; }
    bool IsControlDown() override { return m_bControl; }
    bool IsCommandDown() override { return m_bCommand; }

    bool m_bAlt = false;
    bool m_bShift = false;
    bool m_bControl = false;
    bool m_bCommand = false;
};

// Opaque, pairwise distinct colours, so every part shows by its pixels.
enum : uint32_t {
    kBackground = 0xff202020u,
    kSliderColor = 0xff102030u,
    kReadoutColor = 0xffe0e0e0u,
    kActive = 0xffd04010u,
    kPassive = 0xff3060a0u,
    kHandle = 0xffa0c040u,
    kLabelColor = 0xffc0c0f0u,
    kMarker = 0xff40f0f0u,
    kBlack = 0xff000000u,
};

// A float parameter that counts its edit brackets and value changes.
class CountingParam : public Controller::FloatParamMemory {
public:
    CountingParam(float fDefault, float fMin, float fMax, bool bMinusInf = false)
        : Controller::FloatParamMemory(String(), fDefault, value_range<float>(fMin, fMax)), m_bMinusInf(bMinusInf)
    {
        m_sigValueChanged.connect([this](const float&) { ++m_nChanges; });
    }
    void BeginEdit() override
    {
        ++m_nBegins;
        ++m_nOpen;
    }
    void EndEdit() override
    {
        ++m_nEnds;
        --m_nOpen;
    }
    void SetValue(const float& fValue) override
    {
        if (m_nOpen <= 0)
            ++m_nOutsideEdit;
        Controller::FloatParamMemory::SetValue(fValue);
    }
    bool IsMinusInfAtMinimum() const override { return m_bMinusInf; }

    // A change that does not come from the control (host, automation).
    void SetFromElsewhere(float fValue) { Controller::FloatParamMemory::SetValue(fValue); }

    int m_nBegins = 0;
    int m_nEnds = 0;
    int m_nOpen = 0;
    int m_nChanges = 0;
    int m_nOutsideEdit = 0;
    bool m_bMinusInf;
};

// A 200 x 100 Frame on the manual clock with the editor's font set, a
// palette of distinct colours and scriptable modifier keys.
class DesignKitTest : public UITest::FrameTest {
protected:
    DesignKitTest() : m_clock(1000)
    {
        UI::Native::SetPlatformSupport(&m_modifiers);
        UI::FontLookup::SetNameTable(UI::FontLookup::GetDefaultNameTable());
        UI::FontLookup::SetFontFolder(FolderPath(String(SCRALL_BUNDLE_FONTS)));
        UI::MainWindowFontSet::Build(&m_canvas, 1);
        m_canvas.SetPalette(new UI::Palette);
        m_canvas.SetPaletteColor("SliderColor", kSliderColor);
        m_canvas.SetPaletteColor("SliderReadoutTextColor", kReadoutColor);
        m_canvas.SetPaletteColor("SliderGrooveActiveColor", kActive);
        m_canvas.SetPaletteColor("SliderGroovesPassiveColor", kPassive);
        m_canvas.SetPaletteColor("SliderHandleColor", kHandle);
        m_canvas.SetPaletteColor("LabelTextColor", kLabelColor);
        m_canvas.SetPaletteColor("TouchscreenPrimaryColor", kMarker);
        UI::Native::InlineEditorScript::Get().Reset();
        UI::Native::SetInlineEditorRunner(&UI::Native::InlineEditorScript::Get());
    }
    ~DesignKitTest() override
    {
        UI::Native::SetInlineEditorRunner(nullptr);
        UI::Native::InlineEditorScript::Get().Reset();
        m_pFrame.reset();
        UI::Native::SetPlatformSupport(&m_platform);
    }

    // A parent window filling the Frame, for the controls to live in.
    UI::Window& Root()
    {
        if (!m_pRoot) {
            m_pRoot = new UI::Window(&GetFrame(), nullptr, "Root");
            m_pRoot->SetRect(0, 0, 200, 100);
        }
        return *m_pRoot;
    }

    // What the window paints by itself over the background colour.
    UI::DIBits::Ptr Snapshot(UI::Window& window)
    {
        UI::MemoryDrawContext dc("Snapshot");
        dc.Resize(UI::Point(window.GetWidth(), window.GetHeight()));
        dc.Clear();
        dc.FillRect(UI::Rect(0, window.GetWidth() - 1, 0, window.GetHeight() - 1), 1, kBackground, 255);
        window.Paint(dc);
        return dc.GetBitsCopy();
    }

    UITest::ManualClock m_clock;
    ModifierPlatform m_modifiers;
    UI::Window* m_pRoot = nullptr;
};

inline uint32_t PixelAt(const UI::DIBits& bits, int x, int y)
{
    return bits.m_pBits[size_t(y) * size_t(bits.m_nStride) + size_t(x)] | 0xff000000u;
}

} // namespace ValueControlTest
