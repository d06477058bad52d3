/*
 * Runs audio through a distortion element and compares the result with its input, with standalone
 * algorithm banks or with a second element set up differently. An element processes one band at a
 * time: a test sets parameters, picks the band with SetCurrentBand (band 0 if it does not) and
 * lets Render cut the signal into blocks, processed in place. Further tests cover parameter
 * layout, latency, saved state, algorithm names, the waveform monitor and the band sum, in which
 * several oversampled bands are decimated together. The first argument of the parameter calls
 * picks a side, 1 being the UI's.
 */
#include "dsp/distortion/DistortionElement.h"

#include "DistortionTestHost.h"
#include "base/ResourceManager.h"
#include "dsp/distortion/AlgorithmInfo.h"
#include "dsp/distortion/Distortion.h"
#include "dsp/distortion/Waveshaper.h"
#include "dsp/distortion/WaveshaperController.h"
#include "dsp/distortion/WaveshaperPresetBank.h"
#include "dsp/framework/ElementState.h"
#include "dsp/meters/ScrollingWaveformMonitor.h"
#include "params/EnumParam.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

using DSP::ScrallElements::Distortion::Distortion;

namespace {

using Channels = std::vector<std::vector<float>>;

// This is the value an element is built with to process two channel pointers; it is not the number
// of channels.
constexpr uint32_t kStereo = 1;

// A fixed seed gives the same samples on every call, so two renders can be fed identical input.
// One generator fills the channels in turn, so they differ from each other.
Channels Noise(uint32_t uChannels, size_t n, float fAmplitude, unsigned seed = 7)
{
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> dist(-fAmplitude, fAmplitude);
    Channels x(uChannels, std::vector<float>(n));
    for (auto& channel : x)
        for (float& f : channel)
            f = dist(gen);
    return x;
}

// Channel c starts c radians later in phase, so the channels differ and a mix-up between them
// would show. Equal arguments give equal samples, which lets a test rebuild its input for
// comparison.
Channels Sine(uint32_t uChannels, size_t n, float fFrequency, float fRate, float fAmplitude)
{
    Channels x(uChannels, std::vector<float>(n));
    for (uint32_t c = 0; c < uChannels; ++c)
        for (size_t i = 0; i < n; ++i)
            x[c][i] = fAmplitude * float(std::sin(2.0 * M_PI * fFrequency * double(i) / fRate + c));
    return x;
}

// Processes the channels in place in blocks of uBlock frames (the last one shorter).
void Render(Distortion& element, Channels& x, uint32_t uBlock)
{
    // All channels must be as long as the first, and there must be at least one.
    const size_t n = x[0].size();
    std::vector<float*> pointers(x.size());
    for (size_t pos = 0; pos < n; pos += uBlock) {
        for (size_t c = 0; c < x.size(); ++c)
            pointers[c] = x[c].data() + pos;
        // For 5000 frames in blocks of 4096 the calls get 4096 and then 904 frames. The pointers
        // move on with pos, so the output replaces the input where it stands.
        element.Process(uint32_t(std::min<size_t>(uBlock, n - pos)), pointers.data());
    }
}

// Slot 0 is the default, which also serves the parameters that exist once per band, such as
// kBypass.
uint32_t Index(uint32_t uBand, uint32_t uParam, uint32_t uSlot = 0)
{
    return Distortion::ParamIndex(uBand, uParam, uSlot);
}

// Band 0, slot 0 only, with nothing but the named stages: algorithm "None",
// no waveshaper, no DC filter.
void MakePlainSlot(Distortion& element)
{
    // A new element already has slot 0 on, slot 1 off, algorithm 0 and the post-filter off, so
    // these two switches leave just the gains and the mix.
    element.SetBoolParam(0, Index(0, Distortion::kWaveshaperEnable), false);
    element.SetBoolParam(0, Index(0, Distortion::kFilterDCOffset), false);
}

// A block of 1 makes every frame a block boundary. The odd 333 puts the boundaries where the
// powers of two do not, and usually leaves a short last block.
const uint32_t kBlockSizes[] = {1, 64, 512, 4096, 333};

} // namespace

TEST(DistortionElement, ParameterIndexesAndNames)
{
    DistortionTestHost host;
    Distortion element(&host, kStereo, 48000.0f);
    // One parameter for the whole element, then 40 groups of four, one entry per band: 1 + 40 * 4
    // = 161.
    ASSERT_EQ(element.GetParamCount(), 161u);
    struct Case {
        uint32_t uBand, uParam, uSlot, uIndex;
        const char* pName;
    } cases[] = {
        {0, Distortion::kAlgorithm, 0, 1, "Band 1 Algorithm 1"},
        {3, Distortion::kAlgorithm, 0, 4, "Band 4 Algorithm 1"},
        {0, Distortion::kAlgorithm, 1, 5, "Band 1 Algorithm 2"},
        {1, Distortion::kOverdrive, 0, 10, "Band 2 Overdrive 1"},
        {2, Distortion::kTensionScale, 1, 47, "Band 3 Tension Scale 2"},
        {1, Distortion::kSlotEnable, 1, 78, "Band 2 Slot 2 Enable"},
        {3, Distortion::kPostFilterEnable, 1, 152, "Band 4 Postfilter Enable 2"},
        {0, Distortion::kBypass, 0, 153, "Band 1 Bypass"},
        {3, Distortion::kSoloMute, 0, 160, "Band 4 Solo Mute"},
    };
    // The expected indexes fit 1 + 4 * group + band, with slot 1 one group after slot 0. Band 2,
    // slot 1 of the tension scale is in group 11, so 1 + 44 + 2 = 47.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pName);
        EXPECT_EQ(Distortion::ParamIndex(c.uBand, c.uParam, c.uSlot), c.uIndex);
        // GetParamIndex takes no slot; adding the slot to the parameter number selects the same
        // group.
        EXPECT_EQ(element.GetParamIndex(c.uBand, c.uParam + c.uSlot), c.uIndex);
        EXPECT_EQ(element.GetParamName(c.uIndex), c.pName);
    }
    EXPECT_EQ(element.GetParamName(0), "Oversampling");
}

TEST(DistortionElement, NewElementDefaults)
{
    DistortionTestHost host;
    Distortion element(&host, kStereo, 48000.0f);
    for (uint32_t b = 0; b < Distortion::kNumBands; ++b) {
        for (uint32_t s = 0; s < Distortion::kNumSlots; ++s) {
            SCOPED_TRACE(testing::Message() << "band " << b << " slot " << s);
            // Only the first slot of a band starts switched on. Many tests below count on this and
            // on the other defaults, setting just what they need to differ.
            EXPECT_EQ(element.GetBoolParam(1, Index(b, Distortion::kSlotEnable, s)), s == 0);
            EXPECT_EQ(element.GetEnumParam(1, Index(b, Distortion::kAlgorithm, s)), 0u);
            EXPECT_EQ(element.GetFloatParam(1, Index(b, Distortion::kOverdrive, s)), 2.0f);
            EXPECT_EQ(element.GetFloatParam(1, Index(b, Distortion::kScrall, s)), 0.5f);
            EXPECT_EQ(element.GetFloatParam(1, Index(b, Distortion::kMixPercent, s)), 100.0f);
            EXPECT_TRUE(element.GetBoolParam(1, Index(b, Distortion::kWaveshaperEnable, s)));
            EXPECT_TRUE(element.GetBoolParam(1, Index(b, Distortion::kFilterDCOffset, s)));
            EXPECT_FALSE(element.GetBoolParam(1, Index(b, Distortion::kPostFilterEnable, s)));
            EXPECT_EQ(element.GetFloatParam(1, Index(b, Distortion::kLowCutoff, s)), 400.0f);
            EXPECT_EQ(element.GetFloatParam(1, Index(b, Distortion::kHighCutoff, s)), 5000.0f);
            EXPECT_EQ(element.GetFloatParam(1, Index(b, Distortion::kLowGain, s)), 0.0f);
            EXPECT_EQ(element.GetFloatParam(1, Index(b, Distortion::kHighQ, s)), 1.0f);
            EXPECT_EQ(element.GetFloatParam(1, Index(b, Distortion::kSmoothing, s)), 0.0f);
            EXPECT_FALSE(element.GetBoolParam(1, Index(b, Distortion::kLogMode, s)));
        }
        EXPECT_FALSE(element.GetBoolParam(1, Index(b, Distortion::kBypass)));
    }
    // The oversampling switch belongs to no band, so its constant is used directly as the index.
    EXPECT_FALSE(element.GetBoolParam(1, Distortion::kOversampling));
    EXPECT_TRUE(element.IsEnabled(0));
    EXPECT_TRUE(element.IsEnabled(1));
}

TEST(DistortionElement, OversamplingFactorAndLatency)
{
    struct Case {
        float fRate;
        // Each factor brings the rate to 352.8 or 384 kHz, for example 44100 * 8 and 88200 * 4.
        // The latency is in frames at the host's rate and doubles as the factor halves, so 32
        // frames at 48 kHz last as long as 128 at 192 kHz.
        uint32_t uFactor, uLatency;
    } cases[] = {{44100.0f, 8, 32}, {48000.0f, 8, 32}, {88200.0f, 4, 64}, {96000.0f, 4, 64}, {192000.0f, 2, 128}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fRate);
        DistortionTestHost host(512);
        Distortion element(&host, kStereo, c.fRate);
        EXPECT_EQ(element.GetOversamplingFactor(), c.uFactor);
        EXPECT_EQ(element.GetLatency(0), 0u);
        // The count is taken before the switch, so that reports made during construction do not
        // satisfy the check below.
        const uint32_t uReports = host.m_uLatencyReports;
        element.SetBoolParam(1, Distortion::kOversampling, true);
        EXPECT_EQ(element.GetLatency(0), c.uLatency);
        EXPECT_EQ(element.GetLatency(1), c.uLatency);
        EXPECT_GT(host.m_uLatencyReports, uReports);
        element.SetBoolParam(1, Distortion::kOversampling, false);
        EXPECT_EQ(element.GetLatency(0), 0u);
    }
}

// Whatever the slots do, a bypassed band (or a solo-muted one) is its input
// delayed by exactly the reported latency, sample for sample.
TEST(DistortionElement, BypassedBandIsTheInputDelayedByTheLatency)
{
    for (bool bOversampling : {false, true}) {
        for (uint32_t uParam : {uint32_t(Distortion::kBypass), uint32_t(Distortion::kSoloMute)}) {
            for (uint32_t uBlock : kBlockSizes) {
                SCOPED_TRACE(testing::Message() << "oversampling " << bOversampling << " param " << uParam
                                                << " block " << uBlock);
                DistortionTestHost host;
                Distortion element(&host, kStereo, 48000.0f);
                element.SetCurrentBand(2);
                // Strong drive, an algorithm and a second slot are set so that any trace of the
                // slots in the output would break the exact comparison.
                element.SetEnumParam(0, Index(2, Distortion::kAlgorithm), 13);
                element.SetFloatParam(0, Index(2, Distortion::kOverdrive), 10.0f);
                element.SetBoolParam(0, Index(2, Distortion::kSlotEnable, 1), true);
                element.SetBoolParam(0, Distortion::kOversampling, bOversampling);
                element.SetBoolParam(0, Index(2, uParam), true);
                const uint32_t uLatency = element.GetLatency(0);
                EXPECT_EQ(uLatency, bOversampling ? 32u : 0u);
                // The input is kept apart because Render overwrites the channels it is given.
                const Channels input = Noise(2, 5000, 0.8f);
                Channels x = input;
                Render(element, x, uBlock);
                for (uint32_t c = 0; c < 2; ++c) {
                    for (size_t i = 0; i < x[c].size(); ++i) {
                        // The first uLatency frames come from the empty delay and are zero. The
                        // comparison is exact, so a bypassed band cannot have been through the
                        // resamplers, which would round the samples.
                        const float fExpected = i < uLatency ? 0.0f : input[c][i - uLatency];
                        ASSERT_EQ(x[c][i], fExpected) << "channel " << c << " frame " << i;
                    }
                }
            }
        }
    }
}

TEST(DistortionElement, BandWithBothSlotsOffPassesItsInput)
{
    for (uint32_t uBlock : kBlockSizes) {
        SCOPED_TRACE(uBlock);
        DistortionTestHost host;
        Distortion element(&host, kStereo, 48000.0f);
        // The second slot is off by default, so the band now has no active slot.
        element.SetBoolParam(0, Index(0, Distortion::kSlotEnable), false);
        const Channels input = Noise(2, 6000, 0.5f);
        Channels x = input;
        Render(element, x, uBlock);
        EXPECT_EQ(x, input);

        // Oversampled, it goes through the resamplers and comes out delayed
        // by the latency the element reports.
        element.SetBoolParam(0, Distortion::kOversampling, true);
        // The element has already run without oversampling, so the reset starts the oversampled
        // part from cleared histories.
        element.ForceReset();
        const uint32_t uLatency = element.GetLatency(0);
        // A 1 kHz sine takes the place of the noise because resampling filters pass it nearly
        // unchanged, while noise has content right up to half the sample rate.
        const Channels sine = Sine(2, 6000, 1000.0f, 48000.0f, 0.5f);
        x = sine;
        Render(element, x, uBlock);
        float fError = 0.0f;
        for (uint32_t c = 0; c < 2; ++c)
            for (size_t i = 1000; i < x[c].size(); ++i)
                fError = std::max(fError, std::fabs(x[c][i] - sine[c][i - uLatency]));
        EXPECT_LT(fError, 0.01f);
    }
}

// With every stage of both slots on, a stateful algorithm and a switch of
// algorithm in the middle, the output does not depend on how the host cuts
// the signal into blocks. Not bit for bit: the new algorithm starts at the
// block after the silent point (the slots run before the crossfader), so the
// states it leaves after the hold differ a little, as does the resamplers'
// rounding; a lost state or a misplaced fade is orders of magnitude larger.
TEST(DistortionElement, FullChainIsTheSameAtEveryBlockSize)
{
    const Channels inputA = Noise(2, 6000, 0.6f, 11);
    // The fade out, the hold and the fade in take 3840 + 2400 + 3840 = 10080 frames at 48 kHz, so
    // 12000 frames contain the whole switch and some of the new algorithm alone.
    const Channels inputB = Noise(2, 12000, 0.6f, 12);
    for (bool bOversampling : {false, true}) {
        Channels reference;
        // The first size renders the reference that the other four are compared with.
        for (uint32_t uBlock : {4096u, 1u, 64u, 512u, 333u}) {
            SCOPED_TRACE(testing::Message() << "oversampling " << bOversampling << " block " << uBlock);
            DistortionTestHost host;
            Distortion element(&host, kStereo, 48000.0f);
            for (uint32_t s = 0; s < Distortion::kNumSlots; ++s) {
                element.SetBoolParam(0, Index(0, Distortion::kSlotEnable, s), true);
                element.SetBoolParam(0, Index(0, Distortion::kPostFilterEnable, s), true);
                element.SetFloatParam(0, Index(0, Distortion::kLowGain, s), 9.0f);
                element.SetFloatParam(0, Index(0, Distortion::kHighGain, s), -6.0f);
                element.SetFloatParam(0, Index(0, Distortion::kMixPercent, s), 70.0f);
                element.SetFloatParam(0, Index(0, Distortion::kOverdrive, s), 6.0f);
            }
            element.SetEnumParam(0, Index(0, Distortion::kAlgorithm, 0), 35);
            element.SetEnumParam(0, Index(0, Distortion::kAlgorithm, 1), 9);
            element.SetBoolParam(0, Distortion::kOversampling, bOversampling);
            Channels x = inputA;
            Render(element, x, uBlock);
            // The band is already running, so this starts a crossfade. It falls after frame 6000,
            // where each block size has just finished a short or full block.
            element.SetEnumParam(0, Index(0, Distortion::kAlgorithm, 1), 21);
            Channels y = inputB;
            Render(element, y, uBlock);
            for (uint32_t c = 0; c < 2; ++c)
                x[c].insert(x[c].end(), y[c].begin(), y[c].end());
            // The first pass has nothing to be compared with, so it only stores its output.
            if (reference.empty()) {
                reference = x;
                continue;
            }
            for (uint32_t c = 0; c < 2; ++c)
                for (size_t i = 0; i < x[c].size(); ++i)
                    ASSERT_NEAR(x[c][i], reference[c][i], 1e-3f) << "channel " << c << " frame " << i;
        }
    }
}

// Input gain -30 dB is about 0.0316; a mix of 40 % blends 0.4 of that with
// 0.6 of the slot's input; mix 0 % is the slot's input exactly, whatever
// the slot does to it.
TEST(DistortionElement, GainsAndMix)
{
    struct Case {
        float fInputGainDB, fMixPercent;
        uint32_t uAlgorithm;
        bool bWaveshaper;
        // The factor from input to output. The mix blends with the signal before the input gain,
        // so the third case gives 0.4 * 0.031623 + 0.6, about 0.6126.
        float fExpectedFactor;
    } cases[] = {
        {0.0f, 100.0f, 0, false, 1.0f},
        {-30.0f, 100.0f, 0, false, 0.031623f},
        {-30.0f, 40.0f, 0, false, 0.4f * 0.031623f + 0.6f},
        {20.0f, 0.0f, 13, true, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fInputGainDB << " dB, mix " << c.fMixPercent);
        DistortionTestHost host;
        Distortion element(&host, kStereo, 48000.0f);
        MakePlainSlot(element);
        // This must follow MakePlainSlot, which has just switched the waveshaper off. The DC
        // filter stays off, or it would alter the noise in the case that shapes.
        element.SetBoolParam(0, Index(0, Distortion::kWaveshaperEnable), c.bWaveshaper);
        element.SetEnumParam(0, Index(0, Distortion::kAlgorithm), c.uAlgorithm);
        // The drive has no effect on algorithm 0. In the last case it makes sure that the mix of 0
        // % hides a strongly altered signal.
        element.SetFloatParam(0, Index(0, Distortion::kOverdrive), 10.0f);
        element.SetFloatParam(0, Index(0, Distortion::kInputGain), c.fInputGainDB);
        element.SetFloatParam(0, Index(0, Distortion::kMixPercent), c.fMixPercent);
        const Channels input = Noise(2, 3000, 0.5f);
        Channels x = input;
        Render(element, x, 256);
        for (uint32_t ch = 0; ch < 2; ++ch)
            for (size_t i = 0; i < x[ch].size(); ++i)
                ASSERT_NEAR(x[ch][i], input[ch][i] * c.fExpectedFactor, 1e-5f) << "frame " << i;
    }
}

TEST(DistortionElement, DCFilterRunsOnlyWithTheWaveshaper)
{
    struct Case {
        // In the third case the DC filter is switched on but the waveshaper is off, and the offset
        // must stay: the filter's own switch is not enough.
        bool bWaveshaper, bDCFilter, bRemovesDC;
    } cases[] = {{true, true, true}, {true, false, false}, {false, true, false}, {false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "waveshaper " << c.bWaveshaper << " DC filter " << c.bDCFilter);
        DistortionTestHost host;
        Distortion element(&host, kStereo, 48000.0f);
        element.SetBoolParam(0, Index(0, Distortion::kWaveshaperEnable), c.bWaveshaper);
        element.SetBoolParam(0, Index(0, Distortion::kFilterDCOffset), c.bDCFilter);
        // One second of a constant level gives the filter time to settle, so the last sample tells
        // whether the offset is gone.
        Channels x(2, std::vector<float>(48000, 0.25f));
        Render(element, x, 512);
        const float fLast = x[0].back();
        if (c.bRemovesDC)
            EXPECT_LT(std::fabs(fLast), 1e-3f);
        else
            EXPECT_GT(std::fabs(fLast), 0.1f);
    }
}

// Turning the post-filter off clears its shelves, so turning it on again
// starts from silence; without the off and on the shelves ring on.
TEST(DistortionElement, PostFilterOffClearsTheShelves)
{
    for (bool bToggle : {false, true}) {
        SCOPED_TRACE(bToggle);
        DistortionTestHost host;
        Distortion element(&host, kStereo, 48000.0f);
        // With the other stages off, what rings on after the impulse comes from the shelves.
        MakePlainSlot(element);
        element.SetBoolParam(0, Index(0, Distortion::kPostFilterEnable), true);
        element.SetFloatParam(0, Index(0, Distortion::kLowGain), 15.0f);
        element.SetFloatParam(0, Index(0, Distortion::kLowCutoff), 100.0f);
        element.ForceReset();
        Channels x(2, std::vector<float>(4096, 0.0f));
        // The impulse lies 96 frames before the end, so a shelf at 100 Hz is still ringing when
        // the silent block begins.
        x[0][4000] = x[1][4000] = 1.0f;
        Render(element, x, 512);
        if (bToggle) {
            // No block is rendered between the two calls, so the clearing cannot depend on a block
            // having been processed while the filter was off.
            element.SetBoolParam(0, Index(0, Distortion::kPostFilterEnable), false);
            element.SetBoolParam(0, Index(0, Distortion::kPostFilterEnable), true);
        }
        Channels silence(2, std::vector<float>(64, 0.0f));
        Render(element, silence, 64);
        // Finds the sample of largest magnitude but returns it with its sign, hence the fabs in
        // the check for a ringing filter.
        const float fPeak = *std::max_element(silence[0].begin(), silence[0].end(),
                                              [](float a, float b) { return std::fabs(a) < std::fabs(b); });
        if (bToggle)
            EXPECT_EQ(fPeak, 0.0f);
        else
            EXPECT_GT(std::fabs(fPeak), 1e-4f);
    }
}

// The bank's output for a constant input through one memoryless algorithm
// at the default drive and Scrall.
float Shaped(uint32_t uAlgorithm, float fInput)
{
    // A new bank for each call, so that nothing is carried over from an earlier sample. Band 0,
    // slot 0 gets the algorithm, and a single frame is processed in place.
    DSP::ScrallShared::Distortion::Distortion bank(48000.0f);
    bank.SetAlgorithm(0, uAlgorithm, 0);
    float x = fInput;
    bank.Process(0, 0, 1, &x);
    return x;
}

// A change before the first block takes effect at once, without silence; a
// change while the band runs fades out over 80 ms, holds 50 ms of silence
// and fades in over 80 ms with the new algorithm.
TEST(DistortionElement, AlgorithmChangeCrossfadesTheBand)
{
    const float fShaped = Shaped(13, 0.5f);
    // If the algorithm left 0.5 as it is, the checks below could not tell the old algorithm from
    // the new one.
    ASSERT_GT(std::fabs(fShaped - 0.5f), 0.01f);
    {
        // First case: the algorithm is set before any block, so the very first frame must already
        // be shaped.
        DistortionTestHost host;
        Distortion element(&host, kStereo, 48000.0f);
        MakePlainSlot(element);
        element.SetEnumParam(0, Index(0, Distortion::kAlgorithm), 13);
        Channels x(2, std::vector<float>(64, 0.5f));
        Render(element, x, 64);
        EXPECT_FLOAT_EQ(x[0][0], fShaped);
    }

    DistortionTestHost host;
    Distortion element(&host, kStereo, 48000.0f);
    MakePlainSlot(element);
    Channels x(2, std::vector<float>(64, 0.5f));
    // This block sets the band running, and that makes the next change a crossfade instead of an
    // immediate switch.
    Render(element, x, 64);
    element.SetEnumParam(0, Index(0, Distortion::kAlgorithm), 13);
    // At 48 kHz, 80 ms are 3840 frames and 50 ms are 2400.
    const size_t uFade = 3840, uHold = 2400;
    Channels y(2, std::vector<float>(2 * uFade + uHold + 2000, 0.5f));
    Render(element, y, 64);
    EXPECT_NEAR(y[0][0], 0.5f, 1e-3f);
    // Halfway through the fade out the gain is one half: 0.5 * 0.5 = 0.25, still with the old
    // algorithm, which passes its input.
    EXPECT_NEAR(y[0][uFade / 2], 0.25f, 1e-3f);
    // Ten frames at either end are left out, so the check does not depend on the exact frame where
    // a fade ends or begins.
    for (size_t i = uFade + 10; i < uFade + uHold - 10; ++i)
        ASSERT_EQ(y[0][i], 0.0f) << i;
    // Frame 3840 + 2400 + 1920 = 8160 is the middle of the fade in, where the new algorithm's
    // output is at half level.
    EXPECT_NEAR(y[0][uFade + uHold + uFade / 2], 0.5f * fShaped, 1e-3f);
    EXPECT_FLOAT_EQ(y[0].back(), fShaped);
    EXPECT_FLOAT_EQ(y[1].back(), fShaped);
}

// After a reset the chosen algorithms run, and the histories hold zeros.
TEST(DistortionElement, ResetAppliesAlgorithmsAndClearsHistories)
{
    DistortionTestHost host;
    Distortion element(&host, kStereo, 48000.0f);
    MakePlainSlot(element);
    element.SetBoolParam(0, Distortion::kOversampling, true);
    // With the band bypassed, the output is the plain delay of 32 frames, so whatever the history
    // holds can be read directly from the first frames.
    element.SetBoolParam(0, Index(0, Distortion::kBypass), true);
    Channels x = Noise(2, 2048, 0.5f);
    Render(element, x, 256);
    // The band has been running, so without the reset that follows this change would go through a
    // crossfade.
    element.SetEnumParam(0, Index(0, Distortion::kAlgorithm), 2);
    element.ForceReset();

    Channels y(2, std::vector<float>(64, 0.5f));
    Render(element, y, 64);
    // The noise rendered before would appear here if the reset had left it in the delay.
    for (uint32_t i = 0; i < 32; ++i)
        EXPECT_EQ(y[0][i], 0.0f) << i;
    EXPECT_EQ(y[0][32], 0.5f);

    // No fade: the new algorithm is already the one running.
    element.SetBoolParam(0, Index(0, Distortion::kBypass), false);
    Channels z(2, std::vector<float>(4096, 0.5f));
    Render(element, z, 512);
    // A crossfade begun by the change would still be in its fade out of 3840 frames at this point,
    // far from the full shaped level. The oversampled path has long settled on the constant input.
    EXPECT_NEAR(z[0][3000], Shaped(2, 0.5f), 1e-3f);
}

// Every pair of algorithms in the two slots of a band, at full drive and
// Scrall with loud input, gives finite output.
TEST(DistortionElement, EveryAlgorithmPairAtFullDriveStaysFinite)
{
    DistortionTestHost host(256);
    Distortion element(&host, kStereo, 44100.0f);
    // Without a presets file this is 53, so the base rate runs 53 * 53 = 2809 pairs.
    const uint32_t uCount = element.GetAlgorithmCount();
    for (uint32_t s = 0; s < 2; ++s) {
        element.SetBoolParam(0, Index(0, Distortion::kSlotEnable, s), true);
        element.SetFloatParam(0, Index(0, Distortion::kOverdrive, s), 10.0f);
        element.SetFloatParam(0, Index(0, Distortion::kScrall, s), 1.0f);
        element.SetFloatParam(0, Index(0, Distortion::kInputGain, s), 20.0f);
        element.SetFloatParam(0, Index(0, Distortion::kOutputGain, s), 10.0f);
        element.SetBoolParam(0, Index(0, Distortion::kPostFilterEnable, s), true);
        element.SetFloatParam(0, Index(0, Distortion::kLowGain, s), 30.0f);
    }
    // An amplitude of 4 with an input gain of 20 dB, a factor of 10, brings peaks near 40 into the
    // first slot.
    const Channels input = Noise(2, 256, 4.0f);
    for (bool bOversampling : {false, true}) {
        element.SetBoolParam(0, Distortion::kOversampling, bOversampling);
        for (uint32_t a = 0; a < uCount; ++a) {
            for (uint32_t b = 0; b < uCount; ++b) {
                // With oversampling on, only the pairs of equal algorithms run, one for each
                // algorithm.
                if (bOversampling && a != b)
                    continue;
                element.SetEnumParam(0, Index(0, Distortion::kAlgorithm, 0), a);
                element.SetEnumParam(0, Index(0, Distortion::kAlgorithm, 1), b);
                // The reset puts both algorithms in force without a crossfade and clears what the
                // previous pair left behind, so each pair is judged by itself.
                element.ForceReset();
                Channels x = input;
                Render(element, x, 256);
                for (const auto& channel : x)
                    for (float f : channel)
                        ASSERT_TRUE(std::isfinite(f)) << "algorithms " << a << ", " << b;
            }
        }
    }
}

TEST(DistortionElement, SoloMuteIsNotSavedBypassIs)
{
    DistortionTestHost host;
    Distortion element(&host, kStereo, 48000.0f);
    element.SetBoolParam(1, Index(1, Distortion::kBypass), true);
    element.SetBoolParam(1, Index(1, Distortion::kSoloMute), true);
    element.SetFloatParam(1, Index(1, Distortion::kOverdrive, 1), 7.5f);
    // The buffer must have the size the element reports, so it is sized after the parameters are
    // set.
    std::vector<uint8_t> state(DSP::GetElementStateSize(element));
    ASSERT_TRUE(DSP::SaveElementState(element, state.data(), uint32_t(state.size())));

    Distortion other(&host, kStereo, 48000.0f);
    ASSERT_TRUE(DSP::LoadElementState(other, state.data(), uint32_t(state.size())));
    EXPECT_TRUE(other.GetBoolParam(1, Index(1, Distortion::kBypass)));
    // It was on when the state was saved and comes back as off, while the bypass and the drive of
    // the second slot return as they were.
    EXPECT_FALSE(other.GetBoolParam(1, Index(1, Distortion::kSoloMute)));
    EXPECT_EQ(other.GetFloatParam(1, Index(1, Distortion::kOverdrive, 1)), 7.5f);
}

TEST(DistortionElement, AlgorithmQueriesWithoutPresetsFile)
{
    DistortionTestHost host;
    Distortion element(&host, kStereo, 48000.0f);
    // The default preset bank holds "None" alone.
    ASSERT_EQ(element.GetAlgorithmCount(), 53u);
    EXPECT_EQ(element.GetAlgorithmName(0), DSP::ScrallShared::Distortion::kAlgorithms[0].m_pName);
    EXPECT_EQ(element.GetAlgorithmName(51), DSP::ScrallShared::Distortion::kAlgorithms[51].m_pName);
    EXPECT_EQ(element.GetAlgorithmDescription(51), DSP::ScrallShared::Distortion::kAlgorithms[51].m_pDescription);
    EXPECT_EQ(element.GetAlgorithmName(52), "None");
    EXPECT_EQ(element.GetAlgorithmDescription(52), "");
    // An index past the end gives empty texts, not an error.
    EXPECT_TRUE(element.GetAlgorithmName(53).IsEmpty());
    EXPECT_TRUE(element.GetAlgorithmCategory(53).IsEmpty());
    const struct {
        uint32_t uIndex;
        // The last two entries are a preset and an index far out of range; both must answer false.
        bool bUses;
    } flags[] = {{6, true}, {12, true}, {13, false}, {35, true}, {36, false}, {52, false}, {1000, false}};
    for (const auto& f : flags)
        EXPECT_EQ(element.UsesScrallAmount(f.uIndex), f.bUses) << f.uIndex;

    // The parameter's own value names are the legacy ones, then the presets.
    Controller::EnumParam* pAlgorithm = element.GetEnumController(String("Band 1 Algorithm 1"));
    ASSERT_NE(pAlgorithm, nullptr);
    // The largest value of the parameter is the algorithm count less one.
    EXPECT_EQ(pAlgorithm->GetRange().m_max, 52u);
    EXPECT_EQ(pAlgorithm->GetValueName(12), "Wrecktifier");
    EXPECT_EQ(pAlgorithm->GetValueName(52), "None");
}

TEST(DistortionElement, AlgorithmQueriesWithTheShippedPresets)
{
    const char* pData = std::getenv("SCRALL_TEST_DATA");
    // The test needs this environment variable to find the resource folder, and stops here if it
    // is not set.
    ASSERT_NE(pData, nullptr);
    Util::ResourceManager& resources = Util::ResourceManager::GetInstance();
    // The resource manager is shared by the whole process, so its setting is saved here and put
    // back as soon as the element is built.
    const Util::ResourceManager::OverrideSettings saved = resources.GetOverride();
    Util::ResourceManager::OverrideSettings shipped;
    shipped.m_folder = FolderPath(String((std::string(pData) + "/../../resources/").c_str()));
    shipped.m_bEnabled = true;
    resources.SetOverride(shipped);
    DistortionTestHost host;
    std::unique_ptr<Distortion> pElement;
    try {
        // The element reads the presets during construction: the override is gone before the
        // checks below, and they still see the shipped ones.
        pElement = std::make_unique<Distortion>(&host, kStereo, 48000.0f);
    } catch (...) {
        // A constructor that throws must not leave the override in place for the tests that run
        // later.
        resources.SetOverride(saved);
        throw;
    }
    resources.SetOverride(saved);

    // 52 built-in algorithms and six presets, so the last valid index is 57.
    ASSERT_EQ(pElement->GetAlgorithmCount(), 58u);
    EXPECT_EQ(pElement->GetAlgorithmName(52), "Soft Knee");
    EXPECT_EQ(pElement->GetAlgorithmDescription(52), "");
    EXPECT_FALSE(pElement->GetAlgorithmCategory(52).IsEmpty());
    EXPECT_TRUE(pElement->GetAlgorithmName(58).IsEmpty());
    Controller::EnumParam* pAlgorithm = pElement->GetEnumController(String("Band 4 Algorithm 2"));
    ASSERT_NE(pAlgorithm, nullptr);
    EXPECT_EQ(pAlgorithm->GetRange().m_max, 57u);
    EXPECT_EQ(pAlgorithm->GetValueName(53), "Fold Back");

    // A preset algorithm runs in the slot, one preset bank for both
    // channels, at the amount the slot's drive gives (drive / 10).
    std::ifstream in(std::string(pData) + "/../../resources/DSP/WaveshaperPresets.xml", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The reference bank parses the same presets as the element, handed over as a pointer and a
    // length.
    DSP::ScrallShared::Distortion::WaveshaperPresetBank reference(text.data(), text.size());
    // Preset 1 is algorithm 52 + 1 = 53, the one chosen for the slot below.
    reference.SelectAlgorithm(1);
    MakePlainSlot(*pElement);
    pElement->SetEnumParam(0, Index(0, Distortion::kAlgorithm), 53);
    pElement->ForceReset();
    for (float fDrive : {2.0f, 7.0f}) {
        SCOPED_TRACE(fDrive);
        pElement->SetFloatParam(0, Index(0, Distortion::kOverdrive), fDrive);
        // A drive of 2 becomes an amount of 0.2 and a drive of 7 becomes 0.7.
        reference.SetAmount(fDrive / 10.0f);
        Channels x = Sine(2, 2048, 500.0f, 48000.0f, 0.9f);
        Channels expected = x;
        for (auto& channel : expected)
            reference.Process(uint32_t(channel.size()), channel.data());
        Render(*pElement, x, 512);
        // Equal bit for bit, also in the pass after the drive has gone from 2 to 7, so the new
        // amount holds from the first frame on.
        EXPECT_EQ(x, expected);
        // Rules out that the element and the reference agree merely because both leave the sine as
        // it is.
        EXPECT_NE(x, Sine(2, 2048, 500.0f, 48000.0f, 0.9f));
    }
}

// Drive and Scrall reach the banks of the band and slot they name, at the
// base rate and the oversampled one alike.
TEST(DistortionElement, DriveReachesTheBandsAndSlotsBanks)
{
    DistortionTestHost host;
    Distortion element(&host, kStereo, 48000.0f);
    for (uint32_t b = 0; b < Distortion::kNumBands; ++b) {
        element.SetBoolParam(0, Index(b, Distortion::kWaveshaperEnable, 1), false);
        element.SetBoolParam(0, Index(b, Distortion::kWaveshaperEnable), false);
        element.SetBoolParam(0, Index(b, Distortion::kFilterDCOffset), false);
    }
    // Only the second slot of band 1 runs, so a drive or Scrall sent to the first slot would not
    // be heard.
    element.SetBoolParam(0, Index(1, Distortion::kSlotEnable, 0), false);
    element.SetBoolParam(0, Index(1, Distortion::kSlotEnable, 1), true);
    element.SetEnumParam(0, Index(1, Distortion::kAlgorithm, 1), 18);
    element.SetFloatParam(0, Index(1, Distortion::kOverdrive, 1), 5.0f);
    element.SetFloatParam(0, Index(1, Distortion::kScrall, 1), 0.9f);
    // A different drive on the same slot of band 0; if the bands were confused, the output would
    // not match the reference.
    element.SetFloatParam(0, Index(0, Distortion::kOverdrive, 1), 9.0f);
    DSP::ScrallShared::Distortion::Distortion reference(48000.0f);
    reference.SetAlgorithm(1, 18, 1);
    // The arguments are band, parameter, slot and value; parameter 1 is the drive and 2 is the
    // Scrall.
    reference.SetParam(1, 1, 1, 5.0f);
    reference.SetParam(1, 2, 1, 0.9f);

    element.SetCurrentBand(1);
    Channels x = Sine(2, 1024, 300.0f, 48000.0f, 0.7f);
    Channels expected = x;
    // One reference bank serves both channels in turn, band 1 and slot 1 as in the element.
    for (auto& channel : expected)
        reference.Process(1, 1, uint32_t(channel.size()), channel.data());
    Render(element, x, 256);
    for (uint32_t c = 0; c < 2; ++c)
        for (size_t i = 0; i < x[c].size(); ++i)
            ASSERT_FLOAT_EQ(x[c][i], expected[c][i]) << c << ", " << i;

    // Oversampled: a DC level settles on the same curve.
    element.SetBoolParam(0, Distortion::kOversampling, true);
    element.ForceReset();
    // Resampling changes a moving signal slightly, but a constant one passes once the filters have
    // settled, so the last frame can be compared with the curve.
    Channels dc(2, std::vector<float>(4096, 0.3f));
    Render(element, dc, 512);
    // Holds the input level first; Process then replaces it with the shaped level.
    float fShaped = 0.3f;
    reference.Process(1, 1, 1, &fShaped);
    EXPECT_NEAR(dc[0].back(), fShaped, 1e-3f);
}

// The curve is the algorithm alone, as a bank without stateful algorithms
// gives it, at the slot's UI-side drive and Scrall.
TEST(DistortionElement, TransferCurve)
{
    DistortionTestHost host;
    Distortion element(&host, kStereo, 48000.0f);
    // 101 points from -1 to 1 in steps of 0.02.
    std::vector<float> ramp(101);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = -1.0f + 0.02f * float(i);

    std::vector<float> x = ramp;
    // Algorithm 0 leaves the ramp as it is, although the waveshaper is on by default: the other
    // stages do not enter the curve.
    EXPECT_EQ(element.ComputeTransferCurve(0, 0, x), ramp);
    std::vector<float> empty;
    EXPECT_TRUE(element.ComputeTransferCurve(0, 0, empty).empty());

    for (uint32_t uAlgorithm : {5u, 13u, 29u}) {
        SCOPED_TRACE(uAlgorithm);
        // Side 1 is the UI's. The second slot is off by default, and the curve is computed
        // regardless.
        element.SetEnumParam(1, Index(2, Distortion::kAlgorithm, 1), uAlgorithm);
        element.SetFloatParam(1, Index(2, Distortion::kOverdrive, 1), 6.0f);
        element.SetFloatParam(1, Index(2, Distortion::kScrall, 1), 0.8f);
        DSP::ScrallShared::Distortion::Distortion reference(48000.0f);
        // The curve belongs to an algorithm without memory, so the reference must be set the same
        // way before it is compared.
        reference.EnableStatefulAlgorithms(false);
        reference.SetAlgorithm(2, uAlgorithm, 1);
        reference.SetParam(2, 1, 1, 6.0f);
        reference.SetParam(2, 2, 1, 0.8f);
        std::vector<float> expected = ramp;
        reference.Process(2, 1, uint32_t(expected.size()), expected.data());
        // The call below writes the curve into this vector as well as returning it, so the ramp
        // has to be restored for each algorithm.
        x = ramp;
        const std::vector<float> result = element.ComputeTransferCurve(2, 1, x);
        EXPECT_EQ(result, expected);
        EXPECT_EQ(x, expected);
        EXPECT_NE(result, ramp);
    }
}

// A monitor of a row per band, 100 columns wide, as the distortion panel
// has it; it records while the host's editor is open.
struct BandMonitor {
    // The command is obtained from the monitor, so the monitor has to be declared before it. The
    // members are initialised in that order and destroyed in the reverse one.
    explicit BandMonitor(DistortionTestHost& host) : monitor(&host, 4, 2, 100, 48000, 1.0f, 0, 0), command(monitor.GetCommand())
    {
        monitor.SetSingleRow(false);
        monitor.RequestWidth(100);
    }

    DSP::ScrollingWaveformMonitor::ScrollingWaveformMonitor monitor;
    std::unique_ptr<DSP::ScrollingWaveformMonitor::MeterCommand> command;
};

TEST(DistortionElement, ScrollingWaveformMonitorSeesBandInputAndOutput)
{
    DistortionTestHost host;
    host.m_bEditorOpen = true;
    Distortion element(&host, kStereo, 48000.0f);
    BandMonitor bandMonitor(host);
    auto& monitor = bandMonitor.monitor;
    element.SetScrollingWaveformMonitor(&monitor);
    MakePlainSlot(element);
    // -20 dB is a factor of 0.1, so an input of 0.5 leaves the band at 0.05. The different levels
    // tell the two recordings apart.
    element.SetFloatParam(0, Index(1, Distortion::kOutputGain), -20.0f);
    // MakePlainSlot covers band 0 alone, so the same two switches are set here for band 1.
    element.SetBoolParam(0, Index(1, Distortion::kWaveshaperEnable), false);
    element.SetBoolParam(0, Index(1, Distortion::kFilterDCOffset), false);
    element.SetCurrentBand(1);
    Channels x(2, std::vector<float>(48000, 0.5f));
    Render(element, x, 512);
    EXPECT_TRUE(monitor.HasNewData());

    std::vector<unsigned int> in(2), out(2);
    // Four statistics of two channels each; the checks use number 1 for the peak of the input and
    // number 3 for the peak of the output.
    DSP::ScrollingWaveformMonitor::Statistics stats(4, std::vector<std::vector<float>>(2));
    monitor.CopyRow(1, in, out, stats);
    ASSERT_EQ(stats.size(), 4u);
    const float fInputMax = *std::max_element(stats[1][0].begin(), stats[1][0].end());
    const float fOutputMax = *std::max_element(stats[3][0].begin(), stats[3][0].end());
    EXPECT_NEAR(fInputMax, 0.5f, 1e-4f);
    EXPECT_NEAR(fOutputMax, 0.05f, 1e-4f);
    // Row 0 belongs to band 0, which was not processed, so its peak stays at zero.
    monitor.CopyRow(0, in, out, stats);
    EXPECT_EQ(*std::max_element(stats[1][0].begin(), stats[1][0].end()), 0.0f);
    // The monitor is declared after the element and so is destroyed before it. Detaching it first
    // keeps the element from holding a pointer to a monitor that is gone.
    element.SetScrollingWaveformMonitor(nullptr);
}

// Four oversampled bands, each with its own algorithm and drive.
void SetUpBands(Distortion& element)
{
    element.SetBoolParam(0, Distortion::kOversampling, true);
    // A different algorithm and a drive from 3 to 6 give each band its own output, so a swapped or
    // missing band changes the sum.
    const uint32_t kAlgorithms[Distortion::kNumBands] = {1, 9, 13, 35};
    for (uint32_t b = 0; b < Distortion::kNumBands; ++b) {
        element.SetEnumParam(0, Index(b, Distortion::kAlgorithm), kAlgorithms[b]);
        element.SetFloatParam(0, Index(b, Distortion::kOverdrive), 3.0f + float(b));
    }
}

// The first uBands bands of inputs processed block by block and added up,
// as the transform adds them: with bSum through the band sum, the bands that
// stay out of it added to its output; without, each band decimated apart.
// Before each block, beforeBlock(frame) may change parameters; pInSum gets
// each block's bands in the sum, as a mask.
Channels RenderBandSum(Distortion& element, const std::vector<Channels>& inputs, uint32_t uBands, uint32_t uBlock,
                       bool bSum, const std::function<void(size_t)>& beforeBlock = nullptr,
                       std::vector<uint32_t>* pInSum = nullptr)
{
    const size_t n = inputs[0][0].size();
    Channels sum(2, std::vector<float>(n, 0.0f));
    // A working copy, because Process writes over its input and the callers use the same inputs
    // for several renders.
    std::vector<Channels> bands = inputs;
    for (size_t pos = 0; pos < n; pos += uBlock) {
        const uint32_t uFrames = uint32_t(std::min<size_t>(uBlock, n - pos));
        // Changes are made before the sum is opened, so that the whole block runs with one set of
        // parameters. An empty function is skipped.
        if (beforeBlock)
            beforeBlock(pos);
        float* out[2] = {sum[0].data() + pos, sum[1].data() + pos};
        // The order within a block is fixed: open the sum, process every band with its flag set,
        // then take the sum.
        if (bSum)
            element.OpenBandSum(uFrames);
        for (uint32_t b = 0; b < uBands; ++b) {
            float* band[2] = {bands[b][0].data() + pos, bands[b][1].data() + pos};
            element.SetCurrentBand(b, bSum);
            element.Process(uFrames, band);
        }
        // If no sum was opened or none is available, every band is added by the loop below.
        const bool bTaken = bSum && element.TakeBandSum(uFrames, out);
        uint32_t uMask = 0;
        for (uint32_t b = 0; b < uBands; ++b) {
            // The share of this band is already in out, and adding its buffer too would count it
            // twice.
            if (bTaken && element.IsBandInSum(b)) {
                // Bit b stands for band b, so bands 0 and 2 in the sum give 0x5.
                uMask |= 1u << b;
                continue;
            }
            for (uint32_t c = 0; c < 2; ++c)
                for (uint32_t i = 0; i < uFrames; ++i)
                    out[c][i] += bands[b][c][pos + i];
        }
        if (pInSum)
            pInSum->push_back(uMask);
    }
    return sum;
}

// The largest absolute difference over all channels and frames; b must have at least the channels
// and frames of a.
float LargestDifference(const Channels& a, const Channels& b)
{
    float fLargest = 0.0f;
    for (size_t c = 0; c < a.size(); ++c)
        for (size_t i = 0; i < a[c].size(); ++i)
            fLargest = std::max(fLargest, std::fabs(a[c][i] - b[c][i]));
    return fLargest;
}

// The band's slot only gains: no algorithm, the waveshaper off or (bShaper)
// on its identity curve, and so followed by its DC blocker.
void MakeLinearBand(Distortion& element, uint32_t uBand, float fInputDB, float fOutputDB, uint32_t uSlot = 0,
                    bool bShaper = false)
{
    // The slot's own switch is left alone, so a caller using slot 1 has to turn it on itself. The
    // DC filter switch is not touched either: it is on by default and takes effect when bShaper is
    // true.
    element.SetEnumParam(0, Index(uBand, Distortion::kAlgorithm, uSlot), 0);
    element.SetBoolParam(0, Index(uBand, Distortion::kWaveshaperEnable, uSlot), bShaper);
    element.SetFloatParam(0, Index(uBand, Distortion::kInputGain, uSlot), fInputDB);
    element.SetFloatParam(0, Index(uBand, Distortion::kOutputGain, uSlot), fOutputDB);
}

// Noise with an offset, so that the DC blockers have something to remove.
std::vector<Channels> BandInputs(size_t n)
{
    std::vector<Channels> inputs;
    for (uint32_t b = 0; b < Distortion::kNumBands; ++b) {
        // The amplitudes rise from 0.3 to 0.6 and the seeds run from 20 to 23, so no two bands
        // carry the same noise.
        inputs.push_back(Noise(2, n, 0.3f + 0.1f * float(b), 20 + b));
        for (auto& channel : inputs.back())
            for (float& f : channel)
                f += 0.2f;
    }
    return inputs;
}

// The bands decimated once, as a sum, give what decimating each band and
// adding the results gives, to float rounding, at every block size and band
// count: with the bands' DC blockers left to the sum's, with a band that
// cannot leave its blocker (a post-filter after it) decimated apart, with
// a first band that has no blocker at its end, so that the rest keep
// theirs, and with bands of gains only, interpolated once as a sum, alone or
// beside shaped bands. Without oversampling there is no sum.
TEST(DistortionElement, BandSumIsTheSumOfTheBandsDecimatedApart)
{
    struct Case {
        const char* m_pName;
        std::function<void(Distortion&)> m_fnSet;
        // A bit mask with bit b for band b, so 0x2 means that band 1 stays out of the sum.
        uint32_t m_uApart; // bands decimated apart, of four
    };
    const Case cases[] = {
        {"blockers at the ends", [](Distortion&) {}, 0},
        {"band 1 post-filtered",
         [](Distortion& e) {
             // The shelf comes after the band's DC blocker, so that blocker cannot be moved behind
             // the sum, and band 1 has to be decimated on its own.
             e.SetBoolParam(0, Index(1, Distortion::kPostFilterEnable), true);
             e.SetFloatParam(0, Index(1, Distortion::kLowGain), 6.0f);
         },
         0x2},
        {"band 0 mixed, band 2 without blocker",
         [](Distortion& e) {
             e.SetFloatParam(0, Index(0, Distortion::kMixPercent), 60.0f);
             e.SetBoolParam(0, Index(2, Distortion::kFilterDCOffset), false);
         },
         0},
        {"second slots on",
         [](Distortion& e) {
             for (uint32_t b = 0; b < Distortion::kNumBands; ++b) {
                 e.SetBoolParam(0, Index(b, Distortion::kSlotEnable, 1), true);
                 e.SetEnumParam(0, Index(b, Distortion::kAlgorithm, 1), 2 + b);
             }
         },
         0},
        {"gains only",
         [](Distortion& e) {
             for (uint32_t b = 0; b < Distortion::kNumBands; ++b)
                 MakeLinearBand(e, b, 2.0f * float(b), -3.0f);
             e.SetFloatParam(0, Index(1, Distortion::kMixPercent), 60.0f);
             // MakeLinearBand sets up the second slot but does not switch it on, so this line
             // does. Band 3 then has gains in both slots, which still makes it a band of gains
             // only.
             e.SetBoolParam(0, Index(3, Distortion::kSlotEnable, 1), true);
             MakeLinearBand(e, 3, -4.0f, 1.5f, 1);
         },
         0},
        {"gains only, blockers left to the sum",
         [](Distortion& e) {
             for (uint32_t b = 0; b < Distortion::kNumBands; ++b)
                 MakeLinearBand(e, b, 1.5f * float(b), -2.0f, 0, true);
         },
         0},
        {"gains only and shaped bands, blockers left to the sum",
         [](Distortion& e) {
             // Bands 0 and 2 keep the algorithms from SetUpBands, so the sum holds both kinds of
             // band.
             MakeLinearBand(e, 1, 3.0f, -1.0f, 0, true);
             MakeLinearBand(e, 3, -6.0f, 0.0f, 0, true);
         },
         0},
        {"gains only beside shaped bands",
         [](Distortion& e) {
             MakeLinearBand(e, 0, 3.0f, -1.0f);
             MakeLinearBand(e, 2, -6.0f, 0.0f);
         },
         0},
    };
    const std::vector<Channels> inputs = BandInputs(9000);
    for (const Case& testCase : cases) {
        // Each count from one to four bands runs at every block size, so sums that leave out the
        // later bands are covered as well.
        for (uint32_t uBands = 1; uBands <= Distortion::kNumBands; ++uBands) {
            for (uint32_t uBlock : kBlockSizes) {
                SCOPED_TRACE(testing::Message() << testCase.m_pName << ", bands " << uBands << ", block " << uBlock);
                // Each element has a host of its own, so the two renders share nothing but the
                // inputs.
                DistortionTestHost hostApart, hostSum;
                Distortion apart(&hostApart, kStereo, 48000.0f), summed(&hostSum, kStereo, 48000.0f);
                for (Distortion* p : {&apart, &summed}) {
                    // The common setup comes first, because the case then overrides parts of it.
                    SetUpBands(*p);
                    testCase.m_fnSet(*p);
                }
                const Channels expected = RenderBandSum(apart, inputs, uBands, uBlock, false);
                std::vector<uint32_t> inSum;
                const Channels actual = RenderBandSum(summed, inputs, uBands, uBlock, true, nullptr, &inSum);
                const uint32_t uAll = (1u << uBands) - 1;
                // With two bands uAll is 0x3; in the post-filter case 0x3 & ~0x2 leaves 0x1, band
                // 0 alone. The last block is the one checked.
                EXPECT_EQ(inSum.back(), uAll & ~testCase.m_uApart);
                EXPECT_LT(LargestDifference(actual, expected), 1e-5f);
            }
        }
    }
    DistortionTestHost host;
    Distortion element(&host, kStereo, 48000.0f);
    // The calls are allowed without oversampling: the band is processed as usual, is not in the
    // sum, and there is nothing to take.
    element.OpenBandSum(64);
    Channels x = Noise(2, 64, 0.5f);
    float* channels[2] = {x[0].data(), x[1].data()};
    element.SetCurrentBand(0, true);
    element.Process(64, channels);
    EXPECT_FALSE(element.IsBandInSum(0));
    EXPECT_FALSE(element.TakeBandSum(64, channels));
}

// A band that is bypassed, solo-muted or crossfading, or any band while the
// editor shows the waveform monitor, stays out of the sum and is processed
// on its own; in and out of the sum, the output is the one the bands
// decimated apart give. A band of gains only that gets a shape or new gains
// stays in the sum, interpolated apart or with the others.
TEST(DistortionElement, BandsLeaveTheSumWhileTheyAreNeededApart)
{
    using Set = std::function<void(Distortion&, DistortionTestHost&, bool)>;
    struct Case {
        const char* m_pName;
        Set m_fnSet;
        uint32_t m_uApart; // the bands out of the sum while the change is on
        // Runs once before rendering, and does nothing unless a case replaces it.
        std::function<void(Distortion&)> m_fnStart = [](Distortion&) {};
    };
    // Band 2 becomes a band of gains only, with its waveshaper on the identity curve and its DC
    // blocker running.
    const auto linearBand2 = [](Distortion& e) { MakeLinearBand(e, 2, 4.0f, -2.0f, 0, true); };
    const Case cases[] = {
        {"bypass", [](Distortion& e, DistortionTestHost&, bool b) { e.SetBoolParam(0, Index(2, Distortion::kBypass), b); },
         0x4},
        {"solo mute",
         [](Distortion& e, DistortionTestHost&, bool b) { e.SetBoolParam(0, Index(2, Distortion::kSoloMute), b); }, 0x4},
        {"algorithm change",
         [](Distortion& e, DistortionTestHost&, bool b) { e.SetEnumParam(0, Index(2, Distortion::kAlgorithm), b ? 21 : 13); },
         0x4},
        {"editor open", [](Distortion&, DistortionTestHost& h, bool b) { h.m_bEditorOpen = b; }, 0xf},
        {"gains only, then shaped",
         [](Distortion& e, DistortionTestHost&, bool b) {
             // The extra gain takes the waveshaper off its identity, so the band is no longer one
             // of gains only, yet it must stay in the sum.
             e.GetWaveshaper(2, 0).SetFloatParam(1, DSP::Waveshaper::Waveshaper::kPreGain, b ? 9.0f : 0.0f);
         },
         0, linearBand2},
        {"gains only, new gains",
         [](Distortion& e, DistortionTestHost&, bool b) { e.SetFloatParam(0, Index(2, Distortion::kOutputGain), b ? -9.0f : 5.0f); },
         0, linearBand2},
    };
    // The change lasts 8000 frames, less than the 10080 of a crossfade, so the algorithm is
    // switched back while the first crossfade is still fading in. The 20000 frames after that
    // leave room for the band to return to the sum.
    const size_t n = 32000, uOn = 4000, uOff = 12000;
    const std::vector<Channels> inputs = BandInputs(n);
    for (const Case& testCase : cases) {
        for (uint32_t uBlock : {64u, 333u, 4096u}) {
            SCOPED_TRACE(testing::Message() << testCase.m_pName << " block " << uBlock);
            DistortionTestHost hostApart, hostSum;
            Distortion apart(&hostApart, kStereo, 48000.0f), summed(&hostSum, kStereo, 48000.0f);
            BandMonitor monitor(hostSum);
            // Only the summing element gets a monitor; opening the editor on the other one
            // therefore changes nothing in its output.
            summed.SetScrollingWaveformMonitor(&monitor.monitor);
            SetUpBands(apart);
            SetUpBands(summed);
            testCase.m_fnStart(apart);
            testCase.m_fnStart(summed);
            // The change goes on and off at the first blocks from uOn and uOff.
            const auto schedule = [&](Distortion& element, DistortionTestHost& host) {
                // Each callable keeps its own bOn, so the schedules of the two elements do not
                // disturb each other.
                return [&, bOn = false](size_t pos) mutable {
                    const bool bWanted = pos >= uOn && pos < uOff;
                    // The setter is called only when the state changes, not before every block.
                    if (bWanted != bOn)
                        testCase.m_fnSet(element, host, bWanted);
                    bOn = bWanted;
                };
            };
            const Channels expected = RenderBandSum(apart, inputs, 4, uBlock, false, schedule(apart, hostApart));
            std::vector<uint32_t> inSum;
            const Channels actual = RenderBandSum(summed, inputs, 4, uBlock, true, schedule(summed, hostSum), &inSum);
            EXPECT_LT(LargestDifference(actual, expected), 1e-5f);
            for (size_t k = 0; k < inSum.size(); ++k) {
                const size_t pos = k * uBlock;
                // Blocks that lie across uOn or uOff are not judged. With blocks of 4096 the
                // change comes at frame 4096, and the block from 0 to 4096 is skipped.
                if (pos + uBlock <= uOn) {
                    ASSERT_EQ(inSum[k], 0xfu) << "block at " << pos;
                } else if (pos >= uOn && pos + uBlock <= uOff) {
                    ASSERT_EQ(inSum[k], 0xfu & ~testCase.m_uApart) << "block at " << pos;
                }
            }
            // The blocks after uOff are not checked one by one, since a crossfade keeps its band
            // out for some time. By the last block all bands must be back.
            EXPECT_EQ(inSum.back(), 0xfu);
            // The monitor is destroyed before the element, so it is detached first.
            summed.SetScrollingWaveformMonitor(nullptr);
        }
    }
}

// The extra state is the eight waveshaper curves behind a tag and version:
// 8 + 8 x (8 + 66) bytes for default curves, growing with an edited curve,
// and an edited curve survives a save and load into another element.
TEST(DistortionElement, ExtraStateCarriesTheWaveshaperCurves)
{
    DistortionTestHost host;
    Distortion element(&host, kStereo, 48000.0f);
    EXPECT_EQ(element.GetWaveshaper(0, 0).GetExtraStateSize(), 66u);
    // 8 bytes of tag and version, then 8 curves of 8 + 66 bytes: 8 + 592 = 600.
    EXPECT_EQ(element.GetExtraStateSize(), 600u);
    EXPECT_EQ(element.GetDefaultExtraStateSize(), 600u);
    // The size varies, so that the plug-in never caches it.
    EXPECT_TRUE(element.HasVariableStateSize());
    std::vector<uint8_t> defaults(600);
    element.SaveDefaultExtraState(defaults.data(), 600);
    // The tag is stored with its lowest byte first. The top byte is widened to uint32_t before the
    // shift, because an int shifted by 24 could run into the sign bit.
    EXPECT_EQ(defaults[0] | defaults[1] << 8 | defaults[2] << 16 | uint32_t(defaults[3]) << 24,
              Distortion::kExtraStateTag);

    DSP::Waveshaper::Waveshaper& shaper = element.GetWaveshaper(2, 1);
    shaper.GetController().AddPoint(0.4f, 0.7f);
    // The added point makes this one curve larger than the 66 bytes of a default curve, and the
    // whole state must grow by the same amount.
    const uint32_t uGrowth = shaper.GetExtraStateSize() - 66;
    ASSERT_GT(uGrowth, 0u);
    EXPECT_EQ(element.GetExtraStateSize(), 600u + uGrowth);
    // The default size describes an unedited element, so it does not follow the new point.
    EXPECT_EQ(element.GetDefaultExtraStateSize(), 600u);
    std::vector<uint8_t> blob(element.GetExtraStateSize());
    element.SaveExtraState(blob.data(), uint32_t(blob.size()));

    Distortion other(&host, kStereo, 48000.0f);
    other.LoadExtraState(blob.data(), uint32_t(blob.size()));
    EXPECT_EQ(other.GetExtraStateSize(), blob.size());
    EXPECT_EQ(other.GetWaveshaper(2, 1).GetController().GetCurve().GetNumPoints(),
              shaper.GetController().GetCurve().GetNumPoints());
    EXPECT_EQ(other.GetWaveshaper(0, 0).GetExtraStateSize(), 66u);
    std::vector<uint8_t> again(blob.size());
    other.SaveExtraState(again.data(), uint32_t(again.size()));
    // Saving the loaded element gives the same bytes, so nothing was lost or moved to another band
    // or slot.
    EXPECT_EQ(again, blob);

    // Another tag, or a blob cut short, loads nothing.
    Distortion third(&host, kStereo, 48000.0f);
    std::vector<uint8_t> wrongTag = blob;
    // One flipped bit is enough to make the tag a different one; the rest of the blob stays
    // intact.
    wrongTag[0] ^= 1;
    third.LoadExtraState(wrongTag.data(), uint32_t(wrongTag.size()));
    third.LoadExtraState(blob.data(), uint32_t(blob.size() - 1));
    // The blob holds an edited curve, so loading it would have raised the size above 600.
    EXPECT_EQ(third.GetExtraStateSize(), 600u);
}
