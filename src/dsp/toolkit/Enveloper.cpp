#include "dsp/toolkit/Enveloper.h"

#include <algorithm>
#include <cmath>

namespace DSP {

// Four stages of one coefficient vector {cA, 0, cB, 0} and four state
// vectors (y[n-1], y[n-2], x[n-1], x[n-2]); lane 0 is chain A, lane 2 chain
// B, lanes 1 and 3 stay zero. Then the previous input.
struct alignas(16) Enveloper::Impl
{
    float m_Vectors[20][4];
    float m_fPrevious;
};

namespace {

constexpr float kCoefficients[4][2] = {
    {0.479400903f, 0.161758497f},
    {0.876218498f, 0.733028889f},
    {0.976597548f, 0.945349634f},
    {0.997499228f, 0.990599155f},
};

void ClearState(Enveloper::Impl& impl)
{
    for (int s = 0; s < 4; ++s)
        for (int v = 1; v < 5; ++v)
            std::fill(impl.m_Vectors[5 * s + v], impl.m_Vectors[5 * s + v] + 4, 0.0f);
    impl.m_fPrevious = 0.0f;
}

} // namespace

Enveloper::Enveloper() : m_pImpl(std::make_shared<Impl>())
{
    for (int s = 0; s < 4; ++s)
    {
        float* c = m_pImpl->m_Vectors[5 * s];
        c[0] = kCoefficients[s][0];
        c[1] = 0.0f;
        c[2] = kCoefficients[s][1];
        c[3] = 0.0f;
    }
    ClearState(*m_pImpl);
}

Enveloper::Enveloper(const Enveloper& other) : m_pImpl(std::make_shared<Impl>(*other.m_pImpl))
{
}

Enveloper& Enveloper::operator=(const Enveloper& other)
{
    if (m_pImpl != other.m_pImpl)
    {
        for (int s = 0; s < 4; ++s)
            for (int v = 1; v < 5; ++v)
                std::copy(other.m_pImpl->m_Vectors[5 * s + v], other.m_pImpl->m_Vectors[5 * s + v] + 4,
                          m_pImpl->m_Vectors[5 * s + v]);
        m_pImpl->m_fPrevious = other.m_pImpl->m_fPrevious;
    }
    return *this;
}

Enveloper::~Enveloper() = default;

float Enveloper::Process(float x)
{
    Impl& impl = *m_pImpl;
    // Chain A gets the input delayed by one sample, chain B the input.
    float in[4] = {impl.m_fPrevious, 0.0f, x, 0.0f};
    for (int s = 3; s >= 0; --s)
    {
        float(*v)[4] = impl.m_Vectors + 5 * s;
        float y[4];
        for (int l = 0; l < 4; ++l)
        {
            // Second-order allpass in z^-2: y = (y[n-2] + in) c - x[n-2].
            y[l] = (v[2][l] + in[l]) * v[0][l] - v[4][l];
            v[2][l] = v[1][l];
            v[1][l] = y[l];
            v[4][l] = v[3][l];
            v[3][l] = in[l];
            in[l] = y[l];
        }
    }
    impl.m_fPrevious = x;
    return std::sqrt(in[0] * in[0] + in[2] * in[2]);
}

void Enveloper::Reset()
{
    ClearState(*m_pImpl);
}

} // namespace DSP
