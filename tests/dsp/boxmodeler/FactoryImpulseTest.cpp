/*
 * Follows the factory impulses from their files through the library into the box modeler and
 * compares samples on the way. The fixture opens a library on the folder above the factory
 * impulses, which makes them one category that each test looks up by name. The tests compare
 * imported impulses with a separate WAV reader, play a unit impulse before and after a mic switch,
 * and check the full signal path against a direct sum. Each element fetches impulses through a
 * callback into the fixture's library, which outlives it.
 */
#include "dsp/boxmodeler/BoxModeler.h"
#include "dsp/boxmodeler/BoxModelsLoader.h"

#include "BoxModelerTestHost.h"
#include "TemporaryHome.h"
#include "base/ConfigFile.h"
#include "support/TemporaryPreferences.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using DSP::BoxModelsLoader::BoxModelsLoader;
using DSP::ScrallElements::BoxModeler::BoxModeler;

namespace {

// The built bundle's impulses, as a user's "ImpulseFolder" preference points
// at them.
class FactoryImpulseTest : public ::testing::Test {
protected:
    FactoryImpulseTest() : m_prefs("imp-factory"), m_store(String("com.test.scrall-factory"))
    {
        // The library turns subfolders into categories, so the preference has to name the parent
        // of the impulse folder.
        const std::string sFolder = std::string(SCRALL_FACTORY_IMPULSE_DIR) + "/..";
        m_store.SetString(String("ImpulseFolder"), String(sFolder.c_str()));
        m_pLibrary = std::make_unique<BoxModelsLoader>(m_store);
    }

    // Gives 0 when the category is missing. That is the fixed "<None>" entry, so callers require
    // at least 2, the first index of a scanned folder.
    uint32_t FactoryCategory() const
    {
        const std::vector<String> names = m_pLibrary->GetCategoryNames();
        for (uint32_t i = 0; i < names.size(); ++i)
            if (names[i] == "Factory")
                return i;
        return 0;
    }

    TemporaryPreferences m_prefs;
    TemporaryHome m_home{m_prefs.GetRoot() + "/home"};
    Util::ConfigFile m_store;
    std::unique_ptr<BoxModelsLoader> m_pLibrary;
};

// Indexed by the mic type value, so the order has to match it: 0 dynamic, 1 condenser, 2 ribbon.
const char* const kMicSuffixes[] = {"-dynamic", "-condenser", "-ribbon"};

// The samples of a mono 32-bit float WAV, read here without the decoder the
// library uses; empty when the file is not one.
std::vector<float> ReadFloatWav(const std::string& sPath)
{
    // A file that cannot be opened gives no bytes and fails the length test below.
    std::ifstream in(sPath, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Neither reader checks its range, so callers do that first. The copy allows unaligned offsets
    // and takes the machine's byte order, which fits WAV data on little-endian machines.
    auto u32 = [&bytes](size_t i) {
        uint32_t u = 0;
        std::memcpy(&u, bytes.data() + i, 4);
        return u;
    };
    auto u16 = [&bytes](size_t i) { return uint32_t(uint8_t(bytes[i])) | uint32_t(uint8_t(bytes[i + 1])) << 8; };
    if (bytes.size() < 12 || std::string(bytes.data(), 4) != "RIFF" || std::string(bytes.data() + 8, 4) != "WAVE")
        return {};
    bool bFormat = false;
    // Walks the chunks after the 12-byte header. Each has 8 bytes of id and size, and its data is
    // padded to an even length: a size of 5 advances by 8 + 6, a size of 16 by 8 + 16.
    for (size_t i = 12; i + 8 <= bytes.size(); i += 8 + ((u32(i + 4) + 1) & ~1u)) {
        const std::string sId(bytes.data() + i, 4);
        const uint32_t uSize = u32(i + 4);
        // A chunk that claims more bytes than the file holds rejects the whole file, which keeps
        // the reads below in range.
        if (i + 8 + uSize > bytes.size())
            return {};
        // The size test comes first because the fields after it reach 16 bytes into the chunk. Tag
        // 3 is IEEE float in the WAV format; one channel, the rate and 32 bits follow.
        if (sId == "fmt ")
            bFormat = uSize >= 16 && u16(i + 8) == 3 && u16(i + 10) == 1 && u32(i + 12) == 44100 &&
                      u16(i + 22) == 32;
        // Data counts only after a matching format chunk; otherwise the walk goes on and ends with
        // an empty result.
        if (sId == "data" && bFormat) {
            std::vector<float> v(uSize / 4);
            std::memcpy(v.data(), bytes.data() + i + 8, v.size() * 4);
            return v;
        }
    }
    return {};
}

// Each model is a set of three mono float WAV files at 44100 Hz, listed once
// under its common name with the mic-type buttons enabled; nothing of the
// own impulse format is left beside them.
TEST_F(FactoryImpulseTest, EveryModelIsOneSetOfThreeDistinctFiniteFiles)
{
    const uint32_t uCategory = FactoryCategory();
    ASSERT_GE(uCategory, 2u) << "no Factory category in " << SCRALL_FACTORY_IMPULSE_DIR;
    const std::vector<String> models = m_pLibrary->GetModelNames(uCategory);
    ASSERT_GE(models.size(), 3u);
    size_t uFiles = 0;
    for (const auto& entry : std::filesystem::directory_iterator(SCRALL_FACTORY_IMPULSE_DIR)) {
        EXPECT_EQ(entry.path().extension(), ".wav") << entry.path();
        ++uFiles;
    }
    // A file outside a complete set would be a model of its own and upset this count: three sets
    // and one stray file make 10 files but 4 models, which would call for 12.
    EXPECT_EQ(uFiles, 3 * models.size());

    for (uint32_t m = 0; m < models.size(); ++m) {
        SCOPED_TRACE(models[m].CString());
        EXPECT_EQ(std::count(models.begin(), models.end(), models[m]), 1);
        const DSP::BoxModelsLoader::ModelInfo info = m_pLibrary->GetModelInfo(uCategory, m);
        EXPECT_TRUE(info.m_bAllMicVariants);
        EXPECT_EQ(info.m_strExtension, ".wav");
        const FilePath path = m_pLibrary->GetModelImpulsePath(uCategory, m);
        EXPECT_EQ(m_pLibrary->FindModelByPath(path), (uint64_t(m) << 32) + uCategory);
        std::vector<std::vector<float>> records;
        for (uint32_t uMic = 0; uMic < 3; ++uMic) {
            SCOPED_TRACE(kMicSuffixes[uMic]);
            // The file name is put together from the suffix instead of asking the library, so a
            // mic index that led to the wrong file would show up in the comparison.
            const std::string sFile = std::string(SCRALL_FACTORY_IMPULSE_DIR) + "/" + models[m].CString() +
                                      kMicSuffixes[uMic] + ".wav";
            const std::vector<float> file = ReadFloatWav(sFile);
            ASSERT_FALSE(file.empty()) << "not a mono float WAV at 44100 Hz: " << sFile;
            // Asked for at the files' own rate, so no resampling stands in the way of an exact
            // comparison.
            const auto impulse = m_pLibrary->GetImpulse(44100.0f, path, uMic, 44100);
            ASSERT_EQ(impulse.size(), 1u);
            const std::vector<float>& v = impulse[0];
            // The import's normalisation leaves the file as it is.
            EXPECT_EQ(v, file);
            EXPECT_GE(v.size(), 1000u);
            EXPECT_LE(v.size(), 8000u);
            double dSum = 0.0;
            for (float f : v) {
                ASSERT_TRUE(std::isfinite(f));
                dSum += double(f) * f;
            }
            // Unit energy unless a resonance would boost a steady tone by
            // more than 12 dB; never a tiny signal.
            EXPECT_LE(std::sqrt(dSum), 1.0 + 1e-3);
            EXPECT_GE(std::sqrt(dSum), 0.1);
            // Evaluates the spectrum directly at 513 frequencies from zero to half the sample
            // rate; k = 256 is 11025 Hz. The bound of 4 is the 12 dB mentioned above, as 20
            // log10(4) is about 12.04.
            for (uint32_t k = 0; k <= 512; ++k) {
                const double dStep = 3.14159265358979 * double(k) / 512.0;
                double dRe = 0.0, dIm = 0.0;
                for (size_t i = 0; i < v.size(); ++i) {
                    dRe += v[i] * std::cos(dStep * double(i));
                    dIm -= v[i] * std::sin(dStep * double(i));
                }
                ASSERT_LE(std::sqrt(dRe * dRe + dIm * dIm), 4.0 * (1.0 + 1e-3)) << "bin " << k;
            }
            records.push_back(v);
        }
        // One recording stored under several suffixes would pass all the checks before this one.
        EXPECT_NE(records[0], records[1]);
        EXPECT_NE(records[1], records[2]);
    }
}

// "Mic Type" picks the file of the set, from the editor's buttons and from
// host automation (loaded by the UI pump): after the switch an impulse comes
// out as that file's samples.
TEST_F(FactoryImpulseTest, MicTypeLoadsItsFileOfTheSet)
{
    const uint32_t uCategory = FactoryCategory();
    ASSERT_GE(uCategory, 2u);
    const FilePath path = m_pLibrary->GetModelImpulsePath(uCategory, 0);
    const std::string sModel = m_pLibrary->GetModelNames(uCategory)[0].CString();
    struct Case {
        const char* pName;
        uint32_t uThread; // 1: the editor, 0: automation
        uint32_t uMic;
    };
    // Each case builds a new element, so each starts from the dynamic mic and makes just one
    // switch.
    for (const Case& c : {Case{"editor, Condenser", 1, 1}, Case{"automation, Condenser", 0, 1},
                          Case{"editor, Ribbon", 1, 2}}) {
        SCOPED_TRACE(c.pName);
        const std::vector<float> expected = ReadFloatWav(std::string(SCRALL_FACTORY_IMPULSE_DIR) + "/" + sModel +
                                                         kMicSuffixes[c.uMic] + ".wav");
        const std::vector<float> dynamic =
            ReadFloatWav(std::string(SCRALL_FACTORY_IMPULSE_DIR) + "/" + sModel + "-dynamic.wav");
        ASSERT_FALSE(expected.empty());

        BoxModelerTestHost host;
        BoxModelsLoader* pLibrary = m_pLibrary.get();
        BoxModeler element(
            &host, 44100.0f, 0, BoxModeler::kMaxImpulseSamples,
            [pLibrary](float r, const FilePath& p, uint32_t m, uint32_t n) { return pLibrary->GetImpulse(r, p, m, n); },
            m_pLibrary->GetImpulseFolder());
        element.SetBoolParam(0, BoxModeler::kBypass, false);
        element.PostLoadImpulse(path);
        // Plays the buffer in place in blocks of 64 and pumps after each one, because a switch
        // from automation is loaded by the pump. The last block may be shorter: 19230 frames are
        // 300 blocks and 30 frames.
        auto run = [&element](std::vector<float>& v) {
            for (size_t uDone = 0; uDone < v.size(); uDone += 64) {
                float* p = v.data() + uDone;
                element.Process(uint32_t(std::min<size_t>(64, v.size() - uDone)), &p);
                element.PumpUICommands();
            }
        };
        auto impulseResponse = [&](size_t uLength) {
            // The silence also clears the convolution's history, which would otherwise ring into
            // the measured response.
            std::vector<float> silence(3 * 4410 + 6000, 0.0f); // the whole switch, then quiet
            run(silence);
            std::vector<float> v(uLength, 0.0f);
            // A single sample of 1 makes the output equal to the impulse itself, provided the
            // other parameters leave the signal unchanged.
            v[0] = 1.0f;
            run(v);
            return v;
        };
        // Shows that the dynamic file is in use first, so that a match afterwards proves a switch.
        const std::vector<float> before = impulseResponse(dynamic.size());
        for (size_t i = 0; i < dynamic.size(); ++i)
            ASSERT_NEAR(before[i], dynamic[i], 1e-6f) << i;

        element.SetEnumParam(c.uThread, BoxModeler::kMicType, c.uMic);
        const std::vector<float> after = impulseResponse(expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
            ASSERT_NEAR(after[i], expected[i], 1e-6f) << i;
        EXPECT_EQ(element.GetEnumParam(0, BoxModeler::kMicType), c.uMic);
        // The path still names the set after the switch; the mic type alone selects the file.
        EXPECT_EQ(element.GetImpulsePath(), path);
    }
}

// The whole chain against a direct computation: convolution, then the
// separation delay, spread, mix and output gain.
TEST_F(FactoryImpulseTest, BoxModelerConvolvesAFactoryImpulse)
{
    const uint32_t uCategory = FactoryCategory();
    ASSERT_GE(uCategory, 2u);
    const FilePath path = m_pLibrary->GetModelImpulsePath(uCategory, 0);
    const float fRate = 48000.0f;
    const uint32_t uMic = 2;
    // Fetched with the same rate and mic as the element uses, so the reference convolves the
    // already resampled samples.
    const auto impulse = m_pLibrary->GetImpulse(fRate, path, uMic, 44100);
    ASSERT_EQ(impulse.size(), 1u);
    const std::vector<float>& h = impulse[0];

    BoxModelerTestHost host;
    BoxModelsLoader* pLibrary = m_pLibrary.get();
    BoxModeler element(
        &host, fRate, 1, BoxModeler::kMaxImpulseSamples,
        [pLibrary](float r, const FilePath& p, uint32_t m, uint32_t n) { return pLibrary->GetImpulse(r, p, m, n); },
        m_pLibrary->GetImpulseFolder());
    // None of these values is neutral, so a stage that was left out would change the result.
    const float fSeparationMs = 2.5f, fSpread = 1.5f, fMix = 0.7f, fGainDB = -6.0f;
    element.SetFloatParam(0, BoxModeler::kSeparation, fSeparationMs);
    element.SetFloatParam(0, BoxModeler::kSpread, fSpread);
    element.SetFloatParam(0, BoxModeler::kMixPercent, fMix * 100.0f);
    element.SetFloatParam(0, BoxModeler::kOutputGain, fGainDB);
    element.SetBoolParam(0, BoxModeler::kBypass, false);
    // The mic and all other settings are in place before the first block. The comparison starts at
    // frame 0, where a glide or crossfade would show as an error.
    element.SetEnumParam(1, BoxModeler::kMicType, uMic);
    element.PostLoadImpulse(path);

    const size_t uFrames = 6000;
    std::vector<std::vector<float>> channels(2, std::vector<float>(uFrames));
    uint32_t x = 12345;
    for (size_t i = 0; i < uFrames; ++i)
        for (auto& channel : channels) {
            // A generator with a fixed start repeats the same noise in each run, and the channels
            // take turns drawing from it, so they differ.
            x = x * 1664525u + 1013904223u;
            // The upper 24 bits, less half their range and divided by the full range, give values
            // from -0.5 to just below 0.5.
            channel[i] = float(int32_t(x >> 8) - (1 << 23)) / float(1 << 24);
        }
    // Process overwrites its buffers, so the reference needs its own copy of the input.
    const auto input = channels;
    for (size_t uDone = 0; uDone < uFrames; uDone += 512) {
        float* ch[2] = {channels[0].data() + uDone, channels[1].data() + uDone};
        element.Process(uint32_t(std::min<size_t>(512, uFrames - uDone)), ch);
    }

    const size_t uDelay = 120; // 2.5 ms at 48 kHz, on the left
    const double dGain = std::pow(10.0, fGainDB / 20.0);
    // Every seventh frame keeps the direct sum affordable, and since 7 shares no factor with 512,
    // the checks fall on varying positions within the blocks.
    for (size_t i = 0; i < uFrames; i += 7) {
        double wet[2];
        for (int c = 0; c < 2; ++c) {
            const size_t uShift = c == 0 ? uDelay : 0;
            double d = 0.0;
            // This test has to come before the subtraction, which would wrap round in unsigned
            // arithmetic. The first 120 frames of the left channel thus have no wet signal.
            if (i >= uShift)
                for (size_t k = 0; k < h.size() && k <= i - uShift; ++k)
                    d += double(h[k]) * input[c][i - uShift - k];
            wet[c] = d;
        }
        const double dMid = wet[0] + wet[1];
        // Only the difference of the channels is scaled, and a spread of 1 would return them
        // unchanged. With 1.5, wet values of 1 and 0 become 1.25 and -0.25.
        const double dSide = (wet[0] - wet[1]) * fSpread;
        const double out[2] = {(dMid + dSide) * 0.5, (dMid - dSide) * 0.5};
        for (int c = 0; c < 2; ++c) {
            // The dry part is neither delayed nor spread, and the output gain applies to the sum
            // of both parts.
            const double dExpected = (out[c] * fMix + input[c][i] * (1.0 - fMix)) * dGain;
            ASSERT_NEAR(channels[c][i], dExpected, 2e-4) << "channel " << c << " frame " << i;
        }
    }

    // The state names the impulse relative to the impulse folder.
    std::vector<uint8_t> vState(element.GetExtraStateSize());
    element.SaveExtraState(vState.data(), uint32_t(vState.size()));
    // Skips the four bytes in front of the text and the one behind it.
    const std::string sStored(vState.begin() + 4, vState.end() - 1);
    // A placeholder takes the place of the absolute folder, so the stored text does not depend on
    // where the impulses lie.
    EXPECT_EQ(sStored, std::string("<IMPULSE_DIR>Factory/") + path.GetBaseName().CString() + ".wav");
}

} // namespace
