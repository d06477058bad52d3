/*
 * Drives the dynamics crossover strip through its own mouse, key, menu and readout handlers, and
 * checks what comes out the other end: crossover and dynamics parameters, undo entries, mute
 * states and painted pixels. The usual path is MakeDynamics() to build the view, SetCutoffs() to
 * fix a starting layout, a handler call on the view, then Pump() before the parameters are read
 * back. The view and the tests share one selected-band parameter, so a test can either set it
 * directly or let a right click choose it. Band and cutoff indices are zero-based in the calls and
 * one-based in parameter names and undo texts. Parsing of typed cutoffs is tested without the
 * fixture, as it needs no view.
 */
#include "../editor/EditorFixture.h"

#include "base/ByteStream.h"
#include "base/Clipboard.h"
#include "dsp/filters/CrossOver.h"
#include "dsp/filters/CrossOverSetParamsCommand.h"
#include "dsp/filters/CrossoverAdaptation.h"
#include "params/BoolParam.h"
#include "params/CheckedUintParamMemory.h"
#include "params/EnumParam.h"
#include "params/FloatParam.h"
#include "product/dsp/DSPSet.h"
#include "product/dsp/DistortionCanopy.h"
#include "product/dsp/ScrallDynamics.h"
#include "product/ui/presets/HistoryWindow.h"
#include "product/ui/presets/ScrallHistoryAdaptor.h"
#include "product/ui/analyser/MiniAnalyserBandRecords.h"
#include "product/ui/analyser/MultibandMiniAnalysers.h"
#include "product/ui/analyser/NimbrelAnalyserView.h"
#include "support/ResourceOverrideFolder.h"
#include "ui/core/Box.h"
#include "ui/core/Text.h"
#include "ui/curves/FreqScale.h"
#include "ui/designkit/OrvaneProperMenu.h"
#include "ui/lists/DrawnMenu.h"
#include "ui/graphics/DrawContext.h"
#include "ui/designkit/OrvaneProperOnOffButton.h"
#include "ui/curves/MagScale.h"
#include "ui/widgets/Bitmap.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

using EditorTest::EditorFixture;

// A dynamics strip on a real instance, in an owner window of its own, over
// axes from 20 Hz to 20 kHz; undo steps go to a real history window.
class MiniSpectrumTest : public EditorFixture {
protected:
    // The selection starts unset with a range of 0 to 3, which lets a test check that the view
    // itself picks the first band.
    MiniSpectrumTest() : m_resources("product-ui-mini-spectrum"), m_selectedBand(checked_value<unsigned>(), {0u, 3u})
    {
        // The generated images and the copied DSP folder are put in place before OpenRoot() runs,
        // so they are there when the interface is built.
        EXPECT_TRUE(m_resources.RunImageGenerator(SCRALL_IMAGEGEN));
        std::filesystem::copy(SCRALL_RESOURCES_DIR "/DSP", m_resources.GetPath() / "DSP",
                              std::filesystem::copy_options::recursive);
        m_pFrame = OpenRoot().GetFrame();
        m_pSet = dynamic_cast<DSP::DSPSet*>(&m_pPlugin->GetDSPSet());
        m_freqScale.m_nSections = 1;
        m_freqScale.SetScaleType(3);
        m_freqScale.SetRangeLimits(value_range<float>(20.0f, 20000.0f));
        m_freqScale.SetRange(value_range<float>(20.0f, 20000.0f), true);
        m_pOwner = new UI::Window(m_pFrame, nullptr, String("Owner"));
        m_pOwner->SetRect(0, 0, 700, 200);
        m_pHistory = new UI::HistoryWindow(m_pFrame, nullptr, m_pPlugin.get(), &m_adaptor);
        // Set before any view exists; the handle test later looks for the low 24 bits, 0x363636,
        // in the tinted image.
        m_pCanvas->SetPaletteColor("MiniSpectrumHandleColor", 0xD9363636u);
    }
    ~MiniSpectrumTest() override
    {
        // The view is not deleted here by name: it was created with m_pOwner as its parent. The
        // owner goes before the history window because the view was given a pointer to that
        // window. The scales, the selection and m_posts are members, so they outlive both deletes.
        delete m_pOwner;
        delete m_pHistory;
    }

    // Builds the strip for the given band count and remembers it in m_pView. Column() and Freq()
    // go through that pointer, so a test must call this first.
    UI::DynamicsMiniSpectrum& MakeDynamics(unsigned uBands)
    {
        // The count is set before construction, so the view finds the right number of bands from
        // the start.
        SetBands(uBands);
        m_pView = new UI::DynamicsMiniSpectrum(
            m_pFrame, m_pOwner, String("Dynamics Mini-Spectrum"), m_pHistory, &m_freqScale, &m_magScale, nullptr,
            m_pSet->GetDynamicsCrossover().get(), m_pSet->GetDynamics().get(),
            m_pSet->GetDynamicsCrossoverAdaptation().get(), &m_selectedBand);
        m_pView->SetRect(10, 20, UI::MiniSpectrum::kWidth, UI::MiniSpectrum::kHeight);
        m_pView->m_bSingleBand = false;
        m_pView->UpdateControls();
        // Connected after the first UpdateControls(), so m_posts holds nothing from the setup.
        m_pView->CutoffsChanging.connect(
            [this](unsigned uBands, const std::vector<float>& cutoffs, const checked_value<unsigned>& index) {
                m_posts.push_back({uBands, cutoffs, index});
            });
        return static_cast<UI::DynamicsMiniSpectrum&>(*m_pView);
    }
    DSP::CrossOver::CrossOver& Crossover() { return *m_pSet->GetDynamicsCrossover(); }
    void SetBands(unsigned uBands)
    {
        Controller::SetInEditBracket<unsigned int>(*Crossover().GetEnumController(String("Number of Bands")), uBands);
    }
    unsigned Bands() { return Crossover().GetEnumController(String("Number of Bands"))->GetValue(); }
    // The index is shifted for the parameter name: Cutoff(0) reads "Cutoff 1".
    float Cutoff(unsigned i) { return Crossover().GetFloatController(String("Cutoff %1").Arg(i + 1))->GetValue(); }
    // Sets count and cutoffs in one command. The callers pass three cutoffs whatever the band
    // count; with three bands only the first two separate bands.
    void SetCutoffs(unsigned uBands, std::vector<float> cutoffs)
    {
        Crossover().PostCommand(new DSP::CrossOver::CrossOverSetParamsCommand(&Crossover(), uBands, cutoffs, 0, false, 5.0f));
        // The command is posted, not run in place, so the parameters are read only after the queue
        // has been pumped.
        Pump();
    }
    // Takes the value out of a checked result, so the frequency has to be one the scale can place.
    int Column(float fHz) { return m_pView->GetSpectrumView()->FreqToPixel(fHz, true).Get(); }
    float Freq(int nColumn) { return m_pView->GetSpectrumView()->PixelToFreq(nColumn, true); }
    Controller::FloatParam& DynFloat(const String& name)
    {
        Controller::FloatParam* pParam = m_pSet->GetDynamics()->GetFloatController(name);
        EXPECT_NE(pParam, nullptr) << name.CString();
        return *pParam;
    }
    // Gives an empty string when there is no undo step yet, so a comparison with an expected text
    // fails cleanly instead of reading back() of an empty list.
    String LastStep() const
    {
        const auto& entries = m_pHistory->GetModel().entries;
        return entries.empty() ? String() : entries.back().description;
    }

    // One CutoffsChanging signal, copied by value so that it can be inspected after the handler
    // has returned.
    struct Post {
        unsigned uBands;
        std::vector<float> cutoffs;
        checked_value<unsigned> index;
    };

    // Declared first among the members and therefore destroyed last, after the scales and the
    // selection.
    ResourceOverrideFolder m_resources;
    UI::DSPFrame* m_pFrame = nullptr;
    DSP::DSPSet* m_pSet = nullptr;
    UI::FreqScale m_freqScale{String("Mini Freq"), false};
    UI::MagScale m_magScale{String("Mini Mag")};
    Controller::CheckedUintParamMemory m_selectedBand;
    UI::ScrallHistoryAdaptor m_adaptor{nullptr};
    UI::Window* m_pOwner = nullptr;
    UI::HistoryWindow* m_pHistory = nullptr;
    UI::MiniSpectrum* m_pView = nullptr;
    std::vector<Post> m_posts;
};

// A "k" multiplies by 1000, "hz" is optional, case does not matter and blanks are ignored even
// between number and unit: "  2  K " gives 2000. A unit without a number, or a doubled "k", gives
// an invalid value.
TEST(MiniSpectrumText, TypedCutoffsReadUnitsAndThousands)
{
    struct Case {
        const char* pText;
        float fHz; // 0: not a number
    } const cases[] = {{"2k", 2000.0f},  {"1.5khz", 1500.0f}, {"300Hz", 300.0f}, {"  2  K ", 2000.0f},
                       {"440", 440.0f},  {"1.5KHZ", 1500.0f}, {"abc", 0.0f},     {"", 0.0f},
                       {"khz", 0.0f},    {"2kk", 0.0f}};
    for (const Case& c : cases) {
        const checked_value<float> value = UI::MiniSpectrum::ParseCutoffText(String(c.pText));
        // Zero only marks a refused text in this table, so an input that really means 0 Hz could
        // not be listed here.
        if (c.fHz == 0.0f) {
            EXPECT_FALSE(value.IsValid()) << c.pText;
        } else {
            ASSERT_TRUE(value.IsValid()) << c.pText;
            EXPECT_FLOAT_EQ(value.Get(), c.fHz) << c.pText;
        }
    }
}

// N bands have N - 1 handles and readouts but N bypass and solo switches: three bands show two
// handles and three switches. Single-band mode hides them all, whatever the count.
TEST_F(MiniSpectrumTest, BandWidgetsFollowTheBandCountAndSingleBandMode)
{
    UI::MiniSpectrum& view = MakeDynamics(3);
    EXPECT_EQ(view.GetWidth(), 645);
    EXPECT_EQ(view.GetHeight(), 100);
    // The handle is the generated white mask, tinted by the palette.
    const UI::DIBits::Ptr& pHandle = view.GetHandle(0)->GetImage();
    ASSERT_TRUE(pHandle && !pHandle->IsEmpty());
    EXPECT_EQ(pHandle->GetSize(), UI::Point(9, 100));
    // Row 50, column 4 is the middle of the 9 by 100 image.
    EXPECT_EQ(pHandle->m_pBits[50 * pHandle->m_nStride + 4] & 0x00FFFFFFu, 0x363636u);
    // The mask decides the opacity: the pixel is fully opaque although the palette colour has 0xD9
    // in its top byte.
    EXPECT_EQ(pHandle->m_pBits[50 * pHandle->m_nStride + 4] >> 24, 0xFFu);
    // The left edge at row 10 is transparent, so the handle's shape does not fill its whole
    // rectangle.
    EXPECT_EQ(pHandle->m_pBits[10 * pHandle->m_nStride + 0] >> 24, 0u);
    // An unset selection becomes band 1; no shading below Nyquist at 48 kHz.
    EXPECT_EQ(m_selectedBand.GetValue(), checked_value<unsigned>(0u));
    EXPECT_FALSE(view.GetMaxFreqShadingBox()->IsVisible());

    struct Case {
        unsigned uBands;
        bool bSingle;
        unsigned uHandles, uButtons;
    } const cases[] = {{3, false, 2, 3}, {1, false, 0, 1}, {4, false, 3, 4}, {4, true, 0, 0}};
    for (const Case& c : cases) {
        SetBands(c.uBands);
        view.m_bSingleBand = c.bSingle;
        // Setting m_bSingleBand alone is not relied on; UpdateControls() is called to bring the
        // widgets into line with it.
        view.UpdateControls();
        for (unsigned i = 0; i < 3; ++i) {
            EXPECT_EQ(view.GetHandle(i)->IsVisible(), i < c.uHandles) << c.uBands << " " << i;
            EXPECT_EQ(view.GetReadout(i)->IsVisible(), i < c.uHandles) << c.uBands << " " << i;
        }
        for (unsigned i = 0; i < 4; ++i) {
            EXPECT_EQ(view.GetBypassButton(i)->IsVisible(), i < c.uButtons) << c.uBands << " " << i;
            EXPECT_EQ(view.GetSoloSwitch(i)->IsVisible(), i < c.uButtons) << c.uBands << " " << i;
        }
        if (c.uBands == 1 || c.bSingle) {
            for (unsigned b = 0; b < 4; ++b)
                EXPECT_TRUE(view.GetBandCurve(b).empty());
        }
    }
    // Handles sit centred on their cutoffs' columns.
    view.m_bSingleBand = false;
    // The last case left four bands in single-band mode, so leaving that mode brings back all
    // three handles for the check below.
    view.UpdateControls();
    for (unsigned i = 0; i < 3; ++i)
        EXPECT_EQ(view.GetHandleCentre(i), Column(Cutoff(i))) << i;
}

// A typed cutoff keeps 36 pixels from its neighbours and the ends; text
// that is no number changes nothing.
TEST_F(MiniSpectrumTest, TypedCutoffsKeepTheirDistanceFromNeighboursAndEnds)
{
    UI::MiniSpectrum& view = MakeDynamics(4);
    SetCutoffs(4, {200.0f, 2000.0f, 8000.0f});
    // The script answers the inline editor in place of a user. An answer has to be queued before
    // EditReadout(), which takes it during the call.
    auto& script = UI::Native::InlineEditorScript::Get();
    struct Case {
        unsigned uIndex;
        const char* pText;
        // The sign chooses the kind of expectation, since the limits are known as columns and not
        // as frequencies. For "210" it is minus the column 36 to the right of 200 Hz, which Freq()
        // turns back into hertz below.
        float fExpected; // < 0: the column given by -fExpected
    } const cases[] = {
        {1, "2k", 2000.0f},
        {1, "1.5khz", 1500.0f},
        {1, "300Hz", 300.0f},
        {1, "210", -float(Column(200.0f) + 36)},   // too near cutoff 1
        {1, "7.9k", -float(Column(8000.0f) - 36)}, // too near cutoff 3
        {0, "20", -float(Column(20.0f) + 36)},     // the lowest end
        {2, "20k", -float(Column(20000.0f) - 36)}, // the highest end
    };
    for (const Case& c : cases) {
        // Each case moves a cutoff, so the layout is restored first; otherwise the neighbours'
        // limits would depend on the previous case.
        SetCutoffs(4, {200.0f, 2000.0f, 8000.0f});
        // Cleared after SetCutoffs(), so that only signals from the edit itself are counted.
        m_posts.clear();
        script.QueueAccept(String(c.pText));
        view.EditReadout(c.uIndex);
        ASSERT_EQ(m_posts.size(), 1u) << c.pText;
        const float fExpected = c.fExpected >= 0.0f ? c.fExpected : Freq(int(-c.fExpected));
        EXPECT_NEAR(m_posts[0].cutoffs[c.uIndex], fExpected, fExpected * 1e-4f) << c.pText;
        EXPECT_EQ(m_posts[0].index, checked_value<unsigned>(c.uIndex));
        // Read without a Pump(), so the edit must have reached the parameter by the time
        // EditReadout() returns. The tolerance is ten times wider than for the posted value.
        EXPECT_NEAR(Cutoff(c.uIndex), fExpected, fExpected * 1e-3f) << c.pText;
    }
    for (const char* pText : {"abc", "", "k"}) {
        m_posts.clear();
        script.QueueAccept(String(pText));
        view.EditReadout(1);
        EXPECT_TRUE(m_posts.empty()) << pText;
    }
    m_posts.clear();
    // A cancelled editor must behave like a refused text and send no signal.
    script.QueueCancel();
    view.EditReadout(1);
    EXPECT_TRUE(m_posts.empty());
}

// Dragging stops 36 pixels from the neighbouring handle and from the ends;
// the release adds the cutoff's undo step even without a move.
TEST_F(MiniSpectrumTest, DraggedHandlesStopThirtySixPixelsApart)
{
    UI::MiniSpectrum& view = MakeDynamics(4);
    SetCutoffs(4, {200.0f, 2000.0f, 8000.0f});
    view.UpdateControls();
    // The press lands exactly on the handle's centre, so the handle's target is the pointer's
    // column with no grab offset.
    auto drag = [&](unsigned i, int x) {
        const UI::Point start(view.GetHandleCentre(i), 50);
        view.LeftDown(start, 0);
        view.Move(UI::Point(x, 50), 0);
        view.LeftUp(UI::Point(x, 50), 0);
        Pump();
    };
    // The order of the drags matters: handle 1 is checked against handle 0 while that one is still
    // at its starting place, and only then is handle 0 pulled to the left end.
    drag(1, 0);
    EXPECT_EQ(view.GetHandleCentre(1), view.GetHandleCentre(0) + 36);
    drag(0, -50);
    EXPECT_EQ(view.GetHandleCentre(0), 36);
    drag(2, 2000);
    // With a width of 645 the last column is 644, so the handle stops at 608.
    EXPECT_EQ(view.GetHandleCentre(2), view.GetWidth() - 1 - 36);
    EXPECT_EQ(LastStep(), String("Dynamics: Crossover Cutoff 3 %1 Hz").Arg(Cutoff(2), 0));
    const size_t uSteps = m_pHistory->GetModel().entries.size();
    // A press and release on the same spot, with no Move() between, must still add exactly one
    // step.
    view.LeftDown(UI::Point(view.GetHandleCentre(0), 50), 0);
    view.LeftUp(UI::Point(view.GetHandleCentre(0), 50), 0);
    EXPECT_EQ(m_pHistory->GetModel().entries.size(), uSteps + 1);
    EXPECT_EQ(LastStep(), String("Dynamics: Crossover Cutoff 1 %1 Hz").Arg(Cutoff(0), 0));
}

// Inserting splits the selected band: its settings go to both halves, the
// higher bands move up, and the cutoffs make room 36 pixels either side.
TEST_F(MiniSpectrumTest, InsertingABandSplitsItsSettingsAndMakesRoom)
{
    UI::MiniSpectrum& view = MakeDynamics(3);
    SetCutoffs(3, {200.0f, 2000.0f, 10000.0f});
    view.UpdateControls();
    // Thresholds of -10, -20 and -30 label the bands, so their order afterwards shows which
    // settings went where.
    for (unsigned b = 0; b < 3; ++b)
        Controller::SetInEditBracket<float>(DynFloat(String("Band %1 Comp Threshold").Arg(b + 1)), -10.0f * (b + 1));
    // A right click 10 pixels left of cutoff 2 selects band 2 (index 1).
    const int click = Column(2000.0f) - 10;
    view.RightDown(UI::Point(click, 50), 0);
    ASSERT_EQ(m_selectedBand.GetValue(), checked_value<unsigned>(1u));
    // Command 3 inserts a band at the place of the last right click, which is why RightDown() has
    // to come first.
    view.OnBandMenuCommand(3);
    Pump();
    EXPECT_EQ(Bands(), 4u);
    EXPECT_NEAR(Cutoff(0), 200.0f, 0.5f);
    // The new cutoff takes the clicked column. The old 2000 Hz cutoff was only 10 pixels to the
    // right of it, so it is pushed 26 pixels further, to click + 36, and becomes cutoff 3.
    EXPECT_NEAR(Cutoff(1), Freq(click), Freq(click) * 1e-3f);
    EXPECT_NEAR(Cutoff(2), Freq(click + 36), Freq(click + 36) * 1e-3f);
    // The -20 of the split band appears twice and the old third band's -30 moves up to fourth
    // place.
    const float expected[] = {-10.0f, -20.0f, -20.0f, -30.0f};
    for (unsigned b = 0; b < 4; ++b)
        EXPECT_FLOAT_EQ(DynFloat(String("Band %1 Comp Threshold").Arg(b + 1)).GetValue(), expected[b]) << b;
    EXPECT_EQ(LastStep(), String("Dynamics: Crossover: Insert Band"));
    // The selection stays on the lower half of the split band.
    EXPECT_EQ(m_selectedBand.GetValue(), checked_value<unsigned>(1u));
    // With four bands the menu's insert does nothing.
    view.OnBandMenuCommand(3);
    Pump();
    EXPECT_EQ(Bands(), 4u);
}

TEST_F(MiniSpectrumTest, InsertingAtTheRightEdgeStaysInsideTheAxis)
{
    UI::MiniSpectrum& view = MakeDynamics(2);
    SetCutoffs(2, {1000.0f, 2000.0f, 10000.0f});
    view.UpdateControls();
    view.RightDown(UI::Point(view.GetWidth() - 2, 50), 0);
    view.OnBandMenuCommand(3);
    Pump();
    EXPECT_EQ(Bands(), 3u);
    // This is 34 columns left of the 20 kHz column, two further right than the limit for a typed
    // cutoff.
    const float fLimit = Freq(Column(20000.0f) + 2 - 36);
    // The first check forbids going past the limit, with 0.1 % of slack; the second makes sure the
    // cutoff really lands on it.
    EXPECT_LE(Cutoff(1), fLimit * 1.001f);
    EXPECT_NEAR(Cutoff(1), fLimit, fLimit * 1e-3f);
}

// Removing merges the band into its lower neighbour (band 0 into band 1),
// the higher bands' settings move down, and the selection stays valid.
TEST_F(MiniSpectrumTest, RemovingABandKeepsTheOthersSettingsAndSelection)
{
    // The removed band's own threshold disappears and the others close up: taking out band 1 of
    // -10, -20, -30 leaves -10, -30. Removing index 2 moves the selection to 1, because index 2 no
    // longer exists with two bands.
    struct Case {
        unsigned uRemoved;
        float afThresholds[2];
        unsigned uSelected;
    } const cases[] = {{0, {-20.0f, -30.0f}, 0}, {1, {-10.0f, -30.0f}, 1}, {2, {-10.0f, -20.0f}, 1}};
    UI::MiniSpectrum& view = MakeDynamics(3);
    for (const Case& c : cases) {
        SetCutoffs(3, {200.0f, 2000.0f, 10000.0f});
        view.UpdateControls();
        for (unsigned b = 0; b < 3; ++b)
            Controller::SetInEditBracket<float>(DynFloat(String("Band %1 Comp Threshold").Arg(b + 1)),
                                                -10.0f * (b + 1));
        // The selection is set directly, so the removal is tested without a click position.
        Controller::SetInEditBracket(m_selectedBand, checked_value<unsigned>(c.uRemoved));
        view.OnBandMenuCommand(4);
        Pump();
        EXPECT_EQ(Bands(), 2u) << c.uRemoved;
        for (unsigned b = 0; b < 2; ++b)
            EXPECT_FLOAT_EQ(DynFloat(String("Band %1 Comp Threshold").Arg(b + 1)).GetValue(), c.afThresholds[b])
                << c.uRemoved << " " << b;
        EXPECT_EQ(m_selectedBand.GetValue(), checked_value<unsigned>(c.uSelected)) << c.uRemoved;
        EXPECT_EQ(LastStep(), String("Dynamics: Crossover: Remove Band"));
        // The remaining cutoff lies between the ends, 36 pixels inside them.
        EXPECT_GE(Column(Cutoff(0)), Column(20.0f) + 36 - 1);
        EXPECT_LE(Column(Cutoff(0)), Column(20000.0f) - 36 + 1);
        SetBands(3);
    }
}

// Copy and paste through the clipboard; a distortion record under the same
// format changes no dynamics value.
TEST_F(MiniSpectrumTest, PasteTakesOwnRecordsAndRefusesTheOtherVariants)
{
    UI::MiniSpectrum& view = MakeDynamics(3);
    Controller::BoolParam* pMultiband = m_pSet->GetDynamics()->GetBoolController(String("Enable Multiband"));
    ASSERT_NE(pMultiband, nullptr);
    Controller::SetInEditBracket(*pMultiband, true);
    Pump();
    // Copy and paste are meant to act on single bands here, so the test stops if multiband mode
    // did not come on.
    ASSERT_TRUE(view.IsMultibandActive());
    Controller::SetInEditBracket<float>(DynFloat(String("Band 2 Comp Ratio")), 7.0f);
    Controller::SetInEditBracket(m_selectedBand, checked_value<unsigned>(1u));
    // Command 0 copies the selected band and command 1 pastes into it, so moving the selection
    // between the two carries the ratio from band 2 to band 3.
    view.OnBandMenuCommand(0);
    ASSERT_TRUE(Util::Clipboard::HasData(view.GetBandDataFormat()));
    Controller::SetInEditBracket(m_selectedBand, checked_value<unsigned>(2u));
    view.OnBandMenuCommand(1);
    EXPECT_FLOAT_EQ(DynFloat(String("Band 3 Comp Ratio")).GetValue(), 7.0f);

    Util::ByteStream distortion(256);
    // A real distortion record is used instead of random bytes, so the refusal has to come from
    // the record's content: its clipboard format is the view's own.
    UI::BandRecords::SaveDistortion(*m_pSet->GetDistortion(), true, 0, 0, distortion);
    Util::Clipboard::Put(nullptr, checked_value<unsigned>(view.GetBandDataFormat()), distortion.GetData(), String());
    Util::ByteStream before(64);
    // The whole saved record of band 3 is compared before and after, which catches a change in any
    // value it holds and not just in the ratio.
    UI::BandRecords::SaveDynamics(*m_pSet->GetDynamics(), String("Band 3"), before);
    view.OnBandMenuCommand(1);
    view.OnBandMenuCommand(2);
    Util::ByteStream after(64);
    UI::BandRecords::SaveDynamics(*m_pSet->GetDynamics(), String("Band 3"), after);
    EXPECT_EQ(after.GetData(), before.GetData());
}

// Solo is carried by the mutes; an all-muted set is cleared.
TEST_F(MiniSpectrumTest, SoloAndBypassSwitchesFollowTheirRules)
{
    UI::MiniSpectrum& view = MakeDynamics(3);
    auto mute = [&](unsigned b) {
        return Crossover().GetBoolController(String("Band %1 Mute").Arg(b + 1))->GetValue();
    };
    // OnSoloClicked() is called after the switch has changed, as it would be after a real click,
    // and works from the switch's new state.
    view.GetSoloSwitch(1)->SetOn(true);
    view.OnSoloClicked(1);
    // Soloing band 2 mutes the other bands and leaves its own mute off.
    EXPECT_TRUE(mute(0));
    EXPECT_FALSE(mute(1));
    EXPECT_TRUE(mute(2));
    view.GetSoloSwitch(1)->SetOn(false);
    view.OnSoloClicked(1);
    for (unsigned b = 0; b < 4; ++b)
        EXPECT_FALSE(mute(b)) << b;
    // The alternative click does the reverse: it mutes the clicked band alone and shows the others
    // as soloed. A second one on the same band undoes it.
    view.OnSoloAltClicked(1);
    EXPECT_FALSE(mute(0));
    EXPECT_TRUE(mute(1));
    EXPECT_TRUE(view.GetSoloSwitch(0)->IsOn());
    EXPECT_FALSE(view.GetSoloSwitch(1)->IsOn());
    view.OnSoloAltClicked(1);
    for (unsigned b = 0; b < 4; ++b) {
        EXPECT_FALSE(mute(b)) << b;
        EXPECT_FALSE(view.GetSoloSwitch(b)->IsOn()) << b;
    }
    // The mutes are set from outside the view, all three at once, so it is UpdateControls() that
    // has to notice the silent set and clear it.
    for (unsigned b = 0; b < 3; ++b)
        Controller::SetInEditBracket(*Crossover().GetBoolController(String("Band %1 Mute").Arg(b + 1)), true);
    view.UpdateControls();
    for (unsigned b = 0; b < 4; ++b)
        EXPECT_FALSE(mute(b)) << b;

    auto bypassed = [&](unsigned b) { return view.GetBypassButton(b)->IsOn(); };
    // Bypasses all bands but the clicked one; repeating it switches them back on.
    view.OnBypassAltClicked(2);
    EXPECT_TRUE(bypassed(0));
    EXPECT_TRUE(bypassed(1));
    EXPECT_FALSE(bypassed(2));
    view.OnBypassAltClicked(2);
    for (unsigned b = 0; b < 3; ++b)
        EXPECT_FALSE(bypassed(b)) << b;
}

// The border is a ring of dots where x + y is even; with the product's
// palette only the selected band is filled.
TEST_F(MiniSpectrumTest, PaintDotsTheBorderAndFillsOnlyTheSelectedBand)
{
    m_pCanvas->SetPaletteColor("MiniSpectrumCrossoverFillColor", 0xE618191Au);
    m_pCanvas->SetPaletteAlpha("MiniSpectrumBandSelectedFillBelowAlpha", 64);
    m_pCanvas->SetPaletteAlpha("MiniSpectrumBandUnselectedFillBelowAlpha", 0);
    UI::MiniSpectrum& view = MakeDynamics(3);
    SetCutoffs(3, {200.0f, 2000.0f, 10000.0f});
    view.NotifyPaletteChanged(false);
    // Hidden so that the snapshot holds only what the strip paints itself.
    view.GetSpectrumView()->Hide();
    Controller::SetInEditBracket(m_selectedBand, checked_value<unsigned>(1u));
    // The curves are rebuilt after the cutoffs and the selection are in place, since the fill
    // depends on both.
    view.UpdateBandCurves();
    ASSERT_FALSE(view.GetBandCurve(1).empty());
    UI::MemoryDrawContext dc("Mini-Spectrum Snapshot");
    dc.Resize(UI::Point(view.GetWidth(), view.GetHeight()));
    // The surface starts out black, so the gaps between the dots read as 0.
    dc.Clear();
    view.Paint(dc);
    const UI::DIBits::Ptr pShot = dc.GetBitsCopy();
    const int w = pShot->m_nWidth, h = pShot->m_nHeight;
    auto pixel = [&](int x, int y) { return pShot->m_pBits[size_t(y) * size_t(pShot->m_nStride) + size_t(x)] & 0xFFFFFFu; };
    // A dot is white at 0x33 over black: 0x33 per channel.
    const std::pair<int, int> ring[] = {{0, 0}, {1, 0}, {2, 0}, {w - 1, 1}, {w - 1, 2}, {0, 2}, {0, 3}, {1, h - 1}, {2, h - 1}};
    // With a width of 645 and a height of 100, (644, 2) sums to 646 and is a dot, while (644, 1)
    // sums to 645 and stays black. Points on all four sides show that the pattern runs on around
    // the corners.
    for (const auto& p : ring)
        EXPECT_EQ(pixel(p.first, p.second), (p.first + p.second) % 2 == 0 ? 0x333333u : 0u) << p.first << "," << p.second;

    const UI::DIBits::Ptr& pPicture = view.GetResponsePicture();
    ASSERT_TRUE(pPicture);
    // The response picture keeps its opacity in the top byte, so this reads the fill strength and
    // not the colour.
    auto alpha = [&](int x, int y) { return pPicture->m_pBits[size_t(y) * size_t(pPicture->m_nStride) + size_t(x)] >> 24; };
    // Halfway between the first two cutoffs is inside the selected band; the other sample is taken
    // above the second cutoff, in an unselected one.
    const int selectedMiddle = (Column(200.0f) + Column(2000.0f)) / 2;
    const int otherMiddle = (Column(2000.0f) + Column(20000.0f)) / 2 + 40;
    // Fill alpha 64 halved for the selected band: 32 under its curve.
    EXPECT_EQ(alpha(selectedMiddle, h - 4), 32u);
    EXPECT_EQ(alpha(otherMiddle, h - 4), 0u);
}

TEST_F(MiniSpectrumTest, BandMenuOffersWhatTheBandsAllowAndStaysInsideTheView)
{
    UI::Menu* pMenu = new UI::OrvaneProperMenu(m_pFrame, nullptr, String("Shared Context Menu"));
    m_pFrame->SetContextMenu(pMenu);
    UI::MiniSpectrum& view = MakeDynamics(4);
    // The list is read afresh on each call, because the items differ from one opening to the next.
    auto texts = [&] {
        std::vector<std::string> v;
        for (const auto& item : pMenu->GetItems())
            v.push_back(item.m_pText->GetText().CString());
        return v;
    };
    auto has = [&](const char* pText) {
        const std::vector<std::string> v = texts();
        return std::find(v.begin(), v.end(), pText) != v.end();
    };
    // Puts data under a different format on the clipboard, so that a band record left there by
    // another test cannot bring up Paste.
    Util::Clipboard::Put(nullptr, checked_value<unsigned>(0x51524154u), {1, 2, 3}, String());
    Controller::BoolParam* pBypass = m_pSet->GetDynamics()->GetBoolController(String("Bypass"));
    ASSERT_NE(pBypass, nullptr);
    // Bypass is switched off first because it would remove Learn from the menu.
    Controller::SetInEditBracket(*pBypass, false);
    // Insert needs fewer than four bands; Remove and Learn need at least two. Crossover Options
    // stay even with one band and go only in single-band mode, which also drops the other three.
    struct Case {
        unsigned uBands;
        bool bSingle;
        bool bInsert, bRemove, bLearn, bCrossover;
    } const cases[] = {{4, false, false, true, true, true},
                       {2, false, true, true, true, true},
                       {1, false, true, false, false, true},
                       {3, true, false, false, false, false}};
    for (const Case& c : cases) {
        // The menu from the previous case is closed before the bands change, so the next right
        // click opens it anew.
        pMenu->Close();
        SetBands(c.uBands);
        view.m_bSingleBand = c.bSingle;
        view.UpdateControls();
        view.RightDown(UI::Point(20, 50), 0);
        EXPECT_TRUE(has("Copy")) << c.uBands;
        EXPECT_FALSE(has("Paste")) << c.uBands;
        EXPECT_EQ(has("Insert Band"), c.bInsert) << c.uBands;
        EXPECT_EQ(has("Remove Band"), c.bRemove) << c.uBands;
        EXPECT_EQ(has("Learn"), c.bLearn) << c.uBands;
        EXPECT_EQ(has("Crossover Options"), c.bCrossover) << c.uBands;
        EXPECT_EQ(has("Copy Singleband to All Bands"), !c.bSingle) << c.uBands;
        EXPECT_TRUE(has("Spectrum Options")) << c.uBands;
    }
    // A bypassed module learns nothing; near the right edge the menu ends
    // at the view's right edge.
    pMenu->Close();
    Controller::SetInEditBracket(*pBypass, true);
    view.m_bSingleBand = false;
    SetBands(2);
    view.UpdateControls();
    view.RightDown(UI::Point(view.GetWidth() - 5, 50), 0);
    EXPECT_FALSE(has("Learn"));
    const UI::Rect menu = pMenu->GetFrameRect(), strip = view.GetFrameRect();
    // The click is 5 pixels from the right edge, so the menu is shifted left until the edges meet,
    // while its top stays at the clicked row.
    EXPECT_EQ(menu.right, strip.right);
    EXPECT_EQ(menu.top, strip.top + 50);
    pMenu->Close();
    // The frame must let go of the menu before it is deleted, or it would keep a dangling pointer.
    m_pFrame->SetContextMenu(nullptr);
    delete pMenu;
}

// A double click resets a cutoff to its default unless a neighbour is
// nearer than 36 pixels; keys nudge the focused handle by pixels.
TEST_F(MiniSpectrumTest, DoubleClickResetsAndKeysNudgeTheFocusedCutoff)
{
    UI::MiniSpectrum& view = MakeDynamics(3);
    SetCutoffs(3, {3000.0f, 6000.0f, 10000.0f});
    view.UpdateControls();
    EXPECT_TRUE(view.LeftDblClk(UI::Point(view.GetHandleCentre(1), 50), 0));
    Pump();
    // Handle 0 at 3000 Hz stands in the way of the default, so cutoff 2 stops 36 pixels to the
    // right of it.
    EXPECT_NEAR(Cutoff(1), Freq(view.GetHandleCentre(0) + 36), 1.0f);
    EXPECT_EQ(LastStep(), String("Dynamics: Crossover Cutoff 2 %1 Hz").Arg(Cutoff(1), 0));
    // The handles are now 36 pixels apart, so a point 20 pixels from the first is on neither and
    // the double click is not taken.
    EXPECT_FALSE(view.LeftDblClk(UI::Point(view.GetHandleCentre(0) + 20, 50), 0));
    EXPECT_TRUE(view.LeftDblClk(UI::Point(view.GetHandleCentre(0), 50), 0));
    Pump();
    // Nothing blocks the first cutoff, so it goes all the way to its default of 120 Hz.
    EXPECT_NEAR(Cutoff(0), 120.0f, 0.5f);

    SetCutoffs(3, {200.0f, 2000.0f, 10000.0f});
    view.UpdateControls();
    // The keys are sent to the view, and the focused handle decides which cutoff they move.
    m_pFrame->SetFocus(view.GetHandle(0));
    ASSERT_TRUE(view.GetHandle(0)->IsFocused());
    // The exact, fractional position is needed because one of the nudges is smaller than a pixel.
    const double start = view.GetSpectrumView()->FreqToPixelExact(Cutoff(0)).Get();
    // Key 39 with flag 0x10 moves 10 pixels to the right; key 37 with flag 0x20 then moves 0.1
    // pixel back, giving 9.9. The tolerance of 0.05 is half the small step, so a missing one would
    // show.
    EXPECT_TRUE(view.KeyDown(39, 0x10, false));
    EXPECT_TRUE(view.KeyUp(39, 0x10));
    Pump();
    EXPECT_NEAR(view.GetSpectrumView()->FreqToPixelExact(Cutoff(0)).Get(), start + 10.0, 0.05);
    EXPECT_TRUE(view.KeyDown(37, 0x20, false));
    EXPECT_TRUE(view.KeyUp(37, 0x20));
    Pump();
    EXPECT_NEAR(view.GetSpectrumView()->FreqToPixelExact(Cutoff(0)).Get(), start + 9.9, 0.05);
    EXPECT_EQ(LastStep(), String("Dynamics: Crossover Cutoff 1 %1 Hz").Arg(Cutoff(0), 0));
    // Keys that do not nudge are reported as not handled.
    for (int key : {36, 35, 38})
        EXPECT_FALSE(view.KeyDown(key, 0, false)) << key;
}

TEST_F(MiniSpectrumTest, GoingToAnotherPanelClearsEverySolo)
{
    UI::MiniSpectrum& view = MakeDynamics(3);
    view.OnSoloAltClicked(0);
    ASSERT_TRUE(Crossover().GetBoolController(String("Band 1 Mute"))->GetValue());
    DSP::Element& global = *m_pSet->FindElement(String("Global"));
    const String name("Global Last Visible Panel Index");
    // The panel index is accepted as an enum or a float parameter. It is switched between 2 and 3
    // according to its present value, so that it really changes: writing the value it already has
    // would not be a move to another panel.
    if (Controller::EnumParam* pEnum = global.GetEnumController(name))
        Controller::SetInEditBracket<unsigned int>(*pEnum, pEnum->GetValue() == 2 ? 3u : 2u);
    else if (Controller::FloatParam* pFloat = global.GetFloatController(name))
        Controller::SetInEditBracket<float>(*pFloat, pFloat->GetValue() == 2.0f ? 3.0f : 2.0f);
    else
        FAIL() << "no panel index";
    // There is no UpdateControls() call before these checks, so the view has to react to the
    // parameter change by itself, in both the mutes and the switches.
    for (unsigned b = 0; b < 4; ++b) {
        EXPECT_FALSE(Crossover().GetBoolController(String("Band %1 Mute").Arg(b + 1))->GetValue()) << b;
        EXPECT_FALSE(view.GetSoloSwitch(b)->IsOn()) << b;
    }
}

} // namespace
