/*
 * Checks the waveshaper element from three sides: the bytes it saves and loads, the parameters and
 * curve edits it takes, and the audio it puts out. The helpers build state blobs by hand and run
 * single blocks. The expected audio comes from the bare kernels reading a transfer table that the
 * test builds from the same curve. In the parameter calls the first argument picks the side, 1 for
 * the UI and 0 for processing, and many tests depend on when a value crosses from one to the
 * other.
 */
#include "dsp/distortion/Waveshaper.h"

#include "CountingHost.h"
#include "base/ByteStream.h"
#include "dsp/distortion/PiecewiseCurve.h"
#include "dsp/distortion/TransferTable.h"
#include "dsp/distortion/WaveshaperController.h"
#include "dsp/framework/ElementState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

using DSP::Waveshaper::PiecewiseCurve;
using DSP::Waveshaper::TransferTable;
using DSP::Waveshaper::Waveshaper;

namespace {

// The buffer must have exactly the size the element reports, because SaveExtraState writes nothing
// into one of any other length.
std::vector<uint8_t> SaveExtra(Waveshaper& element)
{
    std::vector<uint8_t> v(element.GetExtraStateSize());
    element.SaveExtraState(v.data(), uint32_t(v.size()));
    return v;
}

// Writes the element's extra state by hand: magic, version, curve, one byte for the bipolar flag.
// Version 1 carries two more floats at the end, and leaving them out makes a blob that is cut
// short.
std::vector<uint8_t> Blob(uint32_t uMagic, uint32_t uVersion, const PiecewiseCurve& curve, uint8_t uBipolar,
                          bool bLegacyFloats)
{
    Util::ByteStream stream(64);
    stream << static_cast<unsigned int>(uMagic) << static_cast<unsigned int>(uVersion);
    curve.Write(stream);
    stream << static_cast<unsigned char>(uBipolar);
    if (bLegacyFloats)
        stream << 1.5f << -2.5f;
    return stream.GetData();
}

// A three-point curve that differs from the default everywhere.
PiecewiseCurve BentCurve()
{
    // A new curve already has its end points (0, 0) and (1, 1), so the added point becomes index 1
    // and the old end moves to index 2. Segment i ends at point i, so segment 2 runs from x = 0.4
    // to 1.
    PiecewiseCurve curve;
    curve.AddPoint({0.4f, 0.8f});
    curve.SetCurve(2, DSP::Waveshaper::CurveValue(DSP::Waveshaper::SineWave(0.3f, 0.0f)));
    return curve;
}

// Rises evenly from -fScale to +fScale, both ends included. It needs at least two frames, since
// uFrames - 1 is the divisor.
std::vector<float> Ramp(uint32_t uFrames, float fScale)
{
    std::vector<float> v(uFrames);
    for (uint32_t i = 0; i < uFrames; ++i)
        v[i] = fScale * (-1.0f + 2.0f * float(i) / float(uFrames - 1));
    return v;
}

// What the element should produce: the gains around the symmetric or bipolar kernel.
std::vector<float> Expected(const std::vector<float>& in, const TransferTable& table, bool bBipolar, float fPreGain,
                            float fPostGain)
{
    std::vector<float> v(in);
    for (float& f : v)
        f *= fPreGain;
    float* p = v.data();
    if (bBipolar)
        DSP::Waveshaper::ProcessBipolar(1, uint32_t(v.size()), &p, table, false);
    else
        DSP::Waveshaper::ProcessSymmetric(1, uint32_t(v.size()), &p, table, false);
    for (float& f : v)
        f *= fPostGain;
    return v;
}

// Process works in place, so the block is taken by value. The caller's input stays as it was and
// can be fed to a second element.
std::vector<float> RunBlock(Waveshaper& element, std::vector<float> v)
{
    float* p = v.data();
    element.Process(uint32_t(v.size()), &p);
    return v;
}

// Compares with exact equality, since saving and loading must not round anything. Index 0 has no
// segment, as segments are stored under the point they end at. A failed ASSERT leaves only this
// helper, and the calling test goes on.
void ExpectSameCurve(const PiecewiseCurve& a, const PiecewiseCurve& b)
{
    ASSERT_EQ(a.GetNumPoints(), b.GetNumPoints());
    for (uint32_t i = 0; i < a.GetNumPoints(); ++i) {
        EXPECT_EQ(a.GetPoint(i).x, b.GetPoint(i).x) << i;
        EXPECT_EQ(a.GetPoint(i).y, b.GetPoint(i).y) << i;
        if (i > 0) {
            EXPECT_EQ(a.GetCurve(i).GetTag(), b.GetCurve(i).GetTag()) << i;
            EXPECT_EQ(a.GetCurve(i).GetTension(), b.GetCurve(i).GetTension()) << i;
            EXPECT_EQ(a.GetCurve(i).GetTensionOffset(), b.GetCurve(i).GetTensionOffset()) << i;
        }
    }
}

class WaveshaperElementTest : public ::testing::Test {
protected:
    // The element gets the host's address, so the host is declared first: it is built before the
    // element and destroyed after it.
    CountingHost m_host;
    Waveshaper m_element{&m_host, 0, 48000.0f};
    Controller::WaveshaperController& Edit() { return m_element.GetController(); }
    const PiecewiseCurve& UICurve() { return Edit().GetCurve(); }
};

} // namespace

TEST_F(WaveshaperElementTest, NewElementSavesTheDefaultBlob)
{
    EXPECT_EQ(m_element.GetName(), String("Waveshaper"));
    const std::vector<uint8_t> vState = SaveExtra(m_element);
    ASSERT_EQ(vState.size(), m_element.GetDefaultExtraStateSize());
    std::vector<uint8_t> vDefault(vState.size());
    m_element.SaveDefaultExtraState(vDefault.data(), uint32_t(vDefault.size()));
    EXPECT_EQ(vState, vDefault);

    // Reading the blob field by field pins the stored format itself. Comparing the two saves above
    // would still pass if both changed together.
    Util::ByteStream stream(vState.data(), vState.size());
    unsigned int uMagic = 0, uVersion = 0;
    stream >> uMagic >> uVersion;
    EXPECT_EQ(uMagic, 0xAFBD8891u);
    EXPECT_EQ(uVersion, 2u);
    PiecewiseCurve curve(stream);
    ASSERT_EQ(curve.GetNumPoints(), 2u);
    EXPECT_EQ(curve.GetPoint(0).x, 0.0f);
    EXPECT_EQ(curve.GetPoint(0).y, 0.0f);
    EXPECT_EQ(curve.GetPoint(1).x, 1.0f);
    EXPECT_EQ(curve.GetPoint(1).y, 1.0f);
    EXPECT_EQ(curve.GetCurve(1).GetTag(), uint32_t(DSP::Waveshaper::kTensionSpline));
    EXPECT_EQ(curve.GetCurve(1).GetTension(), 0.5f);
    EXPECT_EQ(curve.GetCurve(1).GetTensionOffset(), 0.0f);
    // Starts at 9 so that a read that stores nothing cannot pass for the expected 0.
    unsigned char uBipolar = 9;
    stream >> uBipolar;
    EXPECT_EQ(uBipolar, 0);
    // Nothing may follow the flag: the two trailing floats belong to version 1 only.
    EXPECT_TRUE(stream.IsAtEnd());
}

TEST_F(WaveshaperElementTest, EditedCurveRoundTripsThroughTheElementState)
{
    Edit().AddPoint(0.3f, 0.7f);
    Edit().GetBipolarParam().SetValue(true);
    m_element.SetFloatParam(1, Waveshaper::kSmoothing, 40.0f);
    // This is the state of the whole element, parameters included, so the smoothing value travels
    // with the curve and the flag.
    std::vector<uint8_t> vState(DSP::GetElementStateSize(m_element));
    ASSERT_TRUE(DSP::SaveElementState(m_element, vState.data(), uint32_t(vState.size())));

    CountingHost host;
    Waveshaper other(&host, 0, 48000.0f);
    ASSERT_TRUE(DSP::LoadElementState(other, vState.data(), uint32_t(vState.size())));
    ExpectSameCurve(other.GetController().GetCurve(), UICurve());
    EXPECT_TRUE(other.GetController().GetBipolarParam().GetValue());
    EXPECT_EQ(other.GetFloatParam(1, Waveshaper::kSmoothing), 40.0f);
    // The selection is not carried over from the first element; after a load it stands on point 1.
    EXPECT_EQ(other.GetController().GetSelectedPoint(), 1u);
    // The processing side got the loaded curve: both elements sound alike.
    const std::vector<float> in = Ramp(64, 1.2f);
    // The ramp reaches 1.2 on either side, so input beyond full scale is compared as well.
    const std::vector<float> a = RunBlock(m_element, in);
    const std::vector<float> b = RunBlock(other, in);
    for (size_t i = 0; i < in.size(); ++i)
        EXPECT_FLOAT_EQ(a[i], b[i]) << i;
    other.PumpUICommands();
    m_element.PumpUICommands();
}

TEST_F(WaveshaperElementTest, UnreadableBlobChangesNothing)
{
    // Moves the element away from its defaults first. Otherwise a rejected blob that reset the
    // element would look the same as one that changed nothing.
    Edit().AddPoint(0.5f, 0.2f);
    m_element.PumpUICommands();
    const std::vector<uint8_t> vBefore = SaveExtra(m_element);
    const std::vector<uint8_t> vGood = Blob(Waveshaper::kStateMagic, 2, BentCurve(), 1, false);

    struct Case {
        const char* pName;
        std::vector<uint8_t> vBlob;
    };
    // The cuts fall in different fields. Four bytes hold the magic alone, and seven end inside the
    // version. Twenty are the 8-byte header, the 8-byte segment count and 4 bytes of the first
    // segment. Version 1 must bring its two floats, or the whole blob is refused.
    std::vector<Case> cases = {
        {"four bytes", std::vector<uint8_t>(vGood.begin(), vGood.begin() + 4)},
        {"seven bytes", std::vector<uint8_t>(vGood.begin(), vGood.begin() + 7)},
        {"cut inside the curve", std::vector<uint8_t>(vGood.begin(), vGood.begin() + 20)},
        {"no bipolar byte", std::vector<uint8_t>(vGood.begin(), vGood.end() - 1)},
        {"version 1 without its floats", Blob(Waveshaper::kStateMagic, 1, BentCurve(), 0, false)},
    };
    // A curve whose points are out of x order.
    {
        // Spells out the curve's stream layout: the segment count, the segments, the point count,
        // then x and y of each point. Here x runs 0, 0.9, 0.2, while every count is right and no
        // value leaves the box, so only the order can be the reason to refuse it.
        PiecewiseCurve bent = BentCurve();
        Util::ByteStream stream(64);
        stream << static_cast<unsigned int>(Waveshaper::kStateMagic) << 2u;
        stream << static_cast<unsigned long long>(2);
        DSP::Waveshaper::WriteCurve(bent.GetCurve(1), stream);
        DSP::Waveshaper::WriteCurve(bent.GetCurve(2), stream);
        stream << static_cast<unsigned long long>(3) << 0.0f << 0.0f << 0.9f << 0.5f << 0.2f << 1.0f;
        stream << static_cast<unsigned char>(0);
        cases.push_back({"points out of order", stream.GetData()});
    }
    // A segment's tension or offset that is no number.
    for (const bool bOffset : {false, true}) {
        PiecewiseCurve bent = BentCurve();
        // Both bad values go into an otherwise good curve, one at a time, so each check has to
        // catch its own field.
        DSP::Waveshaper::CurveValue segment = bent.GetCurve(2);
        if (bOffset)
            segment.SetTensionOffset(-std::numeric_limits<float>::infinity());
        else
            segment.SetTension(std::numeric_limits<float>::quiet_NaN());
        bent.SetCurve(2, segment);
        cases.push_back(
            {bOffset ? "an infinite offset" : "a NaN tension", Blob(Waveshaper::kStateMagic, 2, bent, 1, false)});
    }
    // A point outside the editor's box, [-1, 1] on either axis; last the
    // curve whose output reached +600 dBFS.
    const struct {
        const char* pName;
        uint32_t uPoint;
        PiecewiseCurve::Point point;
    } outside[] = {
        {"x at -5", 0, {-5.0f, 0.0f}},
        {"x at 5", 2, {5.0f, 1.0f}},
        {"x at -1e30", 0, {-1e30f, 0.0f}},
        {"x at 1e30", 2, {1e30f, 1.0f}},
        {"x just past 1", 2, {1.0000001f, 1.0f}},
        {"y at 5", 1, {0.4f, 5.0f}},
        {"y at -5", 1, {0.4f, -5.0f}},
        {"y at 1e30", 1, {0.4f, 1e30f}},
        {"y at -1e30", 1, {0.4f, -1e30f}},
        {"y just past -1", 1, {0.4f, -1.0000001f}},
    };
    // The x cases push an end point outwards and the y cases keep x at 0.4. The points therefore
    // stay in order, and only the range check can refuse them. 1.0000001f is the next float above
    // 1, so the limit has no tolerance.
    for (const auto& o : outside) {
        PiecewiseCurve bent = BentCurve();
        bent.SetPoint(o.uPoint, o.point);
        cases.push_back({o.pName, Blob(Waveshaper::kStateMagic, 2, bent, 0, false)});
    }
    {
        // All the x values are in order and inside the box, and each y is finite, so a test for
        // finite numbers alone would let this curve through.
        PiecewiseCurve spikes;
        spikes.SetPoint(0, {0.0f, -1e30f});
        spikes.SetPoint(1, {1.0f, -1e30f});
        spikes.AddPoint({0.5f, 1e30f});
        cases.push_back({"y at -1e30, 1e30, -1e30", Blob(Waveshaper::kStateMagic, 2, spikes, 0, false)});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pName);
        uint32_t uSignals = 0;
        // The connections end with each round, before the counter they capture by reference goes
        // out of scope.
        ScopedConnection a = Edit().m_sigChanged.connect([&] { ++uSignals; });
        ScopedConnection b = Edit().m_sigSelectionChanged.connect([&] { ++uSignals; });
        // The host's count runs on over the whole test, so each case compares against its own
        // starting value.
        const uint32_t uPosted = m_host.m_uPosted;
        m_element.LoadExtraState(c.vBlob.data(), uint32_t(c.vBlob.size()));
        // Comparing the whole saved state shows that a blob failing late, such as one without its
        // flag byte, has not left a half-loaded curve behind.
        EXPECT_EQ(SaveExtra(m_element), vBefore);
        EXPECT_EQ(m_host.m_uPosted, uPosted);
        EXPECT_EQ(uSignals, 0u);
    }
    // The box's own edges load.
    PiecewiseCurve edges;
    // Puts points on x = -1 and 1 and on y = -1 and 1, so the limits themselves count as inside.
    // It also shows that the element still loads a good blob after all the refused ones.
    edges.SetPoint(0, {-1.0f, 1.0f});
    edges.SetPoint(1, {1.0f, -1.0f});
    edges.AddPoint({0.0f, -1.0f});
    const std::vector<uint8_t> vEdges = Blob(Waveshaper::kStateMagic, 2, edges, 1, false);
    m_element.LoadExtraState(vEdges.data(), uint32_t(vEdges.size()));
    EXPECT_EQ(SaveExtra(m_element), vEdges);
    ExpectSameCurve(UICurve(), edges);
}

TEST_F(WaveshaperElementTest, ForeignMagicOrVersionLoadsTheDefaultCurve)
{
    // Smoothing is a parameter and not part of the extra state, so the reset to the default curve
    // must leave it alone.
    m_element.SetFloatParam(1, Waveshaper::kSmoothing, 50.0f);
    const struct {
        uint32_t uMagic;
        uint32_t uVersion;
    } cases[] = {{0x12345678u, 2}, {Waveshaper::kStateMagic, 0}, {Waveshaper::kStateMagic, 3}};
    // These blobs are complete and differ only in magic or version. Unlike a damaged blob, which
    // changes nothing, they put the element back to its default.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.uMagic << " v" << c.uVersion);
        // The round before has reset everything, so curve, flag and selection are moved off their
        // defaults again. With the added point there are three, which makes index 2 a valid
        // selection.
        Edit().AddPoint(0.5f, 0.1f);
        Edit().GetBipolarParam().SetValue(true);
        Edit().SelectPoint(2);
        // The blob holds a bent curve and a set flag, so any part of it that was taken over would
        // show in the comparison with the default.
        const std::vector<uint8_t> vBlob = Blob(c.uMagic, c.uVersion, BentCurve(), 1, false);
        m_element.LoadExtraState(vBlob.data(), uint32_t(vBlob.size()));
        std::vector<uint8_t> vDefault(m_element.GetDefaultExtraStateSize());
        m_element.SaveDefaultExtraState(vDefault.data(), uint32_t(vDefault.size()));
        EXPECT_EQ(SaveExtra(m_element), vDefault);
        EXPECT_FALSE(Edit().GetBipolarParam().GetValue());
        EXPECT_EQ(Edit().GetSelectedPoint(), 1u);
        // The table keeps the element's smoothing, so it matches the knob.
        PiecewiseCurve curve;
        curve.SetCurve(1, DSP::Waveshaper::CurveValue(DSP::Waveshaper::TensionSpline()));
        TransferTable table(curve, false);
        // The parameter is divided by 1000 for the table: 50 becomes 0.05.
        table.SetSmoothing(0.05f);
        for (float x : {0.3f, 0.95f})
            EXPECT_FLOAT_EQ(Edit().GetDisplayValue(x), table.Lookup(x)) << x;
        // And so does the processing side.
        const std::vector<float> in = Ramp(64, 1.0f);
        const std::vector<float> expected = Expected(in, table, false, 1.0f, 1.0f);
        const std::vector<float> out = RunBlock(m_element, in);
        for (size_t i = 0; i < in.size(); ++i)
            EXPECT_FLOAT_EQ(out[i], expected[i]) << i;
        m_element.PumpUICommands();
    }
}

TEST_F(WaveshaperElementTest, VersionOneBlobLoadsCurveAndFlagAndKeepsOwnSmoothing)
{
    m_element.SetFloatParam(1, Waveshaper::kSmoothing, 30.0f);
    // Set to 60 so that applying it would leave an offset of 0.6, well away from the -0.2 written
    // into the saved curve.
    m_element.SetFloatParam(1, Waveshaper::kTensionScale, 60.0f);
    PiecewiseCurve saved = BentCurve();
    DSP::Waveshaper::ApplyTensionScale(saved, -0.2f);
    // Any flag byte other than 0 reads as true. The 7 given here is saved again as 1, as the last
    // comparison shows.
    const std::vector<uint8_t> vBlob = Blob(Waveshaper::kStateMagic, 1, saved, 7, true);
    m_element.LoadExtraState(vBlob.data(), uint32_t(vBlob.size()));
    // The saved offsets stay; the element's own tension scale is not applied again.
    ExpectSameCurve(UICurve(), saved);
    EXPECT_TRUE(Edit().GetBipolarParam().GetValue());
    TransferTable expected(saved, true);
    expected.SetSmoothing(0.03f);
    for (float x : {-0.8f, -0.1f, 0.25f, 0.9f})
        EXPECT_FLOAT_EQ(Edit().GetDisplayValue(x), expected.Lookup(x)) << x;
    // Written back as version 2.
    const std::vector<uint8_t> vSaved = SaveExtra(m_element);
    // The new blob has the same curve and flag but no trailing floats, so a version 1 state turns
    // into version 2 with its first save.
    EXPECT_EQ(vSaved, Blob(Waveshaper::kStateMagic, 2, saved, 1, false));
    m_element.PumpUICommands();
}

TEST_F(WaveshaperElementTest, SaveIntoAWrongSizedBufferWritesNothing)
{
    const uint32_t uSize = m_element.GetExtraStateSize();
    // One byte too few and one too many: a larger buffer is refused too, not filled in part. The
    // 0xEE filling would reveal a single written byte.
    for (uint32_t uLength : {uSize - 1, uSize + 1}) {
        std::vector<uint8_t> v(uLength, 0xEE);
        m_element.SaveExtraState(v.data(), uLength);
        EXPECT_EQ(v, std::vector<uint8_t>(uLength, 0xEE)) << uLength;
    }
}

TEST_F(WaveshaperElementTest, UnityGainsGiveTheTableReading)
{
    // With 257 frames the middle one, index 128, is exactly 0, and the ends lie at 1.5, beyond
    // full scale.
    const std::vector<float> in = Ramp(257, 1.5f);
    PiecewiseCurve curve;
    curve.SetCurve(1, DSP::Waveshaper::CurveValue(DSP::Waveshaper::TensionSpline()));
    const std::vector<float> expected = Expected(in, TransferTable(curve, false), false, 1.0f, 1.0f);
    const std::vector<float> out = RunBlock(m_element, in);
    for (size_t i = 0; i < in.size(); ++i)
        EXPECT_FLOAT_EQ(out[i], expected[i]) << i;
}

TEST_F(WaveshaperElementTest, CurveEditsAndGainsReachTheProcessingSide)
{
    Edit().AddPoint(0.5f, 0.9f);
    Edit().GetBipolarParam().SetValue(true);
    m_element.PumpUICommands();
    // Built from the UI's copy of the curve, so matching audio shows that the point and the flag
    // both reached the processing side.
    TransferTable table(UICurve(), true);
    m_element.ForceReset();
    m_element.SetFloatParam(1, Waveshaper::kPreGain, 12.0f);
    m_element.SetFloatParam(1, Waveshaper::kPostGain, -6.0f);
    // 12 dB is a factor of about 3.98, so the ramp's end of 0.3 meets the curve at about 1.19.
    // Both gains are expected in full from the first frame, with no ramp from unity.
    const std::vector<float> in = Ramp(64, 0.3f);
    const std::vector<float> expected =
        Expected(in, table, true, std::pow(10.0f, 12.0f / 20.0f), std::pow(10.0f, -6.0f / 20.0f));
    const std::vector<float> out = RunBlock(m_element, in);
    for (size_t i = 0; i < in.size(); ++i)
        EXPECT_NEAR(out[i], expected[i], 1e-6f) << i;
    m_element.PumpUICommands();
}

TEST_F(WaveshaperElementTest, TensionScaleAndSmoothingUseTheirAmounts)
{
    const struct {
        float fTension;
        float fSmoothing;
    } cases[] = {{-100.0f, 0.0f}, {100.0f, 100.0f}, {50.0f, 25.0f}};
    // The cases share one element, which shows that the offset is set and not added up: after 100
    // gives 1.0, the value 50 gives 0.5 and not 1.5.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fTension << " " << c.fSmoothing);
        m_element.SetFloatParam(1, Waveshaper::kTensionScale, c.fTension);
        m_element.SetFloatParam(1, Waveshaper::kSmoothing, c.fSmoothing);
        m_element.PumpUICommands();
        // Checked before this case's block runs: here the pump alone is enough to bring the value
        // to the processing side.
        EXPECT_FALSE(m_element.HasPendingChange(Waveshaper::kTensionScale));
        EXPECT_EQ(m_element.GetFloatParam(0, Waveshaper::kTensionScale), c.fTension);
        EXPECT_FLOAT_EQ(UICurve().GetCurve(1).GetTensionOffset(), c.fTension / 100.0f);

        PiecewiseCurve curve = UICurve();
        TransferTable table(curve, false);
        table.SetSmoothing(c.fSmoothing / 1000.0f);
        for (float x : {0.05f, 0.5f, 0.95f})
            EXPECT_FLOAT_EQ(Edit().GetDisplayValue(x), table.Lookup(x)) << x;
        const std::vector<float> in = Ramp(32, 1.0f);
        const std::vector<float> expected = Expected(in, table, false, 1.0f, 1.0f);
        const std::vector<float> out = RunBlock(m_element, in);
        for (size_t i = 0; i < in.size(); ++i)
            EXPECT_FLOAT_EQ(out[i], expected[i]) << i;
    }
}

TEST_F(WaveshaperElementTest, CustomSetterMarksTheChangeUntilProcessingTakesIt)
{
    // With processing active the new value has to wait for the next block, so the two sides can be
    // seen to differ in between.
    m_host.m_bProcessingActive = true;
    m_element.SetFloatParam(1, Waveshaper::kTensionScale, 40.0f);
    EXPECT_TRUE(m_element.HasPendingChange(Waveshaper::kTensionScale));
    EXPECT_EQ(m_element.GetFloatParam(1, Waveshaper::kTensionScale), 40.0f);
    EXPECT_EQ(m_element.GetFloatParam(0, Waveshaper::kTensionScale), 0.0f);
    // The UI side is already bent.
    EXPECT_FLOAT_EQ(UICurve().GetCurve(1).GetTensionOffset(), 0.4f);
    // The output does not matter here; running a block is what makes the processing side take the
    // change.
    RunBlock(m_element, Ramp(16, 1.0f));
    EXPECT_FALSE(m_element.HasPendingChange(Waveshaper::kTensionScale));
    EXPECT_EQ(m_element.GetFloatParam(0, Waveshaper::kTensionScale), 40.0f);
    m_element.PumpUICommands();
}

TEST_F(WaveshaperElementTest, ProcessingSideChangesReachTheUITable)
{
    uint32_t uChanged = 0;
    ScopedConnection c = Edit().m_sigChanged.connect([&] { ++uChanged; });
    m_element.SetFloatParam(0, Waveshaper::kSmoothing, 50.0f);
    m_element.SetFloatParam(0, Waveshaper::kTensionScale, -30.0f);
    m_element.UpdateUIFromProcessing();
    // At least one signal is asked for and not an exact number, so the two changes may be reported
    // together or apart.
    EXPECT_GE(uChanged, 1u);
    EXPECT_FLOAT_EQ(UICurve().GetCurve(1).GetTensionOffset(), -0.3f);
    PiecewiseCurve curve = UICurve();
    TransferTable table(curve, false);
    table.SetSmoothing(0.05f);
    EXPECT_FLOAT_EQ(Edit().GetDisplayValue(0.4f), table.Lookup(0.4f));
}

TEST(WaveshaperGain, DecibelsToGain)
{
    // Below the cut-off the gain is exactly 0. At -400 dB the formula still holds: 10 to the power
    // -400 / 20 is 1e-20.
    EXPECT_EQ(DSP::Waveshaper::DecibelsToGain(-401.0f), 0.0f);
    EXPECT_FLOAT_EQ(DSP::Waveshaper::DecibelsToGain(0.0f), 1.0f);
    EXPECT_NEAR(DSP::Waveshaper::DecibelsToGain(12.0f), std::pow(10.0f, 0.6f), 1e-5f);
    EXPECT_NEAR(DSP::Waveshaper::DecibelsToGain(-400.0f), 1e-20f, 1e-24f);
}

TEST(WaveshaperGain, LogScaleIsOddAndNearlyInvertible)
{
    using DSP::Waveshaper::LinearToLog;
    using DSP::Waveshaper::LogToLinear;
    const float cases[][2] = {{0.0f, 0.0f}, {1.0f, 1.0f}, {-1.0f, -1.0f}, {0.5f, 0.827878f}, {-0.02f, -0.174615f}};
    for (const auto& c : cases) {
        // The values follow log base 50 of 1 + 49x, with the sign put back afterwards: for 0.5
        // that is log50(25.5) = 0.827878.
        EXPECT_NEAR(LinearToLog(c[0]), c[1], 1e-5f) << c[0];
        EXPECT_NEAR(LinearToLog(-c[0]), -c[1], 1e-5f) << c[0];
    }
    // 0.02, not 1/49: the round trip lands just short of the start.
    EXPECT_NEAR(LogToLinear(1.0f), 0.98f, 1e-6f);
    EXPECT_NEAR(LogToLinear(-0.5f), -(std::sqrt(50.0f) - 1.0f) * 0.02f, 1e-6f);
    // The way back multiplies by 0.02 where an exact inverse would divide by 49, so a round trip
    // scales by 49 * 0.02 = 0.98, and 0.3 returns as 0.294.
    EXPECT_NEAR(LogToLinear(LinearToLog(0.3f)), 0.3f * 49.0f * 0.02f, 1e-5f);
}

TEST_F(WaveshaperElementTest, LogModeSelectsTheLogKernel)
{
    Edit().AddPoint(0.3f, 0.8f);
    m_element.SetBoolParam(1, Waveshaper::kLogMode, true);
    std::vector<float> expected = Ramp(64, 1.0f);
    float* p = expected.data();
    DSP::Waveshaper::ProcessSymmetric(1, 64, &p, TransferTable(UICurve(), false), true);
    // The kernel has overwritten the first ramp, so the linear run needs a fresh one.
    std::vector<float> linear = Ramp(64, 1.0f);
    p = linear.data();
    DSP::Waveshaper::ProcessSymmetric(1, 64, &p, TransferTable(UICurve(), false), false);
    // If both kernels gave the same output on this curve, the comparison below could not tell
    // which one the element had used.
    ASSERT_NE(expected, linear);
    const std::vector<float> out = RunBlock(m_element, Ramp(64, 1.0f));
    for (size_t i = 0; i < out.size(); ++i)
        EXPECT_FLOAT_EQ(out[i], expected[i]) << i;
    m_element.PumpUICommands();
}
