// The post-filter curve on a real instance: its points from the shelves,
// the drawn response against shelves designed apart, drags of the handles,
// the reset, and arrow-key nudges committed at the key's release.
#include "DistortionTestSupport.h"

#include "dsp/distortion/PostFilterController.h"
#include "dsp/toolkit/BiquadCoefficients.h"
#include "product/ui/distortion/DistortionFilterCurve.h"
#include "ui/core/Text.h"
#include "ui/designkit/OrvaneProperTab.h"
#include "ui/designkit/OrvaneProperTabGroup.h"

#include <cmath>
#include <complex>
#include <string>

namespace {

using DistortionTest::PanelFixture;
using UI::Point;

// Works on the single-band path. Set and Get address the first stage's parameters, and the tests
// compare them with what the curve shows.
class PostFilterCurveTest : public PanelFixture {
protected:
    void SetUp() override
    {
        // Multiband is switched off before the panel is made, because the tests read and write the
        // "Single-band" parameters.
        Controller::SetInEditBracket<bool>(*Bool("Enable Multiband"), false);
        m_pCurve = MakePanel().GetFilterCurve();
        m_pPanel->GetPageTabs()->GetTab(1)->Click();
    }
    // The trailing 1 in the name is the stage; the rebind test uses 2 for the second one.
    void Set(const std::string& name, float fValue)
    {
        Controller::SetInEditBracket<float>(*Float("Single-band Band 1 Postfilter " + name + " 1"), fValue);
    }
    float Get(const std::string& name) { return Float("Single-band Band 1 Postfilter " + name + " 1")->GetValue(); }

    UI::DistortionFilterCurve* m_pCurve = nullptr;
};

// Evaluates the filter on the unit circle at w radians per sample. c[0] to c[2] are the numerator
// and c[3] to c[5] the denominator, in rising powers of 1/z. At w = 0 the level is the ratio of
// the two sums, and a ratio of 2 gives about 6.02 dB.
double LevelDb(const DSP::BiquadCoefficients& c, double w)
{
    const std::complex<double> z1 = std::polar(1.0, -w), z2 = std::polar(1.0, -2.0 * w);
    const std::complex<double> num = c[0] + c[1] * z1 + c[2] * z2;
    const std::complex<double> den = c[3] + c[4] * z1 + c[5] * z2;
    return 20.0 * std::log10(std::abs(num) / std::abs(den));
}

TEST_F(PostFilterCurveTest, TheDrawnResponseIsTheTwoShelvesDesignedApart)
{
    Set("Low Cutoff", 200.0f);
    Set("Low Gain", 12.0f);
    Set("Low Q", 0.5f);
    Set("High Cutoff", 6000.0f);
    Set("High Gain", -9.0f);
    Set("High Q", 1.0f);
    ASSERT_EQ(m_pCurve->GetPointCount(), 2u);
    // The shelves are designed at the instance's own rate; at another rate the same cutoffs would
    // give other coefficients.
    const float fRate = Canopy().GetSampleRate();
    DSP::BiquadCoefficients low, high;
    low.SetLowShelf(fRate, 200.0f, 12.0f, 0.5f);
    high.SetHighShelf(fRate, 6000.0f, -9.0f, 1.0f);
    for (int x : {2, 60, 150, 250, 330, m_pCurve->GetWidth() - 3}) {
        const double w = 2.0 * 3.14159265358979 * m_pCurve->PixelToFreq(x, true) / fRate;
        // The shelves run in series, so their magnitudes multiply and their levels in dB add.
        const double dDb = LevelDb(low, w) + LevelDb(high, w);
        EXPECT_NEAR(m_pCurve->GetCompositePixelAt(unsigned(x), false), m_pCurve->MagToPixelF(float(dDb), false),
                    1.0)
            << x;
    }
    // The points sit at the cutoffs and gains; Q 0.5 is 32 pixels of handle.
    const Point low0 = m_pCurve->GetPoint(0)->m_ptPosition;
    EXPECT_EQ(low0.x, m_pCurve->FreqToPixel(200.0f, true).m_val);
    EXPECT_EQ(low0.y, int(std::lround(m_pCurve->MagToPixelF(12.0f, false))));
    // Handle length falls in a line from 50 at Q 0.1 to 10 at Q 1.0: 10 + 0.5 / 0.9 * 40 = 32.2,
    // so 32.
    EXPECT_EQ(m_pCurve->GetPoint(0)->m_nXHandle, 32);
    EXPECT_EQ(m_pCurve->GetPoint(1)->m_nXHandle, 10);
}

TEST_F(PostFilterCurveTest, QAndHandleDistanceMapOntoEachOther)
{
    const struct {
        float fQ;
        int nHandle;
    } cases[] = {{1.0f, 10}, {0.1f, 50}, {0.55f, 30}};
    for (const auto& c : cases) {
        EXPECT_EQ(UI::DistortionFilterCurve::QToHandle(c.fQ), c.nHandle) << c.fQ;
        EXPECT_NEAR(UI::DistortionFilterCurve::HandleToQ(c.nHandle), c.fQ, 1e-6f) << c.fQ;
    }
}

TEST_F(PostFilterCurveTest, DraggingAHandleOutSetsTheSmallestQAndADoubleClickResets)
{
    std::vector<std::string> texts;
    m_pCurve->m_sigHistoryText.connect([&](const String& text) { texts.push_back(text.CString()); });
    m_pCurve->SetSelectedPoint(0u, true);
    const Point p = m_pCurve->GetPoint(0)->m_ptPosition;
    // The right handle, 10 pixels out at Q 1.0.
    ASSERT_TRUE(m_pCurve->LeftDown(Point(p.x + 12, p.y), 0x02));
    // The press lands 2 pixels beyond the handle and must still take hold of it, not of the point.
    ASSERT_EQ(m_pCurve->m_dragType, UI::OrvaneControlCurve::DragRightHandle);
    // 80 pixels is past the 50 that stand for Q 0.1, so the Q stops at its minimum.
    m_pCurve->Move(Point(p.x + 80, p.y), 0x02);
    m_pCurve->LeftUp(Point(p.x + 80, p.y), 0);
    EXPECT_NEAR(Get("Low Q"), 0.1f, 1e-6f);
    EXPECT_EQ(m_pCurve->GetReadout(2)->GetText(), "Slope: 0.100");
    // Press, move and release together leave one history text.
    ASSERT_EQ(texts.size(), 1u);
    // rfind with position 0 tests for a prefix: it finds the text at index 0 or not at all.
    EXPECT_EQ(texts[0].rfind("Filter Low: Freq ", 0), 0u) << texts[0];
    EXPECT_NE(texts[0].find(", Q 0.10"), std::string::npos) << texts[0];

    // Moves cutoff and gain off their defaults so that the reset shows; Q is already at 0.1 from
    // the drag.
    Set("Low Cutoff", 1234.0f);
    Set("Low Gain", 6.0f);
    m_pCurve->OnPointDoubleClick();
    EXPECT_FLOAT_EQ(Get("Low Cutoff"), 400.0f);
    EXPECT_FLOAT_EQ(Get("Low Q"), 1.0f);
    EXPECT_FLOAT_EQ(Get("Low Gain"), 0.0f);
    // The text leaves out the gain, so its reset is checked on the parameter alone.
    EXPECT_EQ(texts.back(), "Filter Low: Freq 400.00, Q 1.00");
}

TEST_F(PostFilterCurveTest, ArrowKeysNudgeTheSelectedShelfWithOneUndoStepAtTheRelease)
{
    m_pCurve->SetSelectedPoint(1u, true);
    const Point start = m_pCurve->GetPoint(1)->m_ptPosition;
    const size_t uSteps = StepCount();
    // Key 39 moves the point one pixel right, and the cutoff becomes the frequency of that pixel.
    EXPECT_TRUE(m_pCurve->KeyDown(39, 0, false));
    EXPECT_EQ(m_pCurve->GetPoint(1)->m_ptPosition.x, start.x + 1);
    EXPECT_FLOAT_EQ(Get("High Cutoff"), m_pCurve->PixelToFreq(start.x + 1, false));
    // With these arguments key 38 moves ten pixels up instead of one, which raises the gain from
    // 0.
    EXPECT_TRUE(m_pCurve->KeyDown(38, 0x10, true));
    EXPECT_EQ(m_pCurve->GetPoint(1)->m_ptPosition.y, start.y - 10);
    EXPECT_GT(Get("High Gain"), 0.5f);
    EXPECT_EQ(StepCount(), uSteps) << "nothing is recorded while the key is held";
    EXPECT_TRUE(m_pCurve->KeyUp(38, 0));
    // Both nudges go into a single undo step, made when a key is released.
    ASSERT_EQ(StepCount(), uSteps + 1);
    EXPECT_EQ(Step().rfind("Scrall: Stage 1 Filter High: Freq ", 0), 0u) << Step();
    // The low shelf kept its values.
    EXPECT_FLOAT_EQ(Get("Low Cutoff"), 400.0f);
    EXPECT_FLOAT_EQ(Get("Low Gain"), 0.0f);
}

TEST_F(PostFilterCurveTest, ARebindFollowsTheSelectedStage)
{
    EXPECT_EQ(m_pCurve->GetController()->GetValue().m_fLowCutoff, Get("Low Cutoff"));
    // Tab index 1 is the second stage, whose parameters end in 2.
    m_pPanel->GetStageTabs()->GetTab(1)->Click();
    Controller::SetInEditBracket<float>(*Float("Single-band Band 1 Postfilter Low Cutoff 2"), 1000.0f);
    // The controller is asked for again after the click, since it must now be the second stage's.
    EXPECT_FLOAT_EQ(m_pCurve->GetController()->GetValue().m_fLowCutoff, 1000.0f);
    EXPECT_EQ(m_pCurve->GetPoint(0)->m_ptPosition.x, m_pCurve->FreqToPixel(1000.0f, true).m_val);
}

} // namespace
