// The distortion panel's layouts against the built panel: every entry finds
// its window, and every child the panel, its base, the waveshaper page and
// the legend name sits inside its parent.
#include "DistortionTestSupport.h"

#include "product/ui/distortion/WaveshaperPanel.h"
#include "ui/lists/CategoriesListBox.h"
#include <tinyxml.h>

#include <functional>
#include <vector>

namespace {

using DistortionTest::PanelFixture;

class DistortionLayoutTest : public PanelFixture {};

// Each entry's name among the direct children of the window its entry sits in.
void CheckEntries(const TiXmlElement* pElement, UI::Window* pWindow, const std::string& path)
{
    for (const TiXmlElement* pChild = pElement->FirstChildElement("Child"); pChild;
         pChild = pChild->NextSiblingElement("Child")) {
        const char* pName = pChild->Attribute("Name");
        ASSERT_NE(pName, nullptr);
        UI::Window* pFound = pWindow->FindChild(String(pName));
        EXPECT_NE(pFound, nullptr) << path << " / " << pName;
        if (pFound)
            CheckEntries(pChild, pFound, path + " / " + pName);
    }
}

bool Inside(UI::Window* pWindow)
{
    UI::Window* pParent = pWindow->GetParent();
    const UI::Rect r = pWindow->GetRect();
    return pParent && r.left >= 0 && r.top >= 0 && r.right < pParent->GetWidth() && r.bottom < pParent->GetHeight() &&
           r.GetWidth() > 0 && r.GetHeight() > 0;
}

TEST_F(DistortionLayoutTest, EveryEntryFindsItsWindowAndEveryNamedChildSitsInsideItsParent)
{
    UI::Panel::Distortion& panel = MakePanel();
    for (const char* pFile : {"Layout_DistortionPanel", "Layout_WaveshaperLegend"}) {
        SCOPED_TRACE(pFile);
        TiXmlDocument document;
        ASSERT_TRUE(document.LoadFile(
            (std::string(SCRALL_RESOURCES_DIR) + "/UI/Layout/" + pFile + ".layout").c_str()));
        UI::Window* pRoot = std::string(pFile) == "Layout_DistortionPanel"
                                ? static_cast<UI::Window*>(&panel)
                                : panel.GetWaveshaperPanel()->GetLegend();
        CheckEntries(document.RootElement(), pRoot, pFile);
    }
    EXPECT_EQ(panel.GetRect(), UI::Rect(0, 725, 0, 452));

    const std::vector<const char*> vPanelChildren = {
        "Distortion Mini-Spectrum", "Distortion Scrolling Waveform", "Mini-Spectrum Meter Button",
        "Scrolling Waveform Meter Button", "Distortion First Tab", "Distortion Second Tab", "Waveshaper Tab",
        "PostFilter Tab", "Waveshaper WindowStack", "Input Gain Slider", "Overdrive Slider", "Mix Slider",
        "Output Gain Slider", "Scrall Slider", "Bypass OnOffButton", "CheckBox Solo", "Filter DC Offset OnOffButton",
        "Multi-Band OnOffButton", "First Slot OnOffButton", "Second Slot OnOffButton", "Waveshaper OnOffButton",
        "PostFilter OnOffButton", "First Slot Bypass Overlay", "Second Slot Bypass Overlay",
        "Waveshaper Bypass Overlay", "Postfilter Bypass Overlay", "Band 1 Button", "Band 2 Button", "Band 3 Button",
        "Band 4 Button", "ListBox Label", "Distortion Algorithm ListBox", "Description Label", "Description Text"};
    for (const char* pName : vPanelChildren) {
        UI::Window* pWindow = panel.FindChild(String(pName));
        ASSERT_NE(pWindow, nullptr) << pName;
        EXPECT_TRUE(Inside(pWindow)) << pName;
    }
    UI::Window* pStack = panel.FindChild(String("Waveshaper WindowStack"));
    for (const char* pName : {"Waveshaper Panel", "Distortion FilterCurve"}) {
        UI::Window* pWindow = pStack->FindChild(String(pName));
        ASSERT_NE(pWindow, nullptr) << pName;
        EXPECT_TRUE(Inside(pWindow)) << pName;
    }
    UI::Window* pPage = panel.GetWaveshaperPanel();
    for (const char* pName : {"Remove Curve PushButton", "Clear PushButton", "Bipolar OnOffButton",
                              "Log Scale OnOffButton", "Curve Shape ComboBox", "Tension Scale Slider",
                              "Smoothing Slider", "Waveshaper Display", "Waveshaper Legend",
                              "Waveshaper Zoom Control", "Zoom Label"}) {
        UI::Window* pWindow = pPage->FindChild(String(pName));
        ASSERT_NE(pWindow, nullptr) << pName;
        EXPECT_TRUE(Inside(pWindow)) << pName << " " << pWindow->GetRect().left << "," << pWindow->GetRect().top << " "
                                     << pWindow->GetWidth() << "x" << pWindow->GetHeight();
    }
    EXPECT_EQ(pPage->FindChild(String("Waveshaper Display"))->GetWidth(), 190);
    EXPECT_EQ(pPage->FindChild(String("Waveshaper Display"))->GetHeight(), 190);
    EXPECT_EQ(pPage->FindChild(String("Waveshaper Zoom Control"))->GetWidth(), 50);
    UI::Window* pLegend = panel.GetWaveshaperPanel()->GetLegend();
    for (const char* pName :
         {"Scrall Label", "Curve Label", "Combined Label", "Scrall Box", "Curve Box", "Combined Box"}) {
        UI::Window* pWindow = pLegend->FindChild(String(pName));
        ASSERT_NE(pWindow, nullptr) << pName;
        EXPECT_TRUE(Inside(pWindow)) << pName;
    }
    EXPECT_EQ(panel.GetAlgorithmList()->GetRect(), UI::Rect(7, 165, 190, 407));
    EXPECT_EQ(panel.GetAlgorithmList()->GetCategoryList()->GetWidth(), 159);
    // Views and covers take the layout's sizes.
    EXPECT_EQ(panel.FindChild(String("Distortion Scrolling Waveform"))->GetRect(),
              panel.FindChild(String("Distortion Mini-Spectrum"))->GetRect());
    EXPECT_EQ(panel.FindChild(String("First Slot Bypass Overlay"))->GetRect(), UI::Rect(0, 725, 149, 415));
    // The base's own two, which the main window's layout places.
    EXPECT_NE(panel.FindChild(String("Reset PushButton")), nullptr);
    EXPECT_NE(panel.FindChild(String("Bypass Overlay")), nullptr);
}

} // namespace
