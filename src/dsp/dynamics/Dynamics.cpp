/*
 * Sets up the dynamics element and carries parameter changes, sidechain signals and meter requests
 * to its bands. Parameters write their storages and then call back into this code, which rederives
 * coefficients, windows and tables in the bands concerned. The multiband bands and the separate
 * single band are kept equally up to date, so switching between them needs no catching up. Within
 * a block the compressor's sidechain is to be handed over before the gate's, because the gate may
 * then read the compressor's copy. Meter readers are registered in all bands together, so that one
 * reader index serves for every band.
 */
#include "dsp/dynamics/Dynamics.h"

#include "dsp/dynamics/Excitation.h"
#include "dsp/dynamics/ExcitationLookupTable.h"
#include "dsp/dynamics/SidechainFilter.h"
#include "dsp/toolkit/Decibels.h"

#include <algorithm>
#include <cmath>

namespace DSP {
namespace Dynamics {

namespace {

int64_t Round(double x) { return int64_t(x >= 0.0 ? x + 0.5 : x - 0.5); }

// Each table holds one name per value of the range its parameter is registered with, so a range
// and its table have to change together.
const char* const kModeNames[] = {"Vintage", "Digital"};
const char* const kVintageModeNames[] = {"Vintage", "Optical", "Solid-State"};
const char* const kDetectionNames[] = {"Peak", "RMS", "Envelope"};
const char* const kSourceNames[] = {"None", "External", "Band 1", "Band 2", "Band 3", "Band 4"};

} // namespace

// The order of the steps matters: the bands must exist before RegisterParams, which hands out
// pointers into them, and the table builds are held back until registration has delivered all
// values.
Dynamics::Dynamics(ElementHost* pHost, ChannelConfig config, std::shared_ptr<IIRDesignSet> pDesignSet,
                   std::shared_ptr<const ExcitationLookupTable> pExcitationTable, float fSampleRate)
    : ElementDispatcher(pHost, "Dynamics", config, 0, 0, fSampleRate),
      m_uChannels(GetChannelCount()),
      m_uMaxBlock(GetMaxBlockSize())
{
    m_layout.Init(kBandCount, kFirstBandParam, kBandParamCount);
    // The hold lasts half a second, which is 24000 samples at 48 kHz.
    m_nGainHoldSamples = int32_t(Round(fSampleRate * 500.0 * 0.001));
    // The one-pole coefficient for a time constant of 0.3 seconds; at 48 kHz that is 1 -
    // exp(-1/14400), about 0.00007.
    m_fGainHoldRelease = 1.0f - std::exp(-1.0f / (fSampleRate * 0.3f));
    m_pExcitationTable = pExcitationTable ? std::move(pExcitationTable)
                                          : ExcitationLookupTable::GetStandard();
    // Each band gets its own excitation stage: a shared one would carry one
    // band's loudness state into the next.
    for (auto& pBand : m_aBands)
        pBand = std::make_unique<BandProcessor>(m_uChannels, m_uMaxBlock, pDesignSet, m_pExcitationTable,
                                                fSampleRate, m_nGainHoldSamples, m_fGainHoldRelease);
    m_pSingleBand = std::make_unique<BandProcessor>(m_uChannels, m_uMaxBlock, pDesignSet, m_pExcitationTable,
                                                    fSampleRate, m_nGainHoldSamples, m_fGainHoldRelease);
    for (std::vector<float>* pScratch : {&m_CompLevel, &m_GateLevel, &m_GainA, &m_GainB, &m_GainC, &m_GateGain})
        pScratch->assign(m_uMaxBlock, 0.0f);
    // Room for at least one channel, so the buffer is not empty even with a channel count of 0.
    m_Interleaved.assign(size_t(m_uMaxBlock) * std::max(m_uChannels, 1u), 0.0f);
    m_MeanPowers.assign(2 * kMeanRun, 0.0);

    RegisterParams();
    ForEachBand([&](BandProcessor& band) {
        band.SetLookahead(m_fLookaheadMs);
        band.m_bDeferTables = true;
    });
    FinishParamRegistration();
    // The gain tables once, for the values the registration left: the first
    // band's as the instances before took them, and bands left alike copy it.
    const BandProcessor& first = *m_aBands.front();
    // The builds must be released before they are asked for. The first band has to be complete
    // before another band copies from it.
    ForEachBand([&first](BandProcessor& band) {
        band.m_bDeferTables = false;
        if (&band == &first) {
            band.BuildTablesShared();
        } else {
            band.BuildTablesLike(first);
        }
    });
    // From here on the switches that ask for a reset get one.
    m_bRegistered = true;
    // Multiplying by this once per sample brings a value down to 0.03 of itself in 50 ms, about
    // -30 dB; at 48 kHz it is the 2400th root of 0.03.
    m_fPeakDecay = std::pow(0.03f, 1.0f / (fSampleRate * 0.05f));
    // The compressor release depends on the mode as well as on its own time, so one pass over
    // everything at the end makes the result independent of the order in which the values arrived.
    UpdateTimeConstants();
}

Dynamics::~Dynamics() = default;

// Parameters without a callback are simply read from their storage. The others derive something
// from the stored value. The storages and callbacks hold addresses inside the bands, so a band
// must not be replaced once this has run.
void Dynamics::RegisterParams()
{
    RegisterFloatParam(kGlobalGain, "Global Gain", value_range<float>(-30.0f, 30.0f), 0.0f, &m_fGlobalGainDb,
                       [this](float f) { OnGlobalGainChanged(f); });
    RegisterFloatParam(kGlobalMix, "Global Mix", value_range<float>(0.0f, 100.0f), 100.0f, &m_fGlobalMix);
    RegisterFloatParam(kLookahead, "Lookahead", value_range<float>(0.0f, kMaxLookaheadMs), 1.0f, &m_fLookaheadMs,
                       [this](float f) { OnLookaheadChanged(f); });
    RegisterFloatParam(kSidechainHPF, "Sidechain HPF", value_range<float>(20.0f, 20000.0f), 50.0f,
                       &m_fSidechainHPF, [this](float f) { OnSidechainHPFChanged(f); });
    RegisterFloatParam(kSidechainLPF, "Sidechain LPF", value_range<float>(20.0f, 20000.0f), 18000.0f,
                       &m_fSidechainLPF, [this](float f) { OnSidechainLPFChanged(f); });
    RegisterFloatParam(kSidechainHPFQ, "Sidechain HPF Q", value_range<float>(0.2f, 5.0f), 0.707f,
                       &m_fSidechainHPFQ, [this](float f) { OnSidechainHPFQChanged(f); });
    RegisterFloatParam(kSidechainLPFQ, "Sidechain LPF Q", value_range<float>(0.2f, 5.0f), 0.707f,
                       &m_fSidechainLPFQ, [this](float f) { OnSidechainLPFQChanged(f); });
    RegisterBoolParam(kAutoGain, "Auto Gain Compensation", false, &m_bAutoGain);
    RegisterBoolParam(kCurveLevelMeter, "Enable Curve Level Meter", true, &m_bCurveLevelMeter);
    // The solo and multiband switches change which signal path is heard, so both turning them on
    // and turning them off asks for a full reset.
    RegisterBoolParam(kSoloSidechain, "Solo Sidechain", false, &m_bSoloSidechain,
                      [this](bool b) { OnRequestReset(b); });
    RegisterBoolParam(kSoloInput, "Solo Input", false, &m_bSoloInput, [this](bool b) { OnRequestReset(b); });
    RegisterBoolParam(kMultiband, "Enable Multiband", false, &m_bMultiband, [this](bool b) { OnRequestReset(b); });
    RegisterBoolParam(kSidechainFilter, "Enable Sidechain Filter", false, &m_bSidechainFilter,
                      [this](bool b) { OnSidechainFilterEnabledChanged(b); });
    RegisterEnumParam(kDetection, "Detection Method", value_range<unsigned int>(0, 2), kDetectEnvelope,
                      kDetectionNames, &m_eDetection);
    RegisterEnumParam(kMode, "Mode", value_range<unsigned int>(0, 1), kModeDigital, kModeNames, &m_eMode,
                      [this](unsigned int u) { OnModeChanged(u); });
    RegisterEnumParam(kVintageMode, "Vintage Mode", value_range<unsigned int>(0, 2), kVintageVintage,
                      kVintageModeNames, &m_eVintageMode, [this](unsigned int u) { OnModeChanged(u); });

    for (uint32_t b = 0; b < kBandCount; ++b) {
        BandProcessor& band = Band(b);
        // The band name fills the placeholder in each template: b = 0 turns "%1 Gain" into "Band 1
        // Gain", and the last band reads "Single-band Gain".
        const String sBand = b < kMultibandCount ? String("Band %1").Arg(b + 1) : String("Single-band");
        auto name = [&](const char* pTemplate) { return String(pTemplate).Arg(sBand); };
        auto index = [&](uint32_t uTemplate) { return GetParamIndex(b, uTemplate); };
        // The callbacks outlive this loop, so they capture this pointer by value and not the
        // loop's local names.
        BandProcessor* p = &band;

        RegisterFloatParam(index(kBandGain), name("%1 Gain"), value_range<float>(-30.0f, 30.0f), 0.0f,
                           &band.m_fGainDb, [p](float f) { p->m_fGain = DecibelsToLinear(f); });
        RegisterFloatParam(index(kBandMix), name("%1 Mix"), value_range<float>(0.0f, 100.0f), 100.0f, &band.m_fMix);
        RegisterFloatParam(index(kCompThreshold), name("%1 Comp Threshold"), value_range<float>(-130.0f, 0.0f),
                           -10.0f, &band.m_fCompThresholdDb, [p](float f) {
                               p->m_fCompThreshold = DecibelsToLinear(f);
                               p->BuildCompTables();
                           });
        RegisterFloatParam(index(kCompRatio), name("%1 Comp Ratio"), value_range<float>(0.1f, 30.0f), 1.0f,
                           &band.m_fCompRatio, [p](float f) {
                               // The slopes have to be stored first, since the tables are built
                               // from them. The gate table follows the compressor ratio too,
                               // because its curve below the threshold uses a combined slope.
                               p->SetCompRatio(f);
                               p->BuildCompTables();
                               p->BuildGateTable();
                           });
        RegisterFloatParam(index(kCompAttack), name("%1 Comp Attack"), value_range<float>(0.0f, 500.0f), 10.0f,
                           &band.m_fCompAttack, [p](float) {
                               p->UpdateAttack();
                               p->UpdateCompWindow();
                           });
        RegisterFloatParam(index(kCompRelease), name("%1 Comp Release"), value_range<float>(0.0f, 5000.0f), 100.0f,
                           &band.m_fCompRelease, [this, p](float) {
                               // Ballistics and release history must be given the same factor, or
                               // the two would follow different release times.
                               p->UpdateRelease(GetReleaseFactor());
                               p->UpdateCompWindow();
                               p->UpdateReleaseHistory(GetReleaseFactor());
                           });
        RegisterFloatParam(index(kCompKnee), name("%1 Comp Soft Knee"), value_range<float>(0.0f, 10.0f), 0.0f,
                           &band.m_fCompKnee, [p](float) {
                               p->BuildCompTables();
                           });
        RegisterFloatParam(index(kGateThreshold), name("%1 Gate Threshold"), value_range<float>(-130.0f, 0.0f),
                           -80.0f, &band.m_fGateThresholdDb, [p](float f) {
                               p->m_fGateThreshold = DecibelsToLinear(f);
                               p->BuildGateTable();
                           });
        RegisterFloatParam(index(kGateRatio), name("%1 Gate Ratio"), value_range<float>(0.1f, 30.0f), 1.0f,
                           &band.m_fGateRatio, [p](float) {
                               p->BuildGateTable();
                           });
        RegisterFloatParam(index(kGateAttack), name("%1 Gate Attack"), value_range<float>(0.0f, 500.0f), 10.0f,
                           &band.m_fGateAttack, [p](float) {
                               // Attack and release each feed both the coefficients and the
                               // window, so either one updates both.
                               p->UpdateGateCoefficients();
                               p->UpdateGateWindow();
                           });
        RegisterFloatParam(index(kGateRelease), name("%1 Gate Release"), value_range<float>(0.0f, 5000.0f), 100.0f,
                           &band.m_fGateRelease, [p](float) {
                               p->UpdateGateCoefficients();
                               p->UpdateGateWindow();
                           });
        RegisterFloatParam(index(kGateKnee), name("%1 Gate Soft Knee"), value_range<float>(0.0f, 10.0f), 0.0f,
                           &band.m_fGateKnee, [p](float) {
                               p->BuildGateTable();
                           });
        // The sources are read by the owner only.
        RegisterEnumParam(index(kGateSidechainSource), name("%1 Gate Sidechain Source"),
                          value_range<unsigned int>(0, 5), 0, kSourceNames, &band.m_eGateSource);
        RegisterEnumParam(index(kCompSidechainSource), name("%1 Comp Sidechain Source"),
                          value_range<unsigned int>(0, 5), 0, kSourceNames, &band.m_eCompSource);
    }
}

// The latency is one frame less than the rounded lookahead: 1 ms at 48 kHz gives 48 frames and a
// latency of 47. A lookahead that rounds to 0 frames gives 0 and not -1.
float Dynamics::LookaheadToLatency(float fSampleRate, float fLookaheadMs)
{
    const int64_t n = Round(double(fSampleRate) * double(fLookaheadMs) * 0.001);
    return n > 0 ? float(n - 1) : 0.0f;
}

// Reads the lookahead through the dispatcher for the calling thread, not from m_fLookaheadMs,
// which belongs to the processing side.
uint32_t Dynamics::ComputeLatency(ElementThreadID threadID)
{
    return uint32_t(LookaheadToLatency(GetSampleRate(), GetFloatParam(threadID, kLookahead)));
}

// Uses the same formula at the top of the parameter's range, so the current latency cannot exceed
// it at the same sample rate.
uint32_t Dynamics::ComputeMaximumLatency() { return uint32_t(LookaheadToLatency(GetSampleRate(), kMaxLookaheadMs)); }

// An index outside the multiband bands, including that of the single band, leaves the selection
// unchanged.
void Dynamics::SetCurrentBand(uint32_t uBand)
{
    if (uBand < kMultibandCount)
        m_uCurrentBand = uBand;
}

namespace {

// Frames beyond uMaxBlock are dropped, as the targets have no room for them. A target channel
// without a source of its own takes source 0, so a mono key feeds both sides of a stereo band. A
// null source leaves that channel's earlier samples in place.
void CopySidechain(std::vector<float*>& targets, uint32_t uMaxBlock, uint32_t uFrames, const float* const* ppSources,
                   uint32_t uSourceCount)
{
    if (ppSources == nullptr || uSourceCount == 0)
        return;
    const uint32_t n = std::min(uFrames, uMaxBlock);
    for (uint32_t c = 0; c < targets.size(); ++c) {
        const float* pSource = ppSources[c < uSourceCount ? c : 0];
        if (pSource != nullptr)
            std::copy(pSource, pSource + n, targets[c]);
    }
}

} // namespace

// Call this after CopyCompSidechain for the same block; the other way round, the gate keeps a copy
// of its own.
void Dynamics::CopyGateSidechain(uint32_t uBand, uint32_t uFrames, const float* const* ppSources,
                                 uint32_t uSourceCount)
{
    if (uBand >= kBandCount)
        return;
    BandProcessor& band = Band(uBand);
    // The same sources as the compressor's copy give the same samples: the
    // gate reads that copy instead of a second one.
    band.m_bGateKeyShared = ppSources != nullptr && uSourceCount != 0 && band.m_uCompKeyFrames == uFrames;
    // Sharing requires the same frame count and the same source pointer for each gate channel,
    // with the same fallback to source 0 as the copy uses. Testing c < 2 first keeps the index
    // inside m_pCompKeys, so a band with more than two channels gets a real copy. The loop stops
    // at the first channel that differs.
    for (uint32_t c = 0; band.m_bGateKeyShared && c < band.m_GateSidechain.size(); ++c)
        band.m_bGateKeyShared =
            c < 2 && band.m_pCompKeys[c] != nullptr && ppSources[c < uSourceCount ? c : 0] == band.m_pCompKeys[c];
    if (!band.m_bGateKeyShared)
        CopySidechain(band.m_GateSidechain, m_uMaxBlock, uFrames, ppSources, uSourceCount);
}

// Records where the samples are and, for up to two channels, leaves the copying to TakeCompKeys.
// The sources must therefore stay valid and unchanged until that has run or ForgetSidechainSources
// has dropped them.
void Dynamics::CopyCompSidechain(uint32_t uBand, uint32_t uFrames, const float* const* ppSources,
                                 uint32_t uSourceCount)
{
    if (uBand >= kBandCount)
        return;
    BandProcessor& band = Band(uBand);
    // A gate copy made before this one is the gate's own.
    band.m_bGateKeyShared = false;
    // Everything known about the previous key is dropped before the sources are looked at, so a
    // call without sources leaves neither a pending copy nor levels from an earlier chunk.
    band.m_bCompKeyPending = false;
    band.m_uCompKeyFrames = 0;
    band.m_uLevelFrames = 0;
    if (ppSources == nullptr || uSourceCount == 0)
        return;
    // A mono source fills both entries, which lets TakeCompKeys pass a count of 2 in either case.
    for (uint32_t c = 0; c < 2; ++c)
        band.m_pCompKeys[c] = ppSources[c < uSourceCount ? c : 0];
    band.m_uCompKeyFrames = uFrames;
    // Up to two channels the sources are all in m_pCompKeys.
    band.m_bCompKeyPending = band.m_CompSidechain.size() <= 2;
    if (!band.m_bCompKeyPending)
        CopySidechain(band.m_CompSidechain, m_uMaxBlock, uFrames, ppSources, uSourceCount);
}

// The pointers themselves stay, but a frame count of 0 keeps the gate from matching them for any
// block that has frames. Without this, new samples at an old address could be taken for ones
// already copied.
void Dynamics::ForgetSidechainSources()
{
    ForEachBand([](BandProcessor& band) {
        band.m_bCompKeyPending = false;
        band.m_bGateKeyShared = false;
        band.m_uCompKeyFrames = 0;
        band.m_uLevelFrames = 0;
    });
}

// Carries out the copy that CopyCompSidechain put off. It has to run before anything reads the
// compressor's sidechain buffer, which includes a gate sharing it. A second call does nothing.
void Dynamics::TakeCompKeys(BandProcessor& band)
{
    if (!band.m_bCompKeyPending)
        return;
    band.m_bCompKeyPending = false;
    CopySidechain(band.m_CompSidechain, m_uMaxBlock, band.m_uCompKeyFrames, band.m_pCompKeys, 2);
}

// The single-band compressor filter designs; the other nine take its section.
void Dynamics::FanOutHighPass(const double* pCoefficients)
{
    // Both values come from the storages, so a new frequency or Q must be stored before this is
    // called.
    const checked_value<float> f(m_fSidechainHPF), q(m_fSidechainHPFQ);
    // With null coefficients this filter computes the section from f and q; otherwise it takes the
    // ones given.
    m_pSingleBand->m_pCompFilter->SetHighPass(f, q, pCoefficients);
    // Points into the single band's filter, which is not changed again below, so the pointer stays
    // good for the whole loop and one design serves all bands.
    const double* pDesigned = m_pSingleBand->m_pCompFilter->GetHighPassCoeffs().data();
    m_pSingleBand->m_pGateFilter->SetHighPass(f, q, pDesigned);
    for (auto& pBand : m_aBands) {
        pBand->m_pCompFilter->SetHighPass(f, q, pDesigned);
        pBand->m_pGateFilter->SetHighPass(f, q, pDesigned);
    }
}

// Works like FanOutHighPass, including the order: the single band's compressor filter comes first
// because the rest are fed from its result.
void Dynamics::FanOutLowPass(const double* pCoefficients)
{
    const checked_value<float> f(m_fSidechainLPF), q(m_fSidechainLPFQ);
    m_pSingleBand->m_pCompFilter->SetLowPass(f, q, pCoefficients);
    const double* pDesigned = m_pSingleBand->m_pCompFilter->GetLowPassCoeffs().data();
    m_pSingleBand->m_pGateFilter->SetLowPass(f, q, pDesigned);
    for (auto& pBand : m_aBands) {
        pBand->m_pCompFilter->SetLowPass(f, q, pDesigned);
        pBand->m_pGateFilter->SetLowPass(f, q, pDesigned);
    }
}

// Takes a frequency, a Q and optionally a finished section for them. An invalid frequency or Q
// leaves the stored one as it is, and the filters are then set with that value.
void Dynamics::SetSidechainHighPass(checked_value<float> frequency, checked_value<float> q,
                                    const std::vector<double>& coefficients)
{
    // Through the dispatcher: the UI side reads these values while processing runs.
    if (frequency.m_bValid)
        StoreFloatForProcessing(kSidechainHPF, frequency.m_val);
    if (q.m_bValid)
        StoreFloatForProcessing(kSidechainHPFQ, q.m_val);
    // A section is 6 doubles; anything else is designed here instead.
    FanOutHighPass(coefficients.size() == 6 ? coefficients.data() : nullptr);
}

// The low-pass counterpart follows the same rules for invalid values and for sections of another
// size.
void Dynamics::SetSidechainLowPass(checked_value<float> frequency, checked_value<float> q,
                                   const std::vector<double>& coefficients)
{
    if (frequency.m_bValid)
        StoreFloatForProcessing(kSidechainLPF, frequency.m_val);
    if (q.m_bValid)
        StoreFloatForProcessing(kSidechainLPFQ, q.m_val);
    // This comes last, because FanOutLowPass reads the frequency and Q stored just above.
    FanOutLowPass(coefficients.size() == 6 ? coefficients.data() : nullptr);
}

// Any of the filters would do, as they all take this one's section. The reference is to the
// filter's own vector, so its contents change with the next design.
const std::vector<double>& Dynamics::GetSidechainHighPassCoefficients() const
{
    return m_pSingleBand->m_pCompFilter->GetHighPassCoeffs();
}

const std::vector<double>& Dynamics::GetSidechainLowPassCoefficients() const
{
    return m_pSingleBand->m_pCompFilter->GetLowPassCoeffs();
}

// Writes into the caller's vector and touches no member, so a section can be worked out apart from
// the running filters and handed to SetSidechainHighPass later.
void Dynamics::DesignSidechainHighPass(std::vector<double>& coefficients, IIRDesign& design, float fFrequency,
                                       float fQ)
{
    SidechainFilter::DesignHighPass(coefficients, design, fFrequency, fQ);
}

void Dynamics::DesignSidechainLowPass(std::vector<double>& coefficients, IIRDesign& design, float fFrequency,
                                      float fQ)
{
    SidechainFilter::DesignLowPass(coefficients, design, fFrequency, fQ);
}

void Dynamics::OnGlobalGainChanged(float fDb) { m_fGlobalGain = DecibelsToLinear(fDb); }

// The settings' storages are written by the dispatcher alone: a second,
// plain write here would race the UI side's reads of them.
void Dynamics::OnLookaheadChanged(float fMs)
{
    // Each band's lookahead ring is zeroed by this, so audio still waiting in it is lost when the
    // lookahead changes.
    ForEachBand([fMs](BandProcessor& band) { band.SetLookahead(fMs); });
    // The reported latency is derived from the lookahead, so the host has to be told to ask again.
    GetHost()->LatencyChanged(0);
}

// The four filter callbacks ignore their argument: the fan-out reads the storages, which hold the
// new value by then. Null asks for a fresh design.
void Dynamics::OnSidechainHPFChanged(float) { FanOutHighPass(nullptr); }

void Dynamics::OnSidechainHPFQChanged(float) { FanOutHighPass(nullptr); }

void Dynamics::OnSidechainLPFChanged(float) { FanOutLowPass(nullptr); }

void Dynamics::OnSidechainLPFQChanged(float) { FanOutLowPass(nullptr); }

// Switches the filters in all bands, whichever of them are in use, so that a later change of the
// multiband setting finds them right.
void Dynamics::OnSidechainFilterEnabledChanged(bool bEnabled)
{
    m_pSingleBand->m_pCompFilter->SetEnabled(bEnabled);
    m_pSingleBand->m_pGateFilter->SetEnabled(bEnabled);
    for (auto& pBand : m_aBands) {
        pBand->m_pCompFilter->SetEnabled(bEnabled);
        pBand->m_pGateFilter->SetEnabled(bEnabled);
    }
}

// The vintage mode setting counts just while the main mode is vintage; in digital mode the factor
// is 1 whatever it says. With a factor of 0.5, a release set to 100 ms works as 50 ms.
float Dynamics::GetReleaseFactor() const
{
    return (m_eMode == kModeVintage && m_eVintageMode != kVintageOptical) ? 0.5f : 1.0f;
}

// Rederives everything that depends on a time, for all bands, from the values they have stored.
// The factor is read once, so all bands get the same one.
void Dynamics::UpdateTimeConstants()
{
    const float fFactor = GetReleaseFactor();
    ForEachBand([fFactor](BandProcessor& band) {
        band.UpdateAttack();
        band.UpdateRelease(fFactor);
        band.UpdateCompWindow();
        band.UpdateGateWindow();
        band.UpdateReleaseHistory(fFactor);
        band.UpdateGateCoefficients();
    });
}

// Serves both the mode and the vintage mode parameter, so it ignores its argument and reads the
// two storages.
void Dynamics::OnModeChanged(unsigned int)
{
    UpdateTimeConstants();
    const bool bDual = m_eMode == kModeVintage && m_eVintageMode != kVintageOptical;
    const bool bSingleStage = m_eMode == kModeDigital || m_eVintageMode == kVintageOptical;
    const int32_t nExcitationMode = int32_t(m_eVintageMode);
    ForEachBand([&](BandProcessor& band) {
        // Stored before the builds below, which work from the band's stored state. A table whose
        // inputs did not change is not computed again.
        band.m_bDualStage = bDual;
        band.BuildCompTables();
        band.BuildGateTable();
        // The second and third smoothers are not part of the single-stage modes. Putting them back
        // to 1, their initial value, keeps an old gain reduction from reappearing on a return to a
        // three-stage mode.
        if (bSingleStage)
            band.m_fStateB = band.m_fStateC = 1.0f;
        band.m_pExcitation->SetMode(nExcitationMode);
    });
}

// The new value is of no interest, as switching on and switching off both need the reset.
void Dynamics::OnRequestReset(bool)
{
    // Registration pushes the defaults through here before the element is whole.
    if (m_bRegistered)
        Reset();
}

// Relaxed order is enough because the flags are independent and no other data is published through
// them; the processing may see one change a little before another.
void Dynamics::SetMeterFlags(bool bLevels, bool bBlockGain, bool bHeldGain, bool bGainCurve)
{
    m_bMeterLevels.store(bLevels, std::memory_order_relaxed);
    m_bMeterBlockGain.store(bBlockGain, std::memory_order_relaxed);
    m_bMeterHeldGain.store(bHeldGain, std::memory_order_relaxed);
    m_bMeterGainCurve.store(bGainCurve, std::memory_order_relaxed);
}

// Registers the reader in every band but returns a single index, that of the band visited last.
// This works as long as all bands give out the same one, which is why readers are added to and
// removed from all bands together.
uint32_t Dynamics::AddLevelReader()
{
    uint32_t r = DynamicsMeterTaps::kMaxReaders;
    ForEachBand([&r](BandProcessor& band) { r = band.m_Meters.AddLevelReader(); });
    return r;
}

uint32_t Dynamics::AddBlockGainReader()
{
    uint32_t r = DynamicsMeterTaps::kMaxReaders;
    ForEachBand([&r](BandProcessor& band) { r = band.m_Meters.AddBlockGainReader(); });
    return r;
}

uint32_t Dynamics::AddPeakHoldReader()
{
    uint32_t r = DynamicsMeterTaps::kMaxReaders;
    ForEachBand([&r](BandProcessor& band) { r = band.m_Meters.AddPeakHoldReader(); });
    return r;
}

// Must be given an index from AddLevelReader, not from one of the other two kinds, which are
// counted separately.
void Dynamics::RemoveLevelReader(uint32_t uReader)
{
    ForEachBand([uReader](BandProcessor& band) { band.m_Meters.RemoveLevelReader(uReader); });
}

void Dynamics::RemoveBlockGainReader(uint32_t uReader)
{
    ForEachBand([uReader](BandProcessor& band) { band.m_Meters.RemoveBlockGainReader(uReader); });
}

void Dynamics::RemovePeakHoldReader(uint32_t uReader)
{
    ForEachBand([uReader](BandProcessor& band) { band.m_Meters.RemovePeakHoldReader(uReader); });
}

// The range test comes first, so Band is not called with a bad index; the result is then false and
// fValue is left alone. Indices up to kBandCount - 1 are accepted, which includes the single band.
bool Dynamics::TakeBlockGain(float& fValue, uint32_t uBand, uint32_t uReader)
{
    return uBand < kBandCount && Band(uBand).m_Meters.TakeBlockGain(fValue, uReader);
}

bool Dynamics::TakePeakHoldGain(float& fValue, uint32_t uBand, uint32_t uReader)
{
    return uBand < kBandCount && Band(uBand).m_Meters.TakePeakHoldGain(fValue, uReader);
}

bool Dynamics::TakeCompLevel(float& fValue, uint32_t uBand, uint32_t uReader)
{
    return uBand < kBandCount && Band(uBand).m_Meters.TakeCompLevel(fValue, uReader);
}

bool Dynamics::TakeGateLevel(float& fValue, uint32_t uBand, uint32_t uReader)
{
    return uBand < kBandCount && Band(uBand).m_Meters.TakeGateLevel(fValue, uReader);
}

// Takes no reader index, unlike the other meter calls, so a band's curve is not tracked per reader
// here.
bool Dynamics::TakeGainCurve(std::vector<float>& curve, uint32_t uBand)
{
    return uBand < kBandCount && Band(uBand).m_Meters.TakeGainCurve(curve);
}

} // namespace Dynamics
} // namespace DSP
