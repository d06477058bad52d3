#include "dsp/distortion/TransferTable.h"

#include "dsp/distortion/PiecewiseCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace {

using namespace DSP::Waveshaper;

// Runs a kernel over values placed at every alignment, so both the
// single-sample and the four-lane paths see each of them.
std::vector<float> Shape(bool bBipolar, const TransferTable& table, bool bLog, const std::vector<float>& in)
{
    std::vector<float> out;
    for (float v : in)
    {
        alignas(16) float block[12];
        for (float& b : block)
            b = v;
        float* p[1] = {block};
        if (bBipolar)
            ProcessBipolar(1, 12, p, table, bLog);
        else
            ProcessSymmetric(1, 12, p, table, bLog);
        for (int i = 1; i < 12; ++i)
        {
            if (std::isfinite(block[0]))
                EXPECT_NEAR(block[i], block[0], 1e-5f * std::max(1.0f, std::fabs(block[0]))) << v;
            else
                EXPECT_EQ(std::isnan(block[i]), std::isnan(block[0])) << v;
        }
        out.push_back(block[0]);
    }
    return out;
}

PiecewiseCurve StepAtOrigin()
{
    // 0.3 at x = 0, rising to 1 at x = 1.
    PiecewiseCurve c;
    c.SetPoint(0, {0.0f, 0.3f});
    return c;
}

} // namespace

TEST(TransferTable, IdentityCurve)
{
    const TransferTable t(PiecewiseCurve(), false);
    for (int i = 0; i < 2048; ++i)
        ASSERT_EQ(t.GetSmoothed()[i], t.GetRaw()[i]);
    const std::vector<float> in = {0.0f, 0.25f, -0.5f, 1.0f, -1.0f, 1.5f, 1e-6f};
    const std::vector<float> lin = Shape(false, t, false, in);
    const std::vector<float> log = Shape(false, t, true, in);
    for (size_t i = 0; i < in.size(); ++i)
    {
        SCOPED_TRACE(in[i]);
        EXPECT_NEAR(lin[i], in[i], 1e-5f);
        if (in[i] != 0.0f && std::fabs(in[i]) <= 1.0f)
        {
            EXPECT_NEAR(log[i], 0.98f * in[i], 2e-4f * std::fabs(in[i]) + 1e-6f);
        }
    }
    EXPECT_NEAR(LogUnwarp(LogWarp(0.5f)), 0.49f, 1e-5f);
    EXPECT_NEAR(LogWarp(1.0f), 1.0f, 1e-5f);
}

TEST(TransferTable, SmallSignalsPassUnshaped)
{
    const TransferTable t(StepAtOrigin(), false);
    const float shaped = 0.3f + 0.7f * 5.5e-7f;
    const std::vector<float> in = {0.0f, 5e-8f, -5e-8f, 5.5e-7f, 1e-6f, -1e-6f};
    const std::vector<float> out = Shape(false, t, false, in);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[1], 5e-8f);
    EXPECT_EQ(out[2], -5e-8f);
    EXPECT_NEAR(out[3], 0.5f * (shaped + 5.5e-7f), 1e-4f);
    EXPECT_NEAR(out[4], 0.3f, 1e-5f);
    EXPECT_NEAR(out[5], -0.3f, 1e-5f);
    EXPECT_EQ(SmallSignalWeight(std::nanf("")), 1.0f);
}

TEST(TransferTable, SymmetricIsOddBipolarIsNot)
{
    PiecewiseCurve c;
    c.SetPoint(0, {-1.0f, 0.2f});
    c.AddPoint({0.0f, 0.0f});
    const TransferTable sym(c, false), bip(c, true);
    const std::vector<float> s = Shape(false, sym, false, {0.5f, -0.5f});
    EXPECT_EQ(s[1], -s[0]);
    const std::vector<float> b = Shape(true, bip, false, {-0.5f, -1.0f});
    EXPECT_NEAR(b[0], 0.1f, 1e-4f);
    EXPECT_NEAR(b[1], 0.2f, 1e-4f);
}

TEST(TransferTable, HostileInputsStayInsideTheTable)
{
    const float kInf = std::numeric_limits<float>::infinity();
    PiecewiseCurve degenerate;
    degenerate.SetPoint(1, {0.0f, 1.0f});  // lo equals hi
    const TransferTable flat(degenerate, true);
    const std::vector<float> out = Shape(true, flat, false, {0.5f, -3.0f, 1e30f});
    for (float v : out)
        EXPECT_EQ(v, flat.GetSmoothed()[0]);
    const TransferTable t(PiecewiseCurve(), false);
    for (bool bBipolar : {false, true})
        for (bool bLog : {false, true})
        {
            const std::vector<float> r = Shape(bBipolar, t, bLog, {1e30f, -1e30f, kInf, -kInf, std::nanf("")});
            EXPECT_TRUE(std::isnan(r[4]));
        }
}

TEST(TransferTable, SmoothingAndAssignment)
{
    PiecewiseCurve c;  // a V with its corner at point 1023
    c.SetPoint(0, {0.0f, 1.0f});
    c.AddPoint({1023.0f / 2046.0f, 0.0f});
    TransferTable t(c, true);
    t.SetSmoothing(-1.0f);
    EXPECT_EQ(t.GetSmoothing(), 0.0f);
    t.SetSmoothing(0.05f);
    // Zero phase: the corner is rounded, symmetrically about it.
    const float* s = t.GetSmoothed();
    EXPECT_GT(s[1023], t.GetRaw()[1023] + 0.01f);
    EXPECT_NEAR(s[1023 - 200], s[1023 + 200], 0.005f);
    // Back to no smoothing: the raw values again, exactly.
    t.SetSmoothing(0.0f);
    for (int i = 0; i < 2048; ++i)
        ASSERT_EQ(t.GetSmoothed()[i], t.GetRaw()[i]) << i;
    t.SetSmoothing(0.05f);

    TransferTable other;
    const float* pOtherSmoothed = other.GetSmoothed();
    const float* pSmoothed = t.GetSmoothed();
    const float fValue = t.GetSmoothed()[100];
    other = t;
    EXPECT_EQ(other.GetSmoothed(), pSmoothed);
    EXPECT_EQ(t.GetSmoothed(), pOtherSmoothed);
    EXPECT_EQ(other.GetSmoothed()[100], fValue);
    other = other;
    EXPECT_EQ(other.GetSmoothed(), pSmoothed);
    TransferTable copy(other);
    EXPECT_NE(copy.GetSmoothed(), other.GetSmoothed());
    EXPECT_EQ(copy.GetSmoothed()[100], fValue);
}

// Copies of a shared table read its points until their own first write,
// which leaves the shared points and the other copies as they were and
// gives the points a table of its own would hold.
TEST(TransferTable, SharedPointsAreCopiedOnFirstWrite)
{
    PiecewiseCurve v;  // a V with its corner at point 1023
    v.SetPoint(0, {0.0f, 1.0f});
    v.AddPoint({1023.0f / 2046.0f, 0.0f});
    TransferTable shared(v, true);
    shared.SetSmoothing(0.05f);
    const std::vector<float> before(shared.GetRaw(), shared.GetRaw() + 2 * TransferTable::kNumPoints);
    shared.Share();
    ASSERT_EQ(std::vector<float>(shared.GetRaw(), shared.GetRaw() + before.size()), before);

    TransferTable smoothed(shared), rebuilt(shared), assigned;
    EXPECT_EQ(smoothed.GetSmoothed(), shared.GetSmoothed());
    EXPECT_EQ(rebuilt.GetSmoothed(), shared.GetSmoothed());
    assigned = TransferTable(shared);
    EXPECT_EQ(assigned.GetSmoothed(), shared.GetSmoothed());

    smoothed.SetSmoothing(0.02f);
    TransferTable smoothedAlone(v, true);
    smoothedAlone.SetSmoothing(0.02f);
    PiecewiseCurve straight;
    rebuilt.Rebuild(straight, false);
    TransferTable rebuiltAlone(straight, false);
    rebuiltAlone.SetSmoothing(0.05f);  // a rebuild keeps the amount
    struct Case {
        const char* pName;
        const TransferTable& table;
        const TransferTable& alone;
    } cases[] = {{"smoothing", smoothed, smoothedAlone}, {"rebuild", rebuilt, rebuiltAlone}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pName);
        EXPECT_NE(c.table.GetSmoothed(), shared.GetSmoothed());
        for (uint32_t i = 0; i < 2 * TransferTable::kNumPoints; ++i)
            ASSERT_EQ(c.table.GetRaw()[i], c.alone.GetRaw()[i]) << i;
        EXPECT_EQ(c.table.IsIdentity(), c.alone.IsIdentity());
    }
    EXPECT_EQ(std::vector<float>(shared.GetRaw(), shared.GetRaw() + before.size()), before);
    EXPECT_EQ(std::vector<float>(assigned.GetRaw(), assigned.GetRaw() + before.size()), before);
    // A copy of a written copy has points of its own.
    const TransferTable copy(smoothed);
    EXPECT_NE(copy.GetSmoothed(), smoothed.GetSmoothed());
    EXPECT_EQ(copy.GetSmoothed()[1023], smoothed.GetSmoothed()[1023]);
}

TEST(TransferTable, TensionScale)
{
    for (CurveValue shape : {CurveValue(TensionSpline()), CurveValue(SquareWave())})
    {
        SCOPED_TRACE(shape.GetTag());
        PiecewiseCurve c;
        c.AddPoint({0.5f, 1.0f});
        c.SetPoint(2, {1.0f, 0.0f});
        c.SetCurve(1, shape);
        c.SetCurve(2, shape);
        // The answer tells whether a table of the curve must be rebuilt.
        EXPECT_TRUE(ApplyTensionScale(c, 0.4f));
        EXPECT_FALSE(ApplyTensionScale(c, 0.4f));
        EXPECT_FLOAT_EQ(c.GetCurve(1).GetTensionOffset(), 0.4f);
        EXPECT_FLOAT_EQ(c.GetCurve(2).GetTensionOffset(), shape.MirrorsTension() ? -0.4f : 0.4f);
        EXPECT_TRUE(ApplyTensionScale(c, 0.0f));
        EXPECT_TRUE(ApplyTensionScale(c, -0.0f)); // a saved curve keeps the sign
    }
}

// A table that maps each point onto its own x is skipped in linear mode: the
// samples come back unchanged, and the reading they skip agrees with them
// within its rounding. Any change to the line (smoothing, tension, equal
// ends) reads the table again, and the flag travels with assignment.
TEST(TransferTable, IdentityTablesLeaveLinearSamplesAsTheyAre)
{
    PiecewiseCurve straight;  // (0, 0) to (1, 1)
    PiecewiseCurve wide;      // (-1, -1) to (1, 1) through the waveshaper's default spline
    wide.SetPoint(0, {-1.0f, -1.0f});
    wide.SetCurve(1, CurveValue(TensionSpline(0.5f, 0.0f)));
    std::vector<float> in;
    for (int i = 0; i < 203; ++i)
        in.push_back(2.6f * std::sin(0.37f * float(i)) + (i % 5 == 0 ? 1e-3f : 0.0f));
    struct Case {
        const char* pName;
        const PiecewiseCurve& curve;
        bool bBipolar;
    } cases[] = {{"unipolar line, symmetric", straight, false},
                 {"unipolar line, bipolar", straight, true},
                 {"bipolar spline, bipolar", wide, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pName);
        TransferTable t(c.curve, c.bBipolar);
        ASSERT_TRUE(t.IsIdentity());
        std::vector<float> x = in;
        float* p[1] = {x.data()};
        c.bBipolar ? ProcessBipolar(1, uint32_t(x.size()), p, t, false)
                   : ProcessSymmetric(1, uint32_t(x.size()), p, t, false);
        for (size_t i = 0; i < in.size(); ++i)
        {
            ASSERT_EQ(x[i], in[i]);
            const float fRead = c.bBipolar ? t.Lookup(in[i]) : std::copysign(t.Lookup(std::fabs(in[i])), in[i]);
            EXPECT_NEAR(fRead, in[i], 1e-6f * (1.0f + std::fabs(in[i])));
        }

        TransferTable smoothed(c.curve, c.bBipolar);
        smoothed.SetSmoothing(0.05f);
        EXPECT_FALSE(smoothed.IsIdentity());
        x = in;
        c.bBipolar ? ProcessBipolar(1, uint32_t(x.size()), p, smoothed, false)
                   : ProcessSymmetric(1, uint32_t(x.size()), p, smoothed, false);
        EXPECT_NE(x, in);

        PiecewiseCurve bent = c.curve;
        bent.SetCurve(1, CurveValue(TensionSpline(0.5f, 0.0f)));
        ApplyTensionScale(bent, 0.3f);
        TransferTable shaped(bent, c.bBipolar);
        EXPECT_FALSE(shaped.IsIdentity());
        shaped = t;
        EXPECT_TRUE(shaped.IsIdentity());
        EXPECT_TRUE(TransferTable(shaped).IsIdentity());
        TransferTable moved(std::move(shaped));
        EXPECT_TRUE(moved.IsIdentity());
    }
    PiecewiseCurve point;
    point.SetPoint(1, {0.0f, 0.0f});  // lo equals hi: every input reads point 0
    EXPECT_FALSE(TransferTable(point, true).IsIdentity());
    EXPECT_FALSE(TransferTable().IsIdentity());
}
