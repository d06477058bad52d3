/*
 * Drives two kinds of image button with mouse and click calls, then reads single pixels of a
 * snapshot to tell which picture was painted. Each state gets its own flat colour, so one pixel is
 * enough to name it. The on/off cases bind the button to a flag that counts edits, and read the
 * value back from the flag, from the button or from its accessibility node. The pulse case links
 * buttons to a shared timer through that flag: on registers them, off removes them. Time moves
 * only when a test calls Advance.
 */
#include "ui/widgets/OnOffButton.h"
#include "ui/widgets/PixmapButton.h"

#include "ButtonTestSupport.h"
#include "params/BoolParamMemory.h"
#include "ui/native/AccessibleControlNodes.h"

#include <cstdlib>

namespace {

using ButtonTest::MakeBitmap;
using ButtonTest::PixelAt;
using ButtonTest::WidgetTest;
using UI::Point;

// Pixels are 0xAARRGGBB: the top byte is alpha, so all three colours are opaque, and a pixel
// nothing was painted on reads 0.
const uint32_t kRed = 0xFFFF0000u;
const uint32_t kBlue = 0xFF0000FFu;
const uint32_t kGreen = 0xFF00FF00u;

// A flag that counts the edits opened on it.
class CountingFlag : public Controller::BoolParamMemory {
public:
    explicit CountingFlag(bool bDefault) : BoolParamMemory(bDefault) {}
    // The overrides replace the base versions without calling them, so counting is their only
    // effect.
    void BeginEdit() override { ++m_nBegins; }
    void EndEdit() override { ++m_nEnds; }
    int m_nBegins = 0;
    int m_nEnds = 0;
};

using PixmapButtonTest = WidgetTest;

TEST_F(PixmapButtonTest, AutoSizeTakesTheNormalImagesSizeAndLocksIt)
{
    auto* pButton = new UI::PixmapButton(&GetFrame(), nullptr, "Pixmap");
    pButton->SetBitmaps(MakeBitmap(24, 18, kRed), MakeBitmap(24, 18, kBlue));
    EXPECT_EQ(pButton->GetWidth(), 24);
    EXPECT_EQ(pButton->GetHeight(), 18);
    // The 50 by 50 request moves the button but must not resize it: once taken from the image, the
    // width stays 24.
    pButton->SetRect(3, 4, 50, 50);
    EXPECT_EQ(pButton->GetWidth(), 24) << "locked";

    auto* pFixed = new UI::PixmapButton(&GetFrame(), nullptr, "Fixed");
    pFixed->SetRect(0, 0, 30, 30);
    // Cleared before SetBitmaps, because that call is where the image's size would be taken over.
    pFixed->m_bAutoSize = false;
    pFixed->SetBitmaps(MakeBitmap(24, 18, kRed), nullptr);
    EXPECT_EQ(pFixed->GetWidth(), 30);
}

TEST_F(PixmapButtonTest, PressedShowsThePressedImageAndTheOverlayOneRowLower)
{
    auto* pButton = new UI::PixmapButton(&GetFrame(), nullptr, "Pixmap");
    pButton->SetBitmaps(MakeBitmap(24, 18, kRed), MakeBitmap(24, 18, kBlue));
    const UI::DIBits::Ptr pOverlay = MakeBitmap(4, 4, kGreen);
    // A 4 by 4 overlay at 2,2 covers columns and rows 2 to 5. Pixel 5,5 is therefore its last one,
    // and 5,6 already shows the button image.
    pButton->SetOverlay(pOverlay, pOverlay, Point(2, 2), Point(2, 2));

    UI::DIBits::Ptr pUp = Snapshot(*pButton);
    EXPECT_EQ(PixelAt(*pUp, 0, 0), kRed);
    EXPECT_EQ(PixelAt(*pUp, 2, 2), kGreen);
    EXPECT_EQ(PixelAt(*pUp, 5, 5), kGreen);
    EXPECT_EQ(PixelAt(*pUp, 5, 6), kRed);

    ASSERT_TRUE(pButton->LeftDown(Point(1, 1), 0));
    UI::DIBits::Ptr pDown = Snapshot(*pButton);
    EXPECT_EQ(PixelAt(*pDown, 0, 0), kBlue);
    // Pressed, the overlay covers rows 3 to 6: row 2 shows the image again, 5,6 is the last
    // overlay pixel and 5,7 is image.
    EXPECT_EQ(PixelAt(*pDown, 2, 2), kBlue);
    EXPECT_EQ(PixelAt(*pDown, 2, 3), kGreen);
    EXPECT_EQ(PixelAt(*pDown, 5, 6), kGreen);
    EXPECT_EQ(PixelAt(*pDown, 5, 7), kBlue);

    // The switch takes effect at the next paint, with the button still held: the overlay is back
    // on row 2.
    pButton->m_bShiftWhenPressed = false;
    EXPECT_EQ(PixelAt(*Snapshot(*pButton), 2, 2), kGreen);
    pButton->LeftUp(Point(1, 1), 0);
    EXPECT_EQ(PixelAt(*Snapshot(*pButton), 0, 0), kRed);

    // Selected without a pressed image: only the overlay.
    pButton->SetBitmaps(MakeBitmap(24, 18, kRed), nullptr);
    pButton->SetSelected(true);
    UI::DIBits::Ptr pBare = Snapshot(*pButton);
    EXPECT_EQ(PixelAt(*pBare, 0, 0), 0u);
    EXPECT_EQ(PixelAt(*pBare, 3, 3), kGreen);
}

TEST_F(PixmapButtonTest, DisabledOpacityIsItsOwnWhenSet)
{
    auto* pButton = new UI::PixmapButton(&GetFrame(), nullptr, "Pixmap");
    pButton->SetEnabled(false);
    EXPECT_EQ(pButton->GetOpacity(), 135);
    pButton->SetEnabled(true);
    // While this value is unset, a disabled button gets 135. It is set here while the button is
    // enabled, and the next SetEnabled(false) applies it.
    pButton->m_uDisabledOpacity = checked_value<uint8_t>(80);
    pButton->SetEnabled(false);
    EXPECT_EQ(pButton->GetOpacity(), 80);
}

using OnOffButtonTest = WidgetTest;

TEST_F(OnOffButtonTest, AClickTogglesInsideOneEdit)
{
    CountingFlag flag(false);
    // Counts calls of the hook for user toggles, apart from m_sigChanged, which reports the value.
    struct Toggled : UI::OnOffButton {
        using UI::OnOffButton::OnOffButton;
        void OnUserToggled() override { ++m_nToggled; }
        int m_nToggled = 0;
    };
    auto* pButton = new Toggled(&GetFrame(), nullptr, "Switch", &flag);
    pButton->SetRect(0, 0, 20, 10);
    int nChanged = 0;
    pButton->m_sigChanged.connect([&nChanged]() { ++nChanged; });
    pButton->PerformClick();
    EXPECT_TRUE(flag.GetValue());
    EXPECT_EQ(flag.m_nBegins, 1);
    EXPECT_EQ(flag.m_nEnds, 1);
    EXPECT_FALSE(flag.m_bEditInProgress);
    EXPECT_EQ(nChanged, 1);
    EXPECT_EQ(pButton->m_nToggled, 1);

    pButton->SetOn(true);
    EXPECT_EQ(nChanged, 1) << "already on";
    // With this off a click still runs, but neither the value nor the hook count moves.
    pButton->m_bToggleOnClick = false;
    pButton->PerformClick();
    EXPECT_TRUE(flag.GetValue());
    EXPECT_EQ(pButton->m_nToggled, 1);
}

// A momentary button, yet a screen reader sees a toggle: its latched value
// is the parameter, not the pressed look, and its press flips it.
TEST_F(OnOffButtonTest, ItsNodeIsAToggleButtonLatchedAsItsParameter)
{
    namespace Name = UI::Native::AccessibleName;
    CountingFlag flag(false);
    auto* pButton = new UI::OnOffButton(&GetFrame(), nullptr, "Bypass OnOffButton", &flag);
    pButton->SetRect(0, 0, 20, 10);
    const UI::Native::AccessibleNodePtr pNode =
        HVAccessibleNode::AccessibleNodeForUIWindow(pButton, UI::Native::AccessibleParent::OfView(&GetFrame()));
    ASSERT_TRUE(pNode);
    EXPECT_STREQ(pNode->GetClassName(), "HVAccessibleOnOffButton");
    EXPECT_EQ(pNode->GetAttributeValue(Name::kRole).GetText(), String(Name::kCheckBoxRole));
    // The node reads the value on each query: the same node gives 0, then 1 after the press, then
    // 0 after SetOn(false).
    EXPECT_EQ(pNode->GetAttributeValue(Name::kValue).GetInt(), 0);
    pNode->PerformAction(Name::kPressAction);
    EXPECT_TRUE(flag.GetValue());
    EXPECT_EQ(pNode->GetAttributeValue(Name::kValue).GetInt(), 1);
    pButton->SetOn(false);
    EXPECT_EQ(pNode->GetAttributeValue(Name::kValue).GetInt(), 0) << "set by code";
    // A detached node answers with no value at all, though the button still exists.
    pNode->Detach();
    EXPECT_TRUE(pNode->GetAttributeValue(Name::kValue).IsNone());
}

TEST_F(OnOffButtonTest, ImagesFollowValueAndPressAndTheOffImageSizesTheButton)
{
    auto* pButton = new UI::OnOffButton(&GetFrame(), nullptr, "Switch", nullptr);
    pButton->m_bAutoSize = false;
    // The images go in as on, on and pressed, off, then off and pressed. The button takes their 40
    // by 20 even though m_bAutoSize is off.
    pButton->SetBitmaps(MakeBitmap(40, 20, kGreen), MakeBitmap(40, 20, kBlue), MakeBitmap(40, 20, kRed),
                        MakeBitmap(40, 20, 0xFF000080u));
    EXPECT_EQ(pButton->GetWidth(), 40);
    EXPECT_EQ(pButton->GetHeight(), 20);
    EXPECT_EQ(PixelAt(*Snapshot(*pButton), 1, 1), kRed);
    pButton->SetOn(true);
    EXPECT_EQ(PixelAt(*Snapshot(*pButton), 1, 1), kGreen);
    pButton->LeftDown(Point(1, 1), 0);
    EXPECT_EQ(PixelAt(*Snapshot(*pButton), 1, 1), kBlue);
    // x 100 lies outside the 40 wide button, so this release cancels the click and the value stays
    // on.
    pButton->LeftUp(Point(100, 1), 0);
    EXPECT_EQ(PixelAt(*Snapshot(*pButton), 1, 1), kGreen) << "released outside";
    EXPECT_TRUE(pButton->IsOn());

    // Without a caption the window's name serves as the parameter name; a caption replaces it.
    EXPECT_EQ(pButton->GetBoundParameterName(), "Switch");
    EXPECT_TRUE(pButton->SetCaption("Bypass"));
    EXPECT_EQ(pButton->GetBoundParameterName(), "Bypass");
}

// The drawing alpha of a white overlay over a cleared context is its grey.
int OverlayAlpha(const UI::DIBits& bits)
{
    return int((PixelAt(bits, 1, 1) >> 16) & 0xFF);
}

TEST_F(OnOffButtonTest, PulseOverlayKeepsAFloorOf95WithoutAPressedOverlay)
{
    auto* pTimer = new UI::PulseOverlayTimer(&GetFrame(), nullptr, "Pulse");
    Controller::BoolParamMemory flag(false);
    const UI::DIBits::Ptr pWhite = MakeBitmap(4, 4, 0xFFFFFFFFu);
    auto* pFloored = new UI::OnOffButton(&GetFrame(), nullptr, "Floored", &flag);
    pFloored->SetRect(0, 0, 8, 8);
    // This overload takes no pressed overlay, and the alpha then never drops below 95. The one
    // used for pFading takes a second overlay and lets it reach 0.
    pFloored->SetPulseOverlay(pTimer, pWhite, Point(0, 0), Point(0, 0));
    auto* pFading = new UI::OnOffButton(&GetFrame(), nullptr, "Fading", &flag);
    pFading->SetRect(0, 0, 8, 8);
    pFading->SetPulseOverlay(pTimer, pWhite, pWhite, Point(0, 0), Point(0, 0));
    EXPECT_EQ(pTimer->GetPhase(nullptr), 0) << "off: not registered";
    flag.SetValue(true);
    struct Sample {
        uint32_t uAt;
        int nFloored;
        int nFading;
    };
    // The pulse alpha at 0, 750, 1000 and 1500 ms is 255, 128, 0 and 0.
    const Sample samples[] = {{0, 255, 255}, {750, 128, 128}, {1000, 95, 0}, {1500, 95, 0}};
    uint32_t uNow = 0;
    for (const Sample& sample : samples) {
        SCOPED_TRACE(sample.uAt);
        // uAt is an absolute time, while Advance takes a step: the steps here are 0, 750, 250 and
        // 500 ms.
        Advance(sample.uAt - uNow);
        uNow = sample.uAt;
        // At 750 ms the alpha of 128 is above the floor, so both buttons agree; at 1000 ms the
        // floor lifts 0 to 95. One unit of difference is allowed for rounding in the blend.
        EXPECT_LE(std::abs(OverlayAlpha(*Snapshot(*pFloored)) - sample.nFloored), 1);
        EXPECT_LE(std::abs(OverlayAlpha(*Snapshot(*pFading)) - sample.nFading), 1);
    }

    // Switched off from elsewhere: unregistered, no overlay.
    flag.SetValue(false);
    EXPECT_EQ(pTimer->GetPhase(nullptr), 0);
    EXPECT_EQ(PixelAt(*Snapshot(*pFloored), 1, 1), 0u);
    delete pFloored;
    delete pFading;
}

} // namespace
