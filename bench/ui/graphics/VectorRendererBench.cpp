// The strokes an open editor draws most: a spectrum's jagged curve of white
// noise across a filter panel, and a smooth response curve.
#include "ui/graphics/DIBSection.h"
#include "ui/graphics/DrawContext.h"
#include "ui/graphics/VectorRenderer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

const int kWidth = 720, kHeight = 300;

void Stroke(benchmark::State& state, const std::vector<float>& vX, const std::vector<float>& vY, float fWidth)
{
    UI::MemoryDrawContext context("Bench");
    context.Resize(UI::Point(kWidth, kHeight));
    boost::shared_ptr<UI::Native::DIBSection> pSection = context.GetSectionShared();
    std::fill_n(pSection->GetPixels(), pSection->GetStride() * kHeight, 0xFF202830u);
    for (auto _ : state) {
        UI::VectorRenderer renderer("Bench", &context);
        renderer.DrawPolyline(vX.data(), vY.data(), unsigned(vX.size()), 0x80E0C080u, fWidth, 0.75f);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(vX.size()));
}

// Noise's spectrum: a point a column, tens of pixels apart from one to the next.
void BM_StrokeJaggedSpectrum(benchmark::State& state)
{
    std::vector<float> vX, vY;
    uint32_t uSeed = 61;
    for (int i = 0; i < 700; ++i) {
        uSeed = uSeed * 1664525u + 1013904223u;
        vX.push_back(float(i) + 10.5f);
        vY.push_back(80.0f + 0.2f * float(i) + 20.0f * float(uSeed >> 8) / float(1u << 24));
    }
    Stroke(state, vX, vY, 1.05f);
}
BENCHMARK(BM_StrokeJaggedSpectrum);

void BM_StrokeSmoothCurve(benchmark::State& state)
{
    std::vector<float> vX, vY;
    for (int i = 0; i < 700; ++i) {
        vX.push_back(float(i) + 10.5f);
        vY.push_back(150.0f + 100.0f * std::sin(float(i) * 0.01f));
    }
    Stroke(state, vX, vY, 1.5f);
}
BENCHMARK(BM_StrokeSmoothCurve);

} // namespace
