/*
 * Steps a spectrum analyser through combinations of type, averaging, size and overlap at four
 * sample rates and expects no heap allocation from any of it. Starting, activating and acquiring
 * channels happen before the counter exists, so their cost is left out. Each combination then sets
 * its parameters and processes five blocks while the counter runs, and the UI commands are pumped
 * while it is paused.
 */
#include "product/dsp/Analyser.h"

#include "product/dsp/AnalyserTestHost.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using DSP::Meter::SpectrumMeter::NimbrelSpectrum;

// Every analysis setting, the longest history (10 s at 87.5 % with 512
// points) included, is applied on the processing side and analysed at
// host block sizes without touching the heap.
TEST(AnalyserAllocation, SettingsAndProcessingNeverAllocate)
{
    for (float fRate : {44100.0f, 48000.0f, 96000.0f, 192000.0f}) {
        SCOPED_TRACE(fRate);
        AnalyserTestHost host;
        NimbrelSpectrum spectrum(&host, 1, 0, fRate);
        spectrum.Start();
        spectrum.SetActive(true);
        for (uint32_t c = 0; c < 4; ++c)
            spectrum.AcquireChannel(c);
        // 4096 frames is the longest block below, so one pair of buffers serves them all.
        std::vector<float> left(4096), right(4096);
        for (size_t i = 0; i < left.size(); ++i) {
            left[i] = float(std::sin(0.05 * double(i)));
            right[i] = float(std::cos(0.031 * double(i)));
        }
        float* channels[2] = {left.data(), right.data()};

        AllocationCounter counting;
        for (unsigned int uType = 0; uType < 4; ++uType)
            for (unsigned int uAverage = 0; uAverage < 6; ++uAverage)
                for (unsigned int uSize = 0; uSize < 5; ++uSize)
                    for (unsigned int uOverlap = 0; uOverlap < 4; ++uOverlap) {
                        counting.Resume();
                        spectrum.SetEnumParam(0, NimbrelSpectrum::kType, uType);
                        spectrum.SetEnumParam(0, NimbrelSpectrum::kAverageWindowSize, uAverage);
                        spectrum.SetEnumParam(0, NimbrelSpectrum::kWindowSize, uSize);
                        spectrum.SetEnumParam(0, NimbrelSpectrum::kOverlap, uOverlap);
                        // Derived instead of looped: size 4 with overlap 3 gives 7 % 5 = 2. Over
                        // the five sizes each overlap meets all five window types, and the loops
                        // stay at 480 combinations.
                        spectrum.SetEnumParam(0, NimbrelSpectrum::kWindowType, (uSize + uOverlap) % 5);
                        for (uint32_t uBlock : {1u, 64u, 512u, 4096u, 333u})
                            spectrum.Process(uBlock, channels);
                        counting.Pause();
                        // The UI side runs outside the count.
                        spectrum.PumpUICommands();
                    }
        // One total covers all combinations at a rate; the trace names that rate on failure.
        EXPECT_EQ(counting.Stop(), 0u);
        spectrum.Stop();
        spectrum.PumpUICommands();
    }
}
