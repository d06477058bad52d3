/*
 * Builds and runs the plug-in's main editor window. The constructor prepares canvas, palette and
 * command signals; BuildFrame then creates the widgets and connects the global parameters to them.
 * From there on the parameters are the shared state: a change signal leads to one of the Apply,
 * Rebuild or Update methods, which reads the current value and brings the widgets into line.
 * GetShownPanel asks the panel stack while GetLastVisiblePanel goes by a parameter, so the two are
 * not interchangeable. The destructor detaches widgets from their helpers before those helpers go.
 */
#include "product/ui/mainwindow/ScrallMainWindowBase.h"

#include "base/ConfigFile.h"
#include "base/Dir.h"
#include "base/Exception.h"
#include "dsp/framework/DSPSetImpl.h"
#include "dsp/framework/Element.h"
#include "dsp/meters/Level.h"
#include "params/BoolParam.h"
#include "params/EnumParam.h"
#include "params/FloatParam.h"
#include "params/SoloMute.h"
#include "plugin/Plugin.h"
#include "presets/PresetFile.h"
#include "presets/PresetFolders.h"
#include "presets/PresetHub.h"
#include "product/dsp/DSPSet.h"
#include "product/dsp/ScrallTransformBase.h"
#include "product/ui/editor/DSPFrame.h"
#include "product/ui/editor/ModulePrefix.h"
#include "product/ui/editor/PanelBase.h"
#include "product/ui/editor/UpdateCheck.h"
#include "product/ui/io/ScrallIOLevelMeter.h"
#include "product/ui/io/ScrallIOPanel.h"
#include "product/ui/options/OptionDialog.h"
#include "product/ui/presets/HistoryDialog.h"
#include "product/ui/presets/HistoryWindow.h"
#include "product/ui/presets/ScrallHistoryAdaptor.h"
#include "ui/core/Canvas.h"
#include "ui/core/Design.h"
#include "ui/core/Frame.h"
#include "ui/core/KeyCodes.h"
#include "ui/core/WindowAnimator.h"
#include "ui/designkit/MainWindowFontSet.h"
#include "ui/designkit/OrvaneProperMenu.h"
#include "ui/designkit/OrvaneProperPushButton.h"
#include "ui/designkit/OrvaneToolTip.h"
#include "ui/designkit/OrvaneWidgetCreators.h"
#include "ui/graphics/DrawContext.h"
#include "ui/graphics/Images.h"
#include "ui/native/HostWindow.h"
#include "ui/native/MessageBox.h"
#include "ui/native/PlatformSupport.h"
#include "ui/native/SimpleTimer.h"
#include "ui/palette/OrvanePaletteEditor.h"
#include "ui/palette/SCRALLPALETTE.h"
#include "ui/widgets/Bitmap.h"
#include "ui/widgets/OnOffButton.h"
#include "ui/widgets/PulseOverlayTimer.h"
#include "ui/widgets/WindowStack.h"

#include <algorithm>
#include <cmath>

#include <sys/stat.h>

namespace UI {

const char* const ScrallMainWindowBase::kShortNames[kModuleCount] = {"FILT1", "SCRALL", "FILT2",
                                                                      "CONV",  "DYN",    "DLY"};

namespace {

const char* const kPaletteEnableKey = "Palette/CustomPaletteEnable";
const char* const kPaletteGroup = "Palette";

// Modifier bits of key messages, and Option as the combination adds it.
constexpr uint32_t kShift = 0x10, kCommand = 0x20, kModifierMask = 0x38, kOption = 0x40;

} // namespace

// m_pGlobal is looked up first because GlobalBool, GlobalFloat and GlobalEnum give null without
// it. The standard palette goes in before the custom colours are loaded, and those are loaded only
// when there is a settings file. No panel or button exists yet; BuildFrame makes them.
ScrallMainWindowBase::ScrallMainWindowBase(Canvas* pCanvas, void* pParentView, const Point& position,
                                           Plugin* pPlugin,
                                           std::shared_ptr<MainPluginWindowNativeState>& pNativeState)
    : MainPluginWindow(pCanvas, pParentView, position, pPlugin, pNativeState)
{
    m_pGlobal = pPlugin->GetDSPSet().FindElement("Global").get();
    RegisterOrvaneWindowTypes(&pCanvas->GetWindowFactory());
    Frame* pFrame = GetFrame();
    pFrame->SetFocusIndicatorAutoHide(checked_value<int>(kFocusIndicatorTimeoutMs));
    // RebuildTabOrder does nothing while a dialog is active, so it has to run again once the
    // dialog has closed. Otherwise the tab order would miss a panel change made in the meantime.
    pFrame->m_sigActiveDialogClosed.connect([this] { RebuildTabOrder(); }, *this);
    MainWindowFontSet::Build(pCanvas, 0);
    pCanvas->SetPalette(new SCRALLPALETTE);
    if (Util::ConfigFile* pSettings = GetSettings())
        OrvanePaletteEditor::LoadCustomPalette(*pCanvas, *pSettings, kPaletteEnableKey, kPaletteGroup);
    m_EditPaletteRequested.connect([this] { OpenPaletteEditor(); }, *this);
    m_PresetMessage.connect([this](const ConsoleCommand::ConsoleCommandPresetMessage& message,
                                   bool bFlag) { OnPresetCommand(message, bFlag); },
                            *this);
    pFrame->SetContextMenu(new OrvaneProperMenu(pFrame, nullptr, "Shared Context Menu"));
}

// m_bClosing is set before anything is taken apart, so that a parameter changing during the
// teardown no longer reaches the lights through UpdateActiveLights.
ScrallMainWindowBase::~ScrallMainWindowBase()
{
    m_bClosing = true;
    // The frame's windows go after the root's pulse timer: leave it now.
    if (m_pBypassButton)
        m_pBypassButton->SetPulseOverlay(nullptr, DIBits::Ptr(), Point(0, 0), Point(0, 0));
    // So do the panels' own module buttons.
    for (unsigned i = 0; i < kModuleCount; ++i)
        if (Panel::Base* pPanel = GetPanel(i))
            pPanel->SetIndicatorMode(0);
    // BuildFrame reads this setting back, so an options dialog that is open now can reopen with
    // the next window. A dialog that was never built counts as closed.
    if (Util::ConfigFile* pSettings = GetSettings())
        pSettings->SetBool("OptionVisibleIndex", m_pOptionsDialog && m_pOptionsDialog->IsVisible());
    m_pGammaTimer.reset();
    m_pPaletteEditorHost.reset();
    // The canvas was handed a plain pointer to the tip, so it has to drop that pointer before the
    // tip is destroyed.
    if (m_pToolTip)
        GetFrame()->GetCanvas()->SetToolTipWindow(nullptr);
    m_pToolTip.reset();
    m_vActiveLights.clear();
    m_pHistoryAdaptor.reset();
    m_pSoloMute.reset();
}

// Gives null when the set has no Global element, so test the result before reading a value from
// it. The same holds for the float and enum helpers below.
Controller::BoolParam* ScrallMainWindowBase::GlobalBool(const char* pName) const
{
    return m_pGlobal ? m_pGlobal->GetBoolController(pName) : nullptr;
}

Controller::FloatParam* ScrallMainWindowBase::GlobalFloat(const char* pName) const
{
    return m_pGlobal ? m_pGlobal->GetFloatController(pName) : nullptr;
}

Controller::EnumParam* ScrallMainWindowBase::GlobalEnum(const char* pName) const
{
    return m_pGlobal ? m_pGlobal->GetEnumController(pName) : nullptr;
}

// Cuts an image into four strips of equal height, from the top down. The result has four entries
// even on failure, so callers may index 0 to 3 unchecked, but the entries are null when the image
// is missing or less than 4 rows high. The division drops leftover rows: a height of 203 gives h =
// 50, strips starting at rows 0, 50, 100 and 150, and 3 unused rows.
std::vector<DIBits::Ptr> ScrallMainWindowBase::CutStrips(const DIBits::Ptr& pImage)
{
    std::vector<DIBits::Ptr> vStrips(4);
    if (!pImage)
        return vStrips;
    const Point size = pImage->GetSize();
    const int h = size.y / 4;
    if (h <= 0 || size.x <= 0)
        return vStrips;
    for (int k = 0; k < 4; ++k)
        vStrips[k] = DIBits::Crop(*pImage, Rect(0, size.x - 1, k * h, (k + 1) * h - 1));
    return vStrips;
}

// The numbered steps depend on their order. Parameter handlers are connected first, so they can
// run before their widgets exist and have to test for null. The panels must exist before the solo
// coupling and the lights, all widgets before the layout is loaded, and the layout before the
// options are applied and the shown panel is activated.
void ScrallMainWindowBase::BuildFrame()
{
    Frame* pFrame = GetFrame();
    Canvas* pCanvas = GetFrame()->GetCanvas();
    Plugin* pPlugin = GetPlugin();
    DSP::DSPSetImpl& set = pPlugin->GetDSPSet();

    // 1, 2: the parameters and their handlers.
    m_pGamma = GlobalFloat("Global Gamma");
    m_pIndicatorMode = GlobalEnum("Global Solo/Bypass Indicator Mode");
    m_pPanelIndex = GlobalEnum("Global Last Visible Panel Index");
    // The slots get no value passed in: each reads its parameter again when it runs. That lets the
    // same methods be called directly at the end of the build, when no change signal has fired.
    auto connectBool = [this](const char* pName, std::function<void()> slot) {
        if (Controller::BoolParam* p = GlobalBool(pName))
            p->m_sigValueChanged.connect([slot](const bool&) { slot(); }, *this);
    };
    connectBool("Global Enable ToolTips", [this] { ApplyToolTipsOption(); });
    connectBool("Global Enable Animation", [this] { ApplyAnimationOptions(); });
    connectBool("Global Enable Animated Focus", [this] { ApplyAnimationOptions(); });
    connectBool("Global Show Background Glare", [this] { RebuildBackground(); });
    if (m_pGamma)
        m_pGamma->m_sigValueChanged.connect([this](const float&) { RebuildBackground(); }, *this);
    if (Controller::FloatParam* pFPS = GlobalFloat("Global FPS"))
        pFPS->m_sigValueChanged.connect([this](const float&) { ApplyFrameRate(); }, *this);
    if (m_pIndicatorMode)
        m_pIndicatorMode->m_sigValueChanged.connect([this](const unsigned&) { ApplyIndicatorMode(); }, *this);
    if (m_pPanelIndex)
        m_pPanelIndex->m_sigValueChanged.connect([this](const unsigned&) { OnLastVisiblePanelChanged(); }, *this);

    // 3: the tool tip lives on the canvas's tool tip frame.
    if (Frame* pTipFrame = pCanvas->GetToolTipFrame()) {
        m_pToolTip.reset(new OrvaneToolTip(pTipFrame));
        m_pToolTip->m_nWrapWidth = kToolTipWidth;
        m_pToolTip->m_bWrap = true;
    }
    pFrame->SetBackgroundColor(checked_value<uint32_t>());

    // 4: the background.
    m_pBackground = new Bitmap(pFrame, nullptr, "Background Bitmap", GetBackgroundImageName(), Point(0, 0), 4);

    // 5-8: the undo history, its dialog and button.
    m_pHistoryAdaptor = std::make_shared<ScrallHistoryAdaptor>(m_pGlobal);
    m_pHistory = new HistoryWindow(pFrame, nullptr, pPlugin, m_pHistoryAdaptor.get());
    m_pHistoryDialog = new Dialog::History(pFrame, nullptr, m_pHistory, m_pHistoryAdaptor.get());
    // The dialog's constructor needs the history window, and the history window belongs inside the
    // dialog. So the window is created without a parent and moved under the dialog afterwards.
    m_pHistory->SetParent(m_pHistoryDialog, pFrame);
    const checked_value<uint32_t> onFill = pCanvas->GetPaletteColor("ButtonOnFillColor");
    auto makeButton = [&](const char* pName, const char* pCaption, const char* pTip, std::function<void()> slot) {
        auto* pButton = new OrvaneProperPushButton(pFrame, nullptr, pName, pCaption);
        pButton->SetToolTip(pTip);
        pButton->m_sigClicked.connect(slot, *this);
        pButton->m_clrFill = onFill;
        return pButton;
    };
    m_pHistoryButton = makeButton("History Button", "History", "Shows undo history and compare feature",
                                  [this] { ToggleHistoryDialog(); });

    // 9-11: options and help.
    m_pOptionsDialog = new Dialog::Option(pFrame, nullptr);
    m_pOptionsDialog->m_sigHelpRequested.connect([this](unsigned uTopic) { OpenHelp(int(uTopic)); }, *this);
    m_pOptionsButton =
        makeButton("Options Button", "Options", "Scrall 2 Options Panel", [this] { ToggleOptionsDialog(); });
    m_pHelpButton = makeButton("Help Button", "?", "Open the help document", [this] { ShowHelpForShownPanel(); });

    // 12-14: the global bypass.
    const std::vector<DIBits::Ptr> bypassStrips =
        CutStrips(GetImageFromResource("UI/png/button_large_bypass.png", 0.0f));
    // This button works directly on the Global Bypass parameter. The module lights further down
    // get no parameter, because each shows a combination of two and is set by UpdateActiveLights.
    m_pBypassButton = new OnOffButton(pFrame, nullptr, "Bypass Button", GlobalBool("Global Bypass"));
    // The strips are passed as 2, 1, 0, 3 and not in image order. The module lights use the same
    // order, and so do the navigation buttons with their cuts at 100, 50, 0 and 150.
    m_pBypassButton->SetBitmaps(bypassStrips[2], bypassStrips[1], bypassStrips[0], bypassStrips[3]);
    m_pBypassButton->m_bFocusOnClick = false;
    m_pBypassButton->m_bPressReleaseSignals = true;
    m_pBypassLabel = new Bitmap(pFrame, nullptr, "Bypass Label", "UI/png/Bypass_Label.png", Point(0, 0), 0);
    m_pBypassLabel->SetLayoutMode(1);

    // 15-18: the module panels and their solo/mute coupling.
    m_pPanelStack = new WindowStack(pFrame, nullptr, "Panel Window Stack");
    CreateModulePanels();
    std::vector<Controller::BoolParam*> vSoloMutes;
    for (unsigned i = 0; i < kModuleCount; ++i) {
        Panel::Base* pPanel = GetPanel(i);
        if (!pPanel)
            continue;
        pPanel->RunDeferredSetup();
        pPanel->m_HelpRequested.connect([this](int nTopic) { OpenHelp(nTopic); }, *this);
        pPanel->m_BackgroundChanged.connect([this] { RebuildBackground(); }, *this);
        Controller::BoolParam* pSoloMute = pPanel->GetSoloMuteParam();
        // Both parameters decide whether a module's light is on, so a change of either one
        // refreshes the lights.
        for (Controller::BoolParam* p : {pSoloMute, pPanel->GetBypassParam()})
            if (p)
                p->m_sigValueChanged.connect([this](const bool&) { UpdateActiveLights(); }, *this);
        // A null goes in as well. It makes the search below fail, so a single panel without a
        // solo-mute parameter switches off the coupling for all of them.
        vSoloMutes.push_back(pSoloMute);
    }
    m_pSoloMute.reset();
    // Solo works across all six modules or not at all. A missing panel leaves the vector short and
    // a missing parameter leaves a null in it; either way m_pSoloMute stays empty. The size test
    // also proves that each GetPanel(i) in the loop below is not null.
    if (vSoloMutes.size() == kModuleCount &&
        std::find(vSoloMutes.begin(), vSoloMutes.end(), nullptr) == vSoloMutes.end()) {
        m_pSoloMute.reset(new Controller::SoloMute(vSoloMutes));
        for (unsigned i = 0; i < kModuleCount; ++i)
            GetPanel(i)->SetSoloParam(m_pSoloMute->GetSoloParam(i));
    }

    // 19, 20: the module lights.
    const std::vector<DIBits::Ptr> lightStrips =
        CutStrips(GetImageFromResource("UI/png/button_small_power.png", 0.0f));
    // Filled with nulls before the loop, so that UpdateActiveLights, which is already connected to
    // the panels' parameters, can skip a light that has not been made yet.
    m_vActiveLights.assign(kModuleCount, nullptr);
    for (unsigned i = 0; i < kModuleCount; ++i) {
        auto* pLight = new OnOffButton(pFrame, nullptr, String("Panel %1 Active Light Button").Arg(kShortNames[i]),
                                       nullptr);
        pLight->SetBitmaps(lightStrips[2], lightStrips[1], lightStrips[0], lightStrips[3]);
        pLight->m_bFocusOnClick = false;
        pLight->m_bPressReleaseSignals = true;
        pLight->SetLayoutMode(1);
        pLight->m_sigClicked.connect([this, i] { OnActiveLightClicked(i); }, *this);
        // Both signals lead to the same handler, which asks the keyboard itself whether Alt is
        // down.
        pLight->m_sigAltClicked.connect([this, i] { OnActiveLightClicked(i); }, *this);
        m_vActiveLights[i] = pLight;
    }
    CreateGraphButton();

    // 21: the input/output panel.
    ScrallIOLevelMeterFactory factory;
    m_pIOPanel = new ScrallIOPanel(pFrame, nullptr, m_pOptionsDialog, set.FindElement("Gain").get(),
                                   dynamic_cast<DSP::Meter::Level::Level*>(set.FindElement("Input/Output Level").get()),
                                   &factory);
    m_pIOPanel->BringToFront(nullptr);
    m_pIOPanel->m_sigUndoStep.connect([this](const String& text) { m_pHistory->AddStep(text); }, *this);
    m_pIOPanel->m_sigOptionsRequested.connect([this] { m_pOptionsDialog->Open(checked_value<unsigned>(2u)); },
                                              *this);
    CreatePresetTools();

    // 22, 23: the layout.
    pFrame->m_LayoutName = GetLayoutName();
    pFrame->LoadLayoutFile();
    for (unsigned i = 0; i < kModuleCount; ++i)
        if (Panel::Base* pPanel = GetPanel(i))
            pPanel->OnLayoutLoaded();
    // Called directly once, because the connection made above reacts only to a later change of the
    // parameter.
    OnLastVisiblePanelChanged();

    // 24-26: the current options.
    ApplyToolTipsOption();
    ApplyAnimationOptions();
    RebuildBackground();
    ApplyIndicatorMode();
    // The cache is filled before the timer exists, so the first tick does not apply the same gamma
    // a second time. A gamma of 0 needs no ApplyGamma here; any other value is applied at once
    // instead of waiting for a tick.
    m_fGammaCache = m_pGamma ? m_pGamma->GetValue() : 0.0f;
    if (m_fGammaCache != 0.0f)
        ApplyGamma();
    m_pGammaTimer.reset(new SimpleTimer([this] { OnGammaTimer(); }, kGammaTimerMs, false,
                                        std::shared_ptr<CanvasUICodeToken>(), 0, checked_value<int>()));

    // 27-29: update check and the options dialog.
    if (UpdateCheck::IsDue())
        UpdateCheck::LaunchUpdater(true);
    // The last tab is restored first because the Open call below passes an unset index and so
    // names no tab itself.
    m_pOptionsDialog->RestoreLastTab();
    const DSP::DSPSet* pProductSet = dynamic_cast<const DSP::DSPSet*>(&set);
    Util::ConfigFile* pSettings = GetSettings();
    if (pProductSet && pProductSet->IsEditorShown() && pSettings && pSettings->GetBool("OptionVisibleIndex", false))
        m_pOptionsDialog->Open(checked_value<unsigned>());

    // 30: preset loads add their undo steps.
    if (auto* pTransform = dynamic_cast<DSP::ScrallTransformBase*>(pPlugin->GetTransform())) {
        // Kept as a callable because the transform can replace its preset hub, and the undo
        // connection must then be made again on the new one. It captures this and pTransform by
        // value, as it is still called after BuildFrame has returned. Storing the connection in
        // m_presetUndoSteps puts the new one in place of the old.
        auto connectHub = [this, pTransform] {
            m_presetUndoSteps = pTransform->GetPresetHub().UndoStepRequested.connect(
                [this](String text) { m_pHistory->AddStep(text); }, *this);
        };
        connectHub();
        pTransform->PresetHubReplaced.connect(connectHub, *this);
        pTransform->GetPresetHub().SyncFromPresetState();
    }

    // 31: lights and the shown panel.
    UpdateActiveLights();
    // Comes last, when the layout, the options and the preset state are in place for the panel to
    // read.
    if (Panel::Base* pPanel = GetLastVisiblePanel())
        pPanel->OnActivated();
}

// Null while the stack has not been created, and also when the window at that index is not a
// module panel. Handlers connected early in BuildFrame rely on the first case.
Panel::Base* ScrallMainWindowBase::GetPanel(unsigned uModule) const
{
    return m_pPanelStack ? dynamic_cast<Panel::Base*>(m_pPanelStack->GetWindow(uModule)) : nullptr;
}

Panel::Base* ScrallMainWindowBase::GetShownPanel() const
{
    return m_pPanelStack ? dynamic_cast<Panel::Base*>(m_pPanelStack->GetShownWindow()) : nullptr;
}

// Goes by the saved panel index and not by what the stack shows. The result is null if the
// parameter is missing or names no panel.
Panel::Base* ScrallMainWindowBase::GetLastVisiblePanel() const
{
    return m_pPanelIndex ? GetPanel(m_pPanelIndex->GetValue()) : nullptr;
}

// Passing null to the canvas turns the tips off. That happens when the option is off, when its
// parameter is missing, and when the canvas had no tip frame to build the tip on.
void ScrallMainWindowBase::ApplyToolTipsOption()
{
    Controller::BoolParam* pOn = GlobalBool("Global Enable ToolTips");
    GetFrame()->GetCanvas()->SetToolTipWindow(pOn && pOn->GetValue() ? m_pToolTip.get() : nullptr);
}

void ScrallMainWindowBase::ApplyAnimationOptions()
{
    WindowAnimator& animator = GetFrame()->GetAnimator();
    if (Controller::BoolParam* p = GlobalBool("Global Enable Animation"))
        animator.SetEnabled(p->GetValue());
    if (Controller::BoolParam* p = GlobalBool("Global Enable Animated Focus"))
        animator.SetAnimatedFocus(p->GetValue());
}

// Paints the whole background into memory in layers: the base image, the glare if wanted, then the
// decorations of the last visible panel. It has to run again whenever one of these inputs changes,
// which is why the gamma and glare parameters, the panels' signal and ShowPanel all lead here.
// Without the base image the old background stays.
void ScrallMainWindowBase::RebuildBackground()
{
    // The glare and gamma handlers are connected before the bitmap is created, so a call may
    // arrive this early.
    if (!m_pBackground)
        return;
    const float fGamma = m_pGamma ? m_pGamma->GetValue() : 0.0f;
    Controller::BoolParam* pGlare = GlobalBool("Global Show Background Glare");
    MemoryDrawContext dc("Background Memory Context");
    const DIBits::Ptr pImage = GetImageFromResource(GetBackgroundImageName(), fGamma);
    if (!pImage)
        return;
    const Point size = pImage->GetSize();
    dc.Resize(size);
    dc.Clear();
    dc.DrawBitmap(*pImage, Rect(0, size.x - 1, 0, size.y - 1), Point(0, 0), 255);
    if (pGlare && pGlare->GetValue()) {
        if (const DIBits::Ptr pGlareImage = GetImageFromResource("UI/png/Hardware_Touchscreen_Glare.png", fGamma)) {
            const Point glareSize = pGlareImage->GetSize();
            dc.DrawBitmap(*pGlareImage, Rect(0, glareSize.x - 1, 0, glareSize.y - 1), Point(57, 38), 255);
        }
    }
    if (Panel::Base* pPanel = GetLastVisiblePanel()) {
        for (unsigned i = 0; i < pPanel->GetDecorationCount(); ++i) {
            if (!pPanel->IsDecorationEnabled(i))
                continue;
            // Tinted in place on the cached image, right before it is drawn.
            const DIBits::Ptr pDecoration = GetImageFromResource(pPanel->GetDecorationImage(i), 0.0f);
            // The palette colour serves twice: Tint colours the image with it, and its top byte
            // becomes the opacity of the drawing. A colour of 0x80FF0000, for example, is drawn
            // with opacity 128 of 255. A name without a valid palette colour skips its decoration.
            const checked_value<uint32_t> color =
                GetFrame()->GetCanvas()->GetPaletteColor(pPanel->GetDecorationColorName(i));
            if (!pDecoration || !color.IsValid())
                continue;
            DIBits::Tint(*pDecoration, color.Get());
            const Point decorationSize = pDecoration->GetSize();
            dc.DrawBitmap(*pDecoration, Rect(0, decorationSize.x - 1, 0, decorationSize.y - 1),
                          pPanel->GetDecorationPosition(i), static_cast<uint8_t>(color.Get() >> 24));
        }
    }
    // The bitmap gets a copy because dc and its pixels are gone when this method returns.
    m_pBackground->SetImage(dc.GetBitsCopy());
}

// Turns the frame rate into whole milliseconds, limited to 5 to 60 frames per second. So 30 gives
// 33 ms, 60 gives 17 ms, and 5 or less gives 200 ms. A missing parameter counts as 30.
int ScrallMainWindowBase::ComputePulseInterval()
{
    Controller::FloatParam* pFPS = GlobalFloat("Global FPS");
    float fFPS = pFPS ? pFPS->GetValue() : 30.0f;
    // Written as a negated comparison so that a NaN, for which every comparison is false, also
    // ends up at 5.
    if (!(fFPS >= 5.0f))
        fFPS = 5.0f;
    fFPS = std::min(fFPS, 60.0f);
    return static_cast<int>(std::lround(1000.0f / fFPS));
}

// Changes only a timer that is already there; without a host window or an update timer the new
// rate is not applied here.
void ScrallMainWindowBase::ApplyFrameRate()
{
    if (Native::HostWindow* pHost = GetHostWindow())
        if (pHost->GetUpdateTimer())
            pHost->SetUpdateTimerInterval(static_cast<uint32_t>(ComputePulseInterval()));
}

// Only mode 1 uses the shared pulse timer, and it is also the mode taken when the parameter is
// missing. The bypass button is detached from the timer in every other mode, while the panels are
// given the mode and see to their own buttons.
void ScrallMainWindowBase::ApplyIndicatorMode()
{
    const unsigned uMode = m_pIndicatorMode ? m_pIndicatorMode->GetValue() : 1;
    PulseOverlayTimer* pTimer = GetPulseTimer();
    if (m_pBypassButton)
        m_pBypassButton->SetPulseOverlay(uMode == 1 ? pTimer : nullptr, DIBits::Ptr(), DIBits::Ptr(), Point(0, 0),
                                         Point(0, 0));
    for (unsigned i = 0; i < kModuleCount; ++i)
        if (Panel::Base* pPanel = GetPanel(i))
            pPanel->SetIndicatorMode(uMode);
    if (pTimer)
        pTimer->SetPulseEnabled(uMode == 1);
}

void ScrallMainWindowBase::ApplyGamma()
{
    const float fGamma = m_pGamma ? m_pGamma->GetValue() : 0.0f;
    if (m_pIOPanel)
        m_pIOPanel->SetSliderGamma(fGamma);
    OnGammaChanged();
}

// Polls the gamma so that the sliders follow at most once per tick, however fast the value moves;
// the background is rebuilt from the change signal instead. A NaN differs from any cached value,
// so it is applied again at each tick.
void ScrallMainWindowBase::OnGammaTimer()
{
    if (!m_pGamma)
        return;
    const float fGamma = m_pGamma->GetValue();
    if (fGamma != m_fGammaCache || std::isnan(fGamma)) {
        m_fGammaCache = fGamma;
        ApplyGamma();
    }
}

// A light is on when its module is neither bypassed nor muted; a missing parameter counts as off.
// For example, a module that is not bypassed but muted by another module's solo shows a dark
// light. The size test covers calls that come before the lights are built.
void ScrallMainWindowBase::UpdateActiveLights()
{
    if (m_bClosing)
        return;
    for (unsigned i = 0; i < kModuleCount && i < m_vActiveLights.size(); ++i) {
        Panel::Base* pPanel = GetPanel(i);
        if (!pPanel || !m_vActiveLights[i])
            continue;
        Controller::BoolParam* pBypass = pPanel->GetBypassParam();
        Controller::BoolParam* pMute = pPanel->GetSoloMuteParam();
        const bool bOn = !(pBypass && pBypass->GetValue()) && !(pMute && pMute->GetValue());
        // The light shows the state; setting it must not set a parameter.
        if (m_vActiveLights[i]->IsOn() != bOn)
            m_vActiveLights[i]->SetOn(bOn);
    }
}

// An unset index stands for no soloed module.
void ScrallMainWindowBase::ClearSolo()
{
    if (m_pSoloMute)
        m_pSoloMute->SetSolo(checked_value<unsigned>());
}

// Writes only when the value differs, so a loop over all modules opens an edit bracket just for
// those that really change.
void ScrallMainWindowBase::SetModuleBypass(unsigned uModule, bool bBypass)
{
    Panel::Base* pPanel = GetPanel(uModule);
    Controller::BoolParam* pBypass = pPanel ? pPanel->GetBypassParam() : nullptr;
    if (pBypass && pBypass->GetValue() != bBypass)
        Controller::SetInEditBracket<bool>(*pBypass, bBypass);
}

void ScrallMainWindowBase::OnActiveLightClicked(unsigned uModule)
{
    if (uModule >= kModuleCount || m_vActiveLights.size() != kModuleCount)
        return;
    const String prefix = GetModulePrefix(uModule);
    // Alt isolates a module. If its light is the only one on, bOnly is true and all bypasses are
    // cleared; otherwise every other module is bypassed and this one is not. Solo is cleared
    // either way, so that the bypasses alone decide what is heard.
    if (Keyboard::IsAltDown()) {
        bool bOnly = m_vActiveLights[uModule]->IsOn();
        for (unsigned i = 0; i < kModuleCount; ++i)
            if (i != uModule && m_vActiveLights[i]->IsOn())
                bOnly = false;
        ClearSolo();
        for (unsigned i = 0; i < kModuleCount; ++i)
            SetModuleBypass(i, i != uModule && !bOnly);
        UpdateActiveLights();
        m_pHistory->AddStep(prefix + " Bypass Other Panels: " + (bOnly ? "Off" : "On"));
        return;
    }
    std::vector<bool> vTargets(kModuleCount, false);
    for (unsigned i = 0; i < kModuleCount; ++i) {
        if (i == uModule) {
            // The button has already toggled itself when the click arrives, so its state is the
            // one the user wants: a light that is now off means bypass on.
            vTargets[i] = !m_vActiveLights[i]->IsOn();
            continue;
        }
        Panel::Base* pPanel = GetPanel(i);
        Controller::BoolParam* pBypass = pPanel ? pPanel->GetBypassParam() : nullptr;
        Controller::BoolParam* pMute = pPanel ? pPanel->GetSoloMuteParam() : nullptr;
        // A module silenced only by mute gets a real bypass, so it stays silent once the solo is
        // gone. With modules 1, 2, 3 and 5 muted by a solo on 4, a click that turns on light 0
        // gives the targets false, true, true, true, false, true: modules 0 and 4 sound.
        vTargets[i] = (pBypass && pBypass->GetValue()) || (pMute && pMute->GetValue());
    }
    // Must come after the loop above, since clearing the solo changes the mute values that the
    // targets are taken from.
    ClearSolo();
    for (unsigned i = 0; i < kModuleCount; ++i)
        SetModuleBypass(i, vTargets[i]);
    UpdateActiveLights();
    m_pHistory->AddStep(prefix + " Bypass: " + (vTargets[uModule] ? "On" : "Off"));
}

void ScrallMainWindowBase::ToggleHistoryDialog()
{
    if (m_pHistoryDialog->IsVisible())
        m_pHistoryDialog->Close(true);
    else
        m_pHistoryDialog->Show();
}

void ScrallMainWindowBase::ToggleOptionsDialog()
{
    if (m_pOptionsDialog->IsVisible())
        m_pOptionsDialog->Close(true);
    else
        m_pOptionsDialog->Open(checked_value<unsigned>());
}

void ScrallMainWindowBase::ShowHelpForShownPanel()
{
    if (Panel::Base* pPanel = GetShownPanel())
        OpenHelp(pPanel->GetHelpTopic());
}

// Brings a module panel to the front and updates what depends on it. A solo ends with the change
// of panel, except while the window is still opening.
void ScrallMainWindowBase::ShowPanel(unsigned uModule)
{
    if (uModule >= kModuleCount || !m_pPanelStack)
        return;
    if (!IsOpening())
        ClearSolo();
    if (m_pPanelStack->GetShownWindow())
        if (Panel::Base* pPanel = GetLastVisiblePanel())
            pPanel->RememberFocus();
    // The stack switches first, because RebuildTabOrder accepts only visible windows as focus
    // targets. The background follows because its decorations belong to the panel.
    m_pPanelStack->ShowIndex(uModule);
    RebuildBackground();
    if (Panel::Base* pPanel = GetLastVisiblePanel())
        pPanel->OnActivated();
    RebuildTabOrder();
    if (m_pIOPanel)
        m_pIOPanel->UpdateAllSliders();
}

// Collects the focus windows in tab order: the panel's own, the options and history buttons, those
// AddFocusWindows adds, and the panel's reset button at the end. Focus then goes to the panel's
// last focused window, else to the first usable one, else to none. While a dialog is active
// nothing changes, so the dialog keeps its focus.
void ScrallMainWindowBase::RebuildTabOrder()
{
    Panel::Base* pPanel = GetLastVisiblePanel();
    Frame* pFrame = GetFrame();
    if (!pPanel || pFrame->GetActiveDialog())
        return;
    std::vector<Window*> vOrder;
    pPanel->CollectFocusWindows(vOrder);
    pPanel->CollectMoreFocusWindows(vOrder);
    vOrder.push_back(m_pOptionsButton);
    vOrder.push_back(m_pHistoryButton);
    AddFocusWindows(vOrder);
    pPanel->AppendResetButton(vOrder);
    pFrame->SetTabOrder(vOrder);

    auto usable = [](Window* pWindow) {
        return pWindow && pWindow->IsVisibleUpTo(nullptr) && pWindow->IsEnabledUpTo(nullptr);
    };
    Window* pLast = pPanel->GetLastFocus();
    // Membership is tested before usable(), so a remembered window that is no longer in the order
    // is not asked anything.
    if (pLast && std::find(vOrder.begin(), vOrder.end(), pLast) != vOrder.end() && usable(pLast)) {
        pFrame->SetFocus(pLast);
        return;
    }
    for (Window* pWindow : vOrder) {
        if (usable(pWindow)) {
            pFrame->SetFocus(pWindow);
            return;
        }
    }
    pFrame->SetFocus(nullptr);
}

void ScrallMainWindowBase::RefreshFromParameters()
{
    if (Panel::Base* pPanel = GetLastVisiblePanel())
        pPanel->OnActivated();
}

// The level meters belong to the window and are refreshed at each pulse, but only the shown panel
// gets a tick; hidden panels do no work here.
void ScrallMainWindowBase::OnPulse()
{
    if (m_pIOPanel)
        m_pIOPanel->RefreshMeters();
    if (Panel::Base* pPanel = GetShownPanel())
        pPanel->OnTick();
}

// Maps the digit keys to nine equal steps from 20 to 100 percent: '1' gives n = 0 and 20, '5'
// gives n = 4 and about 55.6, '0' gives n = 9 and 100. The caller has to make sure that the key is
// a digit.
void ScrallMainWindowBase::SetOpacityKey(unsigned uDigitKey)
{
    const unsigned n = uDigitKey == '0' ? 9 : uDigitKey - '1';
    const float fPercent = 20.0f + (100.0f - 20.0f) * float(n) / 9.0f;
    if (Controller::FloatParam* pOpacity = GlobalFloat("Global Opacity"))
        Controller::SetInEditBracket<float>(*pOpacity, fPercent);
    SetWindowOpacity(fPercent);
    RefreshFromParameters();
}

// Passes a key through the filters in order: design mode, the keyboard support mode, the shown
// panel, then the window's own shortcuts. A return of true means the key was used. nStage selects
// the panel's Pre or Post hook, and nKind 0 is a key going down.
bool ScrallMainWindowBase::OnKeyMessage(int nStage, int nKind, uint32_t uKey, int8_t, uint32_t uModifiers,
                                        bool bRepeat, bool& bPassThrough)
{
    // Design mode takes every key, whatever the keyboard support mode.
    if (Frame* pFrame = GetFrame(); pFrame && pFrame->GetDesign().IsActive())
        return false;
    Controller::EnumParam* pMode = GlobalEnum("Global Keyboard Support Mode");
    const unsigned uMode = pMode ? pMode->GetValue() : 1;
    if (uMode == 0) {
        bPassThrough = true;
        return false;
    }
    // Mode 1 admits only the codes 9, 37 to 40 and 4096. None of the shortcuts further down uses
    // one of them, so in this mode only the shown panel can act on a key.
    if (uMode == 1 && !(uKey == 9 || (uKey >= 37 && uKey <= 40) || uKey == 4096)) {
        bPassThrough = true;
        return false;
    }

    const bool bDown = nKind == 0;
    const bool bOptionsShown = m_pOptionsDialog && m_pOptionsDialog->IsVisible();
    // With the options dialog open the panel gets no keys, but the shortcuts below still work,
    // among them the one that closes the dialog.
    if (!bOptionsShown) {
        if (Panel::Base* pPanel = GetShownPanel()) {
            const int nKey = static_cast<int>(uKey);
            if (bDown) {
                const bool bHandled = nStage == 0 ? pPanel->PreKeyDown(nKey, uModifiers, bRepeat)
                                                  : pPanel->PostKeyDown(nKey, uModifiers, bRepeat);
                if (bHandled)
                    return true;
            } else {
                // A key release ends here with the panel's answer; the shortcuts react to key
                // presses only.
                return nStage == 0 ? pPanel->PreKeyUp(nKey, uModifiers) : pPanel->PostKeyUp(nKey, uModifiers);
            }
        }
    }
    if (!bDown)
        return false;

    // kOption lies outside kModifierMask, so adding it cannot disturb the other bits: Command and
    // Shift give 0x30, with Option 0x70. The mask also keeps bit 0x08, and a key that carries it
    // matches none of the combinations below. Each comparison is exact, so an extra modifier is
    // never ignored.
    const uint32_t m = (Keyboard::IsAltDown() ? kOption : 0) + (uModifiers & kModifierMask);
    if (m == (kOption | kCommand | kShift) && uKey >= '0' && uKey <= '9') {
        SetOpacityKey(uKey);
        return true;
    }
    if (m == (kCommand | kShift)) {
        if (uKey >= '1' && uKey <= '5') {
            // Keys '1' to '5' open tabs 0 to 4.
            m_pOptionsDialog->Open(checked_value<unsigned>(uKey - '1'));
            return true;
        }
        return false;
    }
    if (m == kCommand) {
        if (uKey >= '1' && uKey <= '9') {
            // The digit is translated by GetPanelIndexForKey and not used as a module index
            // itself. A digit without a panel leaves the key unused.
            const checked_value<unsigned> index = GetPanelIndexForKey(uKey);
            if (!index.IsValid() || index.Get() >= kModuleCount)
                return false;
            SelectPanel(index.Get());
            return true;
        }
        switch (uKey) {
        case 'Z':
            m_pHistory->Undo();
            return true;
        case 'Y':
            m_pHistory->Redo();
            return true;
        case 'P':
            return OnCommandP();
        case 'B':
            m_pBypassButton->SetOn(!m_pBypassButton->IsOn());
            return true;
        default:
            return false;
        }
    }
    if (m == 0) {
        switch (uKey) {
        case 114:
            ToggleOptionsDialog();
            return true;
        case 115:
            OnF4Key();
            return true;
        case 116:
            ToggleHistoryDialog();
            return true;
        case 117:
            if (Panel::Base* pPanel = GetLastVisiblePanel())
                pPanel->ResetModule();
            return true;
        default:
            return false;
        }
    }
    return false;
}

// Creates the editor's window on first use and then keeps it, so a second request only brings it
// forward. It is built anew when the host has lost its native view.
void ScrallMainWindowBase::OpenPaletteEditor()
{
    Util::ConfigFile* pSettings = GetSettings();
    if (!m_pPaletteEditorHost || !m_pPaletteEditorHost->GetNativeView()) {
        m_pPaletteEditorHost.reset(
            Native::CreateHostWindow(GetFrame()->GetCanvas(), "PaletteEditor Host Window", nullptr, pSettings));
        m_pPaletteEditorHost->SetParentWindow(GetNativeView());
        OrvanePaletteEditor* pEditor = new OrvanePaletteEditor(m_pPaletteEditorHost->GetFrame(), nullptr, pSettings,
                                                               kPaletteEnableKey, kPaletteGroup);
        Native::HostWindowStyle style;
        style.bBorderless = false;
        style.bPanel = true;
        style.bResizable = true;
        style.bMinimizable = true;
        style.bZoomable = true;
        style.bClosable = true;
        style.bReserved6 = false;
        style.bHideTitleButtons = false;
        // A top-level window transient for the editor.
        m_pPaletteEditorHost->Create(GetNativeView(), nullptr, "Palette Editor", Rect(100, 499, 100, 499),
                                     false, true, style, false);
        // As the client it fills the frame and lays out its list and buttons.
        m_pPaletteEditorHost->GetFrame()->SetClientWindow(pEditor);
        // Painting starts only when the editor is in place as the client window.
        m_pPaletteEditorHost->GetFrame()->SetPaintingEnabled(true);
    }
    // Shown, or brought forward when it is.
    m_pPaletteEditorHost->Activate(true, true);
}

// Code 0 reports the verbose setting, 1 saves all presets again and 2 stores bFlag as the new
// setting; the flag has no meaning for the other two. Unknown codes do nothing.
void ScrallMainWindowBase::OnPresetCommand(const ConsoleCommand::ConsoleCommandPresetMessage& message, bool bFlag)
{
    Util::ConfigFile* pSettings = GetSettings();
    switch (static_cast<int>(message)) {
    case 0: {
        const bool bVerbose = pSettings && pSettings->GetBool("VerbosePreset", false);
        Native::Dialog::ShowMessage(nullptr, "Current Preset States",
                                    String("Verbose preset state is %1.").Arg(bVerbose ? "on" : "off"), false, 0);
        break;
    }
    case 1:
        ResaveAllPresets(Preset::GetPresetFolder(*GetPlugin()));
        break;
    case 2:
        if (pSettings)
            pSettings->SetBool("VerbosePreset", bFlag);
        Native::Dialog::ShowMessage(
            nullptr, "Verbose Preset State Changed",
            String("Verbose preset state turned %1. Re-instantiate for change to take effect.").Arg(bFlag ? "on" : "off"),
            false, 0);
        break;
    default:
        break;
    }
}

// Each run starts with an empty visited set, which ResaveFolder shares through its whole
// recursion.
void ScrallMainWindowBase::ResaveAllPresets(const String& folder)
{
    std::set<std::pair<uint64_t, uint64_t>> visited;
    ResaveFolder(folder, visited);
}

// Handles the subfolders first and then the folder's own XML files. Device and inode numbers
// identify a folder whatever path led to it, so each folder is saved once per run.
void ScrallMainWindowBase::ResaveFolder(const String& folder,
                                        std::set<std::pair<uint64_t, uint64_t>>& visited)
{
    // A link back to an ancestor would otherwise grow the path until the
    // system gives up, saving everything again on each turn.
    struct stat info;
    // stat follows links, so a link and its target give the same pair of numbers. A folder that
    // cannot be read this way is skipped.
    if (::stat(folder.CString(), &info) != 0)
        return;
    // The entry is made before the recursion below; only then does a link back to a folder still
    // being worked on end here.
    if (!visited.insert(std::make_pair(uint64_t(info.st_dev), uint64_t(info.st_ino))).second)
        return;
    String base = folder;
    // The names found below are appended directly to base, so it needs a separator at the end.
    // Either kind of slash counts as one.
    if (!base.EndsWith("/") && !base.EndsWith("\\"))
        base = base + "/";
    std::vector<String> vFolders;
    Util::Dir::ListFolders(base, vFolders, String(), false);
    for (const String& name : vFolders)
        if (name != "." && name != "..")
            ResaveFolder(base + name, visited);

    auto* pTransform = dynamic_cast<DSP::ScrallTransformBase*>(GetPlugin()->GetTransform());
    if (!pTransform)
        return;
    std::vector<String> vFiles;
    Util::Dir::ListFiles(base, vFiles, "*.xml", false, false);
    for (const String& name : vFiles) {
        std::shared_ptr<Preset::PresetFile> pPreset = pTransform->GetPresetHub().GetPreset(base + name);
        if (!pPreset)
            continue;
        // A preset that cannot be saved is passed over, so that one failure does not stop the
        // remaining files and folders.
        try {
            pPreset->Save(true);
        } catch (const Exception::Base&) {
        }
    }
}

} // namespace UI
