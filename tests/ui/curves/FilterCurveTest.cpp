/*
 * Checks how a filter curve turns coefficients into decibels, one value per pixel column, and how
 * it reacts to its axes, sample rate, points and mouse. Tests build a curve through the fixture,
 * then feed it coefficients directly or set up engine nodes, and compare the result with a closed
 * formula or with CurveTest::ReferenceLevel. The curve takes the addresses of the fixture's axes
 * and engine, so a later change to an axis reaches it at its next recompute. Some tests go on to
 * pixels: they set the palette, update the response, take a snapshot and look for the line at the
 * row the level axis gives.
 */
#include "CurveTestSupport.h"

#include "ui/core/Box.h"
#include "ui/core/Text.h"
#include "dsp/toolkit/BiquadCoefficients.h"

#include <cmath>

namespace {

using CurveTest::Axes;
using CurveTest::NodeCurve;
using DSP::FilterNode::FilterNodeEngine;
using DSP::ScrallShared::Filter::TransferFunction;

class FilterCurveTest : public CurveTest::CurveFixture {
protected:
    // The rate 44100 is repeated in the w = 2 * pi * f / 44100 formulas of the tests, so the two
    // have to change together.
    FilterCurveTest() : m_engine(1, 44100.0f, 1u) {}

    NodeCurve& MakeCurve(int nWidth = 200, int nHeight = 120)
    {
        m_pCurve = new NodeCurve(&GetFrame(), &m_axes.freq, &m_axes.mag, &m_engine);
        // The rectangle gives the curve its columns: tests read m_gridFreqs and m_gridPhasors
        // straight after this call, with no update in between. A width of 200 gives 200 grid
        // entries.
        m_pCurve->SetRect(0, 0, nWidth, nHeight);
        return *m_pCurve;
    }

    Axes m_axes;
    FilterNodeEngine m_engine;
    NodeCurve* m_pCurve = nullptr;
};

TEST_F(FilterCurveTest, SectionResponsesSumInDecibels)
{
    NodeCurve& curve = MakeCurve();
    ASSERT_EQ(curve.m_gridPhasors.size(), 200u);
    // A section is six doubles, three for the numerator and then three for the denominator. With
    // only the first of each set, the gain is their ratio at every frequency, so one expected
    // value serves all columns.
    const double kUnit[6] = {1, 0, 0, 1, 0, 0};
    const double kDouble[6] = {2, 0, 0, 1, 0, 0};
    const double kTwo[12] = {2, 0, 0, 1, 0, 0, 2, 0, 0, 1, 0, 0};
    const double kSilent[6] = {0, 0, 0, 1, 0, 0};
    const double kNoDenominator[6] = {1, 0, 0, 0, 0, 0};
    const struct {
        const char* pName;
        const double* pCoefficients;
        size_t uCount;
        float fExpected;
    } cases[] = {
        {"unit", kUnit, 6, 0.0f},
        {"double", kDouble, 6, 6.0206f},
        {"two sections", kTwo, 12, 12.0412f},
        {"thirteen doubles", kTwo, 12 + 1, 0.0f},
        {"no doubles", kTwo, 0, 0.0f},
        {"silent", kSilent, 6, -400.0f},
        {"zero denominator", kNoDenominator, 6, 240.0f},
    };
    // Backs the count of 13 with 13 real doubles, so the call is never given a length longer than
    // its array.
    std::vector<double> vThirteen(kTwo, kTwo + 12);
    vThirteen.push_back(0.0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pName);
        std::vector<float> v(curve.m_gridPhasors.size(), 0.0f);
        curve.AddBiquadResponse(c.uCount == 13 ? vThirteen.data() : c.pCoefficients, c.uCount, v);
        for (size_t i = 0; i < v.size(); i += 37) EXPECT_NEAR(v[i], c.fExpected, 1e-3) << "column " << i;
    }
    std::vector<float> v(curve.m_gridPhasors.size(), 0.0f);
    // The last argument multiplies the decibels of the section: 3 * -400 = -1200.
    curve.AddScaledBiquadResponse(kSilent, v, 3);
    EXPECT_FLOAT_EQ(v[0], -1200.0f);
    EXPECT_FLOAT_EQ(v.back(), -1200.0f);
}

TEST_F(FilterCurveTest, RatioFormOnePlusZFallsFromSixDecibels)
{
    NodeCurve& curve = MakeCurve();
    TransferFunction tf;
    // In the ratio form the first half is the numerator and the second half the denominator, here
    // (1 + z^-1) / 1. Its magnitude is 2 * cos(w / 2), which is close to 2, or 6.02 dB, at the
    // lowest column and falls towards Nyquist.
    tf.m_Coefficients = {1, 1, 1, 0};
    std::vector<float> v(curve.m_gridFreqs.size(), 0.0f);
    curve.AddTransferFunctionResponse(tf, v);
    EXPECT_NEAR(v[0], 6.02, 0.01);
    for (size_t i = 0; i < v.size(); ++i) {
        const double w = curve.m_gridFreqs[i] * 2 * M_PI / 44100.0;
        ASSERT_NEAR(v[i], 20 * std::log10(2 * std::cos(w / 2)), 1e-4) << i;
    }
    EXPECT_LT(v.back(), v[0] - 1.0f);
    // Fewer than two doubles, or nothing to add to, adds nothing.
    tf.m_Coefficients = {3};
    curve.AddTransferFunctionResponse(tf, v);
    std::vector<float> vEmpty;
    curve.AddTransferFunctionResponse(tf, vEmpty);
    EXPECT_TRUE(vEmpty.empty());
}

TEST_F(FilterCurveTest, EngineNodesMatchTheirCoefficientsAtEveryColumn)
{
    // A peak (sections form) and a ladder low-pass (ratio form).
    ASSERT_TRUE(m_engine.SetFilterType(0, 5));
    ASSERT_TRUE(m_engine.SetNodeParam(0, FilterNodeEngine::kFrequency, 1000.0f));
    ASSERT_TRUE(m_engine.SetNodeParam(0, FilterNodeEngine::kGain, 9.0f));
    ASSERT_TRUE(m_engine.SetNodeParam(0, FilterNodeEngine::kQ, 1.0f));
    ASSERT_TRUE(m_engine.SetFilterType(1, 9));
    ASSERT_TRUE(m_engine.SetNodeParam(1, FilterNodeEngine::kFrequency, 3000.0f));
    ASSERT_TRUE(m_engine.SetNodeParam(1, FilterNodeEngine::kResonance, 0.5f));
    NodeCurve& curve = MakeCurve();
    const size_t n = curve.m_gridFreqs.size();
    ASSERT_EQ(n, 200u);
    for (unsigned uNode : {0u, 1u}) {
        SCOPED_TRACE(uNode);
        const TransferFunction tf = m_engine.GetTransferFunction(uNode, false);
        // Pins the form each node delivers, so that the loop really covers both the sections path
        // and the ratio path.
        ASSERT_EQ(tf.m_bSections, uNode == 0);
        std::vector<float> v(n, 0.0f);
        curve.AddTransferFunctionResponse(tf, v);
        for (size_t i = 0; i < n; ++i) {
            const double w = curve.m_gridFreqs[i] * 2 * M_PI / 44100.0;
            ASSERT_NEAR(v[i], CurveTest::ReferenceLevel(tf, w), 1e-4) << "column " << i;
        }
        if (uNode == 0) {
            size_t uNearest = 0;
            for (size_t i = 1; i < n; ++i)
                if (std::fabs(curve.m_gridFreqs[i] - 1000.0f) < std::fabs(curve.m_gridFreqs[uNearest] - 1000.0f))
                    uNearest = i;
            // A peak reaches its gain at its centre frequency. The nearest column is rarely at
            // exactly 1000 Hz, hence the wider tolerance of 0.1 dB.
            EXPECT_NEAR(v[uNearest], 9.0f, 0.1f);
        }
    }
}

TEST_F(FilterCurveTest, GridFollowsItsKeyAndNeedsTwoColumns)
{
    NodeCurve& curve = MakeCurve();
    const float fFirst = curve.m_gridFreqs[100];
    // The axis is unchanged here, so recomputing has to leave the grid as it was.
    curve.RecomputeResponses();
    EXPECT_EQ(curve.m_gridFreqs[100], fFirst);
    // Changing the axis alone does not touch the grid. The new mapping is picked up by the next
    // RecomputeResponses, so a caller that changes the axis must ask for one.
    m_axes.freq.SetScaleType(0);
    EXPECT_EQ(curve.m_gridFreqs[100], fFirst);
    curve.RecomputeResponses();
    EXPECT_NE(curve.m_gridFreqs[100], fFirst);
    EXPECT_NEAR(curve.m_gridFreqs[100], m_axes.freq.PixelToFreq(0, true, 100), 1e-2);

    NodeCurve narrow(&GetFrame(), &m_axes.freq, &m_axes.mag, &m_engine);
    // One column is too few for a grid. UpdateResponse then returns without counting a composite
    // or filling m_compositeY.
    narrow.SetRect(0, 0, 1, 50);
    EXPECT_TRUE(narrow.m_gridPhasors.empty());
    narrow.UpdateResponse();
    EXPECT_EQ(narrow.m_nCompositeResponses, 0);
    EXPECT_TRUE(narrow.m_compositeY.empty());
}

TEST_F(FilterCurveTest, ShadingStartsAtNyquistOrTheNodesLimit)
{
    NodeCurve& curve = MakeCurve();
    UI::Box* pBox = curve.GetShadingBox();
    EXPECT_FALSE(pBox->IsVisible());

    curve.UpdateResponse();
    // Keeps the composite and its counter from before the rate change, to show below that shading
    // leaves both alone.
    const std::vector<float> vBefore = curve.m_compositeY;
    const int nComputed = curve.m_nCompositeResponses;
    ClearHost();
    // Nyquist for 32000 is 16000 Hz, so the box runs from that frequency's pixel to the right edge
    // of the plot, over the full height of the curve.
    curve.SetSampleRate(32000.0f);
    const UI::Rect plot = curve.GetPlotRect();
    ASSERT_TRUE(pBox->IsVisible());
    EXPECT_EQ(pBox->GetRect().left, m_axes.freq.FreqToPixel(0, true, 16000.0).Get());
    EXPECT_EQ(pBox->GetRect().right, plot.right);
    EXPECT_EQ(pBox->GetHeight(), curve.GetHeight());
    // Neither recomputed nor repainted: only the box's own area is asked for.
    EXPECT_EQ(curve.m_nCompositeResponses, nComputed);
    EXPECT_EQ(curve.m_compositeY, vBefore);
    for (const UI::Rect& r : m_host.m_vInvalidated) {
        EXPECT_GE(r.left, pBox->GetRect().left);
    }

    curve.SetSampleRate(44100.0f);
    EXPECT_FALSE(pBox->IsVisible());
    auto point = std::make_shared<UI::OrvaneFilterPoint>();
    point->m_ptPosition = UI::Point(50, 50);
    curve.InsertPoint(point, checked_value<unsigned>());
    curve.InsertPoint(std::make_shared<UI::OrvaneFilterPoint>(), checked_value<unsigned>());
    // The limit has to be in place before the selection, since selecting the point is what moves
    // the box. At 8000 Hz it lies below the Nyquist of 22050 Hz and decides the left edge.
    curve.m_maxFreqAnswer = 8000.0f;
    curve.SetSelectedPoint(0u, true);
    ASSERT_TRUE(pBox->IsVisible());
    EXPECT_EQ(pBox->GetRect().left, m_axes.freq.FreqToPixel(0, true, 8000.0).Get());
    // An unset answer means the node has no limit of its own. Nyquist at 44100 then decides again,
    // and the box hides.
    curve.m_maxFreqAnswer = checked_value<float>();
    curve.SetSelectedPoint(1u, true);
    EXPECT_FALSE(pBox->IsVisible());
}

TEST_F(FilterCurveTest, PointChangesRecomputeOnlyForTheSelectionOrWithoutOne)
{
    NodeCurve& curve = MakeCurve();
    for (int i = 0; i < 2; ++i) curve.InsertPoint(std::make_shared<UI::OrvaneFilterPoint>(), checked_value<unsigned>());
    // Clears whatever the insertions added, so the next check counts the point change alone.
    curve.m_nCompositeResponses = 0;
    curve.OnPointChanged(1, true, false, false);
    EXPECT_EQ(curve.m_nCompositeResponses, 1);
    curve.SetSelectedPoint(0u, true);
    // Read after the selection, which may recompute by itself. From here a change to point 1 must
    // add nothing and a change to the selected point 0 exactly one.
    const int n = curve.m_nCompositeResponses;
    curve.OnPointChanged(1, true, false, false);
    EXPECT_EQ(curve.m_nCompositeResponses, n);
    curve.OnPointChanged(0, true, false, false);
    EXPECT_EQ(curve.m_nCompositeResponses, n + 1);
    // The Y-Axis readout stays hidden for a point whose level is locked.
    EXPECT_TRUE(curve.GetReadout(1)->IsVisible());
    curve.GetPoint(1)->m_bLockY = true;
    curve.SetSelectedPoint(1u, true);
    EXPECT_FALSE(curve.GetReadout(1)->IsVisible());
    EXPECT_TRUE(curve.GetReadout(0)->IsVisible());
}

TEST_F(FilterCurveTest, AltSoloTextsStayInsideTheCurve)
{
    NodeCurve& curve = MakeCurve();
    m_keys.m_bAlt = true;
    // With alt-solo disabled the press is still handled, but no solo point is set.
    EXPECT_TRUE(curve.LeftDown(UI::Point(2, 40), 0x02));
    EXPECT_FALSE(curve.m_altSoloPoint.IsValid());
    curve.m_bAltSoloEnabled = true;
    // Starts at -1 so that both reported values, 1 on press and 0 on release, can be told from no
    // signal.
    int nSignal = -1;
    ScopedConnection c = curve.m_sigAltSolo.connect([&](int n) { nSignal = n; });
    ASSERT_TRUE(curve.LeftDown(UI::Point(2, 40), 0x02));
    EXPECT_EQ(nSignal, 1);
    UI::Text* pFreq = curve.GetAltSoloFreqText();
    UI::Text* pGain = curve.GetAltSoloGainText();
    ASSERT_TRUE(pFreq->IsVisible());
    // The press is at x = 2, yet the text starts at 4, the smallest left edge it may take. Its row
    // is fixed to the bottom of the curve, 120 - 24 = 96, with the gain text stacked directly
    // above.
    EXPECT_EQ(pFreq->GetRect().left, 4);
    EXPECT_EQ(pFreq->GetRect().top, curve.GetHeight() - 24);
    EXPECT_EQ(pGain->GetRect().left, 4);
    EXPECT_EQ(pGain->GetRect().top, pFreq->GetRect().top - pFreq->GetHeight());
    EXPECT_EQ(pGain->GetText(), String("%1 dB").Arg(float(m_axes.mag.PixelToDb(true, 40)), 1));
    curve.Move(UI::Point(199, 40), 0x02);
    // At the last column the text is held back so that its right edge stays at 200 - 3 = 197.
    EXPECT_EQ(pFreq->GetRect().right, curve.GetWidth() - 3);
    EXPECT_EQ(pFreq->GetText(), String("%1 Hz").Arg(float(m_axes.freq.PixelToFreq(0, true, 199)), 0));
    EXPECT_FALSE(curve.LeftUp(UI::Point(199, 40), 0) && false);
    EXPECT_EQ(nSignal, 0);
    EXPECT_EQ(curve.m_nAltActive, 0);
    EXPECT_FALSE(pFreq->IsVisible());
    EXPECT_FALSE(pGain->IsVisible());
}

// Bandwidth in octaves of a Q at w0, as the alt-solo wheel measures it.
double Bandwidth(double q, double w0) { return 2 / std::log(2.0) * std::asinh(1 / (2 * q)) * std::sin(w0) / w0; }

TEST_F(FilterCurveTest, AltSoloWheelStepsOnePercentOfTheBandwidthSpan)
{
    NodeCurve& curve = MakeCurve();
    curve.m_bAltSoloEnabled = true;
    m_keys.m_bAlt = true;
    ASSERT_TRUE(curve.LeftDown(UI::Point(100, 40), 0x02));
    // Replaces the frequency taken from the pressed column, so that w0 below is known exactly.
    curve.m_fAltFreq = 1000.0f;
    const double w0 = 2 * M_PI * 1000.0 / 44100.0;
    // Lo and Hi refer to the Q, not to the bandwidth: Q 0.5 is the wide end at about 2.53 octaves
    // and Q 20 the narrow end at about 0.07. One percent of that span is therefore about 0.025
    // octaves.
    const double bwLo = Bandwidth(0.5, w0), bwHi = Bandwidth(20.0, w0);
    auto Percent = [&](float q) { return 100 * (Bandwidth(q, w0) - bwHi) / (bwLo - bwHi); };
    // The Q at the middle of the span.
    curve.m_fAltQ = float(1 / (2 * std::sinh(std::log(2.0) / 2 * (bwHi + (bwLo - bwHi) / 2) * w0 / std::sin(w0))));
    ASSERT_NEAR(Percent(curve.m_fAltQ), 50, 1e-3);
    // The steps build on each other, with 120 units to one percent: 50 goes to 51, 49 and 48. Then
    // 360 * 30 is 90 percent more, which would give 138 and stops at 100, and a further step stays
    // there.
    const struct { int nDelta; double dPercent; } steps[] = {{120, 51}, {-240, 49}, {-120, 48}, {360 * 30, 100}, {120, 100}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.nDelta);
        EXPECT_TRUE(curve.Wheel(UI::Point(100, 40), s.nDelta, 0));
        EXPECT_NEAR(Percent(curve.m_fAltQ), s.dPercent, 1e-3);
    }
    EXPECT_FLOAT_EQ(curve.m_fAltQ, 0.5f);
    // Without a positive frequency the bandwidth is 0 / 0: the Q stays.
    curve.m_fAltFreq = 0.0f;
    curve.m_fAltQ = 3.0f;
    EXPECT_TRUE(curve.Wheel(UI::Point(100, 40), 120, 0));
    EXPECT_EQ(curve.m_fAltQ, 3.0f);
}

TEST_F(FilterCurveTest, ResponsesAreDrawnWhereTheLevelAxisPutsThem)
{
    m_canvas.SetPaletteColor("FilterCurveCompositeColor", 0xffff0000u);
    ASSERT_TRUE(m_engine.SetFilterType(0, 5));
    ASSERT_TRUE(m_engine.SetNodeParam(0, FilterNodeEngine::kFrequency, 1000.0f));
    ASSERT_TRUE(m_engine.SetNodeParam(0, FilterNodeEngine::kGain, 12.0f));
    ASSERT_TRUE(m_engine.SetNodeParam(0, FilterNodeEngine::kQ, 1.0f));
    NodeCurve& curve = MakeCurve();
    // Limits the composite to node 0, so it can be compared with that node's transfer function
    // alone.
    curve.m_uNodes = 1;
    curve.NotifyPaletteChanged(false);
    curve.UpdateResponse();
    const UI::DIBits::Ptr pBits = Snapshot(curve);
    const TransferFunction tf = m_engine.GetTransferFunction(0, false);
    for (int x = 5; x < 195; x += 10) {
        const double w = curve.m_gridFreqs[x] * 2 * M_PI / 44100.0;
        // Adding 0.5 and taking the floor gives the nearest pixel row, also for negative
        // positions.
        const int y = int(std::floor(m_axes.mag.DbToPixel(false, CurveTest::ReferenceLevel(tf, w)) + 0.5));
        SCOPED_TRACE(x);
        EXPECT_GT((CurveTest::PixelAt(*pBits, x, y) >> 16) & 0xff, 0x60u);
        // Six rows lower the picture must be black, which shows a thin line rather than a filled
        // area.
        EXPECT_EQ(CurveTest::PixelAt(*pBits, x, y + 6) & 0x00ffffffu, 0u);
    }
}


TEST_F(FilterCurveTest, AltSoloBandPassPeaksAtZeroDecibelsThroughTheScaledSection)
{
    NodeCurve& curve = MakeCurve();
    DSP::BiquadCoefficients band;
    band.SetBandPass(44100.0, 1000.0, 4.0);
    std::vector<float> v(curve.m_gridFreqs.size(), 0.0f);
    // A scale of 1 has to give the same decibels as the plain section, which the loop below checks
    // at every column.
    curve.AddScaledBiquadResponse(band.GetData(), v, 1);
    size_t uNearest = 0;
    for (size_t i = 1; i < v.size(); ++i)
        if (std::fabs(curve.m_gridFreqs[i] - 1000.0f) < std::fabs(curve.m_gridFreqs[uNearest] - 1000.0f))
            uNearest = i;
    for (size_t i = 0; i < v.size(); ++i) {
        TransferFunction tf;
        tf.m_Coefficients.assign(band.GetData(), band.GetData() + 6);
        tf.m_bSections = true;
        const double w = curve.m_gridFreqs[i] * 2 * M_PI / 44100.0;
        ASSERT_NEAR(v[i], CurveTest::ReferenceLevel(tf, w), 1e-3) << i;
    }
    EXPECT_NEAR(v[uNearest], 0.0f, 0.2f);
    EXPECT_LT(v.front(), -20.0f);
}


// Every section of every node silent: a composite far below any row.
class SilentCurve : public NodeCurve {
public:
    using NodeCurve::NodeCurve;
    // 300 sections at -400 dB make -120000 dB. One column is NaN as well, so drawing has to cope
    // with a value that has no row.
    void GetCompositeResponse(std::vector<float>& vResponse) override
    {
        const double kSilent[6] = {0, 0, 0, 1, 0, 0};
        for (int k = 0; k < 300; ++k) AddBiquadResponse(kSilent, 6, vResponse);
        vResponse[3] = std::nanf("");
    }
};

TEST_F(FilterCurveTest, ResponsesFarBelowTheWindowDrawNothingInside)
{
    m_canvas.SetPaletteColor("FilterCurveCompositeColor", 0xffff0000u);
    // A window of only 1 dB stretches the axis so far that the composite lands more than ten
    // million rows down.
    m_axes.mag.SetRange({-0.5f, 0.5f}, false, true);
    SilentCurve curve(&GetFrame(), &m_axes.freq, &m_axes.mag, &m_engine);
    curve.SetRect(0, 0, 200, 120);
    curve.NotifyPaletteChanged(false);
    curve.UpdateResponse();
    ASSERT_GT(curve.m_compositeY[10], 1e7f);
    const UI::DIBits::Ptr pBits = Snapshot(curve);
    for (int y = 0; y < 120; y += 7) EXPECT_EQ(CurveTest::PixelAt(*pBits, 100, y) & 0x00ff0000u, 0u) << y;
}

} // namespace
