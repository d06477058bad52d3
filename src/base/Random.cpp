/*
 * Draws floats one at a time from a uniform noise generator that is created with a fixed seed and
 * range and destroyed with its owner.
 */
#include "base/Random.h"

#include "base/primitives/UniformNoise.h"

#include <ctime>

namespace Util {

Random::Random(float fMin, float fMax, checked_value<unsigned> seed)
    : m_uSeed(seed.m_bValid ? seed.m_val : static_cast<uint32_t>(std::time(nullptr))), m_pNoise(nullptr)
{
    CreateUniformNoise(&m_pNoise, m_uSeed, fMin, fMax);
}

Random::~Random()
{
    DestroyUniformNoise(m_pNoise);
}

float Random::Next()
{
    float f;
    GenerateUniformNoise(m_pNoise, 1, &f);
    return f;
}

} // namespace Util
