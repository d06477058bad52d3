/*
 * Checks the transfer curve widget against a live dynamics element, in both directions. Some tests
 * set parameters and read back pixel heights, node positions and the level column; others press,
 * drag or double-click on the curve and read back the parameters and the undo texts. The fixture
 * stacks three layers: the active band and link flag, the band parameter adapter that points at
 * them, and the curve that uses the adapter. Undo texts leave the curve through its HistoryText
 * signal and land in the history that LastStep and Steps read.
 */
#include "DynamicsTestSupport.h"

#include "params/BoolParamMemory.h"
#include "params/CheckedUintParamMemory.h"
#include "params/UintParamMemory.h"
#include "product/ui/dynamics/DynamicsBandParams.h"
#include "product/ui/dynamics/DynamicsCurve.h"
#include "ui/core/Text.h"

#include <cmath>
#include <memory>

namespace {

using DynamicsTest::DynamicsFixture;

// The element's static curve as written down for the editor: compressor
// part r and gate part u, summed around the input.
float StaticCurve(float x, float G, float Tg, float Rg, float kg, float Tc, float Rc, float kc)
{
    const double pi = 3.14159265358979;
    // Output slope above the compressor threshold: ratio 4 gives 0.25. Only the branch for ratios
    // of 1 and more uses it.
    const double t = 1.0 / std::max(1.0f, Rc);
    // Makes the slope below both thresholds come out as Rg whatever Rc is. With Rc 0.5 and Rg 1.5
    // this is 2.0, and the sum at the end has slope 0.5 + 2.0 - 1 = 1.5.
    const double tg = Rg + 1.0 - std::min(1.0f, Rc);
    double r, u;
    // The knee spans Tc - kc to Tc + kc and meets both straight lines in value and slope. With kc
    // 0 the first two tests cover every x, so the division by kc is not reached.
    if (Rc >= 1) {
        if (x <= Tc - kc)
            r = x;
        else if (x >= Tc + kc)
            r = Tc + (x - Tc) * t;
        else
            r = (Tc - kc) + (t + 1) / 2 * (x - (Tc - kc)) + (1 - t) * kc / pi * std::sin(pi / 2 * (x - (Tc - kc)) / kc);
    } else {
        // A ratio below 1 bends the part under the threshold instead, so the knee is anchored at
        // its upper end, where the curve joins the identity.
        if (x <= Tc - kc)
            r = Tc + (x - Tc) * Rc;
        else if (x >= Tc + kc)
            r = x;
        else
            r = (Tc + kc) + (Rc + 1) / 2 * (x - (Tc + kc)) +
                (1 - Rc) * kc / pi * std::sin(pi / 2 * (x - (Tc + kc)) / kc);
    }
    if (x <= Tg - kg)
        u = Tg + (x - Tg) * tg;
    else if (x >= Tg + kg)
        u = x;
    else
        u = (Tg + kg) + (tg + 1) / 2 * (x - (Tg + kg)) + (1 - tg) * kg / pi * std::sin(pi / 2 * (x - (Tg + kg)) / kg);
    // Both r and u contain the input once, hence the single subtraction of x. A gate part plus
    // gain under -100 dB is replaced by -400, far below the plotted range.
    return u + G - x < -100 ? -400.0f : float(r + u - x + G);
}

// The transfer curve of the single-band unit (multiband off), at the
// default meter scale 1 (-64 to 0 dB).
class DynamicsCurveTest : public DynamicsFixture {
protected:
    DynamicsCurveTest() : m_activeBand(checked_value<unsigned>(0u), {0u, 4u}), m_link(false)
    {
        m_pBandParams.reset(new UI::DynamicsBandParams(&Dyn(), &m_activeBand, &m_link));
        m_pCurve = new UI::DynamicsCurve(m_pFrame, nullptr, String("Dynamics Compressor Curve"), 1, &Dyn(),
                                         m_pBandParams.get(), &m_activeBand, String("Dynamics:"));
        m_pCurve->HistoryText.connect([this](const String& text) { m_pHistory->AddStep(text); });
    }
    // The body runs before the members are destroyed, so the curve goes while the adapter and the
    // active band it points to still exist.
    ~DynamicsCurveTest() override { delete m_pCurve; }

    Controller::FloatParam& Param(unsigned uKind) { return *m_pBandParams->GetBandParam(uKind); }
    // Position in the curve's own pixels. Nodes 0 and 1 belong to the gate, 2 to the compressor
    // and 3 to the output.
    UI::Point Node(unsigned u) { return m_pCurve->GetPoint(u)->m_ptPosition; }

    Controller::CheckedUintParamMemory m_activeBand;
    Controller::BoolParamMemory m_link;
    std::unique_ptr<UI::DynamicsBandParams> m_pBandParams;
    UI::DynamicsCurve* m_pCurve = nullptr;
};

using Kind = UI::DynamicsBandParams::Kind;

TEST_F(DynamicsCurveTest, CurveFollowsTheStaticCurveOfTheClippedGateThreshold)
{
    // Each pair runs one setting with a hard and a soft knee: ratio above 1, ratio below 1, and a
    // gate threshold set 20 dB above the compressor's.
    struct Case {
        bool bSoftKnee;
        float Tc, Rc, Tg, Rg, G;
    } const cases[] = {{false, -20.0f, 4.0f, -50.0f, 2.0f, 0.0f}, {true, -20.0f, 4.0f, -50.0f, 2.0f, 3.0f},
                       {false, -30.0f, 0.5f, -55.0f, 1.5f, 0.0f}, {true, -30.0f, 0.5f, -55.0f, 1.5f, -2.0f},
                       {false, -40.0f, 3.0f, -20.0f, 2.0f, 0.0f}, {true, -40.0f, 3.0f, -20.0f, 2.0f, 0.0f}};
    for (const Case& c : cases) {
        Set<bool>(Bool(String("Enable Soft Knee")), c.bSoftKnee);
        Set<float>(Param(Kind::kCompThreshold), c.Tc);
        Set<float>(Param(Kind::kCompRatio), c.Rc);
        Set<float>(Param(Kind::kGateThreshold), c.Tg);
        Set<float>(Param(Kind::kGateRatio), c.Rg);
        Set<float>(Param(Kind::kGain), c.G);
        // The ordering keeps the gate at or below the compressor.
        const float Tc = Param(Kind::kCompThreshold).GetValue();
        const float Tg = std::min(Param(Kind::kGateThreshold).GetValue(), Tc);
        // Half the knee width: a soft knee at -20 dB reaches from -30 to -10 dB.
        const float fKnee = c.bSoftKnee ? 10.0f : 0.0f;
        const std::vector<float>& y = m_pCurve->GetCurveY();
        ASSERT_EQ(y.size(), 208u);
        for (int i = 0; i < 208; i += 13) {
            // Column 0 is -64 dB and column 104 is -32 dB; the step of 13 samples 16 columns.
            const float x = -64.0f + float(i) / 208.0f * 64.0f;
            const float out = StaticCurve(x, c.G, Tg, c.Rg, fKnee, Tc, c.Rc, fKnee);
            // Row 0 is 0 dB and row 207 is -64 dB, without clamping. In the first case column 195
            // is -4 dB in and -16 dB out, so y is 51.75, while column 0 gives -78 dB and a y of
            // about 252, below the plot.
            EXPECT_NEAR(y[size_t(i)], 207.0f - (out + 64.0f) / 64.0f * 207.0f, 0.05f)
                << "case Tc " << c.Tc << " Rc " << c.Rc << " knee " << c.bSoftKnee << " column " << i;
        }
        if (c.Tg > c.Tc) {
            EXPECT_EQ(Node(1).x, Node(2).x);
        }
    }
}

TEST_F(DynamicsCurveTest, DefaultsShowTheIdentityWithTheGateNodesLeftOfTheRange)
{
    const std::vector<float>& y = m_pCurve->GetCurveY();
    for (int i = 0; i < 208; i += 26)
        EXPECT_NEAR(y[size_t(i)], 207.0f - float(i) / 208.0f * 207.0f, 0.05f) << i;
    // The default gate threshold lies under -64 dB, which maps to a negative column rather than
    // being pinned to the edge.
    EXPECT_LT(Node(0).x, 0);
    EXPECT_LT(Node(1).x, 0);
    for (unsigned u : {2u, 3u}) {
        EXPECT_GE(Node(u).x, 0);
        EXPECT_LE(Node(u).x, 207);
    }
    EXPECT_EQ(Node(3).x, 207);
    // Scale 4 shows -8 to 0 dB.
    m_pCurve->StepMeterScale(true);
    m_pCurve->StepMeterScale(true);
    m_pCurve->StepMeterScale(true);
    EXPECT_EQ(m_pCurve->GetMeterScale(), 4u);
    EXPECT_EQ(m_pCurve->GetXLabel(4, 0)->GetText(), String("-8"));
    // The last scale is a stop: a further step neither wraps to 1 nor goes on to 5.
    m_pCurve->StepMeterScale(true);
    EXPECT_EQ(m_pCurve->GetMeterScale(), 4u);
}

TEST_F(DynamicsCurveTest, LevelFillFollowsTheBandsInput)
{
    Set<bool>(Bool(String("Bypass")), false);
    Dyn().SetMeterRequests(true, true, true, true);
    // Amplitudes 2 and 4 are about +6 and +12 dB, both past the top of the scale, so the column is
    // pinned at 207. The last case shows that the level rises again after the silence.
    struct Case {
        float fAmplitude;
        int nColumn;
    } const cases[] = {{2.0f, 207}, {0.0f, 0}, {4.0f, 207}};
    for (const Case& c : cases) {
        // Above 0 dB the fill reaches column 206; levels fall back slowly,
        // so silence needs long enough to drop below the range.
        ProcessLevel(c.fAmplitude, c.fAmplitude == 0.0f ? 2000 : 4, 512);
        m_pCurve->UpdateLevelMarker();
        if (c.fAmplitude == 0.0f)
            EXPECT_LE(m_pCurve->GetLevelColumn(), 0) << c.fAmplitude;
        else
            EXPECT_EQ(m_pCurve->GetLevelColumn(), c.nColumn) << c.fAmplitude;
    }
}

TEST_F(DynamicsCurveTest, NodeOneWinsWhereTheSquaresOverlap)
{
    Set<float>(Param(Kind::kCompThreshold), -20.0f);
    Set<float>(Param(Kind::kGateThreshold), -21.0f);
    // One dB is 3.25 columns, so thresholds 1 dB apart put the squares on top of each other;
    // without the overlap the next check would prove nothing.
    ASSERT_LE(std::abs(Node(1).x - Node(2).x), 8);
    EXPECT_EQ(m_pCurve->HitTestNode(Node(2)).Get(), 1u);
    EXPECT_EQ(m_pCurve->HitTestNode(Node(3)).Get(), 3u);
    EXPECT_FALSE(m_pCurve->HitTestNode(UI::Point(Node(3).x - 100, Node(3).y)).IsValid());
}

TEST_F(DynamicsCurveTest, DraggingTheGateNodeKeepsTheCompressorUpward)
{
    // Dragging the gate node brings the compressor ratio into 0.1 to 1: 4 becomes 1, 0.05 becomes
    // 0.1, and 0.5 is already inside and stays.
    struct Case {
        float Tc, Tg, Rc;
        float fExpectedRc;
    } const cases[] = {{-20.0f, -20.0f, 4.0f, 1.0f}, {-20.0f, -20.0f, 0.05f, 0.1f}, {-20.0f, -20.0f, 0.5f, 0.5f}};
    for (const Case& c : cases) {
        Set<float>(Param(Kind::kCompThreshold), c.Tc);
        Set<float>(Param(Kind::kGateThreshold), c.Tg);
        Set<float>(Param(Kind::kCompRatio), c.Rc);
        const float fRc = Param(Kind::kCompRatio).GetValue();
        const UI::Point p = Node(1);
        ASSERT_TRUE(m_pCurve->HitTestNode(p).IsValid());
        m_pCurve->LeftDown(p, 0x02);
        // Ten columns to the left are about 3 dB down.
        m_pCurve->Move(UI::Point(p.x - 10, p.y), 0x02);
        m_pCurve->LeftUp(UI::Point(p.x - 10, p.y), 0);
        EXPECT_NEAR(Param(Kind::kCompRatio).GetValue(), std::min(std::max(fRc, 0.1f), 1.0f), 1e-5f) << c.Rc;
        EXPECT_NEAR(Param(Kind::kCompRatio).GetValue(), c.fExpectedRc, 1e-5f);
        EXPECT_LE(Param(Kind::kGateThreshold).GetValue(), Param(Kind::kCompThreshold).GetValue());
    }
}

TEST_F(DynamicsCurveTest, UndoTextsNameTheBandAndTheNode)
{
    Set<bool>(Bool(String("Enable Multiband")), true);
    // Band indices count from 0, the texts from 1, so index 1 reads "Band 2".
    Set<checked_value<unsigned>>(m_activeBand, checked_value<unsigned>(1u));
    Set<float>(Param(Kind::kCompThreshold), -12.0f);
    const UI::Point p = Node(2);
    m_pCurve->LeftDown(p, 0x02);
    m_pCurve->Move(UI::Point(p.x + 1, p.y - 1), 0x02);
    m_pCurve->LeftUp(UI::Point(p.x + 1, p.y - 1), 0);
    EXPECT_NE(Param(Kind::kCompThreshold).GetValue(), -12.0f);
    EXPECT_EQ(LastStep(),
              String("Dynamics: Band 2 Comp Threshold: %1 dB").Arg(Param(Kind::kCompThreshold).GetValue(), 2));

    const size_t uBefore = Steps().size();
    Set<float>(Param(Kind::kGateThreshold), -40.0f);
    // The double click acts on the selected point, so the selection has to come first.
    m_pCurve->SetSelectedPoint(1u, false);
    m_pCurve->OnPointDoubleClick();
    EXPECT_EQ(Steps().size(), uBefore + 1);
    EXPECT_EQ(LastStep(), String("Dynamics:Band 2  Gate/Expander Node Reset"));
    EXPECT_EQ(Param(Kind::kGateThreshold).GetValue(), Param(Kind::kGateThreshold).GetDefault());

    Set<bool>(Bool(String("Enable Multiband")), false);
    m_pCurve->SetSelectedPoint(3u, false);
    m_pCurve->OnPointDoubleClick();
    EXPECT_EQ(LastStep(), String("Dynamics: Output Node Reset"));
}

TEST_F(DynamicsCurveTest, FreesItsReaderForTheNextCurve)
{
    // Twenty rounds exceed the 16 reader indices accepted below, so curves that kept their readers
    // would use them up. The fixture deletes the last curve made here.
    for (int i = 0; i < 20; ++i) {
        delete m_pCurve;
        m_pCurve = new UI::DynamicsCurve(m_pFrame, nullptr, String("Dynamics Compressor Curve"), 1, &Dyn(),
                                         m_pBandParams.get(), &m_activeBand, String("Dynamics:"));
    }
    const uint32_t r = Dyn().AddCurveMeterReader();
    EXPECT_LT(r, 16u);
    Dyn().RemoveCurveMeterReader(r);
}

} // namespace
