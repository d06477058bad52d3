/*
 * Checks an in-place audio stage that colours its channels and matches the output power to the
 * input, along with the two-curve table behind it. Generated signals go through the stage in
 * blocks of chosen size, and the results are compared with a double-precision model, with stored
 * hashes, or just for being finite. The stage's smoothers carry over from one Process call to the
 * next, so each comparison builds a new stage, sets the mode first and then feeds the frames in
 * order. Running the same signal with several block sizes shows that block edges leave no trace in
 * the output.
 */
#include "dsp/dynamics/Excitation.h"
#include "dsp/dynamics/ExcitationLookupTable.h"

#include "base/Exception.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

using DSP::Dynamics::Excitation;
using DSP::Dynamics::ExcitationLookupTable;

namespace {

// The slope at zero is 1, so small values pass unchanged. At x = 1 the bracket is 0.3125, the
// sine's argument is 0.25 pi, and 0.70711 / 0.62832 gives the 1.1254 expected of table entry 2304.
double CurveA(double x) { return std::sin(0.8 * M_PI * (x * x / 16.0 + x / 4.0)) / (0.2 * M_PI); }
// Odd, with slope 1 at zero and magnitude below 1 for finite x. At x = 1 it gives exactly 0.5, so
// the table test can compare that entry without a tolerance.
double CurveB(double x) { return x / (1.0 + std::fabs(x)); }

// The stage evaluated in double from the closed-form curves sampled on the
// table's grid, linearly interpolated (and extrapolated beyond the ends).
class ReferenceStage
{
public:
    // One object models one channel at one rate, because Step keeps the smoother state in the
    // members.
    ReferenceStage(int nMode, double dRate) : m_nMode(nMode)
    {
        // Half a second counted in samples, the time constant of both power smoothers: 22050 at
        // 44100 Hz.
        const double h = 0.5 * dRate;
        m_dPower = 1.0 - std::exp(-1.0 / h);
        // The time constant in samples is h / (40 * (0.005 h)^0.7). At 44100 Hz that is 22050 /
        // (40 * 26.9), about 20.5, the value SmootherTimeConstants expects.
        m_dEnvelope = 1.0 - std::exp(std::pow(0.005 * h, 0.7) * -40.0 / h);
    }

    // Turns one input sample into one output sample. All three smoothers move before their values
    // are used, so the current sample already counts in its own envelope and gain. Changing that
    // order would shift the result from the first frame on.
    double Step(double x)
    {
        m_dIn += (x * x - m_dIn) * m_dPower;
        m_dEnv += (std::fabs(x) - m_dEnv) * m_dEnvelope;
        // Position in table entries, with entry 2048 standing for zero. For x = 1 this is 256 *
        // 0.8 + 2048 = 2252.8, so i is 2252 and f is 0.8.
        const double d = 256.0 * (0.8 * x) + 2048.0;
        // The upper limit is 4094, not 4095, because the interpolation also needs point i + 1.
        const int i = std::clamp(static_cast<int>(std::trunc(d)), 0, 4094);
        // Taken after the clamp, so f may leave the range 0 to 1 and the end segment is then
        // extended as a straight line. For x = 16, d is 5324.8, i is 4094 and f is 1230.8.
        const double f = d - i;
        const double x0 = -8.0 + i / 256.0;
        const double x1 = -8.0 + (i + 1) / 256.0;
        const double a = CurveA(x0) + (CurveA(x1) - CurveA(x0)) * f;
        const double s2 = CurveB(x0) + (CurveB(x1) - CurveB(x0)) * f;
        // The 1.25 cancels the 0.8 applied before the lookup. As the curves have slope 1 at zero,
        // p and q are both close to 2x for small x.
        const double p = 1.25 * a + x;
        const double q = 1.25 * s2 + x;
        // This path uses no curve. It adds a rectified copy of x scaled by the envelope, so for a
        // steady level it grows with the square of that level.
        const double s = std::fabs(0.8 * x) * 0.3 * m_dEnv + x;
        // Only mode 1 blends; other values give k = 0 and leave y equal to p.
        const double k = m_nMode == 1 ? 0.5625 : 0.0;
        // Moves from p towards the mean of q and s by k. With k = 0.5625 the weights are 0.4375
        // for p and 0.28125 each for q and s, which add up to 1.
        const double y = p + k * (0.5 * (q - s) + s - p);
        m_dOut += (y * y - m_dOut) * m_dPower;
        // Square root because the ratio is of powers while g scales amplitude. The 1e-15 terms
        // make silence give a ratio of 1 instead of 0 / 0, and the clamp bounds the gain while the
        // two smoothers still disagree.
        const double g = std::clamp(std::sqrt((m_dIn + 1e-15) / (m_dOut + 1e-15)), 0.03, 10.0);
        return g * y;
    }

private:
    int m_nMode;
    double m_dPower, m_dEnvelope;
    // All start at zero, as the smoother states of a new Excitation do. A different start would
    // make the two disagree from the first frames.
    double m_dIn = 0, m_dOut = 0, m_dEnv = 0;
};

// The same seed gives the same samples within a build, so the stage and the model can be fed
// identical input, and different seeds keep two channels distinct.
std::vector<float> TestSignal(size_t n, unsigned seed)
{
    // Mostly moderate noise, with stretches far beyond the table's range.
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    std::vector<float> v(n);
    for (size_t i = 0; i < n; ++i) {
        // Integer division numbers the stretches of 500 frames and every fourth is loud: 1500 to
        // 1999, then 3500 to 3999 and so on. A signal of 300 or 700 frames has no loud stretch.
        const float fScale = (i / 500) % 4 == 3 ? 16.0f : 1.0f;
        v[i] = dist(gen) * fScale;
    }
    return v;
}

// Overwrites the channels with the stage's output. There must be at least one channel, all as long
// as the first, and uBlock must be above zero or the loop would not advance.
void ProcessInBlocks(Excitation& stage, std::vector<std::vector<float>>& channels, uint32_t uBlock)
{
    const size_t n = channels[0].size();
    for (size_t pos = 0; pos < n; pos += uBlock) {
        std::vector<float*> ptrs;
        for (auto& c : channels)
            ptrs.push_back(c.data() + pos);
        // The last block takes what is left: 9000 frames in blocks of 333 make 27 full blocks and
        // one of 9.
        stage.Process(static_cast<uint32_t>(std::min<size_t>(uBlock, n - pos)), ptrs.data());
    }
}

} // namespace

TEST(ExcitationLookupTable, HoldsBothCurvesOnItsGrid)
{
    // A table of its own, and the one the process shares, the same at every call.
    const ExcitationLookupTable built;
    const std::shared_ptr<const ExcitationLookupTable> pStandard = ExcitationLookupTable::GetStandard();
    // Compares the pointers, not the contents: both calls must hand out the same object.
    EXPECT_EQ(ExcitationLookupTable::GetStandard(), pStandard);
    for (const ExcitationLookupTable* pTable : {&built, pStandard.get()}) {
        SCOPED_TRACE(pTable == &built ? "built" : "standard");
        const ExcitationLookupTable& table = *pTable;
        ASSERT_EQ(table.GetCount(), 4096);
        EXPECT_EQ(table.GetScale(), 256.0f);
        EXPECT_EQ(table.GetOffset(), 2048.0f);
        // One below the last entry, so that a reader interpolating from the highest index still
        // finds a following entry.
        EXPECT_EQ(table.GetMaxIndex(), 4094);

        const ExcitationLookupTable::Entry* e = table.GetEntries();
        // Entry 2048 is x = 0 and entry 2304 is 256 steps further, x = 1. The exact zeros matter,
        // since a silent input has to give a silent output.
        EXPECT_EQ(e[2048].m_fFirst, 0.0f);
        EXPECT_EQ(e[2048].m_fSecond, 0.0f);
        EXPECT_EQ(e[2304].m_fSecond, 0.5f);
        EXPECT_NEAR(e[2304].m_fFirst, 1.1254, 1e-4);
        for (int i = 0; i < 4096; ++i) {
            const double x = -8.0 + i / 256.0;
            ASSERT_NEAR(e[i].m_fFirst, CurveA(x), 2e-6) << i;
            // Floats just below 1 are about 6e-8 apart, so this tolerance allows little more than
            // a rounding step.
            ASSERT_NEAR(e[i].m_fSecond, CurveB(x), 1e-7) << i;
        }
        EXPECT_NEAR(e[4095].m_fSecond, CurveB(7.99609375), 1e-7); // 8 itself is not sampled
    }
}

// Covers an empty curve, too few entries and a range of no width, each of which must throw and
// leave the earlier table in place. The valid build at the end shows the same object can still be
// refilled.
TEST(ExcitationLookupTable, BuilderRefusesBadArguments)
{
    ExcitationLookupTable table;
    // Opposite signs in the pair would expose first and second being swapped.
    const auto curve = [](float x) { return std::make_pair(x, -x); };
    EXPECT_THROW(table.Build(-1.0f, 1.0f, 16, ExcitationLookupTable::CurveFunction()), Exception::Base);
    EXPECT_THROW(table.Build(-1.0f, 1.0f, 1, curve), Exception::Base);
    EXPECT_THROW(table.Build(1.0f, 1.0f, 16, curve), Exception::Base);
    EXPECT_EQ(table.GetCount(), 4096); // unchanged
    EXPECT_EQ(table.GetMaxIndex(), 4094);

    table.Build(-1.0f, 1.0f, 16, curve);
    // Sixteen entries over a width of 2 lie 0.125 apart, hence 8 entries per unit, with zero at
    // entry 8. Entry 12 is then -1 + 12 / 8 = 0.5.
    EXPECT_EQ(table.GetScale(), 8.0f);
    EXPECT_EQ(table.GetOffset(), 8.0f);
    EXPECT_EQ(table.GetMaxIndex(), 14);
    EXPECT_EQ(table.GetEntries()[12].m_fFirst, 0.5f);
    EXPECT_EQ(table.GetEntries()[12].m_fSecond, -0.5f);
}

// No SetMode call is made, so this also fixes the initial mode: a new stage must pass audio
// through exactly, with no tolerance.
TEST(Excitation, ModeZeroLeavesTheAudioUntouched)
{
    Excitation stage(2, nullptr, 44100.0f);
    std::vector<std::vector<float>> channels = {TestSignal(700, 1), TestSignal(700, 2)};
    const auto before = channels;
    ProcessInBlocks(stage, channels, 64);
    EXPECT_EQ(channels, before);
}

// Runs both active modes at two rates against the model. The 9000 frames include four of the loud
// stretches, so the straight-line extension beyond the table ends is compared as well as the
// interpolation inside it.
TEST(Excitation, MatchesTheReferenceForEveryBlockSize)
{
    const auto pTable = std::make_shared<const ExcitationLookupTable>();
    const size_t kFrames = 9000;
    for (int nMode : {1, 2}) {
        for (float fRate : {44100.0f, 96000.0f}) {
            std::vector<std::vector<double>> expected(2, std::vector<double>(kFrames));
            const std::vector<std::vector<float>> input = {TestSignal(kFrames, 3), TestSignal(kFrames, 4)};
            for (size_t c = 0; c < 2; ++c) {
                // A separate model for each channel, so smoother state leaking from one channel to
                // the other in the stage would show as a mismatch.
                ReferenceStage ref(nMode, fRate);
                for (size_t i = 0; i < kFrames; ++i)
                    expected[c][i] = ref.Step(input[c][i]);
            }
            // One frame at a time puts a block edge at each sample, 4096 gives long runs, and 333
            // fits no power of two.
            for (uint32_t uBlock : {1u, 64u, 512u, 4096u, 333u}) {
                SCOPED_TRACE(testing::Message() << "mode " << nMode << " rate " << fRate << " block " << uBlock);
                Excitation stage(2, pTable, fRate);
                stage.SetMode(nMode);
                // A copy, because the stage overwrites its buffers and the other block sizes need
                // the same input.
                auto channels = input;
                ProcessInBlocks(stage, channels, uBlock);
                // The tolerance is 2e-4 absolute up to magnitude 1 and relative above it, which
                // suits the loud stretches.
                for (size_t c = 0; c < 2; ++c)
                    for (size_t i = 0; i < kFrames; ++i)
                        ASSERT_NEAR(channels[c][i], expected[c][i], 2e-4 * std::max(1.0, std::fabs(expected[c][i])))
                            << "channel " << c << " frame " << i;
            }
        }
    }
}

TEST(Excitation, LoudnessFollowsTheInput)
{
    // A steady sine leaves at the input's power: the colouring is in the
    // harmonics, not the level.
    Excitation stage(1, nullptr, 48000.0f);
    stage.SetMode(2);
    // Four seconds are eight time constants of the power smoothers, so the gain has settled well
    // before the end.
    std::vector<float> buffer(48000 * 4);
    for (size_t i = 0; i < buffer.size(); ++i)
        buffer[i] = static_cast<float>(0.7 * std::sin(2.0 * M_PI * 220.0 * static_cast<double>(i) / 48000.0));
    const std::vector<float> input = buffer;
    float* p = buffer.data();
    stage.Process(static_cast<uint32_t>(buffer.size()), &p);
    double dIn = 0, dOut = 0;
    // Measures the last second only. It starts six time constants in, and 48000 frames hold
    // exactly 220 periods of the sine, so the phase does not affect the sums.
    for (size_t i = buffer.size() - 48000; i < buffer.size(); ++i) {
        dIn += double(input[i]) * input[i];
        dOut += double(buffer[i]) * buffer[i];
    }
    EXPECT_NEAR(std::sqrt(dOut / dIn), 1.0, 0.02);
    // Equal power alone would also be met by a stage that does nothing. Two frames are used so
    // that one chance crossing of input and output does not fail the check.
    EXPECT_GT(std::fabs(buffer.back() - input.back()) + std::fabs(buffer[buffer.size() - 50] - input[input.size() - 50]), 1e-3);
}

// With no signal both smoothed powers are zero, and an unguarded gain would be 0 / 0. A NaN would
// fail here because it compares equal to nothing.
TEST(Excitation, SilenceStaysSilentWithUnityGain)
{
    Excitation stage(1, nullptr, 44100.0f);
    stage.SetMode(1);
    std::vector<float> buffer(512, 0.0f);
    float* p = buffer.data();
    stage.Process(512, &p);
    for (float x : buffer)
        ASSERT_EQ(x, 0.0f);
}

// Follows the state through the mode changes: untouched by a repeated mode or a move between
// active modes, reset by mode 0.
TEST(Excitation, SwitchingOffSettlesTheSmoothers)
{
    Excitation stage(2, nullptr, 44100.0f);
    for (int c = 0; c < 2; ++c) {
        EXPECT_EQ(stage.GetChannelState(c).m_Envelope.m_fState, 0.0f);
        EXPECT_EQ(stage.GetChannelState(c).m_InputPower.m_fState, 0.0f);
    }
    stage.SetMode(1);
    std::vector<std::vector<float>> channels = {TestSignal(300, 5), TestSignal(300, 6)};
    ProcessInBlocks(stage, channels, 300);
    const float fEnvelope = stage.GetChannelState(0).m_Envelope.m_fState;
    // Without a non-zero envelope here, the checks below that it is kept would prove nothing.
    EXPECT_NE(fEnvelope, 0.0f);

    stage.SetMode(1); // unchanged: nothing happens
    EXPECT_EQ(stage.GetChannelState(0).m_Envelope.m_fState, fEnvelope);
    stage.SetMode(2); // a change between active modes keeps the state too
    EXPECT_EQ(stage.GetChannelState(0).m_Envelope.m_fState, fEnvelope);

    stage.SetMode(0);
    for (int c = 0; c < 2; ++c) {
        SCOPED_TRACE(c);
        // The envelope settles at 1, not at the 0 of a new stage, so a stage switched off and on
        // again does not start out like a new one.
        EXPECT_EQ(stage.GetChannelState(c).m_Envelope.m_fState, 1.0f);
        EXPECT_EQ(stage.GetChannelState(c).m_InputPower.m_fState, 0.0f);
        EXPECT_EQ(stage.GetChannelState(c).m_OutputPower.m_fState, 0.0f);
    }
}

// A one-pole coefficient c = 1 - exp(-1 / N) is turned back into its time constant in samples with
// N = -1 / log(1 - c).
TEST(Excitation, SmootherTimeConstants)
{
    struct Case { float fRate; double dEnvelopeSamples; };
    // The envelope's N grows with the rate to the power 0.3, so going from 44100 to 48000
    // lengthens it only from 20.5 to 21.0 samples.
    const Case cases[] = {{44100.0f, 20.5}, {48000.0f, 21.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fRate);
        Excitation stage(1, nullptr, c.fRate);
        const auto& state = stage.GetChannelState(0);
        EXPECT_NEAR(-1.0 / std::log(1.0 - state.m_Envelope.m_fCoeff), c.dEnvelopeSamples, 0.1);
        EXPECT_NEAR(-1.0 / std::log(1.0 - state.m_InputPower.m_fCoeff), 0.5 * c.fRate, 0.5 * c.fRate * 1e-3);
        EXPECT_EQ(state.m_InputPower.m_fCoeff, state.m_OutputPower.m_fCoeff);
    }
}

TEST(Excitation, NonFiniteInputStaysInsideTheTable)
{
    // The table position is clamped before the integer conversion; the
    // sanitizer builds catch a read outside the table.
    for (float fBad : {NAN, INFINITY, -INFINITY, 1e30f, -1e30f}) {
        SCOPED_TRACE(fBad);
        Excitation stage(1, nullptr, 44100.0f);
        stage.SetMode(1);
        // The bad value sits in the middle: the frame before it must come out finite, and the
        // frame after it runs on the state it leaves behind.
        std::vector<float> buffer = {0.5f, fBad, -0.25f};
        float* p = buffer.data();
        stage.Process(3, &p);
        EXPECT_TRUE(std::isfinite(buffer[0]));
    }
}

namespace {

// The order shows in failure traces, which print the shape as a number: 0, 1 or 2.
enum class Shape { Steady, Sine, Spike };

// The value held (Steady), a sine of that peak (Sine), or a quiet sine with
// one sample of that value at frame 1000 (Spike).
std::vector<float> LevelSignal(Shape shape, float fLevel)
{
    // Half a second at the 48000 Hz used with it. Stored hashes with a count of 24000 cover the
    // entire signal.
    std::vector<float> v(24000);
    for (size_t i = 0; i < v.size(); ++i) {
        // About 81 frames per period. Frame 0 is zero whatever the level, so the Sine rows keep at
        // least one finite frame even at FLT_MAX.
        const float fSine = static_cast<float>(std::sin(2.0 * M_PI * 0.0123 * static_cast<double>(i)));
        v[i] = shape == Shape::Steady ? fLevel : shape == Shape::Sine ? fLevel * fSine : 0.25f * fSine;
    }
    if (shape == Shape::Spike)
        v[1000] = fLevel;
    return v;
}

// FNV-1a over the bit patterns of the first uCount samples.
uint64_t HashBits(const std::vector<float>& v, size_t uCount)
{
    // The start value is 0xcbf29ce484222325 in hex, so rows with uFinite 0 carry exactly that hash
    // and test only that the output is finite now.
    uint64_t uHash = 14695981039346656037ull;
    for (size_t i = 0; i < uCount; ++i) {
        uint32_t uBits;
        // Hashing the bits tells -0 from +0, which a float comparison would not.
        std::memcpy(&uBits, &v[i], sizeof uBits);
        for (int b = 0; b < 4; ++b) {
            // Shifting takes the low byte first on any machine, so the hash does not depend on
            // byte order.
            uHash ^= (uBits >> (8 * b)) & 0xffu;
            uHash *= 1099511628211ull;
        }
    }
    return uHash;
}

} // namespace

TEST(Excitation, HugeInputsStayFiniteAndFiniteOutputsKeepTheirBits)
{
    // Recorded from the stage before it was guarded against overflow: the
    // frames before the first non-finite output then (uFinite, all 24000 up
    // to 1e9) and their hash. Above about 1e10 the output powers overflowed
    // and the NaN of inf - inf stayed; now every frame is finite and the
    // frames that were finite keep every bit.
    struct Case { int nMode; Shape shape; float fLevel; size_t uFinite; uint64_t uHash; };
    // Grouped by mode, then shape, then level. By the model's formulas, steady mode 1 tends to
    // 0.0675 x^2, so at 1.6e10 y is about 1.73e19 and its square 3.0e38 just fits below FLT_MAX,
    // while 1e12 does not. Mode 2 lacks that squared path, so its rows stay complete up to 6e18.
    // Spike rows stop at 1000 or 1001, depending on whether the spike's own frame was still
    // finite.
    const Case cases[] = {
        {1, Shape::Steady, 1e-3f, 24000, 0x95f50fa19bec64bcull},
        {1, Shape::Steady, 0.5f, 24000, 0x0730a979a3fd1d91ull},
        {1, Shape::Steady, 8.0f, 24000, 0x040137494ee64a7cull},
        {1, Shape::Steady, -8.0f, 24000, 0x6bc5f9cac7f63434ull},
        {1, Shape::Steady, 1e3f, 24000, 0x21f795b009280659ull},
        {1, Shape::Steady, -1e6f, 24000, 0x74a475cbe6eb9c28ull},
        {1, Shape::Steady, 1e9f, 24000, 0xb185cfb84c0b8353ull},
        {1, Shape::Steady, -1e9f, 24000, 0x6416f19f5be20775ull},
        {1, Shape::Steady, 1.6e10f, 24000, 0xda7aa33334771e6bull},
        {1, Shape::Steady, -1.6e10f, 24000, 0x1469188b45fef3caull},
        {1, Shape::Steady, 1e12f, 1, 0x9c20901ccc4fdf12ull},
        {1, Shape::Steady, 6e18f, 1, 0x2a7324b00a22da2full},
        {1, Shape::Steady, -6e18f, 1, 0x2a7324b00a22da2full},
        {1, Shape::Steady, 1e19f, 1, 0x71b14cf2b9a90aa1ull},
        {1, Shape::Steady, -5e19f, 0, 0xcbf29ce484222325ull},
        {1, Shape::Steady, 1e20f, 0, 0xcbf29ce484222325ull},
        {1, Shape::Steady, -1e30f, 0, 0xcbf29ce484222325ull},
        {1, Shape::Steady, FLT_MAX, 0, 0xcbf29ce484222325ull},
        {1, Shape::Steady, -FLT_MAX, 0, 0xcbf29ce484222325ull},
        {1, Shape::Sine, 1e-3f, 24000, 0xb308f1132e163643ull},
        {1, Shape::Sine, 0.5f, 24000, 0x9195a387d376bfbbull},
        {1, Shape::Sine, 8.0f, 24000, 0x5c5ed4de7c023dcfull},
        {1, Shape::Sine, -8.0f, 24000, 0x0604d740df6a05bdull},
        {1, Shape::Sine, 1e3f, 24000, 0xa0ce82ec0bf86864ull},
        {1, Shape::Sine, -1e6f, 24000, 0xa1ee4e40b8cf03ddull},
        {1, Shape::Sine, 1e9f, 24000, 0x0af3be9fd0c92e86ull},
        {1, Shape::Sine, -1e9f, 24000, 0x62ba1a2b65fcb9f5ull},
        {1, Shape::Sine, 1.6e10f, 24000, 0x06a734d293faf49cull},
        {1, Shape::Sine, -1.6e10f, 24000, 0x8e32e239d09eb895ull},
        {1, Shape::Sine, 1e12f, 2, 0xd7f0f72e75f28bdbull},
        {1, Shape::Sine, 6e18f, 2, 0x0f5802a5939f5573ull},
        {1, Shape::Sine, -6e18f, 2, 0x0f5802a5939f5573ull},
        {1, Shape::Sine, 1e19f, 2, 0x6d06e5b69bd568e8ull},
        {1, Shape::Sine, -5e19f, 2, 0x8c93096b244ccec9ull},
        {1, Shape::Sine, 1e20f, 2, 0x8c93086b244ccd16ull},
        {1, Shape::Sine, -1e30f, 1, 0x4d25767f9dce13f5ull},
        {1, Shape::Sine, FLT_MAX, 1, 0x4d25767f9dce13f5ull},
        {1, Shape::Sine, -FLT_MAX, 1, 0x4d25767f9dce13f5ull},
        {1, Shape::Spike, 1e-3f, 24000, 0x62f76e105a76cf20ull},
        {1, Shape::Spike, 0.5f, 24000, 0x6b2133886d63a7faull},
        {1, Shape::Spike, 8.0f, 24000, 0xf79aa0bc5896b1e0ull},
        {1, Shape::Spike, -8.0f, 24000, 0x27027d150b3647edull},
        {1, Shape::Spike, 1e3f, 24000, 0xe7bddd553f3668c6ull},
        {1, Shape::Spike, -1e6f, 24000, 0x9334cc48c9c21b35ull},
        {1, Shape::Spike, 1e9f, 24000, 0xcfe0b3287d43da83ull},
        {1, Shape::Spike, -1e9f, 24000, 0x0ed13c3bbe72358aull},
        {1, Shape::Spike, 1.6e10f, 24000, 0xe55badfb00d58941ull},
        {1, Shape::Spike, -1.6e10f, 24000, 0xb1d38c1c339a50f8ull},
        {1, Shape::Spike, 1e12f, 1001, 0x43d0b18c15a24358ull},
        {1, Shape::Spike, 6e18f, 1001, 0x9a1c8f3b3dc4d95dull},
        {1, Shape::Spike, -6e18f, 1001, 0x9a1c8f3b3dc4d95dull},
        {1, Shape::Spike, 1e19f, 1001, 0x8e2d16b3652939e7ull},
        {1, Shape::Spike, -5e19f, 1000, 0x7a9b812cad6b78b3ull},
        {1, Shape::Spike, 1e20f, 1000, 0x7a9b812cad6b78b3ull},
        {1, Shape::Spike, -1e30f, 1000, 0x7a9b812cad6b78b3ull},
        {1, Shape::Spike, FLT_MAX, 1000, 0x7a9b812cad6b78b3ull},
        {1, Shape::Spike, -FLT_MAX, 1000, 0x7a9b812cad6b78b3ull},
        {2, Shape::Steady, 1e-3f, 24000, 0xbe66ec82da41142dull},
        {2, Shape::Steady, 0.5f, 24000, 0xdd2d82a594701d1eull},
        {2, Shape::Steady, 8.0f, 24000, 0xf066709547f28ce2ull},
        {2, Shape::Steady, -8.0f, 24000, 0x62192229d90bdfa7ull},
        {2, Shape::Steady, 1e3f, 24000, 0x2898caee43cee940ull},
        {2, Shape::Steady, -1e6f, 24000, 0x5f473ad80528de25ull},
        {2, Shape::Steady, 1e9f, 24000, 0x20a1a886e96aedbdull},
        {2, Shape::Steady, -1e9f, 24000, 0xdaa87c19c9f92b25ull},
        {2, Shape::Steady, 1.6e10f, 24000, 0xbc07ff953b9131adull},
        {2, Shape::Steady, -1.6e10f, 24000, 0xf834d492011847a5ull},
        {2, Shape::Steady, 1e12f, 24000, 0x1f93622186b61b30ull},
        {2, Shape::Steady, 6e18f, 24000, 0xe044f77cd998f0ccull},
        {2, Shape::Steady, -6e18f, 24000, 0x08a2496845f54ea5ull},
        {2, Shape::Steady, 1e19f, 1, 0x78132e96c3f22a3bull},
        {2, Shape::Steady, -5e19f, 1, 0x00fd637389a0af30ull},
        {2, Shape::Steady, 1e20f, 0, 0xcbf29ce484222325ull},
        {2, Shape::Steady, -1e30f, 0, 0xcbf29ce484222325ull},
        {2, Shape::Steady, FLT_MAX, 0, 0xcbf29ce484222325ull},
        {2, Shape::Steady, -FLT_MAX, 0, 0xcbf29ce484222325ull},
        {2, Shape::Sine, 1e-3f, 24000, 0xfc1e7225ab83902full},
        {2, Shape::Sine, 0.5f, 24000, 0xfcba4664b54a6345ull},
        {2, Shape::Sine, 8.0f, 24000, 0x7acc55ac0a689361ull},
        {2, Shape::Sine, -8.0f, 24000, 0x15700f71f96edd75ull},
        {2, Shape::Sine, 1e3f, 24000, 0x453cd2275c85b71dull},
        {2, Shape::Sine, -1e6f, 24000, 0xeb8210de11484267ull},
        {2, Shape::Sine, 1e9f, 24000, 0x0897016550dbd7bbull},
        {2, Shape::Sine, -1e9f, 24000, 0xfc7d578fb4c8c0e9ull},
        {2, Shape::Sine, 1.6e10f, 24000, 0xb64e5eab30fd68bdull},
        {2, Shape::Sine, -1.6e10f, 24000, 0x0f43f1a7d73967bfull},
        {2, Shape::Sine, 1e12f, 24000, 0x6ece3ed2769766aeull},
        {2, Shape::Sine, 6e18f, 24000, 0x02653010c10ed79bull},
        {2, Shape::Sine, -6e18f, 24000, 0x1d7e23588d57cca3ull},
        {2, Shape::Sine, 1e19f, 10, 0xa05f8c98424d9fc6ull},
        {2, Shape::Sine, -5e19f, 6, 0x98694a5663c96620ull},
        {2, Shape::Sine, 1e20f, 2, 0x49f70001af64d3bbull},
        {2, Shape::Sine, -1e30f, 1, 0x4d25767f9dce13f5ull},
        {2, Shape::Sine, FLT_MAX, 1, 0x4d25767f9dce13f5ull},
        {2, Shape::Sine, -FLT_MAX, 1, 0x4d25767f9dce13f5ull},
        {2, Shape::Spike, 1e-3f, 24000, 0x6d3545bfe733f884ull},
        {2, Shape::Spike, 0.5f, 24000, 0x8e42042bbf0dad27ull},
        {2, Shape::Spike, 8.0f, 24000, 0x172babae32a8f948ull},
        {2, Shape::Spike, -8.0f, 24000, 0x0593c2df994ae0c8ull},
        {2, Shape::Spike, 1e3f, 24000, 0x1777984a3e413b81ull},
        {2, Shape::Spike, -1e6f, 24000, 0xa1e9c5e751455d99ull},
        {2, Shape::Spike, 1e9f, 24000, 0xf5a97cf4fec96652ull},
        {2, Shape::Spike, -1e9f, 24000, 0x23fe0b8283f49727ull},
        {2, Shape::Spike, 1.6e10f, 24000, 0xbfb536d989794f18ull},
        {2, Shape::Spike, -1.6e10f, 24000, 0xb0bd3f97a0ae3999ull},
        {2, Shape::Spike, 1e12f, 24000, 0x19ccf5e8951d9108ull},
        {2, Shape::Spike, 6e18f, 24000, 0x147d6cee29da58e9ull},
        {2, Shape::Spike, -6e18f, 24000, 0x7150ae54583d26d9ull},
        {2, Shape::Spike, 1e19f, 1001, 0xc91c5f92c0270e9full},
        {2, Shape::Spike, -5e19f, 1001, 0x2231942d4a0178d4ull},
        {2, Shape::Spike, 1e20f, 1000, 0x7e9b5abe01210431ull},
        {2, Shape::Spike, -1e30f, 1000, 0x7e9b5abe01210431ull},
        {2, Shape::Spike, FLT_MAX, 1000, 0x7e9b5abe01210431ull},
        {2, Shape::Spike, -FLT_MAX, 1000, 0x7e9b5abe01210431ull},
    };
    // One constant table serves all the stages below, so it is built once rather than for each row
    // and block size.
    const auto pTable = std::make_shared<const ExcitationLookupTable>();
    for (const Case& c : cases) {
        for (uint32_t uBlock : {1u, 64u, 512u, 4096u, 333u}) {
            SCOPED_TRACE(testing::Message() << "mode " << c.nMode << ", shape " << int(c.shape) << ", level "
                                            << c.fLevel << ", blocks of " << uBlock);
            Excitation stage(1, pTable, 48000.0f);
            stage.SetMode(c.nMode);
            std::vector<std::vector<float>> channels = {LevelSignal(c.shape, c.fLevel)};
            ProcessInBlocks(stage, channels, uBlock);
            // Searches the whole output, not just the first uFinite frames, so the frames past the
            // hashed part are checked too.
            const auto itBad = std::find_if(channels[0].begin(), channels[0].end(), [](float f) { return !std::isfinite(f); });
            EXPECT_EQ(itBad, channels[0].end()) << "frame " << (itBad - channels[0].begin());
            // One hash must hold for all block sizes. It is exact to the bit, so a
            // harmless-looking change in the order or rounding of the stage's arithmetic can fail
            // it even when the model test still passes.
            EXPECT_EQ(HashBits(channels[0], c.uFinite), c.uHash);
        }
    }
}

TEST(Excitation, RandomHugeLevelsStayFinite)
{
    // Overflowed powers recovering, both overflowing at once, and the signs
    // changing between them, on two channels.
    std::mt19937 gen(11);
    // The top, 10^38.5, is about 3.2e38, just under FLT_MAX at 3.4e38. Levels from about 1.8e19
    // upwards overflow a float as soon as they are squared.
    std::uniform_real_distribution<float> exponent(9.0f, 38.5f);
    std::bernoulli_distribution negative(0.5), quiet(0.3);
    // The generator lives outside this loop, so mode 2 runs on different samples from mode 1.
    for (int nMode : {1, 2}) {
        SCOPED_TRACE(nMode);
        Excitation stage(2, nullptr, 44100.0f);
        stage.SetMode(nMode);
        std::vector<std::vector<float>> channels(2, std::vector<float>(20000));
        for (auto& channel : channels)
            for (float& f : channel) {
                // About three frames in ten are an ordinary 0.5, which makes the stage carry on
                // from an overflow with normal input. The cap keeps rounding in pow from producing
                // an infinite input.
                const float fLevel = quiet(gen) ? 0.5f : std::min(std::pow(10.0f, exponent(gen)), FLT_MAX);
                f = negative(gen) ? -fLevel : fLevel;
            }
        ProcessInBlocks(stage, channels, 512);
        for (size_t c = 0; c < 2; ++c)
            for (size_t i = 0; i < channels[c].size(); ++i)
                ASSERT_TRUE(std::isfinite(channels[c][i])) << "channel " << c << ", frame " << i;
    }
}
