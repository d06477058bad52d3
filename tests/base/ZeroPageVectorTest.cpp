#include "base/ZeroPageVector.h"

#include "support/ResidentPages.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

std::vector<float> Values(const ZeroPageVector<float>& v)
{
    return std::vector<float>(v.begin(), v.end());
}

void Write(ZeroPageVector<float>& v, float fValue)
{
    std::fill(v.begin(), v.end(), fValue);
    v.MarkWritten(v.size());
}

} // namespace

// An assign of zeros clears only what was written, so whatever the order of
// sizes, writes and room, the values read as a std::vector's would; the
// reserved room stays off the resident set until written.
TEST(ZeroPageVector, ReadsAsAVectorWhateverWasWrittenBefore)
{
    const size_t uPage = size_t(sysconf(_SC_PAGESIZE));
    const size_t uRoom = 16 * uPage / sizeof(float);
    ZeroPageVector<float> v;
    v.reserve(uRoom);
    v.assign(uRoom, 0.0f);
    EXPECT_EQ(ResidentPages(v.data(), uRoom * sizeof(float)), 0u);
    v.assign(60, 0.0f);
    Write(v, 2.0f);
    EXPECT_EQ(ResidentPages(v.data(), uRoom * sizeof(float)), 1u);
    v.assign(30, 0.0f);  // shrunk: the values beyond 30 must not come back
    v.assign(100, 0.0f);
    EXPECT_EQ(Values(v), std::vector<float>(100, 0.0f));

    struct Step {
        size_t uSize;
        float fFill;
        float fWritten;
    } steps[] = {{40, 0.0f, 3.0f}, {200, 0.0f, 0.0f}, {50, 1.5f, 0.0f}, {10, 0.0f, 0.0f}, {120, 0.0f, 0.0f},
                 {7, -0.0f, 4.0f}, {90, 0.0f, 0.0f}, {uRoom + 9, 0.0f, 5.0f}, {uRoom + 9, 0.0f, 0.0f}};
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.uSize << " " << s.fFill);
        v.assign(s.uSize, s.fFill);
        const std::vector<float> expected(s.uSize, s.fFill);
        ASSERT_EQ(Values(v), expected);
        ASSERT_EQ(std::signbit(v[0]), std::signbit(s.fFill));
        if (s.fWritten != 0.0f)
            Write(v, s.fWritten);
    }

    // Growing the room and copying keep the values; a move hands them on.
    v.assign(40, 0.0f);
    Write(v, 6.0f);
    v.reserve(4 * uRoom);
    EXPECT_EQ(Values(v), std::vector<float>(40, 6.0f));
    ZeroPageVector<float> copy(v);
    EXPECT_EQ(Values(copy), std::vector<float>(40, 6.0f));
    copy.assign(4 * uRoom, 0.0f);
    EXPECT_EQ(Values(copy), std::vector<float>(4 * uRoom, 0.0f));
    const float* pValues = v.data();
    ZeroPageVector<float> moved(std::move(v));
    EXPECT_TRUE(v.empty());
    EXPECT_EQ(moved.data(), pValues);
    moved.assign(40, 0.0f);
    EXPECT_EQ(Values(moved), std::vector<float>(40, 0.0f));
}
