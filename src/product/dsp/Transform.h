#pragma once

#include "dsp/toolkit/DataTail.h"
#include "product/dsp/ScrallTransformBase.h"

#include <array>
#include <memory>
#include <vector>

namespace DSP {

class BufferProfiler;
class DelayLine;

// The product's processing: input gain, the modules in the user's order on a
// working copy, limiter, output gain, global mix against the latency-aligned
// input, and the meters, all inside the base's bypass crossfade.
class Transform : public ScrallTransformBase {
public:
    static constexpr uint32_t kMaxDelayMs = 1800;
    enum Step : uint32_t {
        kStepPrimaryFilter,
        kStepDistortion,
        kStepSecondaryFilter,
        kStepBoxModeler,
        kStepDynamics,
        kStepDelay,
        kStepSpectrum
    };

    // [UI] Prepares for the plug-in's rate and channel configuration.
    explicit Transform(Plugin* pPlugin);
    ~Transform() override;

    // [any] Crossovers count only while their module runs multiband; the
    // adaptations never.
    bool IsElementActive(uint32_t uThreadIndex, const String& sElementName) override;

protected:
    // [UI, both locks]
    void Prepare(uint32_t uChannelConfig, float fSampleRate) override;
    // [processing]
    void AfterSettle() override;
    void ProcessBlock(uint32_t uFrames, float** ppChannels) override;
    void ProcessBypassed(uint32_t uFrames, float** ppChannels) override;
    void ProcessChain(uint32_t uFrames, float** ppChannels) override;
    bool ChainReadsDry() override;

private:
    enum Module : uint32_t { kDistortionModule, kDynamicsModule };
    enum Profiler : uint32_t {
        kDistortionSection,
        kBoxModelerSection,
        kDelaySection,
        kDynamicsSection,
        kPrimaryFilterSection,
        kMaximizerSection,
        kProfilerCount
    };

    void RunStep(uint32_t uStep, uint32_t uFrames, float** ppWork, bool bParallel, bool bMetersOn,
                 bool& bParallelDone);
    void ProcessFilter(bool bPrimary, uint32_t uFrames, float** ppWork);
    void ProcessParallelFilters(uint32_t uFrames, float** ppWork);
    void ProcessDistortionModule(uint32_t uFrames, float** ppWork);
    void ProcessDynamicsModule(uint32_t uFrames, float** ppWork);
    void RouteDynamicsKeys(uint32_t uFrames, float* const* ppWork, uint32_t uBand, const CrossOver::CrossOver* pCrossover);
    void AlignDryPath(uint32_t uFrames, float** ppHost, Module module);
    bool RestDynamicsDryPath(uint32_t uFrames, float* const* ppHost);
    void CatchUpDynamicsDryPath(CrossOver::CrossOver& dry);
    bool IsMultiband(Module module, ElementThreadID threadID);
    void SumBands(const CrossOver::CrossOver& crossover, uint32_t uFrames, float** ppWork, bool bHonourMutes) const;
    void ProcessMeterSet(Meter::Level::Level& meter, unsigned uSet, bool bShow, uint32_t uFrames,
                         float* const* ppChannels);

    std::array<std::unique_ptr<BufferProfiler>, kProfilerCount> m_profilers;
    // Channel buffers made at prepare, so that no block touches the heap or
    // stacks on the elements' share of the plug-in's pool.
    DataTail m_parallelScratch;
    DataTail m_work;
    DataTail m_silence;
    float m_fMixTarget = 1.0f;
    float m_fMixValue = 1.0f;
    float m_fMixCoefficient = 0.0f;
    bool m_bMixSnap = true;
    uint32_t m_uAppliedMixDelay = 0;
    std::vector<std::shared_ptr<DelayLine>> m_mixDelayLines;
    std::shared_ptr<CrossOver::CrossOver> m_pDistortionDryCrossover;
    std::shared_ptr<CrossOver::CrossOver> m_pDynamicsDryCrossover;
    // The dynamics' dry crossover rests while the mix is all wet; the frames
    // it missed (the latest m_uDryHistoryFrames of them) run through it when
    // the mix moves, so that the dry path comes back as if it had not stopped.
    DataTail m_dynamicsDryHistory;
    uint32_t m_uDryHistoryFrames = 0;
    uint32_t m_uDryHistoryEnd = 0;
    uint64_t m_uDryFramesMissed = 0;
};

} // namespace DSP
