// Writes the factory impulses: for every cabinet model a set of three mono
// 32-bit float WAV files at 44100 Hz in the given folder, "<model>-dynamic",
// "<model>-condenser" and "<model>-ribbon", which the impulse library lists
// as one model whose mic type picks the file. The responses are synthetic
// (damped cone resonances over a band-limited body), made the same way on
// every run, so no audio data needs to be kept with the sources. Files of the
// own impulse format that an earlier version wrote there are removed.
//
//   scrall-impulsegen FOLDER
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr double kRate = 44100.0;
constexpr double kPi = 3.14159265358979323846;

struct Model {
    const char* pName;
    uint32_t uLength;        // samples per record
    double dLowCutHz;        // where the box stops reproducing bass
    double dHighCutHz;       // the speaker's top end
    double dBodyDecayMs;     // how long the box rings
    double dResonancesHz[4]; // cone and cabinet modes
    uint32_t uSeed;
};

// Colour of each mic type: presence gain, top-end factor, proximity bass.
struct Mic {
    const char* pSuffix; // of the file name, as the library's mic types name it
    double dPresence;
    double dBrightness;
    double dBass;
};

const Model kModels[] = {
    {"Combo 1x12", 3072, 90.0, 5200.0, 9.0, {110.0, 420.0, 1900.0, 3300.0}, 11},
    {"Open 2x12", 4096, 70.0, 5800.0, 14.0, {95.0, 350.0, 1600.0, 2800.0}, 23},
    {"Closed 4x12", 4096, 60.0, 4800.0, 18.0, {80.0, 240.0, 1250.0, 2600.0}, 37},
    {"Tiny Box", 2048, 220.0, 3800.0, 5.0, {300.0, 900.0, 2400.0, 3500.0}, 51},
};

const Mic kMics[] = {
    {"-dynamic", 1.0, 1.0, 1.0},
    {"-condenser", 0.7, 1.5, 0.8},
    {"-ribbon", 0.5, 0.65, 1.3},
};

// A small deterministic generator, so that every build writes the same bytes.
struct Lcg {
    uint32_t x;
    double Next()
    {
        x = x * 1664525u + 1013904223u;
        return double(x >> 8) / double(1u << 24) * 2.0 - 1.0;
    }
};

// The largest magnitude of the response's spectrum, sampled on a grid finer
// than its length (a direct transform: the generator runs once per build).
double PeakMagnitude(const std::vector<double>& v)
{
    const uint32_t uPoints = 2 * uint32_t(v.size());
    double dPeak = 0.0;
    for (uint32_t k = 0; k <= uPoints / 2; ++k) {
        const double dStep = 2.0 * kPi * double(k) / double(uPoints);
        const double dCos = std::cos(dStep), dSin = std::sin(dStep);
        // The phasor turns by one step per sample.
        double dRe = 0.0, dIm = 0.0, pRe = 1.0, pIm = 0.0;
        for (size_t i = 0; i < v.size(); ++i) {
            dRe += v[i] * pRe;
            dIm -= v[i] * pIm;
            const double dNext = pRe * dCos - pIm * dSin;
            pIm = pRe * dSin + pIm * dCos;
            pRe = dNext;
        }
        dPeak = std::max(dPeak, std::sqrt(dRe * dRe + dIm * dIm));
    }
    return dPeak;
}

std::vector<float> MakeResponse(const Model& model, const Mic& mic)
{
    const uint32_t n = model.uLength;
    std::vector<double> v(n, 0.0);
    Lcg noise{model.uSeed};
    const double dDecay = std::exp(-1.0 / (model.dBodyDecayMs * 0.001 * kRate));
    double dEnvelope = 1.0;
    for (uint32_t i = 0; i < n; ++i) {
        v[i] = noise.Next() * dEnvelope;
        dEnvelope *= dDecay;
    }
    for (int k = 0; k < 4; ++k) {
        const double dHz = model.dResonancesHz[k];
        const double dGain = (k == 0 ? mic.dBass : (k >= 2 ? mic.dPresence : 1.0)) * 0.6;
        const double dRing = std::exp(-dHz * kPi / (6.0 * kRate)); // Q about 6
        double dAmp = dGain;
        for (uint32_t i = 0; i < n; ++i) {
            v[i] += dAmp * std::sin(2.0 * kPi * dHz * double(i) / kRate);
            dAmp *= dRing;
        }
    }
    // One-pole high-pass at the low cut, then two one-pole low-passes at the
    // mic's top end.
    const double aHigh = std::exp(-2.0 * kPi * model.dLowCutHz / kRate);
    const double dTop = std::min(model.dHighCutHz * mic.dBrightness, 0.45 * kRate);
    const double aLow = std::exp(-2.0 * kPi * dTop / kRate);
    double xPrev = 0.0, yHigh = 0.0, yLow1 = 0.0, yLow2 = 0.0;
    for (uint32_t i = 0; i < n; ++i) {
        yHigh = aHigh * (yHigh + v[i] - xPrev);
        xPrev = v[i];
        yLow1 = yLow1 + (1.0 - aLow) * (yHigh - yLow1);
        yLow2 = yLow2 + (1.0 - aLow) * (yLow1 - yLow2);
        v[i] = yLow2;
    }
    // A short fade at the end, and unit energy as imported impulses get, but
    // a steady tone at a resonance boosted by 12 dB at the most: at unit
    // energy alone the resonances boosted it by up to 40 dB.
    const uint32_t uFade = n / 8;
    for (uint32_t i = 0; i < uFade; ++i)
        v[n - 1 - i] *= 0.5 - 0.5 * std::cos(kPi * double(i) / double(uFade));
    double dSum = 0.0;
    for (double d : v)
        dSum += d * d;
    const double kMaxPeakGain = 4.0;
    const double dPeak = PeakMagnitude(v);
    const double dScale = dSum > 0.0 ? std::min(1.0 / std::sqrt(dSum), kMaxPeakGain / dPeak) : 0.0;
    std::vector<float> out(n);
    for (uint32_t i = 0; i < n; ++i)
        out[i] = float(v[i] * dScale);
    return out;
}

void PutU32(std::vector<uint8_t>& bytes, uint32_t u)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(uint8_t(u >> (8 * i)));
}

void PutU16(std::vector<uint8_t>& bytes, uint32_t u)
{
    bytes.push_back(uint8_t(u));
    bytes.push_back(uint8_t(u >> 8));
}

void PutId(std::vector<uint8_t>& bytes, const char* pId)
{
    bytes.insert(bytes.end(), pId, pId + 4);
}

// A mono IEEE-float WAV: "fmt " with the empty extension that non-PCM
// formats carry, "fact" and "data".
std::vector<uint8_t> MakeWav(const std::vector<float>& samples)
{
    const uint32_t uDataBytes = uint32_t(samples.size() * 4);
    std::vector<uint8_t> bytes;
    PutId(bytes, "RIFF");
    PutU32(bytes, 4 + (8 + 18) + (8 + 4) + (8 + uDataBytes));
    PutId(bytes, "WAVE");
    PutId(bytes, "fmt ");
    PutU32(bytes, 18);
    PutU16(bytes, 3); // IEEE float
    PutU16(bytes, 1); // mono
    PutU32(bytes, uint32_t(kRate));
    PutU32(bytes, uint32_t(kRate) * 4);
    PutU16(bytes, 4);  // bytes per frame
    PutU16(bytes, 32); // bits per sample
    PutU16(bytes, 0);  // no extension
    PutId(bytes, "fact");
    PutU32(bytes, 4);
    PutU32(bytes, uint32_t(samples.size()));
    PutId(bytes, "data");
    PutU32(bytes, uDataBytes);
    for (float f : samples) {
        uint32_t u = 0;
        std::memcpy(&u, &f, 4);
        PutU32(bytes, u);
    }
    return bytes;
}

// Written beside the target and renamed over it, so that an interrupted
// build never leaves half a file.
bool WriteFile(const std::filesystem::path& target, const std::vector<uint8_t>& bytes)
{
    std::filesystem::path temporary = target;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!out.flush()) {
            std::fprintf(stderr, "scrall-impulsegen: can't write %s\n", temporary.c_str());
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, target, error);
    if (error) {
        std::fprintf(stderr, "scrall-impulsegen: can't rename to %s: %s\n", target.c_str(), error.message().c_str());
        return false;
    }
    return true;
}

bool WriteModel(const std::filesystem::path& folder, const Model& model)
{
    for (const Mic& mic : kMics) {
        const std::string sName = std::string(model.pName) + mic.pSuffix + ".wav";
        if (!WriteFile(folder / sName, MakeWav(MakeResponse(model, mic))))
            return false;
    }
    return true;
}

// An earlier version wrote one ".scrallbox" file per model; left there, it
// would list every model twice.
bool RemoveOldFiles(const std::filesystem::path& folder)
{
    std::error_code error;
    std::vector<std::filesystem::path> old;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.path().extension() == ".scrallbox")
            old.push_back(entry.path());
    if (error) {
        std::fprintf(stderr, "scrall-impulsegen: can't list %s: %s\n", folder.c_str(), error.message().c_str());
        return false;
    }
    for (const auto& path : old)
        if (!std::filesystem::remove(path, error) && error) {
            std::fprintf(stderr, "scrall-impulsegen: can't remove %s: %s\n", path.c_str(), error.message().c_str());
            return false;
        }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: scrall-impulsegen FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder(argv[1]);
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "scrall-impulsegen: can't make %s: %s\n", folder.c_str(), error.message().c_str());
        return 1;
    }
    if (!RemoveOldFiles(folder))
        return 1;
    for (const Model& model : kModels)
        if (!WriteModel(folder, model))
            return 1;
    return 0;
}
