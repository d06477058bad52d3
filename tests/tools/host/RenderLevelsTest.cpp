/*
 * Checks how peak and loudness are measured, how they are worded, and whether a render reports the
 * levels of the file it wrote. Synthetic channels go straight to MeasureLevels, and hand-made
 * structs go to the two Describe functions, so wording is tested apart from measuring. The last
 * test joins the parts: it renders a generated tone through the bundle, reads the output back and
 * measures it again to compare with what Render reported.
 */
#include "host/Loudness.h"
#include "host/Render.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const double kMinusInf = -std::numeric_limits<double>::infinity();

TEST(RenderLevelsTest, PeakIsTakenOverEveryChannelOfTheRangeOnly)
{
    std::vector<std::vector<float>> vChannels(2, std::vector<float>(100, 0.1f));
    vChannels[1][40] = -0.5f;
    vChannels[0][5] = 0.9f;  // before the range
    vChannels[1][95] = 1.0f; // after it
    // The range is a start and a count, so frames 10 to 89 are measured. The louder samples at 5
    // and 95 fall outside it, which leaves the -0.5 in the second channel as the peak: its
    // magnitude gives about -6.02 dB.
    const Host::OutputLevels levels = Host::MeasureLevels(vChannels, 10, 80, 48000.0, {1.0, 1.0});
    EXPECT_NEAR(levels.m_dPeakDb, 20.0 * std::log10(0.5), 1e-9);
    EXPECT_EQ(levels.m_uNonFinite, 0u);
    // Shorter than one loudness block.
    EXPECT_TRUE(levels.m_bLoudnessMeasured);
    // Too little audio still counts as measured, with minus infinity as the value. The flag is
    // kept for rates at which no loudness can be computed.
    EXPECT_EQ(levels.m_dLoudness, kMinusInf);
}

TEST(RenderLevelsTest, OddInputIsReportedNotMeasured)
{
    std::vector<std::vector<float>> vChannels(2, std::vector<float>(48000, 0.0f));
    Host::OutputLevels levels = Host::MeasureLevels(vChannels, 0, 48000, 48000.0, {1.0, 1.0});
    EXPECT_EQ(levels.m_dPeakDb, kMinusInf);
    EXPECT_EQ(levels.m_dLoudness, kMinusInf);

    levels = Host::MeasureLevels(vChannels, 0, 48000, 4000.0, {1.0, 1.0});
    EXPECT_FALSE(levels.m_bLoudnessMeasured);

    vChannels[0][7] = std::numeric_limits<float>::quiet_NaN();
    vChannels[1][9] = -std::numeric_limits<float>::infinity();
    // One bad sample sits in each channel, so a count of 2 needs both channels scanned and both
    // NaN and infinity recognised.
    levels = Host::MeasureLevels(vChannels, 0, 48000, 48000.0, {1.0, 1.0});
    EXPECT_EQ(levels.m_uNonFinite, 2u);

    // A range past the end measures nothing instead of reading past it.
    levels = Host::MeasureLevels(vChannels, 47990, 1000, 48000.0, {1.0, 1.0});
    // Frames 47990 to 48989 would pass the end at 48000. The bad samples from above are still in
    // the channels, so a count of 0 also shows that the range was not replaced by the whole
    // buffer.
    EXPECT_EQ(levels.m_uNonFinite, 0u);
    EXPECT_EQ(levels.m_dPeakDb, kMinusInf);
}

TEST(RenderLevelsTest, DescribesTheLevels)
{
    struct Case {
        Host::OutputLevels m_levels;
        const char* m_pExpected;
    };
    // Peaks take two decimals and loudness one, so -7.96 becomes -8.0. A non-zero count of bad
    // samples overrides both numbers, even with the measured flag set.
    const Case cases[] = {
        {{-12.0042, -23.04, true, 0}, "Peak: -12.00 dBFS\nIntegrated loudness: -23.0 LUFS\n"},
        {{0.5, -7.96, true, 0}, "Peak: 0.50 dBFS\nIntegrated loudness: -8.0 LUFS\n"},
        {{kMinusInf, kMinusInf, true, 0}, "Peak: -inf dBFS\nIntegrated loudness: -inf LUFS\n"},
        {{-3.0, 0.0, false, 0}, "Peak: -3.00 dBFS\nIntegrated loudness: not measured below 8000 Hz\n"},
        {{0.0, 0.0, true, 3}, "Peak: not measured (3 samples are NaN or infinite)\nIntegrated loudness: not measured\n"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.m_pExpected);
        EXPECT_EQ(Host::DescribeLevels(test.m_levels), test.m_pExpected);
    }
}

TEST(RenderLevelsTest, DescribesTheProcessingTime)
{
    struct Case {
        Host::ProcessingTime m_time;
        const char* m_pExpected;
    };
    // The factor is audio time over CPU time: 60 / 0.12345 is about 486.0. A CPU time of zero
    // can't be a divisor and gets its own wording.
    const Case cases[] = {
        {{0.12345, 60.0}, "Processing: 0.1235 s CPU for 60.000 s of audio (486.0\u00d7 real time)\n"},
        {{2.0, 1.0}, "Processing: 2.0000 s CPU for 1.000 s of audio (0.5\u00d7 real time)\n"},
        {{0.0, 0.001}, "Processing: 0.0000 s CPU for 0.001 s of audio (too short to measure)\n"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.m_pExpected);
        EXPECT_EQ(Host::DescribeProcessingTime(test.m_time), test.m_pExpected);
    }
}

// The levels render reports are those of the audio it wrote.
TEST(RenderLevelsTest, RenderMeasuresTheAudioItWrites)
{
    char folder[] = "/tmp/render-levels-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string sInput = std::string(folder) + "/in.wav";
    const std::string sOutput = std::string(folder) + "/out.wav";
    std::string error;
    ASSERT_TRUE(Host::WriteTestTone(sInput, 44100.0f, 2.0f, error)) << error;

    for (bool bCompensate : {false, true}) {
        SCOPED_TRACE(bCompensate ? "latency removed" : "latency kept");
        Host::RenderOptions options;
        options.m_sBundle = SCRALL_BUNDLE;
        options.m_sInput = sInput;
        options.m_sOutput = sOutput;
        // The 88200 frames are 264 blocks of 333 and a last one of 288, so a short final block is
        // measured too.
        options.m_uBlock = 333;
        options.m_bCompensateLatency = bCompensate;
        int32_t iLatency = 0;
        Host::OutputLevels reported;
        Host::ProcessingTime time;
        ASSERT_TRUE(Host::Render(options, iLatency, error, &reported, &time)) << error;
        // The processing time covers every frame processed, the tail that
        // pushes the latency out included.
        EXPECT_GT(time.m_dCpuSeconds, 0.0);
        EXPECT_NEAR(time.m_dAudioSeconds, (2.0 * 44100.0 + (bCompensate ? iLatency : 0)) / 44100.0, 1e-9);

        SF_INFO info{};
        SNDFILE* pFile = sf_open(sOutput.c_str(), SFM_READ, &info);
        ASSERT_NE(pFile, nullptr);
        std::vector<float> interleaved(size_t(info.frames * info.channels));
        sf_readf_float(pFile, interleaved.data(), info.frames);
        sf_close(pFile);
        std::vector<std::vector<float>> vChannels(size_t(info.channels), std::vector<float>(size_t(info.frames)));
        for (size_t f = 0; f < size_t(info.frames); ++f)
            for (size_t c = 0; c < vChannels.size(); ++c)
                vChannels[c][f] = interleaved[f * vChannels.size() + c];
        const Host::OutputLevels written =
            Host::MeasureLevels(vChannels, 0, size_t(info.frames), 44100.0, Host::ChannelWeights(2, nullptr));

        EXPECT_EQ(reported.m_uNonFinite, 0u);
        EXPECT_TRUE(reported.m_bLoudnessMeasured);
        // The file holds 24-bit samples.
        EXPECT_NEAR(reported.m_dPeakDb, written.m_dPeakDb, 0.001);
        EXPECT_NEAR(reported.m_dLoudness, written.m_dLoudness, 0.001);
        // Rules out a silent output, whose loudness would be minus infinity.
        EXPECT_TRUE(std::isfinite(reported.m_dLoudness));
    }
    std::remove(sInput.c_str());
    std::remove(sOutput.c_str());
    // rmdir removes only an empty folder, so both files go first.
    rmdir(folder);
}

} // namespace
