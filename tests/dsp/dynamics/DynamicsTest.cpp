/*
 * Checks a dynamics processor (compressor, gate, sidechain filters, lookahead) against figures
 * worked out by hand and against recorded digests of its output bits. A small rig owns a fake host
 * and the element, hands blocks of audio over first as sidechain keys and then to Process, which
 * overwrites them in place. Generated sines or seeded noise go through it, and the tests read the
 * output, the parameters or a band's own tables and states. Settings are written before the audio
 * runs or between blocks, and a test of a band needs the keys and the selected band to agree. One
 * test polls from a second thread while settings change.
 */
#include "dsp/dynamics/Dynamics.h"

#include "dsp/dynamics/Excitation.h"
#include "dsp/dynamics/SidechainFilter.h"
#include "dsp/framework/FakeElementHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

using DSP::Dynamics::BandProcessor;
using DSP::Dynamics::Dynamics;

namespace {

const double kPi = 3.14159265358979323846;

// Takes an amplitude ratio, so 10 gives 20 dB and 0.5 about -6.02 dB. Zero gives minus infinity,
// so a caller that may meet full silence has to put a floor under its value first.
double ToDb(double x) { return 20.0 * std::log10(x); }

// Stereo (or mono) dynamics at 48 kHz with the sidechains fed from the
// input, the way the container runs it.
struct Rig {
    // Declared ahead of dyn because members are built in this order and dyn is given the host's
    // address; on destruction the host likewise outlives the element.
    FakeElementHost host;
    Dynamics dyn;
    uint32_t uChannels;

    // The config is a code and not a channel count: 1 goes with the stereo buffers used here and 2
    // stands for three channels. Tests that size their audio by the config read uChannels instead
    // of assuming two.
    explicit Rig(DSP::ChannelConfig config = 1, float fRate = 48000.0f)
        : dyn(&host, config, nullptr, nullptr, fRate), uChannels(DSP::GetChannelCountForConfig(config))
    {
    }

    // A band setting is named by its template and its band, and GetParamIndex turns the pair into
    // the flat parameter index. The leading 0 selects the processing side's value; the concurrency
    // test reads the UI's values with 1 after an update.
    void SetBand(uint32_t uTemplate, float f, uint32_t uBand = Dynamics::kSingleBand)
    {
        dyn.SetFloatParam(0, dyn.GetParamIndex(uBand, uTemplate), f);
    }

    // Runs the channels through in blocks of uBlock frames.
    void Run(std::vector<std::vector<float>>& channels, uint32_t uBlock, uint32_t uBand = Dynamics::kSingleBand)
    {
        // The first channel sets the length for all of them, so the list must not be empty and the
        // other channels must be at least as long.
        const size_t n = channels[0].size();
        // start moves on by uBlock, so a block size of 0 would never end the loop.
        for (size_t start = 0; start < n; start += uBlock) {
            // The last block is cut to what is left: 6000 frames in blocks of 64 make 93 full
            // blocks and one of 48.
            const uint32_t k = uint32_t(std::min<size_t>(uBlock, n - start));
            std::vector<float*> ptrs;
            for (auto& ch : channels)
                ptrs.push_back(ch.data() + start);
            // Both keys are handed over before Process, because Process writes its output into
            // these same buffers and the keys must be the unprocessed input. uBand directs the
            // keys alone; in multiband use the band that Process works on is chosen by
            // SetCurrentBand.
            dyn.CopyCompSidechain(uBand, k, ptrs.data(), uint32_t(ptrs.size()));
            dyn.CopyGateSidechain(uBand, k, ptrs.data(), uint32_t(ptrs.size()));
            dyn.Process(k, ptrs.data());
        }
    }
};

// Gives the channels identical samples starting at phase zero. dAmp is the peak, so 1.0 is 0 dBFS
// and 0.5 about -6 dBFS.
std::vector<std::vector<float>> Sine(uint32_t uChannels, size_t n, double dFreq, double dAmp, double fs = 48000.0)
{
    std::vector<std::vector<float>> v(uChannels, std::vector<float>(n));
    // The phase is computed afresh from the frame index in double, so no rounding error builds up
    // over long signals.
    for (auto& ch : v)
        for (size_t i = 0; i < n; ++i)
            ch[i] = float(dAmp * std::sin(2.0 * kPi * dFreq * double(i) / fs));
    return v;
}

// Looks at frames from up to but not including to, and gives 0 for an empty range. A NaN is passed
// over, since std::max keeps its first argument when the comparison fails; a test that cares about
// NaN must look for it separately.
double PeakOf(const std::vector<float>& v, size_t from, size_t to)
{
    double p = 0.0;
    for (size_t i = from; i < to; ++i)
        p = std::max(p, double(std::fabs(v[i])));
    return p;
}

} // namespace

// Pins the order of the parameter table, since callers address parameters by plain index and a
// moved row would silently change what they set.
TEST(Dynamics, ParameterTableNamesIndexesAndDefaults)
{
    Rig rig;
    Dynamics& d = rig.dyn;
    EXPECT_EQ(d.GetParamCount(), 86u);
    // The names show the layout: 16 global parameters, then 14 rows of five, with bands 1 to 4
    // followed by the single band. Band 3 of row 2 is 16 + 5 x 2 + 2 = 28, the last entry is 16 +
    // 5 x 13 + 4 = 85, and the count is 86.
    const struct {
        uint32_t uIndex;
        const char* pName;
    } cases[] = {{0, "Global Gain"},
                 {15, "Detection Method"},
                 {16, "Band 1 Gain"},
                 {20, "Single-band Gain"},
                 {21, "Band 1 Mix"},
                 {28, "Band 3 Comp Threshold"},
                 {84, "Band 4 Gate Sidechain Source"},
                 {85, "Single-band Gate Sidechain Source"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pName);
        EXPECT_STREQ(d.GetParamName(c.uIndex).CString(), c.pName);
    }
    // Tests below lean on these defaults: one that sets neither detection nor mode runs the
    // envelope detector in digital mode, without auto gain and with the sidechain filters off.
    EXPECT_EQ(d.GetEnumParam(1, Dynamics::kDetection), 2u);
    EXPECT_EQ(d.GetEnumParam(1, Dynamics::kMode), 1u);
    EXPECT_EQ(d.GetEnumParam(1, Dynamics::kVintageMode), 0u);
    EXPECT_TRUE(d.GetBoolParam(1, Dynamics::kCurveLevelMeter));
    for (uint32_t u : {Dynamics::kAutoGain, Dynamics::kSoloSidechain, Dynamics::kSoloInput, Dynamics::kMultiband,
                       Dynamics::kSidechainFilter})
        EXPECT_FALSE(d.GetBoolParam(1, u)) << u;
    EXPECT_FLOAT_EQ(d.GetFloatParam(1, d.GetParamIndex(2, Dynamics::kCompThreshold)), -10.0f);
}

TEST(Dynamics, LatencyFollowsLookahead)
{
    // The figures fit the whole frames of the lookahead less one, but not below zero: 1 ms at 48
    // kHz is 48 frames and gives 47, 10 ms gives 479, and 0.01 ms is 0.48 of a frame and gives 0.
    const struct {
        float fMs;
        uint32_t uLatency;
    } cases[] = {{0.0f, 0}, {0.01f, 0}, {1.0f, 47}, {10.0f, 479}};
    Rig rig;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fMs);
        rig.dyn.SetFloatParam(0, Dynamics::kLookahead, c.fMs);
        EXPECT_EQ(rig.dyn.GetLatency(0), c.uLatency);
        EXPECT_FLOAT_EQ(Dynamics::LookaheadToLatency(48000.0f, c.fMs), float(c.uLatency));
    }
    EXPECT_EQ(rig.dyn.GetMaximumLatency(), 479u);
    // The same rule at another rate: 44.1 frames are cut to 44, less one is 43.
    EXPECT_FLOAT_EQ(Dynamics::LookaheadToLatency(44100.0f, 1.0f), 43.0f);
}

// With ratio 1 the element is a pure delay of the latency (plus the tiny
// anti-denormal offset), whatever the block size.
TEST(Dynamics, LookaheadDelaysAudioByLatencyAtEveryBlockSize)
{
    for (float fMs : {0.0f, 1.0f, 10.0f}) {
        // The sizes lie on both sides of the 479 frames of the longest delay, so a block may be
        // much shorter than the delay or span it several times over. 37 divides neither the signal
        // nor the delay, so the block edges keep shifting against both.
        for (uint32_t uBlock : {1u, 64u, 512u, 4096u, 37u}) {
            SCOPED_TRACE(testing::Message() << fMs << " ms, block " << uBlock);
            // A new rig for each combination, so that no delayed audio from the previous one can
            // turn up in the output.
            Rig rig;
            rig.dyn.SetFloatParam(0, Dynamics::kLookahead, fMs);
            const uint32_t uLatency = rig.dyn.GetLatency(0);
            std::vector<std::vector<float>> audio(2, std::vector<float>(6000, 0.0f));
            // The impulses differ in position, size and sign between the channels, so swapped
            // channels or a shared delay line would show.
            audio[0][100] = 1.0f;
            audio[1][200] = -0.5f;
            rig.Run(audio, uBlock);
            EXPECT_NEAR(audio[0][100 + uLatency], 1.0f, 1e-6f);
            EXPECT_NEAR(audio[1][200 + uLatency], -0.5f, 1e-6f);
            // The frames before and after the impulse must stay quiet as well: at 10 ms it lands
            // on frame 579, so 0 to 578 and 580 onwards are searched. The limit of 1e-8 leaves
            // room for the anti-denormal offset and nothing audible.
            EXPECT_LT(PeakOf(audio[0], 0, 100 + uLatency), 1e-8);
            EXPECT_LT(PeakOf(audio[0], 101 + uLatency, 6000), 1e-8);
        }
    }
}

TEST(Dynamics, GlobalAndBandGainScaleOutput)
{
    // The two gains add in dB: 6 - 12 = -6 dB is a factor of 0.501187, and -30 dB is 0.0316228.
    const struct {
        float fGlobalDb, fBandDb, fExpected;
    } cases[] = {{-30.0f, 0.0f, 0.0316228f}, {0.0f, 0.0f, 1.0f}, {6.0f, -12.0f, 0.501187f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fGlobalDb << " / " << c.fBandDb);
        Rig rig;
        rig.dyn.SetFloatParam(0, Dynamics::kLookahead, 0.0f);
        rig.dyn.SetFloatParam(0, Dynamics::kGlobalGain, c.fGlobalDb);
        rig.SetBand(Dynamics::kBandGain, c.fBandDb);
        std::vector<std::vector<float>> audio(2, std::vector<float>(64, 0.25f));
        rig.Run(audio, 64);
        EXPECT_NEAR(audio[0][63], 0.25f * c.fExpected, 1e-5f);
    }
}

TEST(Dynamics, StaticCurveFigures)
{
    // Ratio 4, knee 10, input at the threshold: -(1 - 1/4) x 10 x (1/2 - 1/pi) dB.
    const double dKneeGain = -0.75 * 10.0 * (0.5 - 1.0 / kPi);
    // The level equals the threshold, which lies inside the knee, so the expected gain is the
    // partial -1.363 dB and not zero.
    std::vector<float> in = {-20.0f}, out;
    // out goes in empty and is filled by the call. The last three arguments are the threshold,
    // ratio and knee of the formula above.
    Dynamics::ComputeTransferCurve(in, out, 0.0f, -130.0f, 1.0f, 0.0f, -20.0f, 4.0f, 10.0f);
    EXPECT_NEAR(out[0] - in[0], dKneeGain, 1e-4);

    Rig rig;
    rig.SetBand(Dynamics::kCompThreshold, -20.0f);
    rig.SetBand(Dynamics::kCompRatio, 4.0f);
    rig.SetBand(Dynamics::kCompKnee, 10.0f);
    // This is a reference into the element, so it shows the tables as they stand after each later
    // SetBand; the ratio 1 check below relies on that.
    const BandProcessor& band = rig.dyn.GetBand(Dynamics::kSingleBand);
    // Lookup takes a linear level, so 0.1 is the -20 dB threshold. The gain read from the table
    // gets a wider tolerance than the curve computed directly above.
    EXPECT_NEAR(ToDb(BandProcessor::Lookup(band.m_CompTableA.data(), 0.1f)), dKneeGain, 0.01);
    // Far above: the full slope; far below: unity.
    EXPECT_NEAR(ToDb(BandProcessor::Lookup(band.m_CompTableA.data(), 1.0f)), -15.0, 0.01);
    // 0.001 is -60 dB, well under the start of the knee at -20 - 10 = -30 dB, so no reduction may
    // have begun.
    EXPECT_NEAR(BandProcessor::Lookup(band.m_CompTableA.data(), 0.001f), 1.0f, 1e-6f);
    // Ratio 1: unity everywhere.
    rig.SetBand(Dynamics::kCompRatio, 1.0f);
    // The levels include digital silence and 15.0, which is far above full scale, so both ends of
    // the table are read.
    for (float fLevel : {0.0f, 1e-6f, 0.1f, 1.0f, 15.0f})
        EXPECT_NEAR(BandProcessor::Lookup(band.m_CompTableA.data(), fLevel), 1.0f, 1e-6f) << fLevel;
}

TEST(Dynamics, GateCurveTakesBackUpwardCompression)
{
    // Comp ratio 0.5 (upward below -20) with gate ratio 1 below -60: the two
    // slopes cancel, so the gain is constant below both thresholds.
    Rig rig;
    rig.SetBand(Dynamics::kCompThreshold, -20.0f);
    rig.SetBand(Dynamics::kCompRatio, 0.5f);
    rig.SetBand(Dynamics::kGateThreshold, -60.0f);
    // A gate ratio of 1 is not neutral here: the gate's table also has to undo the compressor's
    // upward slope below the gate threshold, so it depends on the compressor's ratio too.
    rig.SetBand(Dynamics::kGateRatio, 1.0f);
    const BandProcessor& band = rig.dyn.GetBand(Dynamics::kSingleBand);
    // The two gains multiply, so their dB values add. Both tables are read at the same level, as
    // though one key fed compressor and gate.
    auto totalDb = [&](double dLevelDb) {
        const float fLevel = float(std::pow(10.0, dLevelDb / 20.0));
        return ToDb(BandProcessor::Lookup(band.m_CompTableA.data(), fLevel)) +
               ToDb(BandProcessor::Lookup(band.m_GateTable.data(), fLevel));
    };
    // Both levels lie below the gate at -60 dB. At -70 dB the compressor adds 25 dB and the gate
    // takes 5; at -90 dB it is 35 and 15, so the sum stays at 20.
    EXPECT_NEAR(totalDb(-70.0), totalDb(-90.0), 0.05);
    EXPECT_NEAR(totalDb(-70.0), 20.0, 0.05); // (T - G) / 2
    // Gate ratio below 1 (upward below the gate): digital silence keeps unity gain.
    rig.SetBand(Dynamics::kCompRatio, 1.0f);
    rig.SetBand(Dynamics::kGateRatio, 0.5f);
    // An upward gate asks for more gain the lower the level falls, without limit towards silence.
    // The first two table entries are therefore held at exactly 1, and the boost begins with the
    // third.
    EXPECT_EQ(band.m_GateTable[0], 1.0f);
    EXPECT_EQ(band.m_GateTable[1], 1.0f);
    EXPECT_GT(band.m_GateTable[2], 1.0f);
}

TEST(Dynamics, SteadySineSettlesAtStaticGain)
{
    // RMS detection reads a sine's amplitude: 0 dBFS, threshold -20, ratio 4 -> -15 dB.
    Rig rig;
    rig.dyn.SetFloatParam(0, Dynamics::kLookahead, 0.0f);
    rig.dyn.SetEnumParam(0, Dynamics::kDetection, Dynamics::kDetectRMS);
    rig.SetBand(Dynamics::kCompThreshold, -20.0f);
    rig.SetBand(Dynamics::kCompRatio, 4.0f);
    auto audio = Sine(2, 48000, 1000.0, 1.0);
    rig.Run(audio, 512);
    // The first 40000 frames, about 0.83 s, are left for the detector and the smoothers to settle.
    // The input peak is 1.0, so the output peak in dB is the gain itself.
    EXPECT_NEAR(ToDb(PeakOf(audio[0], 40000, 48000)), -15.0, 0.5);
}

TEST(Dynamics, EnvelopeDetectionReadsSineAmplitude)
{
    // The default detector: a -6 dBFS sine against a -12 dB threshold, ratio 2 -> -3 dB.
    Rig rig;
    rig.dyn.SetFloatParam(0, Dynamics::kLookahead, 0.0f);
    rig.SetBand(Dynamics::kCompThreshold, -12.0f);
    rig.SetBand(Dynamics::kCompRatio, 2.0f);
    auto audio = Sine(2, 48000, 440.0, 0.5);
    rig.Run(audio, 333);
    // Dividing by the input amplitude turns the output level into a gain. The sine is 5.98 dB over
    // the threshold, and ratio 2 removes half of that, about 2.99 dB.
    EXPECT_NEAR(ToDb(PeakOf(audio[1], 40000, 48000) / 0.5), -3.0, 0.3);
}

TEST(Dynamics, VintageSplitsRatioIntoThreeStagesAndHalvesRelease)
{
    Rig rig;
    rig.SetBand(Dynamics::kCompThreshold, -20.0f);
    rig.SetBand(Dynamics::kCompRatio, 4.0f);
    const BandProcessor& band = rig.dyn.GetBand(Dynamics::kSingleBand);
    // Copied by value before the mode changes, since band refers to the live object and its
    // coefficient is replaced by the switch.
    const float fDigitalRelease = band.m_fReleaseCoef;
    const struct {
        unsigned int uVintage;
        bool bDual;
    } cases[] = {{Dynamics::kVintageVintage, true}, {Dynamics::kVintageSolidState, true},
                 {Dynamics::kVintageOptical, false}};
    rig.dyn.SetEnumParam(0, Dynamics::kMode, Dynamics::kModeVintage);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uVintage);
        rig.dyn.SetEnumParam(0, Dynamics::kVintageMode, c.uVintage);
        EXPECT_EQ(band.m_bDualStage, c.bDual);
        // Each slope is halfway between 1 and the one before it: ratio 4 has slope 0.25, then (1 +
        // 0.25) / 2 = 0.625 and (1 + 0.625) / 2 = 0.8125. At 20 dB over the threshold they give
        // (0.625 - 1) x 20 = -7.5 dB and (0.8125 - 1) x 20 = -3.75 dB.
        EXPECT_FLOAT_EQ(band.m_fSlopeHalf, 0.625f);
        EXPECT_FLOAT_EQ(band.m_fSlopeQuarter, 0.8125f);
        // Level 1 (0 dB): stage A once and stage B twice give the full -15 dB.
        const double dA = ToDb(BandProcessor::Lookup(band.m_CompTableA.data(), 1.0f));
        const double dB = ToDb(BandProcessor::Lookup(band.m_CompTableB.data(), 1.0f));
        // With two kinds of stage, table A holds -7.5 dB and table B counts twice with -3.75 dB.
        // The optical mode has a single stage, so table A must hold the full -15 dB there and the
        // release keeps its digital value.
        if (c.bDual) {
            EXPECT_NEAR(dA, -7.5, 0.01);
            EXPECT_NEAR(dA + 2.0 * dB, -15.0, 0.01);
            EXPECT_GT(band.m_fReleaseCoef, fDigitalRelease); // half the release: a larger coefficient
        } else {
            EXPECT_NEAR(dA, -15.0, 0.01);
            EXPECT_FLOAT_EQ(band.m_fReleaseCoef, fDigitalRelease);
        }
    }
    // Half the release time: coef(50 ms) instead of coef(100 ms).
    rig.dyn.SetEnumParam(0, Dynamics::kVintageMode, Dynamics::kVintageVintage);
    // The coefficient is worked out at 24000 steps per second, half the sample rate. 50 ms gives 1
    // - exp(-20 / 24000), about 0.000833, against about 0.000417 for 100 ms.
    EXPECT_NEAR(band.m_fReleaseCoef, 1.0 - std::exp((-1000.0 / 50.0) / 24000.0), 1e-7);
}

TEST(Dynamics, VintageSteadySineReachesFullRatio)
{
    // The three stages settle to the static gain of the full ratio; the
    // solid-state mode has no pre-emphasis, and its excitation keeps the power.
    Rig rig;
    rig.dyn.SetFloatParam(0, Dynamics::kLookahead, 0.0f);
    rig.dyn.SetEnumParam(0, Dynamics::kDetection, Dynamics::kDetectRMS);
    rig.dyn.SetEnumParam(0, Dynamics::kMode, Dynamics::kModeVintage);
    rig.dyn.SetEnumParam(0, Dynamics::kVintageMode, Dynamics::kVintageSolidState);
    rig.SetBand(Dynamics::kCompThreshold, -20.0f);
    rig.SetBand(Dynamics::kCompRatio, 4.0f);
    // Stops the test here if the stages are not split, as the long settling run below would then
    // measure a different design.
    ASSERT_TRUE(rig.dyn.GetBand(Dynamics::kSingleBand).m_bDualStage);
    // The third stage attacks over about 2 s: measure after 6 s.
    auto audio = Sine(2, 288000, 1000.0, 1.0);
    rig.Run(audio, 512);
    // Power is measured instead of the peak, because the excitation may reshape the wave while
    // keeping its power. The window of 9600 frames holds 200 whole cycles at 1 kHz, so no partial
    // cycle tilts the mean.
    double dPower = 0.0;
    for (size_t i = 278400; i < 288000; ++i)
        dPower += double(audio[0][i]) * audio[0][i];
    const double dRms = std::sqrt(dPower / 9600.0);
    // An undistorted sine has a peak of RMS times the square root of 2, so this puts the figure on
    // the same scale as the peak readings of the digital test.
    EXPECT_NEAR(ToDb(dRms * std::sqrt(2.0)), -15.0, 0.7);
}

TEST(Dynamics, AutoGainMakeUpIsLimitedToTenfold)
{
    // About 38.7 dB of reduction; the make-up stops at +20 dB.
    Rig rig;
    rig.dyn.SetFloatParam(0, Dynamics::kLookahead, 0.0f);
    rig.dyn.SetEnumParam(0, Dynamics::kDetection, Dynamics::kDetectRMS);
    rig.dyn.SetBoolParam(0, Dynamics::kAutoGain, true);
    rig.SetBand(Dynamics::kCompThreshold, -40.0f);
    rig.SetBand(Dynamics::kCompRatio, 30.0f);
    auto audio = Sine(2, 96000, 1000.0, 1.0);
    rig.Run(audio, 512);
    // The reduction is 40 x (1 - 1/30) = 38.67 dB, so with 20 dB of make-up the output rests at
    // -18.67 dB. Without the limit the make-up could bring it up to full level.
    EXPECT_NEAR(ToDb(PeakOf(audio[0], 90000, 96000)), -40.0 * (1.0 - 1.0 / 30.0) + 20.0, 0.7);
}

TEST(Dynamics, MixZeroPassesDryDelayedSignal)
{
    Rig rig;
    rig.dyn.SetFloatParam(0, Dynamics::kLookahead, 0.0f);
    // Strong compression on a loud tone, so that even a small share of the wet signal would break
    // the comparison.
    rig.SetBand(Dynamics::kCompThreshold, -40.0f);
    rig.SetBand(Dynamics::kCompRatio, 10.0f);
    rig.SetBand(Dynamics::kBandMix, 0.0f);
    auto audio = Sine(2, 4800, 500.0, 0.9);
    // Run overwrites the audio, so the input has to be kept beforehand.
    const auto dry = audio;
    rig.Run(audio, 64);
    // A 500 Hz cycle is 96 frames long, so steps of 97 land one frame later in the cycle at each
    // check instead of meeting the same phase again.
    for (size_t i = 0; i < 4800; i += 97)
        EXPECT_NEAR(audio[0][i], dry[0][i], 1e-6f) << i;
}

TEST(Dynamics, SoloSidechainOutputsFilteredSidechain)
{
    Rig rig;
    rig.dyn.SetBoolParam(0, Dynamics::kSoloSidechain, true);
    // Settings this strong must leave no mark: what is expected below is the key itself, without
    // gain reduction.
    rig.SetBand(Dynamics::kCompRatio, 20.0f);
    rig.SetBand(Dynamics::kCompThreshold, -60.0f);
    std::vector<std::vector<float>> audio(2, std::vector<float>(128, 0.0f));
    std::vector<float> side(128);
    for (size_t i = 0; i < side.size(); ++i)
        side[i] = float(i % 7) * 0.1f;
    // A single key channel for two audio channels; both outputs are expected to carry it. The
    // audio is silent, so whatever is heard comes from the key.
    const float* sides[1] = {side.data()};
    float* ptrs[2] = {audio[0].data(), audio[1].data()};
    rig.dyn.CopyCompSidechain(Dynamics::kSingleBand, 128, sides, 1);
    rig.dyn.Process(128, ptrs);
    for (size_t i = 0; i < 128; ++i) {
        // The offset matters where the key is 0, which happens at each seventh frame: the output
        // there is 1e-12 and not 0. At 0.1 and above it vanishes in float rounding.
        EXPECT_FLOAT_EQ(audio[0][i], side[i] + 1e-12f) << i;
        EXPECT_FLOAT_EQ(audio[1][i], side[i] + 1e-12f) << i;
    }
}

TEST(Dynamics, BandsKeepTheirOwnSettingsAndState)
{
    Rig rig;
    rig.dyn.SetBoolParam(0, Dynamics::kMultiband, true);
    rig.dyn.SetEnumParam(0, Dynamics::kMode, Dynamics::kModeVintage);
    rig.dyn.SetEnumParam(0, Dynamics::kVintageMode, Dynamics::kVintageSolidState);
    // The loop takes in the single band as well, so before the next line all tables are built from
    // the same settings.
    for (uint32_t b = 0; b < Dynamics::kBandCount; ++b)
        rig.SetBand(Dynamics::kCompRatio, 4.0f, b);
    rig.SetBand(Dynamics::kCompThreshold, -40.0f, 2);
    // Band 2 alone got another threshold, so its table may equal no table but its own.
    for (uint32_t b = 0; b < Dynamics::kBandCount; ++b)
        EXPECT_EQ(rig.dyn.GetBand(b).m_CompTableA == rig.dyn.GetBand(2).m_CompTableA, b == 2) << b;

    // Loud audio through band 0 only: band 1's excitation and smoothers stay at rest.
    rig.dyn.SetCurrentBand(0);
    // Run's last argument names the band that receives the keys, and it has to match the band
    // selected just above for Process.
    auto audio = Sine(2, 9600, 200.0, 1.0);
    rig.Run(audio, 512, 0);
    EXPECT_GT(rig.dyn.GetBand(0).m_pExcitation->GetChannelState(0).m_InputPower.m_fState, 0.01f);
    // Exactly 0 is asked for, since even a tiny value would mean that band 0's audio had reached
    // band 1's state.
    EXPECT_EQ(rig.dyn.GetBand(1).m_pExcitation->GetChannelState(0).m_InputPower.m_fState, 0.0f);
    EXPECT_EQ(rig.dyn.GetBand(1).m_fLevelIn, 0.0f);
    EXPECT_GT(rig.dyn.GetBand(0).m_fLevelIn, 0.0f);
    // An out-of-range band is refused, the selection stays.
    rig.dyn.SetCurrentBand(7);
    EXPECT_EQ(rig.dyn.GetCurrentBand(), 0u);
}

TEST(Dynamics, MoreThanTwoChannelsPassUntouched)
{
    Rig rig(2); // three channels
    rig.SetBand(Dynamics::kCompRatio, 10.0f);
    rig.SetBand(Dynamics::kCompThreshold, -40.0f);
    auto audio = Sine(3, 1024, 300.0, 0.8);
    const auto dry = audio;
    rig.Run(audio, 512);
    // The vectors are compared exactly, so such a layout gets no gain, no delay and not even the
    // anti-denormal offset.
    EXPECT_EQ(audio, dry);
}

TEST(Dynamics, BadInputAndExtremeSettingsStayFinite)
{
    // A NaN burst and a release of 0 (vintage history lengths of 0 samples
    // before they were raised to 1): the output recovers and stays finite.
    for (unsigned int uDetect : {0u, 1u, 2u}) {
        SCOPED_TRACE(uDetect);
        Rig rig;
        rig.dyn.SetEnumParam(0, Dynamics::kDetection, uDetect);
        rig.dyn.SetEnumParam(0, Dynamics::kMode, Dynamics::kModeVintage);
        rig.SetBand(Dynamics::kCompRatio, 8.0f);
        rig.SetBand(Dynamics::kCompThreshold, -30.0f);
        // Zero is the shortest release that can be asked for, and the history length derived from
        // it must still come out as at least one sample.
        rig.SetBand(Dynamics::kCompRelease, 0.0f);
        rig.SetBand(Dynamics::kCompAttack, 0.0f);
        rig.dyn.SetBoolParam(0, Dynamics::kAutoGain, true);
        EXPECT_GE(rig.dyn.GetBand(Dynamics::kSingleBand).m_ReleaseHistory.GetLength0(), 1u);
        auto audio = Sine(2, 24000, 700.0, 0.7);
        // Ten NaN frames go into the left channel and one infinity into the right in the middle of
        // them, so both kinds of bad value arrive within one short stretch.
        for (size_t i = 1000; i < 1010; ++i)
            audio[0][i] = std::nanf("");
        audio[1][1005] = INFINITY;
        rig.Run(audio, 64);
        // The check starts at frame 12000, about 0.23 s after the burst; the output in between is
        // left open. ASSERT ends the test at the first bad frame instead of reporting thousands.
        for (size_t i = 12000; i < 24000; ++i)
            ASSERT_TRUE(std::isfinite(audio[0][i]) && std::isfinite(audio[1][i])) << i;
        // Being finite is not enough, since a band stuck at zero gain would be finite too; the
        // tone has to come back.
        EXPECT_GT(PeakOf(audio[0], 20000, 24000), 0.01);
    }
}

TEST(Dynamics, BlockSizeDoesNotChangeTheResult)
{
    std::vector<std::vector<float>> reference;
    // The first size, 4096, makes the reference that the other four are measured against, so it
    // must stay ahead of them.
    for (uint32_t uBlock : {4096u, 1u, 64u, 512u, 37u}) {
        SCOPED_TRACE(uBlock);
        Rig rig;
        rig.dyn.SetEnumParam(0, Dynamics::kMode, Dynamics::kModeVintage);
        rig.SetBand(Dynamics::kCompRatio, 4.0f);
        rig.SetBand(Dynamics::kCompThreshold, -24.0f);
        rig.SetBand(Dynamics::kGateThreshold, -30.0f);
        rig.SetBand(Dynamics::kGateRatio, 3.0f);
        auto audio = Sine(2, 12000, 220.0, 0.8);
        // Gives the right channel a ramp that starts over at zero every 3000 frames, so the two
        // channels differ and the compressor and gate have moving levels to follow.
        for (size_t i = 0; i < 12000; ++i)
            audio[1][i] *= float(i % 3000) / 3000.0f;
        rig.Run(audio, uBlock);
        if (reference.empty())
            reference = audio;
        else
            for (size_t i = 0; i < 12000; i += 7)
                ASSERT_NEAR(audio[1][i], reference[1][i], 1e-5f) << i;
    }
}

TEST(Dynamics, ResetClearsDelayedAudioAndStates)
{
    Rig rig;
    rig.SetBand(Dynamics::kCompRatio, 4.0f);
    rig.SetBand(Dynamics::kCompThreshold, -30.0f);
    auto audio = Sine(2, 4800, 300.0, 1.0);
    rig.Run(audio, 480);
    rig.dyn.ForceReset();
    rig.dyn.Reset();
    const BandProcessor& band = rig.dyn.GetBand(Dynamics::kSingleBand);
    // At rest the gain state is 1, meaning no reduction, while the level state is 0.
    EXPECT_EQ(band.m_fStateA, 1.0f);
    EXPECT_EQ(band.m_fLevelIn, 0.0f);
    // Silence goes in, so what remains of the loud tone in the delay line, if it were kept, would
    // appear in the output.
    std::vector<std::vector<float>> silence(2, std::vector<float>(64, 0.0f));
    rig.Run(silence, 64);
    EXPECT_LT(PeakOf(silence[0], 0, 64), 1e-8);
}

TEST(Dynamics, SidechainFilterSettingsReachAllTenFilters)
{
    Rig rig;
    // Calls fn on the compressor and the gate filter of the four bands and the single band, two
    // times five, with the band number in the trace to tell which one failed.
    auto forEachFilter = [&](auto fn) {
        for (uint32_t b = 0; b < Dynamics::kBandCount; ++b) {
            SCOPED_TRACE(b);
            fn(*rig.dyn.GetBand(b).m_pCompFilter);
            fn(*rig.dyn.GetBand(b).m_pGateFilter);
        }
    };
    // The values are set while the filters are still off, so this also shows that settings made
    // beforehand are in force once they come on.
    rig.dyn.SetFloatParam(0, Dynamics::kSidechainHPF, 300.0f);
    rig.dyn.SetFloatParam(0, Dynamics::kSidechainLPFQ, 2.0f);
    rig.dyn.SetBoolParam(0, Dynamics::kSidechainFilter, true);
    const std::vector<double> hp = rig.dyn.GetSidechainHighPassCoefficients();
    const std::vector<double> lp = rig.dyn.GetSidechainLowPassCoefficients();
    // A second-order section is held as six numbers. Checked first, because two empty vectors
    // would satisfy the comparisons below without proving anything.
    ASSERT_EQ(hp.size(), 6u);
    forEachFilter([&](const DSP::Dynamics::SidechainFilter& f) {
        EXPECT_TRUE(f.IsEnabled());
        EXPECT_EQ(f.GetHighPassFreq(), 300.0f);
        EXPECT_EQ(f.GetLowPassQ(), 2.0f);
        EXPECT_EQ(f.GetHighPassCoeffs(), hp);
        EXPECT_EQ(f.GetLowPassCoeffs(), lp);
    });

    // Sections handed in are used unchanged; a vector that is no section is
    // designed afresh from the settings instead.
    const std::vector<double> given = {0.5, 0.1, 0.0, 1.0, 0.2, 0.0};
    // A checked_value without content leaves its setting alone: the frequency moves from 300 to
    // 1000 while the Q stays at 0.707.
    rig.dyn.SetSidechainHighPass(checked_value<float>(1000.0f), checked_value<float>(), given);
    forEachFilter([&](const DSP::Dynamics::SidechainFilter& f) {
        EXPECT_EQ(f.GetHighPassCoeffs(), given);
        EXPECT_EQ(f.GetHighPassFreq(), 1000.0f);
        EXPECT_EQ(f.GetHighPassQ(), 0.707f);
    });
    // Two numbers cannot be a section, and neither frequency nor Q is given, so the design must
    // come from the values kept from the previous call, 1000 Hz and 0.707.
    rig.dyn.SetSidechainHighPass(checked_value<float>(), checked_value<float>(), std::vector<double>{1.0, 2.0});
    std::vector<double> designed;
    auto pDesign = DSP::Dynamics::SidechainFilter::CreateDesign(0, nullptr, 48000.0f);
    // Builds the expected section with a design object of the test's own at the element's sample
    // rate; exact equality then shows that the filters use the same design path.
    Dynamics::DesignSidechainHighPass(designed, *pDesign, 1000.0f, 0.707f);
    forEachFilter([&](const DSP::Dynamics::SidechainFilter& f) { EXPECT_EQ(f.GetHighPassCoeffs(), designed); });

    rig.dyn.SetBoolParam(0, Dynamics::kSidechainFilter, false);
    forEachFilter([&](const DSP::Dynamics::SidechainFilter& f) { EXPECT_FALSE(f.IsEnabled()); });
}

TEST(Dynamics, GateClosesBelowThresholdAndOpensAbove)
{
    // Gate at -40 dB, ratio 10: a -60 dB tone falls by about 180 dB (closed),
    // a -20 dB tone passes; with the gate's own sidechain.
    const struct {
        double dAmp;
        // The upper bound stands before the lower one. The closed gate may end anywhere from -100
        // to -400 dB, while the open one has to stay within 0.1 dB of unity.
        double dMaxGainDb, dMinGainDb;
    } cases[] = {{0.001, -100.0, -400.0}, {0.1, 0.1, -0.1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dAmp);
        Rig rig;
        rig.dyn.SetFloatParam(0, Dynamics::kLookahead, 0.0f);
        rig.dyn.SetEnumParam(0, Dynamics::kDetection, Dynamics::kDetectRMS);
        rig.SetBand(Dynamics::kGateThreshold, -40.0f);
        rig.SetBand(Dynamics::kGateRatio, 10.0f);
        rig.SetBand(Dynamics::kGateRelease, 5.0f);
        auto audio = Sine(2, 24000, 500.0, c.dAmp);
        rig.Run(audio, 64);
        // The floor of 1e-20 keeps the logarithm finite if the output is fully silent. For the
        // 0.001 tone it reads as -340 dB, which still lies inside the accepted range.
        const double dGainDb = ToDb(std::max(PeakOf(audio[0], 20000, 24000), 1e-20) / c.dAmp);
        EXPECT_LE(dGainDb, c.dMaxGainDb);
        EXPECT_GE(dGainDb, c.dMinGainDb);
    }
}

// The processing side changes the shared settings (as the container's links
// and commands do) while the UI side polls them; run under ThreadSanitizer by
// the concurrency job. Their storages have one writer: the dispatcher.
TEST(ConcurrencyDynamics, SharedSettingsChangeWhileTheUISidePolls)
{
    FakeElementHost host;
    Dynamics dyn(&host, 1, nullptr, nullptr, 48000.0f);
    const int kRounds = 400;
    // Walks through seven steps and starts over, so the lookahead runs from 0 to 9 ms and the
    // high-pass from 40 to 640 Hz. The writer and the checks share it, so the final values can be
    // compared exactly.
    auto value = [](int k, float fLow, float fStep) { return fLow + fStep * float(k % 7); };
    // Atomic because one thread writes it while the other spins on it; a plain bool would itself
    // be a data race.
    std::atomic<bool> bDone{false};
    std::thread processing([&] {
        std::vector<float> left(64, 0.1f), right(64, -0.1f);
        float* ptrs[2] = {left.data(), right.data()};
        for (int k = 0; k < kRounds; ++k) {
            // All settings are changed from this thread, which also runs the audio; the polling
            // thread makes no change, which keeps a single writer.
            dyn.SetFloatParam(0, Dynamics::kLookahead, value(k, 0.0f, 1.5f));
            dyn.SetFloatParam(0, Dynamics::kSidechainHPF, value(k, 40.0f, 100.0f));
            dyn.SetFloatParam(0, Dynamics::kSidechainHPFQ, value(k, 0.5f, 0.25f));
            dyn.SetFloatParam(0, Dynamics::kSidechainLPF, value(k, 5000.0f, 1000.0f));
            dyn.SetFloatParam(0, Dynamics::kSidechainLPFQ, value(k, 0.6f, 0.5f));
            dyn.SetBoolParam(0, Dynamics::kSidechainFilter, k % 2 == 0);
            dyn.CopyCompSidechain(Dynamics::kSingleBand, 64, ptrs, 2);
            dyn.CopyGateSidechain(Dynamics::kSingleBand, 64, ptrs, 2);
            dyn.Process(64, ptrs);
        }
        bDone = true;
    });
    while (!bDone)
        dyn.UpdateUIFromProcessing();
    processing.join();
    // The loop may end before the last changes have been fetched, so one more update after the
    // join brings the UI's values up to date.
    dyn.UpdateUIFromProcessing();

    // 399 is a multiple of 7, so the last round sets the low ends: 0 ms, 40 Hz, 0.5, 5000 Hz and
    // 0.6, with the filter off as 399 is odd. The round before sets the high ends, so a UI value
    // one round old could not pass.
    const int kLast = kRounds - 1;
    EXPECT_EQ(dyn.GetFloatParam(1, Dynamics::kLookahead), value(kLast, 0.0f, 1.5f));
    EXPECT_EQ(dyn.GetFloatParam(1, Dynamics::kSidechainHPF), value(kLast, 40.0f, 100.0f));
    EXPECT_EQ(dyn.GetFloatParam(1, Dynamics::kSidechainHPFQ), value(kLast, 0.5f, 0.25f));
    EXPECT_EQ(dyn.GetFloatParam(1, Dynamics::kSidechainLPF), value(kLast, 5000.0f, 1000.0f));
    EXPECT_EQ(dyn.GetFloatParam(1, Dynamics::kSidechainLPFQ), value(kLast, 0.6f, 0.5f));
    EXPECT_EQ(dyn.GetBoolParam(1, Dynamics::kSidechainFilter), kLast % 2 == 0);
    // The band's filter is read directly here, without the parameter interface, which has to wait
    // until the processing thread has been joined.
    const DSP::Dynamics::SidechainFilter& filter = *dyn.GetBand(0).m_pGateFilter;
    EXPECT_EQ(filter.GetHighPassFreq(), value(kLast, 40.0f, 100.0f));
    EXPECT_EQ(filter.GetLowPassQ(), value(kLast, 0.6f, 0.5f));
    EXPECT_EQ(dyn.GetLatency(1), uint32_t(Dynamics::LookaheadToLatency(48000.0f, value(kLast, 0.0f, 1.5f))));
}

namespace {

// FNV-1a over the bits of every sample.
uint64_t HashBits(const std::vector<std::vector<float>>& channels)
{
    uint64_t uHash = 0xcbf29ce484222325ull;
    for (const auto& channel : channels)
        for (float f : channel) {
            uint32_t u;
            // Copies the bits instead of comparing values, so 0 and -0 count as different and a
            // NaN can be compared, which == would not allow.
            std::memcpy(&u, &f, sizeof(u));
            for (int b = 0; b < 4; ++b) {
                // The bytes are taken from the low end by shifting, so the digest does not depend
                // on the machine's byte order: 1.0f, which is 0x3f800000, goes in as 00, 00, 80,
                // 3f.
                uHash ^= (u >> (8 * b)) & 0xffu;
                uHash *= 0x100000001b3ull;
            }
        }
    return uHash;
}

// Noise under a slow swell and a loud burst, from a fixed integer generator.
std::vector<std::vector<float>> SwellingNoise(uint32_t uChannels, size_t n)
{
    std::vector<std::vector<float>> v(uChannels, std::vector<float>(n));
    // The seed, the constants and the order of the draws are all part of the recorded digests;
    // changing one of them invalidates every digest made from this noise.
    uint32_t uState = 12345;
    for (size_t i = 0; i < n; ++i) {
        // The swell moves between 0.05 and 0.95 and touches its low point every 9000 frames, so
        // the level passes through the thresholds in both directions.
        const double dSwell = 0.05 + 0.9 * std::fabs(std::sin(kPi * double(i) / 9000.0));
        // Four times louder in the third of each five stretches of 3000 frames, that is frames
        // 6000 to 8999 and 21000 to 23999. The second burst can come near 0.5 x 0.95 x 4 = 1.9,
        // above full scale.
        const double dBurst = (i / 3000) % 5 == 2 ? 4.0 : 1.0;
        for (auto& ch : v) {
            // One draw per channel and frame, so the channels differ and a mono signal is not the
            // left half of a stereo one. The unsigned arithmetic wraps at 32 bits by definition,
            // which the generator depends on.
            uState = uState * 1664525u + 1013904223u;
            // The upper 24 bits give a value from 0 up to but not including 1, which is then
            // centred on zero.
            ch[i] = float((double(uState >> 8) / double(1u << 24) - 0.5) * dSwell * dBurst);
        }
    }
    return v;
}

// Runs the single band over the channels in place, in blocks of the seven
// sizes in turn, the sidechains fed from the input; before(uStart) comes
// ahead of each block.
template <class Before>
void RunInTurningBlocks(Rig& rig, std::vector<std::vector<float>>& audio, const uint32_t (&blocks)[7],
                        const Before& before)
{
    size_t uStart = 0;
    // The block list has to have exactly seven entries, which the array reference enforces when
    // compiling. The seven sizes used by the callers add up to 5050 frames, so 30000 frames take
    // almost six turns.
    for (size_t k = 0; uStart < audio[0].size(); ++k) {
        const uint32_t uBlock = uint32_t(std::min<size_t>(blocks[k % 7], audio[0].size() - uStart));
        // Called before the keys are copied, so a setting changed there holds for the whole block,
        // sidechain included.
        before(uStart);
        std::vector<float*> ptrs;
        for (auto& ch : audio)
            ptrs.push_back(ch.data() + uStart);
        rig.dyn.CopyCompSidechain(Dynamics::kSingleBand, uBlock, ptrs.data(), uint32_t(ptrs.size()));
        rig.dyn.CopyGateSidechain(Dynamics::kSingleBand, uBlock, ptrs.data(), uint32_t(ptrs.size()));
        rig.dyn.Process(uBlock, ptrs.data());
        uStart += uBlock;
    }
}

} // namespace

TEST(Dynamics, OutputKeepsItsBitsInEveryMode)
{
    // Digests recorded before the gain computer, the smoothers and the
    // excitation stage ran on vector kernels: a rewrite of those paths must
    // not change a bit, whatever the block sizes.
    struct Case {
        unsigned uMode, uVintage, uDetection;
        float fRatio;
        DSP::ChannelConfig config;
        float fLookaheadMs;
        bool bAutoGain;
        float fGateRatio;
        uint64_t uHash;
    };
    // The cases combine mono and stereo, ratios above, below and at 1, both lookahead settings,
    // auto gain and an idle gate. Each digest belongs to its row together with the fixed settings
    // in the loop, the noise and the block list.
    const Case cases[] = {
        {Dynamics::kModeDigital, 0, Dynamics::kDetectPeak, 4.0f, 1, 1.0f, false, 2.0f, 0xc1ab304718ba2f3full},
        {Dynamics::kModeDigital, 0, Dynamics::kDetectRMS, 0.5f, 1, 1.0f, true, 2.0f, 0x90f5c6f226b05985ull},
        {Dynamics::kModeVintage, Dynamics::kVintageVintage, Dynamics::kDetectEnvelope, 4.0f, 1, 1.0f, false, 2.0f, 0x8b3c3ad8fb347f5dull},
        {Dynamics::kModeVintage, Dynamics::kVintageOptical, Dynamics::kDetectRMS, 8.0f, 1, 1.0f, false, 2.0f, 0x60879161cece33feull},
        {Dynamics::kModeVintage, Dynamics::kVintageSolidState, Dynamics::kDetectPeak, 4.0f, 1, 1.0f, false, 2.0f, 0x40776283c2d0d73dull},
        {Dynamics::kModeVintage, Dynamics::kVintageSolidState, Dynamics::kDetectPeak, 0.5f, 1, 1.0f, false, 2.0f, 0x39fa249560203e35ull},
        {Dynamics::kModeVintage, Dynamics::kVintageVintage, Dynamics::kDetectPeak, 3.0f, 0, 1.0f, false, 2.0f, 0xfd347af5baaa9143ull},
        {Dynamics::kModeVintage, Dynamics::kVintageSolidState, Dynamics::kDetectPeak, 4.0f, 1, 0.0f, false, 2.0f, 0x21c43dc2591ad8dcull},
        {Dynamics::kModeDigital, 0, Dynamics::kDetectRMS, 4.0f, 0, 0.0f, true, 2.0f, 0xf2d3cbd043d4773eull},
        {Dynamics::kModeVintage, Dynamics::kVintageVintage, Dynamics::kDetectEnvelope, 0.5f, 1, 0.0f, false, 2.0f, 0x9cf8df2b55ffaa2cull},
        {Dynamics::kModeDigital, 0, Dynamics::kDetectPeak, 4.0f, 1, 1.0f, false, 1.0f, 0x598fe35ae3ee2e9cull},
        {Dynamics::kModeVintage, Dynamics::kVintageSolidState, Dynamics::kDetectPeak, 4.0f, 1, 0.0f, false, 1.0f, 0x52ba204bed05c653ull},
        {Dynamics::kModeVintage, Dynamics::kVintageSolidState, Dynamics::kDetectPeak, 1.0f, 1, 0.0f, false, 1.0f, 0x5ea01eb5ee02bacfull},
        {Dynamics::kModeDigital, 0, Dynamics::kDetectRMS, 1.0f, 1, 1.0f, true, 2.0f, 0x77ce2119e4c8ba42ull},
    };
    const uint32_t kBlocks[] = {1, 37, 64, 333, 512, 4096, 7};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.uMode << " vintage " << c.uVintage << " detection "
                                        << c.uDetection << " ratio " << c.fRatio);
        Rig rig(c.config);
        rig.dyn.SetEnumParam(0, Dynamics::kMode, c.uMode);
        rig.dyn.SetEnumParam(0, Dynamics::kVintageMode, c.uVintage);
        rig.dyn.SetEnumParam(0, Dynamics::kDetection, c.uDetection);
        rig.dyn.SetFloatParam(0, Dynamics::kLookahead, c.fLookaheadMs);
        rig.dyn.SetBoolParam(0, Dynamics::kAutoGain, c.bAutoGain);
        rig.SetBand(Dynamics::kCompRatio, c.fRatio);
        rig.SetBand(Dynamics::kCompThreshold, -20.0f);
        rig.SetBand(Dynamics::kCompAttack, 3.0f);
        rig.SetBand(Dynamics::kCompRelease, 40.0f);
        rig.SetBand(Dynamics::kGateThreshold, -30.0f);
        rig.SetBand(Dynamics::kGateRatio, c.fGateRatio);
        // A compressor or gate of ratio 1 leaves the gain alone, and is left out.
        EXPECT_EQ(rig.dyn.GetBand(Dynamics::kSingleBand).m_bCompTablesUnity, c.fRatio == 1.0f);
        // This equality holds because no case pairs a gate ratio of 1 with a compressor ratio
        // below 1; there the gate's table would carry the compressor's slope and not be unity.
        EXPECT_EQ(rig.dyn.GetBand(Dynamics::kSingleBand).m_bGateTableUnity, c.fGateRatio == 1.0f);
        auto audio = SwellingNoise(rig.uChannels, 30000);
        RunInTurningBlocks(rig, audio, kBlocks, [](size_t) {});
        // A mismatch tells that some bit changed but neither where nor by how much; the trace
        // names the case to look at.
        EXPECT_EQ(HashBits(audio), c.uHash);
    }
}

TEST(Dynamics, CompressorTablesReadOneBelowTheirUnityLevel)
{
    // Below the level the band keeps, both compressor tables read exactly 1,
    // so that quiet blocks may skip the readings; for downward ratios that
    // level sits just under the knee, and unity tables keep every level.
    struct Case {
        unsigned uMode;
        float fThresholdDb, fKneeDb, fRatio;
    } const cases[] = {{Dynamics::kModeVintage, -10.0f, 0.0f, 4.0f}, {Dynamics::kModeDigital, -10.0f, 0.0f, 4.0f},
                       {Dynamics::kModeVintage, -40.0f, 10.0f, 30.0f}, {Dynamics::kModeDigital, -80.0f, 3.0f, 1.5f},
                       {Dynamics::kModeVintage, 0.0f, 0.0f, 2.0f},     {Dynamics::kModeVintage, -20.0f, 2.0f, 0.5f},
                       {Dynamics::kModeDigital, -20.0f, 0.0f, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.uMode << " threshold " << c.fThresholdDb << " knee "
                                        << c.fKneeDb << " ratio " << c.fRatio);
        Rig rig;
        rig.dyn.SetEnumParam(0, Dynamics::kMode, c.uMode);
        rig.SetBand(Dynamics::kCompThreshold, c.fThresholdDb);
        rig.SetBand(Dynamics::kCompKnee, c.fKneeDb);
        rig.SetBand(Dynamics::kCompRatio, c.fRatio);
        const BandProcessor& band = rig.dyn.GetBand(Dynamics::kSingleBand);
        const float fBelow = band.m_fCompUnityBelow;
        if (c.fRatio == 1.0f) {
            // Infinity says that no level needs a reading. The scan below has to be skipped, as
            // infinity times 0 is NaN.
            EXPECT_EQ(fBelow, INFINITY);
            continue;
        }
        // An upward ratio works below its threshold, so its unity level has no tie to the start of
        // the knee and no lower bound is asked for it.
        if (c.fRatio > 1.0f) {
            // Within three table steps of the knee's start.
            const double dKneeStart = std::pow(10.0, (c.fThresholdDb - c.fKneeDb) / 20.0);
            // Table steps are even in the square root of the level, so the distance is measured
            // there. For a threshold of -40 dB and a knee of 10 dB the start is -50 dB, a level of
            // 0.00316 with the root 0.0562.
            const double dScale = BandProcessor::kTableScale;
            EXPECT_LT(fBelow, dKneeStart);
            // Without this bound a unity level of 0 would pass everything else here and yet let no
            // block skip its readings.
            EXPECT_GT(std::sqrt(double(fBelow)) * dScale, std::sqrt(dKneeStart) * dScale - 3.0);
        }
        for (int k = 0; k <= 2000; ++k) {
            // 2000 even steps from 0, then the largest float below the limit. The limit itself is
            // left out because the promise covers the levels under it and not that one.
            const float fLevel = k == 2000 ? std::nextafter(fBelow, 0.0f) : fBelow * float(k) / 2000.0f;
            ASSERT_EQ(BandProcessor::Lookup(band.m_CompTableA.data(), fLevel), 1.0f) << fLevel;
            ASSERT_EQ(BandProcessor::Lookup(band.m_CompTableB.data(), fLevel), 1.0f) << fLevel;
        }
    }
}

TEST(Dynamics, GateSharingTheCompressorsKeyKeepsItsBits)
{
    // The gate keyed from the compressor's sources reads the compressor's
    // copy; against a gate copying equal samples from buffers of its own,
    // no bit may change, also when a sidechain filter comes on mid-run (the
    // gate then needs a copy of its own) or the key carries a NaN.
    struct Case {
        unsigned uMode, uVintage, uDetection;
        // The frame from which the sidechain filter is on; SIZE_MAX lies beyond the signal and so
        // keeps it off throughout.
        size_t uFilterFrom;
    };
    const Case cases[] = {
        {Dynamics::kModeVintage, Dynamics::kVintageSolidState, Dynamics::kDetectPeak, SIZE_MAX},
        {Dynamics::kModeVintage, Dynamics::kVintageSolidState, Dynamics::kDetectPeak, 5000},
        {Dynamics::kModeVintage, Dynamics::kVintageVintage, Dynamics::kDetectPeak, SIZE_MAX},
        {Dynamics::kModeDigital, 0, Dynamics::kDetectRMS, 5000},
        {Dynamics::kModeDigital, 0, Dynamics::kDetectEnvelope, SIZE_MAX},
    };
    const uint32_t kBlocks[] = {512, 1, 37, 64, 4096, 333};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.uMode << " vintage " << c.uVintage << " detection "
                                        << c.uDetection << " filter from " << c.uFilterFrom);
        std::vector<std::vector<float>> outputs[2];
        // The first pass feeds the gate from the audio buffers and the second from the
        // compressor's own pointers. Everything else is equal, so a difference can come from the
        // sharing alone.
        for (int nShared = 0; nShared < 2; ++nShared) {
            Rig rig;
            rig.dyn.SetEnumParam(0, Dynamics::kMode, c.uMode);
            rig.dyn.SetEnumParam(0, Dynamics::kVintageMode, c.uVintage);
            rig.dyn.SetEnumParam(0, Dynamics::kDetection, c.uDetection);
            rig.dyn.SetFloatParam(0, Dynamics::kLookahead, 0.0f);
            rig.SetBand(Dynamics::kCompRatio, 4.0f);
            rig.SetBand(Dynamics::kCompThreshold, -20.0f);
            rig.SetBand(Dynamics::kGateThreshold, -30.0f);
            rig.SetBand(Dynamics::kGateRatio, 2.0f);
            auto audio = SwellingNoise(2, 20000);
            audio[1][3000] = std::nanf("");
            // Copied after the NaN is placed, so both sources carry it. The key stays unprocessed,
            // and the audio still equals it in the current block, because Process has touched
            // earlier blocks only.
            auto key = audio;
            size_t uStart = 0;
            for (size_t k = 0; uStart < audio[0].size(); ++k) {
                const uint32_t uBlock = uint32_t(std::min<size_t>(kBlocks[k % 6], audio[0].size() - uStart));
                // Blocks start at 0, 512, 513, 550, 614, 4710 and 5043, so a filter set for frame
                // 5000 comes on at 5043, when the gate has already been sharing for six blocks.
                if (uStart >= c.uFilterFrom)
                    rig.dyn.SetBoolParam(0, Dynamics::kSidechainFilter, true);
                const float* comp[2] = {key[0].data() + uStart, key[1].data() + uStart};
                const float* gate[2] = {audio[0].data() + uStart, audio[1].data() + uStart};
                float* out[2] = {audio[0].data() + uStart, audio[1].data() + uStart};
                rig.dyn.CopyCompSidechain(Dynamics::kSingleBand, uBlock, comp, 2);
                rig.dyn.CopyGateSidechain(Dynamics::kSingleBand, uBlock, nShared ? comp : gate, 2);
                rig.dyn.Process(uBlock, out);
                uStart += uBlock;
            }
            outputs[nShared] = audio;
        }
        // Digests are compared instead of the samples, since a NaN left in both outputs would
        // never equal itself.
        EXPECT_EQ(HashBits(outputs[0]), HashBits(outputs[1]));
    }
}

TEST(Dynamics, LevelFollowersKeepTheirBitsWhileAutoGainIsOff)
{
    // The auto gain's followers run while it is off, only for their states:
    // switched on mid-run, the compensation reads them at once. Digests
    // recorded with the followers stepped on their own kernel.
    struct Case {
        unsigned uMode, uVintage;
        DSP::ChannelConfig config;
        uint64_t uHash;
    };
    const Case cases[] = {
        {Dynamics::kModeVintage, Dynamics::kVintageSolidState, 1, 0x27098877bad7ae62ull},
        {Dynamics::kModeVintage, Dynamics::kVintageVintage, 1, 0x24cbb315adcca24bull},
        {Dynamics::kModeVintage, Dynamics::kVintageSolidState, 0, 0xbdda9956fc00c2a6ull},
        {Dynamics::kModeDigital, 0, 1, 0x9f6b8ce6f00264aeull},
    };
    const uint32_t kBlocks[] = {512, 1, 37, 64, 4096, 333, 7};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.uMode << " vintage " << c.uVintage << " config "
                                        << c.config);
        Rig rig(c.config);
        rig.dyn.SetEnumParam(0, Dynamics::kMode, c.uMode);
        rig.dyn.SetEnumParam(0, Dynamics::kVintageMode, c.uVintage);
        rig.dyn.SetEnumParam(0, Dynamics::kDetection, Dynamics::kDetectPeak);
        rig.dyn.SetFloatParam(0, Dynamics::kLookahead, 0.0f);
        rig.SetBand(Dynamics::kCompRatio, 4.0f);
        rig.SetBand(Dynamics::kCompThreshold, -20.0f);
        auto audio = SwellingNoise(rig.uChannels, 30000);
        // The switch takes effect with the first block that starts at 20000 or later. After three
        // turns of 5050 frames the starts run on to 19860 and 20193, so auto gain comes on at
        // 20193 with the followers' states from all the audio before it.
        RunInTurningBlocks(rig, audio, kBlocks,
                           [&](size_t uStart) { rig.dyn.SetBoolParam(0, Dynamics::kAutoGain, uStart >= 20000); });
        EXPECT_EQ(HashBits(audio), c.uHash);
    }
}

TEST(Dynamics, FourBandsDetectedTogetherKeepTheirBits)
{
    // The first band of a block detects all four bands' levels in one pass
    // when each has its keys; taken last, it leaves every band to itself.
    // Both orders must give each band the same bits: with a compressor and a
    // gate keyed from another band, the emphasis, a NaN and odd block sizes.
    struct Case {
        unsigned uMode, uVintage, uDetection;
    };
    const Case cases[] = {
        {Dynamics::kModeVintage, Dynamics::kVintageSolidState, Dynamics::kDetectPeak},
        {Dynamics::kModeVintage, Dynamics::kVintageVintage, Dynamics::kDetectPeak},
        {Dynamics::kModeDigital, 0, Dynamics::kDetectPeak},
        {Dynamics::kModeDigital, 0, Dynamics::kDetectRMS},
    };
    const uint32_t kBlocks[] = {512, 1, 37, 64, 4096, 333, 7};
    const uint32_t kOrders[2][4] = {{0, 1, 2, 3}, {3, 2, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.uMode << " vintage " << c.uVintage << " detection "
                                        << c.uDetection);
        // Indexed by processing order and then by band, so a band is compared with itself under
        // the other order.
        std::vector<std::vector<float>> results[2][4];
        for (int nOrder = 0; nOrder < 2; ++nOrder) {
            Rig rig;
            rig.dyn.SetBoolParam(0, Dynamics::kMultiband, true);
            rig.dyn.SetEnumParam(0, Dynamics::kMode, c.uMode);
            rig.dyn.SetEnumParam(0, Dynamics::kVintageMode, c.uVintage);
            rig.dyn.SetEnumParam(0, Dynamics::kDetection, c.uDetection);
            rig.dyn.SetFloatParam(0, Dynamics::kLookahead, 0.0f);
            std::vector<std::vector<float>> bands[4];
            for (uint32_t b = 0; b < 4; ++b) {
                // Ratios run from 2 to 5 and thresholds from -15 to -30 dB, so bands that
                // exchanged their settings or levels would give different output.
                rig.SetBand(Dynamics::kCompRatio, 2.0f + float(b), b);
                rig.SetBand(Dynamics::kCompThreshold, -15.0f - 5.0f * float(b), b);
                rig.SetBand(Dynamics::kGateThreshold, -20.0f, b);
                rig.SetBand(Dynamics::kGateRatio, 3.0f, b);
                bands[b] = SwellingNoise(2, 20000);
                for (auto& ch : bands[b])
                    for (size_t i = 0; i < ch.size(); ++i)
                        ch[i] *= float(0.6 + 0.5 * std::sin(double(i) * 0.0007 * double(b + 1)));
            }
            // Placed after the scaling and in one band only: the other three must not be touched
            // by it, even when their levels are found in the same pass.
            bands[1][0][2500] = std::nanf("");
            size_t uStart = 0;
            for (size_t k = 0; uStart < bands[0][0].size(); ++k) {
                const uint32_t uBlock = uint32_t(std::min<size_t>(kBlocks[k % 7], bands[0][0].size() - uStart));
                float* ptrs[4][2];
                for (uint32_t b = 0; b < 4; ++b)
                    for (uint32_t ch = 0; ch < 2; ++ch)
                        ptrs[b][ch] = bands[b][ch].data() + uStart;
                // All keys are handed over before any band is processed. Band 0 runs before bands
                // 2 and 3 in one order and after them in the other, yet both bands must see its
                // samples as they were at this point.
                for (uint32_t b = 0; b < 4; ++b) {
                    // Band 2's compressor and band 3's gate key from band
                    // 0, whose buffers its own processing changes.
                    rig.dyn.CopyCompSidechain(b, uBlock, ptrs[b == 2 ? 0 : b], 2);
                    rig.dyn.CopyGateSidechain(b, uBlock, ptrs[b == 3 ? 0 : b], 2);
                }
                for (uint32_t b : kOrders[nOrder]) {
                    // Process works on the selected band, so the selection has to come directly
                    // before each call.
                    rig.dyn.SetCurrentBand(b);
                    rig.dyn.Process(uBlock, ptrs[b]);
                }
                uStart += uBlock;
            }
            for (uint32_t b = 0; b < 4; ++b)
                results[nOrder][b] = bands[b];
        }
        for (uint32_t b = 0; b < 4; ++b)
            EXPECT_EQ(HashBits(results[0][b]), HashBits(results[1][b])) << "band " << b;
    }
}

TEST(Dynamics, AKeyLeftUnreadAtTheEndOfItsCallIsForgotten)
{
    // The owner's key buffers live only for its call: a key handed over in
    // a call whose chunk never ran (the module turned off at its start) may
    // be freed before the module runs again, single band or in bands.
    for (const bool bMultiband : {false, true}) {
        SCOPED_TRACE(bMultiband ? "bands" : "single band");
        std::vector<std::vector<float>> outputs[2];
        for (int nKeyed = 0; nKeyed < 2; ++nKeyed) {
            Rig rig;
            rig.dyn.SetBoolParam(0, Dynamics::kMultiband, bMultiband);
            rig.dyn.SetFloatParam(0, Dynamics::kLookahead, 0.0f);
            const uint32_t uBand = bMultiband ? 0 : Dynamics::kSingleBand;
            rig.SetBand(Dynamics::kCompRatio, 8.0f, uBand);
            rig.SetBand(Dynamics::kCompThreshold, -40.0f, uBand);
            if (nKeyed) {
                // Held in this scope so that it is freed before Process runs; a pointer kept by
                // the element would then refer to released memory. The key is about 39 dB over the
                // threshold, so at ratio 8 its use would cut the tone by up to 34 dB.
                auto loud = std::make_unique<std::vector<std::vector<float>>>(Sine(2, 512, 100.0, 0.9));
                const float* keys[2] = {(*loud)[0].data(), (*loud)[1].data()};
                for (uint32_t b : {0u, 1u, 2u, 3u, Dynamics::kSingleBand})
                    rig.dyn.CopyCompSidechain(b, 512, keys, 2);
                // Has to come before the closing brace, while the key still exists, since it is
                // what makes the element drop the pointers.
                rig.dyn.ForgetSidechainSources();
            }
            auto audio = Sine(2, 512, 1000.0, 0.5);
            float* out[2] = {audio[0].data(), audio[1].data()};
            rig.dyn.SetCurrentBand(0);
            rig.dyn.Process(512, out);
            outputs[nKeyed] = audio;
        }
        // The first pass never had a key, so equal bits mean that the second behaves as if none
        // had been given.
        EXPECT_EQ(HashBits(outputs[0]), HashBits(outputs[1])) << "the forgotten key left no trace";
    }
}
