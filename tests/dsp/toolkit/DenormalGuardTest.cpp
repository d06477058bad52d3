#include "dsp/toolkit/DenormalGuard.h"

#include <gtest/gtest.h>

#include <xmmintrin.h>

#include <limits>

namespace {

// Puts the thread's control word back whatever a test does to it.
class DenormalGuardTest : public ::testing::Test {
protected:
    void SetUp() override { m_uSaved = _mm_getcsr(); }
    void TearDown() override { _mm_setcsr(m_uSaved); }

private:
    unsigned m_uSaved = 0;
};

TEST_F(DenormalGuardTest, SetsTheModesAndRestoresTheWord)
{
    struct Case {
        unsigned uBefore, uDuring;
    };
    const Case cases[] = {
        {0x1F80, 0x9FC0}, // the default word
        {0x9FC0, 0x9FC0}, // already set
        {0x1F80 | 0x6000, 0x7F80 | 0x8140}, // rounding mode kept
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uBefore);
        _mm_setcsr(c.uBefore);
        {
            Util::DenormalGuard guard;
            EXPECT_EQ(_mm_getcsr(), c.uDuring);
        }
        EXPECT_EQ(_mm_getcsr(), c.uBefore);
    }
}

TEST_F(DenormalGuardTest, NestedGuardsRestoreInReverseOrder)
{
    _mm_setcsr(0x1F80);
    {
        Util::DenormalGuard outer;
        _mm_setcsr(0x1F80 | 0x2000); // changed inside the outer guard
        {
            Util::DenormalGuard inner;
            EXPECT_EQ(_mm_getcsr(), 0x3F80u | 0x8140u);
        }
        EXPECT_EQ(_mm_getcsr(), 0x3F80u);
    }
    EXPECT_EQ(_mm_getcsr(), 0x1F80u);
}

TEST_F(DenormalGuardTest, FlushesDenormalResultsAndInputs)
{
    _mm_setcsr(0x1F80);
    volatile float fTiny = std::numeric_limits<float>::min(); // smallest normal
    volatile float fHalf = 0.5f;
    volatile float fDenormal = std::numeric_limits<float>::denorm_min();
    EXPECT_NE(fTiny * fHalf, 0.0f);
    {
        Util::DenormalGuard guard;
        EXPECT_EQ(fTiny * fHalf, 0.0f); // flush to zero
        EXPECT_EQ(fDenormal * 2.0f, 0.0f); // denormals are zero
    }
    EXPECT_NE(fTiny * fHalf, 0.0f);
}

} // namespace
