/*
 * Adds up the power spectrum of the input and proposes crossover cutoffs at its quietest points.
 * Each analysed hop goes through the filterbank into m_powerSums; the average is tilted and
 * smoothed, the minimum of each range is found, and the cutoffs move a step towards it and are
 * published in atomics. Each step starts from the crossover's present cutoffs, so the proposals
 * only travel further if the crossover itself is moved. A separate command copies the averaged
 * spectrum for the UI thread.
 */
#include "dsp/filters/CrossoverAdaptation.h"

#include "dsp/filters/HannSmooth.h"

#include <algorithm>
#include <cmath>

namespace DSP {
namespace CrossoverAdaptation {

namespace {

constexpr ElementThreadID kProcessingSide = 0;
constexpr ElementThreadID kUISide = 1;
constexpr float kMinimumAnalysis = 0.14f;
constexpr float kTiltCorner = 800.0f;
constexpr float kLearningTime = 6.0f;
constexpr float kSilence = 1e-8f;

// Search ranges and smoothing widths (Hz) by cutoff count (row) and cutoff.
const value_range<float> kRanges[3][3] = {
    {value_range<float>(250.0f, 5000.0f), value_range<float>(1.0f, 0.0f), value_range<float>(1.0f, 0.0f)},
    {value_range<float>(80.0f, 250.0f), value_range<float>(3000.0f, 6000.0f), value_range<float>(1.0f, 0.0f)},
    {value_range<float>(70.0f, 200.0f), value_range<float>(600.0f, 4000.0f), value_range<float>(5000.0f, 10000.0f)},
};
const float kSmoothing[3][3] = {{100.0f, 0.0f, 0.0f}, {20.0f, 100.0f, 0.0f}, {10.0f, 70.0f, 200.0f}};

int64_t Nearest(float v) { return int64_t(v >= 0.0f ? v + 0.5f : v - 0.5f); }

} // namespace

CrossoverAdaptation::CrossoverAdaptation(ElementHost* pHost, ChannelConfig config, float fSampleRate,
                                         const std::shared_ptr<ElementDispatcher>& pCrossover)
    : ElementDispatcher(pHost, "CrossoverAdaptation", config, 0, 0, fSampleRate), m_pCrossover(pCrossover)
{
    for (std::atomic<float>& f : m_published)
        f.store(0.0f, std::memory_order_relaxed);
    // The crossover's cutoffs by name, looked up once so that the processing
    // side reads them by index.
    const uint32_t uCount = m_pCrossover->GetParamCount();
    // A name that is not found leaves the default index 1, 2 or 3 in place.
    for (uint32_t j = 0; j < kMaxCutoffs; ++j) {
        const String sName = String("Cutoff %1").Arg(j + 1);
        for (uint32_t i = 0; i < uCount; ++i)
            if (m_pCrossover->GetParamName(i) == sName)
                m_cutoffIndexes[j] = i;
    }
    SetUp();

    const unsigned int uBands = m_pCrossover->GetEnumParamValue(kUISide, "Number of Bands");
    const unsigned int uDefault = std::min(uBands > 0 ? uBands - 1 : 0u, unsigned(kMaxCutoffs));
    RegisterBoolParam(kEnable, "Enable", false, &m_bEnabled, [this](bool b) { OnEnableChanged(b); })
        .ExcludeFromState();
    RegisterEnumParam(kNumCutoffs, "Num Cutoffs", value_range<unsigned int>(0, kMaxCutoffs), uDefault, nullptr,
                      &m_uCutoffCount, [this](unsigned int u) { OnNumCutoffsChanged(u); })
        .ExcludeFromState();
    FinishParamRegistration();
}

CrossoverAdaptation::~CrossoverAdaptation() = default;

// Independent of the Enable parameter, which OnProcess tests through m_bEnabled.
bool CrossoverAdaptation::IsEnabled(ElementThreadID) const { return false; }

void CrossoverAdaptation::OnFormatChanged() { SetUp(); }

void CrossoverAdaptation::SetUp()
{
    const float fRate = GetSampleRate();
    uint32_t N = 8;
    // At 48000 Hz, 0.14 s are 6720 samples, so N doubles from 8 to 8192, giving 4097 bins and a
    // hop of 4096.
    while (kMinimumAnalysis * fRate > float(N) && N < (1u << 24))
        N *= 2;
    m_uFFTSize = N;
    m_uBins = N / 2 + 1;
    m_uHop = N / 2;
    const int32_t iChannels = int32_t(GetChannelCount());
    m_filterbank.Setup(iChannels, int32_t(fRate), int32_t(m_uHop));
    m_filterbank.Configure(int32_t(N), int32_t(m_uHop), -1, -1.0f);
    m_uFrames = 0;
    m_bDone.store(false, std::memory_order_relaxed);
    // The sums so far carry over to the bins that remain.
    ZeroPageBuffer<double> powerSums(m_uBins, OwnPages());
    if (m_bHasData)
        std::copy(m_powerSums.begin(), m_powerSums.begin() + std::min(m_powerSums.size(), size_t(m_uBins)),
                  powerSums.begin());
    m_powerSums = std::move(powerSums);
    const size_t uFrame = 2 * size_t(m_uBins);
    // Holds a real and imaginary pair per bin for each channel, then the two arrays of the
    // average. The pointers set below lead into it and must be renewed whenever it is replaced.
    m_analysis = ZeroPageBuffer<float>(size_t(iChannels) * uFrame + 2 * size_t(m_uBins));
    m_spectrumFrames.resize(size_t(iChannels));
    for (size_t ch = 0; ch < m_spectrumFrames.size(); ++ch)
        m_spectrumFrames[ch] = m_analysis.data() + ch * uFrame;
    m_pWeightedAverage = m_analysis.data() + size_t(iChannels) * uFrame;
    m_pSmoothed = m_pWeightedAverage + m_uBins;
    m_tilt.assign(m_uBins, 1.0f);
    // At 48000 Hz the corner falls on bin 137: weights are 1 up to there and then grow in
    // proportion to frequency, to 2 at bin 274. Without this, a spectrum that falls with frequency
    // would tend to have its minimum at the top of a range. A corner at bin 0 leaves the tilt
    // flat, which avoids dividing by zero.
    const int64_t k0 = Nearest(float(N) * kTiltCorner / fRate);
    for (uint32_t k = 0; k < m_uBins; ++k)
        m_tilt[k] = int64_t(k) < k0 || k0 <= 0 ? 1.0f : float(k) / float(k0);
    ReserveBlockSize(m_uHop);
    ResetProcessingBuffers(m_uHop);
}

void CrossoverAdaptation::ReadCrossoverCutoffs()
{
    for (uint32_t j = 0; j < std::min(m_uCutoffCount, unsigned(kMaxCutoffs)); ++j)
        m_cutoffs[j] = m_pCrossover->GetFloatParam(kProcessingSide, m_cutoffIndexes[j]);
}

void CrossoverAdaptation::Publish()
{
    for (uint32_t j = 0; j < kMaxCutoffs; ++j)
        m_published[j].store(m_cutoffs[j], std::memory_order_relaxed);
}

// The sums are cleared only if something was written, which leaves untouched zero pages alone, so
// m_bHasData must be reset after that test. Publishing the crossover's cutoffs gives the editor a
// starting point before the first frame.
void CrossoverAdaptation::Restart()
{
    m_filterbank.Reset();
    if (m_bHasData)
        std::fill(m_powerSums.begin(), m_powerSums.end(), 0.0);
    ReadCrossoverCutoffs();
    Publish();
    m_uFrames = 0;
    m_bDone.store(false, std::memory_order_relaxed);
    m_bHasData = false;
}

// Switching off keeps the sums and the frame count, so the last spectrum can still be fetched.
void CrossoverAdaptation::OnEnableChanged(bool bEnable)
{
    m_bDone.store(false, std::memory_order_relaxed);
    if (bEnable)
        Restart();
}

void CrossoverAdaptation::OnNumCutoffsChanged(unsigned int) { Restart(); }

void CrossoverAdaptation::OnProcess(uint32_t n, float**)
{
    float** ppInputs = nullptr;
    float** ppOutputs = nullptr;
    GetCurrentBlockBuffers(ppInputs, ppOutputs);
    // A count of zero must return below, because the range tables are indexed with c - 1.
    const uint32_t c = std::min(m_uCutoffCount, unsigned(kMaxCutoffs));
    if (!m_bEnabled || c == 0 || !ppInputs || n < m_uHop)
        return;
    const float fRate = GetSampleRate();
    const uint32_t C = GetChannelCount();
    m_filterbank.Analyze(ppInputs, int32_t(m_uHop), m_spectrumFrames.data(), 0, 0);
    ++m_uFrames;
    // At 48000 Hz with a hop of 4096, the flag rises when the count reaches 71, since 71 * 4096 =
    // 290816 exceeds 288000.
    if (float(m_uFrames) * float(m_uHop) > kLearningTime * fRate)
        m_bDone.store(true, std::memory_order_relaxed);

    float fTotal = 0.0f;
    for (uint32_t ch = 0; ch < C; ++ch) {
        const float* pFrame = m_spectrumFrames[ch];
        for (uint32_t k = 0; k < m_uBins; ++k) {
            const float p = pFrame[2 * k] * pFrame[2 * k] + pFrame[2 * k + 1] * pFrame[2 * k + 1];
            m_powerSums[k] += double(p);
            fTotal += p;
        }
    }
    m_bHasData = true;
    // A silent frame does not count.
    if (fTotal < float(n) * float(C) * kSilence) {
        // Takes back the increment above, so the count cannot wrap. The frame's tiny power stays
        // in the sums, and the cutoffs stay where they are.
        --m_uFrames;
        return;
    }
    const double dScale = 1.0 / double(m_uFrames);
    for (uint32_t k = 0; k < m_uBins; ++k)
        m_pWeightedAverage[k] = float(m_powerSums[k] * dScale) * m_tilt[k];

    ReadCrossoverCutoffs();
    const float t = float(n) / fRate + 1.0f;
    const float N = float(m_uFFTSize);
    const int64_t iLast = int64_t(m_uBins) - 1;
    for (uint32_t j = 0; j < c; ++j) {
        const value_range<float>& range = kRanges[c - 1][j];
        // For a single cutoff at 48000 Hz and N = 8192, 250 to 5000 Hz become bins 43 to 853. Both
        // ends stop at the last bin when the sample rate is low.
        const int64_t J = std::min(iLast, Nearest(N * range.m_min / fRate));
        const int64_t K = std::min(iLast, Nearest(N * range.m_max / fRate));
        if (J < 0 || K < J)
            continue;
        const uint32_t m = uint32_t(K - J + 1);
        int64_t L = Nearest(N * kSmoothing[c - 1][j] / fRate);
        if (L <= 0)
            L = 1;
        HannSmooth(m_pWeightedAverage + J, m_pSmoothed + J, m, uint32_t(L));
        const float* pBegin = m_pSmoothed + J;
        const int64_t i = std::min_element(pBegin, pBegin + m) - pBegin;
        const float f = float(J + i) * fRate / N;
        const float fOld = m_cutoffs[j];
        // Moves to the valley f, but by no more than the factor t. From 1000 Hz with t = 1.085, f
        // = 2000 gives 1085, f = 950 gives 950 and f = 500 gives about 922.
        m_cutoffs[j] = fOld / t > f ? fOld / t : std::min(fOld * t, f);
    }
    std::sort(m_cutoffs.begin(), m_cutoffs.begin() + c);
    Publish();
}

void CrossoverAdaptation::GetLearnedCutoffs(std::vector<float>& vOut) const
{
    vOut.resize(kMaxCutoffs);
    for (uint32_t j = 0; j < kMaxCutoffs; ++j)
        vOut[j] = m_published[j].load(std::memory_order_relaxed);
}

// The reservation is made here so that ExecuteProcess can resize without allocating; a null
// element reserves nothing and ends the command at its first step.
CrossoverSpectrumCommand::CrossoverSpectrumCommand(CrossoverAdaptation* pElement)
    : Object(String("CrossoverSpectrumCommand")), m_pElement(pElement)
{
    m_magnitudes.reserve(pElement ? pElement->m_uBins : 0);
}

bool CrossoverSpectrumCommand::ExecuteProcess()
{
    if (!m_pElement)
        return false;
    const CrossoverAdaptation& e = *m_pElement;
    m_uFFTSize = e.m_uFFTSize;
    // A format change since the command was made may need more bins than it
    // reserved; it answers "no data" rather than allocate here.
    const bool bFits = e.m_uBins <= m_magnitudes.capacity();
    m_uBins = bFits ? e.m_uBins : 0;
    m_magnitudes.resize(m_uBins);
    m_bValid = bFits && e.m_bHasData;
    if (m_bValid) {
        const float N = float(e.m_uFFTSize);
        // Makes each bin the root of the mean power per frame, divided by N. Channel powers are
        // summed, not averaged. With no counted frames the factor is 0, which avoids a division by
        // zero.
        const float x = e.m_uFrames == 0 ? 0.0f : 1.0f / (float(e.m_uFrames) * N * N);
        for (uint32_t k = 0; k < m_uBins; ++k)
            m_magnitudes[k] = float(std::sqrt(e.m_powerSums[k] * double(x)));
    }
    return true;
}

// Listeners get a reference to the member that the next processing step rewrites, so anyone who
// needs the data longer has to copy it.
bool CrossoverSpectrumCommand::ExecuteUI()
{
    if (m_sigSpectrum.empty())
        return false;
    m_sigSpectrum(m_uFFTSize, m_magnitudes, m_uBins, m_uZero, m_bValid);
    return true;
}

} // namespace CrossoverAdaptation
} // namespace DSP
