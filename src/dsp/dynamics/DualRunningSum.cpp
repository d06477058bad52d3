/*
 * Each output comes from the difference of two one-pole filters: S follows the input, and T
 * follows the input from L samples ago, scaled by the share of it that S still holds. Subtracting
 * them makes a value drop out when its window ends, at a cost per sample that does not depend on
 * L. Setup derives the coefficients and places two read positions and one write position in a
 * shared ring. The processing forms advance the same positions and states, so they can be mixed
 * from block to block, and Reset refills the ring without touching the lengths.
 */
#include "dsp/dynamics/DualRunningSum.h"

#include "dsp/simd/DynamicsKernels.h"

#include <algorithm>
#include <cmath>

namespace DSP {
namespace Dynamics {

// The decay is the weight an input has reached when it is L samples old, and it must be below 1:
// at 1 the alphas become 0 and their inverses infinite. With L = 2 and decay 0.25, alpha is 0.5,
// the tail 0.25 and the inverse 2; a single 1 followed by zeros then gives 1, 0.5, 0.
void DualRunningSum::Setup(uint32_t uLength0, uint32_t uLength1, float fInitial, float fDecay)
{
    m_uLength0 = std::max(uLength0, 1u);
    m_uLength1 = std::max(uLength1, 1u);
    // The ring is as long as the longer window; the shorter one reads from the same values at a
    // smaller distance.
    const uint32_t uHistory = std::max(m_uLength0, m_uLength1);
    m_fAlpha0 = 1.0f - std::pow(fDecay, 1.0f / float(m_uLength0));
    m_fAlpha1 = 1.0f - std::pow(fDecay, 1.0f / float(m_uLength1));
    m_fInv0 = 1.0f / m_fAlpha0;
    m_fInv1 = 1.0f / m_fAlpha1;
    m_fTail0 = std::pow(1.0f - m_fAlpha0, float(m_uLength0));
    m_fTail1 = std::pow(1.0f - m_fAlpha1, float(m_uLength1));
    // Writing starts at 0, so a read position of uHistory - L meets a value L samples after it was
    // written. For lengths 10 and 6 the reads start at 0 and 4: the second wraps after six samples
    // and finds the first input on the seventh.
    m_uRead0 = uHistory - m_uLength0;
    m_uRead1 = uHistory - m_uLength1;
    m_uWritePos = 0;
    m_fInitial = fInitial;
    // Values taken since the last fill may be anywhere in the history.
    if (!m_bFresh)
        m_History.MarkWritten(m_History.size());
    m_History.assign(uHistory, fInitial);
    m_fS0 = m_fS1 = m_fT0 = m_fT1 = fInitial;
    m_bFresh = true;
}

std::pair<float, float> DualRunningSum::Process(float x)
{
    // Marks the state as used, so that the next Reset does its work.
    m_bFresh = false;
    const uint32_t uHistory = uint32_t(m_History.size());
    if (uHistory == 0)
        return {x, x};
    m_fS0 += (x - m_fS0) * m_fAlpha0;
    // The read has to come before the write below: for the longer window the read and write
    // positions are the same, and writing first would replace the value that is due to leave.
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
    // Each filter scales its input by alpha, so the inverse turns the difference back into a plain
    // weighted sum.
    return {(m_fS0 - m_fT0) * m_fInv0, (m_fS1 - m_fT1) * m_fInv1};
}

// Lets the kernels run on straight pointers without a wrap test per sample. The positions and
// states live in locals during the loop and go back to the members at the end, so run must leave
// the advanced filter states in the array it is given.
template <class Run>
bool DualRunningSum::ForEachStretch(uint32_t uFrames, const Run& run)
{
    const uint32_t uHistory = uint32_t(m_History.size());
    if (uHistory == 0)
        return false;
    m_bFresh = false;
    float* pHistory = m_History.data();
    // The two arrays are ordered differently: the coefficients pair up by kind (both alphas, both
    // tails, both inverses), the states by sum (S0, T0, S1, T1). The kernel and the copies back
    // below rely on this.
    const float coeffs[6] = {m_fAlpha0, m_fAlpha1, m_fTail0, m_fTail1, m_fInv0, m_fInv1};
    float states[4] = {m_fS0, m_fT0, m_fS1, m_fT1};
    // The kernel reads four frames before it writes them, which a history
    // shorter than that would read back too soon: it then takes three
    // frames a call (one at a time inside).
    const uint32_t uMostPerCall = std::min(m_uLength0, m_uLength1) >= 4 ? uFrames : 3;
    uint32_t uRead0 = m_uRead0, uRead1 = m_uRead1, uWrite = m_uWritePos;
    // In stretches where no position wraps.
    for (uint32_t uDone = 0; uDone < uFrames;) {
        // Every position stays below uHistory, so n is at least 1 and the loop ends. With a ring
        // of 10, reads at 0 and 4, the write at 0 and 8 frames to do, the stretches are 6 and 2
        // frames long.
        const uint32_t n = std::min({uFrames - uDone, uHistory - uRead0, uHistory - uRead1, uHistory - uWrite,
                                     uMostPerCall});
        run(uDone, n, pHistory + uRead0, pHistory + uRead1, pHistory + uWrite, coeffs, states);
        uDone += n;
        uRead0 = uRead0 + n == uHistory ? 0 : uRead0 + n;
        uRead1 = uRead1 + n == uHistory ? 0 : uRead1 + n;
        uWrite = uWrite + n == uHistory ? 0 : uWrite + n;
    }
    m_fS0 = states[0];
    m_fT0 = states[1];
    m_fS1 = states[2];
    m_fT1 = states[3];
    m_uRead0 = uRead0;
    m_uRead1 = uRead1;
    m_uWritePos = uWrite;
    return true;
}

void DualRunningSum::Process(uint32_t uFrames, const float* pInput, float* pOut0, float* pOut1)
{
    // An empty block leaves m_bFresh as it was, so it does not cost a later Reset a refill.
    if (uFrames == 0)
        return;
    const bool bRan = ForEachStretch(uFrames, [&](uint32_t uDone, uint32_t n, const float* pRead0,
                                                  const float* pRead1, float* pWrite, const float* pCoeffs,
                                                  float* pStates) {
        Simd::ReleaseHistory(pInput + uDone, pRead0, pRead1, pWrite, pCoeffs, pStates, n, pOut0 + uDone,
                             pOut1 + uDone);
    });
    if (!bRan) {
        // ForEachStretch returns before clearing the mark when there is no ring; clearing it here
        // matches the single-sample form, as does passing the input through to both outputs.
        m_bFresh = false;
        for (uint32_t i = 0; i < uFrames; ++i)
            pOut0[i] = pOut1[i] = pInput[i];
    }
}

void DualRunningSum::ProcessPeaks(uint32_t uFrames, const Simd::PeakPairArgs& peaks, float fFloor, float* pOut0,
                                  float* pOut1, const Simd::GainSmoothing* pBeside)
{
    // The smoothing's frames go along with the stretches' (the last takes
    // what is left).
    uint32_t uSmoothed = 0;
    // Shares the smoothing frames out over the stretches although the two counts may differ. With
    // stretches of 6 and 4 frames and 8 frames to smooth, the first takes 6 and the last 2; with
    // 12 to smooth, they take 6 and 6.
    auto besideFrames = [&](uint32_t uDone, uint32_t n) {
        const uint32_t uLeft = pBeside->n - uSmoothed;
        return uDone + n == uFrames ? uLeft : std::min(uLeft, n);
    };
    // The returned struct points at the caller's ppGains array, which must therefore outlive the
    // kernel call. Absent gains stay null instead of becoming an offset from null. The smoothing
    // states are passed on unshifted, so each piece continues from the one before.
    auto smoothingFrom = [&](uint32_t uFrom, uint32_t n, const float** ppGains) {
        for (int k = 0; k < 4; ++k)
            ppGains[k] = pBeside->ppGains[k] ? pBeside->ppGains[k] + uFrom : nullptr;
        return Simd::GainSmoothing{ppGains, pBeside->pStates, pBeside->pRise, pBeside->pFall, n,
                                   pBeside->pOut + uFrom};
    };
    // Testing uFrames first keeps an empty block from clearing the fresh mark inside
    // ForEachStretch.
    const bool bRan = uFrames != 0 && ForEachStretch(uFrames, [&](uint32_t uDone, uint32_t n, const float* pRead0,
                                                                 const float* pRead1, float* pWrite,
                                                                 const float* pCoeffs, float* pStates) {
        // With one channel the second pointer is not read from the arguments, which need not hold
        // one.
        const float* comp[2] = {peaks.ppComp[0] + uDone, peaks.uChannels > 1 ? peaks.ppComp[1] + uDone : nullptr};
        const float* gate[2] = {peaks.ppGate[0] + uDone, peaks.uChannels > 1 ? peaks.ppGate[1] + uDone : nullptr};
        // The signal pointers move along with the stretch while pStates stays the same, so the
        // detector carries on over the stretch boundaries.
        const Simd::PeakPairArgs stretch{comp,          gate, peaks.uChannels, peaks.pStates, peaks.fScale,
                                         peaks.fDecay, peaks.pCompOut + uDone, peaks.pGateOut + uDone};
        if (pBeside == nullptr) {
            Simd::PeakPairThenHistory(stretch, fFloor, m_fCap, pRead0, pRead1, pWrite, pCoeffs, pStates, n,
                                      pOut0 + uDone, pOut1 + uDone);
            return;
        }
        const float* gains[4];
        const uint32_t uTake = besideFrames(uDone, n);
        Simd::PeakPairThenHistoryBeside(stretch, fFloor, m_fCap, pRead0, pRead1, pWrite, pCoeffs, pStates, n,
                                        pOut0 + uDone, pOut1 + uDone, smoothingFrom(uSmoothed, uTake, gains));
        uSmoothed += uTake;
    });
    // Without a ring the steps run one after the other: detector, fourth powers into pOut0, then
    // Process in place on pOut0, which here just copies them to pOut1.
    if (!bRan && uFrames != 0) {
        Simd::PeakPair(peaks.ppComp, peaks.ppGate, peaks.uChannels, peaks.pStates, peaks.fScale, peaks.fDecay,
                       uFrames, peaks.pCompOut, peaks.pGateOut);
        Simd::CappedFourthPower(peaks.pCompOut, fFloor, m_fCap, uFrames, pOut0);
        Process(uFrames, pOut0, pOut0, pOut1);
    }
    // Reached with frames left when no stretch ran, that is for an empty block or without a ring;
    // otherwise the last stretch has taken the rest already.
    if (pBeside != nullptr && uSmoothed < pBeside->n) {
        const float* gains[4];
        const Simd::GainSmoothing rest = smoothingFrom(uSmoothed, pBeside->n - uSmoothed, gains);
        Simd::SmoothGains(rest.ppGains, rest.pStates, rest.pRise, rest.pFall, rest.n, rest.pOut);
    }
}

// The ppSums entries must be four different objects: states are copied out before the loop and
// back after it, so an object passed twice would lose one of its two runs.
void DualRunningSum::ProcessFour(DualRunningSum* const* ppSums, uint32_t uFrames, const float* const* ppInput,
                                 float* const* ppOut0, float* const* ppOut1)
{
    if (uFrames == 0)
        return;
    // The kernel reads four frames before it writes them: shorter histories
    // take the single form's care.
    bool bTogether = true;
    // One band without a ring or with a window under four frames sends all four through the single
    // form.
    for (int b = 0; b < 4; ++b)
        bTogether = bTogether && !ppSums[b]->m_History.empty() &&
                    std::min(ppSums[b]->m_uLength0, ppSums[b]->m_uLength1) >= 4;
    if (!bTogether) {
        for (int b = 0; b < 4; ++b)
            ppSums[b]->Process(uFrames, ppInput[b], ppOut0[b], ppOut1[b]);
        return;
    }
    float coeffs[4 * 6], states[4 * 4];
    for (int b = 0; b < 4; ++b) {
        DualRunningSum& sum = *ppSums[b];
        sum.m_bFresh = false;
        const float c[6] = {sum.m_fAlpha0, sum.m_fAlpha1, sum.m_fTail0, sum.m_fTail1, sum.m_fInv0, sum.m_fInv1};
        const float v[4] = {sum.m_fS0, sum.m_fT0, sum.m_fS1, sum.m_fT1};
        std::copy(c, c + 6, coeffs + 6 * b);
        std::copy(v, v + 4, states + 4 * b);
    }
    // In stretches where no band's position wraps.
    for (uint32_t uDone = 0; uDone < uFrames;) {
        uint32_t n = uFrames - uDone;
        for (int b = 0; b < 4; ++b) {
            const DualRunningSum& sum = *ppSums[b];
            const uint32_t uHistory = uint32_t(sum.m_History.size());
            // The shortest distance to a wrap among the twelve positions limits all bands, whose
            // rings may differ in length.
            n = std::min({n, uHistory - sum.m_uRead0, uHistory - sum.m_uRead1, uHistory - sum.m_uWritePos});
        }
        const float* input[4];
        const float* read0[4];
        const float* read1[4];
        float* write[4];
        float* out0[4];
        float* out1[4];
        for (int b = 0; b < 4; ++b) {
            DualRunningSum& sum = *ppSums[b];
            float* pHistory = sum.m_History.data();
            input[b] = ppInput[b] + uDone;
            read0[b] = pHistory + sum.m_uRead0;
            read1[b] = pHistory + sum.m_uRead1;
            write[b] = pHistory + sum.m_uWritePos;
            out0[b] = ppOut0[b] + uDone;
            out1[b] = ppOut1[b] + uDone;
        }
        Simd::ReleaseHistoriesOfFour(input, read0, read1, write, coeffs, states, n, out0, out1);
        uDone += n;
        for (int b = 0; b < 4; ++b) {
            DualRunningSum& sum = *ppSums[b];
            const uint32_t uHistory = uint32_t(sum.m_History.size());
            // Each band wraps at its own ring length; n was chosen so that no position goes past
            // its end.
            for (uint32_t* pPos : {&sum.m_uRead0, &sum.m_uRead1, &sum.m_uWritePos})
                *pPos = *pPos + n == uHistory ? 0 : *pPos + n;
        }
    }
    for (int b = 0; b < 4; ++b) {
        DualRunningSum& sum = *ppSums[b];
        sum.m_fS0 = states[4 * b];
        sum.m_fT0 = states[4 * b + 1];
        sum.m_fS1 = states[4 * b + 2];
        sum.m_fT1 = states[4 * b + 3];
    }
}

// The positions stay where they are: with every entry equal, just their distances from one another
// matter, and those are kept. The early return spares sums that took no input since the last fill
// from writing through the whole ring.
void DualRunningSum::Reset()
{
    if (m_bFresh)
        return;
    m_History.MarkWritten(m_History.size());
    m_History.assign(m_History.size(), m_fInitial);
    m_fS0 = m_fS1 = m_fT0 = m_fT1 = m_fInitial;
    m_bFresh = true;
}

} // namespace Dynamics
} // namespace DSP
