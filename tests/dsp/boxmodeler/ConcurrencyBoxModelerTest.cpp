/*
 * Drives one box modeler from two threads at once: a second thread plays audio and switches the
 * mic type, while the test's own thread pumps commands and posts impulses. A thread-local flag
 * marks the processing thread, so the impulse source can tell who called it. Results gather in
 * atomics that are checked after the join.
 */
#include "dsp/boxmodeler/BoxModeler.h"

#include "BoxModelerTestHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

using DSP::ScrallElements::BoxModeler::BoxModeler;

namespace {

thread_local bool t_bProcessingThread = false;

// Host automation of "Mic Type" on the processing thread while the UI thread
// pumps and asks for new impulses: every read of the impulse source happens
// on the UI thread, and the audio stays finite throughout.
TEST(ConcurrencyBoxModeler, MicAutomationWhileTheUIPumpsAndLoads)
{
    BoxModelerTestHost host;
    host.m_bProcessingActive = true; // commands queue for the processing thread
    std::atomic<int> nSourceCallsOnProcessing{0};
    std::atomic<int> nSourceCalls{0};
    BoxModeler element(
        &host, 48000.0f, 1, BoxModeler::kMaxImpulseSamples,
        [&](float, const FilePath& path, uint32_t uMic, uint32_t) {
            ++nSourceCalls;
            if (t_bProcessingThread)
                ++nSourceCallsOnProcessing;
            // Length and level both depend on the mic, so a switch changes the size of the impulse
            // too: 300, 400 or 500 samples. For mic 0 and "/imp/A.wav", ten characters long, the
            // gain is 0.2 + 0.03 and the samples add up to 0.23.
            const float fGain = 0.2f * float(uMic + 1) + 0.01f * float(path.ToString().Length() % 7);
            return BoxModeler::Impulse{std::vector<float>(300 + 100 * uMic, fGain / 300.0f)};
        },
        String("/imp/"));
    element.SetBoolParam(0, BoxModeler::kBypass, false);
    element.PostLoadImpulse(FilePath(String("/imp/A.wav")));

    std::atomic<bool> bDone{false};
    std::atomic<bool> bFinite{true};
    std::thread processing([&] {
        t_bProcessingThread = true;
        std::vector<float> l(64), r(64);
        for (int nBlock = 0; nBlock < 3000; ++nBlock) {
            for (int i = 0; i < 64; ++i) {
                // A sawtooth of 97 samples that runs on across the blocks, with the right channel
                // as its negative.
                l[size_t(i)] = 0.5f * float((nBlock * 64 + i) % 97) / 97.0f;
                r[size_t(i)] = -l[size_t(i)];
            }
            // Blocks 0, 40 and 80 choose mics 0, 1 and 2, then the cycle repeats, 75 requests in
            // all.
            if (nBlock % 40 == 0)
                element.SetEnumParam(0, BoxModeler::kMicType, unsigned(nBlock / 40) % 3);
            float* ch[2] = {l.data(), r.data()};
            element.Process(64, ch);
            for (int i = 0; i < 64; ++i)
                if (!std::isfinite(l[size_t(i)]) || !std::isfinite(r[size_t(i)]))
                    bFinite = false;
        }
        bDone = true;
    });

    int nPumps = 0;
    while (!bDone) {
        element.PumpUICommands();
        element.UpdateUIFromProcessing();
        // Every 200th round posts a load, alternating between the two paths: round 200 takes
        // Cc.wav, round 400 B.wav.
        if (++nPumps % 200 == 0)
            element.PostLoadImpulse(FilePath(String(nPumps % 400 == 0 ? "/imp/B.wav" : "/imp/Cc.wav")));
        std::this_thread::yield();
    }
    processing.join();

    // Whatever is still queued runs and comes back.
    std::vector<float> l(64, 0.0f), r(64, 0.0f);
    float* ch[2] = {l.data(), r.data()};
    // The processing thread has ended, so this thread may take over its part and call Process
    // itself.
    for (int i = 0; i < 3; ++i) {
        element.PumpUICommands();
        element.Process(64, ch);
    }
    element.PumpUICommands();

    EXPECT_TRUE(bFinite);
    EXPECT_GT(nSourceCalls.load(), 1);
    EXPECT_EQ(nSourceCallsOnProcessing.load(), 0);
}

} // namespace
