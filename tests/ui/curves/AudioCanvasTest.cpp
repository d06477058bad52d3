/*
 * Checks the short frequency texts, whose digits are cut rather than rounded, and the float rate
 * and reciprocal that an AudioCanvas keeps.
 */
#include "ui/curves/AudioCanvas.h"

#include <gtest/gtest.h>

namespace {

TEST(FormatFrequency, TruncatesItsDecimals) {
    // 999.4 still prints as 999Hz while 999.5 already switches to kHz; 1999 gives 1.99kHz because
    // the third digit is cut.
    const struct { float fHz; const char* pText; } cases[] = {
        {0.4f, "0Hz"},         {999.4f, "999Hz"},    {999.5f, "1.00kHz"},  {1000.f, "1.00kHz"},
        {1005.f, "1.00kHz"},   {1050.f, "1.05kHz"},  {1234.f, "1.23kHz"},  {1999.f, "1.99kHz"},
        {9999.f, "9.99kHz"},   {10000.f, "10.0kHz"}, {12345.f, "12.3kHz"}, {19999.f, "19.9kHz"},
        {20000.f, "20.0kHz"},  {440.f, "440Hz"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fHz);
        EXPECT_EQ(UI::FormatFrequency(c.fHz), String(c.pText));
    }
}

TEST(AudioCanvas, HoldsTheRateAndItsReciprocalInSinglePrecision) {
    UI::AudioCanvas canvas(48000.f);
    EXPECT_EQ(canvas.m_fRate, 48000.f);
    EXPECT_EQ(canvas.m_fInvRate, 1.f / 48000.f);
    EXPECT_EQ(canvas.GetName(), String("AudioCanvas"));
}

}  // namespace
