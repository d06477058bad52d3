// The pictures the image generator draws for the design kit: their sizes,
// and their kind: white masks that the widgets tint, or opaque art drawn as
// it is.

#include "DesignKitTestSupport.h"
#include "ui/graphics/Images.h"

#include <string>

namespace {

using DesignKitTest::PixelAt;

// Adds nothing to the shared fixture and only gives these tests a suite name of their own.
class DesignKitImagesTest : public DesignKitTest::DesignKitFixture {};

TEST_F(DesignKitImagesTest, SizesAndKinds)
{
    // Has to run before the first lookup, because it draws the pictures into a temporary resource
    // folder. A fatal check inside the helper ends only the helper, so after a failed generator
    // run the loop below still starts and stops at its own check.
    UseGeneratedImages();
    const struct {
        const char* pName;
        int nWidth, nHeight;
        // Chooses which pair of pixel rules the picture has to meet at the end of the loop.
        bool bMask;
    } images[] = {
        {"OrvaneProperComboBox_MiniButton_UpArrow", 12, 7, true},
        {"OrvaneProperComboBox_MiniButton_DownArrow", 12, 7, true},
        {"OrvaneProperComboBox_Button_Arrow", 7, 4, true},
        {"OrvaneProperMenu_RightArrowSelected", 4, 7, true},
        {"OrvaneProperMenu_RightArrowUnselected", 4, 7, true},
        {"ButtonTabCollapse", 16, 16, true},
        {"ButtonTabExpand", 16, 16, true},
        {"ButtonDropdown", 12, 16, true},
        {"ButtonDropdownUp", 12, 16, true},
        {"ButtonClose", 12, 12, true},
        {"OrvaneProperRadioButton_Off", 11, 11, true},
        {"OrvaneProperRadioButton_On", 11, 11, true},
        {"CheckboxLinkOverlay", 12, 12, true},
        {"CheckBox_Fill", 12, 12, true},
        {"OrvaneProperScrollBar_Arrow_Up", 12, 16, true},
        {"OrvaneProperScrollBar_Arrow_Down", 12, 16, true},
        {"OrvaneProperScrollBar_Arrow_Left", 16, 12, true},
        {"OrvaneProperScrollBar_Arrow_Right", 16, 12, true},
        {"OrvaneProperTab_Left_Edge_Active", 8, 17, true},
        {"OrvaneProperTab_Left_Edge_Inactive", 8, 17, true},
        {"OrvaneProperTab_Left_Fill_Active", 8, 17, true},
        {"OrvaneProperTab_Left_Fill_Inactive", 8, 17, true},
        {"OrvaneProperTab_Large_Left_Active", 12, 24, true},
        {"OrvaneProperTab_Large_Left_Inactive", 12, 24, true},
        {"OrvaneProperTab_Large_Right_Active", 12, 24, true},
        {"OrvaneProperTab_Large_Right_Inactive", 12, 24, true},
        {"OrvaneDialogFrame_Top_Left", 13, 13, false},
        {"OrvaneDialogFrame_Top_Right", 13, 13, false},
        {"OrvaneDialogFrame_Bottom_Left", 13, 13, false},
        {"OrvaneDialogFrame_Bottom_Right", 13, 13, false},
        {"OrvaneDialogFrame_Top_Fill", 1, 13, false},
        {"OrvaneDialogFrame_Bottom_Fill", 1, 13, false},
        {"OrvaneDialogFrame_Left_Fill", 13, 1, false},
        {"OrvaneDialogFrame_Right_Fill", 13, 1, false},
        {"OrvaneDialogFrame_Background", 1, 1, false},
        {"OrvaneRipple_Tile", 16, 16, false},
    };
    for (const auto& image : images) {
        SCOPED_TRACE(image.pName);
        // The table holds bare names, so "ButtonClose" is looked up as "UI/png/ButtonClose.png".
        const UI::DIBits::Ptr pBits = UI::GetImageFromResource(String("UI/png/%1.png").Arg(image.pName), 0.0f);
        // Fatal, because the lines below dereference the bitmap. It ends the whole test, so the
        // pictures after a missing one go unchecked.
        ASSERT_TRUE(pBits && !pBits->IsEmpty());
        EXPECT_EQ(pBits->m_nWidth, image.nWidth);
        EXPECT_EQ(pBits->m_nHeight, image.nHeight);
        // The flag that looks for one matching pixel starts false, and the flags that need the
        // whole picture to match start true, so a single pixel can settle each of them.
        bool bShape = false, bAllOpaque = true, bAllWhiteOrClear = true, bGrey = true;
        for (int y = 0; y < pBits->m_nHeight; ++y)
            for (int x = 0; x < pBits->m_nWidth; ++x) {
                const uint32_t u = PixelAt(*pBits, x, y);
                bShape = bShape || (u >> 24) == 0xFF;
                bAllOpaque = bAllOpaque && (u >> 24) == 0xFF;
                // A pixel with alpha 0 passes whatever its colour bytes are, while a partly
                // transparent one must still be pure white: 0x80FFFFFF passes and 0x80FEFFFF does
                // not.
                bAllWhiteOrClear = bAllWhiteOrClear && ((u >> 24) == 0 || (u & 0xFFFFFFu) == 0xFFFFFFu);
                bGrey = bGrey && DesignKitTest::Red(u) == DesignKitTest::Green(u) &&
                        DesignKitTest::Green(u) == DesignKitTest::Blue(u);
            }
        // Without this an entirely clear picture would pass as a mask, since clear pixels meet
        // both mask rules.
        EXPECT_TRUE(bShape) << "some pixel fully shows";
        if (image.bMask) {
            EXPECT_TRUE(bAllWhiteOrClear);
            // A solid white rectangle would pass the colour rule alone, so at least one pixel must
            // have less than full alpha.
            EXPECT_FALSE(bAllOpaque) << "the shape is in the alpha";
        } else {
            EXPECT_TRUE(bAllOpaque);
            EXPECT_TRUE(bGrey);
        }
    }
}

} // namespace
