/*
 * Checks the frequency axis: how it splits pixels into sections, maps between hertz and pixels,
 * guards its range and scrolls. The fixture counts m_sigChanged, because many of the rules concern
 * when a change is announced and how often. Mapping needs a section count, a pixel length, a range
 * and a scale type to be set first, as a new scale has no sections and an unset range. The minimum
 * and maximum live in two parameters, which can also be written directly, past SetRange.
 */
#include "ui/curves/FreqScale.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct FreqScaleFixture : ::testing::Test {
    UI::FreqScale scale{String("Scale"), false};
    int nChanged = 0;
    ScopedConnection conn;

    // Connected after construction, so the count covers only what a test itself does.
    void SetUp() override { conn = scale.m_sigChanged.connect([this] { ++nChanged; }); }

    void Standard(int nLength) {
        scale.m_nSections = 1;
        scale.SetPixelLength(nLength);
        // The limits come before the range because they clamp it. The counter is cleared last, so
        // a test does not see the changes made by this setup.
        scale.SetRangeLimits({20.f, 20000.f});
        scale.SetRange({20.f, 20000.f}, false);
        scale.SetScaleType(3);
        nChanged = 0;
    }
};

TEST_F(FreqScaleFixture, NewScaleIsUnsetWithNoSections) {
    // A minimum above the maximum, here 1 and 0, stands for "unset". Sections use the same pair
    // for "empty".
    EXPECT_EQ(scale.GetRange(), value_range<float>(1.f, 0.f));
    EXPECT_EQ(scale.m_nScaleType, 1);
    int nFirst = -5, nLast = -5;
    for (unsigned u : {0u, 1u, 7u}) {
        scale.GetSection(u, nFirst, nLast);
        EXPECT_EQ(nFirst, 1);
        EXPECT_EQ(nLast, 0);
    }
}

TEST_F(FreqScaleFixture, SectionsSplitTheLengthWithGaps) {
    scale.m_nSections = 2;
    scale.SetPixelLength(200);
    // Each half of the 200 pixels gives its last one to the gap, so pixels 99 and 199 belong to no
    // section. An index past the last section yields the empty pair.
    const struct { unsigned uSection; int nFirst, nLast; } cases[] = {{0, 0, 98}, {1, 100, 198}, {2, 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uSection);
        int nFirst, nLast;
        scale.GetSection(c.uSection, nFirst, nLast);
        EXPECT_EQ(nFirst, c.nFirst);
        EXPECT_EQ(nLast, c.nLast);
    }
    // Lengths of zero or less are ignored, and the old length stays.
    scale.SetPixelLength(0);
    scale.SetPixelLength(-3);
    EXPECT_EQ(scale.m_nPixelLength, 200);
}

TEST_F(FreqScaleFixture, LimitsAreWidenedInFloatAndClampTheParameters) {
    scale.SetRangeLimits({20.f, 20000.f});
    // The lower limit moves one float step below 20, while the upper one still compares equal to
    // 20000.
    EXPECT_EQ(scale.m_rangeLimits.m_min, 19.999998f);
    EXPECT_EQ(scale.m_rangeLimits.m_max, 20000.f);
    EXPECT_EQ(nChanged, 0);
    scale.SetRange({5.f, 30000.f}, false);
    EXPECT_EQ(scale.GetRange(), value_range<float>(20.f, 20000.f));
    // An inverted limit pair clears the limits and leaves the parameters.
    scale.SetRangeLimits({10.f, 5.f});
    EXPECT_EQ(scale.m_rangeLimits, value_range<float>(1.f, 0.f));
    EXPECT_EQ(scale.GetMinParam()->GetRange(), value_range<float>(20.f, 20000.f));
}

TEST_F(FreqScaleFixture, SetRangeEmitsOnceAndRefusesSpansUnderOneHertz) {
    scale.SetRange({100.f, 100.5f}, true);
    EXPECT_EQ(scale.GetRange(), value_range<float>(1.f, 0.f));
    EXPECT_EQ(nChanged, 0);
    // A span of exactly 1 Hz is accepted. Both parameters change, but the signal comes once.
    scale.SetRange({100.f, 101.f}, false);
    EXPECT_EQ(scale.GetRange(), value_range<float>(100.f, 101.f));
    EXPECT_EQ(nChanged, 1);
    scale.SetRange({100.f, 101.f}, false);
    EXPECT_EQ(nChanged, 1);
    // The second argument forces a signal although the range is the same.
    scale.SetRange({100.f, 101.f}, true);
    EXPECT_EQ(nChanged, 2);
    // An inverted range is not refused like a short one: it unsets the range, and that counts as a
    // change.
    scale.SetRange({500.f, 200.f}, false);
    EXPECT_EQ(scale.GetRange(), value_range<float>(1.f, 0.f));
    EXPECT_EQ(nChanged, 3);
    // A write from elsewhere announces itself once per parameter.
    scale.GetMaxParam()->SetValue(400.f);
    scale.GetMinParam()->SetValue(40.f);
    EXPECT_EQ(nChanged, 5);
}

TEST_F(FreqScaleFixture, SetRangeOpensAnEditUnlessOneIsOpen) {
    int nEdits = 0;
    // The slot runs while the parameter is being written, so it sees whether the edit is open at
    // that moment.
    ScopedConnection c = scale.GetMaxParam()->m_sigValueChanged.connect(
        [&](const float&) { nEdits += scale.GetMaxParam()->m_bEditInProgress ? 1 : 0; });
    scale.SetRange({100.f, 200.f}, false);
    EXPECT_EQ(nEdits, 1);
    EXPECT_FALSE(scale.GetMaxParam()->m_bEditInProgress);
    // Stands for an edit begun elsewhere, such as a drag. SetRange must not close an edit it did
    // not open.
    scale.GetMaxParam()->m_bEditInProgress = true;
    scale.SetRange({100.f, 300.f}, false);
    EXPECT_TRUE(scale.GetMaxParam()->m_bEditInProgress);
}

TEST_F(FreqScaleFixture, ScaleTypeIgnoresOutOfRangeAndRepeats) {
    // Valid types run from 0 to 5, so 6 and -1 are ignored, and 1 is already the current type.
    for (int n : {6, -1, 1}) scale.SetScaleType(n);
    EXPECT_EQ(nChanged, 0);
    EXPECT_EQ(scale.m_nScaleType, 1);
    scale.SetScaleType(0);
    EXPECT_EQ(nChanged, 1);
}

TEST_F(FreqScaleFixture, PixelMappingEdgesAndRounding) {
    scale.m_nSections = 1;
    scale.SetPixelLength(11);
    scale.SetScaleType(0);
    scale.SetRange({0.f, 1000.f}, false);
    // Position p sits at f = (p + 0.4999) / 10.9998 * 1000 on the linear axis.
    auto FreqAt = [](double p) { return (p + 0.4999) / 10.9998 * 1000.0; };
    // The ends of the range sit at positions -0.4999 and 10.4999. Without the clamp flag they
    // count as outside, and with it they give the first and last pixel.
    EXPECT_FALSE(scale.FreqToPixel(0, false, 0.0).IsValid());
    EXPECT_EQ(scale.FreqToPixel(0, true, 0.0), checked_value<int>(0));
    EXPECT_FALSE(scale.FreqToPixel(0, false, 1000.0).IsValid());
    EXPECT_EQ(scale.FreqToPixel(0, true, 1000.0), checked_value<int>(10));
    EXPECT_EQ(scale.FreqToPixel(0, false, FreqAt(0.3)), checked_value<int>(0));
    EXPECT_EQ(scale.FreqToPixel(0, true, FreqAt(0.3)), checked_value<int>(0));
    EXPECT_EQ(scale.FreqToPixel(0, false, FreqAt(2.5)), checked_value<int>(3));
    EXPECT_NEAR(scale.FreqToPixelExact(0, FreqAt(2.5)).Get(), 2.5, 1e-9);
    EXPECT_NEAR(scale.PixelToFreq(0, false, 2.5), FreqAt(2.5), 1e-6);
    EXPECT_EQ(scale.PixelToFreq(0, true, -3.0), 0.0);
    EXPECT_EQ(scale.PixelToFreq(0, true, 30.0), 1000.0);

    UI::FreqScale reversed(String("Reversed"), true);
    reversed.m_nSections = 1;
    reversed.SetPixelLength(11);
    reversed.SetScaleType(0);
    reversed.SetRange({0.f, 1000.f}, false);
    // Position 2.5 rounds to 3 first and is then mirrored, 10 - 3 = 7. Mirroring first would give
    // 7.5, which rounds to 8.
    EXPECT_EQ(reversed.FreqToPixel(0, false, FreqAt(2.5)), checked_value<int>(7));
    EXPECT_NEAR(reversed.PixelToFreq(0, false, 7.5), FreqAt(2.5), 1e-6);
}

TEST_F(FreqScaleFixture, WarpsRoundTripAndTypeThreeMiddle) {
    Standard(201);
    // Type 3 is logarithmic in f + 100, so the middle pixel shows sqrt(120 * 20100) - 100, about
    // 1453 Hz.
    const double dMid = std::exp((std::log(120.0) + std::log(20100.0)) / 2) - 100;
    EXPECT_NEAR(scale.PixelToFreq(0, false, 100.0), dMid, 1e-6 * dMid);
    for (int nType = 0; nType <= 5; ++nType) {
        SCOPED_TRACE(nType);
        scale.SetScaleType(nType);
        for (double f : {20.0, 440.0, 19999.0}) {
            const double p = scale.FreqToPixelExact(0, f).Get();
            EXPECT_NEAR(scale.PixelToFreq(0, false, p), f, 1e-6 * f);
        }
        EXPECT_NEAR(scale.FreqToPixelExact(0, 20.0).Get(), -0.4999, 1e-9);
        EXPECT_NEAR(scale.FreqToPixelExact(0, 20000.0).Get(), 200.4999, 1e-6);
    }
}

TEST_F(FreqScaleFixture, ScrollStopsAtTheLimitsKeepingThePixelSpan) {
    Standard(201);
    // The range already fills the limits, so there is nowhere to scroll.
    scale.Scroll(30.f);
    EXPECT_EQ(scale.GetRange(), value_range<float>(20.f, 20000.f));
    scale.SetRange({200.f, 2000.f}, false);
    // Measured in pixels, since on a warped axis the distance in hertz changes while scrolling.
    const double dSpan = scale.FreqToSectionPosition(2000.0) - scale.FreqToSectionPosition(200.0);
    // Dragged towards higher pixels: lower frequencies come into view.
    scale.Scroll(10.f);
    EXPECT_LT(scale.GetRange().m_min, 200.f);
    scale.Scroll(1000.f);
    const value_range<float> range = scale.GetRange();
    EXPECT_FLOAT_EQ(range.m_min, 20.f);
    // Scrolling changes the mapping of the scale itself, so a second scale keeps the 200 to 2000
    // Hz mapping in which dSpan was measured.
    UI::FreqScale probe(String("Probe"), false);
    probe.m_nSections = 1;
    probe.SetPixelLength(201);
    probe.SetScaleType(3);
    probe.SetRange({200.f, 2000.f}, false);
    const double dStart = probe.FreqToSectionPosition(range.m_min);
    EXPECT_NEAR(probe.FreqToSectionPosition(range.m_max) - dStart, dSpan, 1e-3);
    scale.Scroll(-5000.f);
    EXPECT_FLOAT_EQ(scale.GetRange().m_max, 20000.f);
}

}  // namespace
