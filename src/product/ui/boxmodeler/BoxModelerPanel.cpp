/*
 * Builds the box modeler panel and ties its controls to the DSP side. The constructor takes the
 * modeler, the library loader and the spectrum from the plugin's DSP set, creates the child
 * windows, connects signals, loads the layout and shows the current impulse. Afterwards widget
 * edits go to the parameters, parameter and impulse signals update the widgets, and user actions
 * are written to the history if there is one. The modeler may be absent, so parameter lookups test
 * it first. Creation order matters: the list takes the delete button, and connecting needs the
 * finished list and sliders.
 */
#include "product/ui/boxmodeler/BoxModelerPanel.h"

#include "dsp/boxmodeler/BoxModeler.h"
#include "dsp/boxmodeler/BoxModelsLoader.h"
#include "params/BoolParam.h"
#include "params/EnumParam.h"
#include "params/FloatParam.h"
#include "plugin/Plugin.h"
#include "product/dsp/Analyser.h"
#include "product/dsp/DSPSet.h"
#include "product/ui/analyser/NimbrelAnalyserView.h"
#include "product/ui/editor/DSPFrame.h"
#include "product/ui/editor/ModulePrefix.h"
#include "product/ui/presets/HistoryWindow.h"
#include "ui/core/MultiText.h"
#include "ui/core/Text.h"
#include "ui/curves/AudioCanvas.h"
#include "ui/curves/FreqScale.h"
#include "ui/curves/MagScale.h"
#include "ui/designkit/OrvaneProperOnOffButton.h"
#include "ui/designkit/OrvaneProperPushButton.h"
#include "ui/designkit/OrvaneProperSliderGroup.h"
#include "ui/graphics/Images.h"
#include "ui/lists/CategoriesListBox.h"
#include "ui/lists/DrawnMenu.h"
#include "ui/widgets/ButtonGroup.h"
#include "ui/widgets/PixmapButton.h"
#include "ui/widgets/PushButton.h"

namespace UI {
namespace Panel {

// The position in this table is at once the value of the "Mic Type" parameter and the index of the
// button, so reordering it would change what a stored value means.
const char* const BoxModeler::kMicNames[kMicCount] = {"Dynamic", "Condenser", "Ribbon"};

namespace {

const int kModuleIndex = 3;
const unsigned kLabelFont = 10;
const uint32_t kSpectrumColor = 0xFF406040u;

// The slider groups in creation order, each with its index in the panel.
struct SliderRow {
    // Slot in m_vSliderGroups, by which the rest of the panel finds the group. It is independent
    // of the row's place in the table.
    unsigned uIndex;
    const char* pWindow;
    const char* pLabel;
    // Name by which the modeler's float parameter is looked up. It can differ from the label: the
    // slider labelled "Width" drives "Spread".
    const char* pParam;
    int nOrientation;
    const char* pToolTip;
    // Whether the slider gets a marker at the value 0.
    bool bMarker;
    // Follows the module prefix in the slider's status label; the leading space in the table
    // separates the two.
    const char* pUndoSuffix;
    const char* pUnit;
};

// The row with index 3 stands before the one with index 2, so the table must be searched by index
// and not subscripted with it.
const SliderRow kSliders[] = {
    {0, "Output Slider", "Output", "Output Gain", 1, "Sets the the output gain of the processed signal", true, " Gain",
     "dB"},
    {1, "Mix Slider", "Mix", "Mix Percent", 1, "Controls the blend between unprocessed and processed signal", false,
     " Mix", ""},
    {3, "Spread Slider", "Width", "Spread", 0,
     "Adjusts the stereo balance of the processed signal between mono, stereo, and double-stereo", false, " Width",
     "dB"},
    {2, "Separation Slider", "Separation", "Separation", 0,
     "Delays either left or right channels to impart spatial separation", true, " Separate", "%"},
};
// Has to equal the number of rows, and the rows' indexes must cover 0 to 3 once each. A gap would
// leave an empty slot, which CreateSliders and ConnectSignals dereference.
const unsigned kSliderCount = 4;
// These two repeat indexes from the table, for the step of the width slider and for the pair
// disabled in mono. They have to follow any renumbering there.
const unsigned kWidthIndex = 3;
const unsigned kSeparationIndex = 2;

struct FrameImageEntry {
    const char* pImage;
    const char* pColor;
    int x;
    int y;
};

// SetDecorations copies exactly four rows, so its count and this table must change together.
const FrameImageEntry kFrameImages[] = {
    {"UI/png/menu bar frame.png", "FrameBackgroundColor", 45, 465},
    {"UI/png/convolve frame.png", "FrameBackgroundColor", 45, 193},
    {"UI/png/convolve fill.png", "FrameInnerBackgroundColor", 50, 217},
    {"UI/png/1 button minispectrum frame.png", "FrameBackgroundColor", 45, 44},
};

// Gives null both without a plugin and when the plugin's DSP set is of another type. The
// constructor then skips fetching the modeler, the loader and the spectrum.
DSP::DSPSet* ProductSet(Plugin* pPlugin)
{
    return pPlugin ? dynamic_cast<DSP::DSPSet*>(&pPlugin->GetDSPSet()) : nullptr;
}

// Drops the flag that says whether the value is valid and passes on the bare number, for setters
// that take a plain colour.
uint32_t PaletteColor(const Window* pWindow, const char* pKey)
{
    return pWindow->GetPaletteColor(String(pKey)).m_val;
}

} // namespace

// The button vectors get their full size here and are filled by slot later. Push buttons 0 to 2
// are the microphones, 3 is Load and 4 is Add to Lib; of the on/off buttons, 0 is bypass and 1 is
// solo.
BoxModeler::BoxModeler(Frame* pFrame, Window* pParent, Dialog::OptionsDialogAccess* pOptions, HistoryWindow* pHistory,
                       PulseOverlayTimer* pPulseTimer)
    : Base(pFrame, pParent, String("BoxModeler"), kModuleIndex, kModuleIndex, pOptions, pHistory, pPulseTimer, nullptr,
           false, true),
      m_vSliderGroups(kSliderCount),
      m_vPushButtons(5, nullptr),
      m_vOnOffButtons(2, nullptr)
{
    if (DSP::DSPSet* pSet = ProductSet(GetPlugin())) {
        // Only the raw pointers are kept, so the panel does not prolong the life of these objects;
        // the DSP set has to keep them alive while the panel uses them.
        m_pBoxModeler = pSet->GetBoxModeler().get();
        m_pModelsLoader = pSet->GetBoxModelsLoader().get();
        m_pSpectrumElement = pSet->GetSpectrum().get();
    }
    // Needed because the bypass state can change without a click on the panel's own button, and
    // the overlay has to follow then as well.
    if (Controller::BoolParam* pBypass = GetBypassParam())
        pBypass->m_sigValueChanged.connect([this](const bool&) { UpdateBypassOverlay(); }, *this);

    // The buttons come before the list, which is handed the delete button, and the signals come
    // after both, since connecting goes through the list and the slider groups.
    CreateSpectrum();
    CreateSliders();
    CreateButtons();
    CreateListAndTexts();
    ConnectSignals();
    SetDecorations();

    SetLayoutName(String("Layout_BoxModelerPanel"));
    // Loaded once the child windows exist. UpdateFromImpulse follows it, so the width that it
    // gives the name line is the one that stays.
    LoadLayoutFile();
    UpdateFromImpulse();
    OnPaletteChanged();
}

// Clearing the vectors of plain pointers deletes no widgets. The slider groups are held by shared
// pointers, so there clearing gives up the panel's share.
BoxModeler::~BoxModeler()
{
    // The list keeps the delete button in its header but leaves it to us.
    delete m_pDeleteButton;
    m_vEndLabels.clear();
    m_pMagScale.reset();
    m_pFreqScale.reset();
    m_vOnOffButtons.clear();
    m_vPushButtons.clear();
    m_vSliderGroups.clear();
}

void BoxModeler::CreateSpectrum()
{
    Frame* pFrame = GetFrame();
    // The spectrum view is given bare pointers to both scales, so they are created before it and
    // owned by the panel.
    m_pFreqScale.reset(new FreqScale(String("Frequency Scale"), false));
    m_pFreqScale->m_nSections = 1;
    m_pFreqScale->SetRangeLimits(value_range<float>(20.0f, 20000.0f));
    m_pFreqScale->SetRange(value_range<float>(20.0f, 20000.0f), false);
    m_pFreqScale->SetScaleType(3);
    m_pMagScale.reset(new MagScale(String("Magnitude Scale")));
    m_pMagScale->SetRange(value_range<float>(-120.0f, 0.0f), true, true);

    DSPFrame* pDSPFrame = dynamic_cast<DSPFrame*>(pFrame);
    // A frame that is not a DSPFrame has no sample rate to offer, and 44100 stands in.
    const float fSampleRate = pDSPFrame ? pDSPFrame->GetSampleRate() : 44100.0f;
    m_pSpectrum = new NimbrelSpectrumUI(pFrame, this, String("DelayFilterCurve Spectrum"), m_pSpectrumElement,
                                        m_pFreqScale.get(), fSampleRate, m_pMagScale.get());
    m_pSpectrum->SetColor(kSpectrumColor);

    PixmapButton* pMeterButton = new PixmapButton(pFrame, this, String("Mini-Spectrum Meter Button"));
    const DIBits::Ptr pIcon = GetImageFromResource(String("UI/png/spectrum view icon selected.png"), 0.0f);
    // The same picture serves for both states, so the button looks alike pressed and released.
    pMeterButton->SetBitmaps(pIcon, pIcon);
    pMeterButton->SetToolTip(String("Mini-spectrum display"));

    // The end labels are formatted from the scale's own range, so a change of the limits above
    // reaches them without a second edit.
    const value_range<float> range = m_pFreqScale->GetRange();
    m_vEndLabels.resize(2);
    const char* const kEndNames[2] = {"Mini-Spectrum Lower End Label", "Mini-Spectrum Upper End Label"};
    const float kEnds[2] = {range.m_min, range.m_max};
    for (unsigned i = 0; i < 2; ++i)
        m_vEndLabels[i] = new Text(pFrame, this, String(kEndNames[i]), FormatFrequency(kEnds[i]), 4);
    // On the display's light screen: dark, as the frames' texts.
    for (Text* pLabel : m_vEndLabels) {
        pLabel->SetCacheRendering(true);
        // Setting the top byte makes the colour opaque whatever the palette holds there:
        // 0x00203040 becomes 0xFF203040.
        pLabel->SetColor(PaletteColor(this, "FrameBackgroundColor") | 0xFF000000u);
    }
}

// Creates the groups in table order but stores each one under its index. Without a modeler the
// groups are still made, with a null parameter, so the panel keeps its shape.
void BoxModeler::CreateSliders()
{
    Frame* pFrame = GetFrame();
    for (const SliderRow& item : kSliders) {
        Controller::FloatParam* pParam =
            m_pBoxModeler ? m_pBoxModeler->GetFloatController(String(item.pParam)) : nullptr;
        std::shared_ptr<OrvaneProperSliderGroup> pGroup(new OrvaneProperSliderGroup(
            pFrame, this, String(item.pWindow), String(item.pLabel), item.nOrientation, pParam));
        pGroup->SetMarkerColor(PaletteColor(this, "AmountColor"));
        pGroup->SetToolTip(String(item.pToolTip));
        pGroup->SetLabelFont(checked_value<unsigned>(kLabelFont));
        if (item.bMarker)
            pGroup->SetMarkerValue(checked_value<float>(0.0f));
        pGroup->SetSliderOutline(true);
        // The width slider alone gets a step of its own, 0.01; the others keep the step their
        // group starts with.
        if (item.uIndex == kWidthIndex)
            pGroup->m_step = checked_value<float>(0.01f);
        m_vSliderGroups[item.uIndex] = pGroup;
    }
    // Runs over the slots and not over the table, and relies on the loop above having filled all
    // four.
    for (const std::shared_ptr<OrvaneProperSliderGroup>& pGroup : m_vSliderGroups)
        pGroup->SetSliderCenterMarks(true);
    // With one channel there is no left and right to spread or delay, so both stereo sliders are
    // disabled. They remain in their slots, and code that goes by index needs no special case.
    if (GetPlugin() && GetPlugin()->GetChannelCount() == 1) {
        m_vSliderGroups[kWidthIndex]->SetEnabled(false);
        m_vSliderGroups[kSeparationIndex]->SetEnabled(false);
    }
}

void BoxModeler::CreateButtons()
{
    Frame* pFrame = GetFrame();
    const checked_value<uint32_t> onFill = GetPaletteColor(String("ButtonOnFillColor"));
    m_pMicButtons = new ButtonGroup(pFrame, this, String("Mic Button Group"), true);
    m_pMicButtons->m_sigSelected.connect([this](unsigned uIndex) { OnMicButtonChosen(uIndex); }, *this);
    // A change of the parameter from outside the buttons comes back through this signal and moves
    // the selection; the group's own signal above carries the opposite direction, from click to
    // parameter.
    if (Controller::EnumParam* pMicType =
            m_pBoxModeler ? m_pBoxModeler->GetEnumController(String("Mic Type")) : nullptr)
        pMicType->m_sigValueChanged.connect([this](const unsigned&) { OnMicTypeChanged(); }, *this);
    // The buttons are added in parameter order, so the index that the group reports can be used
    // directly as the microphone value.
    for (unsigned i = 0; i < kMicCount; ++i) {
        OrvaneProperPushButton* pButton = new OrvaneProperPushButton(
            pFrame, this, String("Mic Type %1 PushButton").Arg(kMicNames[i]), String(kMicNames[i]));
        m_vPushButtons[i] = pButton;
        pButton->m_pressedFillColor = onFill;
        pButton->SetToolTip(String("Controls which microphone type will be used when processing"));
        m_pMicButtons->AddButton(pButton, checked_value<unsigned>());
    }
    m_pMicLabel =
        new Text(pFrame, this, String("Microphone Type Label"), String("MIC"), checked_value<unsigned>(kLabelFont), 1,
                 checked_value<Point>(), checked_value<uint32_t>(), checked_value<String>(String("TextColor")), true);
    m_pMicButtons->SelectIndex(0);

    // Binds each file button to the member function that it runs; row i goes into push button slot
    // 3 + i.
    struct {
        const char* pName;
        const char* pCaption;
        const char* pToolTip;
        void (BoxModeler::*pHandler)();
    } const kFileButtons[2] = {
        {"Load Impulse PushButton", "Load...", "Loads an audio file to use as an impulse for convolution",
         &BoxModeler::OnLoadImpulse},
        {"Add Impulse PushButton", "Add to Lib", "Adds the currently loaded impulse to the impulse library",
         &BoxModeler::OnAddToLibrary},
    };
    for (unsigned i = 0; i < 2; ++i) {
        OrvaneProperPushButton* pButton =
            new OrvaneProperPushButton(pFrame, this, String(kFileButtons[i].pName), String(kFileButtons[i].pCaption));
        m_vPushButtons[3 + i] = pButton;
        pButton->SetToolTip(String(kFileButtons[i].pToolTip));
        // Copied out of the table because the lambda runs long after this function has returned
        // and its local table is gone.
        auto pHandler = kFileButtons[i].pHandler;
        pButton->m_sigClicked.connect([this, pHandler] { (this->*pHandler)(); }, *this);
        pButton->m_pressedFillColor = onFill;
    }

    // The delete icon holds the up face over the down face.
    m_pDeleteButton = new PushButton(pFrame, this, String("Delete Impulse PushButton"), checked_value<String>(),
                                     checked_value<String>());
    m_pDeleteButton->SetToolTip(String("Delete imported impulse"));
    m_pDeleteButton->m_sigClicked.connect([this] { OnDeleteImpulse(); }, *this);
    const DIBits::Ptr pDelete = GetImageFromResource(String("UI/png/delete impulse.png"), 0.0f);
    if (pDelete && !pDelete->IsEmpty()) {
        const int nWidth = pDelete->m_nWidth;
        // The halving rounds down, and the crop bounds include their last row. An image 32 high
        // gives rows 0 to 15 for the up face and 16 to 31 for the down face; with 33 rows the last
        // one is unused.
        const int nHalf = pDelete->m_nHeight / 2;
        m_pDeleteButton->SetImages(DIBits::Crop(*pDelete, Rect(0, nWidth - 1, 0, nHalf - 1)),
                                   DIBits::Crop(*pDelete, Rect(0, nWidth - 1, nHalf, 2 * nHalf - 1)), Point(0, 0),
                                   Point(0, 0));
        m_pDeleteButton->SetWidth(nWidth);
        m_pDeleteButton->SetHeight(nHalf);
    }
    // Starts hidden; UpdateFromImpulse shows it once the category on display is "Imported".
    m_pDeleteButton->Hide();

    m_pTruncatedButton = new PixmapButton(pFrame, this, String("Truncated Impulse Button"));
    const DIBits::Ptr pWarning = GetImageFromResource(String("UI/png/convolvewarning.png"), 0.0f);
    m_pTruncatedButton->SetBitmaps(pWarning, pWarning);
    m_pTruncatedButton->SetToolTip(
        String("Long audio files are automatically shortened to preserve performance.\nYou can change the length of "
               "loaded impulse responses in the Options window."));
    m_pTruncatedButton->m_sigClicked.connect([this] { OnTruncatedImpulseClicked(); }, *this);
    // Shown by UpdateFromImpulse only while the impulse stands at the maximum length.
    m_pTruncatedButton->Hide();

    Controller::BoolParam* pBypass = GetBypassParam();
    OrvaneProperOnOffButton* pBypassButton =
        new OrvaneProperOnOffButton(pFrame, this, String("Bypass OnOffButton"), pBypass);
    m_vOnOffButtons[0] = pBypassButton;
    pBypassButton->SetPrerenderedCaption(true);
    pBypassButton->SetToolTip(String("Bypasses all processing in the current module"));
    pBypassButton->m_statusPrefix = GetModulePrefix(kModuleIndex) + String(" Bypass");
    if (m_pHistory)
        pBypassButton->m_sigStatusText.connect([this](const String& text) { PushStep(text); }, *this);
    // Created without a parameter, which SetSoloParam supplies later.
    OrvaneProperOnOffButton* pSolo = new OrvaneProperOnOffButton(pFrame, this, String("CheckBox Solo"), nullptr);
    m_vOnOffButtons[1] = pSolo;
    pSolo->SetPrerenderedCaption(true);
    pSolo->SetToolTip(String("Bypasses all processing in all other modules"));
}

// Must run after CreateButtons, because the list is constructed with the delete button.
void BoxModeler::CreateListAndTexts()
{
    Frame* pFrame = GetFrame();
    new Text(pFrame, this, String("ListBox Label"), String("IMPULSE RESPONSE"), checked_value<unsigned>(kLabelFont), 1,
             checked_value<Point>(), checked_value<uint32_t>(), checked_value<String>(String("TextColor")), true);

    m_pModelList = new CategoriesListBox(pFrame, this, String("Box Model ListBox"), checked_value<unsigned>(kLabelFont),
                                         m_pDeleteButton);
    // The list locks its size, which a layout file then cannot change: it
    // is set here to fit the impulse frame.
    m_pModelList->SetSize(236, 208);
    // Unlike PaletteColor this keeps the validity flag, since the list's colour setters take
    // checked values.
    auto color = [this](const char* pKey) { return GetPaletteColor(String(pKey)); };
    m_pModelList->SetColors(
        color("CategoryHeaderColor"), color("CategoryHeaderFrameColor"), color("ListBoxAlternateItemTextColor"),
        color("ListBoxAlternateItemSelectedTextColor"), color("ListBoxAlternateItemUnSelectedFillColor"),
        color("ListBoxAlternateItemHighlightedFillColor"), color("ListBoxAlternateItemSelectedFillColor"),
        color("ListBoxAlternateItemUnSelectedFillColor"));
    m_pModelList->SetListColors(
        1, color("ListBoxAlternateItemTextColor"), color("ListBoxAlternateItemSelectedTextColor"),
        color("ListBoxAlternateItemUnSelectedFillColor"), color("ListBoxAlternateItemHighlightedFillColor"),
        color("ListBoxAlternateItemSelectedFillColor"), checked_value<uint32_t>());
    FillCategoryList();

    m_pImpulseName = new Text(pFrame, this, String("Impulse Name"), String(), 4);
    m_pImpulseName->SetLayoutMode(1);
    m_pImpulseName->SetColor(PaletteColor(this, "TextColor"));
    // Automatic sizing is off so that a long file name cannot widen the line over its neighbours;
    // UpdateFromImpulse sets the width from then on.
    m_pImpulseName->SetAutoSize(false);
    m_pImpulseName->SetSize(136, 14);
    m_pDescriptionLabel = new Text(pFrame, this, String("Description Label"), String("Description:"), 4);
    m_pDescriptionLabel->SetLayoutMode(1);
    m_pDescriptionLabel->Hide();
    m_pDescriptionText = new MultiText(pFrame, this, String("Description Text"), String(), checked_value<unsigned>(),
                                       false, 0, 1, checked_value<uint32_t>(), false);
    m_pDescriptionText->SizeToLines(checked_value<unsigned>(2u));
    m_pDescriptionText->Hide();
}

// Links the list, the modeler, the loader and the sliders to their handlers. The modeler and the
// loader may be missing, and then their links are left out while the rest still work.
void BoxModeler::ConnectSignals()
{
    m_pModelList->m_sigCategoryChosen.connect([this](unsigned uIndex) { OnCategoryChosen(uIndex); }, *this);
    // A model chosen or an impulse read changes the state even when no
    // parameter does: a fresh random value marks it.
    m_pModelList->m_sigItemChosen.connect(
        [this](unsigned uIndex) {
            OnModelChosen(uIndex);
            ReseedRandomParam();
        },
        *this);
    m_pModelList->m_sigShiftClicked.connect([this] { OnListShiftClick(); }, *this);
    m_pModelList->m_sigAltClicked.connect([this] { OnListOptionClick(); }, *this);
    // OnModelChosen and LoadImpulseFile refresh the display themselves only on failure. After a
    // successful load it is this signal that brings the panel up to date, and it does the same for
    // impulses changed from elsewhere.
    if (m_pBoxModeler)
        m_pBoxModeler->m_sigImpulseChanged.connect(
            [this] {
                UpdateFromImpulse();
                ReseedRandomParam();
            },
            *this);
    // A rescan changes the categories and the model indexes, so the list has to be built again
    // from the start.
    if (m_pModelsLoader)
        m_pModelsLoader->m_sigModelsChanged.connect([this] { OnLibraryRescanned(); }, *this);

    for (unsigned i = 0; i < kSliderCount; ++i) {
        const SliderRow* pItem = nullptr;
        // Finds the row by its index field: slot 2 is served by the fourth row, "Separation", and
        // slot 3 by the third, "Width". The result is used without a check, so each slot needs its
        // row.
        for (const SliderRow& item : kSliders)
            if (item.uIndex == i)
                pItem = &item;
        OrvaneProperSliderGroup* pGroup = m_vSliderGroups[i].get();
        pGroup->m_statusLabel = GetModulePrefix(kModuleIndex) + String(pItem->pUndoSuffix);
        pGroup->m_statusUnit = String(pItem->pUnit);
        if (!pGroup->m_statusLabel.IsEmpty())
            pGroup->m_sigStatusText.connect([this](const String& text) { PushStep(text); }, *this);
    }
}

void BoxModeler::SetDecorations()
{
    m_Decorations.resize(4);
    for (unsigned i = 0; i < 4; ++i) {
        m_Decorations[i].m_strImage = String(kFrameImages[i].pImage);
        m_Decorations[i].m_strColor = String(kFrameImages[i].pColor);
        m_Decorations[i].m_ptPosition = Point(kFrameImages[i].x, kFrameImages[i].y);
        m_Decorations[i].m_bEnabled = true;
    }
}

// The panel can be built without a history, and steps are then dropped. Callers therefore need no
// check of their own.
void BoxModeler::PushStep(const String& text)
{
    if (m_pHistory)
        m_pHistory->AddStep(text);
}

// This and the two getters below answer an index past the end with null instead of reading outside
// the vector.
OrvaneProperPushButton* BoxModeler::GetPushButton(unsigned uIndex) const
{
    return uIndex < m_vPushButtons.size() ? m_vPushButtons[uIndex] : nullptr;
}

OrvaneProperOnOffButton* BoxModeler::GetOnOffButton(unsigned uIndex) const
{
    return uIndex < m_vOnOffButtons.size() ? m_vOnOffButtons[uIndex] : nullptr;
}

OrvaneProperSliderGroup* BoxModeler::GetSliderGroup(unsigned uIndex) const
{
    return uIndex < m_vSliderGroups.size() ? m_vSliderGroups[uIndex].get() : nullptr;
}

// --- Mic type and panel hooks -------------------------------------------------------------

void BoxModeler::SetMicTypeAsEdit(unsigned uValue)
{
    // Goes through the edit bracket so that the change counts as a complete user edit and not as a
    // bare assignment. Without the modeler or the parameter it does nothing.
    if (Controller::EnumParam* pMicType =
            m_pBoxModeler ? m_pBoxModeler->GetEnumController(String("Mic Type")) : nullptr)
        Controller::SetInEditBracket<unsigned>(*pMicType, uValue);
}

void BoxModeler::SetAsEdit(Controller::FloatParam* pParam, float fValue)
{
    if (pParam)
        Controller::SetInEditBracket<float>(*pParam, fValue);
}

// Carries a click to the parameter. The range test comes first because the index also selects the
// name for the history step.
void BoxModeler::OnMicButtonChosen(unsigned uIndex)
{
    if (uIndex >= kMicCount)
        return;
    SetMicTypeAsEdit(uIndex);
    PushStep(String("%1 Mic Type: %2").Arg(GetModulePrefix(kModuleIndex)).Arg(kMicNames[uIndex]));
}

// The way back from parameter to button. It writes no history step, since the change may not have
// come from a click.
void BoxModeler::OnMicTypeChanged()
{
    if (Controller::EnumParam* pMicType =
            m_pBoxModeler ? m_pBoxModeler->GetEnumController(String("Mic Type")) : nullptr)
        m_pMicButtons->SelectIndex(pMicType->GetValue());
}

// Also called at the end of the constructor, which is where the bypass and solo buttons get their
// first colours.
void BoxModeler::OnPaletteChanged()
{
    struct {
        unsigned uButton;
        const char* pFill;
        const char* pOnFill;
    } const kColors[2] = {{0, "BypassButtonFillColor", "BypassButtonOnFillColor"},
                          {1, "SoloButtonFillColor", "SoloButtonOnFillColor"}};
    for (const auto& entry : kColors) {
        OrvaneProperOnOffButton* pButton = m_vOnOffButtons[entry.uButton];
        if (!pButton)
            continue;
        pButton->SetFillColor(PaletteColor(this, entry.pFill));
        pButton->m_onFillColor = checked_value<uint32_t>(PaletteColor(this, entry.pOnFill));
    }
}

void BoxModeler::OnTick()
{
    // A hidden spectrum is not redrawn, which spares the work on each tick.
    if (m_pSpectrum && m_pSpectrum->IsVisible())
        m_pSpectrum->RedrawAll();
}

// Returns the sliders, the microphone and the impulse to their starting state. The sliders go
// through SetAsEdit, so each return to a default is an edit like one made by hand.
void BoxModeler::ResetModule()
{
    for (const std::shared_ptr<OrvaneProperSliderGroup>& pGroup : m_vSliderGroups) {
        Controller::FloatParam* pParam = pGroup ? pGroup->GetParam() : nullptr;
        if (pParam)
            SetAsEdit(pParam, pParam->GetDefault());
    }
    m_pMicButtons->Select(m_vPushButtons[0]);
    if (m_pModelsLoader && m_pBoxModeler && !m_pModelsLoader->GetModelNames(0).empty()) {
        // An empty path unloads the impulse, and that is not a custom file, so the flag is cleared
        // before the load. If the load fails the old flag returns, and the display is refreshed
        // either way.
        const bool bCustom = m_pBoxModeler->IsCustomImpulse();
        m_pBoxModeler->SetCustomImpulse(false);
        if (!PostLoad(FilePath()))
            m_pBoxModeler->SetCustomImpulse(bCustom);
        UpdateFromImpulse();
    }
    PushStep(GetModulePrefix(kModuleIndex) + String(" Module Reset"));
}

void BoxModeler::SetIndicatorMode(unsigned uMode)
{
    // Mode 1 hands the buttons the pulse timer; other modes hand them null, which takes the
    // overlay away again.
    PulseOverlayTimer* pTimer = uMode == 1 ? m_pPulseTimer : nullptr;
    for (OrvaneProperOnOffButton* pButton : m_vOnOffButtons)
        pButton->SetPulseOverlay(pTimer, DIBits::Ptr(), Point(0, 0), Point(0, 0));
}

// The order in which windows are added is the focus order: file buttons, list, delete button,
// microphones, sliders.
void BoxModeler::CollectFocusWindows(std::vector<Window*>& vWindows)
{
    vWindows.push_back(m_vPushButtons[3]);
    vWindows.push_back(m_vPushButtons[4]);
    m_pModelList->GetFocusWindows(vWindows);
    vWindows.push_back(m_pDeleteButton);
    for (unsigned i = 0; i < kMicCount; ++i)
        vWindows.push_back(m_vPushButtons[i]);
    // Separation, Width, Output, Mix: neither the slot order nor the order of creation.
    for (unsigned uIndex : {2u, 3u, 0u, 1u})
        vWindows.push_back(m_vSliderGroups[uIndex].get());
}

void BoxModeler::CollectMoreFocusWindows(std::vector<Window*>& vWindows)
{
    vWindows.push_back(m_vOnOffButtons[1]);
    vWindows.push_back(m_vOnOffButtons[0]);
}

// Null without a modeler. The constructor tests for that before connecting, and the bypass button
// is built with whatever this returns.
Controller::BoolParam* BoxModeler::GetBypassParam()
{
    return m_pBoxModeler ? m_pBoxModeler->GetBoolController(String("Bypass")) : nullptr;
}

Controller::BoolParam* BoxModeler::GetSoloMuteParam()
{
    return m_pBoxModeler ? m_pBoxModeler->GetBoolController(String("Solo Mute")) : nullptr;
}

// Gives the solo button its parameter from outside; until this is called the button has none.
void BoxModeler::SetSoloParam(Controller::BoolParam* pParam)
{
    m_vOnOffButtons[1]->SetParam(pParam);
}

void BoxModeler::UpdateMeters()
{
    // A setting that has not been supplied counts as off, so the spectrum runs only when the panel
    // is visible and both switches exist and are on.
    const bool bOn = IsVisible() && m_pEnableMeters && m_pEnableMeters->GetValue() && m_pEnableMiniSpectrum &&
                     m_pEnableMiniSpectrum->GetValue();
    m_pSpectrum->SetSpectrumVisible(bOn);
}

void BoxModeler::OnShow()
{
    Base::OnShow();
    m_pSpectrum->SetSpectrumVisible(true);
    if (m_pSpectrumElement)
        m_pSpectrumElement->SetActive(true);
}

// The spectrum is switched off along with the panel, so that it does not go on working unseen.
void BoxModeler::OnHide()
{
    Base::OnHide();
    m_pSpectrum->SetSpectrumVisible(false);
}

// AddItem returns the new item's signal, so each entry is connected in the same statement and
// needs no identifier to be told apart later.
void BoxModeler::FillContextMenu(Menu* pMenu)
{
    pMenu->AddItem(String("Convolve Options"))->connect([this] { ShowOptions(kOptionsConvolve); }, *this);
    pMenu->AddItem(String("Spectrum Options"))->connect([this] { ShowOptions(kOptionsSpectrum); }, *this);
}

} // namespace Panel
} // namespace UI
