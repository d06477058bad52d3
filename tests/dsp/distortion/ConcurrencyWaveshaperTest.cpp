/*
 * Stresses one waveshaper element with two threads and then checks that both sides agree. The main
 * thread plays the UI and edits the curve and parameters for 200 rounds, while a second thread
 * processes 64-sample stereo blocks without pause and watches for non-finite output. After the
 * join, the main thread builds a reference table from the controller's curve and settings, and the
 * element's next block has to match it sample by sample.
 */
#include "dsp/distortion/Waveshaper.h"

#include "dsp/distortion/PiecewiseCurve.h"
#include "dsp/distortion/TransferTable.h"
#include "dsp/distortion/WaveshaperController.h"
#include "dsp/framework/FakeElementHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

using DSP::Waveshaper::Waveshaper;

// Curve edits, gain and tension changes on the UI thread while the
// processing thread runs blocks: every hand-over goes through the command
// queue, and once the queue is drained the processing side matches the UI.
TEST(ConcurrencyWaveshaper, EditsWhileProcessing)
{
    FakeElementHost host;
    host.m_bProcessingActive = true;
    Waveshaper element(&host, 1, 48000.0f);
    Controller::WaveshaperController& edit = element.GetController();

    // Both flags cross threads: the main thread writes the first, and the processing thread writes
    // the second.
    std::atomic<bool> bStop{false};
    std::atomic<bool> bFinite{true};
    std::thread processing([&] {
        std::vector<float> left(64), right(64);
        uint32_t uRound = 0;
        while (!bStop.load()) {
            for (uint32_t i = 0; i < 64; ++i) {
                left[i] = std::sin(0.1f * float(i + uRound));
                // The inverted right channel puts both signs through the curve in the same block.
                right[i] = -left[i];
            }
            float* channels[] = {left.data(), right.data()};
            element.Process(64, channels);
            for (uint32_t i = 0; i < 64; ++i)
                if (!std::isfinite(left[i]) || !std::isfinite(right[i]))
                    bFinite = false;
            ++uRound;
        }
    });

    for (int round = 0; round < 200; ++round) {
        // The returned index is used at once by MovePoint, before any other edit can shift it. X
        // runs from 0.2 to 0.497 and repeats after 100 rounds.
        const uint32_t i = edit.AddPoint(0.2f + 0.003f * float(round % 100), 0.5f);
        edit.MovePoint(i, 0.4f, 0.9f - 0.002f * float(round));
        element.SetFloatParam(1, Waveshaper::kTensionScale, float(round % 200) - 100.0f);
        element.SetFloatParam(1, Waveshaper::kSmoothing, float(round % 100));
        element.SetFloatParam(1, Waveshaper::kPreGain, float(round % 24) - 12.0f);
        edit.GetBipolarParam().SetValue(round % 3 == 0);
        // Keeps the curve from growing by a point in each of the 200 rounds.
        if (edit.GetCurve().GetNumPoints() > 6)
            edit.RemovePoint(1);
        element.PumpUICommands();
        element.UpdateUIFromProcessing();
    }
    // The last round leaves this at -5 (199 % 24 is 7), and the reference below applies no gain.
    element.SetFloatParam(1, Waveshaper::kPreGain, 0.0f);
    bStop = true;
    // From here on only this thread touches the element, so it may call Process itself.
    processing.join();
    EXPECT_TRUE(bFinite.load());

    // Drained: the next block is shaped by the UI's table.
    std::vector<float> v(32);
    for (uint32_t i = 0; i < 32; ++i)
        v[i] = -0.9f + 0.05f * float(i);
    std::vector<float> expected(v);
    float* pExpected = expected.data();
    DSP::Waveshaper::TransferTable table(edit.GetCurve(), edit.GetBipolarParam().GetValue());
    // The parameter is a thousand times the table's unit: the last round's 99 becomes 0.099.
    table.SetSmoothing(element.GetFloatParam(1, Waveshaper::kSmoothing) / 1000.0f);
    if (edit.GetBipolarParam().GetValue())
        DSP::Waveshaper::ProcessBipolar(1, 32, &pExpected, table, false);
    else
        DSP::Waveshaper::ProcessSymmetric(1, 32, &pExpected, table, false);
    std::vector<float> other(v);
    float* channels[] = {v.data(), other.data()};
    element.ForceReset();
    element.Process(32, channels);
    for (uint32_t i = 0; i < 32; ++i)
        EXPECT_FLOAT_EQ(v[i], expected[i]) << i;
    element.PumpUICommands();
}
