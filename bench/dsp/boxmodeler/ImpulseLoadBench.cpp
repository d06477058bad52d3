// Impulse loads into the longest impulse at 48 kHz from stereo files at
// 44.1 kHz holding a decaying tone: a float WAV against the length its header
// states, the rest a hole in the file; and a WAV or AIFF of 10,000 frames
// against the length of the zeros (a hole too) after its chunks. Above what
// the longest impulse keeps (about 2 MB of such samples) the time of the
// first should stay flat, the second's at every length. Reports only; gates
// nothing.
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
#include <functional>
#include <string>
#include <vector>

namespace {

using DSP::BoxModelsLoader::BoxModelsLoader;

constexpr uint32_t kMaxLength = 288000;
constexpr uint32_t kChannels = 2;
constexpr uint32_t kRate = 44100;

void Put(std::ofstream& out, uint32_t uValue, int nBytes)
{
    for (int i = 0; i < nBytes; ++i)
        out.put(char(uValue >> (8 * i)));
}

void PutBig(std::ofstream& out, uint32_t uValue, int nBytes)
{
    for (int i = nBytes - 1; i >= 0; --i)
        out.put(char(uValue >> (8 * i)));
}

// Sample i of the interleaved tone.
double Tone(uint32_t i)
{
    return 0.5 * std::exp(-double(i) / 2000.0) * std::sin(0.01 * double(i));
}

// The WAV, its data chunk stating uDataBytes, of which the first uFrames
// frames are written.
void WriteWav(const std::string& sPath, uint32_t uDataBytes, uint32_t uFrames)
{
    std::ofstream out(sPath, std::ios::binary | std::ios::trunc);
    out.write("RIFF", 4);
    Put(out, 36 + uDataBytes, 4);
    out.write("WAVEfmt ", 8);
    Put(out, 16, 4);
    Put(out, 3, 2);
    Put(out, kChannels, 2);
    Put(out, kRate, 4);
    Put(out, kRate * kChannels * 4, 4);
    Put(out, kChannels * 4, 2);
    Put(out, 32, 2);
    out.write("data", 4);
    Put(out, uDataBytes, 4);
    for (uint32_t i = 0; i < uFrames * kChannels; ++i) {
        const float f = float(Tone(i));
        uint32_t uBits = 0;
        std::memcpy(&uBits, &f, 4);
        Put(out, uBits, 4);
    }
}

// A 16-bit AIFF of uFrames frames.
void WriteAiff(const std::string& sPath, uint32_t uFrames)
{
    const uint32_t uSamples = uFrames * kChannels * 2;
    std::ofstream out(sPath, std::ios::binary | std::ios::trunc);
    out.write("FORM", 4);
    PutBig(out, 4 + 26 + 16 + uSamples, 4);
    out.write("AIFFCOMM", 8);
    PutBig(out, 18, 4);
    PutBig(out, kChannels, 2);
    PutBig(out, uFrames, 4);
    PutBig(out, 16, 2);
    // 44100 as an 80-bit extended number.
    PutBig(out, 0x400E, 2);
    PutBig(out, 0xAC440000, 4);
    PutBig(out, 0, 4);
    out.write("SSND", 4);
    PutBig(out, 8 + uSamples, 4);
    // Offset and block size.
    PutBig(out, 0, 4);
    PutBig(out, 0, 4);
    for (uint32_t i = 0; i < uFrames * kChannels; ++i)
        PutBig(out, uint32_t(int32_t(std::lround(Tone(i) * 32767.0))), 2);
}

// Times the load of the file that write makes at the path it is given.
void TimeLoads(benchmark::State& state, const char* pName, const std::function<void(const std::string&)>& write)
{
    char folder[] = "/tmp/scrall-impulse-bench-XXXXXX";
    if (!::mkdtemp(folder)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string sPath = std::string(folder) + "/" + pName;
    write(sPath);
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

// Argument: the stated length of the samples in MB.
void BM_LoadImpulseFromStatedLength(benchmark::State& state)
{
    const uint32_t uDataBytes = uint32_t(std::min<int64_t>(state.range(0) << 20, UINT32_MAX - 36));
    TimeLoads(state, "Long.wav", [&](const std::string& sPath) {
        WriteWav(sPath, uDataBytes, 4096);
        std::filesystem::resize_file(sPath, 44 + uint64_t(uDataBytes));
    });
}
BENCHMARK(BM_LoadImpulseFromStatedLength)
    ->ArgName("MB")
    ->Arg(1)
    ->Arg(16)
    ->Arg(256)
    ->Arg(2048)
    ->Unit(benchmark::kMillisecond);

// Arguments: AIFF (1) or WAV (0), the length of the zeros after the chunks
// in MB.
void BM_LoadImpulseWithBytesAfterIt(benchmark::State& state)
{
    const bool bAiff = state.range(0) != 0;
    const uint64_t uTail = uint64_t(state.range(1)) << 20;
    const uint32_t uFrames = 10000;
    TimeLoads(state, bAiff ? "Tail.aif" : "Tail.wav", [&](const std::string& sPath) {
        if (bAiff)
            WriteAiff(sPath, uFrames);
        else
            WriteWav(sPath, uFrames * kChannels * 4, uFrames);
        std::filesystem::resize_file(sPath, std::filesystem::file_size(sPath) + uTail);
    });
}
BENCHMARK(BM_LoadImpulseWithBytesAfterIt)
    ->ArgNames({"aiff", "MB"})
    ->ArgsProduct({{0, 1}, {1, 16, 256, 4096}})
    ->Unit(benchmark::kMillisecond);

} // namespace
