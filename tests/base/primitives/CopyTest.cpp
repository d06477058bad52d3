/*
 * Checks that the byte and typed copies move exactly the requested number of elements, by giving
 * each destination a marker value and looking at what lies behind the count. Lengths run from zero
 * to an odd 1001, and a zero count is also tried with null addresses.
 */
#include "base/primitives/Copy.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(CopyTest, CopiesExactlyTheCount) {
    for (uint32_t uCount : {0u, 1u, 3u, 64u, 1001u}) {
        SCOPED_TRACE(uCount);
        std::vector<unsigned char> source(uCount + 2), untyped(uCount + 2, 0xEE);
        std::vector<char> chars(uCount + 2, 'z');
        // Seven is odd, so the pattern repeats only after 256 bytes and a copy shifted by a few
        // bytes would not match.
        for (uint32_t i = 0; i < source.size(); ++i)
            source[i] = static_cast<unsigned char>(i * 7 + 1);
        Util::CopyBytes(uCount, static_cast<const void*>(source.data()), static_cast<void*>(untyped.data()));
        Util::CopyBytes(uCount, reinterpret_cast<const char*>(source.data()), chars.data());
        for (uint32_t i = 0; i < source.size(); ++i) {
            EXPECT_EQ(i < uCount ? source[i] : 0xEE, untyped[i]);
            EXPECT_EQ(i < uCount ? char(source[i]) : 'z', chars[i]);
        }

        std::vector<float> floats(uCount + 1), out(uCount + 1, -1.0f);
        for (uint32_t i = 0; i < floats.size(); ++i)
            floats[i] = float(i) * 0.5f;
        Util::Copy<float>(uCount, floats.data(), out.data());
        for (uint32_t i = 0; i < out.size(); ++i)
            EXPECT_EQ(i < uCount ? floats[i] : -1.0f, out[i]);
    }
}

TEST(CopyTest, ZeroCountTouchesNeitherAddress) {
    // The casts keep the two pointer types used above, which a bare nullptr would lose.
    Util::CopyBytes(0, static_cast<const void*>(nullptr), static_cast<void*>(nullptr));
    Util::CopyBytes(0, static_cast<const char*>(nullptr), static_cast<char*>(nullptr));
    Util::Copy<float>(0, nullptr, nullptr);
}

} // namespace
