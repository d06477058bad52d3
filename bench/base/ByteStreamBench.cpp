// Element state blobs: written into a fresh stream and read back value by value.

#include "base/ByteStream.h"
#include "base/String.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Defines the blob layout: an unsigned 3, the name, 256 floats from 0 to 127.5, a double and a
// bool. BM_ByteStreamReadState extracts the same types in the same sequence, so a change here must
// be mirrored there.
void WriteState(Util::ByteStream& stream, int32_t iOrder, const String& sName)
{
    stream.SetByteOrder(iOrder);
    stream << 3u << sName;
    for (int i = 0; i < 256; ++i)
        stream << static_cast<float>(i) * 0.5f;
    stream << 1.0 << true;
}

void BM_ByteStreamWriteState(benchmark::State& state)
{
    const int32_t iOrder = static_cast<int32_t>(state.range(0));
    const String sName("Band Split");
    for (auto _ : state) {
        // Constructed inside the loop so that each pass writes into an empty stream; its
        // construction is therefore part of the measured time.
        Util::ByteStream stream(2048u);
        WriteState(stream, iOrder, sName);
        benchmark::DoNotOptimize(stream.GetData().data());
    }
}
BENCHMARK(BM_ByteStreamWriteState)->Arg(0)->Arg(2);

void BM_ByteStreamReadState(benchmark::State& state)
{
    const int32_t iOrder = static_cast<int32_t>(state.range(0));
    Util::ByteStream source(2048u);
    WriteState(source, iOrder, String("Band Split"));
    const std::vector<unsigned char> vBlob = source.GetData();
    Util::ByteStream stream(vBlob);
    stream.SetByteOrder(iOrder);
    for (auto _ : state) {
        // One pass consumes the whole blob, so without this rewind the next pass would start
        // reading at its end.
        stream.SetPosition(0);
        unsigned int uVersion;
        String sName;
        stream >> uVersion >> sName;
        float fSum = 0;
        for (int i = 0; i < 256; ++i)
            fSum += stream.Extract<float>();
        benchmark::DoNotOptimize(fSum);
        benchmark::DoNotOptimize(stream.Extract<double>());
        benchmark::DoNotOptimize(stream.Extract<bool>());
    }
}
BENCHMARK(BM_ByteStreamReadState)->Arg(0)->Arg(2);

} // namespace
