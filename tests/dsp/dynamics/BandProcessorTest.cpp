#include "dsp/dynamics/BandProcessor.h"

#include "dsp/dynamics/ExcitationLookupTable.h"
#include "dsp/simd/DynamicsKernels.h"
#include "dsp/simd/EachTarget.h"
#include "dsp/toolkit/IIRDesignSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using DSP::Dynamics::BandProcessor;

// The same bits, or NaN on both sides.
bool SameOrBothNaN(float a, float b) { return SameBits(a, b) || (std::isnan(a) && std::isnan(b)); }

// A falling gain curve looked up far beyond its end: extrapolating it crossed
// zero and grew without bound, flipping and exploding very loud signals.
TEST(BandProcessorLookup, LevelsBeyondTheTableHoldTheLastGain)
{
    std::vector<float> table(BandProcessor::kTableSize);
    for (uint32_t i = 0; i < table.size(); ++i)
        table[i] = 1.0f - 0.9f * float(i) / float(table.size() - 1);
    const float fEnd = table.back();
    for (float fLevel : {16.0f, 17.0f, 1e4f, 1e12f, 1e38f, INFINITY})
        EXPECT_FLOAT_EQ(BandProcessor::Lookup(table.data(), fLevel), fEnd) << fLevel;
    EXPECT_FLOAT_EQ(BandProcessor::Lookup(table.data(), 0.0f), table[0]);
    EXPECT_FLOAT_EQ(BandProcessor::Lookup(table.data(), NAN), table[0]);
}

// The tables a band holds and what their build recorded (the quiet level
// decides whether a block reads the tables at all), against a band's own build.
void ExpectTablesOf(const BandProcessor& band, const BandProcessor& own)
{
    EXPECT_EQ(band.m_CompTableA, own.m_CompTableA);
    EXPECT_EQ(band.m_CompTableB, own.m_CompTableB);
    EXPECT_EQ(band.m_GateTable, own.m_GateTable);
    EXPECT_EQ(band.m_bCompTablesUnity, own.m_bCompTablesUnity);
    EXPECT_EQ(band.m_bGateTableUnity, own.m_bGateTableUnity);
    EXPECT_EQ(band.m_fCompUnityBelow, own.m_fCompUnityBelow);
}

// A band whose tables are taken from a built band ends with the tables it
// would have built itself: copied where the settings match, its own where
// any input of the compressor or the gate differs.
TEST(BandProcessorTables, BuildingLikeABuiltBandMatchesItsOwnBuild)
{
    struct Settings {
        const char* m_pLabel;
        float m_fCompThreshold, m_fCompKnee, m_fCompRatio, m_fGateThreshold, m_fGateKnee, m_fGateRatio;
        bool m_bDualStage;
    };
    const Settings kBuilt = {"built", 0.25f, 6.0f, 4.0f, 0.01f, 3.0f, 2.0f, false};
    const Settings kCases[] = {
        kBuilt,
        {"other comp threshold", 0.5f, 6.0f, 4.0f, 0.01f, 3.0f, 2.0f, false},
        {"other comp ratio, gate follows it", 0.25f, 6.0f, 0.5f, 0.01f, 3.0f, 2.0f, false},
        {"other gate knee", 0.25f, 6.0f, 4.0f, 0.01f, 9.0f, 2.0f, false},
        {"upward gate", 0.25f, 6.0f, 4.0f, 0.01f, 3.0f, 0.5f, false},
        {"dual stage", 0.25f, 6.0f, 4.0f, 0.01f, 3.0f, 2.0f, true},
    };
    const auto pDesignSet = std::make_shared<DSP::IIRDesignSet>();
    const auto pExcitation = std::make_shared<const DSP::Dynamics::ExcitationLookupTable>();
    const auto make = [&](const Settings& settings) {
        auto pBand = std::make_unique<BandProcessor>(2, 64, pDesignSet, pExcitation, 48000.0f, 100, 0.01f);
        pBand->m_fCompThreshold = settings.m_fCompThreshold;
        pBand->m_fCompKnee = settings.m_fCompKnee;
        pBand->m_fCompRatio = settings.m_fCompRatio;
        pBand->SetCompRatio(settings.m_fCompRatio);
        pBand->m_fGateThreshold = settings.m_fGateThreshold;
        pBand->m_fGateKnee = settings.m_fGateKnee;
        pBand->m_fGateRatio = settings.m_fGateRatio;
        pBand->m_bDualStage = settings.m_bDualStage;
        return pBand;
    };
    const auto pBuilt = make(kBuilt);
    pBuilt->BuildCompTables();
    pBuilt->BuildGateTable();
    for (const Settings& settings : kCases) {
        SCOPED_TRACE(settings.m_pLabel);
        const auto pOwn = make(settings);
        pOwn->BuildCompTables();
        pOwn->BuildGateTable();
        const auto pLike = make(settings);
        pLike->BuildTablesLike(*pBuilt);
        ExpectTablesOf(*pLike, *pOwn);
        // A later build for the same settings keeps what was taken.
        const std::vector<float> vTaken = pLike->m_CompTableA;
        pLike->BuildCompTables();
        EXPECT_EQ(pLike->m_CompTableA, vTaken);
    }
}

// Tables taken from the process's kept ones, whether they were computed for
// that band or for an earlier one, are the band's own build; the kept sets
// run over their number, so that older settings come back computed again.
TEST(BandProcessorTables, SharedTablesMatchTheBandsOwnBuild)
{
    const auto pDesignSet = std::make_shared<DSP::IIRDesignSet>();
    const auto pExcitation = std::make_shared<const DSP::Dynamics::ExcitationLookupTable>();
    const auto make = [&](float fThreshold, float fRatio, float fGateRatio) {
        auto pBand = std::make_unique<BandProcessor>(2, 64, pDesignSet, pExcitation, 48000.0f, 100, 0.01f);
        pBand->m_fCompThreshold = fThreshold;
        pBand->m_fCompKnee = 6.0f;
        pBand->m_fCompRatio = fRatio;
        pBand->SetCompRatio(fRatio);
        pBand->m_fGateThreshold = 0.01f;
        pBand->m_fGateKnee = 3.0f;
        pBand->m_fGateRatio = fGateRatio;
        return pBand;
    };
    for (int nRound = 0; nRound < 2; ++nRound) {
        for (float fThreshold : {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f}) {
            for (float fRatio : {4.0f, 0.5f}) {
                SCOPED_TRACE(testing::Message() << "round " << nRound << ", threshold " << fThreshold << ", ratio "
                                                << fRatio);
                const auto pOwn = make(fThreshold, fRatio, 2.0f);
                pOwn->BuildCompTables();
                pOwn->BuildGateTable();
                for (int nTake = 0; nTake < 2; ++nTake) {
                    const auto pShared = make(fThreshold, fRatio, 2.0f);
                    pShared->BuildTablesShared();
                    ExpectTablesOf(*pShared, *pOwn);
                }
            }
        }
    }
}

} // namespace

// The block form of the release history gives the single-step form's values
// bit for bit on every target, over runs that wrap both read positions and
// the history, with histories short enough to be read back within four
// frames, and through an infinity and a NaN (which then stays; NaN matches
// NaN, whatever its sign).
TEST(DualRunningSum, BlockFormMatchesSteps)
{
    struct Case {
        uint32_t uLength0, uLength1;
    } const cases[] = {{1, 1}, {7, 3}, {2, 9}, {4, 6}, {64, 100}, {300, 200}};
    ForEachTarget([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.uLength0 << ", " << c.uLength1);
            DSP::Dynamics::DualRunningSum stepped, blocked;
            stepped.Setup(c.uLength0, c.uLength1, 0.25f, 0.9f);
            blocked.Setup(c.uLength0, c.uLength1, 0.25f, 0.9f);
            std::vector<float> input(4777);
            for (size_t i = 0; i < input.size(); ++i)
                input[i] = float((i * 37) % 101) * 0.01f;
            input[500] = INFINITY;
            input[4000] = NAN;
            std::vector<float> out0(input.size()), out1(input.size());
            for (uint32_t uDone = 0, uRun = 1; uDone < input.size(); uDone += uRun, uRun = uRun * 3 % 257 + 1) {
                const uint32_t n = std::min<uint32_t>(uRun, uint32_t(input.size()) - uDone);
                blocked.Process(n, input.data() + uDone, out0.data() + uDone, out1.data() + uDone);
            }
            for (size_t i = 0; i < input.size(); ++i) {
                const std::pair<float, float> w = stepped.Process(input[i]);
                ASSERT_TRUE(SameOrBothNaN(w.first, out0[i])) << i << ": " << w.first << " vs " << out0[i];
                ASSERT_TRUE(SameOrBothNaN(w.second, out1[i])) << i << ": " << w.second << " vs " << out1[i];
            }
        }
    });
}

// Four sums side by side give each one's own values bit for bit, over runs
// that wrap their positions at different frames; with one history too short
// for the four-wide reading, all four go one at a time.
TEST(DualRunningSum, FourTogetherMatchEachAlone)
{
    const uint32_t kLengths[2][4][2] = {{{64, 100}, {4, 9}, {300, 200}, {17, 40}},
                                        {{64, 100}, {3, 30}, {300, 200}, {17, 40}}};
    ForEachTarget([&] {
        for (const auto& lengths : kLengths) {
            SCOPED_TRACE(lengths[1][0]);
            DSP::Dynamics::DualRunningSum alone[4], together[4];
            std::vector<float> input[4], out0[4], out1[4];
            for (int b = 0; b < 4; ++b) {
                alone[b].Setup(lengths[b][0], lengths[b][1], 0.25f, 0.9f);
                together[b].Setup(lengths[b][0], lengths[b][1], 0.25f, 0.9f);
                input[b].resize(3001);
                for (size_t i = 0; i < input[b].size(); ++i)
                    input[b][i] = float((i * (37 + b)) % 101) * 0.01f;
                out0[b].resize(input[b].size());
                out1[b].resize(input[b].size());
            }
            input[2][500] = INFINITY;
            input[1][2000] = NAN;
            for (uint32_t uDone = 0, uRun = 1; uDone < 3001; uDone += uRun, uRun = uRun * 3 % 257 + 1) {
                const uint32_t n = std::min<uint32_t>(uRun, 3001 - uDone);
                DSP::Dynamics::DualRunningSum* sums[4];
                const float* in[4];
                float* o0[4];
                float* o1[4];
                for (int b = 0; b < 4; ++b) {
                    sums[b] = &together[b];
                    in[b] = input[b].data() + uDone;
                    o0[b] = out0[b].data() + uDone;
                    o1[b] = out1[b].data() + uDone;
                }
                DSP::Dynamics::DualRunningSum::ProcessFour(sums, n, in, o0, o1);
            }
            for (int b = 0; b < 4; ++b)
                for (size_t i = 0; i < input[b].size(); ++i) {
                    const std::pair<float, float> w = alone[b].Process(input[b][i]);
                    ASSERT_TRUE(SameOrBothNaN(w.first, out0[b][i])) << b << " at " << i;
                    ASSERT_TRUE(SameOrBothNaN(w.second, out1[b][i])) << b << " at " << i;
                }
        }
    });
}

// The release history taken in the peak detector's pass gives the detector's
// levels and the sums of their capped fourth powers bit for bit as the three
// steps one after the other, on every target, one and two channels, over
// runs that wrap the history, with histories too short for the four-wide
// reading, and through peaks beyond the ceiling, an infinity and a NaN.
TEST(DualRunningSum, WithThePeaksMatchesPeaksThenSums)
{
    const uint32_t kSumLengths[][2] = {{1, 1}, {7, 3}, {64, 100}, {300, 200}};
    const size_t kFrames = 3001;
    std::vector<std::vector<float>> comp(2, std::vector<float>(kFrames)), gate = comp;
    for (size_t i = 0; i < kFrames; ++i)
        for (size_t c = 0; c < 2; ++c) {
            comp[c][i] = float(int((i * (37 + c)) % 101) - 50) * (i % 61 == 3 ? 0.5f : 0.004f);
            gate[c][i] = float(int((i * (29 + c)) % 89) - 44) * 0.01f;
        }
    comp[1][500] = INFINITY;
    comp[0][2500] = NAN;
    gate[0][700] = -INFINITY;
    ForEachTarget([&] {
        for (const auto& lengths : kSumLengths)
            for (uint32_t uChannels : {1u, 2u}) {
                SCOPED_TRACE(testing::Message() << lengths[0] << ", " << lengths[1] << ", " << uChannels << " channels");
                DSP::Dynamics::DualRunningSum apart, together;
                for (auto* p : {&apart, &together}) {
                    p->Setup(lengths[0], lengths[1], 0.25f, 0.9f);
                    p->m_fCap = 0.8f;
                }
                float apartStates[2] = {0.3f, 0.0f}, togetherStates[2] = {0.3f, 0.0f};
                std::vector<float> levels[2][2], out[2][2];
                for (auto& side : levels)
                    for (auto& v : side)
                        v.resize(kFrames);
                for (auto& side : out)
                    for (auto& v : side)
                        v.resize(kFrames);
                for (uint32_t uDone = 0, uRun = 1; uDone < kFrames; uDone += uRun, uRun = uRun * 3 % 257 + 1) {
                    const uint32_t n = std::min<uint32_t>(uRun, uint32_t(kFrames) - uDone);
                    const float* const c[2] = {comp[0].data() + uDone, comp[1].data() + uDone};
                    const float* const g[2] = {gate[0].data() + uDone, gate[1].data() + uDone};
                    Simd::PeakPair(c, g, uChannels, apartStates, 0.7f, 0.999f, n, levels[0][0].data() + uDone,
                                   levels[0][1].data() + uDone);
                    Simd::CappedFourthPower(levels[0][0].data() + uDone, 1e-8f, apart.m_fCap, n,
                                            out[0][0].data() + uDone);
                    apart.Process(n, out[0][0].data() + uDone, out[0][0].data() + uDone, out[0][1].data() + uDone);
                    const Simd::PeakPairArgs peaks{c,     g,      uChannels, togetherStates, 0.7f, 0.999f,
                                                   levels[1][0].data() + uDone, levels[1][1].data() + uDone};
                    together.ProcessPeaks(n, peaks, 1e-8f, out[1][0].data() + uDone, out[1][1].data() + uDone);
                }
                for (size_t k = 0; k < 2; ++k)
                    for (size_t i = 0; i < kFrames; ++i) {
                        ASSERT_TRUE(SameOrBothNaN(levels[0][k][i], levels[1][k][i])) << k << " level at " << i;
                        ASSERT_TRUE(SameOrBothNaN(out[0][k][i], out[1][k][i])) << k << " sum at " << i;
                    }
                EXPECT_TRUE(SameOrBothNaN(apartStates[0], togetherStates[0]) && SameOrBothNaN(apartStates[1], togetherStates[1]));
            }
    });
}

// The gain smoothing of the run before, taken beside the detector and the
// history, gives the bits of the two in turn: every set of stages, runs of
// the block sizes a host uses (the smoothing's frames more or fewer than
// the history's), histories that wrap or are too short for the four-wide
// reading, gains with a NaN and an infinity.
TEST(DualRunningSum, WithTheSmoothingBesideMatchesBothInTurn)
{
    const uint32_t kSumLengths[][2] = {{1, 1}, {7, 3}, {300, 200}, {5000, 3000}};
    const uint32_t kRuns[] = {1, 64, 512, 4096, 37, 333, 7, 128};
    const size_t kFrames = 12001;
    std::vector<std::vector<float>> comp(2, std::vector<float>(kFrames)), gains(4, comp[0]);
    for (size_t i = 0; i < kFrames; ++i) {
        for (size_t c = 0; c < 2; ++c)
            comp[c][i] = float(int((i * (37 + c)) % 101) - 50) * (i % 61 == 3 ? 0.5f : 0.004f);
        for (size_t k = 0; k < 4; ++k)
            gains[k][i] = float((i * (13 + 2 * k)) % 97) / 80.0f * (i % 900 < 450 ? 1.0f : 0.3f);
    }
    // Late in the last run that is smoothed (10421 to 10933; the last run is
    // only detected): a NaN or an infinity makes every gain after it NaN.
    gains[1][10893] = NAN;
    gains[3][10913] = INFINITY;
    const float kRise[4] = {0.001f, 0.002f, 0.0004f, 0.003f};
    const float kFall[4] = {0.05f, 0.2f, 0.01f, 0.1f};
    const bool kSets[][4] = {{true, true, true, false}, {true, true, true, true}, {false, false, false, true},
                             {true, false, false, false}, {false, false, false, false}};
    ForEachTarget([&] {
        for (const auto& lengths : kSumLengths)
            for (const auto& set : kSets) {
                SCOPED_TRACE(testing::Message() << lengths[0] << ", " << lengths[1] << " stages " << set[0] << set[1]
                                                << set[2] << set[3]);
                DSP::Dynamics::DualRunningSum apart, together;
                for (auto* p : {&apart, &together}) {
                    p->Setup(lengths[0], lengths[1], 0.25f, 0.9f);
                    p->m_fCap = 0.8f;
                }
                float peakStates[2][2] = {{0.3f, 0.0f}, {0.3f, 0.0f}};
                float gainStates[2][4] = {{1.0f, 0.8f, 0.9f, 0.5f}, {1.0f, 0.8f, 0.9f, 0.5f}};
                std::vector<float> levels[2][2], out[2][2], smoothed[2];
                for (size_t k = 0; k < 2; ++k) {
                    for (auto& v : levels[k])
                        v.assign(kFrames, 0.0f);
                    for (auto& v : out[k])
                        v.assign(kFrames, 0.0f);
                    smoothed[k].assign(kFrames, 0.0f);
                }
                auto smoothing = [&](size_t k, uint32_t uFrom, uint32_t n, const float** ppStages) {
                    for (size_t s = 0; s < 4; ++s)
                        ppStages[s] = set[s] ? gains[s].data() + uFrom : nullptr;
                    return Simd::GainSmoothing{ppStages, gainStates[k], kRise, kFall, n, smoothed[k].data() + uFrom};
                };
                uint32_t uBefore = 0, uBeforeFrames = 0;
                for (uint32_t uDone = 0, r = 0; uDone < kFrames; ++r) {
                    const uint32_t n = std::min<uint32_t>(kRuns[r % 8], uint32_t(kFrames) - uDone);
                    const float* const c[2] = {comp[0].data() + uDone, comp[1].data() + uDone};
                    Simd::PeakPairArgs peaks[2];
                    for (size_t k = 0; k < 2; ++k)
                        peaks[k] = {c, c, 2, peakStates[k], 0.7f, 0.999f, levels[k][0].data() + uDone,
                                    levels[k][1].data() + uDone};
                    const float* stages[2][4];
                    const Simd::GainSmoothing before[2] = {smoothing(0, uBefore, uBeforeFrames, stages[0]),
                                                           smoothing(1, uBefore, uBeforeFrames, stages[1])};
                    apart.ProcessPeaks(n, peaks[0], 1e-8f, out[0][0].data() + uDone, out[0][1].data() + uDone);
                    Simd::SmoothGains(before[0].ppGains, before[0].pStates, kRise, kFall, before[0].n, before[0].pOut);
                    together.ProcessPeaks(n, peaks[1], 1e-8f, out[1][0].data() + uDone, out[1][1].data() + uDone,
                                          &before[1]);
                    uBefore = uDone;
                    uBeforeFrames = n;
                    uDone += n;
                }
                for (size_t k = 0; k < 2; ++k)
                    for (size_t i = 0; i < kFrames; ++i) {
                        ASSERT_TRUE(SameOrBothNaN(levels[0][k][i], levels[1][k][i])) << k << " level at " << i;
                        ASSERT_TRUE(SameOrBothNaN(out[0][k][i], out[1][k][i])) << k << " sum at " << i;
                    }
                for (size_t i = 0; i < kFrames; ++i)
                    ASSERT_TRUE(SameOrBothNaN(smoothed[0][i], smoothed[1][i])) << "gain at " << i;
                for (size_t s = 0; s < 4; ++s)
                    EXPECT_TRUE(SameOrBothNaN(gainStates[0][s], gainStates[1][s])) << s;
                EXPECT_TRUE(SameOrBothNaN(peakStates[0][0], peakStates[1][0]) && SameOrBothNaN(peakStates[0][1], peakStates[1][1]));
            }
    });
}
