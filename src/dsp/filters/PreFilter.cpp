/*
 * Runs the audio through a chain of filter nodes and keeps a second engine with the same curve
 * settings for the editor. The constructor registers parameters whose storage lies in Impl and
 * whose callbacks feed the processing engine; UI-side signals lead to SyncUINodes, which refills
 * the UI engine. OnProcess chooses between the audition filter, an untouched buffer and the
 * processing engine. Modulation values travel back through PreFilterFracCommand, so the editor
 * reads a copy and not the running engine.
 */
#include "dsp/filters/PreFilter.h"

#include "dsp/filters/AltSolo.h"
#include "dsp/filters/FilterNodeEngine.h"
#include "dsp/filters/FilterTypes.h"
#include "dsp/filters/PreFilterControllerSet.h"
#include "dsp/framework/ElementHost.h"

namespace DSP {
namespace PreFilter {

using FilterNode::FilterNodeEngine;

namespace {
// Indexed by node, like the two tables below; the values are positions in
// FilterNode::kFilterTypes. A new node needs an entry in each table, since a missing frequency
// would become 0, below the 20 Hz minimum.
const unsigned int kDefaultType[PreFilter::kNodeCount] = {3, 5, 5, 5, 5, 4};
const float kDefaultFreq[PreFilter::kNodeCount] = {50.0f, 160.0f, 500.0f, 1500.0f, 5000.0f, 11000.0f};
const float kDefaultTargetFreq[PreFilter::kNodeCount] = {80.0f, 260.0f, 780.0f, 2300.0f, 6800.0f, 15600.0f};
} // namespace

// Registration hands out the address of each array element and the raw engine pointer, so the Impl
// must stay in place and m_pEngine must not be replaced once RegisterNodeParams has run. The zeros
// are not the parameter defaults; those are given at registration.
struct PreFilter::Impl
{
    std::unique_ptr<FilterNodeEngine> m_pEngine;
    unsigned int m_uFilterType[kNodeCount] = {};
    unsigned int m_uTriggerType[kNodeCount] = {};
    unsigned int m_uLFOType[kNodeCount] = {};
    unsigned int m_uLFOSyncRate[kNodeCount] = {};
    float m_fFreq[kNodeCount] = {};
    float m_fGain[kNodeCount] = {};
    float m_fQ[kNodeCount] = {};
    float m_fResonance[kNodeCount] = {};
    float m_fTargetFreq[kNodeCount] = {};
    float m_fTargetGain[kNodeCount] = {};
    float m_fTargetQ[kNodeCount] = {};
    float m_fTargetResonance[kNodeCount] = {};
    float m_fLFOFreq[kNodeCount] = {};
    float m_fEnvThreshold[kNodeCount] = {};
    float m_fEnvAttack[kNodeCount] = {};
    float m_fEnvRelease[kNodeCount] = {};
    bool m_bEnabled[kNodeCount] = {};
    bool m_bLFOSyncEnable[kNodeCount] = {};
    bool m_bEnvSidechain[kNodeCount] = {};

    // A processing callback that hands the value to one of the engine's
    // float settings of node uNode.
    Callback<float> NodeSetter(uint32_t uNode, uint32_t uIndex)
    {
        return [this, uNode, uIndex](float f) { m_pEngine->SetNodeParam(uNode, uIndex, f); };
    }
};

// The Impl, the child and the engines must exist before any parameter is registered, since
// registration links to the child and captures the processing engine. The signals are looked up
// through registered parameters, so they are connected afterwards.
PreFilter::PreFilter(ElementHost* pHost, ChannelConfig config, const String& sSuffix, float fSampleRate)
    : ElementDispatcher(pHost, String("PreFilter%1").Arg(sSuffix), config, 0, 0, fSampleRate)
{
    // With 6 nodes, first index 7 and 19 parameters per node, the flat indices run from 7 to 120,
    // which agrees with kParamCount = 7 + 6 * 19 = 121.
    m_layout.Init(kNodeCount, kFirstNodeParam, kNodeParamCount);
    m_pImpl = std::make_unique<Impl>();
    m_pAltSolo = std::make_unique<AltSolo::AltSolo>(pHost, config, fSampleRate);

    m_pImpl->m_pEngine = std::make_unique<FilterNodeEngine>(GetChannelCount(), fSampleRate);
    m_pImpl->m_pEngine->ReserveDetectorWindows(1);
    m_pUIEngine = std::make_unique<FilterNodeEngine>(GetChannelCount(), fSampleRate);

    AddSubElement(m_pAltSolo.get());

    RegisterFloatParam(kAltSoloFreq, "Alt Solo Freq", value_range<float>(20.0f, 20000.0f), 200.0f, &m_fAltSoloFreq)
        .SetUnits("Hz")
        .ExcludeFromState()
        .LinkFloat(m_pAltSolo.get(), AltSolo::AltSolo::kFreq);
    RegisterFloatParam(kAltSoloGain, "Alt Solo Gain", value_range<float>(-30.0f, 15.0f), 0.0f, &m_fAltSoloGain)
        .SetUnits("dB")
        .ExcludeFromState()
        .LinkFloat(m_pAltSolo.get(), AltSolo::AltSolo::kGain);
    RegisterFloatParam(kAltSoloQ, "Alt Solo Q", value_range<float>(1.2f, 100.0f), 18.0f, &m_fAltSoloQ)
        .StoreInPreferences()
        .LinkFloat(m_pAltSolo.get(), AltSolo::AltSolo::kQ);
    // Bypass starts on, matching the initial m_bBypass, so a new element leaves the audio
    // unchanged until it is switched off or auditioning starts.
    RegisterBoolParam(kBypass, "Bypass", true, &m_bBypass);
    RegisterBoolParam(kSoloMute, "Solo Mute", false, &m_bSoloMute);
    RegisterBoolParam(kAltSoloActive, "Alt Solo Active", false, &m_bAltSoloActive)
        .ExcludeFromState()
        .LinkBool(m_pAltSolo.get(), AltSolo::AltSolo::kActive);
    RegisterBoolParam(kShowGridlines, "Show gridlines", true, &m_bShowGridlines).StoreInPreferences();

    // The array position is the type value, so the names must stay in table order.
    const char* typeNames[FilterNode::kFilterTypeCount];
    for (uint32_t i = 0; i < FilterNode::kFilterTypeCount; ++i)
        typeNames[i] = FilterNode::kFilterTypes[i].m_pName;
    for (uint32_t n = 0; n < kNodeCount; ++n)
        RegisterNodeParams(n, typeNames);

    FinishParamRegistration();

    // The curve follows the settings that shape it; LFO rate and envelope
    // timing don't change a node's response. On the parameters' own UI
    // signals, which every UI-side change emits: the editor's controllers
    // are made only when it first asks for them.
    ParamDispatcher& dispatcher = GetParamDispatcher();
    const uint32_t floatParams[] = {kFilterFreq, kFilterGain, kFilterQ, kFilterResonance};
    const uint32_t enumParams[] = {kFilterType, kTriggerType, kLFOType};
    // Eight connections per node, 48 if each signal exists; a missing parameter or signal is
    // skipped. The handlers refill the whole UI engine, so they need no node number.
    for (uint32_t n = 0; n < kNodeCount; ++n) {
        for (uint32_t p : floatParams)
            if (auto* pParam = GetFloatParamImpl(GetParamName(NodeParamIndex(n, p))))
                if (auto pSignal = dispatcher.GetFloatSignal(pParam->GetIndex()))
                    m_uiSyncConnections.emplace_back(pSignal->connect([this](const float&) { SyncUINodes(); }));
        for (uint32_t p : enumParams)
            if (auto* pParam = GetEnumParamImpl(GetParamName(NodeParamIndex(n, p))))
                if (auto pSignal = dispatcher.GetEnumSignal(pParam->GetIndex()))
                    m_uiSyncConnections.emplace_back(
                        pSignal->connect([this](const unsigned int&) { SyncUINodes(); }));
        if (auto* pParam = GetBoolParamImpl(GetParamName(NodeParamIndex(n, kEnabled))))
            if (auto pSignal = dispatcher.GetBoolSignal(pParam->GetIndex()))
                m_uiSyncConnections.emplace_back(pSignal->connect([this](const bool&) { SyncUINodes(); }));
    }
    // The UI-side engine starts from the element's defaults, not its own.
    SyncUINodes();
}

// Defined here because the unique_ptr members need the complete Impl, AltSolo and FilterNodeEngine
// types, which the header only declares.
PreFilter::~PreFilter()
{
    // The handlers capture this and use m_pUIEngine, so they must go before it does. Clearing them
    // here keeps that true whatever the order of the members.
    m_uiSyncConnections.clear();
}

// Each call ties a flat index and a name to a range, a default, a slot in the Impl and a callback
// into the processing engine. The UI-side engine gets nothing from these callbacks; SyncUINodes
// feeds it.
void PreFilter::RegisterNodeParams(uint32_t n, const char* const* ppTypeNames)
{
    Impl& impl = *m_pImpl;
    FilterNodeEngine* pEngine = impl.m_pEngine.get();
    // Names count from 1 while nodes count from 0: node 0 gets "Filter Freq: Filter 1".
    auto name = [n](const char* pPattern) { return String(pPattern).Arg(n + 1); };
    // The six copies of one parameter lie side by side: kFilterGain (9) of node 2 gives 2 + 7 + (9
    // - 7) * 6 = 21, and node 3 follows at 22.
    auto index = [n](uint32_t p) { return NodeParamIndex(n, p); };
    using Range = value_range<float>;

    RegisterEnumParam(index(kFilterType), name("Filter Type: Filter %1"),
                      value_range<unsigned int>(0, FilterNode::kFilterTypeCount - 1), kDefaultType[n], ppTypeNames,
                      &impl.m_uFilterType[n], [pEngine, n](unsigned int u) { pEngine->SetFilterType(n, u); });
    RegisterFloatParam(index(kFilterFreq), name("Filter Freq: Filter %1"), Range(20.0f, 20000.0f), kDefaultFreq[n],
                       &impl.m_fFreq[n], impl.NodeSetter(n, FilterNodeEngine::kFrequency));
    RegisterFloatParam(index(kFilterGain), name("Filter Gain: Filter %1"), Range(-30.0f, 30.0f), 0.0f,
                       &impl.m_fGain[n], impl.NodeSetter(n, FilterNodeEngine::kGain));
    RegisterFloatParam(index(kFilterQ), name("Filter Q: Filter %1"), Range(0.2f, 12.0f), 0.2f, &impl.m_fQ[n],
                       impl.NodeSetter(n, FilterNodeEngine::kQ));
    RegisterFloatParam(index(kFilterResonance), name("Filter Resonance: Filter %1"), Range(0.0f, 1.0f), 0.2f,
                       &impl.m_fResonance[n], impl.NodeSetter(n, FilterNodeEngine::kResonance));
    RegisterFloatParam(index(kFilterTargetFreq), name("Filter Target Freq: Filter %1"), Range(20.0f, 20000.0f),
                       kDefaultTargetFreq[n], &impl.m_fTargetFreq[n],
                       impl.NodeSetter(n, FilterNodeEngine::kTargetFrequency));
    RegisterFloatParam(index(kFilterTargetGain), name("Filter Target Gain: Filter %1"), Range(-30.0f, 30.0f), -4.0f,
                       &impl.m_fTargetGain[n], impl.NodeSetter(n, FilterNodeEngine::kTargetGain));
    RegisterFloatParam(index(kFilterTargetQ), name("Filter Target Q: Filter %1"), Range(0.2f, 12.0f), 0.2f,
                       &impl.m_fTargetQ[n], impl.NodeSetter(n, FilterNodeEngine::kTargetQ));
    RegisterFloatParam(index(kFilterTargetResonance), name("Filter Target Resonance: Filter %1"), Range(0.0f, 1.0f),
                       0.2f, &impl.m_fTargetResonance[n], impl.NodeSetter(n, FilterNodeEngine::kTargetResonance));
    RegisterEnumParam(index(kTriggerType), name("Trigger Type: Filter %1"),
                      value_range<unsigned int>(0, FilterNode::kTriggerTypeCount - 1), 0,
                      FilterNode::kTriggerTypeNames, &impl.m_uTriggerType[n],
                      [pEngine, n](unsigned int u) { pEngine->SetTriggerType(n, u); });
    RegisterEnumParam(index(kLFOType), name("LFO Type: Filter %1"),
                      value_range<unsigned int>(0, FilterNode::kLFOShapeCount - 1), 0, FilterNode::kLFOShapeNames,
                      &impl.m_uLFOType[n], [pEngine, n](unsigned int u) { pEngine->SetLFOShape(n, u); });
    // The engine takes the LFO as a period in milliseconds.
    RegisterFloatParam(index(kLFOFreq), name("LFO Freq: Filter %1"), Range(0.05f, 30.000002f), 2.0f,
                       &impl.m_fLFOFreq[n], [pEngine, n](float f) {
                           // 2 Hz becomes 500 ms, and the lowest rate, 0.05 Hz, becomes 20000 ms.
                           // The range must stay above zero because of the division.
                           pEngine->SetNodeParam(n, FilterNodeEngine::kLFOPeriod, (1.0f / f) * 1000.0f);
                       });
    RegisterEnumParam(index(kLFOSyncRate), name("LFO Sync Rate: Filter %1"),
                      value_range<unsigned int>(0, FilterNode::kSyncRateCount - 1), 13, FilterNode::kSyncRateNames,
                      &impl.m_uLFOSyncRate[n], [pEngine, n](unsigned int u) { pEngine->SetLFOSyncRate(n, u); });
    RegisterBoolParam(index(kLFOSyncEnable), name("LFO Sync Enable: Filter %1"), false, &impl.m_bLFOSyncEnable[n],
                      [pEngine, n](bool b) { pEngine->SetLFOSyncEnabled(n, b); });
    RegisterBoolParam(index(kEnabled), name("Enabled: Filter %1"), true, &impl.m_bEnabled[n],
                      [pEngine, n](bool b) { pEngine->SetNodeEnabled(n, b); });
    RegisterFloatParam(index(kEnvelopeThreshold), name("Envelope Threshold: Filter %1"), Range(-40.0f, 0.0f), 0.0f,
                       &impl.m_fEnvThreshold[n], impl.NodeSetter(n, FilterNodeEngine::kThreshold));
    RegisterFloatParam(index(kEnvelopeAttack), name("Envelope Attack: Filter %1"), Range(10.0f, 1000.0f), 100.0f,
                       &impl.m_fEnvAttack[n], impl.NodeSetter(n, FilterNodeEngine::kAttack));
    RegisterFloatParam(index(kEnvelopeRelease), name("Envelope Release: Filter %1"), Range(10.0f, 1000.0f), 200.0f,
                       &impl.m_fEnvRelease[n], impl.NodeSetter(n, FilterNodeEngine::kRelease));
    RegisterBoolParam(index(kEnvelopeSidechain), name("Envelope Sidechain: Filter %1"), false,
                      &impl.m_bEnvSidechain[n], [pEngine, n](bool b) { pEngine->SetSidechainEnabled(n, b); });
}

// Reads the given thread's values of both switches, whereas OnProcess reads the member variables.
// One set switch is enough for false.
bool PreFilter::IsEnabled(ElementThreadID threadID) const
{
    return !(GetBoolParam(threadID, kBypass) || GetBoolParam(threadID, kSoloMute));
}

void PreFilter::OnReset()
{
    // The UI-side engine is left alone: it belongs to the other thread and runs no audio here.
    m_pImpl->m_pEngine->Reset();
    // The framework doesn't reset sub-elements; without this the audition
    // filter would ring on with audio from before the reset.
    m_pAltSolo->Reset();
}

// The order of the tests decides between three outcomes: the audition filter alone, the buffer
// left as it came, or the node engine working in place. In the first two the node engine isn't
// called, so it doesn't advance during those blocks.
void PreFilter::OnProcess(uint32_t uFrames, float** ppChannels)
{
    // Auditioning overrides bypass and solo-mute: the user hears the band.
    if (m_bAltSoloActive) {
        m_pAltSolo->Process(uFrames, ppChannels);
        return;
    }
    if (m_bBypass || m_bSoloMute)
        return;
    // Without a host only the context update is skipped; the block is still filtered. The time
    // signature goes on as checked values, so an invalid one reaches the engine as invalid and not
    // as a made-up number.
    if (ElementHost* pHost = GetHost()) {
        checked_value<uint32_t> numerator;
        checked_value<uint32_t> denominator;
        pHost->GetTimeSignature(numerator, denominator);
        // The host's musical values in record order: tick position, absolute
        // position, measure position, samples to the next beat and bar.
        m_pImpl->m_pEngine->SetHostContext(pHost->GetTempo(), pHost->GetMusicalValue5(), numerator, denominator,
                                           pHost->GetMusicalValue2(), pHost->GetMusicalValue1());
    }
    m_pImpl->m_pEngine->Process(uFrames, ppChannels);
}

// The set finds its controllers by parameter name, so this can only work once the constructor has
// registered the parameters.
Controller::ControllerSet* PreFilter::CreateControllerSet()
{
    return new Controller::PreFilter::ControllerSet(this);
}

// Works on the UI side's values, thread ID 1. A node out of range changes nothing.
void PreFilter::SetNodeParams(uint32_t uNode, const FilterNodeParams& params)
{
    if (uNode >= kNodeCount)
        return;
    constexpr ElementThreadID kUI = 1;
    auto setEnum = [&](uint32_t p, unsigned int u) {
        if (GetEnumParam(kUI, NodeParamIndex(uNode, p)) != u)
            SetEnumParam(kUI, NodeParamIndex(uNode, p), u);
    };
    // Only equal values count as unchanged; a NaN on either side differs.
    auto setFloat = [&](uint32_t p, float f) {
        if (!(GetFloatParam(kUI, NodeParamIndex(uNode, p)) == f))
            SetFloatParam(kUI, NodeParamIndex(uNode, p), f);
    };
    auto setBool = [&](uint32_t p, bool b) {
        if (GetBoolParam(kUI, NodeParamIndex(uNode, p)) != b)
            SetBoolParam(kUI, NodeParamIndex(uNode, p), b);
    };
    setEnum(kFilterType, params.m_uType);
    setFloat(kFilterFreq, params.m_fFreq);
    setFloat(kFilterGain, params.m_fGain);
    setFloat(kFilterQ, params.m_fQ);
    setFloat(kFilterResonance, params.m_fResonance);
    setEnum(kTriggerType, params.m_uTriggerType);
    setEnum(kLFOType, params.m_uLFOType);
    setBool(kEnabled, params.m_bEnabled);
    setFloat(kFilterTargetFreq, params.m_fTargetFreq);
    setFloat(kFilterTargetGain, params.m_fTargetGain);
    setFloat(kFilterTargetQ, params.m_fTargetQ);
    setFloat(kFilterTargetResonance, params.m_fTargetResonance);
    // The four target values have no signal connection in the constructor, so without this call a
    // change of targets alone would leave the UI engine with the old ones.
    SyncUINodes();
}

// Copies nine values for each of the six nodes, whichever one changed, so repeated calls do no
// harm beyond the extra work. It reads the UI side's values, so the curves follow the editor and
// not the processing engine.
void PreFilter::SyncUINodes()
{
    constexpr ElementThreadID kUI = 1;
    FilterNodeEngine& engine = *m_pUIEngine;
    for (uint32_t n = 0; n < kNodeCount; ++n) {
        engine.SetFilterType(n, GetEnumParam(kUI, NodeParamIndex(n, kFilterType)));
        engine.SetNodeParam(n, FilterNodeEngine::kFrequency, GetFloatParam(kUI, NodeParamIndex(n, kFilterFreq)));
        engine.SetNodeParam(n, FilterNodeEngine::kGain, GetFloatParam(kUI, NodeParamIndex(n, kFilterGain)));
        engine.SetNodeParam(n, FilterNodeEngine::kQ, GetFloatParam(kUI, NodeParamIndex(n, kFilterQ)));
        engine.SetNodeParam(n, FilterNodeEngine::kResonance,
                            GetFloatParam(kUI, NodeParamIndex(n, kFilterResonance)));
        engine.SetNodeParam(n, FilterNodeEngine::kTargetFrequency,
                            GetFloatParam(kUI, NodeParamIndex(n, kFilterTargetFreq)));
        engine.SetNodeParam(n, FilterNodeEngine::kTargetGain,
                            GetFloatParam(kUI, NodeParamIndex(n, kFilterTargetGain)));
        engine.SetNodeParam(n, FilterNodeEngine::kTargetQ, GetFloatParam(kUI, NodeParamIndex(n, kFilterTargetQ)));
        engine.SetNodeParam(n, FilterNodeEngine::kTargetResonance,
                            GetFloatParam(kUI, NodeParamIndex(n, kFilterTargetResonance)));
    }
}

// The index goes to the engine unchecked, so the caller must keep uNode below kNodeCount.
ScrallShared::Filter::TransferFunction PreFilter::GetNodeTransferFunction(uint32_t uNode, bool bUseTargets) const
{
    return m_pUIEngine->GetTransferFunction(uNode, bUseTargets);
}

checked_value<float> PreFilter::GetNodeMaxFrequency(uint32_t uNode) const
{
    if (uNode >= kNodeCount)
        return checked_value<float>();
    return m_pUIEngine->GetMaxFrequency(uNode);
}

// Reads the copy that ExecuteUI stores, so it gives 0 until the first command round has come back.
float PreFilter::GetModulationFrac(uint32_t uNode) const
{
    return uNode < m_modulationValues.size() ? m_modulationValues[uNode] : 0.0f;
}

// Each call posts a new command, and both of its halves return true to keep it circulating. A
// second call would therefore add a second command doing the same copying for good.
void PreFilter::StartFracUpdates()
{
    PostCommand(new PreFilterFracCommand(this));
}

bool PreFilter::TypeIgnoresGain(uint32_t uType)
{
    return FilterNode::TypeIgnoresGain(uType);
}

bool PreFilter::TypeUsesResonance(uint32_t uType)
{
    return FilterNode::TypeUsesResonance(uType);
}

bool PreFilter::IsBiquadFilterType(uint32_t uType)
{
    return FilterNode::IsBiquadFilterType(uType);
}

// The range test must come first, as it keeps a bad index from the engine. The answer is the
// processing engine's own state, not the UI-side parameter value.
bool PreFilter::NodeUsesSidechain(uint32_t uNode) const
{
    return uNode < kNodeCount && m_pImpl->m_pEngine->IsSidechainEnabled(uNode);
}

// A node out of range, a null channel array or a channel count of zero leaves the engine's
// sidechain input as it was.
void PreFilter::SetNodeSidechainInput(uint32_t uNode, uint32_t uFrames, const float* const* ppChannels,
                                      uint32_t uChannelCount)
{
    if (uNode >= kNodeCount || ppChannels == nullptr || uChannelCount == 0)
        return;
    m_pImpl->m_pEngine->SetSidechainInput(uNode, uFrames, ppChannels, uChannelCount);
}

const FilterNodeEngine& PreFilter::GetProcessingEngine() const
{
    return *m_pImpl->m_pEngine;
}

// Holds a plain pointer without owning the element, so the element must outlive the command or
// cancel it first.
PreFilterFracCommand::PreFilterFracCommand(PreFilter* pElement) : m_pElement(pElement) {}

// Fills the command's own array on the processing side; m_values is the handover between the
// threads, so neither reads the other's data directly.
bool PreFilterFracCommand::ExecuteProcess()
{
    for (uint32_t n = 0; n < PreFilter::kNodeCount; ++n)
        m_values[n] = m_pElement->m_pImpl->m_pEngine->GetModulationValue(n);
    return true;
}

// Runs on the thread that calls GetModulationFrac, so the stored copy needs no lock. All six
// values come from the same ExecuteProcess call.
bool PreFilterFracCommand::ExecuteUI()
{
    m_pElement->m_modulationValues = m_values;
    return true;
}

} // namespace PreFilter
} // namespace DSP
