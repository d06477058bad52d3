/*
 * Presents one multiband dynamics container as a dispatcher element. The constructor publishes the
 * container's parameters as mirrors, and audio, reset, latency, metering and curve calls go
 * straight through to the container. Sidechain-filter edits take a longer path: the UI call marks
 * and shows the new values, gives them to the container and posts a command, which stores them on
 * the processing side and lifts the marks. Audio is processed for the current band, so the band
 * and its detector signals are set before each chunk.
 */
#include "product/dsp/ScrallDynamics.h"

#include "dsp/dynamics/DynamicsCanopy.h"
#include "dsp/dynamics/ExcitationLookupTable.h"
#include "dsp/framework/ElementDispatcherParam.h"
#include "dsp/toolkit/IIRDesignSet.h"
#include "product/dsp/ScrallDynamicsControllers.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace DSP {
namespace ScrallDynamics {

namespace {

using Canopy = DynamicsCanopy::DynamicsCanopy;

// A valid, non-NaN value; anything else is not given.
checked_value<float> Given(checked_value<float> value)
{
    // NaN has to stop here because the min/max clamp further down would let it through: each
    // comparison with NaN is false. Infinity passes and ends at a limit of the range.
    return value.m_bValid && !std::isnan(value.m_val) ? value : checked_value<float>();
}

} // namespace

// --- SetSidechainFilterCommand ----------------------------------------------------

ScrallDynamics::SetSidechainFilterCommand::SetSidechainFilterCommand(ScrallDynamics* pElement,
                                                                     checked_value<float> hpf,
                                                                     checked_value<float> hpfQ,
                                                                     checked_value<float> lpf,
                                                                     checked_value<float> lpfQ)
    : m_pElement(pElement), m_values{Given(hpf), Given(hpfQ), Given(lpf), Given(lpfQ)}
{
}

bool ScrallDynamics::SetSidechainFilterCommand::ExecuteProcess()
{
    // Same order as m_values: HPF, HPF Q, LPF, LPF Q. The two arrays are matched by position
    // alone.
    const checked_value<unsigned> indexes[4] = {m_pElement->m_sidechainHPF, m_pElement->m_sidechainHPFQ,
                                                m_pElement->m_sidechainLPF, m_pElement->m_sidechainLPFQ};
    for (int i = 0; i < 4; ++i) {
        // The same test as in SetSidechainFilterParamsUI, so each mark set there is lifted exactly
        // once here. An index is invalid when the container has no parameter of that name.
        if (!m_values[i].m_bValid || !indexes[i].m_bValid)
            continue;
        // The store clamps to the mirror's range.
        m_pElement->StoreFloatForProcessing(indexes[i].m_val, m_values[i].m_val);
        // Only after the store: with the mark gone earlier, the UI copy could fall back to the old
        // processing value.
        m_pElement->RemovePendingChange(indexes[i].m_val);
    }
    return false;
}

// --- ScrallDynamics ------------------------------------------------------------------

ScrallDynamics::ScrallDynamics(ElementHost* pHost, ChannelConfig config, std::shared_ptr<IIRDesignSet> pDesignSet,
                               float fSampleRate)
    : ElementDispatcher(pHost, "Scrall Dynamics", config, 0, 0, fSampleRate),
      m_pCanopy(std::make_unique<Canopy>(pHost, config, std::move(pDesignSet), true, "1", fSampleRate,
                                         Dynamics::ExcitationLookupTable::GetStandard()))
{
    AddSubElement(m_pCanopy.get());

    // The product fixes these three; they are neither shown nor saved.
    const std::set<String> excluded = {"Mode", "Vintage Mode", "Lookahead"};
    struct Remembered {
        const char* pName;
        checked_value<unsigned>* pIndex;
    };
    const Remembered remembered[] = {{"Sidechain HPF", &m_sidechainHPF},
                                     {"Sidechain HPF Q", &m_sidechainHPFQ},
                                     {"Sidechain LPF", &m_sidechainLPF},
                                     {"Sidechain LPF Q", &m_sidechainLPFQ}};
    // Counts published parameters only, so the element's indexes have no gaps and differ from the
    // container's. If the container listed A, Mode, B, then A would get 0 and B would get 1, not
    // 2.
    uint32_t n = 0;
    for (const auto& entry : m_pCanopy->GetParams()) {
        const String& sName = entry.first;
        if (excluded.count(sName) != 0)
            continue;
        // Runs before the registration because n is the index this mirror is about to get.
        for (const Remembered& r : remembered)
            if (sName == String(r.pName))
                *r.pIndex = checked_value<unsigned>(n);
        RegisterMirrorParam(n, sName, m_pCanopy.get(), sName);
        ++n;
    }
    FinishParamRegistration();

    // Set on the container with its own indexes, since these three have no mirror here.
    m_pCanopy->SetEnumParam(0, Canopy::kMode, 0);        // "Vintage"
    m_pCanopy->SetEnumParam(0, Canopy::kVintageMode, 2); // "Solid-State"
    m_pCanopy->SetFloatParam(0, Canopy::kLookahead, 0.0f);
    // Comes last: the three values above were written for thread 0, the processing side, and the
    // UI copies follow from there.
    UpdateUIFromProcessing();
}

// Defined here because the header only forward-declares the container, and unique_ptr needs the
// complete type to delete it.
ScrallDynamics::~ScrallDynamics() = default;

void ScrallDynamics::SetSidechainFilterParamsUI(checked_value<float> hpf, checked_value<float> hpfQ,
                                                checked_value<float> lpf, checked_value<float> lpfQ)
{
    // Takes the values as given and filters them itself with Given, so both sides skip the same
    // entries.
    std::unique_ptr<SetSidechainFilterCommand> pCommand(new SetSidechainFilterCommand(this, hpf, hpfQ, lpf, lpfQ));
    const checked_value<float> values[4] = {Given(hpf), Given(hpfQ), Given(lpf), Given(lpfQ)};
    const checked_value<unsigned> indexes[4] = {m_sidechainHPF, m_sidechainHPFQ, m_sidechainLPF, m_sidechainLPFQ};
    for (int i = 0; i < 4; ++i) {
        if (!values[i].m_bValid || !indexes[i].m_bValid)
            continue;
        AddPendingChange(indexes[i].m_val);
        // Shown as the processing side will hold it, like the container's copy.
        float fShown = values[i].m_val;
        // With a range of 20 to 2000, a value of 5000 is shown as 2000, which is also what the
        // command will store. Without a parameter of that name the value is shown unclamped.
        if (const ElementDispatcherParam<float>* pParam = GetFloatParamImpl(GetParamName(indexes[i].m_val))) {
            const value_range<float> range = pParam->GetRange();
            fShown = std::min(std::max(fShown, range.m_min), range.m_max);
        }
        PublishFloatToUI(indexes[i].m_val, fShown);
    }
    m_pCanopy->SetSidechainFilterParamsUI(hpf, hpfQ, lpf, lpfQ);
    // Posted last, so that the marks exist before the command can run; otherwise it could lift a
    // mark not yet set, which would then stay. Ownership passes to the queue here, and until then
    // the unique_ptr holds the command.
    PostCommand(pCommand.release());
}

bool ScrallDynamics::IsCompSidechainEnabled(ElementThreadID threadID, uint32_t uBand) const
{
    // The band is checked first, so GetParamIndex is not asked about a band that does not exist.
    // The index is in the container's numbering, not this element's.
    return uBand < Canopy::kBandSetCount &&
           m_pCanopy->GetBoolParam(threadID, m_pCanopy->GetParamIndex(uBand, Canopy::kCompSidechainEnabled));
}

unsigned int ScrallDynamics::GetCompSidechainSource(ElementThreadID threadID, uint32_t uBand) const
{
    // The 0 for a band out of range looks like source 0; IsCompSidechainEnabled tells them apart,
    // as it is false for such a band.
    return uBand < Canopy::kBandSetCount
               ? m_pCanopy->GetEnumParam(threadID, m_pCanopy->GetParamIndex(uBand, Canopy::kCompSidechainSource))
               : 0;
}

bool ScrallDynamics::IsGateSidechainEnabled(ElementThreadID threadID, uint32_t uBand) const
{
    return uBand < Canopy::kBandSetCount &&
           m_pCanopy->GetBoolParam(threadID, m_pCanopy->GetParamIndex(uBand, Canopy::kGateSidechainEnabled));
}

unsigned int ScrallDynamics::GetGateSidechainSource(ElementThreadID threadID, uint32_t uBand) const
{
    return uBand < Canopy::kBandSetCount
               ? m_pCanopy->GetEnumParam(threadID, m_pCanopy->GetParamIndex(uBand, Canopy::kGateSidechainSource))
               : 0;
}

bool ScrallDynamics::IsMultibandEnabled(ElementThreadID threadID) const
{
    return m_pCanopy->GetBoolParam(threadID, Canopy::kMultiband);
}

bool ScrallDynamics::IsSoloSidechain(ElementThreadID threadID) const
{
    return m_pCanopy->GetBoolParam(threadID, Canopy::kSoloSidechain);
}

bool ScrallDynamics::IsSoloInput(ElementThreadID threadID) const
{
    return m_pCanopy->GetBoolParam(threadID, Canopy::kSoloInput);
}

void ScrallDynamics::SetCurrentBand(uint32_t uBand, bool bBypassed) { m_pCanopy->SetCurrentBand(uBand, bBypassed); }

void ScrallDynamics::SetDetectorSignal(checked_value<unsigned> band, uint32_t uFrames, const float* const* ppBuffers,
                                       uint32_t uBufferCount, bool bGate)
{
    // A missing or out-of-range band is dropped silently; m_val is looked at only once the value
    // is known to be valid.
    if (band.m_bValid && band.m_val < Canopy::kBandSetCount)
        m_pCanopy->SetSidechainBuffers(band.m_val, uFrames, ppBuffers, uBufferCount, bGate);
}

void ScrallDynamics::SkipDetectorSignals() { m_pCanopy->SkipSidechainBuffers(); }

void ScrallDynamics::EndDetectorSignals() { m_pCanopy->EndSidechainBuffers(); }

void ScrallDynamics::SetMeterRequests(bool bLevels, bool bBlockGain, bool bHeldGain, bool bGainCurve)
{
    m_pCanopy->SetMeterFlags(bLevels, bBlockGain, bHeldGain, bGainCurve);
}

GainReductionMonitor::GainReductionMonitor& ScrallDynamics::GetGainReductionMonitor() const
{
    return m_pCanopy->GetGainReductionMonitor();
}

// The names cross over: curve readers are the container's level readers, while level readers are
// its peak-hold readers. A reader number is valid only for the kind that issued it.
uint32_t ScrallDynamics::AddCurveMeterReader() { return m_pCanopy->AddLevelReader(); }
uint32_t ScrallDynamics::AddGainMeterReader() { return m_pCanopy->AddBlockGainReader(); }
uint32_t ScrallDynamics::AddLevelMeterReader() { return m_pCanopy->AddPeakHoldReader(); }
void ScrallDynamics::RemoveCurveMeterReader(uint32_t uReader) { m_pCanopy->RemoveLevelReader(uReader); }
void ScrallDynamics::RemoveGainMeterReader(uint32_t uReader) { m_pCanopy->RemoveBlockGainReader(uReader); }
void ScrallDynamics::RemoveLevelMeterReader(uint32_t uReader) { m_pCanopy->RemovePeakHoldReader(uReader); }

bool ScrallDynamics::ReadGainMeter(float& fValue, uint32_t uBand, uint32_t uReader)
{
    return m_pCanopy->TakeBlockGain(fValue, uBand, uReader);
}

bool ScrallDynamics::ReadLevelMeter(float& fValue, uint32_t uBand, uint32_t uReader)
{
    return m_pCanopy->TakePeakHoldGain(fValue, uBand, uReader);
}

bool ScrallDynamics::ReadCurveMeterFirst(float& fValue, uint32_t uBand, uint32_t uReader)
{
    // Shares its reader number with ReadCurveMeterSecond: one AddCurveMeterReader call serves both
    // the compressor and the gate level.
    return m_pCanopy->TakeCompLevel(fValue, uBand, uReader);
}

bool ScrallDynamics::ReadCurveMeterSecond(float& fValue, uint32_t uBand, uint32_t uReader)
{
    return m_pCanopy->TakeGateLevel(fValue, uBand, uReader);
}

void ScrallDynamics::ComputeTransferCurve(const std::vector<float>& inputDb, std::vector<float>& outputDb,
                                          float fGainDb, float fGateThresholdDb, float fGateRatio, float fGateKneeDb,
                                          float fCompThresholdDb, float fCompRatio, float fCompKneeDb)
{
    // Gate values come before compressor values; all seven are floats, so a swap would compile
    // unnoticed.
    Canopy::ComputeTransferCurve(inputDb, outputDb, fGainDb, fGateThresholdDb, fGateRatio, fGateKneeDb,
                                 fCompThresholdDb, fCompRatio, fCompKneeDb);
}

const std::vector<double>& ScrallDynamics::GetSidechainHighPassDesign() const
{
    return m_pCanopy->GetSidechainHighPassCoefficients();
}

const std::vector<double>& ScrallDynamics::GetSidechainLowPassDesign() const
{
    return m_pCanopy->GetSidechainLowPassCoefficients();
}

bool ScrallDynamics::IsEnabled(ElementThreadID threadID) const { return m_pCanopy->IsEnabled(threadID); }

uint32_t ScrallDynamics::ComputeLatency(ElementThreadID threadID) { return m_pCanopy->GetLatency(threadID); }

void ScrallDynamics::OnReset() { m_pCanopy->Reset(); }

// Works in place on ppChannels, for the band last given to SetCurrentBand.
void ScrallDynamics::OnProcess(uint32_t uFrames, float** ppChannels) { m_pCanopy->Process(uFrames, ppChannels); }

Controller::ControllerSet* ScrallDynamics::CreateControllerSet()
{
    // The set finds its controllers by parameter name, so it relies on the mirrors the constructor
    // registered.
    return new Controller::ScrallDynamics::ControllerSet(this);
}

} // namespace ScrallDynamics
} // namespace DSP
