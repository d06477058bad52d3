#include "product/ui/io/IOLevelMeter.h"
#include "product/ui/io/IOPanelGlyphText.h"
#include "product/ui/io/IOReadoutPanel.h"
#include "product/ui/io/ScrallIOLevelMeter.h"

#include "params/BoolParam.h"
#include "ui/widgets/GlyphText.h"
#include "params/EnumParam.h"
#include "params/FloatParam.h"

#include "product/ui/io/IOTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using UI::IOLevelMeter;

namespace {

class IOLevelMeterTest : public IOTest::IOFixture {
protected:
    // A meter of a plug-in of the channel config, 25 x 274 as the panel
    // places it, over a readout panel.
    // A stereo element; the plug-in's channel count sets the bars.
    IOLevelMeter& MakeMeter(DSP::ChannelConfig config = 1, int32_t iSide = 0, int32_t iType = IOLevelMeter::kPeak)
    {
        m_pPlugin = std::make_unique<Plugin>(nullptr, nullptr, String(""), String("Scrall"), 0, 48000.0f, config);
        m_pLevel = IOTest::MakeLevel(m_host, 1);
        m_pReadouts = std::make_unique<UI::IOReadoutPanel>(&GetFrame(), nullptr, "I/O Readout Panel", 0, true);
        m_pMeter = std::make_unique<UI::ScrallIOLevelMeter>(&GetFrame(), nullptr, "Input IOLevelMeter",
                                                            m_pPlugin.get(), iType, m_pLevel.get(),
                                                            m_pReadouts.get(), kRange, iSide, 0, false);
        m_pMeter->SetRect(0, 0, 25, 274);
        return *m_pMeter;
    }
    void SetEnum(const char* pName, unsigned uValue) { m_pLevel->GetEnumController(pName)->SetValue(uValue); }
    String Readout(unsigned i) const { return m_pReadouts->GetReadout(i)->GetText(); }

    static constexpr float kRange[2] = {-96.0f, 0.0f};
    IOTest::EditorOpenHost m_host;
    std::unique_ptr<Plugin> m_pPlugin;
    std::unique_ptr<DSP::Meter::Level::Level> m_pLevel;
    std::unique_ptr<UI::IOReadoutPanel> m_pReadouts;
    std::unique_ptr<IOLevelMeter> m_pMeter;

    void TearDown() override
    {
        m_pMeter.reset();
        m_pReadouts.reset();
        m_pLevel.reset();
        IOTest::IOFixture::TearDown();
    }
};

float Db(float f) { return IOLevelMeter::DbToAmplitude(f); }

TEST_F(IOLevelMeterTest, AmplitudesMapToRowsOfTheScale)
{
    IOLevelMeter& meter = MakeMeter();
    struct Case {
        unsigned uScale;
        int32_t iZoom;
        float fAmplitude;
        int32_t iRow;
    };
    const Case cases[] = {
        // Linear: dB from the zoom's bottom to 0 over the 266-row span.
        {0, 1, 1.0f, 266}, {0, 1, Db(-30.0f), 133}, {0, 1, Db(-6.0f), 239}, {0, 1, Db(-60.0f), 0},
        {0, 0, Db(-90.0f), 0}, {0, 0, Db(-45.0f), 133}, {0, 2, Db(-30.0f), 0}, {0, 2, Db(-15.0f), 133},
        // Non-linear: the zoom constant shapes the curve; the top stays.
        {1, 1, Db(-20.0f), 153}, {1, 1, Db(-6.0f), 232}, {1, 1, Db(-40.0f), 55}, {1, 1, 0.0f, 0},
        {1, 0, 1.0f, 266}, {1, 2, 1.0f, 266},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "scale " << c.uScale << " zoom " << c.iZoom << " amp " << c.fAmplitude);
        SetEnum("Peak/RMS Scale Type", c.uScale);
        meter.SetZoom(c.iZoom);
        EXPECT_EQ(meter.AmplitudeToRow(c.fAmplitude), c.iRow);
    }
    // Zoom levels outside 0 to 2 are clamped.
    meter.SetZoom(7);
    EXPECT_EQ(meter.GetZoom(), 2);
    meter.SetZoom(-3);
    EXPECT_EQ(meter.GetZoom(), 0);
}

TEST_F(IOLevelMeterTest, PeakTargetSetsTheColourZones)
{
    IOLevelMeter& meter = MakeMeter();
    SetEnum("Peak/RMS Scale Type", 0);
    m_pLevel->GetFloatController("Peak Target")->SetValue(-6.0f);
    EXPECT_EQ(meter.GetZoneRow(1).Get(), meter.AmplitudeToRow(Db(-9.84f)));
    EXPECT_EQ(meter.GetZoneRow(2).Get(), meter.AmplitudeToRow(Db(-6.0f)));
    // Rows below yellow are green, rows high in the red are red.
    const std::vector<uint32_t>& colours = meter.GetRowColors();
    ASSERT_EQ(colours.size(), 267u);
    EXPECT_EQ(colours[20], 0xFF00FF00u);
    EXPECT_EQ(colours[266], 0xFFFF0000u);

    // At 0 dB the red threshold lies above the top: yellow from -3.84 only.
    m_pLevel->GetFloatController("Peak Target")->SetValue(0.0f);
    EXPECT_EQ(meter.GetZoneRow(1).Get(), meter.AmplitudeToRow(Db(-3.84f)));
    EXPECT_FALSE(meter.GetZoneRow(2).IsValid());
    EXPECT_EQ(meter.GetRowColors()[266], 0xFFFFFF00u);
}

TEST_F(IOLevelMeterTest, KSystemAndLoudnessScalesAndZones)
{
    IOLevelMeter& meter = MakeMeter(1, 0, IOLevelMeter::kKSystem);
    // K-14 by default: the top at +14 on a non-linear scale; yellow from the
    // target, red 4 dB above.
    EXPECT_EQ(meter.GetScaleTop(), 14.0f);
    EXPECT_EQ(meter.AmplitudeToRow(Db(14.0f)), 266);
    EXPECT_EQ(meter.GetZoneRow(1).Get(), meter.AmplitudeToRow(Db(0.0f)));
    EXPECT_EQ(meter.GetZoneRow(2).Get(), meter.AmplitudeToRow(Db(4.0f)));

    // Short-term loudness on "EBU +9", relative: -41 to -14, one sharp
    // boundary at the -23 target.
    SetEnum("LUFS Scale Type", 3);
    meter.SetDisplayType(IOLevelMeter::kShortTerm);
    EXPECT_EQ(meter.GetScaleTop(), -14.0f);
    EXPECT_EQ(meter.GetScaleBottom(), -41.0f);
    EXPECT_EQ(meter.AmplitudeToRow(Db(-41.0f)), 0);
    const int32_t iTarget = meter.AmplitudeToRow(Db(-23.0f));
    EXPECT_EQ(meter.GetZoneRow(1).Get(), iTarget);
    EXPECT_EQ(meter.GetZoneRow(2).Get(), iTarget);
    EXPECT_EQ(meter.GetRowColors()[size_t(iTarget - 1)], 0xFF00FF00u);
    EXPECT_EQ(meter.GetRowColors()[size_t(iTarget)], 0xFFFF0000u);
    // The loudness types have the loudness tips and no peak tips.
    EXPECT_EQ(m_pReadouts->GetReadout(0)->GetToolTip(), String());
    EXPECT_EQ(m_pReadouts->GetReadout(24)->GetToolTip(), String("Input loudness [LUFS]"));
}

TEST_F(IOLevelMeterTest, BarsShareTheWidthAndNeverGoNegative)
{
    IOLevelMeter& meter = MakeMeter();
    EXPECT_EQ(meter.GetBarLeft(0), 0);
    EXPECT_EQ(meter.GetBarLeft(1), 14);
    EXPECT_EQ(meter.GetBarWidth(0), 11);
    EXPECT_EQ(meter.GetClipText(0)->GetRect().left, 1);
    EXPECT_EQ(meter.GetClipText(1)->GetRect().left, 15);
    // Narrower than a pixel per bar: gap and width stop at 0 and paint works.
    meter.SetRect(0, 0, 1, 274);
    EXPECT_EQ(meter.GetBarWidth(0), 0);
    EXPECT_EQ(meter.GetBarLeft(1), 0);
    Snapshot(meter);
}

TEST(IOLevelText, LevelsReadAsTheReadoutsShowThem)
{
    const std::pair<float, const char*> cases[] = {{-120.5f, "-Inf"}, {-400.0f, "-Inf"}, {-120.0f, "-120"},
                                                   {3.24f, "+3.2"},   {0.0f, "0.0"},     {-99.96f, "-100"},
                                                   {-12.5f, "-12.5"}, {-0.04f, "0.0"}};
    for (const auto& c : cases)
        EXPECT_EQ(IOLevelMeter::LevelText(c.first), String(c.second)) << c.first;
    EXPECT_EQ(IOLevelMeter::AmplitudeToDb(1e-21f), -400.0f);
    EXPECT_EQ(IOLevelMeter::AmplitudeToDb(std::nanf("")), -400.0f);
}

TEST_F(IOLevelMeterTest, ReadingsBecomeRowsAndReadouts)
{
    IOLevelMeter& meter = MakeMeter(1, 1, IOLevelMeter::kPeak);
    // Before any audio: unlit bars and "-Inf".
    meter.UpdateReadings();
    EXPECT_EQ(meter.GetBarRow(0), -1);
    EXPECT_EQ(Readout(6), String("-Inf"));
    EXPECT_EQ(Readout(18), String("-Inf"));

    Feed(*m_pLevel, 1, {0.25f, 0.5f});
    meter.UpdateReadings();
    EXPECT_EQ(meter.GetBarRow(0), meter.AmplitudeToRow(0.25f));
    EXPECT_EQ(meter.GetBarRow(1), meter.AmplitudeToRow(0.5f));
    EXPECT_EQ(Readout(18), String("-12.0"));
    EXPECT_EQ(Readout(19), String("-6.0"));
    EXPECT_EQ(Readout(6), String("-12.0")) << "the maximum peak";
    EXPECT_EQ(Readout(0), String()) << "the input's cells stay empty";

    // The hold keeps the louder block's row above the falling peak.
    Feed(*m_pLevel, 1, {0.0f, 0.0f}, 4800);
    meter.UpdateReadings();
    EXPECT_LT(meter.GetBarRow(0), meter.AmplitudeToRow(0.25f));
    EXPECT_EQ(meter.GetHoldRow(0), meter.AmplitudeToRow(0.25f));
    EXPECT_EQ(Readout(6), String("-12.0"));

    // A click on an output readout resets the output's maxima.
    // (the maximum restarts from the falling peak).
    m_pReadouts->m_sigClicked(1u);
    Feed(*m_pLevel, 1, {0.0f, 0.0f});
    meter.UpdateReadings();
    EXPECT_NE(Readout(6), String("-12.0"));
    EXPECT_LT(meter.GetHoldRow(0), meter.AmplitudeToRow(0.25f) - 5);
}

TEST_F(IOLevelMeterTest, HoldMarkerIsTwoBrightRowsAboveADimGap)
{
    IOLevelMeter& meter = MakeMeter();
    Feed(*m_pLevel, 0, {0.5f, 0.5f});
    Feed(*m_pLevel, 0, {0.0f, 0.0f}, 9600);
    meter.UpdateReadings();
    const int b = meter.GetBarRow(0), h = meter.GetHoldRow(0);
    ASSERT_GT(h - 6, b);
    // Image row r sits on window row 273 - r.
    const UI::DIBits::Ptr pBits = Snapshot(meter);
    auto level = [&](int r) { return int(PixelAt(*pBits, 5, 273 - r) >> 8 & 0xFF); };
    const int nBright = level(b);
    EXPECT_GT(nBright, 200);
    EXPECT_EQ(level(h), nBright);
    EXPECT_EQ(level(h - 1), nBright);
    EXPECT_LT(level(h - 3), nBright / 8) << "dim between the bar and the marker";
    EXPECT_LT(level(h + 1), nBright / 8) << "dim above the marker";
}

TEST_F(IOLevelMeterTest, ClipLatchesUntilItsTextIsClicked)
{
    IOLevelMeter& meter = MakeMeter();
    Feed(*m_pLevel, 0, {1.5f, 0.1f});
    meter.UpdateReadings();
    EXPECT_TRUE(meter.IsClipLatched(0));
    EXPECT_FALSE(meter.IsClipLatched(1));
    EXPECT_FALSE(meter.GetClipText(0)->GetText().IsEmpty());
    // The red box is drawn at the top of the clipped bar only.
    const UI::DIBits::Ptr pBits = Snapshot(meter);
    EXPECT_EQ(PixelAt(*pBits, 5, 2) & 0x00FFFFFFu, 0x00FF0000u);
    EXPECT_EQ(PixelAt(*pBits, 19, 2) & 0x00FFFFFFu, 0x002E1E1Eu);

    meter.GetClipText(1)->LeftDown(UI::Point(1, 1), 0);
    Feed(*m_pLevel, 0, {0.1f, 0.1f});
    meter.UpdateReadings();
    EXPECT_FALSE(meter.IsClipLatched(0));
    EXPECT_TRUE(meter.GetClipText(0)->GetText().IsEmpty());
}

TEST_F(IOLevelMeterTest, ChannelsPastTheSixthWriteNoReadouts)
{
    // An eight-channel plug-in: the input's seventh and eighth bars would
    // land in the output's first cells. Bars past the element's two
    // channels show its first.
    IOLevelMeter& meter = MakeMeter(6, 0, IOLevelMeter::kPeak);
    ASSERT_EQ(meter.GetBarCount(), 8u);
    Feed(*m_pLevel, 0, {0.5f, 0.25f});
    meter.UpdateReadings();
    EXPECT_EQ(Readout(1), String("-12.0"));
    EXPECT_EQ(Readout(5), String("-6.0"));
    for (unsigned i = 6; i < 12; ++i)
        EXPECT_EQ(Readout(i), String()) << i;
    EXPECT_EQ(meter.GetBarRow(7), meter.AmplitudeToRow(0.5f)) << "the bar still shows";
}

TEST_F(IOLevelMeterTest, DestroyedMeterLeavesTheReadingsToTheNextOne)
{
    MakeMeter();
    DSP::Meter::Level::LevelMeterCommand* pOld = m_pMeter->GetCommand();
    m_pMeter.reset();
    EXPECT_TRUE(pOld->IsCancelled());
    // The next editor's meter gets every delivery.
    m_pMeter = std::make_unique<UI::ScrallIOLevelMeter>(&GetFrame(), nullptr, "Input IOLevelMeter", m_pPlugin.get(),
                                                        IOLevelMeter::kPeak, m_pLevel.get(), m_pReadouts.get(),
                                                        kRange, 0, 0, false);
    m_pMeter->SetRect(0, 0, 25, 274);
    for (int i = 0; i < 2; ++i) {
        Feed(*m_pLevel, 0, {0.5f, 0.5f});
        m_pMeter->UpdateReadings();
    }
    EXPECT_EQ(m_pMeter->GetBarRow(0), m_pMeter->AmplitudeToRow(0.5f));
}

TEST_F(IOLevelMeterTest, PeakTargetLineAndDisabledMeter)
{
    IOLevelMeter& meter = MakeMeter();
    SetEnum("Peak/RMS Scale Type", 0);
    meter.UpdateReadings();
    const int y = 273 - meter.AmplitudeToRow(Db(-6.0f));
    EXPECT_EQ(PixelAt(*Snapshot(meter), 5, y), PixelAt(*Snapshot(meter), 5, y + 1)) << "no line at target 0";
    m_pLevel->GetFloatController("Peak Target")->SetValue(-6.0f);
    const UI::DIBits::Ptr pBits = Snapshot(meter);
    EXPECT_GT(PixelAt(*pBits, 5, y) & 0xFF, PixelAt(*pBits, 5, y + 1) & 0xFF);
    // Off: nothing at all is painted, clip boxes included.
    m_pLevel->GetBoolController("Enable")->SetValue(false);
    EXPECT_EQ(PixelAt(*Snapshot(meter), 5, 2), 0u);
}

} // namespace
