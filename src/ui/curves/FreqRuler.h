#pragma once

#include "base/CheckedValue.h"
#include "base/Signal.h"
#include "base/String.h"
#include "ui/core/Window.h"
#include "ui/curves/AudioCanvas.h"
#include "ui/curves/FreqScale.h"

#include <memory>
#include <vector>

namespace UI {

class Text;

// A thin window along a frequency axis: round-frequency labels, major and
// minor ticks and the unit, and the mouse steering of the axis (drag to
// scroll, wheel to zoom, double-click or Option-click for the home range).
// Every relayout is announced so windows over the same axis can follow.
// [UI] throughout.
class FreqRuler : public Window, public AudioCanvasWindow {
public:
    struct LabelRecord {
        String m_strText;
        int m_nPixel = 0;
        std::shared_ptr<Text> m_pLabel;
        std::shared_ptr<Text> m_pShadow;
    };

    FreqRuler(AudioCanvas* pCanvas, Frame* pFrame, Window* pParent, const String& name, int nOrientation,
              FreqScale* pScale, int nCrossSize, bool bDrawBackground, checked_value<unsigned> font);
    ~FreqRuler() override;

    void Paint(DrawContext& dc) override;
    void OnRectChanged() override;
    void OnPaletteChanged() override;
    void OnTimer(unsigned uTimerId) override;
    bool LeftDown(const Point& point, unsigned uFlags) override;
    bool LeftUp(const Point& point, unsigned uFlags) override;
    bool LeftDblClk(const Point& point, unsigned uFlags) override;
    bool RightUp(const Point& point, unsigned uFlags) override;
    bool Move(const Point& point, unsigned uFlags) override;
    bool Wheel(const Point& point, int nDelta, unsigned uFlags) override;
    virtual void OnLabelsLaidOut() {}

    void Layout();
    void ResetRange();
    String FormatLabel(float fFreq, int nDecimals) const;
    Text* GetUnitLabel() const { return m_pUnitLabel; }
    const std::vector<LabelRecord>& GetLabels() const { return m_labels; }

    Signal<> m_sigContextMenu;
    Signal<> m_sigLayoutChanged;
    int m_nOrientation;
    FreqScale* m_pScale;
    checked_value<unsigned> m_font;
    bool m_bBuiltInColors = false;
    std::vector<int> m_majorTicks;
    std::vector<int> m_minorTicks;
    int m_nLaidOutLength = 0;
    bool m_bLaidOut = false;
    bool m_bEdgeLine = false;
    bool m_bDrawBackground;
    uint32_t m_labelColor = 0xffe0e0e0u;
    uint32_t m_shadowColor = 0xff000000u;
    bool m_bPointerOutside = false;
    bool m_bZoomable = true;
    bool m_bShowLabelShadows = true;
    bool m_bAbbreviateThousands = false;
    bool m_bLabelsBelowTicks = false;
    checked_value<unsigned> m_labelFont;
    checked_value<unsigned> m_dragSection;
    checked_value<int> m_dragLastPos;
    checked_value<float> m_dragAnchorFreq;

protected:
    void PaintHorizontal(DrawContext& dc);
    void PaintVertical(DrawContext& dc);
    void AutoScroll(const Point& point);
    int AxisLength() const { return m_nOrientation == 0 ? GetWidth() : GetHeight(); }

private:
    void LayoutDecades(bool bWarped);
    void LayoutLinearHorizontal();
    void LayoutLinearVertical();
    // A label and its shadow made, named and placed; null when rejected.
    std::shared_ptr<Text> MakeText(const String& name, const String& text, uint32_t uColor);
    void LayoutLinearSteps(unsigned uSection, int nStart, int nEnd, double dSpan, bool bVertical);

    Text* m_pUnitLabel;
    std::vector<LabelRecord> m_labels;
    ScopedConnection m_connChanged;
};

// The design kit's look of the frequency ruler: colours from the palette,
// an optional translucent background, edge line and outline, and the
// context menu asked for on the right-button press as well.
class OrvaneFreqRuler : public FreqRuler {
public:
    OrvaneFreqRuler(AudioCanvas* pCanvas, Frame* pFrame, Window* pParent, const String& name, int nOrientation,
                    FreqScale* pScale, int nCrossSize, bool bOnDialogWindow, bool bDrawBackground);
    ~OrvaneFreqRuler() override;

    void Paint(DrawContext& dc) override;
    void OnPaletteChanged() override;
    bool RightDown(const Point& point, unsigned uFlags) override;

    void SetShowLabelShadows(bool bShow) { m_bShowLabelShadows = bShow; }
    // The palette key of the labels, the unit label and the ticks, drawn
    // opaque, in place of "TouchscreenPrimaryColor": for a ruler on a
    // light screen, where that faint white would vanish.
    void SetInkColorKey(const String& key);

    bool m_bOnDialogWindow;
    bool m_bOutline = false;

private:
    void PaintThemedHorizontal(DrawContext& dc);
    void PaintThemedVertical(DrawContext& dc);
    uint32_t InkColor() const;

    String m_inkColorKey;
};

// round(d), half away from zero; log10 with the tiny-value guard the
// rulers use to pick their steps.
double RulerRound(double d);
double RulerLog10(double d);

}  // namespace UI
