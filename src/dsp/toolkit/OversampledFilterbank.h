#pragma once

#include "dsp/toolkit/FFT_Float.h"

#include "base/ZeroPageBuffer.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace DSP {

// Short-time Fourier analysis and synthesis of multichannel audio: windowed
// frames of W samples every hop samples (hop < W, hence oversampled) become
// half spectra of the real FFT of size N, and spectra become audio again by
// inverse FFT, synthesis window and overlap-add. The two windows are scaled
// together so that an unchanged spectrum comes back as the input delayed by
// W - hop samples wherever their product overlap-adds to a constant.
//
// Spectra are exchanged per channel as consecutive frames of N + 2 floats.
// Setup and Configure allocate; Reset, Analyze and Synthesize do not. No
// locking: one thread owns a bank.
class OversampledFilterbank {
public:
    OversampledFilterbank() = default;
    virtual ~OversampledFilterbank() = default;
    OversampledFilterbank(const OversampledFilterbank&) = delete;
    OversampledFilterbank& operator=(const OversampledFilterbank&) = delete;

    // Stores the channel count and rate (negative counts as 0) and sizes the
    // histories when the geometry is already set; then Reset. The block
    // length is accepted for the common set-up signature and not used.
    virtual void Setup(int32_t iChannels, int32_t iSampleRate, int32_t iBlockLength);
    // [processing] Zeroes the input history and the output overlap.
    virtual void Reset();
    // Nothing to refresh: the windows are made by Configure.
    virtual void Update() {}

    // Sets the geometry and the windows. W of -1 means N. p >= 0 selects a
    // Kaiser-Bessel-derived window of that alpha, -1 Hann, -2 Blackman, any
    // other negative value a Hann-weighted sinc for analysis with a Kaiser
    // window for synthesis. Refuses (false, nothing changed) an N that is not
    // a power of two from 2 to the largest transform, a W outside 1 .. N or a
    // hop outside 1 .. W. May throw std::bad_alloc, leaving the bank
    // unconfigured.
    bool Configure(int32_t iFFTSize, int32_t iHop, int32_t iWindowLength, float fWindowParam);
    // N is the smallest power of two from 8 up with N >= d x 0.7 x rate (at
    // most the largest transform), hop N / k; then Configure. k of 0 is
    // refused.
    bool ConfigureForDuration(uint32_t uOverlapFactor, int32_t iWindowLength, float fDuration,
                              float fWindowParam);

    // [processing] Frames of ppIn[c] + iInOffset, n samples: floor(n / hop)
    // spectra per channel into ppSpectra[c] + iSpectrumOffset + j (N + 2).
    // n should be a multiple of the hop: frames are placed relative to the
    // start of each call. The history keeps the last W - hop input samples.
    void Analyze(const float* const* ppIn, int32_t n, float* const* ppSpectra, int32_t iInOffset,
                 int32_t iSpectrumOffset);
    // [processing] Consumes floor(n / hop) spectra per channel from
    // ppSpectra[c] + iSpectrumOffset and writes n samples to
    // ppOut[c] + iOutOffset.
    void Synthesize(float* const* ppOut, int32_t n, const float* const* ppSpectra, int32_t iOutOffset,
                    int32_t iSpectrumOffset);

    // The Kaiser-Bessel-derived window of n samples (n even; an odd n's
    // centre sample is 1), in double and stored as floats.
    static void MakeKBDWindow(float* pWindow, int32_t n, double dAlpha);

    int32_t GetChannels() const { return m_iChannels; }
    int32_t GetSampleRate() const { return m_iSampleRate; }
    // 0 until configured.
    int32_t GetFFTSize() const { return m_iFFTSize; }
    int32_t GetHop() const { return m_iHop; }
    int32_t GetWindowLength() const { return m_iWindowLength; }
    int32_t GetOverlap() const { return m_iOverlap; }
    // The delay from analysis input to synthesis output, W - hop.
    int32_t GetLatency() const { return m_iLatency; }
    // Empty until configured.
    const std::vector<float>& GetAnalysisWindow() const;
    const std::vector<float>& GetSynthesisWindow() const;

private:
    // Both histories get iOverlap samples per channel; kept samples stay.
    void PrepareChannels(int32_t iOverlap);
    float* InputHistory(int32_t c) { return m_vHistories.data() + size_t(c) * size_t(m_iHistoryLength); }
    float* OutputOverlap(int32_t c)
    {
        return m_vHistories.data() + size_t(m_iHistoryChannels + c) * size_t(m_iHistoryLength);
    }
    void Unconfigure();

    int32_t m_iChannels = 0;
    int32_t m_iSampleRate = 0;
    int32_t m_iFFTSize = 0;
    int32_t m_iWindowLength = 0;
    int32_t m_iHop = 0;
    int32_t m_iOverlap = 0;
    int32_t m_iLatency = 0;
    IPP::FFT_Float m_FFT;
    // Always written before it is read: untouched until the bank runs.
    ZeroPageBuffer<float> m_vFrame;
    // Shared by every bank of the same geometry; never changed.
    std::shared_ptr<const std::vector<float>> m_pAnalysisWindow;
    std::shared_ptr<const std::vector<float>> m_pSynthesisWindow;
    // The input histories, then the output overlaps, m_iHistoryLength
    // samples a channel: zero and untouched until the bank runs, so a reset
    // before that writes nothing.
    ZeroPageBuffer<float> m_vHistories;
    int32_t m_iHistoryChannels = 0;
    int32_t m_iHistoryLength = 0;
    bool m_bRan = false;
};

} // namespace DSP
