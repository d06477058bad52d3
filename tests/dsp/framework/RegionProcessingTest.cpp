/*
 * Runs an element over regions of an in-memory audio document and checks the resulting samples,
 * statuses, progress and render contexts. ProcessRegions asks the MemorySource for its selection
 * and regions, reads blocks, lets GainElement process them and writes the result back; the source
 * logs these calls and can fail or cancel at a chosen point. GainElement has a known gain, delay
 * and block size, so the expected samples follow from the original audio. Regions over the whole
 * band are checked sample by sample, band-limited ones by the amplitudes of sines inside and
 * outside the band.
 */
#include "dsp/framework/ElementDispatcher.h"
#include "dsp/framework/RegionGroupRenderer.h"
#include "dsp/framework/RegionSource.h"

#include "RecordingHost.h"
#include "base/Atomic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

// At this rate 1 ms is 48 samples and the band ends at 24000 Hz; the expected fade lengths and the
// full-height rectangles build on that.
constexpr float kRate = 48000.0f;
constexpr double kPi = 3.14159265358979323846;

// A rectangle of samples x0 .. x1 and y0 .. y1 Hz, closed; with bExtraVertex
// the same area with one more vertex on its top edge, which makes it a
// general polygon (mask mode).
DSP::PolyRegion Rectangle(double x0, double x1, double y0, double y1, bool bExtraVertex = false)
{
    // The loop is closed by repeating its first vertex at the end.
    DSP::PolyRegion::EdgeLoop loop = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
    // Goes in before index 3, between (x1, y1) and (x0, y1). For x from 24000 to 72000 the new
    // vertex sits at 48000 on the top edge, so the outline stays the same.
    if (bExtraVertex)
        loop.insert(loop.begin() + 3, {0.5 * (x0 + x1), y1});
    return DSP::PolyRegion({DSP::PolyRegion::Poly()}, {loop});
}

// An audio document in memory that records what the element asks of it.
class MemorySource : public DSP::RegionSource {
public:
    MemorySource(uint32_t uChannels, uint64_t uLength) : m_audio(uChannels, std::vector<float>(uLength, 0.0f)) {}

    std::vector<std::vector<float>> m_audio;
    // The renders go far past this span, so it just has to be non-empty; {500, 0} serves as the
    // empty case.
    std::pair<uint64_t, uint64_t> m_selection{0, 1};
    std::shared_ptr<DSP::RegionSet> m_pSet = std::make_shared<DSP::RegionSet>();
    // The counts start at 0, so -1 matches no read and no write.
    int m_iFailReadAt = -1;  // the index of the read that fails
    int m_iFailWriteAt = -1; // the index of the write that fails
    int m_iCancelAfter = -1; // progress reports before cancelling
    std::function<void()> m_onProgress;

    std::vector<std::string> m_statuses;
    std::vector<float> m_progress;
    std::vector<std::pair<uint64_t, uint32_t>> m_writes;
    int m_iReads = 0;
    bool m_bGranularityFirst = false;
    std::pair<uint32_t, bool> m_granularity{0, false};

    // Also marks the set usable, so a test that wants an unusable set has to clear the flag
    // afterwards.
    void AddRegion(const DSP::PolyRegion& region)
    {
        m_pSet->m_bUsable = true;
        m_pSet->m_vRegions.push_back(region);
    }

    std::pair<uint64_t, uint64_t> GetSelectionSpan() override { return m_selection; }
    // Notes whether SetRegionGranularity was called before the regions were asked for; a stored
    // granularity of 0 stands for not yet set.
    std::shared_ptr<const DSP::RegionSet> GetRegionSet() override
    {
        m_bGranularityFirst = m_granularity.first != 0;
        return m_pSet;
    }
    void SetRegionGranularity(uint32_t u, bool b) override { m_granularity = {u, b}; }
    uint64_t GetTotalLength() override { return m_audio[0].size(); }
    // The counter goes up for the failing read too, so m_iReads counts attempts. A read past the
    // end fails the test, so the caller has to clip its blocks to the document.
    bool Read(uint64_t uPosition, uint32_t uFrames, float* const* ppChannels) override
    {
        EXPECT_LE(uPosition + uFrames, GetTotalLength());
        if (m_iReads++ == m_iFailReadAt)
            return false;
        for (size_t c = 0; c < m_audio.size(); ++c)
            std::copy_n(m_audio[c].begin() + long(uPosition), uFrames, ppChannels[c]);
        return true;
    }
    // A failed write is neither copied nor logged, so m_writes lists exactly what reached the
    // audio, and another attempt would fail again.
    bool Write(uint64_t uPosition, uint32_t uFrames, const float* const* ppChannels) override
    {
        EXPECT_LE(uPosition + uFrames, GetTotalLength());
        if (int(m_writes.size()) == m_iFailWriteAt)
            return false;
        m_writes.emplace_back(uPosition, uFrames);
        for (size_t c = 0; c < m_audio.size(); ++c)
            std::copy_n(ppChannels[c], uFrames, m_audio[c].begin() + long(uPosition));
        return true;
    }
    // The callback runs in the middle of the render, which lets a test probe what the run holds at
    // that moment.
    void SetProgress(float f) override
    {
        m_progress.push_back(f);
        if (m_onProgress)
            m_onProgress();
    }
    // True once more reports have come in than m_iCancelAfter: with 2, from the third report on. A
    // negative value turns cancelling off.
    bool IsCancelled() override { return m_iCancelAfter >= 0 && int(m_progress.size()) > m_iCancelAfter; }
    void SetStatus(const String& s) override { m_statuses.push_back(s.CString()); }
};

// Multiplies its channels by "Gain", delayed by a latency of its own, and
// writes down what the region processing showed it.
class GainElement : public DSP::ElementDispatcher {
public:
    // The delay lines get uDelay + 1 slots, so a delay of 0 still has one to pass through. m_fGain
    // is the parameter's storage, so OnProcess picks up a changed "Gain" directly. A nonzero
    // uFixedBlock asks the base class for fixed blocks, which ComputeLatency counts as further
    // latency.
    GainElement(DSP::ElementHost* pHost, DSP::ChannelConfig config, float fGain, uint32_t uDelay = 0,
                uint32_t uFixedBlock = 0)
        : ElementDispatcher(pHost, "Gain", config, 0, 0, kRate), m_uDelay(uDelay), m_uFixedBlock(uFixedBlock),
          m_fGain(fGain), m_delay(GetChannelCount(), std::vector<float>(uDelay + 1, 0.0f))
    {
        RegisterFloatParam(0, "Gain", value_range<float>(0.0f, 4.0f), fGain, &m_fGain);
        FinishParamRegistration();
        if (uFixedBlock != 0) {
            ReserveBlockSize(uFixedBlock);
            ResetProcessingBuffers(uFixedBlock);
        }
    }

    bool m_bWritesOutput = true;
    int m_iResets = 0;
    uint64_t m_uFramesProcessed = 0;
    std::vector<DSP::RenderContext> m_contexts;

protected:
    // A fixed block adds its size minus one: a delay of 37 with blocks of 64 gives 37 + 63 = 100
    // samples. The figure has to match the real delay, or the rendered audio would land beside its
    // place in the source.
    uint32_t ComputeLatency(DSP::ElementThreadID) override
    {
        return m_uDelay + (m_uFixedBlock != 0 ? m_uFixedBlock - 1 : 0);
    }
    bool WritesOutput() override { return m_bWritesOutput; }
    // Empties the delay lines so that no sample of one group comes out in the next.
    void OnReset() override
    {
        ++m_iResets;
        for (std::vector<float>& v : m_delay)
            std::fill(v.begin(), v.end(), 0.0f);
        m_uPos = 0;
    }
    // Each frame is written at m_uPos and read from the slot after it, which holds the oldest
    // sample. With a delay of 2 there are 3 slots: a sample written to slot 0 comes out when
    // m_uPos is 2, as (2 + 1) % 3 = 0, two frames later. With a delay of 0 the one slot is written
    // and read back at once.
    void OnProcess(uint32_t uFrames, float** ppChannels) override
    {
        m_contexts.push_back(GetRenderContext());
        m_uFramesProcessed += uFrames;
        const size_t uSize = m_uDelay + 1;
        for (uint32_t i = 0; i < uFrames; ++i) {
            for (uint32_t c = 0; c < GetChannelCount(); ++c) {
                m_delay[c][m_uPos] = ppChannels[c][i];
                ppChannels[c][i] = m_fGain * m_delay[c][(m_uPos + 1) % uSize];
            }
            // Moves on once per frame, after the channel loop, so that the channels stay in step.
            m_uPos = (m_uPos + 1) % uSize;
        }
    }

private:
    uint32_t m_uDelay;
    uint32_t m_uFixedBlock;
    float m_fGain;
    std::vector<std::vector<float>> m_delay;
    size_t m_uPos = 0;
};

// A deterministic signal without long runs of equal samples.
std::vector<float> Noise(uint64_t uLength, uint32_t uSeed)
{
    // Unsigned arithmetic wraps, so a seed gives the same sequence on each run. Dropping the low 8
    // bits leaves 24, which a float holds exactly; the results lie from -0.5 up to but not
    // including 0.5.
    std::vector<float> v(uLength);
    uint32_t x = uSeed * 2654435761u + 1;
    for (float& f : v) {
        x = x * 1664525u + 1013904223u;
        f = float(x >> 8) / float(1u << 24) - 0.5f;
    }
    return v;
}

// The amplitude of the sine of that frequency in [uFrom, uTo), a whole
// number of its cycles long.
double Amplitude(const std::vector<float>& v, uint64_t uFrom, uint64_t uTo, double dFrequency)
{
    // Correlating with a complex exponential makes the result independent of phase. A sine of
    // amplitude A over N samples gives a sum of magnitude A x N / 2, hence the factor 2 / N. Other
    // sines that also complete whole cycles in the window add nothing.
    std::complex<double> sum = 0.0;
    for (uint64_t i = uFrom; i < uTo; ++i)
        sum += double(v[i]) * std::polar(1.0, -2.0 * kPi * dFrequency * double(i) / kRate);
    return 2.0 * std::abs(sum) / double(uTo - uFrom);
}

// A gain of 0.5 is exact in a float, so samples are compared for equality, and a misalignment by a
// single sample shows up in the noise.
TEST(RegionProcessing, PlainRenderChangesTheSpanInLineWithTheLatency)
{
    struct Case {
        const char* pName;
        uint32_t uDelay;
        uint32_t uFixedBlock;
        uint32_t uMaxBlock;
        double x0, x1;
    };
    // The latencies are 0, 37, 63, 37, 100, 37 and 5 samples. The last three spans lie near or
    // beyond the ends of the source, where making up for the latency would reach outside the
    // document.
    const Case kCases[] = {
        {"no latency", 0, 0, 8192, 1000, 5000},
        {"latency 37", 37, 0, 8192, 1000, 5000},
        {"fixed block of 64", 0, 64, 8192, 1000, 5000},
        {"latency and short blocks", 37, 0, 100, 1000, 5000},
        {"span at the source start", 37, 64, 256, 10, 700},
        {"span past the source end", 37, 0, 256, 19000, 25000},
        {"span starting before the source", 5, 0, 256, -300.5, 150},
    };
    constexpr uint64_t kLength = 20000;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.pName);
        RecordingHost host;
        host.m_uMaxBlockSize = c.uMaxBlock;
        GainElement element(&host, 1, 0.5f, c.uDelay, c.uFixedBlock);
        MemorySource source(2, kLength);
        source.m_audio = {Noise(kLength, 1), Noise(kLength, 2)};
        const std::vector<std::vector<float>> original = source.m_audio;
        // From 0 to half the sample rate the rectangle covers the whole band, so no crossover is
        // set up and "Running Gain" is the sole status.
        source.AddRegion(Rectangle(c.x0, c.x1, 0.0, 0.5 * kRate));

        ASSERT_TRUE(element.ProcessRegions(source));
        EXPECT_EQ(source.m_granularity, std::make_pair(32u, true));
        EXPECT_TRUE(source.m_bGranularityFirst);
        EXPECT_EQ(source.m_statuses, std::vector<std::string>{"Running Gain"});
        ASSERT_FALSE(source.m_progress.empty());
        EXPECT_FLOAT_EQ(source.m_progress.back(), 1.0f);

        // Limited to 0 while still a double, because converting a negative double to an unsigned
        // type is undefined. A start of -300.5 gives sample 0.
        const uint64_t uFirst = uint64_t(std::max(0.0, std::floor(c.x0)));
        // The right edge belongs to the region, hence the + 1: a region from 1000 to 5000 ends
        // before sample 5001. One that runs to 25000 is cut to the length of 20000.
        const uint64_t uEnd = std::min<uint64_t>(uint64_t(std::ceil(c.x1)) + 1, kLength);
        for (size_t ch = 0; ch < 2; ++ch) {
            for (uint64_t p = 0; p < kLength; ++p) {
                const bool bInSpan = p >= uFirst && p < uEnd;
                const float fExpected = bInSpan ? 0.5f * original[ch][p] : original[ch][p];
                if (source.m_audio[ch][p] != fExpected) {
                    ADD_FAILURE() << "channel " << ch << " sample " << p << ": " << source.m_audio[ch][p]
                                  << " instead of " << fExpected;
                    // Stops at the first mismatch, since a shifted channel would otherwise report
                    // thousands.
                    break;
                }
            }
        }
        EXPECT_FALSE(element.GetRenderContext().m_bRendering);
    }
}

// The source is all ones and the element mutes, so the output is 1 minus the weight of the
// processed signal and shows the fade curve directly. m_fValue carries the fade length in
// milliseconds.
TEST(RegionProcessing, FadesInAndOutInsideTheSpan)
{
    struct Case {
        const char* pName;
        double x0, x1;
        float fMilliseconds;
        uint64_t uFade;
    };
    // At 48 samples per ms, 0.51 ms is 24.48 samples and becomes 24. The last span has 20 samples,
    // so its fade of 10 ms, or 480 samples, is cut to 10 and the two fades meet in the middle.
    const Case kCases[] = {
        {"1 ms", 1000, 3000, 1.0f, 48},
        {"0.51 ms to the nearest sample", 1000, 3000, 0.51f, 24},
        {"at most half the span", 1000, 1019, 10.0f, 10},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.pName);
        RecordingHost host;
        GainElement element(&host, 0, 0.0f, 11);
        MemorySource source(1, 5000);
        std::fill(source.m_audio[0].begin(), source.m_audio[0].end(), 1.0f);
        source.AddRegion(Rectangle(c.x0, c.x1, 0.0, 0.5 * kRate));
        source.m_pSet->m_fValue = c.fMilliseconds;
        ASSERT_TRUE(element.ProcessRegions(source));

        const std::vector<float>& out = source.m_audio[0];
        const uint64_t s0 = uint64_t(c.x0), s1 = uint64_t(c.x1) + 1, F = c.uFade;
        EXPECT_EQ(out[s0 - 1], 1.0f);
        EXPECT_EQ(out[s1], 1.0f);
        for (uint64_t i = 0; i < F; ++i) {
            // A raised cosine taken at the middle of each step, so it reaches neither 0 nor 1:
            // with 48 samples the first weight is about 0.0003. For the same i, dIn and dOut add
            // up to 1.
            const double dIn = 0.5 - 0.5 * std::cos(kPi * (double(i) + 0.5) / double(F));
            const double dOut = 0.5 + 0.5 * std::cos(kPi * (double(i) + 0.5) / double(F));
            EXPECT_NEAR(out[s0 + i], 1.0 - dIn, 1e-6) << "fade-in sample " << i;
            EXPECT_NEAR(out[s1 - F + i], 1.0 - dOut, 1e-6) << "fade-out sample " << i;
        }
        // Checks nothing for the 20-sample span, where s0 + 10 equals s1 - 10.
        for (uint64_t p = s0 + F; p < s1 - F; ++p)
            ASSERT_EQ(out[p], 0.0f) << p;
    }
}

// The second case is added out of order, and its last region starts at 166005 = 70000 + 96000 + 5,
// the latest start that still joins. In the third, 200000 is beyond that limit. In the fourth,
// 140000 is too far from the short region ending at 20 but not from the long one ending at 150000,
// so the end of the preceding region alone must not decide.
TEST(RegionProcessing, GroupsRegionsCloseInTimeAndResetsBeforeEachGroup)
{
    struct Case {
        const char* pName;
        std::vector<std::pair<double, double>> vSpans;
        std::vector<std::string> vRunning;
    };
    // Regions join a group while they start at most 2 s (96000 samples) plus
    // the latency after the latest end in it. A group of several rectangles
    // is rendered through a mask.
    const Case kCases[] = {
        {"one region", {{100, 20100}}, {"Running Gain"}},
        {"close together", {{50000, 70000}, {0, 20000}, {166005, 186000}}, {"Running Gain"}},
        {"apart",
         {{0, 20000}, {50000, 70000}, {200000, 220000}},
         {"Running Gain (region 1/2)", "Running Gain (region 2/2)"}},
        {"a long region keeps its group open", {{0, 150000}, {10, 20}, {140000, 140100}}, {"Running Gain"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.pName);
        RecordingHost host;
        GainElement element(&host, 0, 0.5f, 5);
        MemorySource source(1, 250000);
        source.m_audio[0] = Noise(250000, 3);
        const std::vector<float> original = source.m_audio[0];
        for (const auto& span : c.vSpans)
            source.AddRegion(Rectangle(span.first, span.second, 0.0, 0.5 * kRate));
        ASSERT_TRUE(element.ProcessRegions(source));
        std::vector<std::string> vRunning;
        // A mask render also reports "Initializing crossover", so the comparison keeps just the
        // statuses that name a running group.
        for (const std::string& sStatus : source.m_statuses)
            if (sStatus.rfind("Running", 0) == 0)
                vRunning.push_back(sStatus);
        EXPECT_EQ(vRunning, c.vRunning);
        EXPECT_EQ(element.m_iResets, int(c.vRunning.size()));
        for (size_t i = 1; i < source.m_progress.size(); ++i)
            ASSERT_LE(source.m_progress[i - 1], source.m_progress[i]);
        EXPECT_FLOAT_EQ(source.m_progress.back(), 1.0f);
        // Inside every long region each sample was rendered once: a second
        // pass would give 0.25.
        for (const auto& span : c.vSpans) {
            // The check below leaves out 4096 samples at each end to stay clear of the region's
            // edges, so a short region would have nothing left to check.
            if (span.second - span.first < 10000)
                continue;
            for (uint64_t p = uint64_t(span.first) + 4096; p + 4096 <= uint64_t(span.second); ++p)
                ASSERT_NEAR(source.m_audio[0][p], 0.5f * original[p], 1e-4) << p;
        }
    }
}

TEST(RegionProcessing, ProgressOfGroupsFollowsTheirLengths)
{
    RecordingHost host;
    GainElement element(&host, 0, 0.5f, 100);
    MemorySource source(1, 400000);
    // Both edges count, so 0 to 9899 holds 9900 samples and 300000 to 329899 holds 29900. The gap
    // is far over 2 s, which makes two groups.
    source.AddRegion(Rectangle(0, 9899, 0.0, 0.5 * kRate));
    source.AddRegion(Rectangle(300000, 329899, 0.0, 0.5 * kRate));
    ASSERT_TRUE(element.ProcessRegions(source));
    // Each group's share is its length plus the latency: group 1 has
    // (9900 + 100) / (9900 + 29900 + 2 x 100) of the run.
    const float fSplit = 0.25f;
    bool bSawSplit = false;
    // Looks for 10000 / 40000 = 0.25 anywhere in the reports, so the test does not depend on how
    // many blocks the first group takes.
    for (float f : source.m_progress)
        bSawSplit = bSawSplit || std::fabs(f - fSplit) < 1e-6f;
    EXPECT_TRUE(bSawSplit);
    EXPECT_FLOAT_EQ(source.m_progress.front(), 0.0f);
}

TEST(RegionProcessing, StopsOnFailureCancellationOrNothingToDo)
{
    struct Case {
        const char* pName;
        std::function<void(MemorySource&)> fnPrepare;
        bool bResult;
        bool bWritesSome;
    };
    // Having nothing to do counts as success, so an empty selection, no regions or a region
    // without a valid polygon returns true. A missing or unusable set, a failed read or write and
    // a cancelled run return false.
    const Case kCases[] = {
        {"empty selection", [](MemorySource& s) { s.m_selection = {500, 0}; }, true, false},
        {"no region set", [](MemorySource& s) { s.m_pSet.reset(); }, false, false},
        {"unusable region set", [](MemorySource& s) { s.m_pSet->m_bUsable = false; }, false, false},
        {"no regions", [](MemorySource& s) { s.m_pSet->m_vRegions.clear(); }, true, false},
        {"region without polygons", [](MemorySource& s) { s.m_pSet->m_vRegions.assign(1, DSP::PolyRegion()); },
         true, false},
        {"loop index outside the region",
         [](MemorySource& s) { s.m_pSet->m_vRegions[0].m_vPolys[0].m_uOuterLoop = 7; }, true, false},
        {"read fails", [](MemorySource& s) { s.m_iFailReadAt = 0; }, false, false},
        {"later write fails", [](MemorySource& s) { s.m_iFailWriteAt = 1; }, false, true},
        {"cancelled", [](MemorySource& s) { s.m_iCancelAfter = 2; }, false, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.pName);
        RecordingHost host;
        // Small blocks split the 2901 samples of the region, so a write can fail or a cancel can
        // arrive partway.
        host.m_uMaxBlockSize = 256;
        GainElement element(&host, 0, 0.5f);
        MemorySource source(1, 5000);
        source.m_audio[0] = Noise(5000, 4);
        const std::vector<float> original = source.m_audio[0];
        source.AddRegion(Rectangle(100, 3000, 0.0, 0.5 * kRate));
        // Has to run after AddRegion, because several cases alter or remove that region or clear
        // the usable flag it sets.
        c.fnPrepare(source);
        EXPECT_EQ(element.ProcessRegions(source), c.bResult);
        EXPECT_EQ(!source.m_writes.empty(), c.bWritesSome);
        // What was written stays written; nothing else changed.
        uint64_t uWritten = 0;
        // The end of the furthest write divides changed from unchanged samples. Without a write it
        // stays 0, and the loop below then expects the original throughout.
        for (const auto& write : source.m_writes)
            uWritten = std::max(uWritten, write.first + write.second);
        for (uint64_t p = 0; p < 5000; ++p)
            ASSERT_EQ(source.m_audio[0][p], p >= 100 && p < uWritten ? 0.5f * original[p] : original[p]) << p;
        EXPECT_FALSE(element.GetRenderContext().m_bRendering);
        if (std::string(c.pName) == "cancelled") {
            // Cancelling shows from the third report on, by which time two blocks have been read;
            // a third must not follow.
            EXPECT_EQ(source.m_iReads, 2);
        }
    }
}

TEST(RegionProcessing, RenderContextMarksTheGroupsBlocks)
{
    RecordingHost host;
    host.m_uMaxBlockSize = 512;
    GainElement element(&host, 0, 1.0f, 20);
    MemorySource source(1, 10000);
    source.AddRegion(Rectangle(3000, 4999, 0.0, 0.5 * kRate));
    source.m_pSet->m_fValue = 1.0f; // 48 samples
    ASSERT_TRUE(element.ProcessRegions(source));

    // From 48 + 20 before the span to as far after it.
    const uint64_t uFirst = 3000 - 68, uEnd = 5000 + 68;
    const std::vector<DSP::RenderContext>& contexts = element.m_contexts;
    // The group covers 5068 - 2932 = 2136 frames, and adding 511 before the division rounds that
    // up to 5 blocks.
    ASSERT_EQ(contexts.size(), (uEnd - uFirst + 511) / 512);
    for (size_t i = 0; i < contexts.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(contexts[i].m_bRendering);
        EXPECT_EQ(contexts[i].m_uPosition, uFirst + 512 * i);
        // An offset of 0 and no value at all are different here: the first block carries the
        // marker at its frame 0, the later ones carry none.
        EXPECT_EQ(contexts[i].m_marker1, i == 0 ? checked_value<uint32_t>(0) : checked_value<uint32_t>());
        // The last block starts at 2932 + 4 x 512 = 4980, so its second marker is 5068 - 4980 =
        // 88, the offset at which the group ends.
        EXPECT_EQ(contexts[i].m_marker2, i + 1 == contexts.size()
                                             ? checked_value<uint32_t>(uint32_t(uEnd - contexts[i].m_uPosition))
                                             : checked_value<uint32_t>());
    }
    EXPECT_FALSE(element.GetRenderContext().m_bRendering);
}

TEST(RegionProcessing, AnalysingElementLeavesTheAudioAlone)
{
    // With a fixed block the host's channels keep their input undelayed;
    // writing that back in line with the latency would shift the audio.
    RecordingHost host;
    GainElement element(&host, 0, 0.5f, 0, 64);
    element.m_bWritesOutput = false;
    MemorySource source(1, 5000);
    source.m_audio[0] = Noise(5000, 5);
    const std::vector<float> original = source.m_audio[0];
    // The region is limited to 100 to 200 Hz, yet the sole status expected is "Running Gain": with
    // no output to write back, no crossover is set up.
    source.AddRegion(Rectangle(1000, 2000, 100.0, 200.0));
    ASSERT_TRUE(element.ProcessRegions(source));
    // The span holds 1001 samples, so the count shows that the element was given the audio
    // although nothing was written.
    EXPECT_GT(element.m_uFramesProcessed, 1000u);
    EXPECT_TRUE(source.m_writes.empty());
    EXPECT_EQ(source.m_audio[0], original);
    EXPECT_EQ(source.m_statuses, std::vector<std::string>{"Running Gain"});
}

TEST(RegionProcessing, RunsTheQueuedCommandsFirst)
{
    RecordingHost host;
    GainElement element(&host, 0, 1.0f);
    host.m_bProcessingActive = true; // commands wait for the processing side
    // The command is still waiting when ProcessRegions starts, so m_fGain is 1.0 at that point. If
    // the queue were not run before the first block, samples would come out at the old gain.
    element.SetParamValue(1, "Gain", DSP::ParamValue(0.25f));
    MemorySource source(1, 3000);
    source.m_audio[0] = Noise(3000, 6);
    const std::vector<float> original = source.m_audio[0];
    source.AddRegion(Rectangle(0, 2999, 0.0, 0.5 * kRate));
    ASSERT_TRUE(element.ProcessRegions(source));
    for (uint64_t p = 0; p < 3000; ++p)
        ASSERT_EQ(source.m_audio[0][p], 0.25f * original[p]) << p;
    element.PumpUICommands();
}

// A rectangle with a rectangular hole, as one polygon.
DSP::PolyRegion Frame(double x0, double x1, double y0, double y1, double hx0, double hx1, double hy0, double hy1)
{
    // The hole is loop 1, the second in the list; the first loop is the outline.
    DSP::PolyRegion::Poly poly;
    poly.m_vHoleLoops = {1};
    return DSP::PolyRegion({poly}, {{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}},
                                    {{hx0, hy0}, {hx1, hy0}, {hx1, hy1}, {hx0, hy1}, {hx0, hy0}}});
}

// Sines at 200, 2000 and 10000 Hz; a muting element over a region from 1000
// to 4000 Hz removes only the middle one, over the region's span.
TEST(RegionProcessing, BandLimitedRegionsChangeOnlyTheirBand)
{
    struct Case {
        const char* pName;
        std::vector<DSP::PolyRegion> vRegions;
        uint64_t uFrom, uTo; // where the 2000 Hz sine has this amplitude
        double dMiddle;
    };
    // The checked stretches keep clear of the region edges and of the 480-sample fades. In the
    // third case 40000 to 56000 lies in the overlap of the two regions. In the last, 2000 Hz falls
    // into the hole from 1500 to 3000 Hz, so the sine keeps its amplitude of 0.3.
    const Case kCases[] = {
        {"rectangle: crossover", {Rectangle(24000, 72000, 1000, 4000)}, 30000, 66000, 0.0},
        {"polygon: mask", {Rectangle(24000, 72000, 1000, 4000, true)}, 30000, 66000, 0.0},
        // Under the even-odd rule the overlap of the two would cancel.
        {"overlapping polygons: mask",
         {Rectangle(24000, 60000, 1000, 4000, true), Rectangle(36000, 72000, 1500, 3000)},
         40000,
         56000,
         0.0},
        {"polygon with a hole: mask, the hole kept",
         {Frame(24000, 72000, 1000, 4000, 38000, 58000, 1500, 3000)},
         41000,
         55400,
         0.3},
    };
    constexpr uint64_t kLength = 96000;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.pName);
        RecordingHost host;
        // A gain of 0 makes the processed band vanish, so what remains inside the span is the part
        // that the split keeps away from the element.
        GainElement element(&host, 0, 0.0f, 17);
        MemorySource source(1, kLength);
        for (uint64_t i = 0; i < kLength; ++i) {
            const double t = double(i) / kRate;
            source.m_audio[0][i] = float(0.3 * (std::sin(2 * kPi * 200 * t) + std::sin(2 * kPi * 2000 * t) +
                                                std::sin(2 * kPi * 10000 * t)));
        }
        const std::vector<float> original = source.m_audio[0];
        for (const DSP::PolyRegion& region : c.vRegions)
            source.AddRegion(region);
        source.m_pSet->m_fValue = 10.0f;
        ASSERT_TRUE(element.ProcessRegions(source));
        ASSERT_FALSE(source.m_statuses.empty());
        EXPECT_EQ(source.m_statuses.front(), "Initializing crossover");

        const std::vector<float>& out = source.m_audio[0];
        // 4800 samples: a whole number of cycles of each sine.
        for (uint64_t w = c.uFrom; w + 4800 <= c.uTo; w += 4800) {
            SCOPED_TRACE(w);
            EXPECT_NEAR(Amplitude(out, w, w + 4800, 2000), c.dMiddle, 0.003);
            EXPECT_NEAR(Amplitude(out, w, w + 4800, 200), 0.3, 0.006);
            EXPECT_NEAR(Amplitude(out, w, w + 4800, 10000), 0.3, 0.006);
        }
        for (uint64_t p = 0; p < kLength; ++p) {
            // Compared for equality, since audio outside the span must not pick up even rounding
            // from the split. Sample 72000 itself still belongs to the closed region.
            if (p < 24000 || p > 72000) {
                ASSERT_EQ(out[p], original[p]) << p;
            }
        }
    }
}

TEST(RegionProcessing, AnalysisDurationFollowsBandAndLength)
{
    struct Case {
        float fLow, fHigh;
        uint64_t uLength;
        double dSeconds;
    };
    // The base value is 32 divided by the bandwidth, kept between 0.05 and 2 s. A short span then
    // shortens it, and this comes after the lower limit: 0.32 / 8 = 0.04 is allowed to fall below
    // 0.05, down to a floor of 0.001.
    const Case kCases[] = {
        {1000, 4000, 48000, 0.05},  // 32 / 3000 is below 0.05
        {1000, 1100, 48000, 0.32},  // 32 / 100
        {1000, 1100, 4800, 0.04},   // the length shortens it by 8
        {1000, 1000, 48000, 2.0},   // an empty band: the longest
        {2000, 1000, 48000, 2.0},   // an inverted one too
        {0, 24000, 9600000, 0.05},  // a long span does not lengthen it
        {0, 24000, 10, 0.001},      // the shortest
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.fLow << " .. " << c.fHigh << " Hz over " << c.uLength);
        EXPECT_NEAR(DSP::RegionGroupRenderer::GetAnalysisDuration(c.fLow, c.fHigh, kRate, c.uLength), c.dSeconds,
                    1e-9);
    }
}

TEST(ConcurrencyRegionProcessing, HoldsTheProcessingLockForTheRun)
{
    RecordingHost host;
    GainElement element(&host, 0, 0.5f);
    MemorySource source(1, 20000);
    source.AddRegion(Rectangle(0, 19999, 0.0, 0.5 * kRate));
    std::vector<bool> vTaken;
    // Tries the lock from a thread of its own, because a lock may let in the thread that already
    // holds it. A successful try is undone at once so the probe leaves no lock behind, and the
    // join makes bTaken ready to read.
    auto tryFromOtherThread = [&] {
        bool bTaken = false;
        std::thread([&] {
            bTaken = host.GetProcessingLock().TryLock();
            if (bTaken)
                host.GetProcessingLock().Unlock();
        }).join();
        return bTaken;
    };
    source.m_onProgress = [&] { vTaken.push_back(tryFromOtherThread()); };
    ASSERT_TRUE(element.ProcessRegions(source));
    // Without a single report the comparison below would hold for two empty vectors and prove
    // nothing.
    ASSERT_FALSE(vTaken.empty());
    EXPECT_EQ(vTaken, std::vector<bool>(vTaken.size(), false));
    // Once the run has returned, the lock must be free for other threads again.
    EXPECT_TRUE(tryFromOtherThread());
}

} // namespace
