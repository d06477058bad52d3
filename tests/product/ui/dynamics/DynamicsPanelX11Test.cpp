// The dynamics panel in an editor window embedded in a wrapper's X11 window
// under a virtual X server, used through XTest as a user would: a threshold
// value's drag and Shift-click, a band button's right click, and a band
// pasted from another program's clipboard.

#include "../editor/ProductX11Test.h"

#include "base/ByteStream.h"
#include "params/BoolParamMemory.h"
#include "params/EnumParamMemory.h"
#include "params/FloatParam.h"
#include "product/dsp/DSPSet.h"
#include "product/dsp/ScrallDynamics.h"
#include "product/ui/analyser/MiniAnalyserBandRecords.h"
#include "product/ui/dynamics/DynamicsPanel.h"
#include "product/ui/dynamics/DynamicsThresholdGroup.h"
#include "product/ui/dynamics/ThresholdSliderGroup.h"
#include "ui/core/LayoutFile.h"
#include "ui/designkit/OrvaneProperPushButton.h"
#include "ui/designkit/OrvaneThumbScrubText.h"
#include "ui/widgets/Slider.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using UI::Panel::Dynamics;
using UI::Point;

constexpr int kWidth = 726;
constexpr int kHeight = 453;

class DynamicsPanelX11Test : public ProductX11Test {
protected:
    DynamicsPanelX11Test()
        : ProductX11Test("product-ui-dynamics-panel-x11", kWidth, kHeight), m_waveform(false),
          m_mainEnum(0u, {"1", "2", "3", "4"})
    {
        m_pSet = dynamic_cast<DSP::DSPSet*>(&m_pPlugin->GetDSPSet());
    }
    // The window goes before what its panel uses.
    ~DynamicsPanelX11Test() override { m_pHost.reset(); }

    // The panel as the main window makes it, in a window of its own.
    void OpenPanel()
    {
        UI::DSPFrame* pFrame = OpenFrame("Dynamics Window");
        m_pPanel = new Dynamics(pFrame, nullptr, nullptr, m_pHistory, nullptr, &m_waveform, &m_mainEnum);
        m_pPanel->SetRect(0, 0, kWidth, kHeight);
        std::ifstream file(SCRALL_RESOURCES_DIR "/UI/Layout/Layout_DynamicsPanel.layout");
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        ASSERT_TRUE(UI::LayoutFile::ReadFromText(text.data(), text.size(), pFrame, m_pPanel));
        m_pPanel->RunDeferredSetup();
        ShowFrame("Dynamics");
    }

    DSP::ScrallDynamics::ScrallDynamics& Dyn() { return *m_pSet->GetDynamics(); }
    // Band 1 to 4's compressor ratio.
    Controller::FloatParam& Ratio(unsigned uBand)
    {
        return *Dyn().GetFloatController(String("Band %1 Comp Ratio").Arg(uBand));
    }
    void SetMultiband(unsigned uBands)
    {
        Controller::SetInEditBracket<bool>(*Dyn().GetBoolController(String("Enable Multiband")), true);
        Controller::SetInEditBracket<unsigned>(
            *m_pSet->GetDynamicsCrossover()->GetEnumController(String("Number of Bands")), uBands);
        Settle();
    }
    static Point Middle(const UI::Rect& r) { return Point((r.left + r.right) / 2, (r.top + r.bottom) / 2); }

    // Button 1 pressed at the point, moved down by nDown in two steps and
    // released; Shift held throughout when asked. Apart from the last click
    // by more than a double click's interval.
    void Press(const Point& at, int nDown, bool bShift)
    {
        const auto start = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(500))
            Platform::RunLoop::Main().Pump(5);
        if (bShift)
            m_user.HoldKey("Shift_L", true);
        MoveTo(at);
        Settle();
        m_user.Button(1, true);
        Settle();
        for (int nStep = 1; nDown != 0 && nStep <= 2; ++nStep) {
            MoveTo(Point(at.x, at.y + nDown * nStep / 2));
            Settle();
        }
        m_user.Button(1, false);
        if (bShift)
            m_user.HoldKey("Shift_L", false);
        Settle();
    }
    Point OnBandButton(unsigned uBand) const
    {
        const UI::Rect r = m_pPanel->GetBandButton(uBand)->GetFrameRect();
        return Point(r.left + 3, r.top + 4);
    }

    DSP::DSPSet* m_pSet = nullptr;
    Controller::BoolParamMemory m_waveform;
    Controller::EnumParamMemory m_mainEnum;
    Dynamics* m_pPanel = nullptr;
};

// Two drags from the compressor threshold's value, then Shift-clicks on it:
// the first gives the value at the second press, the next the dragged value
// again; after a still click a Shift-click changes nothing.
TEST_F(DynamicsPanelX11Test, AShiftClickOnAThresholdsValueSwapsWithItsValueAtTheLastPress)
{
    ASSERT_NO_FATAL_FAILURE(InstallX11());
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    UI::ThresholdSliderGroup* pSlider = m_pPanel->GetThresholdGroup()->GetCompGroup();
    Controller::FloatParam& threshold = *pSlider->GetParam();
    // The value rides on the thumb.
    const auto value = [&] { return Middle(pSlider->GetSlider()->GetReadout()->GetFrameRect()); };
    const float fStart = threshold.GetValue();
    Press(value(), 12, false);
    const float fFirst = threshold.GetValue();
    ASSERT_LT(fFirst, fStart);
    Press(value(), 12, false);
    const float fSecond = threshold.GetValue();
    ASSERT_LT(fSecond, fFirst);
    Press(value(), 0, true);
    EXPECT_EQ(threshold.GetValue(), fFirst);
    Press(value(), 0, true);
    EXPECT_EQ(threshold.GetValue(), fSecond);
    Press(value(), 0, false);
    Press(value(), 0, true);
    EXPECT_EQ(threshold.GetValue(), fSecond);
    m_pHost.reset();
}

// A right click on a band button opens that band's menu at the pointer; one
// beside the buttons the panel's own.
TEST_F(DynamicsPanelX11Test, ARightClickOnABandButtonOpensItsBandMenuAtThePointer)
{
    ASSERT_NO_FATAL_FAILURE(InstallX11());
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    SetMultiband(3);
    const Point at = OnBandButton(1);
    ASSERT_TRUE(RightClick(at));
    EXPECT_EQ(MenuTexts().at(0), "Copy");
    EXPECT_EQ(m_pMenu->GetFrameRect().left, at.x);
    EXPECT_EQ(m_pMenu->GetFrameRect().top, at.y);
    m_pMenu->Close();
    Settle();
    const UI::Rect button = m_pPanel->GetBandButton(1)->GetFrameRect();
    ASSERT_TRUE(RightClick(Point(button.left + 3, button.bottom + 30)));
    EXPECT_EQ(MenuTexts(), std::vector<std::string>({"Dynamics Options"}));
    m_pMenu->Close();
    m_pHost.reset();
}

// Another program holds a band record: one of infinities, or of NaNs, is
// refused by both pastes; a finite one is taken.
TEST_F(DynamicsPanelX11Test, ABandRecordFromAnotherProgramIsPastedOnlyWhenItsValuesAreFinite)
{
    ASSERT_NO_FATAL_FAILURE(InstallX11());
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    SetMultiband(3);
    const std::string sFormat = std::to_string(m_pPanel->GetBandDataFormat());
    const auto filled = [](float f) {
        std::string s(40, '\0');
        for (size_t i = 0; i < 10; ++i)
            std::memcpy(&s[i * sizeof(float)], &f, sizeof(float));
        return s;
    };
    const auto bandRatios = [this] {
        std::vector<float> v;
        for (unsigned u = 1; u <= 3; ++u)
            v.push_back(Ratio(u).GetValue());
        return v;
    };
    const auto pasteOnBand3 = [this](const char* pItem) {
        ASSERT_TRUE(RightClick(OnBandButton(2)));
        ASSERT_EQ(MenuTexts(), std::vector<std::string>({"Copy", "Paste", "Paste to All Bands"}));
        Choose(pItem);
    };
    struct Case {
        const char* pName;
        std::string sRecord;
    };
    const std::vector<Case> vRefused = {
        {"infinities", filled(std::numeric_limits<float>::infinity())},
        {"NaNs", filled(std::numeric_limits<float>::quiet_NaN())},
    };
    for (const Case& c : vRefused) {
        SCOPED_TRACE(c.pName);
        PeerProcess owner;
        ASSERT_EQ(Peer(owner, {"editor-own", sFormat, HexOf(c.sRecord)}), "ready");
        Settle();
        const std::vector<float> before = bandRatios();
        for (const char* pItem : {"Paste", "Paste to All Bands"}) {
            SCOPED_TRACE(pItem);
            pasteOnBand3(pItem);
            EXPECT_EQ(bandRatios(), before);
        }
    }
    // Band 1's record with its ratio at 6, from the other program.
    Controller::SetInEditBracket<float>(Ratio(1), 6.0f);
    Util::ByteStream stream(40u);
    UI::BandRecords::SaveDynamics(Dyn(), UI::BandRecords::DynamicsPrefix(false, 0), stream);
    Controller::SetInEditBracket<float>(Ratio(1), 2.0f);
    const std::vector<unsigned char>& vBytes = stream.GetData();
    PeerProcess owner;
    ASSERT_EQ(Peer(owner, {"editor-own", sFormat, HexOf(std::string(vBytes.begin(), vBytes.end()))}), "ready");
    Settle();
    pasteOnBand3("Paste");
    EXPECT_EQ(Ratio(3).GetValue(), 6.0f);
    EXPECT_EQ(Ratio(1).GetValue(), 2.0f);
    m_pHost.reset();
}

} // namespace
