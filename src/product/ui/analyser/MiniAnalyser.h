#pragma once

#include "base/CheckedValue.h"
#include "base/Signal.h"
#include "base/String.h"
#include "params/GrabbedParamHandle.h"
#include "params/Param.h"
#include "ui/core/Cursor.h"
#include "ui/core/Point.h"
#include "ui/core/Window.h"
#include "ui/graphics/DIBits.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class Plugin;

namespace Controller {
class BoolParam;
class EnumParam;
class FloatParam;
} // namespace Controller

namespace Util {
class ByteStream;
}

namespace DSP {
class Element;
namespace CrossOver {
class CrossOver;
}
namespace CrossoverAdaptation {
class CrossoverAdaptation;
class CrossoverSpectrumCommand;
} // namespace CrossoverAdaptation
namespace Meter {
namespace SpectrumMeter {
class NimbrelSpectrum;
}
} // namespace Meter
} // namespace DSP

namespace UI {

class AudioCanvas;
class Bitmap;
class Box;
class FreqScale;
class HistoryWindow;
class MagScale;
class NimbrelSpectrumUI;
class OrvaneProperOnOffButton;
class PulseOverlayTimer;
class Text;

// The multiband crossover strip of the distortion and dynamics panels: the
// live spectrum with up to four bands over it, their "B" and "S" buttons,
// draggable cutoff handles, typed cutoffs in readouts below, and a band menu
// that copies, pastes, inserts and removes bands and learns cutoffs. Hand
// edits reach the crossover as set-params commands; its parameters follow
// when the element reports them. The variants supply the module's state
// and band records. UI thread only.
class MiniSpectrum : public Window {
public:
    static constexpr float kMinCutoff = 20.0f;
    static constexpr float kMaxCutoff = 20000.0f;
    // Between handle centres, and from a handle centre to the ends.
    static constexpr int kMinSpacing = 36;
    static constexpr int kButtonSize = 11;
    static constexpr int kWidth = 645;
    static constexpr int kHeight = 100;

    MiniSpectrum(Frame* pFrame, Window* pParent, const String& name, HistoryWindow* pHistory, FreqScale* pFreqScale,
                 MagScale* pMagScale, PulseOverlayTimer* pPulseTimer, DSP::CrossOver::CrossOver* pCrossover,
                 DSP::CrossoverAdaptation::CrossoverAdaptation* pAdaptation,
                 Controller::Param<checked_value<unsigned>>* pSelectedBand, const String& undoPrefix);
    ~MiniSpectrum() override;

    void Paint(DrawContext& dc) override;
    void OnShow() override { ShowLabels(); }
    void OnHide() override { HideLabels(); }
    void OnRectChanged() override;
    void OnPaletteChanged() override;
    bool LeftDown(const Point& point, unsigned uFlags) override;
    bool LeftUp(const Point& point, unsigned uFlags) override;
    bool LeftDblClk(const Point& point, unsigned uFlags) override;
    bool RightDown(const Point& point, unsigned uFlags) override;
    bool Move(const Point& point, unsigned uFlags) override;
    bool KeyDown(int nKey, unsigned uModifiers, bool bRepeat) override;
    bool KeyUp(int nKey, unsigned uModifiers) override;

    // Kind 1 lets the on buttons pulse with the owner's timer.
    virtual void SetButtonPulse(unsigned uKind);
    virtual bool IsModuleBypassed() { return false; }
    virtual bool IsMultibandActive() { return false; }
    virtual void SaveBandSettings(unsigned, Util::ByteStream&) {}
    virtual void SaveSinglebandSettings(Util::ByteStream&) {}
    virtual void LoadBandSettings(unsigned, Util::ByteStream&) {}
    virtual void LoadSinglebandSettings(Util::ByteStream&) {}
    virtual void SetHPLPSolo(bool) {}
    virtual bool IsHPLPSolo() { return false; }
    virtual void PushCutoffUndoStep(unsigned uIndex);

    unsigned GetBandCount() const;
    void UpdateControls();
    void SetSpectrumVisible(bool bVisible);
    void UpdateBandWidgets();
    void UpdateBandCurves();
    void UpdateMaxFreqShading();
    void ConnectLearnSpectrum();
    // Periodic: learned cutoffs while learning, then the analyser redraw.
    void Update();
    void CollectFocusWindows(std::vector<Window*>& vWindows);
    void ShowLabels();
    void HideLabels();
    void LayoutBandWidgets();

    void OnSelectedBandChanged();
    void OnCutoffParamChanged();
    void OnVisiblePanelChanged();
    void OnBypassAltClicked(unsigned uBand);
    void OnSoloClicked(unsigned uBand);
    void OnSoloAltClicked(unsigned uBand);
    void EditReadout(unsigned uIndex);
    // The band menu's commands, by number: 0 copy, 1 paste, 2 paste to all,
    // 3 insert, 4 remove, 5 crossover options, 6 spectrum options, 7 learn,
    // 8 single band to this band, 9 single band to all bands.
    void OnBandMenuCommand(unsigned uCommand);
    void InsertBand(unsigned uBand);
    void RemoveBand(unsigned uBand);
    // Each band's settings record, for re-applying after a band change.
    std::vector<std::vector<unsigned char>> SaveAllBandSettings(unsigned uBands);
    // Posts the new band count and cutoffs, reloads each band's record (an
    // empty one is skipped), refreshes and adds the undo step.
    void ApplyBandLayout(unsigned uBands, const std::vector<float>& cutoffs,
                         const std::vector<std::vector<unsigned char>>& records, const String& sUndoName);

    // A typed cutoff: blanks collapsed and trimmed, an optional "hz" and
    // then "k" (any case, times 1000) dropped from its end; unset when the
    // rest is no number.
    static checked_value<float> ParseCutoffText(const String& text);

    // For the owner and for checks.
    NimbrelSpectrumUI* GetSpectrumView() const { return m_pSpectrumView; }
    Box* GetMaxFreqShadingBox() const { return m_pMaxFreqShadingBox; }
    Bitmap* GetHandle(unsigned uIndex) const { return m_handles.at(uIndex); }
    Text* GetReadout(unsigned uIndex) const { return m_readouts.at(uIndex); }
    Text* GetEndLabel(unsigned uIndex) const { return m_endLabels.at(uIndex); }
    OrvaneProperOnOffButton* GetSoloSwitch(unsigned uBand) const { return m_soloSwitches.at(uBand); }
    OrvaneProperOnOffButton* GetBypassButton(unsigned uBand) const { return m_bypassButtons.at(uBand); }
    const std::vector<float>& GetBandCurve(unsigned uBand) const { return m_bandCurves.at(uBand); }
    uint32_t GetBandDataFormat() const { return m_uBandDataFormat; }
    const DIBits::Ptr& GetResponsePicture() const { return m_pResponsePicture; }
    // Column of a cutoff's handle centre, as the layout places it.
    int GetHandleCentre(unsigned uIndex) const;

    Signal<> CrossoverOptionsRequested;
    Signal<> SpectrumOptionsRequested;
    Signal<unsigned, const std::vector<float>&, const checked_value<unsigned>&> CutoffsChanging;
    // The band count changed: a band inserted or removed, or the crossover's
    // count set from anywhere.
    Signal<> BandsChanged;

    bool m_bSingleBand = false;

protected:
    DSP::Element* m_pModuleElement = nullptr;

private:
    float CutoffValue(unsigned uIndex) const;
    std::vector<float> CurrentCutoffs() const;
    int ColumnOf(float fHz) const;
    float FreqOf(int nColumn) const;
    // Emits CutoffsChanging and posts the list; cutoff moves keep the state.
    void PostCutoffs(unsigned uBands, const std::vector<float>& cutoffs, const checked_value<unsigned>& index,
                     bool bKeepState);
    void SetCutoffParam(unsigned uIndex, float fHz);
    void ResetCutoff(unsigned uIndex);
    // Handle under the point; none while learning.
    checked_value<unsigned> HitHandle(const Point& point) const;
    unsigned BandAt(const Point& point) const;
    bool IsLearning() const;
    void SwitchLearning();
    // The analyser view shows the learning spectrum.
    void ShowExternalSpectrum(bool bOn);
    void ShowBandMenu(const Point& point);
    void SetMute(unsigned uBand, bool bMute);
    void SetSelectedBand(unsigned uBand);
    checked_value<unsigned> GetSelectedBand() const;
    void AddUndoStep(const String& text);
    void SendDisplayFrequencies();
    void BuildResponsePicture(int nWidth, int nHeight);
    // Pastes the bytes into one band, or into every band.
    void PasteInto(const std::vector<uint8_t>& bytes, const checked_value<unsigned>& band);

    Plugin* m_pPlugin;
    Frame* m_pFrame;
    String m_strUndoPrefix;
    HistoryWindow* m_pHistory;
    std::array<OrvaneProperOnOffButton*, 4> m_soloSwitches{};
    std::array<OrvaneProperOnOffButton*, 4> m_bypassButtons{};
    checked_value<int> m_dragGrabOffset;
    DSP::CrossOver::CrossOver* m_pCrossover;
    DSP::CrossoverAdaptation::CrossoverAdaptation* m_pCrossoverAdaptation;
    DSP::CrossoverAdaptation::CrossoverSpectrumCommand* m_pSpectrumCommand = nullptr;
    DSP::Meter::SpectrumMeter::NimbrelSpectrum* m_pSpectrumElement = nullptr;
    NimbrelSpectrumUI* m_pSpectrumView = nullptr;
    PulseOverlayTimer* m_pPulseTimer;
    FreqScale* m_pFreqScale;
    MagScale* m_pMagScale;
    std::unique_ptr<AudioCanvas> m_pAudioCanvas;
    std::array<uint32_t, 4> m_bandFillColors{};
    uint8_t m_uSelectedFillAlpha = 255;
    uint8_t m_uUnselectedFillAlpha = 255;
    bool m_bSpectrumVisible = true;
    bool m_bExternalShown = false;
    Box* m_pMaxFreqShadingBox = nullptr;
    uint32_t m_uBandDataFormat = 0;
    checked_value<Point> m_menuPoint;
    std::array<Text*, 2> m_endLabels{};
    std::array<Text*, 3> m_readouts{};
    std::array<Bitmap*, 3> m_handles{};
    std::array<std::vector<float>, 4> m_bandCurves;
    DIBits::Ptr m_pResponsePicture;
    checked_value<unsigned> m_dragIndex;
    DIBits::Ptr m_pHandleImage;
    bool m_bKeyNudge = false;
    Cursor m_resizeCursor;
    std::array<Controller::FloatParam*, 3> m_cutoffParams{};
    Controller::FloatParam* m_pQParam = nullptr;
    std::array<Controller::BoolParam*, 4> m_muteParams{};
    Controller::BoolParam* m_pEnableMiniSpectrumParam = nullptr;
    Controller::BoolParam* m_pEnableMetersParam = nullptr;
    Controller::BoolParam* m_pLearnParam = nullptr;
    Controller::EnumParam* m_pNumBandsParam = nullptr;
    Controller::EnumParam* m_pTypeParam = nullptr;
    Controller::Param<checked_value<unsigned>>* m_pSelectedBand;
    Controller::GrabbedParamHandle<float>::Ptr m_pGrabbedCutoff;
    Connection m_learnConnection;
    std::vector<ScopedConnection> m_menuConnections;
};

} // namespace UI
