#pragma once

#include "base/CheckedValue.h"
#include "base/Signal.h"
#include "base/String.h"
#include "ui/core/Window.h"
#include "ui/curves/AudioCanvas.h"
#include "ui/curves/MagScale.h"

#include <memory>
#include <vector>

namespace UI {

class Text;

// A narrow vertical window beside a level axis: round dB labels, ticks and
// the unit, and the mouse steering of the axis (drag to scroll, wheel to
// zoom, double-click and Option-click for the home range). [UI] throughout.
class MagRuler : public Window, public AudioCanvasWindow {
public:
    struct LabelRecord {
        String m_strText;
        int m_nPixel = 0;
        std::shared_ptr<Text> m_pLabel;
        std::shared_ptr<Text> m_pShadow;
    };

    MagRuler(AudioCanvas* pCanvas, Frame* pFrame, Window* pParent, const String& name, MagScale* pScale,
             bool bColorBar, int nWidth, bool bTickSide, bool bDrawBackground, bool bDimmed, bool bCacheLabelText,
             checked_value<unsigned> font);
    ~MagRuler() override;

    void Paint(DrawContext& dc) override;
    void OnShow() override;
    void OnRectChanged() override;
    void OnPaletteChanged() override;
    void OnTimer(unsigned uTimerId) override;
    bool LeftDown(const Point& point, unsigned uFlags) override;
    bool LeftUp(const Point& point, unsigned uFlags) override;
    bool LeftDblClk(const Point& point, unsigned uFlags) override;
    bool RightUp(const Point& point, unsigned uFlags) override;
    bool Move(const Point& point, unsigned uFlags) override;
    bool Wheel(const Point& point, int nDelta, unsigned uFlags) override;

    void Layout();
    void ResetRange();
    void SetTopLocked(bool bOn);
    void SetSymmetricZoom(bool bOn);
    Text* GetUnitLabel() const { return m_pUnitLabel; }
    const std::vector<LabelRecord>& GetLabels() const { return m_labels; }

    Signal<> m_sigContextMenu;
    Signal<> m_sigLayoutChanged;
    MagScale* m_pScale;
    bool m_bColorBar;
    bool m_bTickSide;
    bool m_bDrawBackground;
    bool m_bDimmed;
    bool m_bCacheLabelText;
    bool m_bConstructing = true;
    bool m_bLayoutPending = false;
    checked_value<unsigned> m_font;
    int m_nMaxDecimals = 4;
    bool m_bTopLocked = false;
    bool m_bSymmetricZoom = false;
    std::vector<int> m_majorTicks;
    std::vector<int> m_minorTicks;
    int m_nLaidOutLength = 0;
    bool m_bLaidOut = false;
    bool m_bEdgeLine = false;
    uint32_t m_labelColor;
    uint32_t m_shadowColor;
    bool m_bPointerOutside = false;
    bool m_bShowLabelShadows = true;
    checked_value<unsigned> m_dragSection;
    checked_value<int> m_dragLastPos;
    checked_value<float> m_dragAnchorLevel;

protected:
    void AutoScroll(const Point& point);

private:
    struct Inputs {
        int nWidth, nHeight;
        value_range<float> range;
        int nFirst, nLast, nType;
    };
    std::shared_ptr<Text> MakeText(const String& name, const String& text, uint32_t uColor);

    Text* m_pUnitLabel;
    std::vector<LabelRecord> m_labels;
    checked_value<Inputs> m_lastInputs;
    ScopedConnection m_connChanged;
};

// The design kit's magnitude ruler: palette colours for labels, ticks and
// edge line, and the context menu asked for on the press as well.
class OrvaneMagRuler : public MagRuler {
public:
    OrvaneMagRuler(AudioCanvas* pCanvas, Frame* pFrame, Window* pParent, const String& name, MagScale* pScale,
                   bool bColorBar, int nWidth, bool bOnDialogWindow, bool bTickSide, bool bDrawBackground,
                   bool bDimmed, bool bCacheLabelText);
    ~OrvaneMagRuler() override;

    void Paint(DrawContext& dc) override;
    void OnAnimationValueChanged() override;
    void OnPaletteChanged() override;
    bool RightDown(const Point& point, unsigned uFlags) override;

    void SetShowLabelShadows(bool bShow) { m_bShowLabelShadows = bShow; }
    // The palette key of the labels, the unit label, the ticks and the edge
    // line, drawn opaque and never dimmed, in place of
    // "TouchscreenPrimaryColor": for a ruler on a light screen, where that
    // faint white would vanish.
    void SetInkColorKey(const String& key);
    // The alpha ticks and edge line draw at.
    uint8_t GetTickAlpha() const;

    bool m_bOnDialogWindow;

private:
    String m_inkColorKey;
};

}  // namespace UI
