/*
 * Advances a state by multiply and add and hands out bits 16 to 30 of it, so equal seeds give
 * equal sequences.
 */
#include "base/Lcg.h"

#include <cstring>
#include <ctime>

namespace Util {

namespace {

float ScaleFromBits()
{
    const uint32_t uBits = 0x38000100u;
    float f;
    std::memcpy(&f, &uBits, sizeof f);
    return f;
}

} // namespace

Lcg::Lcg(checked_value<unsigned> seed) : m_uSeed(0), m_uState(0), m_fScale(ScaleFromBits())
{
    Seed(seed);
}

unsigned Lcg::Seed(checked_value<unsigned> seed)
{
    m_uSeed = seed.m_bValid ? seed.m_val : static_cast<uint32_t>(std::time(nullptr));
    m_uState = m_uSeed;
    return m_uSeed;
}

unsigned Lcg::NextInt()
{
    // Wrap-around cannot reach the bits used. Seed 1 gives state 2745024, whose result is 41.
    m_uState = m_uState * 214013u + 2531011u;
    return static_cast<unsigned>((m_uState >> 16) & 32767u);
}

float Lcg::NextFloat()
{
    return static_cast<float>(NextInt()) * m_fScale;
}

} // namespace Util
