#pragma once

#include "product/ui/editor/PanelBase.h"

namespace UI {
namespace Panel {

// A module panel of the base alone, standing in a module's place in the
// panel stack until the module's own panel exists: the module's bypass and
// solo-mute parameters (so lights, solo and the shortcuts work), the Reset
// button and the bypass overlay, no focus windows, and a reset that leaves
// the module as it is. UI thread only.
class PlainModule : public Base {
public:
    // uModule: a module index 0 to 5 (ModulePrefix.h); the panel is named
    // after the module and finds its parameters on the frame's element set.
    PlainModule(Frame* pFrame, unsigned uModule, Dialog::OptionsDialogAccess* pOptionsDialog,
                HistoryWindow* pHistory, PulseOverlayTimer* pPulseTimer);

    void ResetModule() override {}
    void CollectFocusWindows(std::vector<Window*>&) override {}
    Controller::BoolParam* GetBypassParam() override { return m_pBypass; }
    Controller::BoolParam* GetSoloMuteParam() override { return m_pSoloMute; }
    void SetSoloParam(Controller::BoolParam* pParam) override { m_pSolo = pParam; }

    Controller::BoolParam* GetSoloParam() const { return m_pSolo; }

    // [any] The element that holds module uModule's parameters, and the names
    // of its bypass and solo-mute parameters; empty outside 0 to 5.
    static String GetElementName(unsigned uModule);
    static String GetBypassName(unsigned uModule);
    static String GetSoloMuteName(unsigned uModule);

private:
    Controller::BoolParam* m_pBypass = nullptr;
    Controller::BoolParam* m_pSoloMute = nullptr;
    Controller::BoolParam* m_pSolo = nullptr;
};

} // namespace Panel
} // namespace UI
