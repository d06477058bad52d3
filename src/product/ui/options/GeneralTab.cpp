/*
 * Builds the page of editor-wide settings and ties its controls to two kinds of storage. Most
 * controls are bound to parameters of the "Global" element, which GetBoundParams hands out. The
 * update interval instead lives in the updater's ConfigFile: an in-memory parameter feeds the
 * combo box, its change signal writes the file at once, and the snapshot methods carry the value
 * so that it can be put back. Buttons open tool dialogs made once with the page, which exist only
 * if there is a plug-in.
 */
#include "product/ui/options/GeneralTab.h"

#include "base/ConfigFile.h"
#include "base/DataStream.h"
#include "base/Exception.h"
#include "dsp/framework/Element.h"
#include "params/BoolParam.h"
#include "params/EnumParam.h"
#include "params/EnumParamMemory.h"
#include "params/FloatParam.h"
#include "params/Param.h"
#include "plugin/Plugin.h"
#include "product/ui/editor/DSPFrame.h"
#include "product/ui/editor/MainPluginWindow.h"
#include "product/ui/editor/UpdateCheck.h"
#include "product/ui/options/BufferSizeDialog.h"
#include "product/ui/options/DelayCompensationDialog.h"
#include "product/ui/options/HostSyncViewer.h"
#include "ui/core/Frame.h"
#include "ui/core/MultiText.h"
#include "ui/core/Text.h"
#include "ui/core/WindowAnimator.h"
#include "ui/designkit/OrvaneDialogButton.h"
#include "ui/designkit/OrvaneProperCheckBox.h"
#include "ui/designkit/OrvaneProperComboBox.h"
#include "ui/designkit/OrvaneProperSliderGroup.h"
#include "ui/native/MessageBox.h"

namespace UI {
namespace Dialog {
namespace OptionTab {

namespace {

const char* const kUpdateIntervalKey = "UpdateInterval";
// Highest valid interval. It bounds the parameter's range and the checks on reading, writing and
// restoring, so it has to grow together with intervalNames.
const unsigned kLastInterval = 3;
// The in-memory parameter's own default, "Weekly". A store without the key still reads 0, "Never",
// and that value replaces this one when the page is built.
const unsigned kDefaultInterval = 2;

// Names looked up in the "Global" element by GetBoundParams. They have to match those the
// constructor binds controls to, because a name that finds no parameter is skipped without a word.
// The update interval is absent since it is no parameter of that element.
const char* const kBoundNames[] = {
    "Global Enable Meters",          "Global Enable ToolTips", "Global Enable Animation",
    "Global Enable Animated Focus",  "Global FPS",             "Global Opacity",
    "Global Gamma",                  "Global Show Panel Inactive Overlay",
    "Global Solo/Bypass Indicator Mode", "Global Enable Low Latency Buffers",
    "Global History Depth",          "Global Keyboard Support Mode",
};

// Slots in the arrays m_checkBoxes, m_sliderGroups and m_buttons. They follow neither the order of
// creation nor that of focus: kDimming is slot 5 but is created before kLowLatency, slot 4, and
// comes before it in the focus order too.
enum CheckBoxSlot { kMeters, kToolTips, kAnimation, kAnimatedFocus, kLowLatency, kDimming };
enum SliderSlot { kFrameRate, kOpacity, kBrightness };
enum ButtonSlot { kHistoryDepth, kIndicator, kKeyboard, kCheckNow };

} // namespace

// Controls are created group by group, and the layout is loaded last, when all the windows it may
// place exist. Parameter lookups can come back null, so code that uses a parameter directly tests
// it first.
General::General(Frame* pFrame, Window* pParent)
    : Base(pFrame, pParent, String("General"), 6, 4, 3, 6, 1), m_pGlobal(FindElement("Global"))
{
    Plugin* pPlugin = GetPlugin();
    // 0 stands for having no plug-in, and the format tests below then run without a special case.
    const uint32_t uHostFormat = pPlugin ? pPlugin->GetHostFormat() : 0;

    // Makes a check box bound to a boolean parameter of m_pGlobal and files it under its slot,
    // where CollectFocusWindows finds it again. The box is also returned for settings that just
    // one of them needs.
    const auto checkBox = [&](unsigned uSlot, const char* pName, const char* pLabel, const char* pParam,
                              const char* pToolTip) {
        OrvaneProperCheckBox* pBox = new OrvaneProperCheckBox(pFrame, this, String(pName), String(pLabel),
                                                              BoolOf(m_pGlobal, pParam),
                                                              OrvaneProperCheckBox::Options::FillImage());
        pBox->SetToolTip(String(pToolTip));
        m_checkBoxes[uSlot] = pBox;
        return pBox;
    };
    // The same for a slider on a float parameter. The readout shows whole numbers, as its
    // precision is 0.
    const auto slider = [&](unsigned uSlot, const char* pName, const char* pLabel, const char* pParam,
                            const char* pToolTip) {
        OrvaneProperSliderGroup* pGroup =
            new OrvaneProperSliderGroup(pFrame, this, String(pName), String(pLabel), 0, FloatOf(m_pGlobal, pParam));
        pGroup->SetReadoutPrecision(0);
        pGroup->SetToolTip(String(pToolTip));
        m_sliderGroups[uSlot] = pGroup;
        return pGroup;
    };
    // A button that takes an enum parameter in place of a caption, unlike actionButton, which gets
    // a fixed text and has its click handler connected by the caller.
    const auto valueButton = [&](unsigned uSlot, const char* pName, const char* pParam, const char* pToolTip) {
        OrvaneDialogButton* pButton = new OrvaneDialogButton(pFrame, this, String(pName), EnumOf(m_pGlobal, pParam));
        pButton->SetToolTip(String(pToolTip));
        m_buttons[uSlot] = pButton;
    };
    const auto actionButton = [&](const char* pName, const char* pCaption, const char* pToolTip) {
        OrvaneDialogButton* pButton = new OrvaneDialogButton(pFrame, this, String(pName), String(pCaption));
        pButton->SetToolTip(String(pToolTip));
        return pButton;
    };

    // Graphics.
    MakeBracketSet(String("Graphics Bracket Set"), String("Graphics"));
    checkBox(kMeters, "Enable Meters CheckBox", "Enable meters", "Global Enable Meters",
             "Turns on/off all meters in Scrall, turn meters off to save processing power");
    checkBox(kToolTips, "Enable ToolTips CheckBox", "Show tooltips", "Global Enable ToolTips",
             "If you don't like tooltips like this one :) turn them off with this option");
    checkBox(kAnimation, "Enable Animation CheckBox", "Enable animation", "Global Enable Animation",
             "Turns on/off the animated appearance of dialog boxes");
    checkBox(kAnimatedFocus, "Enable Animated Focus CheckBox", "Enable animated focus",
             "Global Enable Animated Focus",
             "Turns on/off the animated white brackets which indicate the control where keyboard commands are sent");
    slider(kFrameRate, "FPS Slider", "Frame rate limiter", "Global FPS",
           "The speed (frames per second) used to display and update meters");
    OrvaneProperSliderGroup* pOpacity =
        slider(kOpacity, "Opacity Slider", "Opacity", "Global Opacity",
               "Controls the transparency of the Scrall UI, turn this down to work with Scrall and see the windows "
               "behind the Scrall interface");
    OrvaneProperSliderGroup* pGamma = slider(
        kBrightness, "Gamma Slider", "Brightness", "Global Gamma",
        "Adjusts the brightness for the Scrall interface. The Scrall interface's brightness will vary depending on "
        "how your monitor is configured. This can help you compensate to improve the legibility of Scrall's "
        "interface");
    // The readout was set up before the plus sign was asked for, so it is refreshed once both
    // changes are made. The marker sits at 0, the point between darker and brighter.
    pGamma->m_bPlusSign = true;
    pGamma->SetMarkerValue(checked_value<float>(0.0f));
    pGamma->UpdateReadout();
    OrvaneProperCheckBox* pDimming = checkBox(
        kDimming, "Show Panel Inactive Overlay CheckBox", "Dim controls when\nbypassed",
        "Global Show Panel Inactive Overlay",
        "Turns on/off the dimming effect over the Scrall interface when a module is bypassed (due to global bypass, "
        "module bypass, or crossover band bypass)");
    // The caption has a line break in it, and its label window may be null.
    if (MultiText* pLabel = pDimming->GetLabelWindow())
        pLabel->SetAlignment(0);
    // The slider stays visible in these two host formats but cannot be moved.
    if (uHostFormat == MainPluginWindow::kHostFormatRTAS || uHostFormat == MainPluginWindow::kHostFormatAS)
        pOpacity->SetEnabled(false);
    MakeLabel(String("Solo/Bypass Indicator Text"), String("Solo/bypass"));
    MakeLabel(String("Solo/Bypass Indicator Second Text"), String("indicators:"));
    valueButton(kIndicator, "Solo/Bypass Indicator Button", "Global Solo/Bypass Indicator Mode",
                "Sets whether Scrall's solo and bypass controls show a solid red or blinking red indicator to remind "
                "you that they are enabled");

    // Host: each tool dialog once, shown by its button.
    MakeBracketSet(String("Host Bracket Set"), String("Host"));
    // Takes a dialog already built, passes its help requests on as this page's own m_helpRequested
    // with the topic unchanged, and makes the button that shows it. Showing the same dialog again
    // reuses it, so its state lasts from one opening to the next.
    const auto hostTool = [&](HostTool* pDialog, const char* pName, const char* pCaption, const char* pToolTip) {
        pDialog->SetCacheText(true);
        pDialog->m_sigHelpRequested.connect([this](unsigned uTopic) { m_helpRequested(uTopic); }, *this);
        OrvaneDialogButton* pButton = actionButton(pName, pCaption, pToolTip);
        pButton->m_sigClicked.connect([pDialog] { pDialog->Show(); }, *this);
        return pButton;
    };
    // Without a plug-in (no editor frame of one) there is nothing to inspect.
    if (pPlugin)
        m_pDelayCompensationButton =
            hostTool(new DelayCompensation(pFrame, nullptr, pPlugin), "Delay Compensation Dialog Button",
                 "Delay Compensation...",
                 "Compensates for the offset created by latency in both playback and mixdown (not compatible with all "
                 "hosts)");
    OrvaneProperCheckBox* pLowLatency =
        checkBox(kLowLatency, "Enable Low Latency CheckBox", "Low latency\nRTAS processing",
                 "Global Enable Low Latency Buffers", "Helps reduce latency in Pro Tools, but will cause higher CPU usage");
    const checked_value<uint32_t> primary = GetPaletteColor(String("TouchscreenPrimaryColor"));
    if (primary.m_bValid)
        pLowLatency->SetColor(primary.m_val);
    // This listens to the parameter and not to the check box, so a change made elsewhere, such as
    // a restored value, reaches the host as well.
    if (Controller::BoolParam* pParam = BoolOf(m_pGlobal, "Global Enable Low Latency Buffers")) {
        // The wrapper hears the new state from the UI thread.
        pParam->m_sigValueChanged.connect(
            [this](const bool& bOn) {
                // The plug-in is looked up anew at each change, since the page can also be built
                // without one.
                if (Plugin* pOwner = GetPlugin())
                    pOwner->NotifyHost(true, bOn ? 1 : 0);
            },
            *this);
    }
    // The box is created in any case, so slot kLowLatency is filled and the layout finds its
    // window; in other formats it is just hidden.
    if (uHostFormat != MainPluginWindow::kHostFormatRTAS)
        pLowLatency->Hide();
    if (pPlugin) {
        m_pBufferSizeButton =
            hostTool(new BufferSize(pFrame, nullptr, pPlugin), "Buffer Size Dialog Button", "View Buffers...",
                     "Lets you inspect the buffer sizes which your host application is using");
        m_pHostSyncButton = hostTool(new HostSyncViewer(pFrame, nullptr, pPlugin), "Host Sync Viewer Dialog Button",
                                 "Host Sync...",
                                 "Displays information about your current session/host application including Tempo, "
                                 "Transport State, Time signature, etc");
    }

    // Other.
    MakeBracketSet(String("Other Bracket Set"), String("Other"));
    MakeLabel(String("History Depth History Text"), String("History"));
    MakeLabel(String("History Depth Depth Text"), String("depth:"));
    valueButton(kHistoryDepth, "History Depth Button", "Global History Depth",
                "Lets you set how many levels or steps are remembered in the History dialog");
    MakeLabel(String("Keyboard Support Text"), String("Keyboard"));
    MakeLabel(String("Keyboard Support Second Text"), String("support:"));
    valueButton(kKeyboard, "Keyboard Support Button", "Global Keyboard Support Mode",
                "Sets the amount of keyboard support");

    // Updates.
    MakeBracketSet(String("Updates Bracket Set"), String("Updates"));
    // The position in this array is the number stored: choosing "Monthly" writes 3. Reordering the
    // names would change the meaning of intervals already saved.
    const String intervalNames[] = {String("Never"), String("Daily"), String("Weekly"), String("Monthly")};
    // Held by the page because no element owns it. The combo box gets a plain pointer to it, so it
    // has to exist before the box is made.
    m_pUpdateInterval = std::make_unique<Controller::EnumParamMemory>(
        kDefaultInterval, value_range<unsigned int>(0, kLastInterval), intervalNames, 4u);
    // Loaded before the write handler is connected below, so that building the page does not write
    // the store.
    Controller::SetInEditBracket<unsigned int>(*m_pUpdateInterval, ReadUpdateInterval());
    MakeLabel(String("Update Interval Text"), String("Check for updates:"));
    OrvaneProperComboBox* pInterval =
        new OrvaneProperComboBox(pFrame, this, String("Update Interval ComboBox"), String(), m_pUpdateInterval.get());
    pInterval->SetToolTip(String("Determines how often Scrall looks for updates"));
    m_comboBoxes[0] = pInterval;
    // Writes at once, without waiting for the dialog to be confirmed. Undoing the choice is
    // therefore left to OnSnapshotRestored.
    m_pUpdateInterval->m_sigValueChanged.connect([](const unsigned int& uValue) { WriteUpdateInterval(uValue); },
                                                 *this);
    OrvaneDialogButton* pCheckNow = actionButton("Run Updater Button", "Check Now", "Checks for Scrall updates");
    pCheckNow->m_sigClicked.connect([this] { RunUpdater(); }, *this);
    m_buttons[kCheckNow] = pCheckNow;

    // The stored opacity applies as soon as the editor has its page.
    if (Controller::FloatParam* pParam = FloatOf(m_pGlobal, "Global Opacity")) {
        DSPFrame* pContext = GetPluginContext();
        MainPluginWindow* pMain = pContext ? pContext->GetMainPluginWindow() : nullptr;
        if (pMain) {
            // The signal covers later changes only, so the current value is applied by hand right
            // after connecting. Without that call the window would keep its opacity until the
            // slider is first moved.
            pParam->m_sigValueChanged.connect([pMain](const float& fValue) { pMain->SetWindowOpacity(fValue); },
                                              *this);
            pMain->SetWindowOpacity(pParam->GetValue());
        }
    }

    SetLayoutName(String("Layout_GeneralOptionTab"));
    LoadLayoutFile();
}

General::~General() = default;

void General::CollectFocusWindows(std::vector<Window*>& vWindows)
{
    // Follows the groups of the page: graphics, host, other, updates. The three plug-in buttons
    // keep their initial null if there is no plug-in, and the loop below drops them.
    Window* const order[] = {
        m_checkBoxes[kMeters],     m_checkBoxes[kToolTips],     m_checkBoxes[kAnimation],
        m_checkBoxes[kAnimatedFocus], m_checkBoxes[kDimming],   m_sliderGroups[kFrameRate],
        m_sliderGroups[kOpacity],  m_sliderGroups[kBrightness], m_buttons[kIndicator],
        m_pDelayCompensationButton, m_checkBoxes[kLowLatency],  m_pBufferSizeButton,
        m_pHostSyncButton,         m_buttons[kHistoryDepth],    m_buttons[kKeyboard],
        m_comboBoxes[0],           m_buttons[kCheckNow],
    };
    // The host-tool buttons exist only with a plug-in.
    for (Window* pWindow : order)
        if (pWindow)
            vWindows.push_back(pWindow);
}

std::vector<Base::BoundParam> General::GetBoundParams()
{
    std::vector<BoundParam> vParams;
    // The list gives names without types, so each is tried as boolean, then float, then enum, and
    // the first match is taken. The result can thus be shorter than kBoundNames, and a position in
    // it is no index into that list.
    for (const char* pName : kBoundNames) {
        if (Controller::BoolParam* pBool = BoolOf(m_pGlobal, pName))
            vParams.emplace_back(pBool);
        else if (Controller::FloatParam* pFloat = FloatOf(m_pGlobal, pName))
            vParams.emplace_back(pFloat);
        else if (Controller::EnumParam* pEnum = EnumOf(m_pGlobal, pName))
            vParams.emplace_back(pEnum);
    }
    return vParams;
}

void General::OnSnapshotTaken(Util::DataStream& stream)
{
    // Saves what the store holds, not what the combo box shows. A stream that fails is tolerated,
    // and the snapshot then simply lacks the interval.
    try {
        stream << static_cast<uint32_t>(ReadUpdateInterval());
    } catch (const Util::Exception::DataStreamIO&) {
    }
}

void General::OnSnapshotRestored(Util::DataStream& stream)
{
    uint32_t uInterval = 0;
    try {
        stream >> uInterval;
    } catch (const Util::Exception::DataStreamIO&) {
        // Without a readable value, store, box and parameter all stay as they are.
        return;
    }
    // The number comes from a stream, so it is checked before use: 7, say, becomes 0, "Never".
    if (uInterval > kLastInterval)
        uInterval = 0;
    // The store, the box and the parameter have to agree afterwards. The store is written
    // directly, because the parameter's signal cannot be relied on for it if the parameter already
    // holds this value.
    WriteUpdateInterval(uInterval);
    m_comboBoxes[0]->SetSelection(checked_value<unsigned>(uInterval));
    Controller::SetInEditBracket<unsigned int>(*m_pUpdateInterval, uInterval);
}

void General::OnDialogOpening(const checked_value<unsigned>& tag, uint32_t uDuration,
                              const checked_value<unsigned>& after)
{
    // Fades the combo box under the tag and timing handed in; the empty completion means that
    // nothing further is to run at its end.
    GetFrame()->GetAnimator().FadeIn(tag, m_comboBoxes[0], static_cast<int32_t>(uDuration), after,
                                     WindowAnimator::Completion());
}

void General::OnDialogClosing(const checked_value<unsigned>& tag, uint32_t uDuration,
                              const checked_value<unsigned>& after)
{
    GetFrame()->GetAnimator().FadeOut(tag, m_comboBoxes[0], static_cast<int32_t>(uDuration), after,
                                      WindowAnimator::Completion());
}

unsigned General::ReadUpdateInterval()
{
    // The store is opened anew for each read and write, so a value changed by the updater
    // meanwhile is seen.
    Util::ConfigFile store(UpdateCheck::GetDomain());
    const unsigned uValue = store.GetUInt(kUpdateIntervalKey, 0);
    // A missing key reads as 0, and a number above 3 is treated the same. Callers can thus use the
    // result as an index into the four names.
    return uValue <= kLastInterval ? uValue : 0;
}

void General::WriteUpdateInterval(unsigned uInterval)
{
    Util::ConfigFile store(UpdateCheck::GetDomain());
    // Out of range is stored as 0 and not as the nearest valid value, so 4 turns the checks off
    // instead of becoming "Monthly".
    store.SetUInt(kUpdateIntervalKey, uInterval <= kLastInterval ? uInterval : 0);
}

void General::RunUpdater()
{
    // Only a check the user asked for reports that nothing could run.
    if (!UpdateCheck::LaunchUpdater(false))
        Native::Dialog::ShowMessage(GetFrame()->GetNativeView(), String("Check for Updates"),
                                    String("No updater is installed on this system."), false, 4);
}

} // namespace OptionTab
} // namespace Dialog
} // namespace UI
