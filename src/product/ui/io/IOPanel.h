#pragma once

#include "base/CheckedValue.h"
#include "base/Signal.h"
#include "base/String.h"
#include "params/GrabbedParamHandle.h"
#include "product/ui/editor/PluginWindow.h"
#include "ui/core/Window.h"
#include "ui/graphics/DIBits.h"

#include <array>
#include <memory>
#include <vector>

namespace Controller {
class FloatParam;
}
namespace DSP {
class Element;
namespace Meter {
namespace Level {
class Level;
}
} // namespace Meter
} // namespace DSP

namespace UI {

class GlyphText;
class IOLevelMeter;
class IOLevelMeterFactory;
class IOPanelGlyphText;
class IOReadoutPanel;
class IOSlider;
class OnOffButton;
class Text;
namespace Dialog {
class Option;
}

// The editor's input/output strip: four gain faders with their readouts,
// the two side locks, the level meters with their readout panel, scale
// marks and zoom buttons. It is the view of the gain element's eight gains
// and two locks: every user change goes into them, and every change of them
// comes back into the faders. UI thread only.
class IOPanel : public Window, public PluginWindow {
public:
    // One of the four gain channels.
    enum Signal : unsigned { kLeftInput = 0, kRightInput = 1, kLeftOutput = 2, kRightOutput = 3 };

    IOPanel(Frame* pFrame, Window* pParent, Dialog::Option* pOptions, DSP::Element* pGain,
            DSP::Meter::Level::Level* pLevel, IOLevelMeterFactory* pFactory);
    ~IOPanel() override;

    // What the "I/O Options" menu item does.
    virtual void OpenOptions() = 0;

    float GetGain(Signal channel) const;
    // Keeps the locked gain equal to the left gain and the offset equal to
    // right minus left.
    void SetGain(Signal channel, float fGain);
    bool IsLocked(Signal channel) const;
    void UpdateSlider(Signal channel);
    void UpdateAllSliders();
    void SetSliderGamma(float fGamma);
    // The meters' per-tick update, input first.
    void RefreshMeters();
    void SetScaleMarksVisible(bool bVisible);
    void SetZoomButtonsVisible(bool bVisible);
    void Zoom(bool bIn);
    void RebuildScaleMarks();

    IOLevelMeter* GetMeter(unsigned uSide) const { return uSide == 0 ? m_pInputMeter : m_pOutputMeter; }
    IOReadoutPanel* GetReadoutPanel() const { return m_pReadouts; }
    IOSlider* GetSlider(Signal channel) const { return m_sliders[channel]; }
    GlyphText* GetGainReadout(Signal channel) const { return m_gainReadouts[channel]; }
    OnOffButton* GetZoomButton(bool bIn) const { return bIn ? m_pZoomIn : m_pZoomOut; }
    OnOffButton* GetLockButton(unsigned uSide) const { return uSide == 0 ? m_pInputLock : m_pOutputLock; }
    Window* GetButtonsWindow() const { return m_pButtonsWindow; }
    const std::vector<std::shared_ptr<IOPanelGlyphText>>& GetScaleMarks() const { return m_scaleMarks; }
    Dialog::Option* GetOptionsDialog() const { return m_pOptions; }

    void Paint(DrawContext& dc) override;
    bool LeftDown(const Point& point, unsigned uFlags) override;
    bool LeftDblClk(const Point& point, unsigned uFlags) override;
    bool RightDown(const Point& point, unsigned uFlags) override;
    bool Move(const Point& point, unsigned uFlags) override;

    ::Signal<const String&> m_sigUndoStep;
    ::Signal<> m_sigOptionsRequested;

protected:
    void ShowOptionsMenu(const Point& point);

private:
    // Locked gain, offset, left and right of a side.
    struct SideParams {
        Controller::FloatParam* p[4] = {nullptr, nullptr, nullptr, nullptr};
    };
    SideParams LookUp(unsigned uSide) const;
    SideParams ParamsForWrite(unsigned uSide) const;
    unsigned GetChannelCount() const;
    void OnSliderPosition(uint32_t uPosition, Signal channel);
    void OnSliderDragStart(Signal channel);
    void OnSliderDragEnd(Signal channel);
    void OnSliderEditFinished(Signal channel);
    void OnSliderReset(Signal channel);
    void OnSliderRecall(Signal channel);
    void RememberGain(Signal channel);
    void AddGainUndoStep(Signal channel, bool bReset);
    void OnLockClicked(unsigned uSide);
    void OnGainReadoutDoubleClicked(Signal channel);
    void UpdateZoomButtons();

    Dialog::Option* m_pOptions;
    DSP::Element* m_pGain;
    DSP::Meter::Level::Level* m_pLevel;
    IOLevelMeter* m_pInputMeter = nullptr;
    IOLevelMeter* m_pOutputMeter = nullptr;
    IOReadoutPanel* m_pReadouts = nullptr;
    std::array<Text*, 6> m_labels{};
    std::array<IOSlider*, 4> m_sliders{};
    std::array<GlyphText*, 4> m_gainReadouts{};
    Window* m_pButtonsWindow = nullptr;
    OnOffButton* m_pZoomIn = nullptr;
    OnOffButton* m_pZoomOut = nullptr;
    OnOffButton* m_pInputLock = nullptr;
    OnOffButton* m_pOutputLock = nullptr;
    DIBits::Ptr m_pScanlines;
    std::array<float, 4> m_shownGains{};
    std::array<checked_value<float>, 4> m_rememberedGains{};
    bool m_bButtonsVisible = true;
    bool m_bScaleMarksVisible = true;
    std::vector<std::shared_ptr<IOPanelGlyphText>> m_scaleMarks;
    std::vector<Connection> m_paramConnections;
    checked_value<unsigned> m_dragSide;
    SideParams m_dragParams;
    std::array<Controller::GrabbedParamHandle<float>::Ptr, 4> m_dragHandles;
};

} // namespace UI
