/*
 * Checks how UI::MagScale turns decibels and amplitudes into pixels and back, and which range
 * changes it takes, moves or passes over. The fixture counts m_sigChanged, so a test can tell a
 * silent change from an announced one. Pixel length comes before any conversion, and wider limits
 * before a range that needs them.
 */
#include "ui/curves/MagScale.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct MagScaleFixture : ::testing::Test {
    UI::MagScale scale{String("Mag")};
    int nChanged = 0;
    ScopedConnection conn;

    void SetUp() override { conn = scale.m_sigChanged.connect([this] { ++nChanged; }); }
};

TEST_F(MagScaleFixture, NewScaleMapsItsEdgesToTheOuterPixelEdges) {
    EXPECT_EQ(scale.GetRange(), value_range<float>(-120.f, 0.f));
    EXPECT_EQ(scale.m_nScaleType, 0);
    scale.SetPixelLength(100);
    // Unclamped, 100 pixels span -0.4999 to 99.4999, about half a pixel past the first and last
    // pixel centres; clamping cuts this to 0 and 99.
    EXPECT_NEAR(scale.DbToPixel(false, 0.0), -0.4999, 1e-12);
    EXPECT_NEAR(scale.DbToPixel(false, -120.0), 99.4999, 1e-12);
    EXPECT_DOUBLE_EQ(scale.DbToPixel(true, 0.0), 0.0);
    EXPECT_DOUBLE_EQ(scale.DbToPixel(true, -120.0), 99.0);
    EXPECT_NEAR(scale.PixelToDb(false, scale.DbToPixel(false, -33.0)), -33.0, 1e-9);
    EXPECT_DOUBLE_EQ(scale.PixelToDb(true, 500.0), -120.0);
    // Amplitudes go through dB on the linear type; below 1e-20 is -400 dB.
    EXPECT_NEAR(scale.AmplitudeToPixel(false, 0.1), scale.DbToPixel(false, -20.0), 1e-9);
    EXPECT_DOUBLE_EQ(scale.AmplitudeToPixel(false, 0.0), scale.DbToPixel(false, -400.0));
    EXPECT_NEAR(scale.PixelToAmplitude(false, scale.DbToPixel(false, -6.0)), std::pow(10.0, -6.0 / 20), 1e-12);
}

TEST_F(MagScaleFixture, IntegerVariantRunsBetweenPixelCentres) {
    UI::MagScaleInt scaleInt(String("MagInt"));
    for (UI::MagScale* p : {&scale, static_cast<UI::MagScale*>(&scaleInt)}) {
        p->SetPixelLength(101);
        p->SetRange({-100.f, 0.f}, false, true);
    }
    EXPECT_DOUBLE_EQ(scaleInt.DbToPixel(false, -25.0), 25.0);
    // A quarter of the way down 101 pixels is -0.4999 + 0.25 * 100.9998 = 24.75005 here, but
    // exactly 25 on the integer scale, which runs from 0 to 100.
    EXPECT_NEAR(scale.DbToPixel(false, -25.0), 24.75005, 1e-9);
    EXPECT_DOUBLE_EQ(scaleInt.PixelToDb(false, 25.0), -25.0);
    EXPECT_DOUBLE_EQ(scaleInt.DbToPixel(true, 20.0), 0.0);
    EXPECT_DOUBLE_EQ(scaleInt.PixelToDb(true, 300.0), -100.0);
    // With one pixel the centres span 0 and leave nothing to divide by; the answer is then the low
    // end of the range.
    scaleInt.SetPixelLength(1);
    EXPECT_DOUBLE_EQ(scaleInt.PixelToDb(false, 7.0), -100.0);
}

TEST_F(MagScaleFixture, LogTypeAsksForMinus400AndMapsAmplitudeEdges) {
    scale.SetPixelLength(100);
    scale.SetScaleType(1);
    EXPECT_EQ(scale.GetRange(), value_range<float>(-200.f, 0.f));
    EXPECT_DOUBLE_EQ(scale.m_dFloor, 1.58113883008419e-5);
    EXPECT_EQ(scale.m_rangeAmplitude, value_range<float>(0.f, 1.f));
    EXPECT_NEAR(scale.AmplitudeToPixel(false, 1.0), -0.4999, 1e-9);
    EXPECT_NEAR(scale.AmplitudeToPixel(false, 0.0), 99.4999, 1e-9);
    for (int nType : {1, 2}) {
        scale.SetScaleType(nType);
        // The rows run past both ends of the 100 pixels, where the amplitude can reach zero or
        // less and has no finite logarithm.
        for (double y = -10; y <= 120; y += 0.5) EXPECT_GE(scale.PixelToDb(false, y), -400.0);
    }
}

TEST_F(MagScaleFixture, BackToLinearTypeResetsDeepRanges) {
    // A low end of -400 dB is raised to -120. A top of -60 then moves as well, to -50, while a low
    // end of -200 stays as it is.
    const struct { value_range<float> before, after; } cases[] = {
        {{-400.f, 0.f}, {-120.f, 0.f}},
        {{-400.f, -60.f}, {-120.f, -50.f}},
        {{-200.f, 0.f}, {-200.f, 0.f}},
    };
    for (const auto& c : cases) {
        UI::MagScale s(String("Mag"));
        s.SetRangeLimits({-400.f, 100.f});
        s.SetScaleType(1);
        s.SetRange(c.before, false, true);
        ASSERT_EQ(s.GetRange(), c.before);
        s.SetScaleType(0);
        EXPECT_EQ(s.GetRange(), c.after);
    }
}

TEST_F(MagScaleFixture, SetRangeSpanAndNotifyRules) {
    scale.SetRange({-10.f, -9.5f}, true, true);
    EXPECT_EQ(scale.GetRange(), value_range<float>(-120.f, 0.f));
    EXPECT_EQ(nChanged, 0);
    int nParam = 0;
    ScopedConnection c = scale.GetLowParam()->m_sigValueChanged.connect([&](const float&) { ++nParam; });
    scale.SetRange({-60.f, -6.f}, false, false);
    EXPECT_EQ(scale.GetRange(), value_range<float>(-60.f, -6.f));
    // The last flag silences m_sigChanged only; the low parameter still reports its new value, so
    // nParam reaches 1.
    EXPECT_EQ(nChanged, 0);
    EXPECT_EQ(nParam, 1);
    scale.SetRange({-50.f, -6.f}, false, true);
    EXPECT_EQ(nChanged, 1);
    for (int nType : {3, -1, 0}) scale.SetScaleType(nType);
    EXPECT_EQ(nChanged, 1);
}

TEST_F(MagScaleFixture, ScrollStopsAtTheLowerLimitKeepingThePixelSpan) {
    scale.SetPixelLength(100);
    scale.SetRangeLimits({-150.f, 24.f});
    scale.SetRange({-100.f, -40.f}, false, true);
    scale.Scroll(-10.f, true);
    EXPECT_LT(scale.GetRange().m_max, -40.f);
    // 1000 pixels at about 0.6 dB each would go far below the limit; the low end stops at -150 and
    // the top at about -90, which keeps the zoom.
    scale.Scroll(-1000.f, true);
    EXPECT_FLOAT_EQ(scale.GetRange().m_min, -150.f);
    EXPECT_NEAR(scale.GetRange().m_max - scale.GetRange().m_min, 60.f, 1e-3);
    scale.Scroll(1000.f, true);
    EXPECT_FLOAT_EQ(scale.GetRange().m_max, 24.f);
    EXPECT_NEAR(scale.GetRange().m_max - scale.GetRange().m_min, 60.f, 1e-3);
    const value_range<float> before = scale.GetRange();
    scale.m_bScrollLocked = true;
    scale.Scroll(-30.f, true);
    EXPECT_EQ(scale.GetRange(), before);
}

}  // namespace
