/*
 * Counts heap allocations while the distortion element processes audio and takes parameter
 * changes, and while a copied preset bank switches algorithms. Each test builds its objects,
 * buffers and strings first, then starts the counter, and expects zero when it stops. The element
 * is driven in both of its ways: one band at a time in place, and all bands gathered between
 * OpenBandSum and TakeBandSum.
 */
#include "dsp/distortion/DistortionElement.h"
#include "dsp/distortion/WaveshaperPresetBank.h"

#include "dsp/distortion/DistortionTestHost.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using DSP::ScrallElements::Distortion::Distortion;

namespace {

// Without uSlot the index is that of slot 0, so the algorithm switches in the first loop below
// touch only the first slot.
uint32_t Index(uint32_t uBand, uint32_t uParam, uint32_t uSlot = 0)
{
    return Distortion::ParamIndex(uBand, uParam, uSlot);
}

// Every stage on, in every band, oversampled or not, at the largest block
// and odd ones, with processing-side changes (algorithm switches, drive,
// shelves, bypass) between the blocks: neither the heap nor the pool's heap
// fall-back is touched once the element is built.
TEST(DistortionAllocation, ProcessingAndChangesNeverAllocate)
{
    const uint32_t kBlocks[] = {1, 64, 512, 4096, 333, 4095};
    for (float fRate : {44100.0f, 96000.0f, 192000.0f}) {
        SCOPED_TRACE(fRate);
        // Each rate gets a new host and element, so memory obtained at one rate cannot hide an
        // allocation at the next.
        DistortionTestHost host(4096);
        Distortion element(&host, 1, fRate);
        for (uint32_t b = 0; b < Distortion::kNumBands; ++b) {
            for (uint32_t s = 0; s < Distortion::kNumSlots; ++s) {
                element.SetBoolParam(1, Index(b, Distortion::kSlotEnable, s), true);
                element.SetBoolParam(1, Index(b, Distortion::kPostFilterEnable, s), true);
                element.SetFloatParam(1, Index(b, Distortion::kMixPercent, s), 60.0f);
                element.SetEnumParam(1, Index(b, Distortion::kAlgorithm, s), s == 0 ? 30 : 52);
            }
        }
        // Allocated before the counter starts, because the test's own allocations would be counted
        // too.
        std::vector<float> left(4096), right(4096);
        float* channels[] = {left.data(), right.data()};

        AllocationCounter counting;
        // Going from on to off and back again covers the switch in both directions while counting.
        for (bool bOversampling : {true, false, true}) {
            element.SetBoolParam(0, Distortion::kOversampling, bOversampling);
            for (int i = 0; i < 24; ++i) {
                const uint32_t n = kBlocks[size_t(i) % (sizeof(kBlocks) / sizeof(kBlocks[0]))];
                // Process overwrites the channels, so they are filled anew, and each block starts
                // at another phase of the sine.
                for (uint32_t k = 0; k < n; ++k)
                    left[k] = right[k] = 0.7f * std::sin(0.013f * float(k + 97 * i));
                const uint32_t b = uint32_t(i) % Distortion::kNumBands;
                element.SetFloatParam(0, Index(b, Distortion::kOverdrive, uint32_t(i) % 2), float(i % 11));
                element.SetFloatParam(0, Index(b, Distortion::kLowGain, 1), float(i % 7));
                // Switches at i = 0, 5, 10, 15 and 20, to the algorithm of that same number.
                if (i % 5 == 0)
                    element.SetEnumParam(0, Index(b, Distortion::kAlgorithm), uint32_t(i) % 52);
                // Set at i = 5, 11, 17 and 23, which all fall on the 4095-frame block. A band's
                // bypass is cleared only when its turn comes round again, so some may still be set
                // when this loop ends.
                element.SetBoolParam(0, Index(b, Distortion::kBypass), i % 6 == 5);
                element.SetCurrentBand(b);
                element.Process(n, channels);
            }
            // All bands through the band sum, on every other block with their
            // DC blockers at their ends, left to the sum's.
            for (int i = 0; i < 12; ++i) {
                const uint32_t n = kBlocks[size_t(i) % (sizeof(kBlocks) / sizeof(kBlocks[0]))];
                for (uint32_t b = 0; b < Distortion::kNumBands; ++b) {
                    element.SetBoolParam(0, Index(b, Distortion::kPostFilterEnable, 1), i % 2 == 1);
                    element.SetFloatParam(0, Index(b, Distortion::kMixPercent, 1), i % 2 == 1 ? 60.0f : 100.0f);
                }
                // The sum is opened first, each band is then processed with its second argument
                // true, and the result is taken last, all with the same frame count.
                element.OpenBandSum(n);
                for (uint32_t b = 0; b < Distortion::kNumBands; ++b) {
                    element.SetCurrentBand(b, true);
                    element.Process(n, channels);
                }
                element.TakeBandSum(n, channels);
            }
            // And with one slot of only gains, the bands interpolated once as
            // a sum once their crossfades are over.
            for (uint32_t b = 0; b < Distortion::kNumBands; ++b) {
                // Clears any bypass left over from the first loop, so that every band takes part
                // in the sum.
                element.SetBoolParam(0, Index(b, Distortion::kBypass), false);
                element.SetBoolParam(0, Index(b, Distortion::kSlotEnable, 1), false);
                for (uint32_t s = 0; s < Distortion::kNumSlots; ++s) {
                    element.SetEnumParam(0, Index(b, Distortion::kAlgorithm, s), 0);
                    element.SetBoolParam(0, Index(b, Distortion::kPostFilterEnable, s), false);
                    element.SetFloatParam(0, Index(b, Distortion::kMixPercent, s), 100.0f);
                }
            }
            // Four rounds of the six block sizes make 36404 frames, about 0.19 seconds at 192 kHz,
            // which is the time the crossfades have to finish.
            for (int i = 0; i < 24; ++i) {
                const uint32_t n = kBlocks[size_t(i) % (sizeof(kBlocks) / sizeof(kBlocks[0]))];
                element.OpenBandSum(n);
                for (uint32_t b = 0; b < Distortion::kNumBands; ++b) {
                    element.SetCurrentBand(b, true);
                    element.Process(n, channels);
                }
                element.TakeBandSum(n, channels);
            }
            // Turns the second slot on again, so the next oversampling setting starts with both
            // slots running.
            for (uint32_t b = 0; b < Distortion::kNumBands; ++b)
                element.SetBoolParam(0, Index(b, Distortion::kSlotEnable, 1), true);
        }
        element.ForceReset();
        // The reset just before still falls inside the counted span, so it must not allocate
        // either.
        EXPECT_EQ(counting.Stop(), 0u);
        // No starting value is subtracted here, unlike a count taken over a span: the pool's total
        // itself has to be zero.
        EXPECT_EQ(host.Pool().GetHeapAllocationCount(), 0u);
        EXPECT_TRUE(std::isfinite(left[0]));
    }
}

// Instances copy the bank they read once; a copy must select its largest
// algorithm as the read bank does, without allocating.
TEST(DistortionAllocation, CopiedPresetBankSelectsWithoutAllocating)
{
    using DSP::ScrallShared::Distortion::WaveshaperPresetBank;
    auto preset = [](const char* pName, const std::string& points) {
        return std::string("<Preset Name=\"") + pName +
               "\" Smoothing=\"10\" TensionScale=\"0\" Bipolar=\"false\" Log=\"false\"><FirstPoint X=\"0\" Y=\"0\"/>" +
               points + "</Preset>";
    };
    // MIN and MAX get the same points, so both presets of an algorithm have equally many.
    auto algorithm = [&](const char* pName, const std::string& points) {
        return std::string("<Algorithm Name=\"") + pName + "\" Category=\"C\">" + preset("MIN", points) +
               preset("MAX", points) + "</Algorithm>";
    };
    std::string five;
    for (int k = 1; k <= 5; ++k)
        five += "<Point X=\"" + std::to_string(0.2 * k) + "\" Y=\"" + std::to_string(0.15 * k) +
                "\" Shape=\"SineWave\" Tension=\"0.5\"/>";
    const std::string text = "<WaveshaperPresets>" +
                             algorithm("Two", "<Point X=\"1\" Y=\"1\" Shape=\"LinearCurve\" Tension=\"0.5\"/>") +
                             algorithm("Five", five) + "</WaveshaperPresets>";
    const WaveshaperPresetBank read(text.data(), text.size());
    // Copied before counting starts, as the copy itself may allocate. What it must bring along is
    // enough room for the largest algorithm, not just for the one selected at the time.
    WaveshaperPresetBank copy(read);
    AllocationCounter counting;
    copy.SelectAlgorithm(1);
    copy.SetAmount(0.5f);
    // Goes down to the two-point curve and up again, so room given up on the smaller one would
    // have to be allocated a second time.
    copy.SelectAlgorithm(0);
    copy.SelectAlgorithm(1);
    EXPECT_EQ(counting.Stop(), 0u);
    // Six points are the FirstPoint element and the five added in the loop, which confirms that
    // the larger algorithm really was selected.
    EXPECT_EQ(copy.GetCurve().GetNumPoints(), 6u);
}

} // namespace
