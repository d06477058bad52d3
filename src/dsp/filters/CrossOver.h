#pragma once

#include "base/ZeroPageBuffer.h"
#include "dsp/filters/CrossOverDesign.h"
#include "dsp/framework/ElementDispatcher.h"
#include "dsp/toolkit/DataTail.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <utility>
#include <vector>

class Fir;

namespace Simd {
struct BiquadLanes;
}

namespace DSP {

class Crossover2band;
class IIRFilter;
class PartConvNoLock;

namespace CrossOver {

class CrossOverSetParamsBase;

// Splits its input into up to four bands, exposed as extra output groups:
// "Analog" (IIR Linkwitz-Riley bands, no latency), "Digital" (1024-tap
// linear-phase bands by partitioned convolution, in fixed blocks) or
// "Hybrid" (a cascade of two-band splitters whose bands add up to the
// delayed input). Parameter changes are designed into the filter set that
// is not playing and crossfaded in, so moving a cutoff does not click.
//
// The sample rate is fixed when the element is built. The processing side
// never allocates: designs go into storage sized at construction, the
// Digital designer works on the host's pools and the convolver keeps its
// impulse length.
class CrossOver : public ElementDispatcher
{
public:
    // Editor-side, then processing-side designer; shared with other elements.
    typedef std::pair<std::shared_ptr<Fir>, std::shared_ptr<Fir>> FirPair;

    enum ParamIndex : uint32_t {
        kQ = 0,
        kCutoff1 = 1,
        kBypass1 = 4,
        kMute1 = 8,
        kType = 12,
        kBandCount = 13,
        kBufferSize = 14,
        kParamCount = 15
    };
    enum Type : uint32_t { kAnalog = 0, kDigital = 1, kHybrid = 2 };
    enum Flags : uint32_t { kDigitalWithdrawn = 1, kHybridWithdrawn = 2 };
    static constexpr uint32_t kResponsePoints = 1024;

    // [UI]
    CrossOver(ElementHost* pHost, ChannelConfig config, FirPair* pFirPair, unsigned int uDefaultBandCount,
              unsigned int uDefaultType, float fSampleRate, const std::array<float, 3>& defaultCutoffs,
              bool bMutesSaved, unsigned int uMaxBands, unsigned int uFlags);
    ~CrossOver() override;

    // Construction arguments. [any]
    FirPair* GetFirPair() const { return m_pFirPair; }
    unsigned int GetDefaultBandCount() const { return m_uDefaultBandCount; }
    unsigned int GetDefaultType() const { return m_uDefaultType; }
    const std::array<float, 3>& GetDefaultCutoffs() const { return m_defaultCutoffs; }
    bool IsMuteStored() const { return m_bMutesSaved; }
    unsigned int GetMaxBands() const { return m_uMaxBands; }
    unsigned int GetFlags() const { return m_uFlags; }
    bool IsDigitalAvailable() const { return (m_uFlags & kDigitalWithdrawn) == 0; }
    bool IsHybridAvailable() const { return (m_uFlags & kHybridWithdrawn) == 0; }

    // [processing] A band's channel pointers; after a block they hold it from
    // its first frame.
    float* const* GetBandBuffers(uint32_t uBand) const { return m_bandPointers[0][uBand].data(); }
    float* GetBandChannel(uint32_t uBand, uint32_t uChannel) const { return m_bandPointers[0][uBand][uChannel]; }
    // [processing] Bands at and above it carry silence.
    uint32_t GetEffectiveBandCount() const { return m_uEffectiveBands; }
    // [any] Frames of a filter-set crossfade.
    uint32_t GetCrossfadeLength() const { return m_uCrossfadeLength; }

    // [any] Sets, on the side of the tag, the target's parameters to the
    // source's values as that side sees them.
    static void CopyParams(CrossOver& target, ElementThreadID threadID, const CrossOver& source);

    // [UI] The editor's response frequencies in Hz; at most kResponsePoints
    // are kept. The curves are recomputed for them.
    void SetResponseFrequencies(ElementThreadID threadID, const std::vector<float>& vFrequencies);
    // [UI] One dB value per response frequency of the band's curve; vOut
    // takes that size. The first call draws the curves when nothing has
    // drawn them since construction.
    void GetBandResponse(uint32_t uBand, std::vector<float>& vOut);
    // [any] The parameters as the side of the tag sees them.
    CrossOverSettings GetSettings(ElementThreadID threadID) const;
    // [any]
    bool CutoffsValid(ElementThreadID threadID) const { return GetSettings(threadID).CutoffsValid(); }

protected:
    uint32_t ComputeLatency(ElementThreadID threadID) override;
    void OnReset() override;
    void OnProcess(uint32_t uFrames, float** ppChannels) override;
    float** GetExtraOutputs() override;
    void OnParamsUpdatedFromProcessing(bool bAnyChanged) override;

private:
    friend class CrossOverSetParamsBase;

    struct FilterSet
    {
        FilterSet(uint32_t uChannels, uint32_t uBlock, bool bHybrid, float fSampleRate);
        ~FilterSet();
        // [channel][band]; second stage only for bands 1 and 2.
        std::vector<std::array<std::unique_ptr<IIRFilter>, kMaxBands>> first;
        std::vector<std::array<std::unique_ptr<IIRFilter>, kMaxBands>> second;
        std::array<float, kMaxBands> displayGain = {{1.0f, 1.0f, 1.0f, 1.0f}};
        std::array<float, kMaxBands> appliedGain = {{1.0f, 1.0f, 1.0f, 1.0f}};
        std::array<std::shared_ptr<Crossover2band>, kMaxBands - 1> splitters;
    };

    // Editor-side hooks: post a set-parameters command built from the
    // editor-side values.
    void SendQ(float fQ);
    void SendCutoff(uint32_t uPosition, float fValue);
    void SendType(unsigned int uType);
    void SendBandCount(unsigned int uCount);
    void PostSettings(bool bKeepState, bool bSortCutoffs);

    // Processing-side hooks.
    void UpdateCutoffs(float);
    void UpdateType(unsigned int);
    void UpdateBandCount(unsigned int);
    void UpdateBufferSize(unsigned int);
    // [processing] After a type or band-count change: fixed block, filters,
    // impulses with a convolver reset, latency.
    void RebuildLayout();

    void BuildFadeWindows();
    // [processing] Designs and installs Analog and Hybrid filters.
    void RebuildFilters();
    // [processing]
    void RebuildImpulses(bool bKeepState);
    // [processing] Switches to the other set unless a crossfade runs, and
    // (re)starts the crossfade.
    void BeginSwitch();
    void InstallAnalogBand(uint32_t uBand, const AnalogBandDesign& design, float fDisplayGain, float fAppliedGain);
    void InstallHybridSplit(uint32_t uSplit, const std::array<double, 12>& coefficients, int32_t iAlignment,
                            int32_t iDownstream, int32_t iPadding);
    void SetFixedBlock();
    void UpdateLatency();
    uint32_t GetDigitalBlock() const { return 128u << m_uBufferSizeIndex; }
    bool IsDigitalActive() const { return m_uType == kDigital && IsDigitalAvailable(); }
    bool IsHybridActive() const { return m_uType == kHybrid && IsHybridAvailable(); }

    void ProcessFilterSet(FilterSet& set, uint32_t n, float* const* ppInput, float* const* const* pppBands,
                          bool bAdvanceCounter);
    // The Analog bands of E >= 2 effective bands: every (band, channel)
    // cascade of a stage runs in one call, four to a lane group.
    void ProcessAnalogBands(FilterSet& set, uint32_t E, uint32_t n, float* const* ppInput,
                            float* const* const* pppBands);
    void ProcessDigital(uint32_t n, float* const* ppInput, float* const* const* pppBands);
    void ZeroBands(uint32_t uFrom, uint32_t n, float* const* const* pppBands);
    // [UI] The editor's band curves from the editor-side values.
    void RefreshResponses();
    // [UI] The editor's band curves from designs made for s: the four Digital
    // impulses, else the Hybrid or Analog designs of the E effective bands,
    // the bands above them silent.
    void DrawCurves(const CrossOverSettings& s, uint32_t E, bool bDigital, bool bHybrid, const AnalogDesign& analog,
                    const HybridDesign& hybrid, const std::array<const float*, kMaxBands>& impulses);
    void SetCurvesSilent(uint32_t uFrom, uint32_t uTo);
    uint32_t GetBandSlots() const { return std::min(m_uMaxBands, kMaxBands); }

    FirPair* m_pFirPair;
    unsigned int m_uDefaultBandCount;
    unsigned int m_uDefaultType;
    std::array<float, 3> m_defaultCutoffs;
    bool m_bMutesSaved;
    unsigned int m_uMaxBands;
    unsigned int m_uFlags;

    uint32_t m_uCrossfadeLength = 0;
    std::atomic<uint32_t> m_uLatency{0};

    unsigned int m_uType = 0;
    unsigned int m_uBufferSizeIndex = 3;
    unsigned int m_uBandCount = 1;
    uint32_t m_uEffectiveBands = 1;
    bool m_bBypass[kMaxBands] = {};
    bool m_bMute[kMaxBands] = {};
    std::array<float, 3> m_cutoffs = {};
    float m_fQ = 5.0f;

    uint32_t m_uChannels;
    uint32_t m_uMaxBlock;
    // [storage][band][channel]; storage 1 takes the outgoing set's output.
    // Sized for every band at the largest block, resident only as far as the
    // bands and blocks in use write it.
    ZeroPageBuffer<float> m_storage[2];
    std::vector<float*> m_bandPointers[2][kMaxBands];
    std::array<float* const*, kMaxBands> m_bandArrays[2];
    std::vector<float*> m_extraOutputs;
    DataTail m_scratch;

    bool m_bResetPending = true;
    std::shared_ptr<FilterSet> m_sets[2];
    uint32_t m_uCurrentSet = 0;
    uint32_t m_uFadeRemaining = 0;
    uint32_t m_uHold = 0;

    std::vector<float> m_responseFrequencies;
    // The editor's and the digital type's buffers stay untouched, so not
    // resident, until the editor draws or the digital type runs.
    std::array<ZeroPageBuffer<float>, kMaxBands> m_curves;
    // No curves drawn yet: an instance whose editor never asks skips them.
    bool m_bCurvesPending = true;
    std::vector<float> m_fadeIn;
    std::vector<float> m_fadeOut;

    AnalogDesign m_analog;
    HybridDesign m_hybrid;

    std::shared_ptr<Fir> m_pEditorFir;
    std::shared_ptr<Fir> m_pProcessingFir;
    std::shared_ptr<PartConvNoLock> m_pConvolver;
    bool m_bConvolverClean = true;
    std::array<ZeroPageBuffer<float>, kMaxBands> m_impulses;
    ZeroPageBuffer<float> m_editorMask;
    ZeroPageBuffer<float> m_processingMask;
    std::array<ZeroPageBuffer<float>, kMaxBands> m_editorImpulses;
    ZeroPageBuffer<float> m_displayScratch;

    // Lane groups of the Analog stages, room for every band of every channel.
    std::vector<Simd::BiquadLanes> m_laneGroups;

    std::vector<double> m_splitCoefficients; // 12, handed to the splitters
    bool m_bBuilt = false;
    uint8_t m_uInputPhase = 0;
    uint8_t m_uBandPhase = 0;
};

} // namespace CrossOver
} // namespace DSP
