#pragma once

#include "base/CheckedValue.h"
#include "base/Signal.h"
#include "dsp/filters/FilterNodeParams.h"
#include "dsp/filters/FilterState.h"
#include "dsp/filters/MultibandParamMapper.h"
#include "dsp/framework/DSPCommand.h"
#include "dsp/framework/ElementDispatcher.h"

#include <array>
#include <memory>
#include <vector>

namespace DSP {
namespace AltSolo {
class AltSolo;
}
namespace FilterNode {
class FilterNodeEngine;
}

namespace PreFilter {

class PreFilterFracCommand;

// The filter module: six filter nodes in series per channel with their
// modulation, bypass, solo-mute and the alternative solo for auditioning.
// A processing engine runs the audio; a second, UI-side engine holds the
// UI values and answers the editor's curve queries, so neither thread ever
// touches the other's engine.
class PreFilter : public ElementDispatcher, public MultibandParamMapper {
public:
    static constexpr uint32_t kNodeCount = 6;

    // Element-level parameters.
    enum Param : uint32_t {
        kAltSoloFreq = 0,
        kAltSoloGain,
        kAltSoloQ,
        kBypass,
        kSoloMute,
        kAltSoloActive,
        kShowGridlines,
        kFirstNodeParam
    };
    // Node template parameters; flat index = node + 7 + (p - 7) * 6.
    enum NodeParam : uint32_t {
        kFilterType = 7,
        kFilterFreq,
        kFilterGain,
        kFilterQ,
        kFilterResonance,
        kFilterTargetFreq,
        kFilterTargetGain,
        kFilterTargetQ,
        kFilterTargetResonance,
        kTriggerType,
        kLFOType,
        kLFOFreq,
        kLFOSyncRate,
        kLFOSyncEnable,
        kEnvelopeThreshold,
        kEnvelopeAttack,
        kEnvelopeRelease,
        kEnvelopeSidechain,
        kEnabled,
        kNodeParamEnd
    };
    static constexpr uint32_t kNodeParamCount = kNodeParamEnd - kFilterType;
    static constexpr uint32_t kParamCount = kFirstNodeParam + kNodeCount * kNodeParamCount;

    // [UI] The element "PreFilter<suffix>".
    PreFilter(ElementHost* pHost, ChannelConfig config, const String& sSuffix, float fSampleRate);
    ~PreFilter() override;

    // [any] False while "Bypass" or "Solo Mute" is set on that thread's side.
    bool IsEnabled(ElementThreadID threadID) const override;
    using Element::IsEnabled;

    // Filter editor, [UI].
    // Sets the node's parameters that differ from the record (type, the four
    // own and four target values, trigger, LFO shape, enabled), then syncs
    // the UI-side engine. LFO rate, sync and envelope fields are not applied.
    void SetNodeParams(uint32_t uNode, const FilterNodeParams& params);
    // Copies every node's UI-side type and curve values into the UI-side engine.
    void SyncUINodes();
    // The node's response at its own or its target settings; node 0 to 5.
    ScrallShared::Filter::TransferFunction GetNodeTransferFunction(uint32_t uNode, bool bUseTargets) const;
    // Invalid for a node above 5.
    checked_value<float> GetNodeMaxFrequency(uint32_t uNode) const;
    // The latest modulation value the processing side reported; 0 above node 5.
    float GetModulationFrac(uint32_t uNode) const;
    // Starts the command that keeps the modulation values fresh; once.
    void StartFracUpdates();
    // [any]
    static bool TypeIgnoresGain(uint32_t uType);
    static bool TypeUsesResonance(uint32_t uType);
    static bool IsBiquadFilterType(uint32_t uType);

    // Product graph, [processing] before the block.
    bool NodeUsesSidechain(uint32_t uNode) const;
    void SetNodeSidechainInput(uint32_t uNode, uint32_t uFrames, const float* const* ppChannels,
                               uint32_t uChannelCount);

    // [any] The flat index of a node template parameter.
    static uint32_t NodeParamIndex(uint32_t uNode, uint32_t uParam)
    {
        return uNode + kFirstNodeParam + (uParam - kFirstNodeParam) * kNodeCount;
    }
    // [any] For tests and the owner: the child that auditions.
    AltSolo::AltSolo& GetAltSolo() { return *m_pAltSolo; }
    // [processing] The engine that runs the audio; for tests.
    const FilterNode::FilterNodeEngine& GetProcessingEngine() const;

protected:
    // [processing]
    void OnReset() override;
    // [processing] In place.
    void OnProcess(uint32_t uFrames, float** ppChannels) override;
    // [UI]
    Controller::ControllerSet* CreateControllerSet() override;

private:
    friend class PreFilterFracCommand;
    struct Impl;

    void RegisterNodeParams(uint32_t uNode, const char* const* ppTypeNames);

    std::unique_ptr<Impl> m_pImpl;
    std::unique_ptr<AltSolo::AltSolo> m_pAltSolo;
    std::unique_ptr<FilterNode::FilterNodeEngine> m_pUIEngine;
    std::array<float, kNodeCount> m_modulationValues = {};
    float m_fAltSoloFreq = 200.0f;
    float m_fAltSoloGain = 0.0f;
    float m_fAltSoloQ = 18.0f;
    bool m_bBypass = true;
    bool m_bSoloMute = false;
    bool m_bAltSoloActive = false;
    bool m_bShowGridlines = true;
    std::vector<ScopedConnection> m_uiSyncConnections;
};

// Carries the processing engine's modulation values to the UI copy, round
// and round between the two queues until cancelled.
class PreFilterFracCommand : public DSPCommand {
public:
    explicit PreFilterFracCommand(PreFilter* pElement);
    // [processing]
    bool ExecuteProcess() override;
    // [UI]
    bool ExecuteUI() override;

private:
    PreFilter* m_pElement;
    std::array<float, PreFilter::kNodeCount> m_values = {};
};

} // namespace PreFilter
} // namespace DSP
