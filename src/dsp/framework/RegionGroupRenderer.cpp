#include "dsp/framework/RegionGroupRenderer.h"

#include "dsp/framework/ElementImpl.h"
#include "dsp/framework/RegionSource.h"
#include "dsp/framework/RenderContext.h"
#include "base/primitives/Copy.h"
#include "base/primitives/Fill.h"
#include "dsp/toolkit/Crossover.h"
#include "dsp/toolkit/OversampledFilterbank.h"
#include "dsp/toolkit/RunningHann.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace DSP {

namespace {

// The longest band filter a crossover designs (its limit is 1000000 taps).
constexpr int32_t kMaxCrossoverLength = 1 << 19;
// Half the length, in analysis frames, of the running Hann that smooths each
// bin's mask over time.
constexpr int32_t kMaskSmoothingFrames = 2;
// Points per hop at which the mask samples the group's shape, so that a
// region narrower than a hop still counts by the share of it that it covers.
constexpr uint32_t kMaskPointsPerHop = 4;
constexpr double kPi = 3.14159265358979323846;
// Processing blocks when the element reports no maximum block size.
constexpr uint32_t kDefaultBlock = 4096;

// The first polygon's outer loop of a region, or null when it has none.
const PolyRegion::EdgeLoop* FirstOuterLoop(const PolyRegion& region)
{
    if (region.m_vPolys.empty() || region.m_vPolys[0].m_uOuterLoop >= region.m_vLoops.size())
        return nullptr;
    return &region.m_vLoops[region.m_vPolys[0].m_uOuterLoop];
}

// Appends a poly of source to the polys and loops, its loops copied behind
// the ones already there; loop indices outside source's array are dropped.
void AppendPoly(const PolyRegion& source, const PolyRegion::Poly& poly, std::vector<PolyRegion::Poly>& vPolys,
                std::vector<PolyRegion::EdgeLoop>& vLoops)
{
    if (poly.m_uOuterLoop >= source.m_vLoops.size())
        return;
    PolyRegion::Poly copy;
    copy.m_uOuterLoop = uint32_t(vLoops.size());
    vLoops.push_back(source.m_vLoops[poly.m_uOuterLoop]);
    for (uint32_t uHole : poly.m_vHoleLoops) {
        if (uHole >= source.m_vLoops.size())
            continue;
        copy.m_vHoleLoops.push_back(uint32_t(vLoops.size()));
        vLoops.push_back(source.m_vLoops[uHole]);
    }
    vPolys.push_back(std::move(copy));
}

} // namespace

std::vector<std::unique_ptr<Region>> GroupRegions(const RegionSet& set, double dMaxGap)
{
    struct Placed {
        size_t uIndex;
        int64_t iStart;
        int64_t iEnd;
    };
    std::vector<Placed> vPlaced;
    for (size_t i = 0; i < set.m_vRegions.size(); ++i) {
        const PolyRegion::EdgeLoop* pLoop = FirstOuterLoop(set.m_vRegions[i]);
        if (pLoop == nullptr)
            continue;
        double dMin = std::numeric_limits<double>::infinity();
        double dMax = -std::numeric_limits<double>::infinity();
        for (const PolyRegion::Point& p : *pLoop) {
            if (std::isfinite(p.x)) {
                dMin = std::min(dMin, p.x);
                dMax = std::max(dMax, p.x);
            }
        }
        // Times far outside any audio's length cannot be placed.
        constexpr double kLimit = 9.0e18;
        if (!(dMin <= dMax) || dMin < -kLimit || dMax > kLimit)
            continue;
        vPlaced.push_back({i, int64_t(std::llround(dMin)), int64_t(std::llround(dMax))});
    }
    std::stable_sort(vPlaced.begin(), vPlaced.end(),
                     [](const Placed& a, const Placed& b) { return a.iStart < b.iStart; });

    std::vector<std::unique_ptr<Region>> vGroups;
    std::vector<PolyRegion::Poly> vPolys;
    std::vector<PolyRegion::EdgeLoop> vLoops;
    auto close = [&] {
        std::unique_ptr<Region> pGroup(new Region(set.m_fValue));
        PolyRegion geometry(vPolys, vLoops);
        pGroup->GetGeometry().Swap(geometry);
        vGroups.push_back(std::move(pGroup));
        vPolys.clear();
        vLoops.clear();
    };
    // The latest end of the open group, not only of the record before: a
    // region reaching past a shorter one after it keeps the group open, so
    // that no audio is rendered twice by two overlapping groups.
    int64_t iGroupEnd = 0;
    for (size_t k = 0; k < vPlaced.size(); ++k) {
        const Placed& placed = vPlaced[k];
        if (k > 0 && double(placed.iStart) - double(iGroupEnd) > dMaxGap)
            close();
        iGroupEnd = k == 0 ? placed.iEnd : std::max(iGroupEnd, placed.iEnd);
        const PolyRegion& region = set.m_vRegions[placed.uIndex];
        for (const PolyRegion::Poly& poly : region.m_vPolys)
            AppendPoly(region, poly, vPolys, vLoops);
    }
    if (!vPlaced.empty())
        close();
    return vGroups;
}

// Turns the difference between the processed and the unprocessed signal into
// the part of it that the group lets through, delayed by the limiter's latency.
class RegionGroupRenderer::BandLimiter {
public:
    virtual ~BandLimiter() = default;
    virtual uint32_t GetLatency() const = 0;
    // The frames of every block handed to Process.
    virtual uint32_t GetBlockSize() const = 0;
    // uFrames is the block size. dPosition: the source position the first
    // difference sample belongs to.
    virtual void Process(float* const* ppDifference, uint32_t uFrames, double dPosition,
                         float* const* ppChange) = 0;
};

// A rectangle short of the full band: the middle band of a three-band split
// at its low and high edges. Splitting the difference once gives what two
// splitters would (processed middle band plus unprocessed outer bands), and
// leaves the outer bands exactly as they were.
class RegionGroupRenderer::CrossoverLimiter : public BandLimiter {
public:
    CrossoverLimiter(uint32_t uChannels, float fSampleRate, uint32_t uBlock, float fLow, float fHigh,
                     double dDuration)
        : m_uBlock(uBlock), m_vBands(uChannels, std::vector<float>(size_t(3) * uBlock, 0.0f)),
          m_vPointers(uChannels, nullptr)
    {
        int32_t N = 8;
        const float fSamples = 0.7f * float(dDuration) * fSampleRate;
        while (fSamples > float(N) && N < kMaxCrossoverLength)
            N *= 2;
        m_crossover.Setup(int32_t(uChannels), int32_t(std::lround(fSampleRate)), int32_t(uBlock));
        m_crossover.Design(3, N, {fLow, fHigh}, true, fSampleRate, 1.0f, 15.0f);
        for (uint32_t c = 0; c < uChannels; ++c)
            m_vPointers[c] = m_vBands[c].data();
    }

    uint32_t GetLatency() const override { return uint32_t(std::max(m_crossover.GetLatency(), 0)); }
    uint32_t GetBlockSize() const override { return m_uBlock; }

    void Process(float* const* ppDifference, uint32_t uFrames, double, float* const* ppChange) override
    {
        m_crossover.Process(ppDifference, int32_t(uFrames), m_vPointers.data());
        for (size_t c = 0; c < m_vPointers.size(); ++c)
            Util::Copy<float>(uFrames, m_vPointers[c] + uFrames, ppChange[c]);
    }

private:
    uint32_t m_uBlock;
    Crossover m_crossover;
    std::vector<std::vector<float>> m_vBands;
    std::vector<float*> m_vPointers;
};

// Any other shape: the short-time spectrum of the difference weighted per
// bin by the share of the bin that the group covers at the frame's time,
// smoothed over a few frames. Polys are swept one by one and their spans
// joined, so that overlapping regions of a group add up instead of cancelling
// under the even-odd rule.
class RegionGroupRenderer::MaskLimiter : public BandLimiter {
public:
    MaskLimiter(uint32_t uChannels, float fSampleRate, uint32_t uMaxBlock, const Region& group, double dDuration)
        : m_fSampleRate(fSampleRate)
    {
        m_bank.Setup(int32_t(uChannels), int32_t(std::lround(fSampleRate)), 0);
        if (!m_bank.ConfigureForDuration(8, -1, float(dDuration), -2.0f))
            return;
        m_N = uint32_t(m_bank.GetFFTSize());
        m_uHop = uint32_t(m_bank.GetHop());
        m_uBlock = m_uHop * std::max<uint32_t>(1, uMaxBlock / m_uHop);
        const uint32_t uFrames = m_uBlock / m_uHop;
        m_vSpectra.assign(uChannels, std::vector<float>(size_t(uFrames) * (m_N + 2), 0.0f));
        m_vSpectrumPointers.assign(uChannels, nullptr);
        m_vConstSpectrumPointers.assign(uChannels, nullptr);
        for (uint32_t c = 0; c < uChannels; ++c)
            m_vConstSpectrumPointers[c] = m_vSpectrumPointers[c] = m_vSpectra[c].data();
        m_vColumns.resize(size_t(uFrames) * kMaskPointsPerHop);
        m_vPointSpans.resize(m_vColumns.size());
        m_vShares.assign(m_N / 2 + 1, 0.0);
        m_vWeights.assign(m_N / 2 + 1, 0.0f);
        m_hanns.Setup(m_N / 2 + 1, kMaskSmoothingFrames, 0.0f);

        const PolyRegion& geometry = group.GetGeometry();
        for (const PolyRegion::Poly& poly : geometry.m_vPolys) {
            std::vector<PolyRegion::Poly> vPolys;
            std::vector<PolyRegion::EdgeLoop> vLoops;
            AppendPoly(geometry, poly, vPolys, vLoops);
            if (!vPolys.empty())
                m_vPolys.emplace_back(vPolys, vLoops);
        }
        // The sweeps keep reading their geometry: made once it stays put.
        for (const PolyRegion& poly : m_vPolys)
            m_vSweeps.push_back(RegionSweep::Create(poly));
    }

    bool IsReady() const { return m_uHop != 0; }
    uint32_t GetLatency() const override { return uint32_t(std::max(m_bank.GetLatency(), 0)); }
    uint32_t GetBlockSize() const override { return m_uBlock; }

    void Process(float* const* ppDifference, uint32_t uFrames, double dPosition, float* const* ppChange) override
    {
        const uint32_t uCount = uFrames / m_uHop;
        m_bank.Analyze(ppDifference, int32_t(uFrames), m_vSpectrumPointers.data(), 0, 0);
        // Frame j covers the N samples ending at (j + 1) hop; its mask is
        // sampled over the hop around its centre, ahead by the smoothing's delay.
        const double dLead = double(kMaskSmoothingFrames) * m_uHop;
        const uint32_t uPoints = uCount * kMaskPointsPerHop;
        m_vColumns.resize(uPoints);
        for (uint32_t k = 0; k < uPoints; ++k)
            m_vPointSpans[k].clear();
        for (size_t i = 0; i < m_vSweeps.size(); ++i) {
            for (uint32_t k = 0; k < uPoints; ++k) {
                const uint32_t j = k / kMaskPointsPerHop;
                const double dCentre = dPosition + double(j + 1) * m_uHop - 0.5 * m_N - 0.5 + dLead;
                const double dWithin = (double(k % kMaskPointsPerHop) + 0.5) / kMaskPointsPerHop - 0.5;
                m_vColumns[k].m_dX = dCentre + dWithin * m_uHop;
                m_vColumns[k].m_vSpans.clear();
            }
            m_vSweeps[i]->Fill(m_vPolys[i], m_vColumns);
            for (uint32_t k = 0; k < uPoints; ++k)
                m_vPointSpans[k].insert(m_vPointSpans[k].end(), m_vColumns[k].m_vSpans.begin(),
                                        m_vColumns[k].m_vSpans.end());
        }
        for (uint32_t j = 0; j < uCount; ++j) {
            std::fill(m_vShares.begin(), m_vShares.end(), 0.0);
            for (uint32_t k = 0; k < kMaskPointsPerHop; ++k)
                AddShares(m_vPointSpans[j * kMaskPointsPerHop + k], 1.0 / kMaskPointsPerHop);
            for (uint32_t b = 0; b <= m_N / 2; ++b)
                m_vWeights[b] = std::clamp(m_hanns[b].Process(float(m_vShares[b])), 0.0f, 1.0f);
            for (std::vector<float>& vSpectrum : m_vSpectra) {
                float* pFrame = vSpectrum.data() + size_t(j) * (m_N + 2);
                for (uint32_t b = 0; b <= m_N / 2; ++b) {
                    pFrame[2 * b] *= m_vWeights[b];
                    pFrame[2 * b + 1] *= m_vWeights[b];
                }
            }
        }
        m_bank.Synthesize(ppChange, int32_t(uFrames), m_vConstSpectrumPointers.data(), 0, 0);
    }

private:
    // Adds the covered share of every bin for the spans at one point, times dScale.
    void AddShares(std::vector<std::pair<double, double>>& vSpans, double dScale)
    {
        const double dNyquist = 0.5 * m_fSampleRate;
        for (std::pair<double, double>& span : vSpans) {
            span.first = std::max(span.first, 0.0);
            span.second = std::min(span.second, dNyquist);
        }
        vSpans.erase(std::remove_if(vSpans.begin(), vSpans.end(),
                                    [](const std::pair<double, double>& s) { return !(s.first < s.second); }),
                     vSpans.end());
        std::sort(vSpans.begin(), vSpans.end());
        size_t uMerged = 0;
        for (size_t i = 0; i < vSpans.size(); ++i) {
            if (uMerged > 0 && vSpans[i].first <= vSpans[uMerged - 1].second)
                vSpans[uMerged - 1].second = std::max(vSpans[uMerged - 1].second, vSpans[i].second);
            else
                vSpans[uMerged++] = vSpans[i];
        }
        vSpans.resize(uMerged);

        const double dBin = double(m_fSampleRate) / m_N;
        size_t s = 0;
        for (uint32_t b = 0; b <= m_N / 2; ++b) {
            const double dLow = std::max(0.0, (b - 0.5) * dBin);
            const double dHigh = std::min(dNyquist, (b + 0.5) * dBin);
            while (s < vSpans.size() && vSpans[s].second <= dLow)
                ++s;
            double dCovered = 0.0;
            for (size_t t = s; t < vSpans.size() && vSpans[t].first < dHigh; ++t)
                dCovered += std::min(dHigh, vSpans[t].second) - std::max(dLow, vSpans[t].first);
            if (dHigh > dLow)
                m_vShares[b] += dScale * std::min(1.0, dCovered / (dHigh - dLow));
        }
    }

    float m_fSampleRate;
    uint32_t m_N = 0;
    uint32_t m_uHop = 0;
    uint32_t m_uBlock = 0;
    OversampledFilterbank m_bank;
    std::vector<std::vector<float>> m_vSpectra;
    std::vector<float*> m_vSpectrumPointers;
    std::vector<const float*> m_vConstSpectrumPointers;
    std::vector<PolyRegion> m_vPolys;
    std::vector<std::unique_ptr<RegionSweep>> m_vSweeps;
    std::vector<RegionSweep::Column> m_vColumns;
    std::vector<std::vector<std::pair<double, double>>> m_vPointSpans;
    std::vector<double> m_vShares;
    std::vector<float> m_vWeights;
    RunningHanns<float> m_hanns;
};

RegionGroupRenderer::RegionGroupRenderer(ElementImpl& element, RenderContext& context, bool bWritesOutput)
    : m_element(element), m_context(context), m_bWritesOutput(bWritesOutput)
{
}

RegionGroupRenderer::~RegionGroupRenderer() = default;

double RegionGroupRenderer::GetAnalysisDuration(float fLow, float fHigh, float fSampleRate, uint64_t uLength)
{
    double a = std::numeric_limits<double>::infinity();
    if (!(fHigh < fLow)) {
        const double dRatio = 32.0 / (double(fHigh) - double(fLow));
        a = dRatio < 0.05 ? 0.05 : dRatio;
    }
    const double m = std::max(1.0, 0.8 * double(fSampleRate) / double(uLength));
    const double d = a / m;
    if (std::isnan(d))
        return 2.0;
    return std::clamp(d, 0.001, 2.0);
}

float** RegionGroupRenderer::Pointers(std::vector<std::vector<float>>& vBuffers, std::vector<float*>& vPointers,
                                      uint32_t uOffset)
{
    for (size_t c = 0; c < vBuffers.size(); ++c)
        vPointers[c] = vBuffers[c].data() + uOffset;
    return vPointers.data();
}

void RegionGroupRenderer::MakeBuffers(uint32_t uBlock, uint32_t uDelay)
{
    for (auto* pBuffers : {&m_vInput, &m_vProcessed, &m_vDifference, &m_vUnprocessed, &m_vChange})
        pBuffers->assign(m_uChannels, std::vector<float>(uBlock, 0.0f));
    m_vPointers.assign(m_uChannels, nullptr);
    m_vPointers2.assign(m_uChannels, nullptr);
    m_vConstPointers.assign(m_uChannels, nullptr);
    m_delay.Setup(int32_t(m_uChannels), 0, int32_t(uBlock), int32_t(uDelay), true);
}

bool RegionGroupRenderer::ReadBlock(RegionSource& source, uint64_t uPosition, uint32_t uBlock, uint64_t uTotal)
{
    const uint32_t uFrames = uPosition < uTotal ? uint32_t(std::min<uint64_t>(uBlock, uTotal - uPosition)) : 0;
    if (uFrames > 0 && !source.Read(uPosition, uFrames, Pointers(m_vInput, m_vPointers, 0)))
        return false;
    for (std::vector<float>& vChannel : m_vInput)
        Util::Zero<float>(uBlock - uFrames, vChannel.data() + uFrames);
    return true;
}

void RegionGroupRenderer::RunElement(uint64_t uPosition, uint32_t uBlock, uint64_t uEnd, bool bFirst)
{
    for (uint32_t c = 0; c < m_uChannels; ++c)
        Util::Copy<float>(uBlock, m_vInput[c].data(), m_vProcessed[c].data());
    const uint32_t uMax = m_element.GetMaxBlockSize() != 0 ? m_element.GetMaxBlockSize() : kDefaultBlock;
    for (uint32_t uDone = 0; uDone < uBlock;) {
        const uint32_t n = std::min(uBlock - uDone, uMax);
        const uint64_t uStart = uPosition + uDone;
        m_context.m_uPosition = uStart;
        m_context.m_marker1 = bFirst && uDone == 0 ? checked_value<uint32_t>(0) : checked_value<uint32_t>();
        m_context.m_marker2 = uEnd > uStart && uEnd <= uStart + n ? checked_value<uint32_t>(uint32_t(uEnd - uStart))
                                                                  : checked_value<uint32_t>();
        m_element.Process(n, Pointers(m_vProcessed, m_vPointers, uDone));
        uDone += n;
    }
}

bool RegionGroupRenderer::Render(RegionSource& source, const Region& group, const String& sLabel,
                                 const std::pair<float, float>& progressRange)
{
    const float fStart = progressRange.first;
    const float fEnd = progressRange.second;
    m_uChannels = m_element.GetChannelCount();
    const float fRate = m_element.GetSampleRate();
    const std::pair<uint64_t, uint64_t> xRange = group.GetXRange();
    const uint64_t uTotal = source.GetTotalLength();
    const std::pair<float, float> yRange = group.GetYRange();
    m_context.m_bRendering = true;

    // Only audio within the source changes: [uSpanStart, uSpanEnd).
    const uint64_t uSpanStart = xRange.first;
    uint64_t uSpanEnd = uSpanStart;
    if (xRange.second >= xRange.first && uSpanStart < uTotal)
        uSpanEnd = std::min(xRange.second, uTotal - 1) + 1;
    if (uSpanEnd <= uSpanStart || m_uChannels == 0 || !(fRate > 0.0f)) {
        source.SetProgress(fEnd);
        return !source.IsCancelled();
    }
    const uint64_t uLength = uSpanEnd - uSpanStart;

    Mode mode = Mode::kPlain;
    if (m_bWritesOutput) {
        if (!group.IsRectangle())
            mode = Mode::kMask;
        else if (!group.CoversFullBand(fRate))
            mode = Mode::kCrossover;
    }
    // The fades lie inside the span, so the change stays within it.
    uint64_t uFade = 0;
    if (m_bWritesOutput) {
        const double dFade = double(group.GetValue()) * 0.001 * double(fRate);
        if (dFade >= double(uLength / 2))
            uFade = uLength / 2;
        else if (dFade > 0.0)
            uFade = uint64_t(std::llround(dFade));
    }

    const uint32_t uMaxBlock = m_element.GetMaxBlockSize() != 0 ? m_element.GetMaxBlockSize() : kDefaultBlock;
    std::unique_ptr<BandLimiter> pLimiter;
    if (mode != Mode::kPlain) {
        source.SetStatus("Initializing crossover");
        const double dDuration = GetAnalysisDuration(yRange.first, yRange.second, fRate, uLength);
        if (mode == Mode::kCrossover) {
            pLimiter.reset(new CrossoverLimiter(m_uChannels, fRate, uMaxBlock, yRange.first, yRange.second,
                                                dDuration));
        } else {
            std::unique_ptr<MaskLimiter> pMask(new MaskLimiter(m_uChannels, fRate, uMaxBlock, group, dDuration));
            if (!pMask->IsReady())
                return false;
            pLimiter = std::move(pMask);
        }
    }
    const uint32_t uBlock = pLimiter ? pLimiter->GetBlockSize() : uMaxBlock;
    const uint32_t uLatency = m_element.GetLatency(0);
    // The unprocessed signal is read back once in line with the element's
    // output (to take the difference) and once with the combined signal.
    const uint64_t uDelay = uint64_t(uLatency) + (pLimiter ? pLimiter->GetLatency() : 0);
    // The delay line addresses its samples with 32-bit offsets.
    if (uDelay + uBlock > uint64_t(std::numeric_limits<int32_t>::max()))
        return false;
    MakeBuffers(uBlock, uint32_t(uDelay));

    source.SetStatus(String("Running %1").Arg(m_element.GetName() + sLabel));

    // Input from before the span by the fade and the delays, so the element
    // and the band filters have settled when the span starts, to after it by
    // the same, so everything in the span has come out.
    const uint64_t uLead = uFade + uDelay;
    const uint64_t uFirst = uSpanStart > uLead ? uSpanStart - uLead : 0;
    const uint64_t uLast = uSpanEnd + uLead;
    const uint64_t uBlocks = (uLast - uFirst + uBlock - 1) / uBlock;
    for (uint64_t k = 0; k < uBlocks; ++k) {
        const uint64_t uPosition = uFirst + k * uBlock;
        source.SetProgress(fStart + float(double(k) / double(uBlocks)) * (fEnd - fStart));
        if (source.IsCancelled())
            return false;
        if (!ReadBlock(source, uPosition, uBlock, uTotal))
            return false;
        RunElement(uPosition, uBlock, uLast, k == 0);

        m_delay.Write(Pointers(m_vInput, m_vPointers, 0), int32_t(uBlock), 0);
        m_delay.Read(Pointers(m_vUnprocessed, m_vPointers, 0), int32_t(uBlock), -int32_t(uBlock + uDelay), 0, -1);
        std::vector<std::vector<float>>* pCombined = &m_vProcessed;
        if (pLimiter) {
            m_delay.Read(Pointers(m_vDifference, m_vPointers, 0), int32_t(uBlock), -int32_t(uBlock + uLatency), 0,
                         -1);
            for (uint32_t c = 0; c < m_uChannels; ++c)
                for (uint32_t i = 0; i < uBlock; ++i)
                    m_vDifference[c][i] = m_vProcessed[c][i] - m_vDifference[c][i];
            pLimiter->Process(Pointers(m_vDifference, m_vPointers, 0), uBlock, double(uPosition) - uLatency,
                              Pointers(m_vChange, m_vPointers2, 0));
            for (uint32_t c = 0; c < m_uChannels; ++c)
                for (uint32_t i = 0; i < uBlock; ++i)
                    m_vChange[c][i] += m_vUnprocessed[c][i];
            pCombined = &m_vChange;
        }
        if (!m_bWritesOutput)
            continue;

        // The block's output belongs to the positions uDelay earlier.
        const int64_t iOut = int64_t(uPosition) - int64_t(uDelay);
        const int64_t iFrom = std::max<int64_t>(iOut, int64_t(uSpanStart));
        const int64_t iTo = std::min<int64_t>(iOut + uBlock, int64_t(uSpanEnd));
        if (iFrom >= iTo)
            continue;
        const uint32_t uOffset = uint32_t(iFrom - iOut);
        const uint32_t uCount = uint32_t(iTo - iFrom);
        for (uint32_t i = 0; i < uCount; ++i) {
            const uint64_t p = uint64_t(iFrom) + i;
            double w = 1.0;
            if (p < uSpanStart + uFade)
                w = 0.5 - 0.5 * std::cos(kPi * (double(p - uSpanStart) + 0.5) / double(uFade));
            else if (p >= uSpanEnd - uFade)
                w = 0.5 + 0.5 * std::cos(kPi * (double(p - (uSpanEnd - uFade)) + 0.5) / double(uFade));
            const float fCombined = float(w);
            const float fUnprocessed = float(1.0 - w);
            for (uint32_t c = 0; c < m_uChannels; ++c) {
                float& fOut = m_vUnprocessed[c][uOffset + i];
                fOut = w == 1.0 ? (*pCombined)[c][uOffset + i]
                                : fCombined * (*pCombined)[c][uOffset + i] + fUnprocessed * fOut;
            }
        }
        for (uint32_t c = 0; c < m_uChannels; ++c)
            m_vConstPointers[c] = m_vUnprocessed[c].data() + uOffset;
        if (!source.Write(uint64_t(iFrom), uCount, m_vConstPointers.data()))
            return false;
    }
    source.SetProgress(fEnd);
    return !source.IsCancelled();
}

} // namespace DSP
