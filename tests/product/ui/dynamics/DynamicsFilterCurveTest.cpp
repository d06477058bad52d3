/*
 * Checks the sidechain filter curve of a real plugin instance: its two nodes, drags, undo texts,
 * readouts, crossover lines and spectrum. The fixture owns the three scales and lends them to the
 * curve, so the curve is deleted before they go. Tests set parameters by name and read nodes,
 * lines or readouts back, or drive the curve and look at the parameters. Each committed edit emits
 * a HistoryText, which the fixture collects in m_texts, so the number of texts is the number of
 * undo steps.
 */
#include "../editor/EditorFixture.h"

#include "base/StringTestHooks.h"
#include "params/BoolParam.h"
#include "params/EnumParam.h"
#include "params/FloatParam.h"
#include "product/dsp/DSPSet.h"
#include "product/dsp/ScrallDynamics.h"
#include "product/ui/analyser/NimbrelAnalyserView.h"
#include "product/ui/dynamics/DynamicsFilterCurve.h"
#include "ui/core/Line.h"
#include "ui/core/Text.h"
#include "ui/curves/FreqScale.h"
#include "ui/curves/MagScale.h"

#include <cmath>
#include <vector>

namespace {

using EditorTest::EditorFixture;

// The detection-filter curve on a real instance, over the dynamics panel's
// axes; undo texts are collected.
class DynamicsFilterCurveTest : public EditorFixture {
protected:
    DynamicsFilterCurveTest()
    {
        m_pFrame = OpenRoot().GetFrame();
        m_pSet = dynamic_cast<DSP::DSPSet*>(&m_pPlugin->GetDSPSet());
        m_freq.m_nSections = 1;
        m_freq.SetScaleType(3);
        m_freq.SetRangeLimits(value_range<float>(20.0f, 20000.0f));
        m_freq.SetRange(value_range<float>(20.0f, 20000.0f), true);
        m_spectrumMag.SetRangeLimits(value_range<float>(-120.0f, 0.0f));
        m_spectrumMag.SetRange(value_range<float>(-120.0f, 0.0f), true, false);
        m_filterMag.SetRangeLimits(value_range<float>(-10.0f, 10.0f));
        m_filterMag.SetRange(value_range<float>(-10.0f, 10.0f), true, false);
        // Switched on before the curve is made, since the curve has nodes only while the filter is
        // on.
        Bool("Enable Sidechain Filter").SetValue(true);
        m_pCurve = new UI::DynamicsFilterCurve(m_pFrame, nullptr, String("Dynamics Filter"), &m_freq, &m_spectrumMag,
                                               &m_filterMag, m_pSet->GetDynamicsCrossover().get(),
                                               m_pSet->GetDynamics().get());
        m_pCurve->HistoryText.connect([this](const String& text) { m_texts.push_back(text); });
    }
    ~DynamicsFilterCurveTest() override { delete m_pCurve; }

    Controller::FloatParam& Float(const char* pName)
    {
        Controller::FloatParam* p = m_pSet->GetDynamics()->GetFloatController(String(pName));
        EXPECT_NE(p, nullptr) << pName;
        return *p;
    }
    Controller::BoolParam& Bool(const char* pName)
    {
        Controller::BoolParam* p = m_pSet->GetDynamics()->GetBoolController(String(pName));
        EXPECT_NE(p, nullptr) << pName;
        return *p;
    }
    // Sets the band count inside an edit bracket; the crossover has one cutoff fewer than bands.
    void SetBands(unsigned uBands)
    {
        Controller::SetInEditBracket<unsigned int>(
            *m_pSet->GetDynamicsCrossover()->GetEnumController(String("Number of Bands")), uBands);
    }
    UI::Point NodeAt(unsigned u) { return m_pCurve->GetPoint(u)->m_ptPosition; }
    // A press on the node, moves to each point, release.
    void Drag(unsigned u, std::vector<UI::Point> path)
    {
        // Takes the node's position at the moment of the press, so successive drags follow the
        // node wherever the last one left it. An empty path is a press and release on the spot.
        const UI::Point start = NodeAt(u);
        ASSERT_TRUE(m_pCurve->LeftDown(start, 0x02));
        for (const UI::Point& p : path)
            m_pCurve->Move(p, 0x02);
        m_pCurve->LeftUp(path.empty() ? start : path.back(), 0);
    }

    UI::DSPFrame* m_pFrame = nullptr;
    DSP::DSPSet* m_pSet = nullptr;
    UI::FreqScale m_freq{String("Frequency Scale"), false};
    UI::MagScale m_spectrumMag{String("Magnitude Scale")};
    UI::MagScale m_filterMag{String("Filter Magnitude Scale")};
    UI::DynamicsFilterCurve* m_pCurve = nullptr;
    std::vector<String> m_texts;
};

TEST(TwoNodeFilterCurve, QAndHandleLengthShareAFortyStepGrid)
{
    // The 4.8 wide range is cut into 40 steps of 0.12, and the handle runs backwards from 50 at
    // the lowest Q to 10 at the highest. Q 0.35 is 1.25 steps up, rounds to 1 and gives 49; Q 0.44
    // is 2 steps up and gives 48.
    const value_range<float> q(0.2f, 5.0f);
    struct Case {
        float fQ;
        int nHandle;
    } const cases[] = {{0.2f, 50}, {2.6f, 30}, {5.0f, 10}, {0.35f, 49}, {0.44f, 48}};
    for (const Case& c : cases)
        EXPECT_EQ(UI::TwoNodeFilterCurve::QToHandle(c.fQ, q), c.nHandle) << c.fQ;
    EXPECT_FLOAT_EQ(UI::TwoNodeFilterCurve::HandleToQ(30, q), 2.6f);
    // Going back from 49 gives 0.2 + 0.12 = 0.32 and not the 0.35 that led there, so a round trip
    // through the handle loses what lies between grid points.
    EXPECT_FLOAT_EQ(UI::TwoNodeFilterCurve::HandleToQ(49, q), 0.32f);
    // A range without width has no step to divide by and gives the longest handle.
    EXPECT_EQ(UI::TwoNodeFilterCurve::QToHandle(3.0f, value_range<float>(1.0f, 1.0f)), 50);
}

TEST_F(DynamicsFilterCurveTest, NodesSitOnTheZeroLineAtTheirCutoffsWithTheirQs)
{
    ASSERT_EQ(m_pCurve->GetPointCount(), 2u);
    EXPECT_EQ(m_pCurve->GetWidth(), 625);
    EXPECT_EQ(m_pCurve->GetHeight(), 100);
    // The HPF is node 0 and the LPF node 1; one value of each is changed to show that the node
    // follows its own filter.
    Float("Sidechain HPF").SetValue(120.0f);
    Float("Sidechain LPF Q").SetValue(0.35f);
    EXPECT_EQ(NodeAt(0).x, m_pCurve->FreqToPixel(120.0f, true).Get());
    EXPECT_EQ(NodeAt(0).y, m_pCurve->MagToPixel(0.0f, false));
    EXPECT_EQ(NodeAt(1).y, NodeAt(0).y);
    EXPECT_EQ(m_pCurve->GetPoint(1)->m_nXHandle, 49);
    // The vertical position carries no value, so y is locked to the zero line and there is no
    // handle for it.
    EXPECT_TRUE(m_pCurve->GetPoint(0)->m_bLockY);
    EXPECT_FALSE(m_pCurve->GetPoint(0)->HasYHandles());
}

TEST_F(DynamicsFilterCurveTest, DraggingStoresTheHandleGridQAndClampsToTheVisibleRange)
{
    Float("Sidechain LPF Q").SetValue(0.35f);
    Float("Sidechain HPF").SetValue(500.0f);
    const UI::Point lp = NodeAt(1);
    // Only the cutoff is dragged, yet the Q is stored again from its handle: 0.35 becomes 49 and
    // then 0.32. The 20 pixels down are dropped by the y lock.
    Drag(1, {UI::Point(lp.x - 5, lp.y + 20)});
    EXPECT_NEAR(Float("Sidechain LPF Q").GetValue(), 0.32f, 1e-5f);
    EXPECT_EQ(NodeAt(1).y, m_pCurve->MagToPixel(0.0f, false));

    const UI::Point hp = NodeAt(0);
    // The second point lies left of the curve, so the cutoff stops at the scale's lower limit.
    Drag(0, {UI::Point(hp.x - 100, hp.y), UI::Point(-40, hp.y)});
    EXPECT_FLOAT_EQ(Float("Sidechain HPF").GetValue(), 20.0f);
    // Column 700 is past the 625 pixel width, which stops the cutoff at the upper limit.
    Drag(0, {UI::Point(300, hp.y), UI::Point(700, hp.y)});
    EXPECT_FLOAT_EQ(Float("Sidechain HPF").GetValue(), 20000.0f);
    // Three drags, three texts: a step is recorded for each drag, not for each move.
    EXPECT_EQ(m_texts.size(), 3u);
}

TEST_F(DynamicsFilterCurveTest, UndoTextsCarryTheFilterAndSixDecimalsInTheUsersSeparator)
{
    Float("Sidechain LPF").SetValue(8000.0f);
    Float("Sidechain LPF Q").SetValue(0.44f);
    // With no node selected there is nothing to commit, so no text is sent.
    m_pCurve->CommitEdit();
    EXPECT_TRUE(m_texts.empty());
    m_pCurve->SetSelectedPoint(1u, false);
    m_pCurve->CommitEdit();
    const char previous = StringTestHooks::SetUserDecimalSeparator(',');
    m_pCurve->CommitEdit();
    // The separator is global, so it is restored before the assertions; a failing ASSERT returns
    // at once and would leave the comma to later tests.
    StringTestHooks::SetUserDecimalSeparator(previous);
    ASSERT_EQ(m_texts.size(), 2u);
    EXPECT_EQ(m_texts[0], String("Dynamics: Sidechain LP: Freq 8000.000000, Q 0.440000"));
    EXPECT_EQ(m_texts[1], String("Dynamics: Sidechain LP: Freq 8000,000000, Q 0,440000"));
}

TEST_F(DynamicsFilterCurveTest, ReadoutsShowTheCutoffAndTheQ)
{
    // Values show three significant digits: 1050 Hz reads 1.05kHz, 12345 Hz reads 12.3kHz, and Q
    // 1.5 reads 1.50.
    struct Case {
        float fHz, fQ;
        const char* pX;
        const char* pQ;
    } const cases[] = {{120.0f, 0.707f, "120Hz", "Q: 0.707"},
                       {1050.0f, 1.5f, "1.05kHz", "Q: 1.50"},
                       {12345.0f, 2.0f, "12.3kHz", "Q: 2.00"}};
    // The readouts describe the selected node, so the HPF is selected before its values change.
    m_pCurve->SetSelectedPoint(0u, false);
    for (const Case& c : cases) {
        Float("Sidechain HPF").SetValue(c.fHz);
        Float("Sidechain HPF Q").SetValue(c.fQ);
        EXPECT_EQ(m_pCurve->GetReadout(0)->GetText(), String(c.pX));
        EXPECT_EQ(m_pCurve->GetReadout(2)->GetText(), String(c.pQ));
        // The middle readout stays hidden, as these nodes have no vertical value to show.
        EXPECT_FALSE(m_pCurve->GetReadout(1)->IsVisible());
    }
}

TEST_F(DynamicsFilterCurveTest, DoubleClickResetsBothFilters)
{
    // Changes one value on each filter and then selects only the HPF, so the LPF's return to its
    // default shows that the reset covers both. The single text is named after the selected node.
    Float("Sidechain HPF").SetValue(300.0f);
    Float("Sidechain LPF Q").SetValue(3.0f);
    m_pCurve->SetSelectedPoint(0u, false);
    m_pCurve->OnPointDoubleClick();
    EXPECT_EQ(Float("Sidechain HPF").GetValue(), Float("Sidechain HPF").GetDefault());
    EXPECT_EQ(Float("Sidechain LPF Q").GetValue(), Float("Sidechain LPF Q").GetDefault());
    ASSERT_EQ(m_texts.size(), 1u);
    EXPECT_TRUE(m_texts[0].StartsWith(String("Dynamics: Sidechain HP: Freq "))) << m_texts[0].CString();
}

TEST_F(DynamicsFilterCurveTest, SwitchingTheFilterOffRemovesTheNodesAndTheResponse)
{
    // A node is selected first so that the loss of the selection can be seen. Switching the filter
    // on again brings back the nodes but not the selection.
    m_pCurve->SetSelectedPoint(1u, false);
    Bool("Enable Sidechain Filter").SetValue(false);
    EXPECT_EQ(m_pCurve->GetPointCount(), 0u);
    EXPECT_FALSE(m_pCurve->m_uSelected.IsValid());
    std::vector<float> response(4, 0.0f);
    m_pCurve->GetCompositeResponse(response);
    EXPECT_EQ(response, std::vector<float>(4, 0.0f));
    m_pCurve->CommitEdit();
    EXPECT_TRUE(m_texts.empty());
    Bool("Enable Sidechain Filter").SetValue(true);
    EXPECT_EQ(m_pCurve->GetPointCount(), 2u);
    EXPECT_FALSE(m_pCurve->m_uSelected.IsValid());
}

TEST_F(DynamicsFilterCurveTest, OneLinePerCrossoverCutoff)
{
    for (unsigned uBands = 1; uBands <= 4; ++uBands) {
        SetBands(uBands);
        for (unsigned i = 0; i < 3; ++i)
            EXPECT_EQ(m_pCurve->GetCutoffLine(i)->IsVisible(), i + 1 < uBands) << uBands << " " << i;
    }
    const float fCutoff = m_pSet->GetDynamicsCrossover()->GetFloatController(String("Cutoff 1"))->GetValue();
    EXPECT_EQ(m_pCurve->GetCutoffLine(0)->GetRect().left, m_pCurve->FreqToPixel(fCutoff, true).Get());
    EXPECT_EQ(m_pCurve->GetCutoffLine(0)->GetHeight(), m_pCurve->GetHeight() - 2);
}

// The spectrum needs both switches. Each is turned off in turn while the other is on, and either
// one alone hides it.
TEST_F(DynamicsFilterCurveTest, MetersOffHideTheSpectrumWhateverTheMiniSpectrumSays)
{
    Controller::BoolParam* pMeters =
        m_pSet->FindElement(String("Global"))->GetBoolController(String("Global Enable Meters"));
    Controller::BoolParam* pMini =
        m_pSet->FindElement(String("Spectrum State"))->GetBoolController(String("Enable Mini Spectrum"));
    ASSERT_TRUE(pMeters && pMini);
    pMini->SetValue(true);
    pMeters->SetValue(true);
    EXPECT_TRUE(m_pCurve->GetSpectrum()->IsVisible());
    pMeters->SetValue(false);
    EXPECT_FALSE(m_pCurve->GetSpectrum()->IsVisible());
    pMeters->SetValue(true);
    pMini->SetValue(false);
    EXPECT_FALSE(m_pCurve->GetSpectrum()->IsVisible());
}

} // namespace
