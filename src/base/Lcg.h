#pragma once

#include "base/CheckedValue.h"

#include <cstdint>

namespace Util {

// A small linear congruential generator with 15-bit results: cheap enough
// for per-sample noise, and repeatable from its seed.
class Lcg {
public:
    // An invalid seed takes the calendar time in seconds.
    explicit Lcg(checked_value<unsigned> seed = checked_value<unsigned>());

    // Restarts from the seed (an invalid one takes the clock); returns the
    // seed used. The scale is untouched.
    unsigned Seed(checked_value<unsigned> seed);

    // The next integer, 0 to 32767.
    unsigned NextInt();
    // The next integer times the scale: 0 to 1, both included.
    float NextFloat();

    unsigned GetSeed() const { return m_uSeed; }
    // The float nearest 1/32767, so that 32767 maps to exactly 1.
    float GetScale() const { return m_fScale; }

private:
    uint32_t m_uSeed;
    uint64_t m_uState;
    float m_fScale;
};

} // namespace Util
