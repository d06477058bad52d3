/*
 * Runs cascades of second-order sections over double samples and glides between coefficient sets.
 * SetCoefficients only stores a normalised pending set; Step takes it up through StartGlide once
 * the previous glide is over, then runs the old and the new cascade side by side. The processing
 * calls go through Begin, which loads the first set, and use Settled when neither a glide nor a
 * pending set remains. The pair and chain functions lend the registers of settled filters to
 * interleaved kernels, or fall back to the single-filter path.
 */
#include "dsp/toolkit/SmoothIIRFilter.h"

#include "dsp/simd/DoubleBiquadKernels.h"
#include "dsp/toolkit/IIRState.h"

#include <algorithm>

namespace DSP {

SmoothIIRFilter::SmoothIIRFilter(uint32_t uOrder, const double* pCoefficients, uint32_t uSections, float fSampleRate)
    : m_uOrder(uOrder), m_uSections(uSections), m_uStride(2 * uOrder + 2), m_uCount(uSections * (2 * uOrder + 2)),
      m_fSampleRate(fSampleRate)
{
    // 20 ms in samples, the product in single precision.
    const float fLength = fSampleRate * 0.02f;
    // Rate 0 switches at once; so does a negative or NaN rate, which would
    // otherwise never finish a glide.
    m_dStep = fLength > 0.0f ? 1.0 / double(fLength) : 1.0;
    // The vectors get their final sizes here, before SetCoefficients writes into them; later calls
    // only overwrite elements.
    m_Pairs.assign(2 * size_t(m_uCount), 0.0);
    m_Pending.assign(m_uCount, 0.0);
    m_Target.assign(m_uCount, 0.0);
    m_State.assign(4 * size_t(uSections), 0.0);
    SetCoefficients(pCoefficients);
}

void SmoothIIRFilter::SetCoefficients(const double* pCoefficients)
{
    if (pCoefficients)
        std::copy(pCoefficients, pCoefficients + m_uCount, m_Pending.begin());
    else
        for (uint32_t k = 0; k < m_uSections; ++k)
            SetIdentityCoefficients(m_Pending.data() + size_t(m_uStride) * k, m_uOrder);
    for (uint32_t k = 0; k < m_uSections; ++k)
    {
        double* pSection = m_Pending.data() + size_t(m_uStride) * k;
        // Kept in a local because the loop divides a0 itself too: b0 = 2 with a0 = 4 becomes b0 =
        // 0.5 with a0 = 1.
        const double dA0 = pSection[m_uOrder + 1];
        if (dA0 == 0.0)
            continue;
        for (uint32_t i = 0; i < m_uStride; ++i)
            pSection[i] /= dA0;
        pSection[m_uOrder + 1] = 1.0;
    }
    m_bPending = true;
    m_bPendingIdentity = IsIdentity(m_Pending.data());
    std::copy(m_Pending.begin(), m_Pending.end(), m_Target.begin());
}

bool SmoothIIRFilter::IsIdentity(const double* pCoefficients) const
{
    for (uint32_t k = 0; k < m_uSections; ++k)
    {
        const double* c = pCoefficients + size_t(m_uStride) * k;
        // The order is b0 b1 b2 a0 a1 a2, compared exactly. A NaN compares unequal, so a set
        // holding one is run as a filter.
        if (!(c[0] == 1.0 && c[3] == 1.0 && c[1] == c[4] && c[2] == c[5]))
            return false;
    }
    return true;
}

bool SmoothIIRFilter::Begin()
{
    if (m_uOrder != 2 || m_uCount == 0)
        return false;
    if (!m_bRunning)
    {
        if (!m_bPending)
            return false;
        // Both halves get the first set, so nothing fades in from zero coefficients. m_bPending
        // stays set: the first Step then glides from this set to itself, with equal registers and
        // so equal outputs.
        for (uint32_t i = 0; i < m_uCount; ++i)
            m_Pairs[2 * i] = m_Pairs[2 * i + 1] = m_Pending[i];
        m_bNewIdentity = m_bOldIdentity = m_bPendingIdentity;
        m_bRunning = true;
    }
    return true;
}

void SmoothIIRFilter::StartGlide()
{
    // Needs the previous glide to be finished, since the old half is overwritten. The current set
    // must move there before the pending one replaces it.
    for (uint32_t i = 0; i < m_uCount; ++i)
    {
        m_Pairs[2 * i + 1] = m_Pairs[2 * i];
        m_Pairs[2 * i] = m_Pending[i];
    }
    // The outgoing cascade keeps its registers and so continues without a break; the new one
    // starts from zero.
    for (size_t i = 0; i < m_State.size(); i += 2)
    {
        m_State[i + 1] = m_State[i];
        m_State[i] = 0.0;
    }
    m_bOldIdentity = m_bNewIdentity;
    m_bNewIdentity = m_bPendingIdentity;
    // From -1 to 0 only the old cascade is heard, from 0 to 1 the output crossfades. At 48 kHz
    // m_dStep is about 1/960, so each half lasts about 960 samples.
    m_dRamp = -1.0;
    m_bPending = false;
}

double SmoothIIRFilter::Step(double x)
{
    if (m_bPending && m_dRamp >= 1.0)
        StartGlide();
    double yNew = x, yOld = x;
    const double* p = m_Pairs.data();
    double* s = m_State.data();
    for (uint32_t k = 0; k < m_uSections; ++k, p += 12, s += 4)
    {
        // Pairs (new, old) of b0 b1 b2 a0 a1 a2; direct form II registers.
        if (!m_bNewIdentity)
        {
            // p[6] and p[7], the a0 pair, are not read: the recursion relies on the division in
            // SetCoefficients.
            const double wNew = yNew - p[8] * s[0] - p[10] * s[2];
            yNew = p[0] * wNew + p[2] * s[0] + p[4] * s[2];
            s[2] = s[0];
            s[0] = wNew;
        }
        if (!m_bOldIdentity)
        {
            const double wOld = yOld - p[9] * s[1] - p[11] * s[3];
            yOld = p[1] * wOld + p[3] * s[1] + p[5] * s[3];
            s[3] = s[1];
            s[1] = wOld;
        }
    }
    // With m_dRamp = 0.25, yNew = 1.0 and yOld = 0.6 this gives 0.7; a negative ramp gives yOld
    // alone.
    const double y = std::max(m_dRamp, 0.0) * (yNew - yOld) + yOld;
    // The cap makes the ramp end at exactly 1, which the tests for a finished glide rely on.
    m_dRamp = std::min(m_dRamp + m_dStep, 1.0);
    return y;
}

void SmoothIIRFilter::Settled(uint32_t uCount, double* pData)
{
    // No glide: only the current cascade runs, its registers held locally.
    if (m_bNewIdentity)
        return;
    const double* p = m_Pairs.data();
    double* s = m_State.data();
    // Each section runs over the whole block before the next, which is possible because a section
    // needs only its predecessor's output. The old registers go stale here; StartGlide refills
    // them.
    for (uint32_t k = 0; k < m_uSections; ++k, p += 12, s += 4)
    {
        const double b0 = p[0], b1 = p[2], b2 = p[4], a1 = p[8], a2 = p[10];
        double w1 = s[0], w2 = s[2];
        for (uint32_t n = 0; n < uCount; ++n)
        {
            // The older register first: only a1 w1 waits on the last step.
            const double w = (pData[n] - a2 * w2) - a1 * w1;
            pData[n] = b0 * w + b1 * w1 + b2 * w2;
            w2 = w1;
            w1 = w;
        }
        s[0] = w1;
        s[2] = w2;
    }
}

void SmoothIIRFilter::ProcessBlock(uint32_t uCount, double* pData)
{
    // An empty block returns before Begin, so it does not fix the starting set.
    if (uCount == 0 || !Begin())
        return;
    uint32_t n = 0;
    while (n < uCount)
    {
        // Checked per sample, so a glide ending inside the block hands the rest to Settled, while
        // a waiting set makes Step start the next glide.
        if (!m_bPending && m_dRamp >= 1.0)
        {
            Settled(uCount - n, pData + n);
            return;
        }
        pData[n] = Step(pData[n]);
        ++n;
    }
}

bool SmoothIIRFilter::IsSettledSection() const
{
    return m_uSections == 1 && !m_bPending && m_dRamp >= 1.0 && !m_bNewIdentity;
}

void SmoothIIRFilter::GetSettledSection(double* pTaps, double* pState) const
{
    const double* p = m_Pairs.data();
    // The even entries are the current set; a0 at p[6] is left out.
    const double taps[5] = {p[0], p[2], p[4], p[8], p[10]};
    std::copy(taps, taps + 5, pTaps);
    pState[0] = m_State[0];
    pState[1] = m_State[2];
}

void SmoothIIRFilter::SetSettledState(const double* pState)
{
    // Only the current cascade's registers are written, matching GetSettledSection.
    m_State[0] = pState[0];
    m_State[2] = pState[1];
}

void SmoothIIRFilter::ProcessBlockPair(SmoothIIRFilter& a, double* pA, SmoothIIRFilter& b, double* pB,
                                       uint32_t uCount)
{
    // Otherwise each runs on its own: a glide, a cascade, an identity.
    if (uCount == 0 || !a.Begin() || !b.Begin() || !a.IsSettledSection() || !b.IsSettledSection())
    {
        a.ProcessBlock(uCount, pA);
        b.ProcessBlock(uCount, pB);
        return;
    }
    double tapsA[5], tapsB[5], stateA[2], stateB[2];
    a.GetSettledSection(tapsA, stateA);
    b.GetSettledSection(tapsB, stateB);
    Simd::DirectBiquadPairInPlace(uCount, pA, pB, tapsA, tapsB, stateA, stateB);
    // The kernel worked on copies, so the registers must go back or the next block would continue
    // from old ones.
    a.SetSettledState(stateA);
    b.SetSettledState(stateB);
}

bool SmoothIIRFilter::BeginSettledChainPair(SmoothIIRFilter& a1, SmoothIIRFilter& a2, SmoothIIRFilter& b1,
                                            SmoothIIRFilter& b2, double (&taps)[2][10], double (&state)[2][4])
{
    SmoothIIRFilter* const filters[4] = {&a1, &a2, &b1, &b2};
    // All four are checked before anything is copied, so on false taps and state stay unwritten.
    for (SmoothIIRFilter* f : filters)
        if (!f->Begin() || !f->IsSettledSection())
            return false;
    // i / 2 picks the signal and i % 2 the place in its chain: a2 (i = 1) goes to taps[0] + 5 and
    // state[0] + 2.
    for (int i = 0; i < 4; ++i)
        filters[i]->GetSettledSection(taps[i / 2] + 5 * (i % 2), state[i / 2] + 2 * (i % 2));
    return true;
}

void SmoothIIRFilter::EndSettledChainPair(SmoothIIRFilter& a1, SmoothIIRFilter& a2, SmoothIIRFilter& b1,
                                          SmoothIIRFilter& b2, const double (&state)[2][4])
{
    SmoothIIRFilter* const filters[4] = {&a1, &a2, &b1, &b2};
    // Same mapping as in BeginSettledChainPair, so the filters must be passed in the same order,
    // and only after it returned true.
    for (int i = 0; i < 4; ++i)
        filters[i]->SetSettledState(state[i / 2] + 2 * (i % 2));
}

void SmoothIIRFilter::ProcessBlockChainPair(SmoothIIRFilter& a1, SmoothIIRFilter& a2, double* pA,
                                            SmoothIIRFilter& b1, SmoothIIRFilter& b2, double* pB, uint32_t uCount)
{
    double taps[2][10], state[2][4];
    if (uCount == 0 || !BeginSettledChainPair(a1, a2, b1, b2, taps, state))
    {
        // The first filters finish the block before the second ones start, as those take their
        // output as input.
        ProcessBlockPair(a1, pA, b1, pB, uCount);
        ProcessBlockPair(a2, pA, b2, pB, uCount);
        return;
    }
    Simd::DirectBiquadChainPairInPlace(uCount, pA, pB, taps[0], taps[1], state[0], state[1]);
    EndSettledChainPair(a1, a2, b1, b2, state);
}

double SmoothIIRFilter::ProcessSample(double x)
{
    if (!Begin())
        return x;
    if (!m_bPending && m_dRamp >= 1.0)
    {
        Settled(1, &x);
        return x;
    }
    return Step(x);
}

void SmoothIIRFilter::Reset()
{
    if (m_bRunning)
    {
        // A waiting set is already the latest. Otherwise the running set becomes pending again,
        // because Begin loads its starting set from there.
        if (!m_bPending)
        {
            for (uint32_t i = 0; i < m_uCount; ++i)
                m_Pending[i] = m_Pairs[2 * i];
            m_bPendingIdentity = m_bNewIdentity;
            m_bPending = true;
        }
        m_bRunning = false;
    }
    m_dRamp = 1.0;
    std::fill(m_State.begin(), m_State.end(), 0.0);
}

} // namespace DSP
