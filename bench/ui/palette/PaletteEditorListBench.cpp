// The palette editor with N custom entries stored in the preferences beside
// the product palette's own: the store's load into the palette, as the
// editor does when it opens, and the list's fill, as "editpalette" and the
// editor's Load do. Both grow with N alone (the fitted complexity is
// reported).
#include "ui/palette/OrvanePaletteEditor.h"
#include "ui/palette/SCRALLPALETTE.h"

#include "base/ConfigFile.h"
#include "platform/RunLoop.h"
#include "platform/ui/HeadlessBackend.h"
#include "support/TemporaryPreferences.h"
#include "ui/core/Canvas.h"
#include "ui/core/Frame.h"
#include "ui/designkit/OrvaneProperListBox.h"
#include "ui/graphics/Font.h"
#include "ui/graphics/FontLookup.h"
#include "ui/native/HostWindow.h"
#include "ui/native/PlatformSupport.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

const char* const kEnableKey = "Palette/CustomPaletteEnable";
const char* const kPrefix = "Palette";

// The product palette on a headless canvas, and a preference store in a
// folder of its own.
class PaletteBench {
public:
    PaletteBench()
        : m_preferences("scrall-palette-bench"),
          m_pStore(std::make_unique<Util::ConfigFile>("com.scrall.PaletteBench")),
          m_canvas("Bench", 1, 0, std::shared_ptr<void>(), "UI/Layout", UI::Canvas::StringWidthCacheSettings())
    {
        UI::Native::SetBackend(std::unique_ptr<UI::Native::Backend>(new UI::Native::HeadlessBackend()));
        UI::FontLookup::SetNameTable(UI::FontLookup::GetDefaultNameTable());
        UI::FontLookup::SetFontFolder(FolderPath(String(SCRALL_BUNDLE_FONTS)));
        UI::FontDescription description;
        description.m_faceName = "Arial";
        description.m_fPointSize = 13.0f;
        m_canvas.SetFont(0, std::make_shared<UI::Font>(&m_canvas, description));
        ResetPalette();
    }
    ~PaletteBench()
    {
        m_pHost.reset();
        m_pStore.reset();
        UI::Native::SetBackend(nullptr);
        Platform::RunLoop::Main().Reset();
    }

    void ResetPalette() { m_canvas.SetPalette(new UI::SCRALLPALETTE()); }

    // N entries of the four kinds in turn, saved; the next read of the store
    // reads the file, as at a start.
    void Store(int64_t n)
    {
        m_pStore->SetBool(kEnableKey, true);
        for (int64_t i = 0; i < n; ++i) {
            const String name = String("Stored%1").Arg(uint32_t(i));
            switch (i % 4) {
            case 0: m_pStore->SetString(String("Palette/Color.") + name, "#1A2B3C.80"); break;
            case 1: m_pStore->SetInt(String("Palette/Alpha.") + name, int32_t(i % 256)); break;
            case 2: m_pStore->SetBool(String("Palette/Bool.") + name, i % 8 == 2); break;
            default: m_pStore->SetUInt(String("Palette/Int.") + name, uint32_t(i)); break;
            }
        }
        m_pStore->Synchronize();
        TemporaryPreferences::Restart();
    }
    void Load() { UI::OrvanePaletteEditor::LoadCustomPalette(m_canvas, *m_pStore, kEnableKey, kPrefix); }

    UI::OrvanePaletteEditor& Open()
    {
        m_pHost.reset(UI::Native::CreateHostWindow(&m_canvas, "PaletteEditor Host Window", nullptr, nullptr));
        auto* pEditor =
            new UI::OrvanePaletteEditor(m_pHost->GetFrame(), nullptr, m_pStore.get(), kEnableKey, kPrefix);
        m_pHost->Create(nullptr, nullptr, "Palette Editor", UI::Rect(100, 499, 50, 349), false, true,
                        UI::Native::HostWindowStyle(), false);
        m_pHost->GetFrame()->SetClientWindow(pEditor);
        m_pHost->GetFrame()->SetPaintingEnabled(true);
        return *pEditor;
    }

private:
    TemporaryPreferences m_preferences;
    std::unique_ptr<Util::ConfigFile> m_pStore;
    UI::Canvas m_canvas;
    std::unique_ptr<UI::Native::HostWindow> m_pHost;
};

// Range 0: the stored entries. From the file, each time as at a start.
void BM_LoadCustomPalette(benchmark::State& state)
{
    PaletteBench bench;
    bench.Store(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        bench.ResetPalette();
        TemporaryPreferences::Restart();
        state.ResumeTiming();
        bench.Load();
    }
    state.SetComplexityN(state.range(0));
}

// Range 0: the stored entries, loaded into the palette; the editor's list
// rebuilt over them and the product's own.
void BM_PaletteEditorListFill(benchmark::State& state)
{
    PaletteBench bench;
    bench.Store(state.range(0));
    bench.Load();
    UI::OrvanePaletteEditor& editor = bench.Open();
    for (auto _ : state) {
        editor.RebuildList();
        benchmark::DoNotOptimize(editor.GetListBox()->GetItemCount());
    }
    state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_LoadCustomPalette)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaletteEditorListFill)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

} // namespace
