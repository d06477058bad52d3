// The distortion panel's mini spectrum in multiband, in an editor window
// embedded in a wrapper's X11 window under a virtual X server: a band record
// pasted from another program's clipboard through the band menu.
#include "../analyser/DistortionRecordSupport.h"
#include "../editor/ProductX11Test.h"

#include "params/BoolParam.h"
#include "params/CheckedUintParamMemory.h"
#include "params/EnumParam.h"
#include "params/FloatParam.h"
#include "product/dsp/DSPSet.h"
#include "product/dsp/DistortionCanopy.h"
#include "product/ui/analyser/MiniAnalyserBandRecords.h"
#include "product/ui/analyser/MultibandMiniAnalysers.h"
#include "product/ui/distortion/DistortionPanel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int kWidth = 726;
constexpr int kHeight = 453;

class DistortionBandPasteX11Test : public ProductX11Test {
protected:
    DistortionBandPasteX11Test() : ProductX11Test("product-ui-distortion-band-paste-x11", kWidth, kHeight)
    {
        m_pSet = dynamic_cast<DSP::DSPSet*>(&m_pPlugin->GetDSPSet());
    }

    // The panel in multiband with three bands, shown.
    void OpenPanel()
    {
        UI::DSPFrame* pFrame = OpenFrame("Distortion Window");
        m_pPanel = new UI::Panel::Distortion(pFrame, nullptr, nullptr, m_pHistory, nullptr);
        m_pPanel->SetRect(0, 0, kWidth, kHeight);
        Controller::SetInEditBracket<bool>(*Canopy().GetBoolController(String("Enable Multiband")), true);
        Controller::SetInEditBracket<unsigned>(
            *m_pSet->GetDistortionCrossover()->GetEnumController(String("Number of Bands")), 3u);
        ShowFrame("Distortion");
    }

    DSP::DistortionCanopy::DistortionCanopy& Canopy() { return *m_pSet->GetDistortion(); }
    // Stage 1 of band 1 to 4.
    Controller::FloatParam& Overdrive(unsigned uBand)
    {
        return *Canopy().GetFloatController(String("Multiband Band %1 Overdrive 1").Arg(uBand));
    }
    std::vector<unsigned char> Record(unsigned uBand)
    {
        Util::ByteStream stream(256);
        UI::BandRecords::SaveDistortion(Canopy(), true, uBand - 1, 0, stream);
        return stream.GetData();
    }
    // The band menu of band 2, opened by a right click on the spectrum 10
    // pixels left of cutoff 2, and its item.
    void ChooseOnBand2(const char* pItem)
    {
        UI::DistortionMiniSpectrum* pSpectrum = m_pPanel->GetMiniSpectrum();
        const UI::Rect frame = pSpectrum->GetFrameRect();
        ASSERT_TRUE(RightClick(UI::Point(frame.left + pSpectrum->GetHandleCentre(1) - 10, frame.top + 50)));
        ASSERT_EQ(m_pPanel->GetBandParam()->GetValue(), checked_value<unsigned>(1u));
        Choose(pItem);
    }

    DSP::DSPSet* m_pSet = nullptr;
    UI::Panel::Distortion* m_pPanel = nullptr;
};

// Another program holds a real band copy (band 1's, its drive at 7) whose
// curve runs far outside the box: neither paste takes any of it, though its
// output would reach +600 dBFS. The same copy with its curve inside the box
// is pasted with the curve.
TEST_F(DistortionBandPasteX11Test, ABandRecordFromAnotherProgramIsPastedOnlyWhenItsCurveIsInsideTheBox)
{
    ASSERT_NO_FATAL_FAILURE(InstallX11());
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    const std::string sFormat = std::to_string(m_pPanel->GetMiniSpectrum()->GetBandDataFormat());
    Controller::SetInEditBracket<float>(Overdrive(1), 7.0f);
    const std::vector<unsigned char> copy = Record(1);
    Controller::SetInEditBracket<float>(Overdrive(1), 2.0f);
    const auto own = [&](const std::vector<unsigned char>& vRecord, PeerProcess& owner) {
        ASSERT_EQ(Peer(owner, {"editor-own", sFormat, HexOf(std::string(vRecord.begin(), vRecord.end()))}), "ready");
        Settle();
    };
    {
        PeerProcess owner;
        ASSERT_NO_FATAL_FAILURE(own(BandRecordTest::WithCurve(copy, {{0.0f, -1e30f}, {0.5f, 1e30f}, {1.0f, -1e30f}}),
                                    owner));
        const std::vector<std::vector<unsigned char>> before = {Record(1), Record(2), Record(3)};
        for (const char* pItem : {"Paste", "Paste to All Bands"}) {
            SCOPED_TRACE(pItem);
            ASSERT_NO_FATAL_FAILURE(ChooseOnBand2(pItem));
            EXPECT_EQ(Overdrive(2).GetValue(), 2.0f);
            EXPECT_EQ((std::vector<std::vector<unsigned char>>{Record(1), Record(2), Record(3)}), before);
        }
    }
    const std::vector<unsigned char> inside =
        BandRecordTest::WithCurve(copy, {{0.0f, -1.0f}, {0.5f, 1.0f}, {1.0f, -1.0f}});
    PeerProcess owner;
    ASSERT_NO_FATAL_FAILURE(own(inside, owner));
    ASSERT_NO_FATAL_FAILURE(ChooseOnBand2("Paste"));
    EXPECT_EQ(Overdrive(2).GetValue(), 7.0f);
    EXPECT_EQ(Record(2), inside);
    EXPECT_EQ(Overdrive(1).GetValue(), 2.0f);
    m_pHost.reset();
}

} // namespace
