#pragma once

#include <hwy/targets.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

// Runs fn once on every dispatch target this machine runs and the library was
// built for (the scalar fallback included), then restores the normal choice.
template <class Fn>
void ForEachTarget(Fn fn)
{
    const std::vector<int64_t> targets = hwy::SupportedAndGeneratedTargets();
    ASSERT_FALSE(targets.empty());
    for (int64_t target : targets) {
        hwy::SetSupportedTargetsForTest(target);
        SCOPED_TRACE(hwy::TargetName(target));
        fn();
    }
    hwy::SetSupportedTargetsForTest(0);
}

// Bit equality, so that NaNs and the two zeros compare as what they are.
inline bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }
inline bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }
