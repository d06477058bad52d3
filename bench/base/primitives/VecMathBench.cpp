// The vector routines against plain scalar loops of the same arithmetic, in
// one run, so the gain from vectorisation can be read side by side. Reports
// only; gates nothing.
#include "base/primitives/VecMath.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// The reference loops must stay scalar even though -O2 vectorises cheap loops.
#define SCALAR_REFERENCE __attribute__((noinline, optimize("no-tree-vectorize")))

SCALAR_REFERENCE void ScalarMultiplyAdd(uint32_t n, const float* a, const float* b, float* c)
{
    for (uint32_t i = 0; i < n; ++i)
        c[i] = a[i] * b[i] + c[i];
}

SCALAR_REFERENCE void ScalarScale(uint32_t n, const float* in, float gain, float* out)
{
    for (uint32_t i = 0; i < n; ++i)
        out[i] = in[i] * gain;
}

// Values are interleaved real, imaginary pairs, so n counts complex numbers and 2n floats are
// touched. For example (1, 2) times (3, 4) gives 3 - 8 = -5 and 4 + 6 = 10.
SCALAR_REFERENCE void ScalarComplexMultiply(uint32_t n, const float* a, const float* b, float* out)
{
    for (uint32_t k = 0; k < n; ++k) {
        // All four parts are loaded before either store, so out may be the same array as a or b.
        const float ar = a[2 * k], ai = a[2 * k + 1], br = b[2 * k], bi = b[2 * k + 1];
        out[2 * k] = ar * br - ai * bi;
        out[2 * k + 1] = ar * bi + ai * br;
    }
}

SCALAR_REFERENCE void ScalarSqrt(uint32_t n, const float* in, float* out)
{
    for (uint32_t i = 0; i < n; ++i)
        out[i] = std::sqrt(in[i]);
}

// Channels {1, 2} and {3, 4} come out as 1, 3, 2, 4.
SCALAR_REFERENCE void ScalarInterleave2(uint32_t frames, const float* const* in, float* out)
{
    for (uint32_t f = 0; f < frames; ++f)
        for (uint32_t c = 0; c < 2; ++c)
            out[f * 2 + c] = in[c][f];
}

// Each array holds 2n floats because the complex multiply and the interleave touch two floats per
// item; the other kernels use only the first n.
struct Buffers {
    explicit Buffers(size_t n) : a(2 * n), b(2 * n), out(2 * n)
    {
        for (size_t i = 0; i < 2 * n; ++i) {
            // a stays within 0.25 to 1.21 and b within 0.62 to 1.5, so square roots get positive
            // input and no operand is zero or denormal. The differing periods, 97 and 89, keep the
            // pairs from repeating for 8633 elements.
            a[i] = 0.25f + float(i % 97) * 0.01f;
            b[i] = 1.5f - float(i % 89) * 0.01f;
        }
    }
    std::vector<float> a, b, out;
};

// Shared by both halves of each pair, so the vector routine and its scalar reference get identical
// data and the same loop overhead. Allocation and filling happen before timing starts.
template <typename Fn>
void Run(benchmark::State& state, Fn fn)
{
    const uint32_t n = uint32_t(state.range(0));
    Buffers buf(n);
    for (auto _ : state) {
        fn(n, buf);
        // Exposes the output pointer to the optimiser; the clobber after it then makes the stored
        // values count as read, so the kernel's writes cannot be dropped.
        benchmark::DoNotOptimize(buf.out.data());
        benchmark::ClobberMemory();
    }
    // An item is one n-unit: a float for most kernels, but a complex pair or a stereo frame for
    // the others. Rates compare directly only within a pair.
    state.SetItemsProcessed(int64_t(state.iterations()) * n);
}

void BM_MultiplyAdd(benchmark::State& s) { Run(s, [](uint32_t n, Buffers& b) { VecMath::MultiplyAdd(n, b.a.data(), b.b.data(), b.out.data()); }); }
void BM_MultiplyAdd_Scalar(benchmark::State& s) { Run(s, [](uint32_t n, Buffers& b) { ScalarMultiplyAdd(n, b.a.data(), b.b.data(), b.out.data()); }); }
void BM_Scale(benchmark::State& s) { Run(s, [](uint32_t n, Buffers& b) { VecMath::Scale(n, b.a.data(), 0.5f, b.out.data()); }); }
void BM_Scale_Scalar(benchmark::State& s) { Run(s, [](uint32_t n, Buffers& b) { ScalarScale(n, b.a.data(), 0.5f, b.out.data()); }); }
void BM_ComplexMultiply(benchmark::State& s) { Run(s, [](uint32_t n, Buffers& b) { VecMath::ComplexMultiply(n, b.a.data(), b.b.data(), b.out.data()); }); }
void BM_ComplexMultiply_Scalar(benchmark::State& s) { Run(s, [](uint32_t n, Buffers& b) { ScalarComplexMultiply(n, b.a.data(), b.b.data(), b.out.data()); }); }
void BM_Sqrt(benchmark::State& s) { Run(s, [](uint32_t n, Buffers& b) { VecMath::Sqrt(n, b.a.data(), b.out.data()); }); }
void BM_Sqrt_Scalar(benchmark::State& s) { Run(s, [](uint32_t n, Buffers& b) { ScalarSqrt(n, b.a.data(), b.out.data()); }); }
void BM_Interleave2(benchmark::State& s)
{
    Run(s, [](uint32_t n, Buffers& b) {
        // a and b serve as the two channels, n frames each, which fills all 2n floats of out.
        const float* in[2] = {b.a.data(), b.b.data()};
        VecMath::Interleave(2, n, in, b.out.data());
    });
}
void BM_Interleave2_Scalar(benchmark::State& s)
{
    Run(s, [](uint32_t n, Buffers& b) {
        const float* in[2] = {b.a.data(), b.b.data()};
        ScalarInterleave2(n, in, b.out.data());
    });
}

// One size list for every benchmark, so each vector row has a scalar row of equal length.
#define VEC_BENCH(fn) BENCHMARK(fn)->Arg(64)->Arg(512)->Arg(4096)
VEC_BENCH(BM_MultiplyAdd);
VEC_BENCH(BM_MultiplyAdd_Scalar);
VEC_BENCH(BM_Scale);
VEC_BENCH(BM_Scale_Scalar);
VEC_BENCH(BM_ComplexMultiply);
VEC_BENCH(BM_ComplexMultiply_Scalar);
VEC_BENCH(BM_Sqrt);
VEC_BENCH(BM_Sqrt_Scalar);
VEC_BENCH(BM_Interleave2);
VEC_BENCH(BM_Interleave2_Scalar);

} // namespace
