/*
 * Builds the delay module's panel and ties its controls to the delay element's parameters. The
 * constructor looks up the element, creates the filter view, impulse graph, sliders and buttons,
 * then names their undo steps, loads the layout and brings the displays up to date. After that,
 * parameter signals drive the updates, while a command posted to the element reports the host
 * tempo for the synced delay time. Undo texts from the controls and the filter curve meet in
 * PushStep. The element may be absent, in which case the controls are created without parameters.
 */
#include "product/ui/boxmodeler/DelayPanel.h"

#include "dsp/delay/Delay.h"
#include "dsp/delay/DelayHostTempoCommand.h"
#include "params/BoolParam.h"
#include "params/EnumParam.h"
#include "params/EnumToFloat.h"
#include "params/FloatParam.h"
#include "plugin/Plugin.h"
#include "product/dsp/DSPSet.h"
#include "product/dsp/Scrall.h"
#include "product/ui/boxmodeler/DelayFilterCurve.h"
#include "product/ui/boxmodeler/ImpulseGraph.h"
#include "product/ui/editor/ModulePrefix.h"
#include "product/ui/editor/OptionsDialogAccess.h"
#include "product/ui/presets/HistoryWindow.h"
#include "ui/core/Text.h"
#include "ui/curves/AudioCanvas.h"
#include "ui/curves/FreqScale.h"
#include "ui/curves/MagScale.h"
#include "ui/designkit/OrvaneProperOnOffButton.h"
#include "ui/designkit/OrvaneProperPushButton.h"
#include "ui/designkit/OrvaneProperSliderGroup.h"
#include "ui/designkit/OrvaneScrubText.h"
#include "ui/graphics/Images.h"
#include "ui/widgets/ButtonGroup.h"
#include "ui/widgets/PixmapButton.h"

namespace UI {
namespace Panel {

// The index is the button's place in m_vModeButtons. The same names serve as captions, as part of
// the window names and in the undo texts.
const char* const Delay::kModeNames[kModeCount] = {"Tape",          "Tape/Tube",  "Analog",
                                                   "Lo-fi Digital", "Broken Bit", "Digital"};
// Runs parallel to kRatioBeats, so both must change together. The first 18 entries go in threes:
// dotted, plain, triplet. Index 9 is "8 (.)", 10 is "8" and 11 is "8 (T)".
const char* const Delay::kRatioNames[kRatioCount] = {
    "64 (.)", "64",    "64 (T)", "32 (.)", "32",    "32 (T)", "16 (.)", "16", "16 (T)", "8 (.)", "8",
    "8 (T)",  "4 (.)", "4",      "4 (T)",  "2 (.)", "2",      "2 (T)",  "1",  "2x",     "4x",    "8x"};

namespace {

const int kModuleIndex = 5;
const unsigned kLabelFont = 10;
// These are slots in m_vSliderGroups, not places in the creation order: the tempo slider is
// created second but sits in slot 6.
const unsigned kDelayTime = 0;
const unsigned kTempoSlider = 6;
const unsigned kSpreadSlider = 5;

// One slider's window, parameter and undo data. uIndex is the slot in m_vSliderGroups, and pParam
// is null for the tempo slider, whose parameter comes from an adapter instead.
struct SliderRow {
    unsigned uIndex;
    const char* pWindow;
    const char* pLabel;
    const char* pParam;
    const char* pToolTip;
    const char* pUndoSuffix;
    const char* pUnit;
};

// In creation order; the tempo-synced group is bound to the ratio's float view.
const SliderRow kSliders[Delay::kSliderCount] = {
    {0, "Delay Slider", "DELAY", "Delay",
     "Amount of time that will pass before each successive repeat of incoming signal", " Delay", " ms"},
    {6, "Tempo Sync Slider", "DELAY", nullptr, "Amount of delay time relative to host tempo", " Tempo Sync Ratio", ""},
    {1, "Feedback Percent Slider", "FBACK", "Feedback", "Amount of delayed signal that is fed back into the input",
     " Feedback", " %"},
    {2, "Dry Mix Percent Slider", "DRY", "Dry Gain", "Level in dB of the unprocessed signal", " Dry", " %"},
    {3, "Wet Mix Percent Slider", "WET", "Wet Gain", "Level in dB of the processed signal", " Wet", " %"},
    {4, "Scrall Slider", "SCRALL", "Scrall", "Controls the amount of analog filtering to the delayed signal", " Scrall",
     ""},
    {5, "Spread Slider", "WIDTH", "Spread",
     "Adjusts the stereo balance of the delayed signal between mono, stereo, and double-stereo", " Width", ""},
};

struct FrameImageEntry {
    const char* pImage;
    const char* pColor;
    int x;
    int y;
};

// SetDecorations reads exactly four entries, so its count has to follow any change here.
const FrameImageEntry kFrameImages[] = {
    {"UI/png/menu bar frame.png", "FrameBackgroundColor", 45, 465},
    {"UI/png/delay controls frame.png", "FrameBackgroundColor", 45, 193},
    {"UI/png/delay controls fill.png", "FrameInnerBackgroundColor", 50, 217},
    {"UI/png/2 button minispectrum frame.png", "FrameBackgroundColor", 45, 44},
};

// Quarter notes per ratio index; the thirds are single-precision values.
const double kRatioBeats[Delay::kRatioCount] = {3.0 / 32, 1.0 / 16, double(1.0f / 24),
                                                3.0 / 16, 1.0 / 8,  double(1.0f / 12),
                                                3.0 / 8,  1.0 / 4,  double(1.0f / 6),
                                                3.0 / 4,  1.0 / 2,  double(1.0f / 3),
                                                3.0 / 2,  1.0,      double(2.0f / 3),
                                                3.0,      2.0,      double(4.0f / 3),
                                                4.0,      8.0,      16.0,
                                                32.0};

// Null without a plugin, or when the plugin's set is of another type; the constructor then leaves
// the element pointers unset.
DSP::DSPSet* ProductSet(Plugin* pPlugin)
{
    return pPlugin ? dynamic_cast<DSP::DSPSet*>(&pPlugin->GetDSPSet()) : nullptr;
}

} // namespace

// The vectors are sized with nulls up front because the create methods assign by index, and the
// sliders do so out of order.
Delay::Delay(Frame* pFrame, Window* pParent, Dialog::OptionsDialogAccess* pOptions, HistoryWindow* pHistory,
             PulseOverlayTimer* pPulseTimer)
    : Base(pFrame, pParent, String("Delay"), kModuleIndex, kModuleIndex, pOptions, pHistory, pPulseTimer, nullptr,
           false, true),
      m_vSliderGroups(kSliderCount, nullptr),
      m_vModeButtons(kModeCount, nullptr),
      m_vOnOffButtons(3, nullptr)
{
    if (DSP::DSPSet* pSet = ProductSet(GetPlugin())) {
        m_pGlobal = pSet->GetGlobal().get();
        m_pDelay = pSet->GetDelay().get();
    }
    if (Controller::BoolParam* pBypass = GetBypassParam())
        pBypass->m_sigValueChanged.connect([this](const bool&) { UpdateBypassOverlay(); }, *this);
    if (m_pEnableMeters)
        m_pEnableMeters->m_sigValueChanged.connect([this](const bool&) { UpdateMeterState(); }, *this);
    m_pMeterView = m_pGlobal ? m_pGlobal->GetEnumController(String("Delay Meter View")) : nullptr;
    // Two separate handlers follow the view parameter: one for the view itself, one for the meter
    // state, which the meter enable switch above also updates.
    if (m_pMeterView) {
        m_pMeterView->m_sigValueChanged.connect([this](const unsigned&) { OnMeterViewChanged(); }, *this);
        m_pMeterView->m_sigValueChanged.connect([this](const unsigned&) { UpdateMeterState(); }, *this);
    }

    CreateFilterView();
    // The graph gets the dry and wet gain parameters beside the element, or nulls when there is no
    // element.
    m_pImpulseGraph = new ImpulseGraph(pFrame, this, String("Delay Impulse Graph"), m_pDelay,
                                       m_pDelay ? m_pDelay->GetFloatController(String("Dry Gain")) : nullptr,
                                       m_pDelay ? m_pDelay->GetFloatController(String("Wet Gain")) : nullptr);
    // Sliders and buttons must both exist before SetUndoNames, which uses their pointers without
    // testing them.
    CreateSliders();
    CreateButtons();
    SetDecorations();
    SetUndoNames();

    SetLayoutName(String("Layout_DelayPanel"));
    LoadLayoutFile();

    // The signals connected so far report changes only, so the starting state has to be fetched
    // once by hand.
    ShowRatioName();
    UpdateMeterState();
    UpdateFilterReadouts();
    OnPaletteChanged();

    // Comes last, when the controls that the tempo affects exist. The handler is connected before
    // the command is posted, so that the first tempo report isn't lost.
    if (m_pDelay) {
        m_pTempoCommand = new DSP::ScrallElements::Delay::DelayHostTempoCommand(m_pDelay);
        m_pTempoCommand->m_sigTempo.connect([this](float fTempo) { OnHostTempo(fTempo); }, *this);
        m_pDelay->PostCommand(m_pTempoCommand);
    }
}

// The tempo command may still sit in the element's queue and its signal calls into this panel, so
// it is cancelled before anything else is torn down.
Delay::~Delay()
{
    // The element's queues drop the command at their next pump.
    if (m_pTempoCommand)
        m_pTempoCommand->Cancel();
    m_pTempoRatio.reset();
    m_pFilterMagScale.reset();
    m_pMagScale.reset();
    m_pFreqScale.reset();
    m_pModeGroup.reset();
}

// Creates the scales, the filter curve, its end labels and the readouts of the four filter values.
// The scales come first because the curve is handed plain pointers to them, while the panel keeps
// ownership.
void Delay::CreateFilterView()
{
    Frame* pFrame = GetFrame();
    // Two magnitude scales share one frequency axis: -120 to 0 for the spectrum and -30 to 30 for
    // the filter response.
    m_pMagScale.reset(new MagScale(String("Magnitude Scale")));
    m_pMagScale->SetRange(value_range<float>(-120.0f, 0.0f), true, true);
    m_pFreqScale.reset(new FreqScale(String("Frequency Scale"), false));
    m_pFreqScale->m_nSections = 1;
    m_pFreqScale->SetRangeLimits(value_range<float>(20.0f, 20000.0f));
    m_pFreqScale->SetRange(value_range<float>(20.0f, 20000.0f), false);
    m_pFreqScale->SetScaleType(3);
    m_pFilterMagScale.reset(new MagScale(String("Filter Magnitude Scale")));
    m_pFilterMagScale->SetRange(value_range<float>(-30.0f, 30.0f), true, true);

    m_pFilterCurve = new DelayFilterCurve(pFrame, this, String("Delay Filter Curve"), m_pFreqScale.get(),
                                          m_pMagScale.get(), m_pFilterMagScale.get(), m_pDelay);
    m_pFilterCurve->SetToolTip(String("Delay post-filter curve"));
    m_pFilterCurve->SpectrumOptionsRequested.connect(
        [this] {
            // Tested at each request, since the panel may have been given no options dialog.
            if (m_pOptionsDialog)
                m_pOptionsDialog->Open(checked_value<unsigned>(1u));
        },
        *this);
    m_pFilterCurve->HistoryText.connect([this](const String& text) { PushStep(text); }, *this);
    m_pFilterCurve->SelectionChanged.connect([this] { UpdateFilterReadouts(); }, *this);

    // The labels are made from the range the scale reports, so they agree with the axis rather
    // than repeating its limits. Their text is set here once.
    const value_range<float> range = m_pFreqScale->GetRange();
    const char* const kEndNames[2] = {"Mini-Spectrum Lower End Label", "Mini-Spectrum Upper End Label"};
    const float kEnds[2] = {range.m_min, range.m_max};
    for (unsigned i = 0; i < 2; ++i)
        m_vEndLabels.push_back(new Text(pFrame, this, String(kEndNames[i]), FormatFrequency(kEnds[i]), 4));
    // On the display's light screen: dark, as the frames' texts.
    for (Text* pLabel : m_vEndLabels) {
        // The OR fills the top byte of the palette color and leaves the other three alone:
        // 0x00202020 would become 0xFF202020.
        pLabel->SetColor(GetPaletteColor(String("FrameBackgroundColor")).m_val | 0xFF000000u);
        pLabel->SetCacheRendering(true);
    }

    // Each row carries the address of the member that will hold its control, so one loop can
    // create all four and fill the right pointers. The parameters are the same four that the
    // filter curve edits, which keeps the readouts and the nodes on common values.
    struct {
        OrvaneScrubText** ppText;
        const char* pName;
        const char* pParam;
        const char* pToolTip;
    } const kScrubs[4] = {
        {&m_pLowCutFreq, "Low Cut Filter Freq ScrubText", "Low Cutoff",
         "The cutoff frequency of the detection highpass filter"},
        {&m_pLowCutQ, "Low Cut Filter Q ScrubText", "Low Q", "The resonance of the detection highpass filter"},
        {&m_pHighCutFreq, "High Cut Filter Freq ScrubText", "High Cutoff",
         "The cutoff frequency of the detection lowpass filter"},
        {&m_pHighCutQ, "High Cut Filter Q ScrubText", "High Q", "The resonance of the detection lowpass filter"},
    };
    for (const auto& scrub : kScrubs) {
        OrvaneScrubText* pText = new OrvaneScrubText(
            pFrame, this, String(scrub.pName), m_pDelay ? m_pDelay->GetFloatController(String(scrub.pParam)) : nullptr);
        pText->SetToolTip(String(scrub.pToolTip));
        pText->SetPrerenderedText(true);
        pText->m_alignment = 2;
        pText->SetAutoPrecision(true, 1.0f, 0.0f);
        pText->SetLayoutMode(1);
        pText->SetColor(GetPaletteColor(String("ControlCurveReadoutColor")).m_val);
        *scrub.ppText = pText;
    }
    // The same scheme for the fixed captions; these have no parameter and take their color by
    // palette name.
    struct {
        Text** ppText;
        const char* pName;
        const char* pText;
    } const kCaptions[4] = {{&m_pLowCutLabel, "Low Cut Label", "Low Cut:"},
                            {&m_pHighCutLabel, "High Cut Label", "High Cut:"},
                            {&m_pFreqUnitLabel, "Frequency Unit Label", "Hz"},
                            {&m_pQUnitLabel, "Q Unit Label", "Q"}};
    for (const auto& caption : kCaptions) {
        Text* pText = new Text(pFrame, this, String(caption.pName), String(caption.pText), checked_value<unsigned>(), 1,
                               checked_value<Point>(), checked_value<uint32_t>(),
                               checked_value<String>(String("ControlCurveReadoutColor")), true);
        pText->SetCacheRendering(true);
        *caption.ppText = pText;
    }
}

// Creates a slider group for every row of kSliders, binds it to its parameter and stores it by
// slot. Settings that only some sliders need are made in the switch, after the common ones.
void Delay::CreateSliders()
{
    Frame* pFrame = GetFrame();
    const uint32_t uMarker = GetPaletteColor(String("AmountColor")).m_val;
    for (const SliderRow& item : kSliders) {
        Controller::FloatParam* pParam = nullptr;
        // A slider group works on a float parameter, but the sync ratio is an enum. EnumToFloat
        // presents it as a float, and the panel owns that adapter. Without an element the adapter
        // isn't made and pParam stays null.
        if (item.uIndex == kTempoSlider) {
            if (Controller::EnumParam* pRatio =
                    m_pDelay ? m_pDelay->GetEnumController(String("Host Tempo Sync Ratio")) : nullptr)
                m_pTempoRatio.reset(new Controller::EnumToFloat(pRatio));
            pParam = m_pTempoRatio.get();
        } else if (m_pDelay) {
            // The tempo row never gets here, so its null pParam is not turned into a String.
            pParam = m_pDelay->GetFloatController(String(item.pParam));
        }
        OrvaneProperSliderGroup* pGroup =
            new OrvaneProperSliderGroup(pFrame, this, String(item.pWindow), String(item.pLabel), 1, pParam);
        pGroup->SetMarkerColor(uMarker);
        pGroup->SetLabelFont(checked_value<unsigned>(kLabelFont));
        pGroup->SetSliderOutline(true);
        pGroup->SetToolTip(String(item.pToolTip));
        m_vSliderGroups[item.uIndex] = pGroup;
        // Delay time moves in steps of 1 and by pixel, the ratio in whole numbers because it
        // selects an index, and "Scrall" (slot 4) and "Spread" in steps of 0.01.
        switch (item.uIndex) {
        case kDelayTime:
            pGroup->SetValueType(5);
            pGroup->m_step = checked_value<float>(1.0f);
            pGroup->m_bPixelStepping = true;
            break;
        case kTempoSlider:
            pGroup->m_bIntegerValues = true;
            // A new ratio changes the synced delay time even when the tempo stays the same, so the
            // ratio needs its own trigger beside the host tempo report.
            if (m_pTempoRatio)
                m_pTempoRatio->m_sigValueChanged.connect([this](const float&) { UpdateTempoSyncedDelay(); }, *this);
            // The delay time and tempo sliders both carry the label "DELAY"; the tempo one starts
            // out hidden.
            pGroup->Hide();
            break;
        case 4:
        case kSpreadSlider: pGroup->m_step = checked_value<float>(0.01f); break;
        default: break;
        }
    }
    // With a single channel there is no stereo width to adjust, so the slider stays visible but
    // disabled.
    if (GetPlugin() && GetPlugin()->GetChannelCount() == 1)
        m_vSliderGroups[kSpreadSlider]->SetEnabled(false);
}

// Creates the distortion mode buttons, the three on/off buttons and the two view buttons. Mode and
// view buttons sit in groups that report the chosen index, and the panel's handlers take it from
// there.
void Delay::CreateButtons()
{
    Frame* pFrame = GetFrame();
    const checked_value<uint32_t> onFill = GetPaletteColor(String("ButtonOnFillColor"));
    // This group has no parent window; the panel holds it and releases it in its destructor. The
    // meter group further down is created with the panel as its parent.
    m_pModeGroup.reset(new ButtonGroup(pFrame, nullptr, String("Mode Button Group"), true));
    // The mode is tied in both directions: a click reaches OnModeButtonChosen, and a change of the
    // parameter from elsewhere reaches OnDistortionModeChanged.
    m_pModeGroup->m_sigSelected.connect([this](unsigned uIndex) { OnModeButtonChosen(uIndex); }, *this);
    if (Controller::EnumParam* pMode = m_pDelay ? m_pDelay->GetEnumController(String("Distortion Mode")) : nullptr)
        pMode->m_sigValueChanged.connect([this](const unsigned&) { OnDistortionModeChanged(); }, *this);
    for (unsigned i = 0; i < kModeCount; ++i) {
        OrvaneProperPushButton* pButton = new OrvaneProperPushButton(
            pFrame, this, String("Distortion Mode %1 PushButton").Arg(kModeNames[i]), String(kModeNames[i]));
        pButton->SetToolTip(String("Sets the type of analog filtering applied to the delayed signal"));
        pButton->m_pressedFillColor = onFill;
        m_pModeGroup->AddButton(pButton, checked_value<unsigned>());
        m_vModeButtons[i] = pButton;
    }
    m_pModeLabel =
        new Text(pFrame, this, String("Distortion Mode Label"), String("MODE"), checked_value<unsigned>(kLabelFont), 1,
                 checked_value<Point>(), checked_value<uint32_t>(), checked_value<String>(String("TextColor")), true);

    Controller::BoolParam* pSync = m_pDelay ? m_pDelay->GetBoolController(String("Host Tempo Sync")) : nullptr;
    // The slots are fixed: 0 host sync, 1 bypass, 2 solo. SetUndoNames relies on the first two
    // being in this order.
    m_vOnOffButtons[0] =
        new OrvaneProperOnOffButton(pFrame, this, String("Host Sync OnOffButton"), String("Host Sync"), pSync);
    m_vOnOffButtons[0]->SetToolTip(String("Set whether the delay is synced to the host's tempo"));
    m_vOnOffButtons[0]->m_onFillColor = onFill;
    m_vOnOffButtons[1] = new OrvaneProperOnOffButton(pFrame, this, String("Bypass OnOffButton"), GetBypassParam());
    m_vOnOffButtons[1]->SetToolTip(String("Bypasses all processing in the current module"));
    // Created without a parameter, unlike the bypass button, which gets its own at once.
    m_vOnOffButtons[2] = new OrvaneProperOnOffButton(pFrame, this, String("CheckBox Solo"), nullptr);
    m_vOnOffButtons[2]->SetToolTip(String("Bypasses all processing in all other modules"));
    for (OrvaneProperOnOffButton* pButton : m_vOnOffButtons)
        pButton->SetPrerenderedCaption(true);
    if (pSync)
        pSync->m_sigValueChanged.connect([this](const bool&) { OnHostSyncChanged(); }, *this);

    struct {
        const char* pName;
        const char* pImage;
        const char* pSelected;
        const char* pToolTip;
    } const kViews[2] = {{"Show post filter meter button", "UI/png/filter view icon unselected.png",
                          "UI/png/filter view icon selected.png", "Show the delay post-filter curve"},
                         {"Show impulse meter button", "UI/png/delay view icon unselected.png",
                          "UI/png/delay view icon selected.png", "Show the delay impulse meter"}};
    m_pMeterGroup = new ButtonGroup(pFrame, this, String("Meter choices button group"), true);
    for (unsigned i = 0; i < 2; ++i) {
        PixmapButton* pButton = new PixmapButton(pFrame, this, String(kViews[i].pName));
        pButton->SetBitmaps(GetImageFromResource(String(kViews[i].pImage), 1.0f),
                            GetImageFromResource(String(kViews[i].pSelected), 1.0f));
        pButton->SetToolTip(String(kViews[i].pToolTip));
        m_vViewButtons.push_back(pButton);
    }
    // The explicit indexes 0 for the filter view and 1 for the impulse view are what the group
    // passes to OnMeterButtonChosen.
    for (unsigned i = 0; i < 2; ++i)
        m_pMeterGroup->AddButton(m_vViewButtons[i], checked_value<unsigned>(i));
    m_pMeterGroup->m_sigSelected.connect([this](unsigned uIndex) { OnMeterButtonChosen(uIndex); }, *this);
    for (PixmapButton* pButton : m_vViewButtons) {
        pButton->m_nMode = 0;
        pButton->m_bRightClickEnabled = false;
    }
    // The filter view is the starting choice.
    m_pMeterGroup->Select(m_vViewButtons[0]);
}

// Copies the frame table into the panel's decorations, in table order and all enabled. The
// controls frame comes before the fill that belongs inside it, so keep that order.
void Delay::SetDecorations()
{
    m_Decorations.resize(4);
    for (unsigned i = 0; i < 4; ++i) {
        m_Decorations[i].m_strImage = String(kFrameImages[i].pImage);
        m_Decorations[i].m_strColor = String(kFrameImages[i].pColor);
        m_Decorations[i].m_ptPosition = Point(kFrameImages[i].x, kFrameImages[i].y);
        m_Decorations[i].m_bEnabled = true;
    }
}

// Gives each control the text for its undo step, built from the module prefix, and sends the
// finished texts to PushStep. Call it once only: a second call would connect every signal again
// and record each step twice.
void Delay::SetUndoNames()
{
    const String prefix = GetModulePrefix(kModuleIndex);
    for (const SliderRow& item : kSliders) {
        OrvaneProperSliderGroup* pGroup = m_vSliderGroups[item.uIndex];
        // Sliders compose their own text from label and unit. The feedback slider, for instance,
        // gets the prefix followed by " Feedback" and the unit " %".
        pGroup->m_statusLabel = prefix + String(item.pUndoSuffix);
        pGroup->m_statusUnit = String(item.pUnit);
        pGroup->m_sigStatusText.connect([this](const String& text) { PushStep(text); }, *this);
    }
    // The themed push button records nothing itself: its click is the step.
    for (unsigned i = 0; i < kModeCount; ++i) {
        const String text = prefix + String(" Mode: ") + String(kModeNames[i]);
        // The text is captured by value because the local is gone after each pass of the loop,
        // long before a click.
        m_vModeButtons[i]->m_sigClicked.connect([this, text] { PushStep(text); }, *this);
    }
    const char* const kOnOffNames[2] = {" Host Sync", " Bypass"};
    // Stops at two, so the solo button in slot 2 gets no undo text.
    for (unsigned i = 0; i < 2; ++i) {
        m_vOnOffButtons[i]->m_statusPrefix = prefix + String(kOnOffNames[i]);
        m_vOnOffButtons[i]->m_sigStatusText.connect([this](const String& text) { PushStep(text); }, *this);
    }
}

void Delay::PushStep(const String& text)
{
    // Without a history window the step is dropped and the edit itself still stands.
    if (m_pHistory)
        m_pHistory->AddStep(text);
}

OrvaneProperSliderGroup* Delay::GetSliderGroup(unsigned uIndex) const
{
    // Slots follow uIndex of kSliders, so 6 is the tempo slider. An index past the end gives null,
    // which callers have to expect; the three getters below do the same.
    return uIndex < m_vSliderGroups.size() ? m_vSliderGroups[uIndex] : nullptr;
}

OrvaneProperPushButton* Delay::GetModeButton(unsigned uIndex) const
{
    return uIndex < m_vModeButtons.size() ? m_vModeButtons[uIndex] : nullptr;
}

OrvaneProperOnOffButton* Delay::GetOnOffButton(unsigned uIndex) const
{
    return uIndex < m_vOnOffButtons.size() ? m_vOnOffButtons[uIndex] : nullptr;
}

PixmapButton* Delay::GetViewButton(unsigned uIndex) const
{
    return uIndex < m_vViewButtons.size() ? m_vViewButtons[uIndex] : nullptr;
}

// Turns a tempo and ratio index into milliseconds: 60000 / tempo is the length of a quarter note,
// multiplied by the ratio's quarter notes. At 120 a quarter lasts 500 ms, so index 9, "8 (.)",
// gives 500 * 0.75 = 375 ms and index 18, "1", gives 2000 ms. fTempo must be above zero.
float Delay::GetSyncedDelayMs(float fTempo, unsigned uRatio)
{
    // An index outside the table counts as one quarter note, the same as index 13, "4".
    const double dBeats = uRatio < kRatioCount ? kRatioBeats[uRatio] : 1.0;
    return float((60000.0 / double(fTempo)) * dBeats);
}

} // namespace Panel
} // namespace UI
