/*
 * Designs a set of band filters and runs them so that the bands sum to the delayed input. Design
 * turns the cutoffs into one magnitude curve per band, gets an impulse response for each from the
 * Fir designer and builds a convolver for every band but the last. Per block, Process and
 * ProcessToTails append to the latency buffer, point m_vBandPointers at the destinations, run the
 * filters, derive the last band by subtraction and then advance the buffer. Setup has to supply
 * channels and block size before Design; after a change of channel count the output is silent
 * until Design runs again.
 */
#include "dsp/toolkit/Crossover.h"

#include "base/primitives/Copy.h"
#include "base/primitives/Fill.h"
#include "base/primitives/VecMath.h"
#include "dsp/toolkit/Fir.h"
#include "dsp/toolkit/PartConvNoLock.h"

#include <algorithm>
#include <cmath>

namespace {

// Together with the power-of-two rule this makes 524288 the longest filter accepted, as 1048576
// lies above it.
constexpr int32_t kMaxFilterLength = 1000000;
constexpr float kPi = 3.14159265358979323846f;

// One band's pass region on the ln-frequency axis: rising from lowBottom to
// lowTop, flat to upBottom, falling to upTop.
struct BandEdges {
    float fLowBottom, fLowTop, fUpBottom, fUpTop;
};

// The flat region is tested first and includes its ends, so the divisions are reached only with D
// strictly between two distinct edges and cannot divide by zero. A quarter of the way up a
// transition the result is about 0.146, while the neighbour falling over the same span gives
// 0.854; halfway both give 0.5.
float BandMagnitude(const BandEdges& e, float D)
{
    if (e.fLowTop <= D && D <= e.fUpBottom)
        return 1.0f;
    if (D <= e.fLowBottom || D >= e.fUpTop)
        return 0.0f;
    if (e.fLowBottom <= D && D < e.fLowTop)
        return 0.5f - 0.5f * std::cos((D - e.fLowBottom) * kPi / (e.fLowTop - e.fLowBottom));
    return 0.5f + 0.5f * std::cos((D - e.fUpBottom) * kPi / (e.fUpTop - e.fUpBottom));
}

} // namespace

Crossover::Crossover()
    : m_vBandFilters(1), m_vBandImpulses(1), m_vBandPointers(1),
      m_pDesigner(std::make_shared<Fir>(std::vector<uint32_t>{1024}, std::vector<uint32_t>{}))
{
}

Crossover::~Crossover() = default;

void Crossover::Setup(int32_t nChannels, int32_t nSampleRate, int32_t nMaxFrames)
{
    // A negative count would turn into a huge size in the assign below.
    nChannels = std::max(nChannels, 0);
    nMaxFrames = std::max(nMaxFrames, 0);
    StoreSetup(nChannels, nSampleRate, nMaxFrames);
    // No history is asked for, because the copy only has to hold the block being processed.
    m_InputCopy.Setup(nChannels, nSampleRate, nMaxFrames, 0, true);
    for (std::vector<float*>& v : m_vBandPointers)
        v.assign(static_cast<size_t>(nChannels), nullptr);
    // A block longer than the latency buffer's would lose the samples past
    // its end; growing it behind the history keeps the delay seamless.
    if (nChannels > 0 && m_LatencyBuffer.GetChannelCount() == nChannels
        && m_LatencyBuffer.GetBlockLength() < nMaxFrames)
        m_LatencyBuffer.Resize(nMaxFrames);
}

void Crossover::Design(int32_t iBandCount, int32_t N, const std::vector<float>& vCutoffs, bool /*bResetState*/,
                       float fSampleRate, float fOverlap, float fKaiserBeta)
{
    // Every design builds new band filters, so their state starts cleared
    // whatever the caller asks.
    if (N > kMaxFilterLength || N < 2 || (N & (N - 1)) != 0)
        return;
    iBandCount = std::max(iBandCount, 1);
    // Checked before any member changes, so a refused call leaves the previous design working.
    // Written as a negation, the rate test also refuses NaN. A single band needs neither cutoffs
    // nor a rate.
    if (iBandCount > 1
        && (vCutoffs.size() < static_cast<size_t>(iBandCount - 1) || !(fSampleRate > 0.0f) || !std::isfinite(fSampleRate)))
        return;

    if (iBandCount != m_iBandCount) {
        m_vBandFilters.assign(static_cast<size_t>(iBandCount), nullptr);
        m_vBandImpulses.resize(static_cast<size_t>(iBandCount));
        m_vBandPointers.assign(static_cast<size_t>(iBandCount), std::vector<float*>(static_cast<size_t>(m_nChannels), nullptr));
        m_iBandCount = iBandCount;
    }
    if (iBandCount <= 1) {
        m_iLatency = 0;
        return;
    }

    const int32_t B = iBandCount;
    std::vector<float> vLnCutoff(static_cast<size_t>(B - 1));
    // The floor keeps the logarithm finite for a cutoff of 0 or below.
    for (int32_t k = 0; k < B - 1; ++k)
        vLnCutoff[k] = std::log(std::max(0.001f, vCutoffs[k]));
    const bool bFromDC = std::max(0.001f, vCutoffs[0]) == 0.001f;
    const float fLnNyquist = std::log(0.5f * fSampleRate);
    // Takes the place of a lower neighbour for the first cutoff and limits its transition to one
    // octave on either side.
    const float fLnHalfFirst = std::log(std::max(0.001f, vCutoffs[0]) / 2.0f);
    const float w = 1.0f - std::min(1.0f, std::max(0.0f, fOverlap));

    // Bin frequencies on the ln axis; DC sits far below every band edge.
    const int32_t iBins = N / 2 + 1;
    std::vector<float> vD(static_cast<size_t>(iBins)), vMagnitude(static_cast<size_t>(iBins));
    // Equal to the lower edge of band 0, so the inclusive test in BandMagnitude puts DC into that
    // band.
    vD[0] = -10.0f;
    for (int32_t j = 1; j < iBins; ++j)
        vD[j] = std::log(float(j) * fSampleRate / float(N));

    m_pDesigner->AddRealSizePair(uint32_t(N));
    // The base-2 logarithm rounded to the nearest integer: 480 and 512 frames both give 9.
    const int32_t iOrder = m_nMaxFrames > 0 ? int32_t(std::lround(std::log2(double(m_nMaxFrames)))) : 0;
    // Without channels the impulses are still designed for GetBandImpulse, but no convolver is
    // built.
    const bool bBuildFilters = m_nChannels != 0;

    for (int32_t f = 0; f < B; ++f) {
        // Adjacent bands share each transition (same centre and half-width),
        // so their magnitudes add up to 1.
        BandEdges e;
        if (f == 0) {
            e.fLowBottom = e.fLowTop = -10.0f;
        } else {
            const float h = vLnCutoff[f - 1];
            const float fBelow = f == 1 ? fLnHalfFirst : (vLnCutoff[f - 2] + h) / 2.0f;
            const float fAbove = f == B - 1 ? (h + fLnNyquist) / 2.0f : (h + vLnCutoff[f]) / 2.0f;
            // The limits are the log midpoints to the neighbouring cutoffs and the nearer one sets
            // the half-width, so with ascending cutoffs the transitions do not run into each
            // other. For 200 and 800 Hz at a rate of 48000, the limits around 800 are 400 and
            // about 4382 Hz, giving a transition from 400 to 1600 Hz at overlap 0 and from about
            // 566 to 1131 Hz at 0.5.
            const float m = w * std::min(h - fBelow, fAbove - h);
            e.fLowBottom = h - m;
            e.fLowTop = h + m;
        }
        if (f == B - 1) {
            // The Nyquist bin lies on this edge and still passes, because BandMagnitude includes
            // the ends.
            e.fUpBottom = e.fUpTop = fLnNyquist;
        } else {
            const float v = vLnCutoff[f];
            const float fBelow = f == 0 ? fLnHalfFirst : (vLnCutoff[f - 1] + v) / 2.0f;
            const float fAbove = f == B - 2 ? (v + fLnNyquist) / 2.0f : (v + vLnCutoff[f + 1]) / 2.0f;
            // Has to stay the same calculation as m for band f + 1; changing only one of them
            // would stop the two magnitudes from adding up to 1.
            const float b = w * std::min(v - fBelow, fAbove - v);
            e.fUpBottom = v - b;
            e.fUpTop = v + b;
        }
        // Band 0 then runs from -10 to -20, so no bin can lie in its flat region and each one is
        // at or above fUpTop, which gives 0. For band 1, an edge of -20 lies below the DC bin at
        // -10.
        if (bFromDC) {
            // A first cutoff at the floor empties band 0 and lets band 1
            // reach down to DC.
            if (f == 0)
                e.fUpBottom = e.fUpTop = -20.0f;
            if (f == 1)
                e.fLowBottom = e.fLowTop = -20.0f;
        }
        for (int32_t j = 0; j < iBins; ++j)
            vMagnitude[j] = BandMagnitude(e, vD[j]);

        std::vector<float> vImpulse(static_cast<size_t>(N), 0.0f);
        m_pDesigner->DesignFromMagnitude(vMagnitude.data(), uint32_t(N), vImpulse.data(), nullptr, 0, fKaiserBeta);

        // The last band is the delayed input minus the others, so it needs
        // no convolution of its own.
        if (bBuildFilters && f < B - 1) {
            auto pFilter = std::make_shared<DSP::PartConvNoLock>(uint32_t(N), uint32_t(m_nChannels), 1u,
                                                                 uint32_t(iOrder), uint32_t(iOrder), nullptr,
                                                                 nullptr, false);
            const float* pImpulse = vImpulse.data();
            pFilter->SetImpulse(uint32_t(N), &pImpulse, false, false);
            m_vBandFilters[f] = pFilter;
        } else {
            m_vBandFilters[f].reset();
        }
        // The last band's impulse is kept too, although nothing convolves with it, so that
        // GetBandImpulse can return it.
        m_vBandImpulses[f].swap(vImpulse);
    }
    m_iDesignedChannels = bBuildFilters ? m_nChannels : 0;

    // Equals N/2 - 1 for each accepted N, for instance 511 for N = 1024. It has to match the delay
    // of the linear-phase filters: the subtraction keeps the sum right for any delay, but a
    // mismatch would leave content of the other bands in the last one.
    const int32_t H = (N - 1) / 2;
    // Left alone while its shape still fits, so the delayed input carries on through a redesign
    // even though the new filters start empty.
    if (m_LatencyBuffer.GetBlockLength() != m_nMaxFrames || m_LatencyBuffer.GetHistoryLength() != H
        || m_LatencyBuffer.GetChannelCount() != m_nChannels)
        m_LatencyBuffer.Setup(m_nChannels, m_nSampleRate, m_nMaxFrames, H, true);
    m_iLatency = N / 2 - 1;
}

bool Crossover::IsReady(int32_t nFrames) const
{
    if (m_nChannels <= 0 || m_iDesignedChannels != m_nChannels)
        return false;
    for (int32_t f = 0; f < m_iBandCount - 1; ++f)
        if (!m_vBandFilters[f])
            return false;
    // Samples are appended at the write position and SubtractLastBand reads from sample 0, so the
    // two must lie exactly one history length apart for the delay to be right.
    return m_LatencyBuffer.GetChannelCount() == m_nChannels && m_LatencyBuffer.GetBlockLength() >= nFrames
           && m_LatencyBuffer.GetWritePos() == m_LatencyBuffer.GetHistoryLength()
           && m_InputCopy.GetLength() >= nFrames;
}

// Needs m_vBandPointers set for this block and a true answer from IsReady, since the filters are
// dereferenced without a test.
void Crossover::RunBandFilters(const float* const* ppSource, int32_t nFrames)
{
    for (int32_t f = 0; f < m_iBandCount - 1; ++f)
        m_vBandFilters[f]->Process(uint32_t(nFrames), ppSource, m_vBandPointers[f].data());
}

// Must run after RunBandFilters, whose outputs it subtracts, and between Append and Advance of the
// latency buffer. With three bands the last one is the delayed input minus band 0 minus band 1.
void Crossover::SubtractLastBand(int32_t nFrames)
{
    const int32_t iLast = m_iBandCount - 1;
    for (int32_t c = 0; c < m_nChannels; ++c) {
        float* pLast = m_vBandPointers[iLast][c];
        // Sample k of the latency buffer is the input H samples ago.
        Util::Copy<float>(uint32_t(nFrames), m_LatencyBuffer.GetChannel(c), pLast);
        for (int32_t f = 0; f < iLast; ++f)
            VecMath::ScaleAdd(uint32_t(nFrames), m_vBandPointers[f][c], -1.0f, pLast);
    }
}

void Crossover::Process(float* const* ppIn, int32_t nFrames, float* const* ppOut)
{
    if (nFrames <= 0)
        return;
    if (m_iBandCount <= 1) {
        if (ppOut)
            for (int32_t c = 0; c < m_nChannels; ++c)
                Util::Copy<float>(uint32_t(nFrames), ppIn[c], ppOut[c]);
        return;
    }
    // Has to come before IsReady, which refuses a block longer than the buffers.
    EnsureMaxFrames(nFrames);
    // A separate ppOut must not overlap ppIn: band 0 would overwrite samples that the filter of
    // band 1 has yet to read.
    const bool bInPlace = ppOut == nullptr;
    float* const* ppDest = bInPlace ? ppIn : ppOut;
    if (!IsReady(nFrames)) {
        for (int32_t c = 0; c < m_nChannels; ++c)
            Util::Zero<float>(uint32_t(m_iBandCount) * uint32_t(nFrames), ppDest[c]);
        return;
    }

    // In place, band 0 overwrites the input, so the filters read a copy.
    const float* const* ppSource = ppIn;
    if (bInPlace) {
        m_InputCopy.Append(ppIn, nFrames, 0);
        ppSource = m_InputCopy.GetChannels();
    }
    // Taken in before the filters run, since in place band 0 is about to overwrite the input.
    m_LatencyBuffer.Append(ppIn, nFrames, 0);
    // With 256 frames, band 2 starts at sample 512; the offset is widened to 64 bits before the
    // multiplication so that it cannot overflow.
    for (int32_t f = 0; f < m_iBandCount; ++f)
        for (int32_t c = 0; c < m_nChannels; ++c)
            m_vBandPointers[f][c] = ppDest[c] + int64_t(f) * nFrames;
    RunBandFilters(ppSource, nFrames);
    if (bInPlace)
        m_InputCopy.Advance(nFrames);
    SubtractLastBand(nFrames);
    m_LatencyBuffer.Advance(nFrames);
}

// Makes no copy of the input as Process does in place, so the tails must not share storage with
// ppIn.
void Crossover::ProcessToTails(const float* const* ppIn, int32_t nFrames, DSP::DataTail* pBandTails, int32_t iOffset)
{
    if (nFrames <= 0 || iOffset < 0 || !pBandTails)
        return;
    // Each tail is checked before anything is written. One that is too small makes the whole call
    // do nothing, and the filters and latency buffer do not see the block either.
    for (int32_t f = 0; f < m_iBandCount; ++f)
        if (pBandTails[f].GetChannelCount() < m_nChannels || pBandTails[f].GetLength() - iOffset < nFrames)
            return;
    if (m_iBandCount <= 1) {
        for (int32_t c = 0; c < m_nChannels; ++c)
            Util::Copy<float>(uint32_t(nFrames), ppIn[c], pBandTails[0].GetChannel(c) + iOffset);
        return;
    }
    EnsureMaxFrames(nFrames);
    if (!IsReady(nFrames)) {
        for (int32_t f = 0; f < m_iBandCount; ++f)
            for (int32_t c = 0; c < m_nChannels; ++c)
                Util::Zero<float>(uint32_t(nFrames), pBandTails[f].GetChannel(c) + iOffset);
        return;
    }
    m_LatencyBuffer.Append(ppIn, nFrames, 0);
    for (int32_t f = 0; f < m_iBandCount; ++f)
        for (int32_t c = 0; c < m_nChannels; ++c)
            m_vBandPointers[f][c] = pBandTails[f].GetChannel(c) + iOffset;
    RunBandFilters(ppIn, nFrames);
    SubtractLastBand(nFrames);
    m_LatencyBuffer.Advance(nFrames);
}

// Both have to be cleared together: old samples left in only one of them would be heard in the
// last band, which is the difference of the two. The input copy carries nothing from block to
// block.
void Crossover::Reset()
{
    for (const auto& pFilter : m_vBandFilters)
        if (pFilter)
            pFilter->Reset();
    m_LatencyBuffer.Reset(0.0f);
}

// The reference is to the member itself, so the next Design changes what it shows, and a change of
// band count can leave it dangling.
const std::vector<float>& Crossover::GetBandImpulse(int32_t iBand) const
{
    static const std::vector<float> kNone;
    if (iBand < 0 || iBand >= m_iBandCount)
        return kNone;
    return m_vBandImpulses[static_cast<size_t>(iBand)];
}
