/*
 * Splits channels of audio into overlapping windowed spectra and rebuilds audio from such spectra
 * by overlap-add. Configure picks the FFT size, hop and window pair, while Setup sets the channel
 * count; either may come first, and whichever completes the pair lays out the per-channel buffers.
 * Analyze and Synthesize then run block by block, carrying the window length minus the hop in
 * samples per channel from one call to the next. Both work in the one m_vFrame and mark the bank
 * as run, which tells Reset and PrepareChannels whether there is anything to clear or keep.
 * Finished windows are shared by all banks in the process under a lock.
 */
#include "dsp/toolkit/OversampledFilterbank.h"

#include "base/primitives/Copy.h"
#include "base/primitives/Fill.h"
#include "base/primitives/VecMath.h"
#include "dsp/toolkit/FFT.h"
#include "dsp/toolkit/KaiserWindow.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <mutex>

namespace DSP {

namespace {

constexpr float kPi = 3.14159265358979323846f;

bool AllFinite(const std::vector<float>& v)
{
    return std::all_of(v.begin(), v.end(), [](float x) { return std::isfinite(x); });
}

// The analysis and synthesis windows of n points; false when they are not finite.
bool MakeWindows(int32_t n, int32_t iHop, float fWindowParam, std::vector<float>& vAnalysis,
                 std::vector<float>& vSynthesis)
{
    const float fN = float(n);
    vAnalysis.assign(static_cast<size_t>(n), 0.0f);
    vSynthesis.assign(static_cast<size_t>(n), 0.0f);
    bool bJointNormalisation = true;
    // Zero and above is the Kaiser-Bessel alpha, -1 is Hann, -2 is Blackman, and other negative
    // values take the last branch.
    if (fWindowParam >= 0.0f) {
        OversampledFilterbank::MakeKBDWindow(vAnalysis.data(), n, double(fWindowParam));
        vSynthesis = vAnalysis;
    } else if (fWindowParam == -1.0f || fWindowParam == -2.0f) {
        const bool bBlackman = fWindowParam == -2.0f;
        for (int32_t i = 0; i < n; ++i) {
            const float u = float(i) + 0.5f;
            float w = 0.5f - 0.5f * std::cos(2.0f * kPi * u / fN);
            if (bBlackman)
                w = 0.42f - 0.5f * std::cos(2.0f * kPi * u / fN) + 0.08f * std::cos(4.0f * kPi * u / fN);
            vAnalysis[i] = vSynthesis[i] = w;
        }
    } else {
        // A Hann-weighted sinc for analysis against a Kaiser window for
        // synthesis; scaled here, so no joint normalisation.
        const float fCentre = (fN - 1.0f) / 2.0f;
        for (int32_t i = 0; i < n; ++i) {
            const float u = float(i) + 0.5f;
            const float x = (u - fCentre) * 4.0f * kPi / fN;
            // The quotient would be 0/0 at the centre, which even lengths hit exactly: for n = 8,
            // i = 3 gives u = 3.5 = fCentre.
            const float fSinc = x == 0.0f ? 1.0f : std::sin(x) / x;
            vAnalysis[i] = (0.5f - 0.5f * std::cos(2.0f * kPi * u / fN)) * fSinc;
        }
        std::fill(vSynthesis.begin(), vSynthesis.end(), 1.0f);
        KaiserWindow(vSynthesis.data(), n, kKaiserUnitMean, 14.0);
        VecMath::Scale(uint32_t(n), vSynthesis.data(), float(iHop) / (fN * 0.5f));
        bJointNormalisation = false;
    }
    // After both scalings the products of the two windows sum to iHop, so frames overlapped every
    // iHop samples have an average window gain of 1. Example: a Kaiser-Bessel pair with n = 8
    // gives S = 4, so analysis is scaled by 1, and with a hop of 2 synthesis is scaled by 2 / 4 =
    // 0.5.
    if (bJointNormalisation) {
        float S = 0.0f;
        for (int32_t i = 0; i < n; ++i)
            S += vAnalysis[i] * vSynthesis[i];
        VecMath::Scale(uint32_t(n), vAnalysis.data(), (fN * 0.5f) / S);
        VecMath::Scale(uint32_t(n), vSynthesis.data(), float(iHop) / (fN * 0.5f));
    }
    // An alpha so large that the Bessel function overflows gives no window.
    return AllFinite(vAnalysis) && AllFinite(vSynthesis);
}

using SharedWindow = std::shared_ptr<const std::vector<float>>;

// Every instance's filterbanks ask for the same few windows, so each is made
// once per process and shared; kept windows never change.
bool TakeWindows(int32_t n, int32_t iHop, float fWindowParam, SharedWindow& pAnalysis, SharedWindow& pSynthesis)
{
    struct Windows {
        int32_t n, iHop;
        float fWindowParam;
        SharedWindow pAnalysis, pSynthesis;
    };
    constexpr size_t kKept = 8;
    static std::mutex lock;
    static std::deque<Windows> kept;
    // Held while a missing window is computed too, so two threads asking for the same one do not
    // both make it; a caller may therefore wait for another's computation.
    std::lock_guard<std::mutex> guard(lock);
    for (const Windows& windows : kept) {
        if (windows.n == n && windows.iHop == iHop && windows.fWindowParam == fWindowParam) {
            pAnalysis = windows.pAnalysis;
            pSynthesis = windows.pSynthesis;
            return true;
        }
    }
    std::vector<float> vAnalysis, vSynthesis;
    if (!MakeWindows(n, iHop, fWindowParam, vAnalysis, vSynthesis))
        return false;
    pAnalysis = std::make_shared<const std::vector<float>>(std::move(vAnalysis));
    pSynthesis = std::make_shared<const std::vector<float>>(std::move(vSynthesis));
    // The entry made longest ago goes first, however recently it was used. Banks still using its
    // windows keep them alive through their own pointers.
    if (kept.size() == kKept)
        kept.pop_back();
    kept.push_front(Windows{n, iHop, fWindowParam, pAnalysis, pSynthesis});
    return true;
}

// Lets the getters return a reference even before the first successful Configure, when the pointer
// is still null.
const std::vector<float>& WindowOrEmpty(const SharedWindow& pWindow)
{
    static const std::vector<float> kEmpty;
    return pWindow ? *pWindow : kEmpty;
}

} // namespace

void OversampledFilterbank::Setup(int32_t iChannels, int32_t iSampleRate, int32_t /*iBlockLength*/)
{
    m_iChannels = std::max(iChannels, 0);
    m_iSampleRate = iSampleRate;
    // Reallocates for the new channel count first; Reset then clears whatever samples were carried
    // over.
    if (m_iOverlap != 0)
        PrepareChannels(m_iOverlap);
    Reset();
}

void OversampledFilterbank::Reset()
{
    if (m_iOverlap == 0 || m_iChannels == 0)
        return;
    // A bank that has not run still has all-zero buffers, and skipping the fill leaves their pages
    // untouched.
    if (!m_bRan)
        return;
    std::fill(m_vHistories.begin(), m_vHistories.end(), 0.0f);
    m_bRan = false;
}

// Reallocates both per-channel stores, laid out as two halves with one row of iOverlap samples per
// channel in each. Samples from the start of each row survive as far as old and new sizes both
// reach; the rest is zero.
void OversampledFilterbank::PrepareChannels(int32_t iOverlap)
{
    const int32_t iLength = std::max(iOverlap, 0);
    ZeroPageBuffer<float> vHistories(2 * size_t(m_iChannels) * size_t(iLength), OwnPages());
    // Before the bank ran every sample is zero: nothing to keep.
    if (m_bRan) {
        const int32_t iKeptChannels = std::min(m_iChannels, m_iHistoryChannels);
        const size_t uKept = size_t(std::min(iLength, m_iHistoryLength));
        for (int32_t h = 0; h < 2; ++h)
            for (int32_t c = 0; c < iKeptChannels; ++c) {
                // The old offsets need the old dimensions, since m_iChannels may already have
                // changed. Going from 2 channels to 1 with rows of 4, the second half moves from
                // offset 8 to offset 4, so one flat copy would mix the rows up.
                const float* pFrom = m_vHistories.data() + size_t(h * m_iHistoryChannels + c) * m_iHistoryLength;
                std::copy(pFrom, pFrom + uKept, vHistories.data() + size_t(h * m_iChannels + c) * iLength);
            }
    }
    m_vHistories = std::move(vHistories);
    m_iHistoryChannels = m_iChannels;
    m_iHistoryLength = iLength;
}

// A hop of 0 makes Analyze and Synthesize return at once, and an overlap of 0 keeps Setup from
// allocating.
void OversampledFilterbank::Unconfigure()
{
    m_iFFTSize = m_iWindowLength = m_iHop = m_iOverlap = m_iLatency = 0;
}

bool OversampledFilterbank::Configure(int32_t iFFTSize, int32_t iHop, int32_t iWindowLength, float fWindowParam)
{
    const int32_t N = iFFTSize;
    const int32_t W = iWindowLength == -1 ? N : iWindowLength;
    const int64_t iLargest = int64_t(1) << IPP::kMaxFFTOrder;
    // Rejected arguments leave the previous configuration working, as nothing has been changed
    // yet. The hop may equal the window length, which gives an overlap and latency of 0.
    if (N < 2 || N > iLargest || (N & (N - 1)) != 0 || W < 1 || W > N || iHop < 1 || iHop > W
        || std::isnan(fWindowParam))
        return false;

    SharedWindow pAnalysis, pSynthesis;
    if (!TakeWindows(W, iHop, fWindowParam, pAnalysis, pSynthesis))
        return false;

    // Until every buffer is in place the bank reads as unconfigured, so an
    // allocation failure leaves nothing half set.
    Unconfigure();
    m_FFT.SetSize(uint32_t(N));
    if (m_FFT.GetSize() != uint32_t(N))
        return false;
    if (m_vFrame.size() != size_t(N))
        m_vFrame = ZeroPageBuffer<float>(size_t(N), OwnPages());
    // The previous windows end up in the local pointers and are let go on return, so references
    // obtained from the getters should not be kept across a Configure.
    m_pAnalysisWindow.swap(pAnalysis);
    m_pSynthesisWindow.swap(pSynthesis);
    const int32_t iOverlap = W - iHop;
    // Without channels there is nothing to lay out; Setup does it once the count is known.
    if (m_iChannels != 0)
        PrepareChannels(iOverlap);
    m_iFFTSize = N;
    m_iWindowLength = W;
    m_iHop = iHop;
    m_iOverlap = iOverlap;
    m_iLatency = iOverlap;
    return true;
}

const std::vector<float>& OversampledFilterbank::GetAnalysisWindow() const
{
    return WindowOrEmpty(m_pAnalysisWindow);
}

const std::vector<float>& OversampledFilterbank::GetSynthesisWindow() const
{
    return WindowOrEmpty(m_pSynthesisWindow);
}

bool OversampledFilterbank::ConfigureForDuration(uint32_t uOverlapFactor, int32_t iWindowLength, float fDuration,
                                                 float fWindowParam)
{
    if (uOverlapFactor == 0)
        return false;
    const float fSamples = fDuration * 0.7f * float(m_iSampleRate);
    const int64_t iLargest = int64_t(1) << IPP::kMaxFFTOrder;
    // Takes the smallest power of two from 8 up that covers 0.7 of the duration, capped at the
    // largest FFT. Example: 0.02 s at 48000 Hz is 672 samples, so N = 1024, and an overlap factor
    // of 4 gives a hop of 256.
    int64_t N = 8;
    while (fSamples > float(N) && N < iLargest)
        N *= 2;
    // The hop derives from N, not from the window length. A factor above N makes it 0, and a
    // window shorter than the hop does not fit either; Configure refuses both.
    return Configure(int32_t(N), int32_t(N / int64_t(uOverlapFactor)), iWindowLength, fWindowParam);
}

void OversampledFilterbank::MakeKBDWindow(float* pWindow, int32_t n, double dAlpha)
{
    if (n < 1)
        return;
    const int32_t iHalf = n / 2;
    const double kPiD = 3.14159265358979323846;
    std::vector<double> vCumulative(size_t(iHalf) + 1);
    double dSum = 0.0;
    // Accumulates a Kaiser kernel over iHalf + 1 points. For even n the kernel is symmetric, so
    // the squares of pWindow[j] and pWindow[iHalf - 1 - j] add up to 1. With n = 8 and alpha 0 the
    // sums are 1 to 5, and the rising half is the square roots of 0.2, 0.4, 0.6 and 0.8.
    for (int32_t j = 0; j <= iHalf; ++j) {
        const double r = 4.0 * j / n - 1.0;
        const double x = kPiD * dAlpha * std::sqrt(std::max(0.0, 1.0 - r * r));
        dSum += x == 0.0 ? 1.0 : std::cyl_bessel_i(0.0, x);
        vCumulative[j] = dSum;
    }
    for (int32_t j = 0; j < iHalf; ++j)
        pWindow[j] = pWindow[n - 1 - j] = float(std::sqrt(vCumulative[j] / dSum));
    if (n % 2 != 0)
        pWindow[iHalf] = 1.0f;
}

// Writes n / hop spectra of N + 2 floats per channel, back to back. Inputs left over when n is not
// a multiple of the hop end no frame but still enter the history. The input is read again after
// the spectra are written, so the two must not overlap.
void OversampledFilterbank::Analyze(const float* const* ppIn, int32_t n, float* const* ppSpectra, int32_t iInOffset,
                                    int32_t iSpectrumOffset)
{
    if (n <= 0 || m_iHop == 0)
        return;
    const int32_t N = m_iFFTSize, W = m_iWindowLength, hop = m_iHop, iOverlap = m_iOverlap;
    const int32_t iFrames = n / hop;
    m_bRan = true;
    const float* pWindow = m_pAnalysisWindow->data();
    float* pFrame = m_vFrame.data();
    for (int32_t c = 0; c < m_iChannels; ++c) {
        const float* pIn = ppIn[c] + iInOffset;
        float* pHistory = iOverlap > 0 ? InputHistory(c) : nullptr;
        for (int32_t j = 0; j < iFrames; ++j) {
            const int32_t iEnd = (j + 1) * hop;
            // Frame j ends at input (j + 1) * hop, and its first h samples come from the history's
            // end. With W = 8, hop = 2 and n = 4, frame 0 takes 6 old and 2 new samples, frame 1
            // takes 4 and 4. Without overlap h is 0, so the null history is not read.
            const int32_t h = std::max(0, W - iEnd);
            if (h > 0)
                VecMath::Multiply(uint32_t(h), pHistory + iOverlap - h, pWindow, pFrame);
            VecMath::Multiply(uint32_t(W - h), pIn + std::max(0, iEnd - W), pWindow + h, pFrame + h);
            Util::Zero<float>(uint32_t(N - W), pFrame + W);
            m_FFT.Forward(pFrame, ppSpectra[c] + iSpectrumOffset + int64_t(j) * (N + 2));
        }
        if (iOverlap > 0) {
            // Older samples must slide down before the new ones are written over the end. An
            // overlap of 6 and n = 4 keep 2 old samples and append 4; a block of at least the
            // overlap replaces them all.
            if (iOverlap > n)
                Util::Move<float>(uint32_t(iOverlap - n), pHistory + n, pHistory);
            const int32_t k = std::min(n, iOverlap);
            Util::Copy<float>(uint32_t(k), pIn + n - k, pHistory + iOverlap - k);
        }
    }
}

void OversampledFilterbank::Synthesize(float* const* ppOut, int32_t n, const float* const* ppSpectra,
                                       int32_t iOutOffset, int32_t iSpectrumOffset)
{
    if (n <= 0 || m_iHop == 0)
        return;
    const int32_t N = m_iFFTSize, W = m_iWindowLength, hop = m_iHop, iOverlap = m_iOverlap;
    const int32_t iFrames = n / hop;
    m_bRan = true;
    const float* pWindow = m_pSynthesisWindow->data();
    float* pFrame = m_vFrame.data();
    for (int32_t c = 0; c < m_iChannels; ++c) {
        float* pOut = ppOut[c] + iOutOffset;
        float* pOverlap = iOverlap > 0 ? OutputOverlap(c) : nullptr;
        const int32_t d = std::min(n, iOverlap);
        // The output starts as the tails of earlier calls, and the overlap is shifted and cleared
        // before any frame is added, because the frames below add to both. With W = 8, hop = 2 and
        // n = 4, 4 of the 6 stored samples go out, 2 slide to the front and 4 become zero.
        Util::Copy<float>(uint32_t(d), pOverlap, pOut);
        Util::Zero<float>(uint32_t(n - d), pOut + d);
        if (iOverlap > n)
            Util::Move<float>(uint32_t(iOverlap - n), pOverlap + n, pOverlap);
        if (d > 0)
            Util::Zero<float>(uint32_t(d), pOverlap + iOverlap - d);
        for (int32_t j = 0; j < iFrames; ++j) {
            m_FFT.Inverse(ppSpectra[c] + iSpectrumOffset + int64_t(j) * (N + 2), pFrame);
            // Frames start at j x hop within the call; what reaches past its
            // end goes into the overlap, which stands for the samples after
            // it (at most W - hop of them, since f >= hop).
            const int32_t f = std::min(n - j * hop, W);
            VecMath::MultiplyAdd(uint32_t(f), pFrame, pWindow, pOut + j * hop);
            if (f < W)
                VecMath::MultiplyAdd(uint32_t(W - f), pFrame + f, pWindow + f, pOverlap);
        }
    }
}

} // namespace DSP
