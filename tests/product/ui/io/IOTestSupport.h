#pragma once

// A headless frame, a plug-in for the channel count and preferences, a real
// level element on a host that reports the editor open, and the generated
// images, shared by the I/O strip's tests.

#include "dsp/framework/FakeElementHost.h"
#include "dsp/meters/Level.h"
#include "plugin/Plugin.h"
#include "support/ResourceOverrideFolder.h"
#include "support/TemporaryPreferences.h"
#include "ui/core/UITestSupport.h"
#include "ui/graphics/DIBits.h"
#include "ui/graphics/DrawContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

inline void PrintTo(const String& s, std::ostream* pOut) { *pOut << '"' << s.CString() << '"'; }

namespace IOTest {

class EditorOpenHost : public FakeElementHost {
public:
    EditorOpenHost() { m_bProcessingActive = true; }
    bool IsEditorOpen() override { return true; }
};

// The element the product makes for "Input/Output Level": meter 0 the
// input, meter 1 the output, one reader, loudness unavailable.
inline std::unique_ptr<DSP::Meter::Level::Level> MakeLevel(FakeElementHost& host, DSP::ChannelConfig config)
{
    return std::make_unique<DSP::Meter::Level::Level>(&host, config, String("InputOutputLevel"), 2, false, 48000.0f,
                                                      -23.0f, 1, true);
}

// The fake window system with a scriptable Option key.
class AltPlatform : public UITest::FakePlatform {
public:
    bool IsAltDown() override { return m_bAlt; }
    bool IsShiftDown() override { return false; }
    bool IsControlDown() override { return false; }
    bool IsCommandDown() override { return false; }
    bool m_bAlt = false;
};

class IOFixture : public UITest::FrameTest {
protected:
    IOFixture() { UI::Native::SetPlatformSupport(&m_altPlatform); }
    ~IOFixture() override
    {
        m_pFrame.reset();
        UI::Native::SetPlatformSupport(&m_platform);
    }

    void SetUp() override
    {
        m_resources.emplace("scrall-io");
        ASSERT_TRUE(m_resources->RunImageGenerator(SCRALL_IMAGEGEN));
    }
    void TearDown() override { m_resources.reset(); }

    // Feeds uFrames of a constant per channel into one meter of the element,
    // then runs the UI step, as one processing block and one pump do.
    static void Feed(DSP::Meter::Level::Level& level, unsigned uMeter, const std::vector<float>& values,
                     uint32_t uFrames = 480)
    {
        std::vector<std::vector<float>> buffers;
        std::vector<float*> pointers;
        for (unsigned c = 0; c < level.GetChannelCount(); ++c)
            buffers.emplace_back(uFrames, values[c < values.size() ? c : 0]);
        for (auto& b : buffers)
            pointers.push_back(b.data());
        // The polling command drains before the measuring: the readings of
        // this block travel with the next processing pass.
        level.SetActiveMeter(uMeter);
        level.Process(uFrames, pointers.data());
        level.PumpUICommands();
        level.Process(0, nullptr);
        level.PumpUICommands();
    }

    static UI::DIBits::Ptr Snapshot(UI::Window& window)
    {
        UI::MemoryDrawContext dc("Snapshot");
        dc.Resize(UI::Point(window.GetWidth(), window.GetHeight()));
        dc.Clear();
        window.Paint(dc);
        return dc.GetBitsCopy();
    }

    static uint32_t PixelAt(const UI::DIBits& bits, int x, int y)
    {
        return bits.m_pBits[size_t(y) * size_t(bits.m_nStride) + size_t(x)];
    }

    AltPlatform m_altPlatform;
    TemporaryPreferences m_preferences{"scrall-io-test"};
    std::optional<ResourceOverrideFolder> m_resources;
};

} // namespace IOTest
