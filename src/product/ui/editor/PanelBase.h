#pragma once

#include "base/Signal.h"
#include "base/String.h"
#include "product/ui/editor/PluginWindow.h"
#include "ui/core/Point.h"
#include "ui/core/Window.h"

#include <functional>
#include <memory>
#include <vector>

class Plugin;
namespace Controller {
class BoolParam;
}
namespace DSP {
class Element;
}

namespace UI {

class Box;
class HistoryWindow;
class Menu;
class OrvaneProperPushButton;
class PulseOverlayTimer;
namespace Dialog {
class OptionsDialogAccess;
}

namespace Panel {

// What every module panel has and what the main window may ask of any panel:
// the bypass overlay, the Reset button, the background decorations, the
// keyboard and tab-order hooks, the options shortcuts, the module's bypass
// and solo parameters and the set-up actions that run once after the whole
// editor was built. UI thread only.
class Base : public Window, public PluginWindow {
public:
    // The option-dialog tab a panel's options menu opens.
    enum OptionsPage : int { kOptionsModules = 0, kOptionsConvolve = 1, kOptionsSpectrum = 2 };

    struct Decoration {
        String m_strImage;
        String m_strColor;
        Point m_ptPosition;
        bool m_bEnabled = false;
    };

    ~Base() override;

    // --- The contract with the main window ----------------------------------------------
    virtual void OnLayoutLoaded() {}
    virtual void OnActivated() {}
    virtual void OnTick() {}
    virtual void ResetModule() = 0;
    virtual void OnResetDoubleClicked() {}
    virtual void SetIndicatorMode(unsigned) {}
    virtual void CollectFocusWindows(std::vector<Window*>& vWindows) = 0;
    virtual void CollectMoreFocusWindows(std::vector<Window*>&) {}
    virtual Window* RememberFocus();
    virtual bool PreKeyDown(int, unsigned, bool) { return false; }
    virtual bool PreKeyUp(int, unsigned) { return false; }
    virtual bool PostKeyDown(int, unsigned, bool) { return false; }
    virtual bool PostKeyUp(int, unsigned) { return false; }
    virtual Controller::BoolParam* GetBypassParam() = 0;
    virtual Controller::BoolParam* GetSoloMuteParam() = 0;
    virtual void SetSoloParam(Controller::BoolParam* pParam) = 0;
    // Posts one shared crossover setting to the element alone.
    virtual void SendSharedCrossoverParams(DSP::Element* pElement, unsigned uBandCount,
                                           const std::vector<float>& vCrossovers);
    virtual void UpdateBypassOverlay();
    virtual void UpdateMeters() {}
    // Fills the emptied shared context menu before it opens.
    virtual void FillContextMenu(Menu*) {}

    // Window overrides: meters follow the visibility; a right press nobody
    // took opens the frame's shared context menu at the mouse, flush with the
    // panel's right edge where it would reach past it.
    void OnShow() override { UpdateMeters(); }
    void OnHide() override { UpdateMeters(); }
    bool RightDown(const Point& point, unsigned uFlags) override;
    // The shared context menu, filled by FillContextMenu, at a panel point.
    void ShowContextMenu(const Point& point);
    // Shows a filled menu at a panel point, shifted left to end at the
    // panel's right edge where it would reach past it.
    void ShowMenuAt(Menu* pMenu, const Point& point);

    // --- Further operations -------------------------------------------------------------
    // Any other page does nothing.
    void ShowOptions(OptionsPage page);
    void OnElementUpdate(DSP::Element*) {}
    // Dropped once the deferred actions ran.
    void AddDeferredSetup(std::function<void()> action);
    void RunDeferredSetup();
    void AppendResetButton(std::vector<Window*>& vWindows);
    std::vector<bool> CaptureItemStates() const;
    bool ItemStatesEqual(const std::vector<bool>& vStates) const;
    // Empty values for an index outside the list.
    unsigned GetDecorationCount() const { return static_cast<unsigned>(m_Decorations.size()); }
    String GetDecorationImage(unsigned uIndex) const;
    String GetDecorationColorName(unsigned uIndex) const;
    Point GetDecorationPosition(unsigned uIndex) const;
    bool IsDecorationEnabled(unsigned uIndex) const;
    void UpdateMetersIfVisible();

    const String& GetModuleName() const { return m_strName; }
    int GetModuleIndex() const { return m_nModuleIndex; }
    int GetHelpTopic() const { return m_nHelpTopic; }
    Window* GetLastFocus() const { return m_pLastFocus; }
    OrvaneProperPushButton* GetResetButton() const { return m_pResetButton; }
    Box* GetBypassOverlay() const { return m_pBypassOverlay; }

    Signal<int> m_HelpRequested;
    Signal<> m_BackgroundChanged;

protected:
    // pParent is null for module panels.
    Base(Frame* pFrame, Window* pParent, const String& name, int nHelpTopic, int nModuleIndex,
         Dialog::OptionsDialogAccess* pOptionsDialog, HistoryWindow* pHistory, PulseOverlayTimer* pPulseTimer,
         Controller::BoolParam* pSharedParam, bool bResetReportsDoubleClicks, bool bFlag);

    std::vector<Decoration> m_Decorations;
    Window* m_pLastFocus = nullptr;
    Plugin* m_pPlugin;
    Dialog::OptionsDialogAccess* m_pOptionsDialog;
    HistoryWindow* m_pHistory;
    PulseOverlayTimer* m_pPulseTimer;
    Controller::BoolParam* m_pShowInactiveOverlay = nullptr;
    Controller::BoolParam* m_pGlobalBypass = nullptr;
    Controller::BoolParam* m_pEnableMiniSpectrum = nullptr;
    Controller::BoolParam* m_pEnableMeters = nullptr;
    Controller::BoolParam* m_pSharedParam;

private:
    OrvaneProperPushButton* m_pResetButton = nullptr;
    Box* m_pBypassOverlay = nullptr;
    String m_strName;
    int m_nModuleIndex;
    int m_nHelpTopic;
    bool m_bFlag;
    std::unique_ptr<std::vector<std::function<void()>>> m_pDeferredSetup;
};

} // namespace Panel
} // namespace UI
