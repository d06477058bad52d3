// What the editor command plays while the editor is open, and its options.
#include "host/Editor.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Returns the path of the file written, or an empty string when it can't be created. The process
// id keeps test processes running side by side off each other's files; within one process the same
// name is overwritten, and the caller removes the file.
std::string WriteWav(const std::string& sName, int iChannels, int iRate, const std::vector<float>& vInterleaved)
{
    const std::string sPath = "/tmp/editor-input-" + std::to_string(getpid()) + "-" + sName;
    SF_INFO info = {};
    info.channels = iChannels;
    info.samplerate = iRate;
    // Float samples are stored as they are, without rounding to integers, which lets the tests
    // compare what is played with exact equality.
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* pFile = sf_open(sPath.c_str(), SFM_WRITE, &info);
    if (pFile == nullptr)
        return std::string();
    // This call counts frames, not samples: six values in three channels are two frames.
    sf_writef_float(pFile, vInterleaved.data(), sf_count_t(vInterleaved.size() / size_t(iChannels)));
    sf_close(pFile);
    return sPath;
}

// Blocks of the given sizes, one after the other, for each of two channels.
std::vector<std::vector<float>> Play(Host::EditorInput& input, const std::vector<uint32_t>& vBlocks)
{
    std::vector<std::vector<float>> vOut(2);
    // One input serves every block, so its position carries over from call to call, and the joined
    // output shows any break at a block's edge.
    for (uint32_t uFrames : vBlocks) {
        std::vector<float> vLeft(uFrames), vRight(uFrames);
        float* pChannels[2] = {vLeft.data(), vRight.data()};
        input.Fill(pChannels, 2, uFrames);
        vOut[0].insert(vOut[0].end(), vLeft.begin(), vLeft.end());
        vOut[1].insert(vOut[1].end(), vRight.begin(), vRight.end());
    }
    return vOut;
}

TEST(EditorInputTest, TheDefaultToneIsASteadySineAtMinus12dBFSAcrossBlocks)
{
    Host::EditorInput input(48000.0);
    // Five seconds in odd blocks: the level neither fades nor jumps anywhere.
    std::vector<uint32_t> vBlocks;
    // The sizes repeat in turn until five seconds are reached. The last block may overshoot: here
    // the total is 240288 frames, not 240000.
    for (uint32_t uTotal = 0; uTotal < 5 * 48000;) {
        const uint32_t uBlock = std::vector<uint32_t>{1, 64, 512, 4096, 333}[vBlocks.size() % 5];
        vBlocks.push_back(uBlock);
        uTotal += uBlock;
    }
    const auto vOut = Play(input, vBlocks);
    // -12 dBFS is an amplitude of about 0.251.
    const double dAmplitude = std::pow(10.0, -12.0 / 20.0);
    const double kTwoPi = 6.283185307179586;
    double dWorst = 0.0;
    for (size_t f = 0; f < vOut[0].size(); ++f) {
        // The phase comes from the frame's index in the whole output, so a tone that restarted or
        // skipped at a block's edge would miss the expected value from there on.
        const double dExpected = dAmplitude * std::sin(kTwoPi * 440.0 * double(f) / 48000.0);
        dWorst = std::max(dWorst, std::fabs(vOut[0][f] - dExpected));
        // Asserted, so that channels that differ stop the test at the first such frame instead of
        // reporting thousands.
        ASSERT_EQ(vOut[0][f], vOut[1][f]) << f;
    }
    EXPECT_LT(dWorst, 1e-6);
    // The last second's peak is the first second's.
    const auto peak = [&](size_t uFrom) {
        return *std::max_element(vOut[0].begin() + long(uFrom), vOut[0].begin() + long(uFrom + 48000));
    };
    EXPECT_NEAR(peak(0), dAmplitude, 1e-3);
    EXPECT_NEAR(peak(vOut[0].size() - 48000), dAmplitude, 1e-3);
}

TEST(EditorInputTest, AFileLoopsAndAMonoFileFeedsBothChannels)
{
    // Each case expects seven frames, more than any of the files holds, so every file wraps. The
    // third channel's 0.5 must turn up on neither side.
    const struct {
        int iChannels;
        std::vector<float> vFile;
        std::vector<float> vLeft, vRight;
    } cases[] = {
        {1, {0.1f, 0.2f, 0.3f}, {0.1f, 0.2f, 0.3f, 0.1f, 0.2f, 0.3f, 0.1f}, {0.1f, 0.2f, 0.3f, 0.1f, 0.2f, 0.3f, 0.1f}},
        {2, {0.1f, -0.1f, 0.2f, -0.2f}, {0.1f, 0.2f, 0.1f, 0.2f, 0.1f, 0.2f, 0.1f},
         {-0.1f, -0.2f, -0.1f, -0.2f, -0.1f, -0.2f, -0.1f}},
        // Channels past the instance's are not played.
        {3, {0.1f, -0.1f, 0.5f, 0.2f, -0.2f, 0.5f}, {0.1f, 0.2f, 0.1f, 0.2f, 0.1f, 0.2f, 0.1f},
         {-0.1f, -0.2f, -0.1f, -0.2f, -0.1f, -0.2f, -0.1f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.iChannels);
        const std::string sPath = WriteWav("loop.wav", c.iChannels, 44100, c.vFile);
        ASSERT_FALSE(sPath.empty());
        Host::EditorInput input(48000.0);
        std::string error;
        ASSERT_TRUE(input.Load(sPath, error)) << error;
        // The input was made for 48000; loading a file replaces that with the file's own rate.
        EXPECT_EQ(input.GetRate(), 44100.0);
        // The blocks put the wrap in different places. The three-frame file is played as frames 0
        // 1, then 2, then 0 1 2 0: it wraps once between two blocks and once inside one.
        const auto vOut = Play(input, {2, 1, 4});
        EXPECT_EQ(vOut[0], c.vLeft);
        EXPECT_EQ(vOut[1], c.vRight);
        std::remove(sPath.c_str());
    }
}

TEST(EditorInputTest, AFileThatCannotBePlayedIsRefusedAndTheToneStays)
{
    // A valid header with no frames behind it: the file can be opened, but there is nothing to
    // loop.
    const std::string sEmpty = WriteWav("empty.wav", 1, 48000, {});
    const std::string sText = "/tmp/editor-input-" + std::to_string(getpid()) + "-text.wav";
    if (std::FILE* pFile = std::fopen(sText.c_str(), "w")) {
        std::fputs("not audio", pFile);
        std::fclose(pFile);
    }
    for (const std::string& sPath : {sEmpty, sText, std::string("/nonexistent/none.wav")}) {
        SCOPED_TRACE(sPath);
        Host::EditorInput input(48000.0);
        std::string error;
        EXPECT_FALSE(input.Load(sPath, error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(input.GetRate(), 48000.0);
        const auto vOut = Play(input, {64});
        // At 440 Hz the sine first peaks about 27 frames in, so 64 frames are enough to see the
        // tone's 0.251 exceed 0.2.
        EXPECT_GT(*std::max_element(vOut[0].begin(), vOut[0].end()), 0.2f);
    }
    std::remove(sEmpty.c_str());
    std::remove(sText.c_str());
}

TEST(EditorInputTest, EditorArguments)
{
    const char* argv[] = {"scrall-host", "editor", "--top-level", "--input", "in.wav", "--headless"};
    Host::EditorOptions options;
    std::string error;
    // Parsing starts at index 2, past the program's name and the command. "in.wav" is taken as the
    // value of --input, and the option after it must still be read.
    ASSERT_TRUE(Host::ParseEditorArguments(6, const_cast<char**>(argv), 2, options, error)) << error;
    EXPECT_TRUE(options.m_bTopLevel);
    EXPECT_TRUE(options.m_bHeadless);
    EXPECT_EQ(options.m_sInput, "in.wav");
    const char* missing[] = {"scrall-host", "editor", "--input"};
    Host::EditorOptions other;
    // --input comes last here with no value after it, which must fail rather than read past the
    // count.
    EXPECT_FALSE(Host::ParseEditorArguments(3, const_cast<char**>(missing), 2, other, error));
    EXPECT_FALSE(other.m_bTopLevel);
}

} // namespace
