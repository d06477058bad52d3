// The waveshaper display painted over a user curve of N points, as a preset
// may bring them (the state's bound lets a curve hold tens of thousands):
// a smooth curve and one whose points scatter over half the plot. The
// display is 190 pixels wide: once the points outnumber the pixels they
// fall on, the painting costs what those pixels cost and the time levels
// off in N, where drawing every segment and marker grew with it.
#include "base/ByteStream.h"
#include "base/ResourceManager.h"
#include "dsp/distortion/DistortionElement.h"
#include "dsp/distortion/PiecewiseCurve.h"
#include "dsp/distortion/Waveshaper.h"
#include "dsp/distortion/WaveshaperController.h"
#include "dsp/framework/DSPSetImpl.h"
#include "platform/RunLoop.h"
#include "plugin/Plugin.h"
#include "plugin/PluginFactory.h"
#include "product/dsp/DSPSet.h"
#include "product/dsp/DistortionCanopy.h"
#include "product/dsp/Transform.h"
#include "product/ui/distortion/WaveshaperDisplay.h"
#include "product/ui/editor/DSPFrame.h"
#include "ui/core/UITestSupport.h"
#include "ui/graphics/DrawContext.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

int32_t WrapperCallback(int32_t, uint32_t, uint32_t, void*, void*)
{
    return 0;
}

std::unique_ptr<DSP::TransformBase> MakeProductTransform(Plugin& plugin)
{
    return std::make_unique<DSP::Transform>(&plugin);
}

// One product instance, a plug-in frame on fake window-system parts and the
// display of band 1's first waveshaper in it.
class DisplayBench {
public:
    DisplayBench()
        : m_pPreviousPlatform(UI::Native::SetPlatformSupport(&m_platform)),
          m_canvas("Bench", 1, 0, std::shared_ptr<void>(), "UI/Layout", UI::Canvas::StringWidthCacheSettings())
    {
        SetTransformMaker(&MakeProductTransform);
        Util::ResourceManager::OverrideSettings resources;
        resources.m_folder = FolderPath(String(SCRALL_RESOURCES_DIR "/"));
        resources.m_bEnabled = true;
        Util::ResourceManager::GetInstance().SetOverride(resources);
        m_pPlugin.reset(new Plugin(&WrapperCallback, nullptr, String(""), String("Scrall"), 2, 48000.0f, 1));
        m_pPlugin->Initialize();
        m_pFrame.reset(new UI::DSPFrame(&m_canvas, UI::Point(), m_pPlugin.get(), "Bench Frame",
                                        UI::Rect(0, 199, 0, 199), nullptr));
        m_pDisplay = new UI::WaveshaperDisplay(m_pFrame.get(), nullptr, nullptr, nullptr, "Waveshaper Display");
        m_dc.Resize(UI::Point(190, 190));
    }
    ~DisplayBench()
    {
        m_pFrame.reset();
        m_pPlugin.reset();
        SetTransformMaker(nullptr);
        Platform::RunLoop::Main().Reset();
        UI::Native::SetPlatformSupport(m_pPreviousPlatform);
    }

    // N points from (0, 0) to (1, 1), loaded as a preset's curve is.
    void LoadCurve(uint32_t n, bool bScattered)
    {
        DSP::Waveshaper::PiecewiseCurve curve;
        curve.Reserve(n);
        uint32_t uSeed = 1;
        for (uint32_t i = 1; i + 1 < n; ++i) {
            const float x = float(i) / float(n - 1);
            uSeed = uSeed * 1664525u + 1013904223u;
            const float y = bScattered ? float(uSeed >> 8) / float(1u << 24)
                                       : x + 0.2f * std::sin(x * 12.0f) * (1.0f - x);
            curve.AddPoint({x, std::fmin(std::fmax(y, 0.0f), 1.0f)});
        }
        Util::ByteStream stream(256);
        stream << static_cast<unsigned int>(DSP::Waveshaper::Waveshaper::kStateMagic)
               << static_cast<unsigned int>(DSP::Waveshaper::Waveshaper::kStateVersion);
        curve.Write(stream);
        stream << static_cast<unsigned char>(0);
        const std::vector<unsigned char>& vBlob = stream.GetData();
        DSP::DSPSet& set = dynamic_cast<DSP::DSPSet&>(m_pPlugin->GetDSPSet());
        set.GetDistortion()->GetMultibandElement()->GetWaveshaper(0, 0).LoadExtraState(
            vBlob.data(), static_cast<uint32_t>(vBlob.size()));
    }

    void Paint()
    {
        m_dc.Clear();
        m_pDisplay->Paint(m_dc);
    }
    const UI::WaveshaperDisplay& GetDisplay() const { return *m_pDisplay; }

private:
    UITest::FakePlatform m_platform;
    UI::Native::PlatformSupportFactoryImpl* m_pPreviousPlatform;
    UI::Canvas m_canvas;
    std::unique_ptr<Plugin> m_pPlugin;
    std::unique_ptr<UI::DSPFrame> m_pFrame;
    UI::WaveshaperDisplay* m_pDisplay = nullptr;
    UI::MemoryDrawContext m_dc{"Bench Context"};
};

// Range 0: the curve's points; range 1: 1 for the scattered curve.
void BM_PaintWaveshaperDisplay(benchmark::State& state)
{
    DisplayBench bench;
    bench.LoadCurve(uint32_t(state.range(0)), state.range(1) != 0);
    for (auto _ : state)
        bench.Paint();
    state.counters["points"] = double(bench.GetDisplay().GetController()->GetCurve().GetNumPoints());
    state.SetComplexityN(state.range(0));
    state.SetLabel(state.range(1) != 0 ? "scattered" : "smooth");
}

BENCHMARK(BM_PaintWaveshaperDisplay)
    ->ArgsProduct({{100, 1000, 4000, 12000, 23000, 46000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

} // namespace
