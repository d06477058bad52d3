// The themed on/off and radio buttons.

#include "ui/designkit/OrvaneProperOnOffButton.h"
#include "ui/designkit/OrvaneProperRadioButton.h"

#include "DesignKitTestSupport.h"
#include "params/BoolParamMemory.h"
#include "ui/graphics/Images.h"
#include "ui/widgets/PulseOverlayTimer.h"

#include <vector>

namespace {

using DesignKitTest::ColorNear;
using DesignKitTest::OverBlack;
using DesignKitTest::PixelAt;
using UI::OrvaneProperOnOffButton;
using UI::Point;

const uint32_t kOutline = 0xFF2040C0u;
const uint32_t kFill = 0xFF30A050u;
const uint32_t kText = 0xFFF0E010u;
const uint32_t kOnFill = 0xFF9060E0u;

// Replaces the edit brackets with counters, so a test can tell that a change was wrapped in
// exactly one begin and one end. Tests reset the counters themselves.
class CountingBool : public Controller::BoolParamMemory {
public:
    explicit CountingBool(bool bDefault) : BoolParamMemory(bDefault) {}
    void BeginEdit() override { ++m_nBegins; }
    void EndEdit() override { ++m_nEnds; }
    int m_nBegins = 0, m_nEnds = 0;
};

class OrvaneProperOnOffButtonTest : public DesignKitTest::DesignKitFixture {
protected:
    // Also called by hand from a test that swaps in an empty palette, so it must set every entry
    // the buttons need. The two alphas differ so that on and off looks can be told apart by
    // opacity alone.
    void SetUp() override
    {
        SetColor("ButtonOutlineColor", kOutline);
        SetColor("ButtonFillColor", kFill);
        SetColor("ButtonTextColor", kText);
        SetAlpha("ButtonUnpressedAlpha", 150);
        SetAlpha("ButtonPressedAlpha", 255);
    }
    OrvaneProperOnOffButton* Make(Controller::BoolParam* pParam)
    {
        return new OrvaneProperOnOffButton(&GetFrame(), nullptr, "Bypass", "", pParam);
    }
    CountingBool m_param{false};
};

TEST_F(OrvaneProperOnOffButtonTest, FillAndFrameFollowTheOnState)
{
    // Expected colours are blended over black: at alpha 150 the fill's green of 160 becomes about
    // 94. Without the pressed alpha entry the on state has alpha 0 and paints nothing, while the
    // off state is unaffected.
    struct Case {
        const char* pName;
        bool bOn, bOnFill, bPressedAlphaKey;
        uint32_t uFill;
        unsigned uAlpha;
    } const cases[] = {
        {"off", false, true, true, kFill, 150},
        {"on, own fill", true, true, true, kOnFill, 255},
        {"on, palette fill", true, false, true, kFill, 255},
        {"on without the pressed alpha", true, true, false, kOnFill, 0},
        {"off without the pressed alpha", false, true, false, kFill, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pName);
        // A fresh palette for each case keeps entries set by an earlier case from leaking into the
        // ones that test a missing key.
        m_canvas.SetPalette(new UI::Palette);
        SetUp();
        // The comma operators keep all the calls under the one condition. The palette is rebuilt
        // without the pressed alpha, as there is no call here to remove a single entry.
        if (!c.bPressedAlphaKey)
            m_canvas.SetPalette(new UI::Palette), SetColor("ButtonOutlineColor", kOutline),
                SetColor("ButtonFillColor", kFill), SetAlpha("ButtonUnpressedAlpha", 150);
        OrvaneProperOnOffButton* pButton = Make(&m_param);
        EXPECT_EQ(pButton->GetRect(), UI::Rect(0, 61, 0, 15));
        if (c.bOnFill)
            pButton->m_onFillColor = checked_value<uint32_t>(kOnFill);
        // The value is set after the button exists, so the look must follow the parameter and not
        // just its state at construction. Pixel 0,0 then samples the frame and 1,1 the fill.
        m_param.SetValue(c.bOn);
        const UI::DIBits::Ptr pBits = PaintOverBlack(*pButton);
        EXPECT_TRUE(ColorNear(OverBlack(kOutline, c.uAlpha), PixelAt(*pBits, 0, 0)));
        EXPECT_TRUE(ColorNear(OverBlack(c.uFill, c.uAlpha), PixelAt(*pBits, 1, 1)));
        delete pButton;
    }
}

TEST_F(OrvaneProperOnOffButtonTest, APulseBelowHalfShowsTheInvertedLook)
{
    auto* pTimer = new UI::PulseOverlayTimer(&GetFrame(), nullptr, "Pulse");
    OrvaneProperOnOffButton* pButton = Make(&m_param);
    pButton->m_onFillColor = checked_value<uint32_t>(kOnFill);
    pButton->SetPulseOverlay(pTimer, UI::DIBits::Ptr(), Point(), Point());
    m_param.SetValue(true);
    pButton->UpdatePulseOverlay();
    pTimer->NotifyClients();
    // Holding on, level 255: the on look.
    UI::DIBits::Ptr pBits = PaintOverBlack(*pButton);
    EXPECT_TRUE(ColorNear(kOutline, PixelAt(*pBits, 0, 0)));
    EXPECT_TRUE(ColorNear(kOnFill, PixelAt(*pBits, 1, 1)));
    // A pulse switched off reads as holding off at level 0: inverted.
    pTimer->SetPulseEnabled(false);
    pTimer->NotifyClients();
    pBits = PaintOverBlack(*pButton);
    EXPECT_TRUE(ColorNear(kFill, PixelAt(*pBits, 0, 0)));
    EXPECT_TRUE(ColorNear(kText, PixelAt(*pBits, 1, 1)));
    // The button is a client of the timer, so it is deleted first.
    delete pButton;
    delete pTimer;
}

TEST_F(OrvaneProperOnOffButtonTest, StatusTextsOnlyForUserChanges)
{
    OrvaneProperOnOffButton* pButton = Make(&m_param);
    std::vector<String> vStatus;
    pButton->m_sigStatusText.connect([&vStatus](const String& text) { vStatus.push_back(text); });
    pButton->m_statusPrefix = "Dist Bypass";
    const Point centre(30, 8);
    pButton->LeftDown(centre, 0x02);
    pButton->LeftUp(centre, 0);
    EXPECT_TRUE(m_param.GetValue());
    pButton->LeftDown(centre, 0x02);
    pButton->LeftUp(centre, 0);
    // A change made through the parameter adds no text, so the list still holds two entries. It
    // also leaves the value on, which gives the first Option-click below something to reset.
    m_param.SetValue(true);
    EXPECT_EQ(vStatus, (std::vector<String>{"Dist Bypass: On", "Dist Bypass: Off"}));

    // Option-click: to the default (off) in an edit, with a status text;
    // again at the default, an edit but no text.
    vStatus.clear();
    m_altPlatform.m_bAlt = true;
    // The first pass goes from on to the default and sends a text; the second starts at the
    // default. Both must open and close one edit, and the value is already reset on the press,
    // before any release.
    for (int n = 0; n < 2; ++n) {
        m_param.m_nBegins = m_param.m_nEnds = 0;
        pButton->LeftDown(centre, 0x02);
        EXPECT_FALSE(m_param.GetValue());
        EXPECT_EQ(m_param.m_nBegins, 1);
        EXPECT_EQ(m_param.m_nEnds, 1);
    }
    m_altPlatform.m_bAlt = false;
    EXPECT_EQ(vStatus, std::vector<String>{"Dist Bypass: Off"});
}

TEST_F(OrvaneProperOnOffButtonTest, CaptionFontsBeyondTheCanvasAreRefused)
{
    OrvaneProperOnOffButton* pButton = Make(&m_param);
    pButton->SetCaptionFont(1);
    // A refused index leaves the font unset instead of falling back to index 0, which is then
    // accepted as a real value.
    EXPECT_FALSE(pButton->GetCaptionFont().m_bValid);
    pButton->SetCaptionFont(0);
    EXPECT_EQ(pButton->GetCaptionFont(), checked_value<unsigned>(0u));
}

TEST_F(OrvaneProperOnOffButtonTest, APrerenderedCaptionFollowsTheTextColour)
{
    auto* pButton = new OrvaneProperOnOffButton(&GetFrame(), nullptr, "Solo", "Solo", &m_param);
    EXPECT_EQ(pButton->GetCaption(), "Solo");
    EXPECT_EQ(pButton->GetBoundParameterName(), "Solo");
    pButton->SetPrerenderedCaption(true);
    // The caption bitmap is looked at only after a paint. The corner pixel is compared without its
    // alpha, so the test holds even where no glyph covers that pixel.
    PaintOverBlack(*pButton);
    ASSERT_TRUE(pButton->GetPrerenderedCaption());
    UI::DIBits::Ptr pFirst = pButton->GetPrerenderedCaption();
    EXPECT_EQ(PixelAt(*pFirst, 0, 0) & 0xFFFFFFu, kText & 0xFFFFFFu);
    SetColor("ButtonTextColor", 0xFF10C0F0u);
    pButton->NotifyPaletteChanged(false);
    PaintOverBlack(*pButton);
    // A different pointer shows that a new bitmap replaced the old one after the palette change,
    // and the colour check shows it was made with the new text colour.
    EXPECT_NE(pButton->GetPrerenderedCaption(), pFirst);
    EXPECT_EQ(PixelAt(*pButton->GetPrerenderedCaption(), 0, 0) & 0xFFFFFFu, 0x10C0F0u);
}

TEST_F(OrvaneProperOnOffButtonTest, DisabledItTakesItsOpacity)
{
    OrvaneProperOnOffButton* pButton = Make(&m_param);
    pButton->SetEnabled(false);
    // With no palette entry for it the disabled opacity is 90; once the entry is set, a second
    // button takes 40 from the palette.
    EXPECT_EQ(pButton->GetOpacity(), 90);
    SetAlpha("OnOffButtonDisabledAlpha", 40);
    OrvaneProperOnOffButton* pOther = Make(&m_param);
    pOther->SetEnabled(false);
    EXPECT_EQ(pOther->GetOpacity(), 40);
}

class OrvaneProperRadioButtonTest : public DesignKitTest::DesignKitFixture {};

TEST_F(OrvaneProperRadioButtonTest, EachButtonShowsItsOwnGlyphColour)
{
    UseGeneratedImages();
    SetColor("RadioButtonColor", 0xFF20C040u);
    auto* pParent = new UI::Window(&GetFrame(), nullptr, "Panel");
    pParent->SetRect(0, 0, 200, 100);
    // An empty colour makes the button use the palette entry, while the other button carries its
    // own. Both sit in one parent so that a single palette change can reach them together.
    auto* pPalette = new UI::OrvaneProperRadioButton(&GetFrame(), pParent, "A", "Linear", nullptr, 0,
                                                     checked_value<uint32_t>());
    auto* pOwn = new UI::OrvaneProperRadioButton(&GetFrame(), pParent, "B", "Log", nullptr, 0,
                                                 checked_value<uint32_t>(0xFFE03010u));
    EXPECT_EQ(pPalette->GetHeight(), 11);
    pOwn->SetChecked(true);
    // The ring's most opaque pixel on the middle row; the dot at the centre.
    const UI::DIBits::Ptr pRing = UI::GetImageFromResource(UI::OrvaneProperRadioButton::kOffImage, 0.0f);
    ASSERT_TRUE(pRing);
    int x = 0;
    // Searches the left half of the middle row for the ring's strongest pixel. The strict
    // comparison keeps the leftmost one on a tie.
    for (int i = 0; i < 5; ++i)
        if ((PixelAt(*pRing, i, 5) >> 24) > (PixelAt(*pRing, x, 5) >> 24))
            x = i;
    const unsigned uRing = PixelAt(*pRing, x, 5) >> 24;
    // A faint ring pixel would blend to nearly black for either colour, and the comparisons below
    // would prove little.
    ASSERT_GT(uRing, 200u);
    const UI::DIBits::Ptr pPaletteBits = PaintOverBlack(*pPalette);
    const UI::DIBits::Ptr pOwnBits = PaintOverBlack(*pOwn);
    EXPECT_TRUE(ColorNear(OverBlack(0xFF20C040u, uRing), PixelAt(*pPaletteBits, x, 5)));
    EXPECT_TRUE(ColorNear(0xFF000000u, PixelAt(*pPaletteBits, 5, 5))) << "no dot while unchecked";
    EXPECT_TRUE(ColorNear(OverBlack(0xFFE03010u, uRing), PixelAt(*pOwnBits, x, 5)));
    EXPECT_TRUE(ColorNear(0xFFE03010u, PixelAt(*pOwnBits, 5, 5)));
    SetColor("RadioButtonColor", 0xFF4060F0u);
    // Notifying the parent is enough for the child using the palette to repaint in the new colour.
    // The button with its own colour must come out unchanged.
    pParent->NotifyPaletteChanged(true);
    EXPECT_TRUE(ColorNear(OverBlack(0xFF4060F0u, uRing), PixelAt(*PaintOverBlack(*pPalette), x, 5)));
    EXPECT_TRUE(ColorNear(OverBlack(0xFFE03010u, uRing), PixelAt(*PaintOverBlack(*pOwn), x, 5)));
}

} // namespace
