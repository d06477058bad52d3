#pragma once

#include "product/ui/mainwindow/ScrallMainWindowBase.h"

#include <boost/shared_ptr.hpp>

#include <memory>
#include <vector>

namespace Controller {
class BoolParamMemory;
class EnumParamMemory;
template <typename T>
class GrabbedParamHandle;
} // namespace Controller

namespace Preset {
class PresetHub;
}

namespace UI {

class IOSlider;
class NavButtonSet;
class PresetFrame;
class PresetWindow;
namespace Dialog {
class FilterGraph;
class Preset;
} // namespace Dialog
namespace Native {
struct HostWindowStyle;
}

// The product's editor root: the six module panels in the stack, the
// navigation buttons, the signal-flow graph with its button, the preset
// manager docked in a dialog or detached in a tool window of its own, the
// limiter switch and the global dry/wet mix. UI thread only.
class MainWindow : public ScrallMainWindowBase {
public:
    MainWindow(Canvas* pCanvas, void* pParentView, const Point& position, Plugin* pPlugin,
               std::shared_ptr<MainPluginWindowNativeState>& pNativeState);
    ~MainWindow() override;

    void OnParamValueChanged(DSP::Element* pElement, const String& sParam) override;
    void OnStateLoaded() override;
    void OnOpened() override;
    void RefreshFromParameters() override;

    void OnLastVisiblePanelChanged() override;
    void OnF4Key() override;
    void CreateModulePanels() override;
    void CreatePresetTools() override;
    void CreateGraphButton() override;
    void AddFocusWindows(std::vector<Window*>& vWindows) override;
    String GetLayoutName() override { return String("Layout_MainWindow"); }
    bool OnCommandP() override;
    unsigned MapPanelNumber(unsigned uNumber) override;
    String GetBackgroundImageName() override { return String("UI/png/Scrall2_bg.png"); }
    checked_value<unsigned> GetPanelIndexForKey(unsigned uKey) override;
    void SelectPanel(unsigned uModule) override;

    // Emits the preset hub's change signal.
    void NotifyPresetChanged();

    // --- Handlers ----------------------------------------------------------------------
    void OnNavButtonSelected(unsigned uModule);
    void TogglePresetManager();
    void OpenPresetToolWindow();
    void ClosePresetToolWindow();
    void OnPresetDockRequested();
    void OnPresetCloseRequested();
    void OnPresetDialogClosed();
    void OnToolWindowCloseRequested();
    void OnLimiterClicked();
    void OnLimiterRightClicked();
    // 0 options on the Modules tab, 1 copy the mix, 2 paste it.
    void OnMenuCommand(unsigned uCommand);
    void OnMixPosition(unsigned uPosition);
    void OnMixDragStarted();
    void OnMixDragEnded();
    void OnMixEditFinished();
    void OnMixReset();
    void OnMixRecall();
    void OnMixRightClicked();
    void UpdateMixSlider(float fValue);

    Dialog::FilterGraph* GetFilterGraphDialog() const { return m_pFilterGraphDialog; }
    OrvaneProperPushButton* GetGraphButton() const { return m_pGraphButton; }
    NavButtonSet* GetNavButtons() const { return m_pNavButtons; }
    OnOffButton* GetPresetButton() const { return m_pPresetButton; }
    Dialog::Preset* GetPresetDialog() const { return m_pPresetDialog; }
    PresetWindow* GetPresetWindow() const { return m_pPresetWindow; }
    PresetFrame* GetPresetFrame() const { return m_pPresetFrame; }
    Native::HostWindow* GetPresetToolWindow() const { return m_pPresetToolWindow.get(); }
    bool IsPresetDetached() const { return m_bPresetDetached; }
    OnOffButton* GetLimiterButton() const { return m_pLimiterButton; }
    IOSlider* GetMixSlider() const { return m_pMixSlider; }
    Bitmap* GetModuleLabel(unsigned uModule) const { return m_ModuleLabels[uModule]; }
    Controller::EnumParamMemory* GetDynamicsEnum() const { return m_pDynamicsEnum.get(); }
    float GetRecallMix() const { return m_fRecallMix; }

private:
    Controller::EnumParam* PanelIndexParam() const;
    void SetMix(float fValue);
    void AddUndoStep(const String& text);
    // Places and shows the frame's shared context menu with the items.
    void ShowContextMenu(const std::vector<std::pair<String, unsigned>>& vItems);
    bool IsPresetToolWindowOpen() const;

    Dialog::FilterGraph* m_pFilterGraphDialog = nullptr;
    OrvaneProperPushButton* m_pGraphButton = nullptr;
    NavButtonSet* m_pNavButtons = nullptr;
    std::vector<Bitmap*> m_ModuleLabels;
    OnOffButton* m_pPresetButton = nullptr;
    Bitmap* m_pPresetLabel = nullptr;
    Dialog::Preset* m_pPresetDialog = nullptr;
    PresetWindow* m_pPresetWindow = nullptr;
    Preset::PresetHub* m_pPresetHub = nullptr;
    bool m_bPresetDetached = false;
    std::unique_ptr<Native::HostWindowStyle> m_pToolWindowStyle;
    std::shared_ptr<Native::HostWindow> m_pPresetToolWindow;
    PresetFrame* m_pPresetFrame = nullptr;
    std::unique_ptr<Controller::BoolParamMemory> m_pGraphParam;
    std::unique_ptr<Controller::BoolParamMemory> m_pDynamicsParam;
    std::unique_ptr<Controller::EnumParamMemory> m_pDynamicsEnum;
    Controller::FloatParam* m_pGlobalMix = nullptr;
    boost::shared_ptr<Controller::GrabbedParamHandle<float>> m_GlobalMixGrab;
    OnOffButton* m_pLimiterButton = nullptr;
    IOSlider* m_pMixSlider = nullptr;
    bool m_bToolWindowOwnerFlag = false;
    uint32_t m_uSliderValueFormat = 0;
    float m_fRecallMix = 0.0f;
};

// The plug-in factory's main-window maker: the product's main window, sharing
// the native state kept in pSharedData from one editor to the next.
std::unique_ptr<PluginMainWindow> CreateMainWindow(Canvas* pCanvas, void* pParentView, int32_t iX, int32_t iY,
                                                   Plugin& plugin, std::shared_ptr<void>& pSharedData);

} // namespace UI
