#include "dsp/filters/DetectorWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using DSP::ScrallShared::Filter::DetectorWindow;

std::vector<float> Values(const DetectorWindow& w)
{
    return std::vector<float>(w.begin(), w.end());
}

void Fill(DetectorWindow& w, float fValue)
{
    float* p = w.Write();
    std::fill(p, p + w.size(), fValue);
}

} // namespace

// Clearing touches only what was written, so whatever the order of sizes,
// writes and room a cleared window reads all zero, and growing the room
// keeps the values.
TEST(DetectorWindow, ZeroAfterAnyWritesReadsZero)
{
    DetectorWindow w;
    w.Reserve(100);
    w.Zero(60);
    EXPECT_EQ(Values(w), std::vector<float>(60, 0.0f));
    Fill(w, 2.0f);
    w.Zero(30);  // shrunk: the values beyond 30 must not come back
    w.Zero(100);
    EXPECT_EQ(Values(w), std::vector<float>(100, 0.0f));

    w.Zero(40);
    Fill(w, 3.0f);
    w.Reserve(500);
    EXPECT_EQ(Values(w), std::vector<float>(40, 3.0f));
    w.Zero(500);
    EXPECT_EQ(Values(w), std::vector<float>(500, 0.0f));

    // Beyond the room: allocates, and the earlier values do not come back.
    w.Zero(20);
    Fill(w, 4.0f);
    w.Zero(800);
    EXPECT_EQ(Values(w), std::vector<float>(800, 0.0f));

    // A type change hands the window on whole.
    DetectorWindow other;
    Fill(w, 5.0f);
    const float* pValues = w.data();
    other.swap(w);
    EXPECT_TRUE(w.empty());
    EXPECT_EQ(other.data(), pValues);
    EXPECT_EQ(Values(other), std::vector<float>(800, 5.0f));
    other.Zero(800);
    EXPECT_EQ(Values(other), std::vector<float>(800, 0.0f));
}
