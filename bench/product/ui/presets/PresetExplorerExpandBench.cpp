// The preset browser's "Expand All Folders" pressed ten times, then
// "Collapse All Folders", over a library of N folders, on fake window-system
// parts. The remembered list keeps each folder once however often it is
// expanded (the "remembered" counter: the folders and the root), and the
// presses cost time that grows with N, not with N times the list.
#include "base/Path.h"
#include "product/ui/presets/PresetExplorerView.h"
#include "support/FolderTree.h"
#include "ui/core/UITestSupport.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// A Frame for the browser; the browser has no plug-in, so no preferences.
class BrowserBench {
public:
    BrowserBench()
        : m_pPreviousPlatform(UI::Native::SetPlatformSupport(&m_platform)),
          m_canvas("Bench", 1, 0, std::shared_ptr<void>(), "UI/Layout", UI::Canvas::StringWidthCacheSettings())
    {
        m_pFrame.reset(new UI::Frame(&m_canvas, nullptr, nullptr, UI::Point(), "Bench Frame", UI::Rect(0, 599, 0, 399)));
        m_pFrame->SetHostWindow(&m_host);
        m_pFrame->AttachNativeView(&m_nativeView, &m_dc);
    }
    ~BrowserBench()
    {
        m_pFrame.reset();
        UI::Native::SetPlatformSupport(m_pPreviousPlatform);
    }

    // Owned by the frame.
    UI::PresetExplorerView* MakeBrowser(const String& root)
    {
        const UI::DIBits::Ptr pIcon = UI::DIBits::Create(UI::Point(11, 11), checked_value<uint32_t>(0xffffffff));
        auto* pBrowser = new UI::PresetExplorerView(nullptr, m_pFrame.get(), nullptr, "Browser", root, pIcon, pIcon,
                                                    pIcon, pIcon, pIcon, pIcon);
        pBrowser->SetRect(0, 0, 430, 285);
        pBrowser->EnsureScanned();
        return pBrowser;
    }

private:
    UITest::FakePlatform m_platform;
    UI::Native::PlatformSupportFactoryImpl* m_pPreviousPlatform;
    UI::Canvas m_canvas;
    UITest::FakeHostWindow m_host;
    int m_nativeView = 0;
    UI::MemoryDrawContext m_dc{"Bench Context"};
    std::unique_ptr<UI::Frame> m_pFrame;
};

// Range 0: the folders.
void BM_ExpandAllTenTimesThenCollapseAll(benchmark::State& state)
{
    const FolderTree tree(state.range(0));
    BrowserBench bench;
    UI::PresetExplorerView* pBrowser = bench.MakeBrowser(tree.GetRoot());
    size_t uRemembered = 0;
    for (auto _ : state) {
        for (int n = 0; n < 10; ++n)
            pBrowser->SetAllFoldersExpanded(1);
        uRemembered = pBrowser->m_vExpandedFolders.size();
        pBrowser->SetAllFoldersExpanded(0);
        benchmark::DoNotOptimize(pBrowser->m_vExpandedFolders.size());
    }
    state.counters["remembered"] = double(uRemembered);
    state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_ExpandAllTenTimesThenCollapseAll)
    ->Arg(1000)
    ->Arg(2500)
    ->Arg(5000)
    ->Arg(9900)
    ->Complexity(benchmark::oNLogN)
    ->Unit(benchmark::kMillisecond);

} // namespace
