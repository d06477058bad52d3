/*
 * Runs a CrossOver, and a CrossoverAdaptation that shares it, from two threads at once. One thread
 * feeds sines in 512-frame blocks to the adaptation and then to the crossover, while the test
 * thread edits cutoffs and types, pumps commands and polls results. After the join the test thread
 * drains the remaining work itself and checks that both parameter sides agree.
 */
#include "dsp/filters/CrossOver.h"
#include "dsp/filters/CrossoverAdaptation.h"

#include "CrossOverTestHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

using DSP::CrossOver::CrossOver;
using DSP::CrossoverAdaptation::CrossoverAdaptation;

// The editor edits the crossover (set-parameters commands), polls it and
// reads the adaptation's proposals while the processing thread runs both.
TEST(ConcurrencyCrossOver, EditorAndProcessingRunTogether)
{
    // Declared first, so it is destroyed after the two elements that were given its address.
    CrossOverTestHost host;
    auto pCrossover = std::make_shared<CrossOver>(&host, 1, nullptr, 3, CrossOver::kHybrid, 48000.0f,
                                                  std::array<float, 3>{{120.0f, 2000.0f, 10000.0f}}, true, 4, 0);
    CrossoverAdaptation adaptation(&host, 1, 48000.0f, pCrossover);
    adaptation.SetBoolParam(0, CrossoverAdaptation::kEnable, true);
    pCrossover->SetResponseFrequencies(1, {100.0f, 1000.0f, 10000.0f});
    // Set before the thread starts and cleared after the join, so the test does not write this
    // flag while both threads run.
    host.m_bProcessingActive = true;

    std::atomic<bool> bStop{false};
    std::thread processing([&] {
        std::vector<float> l(512), r(512);
        // The phase carries over from block to block, which keeps the sines free of jumps at block
        // edges.
        uint32_t uPhase = 0;
        while (!bStop.load()) {
            for (uint32_t i = 0; i < 512; ++i, ++uPhase) {
                l[i] = float(std::sin(0.05 * double(uPhase)));
                r[i] = float(std::sin(0.3 * double(uPhase)));
            }
            float* ch[2] = {l.data(), r.data()};
            adaptation.Process(512, ch);
            pCrossover->Process(512, ch);
        }
    });

    std::vector<float> vLearned, vCurve;
    const unsigned int types[] = {CrossOver::kAnalog, CrossOver::kDigital, CrossOver::kHybrid};
    for (int k = 0; k < 60; ++k) {
        // The cutoffs take turns. The last edit, k = 59, asks for 150 + 97 * 59 = 5873 on the
        // third one, which is the cutoff compared on both sides at the end.
        pCrossover->SetFloatParam(1, CrossOver::kCutoff1 + uint32_t(k % 3), 150.0f + 97.0f * float(k));
        // Switches at k = 0, 10, 20 and so on up to 50, so the three types are gone through twice
        // and hybrid is the last.
        if (k % 10 == 0)
            pCrossover->SetEnumParam(1, CrossOver::kType, types[(k / 10) % 3]);
        pCrossover->PumpUICommands();
        pCrossover->UpdateUIFromProcessing();
        pCrossover->GetBandResponse(1, vCurve);
        adaptation.GetLearnedCutoffs(vLearned);
        (void)adaptation.IsDone();
        (void)pCrossover->GetLatency(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    bStop.store(true);
    processing.join();
    host.m_bProcessingActive = false;
    // What is still queued drains and comes home.
    pCrossover->Process(0, nullptr);
    pCrossover->PumpUICommands();
    pCrossover->PumpUICommands();
    EXPECT_EQ(vCurve.size(), 3u);
    EXPECT_EQ(vLearned.size(), 3u);
    EXPECT_EQ(pCrossover->GetEnumParam(0, CrossOver::kType), pCrossover->GetEnumParam(1, CrossOver::kType));
    EXPECT_FLOAT_EQ(pCrossover->GetFloatParam(0, CrossOver::kCutoff1 + 2),
                    pCrossover->GetFloatParam(1, CrossOver::kCutoff1 + 2));
}
