#pragma once

#include "base/CheckedValue.h"

#include <boost/noncopyable.hpp>

#include <cstdint>

namespace Util {

struct UniformNoise;

// A seeded source of uniformly distributed floats in a chosen range. The
// console's test commands print the seed, so that a run can be repeated.
class Random : private boost::noncopyable {
public:
    // An invalid seed takes the calendar time in seconds.
    Random(float fMin, float fMax, checked_value<unsigned> seed);
    ~Random();

    // The value the generator was started from.
    unsigned GetSeed() const { return m_uSeed; }
    // The next value, in [minimum, maximum].
    float Next();

private:
    uint32_t m_uSeed;
    UniformNoise* m_pNoise;
};

} // namespace Util
