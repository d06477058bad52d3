/*
 * Runs the distortion bank, the preset bank and the transfer tables under an allocation counter
 * and expects a count of zero. Constructing the counter divides the test in two: text building,
 * parsing, copying and sharing come before it and may allocate, while the calls after it stand for
 * work done as audio runs. Samples are processed in place in one 512-sample buffer, so each stage
 * takes the output of the one before it as input.
 */
#include "dsp/distortion/Distortion.h"
#include "dsp/distortion/PiecewiseCurve.h"
#include "dsp/distortion/TransferTable.h"
#include "dsp/distortion/WaveshaperPresetBank.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

// What runs on the processing thread never allocates: every algorithm of
// the bank, its parameter changes and resets; the preset bank's algorithm
// and amount changes and its processing; table rebuilds and hand-overs.
TEST(DistortionAllocation, ProcessingAndChangesNeverAllocate)
{
    DSP::ScrallShared::Distortion::Distortion bank(48000.0f);
    std::vector<float> x(512);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = std::sin(0.05f * float(i));

    // Six points from X = 1/6 up to X = 1, so a Large preset has six points after its first one,
    // while a Small preset has one.
    std::string points;
    for (int k = 1; k <= 6; ++k)
        points += "<Point X=\"" + std::to_string(k / 6.0) + "\" Y=\"" + std::to_string(k / 7.0) +
                  "\" Shape=\"TensionSpline\" Tension=\"0.3\"/>";
    const std::string attrs = "Smoothing=\"20\" TensionScale=\"10\" Bipolar=\"false\" Log=\"true\"";
    const std::string setting = "<FirstPoint X=\"0\" Y=\"0\"/>";
    const std::string text = "<WaveshaperPresets>"
                             "<Algorithm Name=\"Small\" Category=\"C\"><Preset Name=\"MIN\" " + attrs + ">" + setting +
                             "<Point X=\"1\" Y=\"1\" Shape=\"SineWave\" Tension=\"0.2\"/></Preset><Preset Name=\"MAX\" " +
                             attrs + ">" + setting + "<Point X=\"1\" Y=\"0.5\" Shape=\"SineWave\" Tension=\"0.6\"/></Preset></Algorithm>"
                             "<Algorithm Name=\"Large\" Category=\"C\"><Preset Name=\"MIN\" " + attrs + ">" + setting + points +
                             "</Preset><Preset Name=\"MAX\" " + attrs + ">" + setting + points + "</Preset></Algorithm>"
                             "</WaveshaperPresets>";
    DSP::ScrallShared::Distortion::WaveshaperPresetBank presets(text.data(), text.size());
    // Sharing comes before the copy, so the copy is made from a bank that already shares its
    // table; its amount change and processing are counted below.
    presets.ShareTable();
    DSP::ScrallShared::Distortion::WaveshaperPresetBank copied(presets);

    DSP::Waveshaper::PiecewiseCurve curve;
    curve.AddPoint({0.5f, 0.8f});
    DSP::Waveshaper::TransferTable table(curve, false), incoming(curve, true);
    DSP::Waveshaper::TransferTable shared(curve, false);
    shared.Share();
    DSP::Waveshaper::TransferTable smoothedCopy(shared), rebuiltCopy(shared);
    float* channel[1] = {x.data()};

    // Anything that needs the heap for its setup has to stand above this line.
    AllocationCounter counting;
    for (uint32_t a = 0; a < 52; ++a)
    {
        bank.SetAlgorithm(1, a, 1);
        bank.SetParam(1, 1, 1, 7.0f);
        bank.SetParam(1, 2, 1, 0.8f);
        bank.Process(1, 1, uint32_t(x.size()), x.data());
    }
    bank.Reset();
    for (float amount : {0.0f, 0.3f, 1.0f})
        for (uint32_t a : {1u, 0u, 1u})
        {
            presets.SelectAlgorithm(a);
            presets.SetAmount(amount);
            presets.Process(uint32_t(x.size()), x.data());
        }
    table.Rebuild(curve, true);
    table.SetSmoothing(0.05f);
    copied.SetAmount(0.3f);
    copied.Process(uint32_t(x.size()), x.data());
    smoothedCopy.SetSmoothing(0.05f);
    rebuiltCopy.Rebuild(curve, true);
    table = incoming;
    DSP::Waveshaper::ProcessSymmetric(1, uint32_t(x.size()), channel, table, true);
    DSP::Waveshaper::ProcessBipolar(1, uint32_t(x.size()), channel, table, false);
    EXPECT_EQ(counting.Stop(), 0u);
}
