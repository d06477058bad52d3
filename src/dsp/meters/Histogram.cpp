/*
 * Sorts the absolute value of incoming samples into level bins and keeps one count per bin over a
 * sliding window. OnProcess finds the bin, raises its count and lowers the count of the value that
 * leaves the window. The parameter callbacks rebuild the edges, search constants or window length
 * and then call OnReset, because stored window entries depend on the bin count and the window
 * size. HistogramMeterCommand copies the counts on the processing side and emits the copy on the
 * UI side.
 */
#include "dsp/meters/Histogram.h"

#include "dsp/framework/ElementHost.h"
#include "dsp/meters/SignedLogScale.h"
#include "dsp/toolkit/Decibels.h"

#include <algorithm>
#include <cmath>

namespace DSP {
namespace Meter {
namespace Histogram {

namespace {

const uint32_t kMaxBins = 400;

// Half away from zero.
uint32_t RoundCount(float f) { return f > 0.0f ? static_cast<uint32_t>(f + 0.5f) : 0u; }

} // namespace

Histogram::Histogram(ElementHost* pHost, ChannelConfig config, const String& sName, bool bStoreInPreferences,
                     bool bLogScale, float fSampleRate, float fDefaultWindowLength, float fMinWindowLength,
                     float fMaxWindowLength)
    : ElementDispatcher(pHost, sName, config, 0, 0, fSampleRate), m_bLogScale(bLogScale)
{
    static const char* const kChannelNames[] = {"Stereo", "Left", "Right", "Mid", "Side"};
    // OnNumBins clamps to this many bins, so its later resizes never reallocate.
    m_BinEdges.reserve(kMaxBins);
    m_Counts.reserve(kMaxBins);
    // Every channel of the element may feed the window, at the longest length.
    m_Window = ZeroPageBuffer<uint32_t>(static_cast<size_t>(GetChannelCount()) *
                                        RoundCount(fSampleRate * std::max(fMaxWindowLength, fMinWindowLength)));

    auto windowLength = RegisterFloatParam(kWindowLength, "Window Length",
                                           value_range<float>(fMinWindowLength, fMaxWindowLength),
                                           fDefaultWindowLength, &m_fWindowLength, &Histogram::OnWindowLength, nullptr);
    auto decibelRange = RegisterFloatParam(kDecibelRange, "Decibel Range", value_range<float>(1.0f, 150.0f), 128.0f,
                                           &m_fDecibelRange, &Histogram::OnDecibelRange, nullptr);
    if (bStoreInPreferences) {
        windowLength.StoreInPreferences();
        decibelRange.StoreInPreferences();
    }
    RegisterFloatParam(kNumBins, "Num Bins", value_range<float>(1.0f, static_cast<float>(kMaxBins)), 128.0f,
                       &m_fNumBins, &Histogram::OnNumBins, nullptr)
        .ExcludeFromState();
    RegisterEnumParam(kProcessChannel, "Process Channel", value_range<unsigned int>(kStereo, kSide), kStereo,
                      kChannelNames, &m_eProcessChannel, &Histogram::OnProcessChannel, nullptr)
        .ExcludeFromState();
    FinishParamRegistration();
}

void Histogram::OnWindowLength(float)
{
    ResizeWindow();
    OnReset();
}

void Histogram::OnDecibelRange(float)
{
    // The edges are still empty if this runs before OnNumBins, and ComputeEdges writes one per
    // bin.
    m_BinEdges.resize(m_nNumBins);
    ComputeEdges();
    OnReset();
}

void Histogram::OnNumBins(float fBins)
{
    m_nNumBins = std::min(std::max(RoundCount(fBins), 1u), kMaxBins);
    m_Counts.resize(m_nNumBins, 0);
    m_BinEdges.resize(m_nNumBins);
    ComputeEdges();
    // The step count is the base-2 logarithm of the bin count, rounded up. 100 bins give 7 steps,
    // a start at 50 and a first stride of 32, which FindBin halves down to 1. A single bin gives
    // no steps and a start at 0.
    uint32_t uSteps = 0;
    while ((1u << uSteps) < m_nNumBins) ++uSteps;
    m_nSearchSteps = uSteps;
    m_nSearchStart = m_nNumBins / 2;
    m_nSearchStride = (1u << uSteps) / 4;
    OnReset();
}

// The window holds one entry per counted value, so its length follows the
// values per frame that the channel choice gives.
void Histogram::OnProcessChannel(unsigned int)
{
    ResizeWindow();
    OnReset();
}

void Histogram::ResizeWindow()
{
    const uint32_t uValuesPerFrame = m_eProcessChannel == kStereo ? GetChannelCount() : 1;
    const size_t uEntries = static_cast<size_t>(
        RoundCount(static_cast<float>(uValuesPerFrame) * GetSampleRate() * m_fWindowLength));
    // The rounded product can exceed the buffer: two channels of 100.25 frames ask for 201 entries
    // where the constructor reserved 2 * 100.
    m_uWindowSize = std::min(uEntries, m_Window.size());
}

void Histogram::ComputeEdges()
{
    // Edge i is the upper limit of bin i. On the linear scale, 128 bins over 128 dB put edge 3 at
    // -3 dB.
    const float fBins = static_cast<float>(m_nNumBins);
    for (uint32_t i = 0; i < m_nNumBins; ++i) {
        const float fLevel = m_bLogScale
                                 ? -PixelToSignedLogValue(static_cast<float>(i), 0.0f, fBins, 0.0f, m_fDecibelRange)
                                 : -static_cast<float>(i) * m_fDecibelRange / fBins;
        m_BinEdges[i] = DecibelsToLinear(fLevel);
    }
    // Both scales end at -range dB.
    m_fBottomEdge = DecibelsToLinear(-m_fDecibelRange);
}

void Histogram::OnReset()
{
    std::fill(m_Counts.begin(), m_Counts.end(), 0u);
    std::fill(m_Window.begin(), m_Window.begin() + m_uWindowDirty, 0u);
    m_uWindowDirty = 0;
    // The wrap test in OnProcess is an equality, so a position left beyond a shortened window
    // would run past its end.
    m_nWindowPos = 0;
}

bool Histogram::ShouldProcess()
{
    return GetHost()->IsEditorOpen() && m_bActive.load(std::memory_order_relaxed);
}

// Bisection over the descending edges; m_nNumBins when f lies outside
// (bottom edge, edge 0].
uint32_t Histogram::FindBin(float f) const
{
    const uint32_t n = m_nNumBins;
    // The negated form also turns away NaN. A value of exactly zero fails too, so digital silence
    // falls into no bin.
    if (!(f <= m_BinEdges[0] && f > m_fBottomEdge)) return n;
    uint32_t e = m_nSearchStart;
    bool bAbove = f > m_BinEdges[e];
    uint32_t uStride = m_nSearchStride;
    for (uint32_t uStep = 1; uStep < m_nSearchSteps; ++uStep) {
        int64_t next = bAbove ? static_cast<int64_t>(e) - uStride : static_cast<int64_t>(e) + uStride;
        // The test above has settled edge 0, so probes start at 1 and the final subtraction cannot
        // drop below bin 0.
        next = std::min<int64_t>(std::max<int64_t>(next, 1), n - 1);
        e = static_cast<uint32_t>(next);
        bAbove = f > m_BinEdges[e];
        uStride /= 2;
    }
    // With four linear bins over 128 dB the edges are 0, -32, -64 and -96 dB. A level of -40 dB is
    // above edge 2, then not above edge 1, which gives bin 1.
    return e - (bAbove ? 1 : 0);
}

void Histogram::OnProcess(uint32_t uFrames, float** ppChannels)
{
    const uint32_t uChannels = GetChannelCount();
    const uint32_t n = m_nNumBins;
    const bool bStereoPair = uChannels == 2;
    // With a channel count other than two, any choice but kStereo counts channel 0 alone.
    const uint32_t uValues = m_eProcessChannel == kStereo ? uChannels : 1;
    for (uint32_t uFrame = 0; uFrame < uFrames; ++uFrame) {
        for (uint32_t j = 0; j < uValues; ++j) {
            float fValue = ppChannels[j][uFrame];
            if (bStereoPair) {
                const float fLeft = ppChannels[0][uFrame];
                const float fRight = ppChannels[1][uFrame];
                switch (m_eProcessChannel) {
                case kLeft: fValue = fLeft; break;
                case kRight: fValue = fRight; break;
                case kMid: fValue = (fLeft + fRight) * 0.5f; break;
                case kSide: fValue = (fLeft - fRight) * 0.5f; break;
                default: break;
                }
            }
            const uint32_t e = FindBin(std::fabs(fValue));
            if (e < n) ++m_Counts[e];
            if (m_uWindowSize != 0) {
                const uint32_t uOld = m_Window[m_nWindowPos];
                // With 128 bins, bin 3 was stored as 125, and 128 - 125 finds it again. This holds
                // only while the bin count is the one the entry was stored with.
                if (uOld != 0) --m_Counts[n - uOld];
                m_Window[m_nWindowPos] = n - e;
                if (++m_nWindowPos == m_uWindowSize) {
                    m_nWindowPos = 0;
                    m_uWindowDirty = m_uWindowSize;
                }
            }
        }
    }
    // Before the first wrap only the entries up to the position have been written. Recording that
    // bound lets OnReset clear them and leave the remaining pages untouched.
    m_uWindowDirty = std::max<size_t>(m_uWindowDirty, m_nWindowPos);
}

HistogramMeterCommand::HistogramMeterCommand(Histogram* pHistogram)
    : Object("HistogramMeterCommand"), m_pHistogram(pHistogram), m_pRequested(pHistogram)
{
    m_Counts.reserve(kMaxBins);
}

bool HistogramMeterCommand::ExecuteProcess()
{
    // The switch to a requested histogram happens here, before its counts are read. The copy fits
    // the reserved capacity, and ExecuteUI reads it without a lock, so the two steps must not
    // overlap.
    m_pHistogram = m_pRequested.load();
    const std::vector<uint32_t>& counts = m_pHistogram->GetCounts();
    m_Counts.assign(counts.begin(), counts.end());
    return true;
}

bool HistogramMeterCommand::ExecuteUI()
{
    m_sigCounts(m_Counts);
    return true;
}

} // namespace Histogram
} // namespace Meter
} // namespace DSP
