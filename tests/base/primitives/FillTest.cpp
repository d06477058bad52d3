/*
 * Exercises the block fill, clear, move and copy helpers on short arrays, mostly by comparing
 * whole arrays so that a skipped element or a write past the count is seen. A fill with zero is
 * tested apart from other values because it yields positive zero even when -0.0 is asked for.
 * Moves run with source and destination overlapping in both directions.
 */
#include "base/primitives/Fill.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <vector>

namespace {

TEST(FillTest, ZeroValuedFillsClearTheBytes) {
    // -0.0 compares equal to zero, so the array ends up +0.0.
    std::vector<float> f(7, 3.0f);
    Util::Fill<float>(uint32_t(f.size()), f.data(), -0.0f);
    for (float v : f) {
        EXPECT_EQ(0.0f, v);
        // EXPECT_EQ takes -0.0 and 0.0 as equal, so only the sign bit shows which one was stored.
        EXPECT_FALSE(std::signbit(v));
    }
    std::vector<double> d(5, 3.0);
    Util::Fill<double>(uint32_t(d.size()), d.data(), -0.0);
    for (double v : d)
        EXPECT_FALSE(std::signbit(v));
}

TEST(FillTest, StoresOtherValuesIncludingNaN) {
    std::vector<float> f(9, 0.0f);
    // NaN compares unequal to zero and to itself, so it has to be stored as an ordinary value and
    // read back with isnan.
    Util::Fill<float>(8, f.data(), std::numeric_limits<float>::quiet_NaN());
    for (size_t i = 0; i < 8; ++i)
        EXPECT_TRUE(std::isnan(f[i]));
    EXPECT_EQ(0.0f, f[8]) << "wrote past the count";

    std::vector<double> d(4, 0.0);
    Util::Fill<double>(3, d.data(), -2.5);
    EXPECT_EQ((std::vector<double>{-2.5, -2.5, -2.5, 0.0}), d);

    std::vector<int> n(4, 9);
    Util::Fill<int>(3, n.data(), -7);
    EXPECT_EQ((std::vector<int>{-7, -7, -7, 9}), n);
    // The -7 at index 2 lies just past this shorter count and must survive.
    Util::Fill<int>(2, n.data(), 0);
    EXPECT_EQ((std::vector<int>{0, 0, -7, 9}), n);
}

TEST(FillTest, CountZeroTouchesNothing) {
    // Null pointers would fault if the count of 0 reached the block routines.
    Util::Fill<float>(0, nullptr, 1.0f);
    Util::Fill<double>(0, nullptr, 0.0);
    Util::Fill<int>(0, nullptr, 0);
    Util::Zero<float>(0, nullptr);
    Util::Zero<double>(0, nullptr);
    Util::ZeroBytes(0, nullptr);
    Util::Move<float>(0, nullptr, nullptr);
    Util::Copy<double>(0, nullptr, nullptr);
}

TEST(FillTest, ZeroClearsExactlyTheCount) {
    std::vector<float> f(6, 1.0f);
    // Starting one element in leaves a guard on each side of the cleared range.
    Util::Zero<float>(4, f.data() + 1);
    EXPECT_EQ((std::vector<float>{1, 0, 0, 0, 0, 1}), f);
    std::vector<double> d(3, 1.0);
    Util::Zero<double>(2, d.data());
    EXPECT_EQ((std::vector<double>{0, 0, 1}), d);
    std::vector<uint8_t> b(5, 0xFF);
    Util::ZeroBytes(3, b.data() + 1);
    EXPECT_EQ((std::vector<uint8_t>{0xFF, 0, 0, 0, 0xFF}), b);
}

TEST(FillTest, MoveHandlesOverlapBothWays) {
    std::vector<float> f(10);
    std::iota(f.begin(), f.end(), 0.0f);
    // The destination starts inside the source. A plain front-to-back copy would overwrite 3, 4
    // and 5 before reading them and leave 0, 1, 2 at indices 6 to 8.
    Util::Move<float>(6, f.data(), f.data() + 3);
    EXPECT_EQ((std::vector<float>{0, 1, 2, 0, 1, 2, 3, 4, 5, 9}), f);
    std::iota(f.begin(), f.end(), 0.0f);
    // With the destination in front, a back-to-front copy would be the one to destroy 3, 4 and 5
    // before they are read.
    Util::Move<float>(6, f.data() + 3, f.data());
    EXPECT_EQ((std::vector<float>{3, 4, 5, 6, 7, 8, 6, 7, 8, 9}), f);
}

TEST(FillTest, CopiesOfEveryWidth) {
    const std::vector<int32_t> i32{-1, 2, INT32_MIN};
    std::vector<int32_t> i32Out(3);
    Util::Copy<int32_t>(3, i32.data(), i32Out.data());
    EXPECT_EQ(i32, i32Out);
    // All 32 bits set: a detour through float would round this to 2^32.
    const std::vector<uint32_t> u32{1, 0xFFFFFFFFu};
    std::vector<uint32_t> u32Out(2);
    Util::Copy<uint32_t>(2, u32.data(), u32Out.data());
    EXPECT_EQ(u32, u32Out);
    const std::vector<double> d{1.5, -0.25, 1e300};
    std::vector<double> dOut(4, 7.0);
    Util::Copy<double>(3, d.data(), dOut.data());
    EXPECT_EQ((std::vector<double>{1.5, -0.25, 1e300, 7.0}), dOut);
}

} // namespace
