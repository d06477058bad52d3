/*
 * Paints a check box over opaque black and compares single pixels with the blend worked out from
 * palette colours and alphas. The fixture fills the palette before a box is made, and each box is
 * bound to the fixture's one boolean parameter, so setting that parameter changes what the next
 * paint shows. The other tests leave the pixels aside and follow the label's dimming and offset
 * and the status text sent after a click.
 */
#include "ui/designkit/OrvaneProperCheckBox.h"

#include "DesignKitTestSupport.h"
#include "params/BoolParamMemory.h"
#include "ui/core/MultiText.h"

#include <vector>

namespace {

using DesignKitTest::ColorNear;
using DesignKitTest::OverBlack;
using DesignKitTest::PixelAt;
using UI::OrvaneProperCheckBox;
using UI::Point;

// Own alphas below 255 let the tests tell a box that uses them from one that takes its alpha from
// the palette. OverBlack ignores the alpha byte of a colour, so each expected alpha is passed
// separately.
const uint32_t kOutline = 0xC02040C0u; // own alpha 0xC0
const uint32_t kFill = 0x8030A050u;    // own alpha 0x80
const uint32_t kPrimary = 0xFFF0E010u;

class OrvaneProperCheckBoxTest : public DesignKitTest::DesignKitFixture {
protected:
    void SetUp() override
    {
        SetColor("CheckBoxOutlineColor", kOutline);
        SetColor("CheckBoxFillColor", kFill);
        SetColor("TouchscreenPrimaryColor", kPrimary);
        // Differs from the outline's own 0xC0, so the checked and unchecked frames have different
        // expected colours.
        SetAlpha("CheckBoxCheckedOutlineAlpha", 255);
        m_pParent = new UI::Window(&GetFrame(), nullptr, "Panel");
        m_pParent->SetRect(0, 0, 200, 100);
    }
    OrvaneProperCheckBox* Make(bool bFillImage)
    {
        OrvaneProperCheckBox::Options options;
        options.m_bFillImage = bFillImage;
        auto* pBox = new OrvaneProperCheckBox(&GetFrame(), m_pParent, "Sync", "Sync", &m_param, options);
        // Full alpha keeps the window from scaling the colours the tests expect.
        pBox->SetAlpha(255);
        return pBox;
    }
    Controller::BoolParamMemory m_param{false};
    UI::Window* m_pParent = nullptr;
};

TEST_F(OrvaneProperCheckBoxTest, TheFillShrinksByAPixelWhenChecked)
{
    // The fill runs from the inset to 15 less the inset: 1 to 14 unchecked and 2 to 13 checked.
    // Unchecked, the outline's blue 0xC0 at alpha 0xC0 gives (192 * 192 + 127) / 255 = 145. A
    // missing key for the checked fill counts as alpha 0.
    struct Case {
        bool bChecked;
        int nCheckedFillAlpha; // -1: key missing
        int nInset;
        unsigned uOutlineAlpha, uFillAlpha;
    } const cases[] = {
        {false, 200, 1, 0xC0, 0x80},
        {true, 200, 2, 255, 200},
        {true, -1, 2, 255, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.bChecked << " " << c.nCheckedFillAlpha);
        // An alpha set by one case stays in the palette for the next. The case without the key
        // therefore starts from an empty palette and runs SetUp again to put back the other
        // entries, which also makes a new parent panel.
        if (c.nCheckedFillAlpha >= 0)
            SetAlpha("CheckBoxCheckedFillAlpha", uint8_t(c.nCheckedFillAlpha));
        else
            m_canvas.SetPalette(new UI::Palette), SetUp();
        OrvaneProperCheckBox* pBox = Make(false);
        EXPECT_EQ(pBox->GetHeight(), 16);
        // Set after the box is made, so the box has to pick the value up from its parameter when
        // it paints.
        m_param.SetValue(c.bChecked);
        const UI::DIBits::Ptr pBits = PaintOverBlack(*pBox);
        EXPECT_TRUE(ColorNear(OverBlack(kOutline, c.uOutlineAlpha), PixelAt(*pBits, 0, 0)));
        EXPECT_TRUE(ColorNear(OverBlack(kOutline, c.uOutlineAlpha), PixelAt(*pBits, 15, 15)));
        const int i = c.nInset;
        EXPECT_TRUE(ColorNear(OverBlack(kFill, c.uFillAlpha), PixelAt(*pBits, i, i)));
        EXPECT_TRUE(ColorNear(OverBlack(kFill, c.uFillAlpha), PixelAt(*pBits, 15 - i, 15 - i)));
        // Unchecked, the fill itself starts at (1, 1), so there is a gap to look for only when
        // checked.
        if (c.bChecked) {
            EXPECT_EQ(PixelAt(*pBits, 1, 1), 0xFF000000u) << "the gap between frame and fill";
        }
        EXPECT_EQ(PixelAt(*pBits, 16, 8), 0xFF000000u) << "only the square";
    }
}

TEST_F(OrvaneProperCheckBoxTest, WithTheFillImageOnlyTheImageShowsTheCheck)
{
    UseGeneratedImages();
    // An opaque checked fill would be plain to see if the box still drew its rectangle along with
    // the image.
    SetAlpha("CheckBoxCheckedFillAlpha", 255);
    OrvaneProperCheckBox* pBox = Make(true);
    ASSERT_TRUE(pBox->GetFillImage());
    UI::DIBits::Ptr pBits = PaintOverBlack(*pBox);
    // In this mode the frame takes the primary colour and not the outline colour, and an unchecked
    // box stays empty inside.
    EXPECT_TRUE(ColorNear(kPrimary, PixelAt(*pBits, 0, 0)));
    EXPECT_EQ(PixelAt(*pBits, 4, 4), 0xFF000000u);
    m_param.SetValue(true);
    pBits = PaintOverBlack(*pBox);
    // The image lands at (2, 2), tinted: its mark a square in the middle
    // of the box, two pixels inside the frame.
    EXPECT_EQ(PixelAt(*pBits, 2, 2), 0xFF000000u);
    // The 12 x 12 image covers 2 to 13, but its mark only 3 to 12. The plain fill of a checked box
    // would cover 2 to 13, so black pixels at (2, 2) and (13, 13) tell the image from the
    // rectangle.
    EXPECT_TRUE(ColorNear(kPrimary, PixelAt(*pBits, 3, 3)));
    EXPECT_TRUE(ColorNear(kPrimary, PixelAt(*pBits, 12, 12)));
    EXPECT_TRUE(ColorNear(kPrimary, PixelAt(*pBits, 7, 8)));
    EXPECT_EQ(PixelAt(*pBits, 13, 13), 0xFF000000u) << "no filled rectangle";
}

TEST_F(OrvaneProperCheckBoxTest, DisablingDimsTheBoxAndItsLabel)
{
    OrvaneProperCheckBox* pBox = Make(false);
    UI::MultiText* pLabel = pBox->GetLabelWindow();
    ASSERT_NE(pLabel, nullptr);
    pBox->SetEnabled(false);
    EXPECT_EQ(pBox->GetOpacity(), 50);
    EXPECT_EQ(pLabel->GetAlpha(), 50);
    pBox->SetEnabled(true);
    EXPECT_EQ(pBox->GetOpacity(), 255);
    // Once enabled, the label goes back to its own opacity, which need not be that of the box.
    EXPECT_EQ(pLabel->GetAlpha(), pLabel->GetOpacity());
}

TEST_F(OrvaneProperCheckBoxTest, TheLabelOffsetFromALayoutMetricUntilThePaletteChanges)
{
    m_canvas.SetPaletteMetric("CheckBoxLabelXOffsetInt", checked_value<int>(2));
    OrvaneProperCheckBox* pBox = Make(false);
    const int x = pBox->GetLabelWindow()->GetRect().left;
    EXPECT_EQ(pBox->GetMetricName(0), "Label X Offset");
    EXPECT_EQ(pBox->GetMetricName(1), "Label Y Offset");
    // The palette gave an offset of 2, so a value of 7 moves the label by 5.
    pBox->SetMetric(0, 7, true);
    EXPECT_EQ(pBox->GetLabelWindow()->GetRect().left, x + 5);
    // A palette change reads the offset from the palette again, which drops the 7 and puts the
    // label back.
    pBox->NotifyPaletteChanged(false);
    EXPECT_EQ(pBox->GetLabelWindow()->GetRect().left, x);
}

TEST_F(OrvaneProperCheckBoxTest, AStatusTextOnlyWithAPrefix)
{
    OrvaneProperCheckBox* pBox = Make(false);
    std::vector<String> vStatus;
    pBox->m_sigStatusText.connect([&vStatus](const String& text) { vStatus.push_back(text); });
    // A press and release inside the box is a full click and turns the parameter on, but with no
    // prefix set no text goes out.
    pBox->LeftDown(Point(5, 5), 0x02);
    pBox->LeftUp(Point(5, 5), 0);
    EXPECT_TRUE(m_param.GetValue());
    EXPECT_TRUE(vStatus.empty());
    pBox->m_statusPrefix = "Sync";
    pBox->LeftDown(Point(5, 5), 0x02);
    pBox->LeftUp(Point(5, 5), 0);
    // This change does not come from a click and must add no text, so the list still holds only
    // the line from the second click, which turned the parameter off.
    m_param.SetValue(true);
    EXPECT_EQ(vStatus, std::vector<String>{"Sync: Off"});
}

} // namespace
