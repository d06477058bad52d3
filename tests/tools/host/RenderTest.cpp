/*
 * Renders sound files through the plug-in bundle and checks the audio, the saved states and
 * presets, and the errors that come back. Most tests write an input into the fixture's temporary
 * folder, fill in RenderOptions, call Render and read the output file again with libsndfile.
 * States and presets are saved by one call and loaded by a later one, so what is compared has
 * passed through a file. The musical context and the tempo and meter parsers are also tested
 * directly, without audio. The last test drives BundleHost itself, from Load through Create and
 * Destroy, pumping its run loop on the way.
 */
#include "host/BundleHost.h"
#include "host/Render.h"

#include "base/Base64.h"
#include "base/String.h"
#include "support/ResidentPages.h"
#include "support/TemporaryPreferences.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// GoogleTest builds a new fixture object for each test, so the folder and the list of files are
// not shared between tests. The preferences member is constructed before SetUp and destroyed after
// TearDown, and so covers the whole test.
class RenderTest : public ::testing::Test {
protected:
    // The plug-in keeps some settings in the preferences (the limiter's
    // "Zero Latency"): other programs must not change what a render gets.
    TemporaryPreferences m_preferences{"render-test"};

    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X characters, which is why this is a local array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/render-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_sFolder = pattern;
    }
    void TearDown() override
    {
        // rmdir fails on a folder that still holds something, so files made in it must have been
        // named through Path. A path listed twice, or one that was never created, only makes
        // remove return an error, which is ignored here.
        for (const std::string& sPath : m_vMade)
            std::remove(sPath.c_str());
        rmdir(m_sFolder.c_str());
    }

    // Gives the full path of a file in the test's folder and lists it for TearDown, without
    // creating it. Paths that are meant to stay absent are built from m_sFolder directly instead.
    // The result is a copy, because a later call may reallocate the vector.
    std::string Path(const std::string& sName)
    {
        m_vMade.push_back(m_sFolder + "/" + sName);
        return m_vMade.back();
    }

    // Fills in just the bundle and the two paths; the rest keeps the defaults of RenderOptions,
    // and a test then overrides what it is about.
    Host::RenderOptions Options(const std::string& sInput, const std::string& sOutput)
    {
        Host::RenderOptions options;
        options.m_sBundle = SCRALL_BUNDLE;
        options.m_sInput = sInput;
        options.m_sOutput = sOutput;
        return options;
    }

    // Reads a whole sound file as floats, with channel c of frame f at index f * channels + c. The
    // result is empty when the file can't be opened, so tests compare sizes before they index into
    // it.
    static std::vector<float> ReadInterleaved(const std::string& sPath, SF_INFO& info)
    {
        // libsndfile expects a zero format when it opens a file for reading. Callers also pass one
        // struct for several files, or an uninitialised one, so it is reset here.
        info = SF_INFO{};
        SNDFILE* pFile = sf_open(sPath.c_str(), SFM_READ, &info);
        if (pFile == nullptr)
            return {};
        std::vector<float> samples(size_t(info.frames * info.channels));
        // This call counts in frames, whereas the buffer above is sized in single samples.
        sf_readf_float(pFile, samples.data(), info.frames);
        sf_close(pFile);
        return samples;
    }

    // Gives the raw bytes for exact comparisons; a file that can't be opened gives an empty
    // vector.
    static std::vector<char> ReadBytes(const std::string& sPath)
    {
        std::ifstream file(sPath, std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    std::string m_sFolder;
    // The paths handed out by Path, in order, for TearDown to remove.
    std::vector<std::string> m_vMade;
};

TEST_F(RenderTest, RendersEveryRateAndBlockSizeCleanly)
{
    const std::string sTone = Path("tone.wav");
    std::string error;
    ASSERT_TRUE(Host::WriteTestTone(sTone, 48000.0f, 0.25f, error)) << error;
    SF_INFO inInfo;
    const std::vector<float> input = ReadInterleaved(sTone, inInfo);
    // A quarter of a second at 48000 Hz is 12000 frames, the length that the output must keep
    // below.
    ASSERT_EQ(inInfo.frames, 12000);
    ASSERT_EQ(inInfo.channels, 2);

    const float rates[] = {44100.0f, 48000.0f, 96000.0f};
    // 12000 frames divide evenly into blocks of 1 but not into the larger sizes here: 511 leaves a
    // last block of 247 frames, and 5000 leaves one of 2000.
    const uint32_t blocks[] = {1, 64, 511, 4096, 5000};
    for (float fRate : rates) {
        for (uint32_t uBlock : blocks) {
            SCOPED_TRACE(std::to_string(fRate) + " Hz, block " + std::to_string(uBlock));
            Host::RenderOptions options = Options(sTone, Path("out.wav"));
            // The file's frames are not resampled to this rate. The output has as many samples as
            // the input and only its header states the new rate, so at 96000 Hz the quarter second
            // becomes an eighth.
            options.m_fRate = fRate;
            options.m_uBlock = uBlock;
            // Starts at a value that the check below refuses, so Render has to set it.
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
                // A decaying tail must end in true zeros and not linger at tiny values. Floats
                // below about 1.2e-38 are subnormal, which many processors handle slowly; the
                // limit of 1e-30 catches a tail well before that.
                ASSERT_TRUE(fSample == 0.0f || std::fabs(fSample) >= 1e-30f);
            }
        }
    }
}

// Every channel of the file reaches the plug-in and comes back in its place.
// With the output silenced, mono and stereo come out silent; the product
// leaves wider layouts nearly as they are (delayed by its latency), so there
// each channel, a sine of its own frequency, must still be found where it
// went in.
TEST_F(RenderTest, EveryChannelOfTheFileGoesThroughThePlugInInItsPlace)
{
    const size_t uFrames = 4800;
    // The checks use only frames 2400 to 4799, which leaves the first half for the plug-in to
    // settle.
    const size_t uHalf = uFrames / 2;
    for (size_t uChannels : {1, 2, 3, 6, 7, 8, 24}) {
        SCOPED_TRACE(std::to_string(uChannels) + " channels");
        // Whole cycles over the second half, so the channels are orthogonal there.
        const auto sample = [&](size_t f, size_t c) {
            // Channel c makes 5 * (c + 1) cycles in 2400 frames: channel 0 is a sine of 100 Hz and
            // channel 23 one of 2400 Hz. Whole cycle counts that differ make the product of two
            // channels sum to zero over that half.
            return 0.25f * float(std::sin(2.0 * M_PI * double(5 * (c + 1) * f) / double(uHalf)));
        };
        std::vector<float> input(uFrames * uChannels);
        for (size_t f = 0; f < uFrames; ++f)
            for (size_t c = 0; c < uChannels; ++c)
                input[f * uChannels + c] = sample(f, c);
        const std::string sInput = Path("in-" + std::to_string(uChannels) + ".wav");
        SF_INFO inInfo{};
        inInfo.samplerate = 48000;
        inInfo.channels = int(uChannels);
        inInfo.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
        SNDFILE* pFile = sf_open(sInput.c_str(), SFM_WRITE, &inInfo);
        ASSERT_NE(pFile, nullptr) << sf_strerror(nullptr);
        ASSERT_EQ(sf_writef_float(pFile, input.data(), sf_count_t(uFrames)), sf_count_t(uFrames));
        // Closing completes the header and writes out what is buffered, so it has to come before
        // Render opens the file.
        sf_close(pFile);

        const std::string sOutput = Path("out-" + std::to_string(uChannels) + ".wav");
        Host::RenderOptions options = Options(sInput, sOutput);
        options.m_uBlock = 333;
        // A gain of -144 dB is a factor of about 6.3e-8. It takes the 0.25 sines down to about
        // 1.6e-8, far below the 1e-6 allowed for mono and stereo.
        options.m_vSettings = {{"Output Gain", "-144"}};
        // Settings the plug-in keeps process-wide may give it a latency here.
        options.m_bCompensateLatency = true;
        int32_t iLatency = 0;
        std::string error;
        ASSERT_TRUE(Host::Render(options, iLatency, error)) << error;
        SF_INFO outInfo{};
        const std::vector<float> output = ReadInterleaved(sOutput, outInfo);
        EXPECT_EQ(size_t(outInfo.channels), uChannels);
        ASSERT_EQ(output.size(), input.size());
        for (size_t c = 0; c < uChannels; ++c) {
            if (uChannels <= 2) {
                float fPeak = 0.0f;
                for (size_t f = uHalf; f < uFrames; ++f)
                    fPeak = std::max(fPeak, std::fabs(output[f * uChannels + c]));
                EXPECT_LT(fPeak, 1e-6f) << "channel " << c;
                continue;
            }
            // Measures how much of each input sine k is in output channel c, so a swapped or mixed
            // channel is caught as well as a missing one.
            for (size_t k = 0; k < uChannels; ++k) {
                double dDot = 0.0;
                double dEnergy = 0.0;
                for (size_t f = uHalf; f < uFrames; ++f) {
                    dDot += double(output[f * uChannels + c]) * double(sample(f, k));
                    dEnergy += double(sample(f, k)) * double(sample(f, k));
                }
                // The projection onto sine k, scaled so that an unchanged copy gives 1 and an
                // unrelated channel 0. If channels 0 and 1 were swapped, channel 0 would give 0
                // for its own sine and 1 for the other, and both limits would fail.
                const double dShare = dDot / dEnergy;
                if (k == c)
                    EXPECT_GT(dShare, 0.9) << "channel " << c;
                else
                    EXPECT_LT(std::fabs(dShare), 0.1) << "channel " << c << " holds channel " << k;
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
        // Without this the output would lag the input by the latency, and the comparison by equal
        // index below would not line up.
        options.m_bCompensateLatency = true;
        int32_t iLatency = -1;
        ASSERT_TRUE(Host::Render(options, iLatency, error)) << error;
        SF_INFO outInfo;
        const std::vector<float> output = ReadInterleaved(options.m_sOutput, outInfo);
        ASSERT_EQ(output.size(), input.size());
        // The dry path is the input delayed by the latency, which the render removes.
        const size_t uDelayed = size_t(iLatency) * size_t(inInfo.channels);
        // The last latency's worth of samples is left out of the comparison. The step of 97 is
        // odd, so in a stereo file the samples checked alternate between left and right.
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
        // The header still states the length of the full tone, while the file ends after 100
        // bytes.
        file.write(toneBytes.data(), 100);
    }
    const std::string sGarbage = Path("garbage.wav");
    {
        std::ofstream file(sGarbage, std::ios::binary);
        file << "RIFF this is not audio";
    }
    // The output path already holds a file. Opening it for writing would empty it, so the bytes
    // survive only if Render finds each of these faults before it touches the output.
    const std::string sOutput = Path("keep.wav");
    {
        std::ofstream file(sOutput, std::ios::binary);
        file << "precious";
    }

    // One way to make a render fail. pError is a part of the expected message, not the whole of
    // it.
    struct Case {
        const char* pWhat;
        std::string sInput;
        std::vector<std::pair<std::string, std::string>> vSettings;
        std::string sState;
        uint32_t uBlock;
        const char* pError;
        std::string sPreset;
    };
    const std::string sBadState = Path("bad-state.bin");
    {
        // This file exists and can be read, so the refusal has to come from loading its contents.
        // The missing state below fails earlier, with another message.
        std::ofstream file(sBadState, std::ios::binary);
        file << "x";
    }
    const std::string sTruncatedPreset = Path("truncated.xml");
    {
        std::ofstream file(sTruncatedPreset, std::ios::binary);
        // Neither element is closed, so the text is not well-formed XML although it begins like a
        // preset.
        file << "<?xml version=\"1.0\" ?>\n<Scrall PresetVer=\"1\" PluginVer=\"2050\">\n<Global Enabled=\"1\">";
    }
    // Each row spoils one thing and keeps the rest valid, so the message shows that this very
    // fault was noticed.
    const Case cases[] = {
        {"missing input", m_sFolder + "/none.wav", {}, "", 512, "can't read", ""},
        {"truncated input", sTruncated, {}, "", 512, "truncated", ""},
        {"not audio", sGarbage, {}, "", 512, "can't read", ""},
        {"unknown parameter", sTone, {{"No Such Parameter", "1"}}, "", 512, "no parameter is named", ""},
        {"corrupt state", sTone, {}, sBadState, 512, "refused the state", ""},
        {"missing state", sTone, {}, m_sFolder + "/none.bin", 512, "can't read", ""},
        {"block of 0", sTone, {}, "", 0, "block size", ""},
        {"missing preset", sTone, {}, "", 512, "There is no file at this path.", m_sFolder + "/none.xml"},
        {"preset that is not XML", sTone, {}, "", 512, "can't be read", sGarbage},
        {"truncated preset", sTone, {}, "", 512, "can't be read", sTruncatedPreset},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pWhat);
        Host::RenderOptions options = Options(c.sInput, sOutput);
        options.m_vSettings = c.vSettings;
        options.m_sLoadState = c.sState;
        options.m_sLoadPreset = c.sPreset;
        options.m_uBlock = c.uBlock;
        int32_t iLatency = 0;
        // Otherwise the message of the row before could satisfy the search below when Render fails
        // without setting one.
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
    // SaveState, LoadState and SavePreset give 0 on success, whereas Render gives true.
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
    // The second file comes from a session that loaded the first and also rendered a tone. Equal
    // bytes therefore mean that neither loading nor processing audio leaves a trace in the state.
    EXPECT_EQ(ReadBytes(options.m_sSaveState), ReadBytes(render.m_sSaveState));

    Host::SessionOptions load;
    load.m_sBundle = SCRALL_BUNDLE;
    load.m_sLoadState = render.m_sSaveState;
    std::vector<std::pair<std::string, float>> vValues;
    EXPECT_EQ(Host::LoadState(load, vValues, error), 0) << error;
}

// The values of every automatable parameter after loading a state file.
std::vector<std::pair<std::string, float>> ValuesOfState(const std::string& sState)
{
    Host::SessionOptions load;
    load.m_sBundle = SCRALL_BUNDLE;
    load.m_sLoadState = sState;
    std::vector<std::pair<std::string, float>> vValues;
    std::string error;
    // The ASSERT macros return without a value and can't be used in a function that returns one. A
    // failed load is therefore recorded here and the values are still handed back.
    EXPECT_EQ(Host::LoadState(load, vValues, error), 0) << error;
    return vValues;
}

// Finds a value by the exact parameter name; the first match wins. A missing name is recorded as a
// failure and gives NaN, which compares equal to nothing, so the caller's check fails too.
float ValueOf(const std::vector<std::pair<std::string, float>>& vValues, const std::string& sName)
{
    for (const auto& value : vValues)
        if (value.first == sName)
            return value.second;
    ADD_FAILURE() << "no parameter " << sName;
    return NAN;
}

TEST_F(RenderTest, APresetRendersLikeTheSettingsItWasSavedFrom)
{
    const std::vector<std::pair<std::string, std::string>> vSettings = {
        {"Output Gain", "-6"}, {"Input Gain", "-2.5"}, {"Global Mix Percent", "70"}, {"Delay Wet Gain", "-12"}};
    Host::SessionOptions save;
    // SavePreset applies the settings to its session before it writes, so the file holds these
    // values without any render.
    save.m_sBundle = SCRALL_BUNDLE;
    save.m_vSettings = vSettings;
    const std::string sPreset = Path("settings.xml");
    std::string error;
    ASSERT_EQ(Host::SavePreset(save, sPreset, error), 0) << error;

    const std::string sTone = Path("tone.wav");
    ASSERT_TRUE(Host::WriteTestTone(sTone, 48000.0f, 0.2f, error)) << error;
    // The tone has 9600 frames, so the sizes include one frame at a time and, with 777, twelve
    // full blocks and a last one of 276.
    for (uint32_t uBlock : {1u, 64u, 512u, 4096u, 777u}) {
        SCOPED_TRACE(uBlock);
        // Both renders get the same tone and block size. They differ only in where the values come
        // from: the settings directly, or the preset file.
        Host::RenderOptions bySettings = Options(sTone, Path("by-settings.wav"));
        bySettings.m_uBlock = uBlock;
        bySettings.m_vSettings = vSettings;
        bySettings.m_sSaveState = Path("by-settings.bin");
        Host::RenderOptions byPreset = Options(sTone, Path("by-preset.wav"));
        byPreset.m_uBlock = uBlock;
        byPreset.m_sLoadPreset = sPreset;
        byPreset.m_sSaveState = Path("by-preset.bin");
        int32_t iLatency = 0;
        ASSERT_TRUE(Host::Render(bySettings, iLatency, error)) << error;
        ASSERT_TRUE(Host::Render(byPreset, iLatency, error)) << error;

        SF_INFO info;
        const std::vector<float> expected = ReadInterleaved(bySettings.m_sOutput, info);
        const std::vector<float> output = ReadInterleaved(byPreset.m_sOutput, info);
        ASSERT_EQ(output.size(), expected.size());
        for (size_t i = 0; i < output.size(); ++i)
            ASSERT_NEAR(output[i], expected[i], 1e-6f) << i;
        // Compares parameter values and not bytes, because a state records the preset's file name
        // and only one of the two renders loaded a preset.
        EXPECT_EQ(ValuesOfState(byPreset.m_sSaveState), ValuesOfState(bySettings.m_sSaveState));
    }
}

TEST_F(RenderTest, APresetAfterAStateChangesOnlyTheCategoriesItCarries)
{
    Host::SessionOptions state;
    state.m_sBundle = SCRALL_BUNDLE;
    // The state and the preset give different values to the same two parameters, so each final
    // value tells which of the two files it came from.
    state.m_vSettings = {{"Output Gain", "-6"}, {"Delay Wet Gain", "-12"}};
    state.m_sSaveState = Path("state.bin");
    std::string error;
    ASSERT_EQ(Host::SaveState(state, error), 0) << error;

    // A preset of other values whose delay category is switched off.
    Host::SessionOptions save;
    save.m_sBundle = SCRALL_BUNDLE;
    save.m_vSettings = {{"Output Gain", "-3"}, {"Delay Wet Gain", "-24"}};
    const std::string sPreset = Path("no-delay.xml");
    ASSERT_EQ(Host::SavePreset(save, sPreset, error), 0) << error;
    const std::vector<char> bytes = ReadBytes(sPreset);
    std::string sText(bytes.begin(), bytes.end());
    const std::string sEnabled = "<Delay Enabled=\"1\"";
    const size_t uDelay = sText.find(sEnabled);
    // Without this check a missing entry would pass npos to replace, which throws instead of
    // reporting a failed test with the preset's text.
    ASSERT_NE(uDelay, std::string::npos) << sText;
    sText.replace(uDelay, sEnabled.size(), "<Delay Enabled=\"0\"");
    // The temporary stream is destroyed at the end of this statement, which closes the file before
    // Render reads it.
    std::ofstream(sPreset, std::ios::binary | std::ios::trunc) << sText;

    const std::string sTone = Path("tone.wav");
    ASSERT_TRUE(Host::WriteTestTone(sTone, 48000.0f, 0.05f, error)) << error;
    Host::RenderOptions render = Options(sTone, Path("out.wav"));
    // With both given, the preset has to be applied on top of the state; the other way round the
    // output gain would end at -6.
    render.m_sLoadState = state.m_sSaveState;
    render.m_sLoadPreset = sPreset;
    render.m_sSaveState = Path("after.bin");
    int32_t iLatency = 0;
    ASSERT_TRUE(Host::Render(render, iLatency, error)) << error;
    const auto vValues = ValuesOfState(render.m_sSaveState);
    // The output gain moves from the state's -6 to the preset's -3. The delay gain stays at the
    // state's -12 and doesn't become -24, since the preset's delay category is disabled.
    EXPECT_FLOAT_EQ(ValueOf(vValues, "Output Gain"), -3.0f);
    EXPECT_FLOAT_EQ(ValueOf(vValues, "Delay Wet Gain"), -12.0f);
}

// Moves every waveshaper curve of the bytes that is the default (0, 0) to
// (1, 1) far outside the editor's box, to (0, -1e30) and (1, 1e30), as
// another program's bytes may hold it. Gives how many it moved.
size_t MoveCurvesOutOfTheBox(std::vector<unsigned char>& bytes)
{
    // Writes each word low byte first, whatever the byte order of the machine: 2 becomes the bytes
    // 2, 0, 0, 0.
    const auto pack = [](std::initializer_list<uint32_t> words) {
        std::vector<unsigned char> v;
        for (uint32_t u : words)
            for (int i = 0; i < 4; ++i)
                v.push_back(static_cast<unsigned char>(u >> (8 * i)));
        return v;
    };
    // Copies the bits of the float unchanged: 1.0f gives 0x3F800000.
    const auto floatBits = [](float f) {
        uint32_t u = 0;
        std::memcpy(&u, &f, sizeof(u));
        return u;
    };
    // A waveshaper state's magic, in the chunk's byte order; within its 66
    // bytes the 64-bit point count of 2 and the points.
    const std::vector<unsigned char> magic = pack({0xAFBD8891u});
    // The first two words are the low and high half of the 64-bit count, followed by x and y of
    // each point. Both patterns are 24 bytes long, so one can overwrite the other in place without
    // moving the data after it.
    const std::vector<unsigned char> points = pack({2, 0, 0, 0, floatBits(1.0f), floatBits(1.0f)});
    const std::vector<unsigned char> moved = pack({2, 0, 0, floatBits(-1e30f), floatBits(1.0f), floatBits(1e30f)});
    size_t uMoved = 0;
    // The step past the magic keeps the search from finding the same place again. It skips only
    // the magic and not the whole state, so one that follows directly is still found.
    for (auto it = bytes.begin(); (it = std::search(it, bytes.end(), magic.begin(), magic.end())) != bytes.end();
         it += long(magic.size())) {
        // The window ends at 66 bytes, or at the end of the data if that is nearer. Without the
        // limit, a state with another curve could match the points of the state after it, and that
        // one would then be moved in its place.
        const auto end = bytes.end() - it > 66 ? it + 66 : bytes.end();
        const auto at = std::search(it, end, points.begin(), points.end());
        // A state whose curve is not the default one is left alone and not counted.
        if (at != end) {
            std::copy(moved.begin(), moved.end(), at);
            ++uMoved;
        }
    }
    return uMoved;
}

// A state or a preset whose waveshaper curves lie far outside the box (their
// output once reached +600 dBFS, and the curves were saved again) loads
// without them: each waveshaper keeps the curve it had, which here is the
// one the file was saved with, so the tone and the state saved after it are
// those of the file as saved.
TEST_F(RenderTest, CurvesOutsideTheBoxInAStateOrAPresetAreNotLoaded)
{
    std::string error;
    Host::SessionOptions save;
    save.m_sBundle = SCRALL_BUNDLE;
    save.m_sSaveState = Path("saved.bin");
    ASSERT_EQ(Host::SaveState(save, error), 0) << error;
    const std::vector<char> savedState = ReadBytes(save.m_sSaveState);
    std::vector<unsigned char> state(savedState.begin(), savedState.end());
    // The exact count shows that the curves really were altered. With a count of 0 the test would
    // load the file as saved and pass without testing anything.
    ASSERT_EQ(MoveCurvesOutOfTheBox(state), 16u);

    // A preset carries the curves once one differs from the default.
    save.m_sSaveState.clear();
    // This setting makes one curve differ from the default, so that the preset includes the extra
    // bytes at all.
    save.m_vSettings = {{"Distortion Single-band Tension Scale 1", "50"}};
    const std::string sSavedPreset = Path("saved.xml");
    ASSERT_EQ(Host::SavePreset(save, sSavedPreset, error), 0) << error;
    const std::vector<char> savedPreset = ReadBytes(sSavedPreset);
    const std::string sText(savedPreset.begin(), savedPreset.end());
    const std::string sEntry = "<ExtraBytes ElementID=\"Distortion\" Data=\"";
    const size_t uEntry = sText.find(sEntry);
    ASSERT_NE(uEntry, std::string::npos) << sText;
    // The encoded data runs from here to the next quote. Base64 contains no quotes, so the first
    // one found closes the attribute.
    const size_t uData = uEntry + sEntry.size();
    const size_t uEnd = sText.find('"', uData);
    std::vector<unsigned char> extra;
    Base64::Decode(String(sText.substr(uData, uEnd - uData).c_str()), extra);
    ASSERT_EQ(MoveCurvesOutOfTheBox(extra), 16u);
    // Only the value of this attribute is exchanged; the text before and after it stays as it was
    // saved.
    const std::string sMovedPreset = sText.substr(0, uData) + Base64::Encode(extra).CString() + sText.substr(uEnd);

    const std::string sTone = Path("tone.wav");
    ASSERT_TRUE(Host::WriteTestTone(sTone, 48000.0f, 0.2f, error)) << error;
    SF_INFO info;
    const std::vector<float> input = ReadInterleaved(sTone, info);
    // Each case holds the file as it was saved and the same file with its curves moved, so that
    // both can be rendered alike and compared.
    const struct {
        const char* pWhat;
        bool bPreset;
        std::vector<char> saved;
        std::vector<char> moved;
    } cases[] = {
        {"state", false, savedState, std::vector<char>(state.begin(), state.end())},
        {"preset", true, savedPreset, std::vector<char>(sMovedPreset.begin(), sMovedPreset.end())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pWhat);
        // Both from one path: a state records the preset's file name.
        const std::string sFile = Path(c.bPreset ? "loaded.xml" : "loaded.bin");
        // Writes the given bytes to the shared path and renders the tone with them. It returns the
        // options so that the caller can find the output and state files, which are named after
        // pName.
        const auto render = [&](const std::vector<char>& bytes, const char* pName) {
            std::ofstream(sFile, std::ios::binary | std::ios::trunc).write(bytes.data(), long(bytes.size()));
            Host::RenderOptions options = Options(sTone, Path(std::string(pName) + ".wav"));
            (c.bPreset ? options.m_sLoadPreset : options.m_sLoadState) = sFile;
            // A limiter could hold an excessive output down, and the peak check below would then
            // pass although the curves had been loaded.
            options.m_vSettings = {{"Limiter On", "0"}};
            options.m_sSaveState = Path(std::string(pName) + ".bin");
            int32_t iLatency = 0;
            EXPECT_TRUE(Host::Render(options, iLatency, error)) << error;
            return options;
        };
        const Host::RenderOptions saved = render(c.saved, "saved-render");
        const Host::RenderOptions moved = render(c.moved, "moved-render");
        const std::vector<float> output = ReadInterleaved(moved.m_sOutput, info);
        ASSERT_EQ(output.size(), input.size());
        // The -12 dBFS tone stays below full scale.
        float fPeak = 0.0f;
        for (float f : output)
            fPeak = std::max(fPeak, std::fabs(f));
        EXPECT_LT(fPeak, 1.0f);
        // The comparison is exact, with no tolerance: the two renders differ only in the curves of
        // the loaded file, and those must have had no effect.
        EXPECT_EQ(output, ReadInterleaved(saved.m_sOutput, info));
        EXPECT_EQ(ReadBytes(moved.m_sSaveState), ReadBytes(saved.m_sSaveState));
    }
}

TEST_F(RenderTest, SavingAPresetRefusesWhatItCannotWriteAndKeepsOtherFiles)
{
    const std::string sOther = Path("other.xml");
    std::ofstream(sOther, std::ios::binary) << "<Other kept=\"1\"/>";
    const std::string sPlain = Path("plain.txt");
    std::ofstream(sPlain, std::ios::binary) << "text";
    struct Case {
        const char* pWhat;
        std::string sPath;
        const char* pError;
    };
    // The fourth field of the error is never a code: each row fails with the same return value of
    // 1, so the message is what tells the cases apart. In the third row the parent of the path is
    // a regular file, so nothing can be created below it.
    const Case cases[] = {
        {"another program's XML", sOther, "not a preset of this plug-in"},
        {"a file that is not XML", sPlain, "can't be written"},
        {"a folder that is a file", sPlain + "/x.xml", "can't be written"},
        {"no path", "", "No preset file was named."},
    };
    Host::SessionOptions options;
    options.m_sBundle = SCRALL_BUNDLE;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pWhat);
        std::string error;
        EXPECT_EQ(Host::SavePreset(options, c.sPath, error), 1);
        EXPECT_NE(error.find(c.pError), std::string::npos) << error;
    }
    // The files are read after all the refusals, so none of those attempts may have emptied or
    // rewritten them.
    const std::vector<char> other = ReadBytes(sOther);
    EXPECT_EQ(std::string(other.begin(), other.end()), "<Other kept=\"1\"/>");
    const std::vector<char> plain = ReadBytes(sPlain);
    EXPECT_EQ(std::string(plain.begin(), plain.end()), "text");

    // Our own preset is overwritten with the new settings.
    const std::string sPreset = Path("mine.xml");
    std::string error;
    ASSERT_EQ(Host::SavePreset(options, sPreset, error), 0) << error;
    options.m_vSettings = {{"Output Gain", "-9"}};
    // The second save goes to the same path, which now holds a preset of this plug-in and not a
    // foreign file, so it must succeed.
    ASSERT_EQ(Host::SavePreset(options, sPreset, error), 0) << error;
    const std::vector<char> mine = ReadBytes(sPreset);
    // Values are written with eight decimals, so the new gain of -9 appears as -9.00000000.
    EXPECT_NE(std::string(mine.begin(), mine.end()).find("Value=\"-9.00000000\""), std::string::npos);
}

// The frame of the largest magnitude of an interleaved channel in [uFrom, uTo).
size_t PeakFrame(const std::vector<float>& interleaved, size_t uChannels, size_t uChannel, size_t uFrom, size_t uTo)
{
    // The comparison below is strict, so the earliest of several equal peaks is kept. An empty
    // range gives uFrom itself.
    size_t uBest = uFrom;
    for (size_t f = uFrom; f < uTo; ++f)
        if (std::fabs(interleaved[f * uChannels + uChannel]) > std::fabs(interleaved[uBest * uChannels + uChannel]))
            uBest = f;
    return uBest;
}

// A preset whose box modeler names a WAV file whose header states 256 MB of
// samples, of which only a short response is written and the rest is a hole
// in the file: it renders as one naming a file of that response alone, and
// the render holds no more memory than the impulse kept.
TEST_F(RenderTest, APresetNamingAHugeImpulseFileRendersWithinTheImpulsesMemory)
{
    // The response has died down by its end: at frame 4000 the envelopes are at e^-8 and e^-10 of
    // their start. The zeros that follow in the larger file therefore continue it almost without a
    // step.
    const uint32_t uFrames = 4000;
    std::vector<float> response(uFrames * 2);
    for (uint32_t i = 0; i < uFrames; ++i) {
        response[2 * i] = float(0.3 * std::exp(-double(i) / 500.0) * std::sin(double(i) * 0.05));
        response[2 * i + 1] = float(0.3 * std::exp(-double(i) / 400.0) * std::sin(double(i) * 0.04));
    }
    const std::string sShort = Path("short.wav");
    const std::string sHuge = Path("huge.wav");
    // Both files start out identical; only the second is then enlarged.
    for (const std::string& sFile : {sShort, sHuge}) {
        SF_INFO info{};
        info.samplerate = 44100;
        info.channels = 2;
        info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
        SNDFILE* pFile = sf_open(sFile.c_str(), SFM_WRITE, &info);
        ASSERT_NE(pFile, nullptr) << sf_strerror(nullptr);
        ASSERT_EQ(sf_writef_float(pFile, response.data(), uFrames), sf_count_t(uFrames));
        sf_close(pFile);
    }
    // The data chunk's size, the last field before the samples, then the hole.
    const uint32_t uStated = 256u << 20;
    // What remains after the 4000 frames of 8 bytes is the header, whatever other chunks
    // libsndfile put in it.
    const long nHeader = long(ReadBytes(sHuge).size()) - long(uFrames) * 8;
    {
        // Opening for both reading and writing keeps the contents; opening for output alone would
        // empty the file.
        std::fstream file(sHuge, std::ios::binary | std::ios::in | std::ios::out);
        // The size field is the last four bytes of the header, and RIFF stores it low byte first,
        // as the loop writes it.
        file.seekp(nHeader - 4);
        for (int i = 0; i < 4; ++i)
            file.put(char(uStated >> (8 * i)));
    }
    // Here truncate makes the file longer. The added part reads as zeros, and the length now
    // agrees with the stated size, so the file is not taken for a cut one.
    ASSERT_EQ(truncate(sHuge.c_str(), nHeader + long(uStated)), 0);

    std::string error;
    Host::SessionOptions save;
    save.m_sBundle = SCRALL_BUNDLE;
    // The box modeler has to run, or the impulse file would have no influence on the output.
    save.m_vSettings = {{"Box Modeler Bypass", "0"}};
    const std::string sPlain = Path("plain.xml");
    ASSERT_EQ(Host::SavePreset(save, sPlain, error), 0) << error;
    const std::vector<char> plain = ReadBytes(sPlain);
    const std::string sText(plain.begin(), plain.end());
    const std::string sParam = "<Param ElementID=\"Box Modeler\" ParamID=\"Bypass\" Value=\"0\" />";
    const size_t uParam = sText.find(sParam);
    ASSERT_NE(uParam, std::string::npos) << sText;
    // The element's extra state: the path's length and bytes, then the custom flag.
    auto presetNaming = [&](const std::string& sImpulse) {
        std::vector<unsigned char> extra;
        // The length goes first as four bytes, low byte first, followed by the path without a
        // terminating zero.
        for (int i = 0; i < 4; ++i)
            extra.push_back((unsigned char)(sImpulse.size() >> (8 * i)));
        extra.insert(extra.end(), sImpulse.begin(), sImpulse.end());
        extra.push_back(1);
        // Each preset is named after its impulse, so short.wav gives short.wav.xml and the second
        // preset doesn't overwrite the first.
        const std::string sPreset = Path(sImpulse.substr(sImpulse.rfind('/') + 1) + ".xml");
        // The extra state is inserted directly behind the box modeler's own parameter, and the
        // rest of the saved preset is copied unchanged.
        std::ofstream(sPreset, std::ios::binary | std::ios::trunc)
            << sText.substr(0, uParam + sParam.size()) << "\n<ExtraBytes ElementID=\"Box Modeler\" Data=\""
            << Base64::Encode(extra).CString() << "\" />" << sText.substr(uParam + sParam.size());
        return sPreset;
    };

    const std::string sTone = Path("tone.wav");
    ASSERT_TRUE(Host::WriteTestTone(sTone, 48000.0f, 1.0f, error)) << error;
    Host::RenderOptions byShort = Options(sTone, Path("by-short.wav"));
    byShort.m_sLoadPreset = presetNaming(sShort);
    Host::RenderOptions byHuge = Options(sTone, Path("by-huge.wav"));
    byHuge.m_sLoadPreset = presetNaming(sHuge);
    int32_t iLatency = 0;
    ASSERT_TRUE(Host::Render(byShort, iLatency, error)) << error;
    // The peak is reset only after a first complete render. What such a render leaves loaded in
    // the process is then already part of uBefore and is not charged to the large file.
    ResetPeakResident();
    const size_t uBefore = PeakResident();
    ASSERT_TRUE(Host::Render(byHuge, iLatency, error)) << error;
    // The limit is 64 MB. Reading the stated 256 MB of samples into memory would exceed it four
    // times over.
    EXPECT_LT(PeakResident() - uBefore, size_t(64) << 20);

    SF_INFO info;
    const std::vector<float> expected = ReadInterleaved(byShort.m_sOutput, info);
    const std::vector<float> output = ReadInterleaved(byHuge.m_sOutput, info);
    const std::vector<float> dry = ReadInterleaved(sTone, info);
    ASSERT_EQ(output.size(), expected.size());
    float fLargest = 0.0f, fFromDry = 0.0f;
    for (size_t i = 0; i < output.size(); ++i) {
        fLargest = std::max(fLargest, std::fabs(output[i] - expected[i]));
        fFromDry = std::max(fFromDry, std::fabs(output[i] - dry[i]));
    }
    EXPECT_LT(fLargest, 1e-3f);
    // Equal outputs would also result if both renders ignored their impulse. A clear difference
    // from the dry tone shows that the response was applied.
    EXPECT_GT(fFromDry, 0.1f);
}

TEST_F(RenderTest, TheTempoMovesSyncedDelayEchoes)
{
    // A stereo impulse through plain digital echoes synced to a quarter
    // note: the echo follows the dry impulse by the quarter note of the tempo
    // the host reports, or of 120 bpm when it reports none.
    const size_t uFrames = 40000;
    std::vector<float> impulse(uFrames * 2, 0.0f);
    // One sample in each channel at frame 100 is the whole signal, so a peak in the output marks
    // either the dry impulse or its echo.
    impulse[100 * 2] = impulse[100 * 2 + 1] = 0.5f;
    const std::string sInput = Path("impulse.wav");
    SF_INFO inInfo{};
    inInfo.samplerate = 48000;
    inInfo.channels = 2;
    inInfo.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* pFile = sf_open(sInput.c_str(), SFM_WRITE, &inInfo);
    ASSERT_NE(pFile, nullptr) << sf_strerror(nullptr);
    ASSERT_EQ(sf_writef_float(pFile, impulse.data(), sf_count_t(uFrames)), sf_count_t(uFrames));
    sf_close(pFile);

    struct Case {
        double dTempo;
        uint32_t uNumerator, uDenominator;
        bool bMeter;
        uint32_t uBlock;
        size_t uEcho;
    };
    // A quarter note lasts 60 / tempo * 48000 frames: 32000 at 90 bpm, 18000 at 160, and 24000 at
    // the 120 used without a tempo. The meter and the block size vary while the tempo stays at 90,
    // and neither may move the echo.
    const Case cases[] = {
        {90.0, 4, 4, false, 512, 32000}, {90.0, 4, 4, false, 1, 32000},   {90.0, 4, 4, false, 64, 32000},
        {90.0, 3, 4, true, 4096, 32000}, {90.0, 7, 8, true, 1001, 32000}, {0.0, 4, 4, false, 512, 24000},
        {160.0, 4, 4, false, 777, 18000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dTempo << " bpm, " << c.uNumerator << "/" << c.uDenominator
                                        << ", block " << c.uBlock);
        Host::RenderOptions options = Options(sInput, Path("echo.wav"));
        options.m_dTempo = c.dTempo;
        options.m_uNumerator = c.uNumerator;
        options.m_uDenominator = c.uDenominator;
        options.m_bMeterGiven = c.bMeter;
        options.m_uBlock = c.uBlock;
        // Zero feedback leaves a single echo. At 160 bpm a second one would fall at frame 36100,
        // still inside the file. The wide cutoffs keep the echo sharp enough for its peak to fall
        // on an exact frame.
        options.m_vSettings = {{"Delay Bypass", "0"},       {"Delay Distortion Mode", "5"},
                               {"Delay Feedback", "0"},     {"Delay Wet Gain", "0"},
                               {"Delay Low Cutoff", "20"},  {"Delay High Cutoff", "20000"},
                               {"Delay Host Tempo Sync", "1"}, {"Delay Host Tempo Sync Ratio", "13"}};
        int32_t iLatency = -1;
        std::string error;
        ASSERT_TRUE(Host::Render(options, iLatency, error)) << error;
        SF_INFO outInfo;
        const std::vector<float> output = ReadInterleaved(options.m_sOutput, outInfo);
        ASSERT_EQ(output.size(), impulse.size());
        for (size_t uChannel = 0; uChannel < 2; ++uChannel) {
            // The dry impulse is searched for and not assumed at frame 100, because the plug-in's
            // latency may shift it. The shift is the same for the echo and cancels in the
            // difference.
            const size_t uDry = PeakFrame(output, 2, uChannel, 0, 10000);
            // The search starts 10000 frames after the dry impulse, so the louder dry peak can't
            // be mistaken for the echo. The shortest echo, at 18000 frames, still lies beyond that
            // point.
            EXPECT_EQ(PeakFrame(output, 2, uChannel, uDry + 10000, uFrames) - uDry, c.uEcho);
        }
    }
}

TEST_F(RenderTest, TheFilterLFOLocksToTheHostsPositionWithoutAJump)
{
    // A synced LFO of a dotted quarter, which no bar holds a whole number of:
    // locked to the bar and sample positions the host reports at every block,
    // its phase is the number of frames since the start, as it is when it runs
    // free without a tempo (at 120 bpm), in any meter. Blocks of 64 frames
    // start on bar lines.
    const std::string sTone = Path("tone.wav");
    std::string error;
    ASSERT_TRUE(Host::WriteTestTone(sTone, 48000.0f, 4.5f, error)) << error;
    struct Case {
        double dTempo;
        uint32_t uNumerator, uDenominator;
        bool bSame;
    };
    // The case without a tempo must come first, since its output is the reference for the others.
    // A dotted quarter is 36000 frames at 120 bpm but about 35702 at 121, so the last case has to
    // drift away from it.
    const Case cases[] = {{0.0, 4, 4, true}, {120.0, 4, 4, true}, {120.0, 3, 4, true}, {120.0, 7, 8, true},
                          {121.0, 4, 4, false}};
    std::vector<float> free;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dTempo << " bpm, " << c.uNumerator << "/" << c.uDenominator);
        Host::RenderOptions options = Options(sTone, Path("lfo.wav"));
        options.m_dTempo = c.dTempo;
        options.m_uNumerator = c.uNumerator;
        options.m_uDenominator = c.uDenominator;
        options.m_uBlock = 64;
        // The two frequencies lie far apart, so a shift in the LFO's phase moves the filter and
        // shows up in the samples.
        options.m_vSettings = {{"Filter 1 Bypass", "0"},
                               {"Filter 1 Node 1 Type", "0"},
                               {"Filter 1 Node 1 Freq", "300"},
                               {"Filter 1 Node 1 Target Freq", "3000"},
                               {"Filter 1 Node 1 Trigger Type", "1"},
                               {"Filter 1 Node 1 LFO Sync Enable", "1"},
                               {"Filter 1 Node 1 LFO Sync Rate", "12"}};
        int32_t iLatency = -1;
        ASSERT_TRUE(Host::Render(options, iLatency, error)) << error;
        SF_INFO outInfo;
        const std::vector<float> output = ReadInterleaved(options.m_sOutput, outInfo);
        // The first pass only stores its output as the reference and compares nothing.
        if (free.empty()) {
            free = output;
            continue;
        }
        ASSERT_EQ(output.size(), free.size());
        size_t uFirst = 0;
        // The samples are compared exactly, so even a small jump of the phase at one block ends
        // the loop. The index counts interleaved stereo samples, hence the division by 2 in the
        // message.
        while (uFirst < output.size() && output[uFirst] == free[uFirst])
            ++uFirst;
        if (c.bSame)
            EXPECT_EQ(uFirst, output.size()) << "first difference at frame " << uFirst / 2;
        else
            EXPECT_LT(uFirst, output.size()); // the LFO is heard
    }
}

TEST(RenderMusicalContext, CarriesTheTempoMeterAndPositions)
{
    // The fields are read by byte offset from the raw context, so a field written at the wrong
    // place is noticed.
    const auto getDouble = [](const std::vector<unsigned char>& v, size_t uOffset) {
        return Host::Get<double>(v.data(), uOffset);
    };
    const auto getUnsigned = [](const std::vector<unsigned char>& v, size_t uOffset) {
        return Host::Get<uint32_t>(v.data(), uOffset);
    };
    struct Case {
        double dTempo;
        uint32_t uNumerator, uDenominator;
        double dRate;
        uint64_t uFrame;
        double dQuarters, dToNextBar;
    };
    // A quarter note at 90 bpm and 48000 Hz is 32000 frames. On a bar line the distance to the
    // next bar is a full bar and not 0. In the last row the quarter is 26460 frames and the 7/8
    // bar 92610, so frame 100000 lies in the second bar, 85220 frames before its end at 185220.
    const Case cases[] = {
        {120.0, 4, 4, 48000.0, 0, 0.0, 96000.0},            // the song's start is a bar's start
        {120.0, 4, 4, 48000.0, 24000, 1.0, 72000.0},
        {120.0, 4, 4, 48000.0, 96000, 4.0, 96000.0},
        {120.0, 4, 4, 48000.0, 96001, 4.0 + 1.0 / 24000.0, 95999.0},
        {90.0, 3, 4, 48000.0, 95999, 95999.0 / 32000.0, 1.0}, // bars of 96000 frames
        {90.0, 6, 8, 44100.0, 44100, 1.5, 44100.0},          // 6/8 is three quarters: 88200 frames
        {100.0, 7, 8, 44100.0, 100000, 100000.0 / 26460.0, 3.5 * 26460.0 * 2.0 - 100000.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dTempo << " bpm " << c.uNumerator << "/" << c.uDenominator << " at "
                                        << c.uFrame);
        Host::RenderOptions options;
        options.m_dTempo = c.dTempo;
        options.m_uNumerator = c.uNumerator;
        options.m_uDenominator = c.uDenominator;
        // The buffer starts as zeros, so a field that was not written reads as 0 in the checks
        // below.
        std::vector<unsigned char> context(Host::kMusicalContextSize, 0);
        Host::WriteMusicalContext(options, c.dRate, c.uFrame, context.data());
        EXPECT_EQ(getDouble(context, 0), c.dTempo);
        EXPECT_EQ(getUnsigned(context, 8), 2u);
        EXPECT_EQ(getUnsigned(context, 12), c.uNumerator);
        EXPECT_EQ(getUnsigned(context, 16), c.uDenominator);
        EXPECT_EQ(getDouble(context, 24), double(c.uFrame));
        EXPECT_EQ(getUnsigned(context, 32), 1u);
        // This position counts 960 units per quarter note, so one quarter into the song it is 960.
        // The same position in plain quarters is checked at offset 56.
        EXPECT_NEAR(getDouble(context, 40), c.dQuarters * 960.0, 1e-6);
        EXPECT_EQ(getUnsigned(context, 48), 1u);
        EXPECT_NEAR(getDouble(context, 56), c.dQuarters, 1e-9);
        EXPECT_NEAR(getDouble(context, 80), c.dToNextBar, 1e-6);
        for (size_t uGiven : {88, 100})
            EXPECT_EQ(getUnsigned(context, uGiven), 1u) << uGiven;
        // Values 3 and 4 and the range are not reported.
        for (size_t uOffset : {64, 72, 92, 96, 104, 112, 120, 124, 128, 132})
            EXPECT_EQ(getUnsigned(context, uOffset), 0u) << uOffset;
    }

    // No tempo: the context stays empty, as a host without a transport sends it.
    std::vector<unsigned char> context(Host::kMusicalContextSize, 0);
    // Default options have no tempo, and a frame other than 0 is passed so that a position written
    // regardless would show.
    Host::WriteMusicalContext(Host::RenderOptions(), 48000.0, 12345, context.data());
    EXPECT_EQ(context, std::vector<unsigned char>(Host::kMusicalContextSize, 0));
}

TEST_F(RenderTest, TempoAndMeterOutsideTheirRangesAreRefused)
{
    double dTempo = 0.0;
    // Both limits, 1 and 999, belong to the range.
    EXPECT_TRUE(Host::ParseTempo("90", dTempo));
    EXPECT_EQ(dTempo, 90.0);
    EXPECT_TRUE(Host::ParseTempo("1", dTempo));
    EXPECT_TRUE(Host::ParseTempo("999", dTempo));
    EXPECT_TRUE(Host::ParseTempo("133.33", dTempo));
    EXPECT_EQ(dTempo, 133.33);
    // 1e400 is too large for a double. NaN is neither below 1 nor above 999, so a check of the two
    // limits alone would let it through. The whole text must be a number: a unit or even a
    // trailing space is refused.
    for (const char* pText : {"", "0", "0.99", "999.01", "-120", "nan", "inf", "-inf", "1e400", "90bpm", "90 "})
        EXPECT_FALSE(Host::ParseTempo(pText, dTempo)) << pText;

    uint32_t uNumerator = 0, uDenominator = 0;
    EXPECT_TRUE(Host::ParseMeter("3/4", uNumerator, uDenominator));
    EXPECT_EQ(uNumerator, 3u);
    EXPECT_EQ(uDenominator, 4u);
    EXPECT_TRUE(Host::ParseMeter("99/64", uNumerator, uDenominator));
    EXPECT_TRUE(Host::ParseMeter("1/1", uNumerator, uDenominator));
    // The numerator runs from 1 to 99 and the denominator over the powers of two up to 64. The
    // last entry is 2^32 + 3, which would wrap to 3 in 32 bits and pass as 3/4.
    for (const char* pText : {"", "3", "3/", "/4", "0/4", "100/4", "3/0", "3/3", "3/128", "3/4/4", "-3/4", "+3/4",
                              "3/ 4", "3.0/4", "a/4", "3:4", "4294967299/4"})
        EXPECT_FALSE(Host::ParseMeter(pText, uNumerator, uDenominator)) << pText;

    // Options set in code are checked as the command line's are.
    const std::string sTone = Path("tone.wav");
    std::string error;
    ASSERT_TRUE(Host::WriteTestTone(sTone, 48000.0f, 0.05f, error)) << error;
    struct Case {
        double dTempo;
        uint32_t uNumerator, uDenominator;
        bool bMeter;
        const char* pError;
    };
    const Case cases[] = {
        {std::nan(""), 4, 4, false, "tempo must be 1 to 999"}, {1000.0, 4, 4, false, "tempo must be 1 to 999"},
        {-90.0, 4, 4, false, "tempo must be 1 to 999"},        {90.0, 0, 4, true, "meter must be"},
        {90.0, 3, 6, true, "meter must be"},                   {0.0, 3, 4, true, "--meter needs --tempo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pError);
        Host::RenderOptions options = Options(sTone, Path("refused.wav"));
        options.m_dTempo = c.dTempo;
        options.m_uNumerator = c.uNumerator;
        options.m_uDenominator = c.uDenominator;
        // The flag tells a meter that was asked for from the default one. Earlier tests render
        // with no tempo and 4/4 without it; with the flag set, a missing tempo is an error.
        options.m_bMeterGiven = c.bMeter;
        int32_t iLatency = 0;
        error.clear();
        EXPECT_FALSE(Host::Render(options, iLatency, error));
        EXPECT_NE(error.find(c.pError), std::string::npos) << error;
        // The output must not even have been created, so the options have to be checked before the
        // file is opened.
        EXPECT_EQ(access(options.m_sOutput.c_str(), F_OK), -1);
    }
}

TEST(BundleHostRunLoop, TheBundleExportsItsRunLoop)
{
    Host::BundleHost host;
    std::string error;
    ASSERT_TRUE(host.Load(SCRALL_BUNDLE, error)) << error;
    // The descriptor must already be valid after Load, before an instance exists.
    EXPECT_GE(host.GetRunLoopFd(), 0);
    ASSERT_EQ(host.Create(SCRALL_BUNDLE, "Scrall", 48000.0f, 1), 0);
    // Whatever the instance schedules, a pump returns and names a wait that
    // a host can sleep.
    const uint32_t uNext = host.PumpRunLoop(0);
    // UINT32_MAX is accepted as a special value of its own; other results may be at most 100.
    EXPECT_TRUE(uNext == UINT32_MAX || uNext <= 100) << uNext;
    host.Destroy();
    // Pumping must still return once the instance is gone. The result is not checked, since coming
    // back from the call is what matters here.
    host.PumpRunLoop(0);
}

} // namespace
