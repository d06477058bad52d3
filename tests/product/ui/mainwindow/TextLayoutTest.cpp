// Every text the editor draws, in every panel, view, dialog and page it
// builds from the layouts the product ships, lies inside its window's
// paintable area, over no other window's text and under no other window's
// fills and lines; the check itself fails on a small layout of its own.
#include "WholeEditorFixture.h"

#include "support/FindWindow.h"
#include "support/ResourceOverrideFolder.h"
#include "support/TextLayoutCheck.h"

#include "params/BoolParam.h"
#include "params/EnumParam.h"
#include "params/FloatParam.h"
#include "product/dsp/DSPSet.h"
#include "product/dsp/ScrallDynamics.h"
#include "product/ui/editor/PanelBase.h"
#include "product/ui/filter/FilterCurve.h"
#include "product/ui/filter/FilterPanel.h"
#include "product/ui/options/OptionDialog.h"
#include "product/ui/options/OptionTab.h"
#include "product/ui/mainwindow/FilterGraphDialog.h"
#include "product/ui/presets/PresetDialog.h"
#include "product/ui/presets/PresetFrame.h"
#include "ui/core/DialogBase.h"
#include "ui/designkit/OrvaneDialogButton.h"
#include "ui/designkit/OrvaneProperOnOffButton.h"
#include "ui/designkit/OrvaneThumbScrubText.h"
#include "ui/graphics/Images.h"
#include "product/ui/mainwindow/MainWindow.h"
#include "ui/core/LayoutFile.h"
#include "ui/designkit/OrvaneWidgetCreators.h"
#include "ui/curves/MagRuler.h"
#include "ui/graphics/DIBits.h"
#include "ui/graphics/DrawContext.h"
#include "ui/native/HostWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace EditorTest;

// Windows whose text is meant to lie over another's. A band's two
// threshold thumbs share one column, the one changed last on top.
const TextLayoutCheck::AllowedOverlaps kMeantToOverlap = {
    {"Bypass Overlay", "*"},
    {"Compressor Threshold Slider Slider Readout Text", "Gate Threshold Slider Slider Readout Text"},
    {"Compressor Threshold Slider Slider Readout Text", "Gate Threshold Slider Slider"},
    {"Gate Threshold Slider Slider Readout Text", "Compressor Threshold Slider Slider"}};

class TextLayoutTest : public WholeEditorFixture {
protected:
    // The resources must be in the folder before the canvas and the editor look for them. A
    // failure is only recorded here, as a fatal assertion cannot be used in a constructor.
    TextLayoutTest() : m_resources("text-layout")
    {
        EXPECT_TRUE(m_resources.FillWithProductResources(SCRALL_IMAGEGEN, SCRALL_RESOURCES_DIR));
        // As the product's editor makes its canvas: the layouts' folder and
        // the design kit's creators.
        m_pCanvas.reset(new UI::Canvas(String("Scrall2"), 1, 0, std::shared_ptr<void>(), String("UI/Layout"),
                                       UI::Canvas::StringWidthCacheSettings()));
        UI::InstallOrvaneWidgetCreators(m_pCanvas.get());
    }
    // The editor goes while its resources are still served.
    ~TextLayoutTest() override { m_pWindow.reset(); }

    // Checks one scene. Both checks work on the same recording, and each fault is added as a
    // failure of its own with the scene's name, so one bad text does not hide the next.
    void Expect(const std::string& sScene, UI::Frame& frame)
    {
        Settle();
        // Handed to RecordAll to turn off the prerendered caption of on/off buttons; the cast
        // gives null for every other kind of window, which is left alone.
        const auto cacheSwitch = [](UI::Window* pWindow) {
            if (auto* pButton = dynamic_cast<UI::OrvaneProperOnOffButton*>(pWindow))
                pButton->SetPrerenderedCaption(false);
        };
        const TextLayoutCheck::Recording recording = TextLayoutCheck::RecordAll(frame, cacheSwitch);
        for (const std::string& sFault : TextLayoutCheck::Check(recording.vTexts, kMeantToOverlap))
            ADD_FAILURE() << sScene << ": " << sFault;
        for (const std::string& sFault : TextLayoutCheck::CheckOverShapes(recording, kMeantToOverlap))
            ADD_FAILURE() << sScene << ": " << sFault;
    }

    // A press and a release at the middle of the named window under root.
    void Click(UI::Window* pRoot, const char* pName)
    {
        UI::Window* pWindow = FindWindowNamed(pRoot, String(pName));
        // This leaves only Click, not the test that called it, so a missing window is reported and
        // the scenes after it still run.
        ASSERT_NE(pWindow, nullptr) << pName;
        const UI::Rect r = pWindow->GetFrameRect();
        const UI::Point centre((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        // The events go to the frame at a point and not to the window itself, so the window has to
        // be showing there: callers select its panel first.
        pWindow->GetFrame()->OnMouseEvent(0, centre, 0x01, 0);
        pWindow->GetFrame()->OnMouseEvent(1, centre, 0, 0);
        Settle();
    }
    // Each thumb-wheel value shown and enabled in the frame, found by its
    // drawn digits: a double-click at the middle of their ink opens the
    // field over them and the typed value and Return set it; a double-click
    // on the wheel resets the parameter to its default.
    void ExpectValuesEditAndWheelsReset(const std::string& sScene, UI::Frame& frame, size_t uExpected)
    {
        // The list of drawn texts is taken once, before the first edit, so each control is found
        // by the place its digits had at the start. uExpected keeps the test from passing when the
        // loop finds too few controls or none.
        Settle();
        // Loaded only for its size, from which the middle of the wheel is worked out below.
        const UI::DIBits::Ptr pWheel = UI::GetImageFromResource(String("UI/png/Thumbwheel_Frame1.png"), 0.0f);
        ASSERT_TRUE(pWheel && !pWheel->IsEmpty());
        UI::Native::InlineEditorScript& script = UI::Native::InlineEditorScript::Get();
        size_t uChecked = 0;
        for (const TextLayoutCheck::DrawnText& text : TextLayoutCheck::Record(frame)) {
            auto* pThumb = dynamic_cast<UI::OrvaneThumbScrubText*>(text.pWindow);
            // The cast is null for texts drawn by other windows, and disabled controls are passed
            // over; neither counts towards uExpected.
            if (!pThumb || !pThumb->IsEnabledUpTo(nullptr))
                continue;
            ++uChecked;
            const std::string sName = sScene + ", " + pThumb->GetName().CString();
            auto* pParam = pThumb->GetParam();
            const value_range<float> range = pParam->GetRange();
            // A whole number about 70 % up the range, so that the typed text and the float compare
            // exactly. A range of 1 to 20 gives 14.3 and types 14; one of -50 to 5 gives -11.5,
            // which floor takes down to -12.
            const int nTyped = int(std::floor(range.m_min + 0.7f * (range.m_max - range.m_min)));
            std::vector<UI::Native::InlineEditorScript::Key> vKeys;
            for (char c : std::to_string(nTyped))
                vKeys.push_back({uint32_t(c), uint16_t(c), 0});
            vKeys.push_back({13, 13, 0});
            // Cleared first so that the calls counted below belong to this control alone. The keys
            // are queued before the double-click because the value is read as soon as the events
            // have been sent.
            script.Reset();
            script.QueueKeys(vKeys);
            DoubleClick(frame, UI::Point((text.box.left + text.box.right) / 2, (text.box.top + text.box.bottom) / 2));
            EXPECT_EQ(script.GetCalls().size(), 1u) << sName << ": no field for \"" << text.sText << "\" at "
                                                    << TextLayoutCheck::Describe(text.box);
            // Without exactly one call there is no field to compare, and reading the first entry
            // of an empty list would be invalid.
            if (script.GetCalls().size() != 1)
                continue;
            const UI::Rect field = script.GetCalls()[0].fieldRect;
            // Only the left and right edges are compared; the field may be higher or lower than
            // the digits' ink.
            EXPECT_TRUE(text.box.left >= field.left && text.box.right <= field.right)
                << sName << ": the field " << TextLayoutCheck::Describe(field) << " is not over \"" << text.sText
                << "\" at " << TextLayoutCheck::Describe(text.box);
            EXPECT_EQ(pParam->GetValue(), float(nTyped)) << sName;

            // The wheel's image at (1, 0), as much of it as the control shows.
            const UI::Rect r = pThumb->GetFrameRect();
            // The rectangle includes its bottom row, hence the + 1. An image 20 pixels high in a
            // control showing 16 rows is clicked at row 8, so a cut-off image is still hit in its
            // visible part.
            DoubleClick(frame, UI::Point(r.left + 1 + pWheel->m_nWidth / 2,
                                         r.top + std::min(pWheel->m_nHeight, r.bottom - r.top + 1) / 2));
            // The script was not reset since the digits were clicked, so the count still has to be
            // 1; a field opened by the wheel would make it 2.
            EXPECT_EQ(script.GetCalls().size(), 1u) << sName << ": the wheel opened the field";
            EXPECT_EQ(pParam->GetValue(), pParam->GetDefault()) << sName;
        }
        // Drops keys that no field took, so they cannot be typed into a field of a later scene.
        script.Reset();
        EXPECT_EQ(uChecked, uExpected) << sScene;
    }
    // Sends the sequence a real double-click produces: press, release, double-click in place of
    // the second press, release.
    static void DoubleClick(UI::Frame& frame, const UI::Point& point)
    {
        frame.OnMouseEvent(0, point, 0x02, 0);
        frame.OnMouseEvent(1, point, 0, 0);
        frame.OnMouseEvent(2, point, 0x02, 0);
        frame.OnMouseEvent(1, point, 0, 0);
    }

    ResourceOverrideFolder m_resources;
};

TEST_F(TextLayoutTest, EveryPanelsTextsLieInsideTheirWindowsAndApart)
{
    UI::MainWindow& window = Open();
    UI::Frame& frame = *window.GetFrame();
    // The preset manager of the first opening has a test of its own.
    if (window.GetPresetDialog()->IsVisible())
        window.TogglePresetManager();
    Settle();
    // Each panel is checked first as it comes up, before any click below changes its page or view.
    for (unsigned u = 0; u < 6; ++u) {
        window.SelectPanel(u);
        Expect(std::string(window.GetPanel(u)->GetName().CString()), frame);
    }
    // The views and pages behind the panels' tabs and switches.
    window.SelectPanel(0);
    Click(window.GetPanel(0), "Modulation Tab");
    Expect("filter modulation page", frame);
    window.SelectPanel(1);
    for (const char* pTab : {"Distortion Second Tab", "PostFilter Tab", "Waveshaper Tab"}) {
        Click(window.GetPanel(1), pTab);
        Expect(std::string("distortion ") + pTab, frame);
    }
    window.SelectPanel(4);
    for (const char* pView : {"Show minispectrum button", "Show post filter meter button"}) {
        Click(window.GetPanel(4), pView);
        Expect(std::string("dynamics ") + pView, frame);
    }
    // Puts the dynamics panel back on the gain reduction view, so the scenes further down do not
    // start from the post filter meter.
    Click(window.GetPanel(4), "Show gain reduction meter button");
    window.SelectPanel(5);
    Click(window.GetPanel(5), "Show impulse meter button");
    Expect("delay tap view", frame);
    window.SelectPanel(4);
    DSP::DSPSet& set = *static_cast<DSP::DSPSet*>(&m_pPlugin->GetDSPSet());
    // The button for all bands is clicked only after multiband is on and the editor has settled,
    // so that the panel has already followed the parameter.
    Controller::SetInEditBracket<bool>(*set.GetDynamics()->GetBoolController(String("Enable Multiband")), true);
    Settle();
    Click(window.GetPanel(4), "Show All Bands Pushbutton");
    Expect("dynamics all bands", frame);

    // The longest values, and the thumbs at every height, where their lines
    // pass the captions beside them; all four bands.
    auto& dynamics = *set.GetDynamics();
    Controller::SetInEditBracket<unsigned>(*set.GetDynamicsCrossover()->GetEnumController(String("Number of Bands")),
                                           4u);
    // Both ends of each range are tried, the minimum at 0 and the maximum at 1. All 32 values,
    // eight for each of four bands, are set before the scene is checked once.
    for (float fAt : {0.0f, 1.0f}) {
        for (unsigned b = 1; b <= 4; ++b)
            for (const char* pKind : {"Gain", "Mix", "Comp Ratio", "Comp Attack", "Comp Release", "Gate Ratio",
                                      "Gate Attack", "Gate Release"}) {
                // Band numbers in parameter names start at 1: b = 3 with "Mix" gives "Band 3 Mix".
                Controller::FloatParam& param =
                    *dynamics.GetFloatController(String("Band %1 %2").Arg(b).Arg(String(pKind)));
                const value_range<float> range = param.GetRange();
                Controller::SetInEditBracket<float>(param, range.m_min + fAt * (range.m_max - range.m_min));
            }
        Expect("dynamics all bands, values at " + std::to_string(int(fAt * 100)) + " %", frame);
    }
    auto sweepThresholds = [&](const std::string& sScene, const std::vector<String>& vThresholds) {
        // Steps through 27 positions from -130 to 0. Multiples of 5 are exact in a float, so the
        // last step lands on 0 and is included.
        for (float fDb = -130.0f; fDb <= 0.0f; fDb += 5.0f) {
            for (const String& name : vThresholds)
                Controller::SetInEditBracket<float>(*dynamics.GetFloatController(name), fDb);
            Expect(sScene + ", thresholds at " + std::to_string(int(fDb)) + " dB", frame);
        }
    };
    // One threshold moves in each band while the other stays put, so the moving thumb passes the
    // resting one. Neighbouring bands alternate between compressor and gate to cover both kinds in
    // one sweep.
    sweepThresholds("dynamics all bands", {String("Band 1 Comp Threshold"), String("Band 2 Gate Threshold"),
                                           String("Band 3 Comp Threshold"), String("Band 4 Gate Threshold")});
    Controller::SetInEditBracket<bool>(*dynamics.GetBoolController(String("Enable Multiband")), false);
    // The two thresholds are swept one after the other. The first sweep leaves the compressor at 0
    // dB, and the gate then travels its whole way with the compressor there.
    sweepThresholds("dynamics single band", {String("Single-band Comp Threshold")});
    sweepThresholds("dynamics single band", {String("Single-band Gate Threshold")});
}

TEST_F(TextLayoutTest, EveryDialogsAndPagesTextsLieInsideTheirWindowsAndApart)
{
    UI::MainWindow& window = Open();
    UI::Frame& frame = *window.GetFrame();
    // The manager may or may not be open after the start, so it is toggled only when hidden; an
    // unconditional toggle could close it.
    if (!window.GetPresetDialog()->IsVisible())
        window.TogglePresetManager();
    Expect("preset manager", frame);
    // The same request works both ways: the first call moves the manager into a window of its own,
    // the second docks it again. Undocked, it belongs to another frame, so that frame is the one
    // recorded.
    window.OnPresetDockRequested();
    Settle();
    ASSERT_NE(window.GetPresetFrame(), nullptr);
    Expect("preset manager undocked", *window.GetPresetFrame()->GetFrame());
    window.OnPresetDockRequested();
    Settle();
    // Closed before the next scenes, so that its windows do not lie over the dialogs checked
    // there. The history and filter graph dialogs are closed again for the same reason.
    if (window.GetPresetDialog()->IsVisible())
        window.TogglePresetManager();

    window.ToggleHistoryDialog();
    Expect("history", frame);
    window.ToggleHistoryDialog();

    window.GetFilterGraphDialog()->Show();
    Expect("filter graph", frame);
    window.GetFilterGraphDialog()->Close(false);

    window.ToggleOptionsDialog();
    UI::Dialog::Option* pOptions = window.GetOptionsDialog();
    for (unsigned u = 0; u < pOptions->GetTabCount(); ++u) {
        pOptions->SelectTab(u);
        Expect(std::string("options page ") + pOptions->GetPage(u)->GetName().CString(), frame);
    }
    // The options dialog stays open from here on, back on its first page, where the three buttons
    // are looked for.
    pOptions->SelectTab(0);
    for (const char* pButton :
         {"Delay Compensation Dialog Button", "Buffer Size Dialog Button", "Host Sync Viewer Dialog Button"}) {
        UI::Window* pWindow = FindWindowNamed(pOptions, String(pButton));
        // A button that this page does not have is skipped without a failure.
        if (!pWindow)
            continue;
        // Fires the button's signal directly, without mouse events. A window found under one of
        // these names must therefore be an OrvaneDialogButton, as the cast's result is used at
        // once.
        dynamic_cast<UI::OrvaneDialogButton*>(pWindow)->m_sigClicked();
        Settle();
        Expect(pButton, frame);
        // Counts down so that a dialog leaving the list when it closes does not make the loop skip
        // another. The options dialog is spared because the next button is looked up in it.
        for (uint32_t t = frame.GetTopLevelWindowCount(); t-- > 0;)
            if (auto* pDialog = dynamic_cast<UI::Dialog::Base*>(frame.GetTopLevelWindow(t)))
                if (pDialog != pOptions && pDialog->IsVisible())
                    pDialog->Close(false);
        Settle();
    }
}

// Every thumb-wheel value of the dynamics panel's single-band and all-bands
// views and of both filters' modulation pages.
TEST_F(TextLayoutTest, ADoubleClickOnAThumbWheelsDigitsEditsThemAndOnItsWheelResets)
{
    UI::MainWindow& window = Open();
    UI::Frame& frame = *window.GetFrame();
    if (window.GetPresetDialog()->IsVisible())
        window.TogglePresetManager();
    window.SelectPanel(4);
    // Four thumb wheels are expected in the single-band view; the all-bands view below must give
    // 32, eight for each of its four bands.
    ExpectValuesEditAndWheelsReset("dynamics single band", frame, 4);
    DSP::DSPSet& set = *static_cast<DSP::DSPSet*>(&m_pPlugin->GetDSPSet());
    Controller::SetInEditBracket<bool>(*set.GetDynamics()->GetBoolController(String("Enable Multiband")), true);
    Controller::SetInEditBracket<unsigned>(*set.GetDynamicsCrossover()->GetEnumController(String("Number of Bands")),
                                           4u);
    Settle();
    Click(window.GetPanel(4), "Show All Bands Pushbutton");
    ExpectValuesEditAndWheelsReset("dynamics all bands", frame, 32);
    // Panels 0 and 2 are the two filters; the cast to the filter panel below relies on that.
    for (unsigned u : {0u, 2u}) {
        window.SelectPanel(u);
        Click(window.GetPanel(u), "Modulation Tab");
        UI::FilterCurve& curve = *static_cast<UI::Panel::Filter*>(window.GetPanel(u))->GetCurve();
        // The modulation page shows the values of a selected point, so a node is picked first. The
        // signal is sent by hand with the new selection, and then the envelope trigger is chosen,
        // which must leave two thumb wheels enabled.
        curve.SetSelectedPoint(curve.FindNodePoint(3), true);
        curve.m_sigSelectionChanged(curve.m_uSelected);
        Click(window.GetPanel(u), "Trigger Type Envelope PushButton");
        ExpectValuesEditAndWheelsReset(std::string(window.GetPanel(u)->GetName().CString()) + " modulation", frame, 2);
    }
}

// The frame's top-level windows painted as the frame paints them.
UI::DIBits::Ptr PaintFrame(UI::Frame& frame)
{
    // A context as large as the frame makes picture coordinates equal frame coordinates, which the
    // ruler test uses to index pixels.
    UI::MemoryDrawContext dc("Ruler check");
    dc.Resize(frame.GetSize());
    for (uint32_t u = 0; u < frame.GetTopLevelWindowCount(); ++u) {
        UI::Window* pTop = frame.GetTopLevelWindow(u);
        // The focus indicator is left out, as it is no part of the panels and could cover a label.
        if (!pTop || !pTop->IsVisible() || pTop == frame.GetFocusIndicator())
            continue;
        // Set again for each window, so that a clip left narrower by one does not cut the next.
        // The rectangle takes left, right, top, bottom, all inclusive.
        dc.SetClipRect(UI::Rect(0, frame.GetSize().x - 1, 0, frame.GetSize().y - 1));
        UI::Window::PaintChild(dc, pTop);
    }
    return dc.GetBitsCopy();
}

// Walks the tree depth first and appends to vRulers without clearing it. A ruler with a hidden
// ancestor is not taken, so only those on the current page are.
void FindMagRulers(UI::Window* pWindow, std::vector<UI::OrvaneMagRuler*>& vRulers)
{
    if (auto* pRuler = dynamic_cast<UI::OrvaneMagRuler*>(pWindow))
        if (pRuler->IsVisibleUpTo(nullptr))
            vRulers.push_back(pRuler);
    for (unsigned u = 0; u < pWindow->GetChildCount(); ++u)
        if (UI::Window* pChild = pWindow->GetChild(u))
            FindMagRulers(pChild, vRulers);
}

// Every level ruler the panels show: the glyphs of each label, found as the
// pixels that change when the labels are hidden, keep two clear pixels
// from every major tick, so that a tick never reads as a minus sign.
TEST_F(TextLayoutTest, NoRulerLabelTouchesATick)
{
    UI::MainWindow& window = Open();
    UI::Frame& frame = *window.GetFrame();
    if (window.GetPresetDialog()->IsVisible())
        window.TogglePresetManager();
    Settle();
    size_t uChecked = 0;
    for (unsigned uPanel = 0; uPanel < 6; ++uPanel) {
        window.SelectPanel(uPanel);
        Settle();
        std::vector<UI::OrvaneMagRuler*> vRulers;
        FindMagRulers(window.GetPanel(uPanel), vRulers);
        for (UI::OrvaneMagRuler* pRuler : vRulers) {
            SCOPED_TRACE(TextLayoutCheck::PathOf(pRuler));
            // An empty list of labels or ticks would leave nothing to measure, so it ends the test
            // here.
            ASSERT_FALSE(pRuler->GetLabels().empty());
            ASSERT_FALSE(pRuler->m_majorTicks.empty());
            // Two pictures that differ only in this ruler's labels. They are shown again straight
            // after the second, so that the editor is unchanged for the next ruler.
            const UI::DIBits::Ptr pShown = PaintFrame(frame);
            for (const UI::MagRuler::LabelRecord& r : pRuler->GetLabels())
                r.m_pLabel->Hide();
            const UI::DIBits::Ptr pBare = PaintFrame(frame);
            for (const UI::MagRuler::LabelRecord& r : pRuler->GetLabels())
                r.m_pLabel->Show();
            const UI::Rect ruler = pRuler->GetFrameRect();
            size_t uInk = 0;
            // A start value larger than the wanted distance. If no pixel differs it would pass the
            // last check, which is why the ink count is tested as well.
            int nClosest = 1000;
            for (int y = ruler.top; y <= ruler.bottom; ++y)
                for (int x = ruler.left; x <= ruler.right; ++x) {
                    // The stride is counted in pixels here, since it indexes the array of pixels
                    // directly.
                    const size_t i = size_t(y) * size_t(pShown->m_nStride) + size_t(x);
                    if (pShown->m_pBits[i] == pBare->m_pBits[i])
                        continue;
                    ++uInk;
                    // Ticks run from column 1 to column 4 of the ruler.
                    for (int nTick : pRuler->m_majorTicks) {
                        // The sideways distance to the tick, 0 within its columns. With the
                        // ruler's left edge at 100 the tick covers 101 to 104, so a glyph pixel at
                        // 107 gives 3, leaving 105 and 106 clear. The larger of this and the row
                        // distance counts, so either direction alone can keep them apart.
                        const int dx = std::max(0, std::max(ruler.left + 1 - x, x - (ruler.left + 4)));
                        nClosest = std::min(nClosest, std::max(dx, std::abs(y - (ruler.top + nTick))));
                    }
                }
            EXPECT_GT(uInk, 0u);
            EXPECT_GE(nClosest, 3) << "a label's glyph lies " << nClosest << " pixels from a tick";
            ++uChecked;
        }
    }
    // The filter panels' two rulers each and the dynamics gain graph's.
    EXPECT_GE(uChecked, 5u);
}

// A window that fills its rectangle, as a meter or a legend's box does.
struct FilledBox : UI::Window {
    using UI::Window::Window;
    void Paint(UI::DrawContext& dc) override
    {
        // The fill comes first, so that whatever the base class paints lies over it.
        dc.FillRect(UI::Rect(0, GetWidth() - 1, 0, GetHeight() - 1), 1, 0xFF202020u, 255);
        UI::Window::Paint(dc);
    }
};

// The check on a small layout of its own: two labels placed over one
// another, a third that its parent cuts, and a box drawn over the second
// are each named; the filled parent under all three is their backdrop.
TEST_F(TextLayoutTest, TheCheckNamesOverlappingAndCutTextsOfAFixtureLayout)
{
    // The fixture is put into the open editor's frame, so it is recorded by the same path as the
    // real panels.
    UI::MainWindow& window = Open();
    UI::Frame& frame = *window.GetFrame();
    UI::Window* pRoot = new FilledBox(&frame, nullptr, String("Fixture Root"));
    pRoot->SetRect(300, 300, 200, 60);
    for (const char* pName : {"First Label", "Second Label", "Cut Label"})
        new UI::Text(&frame, pRoot, String(pName), String(pName), 1);
    // Created after the labels, so that it is painted over them and not under them.
    new FilledBox(&frame, pRoot, String("Fixture Meter"));
    // The names must match those given to the windows above. The second label starts 30 to the
    // right of the first and 4 lower, the third starts 40 short of the right edge of a root 200
    // wide, and the box covers columns 90 to 93, across the second label only.
    const std::string sLayout = "<HvCanvasLayout-1>"
                                "<Child Name=\"First Label\" X=\"10\" Y=\"10\" />"
                                "<Child Name=\"Second Label\" X=\"40\" Y=\"14\" />"
                                "<Child Name=\"Cut Label\" X=\"160\" Y=\"40\" />"
                                "<Child Name=\"Fixture Meter\" X=\"90\" Y=\"4\" Width=\"4\" Height=\"30\" />"
                                "</HvCanvasLayout-1>";
    ASSERT_TRUE(UI::LayoutFile::ReadFromText(sLayout.data(), sLayout.size(), &frame, pRoot));
    TextLayoutCheck::Recording fixture;
    // The recording holds the whole editor, so it is narrowed to the windows under the fixture's
    // root; otherwise the counts below would include the editor's own texts.
    const TextLayoutCheck::Recording recording = TextLayoutCheck::RecordAll(frame);
    for (const TextLayoutCheck::DrawnText& text : recording.vTexts)
        if (text.pWindow && text.pWindow->IsDescendantOf(pRoot, true))
            fixture.vTexts.push_back(text);
    for (const TextLayoutCheck::DrawnShape& shape : recording.vShapes)
        if (shape.pWindow && shape.pWindow->IsDescendantOf(pRoot, true))
            fixture.vShapes.push_back(shape);
    const std::vector<TextLayoutCheck::DrawnText>& vTexts = fixture.vTexts;
    ASSERT_EQ(vTexts.size(), 3u);
    const std::vector<std::string> vOver = TextLayoutCheck::CheckOverShapes(fixture);
    // Exactly one fault also shows that the root's own fill, painted before the labels, is not
    // reported against them.
    ASSERT_EQ(vOver.size(), 1u);
    EXPECT_EQ(vOver[0].rfind("over: \"Second Label\"", 0), 0u) << vOver[0];
    EXPECT_NE(vOver[0].find("Fixture Root / Fixture Meter"), std::string::npos) << vOver[0];
    // The pair names the label and the box over it; with it listed, the only fault goes away.
    EXPECT_TRUE(TextLayoutCheck::CheckOverShapes(fixture, {{"Second Label", "Fixture Meter"}}).empty());
    const std::vector<std::string> vFaults = TextLayoutCheck::Check(vTexts);
    ASSERT_EQ(vFaults.size(), 2u);
    // True if one fault starts with the kind and mentions both names, in either order; rfind from
    // position 0 tests the beginning of the string.
    const auto has = [&](const char* pKind, const char* pA, const char* pB) {
        for (const std::string& sFault : vFaults)
            if (sFault.rfind(pKind, 0) == 0 && sFault.find(pA) != std::string::npos &&
                sFault.find(pB) != std::string::npos)
                return true;
        return false;
    };
    EXPECT_TRUE(has("overlap", "Fixture Root / First Label", "Fixture Root / Second Label"));
    EXPECT_TRUE(has("cut", "\"Cut Label\"", "Fixture Root / Cut Label"));
    // Listed as meant to lie over one another, the two labels pass.
    EXPECT_EQ(TextLayoutCheck::Check(vTexts, {{"Second Label", "First Label"}}).size(), 1u);
    // The root was made without a parent, so the test removes it itself while the frame still
    // exists.
    delete pRoot;
}

} // namespace
