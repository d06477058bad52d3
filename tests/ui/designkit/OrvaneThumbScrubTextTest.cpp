/*
 * Checks what OrvaneThumbScrubText adds to the plain scrub text: a wheel of six picture frames, a
 * value readout beside it, a label and a unit. A step changes the parameter and turns the wheel,
 * and the place of a press or double click, on the wheel or on the readout, decides what it does.
 * That split depends on the wheel image, so tests that need it load the generated images before
 * making the control. Tests that ask for the readout rectangle paint the control first.
 */
#include "ui/designkit/OrvaneThumbScrubText.h"

#include "ValueControlTestSupport.h"

#include "support/ResourceOverrideFolder.h"
#include "ui/core/Text.h"
#include "ui/graphics/Font.h"
#include "ui/graphics/Images.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

using namespace ValueControlTest;

namespace {

const uint32_t kThumbText = 0xffe0c020u;
const uint32_t kThumbLabel = 0xff20c0e0u;

// A thumb wheel at (40, 30) of the Frame on a parameter of 0 to 10 (two
// decimals, sensitivity 0.1), with the generated images.
class ThumbScrubTest : public DesignKitTest {
protected:
    ThumbScrubTest() : m_param(5.0f, 0.0f, 10.0f)
    {
        m_canvas.SetPaletteColor("ThumbScrubTextTextColor", kThumbText);
        m_canvas.SetPaletteColor("ScrubTextLabelTextColor", kThumbLabel);
        m_canvas.SetPaletteColor("ScrubTextTextColor", kThumbText);
    }

    // Call it before Make: without images the wheel's area nearly vanishes and clicks land
    // differently. The folder lives in the fixture, so it lasts until the test ends. A failed
    // assert here leaves this function but not the calling test.
    void UseImages()
    {
        m_resources.emplace("dka-thumb");
        ASSERT_TRUE(m_resources->RunImageGenerator(SCRALL_IMAGEGEN));
    }

    // An empty label is filled in, so controls made here have one. The height comes from the
    // control itself, which fixes it according to its settings.
    UI::OrvaneThumbScrubText& Make(UI::OrvaneThumbScrubText::Settings settings = {})
    {
        if (settings.label.IsEmpty())
            settings.label = "Sweep";
        auto* pThumb = new UI::OrvaneThumbScrubText(&GetFrame(), &Root(), "Sweep", &m_param, std::move(settings));
        pThumb->SetRect(40, 30, 40, pThumb->GetHeight());
        return *pThumb;
    }

    std::optional<ResourceOverrideFolder> m_resources;
    CountingParam m_param;
};

TEST_F(ThumbScrubTest, EachStepTurnsTheWheelByItsRoundedSizePlusOne)
{
    UI::OrvaneThumbScrubText& thumb = Make();
    struct Case {
        int nStart;
        float fStep;
        int nFrame;
    };
    const float fInf = std::numeric_limits<float>::infinity();
    // The wheel turns by the step's size, rounded, plus one, in the step's direction and modulo 6.
    // So 0.4 turns it 1, 2.6 turns it 3 + 1 = 4, -0.4 turns it back 1 to frame 5, and -7 turns it
    // back 8 to frame 4. An infinite step counts as a single one: from 3 to 4 or to 2.
    const Case cases[] = {{0, 0.4f, 1}, {0, 2.6f, 4}, {0, -0.4f, 5}, {0, -7.0f, 4},
                          {2, 1.0f, 4}, {3, fInf, 4}, {3, -fInf, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fStep);
        m_param.SetFromElsewhere(5.0f);
        // Also turns the wheel back to frame 0, the starting point for the steps below.
        thumb.ResetToDefault();
        // A step of 0.1 rounds to 0 and so turns the wheel by exactly one frame.
        for (int k = 0; k < c.nStart; ++k)
            thumb.ApplyDelta(0.1f);
        ASSERT_EQ(thumb.GetFrameIndex(), c.nStart);
        thumb.ApplyDelta(c.fStep);
        EXPECT_EQ(thumb.GetFrameIndex(), c.nFrame);
    }
    // A step far beyond any integer still lands on a frame.
    thumb.ApplyDelta(3e38f);
    // The step's size is beyond the range of an int, so the frame itself is not predicted, just
    // its bounds 0 to 5.
    EXPECT_GE(thumb.GetFrameIndex(), 0);
    EXPECT_LT(thumb.GetFrameIndex(), 6);
    // At the maximum the value stays but the wheel still turns.
    m_param.SetFromElsewhere(10.0f);
    thumb.ResetToDefault();
    // Set again because the reset that brought the wheel to frame 0 also put the value back to 5.
    m_param.SetFromElsewhere(10.0f);
    GetFrame().SetFocus(&thumb);
    thumb.KeyDown(38, 0, false);
    thumb.KeyUp(38, 0);
    EXPECT_EQ(m_param.GetValue(), 10.0f);
    // The key step of 1.0 turns the wheel by 1 + 1 although the parameter could not move.
    EXPECT_EQ(thumb.GetFrameIndex(), 2);
}

TEST_F(ThumbScrubTest, TheWheelShowsTheFrameOfItsIndexAndTheArrowsBesideIt)
{
    UseImages();
    UI::OrvaneThumbScrubText& thumb = Make();
    // Wide enough for the value to sit right of the wheel and the arrows.
    thumb.SetRect(40, 30, 80, 25);
    thumb.m_alignment = 2;
    for (int nFrame = 0; nFrame < 2; ++nFrame) {
        SCOPED_TRACE(nFrame);
        // The picture files count from 1 and the frame index from 0, so frame 0 is
        // Thumbwheel_Frame1.
        const UI::DIBits::Ptr pImage =
            UI::GetImageFromResource(String("UI/png/Thumbwheel_Frame%1.png").Arg(nFrame + 1), 0.0f);
        ASSERT_TRUE(pImage && !pImage->IsEmpty());
        EXPECT_EQ(pImage->m_nWidth, 20);
        EXPECT_EQ(pImage->m_nHeight, 24);
        const UI::DIBits::Ptr pShot = Snapshot(thumb);
        int nDiffering = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 20; ++x) {
                // The stride counts pixels, not bytes, as the bits are indexed as 32-bit values.
                const uint32_t uImage = pImage->m_pBits[size_t(y) * size_t(pImage->m_nStride) + size_t(x)];
                ASSERT_EQ(uImage >> 24, 0xffu) << "the wheel is opaque art";
                // The wheel starts one pixel in from the control's left edge. Since the art is
                // opaque, the pixels must match without any blending.
                EXPECT_EQ(PixelAt(*pShot, x + 1, y), uImage | 0xff000000u) << x << "," << y;
            }
        // The other of the two pictures: number 2 for frame 0 and number 1 for frame 1. If they
        // were alike, the match above would not show that the right frame was drawn.
        const UI::DIBits::Ptr pOther =
            UI::GetImageFromResource(String("UI/png/Thumbwheel_Frame%1.png").Arg(2 - nFrame), 0.0f);
        for (int k = 0; k < 20 * 24; ++k)
            nDiffering += pOther->m_pBits[size_t(k / 20) * size_t(pOther->m_nStride) + size_t(k % 20)] !=
                          pImage->m_pBits[size_t(k / 20) * size_t(pImage->m_nStride) + size_t(k % 20)];
        EXPECT_GT(nDiffering, 0) << "the phases differ";
        // The arrows mask, tinted white, 4 pixels right of the wheel.
        EXPECT_EQ(PixelAt(*pShot, 24 + 4, 6), 0xffffffffu);
        // In the same column the mask is empty at this row, so the background shows through.
        EXPECT_EQ(PixelAt(*pShot, 24 + 4, 12), kBackground);
        // Small enough to turn the wheel by one, to the frame of the next pass.
        thumb.ApplyDelta(0.1f);
    }
}

TEST_F(ThumbScrubTest, MissingImagesDrawNothingAndShrinkTheWheelArea)
{
    // UseImages is left out on purpose, so no wheel picture is found.
    UI::OrvaneThumbScrubText& thumb = Make();
    const UI::DIBits::Ptr pShot = Snapshot(thumb);
    EXPECT_EQ(PixelAt(*pShot, 5, 5), kBackground);
    // The wheel area is x and y 0 to 1: a press at (5, 5) drags both ways.
    GetFrame().OnMouseEvent(0, UI::Point(45, 35), 0, 0);
    GetFrame().OnMouseEvent(6, UI::Point(55, 35), 0, 0);
    GetFrame().OnMouseEvent(1, UI::Point(55, 35), 0, 0);
    // Ten pixels sideways at 0.1 each. On the wheel this drag would have counted for nothing, so
    // the press was not taken as one on it.
    EXPECT_FLOAT_EQ(m_param.GetValue(), 6.0f);
}

TEST_F(ThumbScrubTest, ADragOnTheWheelCountsOnlyVerticalMovement)
{
    UseImages();
    UI::OrvaneThumbScrubText& thumb = Make();
    (void)thumb;
    GetFrame().OnMouseEvent(0, UI::Point(45, 40), 0, 0);
    // Ten right and ten up from (5, 10) inside the control, which is on the wheel. The sideways
    // part is dropped, so the value rises by 1.0 and not 2.0.
    GetFrame().OnMouseEvent(6, UI::Point(55, 30), 0, 0);
    GetFrame().OnMouseEvent(1, UI::Point(55, 30), 0, 0);
    EXPECT_FLOAT_EQ(m_param.GetValue(), 6.0f);
    // On the value text both directions count.
    GetFrame().OnMouseEvent(0, UI::Point(40 + 30, 40), 0, 0);
    GetFrame().OnMouseEvent(6, UI::Point(40 + 40, 30), 0, 0);
    GetFrame().OnMouseEvent(1, UI::Point(40 + 40, 30), 0, 0);
    // The same movement from column 30 counts both ways: 6.0 + 2.0.
    EXPECT_FLOAT_EQ(m_param.GetValue(), 8.0f);
    EXPECT_EQ(m_param.m_nOutsideEdit, 0);
}

TEST_F(ThumbScrubTest, DoubleClicksResetOnTheWheelAndEditOnTheValue)
{
    UseImages();
    UI::OrvaneThumbScrubText& thumb = Make();
    // Paints once before the readout rectangle is asked for below.
    Snapshot(thumb);
    thumb.ApplyDelta(2.0f);
    EXPECT_EQ(m_param.GetValue(), 7.0f);
    // On the wheel a double click sets the default value and turns the wheel back to frame 0,
    // without opening the editor.
    EXPECT_TRUE(thumb.LeftDblClk(UI::Point(5, 5), 0x02));
    EXPECT_EQ(m_param.GetValue(), 5.0f);
    EXPECT_EQ(thumb.GetFrameIndex(), 0);

    const UI::Rect readout = thumb.GetReadoutRect();
    EXPECT_EQ(readout.left, 36);
    UI::Native::InlineEditorScript::Get().QueueAccept("2.5");
    // Column 40 lies inside the readout, which starts at 36, so this double click opens the
    // editor. The queued answer is taken before the call returns.
    EXPECT_TRUE(thumb.LeftDblClk(UI::Point(40, readout.top), 0x02));
    EXPECT_EQ(m_param.GetValue(), 2.5f);
    ASSERT_EQ(UI::Native::InlineEditorScript::Get().GetCalls().size(), 1u);
    const auto& call = UI::Native::InlineEditorScript::Get().GetCalls()[0];
    EXPECT_EQ(call.nAlignment, 2);
    // The width of the readout's columns 36 to 68, both included.
    EXPECT_EQ(call.width.Get(), 33);
    // Given in Frame coordinates: 36 is the readout's left edge in the control and 40 is where the
    // control stands.
    EXPECT_EQ(call.centre.x, 36 + 40 + 14);

    // Shift: a swap with the value from before the typed one.
    EXPECT_TRUE(thumb.LeftDblClk(UI::Point(5, 5), 0x12));
    EXPECT_EQ(m_param.GetValue(), 5.0f);
}

// A readout offset that draws the value left of its columns or past them
// widens the rectangle to the text, as far as the wheel's hit area (x 0 to
// 21); a value drawn on the wheel leaves the columns.
TEST_F(ThumbScrubTest, TheReadoutRectangleTakesInAValueDrawnBesideItsColumns)
{
    UseImages();
    UI::OrvaneThumbScrubText& thumb = Make();
    thumb.SetRect(40, 30, 120, thumb.GetHeight());
    // Measured in the readout's font, because the last case ends where the drawn text ends.
    const int w = GetFrame().GetCanvas()->GetFont(checked_value<unsigned>(1u), false)->GetStringWidth(
        thumb.GetDisplayText());
    const struct {
        int nOffset, nLeft, nRight;
    } cases[] = {{0, 36, 68}, {10, 36, 68}, {21, 22, 68}, {24, 24, 68}, {36, 36, 68}, {60, 36, 60 + w - 1}};
    for (const auto& c : cases) {
        thumb.SetMetric(2, c.nOffset, true);
        Snapshot(thumb);
        EXPECT_EQ(thumb.GetReadoutRect().left, c.nLeft) << c.nOffset;
        EXPECT_EQ(thumb.GetReadoutRect().right, c.nRight) << c.nOffset;
    }
    // Drawn at 24, a double click on the value edits it and the field is
    // placed from where it is drawn; the wheel still resets.
    thumb.SetMetric(2, 24, true);
    Snapshot(thumb);
    thumb.ApplyDelta(2.0f);
    UI::Native::InlineEditorScript::Get().QueueAccept("2.5");
    // Column 26 is left of the usual columns but inside the widened rectangle, which now starts at
    // 24.
    EXPECT_TRUE(thumb.LeftDblClk(UI::Point(26, thumb.GetReadoutRect().top), 0x02));
    EXPECT_EQ(m_param.GetValue(), 2.5f);
    ASSERT_EQ(UI::Native::InlineEditorScript::Get().GetCalls().size(), 1u);
    EXPECT_EQ(UI::Native::InlineEditorScript::Get().GetCalls()[0].centre.x, 24 + 40 + 14);
    // Column 21 still belongs to the wheel, so the value is reset, and the number of editor calls
    // stays at one.
    EXPECT_TRUE(thumb.LeftDblClk(UI::Point(21, thumb.GetReadoutRect().top), 0x02));
    EXPECT_EQ(m_param.GetValue(), 5.0f);
    EXPECT_EQ(UI::Native::InlineEditorScript::Get().GetCalls().size(), 1u);
}

TEST_F(ThumbScrubTest, MetricsMoveTheTextsAndReadBack)
{
    UseImages();
    UI::OrvaneThumbScrubText::Settings settings;
    settings.unit = "ms";
    UI::OrvaneThumbScrubText& thumb = Make(std::move(settings));
    EXPECT_EQ(thumb.GetMetricName(2), String("Readout X Offset"));
    Snapshot(thumb);
    const int nTop = thumb.GetReadoutRect().top;
    // Metric 3 moves the readout down; the rectangle follows after the next paint.
    thumb.SetMetric(3, 4, true);
    EXPECT_EQ(thumb.GetMetric(3), 4);
    Snapshot(thumb);
    EXPECT_EQ(thumb.GetReadoutRect().top, nTop + 4);
    // The label sits under the value line, right of the wheel.
    UI::Text* pLabel = thumb.GetLabel();
    ASSERT_NE(pLabel, nullptr);
    // The label is a sibling of the control and not its child, so its position is in the Frame's
    // coordinates: the control's 40, the wheel's 20 and a gap of 4.
    EXPECT_EQ(pLabel->GetParent(), &Root());
    EXPECT_EQ(pLabel->GetRect().left, 40 + 20 + 4);
    EXPECT_EQ(pLabel->GetRect().top, 30 + pLabel->GetHeight() + 1);
    thumb.SetMetric(0, 6, true);
    // The label moves as soon as the metric is set; no paint comes in between.
    EXPECT_EQ(pLabel->GetRect().left, 40 + 6 + 20 + 4);
    UI::Text* pUnit = thumb.GetUnitText();
    ASSERT_NE(pUnit, nullptr);
    // Unlike the label, the unit is placed in the control's own coordinates and ends at its last
    // column, 39.
    EXPECT_EQ(pUnit->GetRect().right, 40 - 1);
    EXPECT_EQ(thumb.GetBoundParameterName(), String("Sweep"));
}

TEST_F(ThumbScrubTest, HeightsAreLockedAndDisablingDimsTheLabel)
{
    UI::OrvaneThumbScrubText& tall = Make();
    EXPECT_EQ(tall.GetHeight(), 25);
    EXPECT_EQ(tall.GetWidth(), 40);
    tall.SetRect(0, 0, 50, 60);
    // The requested 60 is overruled, while the width may change freely.
    EXPECT_EQ(tall.GetHeight(), 25);
    UI::OrvaneThumbScrubText::Settings settings;
    settings.bSingleLine = true;
    UI::OrvaneThumbScrubText& line = Make(std::move(settings));
    EXPECT_EQ(line.GetHeight(), m_canvas.GetFont(checked_value<unsigned>(1), true)->GetAscent() + 2);
    tall.SetEnabled(false);
    EXPECT_EQ(tall.GetOpacity(), 135);
    // The label is a separate window beside the control, so it has to be dimmed and restored along
    // with it.
    EXPECT_EQ(tall.GetLabel()->GetOpacity(), 135);
    tall.SetEnabled(true);
    EXPECT_EQ(tall.GetLabel()->GetOpacity(), 255);
}

} // namespace
