/*
 * Measures peak, RMS, K-weighted loudness and Leq-weighted level of the active meter while the
 * editor is open. OnProcess prepares the rectified, mid/side and weighted signals in one scratch
 * block, then ProcessSubBlock walks them 128 frames at a time and UpdateGating turns the loudness
 * values into integrated loudness and loudness range. Levels are kept as linear amplitudes or
 * powers, and decibels appear mainly in the histograms and the range. Results leave by two routes:
 * PostResults pushes a summary to the delegates, and LevelMeterCommand pulls full readings through
 * FillReadings, gated by one fresh flag per reader. Resets from the editor travel as commands, and
 * a full one waits in m_bResetRequest until the next OnProcess of that meter.
 */
#include "dsp/meters/Level.h"

#include "dsp/framework/ElementHost.h"
#include "dsp/meters/LeqWeighting.h"
#include "dsp/toolkit/BiquadCoefficients.h"

#include <algorithm>
#include <cmath>

namespace DSP {
namespace Meter {
namespace Level {

namespace {

// Hold counts, decay factors and Hann lengths are all expressed in blocks of this size, through
// the literal 128 in their formulas, so the constant and those literals have to change together.
const uint32_t kSubBlock = 128;
// Each input frame owns this many consecutive magnitudes in the scratch, which is how
// ProcessSubBlock finds the frame a peak belongs to.
const uint32_t kOversampling = 9;
// At 20 bins per LU the range spans 102.4 LU, so the last bin, 2047, stands for 2047 / 20 - 70 =
// 32.35 LUFS.
const uint32_t kHistogramBins = 2048;
// The gating histograms' bins: 1/20 LU each, from -70 LUFS up.
const float kBinsPerLU = 20.0f;
const float kGateFloor = -70.0f;
// Loudness offset of the channel sum, 10^(-0.0691); mono counts twice.
const float kLoudnessOffset = 0.8529037f;
const float kMonoLoudnessOffset = 1.7058074f;

// Rounds to the nearest count, with zero for zero or negative input. The hold code reads a count
// of zero as a hold that does not expire.
uint32_t RoundCount(float f) { return f <= 0.0f ? 0u : static_cast<uint32_t>(f + 0.5f); }

int32_t RoundHalfAway(float f) { return static_cast<int32_t>(f < 0.0f ? f - 0.5f : f + 0.5f); }

// The power of each bin's loudness, the same for every meter of the process.
const std::vector<float>& BinPowers()
{
    // Built once, on the first call, under the language's guard for static locals. The constructor
    // makes that call, so the processing thread finds the table ready in m_pBinPowers.
    static const std::vector<float> powers = [] {
        std::vector<float> table(kHistogramBins);
        for (uint32_t i = 0; i < kHistogramBins; ++i) {
            // The inverse of the bin index in UpdateGating: bin 940 gives 940 / 20 - 70 = -23
            // LUFS.
            const float fLevel = static_cast<float>(i) / kBinsPerLU + kGateFloor;
            // The factor is ln(10) / 20, which turns decibels into an amplitude; squaring it gives
            // the power, about 0.005 for -23 LUFS.
            const float fAmplitude = std::exp(fLevel * 0.115129255f);
            table[i] = fAmplitude * fAmplitude;
        }
        return table;
    }();
    return powers;
}

// Near-zero power gets a huge negative loudness in place of the logarithm's minus infinity. That
// value lies below the gate floor, so silence is not counted in the histograms.
float PowerToLoudness(float fPower)
{
    return std::fabs(fPower) < 1e-36f ? -1e36f : 10.0f * std::log10(fPower);
}

// Floats of one call's scratch per channel and frame: the magnitudes (the
// oversampled signal, made absolute in place), then the mid/side, K-weighted
// and Leq-weighted signals.
const uint32_t kScratchFloatsPerFrame = kOversampling + 3;

} // namespace

// Registers the parameters first, then builds every meter's filters, windows and histograms, so
// that the processing calls can work on storage that already has its size.
Level::Level(ElementHost* pHost, ChannelConfig config, const String& sName, unsigned uMeterCount,
             bool bStoreInPreferences, float fSampleRate, float fDefaultLoudnessTarget, unsigned uReaderCount,
             bool bLoudnessUnavailable)
    : ElementDispatcher(pHost, sName, config, 0, 0, fSampleRate), m_bLoudnessUnavailable(bLoudnessUnavailable),
      m_uChannels(GetChannelCount()), m_uMaxBlock(GetMaxBlockSize()), m_nReaderCount(uReaderCount)
{
    m_pLoudnessDelegate.reset(new MeterResultDelegate<LevelMeterMess>(this, "LevelMeter Loudness"));
    m_pSurroundDelegate.reset(new MeterResultDelegate<SurroundMeterMess>(this, "LevelMeter Surround Level"));

    static const char* const kScaleNames[] = {"dB (linear)", "dB (non-linear)"};
    static const char* const kKSystemNames[] = {"K-20", "K-14", "K-12"};
    static const char* const kLufsScaleNames[] = {"dB (linear)", "dB (non-linear)", "BS.1771", "EBU +9",
                                                  "EBU +18"};
    static const char* const kSourceNames[] = {"Stereo", "Mid/Side"};
    static const char* const kRmsTimeNames[] = {"10 (PPM)", "50", "300 (VU)", "1475", "2650", "3825", "5000"};
    static const char* const kHoldNames[] = {"5", "250", "500", "1000", "5000", "Infinite"};
    static const char* const kReadoutNames[] = {"Max Peak", "Current"};
    static const char* const kLeqNames[] = {"Leq(A)", "Leq(M)"};
    static const char* const kTargetNames[] = {"Relative", "Absolute"};

    // Takes any argument type, so the same callback serves the bool and the enum parameters. It
    // ignores the new value because the registration writes that to the member.
    auto fullReset = [this](auto) { ResetMeters(true); };
    // Gathers the registrations that may go to the preferences. Loudness Overflow and Integrated
    // Loudness Value are left out, so bStoreInPreferences does not affect them.
    std::vector<ParamRegistration> prefs;
    prefs.push_back(RegisterBoolParam(kEnable, "Enable", true, &m_bEnable, [this](bool b) { OnEnable(b); }));
    prefs.push_back(RegisterBoolParam(kShowPeakHold, "Show Peak Hold", true, &m_bShowPeakHold));
    prefs.push_back(RegisterBoolParam(kDetectIntersamplePeaks, "Detect Intersample Peaks", false,
                                      &m_bDetectIntersamplePeaks));
    prefs.push_back(RegisterBoolParam(kEnableRms, "Enable RMS", true, &m_bEnableRms, fullReset));
    prefs.push_back(RegisterBoolParam(kEnablePeak, "Enable Peak", true, &m_bEnablePeak, fullReset));
    // Without loudness support the parameter still exists but writes to a sink. It then cannot
    // switch on m_bEnableLufs, whose code needs windows that are set up only when loudness is
    // available.
    prefs.push_back(RegisterBoolParam(kEnableLufs, "Enable LUFS", false,
                                      bLoudnessUnavailable ? &m_bLUFSSink : &m_bEnableLufs, fullReset));
    prefs.push_back(RegisterBoolParam(kEnableLeq, "Enable Leq", false, &m_bEnableLeq, fullReset));
    prefs.push_back(RegisterBoolParam(kEnableLufsGate, "Enable LUFS gate", true, &m_bEnableLufsGate, fullReset));
    RegisterBoolParam(kLoudnessOverflow, "Loudness Overflow", false, &m_bLoudnessOverflow);
    prefs.push_back(RegisterEnumParam(kPeakRmsScaleType, "Peak/RMS Scale Type", value_range<unsigned int>(0, 1), 1,
                                      kScaleNames, &m_ePeakRmsScaleType));
    prefs.push_back(RegisterEnumParam(kKSystemScaleType, "K-System Scale Type", value_range<unsigned int>(0, 2), 1,
                                      kKSystemNames, &m_eKSystemScaleType,
                                      [this](unsigned int u) { OnKSystem(u); }));
    prefs.push_back(RegisterEnumParam(kLufsScaleType, "LUFS Scale Type", value_range<unsigned int>(0, 4), 1,
                                      kLufsScaleNames, &m_eLufsScaleType));
    prefs.push_back(RegisterEnumParam(kMeterSource, "Meter Source", value_range<unsigned int>(0, 1), 0, kSourceNames,
                                      &m_eMeterSource, fullReset));
    prefs.push_back(RegisterEnumParam(kRmsTime, "RMS Time", value_range<unsigned int>(0, 6), 2, kRmsTimeNames,
                                      &m_eRmsTime, [this](unsigned int u) { OnRmsTime(u); }));
    prefs.push_back(RegisterEnumParam(kPeakHoldTime, "Peak Hold Time", value_range<unsigned int>(0, 5), 3,
                                      kHoldNames, &m_ePeakHoldTime, [this](unsigned int u) { OnPeakHoldTime(u); }));
    prefs.push_back(RegisterEnumParam(kReadoutType, "Readout Type", value_range<unsigned int>(0, 1), 0,
                                      kReadoutNames, &m_eReadoutType));
    prefs.push_back(RegisterEnumParam(kLeqWeightingFilter, "Leq Weighting Filter", value_range<unsigned int>(0, 1), 0,
                                      kLeqNames, &m_eLeqWeightingFilter));
    prefs.push_back(RegisterEnumParam(kLufsTargetType, "LUFS Target Type", value_range<unsigned int>(0, 1), 0,
                                      kTargetNames, &m_eLufsTargetType, [this](unsigned int) { OnTargetGain(); }));
    RegisterFloatParam(kIntegratedLoudnessValue, "Integrated Loudness Value", value_range<float>(-180.0f, 0.0f), 0.0f,
                       &m_fIntegratedLoudnessValue);
    prefs.push_back(RegisterFloatParam(kPeakTarget, "Peak Target", value_range<float>(-20.0f, 0.0f), 0.0f,
                                       &m_fPeakTarget));
    prefs.push_back(RegisterFloatParam(kLoudnessTarget, "Loudness Target", value_range<float>(-46.0f, 0.0f),
                                       fDefaultLoudnessTarget, &m_fLoudnessTarget,
                                       [this](float) { OnTargetGain(); }));
    if (bStoreInPreferences)
        for (ParamRegistration& registration : prefs) registration.StoreInPreferences();

    // At least one meter has to exist, because OnReset addresses m_Meters[0] without a check.
    m_Meters.resize(std::max(uMeterCount, 1u));

    const uint32_t C = m_uChannels;
    // The two K-weighting stages share these coefficients across all meters, while each meter gets
    // its own filter objects, since a filter's history belongs to one signal.
    BiquadCoefficients shelf, highPass;
    shelf.SetHighShelf(fSampleRate, 1500.0, 2.0, 1.0);
    highPass.SetHighPass(fSampleRate, 38.0, 0.5);
    const double* leqA = nullptr;
    const double* leqM = nullptr;
    // The first design for a rate is heavy, so it is made here and not while processing. Both
    // curves are fetched at once, which lets the weighting parameter switch between them without a
    // new design.
    if (!bLoudnessUnavailable) {
        leqA = GetLeqWeightingFilter(kLeqWeightingA, fSampleRate);
        leqM = GetLeqWeightingFilter(kLeqWeightingM, fSampleRate);
    }
    // Window lengths in samples for momentary and short-term loudness: 14400 and 96000 at 48 kHz.
    // They are also the divisors that turn the window sums into means.
    m_nShortWindow = RoundCount(0.3f * fSampleRate);
    m_nLongWindow = RoundCount(2.0f * fSampleRate);
    // The Hann smoothers receive one value per sub-block, so their half lengths are counted in
    // blocks: 0.07 s at 48 kHz is 26.25 blocks, rounded to 26.
    const int32_t nShortHalf = static_cast<int32_t>(RoundCount(0.07f * fSampleRate / 128.0f));
    const int32_t nLongHalf = static_cast<int32_t>(RoundCount(0.7f * fSampleRate / 128.0f));

    for (MeterState& m : m_Meters) {
        // One flag per reader, lowered at first: FillReadings refuses a reader until a reset or a
        // processed block raises its flag.
        m.m_ReaderFresh.assign(uReaderCount, false);
        m.m_PeakHoldCounter.assign(C, 0);
        m.m_Peak.assign(C, 0.0f);
        m.m_PeakHold.assign(C, 0.0f);
        m.m_MaxPeak.assign(C, 0.0f);
        m.m_RmsPower.assign(C, 0.0f);
        m.m_RmsHold.assign(C, 0.0f);
        m.m_RmsHoldCounter.assign(C, 0);
        m.m_OverHoldCounter.assign(C, 0);
        m.m_MomentaryPower.assign(C, 0.0f);
        m.m_ShortTermPower.assign(C, 0.0f);
        // Runs from one reset to the next without a window, so it is summed in long double to keep
        // small additions from being lost in a large total.
        m.m_ChannelEnergy.assign(C, 0.0L);
        m.m_Overs.assign(C, false);
        m.m_TruePeakOver.assign(C, false);
        m.m_OversCount.assign(C, 0);
        m.m_RmsAverages.Setup(C, 1.0f, 1.0f, 0.0f);
        // The oversampler and the filters carry signal history, so each meter owns a set and
        // switching the active meter does not mix their signals.
        m.m_pOversampler = std::make_shared<ResampleInt>();
        m.m_pOversampler->SetRatio(static_cast<int32_t>(kOversampling), 1, 216, 4.0f);
        m.m_pOversampler->Setup(static_cast<int32_t>(C), static_cast<int32_t>(fSampleRate),
                                static_cast<int32_t>(m_uMaxBlock));
        m.m_pKShelf = std::make_shared<IIRFilter>(2, shelf.GetData(), 1, C);
        m.m_pKHighPass = std::make_shared<IIRFilter>(2, highPass.GetData(), 1, C);
        // When loudness is unavailable the windows and histograms stay empty and the Leq filters
        // stay null, so code that touches them has to test m_bLoudnessUnavailable first.
        if (!bLoudnessUnavailable) {
            m.m_ShortSums.Setup(C, m_nShortWindow, 0.0, 0.999);
            m.m_LongSums.Setup(C, m_nLongWindow, 0.0, 0.999);
            m.m_ShortHanns.Setup(C, nShortHalf, 0.0);
            m.m_LongHanns.Setup(C, nLongHalf, 0.0);
            m.m_LeqShortSums.Setup(C, m_nShortWindow, 0.0, 0.999);
            m.m_LeqLongSums.Setup(C, m_nLongWindow, 0.0, 0.999);
            // One channel is enough here because the Leq sums are added over the channels before
            // smoothing. The K-weighted pair above smooths per channel, since its channel weights
            // are applied afterwards.
            m.m_LeqShortHanns.Setup(1, nShortHalf, 0.0);
            m.m_LeqLongHanns.Setup(1, nLongHalf, 0.0);
            m.m_MomentaryHistogram.assign(kHistogramBins, 0);
            m.m_ShortTermHistogram.assign(kHistogramBins, 0);
            m.m_pLeqA = std::make_shared<IIRFilter>(kLeqFilterOrder, leqA, 1, C);
            m.m_pLeqM = std::make_shared<IIRFilter>(kLeqFilterOrder, leqM, 1, C);
        }
    }

    // The signals of one call live in the host's scratch, shared with the
    // other elements, and only while the editor runs the meters.
    m_MidSidePtrs.assign(C, nullptr);
    // The pointer tables get their size here so that OnProcess merely fills in addresses and does
    // not allocate them.
    m_WeightedPtrs.assign(C, nullptr);
    m_LeqWeightedPtrs.assign(C, nullptr);
    m_MagnitudePtrs.assign(C, nullptr);
    m_SourcePtrs.assign(C, nullptr);
    // Reserves the largest block OnProcess can ask for. Two channels of 1024 frames need 2 * 1024
    // * 12 * 4 = 98304 bytes; the product is formed in 64 bits and capped so that it cannot wrap.
    GetHost()->Reserve(uint32_t(std::min<uint64_t>(uint64_t(C) * m_uMaxBlock * kScratchFloatsPerFrame * sizeof(float),
                                                   UINT32_MAX)));

    m_pBinPowers = BinPowers().data();
    // The true-peak warning stays lit for 0.2 s, which is 75 blocks at 48 kHz.
    m_nOverHoldBlocks = RoundCount(fSampleRate * 0.2f / 128.0f);

    // Stays last, because the callbacks registered above reach into the meters' filters and
    // averages, which have to exist before a parameter value arrives.
    FinishParamRegistration();
}

Level::~Level()
{
    // The delegates were built with a pointer to this object, so they go first, while its other
    // members are still alive.
    m_pSurroundDelegate.reset();
    m_pLoudnessDelegate.reset();
}

// An index out of range is ignored and the previous meter stays active.
void Level::SetActiveMeter(unsigned uIndex)
{
    if (uIndex < m_Meters.size()) m_nActiveMeter = uIndex;
}

bool Level::ShouldProcess() { return m_bEnable && GetHost()->IsEditorOpen(); }

// Clears the running values of all meters at once, and leaves the maxima and over counts to the
// full reset that OnProcess makes when it next runs meter 0. The request has to be raised after
// ResetMeters, which lowers it.
void Level::OnReset()
{
    ResetMeters(false);
    m_Meters[0].m_bResetRequest = true;
}

void Level::OnEnable(bool bEnable)
{
    if (!bEnable) OnReset();
}

void Level::OnKSystem(unsigned int uType)
{
    static const float kReference[] = {20.0f, 14.0f, 12.0f};
    // The reference level as a linear gain: 20 dB gives 10, 14 dB about 5.01. The index is clamped
    // so that a value outside the table picks its last entry.
    m_fKGain = std::exp(kReference[std::min(uType, 2u)] * 0.115129255f);
    m_fKGainRms = m_fKGain * 1.4142135f;
    ResetMeters(true);
}

// Derives all ballistics from one time constant, half the listed time. The 300 ms setting gives
// 0.15 s, or 7200 samples at 48 kHz, so k is about 0.000139.
void Level::OnRmsTime(unsigned int uTime)
{
    static const float kTimes[] = {10.0f, 50.0f, 300.0f, 1475.0f, 2650.0f, 3825.0f, 5000.0f};
    const float fTau = kTimes[std::min(uTime, 6u)] * 0.5f * 0.001f;
    const float fRate = GetSampleRate();
    const float k = fTau > 0.0f ? 1.0f - std::exp(-1.0f / (fTau * fRate)) : 1.0f;
    m_fRmsCoeff = k;
    // The fall of a power over one whole sub-block, used for the RMS and momentary holds. With the
    // 300 ms setting at 48 kHz it is about 0.982.
    m_fPowerDecayBlock = static_cast<float>(std::pow(1.0 - static_cast<double>(k), 128.0));
    // In place: the callback runs on the processing thread.
    for (MeterState& m : m_Meters)
        for (uint32_t c = 0; c < m.m_RmsAverages.GetCount(); ++c) m.m_RmsAverages[c] = RunningExp<float>(0.0f, k, fTau);
    // Peaks are amplitudes, not powers, so their decay is the square root. A released peak then
    // falls by as many decibels per second as the RMS does.
    m_fAmpDecaySample = std::sqrt(1.0f - k);
    m_fAmpDecayBlock = std::pow(m_fAmpDecaySample, 128.0f);
}

// The last entry, 0, is the infinite hold: it yields a block count of zero, which the hold code
// tests for. A hold of 250 ms at 48 kHz is 12000 samples, or 94 blocks after rounding.
void Level::OnPeakHoldTime(unsigned int uTime)
{
    static const float kTimes[] = {5.0f, 250.0f, 500.0f, 1000.0f, 5000.0f, 0.0f};
    m_nPeakHoldSamples = RoundCount(GetSampleRate() * kTimes[std::min(uTime, 5u)] * 0.001f);
    m_nPeakHoldBlocks = RoundCount(static_cast<float>(m_nPeakHoldSamples) / 128.0f);
}

void Level::OnTargetGain()
{
    // Type 1 shifts the readings so that the target lands at 0 dB: a target of -23 gives a gain of
    // about 14.1. Type 0 leaves the gain at one.
    if (m_eLufsTargetType == 1)
        m_fTargetGain = m_fLoudnessTarget > 400.0f ? 0.0f : std::exp(-m_fLoudnessTarget * 0.115129255f);
    else
        m_fTargetGain = 1.0f;
}

// Resets every meter, not just the active one. The partial form keeps the maxima, the over flags
// and the over counts, which bFull clears too.
void Level::ResetMeters(bool bFull)
{
    // Tells the receivers of the next posted results that a reset came before them; OnProcess
    // lowers it after posting.
    m_bResetFlag = true;
    for (MeterState& m : m_Meters) {
        m.m_pOversampler->Reset();
        for (uint32_t c = 0; c < m_uChannels; ++c) {
            m.m_RmsPower[c] = m.m_Peak[c] = m.m_PeakHold[c] = m.m_RmsHold[c] = 0.0f;
            m.m_PeakHoldCounter[c] = m.m_RmsHoldCounter[c] = m.m_OverHoldCounter[c] = 0;
            m.m_MomentaryPower[c] = m.m_ShortTermPower[c] = 0.0f;
            m.m_ChannelEnergy[c] = 0.0L;
            if (bFull) {
                m.m_MaxPeak[c] = 0.0f;
                m.m_Overs[c] = false;
                m.m_OversCount[c] = 0;
            }
        }
        // The value -400 stands for no loudness range; UpdateGating and the ungated path use the
        // same mark.
        m.m_fLraLow = m.m_fLraHigh = -400.0f;
        m.m_fIntegrated = m.m_fShortTerm = m.m_fMomentary = m.m_fMomentaryHold = 0.0f;
        m.m_nMomentaryHoldCounter = 0;
        if (bFull) m.m_fMaxIntegrated = m.m_fMaxShortTerm = m.m_fMaxMomentary = 0.0f;
        // The Leq filters are null and the windows have no channels when loudness is unavailable,
        // so this part has to be skipped then.
        if (!m_bLoudnessUnavailable) {
            for (uint32_t c = 0; c < m_uChannels; ++c) {
                m.m_ShortSums[c].Reset();
                m.m_LongSums[c].Reset();
                m.m_LeqShortSums[c].Reset();
                m.m_LeqLongSums[c].Reset();
                m.m_ShortHanns[c].SetLength(m.m_ShortHanns[c].GetHalfLength(), 0.0);
                m.m_LongHanns[c].SetLength(m.m_LongHanns[c].GetHalfLength(), 0.0);
            }
            m.m_LeqShortHanns[0].SetLength(m.m_LeqShortHanns[0].GetHalfLength(), 0.0);
            m.m_LeqLongHanns[0].SetLength(m.m_LeqLongHanns[0].GetHalfLength(), 0.0);
            // A histogram is empty while it has counted nothing: the first
            // values of the parameters reset every meter many times over.
            if (m.m_nMomentaryCount != 0)
                std::fill(m.m_MomentaryHistogram.begin(), m.m_MomentaryHistogram.end(), 0);
            if (m.m_nShortTermCount != 0)
                std::fill(m.m_ShortTermHistogram.begin(), m.m_ShortTermHistogram.end(), 0);
            m.m_pLeqA->Reset();
            m.m_pLeqM->Reset();
        }
        for (uint32_t c = 0; c < m.m_RmsAverages.GetCount(); ++c) m.m_RmsAverages[c].Reset();
        m.m_pKShelf->Reset();
        m.m_pKHighPass->Reset();
        m.m_dShortTermGatedSum = m.m_dMomentaryGatedSum = 0;
        // The counts are cleared after the histograms, because the tests above use them to decide
        // whether there is anything to wipe.
        m.m_nMomentaryCount = m.m_nShortTermCount = 0;
        m.m_nSubBlocks = 0;
        m.m_nSamples = 0;
        m.m_dEnergy = 0;
        m.m_fLeqIntegrated = m.m_fLeqLong = m.m_fLeqShort = 0.0f;
        m.m_bResetRequest = false;
        // Lets every reader fetch the cleared values even if no audio follows the reset.
        std::fill(m.m_ReaderFresh.begin(), m.m_ReaderFresh.end(), true);
    }
}

// The channel-weighted sum of per-channel powers (or energies), with the
// loudness offset.
template <typename T>
T Level::ChannelWeighted(const std::vector<T>& p) const
{
    // Converted to T so that the same code serves float powers and long double energies.
    const T kSurround = static_cast<T>(1.41L);
    // Each layout names its channels by position, and any other configuration yields zero
    // loudness. Two stereo channels with power 0.5 each give 1.0 * 0.8529, which is about -0.69
    // LUFS.
    switch (GetChannelConfig()) {
    case 0: return p[0] * kMonoLoudnessOffset;
    case 1: return (p[0] + p[1]) * kLoudnessOffset;
    case 2: return (p[0] + p[1] + p[2]) * kLoudnessOffset;
    case 3: return (p[0] + p[1] + kSurround * (p[2] + p[3])) * kLoudnessOffset;
    case 4: return (p[0] + p[1] + p[2] + kSurround * (p[3] + p[4])) * kLoudnessOffset;
    // The fourth channel, p[3], is left out of the sum on purpose of the indices here, so p[4] and
    // p[5] are the pair that takes the surround weight.
    case 5: return (p[0] + p[1] + p[2] + kSurround * (p[4] + p[5])) * kLoudnessOffset;
    default: return 0;
    }
}

void Level::OnProcess(uint32_t uFrames, float** ppChannels)
{
    // Returns before touching any state, so the readings and the fresh flags stay as the last
    // processed block left them.
    if (!m_bEnable || !GetHost()->IsEditorOpen() || m_nActiveMeter >= m_Meters.size()) return;
    MeterState& m = m_Meters[m_nActiveMeter];
    // Carries out a deferred full reset before any new audio is measured. It covers all meters and
    // lowers their requests too.
    if (m.m_bResetRequest) ResetMeters(true);
    const uint32_t C = m_uChannels;
    // The scratch reserved by the constructor covers m_uMaxBlock frames, so no more than that is
    // measured in one call.
    uFrames = std::min(uFrames, m_uMaxBlock);
    // Loudness metering needs the oversampled signal even if intersample detection is off, because
    // its true-peak warning is judged on these magnitudes.
    const bool bOversampled = m_bDetectIntersamplePeaks || m_bEnableLufs;
    const uint32_t uFactor = bOversampled ? kOversampling : 1;
    const uint32_t uScratchBytes = C * uFrames * kScratchFloatsPerFrame * uint32_t(sizeof(float));
    float* const pScratch = static_cast<float*>(GetHost()->Allocate(uScratchBytes));
    {
        float* p = pScratch;
        // Magnitudes take nine floats per frame whether or not oversampling is on, followed by
        // three signals of one float each. That makes the twelve of kScratchFloatsPerFrame; a
        // further signal needs that constant raised or it would run past the block.
        for (uint32_t c = 0; c < C; ++c, p += size_t(kOversampling) * uFrames) m_MagnitudePtrs[c] = p;
        for (uint32_t c = 0; c < C; ++c, p += uFrames) m_MidSidePtrs[c] = p;
        for (uint32_t c = 0; c < C; ++c, p += uFrames) m_WeightedPtrs[c] = p;
        for (uint32_t c = 0; c < C; ++c, p += uFrames) m_LeqWeightedPtrs[c] = p;
    }

    // Source: mid/side only for the plain meters; loudness needs left/right.
    const float* const* ppSource = ppChannels;
    if (m_eMeterSource == 1 && C >= 2 && !m_bEnableLufs) {
        for (uint32_t i = 0; i < uFrames; ++i) {
            const float l = ppChannels[0][i], r = ppChannels[1][i];
            // The halves keep the level of equal channels: l = r = 1 gives mid 1 and side 0, while
            // l = 1 and r = 0.5 give 0.75 and 0.25.
            m_MidSidePtrs[0][i] = (l + r) * 0.5f;
            m_MidSidePtrs[1][i] = (l - r) * 0.5f;
        }
        // Mid/side has no meaning for further channels, so they read as silence and not as
        // leftover scratch data.
        for (uint32_t c = 2; c < C; ++c) std::fill(m_MidSidePtrs[c], m_MidSidePtrs[c] + uFrames, 0.0f);
        ppSource = m_MidSidePtrs.data();
    }
    if (bOversampled) {
        for (uint32_t c = 0; c < C; ++c) m_SourcePtrs[c] = const_cast<float*>(ppSource[c]);
        m.m_pOversampler->Process(m_SourcePtrs.data(), static_cast<int32_t>(uFrames), m_MagnitudePtrs.data());
    }
    if (m_bEnableLufs) {
        // The first stage writes to the scratch and the second works there in place, so the source
        // stays intact for the RMS and Leq measurements.
        m.m_pKShelf->Process(uFrames, ppSource, m_WeightedPtrs.data());
        m.m_pKHighPass->ProcessInPlace(uFrames, m_WeightedPtrs.data());
    }
    // Unlike the LUFS switch, the Leq switch is not diverted when loudness is unavailable, so the
    // test here keeps the null filters from being used.
    const bool bLeq = m_bEnableLeq && !m_bLoudnessUnavailable;
    if (bLeq) (m_eLeqWeightingFilter == 1 ? m.m_pLeqM : m.m_pLeqA)->Process(uFrames, ppSource, m_LeqWeightedPtrs.data());

    // The channel layouts in ChannelWeighted reach up to six channels. With more, nothing is
    // measured or posted, but the scratch is still released below.
    if (C <= 6) {
        for (uint32_t c = 0; c < C; ++c) {
            const float* pFrom = bOversampled ? m_MagnitudePtrs[c] : ppSource[c];
            // With oversampling, source and target are the same memory; each value is read and
            // rewritten at its own index, so this works in place.
            for (uint32_t i = 0; i < uFactor * uFrames; ++i) m_MagnitudePtrs[c][i] = std::fabs(pFrom[i]);
        }
        // The small addition puts the limit just above the target: at 0 dB a sample of exactly 1.0
        // is not counted as an over.
        const float fThreshold = m_fPeakTarget < -400.0f
                                     ? 1e-6f
                                     : static_cast<float>(double(std::exp(m_fPeakTarget * 0.115129255f)) + 1e-6);
        // The last step takes what remains, so 300 frames are processed as 128, 128 and 44.
        for (uint32_t uOffset = 0; uOffset < uFrames; uOffset += kSubBlock)
            ProcessSubBlock(m, uOffset, std::min(kSubBlock, uFrames - uOffset), ppSource, bOversampled, fThreshold);
        std::fill(m.m_ReaderFresh.begin(), m.m_ReaderFresh.end(), true);
        PostResults(m, uFrames);
    }
    // The delegates receive copied values, so the scratch can go back as soon as the results are
    // posted. The size has to match the one allocated.
    GetHost()->Release(pScratch, uScratchBytes);
    m_bResetFlag = false;
}

// Measures L frames starting at frame o. The channel loop gathers the per-channel values and sums,
// and the part after it combines the channels, so the order of the two cannot change.
void Level::ProcessSubBlock(MeterState& m, uint32_t o, uint32_t L, const float* const* ppSource, bool bOversampled,
                            float fThreshold)
{
    const uint32_t C = m_uChannels;
    const bool bLufs = m_bEnableLufs;
    const bool bLeq = m_bEnableLeq && !m_bLoudnessUnavailable;
    // These two serve as accumulators over the channels within this call and end up holding the
    // smoothed values, so they have to start from zero each time.
    m.m_fLeqShort = 0.0f;
    m.m_fLeqLong = 0.0f;
    for (uint32_t c = 0; c < C; ++c) {
        float r = 0.0f;
        if (m_bEnableRms) {
            RunningExp<float>& average = m.m_RmsAverages[c];
            for (uint32_t i = 0; i < L; ++i) {
                const float x = ppSource[c][o + i];
                // The average runs over every sample, but only its value after the last one is
                // kept as the RMS of the block.
                r = average.Process(x * x);
            }
        }
        float P = 0.0f;
        uint32_t N = 0;
        if (bOversampled) {
            const float* pMag = m_MagnitudePtrs[c] + size_t(kOversampling) * o;
            for (uint32_t i = 0; i < L; ++i) {
                const float* pFrame = pMag + size_t(kOversampling) * i;
                // The largest of the nine magnitudes stands for the frame, so a frame adds at most
                // one to the over count however many of its points pass the threshold.
                const float fFrame = *std::max_element(pFrame, pFrame + kOversampling);
                P = std::max(P, fFrame);
                if (fFrame >= fThreshold) ++N;
            }
        } else {
            const float* pMag = m_MagnitudePtrs[c] + o;
            for (uint32_t i = 0; i < L; ++i) {
                P = std::max(P, pMag[i]);
                if (pMag[i] >= fThreshold) ++N;
            }
        }
        const float* pWeighted = m_WeightedPtrs[c] + o;
        if (bLufs) {
            double dMomentary = 0.0, dShort = 0.0, dEnergy = 0.0;
            for (uint32_t i = 0; i < L; ++i) {
                const double q = double(pWeighted[i]) * double(pWeighted[i]);
                dMomentary = m.m_ShortSums[c].Process(q);
                dShort = m.m_LongSums[c].Process(q);
                dEnergy += q;
            }
            if (L > 0) {
                // Holds the raw window sum for now. Further down it becomes the smoothed mean, and
                // entry 0 finally the sum of all channels, so every block has to write it afresh
                // before use.
                m.m_MomentaryPower[c] = static_cast<float>(dMomentary);
                m.m_ShortTermPower[c] = static_cast<float>(dShort);
            }
            m.m_ChannelEnergy[c] += dEnergy;
        }
        if (N > 0) {
            // Stays set until a full reset or ApplyResetClip; later quiet blocks do not clear it.
            m.m_Overs[c] = true;
            m.m_OversCount[c] += N;
        }
        if (m_bEnablePeak) {
            float& fPeak = m.m_Peak[c];
            // The level decays once per block before the new peak is compared with it. The floor
            // ends the decay at zero, so it does not creep on into denormal values.
            fPeak = fPeak > 1e-12f ? fPeak * m_fAmpDecayBlock : 0.0f;
            fPeak = std::max(fPeak, P);
            // The limit is about -0.87 dB. A counter of zero means idle and each new over sets it
            // back to one, so with a limit of 75 the warning goes out 75 blocks after the last
            // over.
            if (bLufs && P > 0.9048374f) {
                m.m_TruePeakOver[c] = true;
                m.m_OverHoldCounter[c] = 1;
            } else if (m.m_OverHoldCounter[c] != 0) {
                if (++m.m_OverHoldCounter[c] > m_nOverHoldBlocks) {
                    m.m_OverHoldCounter[c] = 0;
                    m.m_TruePeakOver[c] = false;
                }
            }
            // A higher peak restarts the hold. When the counter passes the limit it drops to zero
            // and the held value begins to decay; with a limit of zero it is never released.
            if (fPeak > m.m_PeakHold[c]) {
                m.m_PeakHold[c] = fPeak;
                m.m_PeakHoldCounter[c] = 1;
            } else if (m.m_PeakHoldCounter[c] != 0) {
                if (++m.m_PeakHoldCounter[c] > m_nPeakHoldBlocks && m_nPeakHoldBlocks != 0)
                    m.m_PeakHoldCounter[c] = 0;
            }
            if (m.m_PeakHoldCounter[c] == 0)
                m.m_PeakHold[c] = m.m_PeakHold[c] > 1e-12f ? m.m_PeakHold[c] * m_fAmpDecayBlock : 0.0f;
            m.m_MaxPeak[c] = std::max(m.m_MaxPeak[c], fPeak);
        }
        if (m_bEnableRms) {
            m.m_RmsPower[c] = r;
            // This counter starts from zero and keeps counting past the limit, so the hold falls
            // in every block after that until a higher RMS takes over. It does not fall below the
            // current RMS.
            if (r > m.m_RmsHold[c]) {
                m.m_RmsHold[c] = r;
                m.m_RmsHoldCounter[c] = 0;
            } else if (++m.m_RmsHoldCounter[c] > m_nPeakHoldBlocks && m_nPeakHoldBlocks != 0) {
                m.m_RmsHold[c] = m.m_RmsHold[c] > 1e-12f ? std::max(m.m_RmsHold[c] * m_fPowerDecayBlock, r) : 0.0f;
            }
        }
        if (bLufs) {
            // Dividing by the window length turns the sum into a mean power before the Hann
            // smoother evens out the steps between blocks.
            const double dM = m.m_ShortHanns[c].Process(double(m.m_MomentaryPower[c]) / m_nShortWindow);
            // Maps tiny and negative results to zero, so that the square roots in FillReadings do
            // not meet a negative remainder of the sliding sums.
            m.m_MomentaryPower[c] = dM < 1e-30 ? 0.0f : static_cast<float>(dM);
            const double dS = m.m_LongHanns[c].Process(double(m.m_ShortTermPower[c]) / m_nLongWindow);
            m.m_ShortTermPower[c] = dS < 1e-30 ? 0.0f : static_cast<float>(dS);
        }
        if (bLeq) {
            const float* pLeq = m_LeqWeightedPtrs[c] + o;
            for (uint32_t i = 0; i < L; ++i) {
                const double q = double(pLeq[i]) * double(pLeq[i]);
                // Leq adds the energy of all channels with equal weight, unlike the K-weighted
                // loudness, which goes through ChannelWeighted.
                m.m_dEnergy += q;
                m.m_LeqShortSums[c].Process(q);
                m.m_LeqLongSums[c].Process(q);
            }
            m.m_fLeqShort += static_cast<float>(m.m_LeqShortSums[c].GetSum());
            m.m_fLeqLong += static_cast<float>(m.m_LeqLongSums[c].GetSum());
        }
    }
    // Sets the pace of the gating, which recomputes its results on every sixteenth block.
    m.m_nSubBlocks += 1;
    m.m_nSamples += L;

    if (bLufs) {
        // Entry 0 takes the channel-weighted sum; the smoothers keep their own state.
        m.m_fMomentary = ChannelWeighted(m.m_MomentaryPower);
        m.m_fShortTerm = ChannelWeighted(m.m_ShortTermPower);
        m.m_MomentaryPower[0] = m.m_fMomentary;
        m.m_ShortTermPower[0] = m.m_fShortTerm;
        m.m_fMaxMomentary = std::max(m.m_fMaxMomentary, m.m_fMomentary);
        m.m_fMaxShortTerm = std::max(m.m_fMaxShortTerm, m.m_fShortTerm);
        // Follows the same rule as the RMS hold: after the hold time the value decays, but not
        // below the current momentary power.
        if (m.m_fMomentary > m.m_fMomentaryHold) {
            m.m_fMomentaryHold = m.m_fMomentary;
            m.m_nMomentaryHoldCounter = 0;
        } else if (++m.m_nMomentaryHoldCounter > m_nPeakHoldBlocks && m_nPeakHoldBlocks != 0) {
            m.m_fMomentaryHold = m.m_fMomentaryHold > 1e-12f
                                     ? std::max(m.m_fMomentaryHold * m_fPowerDecayBlock, m.m_fMomentary)
                                     : 0.0f;
        }
        if (m_bEnableLufsGate && !m_bLoudnessUnavailable) {
            UpdateGating(m);
        } else {
            // Ungated: the mean energy with the same channel weights and offset.
            const long double dWeighted = ChannelWeighted(m.m_ChannelEnergy);
            m.m_fIntegrated = m.m_nSamples ? static_cast<float>(dWeighted / m.m_nSamples) : 0.0f;
            m.m_fMaxIntegrated = std::max(m.m_fMaxIntegrated, m.m_fIntegrated);
            m.m_fLraLow = m.m_fLraHigh = -400.0f;
        }
    }
    if (bLeq) {
        // The channel sum is smoothed once per block, which is why a single smoother serves all
        // channels.
        const double dShort = m.m_LeqShortHanns[0].Process(double(m.m_fLeqShort) / m_nShortWindow);
        m.m_fLeqShort = dShort < 1e-30 ? 0.0f : static_cast<float>(dShort);
        const double dLong = m.m_LeqLongHanns[0].Process(double(m.m_fLeqLong) / m_nLongWindow);
        m.m_fLeqLong = dLong < 1e-30 ? 0.0f : static_cast<float>(dLong);
        // The plain mean over all frames since the last reset; no gate applies to Leq.
        m.m_fLeqIntegrated = m.m_nSamples ? static_cast<float>(m.m_dEnergy / m.m_nSamples) : 0.0f;
    }
}

// Adds the current loudness values to the histograms in every block, and derives integrated
// loudness and range from them more rarely. The cost stays constant however long the measurement
// runs, since no past values are stored one by one.
void Level::UpdateGating(MeterState& m)
{
    const float fMomentary = PowerToLoudness(m.m_fMomentary);
    const float fShort = PowerToLoudness(m.m_fShortTerm);
    auto count = [this](float fLoudness, std::vector<uint64_t>& histogram, long double& dSum, uint64_t& nCount) {
        // The absolute gate. Written as a negated comparison, it also turns away NaN, which would
        // otherwise be converted to a bin index.
        if (!(fLoudness > kGateFloor)) return;
        // A loudness of -23 LUFS gives 47 * 20 = bin 940. Values beyond the table are collected in
        // the last bin.
        const int32_t nBin = std::min(RoundHalfAway((fLoudness - kGateFloor) * kBinsPerLU), 2047);
        ++histogram[nBin];
        // Adds the bin's power and not the measured one, so that the running sum agrees with what
        // the histogram would give.
        dSum += m_pBinPowers[nBin];
        ++nCount;
    };
    count(fMomentary, m.m_MomentaryHistogram, m.m_dMomentaryGatedSum, m.m_nMomentaryCount);
    count(fShort, m.m_ShortTermHistogram, m.m_dShortTermGatedSum, m.m_nShortTermCount);
    // Between updates the integrated loudness and range keep their last values. Sixteen full
    // blocks are 2048 frames, about 43 ms at 48 kHz.
    if (m.m_nSubBlocks % 16 != 0) return;

    // Finds the first bin that passes the relative gate. A mean of -20 LUFS with an offset of -10
    // gives -30, which is bin 800; a gate below -70 LUFS ends at bin 0. The callers make sure
    // nCount is not zero.
    auto gateBin = [this](long double dSum, uint64_t nCount, float fFloor, float fOffset) {
        const double dMean = static_cast<double>(dSum / nCount);
        const float fGate = dMean < 1e-20 ? fFloor : static_cast<float>(10.0 * std::log10(dMean)) + fOffset;
        return static_cast<uint32_t>(std::max(0, RoundHalfAway((fGate - kGateFloor) * kBinsPerLU)));
    };
    if (m.m_nMomentaryCount > 0) {
        const uint32_t i0 = std::min(gateBin(m.m_dMomentaryGatedSum, m.m_nMomentaryCount, -210.0f, -10.0f),
                                     kHistogramBins);
        uint64_t nTotal = 0;
        long double dEnergy = 0;
        // The second pass averages just the bins from the gate up, which gives the gated
        // integrated loudness.
        for (uint32_t i = i0; i < kHistogramBins; ++i) {
            nTotal += m.m_MomentaryHistogram[i];
            dEnergy += static_cast<float>(m.m_MomentaryHistogram[i]) * m_pBinPowers[i];
        }
        m.m_fIntegrated = nTotal ? static_cast<float>(dEnergy / nTotal) : 0.0f;
        m.m_fMaxIntegrated = std::max(m.m_fMaxIntegrated, m.m_fIntegrated);
    }
    if (m.m_nShortTermCount > 0) {
        // The range uses the short-term histogram and a gate 20 LU below its mean, where the
        // integrated value uses 10.
        const uint32_t i0 = std::min(gateBin(m.m_dShortTermGatedSum, m.m_nShortTermCount, -220.0f, -20.0f),
                                     kHistogramBins);
        const uint32_t B = kHistogramBins - i0;
        uint64_t nTotal = 0;
        for (uint32_t i = i0; i < kHistogramBins; ++i) nTotal += m.m_ShortTermHistogram[i];
        if (B == 0 || nTotal == 0) {
            m.m_fLraLow = m.m_fLraHigh = -400.0f;
            return;
        }
        // Finds a percentile as a fractional bin. With 4 and 6 entries in two bins, 10 % means a
        // target of 1, reached in bin 0 at 0.25, and 95 % means 9.5, reached at 1 + 5.5 / 6 =
        // 1.92. The divisor h is not zero, since the total can pass the target only in a bin with
        // entries.
        auto position = [&](double p) {
            const double dTarget = p * static_cast<double>(nTotal);
            uint64_t nAccumulated = 0;
            for (uint32_t k = 0; k < B; ++k) {
                const uint64_t h = m.m_ShortTermHistogram[i0 + k];
                nAccumulated += h;
                if (static_cast<double>(nAccumulated) > dTarget)
                    return k + (dTarget - static_cast<double>(nAccumulated) + static_cast<double>(h)) /
                                   static_cast<double>(h);
            }
            return static_cast<double>(B - 1);
        };
        // Turns the bin position back into LUFS: with i0 = 800 and a position of 0.25 the lower
        // end is 800.25 / 20 - 70 = -29.99.
        m.m_fLraLow = static_cast<float>((i0 + position(0.1)) / kBinsPerLU + kGateFloor);
        m.m_fLraHigh = static_cast<float>((i0 + position(0.9500000000000001)) / kBinsPerLU + kGateFloor);
    }
}

void Level::PostResults(MeterState& m, uint32_t uFrames)
{
    const uint32_t C = m_uChannels;
    // If no result object is to be had, this update is dropped; the next call posts newer values.
    if (LevelResult* pLevel = m_pLoudnessDelegate->GetManager().Acquire()) {
        float fRms = 0.0f;
        // Averages powers over the channels, not amplitudes: powers of 1 and 0 give 0.5.
        for (uint32_t c = 0; c < C; ++c) fRms += m.m_RmsPower[c] * (1.0f / static_cast<float>(C));
        pLevel->m_Values[0] = m.m_fMomentary;
        pLevel->m_Values[1] = m.m_fShortTerm;
        pLevel->m_Values[2] = m.m_fIntegrated;
        pLevel->m_Values[3] = fRms;
        pLevel->m_nFrames = uFrames;
        pLevel->m_bReset = m_bResetFlag;
        m_pLoudnessDelegate->GetManager().Post(pLevel);
    }
    if (SurroundResult* pSurround = m_pSurroundDelegate->GetManager().Acquire()) {
        // Slots beyond the meter's channels have to read zero, as the object may hold values from
        // earlier use.
        std::fill(pSurround->m_Values.begin(), pSurround->m_Values.end(), 0.0f);
        for (uint32_t c = 0; c < C && c < pSurround->m_Values.size(); ++c)
            pSurround->m_Values[c] = std::sqrt(m.m_RmsPower[c]);
        pSurround->m_nFrames = uFrames;
        pSurround->m_bReset = m_bResetFlag;
        m_pSurroundDelegate->GetManager().Post(pSurround);
    }
}

// One editor reset, carried to the processing side.
class LevelResetCommand : public DSPCommand {
public:
    LevelResetCommand(Level* pLevel, unsigned uMeter, unsigned uChannel, bool bPeakHold, bool bFull)
        : m_pLevel(pLevel), m_uMeter(uMeter), m_uChannel(uChannel), m_bPeakHold(bPeakHold), m_bFull(bFull)
    {
    }
    bool ExecuteProcess() override
    {
        if (m_bPeakHold)
            m_pLevel->ApplyResetPeakHold(m_uMeter, m_uChannel, m_bFull);
        else
            m_pLevel->ApplyResetClip(m_uMeter, m_uChannel);
        // There is no UI step in this command, unlike LevelMeterCommand, which returns true here
        // and has one.
        return false;
    }

private:
    // A plain pointer that does not own the meter, so the element has to outlive a command still
    // waiting.
    Level* m_pLevel;
    unsigned m_uMeter, m_uChannel;
    bool m_bPeakHold, m_bFull;
};

// Changes nothing itself: the meter state is altered when the command runs on the processing side,
// and the indices are checked there.
void Level::ResetClip(unsigned uMeter, unsigned uChannel)
{
    PostCommand(new LevelResetCommand(this, uMeter, uChannel, false, false));
}

void Level::ResetPeakHold(unsigned uMeter, unsigned uChannel, bool bFullReset)
{
    PostCommand(new LevelResetCommand(this, uMeter, uChannel, true, bFullReset));
}

void Level::ApplyResetClip(unsigned uMeter, unsigned uChannel)
{
    if (uMeter >= m_Meters.size() || uChannel >= m_uChannels) return;
    MeterState& m = m_Meters[uMeter];
    m.m_Overs[uChannel] = false;
    m.m_TruePeakOver[uChannel] = false;
    m.m_OversCount[uChannel] = 0;
    // Lets each reader see the cleared flags even if no further block is processed.
    std::fill(m.m_ReaderFresh.begin(), m.m_ReaderFresh.end(), true);
}

void Level::ApplyResetPeakHold(unsigned uMeter, unsigned uChannel, bool bFullReset)
{
    if (uMeter >= m_Meters.size() || uChannel >= m_uChannels) return;
    MeterState& m = m_Meters[uMeter];
    m.m_PeakHold[uChannel] = m.m_MaxPeak[uChannel] = m.m_RmsHold[uChannel] = 0.0f;
    // The loudness maxima belong to the whole meter, so resetting one channel's hold clears them
    // for all its channels.
    m.m_fMaxIntegrated = m.m_fMaxShortTerm = m.m_fMaxMomentary = 0.0f;
    // Leaves the full reset to the next OnProcess that has this meter active, and that reset then
    // covers every meter.
    if (bFullReset) m.m_bResetRequest = true;
    std::fill(m.m_ReaderFresh.begin(), m.m_ReaderFresh.end(), true);
}

// Copies the meter's state for one reader, once per update. It returns false and leaves the
// readings untouched for a bad index, a vector of the wrong size or a reader that already has the
// current values.
bool Level::FillReadings(unsigned uMeter, std::vector<LevelReading>& readings, unsigned uReader)
{
    if (uMeter >= m_Meters.size() || readings.size() != m_uChannels) return false;
    MeterState& m = m_Meters[uMeter];
    if (uReader >= m.m_ReaderFresh.size() || !m.m_ReaderFresh[uReader]) return false;
    for (uint32_t c = 0; c < m_uChannels; ++c) {
        LevelReading& r = readings[c];
        r.m_fTargetGain = m_fTargetGain;
        // With peak metering off the peak fields are not written, so they keep what the caller's
        // vector held; the RMS fields behave the same way.
        if (m_bEnablePeak) {
            r.m_fPeak = m.m_Peak[c];
            r.m_fPeakHold = m.m_PeakHold[c];
            r.m_fMaxPeak = m.m_MaxPeak[c];
            r.m_fPeakK = r.m_fPeak * m_fKGain;
            r.m_fPeakHoldK = r.m_fPeakHold * m_fKGain;
            r.m_fMaxPeakK = r.m_fMaxPeak * m_fKGain;
        }
        if (m_bEnableRms) {
            // The factor is the square root of two, so a sine of amplitude 1, with a mean power of
            // 0.5, reads 1.0 like its peak.
            const float fRms = std::sqrt(m.m_RmsPower[c]) * 1.4142135f;
            r.m_fRms = std::isfinite(fRms) ? fRms : 0.0f;
            r.m_fRmsHold = std::sqrt(m.m_RmsHold[c]) * 1.4142135f;
            r.m_fRmsK = r.m_fRms * m_fKGainRms;
            // The same gain as the RMS itself, so the hold marks the level the bar held.
            r.m_fRmsHoldK = r.m_fRmsHold * m_fKGainRms;
        }
        r.m_fLraLow = m.m_fLraLow;
        r.m_fLraHigh = m.m_fLraHigh;
        // The loudness powers leave as amplitudes, so the reader converts them with 20 * log10,
        // like the peaks.
        r.m_fMomentary = std::sqrt(m.m_fMomentary);
        r.m_fShortTerm = std::sqrt(m.m_fShortTerm);
        r.m_fIntegrated = std::sqrt(m.m_fIntegrated);
        r.m_fMomentaryHold = std::sqrt(m.m_fMomentaryHold);
        r.m_fMaxMomentary = std::sqrt(m.m_fMaxMomentary);
        r.m_fMaxShortTerm = std::sqrt(m.m_fMaxShortTerm);
        r.m_fMaxIntegrated = std::sqrt(m.m_fMaxIntegrated);
        // The 2 inside the root gives the Leq values the same sine calibration as the RMS.
        r.m_fLeqShort = std::sqrt(2.0f * m.m_fLeqShort);
        r.m_fLeqLong = std::sqrt(2.0f * m.m_fLeqLong);
        r.m_fLeqIntegrated = std::sqrt(2.0f * m.m_fLeqIntegrated);
        r.m_bOver = m.m_Overs[c];
        r.m_bTruePeakOver = m.m_TruePeakOver[c];
        r.m_nOvers = m.m_OversCount[c];
    }
    // Lowered for this reader alone, so other readers still get the same update.
    m.m_ReaderFresh[uReader] = false;
    return true;
}

// The readings get one entry per channel up front, because FillReadings insists on exactly that
// size and does not resize the vector.
LevelMeterCommand::LevelMeterCommand(Level* pElement, unsigned uMeter, unsigned uReader)
    : Object("LevelMeterCommand"), m_pElement(pElement), m_nMeter(uMeter), m_nReader(uReader),
      m_Readings(pElement->GetChannelCount())
{
}

bool LevelMeterCommand::ExecuteProcess()
{
    m_bHasReadings = m_pElement->FillReadings(m_nMeter, m_Readings, m_nReader);
    return true;
}

bool LevelMeterCommand::ExecuteUI()
{
    // The signal is sent only when the processing step brought new values, so listeners are not
    // woken for unchanged readings.
    if (m_bHasReadings) m_sigReadings();
    return true;
}

} // namespace Level
} // namespace Meter
} // namespace DSP
