/*
 * Wraps the inner Dynamics element with the outward parameters, bypass, latency report and
 * metering for a set of bands. Most parameters are linked straight to the inner element; lookahead
 * and knee pass through callbacks because their values are derived, and the sidechain filter
 * values travel in a command that designs on the UI side and applies on the processing side. For
 * each chunk the owner selects the band and hands over the sidechain buffers, then processing
 * records the input, keeps a dry copy, runs the inner element in place and records the output. The
 * sidechain sources are released only after that. Parameter tag 0 is used for processing-side
 * values, tag 1 for those the UI sees.
 */
#include "dsp/dynamics/DynamicsCanopy.h"

#include "dsp/dynamics/Dynamics.h"
#include "dsp/dynamics/DynamicsCanopyControllerSet.h"
#include "dsp/dynamics/ExcitationLookupTable.h"
#include "dsp/dynamics/SidechainFilter.h"
#include "dsp/meters/GainReductionMonitor.h"
#include "dsp/toolkit/DataTail.h"
#include "dsp/toolkit/IIRDesign.h"

#include <cmath>

namespace DSP {
namespace DynamicsCanopy {

namespace {

using Inner = Dynamics::Dynamics;

// The order matters in the tables for detection, mode and vintage mode: the chosen index goes to
// the inner element as its enum value, so "RMS" at 1 must stay equal to kDetectRMS.
const char* const kDetectionNames[] = {"Peak", "RMS"};
const char* const kModeNames[] = {"Vintage", "Digital"};
const char* const kVintageModeNames[] = {"Vintage", "Optical", "Solid-State"};
const char* const kThresholdMeterModeNames[] = {"Histogram", "Gain Reduction"};
const char* const kDrawModeNames[] = {"Attached", "Detached"};
const char* const kMeterViewNames[] = {"Gain Reduction", "Mini-Spectrum", "Sidechain Filter Curve"};
// Index 0 is the external input and index b from 1 to 4 is band b, so a source value is one more
// than the zero-based band it names.
const char* const kSourceNames[] = {"External", "Band 1", "Band 2", "Band 3", "Band 4"};

constexpr float kSoftKneeDb = 10.0f;

// A valid, non-NaN value clamped into the parameter's range; anything else
// is not given.
checked_value<float> Sanitize(checked_value<float> value, const value_range<float>& range)
{
    // NaN has to be caught before the clamp: each comparison with it is false, so std::max and
    // std::min would hand it on unchanged into the filter design.
    if (!value.m_bValid || std::isnan(value.m_val))
        return checked_value<float>();
    // For a frequency, 5 becomes 20 and 30000 becomes 20000; infinities also end at the limits.
    return checked_value<float>(std::min(std::max(value.m_val, range.m_min), range.m_max));
}

// These ranges serve both the parameter registration and Sanitize, so a value sent by command
// obeys the same limits as the registered parameter.
const value_range<float> kFrequencyRange(20.0f, 20000.0f);
const value_range<float> kQRange(0.2f, 5.0f);

} // namespace

// --- DynamicsSetFilterParamsCommand ------------------------------------------

template <typename F>
void DynamicsSetFilterParamsCommand::ForEachValid(F fn) const
{
    // Pairs each member with its outer parameter index. The constructor and ExecuteProcess both
    // walk this table, so they touch the same parameters in the same order.
    const std::pair<const checked_value<float>*, uint32_t> values[] = {{&m_hpf, DynamicsCanopy::kSidechainHPF},
                                                                       {&m_hpfQ, DynamicsCanopy::kSidechainHPFQ},
                                                                       {&m_lpf, DynamicsCanopy::kSidechainLPF},
                                                                       {&m_lpfQ, DynamicsCanopy::kSidechainLPFQ}};
    for (const auto& value : values)
        if (value.first->m_bValid)
            fn(value.second, value.first->m_val);
}

// The UI half of a filter change. It sanitises the values, publishes them, then designs the
// sections here, so that ExecuteProcess only has to hand over finished coefficients. The canopy
// must outlive the command, which keeps a plain pointer to it.
DynamicsSetFilterParamsCommand::DynamicsSetFilterParamsCommand(DynamicsCanopy* pCanopy, checked_value<float> hpf,
                                                               checked_value<float> hpfQ, checked_value<float> lpf,
                                                               checked_value<float> lpfQ)
    : m_pCanopy(pCanopy),
      m_hpf(Sanitize(hpf, kFrequencyRange)),
      m_hpfQ(Sanitize(hpfQ, kQRange)),
      m_lpf(Sanitize(lpf, kFrequencyRange)),
      m_lpfQ(Sanitize(lpfQ, kQRange))
{
    // Each index marked pending here is released at the end of ExecuteProcess. The two must
    // balance, so the members' validity must not change in between. Publishing has to come before
    // the design below, which reads the values back.
    ForEachValid([pCanopy](uint32_t uIndex, float fValue) {
        pCanopy->AddPendingChange(uIndex);
        pCanopy->PublishFloatToUI(uIndex, fValue);
    });
    // This designer is shared with OnParamsUpdatedFromProcessing and no lock is taken, so commands
    // must be built on the thread that runs that method.
    IIRDesign& design = *pCanopy->m_pFilterDesigner;
    // A section depends on both frequency and Q, so either one forces a new design. With only a
    // frequency of 100 given, the design uses 100 and the Q the UI currently holds.
    if (m_hpf.m_bValid || m_hpfQ.m_bValid) {
        Inner::DesignSidechainHighPass(m_hpfCoefficients, design,
                                       pCanopy->GetFloatParam(1, DynamicsCanopy::kSidechainHPF),
                                       pCanopy->GetFloatParam(1, DynamicsCanopy::kSidechainHPFQ));
        pCanopy->m_hpfCoefficients = m_hpfCoefficients;
    }
    if (m_lpf.m_bValid || m_lpfQ.m_bValid) {
        Inner::DesignSidechainLowPass(m_lpfCoefficients, design,
                                      pCanopy->GetFloatParam(1, DynamicsCanopy::kSidechainLPF),
                                      pCanopy->GetFloatParam(1, DynamicsCanopy::kSidechainLPFQ));
        pCanopy->m_lpfCoefficients = m_lpfCoefficients;
    }
}

// The processing half: store the values, switch the filters, then drop the pending marks.
bool DynamicsSetFilterParamsCommand::ExecuteProcess()
{
    DynamicsCanopy& canopy = *m_pCanopy;
    ForEachValid([&canopy](uint32_t uIndex, float fValue) { canopy.StoreFloatForProcessing(uIndex, fValue); });
    // The condition is the one the constructor designed under, so the vector is filled whenever
    // this runs and the inner element needs no design of its own. A value that is not valid leaves
    // its setting alone.
    if (m_hpf.m_bValid || m_hpfQ.m_bValid)
        canopy.m_pDynamics->SetSidechainHighPass(m_hpf, m_hpfQ, m_hpfCoefficients);
    if (m_lpf.m_bValid || m_lpfQ.m_bValid)
        canopy.m_pDynamics->SetSidechainLowPass(m_lpf, m_lpfQ, m_lpfCoefficients);
    // Done last, so that a parameter counts as pending until both its stored value and the running
    // filter have changed.
    ForEachValid([&canopy](uint32_t uIndex, float) { canopy.RemovePendingChange(uIndex); });
    return false;
}

// --- DynamicsCanopy ------------------------------------------------------------

DynamicsCanopy::DynamicsCanopy(ElementHost* pHost, ChannelConfig config, std::shared_ptr<IIRDesignSet> pDesignSet,
                               bool bBypassDefault, const String& sName, float fSampleRate,
                               std::shared_ptr<const Dynamics::ExcitationLookupTable> pExcitationTable)
    : ElementDispatcher(pHost, String("DynamicsCanopy %1").Arg(sName), config, 0, 0, fSampleRate)
{
    // The layout has to be set before RegisterParams, which asks for flat band indices.
    m_layout.Init(kBandSetCount, kFirstBandParam, kBandParamCount);
    // The inner element must exist before registration links parameters to it. The design set is
    // copied because the canopy's own designer needs it below; the table is moved, as this is its
    // last use.
    m_pDynamics.reset(new Inner(pHost, config, pDesignSet, std::move(pExcitationTable), fSampleRate));
    AddSubElement(m_pDynamics.get());
    const uint32_t uChannels = GetChannelCount();
    m_pGainReductionMonitor.reset(new GainReductionMonitor::GainReductionMonitor(
        pHost, 4, uChannels, 1000, static_cast<uint32_t>(fSampleRate), 4.0f, 0, kSingleBand));
    const int32_t iMaxBlock = static_cast<int32_t>(GetMaxBlockSize());
    const int32_t iMaxLatency = static_cast<int32_t>(m_pDynamics->GetMaximumLatency());
    // One dry history per band set, since a chunk is written only to the history of the band being
    // processed; a shared one would interleave the bands. Each is set up for the largest block
    // plus the longest lookahead, the furthest back OnProcess reads.
    for (std::shared_ptr<DataTail>& pTail : m_dryTails) {
        pTail = std::make_shared<DataTail>();
        pTail->Setup(static_cast<int32_t>(uChannels), static_cast<int32_t>(fSampleRate), iMaxBlock, iMaxLatency, true);
    }
    // Sized once here: taking the gain curve on the processing thread must
    // not allocate.
    m_gainSamples.assign(GetMaxBlockSize(), 1.0f);
    m_pFilterDesigner = Dynamics::SidechainFilter::CreateDesign(1, pDesignSet.get(), fSampleRate);

    PostCommand(m_pGainReductionMonitor->GetCommand());
    RegisterParams(bBypassDefault);
    FinishParamRegistration();
    // Read once registration is finished, so the canopy's copy starts from the coefficients the
    // inner element holds at that point.
    m_hpfCoefficients = m_pDynamics->GetSidechainHighPassCoefficients();
    m_lpfCoefficients = m_pDynamics->GetSidechainLowPassCoefficients();
}

// Defined here, where the headers of the owned types are included, so that their full definitions
// are known when the members are destroyed.
DynamicsCanopy::~DynamicsCanopy() = default;

// Gives a filter parameter two routes. The first callback sets the inner parameter directly
// through tag 0; the second posts a command, so the coefficients are designed before they reach
// processing.
void DynamicsCanopy::RegisterFilterParam(uint32_t uIndex, const char* pName, const value_range<float>& range,
                                         float fDefault, float* pStorage, uint32_t uInnerIndex)
{
    checked_value<float> none;
    RegisterFloatParam(
        uIndex, pName, range, fDefault, pStorage,
        [this, uInnerIndex](float f) { m_pDynamics->SetFloatParam(0, uInnerIndex, f); },
        [this, uIndex, none](float f) {
            const checked_value<float> value(f);
            // Exactly one argument is valid, the one whose index matches. A change of
            // kSidechainLPFQ gives none, none, none, value, so only the low-pass section is
            // redesigned.
            PostCommand(new DynamicsSetFilterParamsCommand(this, uIndex == kSidechainHPF ? value : none,
                                                           uIndex == kSidechainHPFQ ? value : none,
                                                           uIndex == kSidechainLPF ? value : none,
                                                           uIndex == kSidechainLPFQ ? value : none));
        });
}

// Linked parameters reach the inner element unchanged. A callback stands in where the value is
// first combined with another, fanned out to several inner parameters, or alters the reported
// latency.
void DynamicsCanopy::RegisterParams(bool bBypassDefault)
{
    Inner* pInner = m_pDynamics.get();
    RegisterBoolParam(kMultiband, "Enable Multiband", false, &m_bMultiband).LinkBool(pInner, Inner::kMultiband);
    RegisterFloatParam(kGlobalGain, "Global Gain", value_range<float>(-30.0f, 30.0f), 0.0f, &m_fGlobalGain)
        .LinkFloat(pInner, Inner::kGlobalGain)
        .SetHostNumber(7);
    RegisterFloatParam(kGlobalMix, "Global Mix", value_range<float>(0.0f, 100.0f), 100.0f, &m_fGlobalMix)
        .LinkFloat(pInner, Inner::kGlobalMix)
        .SetHostNumber(9);
    // Not linked, because Zero Latency can override the value; both parameters go through
    // UpdateLookahead.
    RegisterFloatParam(kLookahead, "Lookahead", value_range<float>(0.0f, 10.0f), 1.0f, &m_fLookahead,
                       [this](float) { UpdateLookahead(); });
    RegisterFilterParam(kSidechainHPF, "Sidechain HPF", kFrequencyRange, 20.0f, &m_fSidechainHPF,
                        Inner::kSidechainHPF);
    RegisterFilterParam(kSidechainLPF, "Sidechain LPF", kFrequencyRange, 20000.0f, &m_fSidechainLPF,
                        Inner::kSidechainLPF);
    RegisterFilterParam(kSidechainHPFQ, "Sidechain HPF Q", kQRange, 0.707f, &m_fSidechainHPFQ, Inner::kSidechainHPFQ);
    RegisterFilterParam(kSidechainLPFQ, "Sidechain LPF Q", kQRange, 0.707f, &m_fSidechainLPFQ, Inner::kSidechainLPFQ);
    // Bypass and Solo Mute both turn the element off in IsEnabled, which drops its latency to 0,
    // so each change must be announced.
    RegisterBoolParam(kBypass, "Bypass", bBypassDefault, &m_bBypass, [this](bool) { NotifyLatency(); });
    RegisterBoolParam(kZeroLatency, "Zero Latency", false, &m_bZeroLatency, [this](bool) { UpdateLookahead(); })
        .StoreInPreferences();
    RegisterBoolParam(kSoloMute, "Solo Mute", false, &m_bSoloMute, [this](bool) { NotifyLatency(); });
    RegisterEnumParam(kThresholdMeterMode, "Threshold Meter Mode", value_range<unsigned int>(0, 1), 1,
                      kThresholdMeterModeNames, &m_uThresholdMeterMode)
        .StoreInPreferences();
    RegisterEnumParam(kGainReductionDrawMode, "Gain Reduction Draw Mode", value_range<unsigned int>(0, 1), 1,
                      kDrawModeNames, &m_uGainReductionDrawMode)
        .StoreInPreferences();
    RegisterBoolParam(kAutoGain, "Auto Gain Compensation", false, &m_bAutoGain).LinkBool(pInner, Inner::kAutoGain);
    RegisterBoolParam(kSoftKnee, "Enable Soft Knee", false, &m_bSoftKnee, [this](bool b) { UpdateKnee(b); });
    RegisterBoolParam(kCurveLevelMeter, "Enable Curve Level Meter", true, &m_bCurveLevelMeter);
    RegisterBoolParam(kSoloSidechain, "Solo Sidechain", false, &m_bSoloSidechain)
        .LinkBool(pInner, Inner::kSoloSidechain);
    RegisterBoolParam(kSoloInput, "Solo Input", false, &m_bSoloInput).LinkBool(pInner, Inner::kSoloInput);
    RegisterBoolParam(kSidechainFilter, "Enable Sidechain Filter", false, &m_bSidechainFilter)
        .LinkBool(pInner, Inner::kSidechainFilter);
    // Two of the inner element's three methods: its default is never selected.
    RegisterEnumParam(kDetection, "Detection Method", value_range<unsigned int>(0, 1), 0, kDetectionNames,
                      &m_uDetection)
        .LinkEnum(pInner, Inner::kDetection);
    RegisterEnumParam(kMode, "Mode", value_range<unsigned int>(0, 1), 1, kModeNames, &m_uMode)
        .LinkEnum(pInner, Inner::kMode);
    RegisterEnumParam(kVintageMode, "Vintage Mode", value_range<unsigned int>(0, 2), 0, kVintageModeNames,
                      &m_uVintageMode)
        .LinkEnum(pInner, Inner::kVintageMode);
    RegisterEnumParam(kMeterView, "Meter View", value_range<unsigned int>(0, 2), 0, kMeterViewNames, &m_uMeterView);
    for (uint32_t b = 0; b < kBandSetCount; ++b)
        RegisterBandParams(b);
}

// Registers one band set's parameters and ties them to the inner element's band of the same
// number. The storage lies in m_bands, whose records must therefore stay where they are after
// registration.
void DynamicsCanopy::RegisterBandParams(uint32_t uBandSet)
{
    Inner* pInner = m_pDynamics.get();
    BandRecord& band = m_bands[uBandSet];
    // Sets count from 0 but names from 1: set 0 gives "Band 1 Gain", and the single band gives
    // "Single-band Gain".
    const String sBand = uBandSet < kSingleBand ? String("Band %1").Arg(uBandSet + 1) : String("Single-band");
    auto name = [&sBand](const char* pTemplate) { return String(pTemplate).Arg(sBand); };
    // The outer and inner elements number their parameters separately. A template must go through
    // the helper of its own side, or a control would drive the wrong inner parameter.
    auto own = [this, uBandSet](uint32_t uTemplate) { return GetParamIndex(uBandSet, uTemplate); };
    auto inner = [pInner, uBandSet](uint32_t uTemplate) { return pInner->GetParamIndex(uBandSet, uTemplate); };

    struct FloatEntry {
        uint32_t uTemplate;
        const char* pName;
        value_range<float> range;
        float fDefault;
        float* pStorage;
        uint32_t uInnerTemplate;
        uint32_t uHostNumber;
    };
    // Both ratios default to 1, at which a compressor or gate leaves the gain unchanged, so a new
    // band is neutral whatever its thresholds. Ratios below 1 are allowed, down to 0.1.
    const FloatEntry floats[] = {
        {kBandGain, "%1 Gain", {-30.0f, 30.0f}, 0.0f, &band.m_fGain, Inner::kBandGain, 7},
        {kBandMix, "%1 Mix", {0.0f, 100.0f}, 100.0f, &band.m_fMix, Inner::kBandMix, 9},
        {kCompThreshold, "%1 Comp Threshold", {-130.0f, 0.0f}, -10.0f, &band.m_fCompThreshold, Inner::kCompThreshold,
         7},
        {kCompRatio, "%1 Comp Ratio", {0.1f, 30.0f}, 1.0f, &band.m_fCompRatio, Inner::kCompRatio, 19},
        {kCompAttack, "%1 Comp Attack", {0.01f, 500.0f}, 10.0f, &band.m_fCompAttack, Inner::kCompAttack, 25},
        {kCompRelease, "%1 Comp Release", {1.0f, 5000.0f}, 100.0f, &band.m_fCompRelease, Inner::kCompRelease, 25},
        {kGateThreshold, "%1 Gate Threshold", {-130.0f, 0.0f}, -80.0f, &band.m_fGateThreshold, Inner::kGateThreshold,
         7},
        {kGateRatio, "%1 Gate Ratio", {0.1f, 30.0f}, 1.0f, &band.m_fGateRatio, Inner::kGateRatio, 19},
        {kGateAttack, "%1 Gate Attack", {0.01f, 500.0f}, 10.0f, &band.m_fGateAttack, Inner::kGateAttack, 25},
        {kGateRelease, "%1 Gate Release", {1.0f, 5000.0f}, 100.0f, &band.m_fGateRelease, Inner::kGateRelease, 25},
    };
    for (const FloatEntry& entry : floats)
        RegisterFloatParam(own(entry.uTemplate), name(entry.pName), entry.range, entry.fDefault, entry.pStorage)
            .LinkFloat(pInner, inner(entry.uInnerTemplate))
            .SetHostNumber(entry.uHostNumber);
    // The product's dynamics element reads these to pick each band's sidechain signals.
    RegisterBoolParam(own(kCompSidechainEnabled), name("%1 Comp Sidechain Enabled"), false,
                      &band.m_bCompSidechainEnabled);
    RegisterBoolParam(own(kGateSidechainEnabled), name("%1 Gate Sidechain Enabled"), false,
                      &band.m_bGateSidechainEnabled);
    RegisterEnumParam(own(kCompSidechainSource), name("%1 Comp Sidechain Source"), value_range<unsigned int>(0, 4), 0,
                      kSourceNames, &band.m_uCompSidechainSource);
    RegisterEnumParam(own(kGateSidechainSource), name("%1 Gate Sidechain Source"), value_range<unsigned int>(0, 4), 0,
                      kSourceNames, &band.m_uGateSidechainSource);
}

// With a lookahead of 5 ms and Zero Latency on, the inner element gets 0 while m_fLookahead keeps
// 5, so switching it off restores the user's value. ComputeLatency applies the same override, and
// the two must agree.
void DynamicsCanopy::UpdateLookahead()
{
    const float fLookahead = m_bZeroLatency ? 0.0f : m_fLookahead;
    m_pDynamics->SetFloatParam(0, Inner::kLookahead, fLookahead);
    NotifyLatency();
}

// The inner element has a knee per band for compressor and gate; this one switch sets them all to
// the same width, 10 dB or 0 for a hard knee.
void DynamicsCanopy::UpdateKnee(bool bSoftKnee)
{
    const float fKnee = bSoftKnee ? kSoftKneeDb : 0.0f;
    for (uint32_t b = 0; b < kBandSetCount; ++b) {
        m_pDynamics->SetFloatParam(0, m_pDynamics->GetParamIndex(b, Inner::kCompKnee), fKnee);
        m_pDynamics->SetFloatParam(0, m_pDynamics->GetParamIndex(b, Inner::kGateKnee), fKnee);
    }
}

void DynamicsCanopy::NotifyLatency() { GetHost()->LatencyChanged(0); }

// Call before Process for the band. The inner element ignores the single band's index, so for that
// set only the bypass flag changes and the last multiband selection stays. The flag holds until
// the next call for the same set.
void DynamicsCanopy::SetCurrentBand(uint32_t uBandSet, bool bBypassed)
{
    if (uBandSet >= kBandSetCount)
        return;
    m_pDynamics->SetCurrentBand(uBandSet);
    m_bandBypassed.set(uBandSet, bBypassed);
}

void DynamicsCanopy::SetSidechainBuffers(uint32_t uBandSet, uint32_t uFrames, const float* const* ppBuffers,
                                         uint32_t uBufferCount, bool bIsGate)
{
    // While this flag is set, ShouldProcess refuses the chunk. Handing over either kind of buffer
    // clears it, even if the copy below takes nothing.
    m_bSidechainSkipped = false;
    // Passing the compressor's buffers before the gate's lets a gate with the same sources share
    // that copy.
    if (bIsGate)
        m_pDynamics->CopyGateSidechain(uBandSet, uFrames, ppBuffers, uBufferCount);
    else
        m_pDynamics->CopyCompSidechain(uBandSet, uFrames, ppBuffers, uBufferCount);
}

// Must follow Process: the compressor's copy is deferred until then, and forgetting its sources
// earlier would drop it.
void DynamicsCanopy::EndSidechainBuffers() { m_pDynamics->ForgetSidechainSources(); }

void DynamicsCanopy::SetMeterFlags(bool bLevels, bool bBlockGain, bool bHeldGain, bool bGainCurve)
{
    // A copy of the flag is kept because OnProcess decides with it whether to fetch the curve.
    // Relaxed order is enough, since the flag guards no other data.
    m_bGainCurveWanted.store(bGainCurve, std::memory_order_relaxed);
    m_pDynamics->SetMeterFlags(bLevels, bBlockGain, bHeldGain, bGainCurve);
}

uint32_t DynamicsCanopy::AddLevelReader() { return m_pDynamics->AddLevelReader(); }
uint32_t DynamicsCanopy::AddBlockGainReader() { return m_pDynamics->AddBlockGainReader(); }
uint32_t DynamicsCanopy::AddPeakHoldReader() { return m_pDynamics->AddPeakHoldReader(); }
void DynamicsCanopy::RemoveLevelReader(uint32_t uReader) { m_pDynamics->RemoveLevelReader(uReader); }
void DynamicsCanopy::RemoveBlockGainReader(uint32_t uReader) { m_pDynamics->RemoveBlockGainReader(uReader); }
void DynamicsCanopy::RemovePeakHoldReader(uint32_t uReader) { m_pDynamics->RemovePeakHoldReader(uReader); }

bool DynamicsCanopy::TakeBlockGain(float& fValue, uint32_t uBandSet, uint32_t uReader)
{
    // The range test comes first, so for an unknown band set the result is false and fValue is
    // left as it was. The other Take methods do the same.
    return uBandSet < kBandSetCount && m_pDynamics->TakeBlockGain(fValue, uBandSet, uReader);
}

bool DynamicsCanopy::TakePeakHoldGain(float& fValue, uint32_t uBandSet, uint32_t uReader)
{
    return uBandSet < kBandSetCount && m_pDynamics->TakePeakHoldGain(fValue, uBandSet, uReader);
}

bool DynamicsCanopy::TakeCompLevel(float& fValue, uint32_t uBandSet, uint32_t uReader)
{
    return uBandSet < kBandSetCount && m_pDynamics->TakeCompLevel(fValue, uBandSet, uReader);
}

bool DynamicsCanopy::TakeGateLevel(float& fValue, uint32_t uBandSet, uint32_t uReader)
{
    return uBandSet < kBandSetCount && m_pDynamics->TakeGateLevel(fValue, uBandSet, uReader);
}

void DynamicsCanopy::ComputeTransferCurve(const std::vector<float>& inputDb, std::vector<float>& outputDb,
                                          float fGainDb, float fGateThresholdDb, float fGateRatio, float fGateKneeDb,
                                          float fCompThresholdDb, float fCompRatio, float fCompKneeDb)
{
    Inner::ComputeTransferCurve(inputDb, outputDb, fGainDb, fGateThresholdDb, fGateRatio, fGateKneeDb,
                                fCompThresholdDb, fCompRatio, fCompKneeDb);
}

void DynamicsCanopy::SetSidechainFilterParamsUI(checked_value<float> hpf, checked_value<float> hpfQ,
                                                checked_value<float> lpf, checked_value<float> lpfQ)
{
    // Sending the values together costs at most one design per section; changing frequency and Q
    // as separate parameters would design the same section twice.
    PostCommand(new DynamicsSetFilterParamsCommand(this, hpf, hpfQ, lpf, lpfQ));
}

bool DynamicsCanopy::IsEnabled(ElementThreadID threadID) const
{
    return !GetBoolParam(threadID, kBypass) && !GetBoolParam(threadID, kSoloMute);
}

// Rounds the lookahead to samples and takes one off: at 48000 Hz, 5 ms is 240 samples, giving 239;
// at 44100 Hz, 1 ms is 44.1, giving 43. It must match the inner element's LookaheadToLatency,
// because OnProcess delays the dry signal by this figure.
uint32_t DynamicsCanopy::ComputeLatency(ElementThreadID threadID)
{
    // A disabled element leaves the audio untouched in OnProcess, so it adds no delay.
    if (!IsEnabled(threadID))
        return 0;
    const double dLookahead = GetBoolParam(threadID, kZeroLatency) ? 0.0 : GetFloatParam(threadID, kLookahead);
    const int64_t n = static_cast<int64_t>(std::floor(double(GetSampleRate()) * dLookahead / 1000.0 + 0.5));
    // The test keeps a lookahead of zero samples from wrapping round to a huge unsigned number.
    return n > 0 ? static_cast<uint32_t>(n - 1) : 0;
}

// Independent of bypass and Zero Latency, so the dry histories sized from it in the constructor
// cover every lookahead setting.
uint32_t DynamicsCanopy::ComputeMaximumLatency() { return m_pDynamics->GetMaximumLatency(); }

void DynamicsCanopy::OnReset()
{
    m_pDynamics->Reset();
    // The dry histories are cleared with the inner element; otherwise a bypassed band would first
    // play audio from before the reset.
    for (const std::shared_ptr<DataTail>& pTail : m_dryTails)
        pTail->Reset(0.0f);
}

bool DynamicsCanopy::ShouldProcess() { return !m_bSidechainSkipped && IsEnabled(0); }

void DynamicsCanopy::OnProcess(uint32_t uFrames, float** ppChannels)
{
    if (!IsEnabled(0))
        return;
    GainReductionMonitor::GainReductionMonitor& monitor = *m_pGainReductionMonitor;
    // The row layout is touched only when it differs from the multiband switch, not on each chunk.
    if (monitor.IsSingleRow() != !m_bMultiband)
        monitor.SetSingleRow(!m_bMultiband);
    const uint32_t uBandSet = m_bMultiband ? m_pDynamics->GetCurrentBand() : kSingleBand;
    // Recorded before Process, which overwrites the channels in place.
    monitor.RecordInput(uFrames, ppChannels, uBandSet);

    DataTail& dry = *m_dryTails[uBandSet];
    const int32_t n = static_cast<int32_t>(uFrames);
    // Written even when the band is not bypassed, so that the history is already filled when
    // bypass is switched on.
    dry.Write(ppChannels, n, 0);
    m_pDynamics->Process(uFrames, ppChannels);
    // The inner element runs for a bypassed band too, which keeps its detectors and lookahead
    // current; its output is then replaced by the dry signal. The offset goes back over the chunk
    // just written and then the latency: with 256 frames and a latency of 239, reading starts 495
    // samples back, so the band stays aligned with those not bypassed.
    if (m_bandBypassed.test(uBandSet))
        dry.Read(ppChannels, n, -(n + static_cast<int32_t>(GetLatency(0))), 0, -1);

    // The curve is fetched only while an editor is open and wants it. Since m_gainSamples already
    // has the maximum block size, the inner element's resize does not allocate.
    if (GetHost()->IsEditorOpen() && m_bGainCurveWanted.load(std::memory_order_relaxed)) {
        if (m_pDynamics->TakeGainCurve(m_gainSamples, uBandSet)) {
            // The gain is linked across channels: every channel's trace shows it.
            for (uint32_t c = 0; c < monitor.GetDisplayChannelCount(); ++c)
                monitor.RecordGains(uFrames, c, uBandSet, m_gainSamples.data(), false);
        }
    }
    // Recorded after the bypass step, so the monitor shows what really leaves the element.
    monitor.RecordOutput(uFrames, ppChannels, uBandSet);
}

// Brings the canopy's coefficient copies up to date after processing has changed parameters.
void DynamicsCanopy::OnParamsUpdatedFromProcessing(bool bAnyChanged)
{
    if (!bAnyChanged)
        return;
    // The design is skipped only when frequency and Q are both pending, since their commands have
    // already set this copy. If just one is pending, the other may have changed from processing,
    // so the section is designed again from the values the UI sees.
    if (!(HasPendingChange(kSidechainHPF) && HasPendingChange(kSidechainHPFQ)))
        Inner::DesignSidechainHighPass(m_hpfCoefficients, *m_pFilterDesigner, GetFloatParam(1, kSidechainHPF),
                                       GetFloatParam(1, kSidechainHPFQ));
    if (!(HasPendingChange(kSidechainLPF) && HasPendingChange(kSidechainLPFQ)))
        Inner::DesignSidechainLowPass(m_lpfCoefficients, *m_pFilterDesigner, GetFloatParam(1, kSidechainLPF),
                                      GetFloatParam(1, kSidechainLPFQ));
}

Controller::ControllerSet* DynamicsCanopy::CreateControllerSet()
{
    // A new set is made on each call and no pointer to it is kept, so it belongs to the caller. It
    // refers back to this canopy.
    return new Controller::DynamicsCanopy::ControllerSet(this);
}

} // namespace DynamicsCanopy
} // namespace DSP
