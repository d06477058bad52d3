/*
 * Turns a rational ratio into a bank of identical filters, one per channel, and streams audio
 * through them in whole groups of m_nDown inputs. SetRatio fetches taps from a process-wide,
 * mutex-guarded store and ends in Rebuild; Setup rebuilds too when the channel layout changes,
 * then sizes the scratch buffer and clears the histories. Process hands each channel to
 * ProcessChannel, while the Advance and AddHistory calls work on the histories without producing
 * output samples. Since m_vFilters is made from the taps, ratio and channel count, a change to any
 * of them has to end in Rebuild.
 */
#include "dsp/toolkit/ResampleInt.h"

#include "base/primitives/Copy.h"
#include "dsp/toolkit/KaiserWindow.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <mutex>

namespace {

// Windowed-sinc taps: nTapCount - 1 designed, the last one 0.
void ComputeTaps(int32_t nUp, int32_t nDown, int32_t nTapCount, float fKaiserBeta, std::vector<float>& vTaps)
{
    vTaps.assign(static_cast<size_t>(nTapCount), 0.0f);
    const int32_t nDesigned = nTapCount - 1;
    if (nDesigned <= 0)
        return;
    // For an even nTapCount this is the middle of the designed taps: 8 gives 7 taps centred on
    // index 3.
    const int32_t nCentre = (nTapCount - 2) / 2;
    // The sinc's zeros fall max(nUp, nDown) taps apart: for 3 up and 2 down, t reaches pi 3 taps
    // from the centre.
    const double dScale = 3.14159265358979323846 / std::max(nUp, nDown);
    for (int32_t i = 0; i < nDesigned; ++i) {
        const double t = (i - nCentre) * dScale;
        vTaps[static_cast<size_t>(i)] = t == 0.0 ? 1.0f : static_cast<float>(std::sin(t) / t);
    }
    DSP::KaiserWindow(vTaps.data(), nDesigned, DSP::kKaiserUnscaled, fKaiserBeta);
    double dSum = 0.0;
    for (int32_t i = 0; i < nDesigned; ++i)
        dSum += vTaps[static_cast<size_t>(i)];
    if (dSum != 0.0) {
        // The taps are shared out among nUp phases, so with nUp = 2 they sum to 2, leaving about 1
        // for each phase.
        const float fGain = static_cast<float>(nUp / dSum);
        for (int32_t i = 0; i < nDesigned; ++i)
            vTaps[static_cast<size_t>(i)] *= fGain;
    }
}

// The resamplers of every instance ask for the same few designs, so each is
// computed once per process and copied; a kept design never changes.
void DesignTaps(int32_t nUp, int32_t nDown, int32_t nTapCount, float fKaiserBeta, std::vector<float>& vTaps)
{
    struct Design {
        int32_t nUp, nDown, nTapCount;
        float fKaiserBeta;
        std::vector<float> vTaps;
    };
    constexpr size_t kKept = 16;
    static std::mutex lock;
    static std::deque<Design> kept;
    // Held through ComputeTaps as well, so two threads wanting the same new design can't both
    // compute it; the second waits and finds it kept.
    std::lock_guard<std::mutex> guard(lock);
    for (const Design& design : kept) {
        if (design.nUp == nUp && design.nDown == nDown && design.nTapCount == nTapCount &&
            design.fKaiserBeta == fKaiserBeta) {
            vTaps = design.vTaps;
            return;
        }
    }
    ComputeTaps(nUp, nDown, nTapCount, fKaiserBeta, vTaps);
    // A hit doesn't move its entry, so the design dropped is the one computed longest ago, not the
    // one least recently used.
    if (kept.size() == kKept)
        kept.pop_back();
    kept.push_front(Design{nUp, nDown, nTapCount, fKaiserBeta, vTaps});
}

} // namespace

namespace IPP {

MRFImpl<MRFState_Float, float>::MRFImpl(uint32_t uUp, uint32_t uDown, const float* pTaps, uint32_t uTapCount,
                                        int32_t nUpPhase, int32_t nDownPhase)
    : m_uUp(uUp), m_uDown(uDown), m_uTapCount(uTapCount), m_nUpPhase(nUpPhase), m_nDownPhase(nDownPhase),
      m_vTaps(pTaps, pTaps + uTapCount)
{
    // The taps come from the member copy, so Reset can hand over the same ones after the caller's
    // pTaps is gone.
    MRFInit_Float(&m_pState, m_uUp, m_uDown, m_vTaps.data(), m_uTapCount, m_nUpPhase, m_nDownPhase);
}

MRFImpl<MRFState_Float, float>::~MRFImpl()
{
    MRFFree_Float(m_pState);
}

void MRFImpl<MRFState_Float, float>::Reset()
{
    MRFReset_Float(&m_pState, m_uUp, m_uDown, m_vTaps.data(), m_uTapCount, m_nUpPhase, m_nDownPhase);
}

void MRFImpl<MRFState_Float, float>::Process(const float* pIn, float* pOut, uint32_t uIterations)
{
    MRF_Float(pIn, pOut, uIterations, m_pState);
}

void MRFImpl<MRFState_Float, float>::Take(const float* pIn, uint32_t uIterations)
{
    MRFTake_Float(pIn, uIterations, m_pState);
}

} // namespace IPP

namespace DSP {

ResampleInt::ResampleInt()
    // The prototype SetRatio designs for these values: a pass-through.
    : m_vTaps{1.0f, 0.0f}
{
}

ResampleInt::~ResampleInt() = default;

void ResampleInt::SetRatio(int32_t nUp, int32_t nDown, int32_t nTapCount, float fKaiserBeta)
{
    if (nUp < 1 || nDown < 1)
        return;
    // Clamped before the comparison, so a repeated negative count matches the stored 0. A count of
    // 0 gives empty taps, and Rebuild then leaves no filters.
    nTapCount = std::max(nTapCount, 0);
    if (nUp == m_nUp && nDown == m_nDown && nTapCount == m_nTapCount && fKaiserBeta == m_fKaiserBeta)
        return;
    m_fKaiserBeta = fKaiserBeta;
    m_nTapCount = nTapCount;
    m_nUp = nUp;
    m_nDown = nDown;
    DesignTaps(nUp, nDown, nTapCount, fKaiserBeta, m_vTaps);
    // The in-place buffer keeps its size from the last Setup; ProcessChannel checks that size
    // against the new ratio's outputs.
    Rebuild();
}

void ResampleInt::Rebuild()
{
    if (m_vTaps.empty()) {
        // No design: nothing to filter with (the old filters would not match).
        m_vFilters.clear();
        m_nLatency = 0;
        return;
    }
    m_vFilters.clear();
    for (int32_t c = 0; c < m_nChannels; ++c)
        m_vFilters.emplace_back(new IPP::MRFImpl<IPP::MRFState_Float, float>(
            static_cast<uint32_t>(m_nUp), static_cast<uint32_t>(m_nDown), m_vTaps.data(),
            static_cast<uint32_t>(m_vTaps.size()), 0, 0));
    // The centre tap's index, counted in steps of 1 / m_nUp input frame: 8 taps give 3, which is
    // 1.5 input frames at m_nUp = 2.
    m_nLatency = m_nTapCount / 2 - 1;
}

void ResampleInt::Setup(int32_t nChannels, int32_t nSampleRate, int32_t nMaxFrames)
{
    nChannels = std::max(nChannels, 0);
    nMaxFrames = std::max(nMaxFrames, 0);
    if (nChannels != m_nChannels || nSampleRate != m_nSampleRate) {
        StoreSetup(nChannels, nSampleRate, nMaxFrames);
        Rebuild();
    } else {
        m_nMaxFrames = nMaxFrames;
    }
    // Rounds down to whole iterations as ProcessChannel does: 5 frames at 3 up and 2 down need 3 *
    // 2 = 6 floats.
    const size_t uInPlace = static_cast<size_t>(m_nUp) * static_cast<size_t>(m_nMaxFrames / m_nDown);
    if (uInPlace != m_uInPlace) {
        m_pInPlace.reset(uInPlace > 0 ? new float[uInPlace] : nullptr);
        m_uInPlace = uInPlace;
    }
    Reset();
}

void ResampleInt::Reset()
{
    for (auto& pFilter : m_vFilters)
        pFilter->Reset();
}

int32_t ResampleInt::ProcessChannel(int32_t nChannel, float* pIn, int32_t nFrames, float* pOut)
{
    if (nChannel < 0 || static_cast<size_t>(nChannel) >= m_vFilters.size() || nFrames <= 0)
        return 0;
    // Whole iterations of `down` inputs each; a pure upsampler takes every frame.
    const uint32_t uIterations = static_cast<uint32_t>(nFrames / m_nDown);
    IPP::MRFImpl<IPP::MRFState_Float, float>& filter = *m_vFilters[static_cast<size_t>(nChannel)];
    if (pOut && pOut != pIn) {
        filter.Process(pIn, pOut, uIterations);
    } else {
        // With m_nUp above m_nDown the outputs outrun the inputs, so they are gathered apart and
        // copied back once the inputs are read.
        const size_t uOutputs = static_cast<size_t>(m_nUp) * uIterations;
        if (uOutputs <= m_uInPlace) {
            filter.Process(pIn, m_pInPlace.get(), uIterations);
            Util::Copy<float>(static_cast<uint32_t>(uOutputs), m_pInPlace.get(), pIn);
        } else {
            // Beyond the frames announced in Setup; the state buffers itself.
            filter.Process(pIn, pIn, uIterations);
        }
    }
    // Leftover frames aren't taken: 5 at m_nDown = 2 run 2 iterations and return 4, so the fifth
    // has to be offered again.
    return static_cast<int32_t>(uIterations) * m_nDown;
}

void ResampleInt::Advance(const float* const* ppIn, int32_t nFrames)
{
    if (nFrames <= 0)
        return;
    const uint32_t uIterations = static_cast<uint32_t>(nFrames / m_nDown);
    for (size_t c = 0; c < m_vFilters.size(); ++c)
        m_vFilters[c]->Take(ppIn[c], uIterations);
}

bool ResampleInt::AdvanceWeighted(const float* const* ppIn, int32_t nFrames, double dPole, double* pSums)
{
    if (m_nDown != 1 || m_vFilters.empty() || nFrames <= 0)
        return false;
    // Filter 0 speaks for the rest, as Rebuild gives each channel the same ratio, taps and
    // starting phases. Both tests come before the first take, so a refusal leaves the histories as
    // they were.
    const uint32_t uLength = m_vFilters[0]->GetState()->m_uPhaseLength - m_vFilters[0]->GetState()->m_uLeadingZeros;
    if (uint32_t(nFrames) < uLength || m_vFilters[0]->GetState()->m_nPhase != 0)
        return false;
    for (size_t c = 0; c < m_vFilters.size(); ++c)
        pSums[c] = IPP::MRFTakeWeighted_Float(ppIn[c], uint32_t(nFrames), dPole, m_vFilters[c]->GetState());
    return true;
}

void ResampleInt::AddHistory(const ResampleInt& from, bool bReplace)
{
    // Channels beyond the smaller filter count keep their history.
    const size_t uChannels = std::min(m_vFilters.size(), from.m_vFilters.size());
    for (size_t c = 0; c < uChannels; ++c)
        IPP::MRFAddHistory_Float(from.m_vFilters[c]->GetState(), m_vFilters[c]->GetState(), bReplace);
}

void ResampleInt::AddScaledHistory(const ResampleInt& from, float fGain, bool bReplace)
{
    const size_t uChannels = std::min(m_vFilters.size(), from.m_vFilters.size());
    for (size_t c = 0; c < uChannels; ++c)
        IPP::MRFAddScaledHistory_Float(from.m_vFilters[c]->GetState(), fGain, m_vFilters[c]->GetState(), bReplace);
}

void ResampleInt::Process(float* const* ppIn, int32_t nFrames, float* const* ppOut)
{
    // Without filters ProcessChannel returns 0 at once, and the output buffers stay unwritten.
    for (int32_t c = 0; c < m_nChannels; ++c)
        ProcessChannel(c, ppIn[c], nFrames, ppOut ? ppOut[c] : nullptr);
}

} // namespace DSP
