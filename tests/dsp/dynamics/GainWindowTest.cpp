/*
 * Checks a sliding-window minimum against a plain history that is searched again for each frame.
 * Random runs of gains and skips go to both, and after each step the emptiness flag must agree
 * too. For each length one window lives through all the steps, so its state carries from call to
 * call.
 */
#include "dsp/dynamics/GainWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

using DSP::Shared::Maximizer::GainWindow;

namespace {

// Runs and skips of every size against the minimum over the last L frames
// taken directly; quiet stretches long and short, so that the window empties
// and refills in and across its blocks.
TEST(GainWindow, AnswersTheMinimumOfTheLastFrames)
{
    for (uint32_t uLength : {1u, 2u, 5u, 64u, 218u}) {
        SCOPED_TRACE(uLength);
        std::mt19937 gen(uLength);
        std::uniform_real_distribution<float> gain(0.1f, 1.0f);
        GainWindow window;
        window.SetLength(uLength);
        std::vector<float> history;
        for (int iStep = 0; iStep < 400; ++iStep) {
            const uint32_t n = std::uniform_int_distribution<uint32_t>(0, 300)(gen);
            const uint32_t uKind = gen() % 4;
            std::vector<float> gains(n, 1.0f);
            // Kinds 0 and 2 leave the run at unity; kind 1 lowers about one frame in three.
            if (uKind == 1)
                for (float& g : gains)
                    g = gen() % 3 == 0 ? gain(gen) : 1.0f;
            if (uKind == 3) {
                window.Skip(n);
            } else {
                std::vector<float> minima(n, -1.0f);
                window.Run(gains.data(), n, minima.data());
                for (uint32_t k = 0; k < n; ++k) {
                    history.push_back(gains[k]);
                    const auto first = history.end() - std::min<size_t>(history.size(), uLength);
                    ASSERT_EQ(minima[k], *std::min_element(first, history.end())) << iStep << " " << k;
                }
            }
            // A skip counts as n frames of unity gain, which push older gains out of the window.
            if (uKind == 3)
                history.insert(history.end(), n, 1.0f);
            const auto first = history.end() - std::min<size_t>(history.size(), uLength);
            EXPECT_EQ(window.IsEmpty(), std::all_of(first, history.end(), [](float g) { return g >= 1.0f; }))
                << iStep;
        }
        window.Clear();
        EXPECT_TRUE(window.IsEmpty());
        // The earlier gains go down to 0.1, so a lower one left over after Clear would give a
        // minimum below 0.5.
        const float fHalf = 0.5f;
        float fMinimum = 0.0f;
        window.Run(&fHalf, 1, &fMinimum);
        EXPECT_EQ(fMinimum, 0.5f);
    }
}

} // namespace
