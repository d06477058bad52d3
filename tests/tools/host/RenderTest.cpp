#include "host/BundleHost.h"
#include "host/Render.h"

#include "support/TemporaryPreferences.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

class RenderTest : public ::testing::Test {
protected:
    // The plug-in keeps some settings in the preferences (the limiter's
    // "Zero Latency"): other programs must not change what a render gets.
    TemporaryPreferences m_preferences{"render-test"};

    void SetUp() override
    {
        char pattern[] = "/tmp/render-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_sFolder = pattern;
    }
    void TearDown() override
    {
        for (const std::string& sPath : m_vMade)
            std::remove(sPath.c_str());
        rmdir(m_sFolder.c_str());
    }

    std::string Path(const std::string& sName)
    {
        m_vMade.push_back(m_sFolder + "/" + sName);
        return m_vMade.back();
    }

    Host::RenderOptions Options(const std::string& sInput, const std::string& sOutput)
    {
        Host::RenderOptions options;
        options.m_sBundle = SCRALL_BUNDLE;
        options.m_sInput = sInput;
        options.m_sOutput = sOutput;
        return options;
    }

    static std::vector<float> ReadInterleaved(const std::string& sPath, SF_INFO& info)
    {
        info = SF_INFO{};
        SNDFILE* pFile = sf_open(sPath.c_str(), SFM_READ, &info);
        if (pFile == nullptr)
            return {};
        std::vector<float> samples(size_t(info.frames * info.channels));
        sf_readf_float(pFile, samples.data(), info.frames);
        sf_close(pFile);
        return samples;
    }

    static std::vector<char> ReadBytes(const std::string& sPath)
    {
        std::ifstream file(sPath, std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    std::string m_sFolder;
    std::vector<std::string> m_vMade;
};

TEST_F(RenderTest, RendersEveryRateAndBlockSizeCleanly)
{
    const std::string sTone = Path("tone.wav");
    std::string error;
    ASSERT_TRUE(Host::WriteTestTone(sTone, 48000.0f, 0.25f, error)) << error;
    SF_INFO inInfo;
    const std::vector<float> input = ReadInterleaved(sTone, inInfo);
    ASSERT_EQ(inInfo.frames, 12000);
    ASSERT_EQ(inInfo.channels, 2);

    const float rates[] = {44100.0f, 48000.0f, 96000.0f};
    const uint32_t blocks[] = {1, 64, 511, 4096, 5000};
    for (float fRate : rates) {
        for (uint32_t uBlock : blocks) {
            SCOPED_TRACE(std::to_string(fRate) + " Hz, block " + std::to_string(uBlock));
            Host::RenderOptions options = Options(sTone, Path("out.wav"));
            options.m_fRate = fRate;
            options.m_uBlock = uBlock;
            int32_t iLatency = -1;
            ASSERT_TRUE(Host::Render(options, iLatency, error)) << error;
            EXPECT_GE(iLatency, 0);
            SF_INFO outInfo;
            const std::vector<float> output = ReadInterleaved(options.m_sOutput, outInfo);
            EXPECT_EQ(outInfo.samplerate, int(fRate));
            EXPECT_EQ(outInfo.format, inInfo.format);
            ASSERT_EQ(output.size(), input.size());
            for (float fSample : output) {
                ASSERT_TRUE(std::isfinite(fSample));
                ASSERT_TRUE(fSample == 0.0f || std::fabs(fSample) >= 1e-30f);
            }
        }
    }
}

TEST_F(RenderTest, GlobalBypassFromTheStartLeavesTheToneAsItIs)
{
    const std::string sTone = Path("tone.wav");
    std::string error;
    ASSERT_TRUE(Host::WriteTestTone(sTone, 48000.0f, 0.25f, error)) << error;
    SF_INFO inInfo;
    const std::vector<float> input = ReadInterleaved(sTone, inInfo);
    for (uint32_t uBlock : {1u, 512u, 5000u}) {
        SCOPED_TRACE(uBlock);
        Host::RenderOptions options = Options(sTone, Path("out.wav"));
        options.m_uBlock = uBlock;
        options.m_vSettings = {{"Global Bypass", "1"}};
        options.m_bCompensateLatency = true;
        int32_t iLatency = -1;
        ASSERT_TRUE(Host::Render(options, iLatency, error)) << error;
        SF_INFO outInfo;
        const std::vector<float> output = ReadInterleaved(options.m_sOutput, outInfo);
        ASSERT_EQ(output.size(), input.size());
        // The dry path is the input delayed by the latency, which the render removes.
        const size_t uDelayed = size_t(iLatency) * size_t(inInfo.channels);
        for (size_t i = 0; i + uDelayed < input.size(); i += 97)
            ASSERT_NEAR(output[i], input[i], 1e-6f) << i;
    }
}

TEST_F(RenderTest, BadInputsFailCleanlyAndLeaveTheOutputAlone)
{
    const std::string sTone = Path("tone.wav");
    std::string error;
    ASSERT_TRUE(Host::WriteTestTone(sTone, 48000.0f, 0.1f, error)) << error;
    const std::vector<char> toneBytes = ReadBytes(sTone);
    const std::string sTruncated = Path("truncated.wav");
    {
        std::ofstream file(sTruncated, std::ios::binary);
        file.write(toneBytes.data(), 100);
    }
    const std::string sGarbage = Path("garbage.wav");
    {
        std::ofstream file(sGarbage, std::ios::binary);
        file << "RIFF this is not audio";
    }
    const std::string sOutput = Path("keep.wav");
    {
        std::ofstream file(sOutput, std::ios::binary);
        file << "precious";
    }

    struct Case {
        const char* pWhat;
        std::string sInput;
        std::vector<std::pair<std::string, std::string>> vSettings;
        std::string sState;
        uint32_t uBlock;
        const char* pError;
    };
    const std::string sBadState = Path("bad-state.bin");
    {
        std::ofstream file(sBadState, std::ios::binary);
        file << "x";
    }
    const Case cases[] = {
        {"missing input", m_sFolder + "/none.wav", {}, "", 512, "can't read"},
        {"truncated input", sTruncated, {}, "", 512, "truncated"},
        {"not audio", sGarbage, {}, "", 512, "can't read"},
        {"unknown parameter", sTone, {{"No Such Parameter", "1"}}, "", 512, "no parameter is named"},
        {"corrupt state", sTone, {}, sBadState, 512, "refused the state"},
        {"missing state", sTone, {}, m_sFolder + "/none.bin", 512, "can't read"},
        {"block of 0", sTone, {}, "", 0, "block size"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pWhat);
        Host::RenderOptions options = Options(c.sInput, sOutput);
        options.m_vSettings = c.vSettings;
        options.m_sLoadState = c.sState;
        options.m_uBlock = c.uBlock;
        int32_t iLatency = 0;
        error.clear();
        EXPECT_FALSE(Host::Render(options, iLatency, error));
        EXPECT_NE(error.find(c.pError), std::string::npos) << error;
        EXPECT_EQ(ReadBytes(sOutput), std::vector<char>({'p', 'r', 'e', 'c', 'i', 'o', 'u', 's'}));
    }
}

TEST_F(RenderTest, StateSavedTwiceIsByteIdenticalAndLoadsBack)
{
    Host::SessionOptions options;
    options.m_sBundle = SCRALL_BUNDLE;
    options.m_sSaveState = Path("first.bin");
    std::string error;
    ASSERT_EQ(Host::SaveState(options, error), 0) << error;

    // Load the first chunk, then save again: the same bytes.
    Host::RenderOptions render;
    const std::string sTone = Path("tone.wav");
    ASSERT_TRUE(Host::WriteTestTone(sTone, 48000.0f, 0.05f, error)) << error;
    render.m_sBundle = SCRALL_BUNDLE;
    render.m_sInput = sTone;
    render.m_sOutput = Path("out.wav");
    render.m_sLoadState = options.m_sSaveState;
    render.m_sSaveState = Path("second.bin");
    int32_t iLatency = 0;
    ASSERT_TRUE(Host::Render(render, iLatency, error)) << error;
    EXPECT_EQ(ReadBytes(options.m_sSaveState), ReadBytes(render.m_sSaveState));

    Host::SessionOptions load;
    load.m_sBundle = SCRALL_BUNDLE;
    load.m_sLoadState = render.m_sSaveState;
    std::vector<std::pair<std::string, float>> vValues;
    EXPECT_EQ(Host::LoadState(load, vValues, error), 0) << error;
}

TEST(BundleHostRunLoop, TheBundleExportsItsRunLoop)
{
    Host::BundleHost host;
    std::string error;
    ASSERT_TRUE(host.Load(SCRALL_BUNDLE, error)) << error;
    EXPECT_GE(host.GetRunLoopFd(), 0);
    ASSERT_EQ(host.Create(SCRALL_BUNDLE, "Scrall", 48000.0f, 1), 0);
    // Whatever the instance schedules, a pump returns and names a wait that
    // a host can sleep.
    const uint32_t uNext = host.PumpRunLoop(0);
    EXPECT_TRUE(uNext == UINT32_MAX || uNext <= 100) << uNext;
    host.Destroy();
    host.PumpRunLoop(0);
}

} // namespace
