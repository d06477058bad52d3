// Opening the undo history, as the editor does when it opens: the history
// window made over a stored history of N entries of the product's own state
// chunk, with the product's adaptor and list. At "Unlimited" every entry is
// kept and the cost grows with N alone (the fitted complexity is reported);
// at the default "100" the cost stays that of 100 entries however long the
// file. A file of millions of empty records, which no writer of ours makes,
// opened at "100": what walking past each record costs.
#include "base/ResourceManager.h"
#include "dsp/framework/DSPSetImpl.h"
#include "dsp/framework/Element.h"
#include "params/EnumParam.h"
#include "platform/RunLoop.h"
#include "plugin/Plugin.h"
#include "plugin/PluginDefinition.h"
#include "plugin/PluginFactory.h"
#include "presets/HistoryFile.h"
#include "product/dsp/Transform.h"
#include "product/ui/presets/HistoryWindow.h"
#include "product/ui/presets/ScrallHistoryAdaptor.h"
#include "ui/core/UITestSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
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

// One product instance and a Frame on fake window-system parts, with the
// history file in a data folder of its own.
class HistoryBench {
public:
    HistoryBench()
        : m_dataRoot(std::filesystem::temp_directory_path() / ("history-bench-" + std::to_string(getpid()))),
          m_pPreviousPlatform(UI::Native::SetPlatformSupport(&m_platform)),
          m_canvas("Bench", 1, 0, std::shared_ptr<void>(), "UI/Layout", UI::Canvas::StringWidthCacheSettings())
    {
        setenv("XDG_DATA_HOME", m_dataRoot.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (m_dataRoot / "config").c_str(), 1);
        SetTransformMaker(&MakeProductTransform);
        m_pPlugin.reset(new Plugin(&WrapperCallback, nullptr, String(""), String("Scrall"), 2, 48000.0f, 1));
        m_pPlugin->Initialize();
        Util::ResourceManager::OverrideSettings resources;
        resources.m_folder = FolderPath(String(SCRALL_RESOURCES_DIR "/"));
        resources.m_bEnabled = true;
        Util::ResourceManager::GetInstance().SetOverride(resources);
        m_pGlobal = m_pPlugin->GetDSPSet().FindElement("Global");
        m_pAdaptor.reset(new UI::ScrallHistoryAdaptor(m_pGlobal.get()));
        m_pFrame.reset(new UI::Frame(&m_canvas, nullptr, nullptr, UI::Point(), "Bench Frame", UI::Rect(0, 399, 0, 299)));
        m_pFrame->SetHostWindow(&m_host);
        m_pFrame->AttachNativeView(&m_nativeView, &m_dc);
    }
    ~HistoryBench()
    {
        m_pFrame.reset();
        m_pAdaptor.reset();
        m_pGlobal.reset();
        m_pPlugin.reset();
        SetTransformMaker(nullptr);
        Platform::RunLoop::Main().Reset();
        UI::Native::SetPlatformSupport(m_pPreviousPlatform);
        std::filesystem::remove_all(m_dataRoot);
    }

    // "50", "100", "500" or "Unlimited".
    void SetDepthIndex(unsigned uIndex) { m_pGlobal->GetEnumController("Global History Depth")->SetValue(uIndex); }

    // N entries of the current state with step descriptions.
    void WriteHistory(size_t n)
    {
        const uint32_t uSize = m_pPlugin->GetStateSize();
        UI::HistoryModel model;
        model.entries.resize(n);
        for (size_t i = 0; i < n; ++i) {
            model.entries[i].state.assign(uSize, 0);
            m_pPlugin->SaveState(uSize, model.entries[i].state.data());
            model.entries[i].description = String("Filter: Band %1 Gain Change").Arg(uint32_t(i));
        }
        HistoryFile::Save(*m_pPlugin, model);
    }

    // N empty entry records (no state, no description), written once to a
    // file beside the history in this machine's byte order, the file's;
    // Restore puts it in the history's place.
    void WriteEmptyRecords(size_t n)
    {
        m_sPristine = std::string(HistoryFile::GetPath(*m_pPlugin).ToString().CString()) + ".bench";
        std::vector<uint32_t> header{HistoryFile::kMagicSized,
                                     uint32_t(m_pPlugin->GetDefinition()->GetStateFormatVersion())};
        std::vector<uint32_t> records;
        for (size_t i = 0; i < 4096; ++i)
            records.insert(records.end(), {HistoryFile::kEntryTag, 0, 0});
        std::ofstream out(m_sPristine, std::ios::binary);
        out.write(reinterpret_cast<const char*>(header.data()), std::streamsize(header.size() * 4));
        for (size_t i = 0; i < n; i += 4096) {
            const size_t uCount = std::min<size_t>(4096, n - i);
            out.write(reinterpret_cast<const char*>(records.data()), std::streamsize(uCount * 12));
        }
    }
    void Restore()
    {
        const std::string sPath = HistoryFile::GetPath(*m_pPlugin).ToString().CString();
        std::filesystem::remove(sPath);
        std::filesystem::create_hard_link(m_sPristine, sPath);
    }

    UI::HistoryWindow* Open() { return new UI::HistoryWindow(m_pFrame.get(), nullptr, m_pPlugin.get(), m_pAdaptor.get()); }

private:
    std::filesystem::path m_dataRoot;
    UITest::FakePlatform m_platform;
    UI::Native::PlatformSupportFactoryImpl* m_pPreviousPlatform;
    UI::Canvas m_canvas;
    UITest::FakeHostWindow m_host;
    int m_nativeView = 0;
    UI::MemoryDrawContext m_dc{"Bench Context"};
    std::unique_ptr<Plugin> m_pPlugin;
    std::shared_ptr<DSP::Element> m_pGlobal;
    std::unique_ptr<UI::ScrallHistoryAdaptor> m_pAdaptor;
    std::unique_ptr<UI::Frame> m_pFrame;
    std::string m_sPristine;
};

// Times each opening of the window, Before running untimed ahead of it; the
// window's teardown (which writes the file back) is outside the measure.
// Range 0 is the complexity's N.
template <typename Before>
void TimeOpenings(benchmark::State& state, HistoryBench& bench, Before before)
{
    for (auto _ : state) {
        state.PauseTiming();
        before();
        state.ResumeTiming();
        UI::HistoryWindow* pWindow = bench.Open();
        state.PauseTiming();
        benchmark::DoNotOptimize(pWindow->GetModel().entries.size());
        delete pWindow;
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}

// Range 0: the entries stored; range 1: the depth's index. The stored
// history is written again before each opening.
void BM_OpenHistory(benchmark::State& state)
{
    HistoryBench bench;
    bench.SetDepthIndex(unsigned(state.range(1)));
    const size_t n = size_t(state.range(0));
    TimeOpenings(state, bench, [&] { bench.WriteHistory(n); });
    state.SetLabel(state.range(1) == 3 ? "Unlimited" : "100");
}

BENCHMARK(BM_OpenHistory)
    ->ArgsProduct({{1250, 2500, 5000, 10000, 20000}, {3}})
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenHistory)->ArgsProduct({{1250, 20000}, {1}})->Unit(benchmark::kMillisecond);

// Range 0: the empty records in the file, opened at "100"; the file is put
// back before each opening.
void BM_OpenHistoryOfEmptyRecords(benchmark::State& state)
{
    HistoryBench bench;
    bench.SetDepthIndex(1);
    bench.WriteEmptyRecords(size_t(state.range(0)));
    TimeOpenings(state, bench, [&] { bench.Restore(); });
}

BENCHMARK(BM_OpenHistoryOfEmptyRecords)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Arg(20000000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

} // namespace
