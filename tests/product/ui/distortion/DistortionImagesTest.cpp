#include "ui/designkit/DesignKitTestSupport.h"
#include "ui/graphics/Images.h"

namespace {

class DistortionImagesTest : public DesignKitTest::DesignKitFixture {};

TEST_F(DistortionImagesTest, EveryPanelImageHasItsSize)
{
    UseGeneratedImages();
    const struct {
        const char* pName;
        int nWidth;
        int nHeight;
    } images[] = {
        {"menu bar frame", 726, 32},
        {"2 button minispectrum frame", 726, 144},
        {"scrall with waveshaper frame", 726, 267},
        {"scrall with filter frame", 726, 267},
        {"scrall with waveshaper fill", 548, 257},
        {"scrall with filter fill", 548, 257},
        {"Scrall_List_Fill", 163, 223},
        {"scrall slot overlay 2", 726, 267},
        {"ScrallProperTab frame active", 87, 18},
        {"ScrallProperTab frame inactive", 87, 18},
        {"ScrallProperTab fill active", 72, 18},
        {"ScrallProperTab fill inactive", 72, 18},
        {"ScrallProperTab filter active", 113, 30},
        {"ScrallProperTab filter inactive", 113, 30},
        {"crossover view icon selected", 24, 18},
        {"crossover view icon unselected", 24, 18},
        {"waveform-view-icon-selected", 24, 18},
        {"waveform-view-icon-unselected", 24, 18},
        {"tab power button active", 14, 14},
        {"tab power button inactive", 14, 14},
        {"ControlCurve_All_Selected_Border", 13, 13},
        {"ControlCurve_All_Selected_Fill", 13, 13},
        {"ControlCurve_Point_Selected_Underlay", 25, 25},
        {"ControlCurve_Point_Unselected_Underlay", 25, 25},
        {"ControlCurve_Target_Selected_Underlay", 25, 25},
        {"ControlCurve_Target_Unselected_Underlay", 25, 25},
        {"ControlCurve_FracDot", 7, 7},
    };
    for (const auto& image : images) {
        SCOPED_TRACE(image.pName);
        const UI::DIBits::Ptr pBits = UI::GetImageFromResource(String("UI/png/%1.png").Arg(image.pName), 0.0f);
        ASSERT_TRUE(pBits && !pBits->IsEmpty());
        EXPECT_EQ(pBits->m_nWidth, image.nWidth);
        EXPECT_EQ(pBits->m_nHeight, image.nHeight);
    }
}

} // namespace
