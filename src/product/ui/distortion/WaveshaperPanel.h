#pragma once

#include "base/Signal.h"
#include "base/String.h"
#include "product/ui/editor/PluginWindow.h"
#include "ui/core/Window.h"

#include <cstdint>
#include <vector>

namespace Controller {
class WaveshaperController;
}

namespace UI {

class HistoryWindow;
class OrvaneProperComboBox;
class OrvaneProperOnOffButton;
class OrvaneProperPushButton;
class OrvaneProperSliderGroup;
class Text;
class WaveshaperDisplay;
class WaveshaperZoomControl;

// One show/hide box of the waveshaper legend: vertical stripes of its
// colours in a 12 x 12 square, veiled while its curve is hidden; a click
// flips the curve on the display. UI thread only.
class WaveshaperLegendBox : public Window {
public:
    WaveshaperLegendBox(Frame* pFrame, Window* pParent, const String& name, WaveshaperDisplay* pDisplay,
                        unsigned uCurve);

    void Paint(DrawContext& dc) override;
    bool LeftDown(const Point& point, unsigned uFlags) override;

    std::vector<uint32_t> m_colors;
    bool IsHiddenCurve() const { return m_bHidden; }

private:
    WaveshaperDisplay* m_pDisplay;
    unsigned m_uCurve;
    bool m_bHidden;
};

// The labels and boxes of the display's three curves, placed by
// "Layout_WaveshaperLegend". UI thread only.
class WaveshaperLegend : public Window {
public:
    WaveshaperLegend(Frame* pFrame, Window* pParent, const String& name, WaveshaperDisplay* pDisplay);

    WaveshaperLegendBox* GetBox(unsigned uCurve) const { return uCurve < 3 ? m_boxes[uCurve] : nullptr; }

private:
    WaveshaperLegendBox* m_boxes[3] = {nullptr, nullptr, nullptr};
};

// The waveshaper page of the distortion panel: the display with its legend
// and zoom control, remove and clear buttons, bipolar and log switches, the
// selected segment's shape and the tension-scale and smoothing sliders of
// one band and slot. It pushes no undo steps: every change leaves its
// description on m_sigHistoryText. UI thread only.
class WaveshaperPanel : public Window, public PluginWindow {
public:
    WaveshaperPanel(Frame* pFrame, Window* pParent, HistoryWindow* pHistory, const String& name);
    ~WaveshaperPanel() override;

    void SetBand(bool bMultiband, unsigned uBand, unsigned uSlot);
    // The module reset: the shown curve back to its default.
    void Reset();
    // Binds the shape box to the segment that ends at that point.
    void SelectSegment(unsigned uPoint);
    void CollectFocusWindows(std::vector<Window*>& vWindows);
    void Refresh();

    WaveshaperDisplay* GetDisplay() const { return m_pDisplay; }
    WaveshaperLegend* GetLegend() const { return m_pLegend; }
    WaveshaperZoomControl* GetZoomControl() const { return m_pZoom; }
    OrvaneProperPushButton* GetRemoveButton() const { return m_pRemove; }
    OrvaneProperPushButton* GetClearButton() const { return m_pClear; }
    OrvaneProperOnOffButton* GetBipolarButton() const { return m_pBipolar; }
    OrvaneProperOnOffButton* GetLogButton() const { return m_pLog; }
    OrvaneProperComboBox* GetShapeBox() const { return m_pShape; }
    OrvaneProperSliderGroup* GetTensionSlider() const { return m_pTension; }
    OrvaneProperSliderGroup* GetSmoothingSlider() const { return m_pSmoothing; }

    Signal<const String&> m_sigHistoryText;
    Signal<> m_sigCurveChanged;

private:
    String ParamName(const char* pPattern) const;
    void OnCurveShapeChosen(unsigned uIndex);

    HistoryWindow* m_pHistory;
    Controller::WaveshaperController* m_pController = nullptr;
    bool m_bMultiband = true;
    unsigned m_uBand = 0;
    unsigned m_uSlot = 0;
    std::vector<ScopedConnection> m_connections;
    ScopedConnection m_shapeConnection;
    OrvaneProperPushButton* m_pRemove;
    OrvaneProperPushButton* m_pClear;
    OrvaneProperOnOffButton* m_pBipolar;
    OrvaneProperOnOffButton* m_pLog;
    OrvaneProperComboBox* m_pShape;
    OrvaneProperSliderGroup* m_pTension;
    OrvaneProperSliderGroup* m_pSmoothing;
    WaveshaperDisplay* m_pDisplay;
    WaveshaperLegend* m_pLegend;
    WaveshaperZoomControl* m_pZoom;
    Text* m_pZoomLabel;
};

} // namespace UI
