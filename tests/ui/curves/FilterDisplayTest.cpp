// A filter display as a module panel builds it: a filter curve over two
// nodes of a filter-node engine, with a themed frequency ruler and a themed
// magnitude ruler on the same scales, the curve following the ruler's
// layout signal.

#include "CurveTestSupport.h"

#include "ui/core/Text.h"
#include "ui/curves/FreqRuler.h"
#include "ui/curves/MagRuler.h"

#include <cmath>

namespace {

using DSP::FilterNode::FilterNodeEngine;
using UI::Point;

constexpr uint32_t kComposite = 0xffff0000u;
constexpr uint32_t kActive = 0xff00ff00u;

class FilterDisplayTest : public CurveTest::CurveFixture {
protected:
    FilterDisplayTest() : CurveTest::CurveFixture(false), m_engine(1, 44100.0f, 1u)
    {
        m_canvas.SetPaletteColor("FilterCurveCompositeColor", kComposite);
        m_canvas.SetPaletteColor("FilterCurveActiveColor", kActive);
        m_canvas.SetPaletteColor("TouchscreenPrimaryColor", 0xffe0e0e0u);
        EXPECT_TRUE(m_engine.SetFilterType(0, 5));
        EXPECT_TRUE(m_engine.SetNodeParam(0, FilterNodeEngine::kFrequency, 700.0f));
        EXPECT_TRUE(m_engine.SetNodeParam(0, FilterNodeEngine::kGain, 12.0f));
        EXPECT_TRUE(m_engine.SetNodeParam(0, FilterNodeEngine::kQ, 1.5f));
        EXPECT_TRUE(m_engine.SetFilterType(1, 9));
        EXPECT_TRUE(m_engine.SetNodeParam(1, FilterNodeEngine::kFrequency, 6000.0f));
        EXPECT_TRUE(m_engine.SetNodeParam(1, FilterNodeEngine::kResonance, 0.3f));

        m_pCurve = new CurveTest::NodeCurve(&GetFrame(), &m_axes.freq, &m_axes.mag, &m_engine);
        m_pCurve->SetRect(28, 19, 172, 81);
        m_pFreqRuler = new UI::OrvaneFreqRuler(&m_audio, &GetFrame(), nullptr, "Freq Ruler", 0, &m_axes.freq, 19,
                                               true, false);
        m_pFreqRuler->SetRect(28, 0, 172, 19);
        m_pMagRuler = new UI::OrvaneMagRuler(&m_audio, &GetFrame(), nullptr, "Mag Ruler", &m_axes.mag, false, 28,
                                             true, false, false, false, false);
        // The level axis spans the plot's height from the curve's top row.
        m_pMagRuler->SetRect(0, 19, 28, m_pCurve->GetPlotRect().GetHeight());
        m_layout = m_pFreqRuler->m_sigLayoutChanged.connect([this] { m_pCurve->UpdateResponse(); });
        for (int i = 0; i < 2; ++i) {
            auto p = std::make_shared<UI::OrvaneFilterPoint>();
            p->m_ptPosition = Point(40 + 60 * i, 40);
            m_pCurve->InsertPoint(p, checked_value<unsigned>());
        }
        m_pCurve->SetSelectedPoint(1u, true);
        m_pCurve->UpdateResponse();
    }

    // dB of the composite (both nodes) or of one node at a grid column.
    double Level(int nNode, size_t uColumn) const
    {
        const double w = m_pCurve->m_gridFreqs[uColumn] * 2 * M_PI / 44100.0;
        double dDb = 0;
        for (int k = 0; k < 2; ++k)
            if (nNode < 0 || nNode == k) dDb += CurveTest::ReferenceLevel(m_engine.GetTransferFunction(k, false), w);
        return dDb;
    }

    // Every column shows the composite where the level axis puts its dB,
    // and the selected node's response wherever the composite is not on
    // top of it.
    void ExpectResponsesOnTheAxis()
    {
        const UI::DIBits::Ptr pBits = Snapshot(*m_pCurve);
        const size_t n = m_pCurve->m_gridFreqs.size();
        ASSERT_EQ(n, size_t(m_pCurve->GetWidth()));
        int nChecked = 0;
        for (size_t x = 0; x < n; ++x) {
            const int yComposite = int(std::floor(m_axes.mag.DbToPixel(false, Level(-1, x)) + 0.5));
            const int ySelected = int(std::floor(m_axes.mag.DbToPixel(false, Level(1, x)) + 0.5));
            if (yComposite >= 0 && yComposite < m_pCurve->GetHeight()) {
                EXPECT_GT((CurveTest::PixelAt(*pBits, int(x), yComposite) >> 16) & 0xffu, 0x30u)
                    << "composite at column " << x;
                ++nChecked;
            }
            if (ySelected >= 0 && ySelected < m_pCurve->GetHeight() && std::abs(ySelected - yComposite) > 2) {
                EXPECT_GT((CurveTest::PixelAt(*pBits, int(x), ySelected) >> 8) & 0xffu, 0x30u)
                    << "selected at column " << x;
            }
        }
        EXPECT_GT(nChecked, int(n) / 2);
    }

    UI::AudioCanvas m_audio{44100.0f};
    CurveTest::Axes m_axes;
    FilterNodeEngine m_engine;
    CurveTest::NodeCurve* m_pCurve = nullptr;
    UI::OrvaneFreqRuler* m_pFreqRuler = nullptr;
    UI::OrvaneMagRuler* m_pMagRuler = nullptr;
    ScopedConnection m_layout;
};

TEST_F(FilterDisplayTest, ResponsesFollowTheAxesColumnByColumn)
{
    EXPECT_EQ(m_axes.freq.m_nPixelLength, 172);
    ASSERT_FALSE(m_pFreqRuler->m_majorTicks.empty());
    ASSERT_FALSE(m_pMagRuler->m_majorTicks.empty());
    ExpectResponsesOnTheAxis();
}

TEST_F(FilterDisplayTest, RulerDragMovesTheResponsesWithTheAxis)
{
    m_axes.freq.SetRange({200.0f, 5000.0f}, false);
    const float fPeakBefore = m_pCurve->m_gridFreqs[60];
    const int nComputed = m_pCurve->m_nCompositeResponses;
    ASSERT_TRUE(m_pFreqRuler->LeftDown(Point(60, 9), 0x02));
    m_pFreqRuler->Move(Point(100, 9), 0x02);
    m_pFreqRuler->LeftUp(Point(100, 9), 0);
    EXPECT_GT(m_pCurve->m_nCompositeResponses, nComputed);
    // Column 100 now shows what column 60 showed.
    EXPECT_NEAR(m_pCurve->m_gridFreqs[100], fPeakBefore, fPeakBefore * 1e-3);
    ExpectResponsesOnTheAxis();
    // The level axis moves the same way through its ruler.
    ASSERT_TRUE(m_pMagRuler->LeftDown(Point(10, 20), 0x02));
    m_pMagRuler->Move(Point(10, 35), 0x02);
    m_pMagRuler->LeftUp(Point(10, 35), 0);
    EXPECT_NE(m_axes.mag.GetRange(), value_range<float>(-30.0f, 30.0f));
    m_pCurve->UpdateResponse();
    ExpectResponsesOnTheAxis();
}

} // namespace
