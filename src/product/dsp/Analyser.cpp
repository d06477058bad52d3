/*
 * Cuts the incoming audio into overlapping frames per analysis channel, windows and transforms
 * them, and folds the spectra into display values that go out in result records. OnProcess fills
 * the frames of all channels in step, AnalyseChannel turns a full frame into a spectrum, and one
 * of two accumulators passes linear bins or bands through FoldValues, then closes the frame with
 * EndFrame. HandOver copies the outcome once all channels of that step are done. Settings, channel
 * users and resets meet in ApplySettings, which lays out the buffers anew inside storage reserved
 * by the constructor and restarts the averages.
 */
#include "product/dsp/Analyser.h"

#include "base/Exception.h"
#include "base/primitives/VecMath.h"
#include "base/primitives/Window.h"
#include "dsp/toolkit/FFT.h"

#include <algorithm>
#include <cmath>

namespace DSP {
namespace Meter {
namespace SpectrumMeter {

namespace {

// The name tables are indexed by parameter value, so their order must follow the Type, Averaging
// and WindowType enums and the size and overlap arrays of the class, and their lengths the ranges
// given at registration.
const char* const kTypeNames[] = {"Linear", "1/3 Octave", "Critical", "Full Octave"};
const char* const kAverageNames[] = {"Real Time", "1 sec", "3 secs", "5 secs", "10 secs", "Infinite"};
const char* const kWindowSizeNames[] = {"512", "1024", "2048", "4096", "8192"};
const char* const kOverlapNames[] = {"0%", "50%", "75%", "87.5%"};
const char* const kWindowTypeNames[] = {"Hamming", "Blackman", "Bartlett", "Kaiser", "Hann"};
const char* const kPeakHoldNames[] = {"5", "250", "500", "1000", "5000", "Infinite"};
const char* const kDisplayModeNames[] = {"Follow Module",
                                         "Stereo Average (Mid)",
                                         "Stereo Difference (Side)",
                                         "Average/Diff (Mid/Side)",
                                         "Left/Right",
                                         "Stereo Maximum",
                                         "Hybrid Stereo Width"};

// These limits size the reservations in the constructor. A larger transform, a longer edge table,
// a longer timed average or a higher overlap must raise the matching limit, or a setting change
// would allocate.
const uint32_t kLargestFFTSize = 8192;
const uint32_t kDisplayCapacity = kLargestFFTSize / 2 + 1;
const uint32_t kBandCapacity = 32;
const uint32_t kLargestWindowMs = 10000;
const float kLargestOverlap = 0.875f;
// Index of 8192 in kFFTSizes, the size used for band types; it is also the highest valid index and
// so serves as the clamp for the window size.
const uint32_t kBandSizeIndex = 4;
const float kAntiDenormal = 1e-10f;

// Lower band edges in Hz, rising. Band b runs from edge b to edge b + 1 and the last band up to
// the end of the spectrum, so there are as many bands as edges; entries from m_uCount on are
// unused.
struct EdgeTable {
    float m_fEdges[32];
    uint32_t m_uCount;
};

EdgeTable MakeThirdOctaveEdges()
{
    EdgeTable table{};
    table.m_uCount = 32;
    // Three steps double the frequency: entry 0 is 20 Hz, entry 3 is 40 Hz, entry 30 is 20480 Hz
    // and entry 31 about 25803 Hz.
    for (uint32_t k = 0; k < 32; ++k)
        table.m_fEdges[k] = 20.0f * std::pow(2.0f, float(k) / 3.0f);
    return table;
}

EdgeTable MakeCriticalEdges()
{
    static const float kEdges[] = {20,   100,  200,  300,  400,  510,  630,  770,   920,   1080,  1270,  1480,  1720,
                                   2000, 2320, 2700, 3150, 3700, 4400, 5300, 6400, 7700, 9500, 12000, 15500, 20000};
    EdgeTable table{};
    table.m_uCount = 26;
    std::copy(kEdges, kEdges + 26, table.m_fEdges);
    return table;
}

EdgeTable MakeFullOctaveEdges()
{
    EdgeTable table{};
    table.m_uCount = 11;
    for (uint32_t k = 0; k < 11; ++k)
        table.m_fEdges[k] = 20.0f * float(1u << k);
    return table;
}

const EdgeTable& GetEdges(uint32_t uType)
{
    // All three tables are built on the first call and then shared. The linear type has no edges
    // and would get the octave table, so callers test for it first.
    static const EdgeTable kThird = MakeThirdOctaveEdges();
    static const EdgeTable kCritical = MakeCriticalEdges();
    static const EdgeTable kOctave = MakeFullOctaveEdges();
    switch (uType) {
    case NimbrelSpectrum::kThirdOctave:
        return kThird;
    case NimbrelSpectrum::kCritical:
        return kCritical;
    default:
        return kOctave;
    }
}

uint32_t DisplayCountFor(uint32_t uType, uint32_t uFFTSize)
{
    if (uType == NimbrelSpectrum::kLinear)
        return uFFTSize / 2 + 1;
    return GetEdges(uType).m_uCount;
}

// The new samples between two frames: 4096 points at 50% give 2048, and 8192 at 87.5% give 1024.
// The overlap must stay below 1, as RingSizeFor divides by the result.
uint32_t HopFor(uint32_t uFFTSize, float fOverlap) { return uint32_t((1.0f - fOverlap) * float(uFFTSize)); }

// History entries for a timed average: a quarter of the hops in the window.
uint32_t RingSizeFor(uint32_t uWindowMs, float fSampleRate, uint32_t uHop)
{
    // For 1 s at 48 kHz and a hop of 2048 there are 23.4 hops, a quarter of which is 5.86, rounded
    // up to 6 entries.
    const float fSize = std::ceil(float(uWindowMs) * 0.001f * fSampleRate / float(uHop) * 0.25f);
    return fSize > 0.0f ? uint32_t(fSize) : 0;
}

// Frames summed into one history entry.
uint32_t FramesPerBlock(uint32_t uWindowMs) { return uint32_t(std::ceil(float(uWindowMs) * 4.0f / 10000.0f)); }

uint32_t FFTOrderFor(uint32_t uSize)
{
    // The smallest order whose power of two reaches the size: 512 gives 9 and 8192 gives 13.
    uint32_t uOrder = 1;
    while ((1u << uOrder) < uSize)
        ++uOrder;
    return uOrder;
}

// A square wave of +-1e-10 with a period of 256 samples, its phase carried
// across frames, keeps the transforms clear of denormals.
void AddAntiDenormal(float* pValues, uint32_t uCount, uint8_t& uCounter)
{
    // A local copy: the member would be reloaded after every store to the
    // frame.
    uint8_t uPhase = uCounter;
    for (uint32_t i = 0; i < uCount; ++i) {
        pValues[i] += uPhase < 128 ? kAntiDenormal : -kAntiDenormal;
        // The period of 256 comes from the 8-bit counter wrapping from 255 to 0. A frame length is
        // a multiple of 256 and leaves the phase where it was; a spectrum has two values more, so
        // its phase moves on by 2 per transform.
        ++uPhase;
    }
    uCounter = uPhase;
}

uint32_t CheckedMode(uint32_t uMode)
{
    // Runs in the member initialiser list, so a bad mode ends construction before the body
    // reserves storage or registers parameters.
    if (uMode > 1)
        HV_THROW(Exception::Base(String("Spectrum analyser mode %1 is neither 0 nor 1").Arg(uMode)));
    return uMode;
}

} // namespace

// Before C++17 a static constexpr array needs a definition outside the class once it is looped
// over by reference or indexed at run time, as happens below.
constexpr uint32_t NimbrelSpectrum::kFFTSizes[5];
constexpr float NimbrelSpectrum::kOverlapFractions[4];
constexpr uint32_t NimbrelSpectrum::kAverageWindowMs[6];

NimbrelSpectrum::NimbrelSpectrum(ElementHost* pHost, ChannelConfig config, uint32_t uMode, float fSampleRate)
    : Object(String("Nimbrel Spectrum Meter")),
      Meter<NimbrelSpectrumMess>(pHost, String("Nimbrel Spectrum Meter"), config, fSampleRate),
      m_uMode(CheckedMode(uMode)),
      m_vChannels(kChannelCount)
{
    const uint32_t uInputs = GetChannelCount();
    // Two inputs give 0.5, which makes the sum channel the mean of left and right. Without inputs
    // the factor is 0 rather than a division by zero.
    m_fChannelReciprocal = uInputs != 0 ? 1.0f / float(uInputs) : 0.0f;

    // Room for the longest history any setting asks for (10 s at 87.5 %),
    // so that no parameter change has to allocate on the processing side.
    uint32_t uRingReserve = 0;
    // The two maxima are tracked apart because they can come from different sizes. At 48 kHz the
    // 512-point size needs the most entries, 1875, while 8192 points need the most values, 118
    // entries of 4097 bins, or 483446, against 481875 for 512 points.
    size_t uHistoryReserve = 0;
    for (uint32_t uSize : kFFTSizes) {
        const uint32_t uEntries = RingSizeFor(kLargestWindowMs, fSampleRate, HopFor(uSize, kLargestOverlap));
        const uint32_t uBins = std::max(uSize / 2 + 1, kBandCapacity);
        uRingReserve = std::max(uRingReserve, uEntries);
        uHistoryReserve = std::max(uHistoryReserve, size_t(uEntries) * uBins);
    }
    for (uint32_t c = 0; c < GetUsedChannelCount(); ++c) {
        AnalysisChannel& channel = m_vChannels[c];
        channel.m_vInputFrame.reserve(kLargestFFTSize);
        // A real transform of N points yields N / 2 + 1 complex bins, which take N + 2 floats.
        channel.m_vFFTOutput.reserve(kLargestFFTSize + 2);
        channel.m_vOverlapTail.reserve(kLargestFFTSize);
        channel.m_vDisplayValues.reserve(kDisplayCapacity);
        channel.m_vRing.reserve(uRingReserve);
        channel.m_vHistoryStorage.reserve(uHistoryReserve);
        channel.m_vBlockSum.reserve(kDisplayCapacity);
        channel.m_vWindow.reserve(kLargestFFTSize);
        channel.m_vBandPower.reserve(kBandCapacity);
        channel.m_vBandBinCount.reserve(kBandCapacity);
    }
    // One scratch buffer serves all channels, since they are analysed one after another.
    m_vMagnitudes.resize(kDisplayCapacity);
    // Orders 9 to 13 are all requested now, whatever the current setting, because a later change
    // of size makes no request of its own.
    for (uint32_t uSize : kFFTSizes)
        pHost->PrepareFFT(FFTOrderFor(uSize));

    typedef value_range<unsigned int> Range;
    RegisterBoolParam(kFill, "Spectrum Fill", false, &m_bFill).StoreInPreferences();
    RegisterBoolParam(kShowPeakHold, "Spectrum Show Peak Hold", false, &m_bShowPeakHold);
    RegisterBoolParam(kFlipChannelPhase, "Spectrum Flip Channel Phase", false, &m_bFlipChannelPhase)
        .ExcludeFromState();
    RegisterEnumParam(kType, "Spectrum Type", Range(0, 3), 0, kTypeNames, &m_uType,
                      [this](unsigned int u) { OnTypeChanged(u); });
    RegisterEnumParam(kAverageWindowSize, "Spectrum Average Window Size", Range(0, 5), 0, kAverageNames,
                      &m_uAverageWindowSize, [this](unsigned int u) { OnSettingChanged(u); });
    // The default index 3 must agree with the initial value of m_uAnalysisSizeIndex, since the
    // constructor does not call UpdateAnalysisSizeIndex itself.
    RegisterEnumParam(kWindowSize, "Spectrum Window Size", Range(0, 4), 3, kWindowSizeNames, &m_uWindowSize,
                      [this](unsigned int u) { OnWindowSizeChanged(u); });
    RegisterEnumParam(kOverlap, "Spectrum Overlap", Range(0, 3), 1, kOverlapNames, &m_uOverlap,
                      [this](unsigned int u) { OnSettingChanged(u); });
    RegisterEnumParam(kWindowType, "Spectrum Window Type", Range(0, 4), 4, kWindowTypeNames, &m_uWindowType,
                      [this](unsigned int u) { OnSettingChanged(u); });
    RegisterEnumParam(kPeakHoldTime, "Spectrum Peak Hold Time", Range(0, 5), 2, kPeakHoldNames, &m_uPeakHoldTime);
    RegisterEnumParam(kDisplayMode, "Spectrum Display Mode", Range(0, 6), 0, kDisplayModeNames, &m_uDisplayMode,
                      [this](unsigned int u) { OnSettingChanged(u); })
        .StoreInPreferences();
    FinishParamRegistration();

    // Must follow the registration and the reservations: it sizes the frames from the members
    // bound above and relies on the reserved capacity.
    ApplySettings();
    CreateResults();
}

NimbrelSpectrum::~NimbrelSpectrum() = default;

// The handlers ignore their argument and read the bound members, so a member must hold the new
// value by the time its handler runs. The size index is updated first because ApplySettings takes
// the frame size from it.
void NimbrelSpectrum::OnTypeChanged(unsigned int)
{
    UpdateAnalysisSizeIndex();
    ApplySettings();
}

void NimbrelSpectrum::OnWindowSizeChanged(unsigned int)
{
    UpdateAnalysisSizeIndex();
    ApplySettings();
}

void NimbrelSpectrum::OnSettingChanged(unsigned int) { ApplySettings(); }

void NimbrelSpectrum::UpdateAnalysisSizeIndex()
{
    // Band types use 8192 points for the sake of the narrow low bands: with the window size at
    // 1024 a critical-band analysis has index 4, a linear one index 1.
    m_uAnalysisSizeIndex = m_uType != kLinear ? kBandSizeIndex : std::min(m_uWindowSize, kBandSizeIndex);
}

void NimbrelSpectrum::UpdateEnabledFlags()
{
    for (uint32_t c = 0; c < kChannelCount; ++c) {
        AnalysisChannel& channel = m_vChannels[c];
        // Mode 1 has no channels beyond the sum, so users of channels 1 to 3 are counted there
        // without any analysis being switched on.
        channel.m_bEnabled = channel.m_uUsers > 0 && (c == 0 || m_uMode == 0);
    }
}

void NimbrelSpectrum::AcquireChannel(uint32_t uIndex)
{
    if (uIndex >= kChannelCount)
        return;
    // ApplySettings takes no lock itself, and it resizes buffers that OnProcess fills. It also
    // covers all channels in use, so a new user of one channel restarts the averages of the
    // others.
    std::lock_guard<Atomic::CriticalSection> lock(GetHost()->GetProcessingLock());
    ++m_vChannels[uIndex].m_uUsers;
    UpdateEnabledFlags();
    ApplySettings();
}

void NimbrelSpectrum::ReleaseChannel(uint32_t uIndex)
{
    if (uIndex >= kChannelCount)
        return;
    std::lock_guard<Atomic::CriticalSection> lock(GetHost()->GetProcessingLock());
    AnalysisChannel& channel = m_vChannels[uIndex];
    if (channel.m_uUsers > 0)
        --channel.m_uUsers;
    UpdateEnabledFlags();
    ApplySettings();
}

// The old values need no clearing: with a count of 0 they have weight 0 in FoldValues, and history
// entries are not read until the ring is full again. A block partly summed goes on. Real-time
// display uses none of these counts and is not affected.
void NimbrelSpectrum::ResetAverages()
{
    std::lock_guard<Atomic::CriticalSection> lock(GetHost()->GetProcessingLock());
    for (AnalysisChannel& channel : m_vChannels) {
        channel.m_uRingPosition = 0;
        channel.m_uRingEntriesFilled = 0;
        channel.m_fFramesAveraged = 0.0f;
    }
}

void NimbrelSpectrum::ApplySettings()
{
    const uint32_t uSize = kFFTSizes[m_uAnalysisSizeIndex];
    const uint32_t uDisplayCount = DisplayCountFor(m_uType, uSize);
    const float fOverlap = kOverlapFractions[std::min(m_uOverlap, 3u)];
    const uint32_t uWindowMs = kAverageWindowMs[std::min(m_uAverageWindowSize, uint32_t(kInfinite))];
    const bool bTimed = m_uAverageWindowSize != kRealTime && m_uAverageWindowSize != kInfinite;
    // Without the test for a timed average, the infinite setting with its 4294967295 ms would ask
    // for some 25 million entries at 48 kHz and a hop of 2048.
    const uint32_t uRingSize = bTimed ? RingSizeFor(uWindowMs, GetSampleRate(), HopFor(uSize, fOverlap)) : 0;

    for (uint32_t c = 0; c < GetUsedChannelCount(); ++c) {
        AnalysisChannel& channel = m_vChannels[c];
        channel.m_vInputFrame.resize(uSize, 0.0f);
        // The first frame after a change starts empty and needs a full frame of fresh samples;
        // later ones need just a hop. Old samples left in the frame are therefore overwritten
        // before they are analysed.
        channel.m_uFill = 0;
        channel.m_uDisplayCount = uDisplayCount;
        channel.m_vDisplayValues.assign(uDisplayCount, 0.0f);
        channel.m_vBlockSum.assign(uDisplayCount, 0.0f);
        channel.m_uFramesInBlock = 0;
        channel.m_bFresh = true;
        channel.m_fFramesAveraged = 0.0f;

        channel.m_uKeep = uint32_t(float(uSize) * fOverlap);
        channel.m_vOverlapTail.resize(channel.m_uKeep, 0.0f);

        // Real-time and infinite averaging keep no history; the storage stays
        // reserved.
        channel.m_vRing.resize(uRingSize);
        channel.m_vHistoryStorage.assign(size_t(uRingSize) * uDisplayCount, 0.0f);
        // The ring holds pointers to rows inside the one history block. The row length is the
        // display count, so the pointers must be set anew whenever the type, size or ring length
        // changes.
        for (uint32_t j = 0; j < uRingSize; ++j)
            channel.m_vRing[j] = channel.m_vHistoryStorage.data() + size_t(j) * uDisplayCount;
        channel.m_uRingPosition = 0;
        channel.m_uRingEntriesFilled = 0;
    }
}

void NimbrelSpectrum::OnReset()
{
    // Covers unused channels too, whose buffers are empty. ApplySettings then rewinds the fill and
    // ring positions, which are not touched here.
    for (AnalysisChannel& channel : m_vChannels) {
        channel.m_fFramesAveraged = 0.0f;
        std::fill(channel.m_vInputFrame.begin(), channel.m_vInputFrame.end(), 0.0f);
        std::fill(channel.m_vHistoryStorage.begin(), channel.m_vHistoryStorage.end(), 0.0f);
        std::fill(channel.m_vDisplayValues.begin(), channel.m_vDisplayValues.end(), 0.0f);
        std::fill(channel.m_vBlockSum.begin(), channel.m_vBlockSum.end(), 0.0f);
        channel.m_uFramesInBlock = 0;
    }
    ApplySettings();
}

void NimbrelSpectrum::OnProcess(uint32_t uFrames, float** ppChannels)
{
    if (!m_bActive.load() || uFrames == 0 || ppChannels == nullptr)
        return;
    const uint32_t uInputs = GetChannelCount();
    if (uInputs == 0)
        return;
    const uint32_t uUsed = GetUsedChannelCount();
    // ApplySettings gives all channels in use the same frame size, so the first one stands for the
    // rest.
    const uint32_t uSize = uint32_t(m_vChannels[0].m_vInputFrame.size());
    uint32_t p = 0;
    while (p < uFrames) {
        // A step ends at the end of the input or where a frame is full. With 4096 points, 50%
        // overlap, 3840 samples filled and 512 arriving, 256 complete the frame, the fill drops to
        // 2048, and the other 256 follow in a second step. The overlap stays below the frame size,
        // so a step takes at least one sample.
        uint32_t uTake = uFrames - p;
        for (uint32_t c = 0; c < uUsed; ++c)
            uTake = std::min(uTake, uSize - m_vChannels[c].m_uFill);

        const float* pLeft = ppChannels[0] + p;
        if (uInputs < 2) {
            for (uint32_t c = 0; c < uUsed; ++c) {
                AnalysisChannel& channel = m_vChannels[c];
                std::copy(pLeft, pLeft + uTake, channel.m_vInputFrame.data() + channel.m_uFill);
            }
        } else {
            const float* pRight = ppChannels[1] + p;
            const float fScale = m_fChannelReciprocal;
            // Channel 0 is the sum, 1 the difference, 2 left and 3 right. Left 1.0 and right 0.5
            // give a sum of 0.75 and a difference of 0.25.
            float* pSum = m_vChannels[0].m_vInputFrame.data() + m_vChannels[0].m_uFill;
            for (uint32_t i = 0; i < uTake; ++i)
                pSum[i] = (pLeft[i] + pRight[i]) * fScale;
            if (m_uMode == 0) {
                float* pDifference = m_vChannels[1].m_vInputFrame.data() + m_vChannels[1].m_uFill;
                for (uint32_t i = 0; i < uTake; ++i)
                    pDifference[i] = (pRight[i] * -1.0f + pLeft[i]) * fScale;
                std::copy(pLeft, pLeft + uTake, m_vChannels[2].m_vInputFrame.data() + m_vChannels[2].m_uFill);
                std::copy(pRight, pRight + uTake, m_vChannels[3].m_vInputFrame.data() + m_vChannels[3].m_uFill);
            }
        }

        bool bAnalysed = false;
        for (uint32_t c = 0; c < uUsed; ++c) {
            AnalysisChannel& channel = m_vChannels[c];
            channel.m_uFill += uTake;
            if (channel.m_uFill < channel.m_vInputFrame.size())
                continue;
            if (channel.m_bEnabled) {
                AnalyseChannel(channel);
                bAnalysed = true;
            } else {
                // A disabled channel rewinds as an analysed one does, so that the fills stay equal
                // and the steps are not cut shorter. Its overlap samples are stale, but
                // AcquireChannel sets the fill to 0 before the channel can be analysed.
                channel.m_uFill = channel.m_uKeep;
            }
        }
        // Waits for the whole channel loop, so that one record carries all channels from the same
        // stretch of audio.
        if (bAnalysed)
            HandOver();
        p += uTake;
    }
}

void NimbrelSpectrum::HandOver()
{
    NimbrelSpectrumMeterResult* pResult = TakeResultToFill();
    // With no record to fill, the values stay marked fresh and go out after a later frame. No
    // decay is due until then, so a real-time peak is kept rather than lost.
    if (pResult == nullptr)
        return;
    for (uint32_t c = 0; c < GetUsedChannelCount(); ++c) {
        AnalysisChannel& channel = m_vChannels[c];
        if (!channel.m_bEnabled || !channel.m_bFresh)
            continue;
        std::vector<float>& values = pResult->m_vChannelValues[c];
        const size_t uCount = std::min(values.size(), channel.m_vDisplayValues.size());
        std::copy(channel.m_vDisplayValues.begin(), channel.m_vDisplayValues.begin() + uCount, values.begin());
        channel.m_bFresh = false;
        channel.m_bDecayPending = true;
    }
    pResult->m_uDisplayCount = m_vChannels[0].m_uDisplayCount;
    pResult->m_uFFTSize = kFFTSizes[std::min(m_uWindowSize, kBandSizeIndex)];
    PostFilledResult(pResult);
}

void NimbrelSpectrum::AnalyseChannel(AnalysisChannel& channel)
{
    const uint32_t uSize = uint32_t(channel.m_vInputFrame.size());
    const float fSampleRate = GetSampleRate();
    // Decay runs once after a hand-over, before the next frame is folded in. A hop of 2048 at 48
    // kHz lasts 42.7 ms, which is 5.12 dB or a factor of about 0.555.
    if (channel.m_bDecayPending) {
        if (m_uAverageWindowSize == kRealTime) {
            // 120 dB per second of audio.
            const float fFactor =
                std::pow(10.0f, -0.05f * channel.m_fDecayRate * float(uSize - channel.m_uKeep) / fSampleRate);
            VecMath::Scale(uint32_t(channel.m_vDisplayValues.size()), channel.m_vDisplayValues.data(), fFactor);
        }
        channel.m_bDecayPending = false;
    }
    float* pFrame = channel.m_vInputFrame.data();
    // The overlap is saved before ApplyWindow multiplies the frame in place. Put back from the
    // windowed frame, those samples would be windowed a second time in the next one.
    if (channel.m_uKeep > 0)
        std::copy(pFrame + uSize - channel.m_uKeep, pFrame + uSize, channel.m_vOverlapTail.begin());

    ApplyWindow(channel);
    AddAntiDenormal(pFrame, uSize, m_uInputOffsetCounter);

    if (channel.m_vFFTOutput.size() < uSize + 2)
        channel.m_vFFTOutput.resize(uSize + 2);
    float* pSpectrum = channel.m_vFFTOutput.data();
    const uint32_t uOrder = FFTOrderFor(kFFTSizes[m_uAnalysisSizeIndex]);
    if (IPP::FFTState_Float* pSetup = GetHost()->GetFFT(uOrder))
        IPP::FFTForward_Float(pFrame, pSpectrum, pSetup, GetHost()->GetFFTWorkBuffer());
    else
        std::fill(pSpectrum, pSpectrum + uSize + 2, 0.0f);
    AddAntiDenormal(pSpectrum, uSize + 2, m_uOutputOffsetCounter);

    if (m_uType == kLinear) {
        AccumulateLinear(channel);
    } else {
        const EdgeTable& edges = GetEdges(m_uType);
        AccumulateBands(channel, edges.m_fEdges, edges.m_uCount);
    }
    channel.m_bFresh = true;

    if (channel.m_uKeep > 0) {
        std::copy(channel.m_vOverlapTail.begin(), channel.m_vOverlapTail.end(), pFrame);
        channel.m_uFill = channel.m_uKeep;
    } else {
        channel.m_uFill = 0;
    }
}

void NimbrelSpectrum::ApplyWindow(AnalysisChannel& channel)
{
    const uint32_t uSize = uint32_t(channel.m_vInputFrame.size());
    // The window is rebuilt when its type or size changes. The cached type starts at 5, outside
    // the valid 0 to 4, which forces the first build.
    if (channel.m_uWindowTypeCached != m_uWindowType || channel.m_vWindow.size() != uSize) {
        std::vector<float>& window = channel.m_vWindow;
        window.assign(uSize, 1.0f);
        switch (m_uWindowType) {
        case kHamming:
            IPP::WindowHamming_Float(uSize, window.data());
            break;
        case kBlackman:
            IPP::WindowBlackman_Float(uSize, window.data(), 0.16f);
            break;
        case kBartlett:
            IPP::WindowTriangular_Float(uSize, window.data());
            break;
        case kKaiser:
            IPP::WindowKaiser_Float(uSize, window.data(), 24.0f / float(uSize));
            break;
        default:
            IPP::WindowHann_Float(uSize, window.data());
            break;
        }
        // Unit mean square, so that window types compare at equal power.
        double dSquares = 0.0;
        for (float fValue : window)
            dSquares += double(fValue) * double(fValue);
        // A Hann window has a mean square of about 0.375, so it is scaled by about 1.63. A window
        // of zeros is left alone to avoid dividing by zero.
        if (dSquares > 0.0)
            VecMath::Scale(uSize, window.data(), float(std::sqrt(double(uSize)) / std::sqrt(dSquares)));
        channel.m_uWindowTypeCached = m_uWindowType;
    }
    VecMath::Multiply(uSize, channel.m_vWindow.data(), channel.m_vInputFrame.data());
}

uint32_t NimbrelSpectrum::BlockWindowMs() const
{
    return kAverageWindowMs[std::min(m_uAverageWindowSize, uint32_t(kInfinite))];
}

bool NimbrelSpectrum::CompletesBlock(const AnalysisChannel& channel) const
{
    // Asked before EndFrame counts the frame, hence the + 1: with 4 frames to a block, the answer
    // is true when 3 are already counted. The accumulators ask once per frame and pass the answer
    // on, so that folding and counting agree.
    const uint32_t uBlockFrames = FramesPerBlock(BlockWindowMs());
    return channel.m_uFramesInBlock + 1 >= uBlockFrames;
}

// Changes values but no counters, so the band path can call it for one band at a time within a
// frame. EndFrame must follow once the frame's values are in.
void NimbrelSpectrum::FoldValues(AnalysisChannel& channel, uint32_t uFirst, const float* pValues, uint32_t uCount,
                                 bool bCompletesBlock)
{
    float* pDisplay = channel.m_vDisplayValues.data() + uFirst;
    switch (m_uAverageWindowSize) {
    case kRealTime:
        for (uint32_t j = 0; j < uCount; ++j)
            pDisplay[j] = std::max(pDisplay[j], pValues[j]);
        break;
    case kInfinite: {
        const float C = channel.m_fFramesAveraged;
        // A running mean with equal weights: after 3 frames with mean 1.0, a new value of 2.0
        // gives (3.0 + 2.0) / 4 = 1.25.
        for (uint32_t j = 0; j < uCount; ++j)
            pDisplay[j] = (pDisplay[j] * C + pValues[j]) / (C + 1.0f);
        break;
    }
    default: {
        float* pBlockSum = channel.m_vBlockSum.data() + uFirst;
        VecMath::Add(uCount, pValues, pBlockSum);
        const uint32_t S = uint32_t(channel.m_vRing.size());
        if (!bCompletesBlock || S == 0)
            break;
        // The sum becomes the block's mean in place; EndFrame clears it afterwards for the next
        // block.
        VecMath::Scale(uCount, pBlockSum, 1.0f / float(FramesPerBlock(BlockWindowMs())));
        const float F = float(channel.m_uRingEntriesFilled);
        float* pEntry = channel.m_vRing[channel.m_uRingPosition] + uFirst;
        for (uint32_t j = 0; j < uCount; ++j) {
            // In a full ring the current position holds the oldest entry, which leaves the mean as
            // the new one enters: 4 entries with mean 2.0, losing 1.0 and gaining 3.0, give (8 - 1
            // + 3) / 4 = 2.5. While the ring fills, nothing is subtracted.
            if (channel.m_uRingEntriesFilled == S)
                pDisplay[j] = (pDisplay[j] * F - pEntry[j] + pBlockSum[j]) / F;
            else
                pDisplay[j] = (pDisplay[j] * F + pBlockSum[j]) / (F + 1.0f);
            pEntry[j] = pBlockSum[j];
        }
        break;
    }
    }
}

void NimbrelSpectrum::EndFrame(AnalysisChannel& channel, bool bCompletesBlock)
{
    switch (m_uAverageWindowSize) {
    case kRealTime:
        break;
    case kInfinite:
        channel.m_fFramesAveraged += 1.0f;
        break;
    default: {
        const uint32_t S = uint32_t(channel.m_vRing.size());
        // Must come after all folding of the frame, which still reads the old position and count.
        // The count stops at the ring size while the position wraps, from 5 to 0 with 6 entries.
        if (bCompletesBlock && S != 0) {
            if (channel.m_uRingEntriesFilled < S)
                ++channel.m_uRingEntriesFilled;
            channel.m_uRingPosition = (channel.m_uRingPosition + 1) % S;
        }
        if (++channel.m_uFramesInBlock >= FramesPerBlock(BlockWindowMs())) {
            std::fill(channel.m_vBlockSum.begin(), channel.m_vBlockSum.end(), 0.0f);
            channel.m_uFramesInBlock = 0;
        }
        break;
    }
    }
}

void NimbrelSpectrum::AccumulateLinear(AnalysisChannel& channel)
{
    const uint32_t uSize = uint32_t(channel.m_vInputFrame.size());
    const uint32_t uBins = std::min(uSize / 2 + 1, uint32_t(channel.m_vDisplayValues.size()));
    float* pMagnitudes = m_vMagnitudes.data();
    VecMath::ComplexMagnitude(uBins, channel.m_vFFTOutput.data(), pMagnitudes);
    // In an unscaled transform a sine of amplitude 1 centred on a bin has magnitude size / 2
    // before windowing, so this factor turns magnitudes into amplitudes.
    VecMath::Scale(uBins, pMagnitudes, 2.0f / float(uSize));
    const bool bCompletes = CompletesBlock(channel);
    FoldValues(channel, 0, pMagnitudes, uBins, bCompletes);
    EndFrame(channel, bCompletes);
}

// Gives a band the root of the mean power of its bins, in one pass over rising frequencies. At 48
// kHz bins lie about 5.86 Hz apart, so the 1/3-octave band from 20 to 25.2 Hz gets bin 4 alone and
// the one from 40 to 50.4 Hz bins 7 and 8.
void NimbrelSpectrum::AccumulateBands(AnalysisChannel& channel, const float* pEdges, uint32_t uEdgeCount)
{
    const uint32_t uSize = uint32_t(channel.m_vInputFrame.size());
    const uint32_t uHalf = uSize / 2;
    const uint32_t uBands = std::min(uEdgeCount, uint32_t(channel.m_vDisplayValues.size()));
    if (uBands == 0)
        return;
    std::vector<float>& power = channel.m_vBandPower;
    std::vector<uint32_t>& counts = channel.m_vBandBinCount;
    power.assign(uBands, 0.0f);
    counts.assign(uBands, 0);

    const float fAnalysisSize = float(kFFTSizes[m_uAnalysisSizeIndex]);
    const float w = (GetSampleRate() / 2.0f) / (fAnalysisSize / 2.0f + 1.0f);
    // The square of the linear path's 2 / size, as powers are summed here.
    const float fPowerScale = 4.0f / (float(uSize) * float(uSize));
    const float* pSpectrum = channel.m_vFFTOutput.data();
    const bool bCompletes = CompletesBlock(channel);
    const bool bTimed = m_uAverageWindowSize != kRealTime && m_uAverageWindowSize != kInfinite;
    uint32_t b = 0;
    bool bCounting = false;
    for (uint32_t k = 0; k <= uHalf; ++k) {
        const float f = float(k) * w;
        const float re = pSpectrum[2 * k];
        const float im = pSpectrum[2 * k + 1];
        // The first and last bins have no mirror image in the full spectrum, so they take a
        // quarter of the power factor, half in amplitude.
        const float p = (k == 0 || k == uHalf) ? re * re * 0.25f * fPowerScale : (re * re + im * im) * fPowerScale;
        if (!bCounting) {
            if (f <= pEdges[0])
                continue;
            bCounting = true;
        }
        // A loop, since one bin step can pass several edges where bands are narrow.
        while (b + 1 < uBands && pEdges[b + 1] < f)
            ++b;
        // An incremental mean: powers 1 and 3 give 1, then (1 * 1 + 3) / 2 = 2.
        power[b] = (float(counts[b]) * power[b] + p) / float(counts[b] + 1);
        ++counts[b];

        // A band too narrow for any bin borrows from a neighbour.
        bool bGap = false;
        uint32_t s = 0;
        if (b > 0 && counts[b - 1] == 0) {
            // The source is the band below the gap, or the current band when the gap is band 0. At
            // 96 kHz bins lie about 11.7 Hz apart: bin 2 falls in 1/3-octave band 0 and bin 3 in
            // band 2, so band 1 takes band 0's values.
            s = b >= 2 ? b - 2 : b;
            power[b - 1] = power[s];
            counts[b - 1] = counts[s];
            bGap = true;
        }

        const bool bLast = b + 1 == uBands;
        // A band is done when the next bin would reach the next edge; the last band has no such
        // edge and waits for the final bin.
        const bool bComplete = bLast ? k == uHalf : pEdges[b + 1] <= f + w;
        if (!bComplete)
            continue;
        const float v = std::sqrt(power[b]);
        FoldValues(channel, b, &v, 1, bCompletes);
        if (bGap) {
            // Comes after the fold, because the source may be the band just folded.
            channel.m_vDisplayValues[b - 1] = channel.m_vDisplayValues[s];
            if (bTimed && !channel.m_vRing.empty()) {
                float* pEntry = channel.m_vRing[channel.m_uRingPosition];
                pEntry[b - 1] = pEntry[s];
            }
        }
    }
    // The counters belong to the channel, not to a band, so they move on once after the whole
    // pass.
    EndFrame(channel, bCompletes);
}

void NimbrelSpectrum::PrepareResults(NimbrelSpectrumMeterResult* pResults, uint32_t uCount)
{
    // Sized by capacity, not by the current count, so the records hold the largest display and
    // HandOver can copy any setting's values without growing them.
    for (uint32_t r = 0; r < uCount; ++r)
        for (uint32_t c = 0; c < GetUsedChannelCount(); ++c)
            pResults[r].m_vChannelValues[c].resize(m_vChannels[c].m_vDisplayValues.capacity());
}

void NimbrelSpectrum::DeliverResults(MeterCommand<NimbrelSpectrumMess>*, const ResultVector& results)
{
    m_sigResults(this, results);
}

int32_t NimbrelSpectrum::GetHopSize(ElementThreadID threadID)
{
    // Reads the parameters as the given thread sees them instead of the bound members, which may
    // differ at that moment. 1024 points at 75% give 256.
    const uint32_t uSizeIndex = std::min(GetEnumParam(threadID, kWindowSize), kBandSizeIndex);
    const uint32_t uOverlapIndex = std::min(GetEnumParam(threadID, kOverlap), 3u);
    const float fSize = float(kFFTSizes[uSizeIndex]);
    return int32_t(std::lround(fSize - kOverlapFractions[uOverlapIndex] * fSize));
}

} // namespace SpectrumMeter
} // namespace Meter
} // namespace DSP
