/*
 * Checks the Simd dynamics kernels against reference loops written out in the tests, or, for the
 * kernel that takes four bands, against two simpler kernels. Inputs come from generators with
 * fixed seeds, have awkward values planted at chosen indices, and are mostly handed over from
 * element 1 on. Inside ForEachTarget the tests go through a range of lengths, build the expected
 * output and compare it through ExpectSameBits. Kernels that carry state are called twice for a
 * length, and their final states are compared as well as their outputs.
 */
#include "dsp/simd/DynamicsKernels.h"

#include "dsp/simd/EachTarget.h"

#include <hwy/targets.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

// Every kernel against a plain float loop with the same operations, on every
// instruction set this machine runs and the library was built for (scalar
// included). The kernels neither fuse nor reorder, so the tolerance is none:
// the bits must match, NaN for NaN.
void ExpectSameBits(const std::vector<float>& actual, const std::vector<float>& expected, size_t n)
{
    // Both vectors must hold at least n elements; anything past n is ignored, so callers may pass
    // longer arrays with guard elements. A failing ASSERT leaves this helper but not the test that
    // called it, so the calling loop goes on to its next comparison.
    for (size_t i = 0; i < n; ++i) {
        // A NaN has many bit patterns, so the sign and payload are not compared: where a NaN is
        // expected, any NaN will do. The opposite case, a NaN where a number is expected, fails
        // the bit comparison below.
        if (std::isnan(expected[i])) {
            ASSERT_TRUE(std::isnan(actual[i])) << i;
            continue;
        }
        // Comparing the raw bits tells -0.0f from 0.0f, which == would treat as equal. Copying
        // through memcpy avoids reading a float through an integer pointer.
        uint32_t a, e;
        std::memcpy(&a, &actual[i], 4);
        std::memcpy(&e, &expected[i], 4);
        ASSERT_EQ(a, e) << "at " << i << ": " << actual[i] << " vs " << expected[i];
    }
}

// Levels over the table's range and beyond, with the awkward values mixed in.
std::vector<float> Levels(size_t n, unsigned seed)
{
    std::mt19937 gen(seed);
    // Drawing the exponent rather than the level spreads the values evenly over the decades from
    // 1e-12 to 1e3. A uniform draw of the level itself would hardly ever give a small one.
    std::uniform_real_distribution<float> exponent(-12.0f, 3.0f);
    std::vector<float> v(n);
    for (float& x : v)
        x = std::pow(10.0f, exponent(gen));
    // With the scale of 1024 and 4096 entries used below, 15.99 gives sqrt(15.99) * 1024, about
    // 4094.7, which is inside the last interval, while 16 gives 4096 and is held at 4095. The
    // others try zero of both signs, negatives, non-finite values and magnitudes near the ends of
    // the float range.
    const float special[] = {0.0f, -0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                             16.0f, 15.99f, 1e-30f, 3.4e38f};
    // A step of 7 shares no factor with a vector width that is a power of two, so the special
    // values move through the lanes instead of always landing in the same one. Ten specials repeat
    // every 70 elements.
    for (size_t k = 0; k < n; k += 7)
        v[k] = special[(k / 7) % (sizeof(special) / sizeof(special[0]))];
    return v;
}

// Reads the table at position sqrt(level) * scale with linear interpolation between two
// neighbouring entries. The table needs at least two entries, because uSize - 2 is unsigned and
// would wrap for a shorter one. The order of the operations is part of the expected result, since
// another order could round differently.
float ReferenceLookup(const std::vector<float>& table, float fScale, float fLevel)
{
    const uint32_t uSize = uint32_t(table.size());
    // A NaN fails the comparison and so reads position 0, as do negative levels and zeros of
    // either sign.
    float v = fLevel > 0.0f ? std::sqrt(fLevel) * fScale : 0.0f;
    // Holds everything from the last entry upward, infinity included, at the last position. This
    // has to come before the conversion to uint32_t, which is undefined for a float outside the
    // integer's range.
    if (!(v < float(uSize - 1)))
        v = float(uSize - 1);
    // Keeps i + 1 inside the table. At the held position 4095 of a 4096 entry table, i is 4094 and
    // f is 1, so the reading comes from the last pair rather than from an entry past the end.
    const uint32_t i = v < float(uSize - 2) ? uint32_t(v) : uSize - 2;
    const float f = v - float(i);
    return table[i] + (table[i + 1] - table[i]) * f;
}

// Neighbouring entries are unrelated random values, so an index that is off by one or a wrong
// fraction shows up clearly. A smooth curve would make such an error much smaller.
std::vector<float> GainTable(unsigned seed)
{
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> dist(0.0f, 1.0f);
    std::vector<float> table(4096);
    for (float& t : table)
        t = dist(gen);
    return table;
}

// Lengths around every vector width; the offset of one float makes the
// arrays unaligned.
const uint32_t kLengths[] = {0, 1, 3, 4, 7, 8, 9, 15, 16, 17, 31, 33, 64, 333, 1000};

TEST(DynamicsKernels, GainTableReadingsMatchThePlainLoop)
{
    const std::vector<float> table = GainTable(1);
    const std::vector<float> levels = Levels(1001, 2);
    const float fCap = 2.5f;
    ForEachTarget([&] {
        for (uint32_t n : kLengths) {
            SCOPED_TRACE(n);
            // The fill of -7 can't be a correct result here, as table readings lie between 0 and 1
            // and fourth powers aren't negative. An element the kernel fails to write therefore
            // shows up.
            std::vector<float> expected(n), actual(n, -7.0f);
            for (uint32_t i = 0; i < n; ++i)
                expected[i] = ReferenceLookup(table, 1024.0f, levels[i + 1]);
            Simd::LookupGainTable(table.data(), 4096, 1024.0f, levels.data() + 1, n, actual.data());
            ExpectSameBits(actual, expected, n);

            for (uint32_t i = 0; i < n; ++i) {
                // The argument order decides what a NaN becomes: std::min returns its first
                // argument, the NaN, and std::max then returns its own first argument, the floor
                // 1e-8. A level of 100 is capped to 2.5 and gives 6.25 * 6.25 = 39.0625. Squaring
                // the square fixes the rounding, which q * q * q * q from left to right would not
                // share.
                const float q = std::max(1e-8f, std::min(levels[i + 1], fCap));
                expected[i] = (q * q) * (q * q);
            }
            Simd::CappedFourthPower(levels.data() + 1, 1e-8f, fCap, n, actual.data());
            ExpectSameBits(actual, expected, n);
        }
    });
}

// The readings at two means: means far from the levels, means whose level
// lies below the level by a margin (whole vectors that the level covers),
// and means whose level lies within a few roundings of it on either side.
TEST(DynamicsKernels, ReadingsAtTwoMeansMatchThePlainLoop)
{
    const std::vector<float> tableA = GainTable(5), tableB = GainTable(6);
    const std::vector<float> levels = Levels(1001, 7);
    const float fKA = 1.2f, fKB = 0.9f, fK1 = 0.8408964f;
    std::mt19937 gen(8);
    std::uniform_real_distribution<float> below(0.0f, 0.999f), near(-4e-7f, 4e-7f);
    // The fourth-power mean whose level is r times the level L.
    auto meanAt = [&](float L, float r, float fK) {
        const float q = L * r / (fK * fK1);
        return (q * q) * (q * q);
    };
    std::vector<float> far = Levels(1001, 9), meansA(1001), meansB(1001);
    for (int variant = 0; variant < 3; ++variant) {
        SCOPED_TRACE(variant);
        for (size_t i = 0; i < levels.size(); ++i) {
            const float L = levels[i];
            if (variant == 0) {
                meansA[i] = far[i];
                // Negating the levels makes most of these means negative, so they count as 0 and
                // the level itself decides the reading. The shift by 5 keeps the special values of
                // the two means from meeting in the same frame.
                meansB[i] = -far[(i + 5) % far.size()];
            } else {
                // The second mean draws its own ratio below, so in one frame one mean may lie
                // above the level while the other lies below it. That matters for a kernel that
                // might treat both means alike once one of them is covered.
                const float r = variant == 1 ? below(gen) : 1.0f + near(gen);
                meansA[i] = meanAt(L, r, fKA);
                meansB[i] = meanAt(L, variant == 1 ? below(gen) : 1.0f + near(gen), fKB);
            }
        }
        ForEachTarget([&] {
            for (uint32_t n : kLengths) {
                SCOPED_TRACE(n);
                std::vector<float> expectedA(n), expectedB(n), expectedL(n);
                for (uint32_t i = 0; i < n; ++i) {
                    const float L = levels[i + 1];
                    // A negative or NaN mean becomes 0, because std::max keeps its first argument
                    // when the comparison fails. The two factors are applied one after the other;
                    // multiplying by their product could round to other bits.
                    const float mA = std::sqrt(std::sqrt(std::max(0.0f, meansA[i + 1]))) * fKA * fK1;
                    const float mB = std::sqrt(std::sqrt(std::max(0.0f, meansB[i + 1]))) * fKB * fK1;
                    // With L as the first argument a NaN level wins over the mean, and
                    // ReferenceLookup then reads it as position 0. With the arguments swapped, the
                    // mean would win instead.
                    expectedA[i] = ReferenceLookup(tableA, 1024.0f, std::max(L, mA));
                    expectedB[i] = ReferenceLookup(tableB, 1024.0f, std::max(L, mB));
                    // The third output reads the second table at the level alone, without either
                    // mean.
                    expectedL[i] = ReferenceLookup(tableB, 1024.0f, L);
                }
                // In place over the means, as the element calls it.
                std::vector<float> actualA(meansA.begin() + 1, meansA.begin() + 1 + n);
                std::vector<float> actualB(meansB.begin() + 1, meansB.begin() + 1 + n), actualL(n, -7.0f);
                // The means are both input and output, so the kernel has to load a frame's means
                // before it stores that frame's readings. The separate third output starts at -7
                // to show elements left unwritten.
                Simd::LookupGainTablesAtMeans(tableA.data(), tableB.data(), 4096, 1024.0f, levels.data() + 1,
                                              actualA.data(), actualB.data(), fKA, fKB, fK1, n, actualA.data(),
                                              actualB.data(), actualL.data());
                ExpectSameBits(actualA, expectedA, n);
                ExpectSameBits(actualB, expectedB, n);
                ExpectSameBits(actualL, expectedL, n);
            }
        });
    }
}

TEST(DynamicsKernels, OffsetReplacesNonFiniteValuesInPlaceOrInACopy)
{
    const std::vector<float> levels = Levels(1001, 4);
    ForEachTarget([&] {
        for (uint32_t n : kLengths) {
            SCOPED_TRACE(n);
            // The copy of the levels is the kernel's input as well as its output. A level of 1e-30
            // comes out as about 1e-12 and 16 stays 16, since the offset is lost in rounding,
            // while NaN and both infinities become exactly 1e-12.
            std::vector<float> expected(n), actual(levels.begin() + 1, levels.begin() + 1 + n);
            for (uint32_t i = 0; i < n; ++i)
                expected[i] = std::isfinite(levels[i + 1]) ? levels[i + 1] + 1e-12f : 1e-12f;
            Simd::OffsetFinite(actual.data(), n, 1e-12f);
            ExpectSameBits(actual, expected, n);
            // Into another array, the source left as it is.
            std::vector<float> copied(n + 1, 3.0f);
            Simd::CopyOffsetFinite(levels.data() + 1, copied.data(), n, 1e-12f);
            ExpectSameBits(copied, expected, n);
            // The element after the run still holds its fill of 3, which shows that the kernel's
            // tail doesn't store a whole vector past n.
            EXPECT_EQ(copied[n], 3.0f);
        }
    });
}

TEST(DynamicsKernels, RootOfMeansMatchesThePlainLoop)
{
    // Mean powers over many decades, the floor itself, and values whose
    // root leaves the float range.
    std::mt19937 gen(6);
    std::uniform_real_distribution<double> exponent(-40.0, 10.0);
    std::vector<double> means(1001);
    for (double& m : means)
        m = std::pow(10.0, exponent(gen));
    // A mean equal to the floor must give 0, as the comparison with it is strict. The root of
    // 1.2e77 is about 3.46e38, just above the largest float, so it becomes infinity when narrowed;
    // 1e300 lands far beyond.
    const double special[] = {0.0, -1.0, 1.0000000180025095e-35, 1.0000000180025096e-35, 1e-36,
                              std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                              1e300, 1.2e77};
    for (size_t k = 0; k < means.size(); k += 5)
        means[k] = special[(k / 5) % (sizeof(special) / sizeof(special[0]))];
    ForEachTarget([&] {
        for (uint32_t n : kLengths) {
            SCOPED_TRACE(n);
            std::vector<float> expected(n), actual(n);
            for (uint32_t i = 0; i < n; ++i) {
                const double m = means[i + 1];
                // The root is taken in double, narrowed to float and only then scaled, which
                // rounds twice in a fixed order. Scaling in double before narrowing could end in
                // other bits. NaN and negative means fail the comparison and give 0.
                expected[i] = m > 1.0000000180025095e-35 ? float(std::sqrt(m)) * 1.41421f : 0.0f;
            }
            Simd::RootOfMeans(means.data() + 1, 1.0000000180025095e-35, 1.41421f, n, actual.data());
            ExpectSameBits(actual, expected, n);
        }
    });
}

TEST(DynamicsKernels, TableEndsHold)
{
    // A ramp table reads back the position itself up to the last entry and
    // holds it beyond; a table of two entries still reads.
    std::vector<float> ramp(16);
    for (size_t k = 0; k < ramp.size(); ++k)
        ramp[k] = float(k);
    const std::vector<float> levels = {0.25f, 1.0f, 3.0f, 100.0f, std::numeric_limits<float>::infinity(), -2.0f};
    std::vector<float> out(levels.size());
    Simd::LookupGainTable(ramp.data(), 16, 4.0f, levels.data(), uint32_t(levels.size()), out.data());
    // With a scale of 4, level 0.25 reads position 0.5 * 4 = 2, and level 3 reads about 6.93,
    // which is 6 plus its fraction on the ramp. Level 100 would be position 40 and is held at 15,
    // as is infinity; the negative level reads entry 0.
    EXPECT_EQ(out, (std::vector<float>{2.0f, 4.0f, 4.0f * std::sqrt(3.0f), 15.0f, 15.0f, 0.0f}));
    const float two[2] = {3.0f, 5.0f};
    Simd::LookupGainTable(two, 2, 1.0f, levels.data(), uint32_t(levels.size()), out.data());
    // With two entries the base index can only be 0. Level 0.25 gives position 0.5 and 3 + 2 * 0.5
    // = 4, level 1 is already the last entry, and the negative level reads the first.
    EXPECT_EQ(out, (std::vector<float>{4.0f, 5.0f, 5.0f, 5.0f, 5.0f, 3.0f}));
}

TEST(DynamicsKernels, ExcitationShapeAndGainMatchThePlainLoop)
{
    // A table of 64 points with a scale and offset like the stage's own.
    std::mt19937 gen(5);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    // The 64 points are stored as interleaved pairs, one value for each of two curves. A reading
    // at index j uses entries 2j to 2j + 3, so the largest index, 62, ends exactly at entry 127.
    std::vector<float> entries(128);
    for (float& e : entries)
        e = dist(gen);
    const float fScale = 4.0f, fOffset = 32.0f;
    const int32_t nMaxIndex = 62;
    // Two channels: the second reads the same arrays three frames on.
    std::vector<float> x(1004), envelope(1004), inPower(1004), outPower(1004);
    for (size_t i = 0; i < x.size(); ++i) {
        // The position is 4 * 0.8 * x + 32, so it leaves the table once x goes above 9.375 or
        // below -10. The factor of 40 on every fifth sample reaches both sides, while a factor of
        // 2 stays near the middle.
        x[i] = dist(gen) * (i % 5 == 0 ? 40.0f : 2.0f);
        envelope[i] = std::fabs(dist(gen));
        // Zero input power drives the gain to its lower bound, and the tiny output powers on the
        // next line drive it towards the upper one.
        inPower[i] = std::fabs(dist(gen)) * (i % 9 == 0 ? 0.0f : 1.0f);
        outPower[i] = std::fabs(dist(gen)) * (i % 13 == 0 ? 1e-12f : 1.0f);
    }
    const float kInf = std::numeric_limits<float>::infinity();
    x[10] = std::numeric_limits<float>::quiet_NaN();
    x[20] = kInf;
    x[30] = 3e38f;
    // Two infinite powers make the ratio NaN, which must turn into a gain of 1. An infinite input
    // power alone gives the upper bound 10, and an infinite output power alone gives the lower
    // bound 0.03.
    inPower[40] = outPower[40] = kInf;
    inPower[50] = kInf;
    outPower[60] = kInf;
    constexpr size_t kStarts[2] = {1, 4};
    // Returns the pointer pair by value. Where .data() is called on the result, the temporary
    // lives to the end of that full expression, so the pointer may be passed to the kernel but not
    // kept.
    auto pointers = [&](std::vector<float>& v) {
        return std::array<float*, 2>{v.data() + kStarts[0], v.data() + kStarts[1]};
    };
    // True for an empty vector. With one channel the second expected vector stays empty, so it has
    // no say in the combined result.
    auto allFinite = [](const std::vector<float>& v) {
        return std::all_of(v.begin(), v.end(), [](float f) { return std::isfinite(f); });
    };

    ForEachTarget([&] {
        for (uint32_t uChannels : {1u, 2u}) {
            for (float k : {0.0f, 0.5625f}) {
                for (uint32_t n : kLengths) {
                    SCOPED_TRACE(testing::Message() << "channels " << uChannels << " k " << k << " n " << n);
                    std::vector<float> expected[2], actual[2] = {std::vector<float>(n), std::vector<float>(n)};
                    for (uint32_t c = 0; c < uChannels; ++c)
                        for (uint32_t i = 0; i < n; ++i) {
                            const float xi = x[i + kStarts[c]];
                            const float d = fScale * (0.8f * xi) + fOffset;
                            int32_t j = 0;
                            // Only the index is limited, not the fraction. A NaN position fails
                            // both comparisons and leaves j at 0, so no NaN is ever converted to
                            // an integer.
                            if (d >= float(nMaxIndex))
                                j = nMaxIndex;
                            else if (d > 0.0f)
                                j = int32_t(d);
                            // Outside the table the fraction leaves the range 0 to 1 and the end
                            // segment is extended in a straight line. For x = 40 the position is
                            // 160, j is 62 and f is 98.
                            const float f = d - float(j);
                            const float a = entries[2 * j] + (entries[2 * j + 2] - entries[2 * j]) * f;
                            const float b = entries[2 * j + 1] + (entries[2 * j + 3] - entries[2 * j + 1]) * f;
                            const float p = 1.25f * a + xi, q = 1.25f * b + xi;
                            const float s = std::fabs(0.8f * xi) * 0.3f * envelope[i + kStarts[c]] + xi;
                            // This blends from p at k = 0 towards the average of q and s at k = 1.
                            // The term is evaluated even for k = 0, and since 0 times an infinity
                            // is NaN, a kernel that skipped it could differ on overflowing
                            // samples.
                            expected[c].push_back(p + k * (0.5f * (q - s) + s - p));
                        }
                    float* const out[2] = {actual[0].data(), actual[1].data()};
                    const bool bFinite = Simd::ExcitationShape(pointers(x).data(), pointers(envelope).data(),
                                                               entries.data(), fScale, fOffset, nMaxIndex, k,
                                                               uChannels, n, out);
                    for (uint32_t c = 0; c < uChannels; ++c)
                        ExpectSameBits(actual[c], expected[c], n);
                    // The return value covers the samples of the channels in use and is true for
                    // an empty run.
                    EXPECT_EQ(bFinite, allFinite(expected[0]) && allFinite(expected[1]));
                }
            }
            for (uint32_t n : kLengths) {
                SCOPED_TRACE(testing::Message() << "channels " << uChannels << " n " << n);
                std::vector<float> expected[2], actual[2];
                for (uint32_t c = 0; c < uChannels; ++c) {
                    actual[c].assign(x.begin() + kStarts[c], x.begin() + kStarts[c] + n);
                    for (uint32_t i = 0; i < n; ++i) {
                        // The small addend keeps the ratio defined for silence: with both powers 0
                        // it is 1, so the gain is 1.
                        float g = std::sqrt((inPower[i + kStarts[c]] + 1e-15f) / (outPower[i + kStarts[c]] + 1e-15f));
                        // This must come before the limits. Called with the NaN as first argument,
                        // both std::max and std::min would hand it back and the sample would
                        // become NaN.
                        if (std::isnan(g))
                            g = 1.0f;
                        g = std::min(std::max(g, 0.03f), 10.0f);
                        expected[c].push_back(g * x[i + kStarts[c]]);
                    }
                }
                float* const out[2] = {actual[0].data(), actual[1].data()};
                // The same pointers serve as samples and as output, so the gain is applied in
                // place.
                const bool bFinite = Simd::ExcitationGain(pointers(inPower).data(), pointers(outPower).data(), out,
                                                          uChannels, n, out);
                for (uint32_t c = 0; c < uChannels; ++c)
                    ExpectSameBits(actual[c], expected[c], n);
                EXPECT_EQ(bFinite, allFinite(expected[0]) && allFinite(expected[1]));
            }
        }
    });
}

} // namespace

TEST(DynamicsKernels, WetGainMatchesThePlainLoop)
{
    // Gains with the special values, samples loud and quiet with a NaN and
    // infinities among them; counters that cross bit 7 and wrap.
    std::mt19937 gen(9);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    std::vector<float> gains = Levels(4098, 10);
    std::vector<std::vector<float>> samples(2, std::vector<float>(4098));
    for (auto& channel : samples)
        for (size_t i = 0; i < channel.size(); ++i)
            channel[i] = dist(gen) * (i % 11 == 0 ? 1e-12f : 1.0f);
    const float kInf = std::numeric_limits<float>::infinity();
    samples[0][5] = std::numeric_limits<float>::quiet_NaN();
    samples[1][6] = kInf;
    samples[0][300] = -kInf;
    std::vector<uint32_t> lengths(std::begin(kLengths), std::end(kLengths));
    // The run of 4096 takes the 8 bit counter through 16 full turns. The arrays hold 4098 values,
    // enough for that run starting at element 1.
    lengths.insert(lengths.end(), {512, 4096});

    ForEachTarget([&] {
        for (uint32_t uChannels : {1u, 2u})
            for (float fMix : {1.0f, 0.37f, 0.0f})
                for (unsigned uCounter : {0u, 120u, 250u})
                    for (uint32_t n : lengths) {
                        SCOPED_TRACE(testing::Message() << uChannels << " channels, mix " << fMix << ", counter "
                                                        << uCounter << ", n " << n);
                        std::vector<std::vector<float>> expected(2), actual(2);
                        std::vector<float> sumIn(n), sumOut(n), expectedIn(n), expectedOut(n);
                        for (uint32_t c = 0; c < 2; ++c) {
                            expected[c].assign(samples[c].begin() + 1, samples[c].begin() + 1 + n);
                            actual[c] = expected[c];
                        }
                        for (uint32_t i = 0; i < n; ++i) {
                            // The formula must not be simplified for the end values of the mix. At
                            // mix 1 a gain of 1e-30 gives (1e-30 - 1) + 1 = 0, not 1e-30, and at
                            // mix 0 an infinite gain gives NaN rather than 1.
                            const float w = (gains[i + 1] - 1.0f) * fMix + 1.0f;
                            float fIn = 0.0f, fOut = 0.0f, y[2] = {};
                            for (uint32_t c = 0; c < uChannels; ++c) {
                                y[c] = expected[c][i] * w;
                                // The two sums take the magnitudes before and after the gain, both
                                // without the small constant that is added to the output further
                                // down.
                                fIn += std::fabs(expected[c][i]);
                                fOut += std::fabs(y[c]);
                            }
                            // Bit 7 of the wrapped counter sets the sign, which therefore flips
                            // every 128 frames. Starting at 120 it turns negative at frame 8;
                            // starting at 250 it is negative at once and turns positive at frame
                            // 6, where the counter wraps to 0.
                            const float e = (uint8_t(uCounter + i) & 0x80) ? -1e-10f : 1e-10f;
                            expected[0][i] = y[0] + e;
                            // The second channel gets twice the constant. With one channel its
                            // expected samples stay as copied, and the comparison of both channels
                            // below shows that the kernel leaves the unused one alone.
                            if (uChannels > 1)
                                expected[1][i] = y[1] + 2.0f * e;
                            expectedIn[i] = fIn;
                            expectedOut[i] = fOut;
                        }
                        float* channels[2] = {actual[0].data(), actual[1].data()};
                        Simd::WetGain(channels, uChannels, gains.data() + 1, fMix, uint8_t(uCounter), n, sumIn.data(),
                                      sumOut.data());
                        for (uint32_t c = 0; c < 2; ++c)
                            ExpectSameBits(actual[c], expected[c], n);
                        ExpectSameBits(sumIn, expectedIn, n);
                        ExpectSameBits(sumOut, expectedOut, n);
                    }
    });
}

TEST(DynamicsKernels, ExcitationSmoothersMatchThePlainLoop)
{
    // Samples whose squares overflow (the states then saturate and recover),
    // an infinity and, late, a NaN that stays in its smoothers; each length
    // run as two calls, so that the states carry from one to the next. With
    // the level followers along: sums with a NaN, an infinity and silence
    // that sinks below the floor (each falls back to 0).
    std::mt19937 gen(12);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    const size_t kFrames = 4098;
    std::vector<std::vector<float>> x(2, std::vector<float>(kFrames)), y(2, std::vector<float>(kFrames));
    for (size_t i = 0; i < kFrames; ++i)
        for (int c = 0; c < 2; ++c) {
            // A float square overflows once the magnitude passes about 1.84e19, so many of these
            // loud samples square to infinity although they are finite themselves.
            x[c][i] = dist(gen) * (i % 97 == 5 ? 3e19f : 1.0f);
            y[c][i] = dist(gen) * (i % 89 == 7 ? 4e19f : 2.0f);
        }
    x[1][40] = std::numeric_limits<float>::infinity();
    y[0][300] = -std::numeric_limits<float>::infinity();
    x[0][3000] = std::numeric_limits<float>::quiet_NaN();
    std::vector<std::vector<float>> sums(2, std::vector<float>(kFrames));
    // Every third stretch of 700 frames is silent. At a coefficient of 0.05 a follower keeps 0.95
    // of its value per frame and needs about 670 frames to fall from 1 to 1e-15, so the stretch is
    // long enough to reach the floor. The first one starts at frame 1400, which the 4096 run alone
    // reaches.
    for (size_t i = 0; i < kFrames; ++i)
        for (int c = 0; c < 2; ++c)
            sums[c][i] = (i / 700) % 3 == 2 ? 0.0f : std::fabs(dist(gen)) * (c ? 0.3f : 2.0f);
    sums[0][100] = std::numeric_limits<float>::quiet_NaN();
    sums[1][201] = std::numeric_limits<float>::infinity();
    // The first six coefficients belong to one smoother each; the seventh is shared by the two
    // level followers, whose states are the last two of the eight.
    const float kCoeffs[7] = {4.2e-5f, 4.2e-5f, 0.047f, 0.047f, 4.2e-5f, 4.2e-5f, 0.05f};
    const float kStart[8] = {0.1f, 0.0f, 1.0f, 0.5f, 0.0f, 3.0f, 0.5f, 0.0f};
    std::vector<uint32_t> lengths(std::begin(kLengths), std::end(kLengths));
    lengths.insert(lengths.end(), {512, 4096});

    ForEachTarget([&] {
        // The value is a set of bits: 1 for the input samples, 2 for the shaped samples, 4 for the
        // level sums. So 6 means shaped samples and levels without the input.
        for (int nSides : {3, 1, 2, 7, 6}) {
            for (uint32_t n : lengths) {
                SCOPED_TRACE(testing::Message() << "sides " << nSides << " n " << n);
                const bool bIn = nSides & 1, bOut = nSides & 2, bLevels = nSides & 4;
                // Outputs of a side that is switched off stay 0 in both sets, so a kernel that
                // writes them anyway fails the comparison.
                std::vector<std::vector<float>> expected(6, std::vector<float>(n)), actual = expected;
                float states[8];
                std::copy(kStart, kStart + 8, states);
                for (uint32_t i = 0; i < n; ++i) {
                    // The order matches the states and outputs: squares of the two input channels,
                    // their magnitudes, then squares of the two shaped channels.
                    const float u[6] = {x[0][i + 1] * x[0][i + 1],    x[1][i + 1] * x[1][i + 1],
                                        std::fabs(x[0][i + 1]),       std::fabs(x[1][i + 1]),
                                        y[0][i + 1] * y[0][i + 1],    y[1][i + 1] * y[1][i + 1]};
                    for (int k = 0; k < 6; ++k) {
                        if (!(k < 4 ? bIn : bOut))
                            continue;
                        // The output gets the value before the limit, so it may be infinite, while
                        // the state is held at FLT_MAX. A state left at infinity would compute
                        // infinity minus infinity in the next frame and stay NaN. A NaN fails the
                        // comparison and is kept.
                        const float fNext = states[k] + (u[k] - states[k]) * kCoeffs[k];
                        states[k] = fNext > FLT_MAX ? FLT_MAX : fNext;
                        expected[size_t(k)][i] = fNext;
                    }
                    for (int k = 6; bLevels && k < 8; ++k) {
                        states[k] += (sums[size_t(k - 6)][i + 1] - states[k]) * kCoeffs[6];
                        // Written as a negated range so that a NaN, which fails both comparisons,
                        // resets the follower to 0 along with infinity and values under the floor.
                        // Unlike the six smoothers, these followers recover from a NaN and have no
                        // per-frame output.
                        if (!(states[k] >= 1e-15f && states[k] <= FLT_MAX))
                            states[k] = 0.0f;
                    }
                }
                float kernelStates[8];
                std::copy(kStart, kStart + 8, kernelStates);
                // For 64 frames the calls take 21 and 43, so the second starts at an offset that
                // doesn't line up with a vector. For a length of 1 the first call has no frames
                // and must leave the states unchanged.
                const uint32_t uFirst = n / 3;
                const uint32_t calls[2][2] = {{0, uFirst}, {uFirst, n - uFirst}};
                for (const auto& call : calls) {
                    const uint32_t uFrom = call[0], uCount = call[1];
                    const float* const input[2] = {x[0].data() + 1 + uFrom, x[1].data() + 1 + uFrom};
                    const float* const shaped[2] = {y[0].data() + 1 + uFrom, y[1].data() + 1 + uFrom};
                    const float* const levelSums[2] = {sums[0].data() + 1 + uFrom, sums[1].data() + 1 + uFrom};
                    float* const outputs[6] = {actual[0].data() + uFrom, actual[1].data() + uFrom,
                                               actual[2].data() + uFrom, actual[3].data() + uFrom,
                                               actual[4].data() + uFrom, actual[5].data() + uFrom};
                    // A null pointer switches a side off. The states live outside the loop over
                    // the calls, so the second call continues where the first one ended.
                    Simd::ExcitationSmoothers(bIn ? input : nullptr, bOut ? shaped : nullptr,
                                              bLevels ? levelSums : nullptr, kernelStates, kCoeffs,
                                              uCount, outputs);
                }
                // Eight states but only six outputs are compared. The states of a side that is
                // switched off must still equal their start values.
                for (int k = 0; k < 8; ++k) {
                    SCOPED_TRACE(k);
                    if (k < 6)
                        ExpectSameBits(actual[size_t(k)], expected[size_t(k)], n);
                    const std::vector<float> state{kernelStates[k]}, expectedState{states[k]};
                    ExpectSameBits(state, expectedState, 1);
                }
            }
        }
    });
}

TEST(DynamicsKernels, SmoothGainsMatchThePlainLoop)
{
    // Gains rising and falling around the states, a NaN in one stage and an
    // infinity in another; every set of stages the ballistics use, in place
    // on the first stage's gains, each length as two calls.
    std::mt19937 gen(13);
    std::uniform_real_distribution<float> dist(0.0f, 1.2f);
    const size_t kFrames = 4098;
    std::vector<std::vector<float>> gains(4, std::vector<float>(kFrames));
    // Each stage has 300 frames at full size followed by 300 at a fifth of it, so the states have
    // to follow both upward and downward for long stretches.
    for (auto& stage : gains)
        for (size_t i = 0; i < kFrames; ++i)
            stage[i] = dist(gen) * (i % 600 < 300 ? 1.0f : 0.2f);
    gains[1][700] = std::numeric_limits<float>::quiet_NaN();
    gains[3][50] = std::numeric_limits<float>::infinity();
    const float kRise[4] = {0.001f, 0.002f, 0.0004f, 0.003f};
    const float kFall[4] = {0.05f, 0.2f, 0.01f, 0.1f};
    const float kStart[4] = {1.0f, 0.8f, 0.9f, 0.5f};
    // The first stage is in every set, since its state starts the product and its gains share the
    // output array. The other stages may be missing.
    const bool kSets[][4] = {{true, true, true, true}, {true, true, true, false}, {true, false, false, true},
                             {true, false, false, false}};
    std::vector<uint32_t> lengths(std::begin(kLengths), std::end(kLengths));
    lengths.insert(lengths.end(), {512, 4096});

    ForEachTarget([&] {
        for (const auto& set : kSets)
            for (uint32_t n : lengths) {
                SCOPED_TRACE(testing::Message() << set[1] << set[3] << " n " << n);
                float states[4], kernelStates[4];
                std::copy(kStart, kStart + 4, states);
                std::copy(kStart, kStart + 4, kernelStates);
                std::vector<float> expected(n);
                for (uint32_t i = 0; i < n; ++i) {
                    float fProduct = 1.0f;
                    for (int k = 0; k < 4; ++k) {
                        if (!set[k])
                            continue;
                        const float u = gains[size_t(k)][i + 1];
                        // The state before the update picks the coefficient, and equality or a NaN
                        // gain takes the falling one. Nothing resets the state here: a NaN stays,
                        // and an infinite state becomes NaN in the next frame through infinity
                        // minus infinity.
                        states[k] += (u - states[k]) * (u > states[k] ? kRise[k] : kFall[k]);
                        fProduct = k == 0 ? states[0] : fProduct * states[k];
                    }
                    expected[i] = fProduct;
                }
                // Holds the first stage's gains until the kernel overwrites them with the product.
                // The first call may write its own frames only, or the second would read products
                // in place of gains.
                std::vector<float> actual(gains[0].begin() + 1, gains[0].begin() + 1 + n);
                const uint32_t uFirst = n / 3;
                const uint32_t calls[2][2] = {{0, uFirst}, {uFirst, n - uFirst}};
                for (const auto& call : calls) {
                    const float* stages[4] = {actual.data() + call[0]};
                    for (int k = 1; k < 4; ++k)
                        stages[k] = set[k] ? gains[size_t(k)].data() + 1 + call[0] : nullptr;
                    Simd::SmoothGains(stages, kernelStates, kRise, kFall, call[1], actual.data() + call[0]);
                }
                ExpectSameBits(actual, expected, n);
                // States of the stages left out of the set must keep their start values.
                ExpectSameBits(std::vector<float>(kernelStates, kernelStates + 4),
                               std::vector<float>(states, states + 4), 4);
            }
    });
}

TEST(DynamicsKernels, PeakPairMatchesThePlainLoop)
{
    // Peaks that jump and decay, the two channels taking turns at the
    // larger one, equal magnitudes of both signs and an infinity; one and
    // two channels, each length as two calls.
    std::mt19937 gen(14);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    const size_t kFrames = 4098;
    std::vector<std::vector<float>> comp(2, std::vector<float>(kFrames)), gate = comp;
    for (size_t i = 0; i < kFrames; ++i)
        for (int c = 0; c < 2; ++c) {
            comp[c][i] = dist(gen) * (i % 50 == 0 ? 4.0f : 0.1f);
            // The loud gate peaks fall on neighbouring frames, channel 0 at a multiple of 70 and
            // channel 1 one frame later, so the larger channel changes between them.
            gate[c][i] = dist(gen) * (i % 70 == size_t(c) ? 2.0f : 0.05f);
        }
    comp[1][33] = -comp[0][33];
    // An infinite peak never decays, because infinity times 0.999 is still infinity. The follower
    // and its output must stay infinite for the rest of the run.
    gate[0][900] = std::numeric_limits<float>::infinity();
    std::vector<uint32_t> lengths(std::begin(kLengths), std::end(kLengths));
    lengths.insert(lengths.end(), {512, 4096});

    ForEachTarget([&] {
        for (uint32_t uChannels : {1u, 2u})
            for (uint32_t n : lengths) {
                SCOPED_TRACE(testing::Message() << uChannels << " channels, n " << n);
                float e = 0.3f, f = 0.0f;
                std::vector<float> expectedComp(n), expectedGate(n), actualComp(n), actualGate(n);
                auto larger = [](float a, float b) { return a < b ? b : a; };
                for (uint32_t i = 0; i < n; ++i) {
                    float mc = std::fabs(comp[0][i + 1]), mg = std::fabs(gate[0][i + 1]);
                    if (uChannels > 1) {
                        mc = larger(mc, std::fabs(comp[1][i + 1]));
                        mg = larger(mg, std::fabs(gate[1][i + 1]));
                    }
                    // The follower decays first and then takes the new peak if that is larger:
                    // from 0.3 it falls to 0.2997 unless the frame is louder. The factor 0.7 goes
                    // into the output alone; applying it to the state would compound it frame
                    // after frame.
                    e = larger(e * 0.999f, mc);
                    f = larger(f * 0.999f, mg);
                    expectedComp[i] = e * 0.7f;
                    expectedGate[i] = f * 0.7f;
                }
                float states[2] = {0.3f, 0.0f};
                const uint32_t uFirst = n / 3;
                const uint32_t calls[2][2] = {{0, uFirst}, {uFirst, n - uFirst}};
                for (const auto& call : calls) {
                    const float* const c[2] = {comp[0].data() + 1 + call[0], comp[1].data() + 1 + call[0]};
                    const float* const g[2] = {gate[0].data() + 1 + call[0], gate[1].data() + 1 + call[0]};
                    Simd::PeakPair(c, g, uChannels, states, 0.7f, 0.999f, call[1], actualComp.data() + call[0],
                                   actualGate.data() + call[0]);
                }
                ExpectSameBits(actualComp, expectedComp, n);
                ExpectSameBits(actualGate, expectedGate, n);
                ExpectSameBits(std::vector<float>(states, states + 2), std::vector<float>{e, f}, 2);
            }
    });
}

TEST(DynamicsKernels, PeakPairsOfFourMatchOffsetAndFourPeakPairs)
{
    // Four bands with their own peaks, one band reading one sidechain for
    // both followers, an infinity and a NaN (each read as the offset alone);
    // outputs in place on the gate's sidechain as the dynamics module writes
    // them; each length as two calls.
    std::mt19937 gen(16);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    const size_t kFrames = 4098;
    std::vector<std::vector<float>> comp(8, std::vector<float>(kFrames)), gate = comp;
    for (size_t c = 0; c < 8; ++c)
        for (size_t i = 0; i < kFrames; ++i) {
            // Every channel has its own period for the loud peaks, so results swapped between
            // bands or channels would not match.
            comp[c][i] = dist(gen) * (i % (40 + c) == 0 ? 4.0f : 0.1f);
            gate[c][i] = dist(gen) * (i % (70 + c) == 0 ? 2.0f : 0.05f);
        }
    gate[5][900] = std::numeric_limits<float>::infinity();
    comp[4][33] = std::numeric_limits<float>::quiet_NaN();
    comp[0][2] = -std::numeric_limits<float>::infinity();
    const float kStart[8] = {0.3f, 0.0f, 1.0f, 0.2f, 0.0f, 0.0f, 5.0f, 0.5f};
    std::vector<uint32_t> lengths(std::begin(kLengths), std::end(kLengths));
    lengths.insert(lengths.end(), {512, 4096});

    ForEachTarget([&] {
        for (uint32_t n : lengths) {
            SCOPED_TRACE(n);
            std::vector<std::vector<float>> expected(8, std::vector<float>(n));
            float expectedStates[8];
            std::copy(kStart, kStart + 8, expectedStates);
            std::vector<std::vector<float>> offsetComp(8), offsetGate(8);
            // The reference applies the offset first and then follows the peaks, in one run per
            // band. It relies on OffsetFinite and PeakPair, so a failure in their own tests should
            // be looked into before one here.
            for (size_t k = 0; k < 8; ++k) {
                offsetComp[k].assign(comp[k].begin() + 1, comp[k].begin() + 1 + n);
                offsetGate[k].assign(gate[k].begin() + 1, gate[k].begin() + 1 + n);
                Simd::OffsetFinite(offsetComp[k].data(), n, 1e-12f);
                Simd::OffsetFinite(offsetGate[k].data(), n, 1e-12f);
            }
            for (int b = 0; b < 4; ++b) {
                const float* const c[2] = {offsetComp[2 * b].data(), offsetComp[2 * b + 1].data()};
                const float* const g[2] = {offsetGate[2 * b].data(), offsetGate[2 * b + 1].data()};
                // Band 2 feeds its first sidechain to both followers. Band b uses states 2b and 2b
                // + 1 and writes outputs with the same two numbers.
                Simd::PeakPair(c, b == 2 ? c : g, 2, expectedStates + 2 * b, 0.7f, 0.999f, n,
                               expected[2 * b].data(), expected[2 * b + 1].data());
            }
            // The gate sidechain doubles as the output array: band b writes its two results over
            // gate channels 2b and 2b + 1. The kernel must read both channels of a frame before it
            // stores that frame's results.
            std::vector<std::vector<float>> actual = gate;
            float states[8];
            std::copy(kStart, kStart + 8, states);
            const uint32_t uFirst = n / 3;
            const uint32_t calls[2][2] = {{0, uFirst}, {uFirst, n - uFirst}};
            for (const auto& call : calls) {
                // The kernel takes one channel list per band, so these local arrays must outlive
                // the call below. They are rebuilt for each call with the frame offset added.
                const float* c[4][2];
                const float* g[4][2];
                const float* const* ppComp[4];
                const float* const* ppGate[4];
                float* compOut[4];
                float* gateOut[4];
                for (int b = 0; b < 4; ++b) {
                    for (int ch = 0; ch < 2; ++ch) {
                        c[b][ch] = comp[size_t(2 * b + ch)].data() + 1 + call[0];
                        g[b][ch] = actual[size_t(2 * b + ch)].data() + 1 + call[0];
                    }
                    ppComp[b] = c[b];
                    ppGate[b] = b == 2 ? c[b] : g[b];
                    compOut[b] = actual[size_t(2 * b)].data() + 1 + call[0];
                    gateOut[b] = actual[size_t(2 * b + 1)].data() + 1 + call[0];
                }
                Simd::PeakPairsOfFour(ppComp, ppGate, 1e-12f, states, 0.7f, 0.999f, call[1], compOut, gateOut);
            }
            for (size_t k = 0; k < 8; ++k) {
                SCOPED_TRACE(k);
                ExpectSameBits(std::vector<float>(actual[k].begin() + 1, actual[k].begin() + 1 + n), expected[k], n);
            }
            ExpectSameBits(std::vector<float>(states, states + 8), std::vector<float>(expectedStates, expectedStates + 8),
                           8);
        }
    });
}

TEST(DynamicsKernels, FollowLevelsMatchThePlainLoop)
{
    // Sums that swing, a NaN and an infinity (the follower falls back to 0)
    // and a stretch of silence that sinks below the floor; with and without
    // the frames' gains, these in place on the input sums; two calls a length.
    std::mt19937 gen(15);
    std::uniform_real_distribution<float> dist(0.0f, 2.0f);
    const size_t kFrames = 4098;
    std::vector<float> sumIn(kFrames), sumOut(kFrames);
    for (size_t i = 0; i < kFrames; ++i) {
        // As with the other followers, 700 silent frames are enough for a value near 1 to sink
        // under 1e-15 and be set to 0.
        const float fScale = (i / 700) % 3 == 2 ? 0.0f : 1.0f;
        sumIn[i] = dist(gen) * fScale;
        sumOut[i] = dist(gen) * fScale * 0.3f;
    }
    sumIn[100] = std::numeric_limits<float>::quiet_NaN();
    sumOut[200] = std::numeric_limits<float>::infinity();
    const float kCoef = 0.05f, kGain = 0.8f;
    std::vector<uint32_t> lengths(std::begin(kLengths), std::end(kLengths));
    lengths.insert(lengths.end(), {512, 4096});

    ForEachTarget([&] {
        for (bool bGains : {false, true})
            for (uint32_t n : lengths) {
                SCOPED_TRACE(testing::Message() << "gains " << bGains << " n " << n);
                float a = 0.5f, b = 0.0f;
                std::vector<float> expected(n);
                for (uint32_t i = 0; i < n; ++i) {
                    a += (sumIn[i + 1] - a) * kCoef;
                    if (!(a >= 1e-15f && a <= FLT_MAX))
                        a = 0.0f;
                    b += (sumOut[i + 1] - b) * kCoef;
                    if (!(b >= 1e-15f && b <= FLT_MAX))
                        b = 0.0f;
                    // The ratio is limited to 0.03 to 10 before it is scaled, so the gains lie
                    // between 0.024 and 8. When both followers are at 0 the addends make the ratio
                    // 1 and the gain 0.8.
                    expected[i] = kGain * std::min(10.0f, std::max(0.03f, (a + 1e-9f) / (b + 1e-9f)));
                }
                std::vector<float> actual(sumIn.begin() + 1, sumIn.begin() + 1 + n);
                float states[2] = {0.5f, 0.0f};
                const uint32_t uFirst = n / 3;
                const uint32_t calls[2][2] = {{0, uFirst}, {uFirst, n - uFirst}};
                // With a null gain pointer the kernel updates the states alone. Otherwise it
                // overwrites the input sums it is reading, so a frame's sum must be loaded before
                // its gain is stored.
                for (const auto& call : calls)
                    Simd::FollowLevels(actual.data() + call[0], sumOut.data() + 1 + call[0], states, kCoef, kGain,
                                       call[1], bGains ? actual.data() + call[0] : nullptr);
                if (bGains)
                    ExpectSameBits(actual, expected, n);
                ExpectSameBits(std::vector<float>(states, states + 2), std::vector<float>{a, b}, 2);
            }
    });
}

TEST(DynamicsKernels, FillWritesExactlyItsRun)
{
    // Every length across the unrolled body, the single vectors and the
    // tail: each value written, the guards on either side untouched.
    std::vector<uint32_t> lengths(std::begin(kLengths), std::end(kLengths));
    lengths.insert(lengths.end(), {31, 32, 33, 63, 65, 512, 4096});
    ForEachTarget([&] {
        for (uint32_t n : lengths) {
            SCOPED_TRACE(n);
            // One guard on each side holds -3. For a length of 0 only the two guards exist, and
            // both must survive.
            std::vector<float> v(n + 2, -3.0f);
            Simd::Fill(v.data() + 1, n, 1.0f);
            std::vector<float> expected(n + 2, 1.0f);
            expected.front() = expected.back() = -3.0f;
            EXPECT_EQ(v, expected);
        }
    });
}

TEST(DynamicsKernels, AllBelowMatchesThePlainLoop)
{
    // One value at or above the bound, or a NaN, anywhere in the run makes
    // the answer false; an infinite bound passes everything but NaN and inf.
    std::vector<uint32_t> lengths(std::begin(kLengths), std::end(kLengths));
    lengths.insert(lengths.end(), {512, 4096});
    const float kNaN = std::numeric_limits<float>::quiet_NaN(), kInf = std::numeric_limits<float>::infinity();
    ForEachTarget([&] {
        for (uint32_t n : lengths) {
            SCOPED_TRACE(n);
            std::vector<float> v(n + 1);
            // The values run from -0.1 to about 0.37, all below the bound of 0.5.
            for (uint32_t i = 0; i <= n; ++i)
                v[i] = 0.5f * float(i % 17) / 17.0f - 0.1f;
            EXPECT_TRUE(Simd::AllBelow(v.data() + 1, n, 0.5f));
            // Elements 1 to 3 are negative and element 4 is about 0.018, so the answer is true for
            // the lengths 0, 1 and 3 and false from 4 on. An empty run counts as below any bound.
            EXPECT_EQ(Simd::AllBelow(v.data() + 1, n, 0.0f),
                      std::all_of(v.begin() + 1, v.begin() + 1 + n, [](float f) { return f < 0.0f; }));
            // First, middle and last element, so that both whole vectors and the tail have to
            // notice a bad value. For a length of 0 the last position wraps, and the check below
            // leaves before it is used.
            for (uint32_t k : {0u, n / 2, n - 1}) {
                if (n == 0)
                    break;
                for (float fBad : {0.5f, kNaN, kInf}) {
                    std::vector<float> w = v;
                    w[k + 1] = fBad;
                    EXPECT_FALSE(Simd::AllBelow(w.data() + 1, n, 0.5f)) << k << " " << fBad;
                    // The comparison is strict: 0.5 fails against a bound of 0.5 but passes
                    // against infinity, while infinity is not below itself and a NaN is below
                    // nothing.
                    EXPECT_EQ(Simd::AllBelow(w.data() + 1, n, kInf), fBad == 0.5f) << k << " " << fBad;
                }
            }
        }
    });
}
