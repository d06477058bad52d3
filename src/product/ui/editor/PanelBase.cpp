/*
 * Builds the parts that module panels share and keeps them in step with the plug-in's global
 * parameters. The constructor looks these parameters up through the frame and connects them to the
 * overlay and meter updates, while the first run of both updates is queued for RunDeferredSetup. A
 * parameter may be missing, so its pointer is tested before use. Context menus take one path: a
 * right press prepares the shared menu, the subclass fills it, and ShowMenuAt places it.
 */
#include "product/ui/editor/PanelBase.h"

#include "dsp/filters/CrossOver.h"
#include "dsp/filters/CrossOverSetParamsCommand.h"
#include "dsp/framework/DSPSetImpl.h"
#include "params/BoolParam.h"
#include "product/ui/editor/DSPFrame.h"
#include "product/ui/editor/OptionsDialogAccess.h"
#include "ui/core/Box.h"
#include "ui/core/Frame.h"
#include "ui/designkit/OrvaneProperPushButton.h"
#include "ui/designkit/SharedContextMenu.h"
#include "ui/lists/DrawnMenu.h"

namespace UI {
namespace Panel {

namespace {

// Layout files keep a panel's rectangle, neither its metrics nor its
// properties.
const int kPanelLayoutMode = 3;

// Answers null when the frame is no DSPFrame, so a panel can be built in another kind of frame and
// simply goes without these connections.
Controller::BoolParam* FindBool(Frame* pFrame, const char* pElement, const char* pParam)
{
    DSPFrame* pDSPFrame = dynamic_cast<DSPFrame*>(pFrame);
    return pDSPFrame ? pDSPFrame->GetBoolParam(String(pElement), String(pParam)) : nullptr;
}

} // namespace

// The Window base is built before PluginWindow, and both before the members, so GetPlugin in the
// member list can already ask this window for its frame.
Base::Base(Frame* pFrame, Window* pParent, const String& name, int nHelpTopic, int nModuleIndex,
           Dialog::OptionsDialogAccess* pOptionsDialog, HistoryWindow* pHistory, PulseOverlayTimer* pPulseTimer,
           Controller::BoolParam* pSharedParam, bool bResetReportsDoubleClicks, bool bFlag)
    : Window(pFrame, pParent, String("Panel %1").Arg(name)),
      PluginWindow(this),
      m_pPlugin(GetPlugin()),
      m_pOptionsDialog(pOptionsDialog),
      m_pHistory(pHistory),
      m_pPulseTimer(pPulseTimer),
      m_pSharedParam(pSharedParam),
      m_strName(name),
      m_nModuleIndex(nModuleIndex),
      m_nHelpTopic(nHelpTopic),
      m_bFlag(bFlag),
      m_pDeferredSetup(new std::vector<std::function<void()>>())
{
    SetLayoutMode(kPanelLayoutMode);

    m_pGlobalBypass = FindBool(pFrame, "Global", "Global Bypass");
    m_pShowInactiveOverlay = FindBool(pFrame, "Global", "Global Show Panel Inactive Overlay");
    m_pEnableMeters = FindBool(pFrame, "Global", "Global Enable Meters");
    m_pEnableMiniSpectrum = FindBool(pFrame, "Spectrum State", "Enable Mini Spectrum");
    for (Controller::BoolParam* pParam : {m_pGlobalBypass, m_pShowInactiveOverlay}) {
        if (pParam)
            pParam->m_sigValueChanged.connect([this](const bool&) { UpdateBypassOverlay(); }, *this);
    }
    for (Controller::BoolParam* pParam : {m_pEnableMiniSpectrum, m_pEnableMeters}) {
        if (pParam)
            pParam->m_sigValueChanged.connect([this](const bool&) { UpdateMetersIfVisible(); }, *this);
    }
    // Both updates lead to virtual functions, and GetBypassParam is pure in this class, so they
    // must not run while the base constructor is at work. The queue holds them until the subclass
    // exists.
    AddDeferredSetup([this] { UpdateBypassOverlay(); });
    AddDeferredSetup([this] { UpdateMetersIfVisible(); });

    m_pBypassOverlay = new Box(pFrame, this, String("Bypass Overlay"), false, 0, checked_value<uint32_t>(),
                               checked_value<Rect>(Rect(0, 99, 0, 99)), checked_value<String>(String("BypassOverlayColor")));

    m_pResetButton = new OrvaneProperPushButton(pFrame, this, String("Reset PushButton"), String("Reset"));
    m_pResetButton->m_bLatchOnDoubleClick = bResetReportsDoubleClicks;
    m_pResetButton->SetToolTip(String("Reset the active module view to its default state"));
    m_pResetButton->m_sigClicked.connect([this] { ResetModule(); }, *this);
    m_pResetButton->m_sigDoubleClicked.connect([this] { OnResetDoubleClicked(); }, *this);
    // A palette without this colour leaves the button its own pressed fill.
    const checked_value<uint32_t> onFill = GetPaletteColor(String("ButtonOnFillColor"));
    if (onFill.m_bValid)
        m_pResetButton->m_pressedFillColor = onFill;
}

// Queued actions that never ran are dropped first, as they refer to this panel. The overlay
// pointer is cleared after the delete so that a late UpdateBypassOverlay returns before it reaches
// the pure virtual GetBypassParam.
Base::~Base()
{
    m_pDeferredSetup.reset();
    delete m_pBypassOverlay;
    m_pBypassOverlay = nullptr;
    m_Decorations.clear();
}

Window* Base::RememberFocus()
{
    m_pLastFocus = GetFrame()->GetFocus();
    return m_pLastFocus;
}

// An element that is null or no crossover is ignored.
void Base::SendSharedCrossoverParams(DSP::Element* pElement, unsigned uBandCount, const std::vector<float>& vCrossovers)
{
    DSP::CrossOver::CrossOver* pCrossOver = dynamic_cast<DSP::CrossOver::CrossOver*>(pElement);
    if (!pCrossOver)
        return;
    pCrossOver->PostCommand(new DSP::CrossOver::SharedCrossOverSetParamsCommand(
        {pCrossOver}, checked_value<unsigned>(uBandCount), vCrossovers, checked_value<unsigned>(),
        checked_value<float>(), true));
}

// The overlay needs both a bypass, global or the module's own, and the option that shows it; a
// bypassed module with the option off stays uncovered. The constructor connects the global
// parameters only, so a change of the module's own bypass has to reach this method by another
// call.
void Base::UpdateBypassOverlay()
{
    if (!m_pBypassOverlay)
        return;
    Controller::BoolParam* pModuleBypass = GetBypassParam();
    const bool bBypassed = (m_pGlobalBypass && m_pGlobalBypass->GetValue()) ||
                           (pModuleBypass && pModuleBypass->GetValue());
    const bool bOverlayOn = m_pShowInactiveOverlay && m_pShowInactiveOverlay->GetValue();
    if (bBypassed && bOverlayOn) {
        m_pBypassOverlay->Show();
        // Raised each time, since sibling windows made after the overlay could otherwise lie above
        // it.
        m_pBypassOverlay->BringToFront(nullptr);
    } else {
        m_pBypassOverlay->Hide();
    }
}

bool Base::RightDown(const Point& point, unsigned)
{
    ShowContextMenu(point);
    return true;
}

void Base::ShowContextMenu(const Point& point)
{
    Menu* pMenu = SharedContextMenu::Prepare(GetFrame());
    if (!pMenu)
        return;
    // Filled before it is placed, because ShowMenuAt works with the menu's final width and height.
    FillContextMenu(pMenu);
    ShowMenuAt(pMenu, point);
}

// In a panel 400 wide, a menu 150 wide opened at x = 300 would end at 450, so it moves to 250 and
// its opening point becomes 50, where the mouse is. Without a shift the mouse is at the menu's
// left edge and the opening point stays 0.
void Base::ShowMenuAt(Menu* pMenu, const Point& point)
{
    const int nWidth = pMenu->GetWidth();
    int x = point.x;
    int nOpeningX = 0;
    if (point.x + nWidth >= GetWidth()) {
        x = GetWidth() - nWidth;
        // Where the mouse lies on the moved menu.
        nOpeningX = point.x - x;
    }
    const Point origin = GetOrigin();
    pMenu->SetRectInFrame(origin.x + x, origin.y + point.y, nWidth, pMenu->GetHeight());
    pMenu->SetOpeningPoint(checked_value<Point>(Point(nOpeningX, 0)));
    pMenu->Show();
}

// Translates the panel's page values to the dialog's tab numbers, which differ: kOptionsModules is
// 0 but opens tab 3. Without a dialog nothing happens.
void Base::ShowOptions(OptionsPage page)
{
    if (!m_pOptionsDialog)
        return;
    switch (page) {
    case kOptionsModules: m_pOptionsDialog->Open(checked_value<unsigned>(3u)); break;
    case kOptionsConvolve: m_pOptionsDialog->Open(checked_value<unsigned>(4u)); break;
    case kOptionsSpectrum: m_pOptionsDialog->Open(checked_value<unsigned>(1u)); break;
    default: break;
    }
}

void Base::AddDeferredSetup(std::function<void()> action)
{
    if (m_pDeferredSetup)
        m_pDeferredSetup->push_back(std::move(action));
}

void Base::RunDeferredSetup()
{
    // The list is null once it ran, so a second call does nothing.
    if (!m_pDeferredSetup)
        return;
    // An action added while they run still runs; the list goes after.
    for (size_t i = 0; i < m_pDeferredSetup->size(); ++i) {
        // Copied, because an action may append to the list, and the vector may then move its
        // elements while this one is still running.
        const std::function<void()> action = (*m_pDeferredSetup)[i];
        action();
    }
    m_pDeferredSetup.reset();
}

void Base::AppendResetButton(std::vector<Window*>& vWindows)
{
    vWindows.push_back(m_pResetButton);
}

std::vector<bool> Base::CaptureItemStates() const
{
    std::vector<bool> vStates;
    vStates.reserve(m_Decorations.size());
    for (const Decoration& decoration : m_Decorations)
        vStates.push_back(decoration.m_bEnabled);
    return vStates;
}

// Lists of different length compare unequal, so a capture taken before decorations were added or
// removed counts as changed.
bool Base::ItemStatesEqual(const std::vector<bool>& vStates) const
{
    return vStates == CaptureItemStates();
}

String Base::GetDecorationImage(unsigned uIndex) const
{
    return uIndex < m_Decorations.size() ? m_Decorations[uIndex].m_strImage : String();
}

String Base::GetDecorationColorName(unsigned uIndex) const
{
    return uIndex < m_Decorations.size() ? m_Decorations[uIndex].m_strColor : String();
}

Point Base::GetDecorationPosition(unsigned uIndex) const
{
    return uIndex < m_Decorations.size() ? m_Decorations[uIndex].m_ptPosition : Point(0, 0);
}

bool Base::IsDecorationEnabled(unsigned uIndex) const
{
    return uIndex < m_Decorations.size() && m_Decorations[uIndex].m_bEnabled;
}

// Parameter changes reach hidden panels too. They can be skipped there, because OnShow updates the
// meters when the panel appears.
void Base::UpdateMetersIfVisible()
{
    if (IsVisible())
        UpdateMeters();
}

} // namespace Panel
} // namespace UI
