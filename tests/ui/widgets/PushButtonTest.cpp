/*
 * Tests push buttons and the combo buttons built on them, which step through the values of an
 * enumeration parameter. Captions and labels are set both from code and through the property
 * registry, because the two routes follow different rules. What is painted is checked by reading
 * pixels of a snapshot, at positions worked out from the button's size. The last group first runs
 * the image generator into a resource folder, so that the arrow pictures can be loaded by name.
 */
#include "ui/widgets/ComboButton.h"
#include "ui/widgets/PushButton.h"

#include "ButtonTestSupport.h"
#include "base/PropertyTypeRegistry.h"
#include "params/EnumParamMemory.h"
#include "support/ResourceOverrideFolder.h"
#include "ui/core/Canvas.h"
#include "ui/core/MultiText.h"
#include "ui/graphics/Images.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using ButtonTest::MakeBitmap;
using ButtonTest::PixelAt;
using ButtonTest::WidgetTest;
using UI::Point;

class PushButtonTest : public WidgetTest {
protected:
    void SetUp() override
    {
        // The font is installed before the tests make any button; the mask test also measures its
        // caption with m_pFont.
        InstallFont(13.0f);
        m_pParent = new UI::Window(&GetFrame(), nullptr, "Panel");
        m_pParent->SetRect(0, 0, 200, 100);
    }
    // Sets a property by name from text, as a layout file does, and returns false when the
    // property refuses it.
    bool SetFromLayout(UI::Window& window, const char* pName, const char* pText)
    {
        return m_canvas.GetPropertyTypes().SetFromString(window, pName, "String", pText);
    }
    UI::Window* m_pParent = nullptr;
};

TEST_F(PushButtonTest, LabelWindowsAreMadeOnlyForALabel)
{
    // An empty label text and an unset one are different arguments, but neither makes a label
    // window.
    auto* pEmpty = new UI::PushButton(&GetFrame(), m_pParent, "Empty PushButton", String("Reset"), String());
    EXPECT_EQ(pEmpty->GetLabel(), nullptr);
    auto* pButton = new UI::PushButton(&GetFrame(), m_pParent, "Reset PushButton", String("Reset"),
                                       checked_value<String>());
    EXPECT_EQ(pButton->GetLabel(), nullptr);
    EXPECT_TRUE(SetFromLayout(*pButton, "Label Text", ""));
    ASSERT_NE(pButton->GetLabel(), nullptr) << "made even for an empty text";
    EXPECT_EQ(pButton->GetLabel()->GetName(), "Reset PushButton Label Text");
    // The label is a sibling of the button, not its child, so it can lie outside the button's
    // rectangle.
    EXPECT_EQ(pButton->GetLabel()->GetParent(), m_pParent);
    EXPECT_EQ(pButton->GetLabel()->GetLayoutMode(), 4);
}

TEST_F(PushButtonTest, AConstructorCaptionIsKeptFromLayoutFilesButNotFromCode)
{
    auto* pButton = new UI::PushButton(&GetFrame(), m_pParent, "Load PushButton", String("Load"),
                                       checked_value<String>());
    // The constructor's caption wins over the layout text, and the refusal shows in the return
    // value. SetCaptionText is not bound by this.
    EXPECT_FALSE(SetFromLayout(*pButton, "Caption Text", "From file"));
    EXPECT_EQ(pButton->GetCaptionText(), "Load");
    pButton->SetCaptionText("Open");
    EXPECT_EQ(pButton->GetCaptionText(), "Open");

    auto* pFree = new UI::PushButton(&GetFrame(), m_pParent, "Free PushButton", checked_value<String>(),
                                     checked_value<String>());
    EXPECT_TRUE(SetFromLayout(*pFree, "Caption Text", "From file"));
    EXPECT_EQ(pFree->GetCaptionText(), "From file");
    // 100 by 20 is the size a push button has when nobody sets one; the mask test below relies on
    // it.
    EXPECT_EQ(pFree->GetWidth(), 100);
    EXPECT_EQ(pFree->GetHeight(), 20);
}

TEST_F(PushButtonTest, LabelsSitLeftOfTheButtonCentredOnIt)
{
    // An even and an odd width give the same left edge, 37. The label then ends at 47 or 48, so
    // the gap to the button at 50 is 3 or 2.
    for (int nWidth : {10, 11}) {
        SCOPED_TRACE(nWidth);
        auto* pButton = new UI::PushButton(&GetFrame(), m_pParent, "Mic PushButton", checked_value<String>(),
                                           String("Mic"));
        pButton->GetLabel()->SetRect(0, 0, nWidth, 12);
        pButton->SetRect(50, 30, 100, 20);
        EXPECT_EQ(pButton->GetLabel()->GetRect().left, 50 - 13);
        // The button's middle is 30 + 20 / 2 = 40, and half the label's 12 rows above it gives 34.
        EXPECT_EQ(pButton->GetLabel()->GetRect().top, 30 + 10 - 6);
        pButton->SetEnabled(false);
        EXPECT_EQ(pButton->GetLabel()->GetAlpha(), 150);
        EXPECT_EQ(pButton->GetOpacity(), 255) << "the button keeps its own";
        delete pButton;
    }
}

TEST_F(PushButtonTest, ImagesByStateAndTheActionOnRelease)
{
    auto* pButton = new UI::PushButton(&GetFrame(), m_pParent, "Image PushButton", checked_value<String>(),
                                       checked_value<String>());
    pButton->SetRect(0, 0, 20, 20);
    // The 4 by 4 image is centred in the 20 by 20 button: (20 - 4) / 2 = 8, so 8,8 is its first
    // pixel.
    pButton->SetImages(nullptr, MakeBitmap(4, 4, 0xFF0000FFu), Point(), Point());
    EXPECT_EQ(PixelAt(*Snapshot(*pButton), 8, 8), 0xFF0000FFu) << "only a pressed image shows in both states";
    pButton->SetImages(MakeBitmap(4, 4, 0xFFFF0000u), nullptr, Point(), Point());
    EXPECT_EQ(PixelAt(*Snapshot(*pButton), 8, 8), 0xFFFF0000u);
    pButton->LeftDown(Point(1, 1), 0);
    // The reverse does not hold: a normal image alone is not shown while the button is pressed.
    EXPECT_EQ(PixelAt(*Snapshot(*pButton), 8, 8), 0u);

    std::vector<std::string> actions;
    pButton->m_sigAction.connect([&actions](const String& action) { actions.push_back(action.CString()); });
    pButton->LeftUp(Point(100, 100), 0);
    EXPECT_TRUE(actions.empty()) << "no action name";
    pButton->m_strAction = "reset";
    pButton->LeftDown(Point(1, 1), 0);
    // The action goes out on release even when the pointer has left the button. The Enter key that
    // follows adds none, so the list keeps one entry.
    pButton->LeftUp(Point(100, 100), 0);
    pButton->KeyDown(UI::Button::kKeyEnter, 0, false);
    EXPECT_EQ(actions, (std::vector<std::string>{"reset"})) << "released outside; keys emit no action";
}

TEST_F(PushButtonTest, APreRenderedCaptionIsCoverageInTheCaptionColour)
{
    auto* pButton = new UI::PushButton(&GetFrame(), m_pParent, "Caption PushButton", String("Go"),
                                       checked_value<String>());
    // Painting alone makes no mask; the property has to be switched on first.
    Snapshot(*pButton);
    EXPECT_FALSE(pButton->m_pPreRenderedCaption);
    // The value is written straight into the property, so its change signal has to be raised by
    // hand for the button to notice.
    pButton->FindProperty(UI::PushButton::kPreRenderedCaptionProperty)->m_value = true;
    (*pButton->FindProperty(UI::PushButton::kPreRenderedCaptionProperty)->m_pSigChanged)();
    // Text drawn directly over the cleared context keeps its coverage as alpha.
    const UI::DIBits::Ptr pDirect = Snapshot(*pButton);
    ASSERT_TRUE(pButton->m_pPreRenderedCaption);
    // Holds on to the first mask, so that its coverage can be compared with the recoloured one.
    const UI::DIBits::Ptr pWhite = pButton->m_pPreRenderedCaption;
    pButton->m_clrCaption = 0xFF20C040u;
    pButton->OnPaletteChanged();
    Snapshot(*pButton);
    ASSERT_TRUE(pButton->m_pPreRenderedCaption);
    const UI::DIBits& mask = *pButton->m_pPreRenderedCaption;
    // The mask is exactly as large as the text, with no margin, which the centring below depends
    // on.
    EXPECT_EQ(mask.m_nWidth, m_pFont->GetStringWidth("Go"));
    EXPECT_EQ(mask.m_nHeight, m_pFont->GetHeight());
    EXPECT_TRUE(mask.m_bAlpha);
    // Top left corner of the caption centred in the 100 by 20 button, with halves rounded down. It
    // maps pixel x, y of the mask to x0 + x, y0 + y of the snapshot.
    const int x0 = (100 - mask.m_nWidth) / 2;
    const int y0 = (20 - mask.m_nHeight) / 2;
    int nInk = 0;
    for (int y = 0; y < mask.m_nHeight; ++y) {
        for (int x = 0; x < mask.m_nWidth; ++x) {
            const uint32_t uMask = PixelAt(mask, x, y);
            // The colour is the same in every pixel, even where nothing is covered; only alpha
            // carries the shape of the text. The colour is thus not multiplied by the alpha.
            EXPECT_EQ(uMask & 0x00FFFFFFu, 0x0020C040u);
            EXPECT_EQ(uMask >> 24, PixelAt(*pWhite, x, y) >> 24);
            // The blend may round differently from the mask, so the two coverages may be 2 apart.
            EXPECT_LE(std::abs(int(uMask >> 24) - int(PixelAt(*pDirect, x0 + x, y0 + y) >> 24)), 2) << x << "," << y;
            // Counts pixels more than half covered. Without the check after the loops, a blank
            // mask would match a blank drawing and pass.
            nInk += (uMask >> 24) > 128;
        }
    }
    EXPECT_GT(nInk, 10);
    // A new caption drops the mask at once, before the next paint, so the old text cannot be shown
    // again.
    pButton->SetCaptionText("Stop");
    EXPECT_FALSE(pButton->m_pPreRenderedCaption);
    pButton->SetCaptionText(String());
    Snapshot(*pButton);
    EXPECT_FALSE(pButton->m_pPreRenderedCaption) << "no caption, no mask";
}

class ComboButtonTest : public PushButtonTest {};

TEST_F(ComboButtonTest, StepsWrapAtBothEndsOfTheRange)
{
    struct Case {
        unsigned uMin, uMax, uStart;
        bool bForward;
        unsigned uExpected;
    };
    // Forward from 3 in 0 to 3 gives 0, and back from 2 in 2 to 5 gives 5: the wrap goes to the
    // other end of the range, not to zero. A range of one value stays where it is.
    const Case cases[] = {{0, 3, 3, true, 0}, {0, 3, 0, false, 3}, {2, 5, 2, false, 5},
                          {2, 5, 5, true, 2}, {4, 4, 4, true, 4}, {4, 4, 4, false, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.uMin << "-" << c.uMax << " from " << c.uStart << " "
                                        << (c.bForward ? "forward" : "back"));
        // Six names, because the largest value in the cases is 5.
        Controller::EnumParamMemory choice(c.uStart, value_range<unsigned int>(c.uMin, c.uMax),
                                           std::vector<String>{"A", "B", "C", "D", "E", "F"});
        choice.SetValue(c.uStart);
        auto* pButton = new UI::ComboButton(&GetFrame(), m_pParent, "Mode ComboButton", &choice);
        pButton->m_strAction = "changed";
        int nActions = 0;
        pButton->m_sigAction.connect([&nActions](const String&) { ++nActions; });
        pButton->Step(c.bForward);
        EXPECT_EQ(choice.GetValue(), c.uExpected);
        // In the range of one value the step changes nothing, and then no action is emitted
        // either.
        EXPECT_EQ(nActions, c.uExpected != c.uStart ? 1 : 0);
        EXPECT_EQ(pButton->GetCaptionText(), choice.GetValueName(c.uExpected));
        // Deleted while choice, a local of this pass, still exists.
        delete pButton;
    }
}

TEST_F(ComboButtonTest, ClicksKeysAndOptionClick)
{
    // The first argument is the default as well as the starting value; the click with Alt held
    // returns to it.
    Controller::EnumParamMemory choice(1, value_range<unsigned int>(0, 3), std::vector<String>{"A", "B", "C", "D"});
    auto* pButton = new UI::ComboButton(&GetFrame(), m_pParent, "Mode ComboButton", &choice);
    EXPECT_EQ(pButton->GetWindowType(), "PushButton");
    EXPECT_EQ(pButton->GetWidth(), 62);
    EXPECT_EQ(pButton->GetHeight(), 16);
    EXPECT_EQ(pButton->GetCaptionText(), "B");
    pButton->PerformClick();
    EXPECT_EQ(choice.GetValue(), 2u);
    EXPECT_EQ(pButton->GetValueText(), "C");
    // A right click steps back, here from 2 to 1.
    pButton->RightDown(Point(1, 1), 0);
    pButton->RightUp(Point(1, 1), 0);
    EXPECT_EQ(choice.GetValue(), 1u);
    // Shift turns the key's step around as well: 1 to 0, then plain Enter goes back to 1.
    pButton->KeyDown(UI::Button::kKeyEnter, UI::Button::kShiftFlag, false);
    EXPECT_EQ(choice.GetValue(), 0u);
    pButton->KeyDown(UI::Button::kKeyEnter, 0, false);
    EXPECT_EQ(choice.GetValue(), 1u);
    // A double click steps twice: its first click and its own press.
    pButton->LeftDown(Point(1, 1), 0);
    pButton->LeftUp(Point(1, 1), 0);
    pButton->LeftDblClk(Point(1, 1), 0);
    pButton->LeftUp(Point(1, 1), 0);
    EXPECT_EQ(choice.GetValue(), 3u);

    pButton->m_strAction = "changed";
    int nActions = 0;
    pButton->m_sigAction.connect([&nActions](const String&) { ++nActions; });
    m_altPlatform.m_bAlt = true;
    // With Alt held the press itself sets the default, 3 to 1, without waiting for a release. The
    // second press finds 1 already there and emits nothing.
    pButton->LeftDown(Point(1, 1), 0);
    EXPECT_EQ(choice.GetValue(), 1u) << "the default";
    pButton->LeftDown(Point(1, 1), 0);
    m_altPlatform.m_bAlt = false;
    EXPECT_EQ(nActions, 1) << "already at the default";
}

TEST_F(ComboButtonTest, WithoutAParameterNothingCycles)
{
    auto* pButton = new UI::ComboButton(&GetFrame(), m_pParent, "Empty ComboButton", nullptr);
    // Without a parameter the right press is reported as not handled.
    EXPECT_FALSE(pButton->RightDown(Point(1, 1), 0));
    pButton->PerformClick();
    EXPECT_EQ(pButton->GetCaptionText(), "");
    EXPECT_EQ(pButton->GetValueText(), "");
}

// The pictures the build's image generator draws, as the resource archive.
class CycleOverlaysTest : public PushButtonTest {
protected:
    void SetUp() override
    {
        PushButtonTest::SetUp();
        // An optional, so that the folder can be made after the base setup and removed in
        // TearDown.
        m_resources.emplace("scrall-overlays");
        ASSERT_TRUE(m_resources->RunImageGenerator(SCRALL_IMAGEGEN));
    }
    void TearDown() override { m_resources.reset(); }

    std::optional<ResourceOverrideFolder> m_resources;
};

TEST_F(CycleOverlaysTest, ArrowsAreWhiteTrianglesWithTheirTipAtTheOuterEdge)
{
    const UI::DIBits::Ptr pLeft = UI::GetImageFromResource(UI::ComboButton::kCycleLeftImage, 0.0f);
    const UI::DIBits::Ptr pRight = UI::GetImageFromResource(UI::ComboButton::kCycleRightImage, 0.0f);
    ASSERT_TRUE(pLeft);
    ASSERT_TRUE(pRight);
    for (const UI::DIBits* pBits : {pLeft.get(), pRight.get()}) {
        EXPECT_EQ(pBits->m_nWidth, 6);
        EXPECT_EQ(pBits->m_nHeight, 8);
        // White wherever it covers anything.
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 6; ++x) {
                // Pixels with zero alpha are skipped, since their colour is never seen.
                if (PixelAt(*pBits, x, y) >> 24) {
                    EXPECT_EQ(PixelAt(*pBits, x, y) & 0xFFFFFFu, 0xFFFFFFu) << x << "," << y;
                }
            }
        }
    }
    // Left: the base on the right, the tip at x 0; the right arrow mirrors it.
    EXPECT_EQ(PixelAt(*pLeft, 5, 0) >> 24, PixelAt(*pRight, 0, 0) >> 24);
    // Row 4 lies at the middle of the 8 rows, where the base is fully covered. The tip needs only
    // some coverage, and the corners beside it have none.
    EXPECT_EQ(PixelAt(*pLeft, 5, 4) >> 24, 0xFFu);
    EXPECT_EQ(PixelAt(*pRight, 0, 4) >> 24, 0xFFu);
    EXPECT_GT(PixelAt(*pLeft, 0, 4) >> 24, 0u);
    EXPECT_EQ(PixelAt(*pLeft, 0, 0) >> 24, 0u);
    EXPECT_EQ(PixelAt(*pRight, 5, 7) >> 24, 0u);
}

TEST_F(CycleOverlaysTest, OverlaysTakeTheCaptionColourAndDimTo68WhenDisabled)
{
    // Blank value names keep caption text away from the pixels being read.
    Controller::EnumParamMemory choice(0, value_range<unsigned int>(0, 1), std::vector<String>{"", ""});
    auto* pButton = new UI::ComboButton(&GetFrame(), m_pParent, "Cycle ComboButton", &choice);
    pButton->m_clrCaption = 0xFFFF0000u;
    pButton->ShowCycleOverlays(true);
    const UI::DIBits::Ptr pEnabled = Snapshot(*pButton);
    pButton->SetEnabled(false);
    const UI::DIBits::Ptr pDisabled = Snapshot(*pButton);
    // 6 x 8 at x 2 and 62 - 6 - 2, rows 4 to 11; covered at the base's middle.
    EXPECT_EQ(PixelAt(*pEnabled, 2 + 5, 4 + 4), 0xFFFF0000u);
    // 54 is the first column of the right arrow, its base, while 2 + 5 = 7 is the last column of
    // the left one. Column 30 lies between them and stays empty.
    EXPECT_EQ(PixelAt(*pEnabled, 54, 4 + 4), 0xFFFF0000u);
    EXPECT_EQ(PixelAt(*pEnabled, 30, 8), 0u);
    // Over a cleared context the red byte equals the drawing alpha, so 68 is the dimmed opacity,
    // give or take one for rounding.
    EXPECT_LE(std::abs(int((PixelAt(*pDisabled, 2 + 5, 8) >> 16) & 0xFF) - 68), 1);
    EXPECT_LE(std::abs(int((PixelAt(*pDisabled, 54, 8) >> 16) & 0xFF) - 68), 1);
    // Green and blue stay at 0: dimming lowers the strength and leaves the hue alone.
    EXPECT_EQ(PixelAt(*pDisabled, 2 + 5, 8) & 0xFFFF, 0u);
    // The copies were tinted; the pictures cached by name stay white.
    const UI::DIBits::Ptr pLeft = UI::GetImageFromResource(UI::ComboButton::kCycleLeftImage, 0.0f);
    ASSERT_TRUE(pLeft);
    EXPECT_EQ(PixelAt(*pLeft, 5, 4), 0xFFFFFFFFu);

    pButton->ShowCycleOverlays(false);
    EXPECT_EQ(PixelAt(*Snapshot(*pButton), 2 + 5, 8), 0u);
}

TEST_F(CycleOverlaysTest, AMissingArrowLeavesItsSideEmpty)
{
    // Deleted before ShowCycleOverlays asks for the pictures, so that the right arrow cannot be
    // loaded.
    std::filesystem::remove(m_resources->GetPath() / "UI/png/OrvaneButtonOverlay_CycleRight.png");
    Controller::EnumParamMemory choice(0, value_range<unsigned int>(0, 1), std::vector<String>{"", ""});
    auto* pButton = new UI::ComboButton(&GetFrame(), m_pParent, "Cycle ComboButton", &choice);
    pButton->ShowCycleOverlays(true);
    // The colour changes after the arrows were made, so OnPaletteChanged has to tint them again
    // for the left one to turn green.
    pButton->m_clrCaption = 0xFF00FF00u;
    pButton->OnPaletteChanged();
    const UI::DIBits::Ptr pBits = Snapshot(*pButton);
    EXPECT_EQ(PixelAt(*pBits, 2 + 5, 8), 0xFF00FF00u);
    EXPECT_EQ(PixelAt(*pBits, 54, 8), 0u);
}

} // namespace
