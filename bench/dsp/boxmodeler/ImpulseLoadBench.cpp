// An impulse load from a stereo 32-bit float WAV at 44.1 kHz into the longest
// impulse at 48 kHz, against the length the file's header states: a decaying
// tone at the start, the rest a hole in the file. Above what the longest
// impulse keeps (about 2 MB of such samples) the time should stay flat.
// Reports only; gates nothing.
#include "dsp/boxmodeler/BoxModelsLoader.h"

#include "base/ConfigFile.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using DSP::BoxModelsLoader::BoxModelsLoader;

constexpr uint32_t kMaxLength = 288000;

void Put(std::ofstream& out, uint32_t uValue, int nBytes)
{
    for (int i = 0; i < nBytes; ++i)
        out.put(char(uValue >> (8 * i)));
}

// The file, its data chunk stating uDataBytes, of which only the tone is
// written; the file is then made as long as stated.
void WriteWav(const std::string& sPath, uint32_t uDataBytes)
{
    const uint32_t uChannels = 2, uRate = 44100;
    {
        std::ofstream out(sPath, std::ios::binary | std::ios::trunc);
        out.write("RIFF", 4);
        Put(out, 36 + uDataBytes, 4);
        out.write("WAVEfmt ", 8);
        Put(out, 16, 4);
        Put(out, 3, 2);
        Put(out, uChannels, 2);
        Put(out, uRate, 4);
        Put(out, uRate * uChannels * 4, 4);
        Put(out, uChannels * 4, 2);
        Put(out, 32, 2);
        out.write("data", 4);
        Put(out, uDataBytes, 4);
        for (uint32_t i = 0; i < 4096 * uChannels; ++i) {
            const float f = float(0.5 * std::exp(-double(i) / 2000.0) * std::sin(0.01 * double(i)));
            uint32_t uBits = 0;
            std::memcpy(&uBits, &f, 4);
            Put(out, uBits, 4);
        }
    }
    std::filesystem::resize_file(sPath, 44 + uint64_t(uDataBytes));
}

// Argument: the stated length of the samples in MB.
void BM_LoadImpulseFromStatedLength(benchmark::State& state)
{
    char folder[] = "/tmp/scrall-impulse-bench-XXXXXX";
    if (!::mkdtemp(folder)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string sPath = std::string(folder) + "/Long.wav";
    WriteWav(sPath, uint32_t(std::min<int64_t>(state.range(0) << 20, UINT32_MAX - 36)));
    {
        Util::ConfigFile preferences(String("com.bench.scrall-impulse"));
        BoxModelsLoader library(preferences, [](void*&) { return false; });
        const FilePath path{String(sPath.c_str())};
        for (auto _ : state) {
            const BoxModelsLoader::Impulse impulse = library.GetImpulse(48000.0f, path, 0, kMaxLength);
            benchmark::DoNotOptimize(impulse.data());
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_LoadImpulseFromStatedLength)
    ->ArgName("MB")
    ->Arg(1)
    ->Arg(16)
    ->Arg(256)
    ->Arg(2048)
    ->Unit(benchmark::kMillisecond);

} // namespace
