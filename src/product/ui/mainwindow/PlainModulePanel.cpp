/*
 * Ties a panel without controls of its own to its module's bypass and solo-mute parameters. The
 * constructor looks both up on the frame, by the element and parameter names that the static
 * functions give, and refreshes the overlay whenever the bypass changes. On a frame that is no
 * DSPFrame both pointers stay null.
 */
#include "product/ui/mainwindow/PlainModulePanel.h"

#include "params/BoolParam.h"
#include "product/ui/editor/DSPFrame.h"
#include "product/ui/editor/ModulePrefix.h"

namespace UI {
namespace Panel {

namespace {

const unsigned kPanelCount = 6;
// By module index.
const char* const kElements[kPanelCount] = {"Primary Filter", "Distortion", "Secondary Filter",
                                            "Box Modeler",    "Dynamics",   "Delay"};

String ModuleName(unsigned uModule)
{
    // The range is tested before the table is asked, so an index of 6 or more gives an empty name.
    const ModuleTableEntry* pEntry = uModule < kPanelCount ? GetModuleTableEntry(int(uModule)) : nullptr;
    return pEntry ? String(pEntry->m_pName) : String();
}

} // namespace

PlainModule::PlainModule(Frame* pFrame, unsigned uModule, Dialog::OptionsDialogAccess* pOptionsDialog,
                         HistoryWindow* pHistory, PulseOverlayTimer* pPulseTimer)
    : Base(pFrame, nullptr, ModuleName(uModule), int(uModule), int(uModule), pOptionsDialog, pHistory, pPulseTimer,
           nullptr, false, false)
{
    if (DSPFrame* pDSPFrame = dynamic_cast<DSPFrame*>(pFrame)) {
        m_pBypass = pDSPFrame->GetBoolParam(GetElementName(uModule), GetBypassName(uModule));
        m_pSoloMute = pDSPFrame->GetBoolParam(GetElementName(uModule), GetSoloMuteName(uModule));
    }
    // The overlay follows the module's own bypass as well as the global one.
    if (m_pBypass)
        m_pBypass->m_sigValueChanged.connect([this](const bool&) { UpdateBypassOverlay(); }, *this);
}

String PlainModule::GetElementName(unsigned uModule)
{
    return uModule < kPanelCount ? String(kElements[uModule]) : String();
}

String PlainModule::GetBypassName(unsigned uModule)
{
    if (uModule >= kPanelCount)
        return String();
    // The distortion module names its parameters differently: its index gives "Module Bypass", the
    // other five give "Bypass". GetSoloMuteName makes the same distinction.
    return String(uModule == kModuleDistortion ? "Module Bypass" : "Bypass");
}

String PlainModule::GetSoloMuteName(unsigned uModule)
{
    if (uModule >= kPanelCount)
        return String();
    return String(uModule == kModuleDistortion ? "Module Solo/Mute" : "Solo Mute");
}

} // namespace Panel
} // namespace UI
