// The default and the heavy setting rendered through a real plug-in instance
// and compared with renders kept under tests/data/render. Faster kernels may
// reorder sums, so the comparison allows a difference far below hearing
// rather than bit equality.
//
// SCRALL_WRITE_REFERENCE_RENDERS=1 writes the references from the current
// code instead of comparing (only when the processing is meant to change).
#include "dsp/boxmodeler/BoxModeler.h"
#include "dsp/boxmodeler/BoxModelsLoader.h"
#include "dsp/filters/PreFilter.h"
#include "plugin/Plugin.h"
#include "plugin/PluginFactory.h"
#include "product/dsp/DSPSet.h"
#include "product/dsp/DistortionCanopy.h"
#include "product/dsp/HeavySetting.h"
#include "product/dsp/Limiter.h"
#include "product/dsp/ScrallDynamics.h"
#include "product/dsp/Transform.h"
#include "support/TemporaryPreferences.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

namespace {

constexpr uint32_t kRate = 48000;
// One second of audio, so a reference holds 48000 * 2 samples of 4 bytes, 384000 bytes in all.
constexpr uint32_t kFrames = kRate;
constexpr uint32_t kChannels = 2;
// The largest difference allowed, relative to the reference's RMS.
constexpr double kToleranceDB = -90.0;

std::unique_ptr<DSP::TransformBase> MakeProductTransform(Plugin& plugin)
{
    return std::make_unique<DSP::Transform>(&plugin);
}

// The ASSERT returns from this function only, so the caller has to look at HasFatalFailure before
// it goes on.
void SetUpHeavy(DSP::DSPSet& set)
{
    SetHeavyParams(set);
    const FilePath impulse = FirstFactoryImpulse(set);
    ASSERT_FALSE(impulse.IsEmpty());
    set.GetBoxModeler()->PostLoadImpulse(impulse);
}

// Stereo noise from a fixed generator (the standard distributions may differ
// between libraries), roughly pink through a one-pole, with a louder burst in
// the middle so that the dynamics and the limiter move.
std::vector<float> MakeInput()
{
    std::vector<float> audio(size_t(kFrames) * kChannels);
    uint32_t uState = 12345u;
    float state[kChannels] = {};
    for (uint32_t i = 0; i < kFrames; ++i) {
        // The burst covers frames 16000 to 23999, at almost four times the gain of the rest.
        const float fGain = i >= kFrames / 3 && i < kFrames / 2 ? 1.5f : 0.4f;
        for (uint32_t c = 0; c < kChannels; ++c) {
            // The unsigned product wraps modulo 2^32, which gives the same sequence on every
            // platform. Both channels draw from it in turn, so left and right carry different
            // noise.
            uState = uState * 1664525u + 1013904223u;
            // The top 24 bits fit a float exactly; the result lies in [-1, 1).
            const float fWhite = float(uState >> 8) / float(1u << 24) * 2.0f - 1.0f;
            state[c] = 0.9f * state[c] + 0.1f * fWhite;
            audio[size_t(i) * kChannels + c] = fGain * (0.5f * fWhite + 2.0f * state[c]);
        }
    }
    return audio;
}

// Renders the input interleaved, in host blocks of the sizes below in turn.
void Render(bool bHeavy, std::vector<float>& output)
{
    // Declared before the plug-in, so the temporary preferences outlive it on every way out of the
    // function.
    TemporaryPreferences preferences{"reference-render"};
    // The maker is in place before the plug-in is constructed, and below it is cleared only once
    // the plug-in has been destroyed.
    SetTransformMaker(&MakeProductTransform);
    auto pPlugin = std::make_unique<Plugin>(nullptr, nullptr, String(""), String("Scrall"), 0, float(kRate), 1);
    auto* pSet = dynamic_cast<DSP::DSPSet*>(&pPlugin->GetDSPSet());
    ASSERT_NE(pSet, nullptr);
    if (bHeavy) {
        SetUpHeavy(*pSet);
        if (::testing::Test::HasFatalFailure())
            return;
    }

    const std::vector<float> input = MakeInput();
    output.assign(input.size(), 0.0f);
    // One turn of the list is 5555 frames. Eight turns make 44440, and 512, 1 and 64 more leave
    // 2983 frames, to which the next 4096 is cut.
    const uint32_t kBlocks[] = {512, 1, 64, 4096, 37, 512, 333};
    // As long as the largest entry of kBlocks; a larger entry needs larger buffers, since the copy
    // loops don't check.
    std::vector<float> left(4096), right(4096);
    uint32_t uBlock = 0;
    for (uint32_t uDone = 0; uDone < kFrames; ++uBlock) {
        const uint32_t uFrames = std::min(kBlocks[uBlock % std::size(kBlocks)], kFrames - uDone);
        for (uint32_t i = 0; i < uFrames; ++i) {
            left[i] = input[size_t(uDone + i) * kChannels];
            right[i] = input[size_t(uDone + i) * kChannels + 1];
        }
        // Processing is in place: after the call left and right hold the output, and input is left
        // untouched for the next blocks.
        float* channels[kChannels] = {left.data(), right.data()};
        pPlugin->onProcessInPlace(uFrames, channels, nullptr, false, false, 0, nullptr, nullptr);
        for (uint32_t i = 0; i < uFrames; ++i) {
            output[size_t(uDone + i) * kChannels] = left[i];
            output[size_t(uDone + i) * kChannels + 1] = right[i];
        }
        uDone += uFrames;
    }
    pPlugin.reset();
    SetTransformMaker(nullptr);
}

// The references are little-endian 32-bit floats, interleaved.
std::string ReferencePath(const char* pName)
{
    return std::string(SCRALL_TEST_DATA_DIR) + "/render/" + pName + ".f32";
}

// False means the file can't be opened or read or ends inside a sample. An empty file gives true
// and no samples, and the test's size comparison then rejects it.
bool ReadReference(const std::string& sPath, std::vector<float>& samples)
{
    std::ifstream file(sPath, std::ios::binary);
    if (!file.is_open())
        return false;
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad() || bytes.size() % 4 != 0)
        return false;
    samples.resize(bytes.size() / 4);
    for (size_t i = 0; i < samples.size(); ++i) {
        // Shifting the bytes together gives the same value whatever the machine's byte order: 00
        // 00 80 3F becomes 0x3F800000, which is 1.0f. The bytes are unsigned, so none is
        // sign-extended into the higher ones.
        const uint32_t uBits = uint32_t(bytes[4 * i]) | uint32_t(bytes[4 * i + 1]) << 8 |
                               uint32_t(bytes[4 * i + 2]) << 16 | uint32_t(bytes[4 * i + 3]) << 24;
        std::memcpy(&samples[i], &uBits, 4);
    }
    return true;
}

void WriteReference(const std::string& sPath, const std::vector<float>& samples)
{
    std::ofstream file(sPath, std::ios::binary | std::ios::trunc);
    for (float f : samples) {
        uint32_t uBits;
        std::memcpy(&uBits, &f, 4);
        const char bytes[4] = {char(uBits & 0xff), char(uBits >> 8 & 0xff), char(uBits >> 16 & 0xff),
                               char(uBits >> 24)};
        file.write(bytes, 4);
    }
    // A failed open sets the stream's fail state and the later writes keep it, so that case is
    // caught here as well.
    ASSERT_TRUE(file.good()) << "can't write " << sPath;
}

struct ReferenceCase {
    const char* m_pName;
    bool m_bHeavy;
};

// GoogleTest finds this by its name and namespace and uses it to show the parameter in messages,
// in place of the struct's raw bytes.
void PrintTo(const ReferenceCase& referenceCase, std::ostream* pStream)
{
    *pStream << referenceCase.m_pName;
}

class ReferenceRender : public ::testing::TestWithParam<ReferenceCase> {};

TEST_P(ReferenceRender, MatchesTheKeptRender)
{
    std::vector<float> output;
    Render(GetParam().m_bHeavy, output);
    if (HasFatalFailure())
        return;
    const std::string sPath = ReferencePath(GetParam().m_pName);
    const char* pWrite = std::getenv("SCRALL_WRITE_REFERENCE_RENDERS");
    // Any value other than exactly "1" still compares. The skip ends the test here, so a writing
    // run is not reported as a passed comparison.
    if (pWrite != nullptr && std::string(pWrite) == "1") {
        WriteReference(sPath, output);
        GTEST_SKIP() << "wrote " << sPath;
    }

    std::vector<float> reference;
    ASSERT_TRUE(ReadReference(sPath, reference)) << "can't read " << sPath;
    // Fatal, because the loops below index both vectors by kFrames and kChannels.
    ASSERT_EQ(reference.size(), output.size());
    for (uint32_t c = 0; c < kChannels; ++c) {
        double fSignal = 0.0, fError = 0.0, fPeakError = 0.0;
        bool bFinite = true;
        for (uint32_t i = 0; i < kFrames; ++i) {
            const double fRef = reference[size_t(i) * kChannels + c];
            const double fOut = output[size_t(i) * kChannels + c];
            // Tracked on its own because std::max keeps its first argument when the second is NaN,
            // so the peak alone would hide one.
            bFinite = bFinite && std::isfinite(fOut);
            fSignal += fRef * fRef;
            fError += (fOut - fRef) * (fOut - fRef);
            fPeakError = std::max(fPeakError, std::fabs(fOut - fRef));
        }
        ASSERT_TRUE(bFinite) << "channel " << c;
        const double fRms = std::sqrt(fSignal / kFrames);
        // Rules out a reference of silence, which would make the division below meaningless.
        ASSERT_GT(fRms, 1e-3) << "channel " << c << " of the reference is nearly silent";
        // The floor of 1e-30 keeps the logarithm finite when both renders are identical. The limit
        // of -90 dB is a ratio of about 3.2e-5: a signal RMS of 0.1 allows an error RMS of about
        // 3.2e-6.
        const double fErrorDB = 20.0 * std::log10(std::max(std::sqrt(fError / kFrames), 1e-30) / fRms);
        // The peak only explains a failure; the limit applies to the RMS.
        const double fPeakDB = 20.0 * std::log10(std::max(fPeakError, 1e-30) / fRms);
        EXPECT_LE(fErrorDB, kToleranceDB) << "channel " << c << ": the difference's RMS is " << fErrorDB
                                          << " dB and its peak " << fPeakDB << " dB of the signal's RMS";
    }
}

// The last argument turns the case name into the test's suffix, so names must be unique and made
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Settings, ReferenceRender,
                         ::testing::Values(ReferenceCase{"default", false}, ReferenceCase{"heavy", true}),
                         [](const auto& info) { return std::string(info.param.m_pName); });

} // namespace
