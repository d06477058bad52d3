#pragma once

#include "base/CheckedValue.h"
#include "base/Signal.h"
#include "base/String.h"
#include "product/ui/editor/ConsoleCommand.h"
#include "product/ui/editor/MainPluginWindow.h"
#include "ui/graphics/DIBits.h"

#include <cstdint>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace Controller {
class BoolParam;
class EnumParam;
class FloatParam;
class SoloMute;
} // namespace Controller

namespace DSP {
class Element;
}

namespace UI {

class Bitmap;
class HistoryWindow;
class OnOffButton;
class OrvaneProperPushButton;
class OrvaneToolTip;
class ScrallHistoryAdaptor;
class ScrallIOPanel;
class SimpleTimer;
class Window;
class WindowStack;

namespace Dialog {
class History;
class Option;
} // namespace Dialog

namespace Native {
class HostWindow;
}

namespace Panel {
class Base;
}

// The product layer under the main window: prepares the editor's UI context,
// builds the main frame (background, history, options, help, bypass, the
// module panel stack with its lights, the I/O panel) and reacts to the
// global display and interaction settings, the lights, the panel switches,
// the keys and the pulse. UI thread only.
class ScrallMainWindowBase : public MainPluginWindow {
public:
    static constexpr unsigned kModuleCount = 6;
    static constexpr int kFocusIndicatorTimeoutMs = 3000;
    static constexpr uint32_t kGammaTimerMs = 200;
    // Longer tool tip lines wrap.
    static constexpr int kToolTipWidth = 400;

    // The modules' short names by module index.
    static const char* const kShortNames[kModuleCount];

    ~ScrallMainWindowBase() override;

    void BuildFrame() override;
    void RefreshFromParameters() override;
    void OnPulse() override;
    bool OnKeyMessage(int nStage, int nKind, uint32_t uKey, int8_t nCharacter, uint32_t uModifiers, bool bRepeat,
                      bool& bPassThrough) override;
    int GetPulseInterval() override { return ComputePulseInterval(); }

    // --- Hooks of the derived window ------------------------------------------------
    virtual void OnLastVisiblePanelChanged() {}
    virtual void OnF4Key() {}
    // Must add six panels to the stack under indexes 0 to 5.
    virtual void CreateModulePanels() = 0;
    virtual void CreatePresetTools() {}
    virtual void CreateGraphButton() {}
    virtual void AddFocusWindows(std::vector<Window*>&) {}
    virtual String GetLayoutName() = 0;
    virtual bool OnCommandP() { return false; }
    virtual void ShowPanel(unsigned uModule);
    virtual unsigned MapPanelNumber(unsigned uNumber) = 0;
    virtual String GetBackgroundImageName() = 0;
    virtual checked_value<unsigned> GetPanelIndexForKey(unsigned) { return checked_value<unsigned>(); }
    virtual void SelectPanel(unsigned) {}
    virtual void OnGammaChanged() {}

    // --- Options and controls ---------------------------------------------------------
    void ApplyToolTipsOption();
    void ApplyAnimationOptions();
    void RebuildBackground();
    void ApplyFrameRate();
    // 1000 / "Global FPS" clamped to 5..60, rounded.
    int ComputePulseInterval();
    void ApplyIndicatorMode();
    void ApplyGamma();
    void OnGammaTimer();
    void UpdateActiveLights();
    void OnActiveLightClicked(unsigned uModule);
    void ToggleHistoryDialog();
    void ToggleOptionsDialog();
    void ShowHelpForShownPanel();
    void RebuildTabOrder();
    void OpenPaletteEditor();
    void OnPresetCommand(const ConsoleCommand::ConsoleCommandPresetMessage& message, bool bFlag);
    // Saves every "*.xml" preset under the folder again, stamping its
    // modification time; a folder reached twice (through a link) is walked
    // once. Errors skip the file.
    void ResaveAllPresets(const String& folder);

    DSP::Element* GetGlobal() const { return m_pGlobal; }
    WindowStack* GetPanelStack() const { return m_pPanelStack; }
    Panel::Base* GetPanel(unsigned uModule) const;
    // The first visible panel of the stack.
    Panel::Base* GetShownPanel() const;
    // The panel at "Global Last Visible Panel Index".
    Panel::Base* GetLastVisiblePanel() const;
    HistoryWindow* GetHistory() const { return m_pHistory; }
    Dialog::History* GetHistoryDialog() const { return m_pHistoryDialog; }
    Dialog::Option* GetOptionsDialog() const { return m_pOptionsDialog; }
    OnOffButton* GetActiveLight(unsigned uModule) const { return m_vActiveLights[uModule]; }
    OnOffButton* GetBypassButton() const { return m_pBypassButton; }
    Bitmap* GetBackgroundBitmap() const { return m_pBackground; }
    ScrallIOPanel* GetIOPanel() const { return m_pIOPanel; }
    OrvaneProperPushButton* GetHistoryButton() const { return m_pHistoryButton; }
    OrvaneProperPushButton* GetOptionsButton() const { return m_pOptionsButton; }
    OrvaneProperPushButton* GetHelpButton() const { return m_pHelpButton; }
    Controller::SoloMute* GetSoloMute() const { return m_pSoloMute.get(); }

    // Four equal horizontal strips, top to bottom: off, on held, on, off held.
    static std::vector<DIBits::Ptr> CutStrips(const DIBits::Ptr& pImage);

protected:
    ScrallMainWindowBase(Canvas* pCanvas, void* pParentView, const Point& position, Plugin* pPlugin,
                         std::shared_ptr<MainPluginWindowNativeState>& pNativeState);

private:
    Controller::BoolParam* GlobalBool(const char* pName) const;
    Controller::FloatParam* GlobalFloat(const char* pName) const;
    Controller::EnumParam* GlobalEnum(const char* pName) const;
    void SetModuleBypass(unsigned uModule, bool bBypass);
    void ClearSolo();
    void SetOpacityKey(unsigned uDigitKey);
    void ResaveFolder(const String& folder, std::set<std::pair<uint64_t, uint64_t>>& visited);

    DSP::Element* m_pGlobal = nullptr;
    Controller::FloatParam* m_pGamma = nullptr;
    Controller::EnumParam* m_pIndicatorMode = nullptr;
    Controller::EnumParam* m_pPanelIndex = nullptr;
    WindowStack* m_pPanelStack = nullptr;
    std::unique_ptr<Controller::SoloMute> m_pSoloMute;
    Dialog::Option* m_pOptionsDialog = nullptr;
    std::shared_ptr<ScrallHistoryAdaptor> m_pHistoryAdaptor;
    Dialog::History* m_pHistoryDialog = nullptr;
    // The preset hub's undo steps; renewed with every new hub.
    ScopedConnection m_presetUndoSteps;
    HistoryWindow* m_pHistory = nullptr;
    std::vector<OnOffButton*> m_vActiveLights;
    OnOffButton* m_pBypassButton = nullptr;
    Bitmap* m_pBypassLabel = nullptr;
    std::unique_ptr<OrvaneToolTip> m_pToolTip;
    Bitmap* m_pBackground = nullptr;
    OrvaneProperPushButton* m_pOptionsButton = nullptr;
    OrvaneProperPushButton* m_pHistoryButton = nullptr;
    OrvaneProperPushButton* m_pHelpButton = nullptr;
    ScrallIOPanel* m_pIOPanel = nullptr;
    std::unique_ptr<Native::HostWindow> m_pPaletteEditorHost;
    float m_fGammaCache = 0.0f;
    std::unique_ptr<SimpleTimer> m_pGammaTimer;
    bool m_bClosing = false;
};

} // namespace UI
