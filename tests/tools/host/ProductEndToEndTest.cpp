// The product through the real bundle, driven as a plug-in-format wrapper
// drives it: settings by host or element parameter name, audio in host blocks
// on a processing thread of its own.
#include "host/ProcessingThread.h"
#include "host/TemporaryHome.h"
#include "host/ValidateClient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using Host::Validation::Audio;
using Host::Validation::FaultState;
using Host::Validation::ParamInfo;
using Host::Validation::PluginUnderTest;
using Host::Validation::Stream;

const uint32_t kStereo = 1;
const double kPi = 3.14159265358979323846;

struct Setting {
    const char* m_pName;
    float m_fValue;
};
typedef std::vector<Setting> Settings;

// Settings under which the product reports latency.
const Settings kLimiterLookahead = {{"Limiter On", 1.0f}, {"Limiter Zero Latency", 0.0f}};
const Settings kOversampledMultibandDistortion = {
    {"Distortion Module Bypass", 0.0f}, {"Distortion Enable Multiband", 1.0f}, {"Distortion Oversampling", 1.0f}};
const Settings kMultibandDynamics = {{"Dynamics Bypass", 0.0f}, {"Dynamics Enable Multiband", 1.0f}};

// One open instance of the built bundle with its host buffers.
class Product {
public:
    explicit Product(float fRate) : m_plugin(SCRALL_BUNDLE, m_faults)
    {
        std::string error;
        if (!m_plugin.Open(fRate, kStereo, error))
            throw std::runtime_error("can't open the bundle: " + error);
        if (!m_plugin.ReadParams(false, m_vHost, error) || !m_plugin.ReadParams(true, m_vElement, error))
            throw std::runtime_error("can't read the parameters: " + error);
        m_pStream = std::make_unique<Stream>(m_plugin);
    }

    PluginUnderTest& Plugin() { return m_plugin; }
    float Rate() const { return m_plugin.GetRate(); }

    // [UI] Host parameters first, then element parameters; a name that is
    // neither fails the test.
    void Set(const char* pName, float fValue, uint32_t uThread = 1)
    {
        const auto byName = [pName](const ParamInfo& param) { return param.m_sName == pName; };
        const auto itHost = std::find_if(m_vHost.begin(), m_vHost.end(), byName);
        const auto itElement = std::find_if(m_vElement.begin(), m_vElement.end(), byName);
        int32_t iResult = -1;
        if (itHost != m_vHost.end())
            iResult = m_plugin.SetParam(false, uint32_t(itHost - m_vHost.begin()), fValue, uThread);
        else if (itElement != m_vElement.end())
            iResult = m_plugin.SetParam(true, uint32_t(itElement - m_vElement.begin()), fValue, uThread);
        else
            ADD_FAILURE() << "no parameter \"" << pName << "\"";
        EXPECT_EQ(iResult, 0) << pName;
    }
    void Apply(const Settings& settings)
    {
        for (const Setting& setting : settings)
            Set(setting.m_pName, setting.m_fValue);
        m_plugin.Pump();
    }

    // [UI] Runs the job on the processing thread while this one pumps.
    void OnProcessing(const std::function<void()>& job)
    {
        m_processing.Run(job, [this] {
            m_plugin.Pump();
            return uint32_t(10);
        });
    }

    // [UI] Frames [uFrom, uTo) in host blocks of the given sizes, in turn.
    void Process(Audio& audio, size_t uFrom, size_t uTo, const std::vector<uint32_t>& vBlocks)
    {
        int32_t iResult = 0;
        OnProcessing([&] {
            size_t i = 0;
            for (size_t uStart = uFrom; uStart < uTo && iResult == 0; ++i) {
                const size_t uEnd = std::min(uTo, uStart + vBlocks[i % vBlocks.size()]);
                iResult = m_pStream->Process(audio, uStart, uEnd, uint32_t(uEnd - uStart));
                uStart = uEnd;
            }
        });
        ASSERT_EQ(iResult, 0);
    }
    void Process(Audio& audio, uint32_t uBlock = 512) { Process(audio, 0, audio[0].size(), {uBlock}); }

    // [UI] The latency selector 18 reports after a block of silence.
    int32_t Latency()
    {
        Audio silence(2, std::vector<float>(512, 0.0f));
        Process(silence);
        int32_t iLatency = -1;
        int32_t iResult = -1;
        OnProcessing([&] { iResult = m_plugin.Call(18, 0, &iLatency); });
        EXPECT_EQ(iResult, 0);
        return iLatency;
    }

    std::vector<uint8_t> Save()
    {
        std::vector<uint8_t> vChunk;
        std::string error;
        EXPECT_TRUE(m_plugin.SaveState(vChunk, error)) << error;
        return vChunk;
    }
    void Load(const std::vector<uint8_t>& vChunk)
    {
        bool bRefused = false;
        std::string error;
        EXPECT_TRUE(m_plugin.LoadState(vChunk, bRefused, error)) << error;
        EXPECT_FALSE(bRefused);
        m_plugin.Pump();
    }

private:
    FaultState m_faults;
    PluginUnderTest m_plugin;
    std::vector<ParamInfo> m_vHost;
    std::vector<ParamInfo> m_vElement;
    std::unique_ptr<Stream> m_pStream;
    Host::ProcessingThread m_processing;
};

class ProductEndToEnd : public ::testing::Test {
protected:
    // The plug-in writes preferences and folders below the home; a test must
    // not reach the user's own.
    static void SetUpTestSuite() { s_pHome = new Host::TemporaryHome("scrall-e2e"); }
    static void TearDownTestSuite()
    {
        delete s_pHome;
        s_pHome = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(s_pHome->IsReady()) << "can't make a temporary home"; }

private:
    static Host::TemporaryHome* s_pHome;
};
Host::TemporaryHome* ProductEndToEnd::s_pHome = nullptr;

Audio Noise(size_t uFrames, float fPeak, uint32_t uSeed)
{
    std::mt19937 random(uSeed);
    return Host::Validation::MakeAudio(2, uFrames, fPeak, random);
}

// The peak's position minus the impulse's, or -1 when nothing came out.
int32_t ImpulseDelay(Product& product, int32_t iLatency)
{
    const size_t uAt = size_t(product.Rate() / 4.0f);
    Audio audio(2, std::vector<float>(uAt + size_t(iLatency) + size_t(product.Rate() / 2.0f), 0.0f));
    for (auto& channel : audio)
        channel[uAt] = 0.5f;
    product.Process(audio);
    EXPECT_EQ(Host::Validation::FindBadSample(audio), "");
    size_t uPeak = 0;
    float fPeak = 0.0f;
    for (size_t i = 0; i < audio[0].size(); ++i)
        if (std::fabs(audio[0][i]) > fPeak) {
            fPeak = std::fabs(audio[0][i]);
            uPeak = i;
        }
    return fPeak < 1e-4f ? -1 : int32_t(uPeak) - int32_t(uAt);
}

// The first frame from uFrom on where out differs from in delayed by
// uDelay and scaled, or out's size when none does.
size_t FirstMismatch(const Audio& in, const Audio& out, size_t uFrom, size_t uDelay, float fScale, float fTolerance)
{
    for (size_t i = uFrom; i < out[0].size(); ++i)
        for (size_t c = 0; c < out.size(); ++c) {
            const float fExpected = i >= uDelay ? in[c][i - uDelay] * fScale : 0.0f;
            if (std::fabs(out[c][i] - fExpected) > fTolerance)
                return i;
        }
    return out[0].size();
}

// A logarithmic sweep from 20 Hz to 20 kHz at -6 dBFS, two seconds at 48 kHz.
Audio Sweep()
{
    const size_t uFrames = 96000;
    Audio audio(2, std::vector<float>(uFrames));
    const double dRatio = std::log(1000.0), dLength = double(uFrames) / 48000.0;
    for (size_t i = 0; i < uFrames; ++i) {
        const double dTime = double(i) / 48000.0;
        const double dPhase = 2.0 * kPi * 20.0 * dLength / dRatio * (std::exp(dTime / dLength * dRatio) - 1.0);
        audio[0][i] = audio[1][i] = float(0.5 * std::sin(dPhase));
    }
    return audio;
}

TEST_F(ProductEndToEnd, TheDefaultsProcessASweepToFiniteAudibleOutput)
{
    Product product(48000.0f);
    Audio audio = Sweep();
    product.Process(audio, 0, audio[0].size(), {1, 64, 512, 4096, 333});
    EXPECT_EQ(Host::Validation::FindBadSample(audio), "");
    float fPeak = 0.0f;
    for (float f : audio[0])
        fPeak = std::max(fPeak, std::fabs(f));
    EXPECT_GT(fPeak, 0.1f);
    EXPECT_LT(fPeak, 2.0f);
}

TEST_F(ProductEndToEnd, ReportedLatencyIsTheImpulseDelayAtFullAndNoMix)
{
    const struct {
        const char* m_pWhat;
        const Settings* m_pSettings;
    } kCases[] = {
        {"limiter with lookahead", &kLimiterLookahead},
        {"oversampled multiband distortion", &kOversampledMultibandDistortion},
        {"multiband dynamics", &kMultibandDynamics},
    };
    for (const auto& c : kCases)
        for (float fMix : {100.0f, 0.0f}) {
            SCOPED_TRACE(std::string(c.m_pWhat) + ", mix " + std::to_string(int(fMix)));
            Product product(44100.0f);
            product.Apply(*c.m_pSettings);
            product.Set("Global Mix Percent", fMix);
            product.Plugin().Pump();
            const int32_t iLatency = product.Latency();
            EXPECT_GT(iLatency, 0);
            EXPECT_EQ(ImpulseDelay(product, iLatency), iLatency);
        }
}

// With "Bypass Gain" at 0 dB the bypassed output is the input delayed by the
// latency, exactly once the 100 ms fade is over.
TEST_F(ProductEndToEnd, GlobalBypassSwitchedOnWhileProcessingGivesTheAlignedInputAfterTheFade)
{
    const size_t uFrames = 44100;
    const Audio input = Noise(uFrames, 0.5f, 7);
    for (const Settings* pSettings : {&kLimiterLookahead, &kMultibandDynamics}) {
        SCOPED_TRACE(pSettings == &kLimiterLookahead ? "limiter with lookahead" : "multiband dynamics");
        Product product(44100.0f);
        product.Apply(*pSettings);
        const size_t uLatency = size_t(product.Latency());
        ASSERT_GT(uLatency, 0u);
        Audio audio = input;
        const size_t uSwitch = 512 * 10 + 37;
        product.Process(audio, 0, uSwitch, {512});
        // From the processing thread right before the block that sees it.
        product.OnProcessing([&] { product.Set("Global Bypass", 1.0f, 0); });
        product.Process(audio, uSwitch, uFrames, {64, 512, 1, 4096, 333});
        EXPECT_EQ(Host::Validation::FindBadSample(audio), "");
        EXPECT_EQ(FirstMismatch(input, audio, uSwitch + 4410, uLatency, 1.0f, 1e-6f), uFrames);
        EXPECT_LT(FirstMismatch(input, audio, uSwitch + 2000, uLatency, 1.0f, 1e-6f), uSwitch + 4410)
            << "the fade is over too early";
    }
}

// With no active block before it the dry delay must still follow the latency.
TEST_F(ProductEndToEnd, GlobalBypassSetBeforeTheFirstBlockGivesTheAlignedInputAtOnce)
{
    const size_t uFrames = 44100;
    const Audio input = Noise(uFrames, 0.5f, 7);
    for (const Settings* pSettings : {&kLimiterLookahead, &kMultibandDynamics}) {
        SCOPED_TRACE(pSettings == &kLimiterLookahead ? "limiter with lookahead" : "multiband dynamics");
        Product product(44100.0f);
        product.Apply(*pSettings);
        product.Set("Global Bypass", 1.0f);
        product.Plugin().Pump();
        Audio audio = input;
        product.Process(audio, 0, uFrames, {512});
        const size_t uLatency = size_t(product.Latency());
        ASSERT_GT(uLatency, 0u);
        EXPECT_EQ(FirstMismatch(input, audio, 0, uLatency, 1.0f, 1e-6f), uFrames);
    }
}

TEST_F(ProductEndToEnd, NoMixGivesTheInputTimesTheInputGainDelayedByTheLatency)
{
    const size_t uFrames = 44100;
    const Audio input = Noise(uFrames, 0.5f, 11);
    for (float fGain : {-6.0f, 0.0f, 4.5f}) {
        SCOPED_TRACE(fGain);
        Product product(44100.0f);
        product.Apply(kLimiterLookahead);
        // The output gain does not reach the dry path.
        product.Apply({{"Global Mix Percent", 0.0f}, {"Input Gain", fGain}, {"Output Gain", -12.0f}});
        const size_t uLatency = size_t(product.Latency());
        ASSERT_GT(uLatency, 0u);
        Audio audio = input;
        product.Process(audio, 0, uFrames, {1, 64, 512, 4096, 333});
        const float fScale = std::pow(10.0f, fGain / 20.0f);
        EXPECT_EQ(FirstMismatch(input, audio, 0, uLatency, fScale, 1e-5f), uFrames);
    }
}

// Every module on, multiband paths and modulation included.
const Settings kHeavy = {
    {"Filter 1 Bypass", 0.0f},
    {"Filter 2 Bypass", 0.0f},
    {"Primary Filter Trigger Type: Filter 2", 1.0f},
    {"Primary Filter LFO Freq: Filter 2", 5.0f},
    {"Primary Filter Filter Gain: Filter 2", 6.0f},
    {"Secondary Filter Trigger Type: Filter 3", 2.0f},
    {"Secondary Filter Filter Gain: Filter 3", -6.0f},
    {"Distortion Module Bypass", 0.0f},
    {"Distortion Enable Multiband", 1.0f},
    {"Distortion Oversampling", 1.0f},
    {"Distortion Crossover Number of Bands", 4.0f},
    {"Box Modeler Bypass", 0.0f},
    {"Dynamics Bypass", 0.0f},
    {"Dynamics Enable Multiband", 1.0f},
    {"Dynamics Crossover Number of Bands", 4.0f},
    {"Dynamics Band 2 Comp Ratio", 4.0f},
    {"Dynamics Band 2 Comp Threshold", -30.0f},
    {"Delay Bypass", 0.0f},
    {"Delay Wet Gain", -6.0f},
    {"Limiter On", 1.0f},
    {"Limiter Zero Latency", 0.0f},
    {"Global Mix Percent", 70.0f},
    {"Input Gain", -3.0f},
};

// A NaN, +Inf and -Inf in the input once left the defaults' output NaN
// from there on (they stayed in the filter and delay states); now they count
// as 0, exactly.
TEST_F(ProductEndToEnd, NonFiniteInputRendersAsTheZeroedInput)
{
    for (const Settings* pSettings : {static_cast<const Settings*>(nullptr), &kHeavy}) {
        SCOPED_TRACE(pSettings ? "every module on" : "defaults");
        Audio audio = Sweep();
        Audio zeroed = audio;
        const struct { size_t uChannel, uFrame; float fValue; } kPlaces[] = {
            {0, 1000, NAN}, {1, 40000, INFINITY}, {0, 70001, -INFINITY}, {1, 70001, -INFINITY}};
        for (const auto& place : kPlaces) {
            audio[place.uChannel][place.uFrame] = place.fValue;
            zeroed[place.uChannel][place.uFrame] = 0.0f;
        }
        for (Audio* pAudio : {&audio, &zeroed}) {
            Product product(48000.0f);
            if (pSettings)
                product.Apply(*pSettings);
            product.Process(*pAudio, 0, pAudio->at(0).size(), {1, 64, 512, 4096, 333});
        }
        EXPECT_EQ(Host::Validation::FindBadSample(audio), "");
        EXPECT_TRUE(audio == zeroed) << "the render differs from the zeroed input's";
    }
}

TEST_F(ProductEndToEnd, StateSaveLoadSaveIsByteIdentical)
{
    for (const Settings* pSettings : {static_cast<const Settings*>(nullptr), &kHeavy}) {
        SCOPED_TRACE(pSettings ? "every module on" : "defaults");
        Product source(48000.0f);
        if (pSettings)
            source.Apply(*pSettings);
        Audio audio = Noise(4800, 0.5f, 3);
        source.Process(audio);
        const std::vector<uint8_t> vFirst = source.Save();
        ASSERT_FALSE(vFirst.empty());

        // Into the same instance and into a fresh one.
        source.Load(vFirst);
        EXPECT_EQ(source.Save(), vFirst);
        Product target(48000.0f);
        target.Load(vFirst);
        EXPECT_EQ(target.Save(), vFirst);
        if (pSettings) {
            EXPECT_NE(Product(48000.0f).Save(), vFirst) << "the settings did not reach the state";
        }
    }
}

} // namespace
