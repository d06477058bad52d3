/*
 * Builds the plug-in's editor window and ties its widgets to the parameters and the preset hub.
 * The panel on show is a parameter: navigation buttons write it, and OnLastVisiblePanelChanged
 * brings the menu, the stack and the buttons into line with it. One preset window serves two
 * homes, a dialog in the editor and a separate tool window, with m_bPresetDetached deciding which
 * one the toggle acts on. Mix edits go through SetMix to the parameter, whose change signal moves
 * the slider. Hub and global element may be null, so handlers test them before use.
 */
#include "product/ui/mainwindow/MainWindow.h"

#include "base/Clipboard.h"
#include "base/ConfigFile.h"
#include "base/HelpPages.h"
#include "dsp/framework/DSPSetImpl.h"
#include "dsp/framework/Element.h"
#include "params/BoolParam.h"
#include "params/BoolParamMemory.h"
#include "params/EnumParam.h"
#include "params/EnumParamMemory.h"
#include "params/FloatParam.h"
#include "params/GrabbedParamHandle.h"
#include "plugin/Plugin.h"
#include "presets/PresetHub.h"
#include "product/dsp/DSPSet.h"
#include "product/dsp/Limiter.h"
#include "product/dsp/ScrallTransformBase.h"
#include "product/ui/distortion/DistortionPanel.h"
#include "product/ui/boxmodeler/BoxModelerPanel.h"
#include "product/ui/boxmodeler/DelayPanel.h"
#include "product/ui/dynamics/DynamicsPanel.h"
#include "product/ui/editor/DSPFrame.h"
#include "product/ui/editor/ModulePrefix.h"
#include "product/ui/editor/PanelBase.h"
#include "product/ui/filter/FilterPanel.h"
#include "product/ui/io/IOSlider.h"
#include "product/ui/mainwindow/FilterGraphDialog.h"
#include "product/ui/mainwindow/MainWindowControls.h"
#include "product/ui/mainwindow/NavButtonSet.h"
#include "product/ui/mainwindow/PlainModulePanel.h"
#include "product/ui/options/OptionDialog.h"
#include "product/ui/presets/HistoryWindow.h"
#include "product/ui/presets/PresetDialog.h"
#include "product/ui/presets/PresetFrame.h"
#include "product/ui/presets/PresetWindow.h"
#include "ui/core/Canvas.h"
#include "ui/core/Frame.h"
#include "ui/core/KeyCodes.h"
#include "ui/widgets/WindowStack.h"
#include "ui/designkit/OrvaneProperMenu.h"
#include "ui/designkit/OrvaneProperPushButton.h"
#include "ui/graphics/Images.h"
#include "ui/native/HostWindow.h"
#include "ui/native/PlatformSupport.h"
#include "ui/widgets/Bitmap.h"
#include "ui/widgets/OnOffButton.h"

namespace UI {

namespace {

// Topic ids with their help anchors; several ids may share an anchor, as 6, 11 and 13 do. The
// constructor passes the entry count as a separate 16, so a new entry means changing both places.
const Util::HelpContextEntry kHelpTopics[16] = {
    {0, "#h.s6ui2zauc5gf"}, {1, "#h.dpk20s17idu4"},  {2, "#h.s6ui2zauc5gf"},  {3, "#h.v4exaa2oocde"},
    {4, "#h.4nw3zukspdna"}, {5, "#h.ezf9tze9cjgt"},  {6, "#h.rqib1bceitny"},  {7, "#h.2nqn1pu8iac"},
    {8, "#h.exie6lir5plk"}, {9, "#h.wxjfolab208y"},  {10, "#h.w4g3xew8xvez"}, {11, "#h.rqib1bceitny"},
    {12, "#h.9eyxe6jopd7o"}, {13, "#h.rqib1bceitny"}, {14, "#h.ah92hu7z1lyp"}, {15, "#h.wvaqioj8ffuk"},
};
// An id from kHelpTopics, handed to both the preset window and its dialog so that help opens on
// the same topic docked or undocked.
const int kPresetHelpTopic = 14;
// The label loop in CreatePresetTools reads this with the same index as kShortNames, so entries
// must stay in module order and cannot be moved on their own.
const char* const kModuleLabelImages[ScrallMainWindowBase::kModuleCount] = {
    "UI/png/Filter 1_Label.png",  "UI/png/Scrall_Label.png",   "UI/png/Filter_2_Label.png",
    "UI/png/Convolve_Label.png",  "UI/png/Dynamics_Label.png", "UI/png/Delay_Label.png"};
// The stack index of each panel, in the order the panels are made.
const unsigned kPanelOrder[ScrallMainWindowBase::kModuleCount] = {kModuleDistortion, kModuleBoxModeler,
                                                                  kModuleDelay,      kModuleDynamics,
                                                                  kModuleFilter1,    kModuleFilter2};
const int kPresetDialogLeft = 209;
const int kPresetDialogTop = 56;
// Used for x and for y while no position has been saved. It is a distance from the editor's
// corner, not a screen coordinate.
const uint32_t kPresetOffsetDefault = 100;
const int kPresetToolMinWidth = 610;
const int kPresetToolMinHeight = 450;

// Gives null when there is no plug-in or when its transform is of another type. The pointer is
// borrowed from the transform and goes stale when the hub is replaced, which is why
// CreatePresetTools looks it up again on PresetHubReplaced.
Preset::PresetHub* FindPresetHub(Plugin* pPlugin)
{
    DSP::ScrallTransformBase* pTransform =
        pPlugin ? dynamic_cast<DSP::ScrallTransformBase*>(pPlugin->GetTransform()) : nullptr;
    return pTransform ? &pTransform->GetPresetHub() : nullptr;
}

// The cast is made on a pointer, so a set of another type gives null instead of throwing. Callers
// have to test the result.
DSP::DSPSet* ProductSet(Plugin* pPlugin)
{
    return pPlugin ? dynamic_cast<DSP::DSPSet*>(&pPlugin->GetDSPSet()) : nullptr;
}

// The strips are not handed over in image order: the third comes first, then the second, the first
// and the fourth. An image that does not cut into exactly four strips leaves the button's bitmaps
// as they were.
void SetStrips(OnOffButton& button, const DIBits::Ptr& pImage)
{
    const std::vector<DIBits::Ptr> vStrips = ScrallMainWindowBase::CutStrips(pImage);
    if (vStrips.size() == 4)
        button.SetBitmaps(vStrips[2], vStrips[1], vStrips[0], vStrips[3]);
}

// Shared setup of the preset and limiter buttons. It connects no handlers; the caller does that
// afterwards.
void SetUpStripButton(OnOffButton& button, const char* pImage)
{
    SetStrips(button, GetImageFromResource(String(pImage), 0.0f));
    button.SetLayoutMode(1);
    button.m_bFocusOnClick = false;
    button.m_bPressReleaseSignals = true;
}

} // namespace

// The hub is looked up in the initializer list, so it is known before any of the build steps below
// use it. The widgets themselves are made in the Create methods, not here.
MainWindow::MainWindow(Canvas* pCanvas, void* pParentView, const Point& position, Plugin* pPlugin,
                       std::shared_ptr<MainPluginWindowNativeState>& pNativeState)
    : ScrallMainWindowBase(pCanvas, pParentView, position, pPlugin, pNativeState),
      m_pPresetHub(FindPresetHub(pPlugin))
{
    m_uSliderValueFormat = Util::Clipboard::RegisterFormat(String(kSliderValueFormatName),
                                                           kSliderValueFormat);
    // These parameters are owned by the window and not taken from the global element, so their
    // values last no longer than the editor does.
    m_pGraphParam.reset(new Controller::BoolParamMemory(false));
    m_pDynamicsParam.reset(new Controller::BoolParamMemory(false));
    // Four choices with values 0 to 3 but labels counted from 1: value 0 reads "1" and value 3
    // reads "4".
    m_pDynamicsEnum.reset(new Controller::EnumParamMemory(
        4, value_range<unsigned int>(0, 3), std::vector<String>{String("1"), String("2"), String("3"), String("4")}));
    SetHelpTopics(16, kHelpTopics);
}

// Settings are saved first, while the preset dialog can still be asked whether it is visible.
// After that the handles and parameters go, and the tool window goes only once the preset window
// has left its frame.
MainWindow::~MainWindow()
{
    if (Util::ConfigFile* pSettings = GetSettings()) {
        pSettings->SetBool("GlobalPresetDialogVisibleIndex", m_pPresetDialog && m_pPresetDialog->IsVisible());
        // Stored the other way round from the member: detached true is saved as attached false,
        // and OnOpened inverts it again when reading.
        pSettings->SetBool("PresetAttached", !m_bPresetDetached);
    }
    // Ends a mix gesture that is still open when the editor closes in the middle of a drag.
    m_GlobalMixGrab.reset();
    m_pDynamicsEnum.reset();
    m_pDynamicsParam.reset();
    m_pGraphParam.reset();
    // Undocked, the preset window lives in the tool window's frame, which
    // goes with the tool window, while the dialog in the editor's frame
    // still holds it: back in the dialog it goes with the editor's frame,
    // as when docked.
    if (m_pPresetWindow && m_pPresetDialog && m_pPresetWindow->GetFrame() != GetFrame())
        m_pPresetWindow->SetParent(m_pPresetDialog, GetFrame());
    m_pPresetToolWindow.reset();
    m_pToolWindowStyle.reset();
    m_ModuleLabels.clear();
}

// Looked up on every call instead of being kept. Null without a global element, so each caller
// tests it.
Controller::EnumParam* MainWindow::PanelIndexParam() const
{
    DSP::Element* pGlobal = GetGlobal();
    return pGlobal ? pGlobal->GetEnumController(String("Global Last Visible Panel Index")) : nullptr;
}

void MainWindow::AddUndoStep(const String& text)
{
    if (HistoryWindow* pHistory = GetHistory())
        pHistory->AddStep(text);
}

// --- Building ---------------------------------------------------------------------------

void MainWindow::CreateModulePanels()
{
    DSPFrame* pFrame = GetFrame();
    WindowStack* pStack = GetPanelStack();
    DSP::DSPSet* pSet = ProductSet(GetPlugin());
    for (unsigned uModule : kPanelOrder) {
        Panel::Base* pPanel = nullptr;
        DSP::PreFilter::PreFilter* pFilter = nullptr;
        // A raw pointer taken from the set's own handle. The panel gets it without ownership, so
        // the filter must outlive the panel.
        if (pSet && (uModule == kModuleFilter1 || uModule == kModuleFilter2))
            pFilter = (uModule == kModuleFilter1 ? pSet->GetPrimaryFilter() : pSet->GetSecondaryFilter()).get();
        if (uModule == kModuleDistortion)
            pPanel = new Panel::Distortion(pFrame, nullptr, GetOptionsDialog(), GetHistory(), GetPulseTimer());
        else if (pFilter)
            pPanel = new Panel::Filter(pFrame, nullptr, GetOptionsDialog(), GetHistory(), GetPulseTimer(), pFilter,
                                       String(uModule == kModuleFilter1 ? "Filter 1" : "Filter 2"), int(uModule));
        else if (uModule == kModuleBoxModeler)
            pPanel = new Panel::BoxModeler(pFrame, nullptr, GetOptionsDialog(), GetHistory(), GetPulseTimer());
        else if (uModule == kModuleDelay)
            pPanel = new Panel::Delay(pFrame, nullptr, GetOptionsDialog(), GetHistory(), GetPulseTimer());
        else if (uModule == kModuleDynamics)
            pPanel = new Panel::Dynamics(pFrame, nullptr, GetOptionsDialog(), GetHistory(), GetPulseTimer(),
                                         m_pDynamicsParam.get(), GetDynamicsEnum());
        else
            pPanel = new Panel::PlainModule(pFrame, uModule, GetOptionsDialog(), GetHistory(), GetPulseTimer());
        // The stack index is the module constant, not the order of creation. ShowIndex can
        // therefore take the value of the panel parameter directly, even though the distortion
        // panel is made first and the filters last.
        pStack->AddWindow(pPanel, checked_value<unsigned>(uModule));
        if (uModule == kModuleDistortion)
            if (Window* pWindow = pStack->GetWindow(kModuleDistortion))
                pWindow->Hide();
    }
}

// The button and the F4 key share OnF4Key, so both open the dialog when it is hidden and close it
// when it is visible.
void MainWindow::CreateGraphButton()
{
    DSPFrame* pFrame = GetFrame();
    m_pFilterGraphDialog = new Dialog::FilterGraph(pFrame, nullptr, GetHistory());
    m_pGraphButton = new OrvaneProperPushButton(pFrame, nullptr, String("FilterGraph Button"), String("Graph"));
    m_pGraphButton->SetToolTip(String("View and modify the signal path"));
    m_pGraphButton->m_sigClicked.connect([this] { OnF4Key(); }, *this);
    const checked_value<uint32_t> onFill = pFrame->GetCanvas()->GetPaletteColor(String("ButtonOnFillColor"));
    // A palette without this colour leaves the button's own pressed fill in place.
    if (onFill.m_bValid)
        m_pGraphButton->m_pressedFillColor = onFill;
}

// The order matters here. The tool window comes first because the preset window is created on its
// frame, then the preset frame and the dialog, which both take the finished preset window. When no
// tool window can be made, the preset window is created on the editor's frame and only the docked
// form is available.
void MainWindow::CreatePresetTools()
{
    DSPFrame* pFrame = GetFrame();
    Plugin* pPlugin = GetPlugin();
    Util::ConfigFile* pSettings = GetSettings();

    // 1. Navigation.
    m_pNavButtons = new NavButtonSet(pFrame, nullptr);
    m_pNavButtons->m_sigSelectionChanged.connect([this](unsigned uModule) { OnNavButtonSelected(uModule); }, *this);
    // A second handler on the same signal, after the one that writes the parameter. The pointer is
    // tested on each call because the dialog is made in a separate build step.
    m_pNavButtons->m_sigSelectionChanged.connect(
        [this](unsigned) {
            if (m_pFilterGraphDialog)
                m_pFilterGraphDialog->Refresh();
        },
        *this);

    // 2, 3. The tool window, made once; its native window opens later.
    m_pToolWindowStyle.reset(new Native::HostWindowStyle());
    m_pToolWindowStyle->bPanel = true;
    m_pPresetToolWindow.reset(Native::GetPlatformSupport().CreateHostWindow(
        pFrame->GetCanvas(), String("PresetTool HostWindow"), nullptr, pSettings));
    Frame* pToolFrame = nullptr;
    if (m_pPresetToolWindow) {
        m_pPresetToolWindow->SetParentWindow(GetNativeView());
        m_pPresetToolWindow->SetMinWidth(checked_value<int>(kPresetToolMinWidth));
        m_pPresetToolWindow->SetMinHeight(checked_value<int>(kPresetToolMinHeight));
        pToolFrame = m_pPresetToolWindow->GetFrame();
        if (pToolFrame)
            pToolFrame->SetPaintingEnabled(true);
    }

    // 4. The preset window, first on the tool window's frame.
    m_pPresetWindow = new PresetWindow(pToolFrame ? pToolFrame : pFrame, nullptr, pPlugin, kPresetHelpTopic,
                                       Point(0, 0), m_pPresetHub);
    m_pPresetWindow->SetLayoutMode(4);
    m_pPresetWindow->CaptureWorkingState();
    m_pPresetWindow->m_sigUndoText.connect([this](const String& text) { AddUndoStep(text); }, *this);
    m_pPresetWindow->m_sigDockRequested.connect([this] { OnPresetDockRequested(); }, *this);
    m_pPresetWindow->m_sigCloseRequested.connect([this] { OnPresetCloseRequested(); }, *this);
    m_pPresetWindow->m_sigHelpRequested.connect([this](int nTopic) { OpenHelp(nTopic); }, *this);
    // The preset window follows the hub's changes itself; every
    // initialization brings a new hub.
    if (auto* pTransform = dynamic_cast<DSP::ScrallTransformBase*>(pPlugin ? pPlugin->GetTransform() : nullptr))
        pTransform->PresetHubReplaced.connect([this] { m_pPresetHub = FindPresetHub(GetPlugin()); }, *this);

    // 5, 6. The preset frame and the tool window's own context menu.
    if (pToolFrame) {
        // Made only when the tool window has a frame. OpenPresetToolWindow tests this pointer, and
        // passing that test also means that the frame exists.
        m_pPresetFrame = new PresetFrame(pToolFrame, nullptr, String("Preset Frame"), m_pPresetWindow, true);
        pToolFrame->SetClientWindow(m_pPresetFrame);
        m_pPresetToolWindow->m_sigCloseRequested.connect([this] { OnToolWindowCloseRequested(); }, *this);
        // ShowContextMenu uses the menu of the editor's frame, so the tool window's frame needs a
        // menu of its own.
        OrvaneProperMenu* pMenu =
            new OrvaneProperMenu(pToolFrame, m_pPresetFrame, String("Preset Manager Shared Context Menu"));
        pToolFrame->SetContextMenu(pMenu);
    }

    // 7. The dialog that holds the docked preset window.
    m_pPresetDialog = new Dialog::Preset(pFrame, nullptr, pPlugin, kPresetHelpTopic, m_pPresetWindow);
    m_pPresetDialog->SetLayoutMode(4);
    m_pPresetDialog->SetRect(kPresetDialogLeft, kPresetDialogTop, m_pPresetDialog->GetWidth(),
                             m_pPresetDialog->GetHeight());
    m_pPresetDialog->SetDocked(true);
    m_pPresetDialog->m_sigHelpRequested.connect([this](int nTopic) { OpenHelp(nTopic); }, *this);
    m_pPresetDialog->m_sigClosed.connect([this] { OnPresetDialogClosed(); }, *this);

    // 8, 9. The preset button and its label.
    m_pPresetButton = new OnOffButton(pFrame, nullptr, String("Global Preset Button"), nullptr);
    SetUpStripButton(*m_pPresetButton, "UI/png/button_large_presets.png");
    m_pPresetButton->m_sigClicked.connect([this] { TogglePresetManager(); }, *this);
    m_pPresetLabel = new Bitmap(pFrame, nullptr, String("Global Preset Label"), String("UI/png/Presets_Label.png"),
                                Point(0, 0), 0);
    m_pPresetLabel->SetLayoutMode(1);

    // 10. Module labels.
    m_ModuleLabels.assign(kModuleCount, nullptr);
    for (unsigned u = 0; u < kModuleCount; ++u)
        m_ModuleLabels[u] = new Bitmap(pFrame, nullptr, String("Module %1 Label Bitmap").Arg(kShortNames[u]),
                                       GetImageFromResource(String(kModuleLabelImages[u]), 0.0f), Point(0, 0), 0);

    // 11. The limiter switch.
    DSP::DSPSet* pSet = ProductSet(pPlugin);
    // Null without a product set or a limiter; the button is then created without a parameter
    // behind it.
    Controller::BoolParam* pLimiterOn =
        pSet && pSet->GetLimiter() ? pSet->GetLimiter()->GetBoolController(String("OnOff")) : nullptr;
    m_pLimiterButton = new OnOffButton(pFrame, nullptr, String("LimiterOnOffButton"), pLimiterOn);
    m_pLimiterButton->SetToolTip(String("Prevents the final output level from exceeding 0dB"));
    SetUpStripButton(*m_pLimiterButton, "UI/png/button_limiter.png");
    m_pLimiterButton->m_sigClicked.connect([this] { OnLimiterClicked(); }, *this);
    m_pLimiterButton->m_bRightClickEnabled = true;
    m_pLimiterButton->m_sigRightClicked.connect([this] { OnLimiterRightClicked(); }, *this);

    // 12. The mix slider.
    m_pMixSlider = new IOSlider(pFrame, nullptr, String("Global Mix Slider Group"), 0);
    m_pMixSlider->SetToolTip(String("Controls the blend between unprocessed and processed signal"));
    m_pMixSlider->SetRect(779, 473, 137, 46);
    m_pMixSlider->SetImage(String("UI/png/slider_handle_wetdry.png"));
    // The slider reports positions, not values. OnMixPosition converts them, while press, gesture
    // end and release separately open the grab, close it and record the undo step.
    m_pMixSlider->m_sigUserPositionChanged.connect([this](uint32_t uPosition) { OnMixPosition(uPosition); }, *this);
    m_pMixSlider->m_sigPressed.connect([this] { OnMixDragStarted(); }, *this);
    m_pMixSlider->m_sigGestureEnded.connect([this] { OnMixDragEnded(); }, *this);
    m_pMixSlider->m_sigReleased.connect([this] { OnMixEditFinished(); }, *this);
    m_pMixSlider->m_sigResetRequested.connect([this] { OnMixReset(); }, *this);
    m_pMixSlider->m_sigReset.connect([this] { OnMixReset(); }, *this);
    m_pMixSlider->m_sigRightClicked.connect([this] { OnMixRightClicked(); }, *this);
    m_pMixSlider->m_sigRecall.connect([this] { OnMixRecall(); }, *this);

    // 13. The mix parameter.
    DSP::Element* pGlobal = GetGlobal();
    m_pGlobalMix = pGlobal ? pGlobal->GetFloatController(String("Global Mix Percent")) : nullptr;
    if (m_pGlobalMix) {
        m_pGlobalMix->m_sigValueChanged.connect([this](const float& fValue) { UpdateMixSlider(fValue); }, *this);
        // The signal reports changes only, so the slider is set once by hand to show the value the
        // parameter already has.
        UpdateMixSlider(m_pGlobalMix->GetValue());
    }
}

void MainWindow::AddFocusWindows(std::vector<Window*>& vWindows)
{
    if (m_pGraphButton)
        vWindows.push_back(m_pGraphButton);
}

// --- Panels and keys --------------------------------------------------------------------

void MainWindow::OnNavButtonSelected(unsigned uModule)
{
    if (Controller::EnumParam* pIndex = PanelIndexParam())
        Controller::SetInEditBracket<unsigned>(*pIndex, uModule);
}

void MainWindow::OnLastVisiblePanelChanged()
{
    Controller::EnumParam* pIndex = PanelIndexParam();
    if (!pIndex)
        return;
    const unsigned n = pIndex->GetValue();
    // An index outside the modules is dropped before anything is touched, so menu, stack and
    // buttons stay on the current panel together.
    if (n >= kModuleCount)
        return;
    // The menu belongs to the frame and is shared, so items added for the panel being left, and
    // their connections to it, must not stay in it.
    if (OrvaneProperMenu* pMenu = dynamic_cast<OrvaneProperMenu*>(GetFrame()->GetContextMenu()))
        pMenu->Clear();
    if (WindowStack* pStack = GetPanelStack())
        pStack->ShowIndex(n);
    if (m_pNavButtons)
        m_pNavButtons->Select(checked_value<unsigned>(n));
    ShowPanel(n);
}

// Goes through the navigation buttons and does not touch the stack itself.
void MainWindow::SelectPanel(unsigned uModule)
{
    if (m_pNavButtons)
        m_pNavButtons->Select(checked_value<unsigned>(uModule));
}

void MainWindow::OnF4Key()
{
    if (!m_pFilterGraphDialog)
        return;
    if (m_pFilterGraphDialog->IsVisible())
        m_pFilterGraphDialog->Close(true);
    else
        m_pFilterGraphDialog->Show();
}

// The docked branch of TogglePresetManager never switches the button on, so the keyboard route
// flips it here first. Returning true reports the key as handled.
bool MainWindow::OnCommandP()
{
    if (m_pPresetButton)
        m_pPresetButton->SetOn(!m_pPresetButton->IsOn());
    TogglePresetManager();
    return true;
}

// Panel numbers do not run in stack order: 4 gives 4, but 5 gives 3 and 3 gives 2. Every other
// number, 0 included, gives 1.
unsigned MainWindow::MapPanelNumber(unsigned uNumber)
{
    switch (uNumber) {
    case 3:
        return 2;
    case 4:
        return 4;
    case 5:
        return 3;
    default:
        return 1;
    }
}

// Expects the character code of the digit, not its number. Other keys give an empty result, which
// callers must tell apart from a valid index.
checked_value<unsigned> MainWindow::GetPanelIndexForKey(unsigned uKey)
{
    switch (uKey) {
    case '1':
        return checked_value<unsigned>(kModuleDistortion);
    case '2':
        return checked_value<unsigned>(kModuleBoxModeler);
    case '3':
        return checked_value<unsigned>(kModuleDelay);
    case '4':
        return checked_value<unsigned>(kModuleDynamics);
    default:
        return checked_value<unsigned>();
    }
}

// --- Preset manager ---------------------------------------------------------------------

bool MainWindow::IsPresetToolWindowOpen() const
{
    return m_pPresetToolWindow && m_pPresetToolWindow->GetNativeView() != nullptr &&
           !m_pPresetToolWindow->IsClosing();
}

// Acts on the tool window when detached and on the dialog when docked. Closing the dialog resets
// the button through OnPresetDialogClosed, and the preset window is refreshed before showing
// because RefreshFromParameters skips it while the dialog is hidden.
void MainWindow::TogglePresetManager()
{
    if (m_bPresetDetached) {
        if (IsPresetToolWindowOpen())
            ClosePresetToolWindow();
        else
            OpenPresetToolWindow();
        return;
    }
    if (!m_pPresetDialog)
        return;
    if (m_pPresetDialog->IsVisible()) {
        m_pPresetDialog->Close(true);
    } else {
        m_pPresetWindow->Refresh();
        m_pPresetDialog->Show();
    }
}

// Moves the preset window into the tool window's frame before the native window is created, so it
// opens with its content in place. Also used at startup, when the preset window may still sit in
// the dialog.
void MainWindow::OpenPresetToolWindow()
{
    if (!m_pPresetToolWindow || !m_pPresetFrame)
        return;
    Native::HostWindow* pEditorWindow = GetHostWindow();
    const Point editor = pEditorWindow ? pEditorWindow->GetPosition() : Point(0, 0);
    Util::ConfigFile* pSettings = GetSettings();
    // Offsets are saved unsigned but may be negative when the tool window lies left of or above
    // the editor. The cast restores the sign: -40 is stored as 4294967256 and comes back as -40.
    const int32_t x = int32_t(pSettings ? pSettings->GetUInt("PresetManagerX", kPresetOffsetDefault) : kPresetOffsetDefault);
    const int32_t y = int32_t(pSettings ? pSettings->GetUInt("PresetManagerY", kPresetOffsetDefault) : kPresetOffsetDefault);
    const Point size = m_pPresetWindow->GetPreferredSize();
    const int nLeft = editor.x + x;
    const int nTop = editor.y + y;
    // Right and bottom are inclusive, hence the -1. With the editor at x = 300, an offset of 100
    // and a width of 610, the content runs from 400 to 1009.
    const Rect content(nLeft, nLeft + size.x - 1, nTop, nTop + size.y - 1);
    // The platform adds its title bar and borders around the content, so the content keeps the
    // preferred size.
    const Rect outer =
        Native::GetPlatformSupport().FrameRectForContentRect(content, false, *m_pToolWindowStyle, String("PresetToolWindow"));
    Frame* pToolFrame = m_pPresetToolWindow->GetFrame();
    m_pPresetWindow->SetParent(m_pPresetFrame, pToolFrame);
    m_pPresetWindow->SetDocked(false);
    m_pPresetFrame->SetActive(true);
    m_pPresetFrame->OnRectChanged();
    // A top-level window transient for the editor.
    m_pPresetToolWindow->CreateWithSavedGeometry(GetNativeView(), nullptr, String("Scrall 2 Preset Manager"), outer,
                                                 false, true, *m_pToolWindowStyle, false, true);
    // The window layer here has no owner behaviour of its own to switch.
    m_bToolWindowOwnerFlag = IsReaperHost();
    m_pPresetWindow->Refresh();
    if (m_pPresetButton)
        m_pPresetButton->SetOn(true);
    m_pPresetToolWindow->Activate(true, true);
}

// Besides closing, this saves where the window stood. Storing the distance from the editor lets
// the tool window reopen beside it after the editor has moved.
void MainWindow::ClosePresetToolWindow()
{
    if (!m_pPresetToolWindow)
        return;
    m_pPresetToolWindow->RequestClose();
    if (m_pPresetButton)
        m_pPresetButton->SetOn(false);
    Native::HostWindow* pEditorWindow = GetHostWindow();
    const Point editor = pEditorWindow ? pEditorWindow->GetPosition() : Point(0, 0);
    const Point tool = m_pPresetToolWindow->GetPosition();
    if (Util::ConfigFile* pSettings = GetSettings()) {
        pSettings->SetUInt("PresetManagerX", uint32_t(tool.x - editor.x));
        pSettings->SetUInt("PresetManagerY", uint32_t(tool.y - editor.y));
    }
}

// Swaps between the two homes in either direction. Undocking closes the dialog first and sets the
// flag before opening the tool window; OpenPresetToolWindow then switches the button on again if
// closing the dialog switched it off.
void MainWindow::OnPresetDockRequested()
{
    if (!m_bPresetDetached) {
        if (m_pPresetDialog)
            m_pPresetDialog->Close(false);
        m_bPresetDetached = true;
        OpenPresetToolWindow();
        return;
    }
    if (m_pPresetToolWindow)
        m_pPresetToolWindow->CloseNativeWindow();
    // Parent and frame change together, because the dialog belongs to the editor's frame while the
    // preset window still belongs to the tool window's.
    m_pPresetWindow->SetParent(m_pPresetDialog, GetFrame());
    m_pPresetWindow->SetDocked(true);
    m_pPresetDialog->SetDocked(true);
    if (m_pPresetFrame)
        m_pPresetFrame->SetActive(false);
    m_pPresetWindow->Refresh();
    m_pPresetDialog->Show();
    m_bPresetDetached = false;
}

// Does nothing while docked, where closing is left to the dialog.
void MainWindow::OnPresetCloseRequested()
{
    if (!m_bPresetDetached)
        return;
    if (m_pPresetToolWindow)
        m_pPresetToolWindow->CloseNativeWindow();
    if (m_pPresetButton)
        m_pPresetButton->SetOn(false);
}

void MainWindow::OnPresetDialogClosed()
{
    if (m_pPresetButton)
        m_pPresetButton->SetOn(false);
}

// Only the button is reset. m_bPresetDetached stays true, so the next toggle opens the tool window
// again and not the dialog.
void MainWindow::OnToolWindowCloseRequested()
{
    if (m_pPresetButton)
        m_pPresetButton->SetOn(false);
}

// --- Limiter, menus and the mix ---------------------------------------------------------

void MainWindow::OnLimiterClicked()
{
    DSP::DSPSet* pSet = ProductSet(GetPlugin());
    Controller::BoolParam* pOn =
        pSet && pSet->GetLimiter() ? pSet->GetLimiter()->GetBoolController(String("OnOff")) : nullptr;
    if (pOn)
        AddUndoStep(String("Limiter: ") + String(pOn->GetValue() ? "On" : "Off"));
}

// Rebuilds the frame's shared menu from scratch on each call and opens it at the mouse. Without a
// menu of the expected type nothing is shown.
void MainWindow::ShowContextMenu(const std::vector<std::pair<String, unsigned>>& vItems)
{
    Frame* pFrame = GetFrame();
    OrvaneProperMenu* pMenu = dynamic_cast<OrvaneProperMenu*>(pFrame->GetContextMenu());
    if (!pMenu)
        return;
    pMenu->Clear();
    for (const auto& item : vItems) {
        // Copied so that the lambda holds the number itself; the item list is gone by the time the
        // user picks an entry.
        const unsigned uCommand = item.second;
        pMenu->AddItem(item.first)->connect([this, uCommand] { OnMenuCommand(uCommand); }, *this);
    }
    // Placement depends on the menu's width, so the size must be updated after the last item is
    // added and before the width is read.
    pMenu->UpdateSize();
    const Point mouse = pFrame->GetMousePosition();
    const MainWindowControls::MenuPlacement placement =
        MainWindowControls::PlaceMenu(mouse.x, pMenu->GetWidth(), GetDefaultEditorSize().x);
    pMenu->SetOpeningPoint(checked_value<Point>(placement.m_openingPoint));
    pMenu->SetRect(placement.m_nLeft, mouse.y, pMenu->GetWidth(), pMenu->GetHeight());
    pMenu->Show();
}

void MainWindow::OnLimiterRightClicked()
{
    ShowContextMenu({{String("Limiter Options"), 0}});
}

void MainWindow::OnMixRightClicked()
{
    ShowContextMenu({{String("Copy"), 1}, {String("Paste"), 2}});
}

// The numbers are those given to ShowContextMenu by the two right-click handlers: 0 comes from the
// limiter, 1 and 2 from the mix slider.
void MainWindow::OnMenuCommand(unsigned uCommand)
{
    switch (uCommand) {
    case 0:
        if (Dialog::Option* pOptions = GetOptionsDialog())
            pOptions->Open(checked_value<unsigned>(3u));
        break;
    case 1:
        if (m_pGlobalMix)
            CopyFloatValue(nullptr, m_uSliderValueFormat, m_pGlobalMix->GetValue());
        break;
    case 2: {
        const checked_value<float> pasted = ReadPastedFloatValue(nullptr, m_uSliderValueFormat);
        // Infinity and NaN are turned away here, before the recall value is overwritten, so a bad
        // paste changes neither the mix nor what recall returns to.
        if (!pasted.m_bValid || !std::isfinite(pasted.m_val) || !m_pGlobalMix)
            break;
        m_fRecallMix = m_pGlobalMix->GetValue();
        SetMix(pasted.m_val);
        break;
    }
    default:
        break;
    }
}

void MainWindow::SetMix(float fValue)
{
    if (m_pGlobalMix)
        Controller::SetInEditBracket<float>(*m_pGlobalMix, fValue);
}

// Runs for every change of the parameter, whatever caused it, so the slider follows edits made
// elsewhere as well as its own.
void MainWindow::UpdateMixSlider(float fValue)
{
    if (m_pMixSlider)
        m_pMixSlider->SetPosition(MainWindowControls::MixPositionForValue(fValue, m_pMixSlider->GetMaximum()));
}

void MainWindow::OnMixPosition(unsigned uPosition)
{
    if (m_pMixSlider)
        SetMix(MainWindowControls::MixValueForPosition(uPosition, m_pMixSlider->GetMaximum()));
}

// Holds the parameter grabbed for the whole drag, until OnMixDragEnded drops the handle. The value
// before the drag is kept for recall; it must be read here, before the first position arrives.
void MainWindow::OnMixDragStarted()
{
    if (!m_pGlobalMix)
        return;
    m_GlobalMixGrab = Controller::GrabbedParamHandle<float>::Create(m_pGlobalMix);
    m_fRecallMix = m_pGlobalMix->GetValue();
}

void MainWindow::OnMixDragEnded()
{
    m_GlobalMixGrab.reset();
}

void MainWindow::OnMixEditFinished()
{
    if (m_pGlobalMix)
        AddUndoStep(String("Global Mix:  %1 %").Arg(m_pGlobalMix->GetValue(), 0));
}

// Sets the maximum, so reset means fully processed as far as the parameter's scale goes.
void MainWindow::OnMixReset()
{
    SetMix(MainWindowControls::kMixMaximum);
    AddUndoStep(String("Global Mix:  Reset"));
}

// Swaps the current and the remembered mix, so a second recall undoes the first. After a drag from
// 100 to 40, recall gives 100 and remembers 40, and the next one gives 40 again.
void MainWindow::OnMixRecall()
{
    if (!m_pGlobalMix)
        return;
    const float fRecall = m_fRecallMix;
    m_fRecallMix = m_pGlobalMix->GetValue();
    SetMix(fRecall);
    // Read after SetMix, so the undo text names the value that was recalled.
    AddUndoStep(String("Global Mix:  %1 %").Arg(m_pGlobalMix->GetValue(), 0));
}

// --- Hooks of the plug-in core ----------------------------------------------------------

void MainWindow::OnParamValueChanged(DSP::Element* pElement, const String& sParam)
{
    if (m_pPresetHub)
        m_pPresetHub->OnParameterEdited(pElement, sParam);
}

void MainWindow::OnStateLoaded()
{
    if (m_pPresetHub)
        m_pPresetHub->SyncFromPresetState();
}

// Hidden windows are skipped without harm: the graph refreshes itself in OnBeforeShow, and the
// preset window is refreshed before each showing.
void MainWindow::RefreshFromParameters()
{
    ScrallMainWindowBase::RefreshFromParameters();
    if (m_pFilterGraphDialog && m_pFilterGraphDialog->IsVisible())
        m_pFilterGraphDialog->Refresh();
    if (m_pPresetDialog && m_pPresetDialog->IsVisible() && m_pPresetWindow)
        m_pPresetWindow->Refresh();
}

// Chooses the preset window's home from the settings and decides whether to show it. If showing at
// startup is off, it still appears when the editor was open before on the same DSP set and the
// dialog was visible when that editor closed.
void MainWindow::OnOpened()
{
    Util::ConfigFile* pSettings = GetSettings();
    DSP::DSPSet* pSet = ProductSet(GetPlugin());
    // Has to be read before SetEditorShown at the end of this method, or the first opening would
    // look like a reopening.
    const bool bReopened = pSet && pSet->IsEditorShown();
    m_bPresetDetached = pSettings ? !pSettings->GetBool("PresetAttached", true) : false;
    bool bShow = pSettings ? pSettings->GetBool("PresetShowAtStartup", true) : true;
    if (!bShow)
        bShow = bReopened && pSettings && pSettings->GetBool("GlobalPresetDialogVisibleIndex", true);
    if (bShow) {
        if (m_bPresetDetached) {
            OpenPresetToolWindow();
        } else if (m_pPresetDialog) {
            m_pPresetWindow->Refresh();
            m_pPresetDialog->Show();
            if (m_pPresetButton)
                m_pPresetButton->SetOn(true);
        }
    }
    if (pSet)
        pSet->SetEditorShown(true);
}

void MainWindow::NotifyPresetChanged()
{
    if (m_pPresetHub)
        m_pPresetHub->SettingsChanged();
}

// The caller keeps the native state as an untyped pointer between windows. It is cast to its type,
// passed to the constructor by reference and written back, so a state created or replaced there
// reaches the caller. An empty pointer stays empty through the cast.
std::unique_ptr<PluginMainWindow> CreateMainWindow(Canvas* pCanvas, void* pParentView, int32_t iX, int32_t iY,
                                                   Plugin& plugin, std::shared_ptr<void>& pSharedData)
{
    std::shared_ptr<MainPluginWindowNativeState> pState =
        std::static_pointer_cast<MainPluginWindowNativeState>(pSharedData);
    std::unique_ptr<PluginMainWindow> pWindow(new MainWindow(pCanvas, pParentView, Point(iX, iY), &plugin, pState));
    pSharedData = pState;
    return pWindow;
}

} // namespace UI
