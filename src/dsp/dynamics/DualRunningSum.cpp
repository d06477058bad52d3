#include "dsp/dynamics/DualRunningSum.h"

#include <algorithm>
#include <cmath>

namespace DSP {
namespace Dynamics {

void DualRunningSum::Setup(uint32_t uLength0, uint32_t uLength1, float fInitial, float fDecay)
{
    m_uLength0 = std::max(uLength0, 1u);
    m_uLength1 = std::max(uLength1, 1u);
    const uint32_t uHistory = std::max(m_uLength0, m_uLength1);
    m_fAlpha0 = 1.0f - std::pow(fDecay, 1.0f / float(m_uLength0));
    m_fAlpha1 = 1.0f - std::pow(fDecay, 1.0f / float(m_uLength1));
    m_fInv0 = 1.0f / m_fAlpha0;
    m_fInv1 = 1.0f / m_fAlpha1;
    m_fTail0 = std::pow(1.0f - m_fAlpha0, float(m_uLength0));
    m_fTail1 = std::pow(1.0f - m_fAlpha1, float(m_uLength1));
    m_uRead0 = uHistory - m_uLength0;
    m_uRead1 = uHistory - m_uLength1;
    m_uWritePos = 0;
    m_fInitial = fInitial;
    m_History.assign(uHistory, fInitial);
    m_fS0 = m_fS1 = m_fT0 = m_fT1 = fInitial;
    m_bFresh = true;
}

std::pair<float, float> DualRunningSum::Process(float x)
{
    m_bFresh = false;
    const uint32_t uHistory = uint32_t(m_History.size());
    if (uHistory == 0)
        return {x, x};
    m_fS0 += (x - m_fS0) * m_fAlpha0;
    m_fT0 += (m_fTail0 * m_History[m_uRead0] - m_fT0) * m_fAlpha0;
    if (++m_uRead0 == uHistory)
        m_uRead0 = 0;
    m_fS1 += (x - m_fS1) * m_fAlpha1;
    m_fT1 += (m_fTail1 * m_History[m_uRead1] - m_fT1) * m_fAlpha1;
    if (++m_uRead1 == uHistory)
        m_uRead1 = 0;
    m_History[m_uWritePos] = x;
    if (++m_uWritePos == uHistory)
        m_uWritePos = 0;
    return {(m_fS0 - m_fT0) * m_fInv0, (m_fS1 - m_fT1) * m_fInv1};
}

void DualRunningSum::Reset()
{
    if (m_bFresh)
        return;
    std::fill(m_History.begin(), m_History.end(), m_fInitial);
    m_fS0 = m_fS1 = m_fT0 = m_fT1 = m_fInitial;
    m_bFresh = true;
}

} // namespace Dynamics
} // namespace DSP
