#include "dsp/boxmodeler/BoxModeler.h"
#include "dsp/boxmodeler/BoxModelsLoader.h"

#include "BoxModelerTestHost.h"
#include "TemporaryHome.h"
#include "base/ConfigFile.h"
#include "support/TemporaryPreferences.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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
        const std::string sFolder = std::string(SCRALL_FACTORY_IMPULSE_DIR) + "/..";
        m_store.SetString(String("ImpulseFolder"), String(sFolder.c_str()));
        m_pLibrary = std::make_unique<BoxModelsLoader>(m_store);
    }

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

TEST_F(FactoryImpulseTest, EveryModelHoldsThreeDistinctFiniteRecords)
{
    const uint32_t uCategory = FactoryCategory();
    ASSERT_GE(uCategory, 2u) << "no Factory category in " << SCRALL_FACTORY_IMPULSE_DIR;
    const std::vector<String> models = m_pLibrary->GetModelNames(uCategory);
    ASSERT_GE(models.size(), 3u);
    for (uint32_t m = 0; m < models.size(); ++m) {
        SCOPED_TRACE(models[m].CString());
        const FilePath path = m_pLibrary->GetModelImpulsePath(uCategory, m);
        std::vector<std::vector<float>> records;
        for (uint32_t uMic = 0; uMic < 3; ++uMic) {
            const auto impulse = m_pLibrary->GetImpulse(44100.0f, path, uMic, 44100);
            ASSERT_EQ(impulse.size(), 1u);
            const std::vector<float>& v = impulse[0];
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
        EXPECT_NE(records[0], records[1]);
        EXPECT_NE(records[1], records[2]);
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
    const auto impulse = m_pLibrary->GetImpulse(fRate, path, uMic, 44100);
    ASSERT_EQ(impulse.size(), 1u);
    const std::vector<float>& h = impulse[0];

    BoxModelerTestHost host;
    BoxModelsLoader* pLibrary = m_pLibrary.get();
    BoxModeler element(
        &host, fRate, 1, BoxModeler::kMaxImpulseSamples,
        [pLibrary](float r, const FilePath& p, uint32_t m, uint32_t n) { return pLibrary->GetImpulse(r, p, m, n); },
        m_pLibrary->GetImpulseFolder());
    const float fSeparationMs = 2.5f, fSpread = 1.5f, fMix = 0.7f, fGainDB = -6.0f;
    element.SetFloatParam(0, BoxModeler::kSeparation, fSeparationMs);
    element.SetFloatParam(0, BoxModeler::kSpread, fSpread);
    element.SetFloatParam(0, BoxModeler::kMixPercent, fMix * 100.0f);
    element.SetFloatParam(0, BoxModeler::kOutputGain, fGainDB);
    element.SetBoolParam(0, BoxModeler::kBypass, false);
    element.SetEnumParam(1, BoxModeler::kMicType, uMic);
    element.PostLoadImpulse(path);

    const size_t uFrames = 6000;
    std::vector<std::vector<float>> channels(2, std::vector<float>(uFrames));
    uint32_t x = 12345;
    for (size_t i = 0; i < uFrames; ++i)
        for (auto& channel : channels) {
            x = x * 1664525u + 1013904223u;
            channel[i] = float(int32_t(x >> 8) - (1 << 23)) / float(1 << 24);
        }
    const auto input = channels;
    for (size_t uDone = 0; uDone < uFrames; uDone += 512) {
        float* ch[2] = {channels[0].data() + uDone, channels[1].data() + uDone};
        element.Process(uint32_t(std::min<size_t>(512, uFrames - uDone)), ch);
    }

    const size_t uDelay = 120; // 2.5 ms at 48 kHz, on the left
    const double dGain = std::pow(10.0, fGainDB / 20.0);
    for (size_t i = 0; i < uFrames; i += 7) {
        double wet[2];
        for (int c = 0; c < 2; ++c) {
            const size_t uShift = c == 0 ? uDelay : 0;
            double d = 0.0;
            if (i >= uShift)
                for (size_t k = 0; k < h.size() && k <= i - uShift; ++k)
                    d += double(h[k]) * input[c][i - uShift - k];
            wet[c] = d;
        }
        const double dMid = wet[0] + wet[1];
        const double dSide = (wet[0] - wet[1]) * fSpread;
        const double out[2] = {(dMid + dSide) * 0.5, (dMid - dSide) * 0.5};
        for (int c = 0; c < 2; ++c) {
            const double dExpected = (out[c] * fMix + input[c][i] * (1.0 - fMix)) * dGain;
            ASSERT_NEAR(channels[c][i], dExpected, 2e-4) << "channel " << c << " frame " << i;
        }
    }

    // The state names the impulse relative to the impulse folder.
    std::vector<uint8_t> vState(element.GetExtraStateSize());
    element.SaveExtraState(vState.data(), uint32_t(vState.size()));
    const std::string sStored(vState.begin() + 4, vState.end() - 1);
    EXPECT_EQ(sStored, std::string("<IMPULSE_DIR>Factory/") + path.GetBaseName().CString() + ".scrallbox");
}

} // namespace
