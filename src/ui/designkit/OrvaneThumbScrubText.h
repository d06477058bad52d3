#pragma once

#include "base/CheckedValue.h"
#include "base/String.h"
#include "ui/designkit/OrvaneScrubText.h"
#include "ui/graphics/DIBits.h"

#include <cstdint>

namespace UI {

class Text;

// The scrub text drawn as a small thumb wheel that turns a frame or more
// with every step, with the value beside it, an optional unit at the right
// end and an optional label outside it (in the parent). Dragging on the
// wheel counts vertical movement only; a double click on the wheel resets,
// on the value opens the editor. UI thread only.
class OrvaneThumbScrubText : public OrvaneScrubText {
public:
    struct Settings {
        String label;
        String unit;
        bool bUnderline = false;
        // No wheel; the value is centred.
        bool bTextOnly = false;
        // Height from the font; in text-only mode the label shares the line.
        bool bSingleLine = false;
        bool bArrows = true;
    };

    static constexpr int kFrameCount = 6;

    OrvaneThumbScrubText(Frame* pFrame, Window* pParent, const String& name, Controller::FloatParam* pParam,
                         Settings settings);
    ~OrvaneThumbScrubText() override;

    void SetLabelOnLeft(bool bOnLeft);
    Text* GetLabel() const { return m_pLabel; }
    Text* GetUnitText() const { return m_pUnitText; }
    int GetFrameIndex() const { return m_frameIndex; }
    const Rect& GetReadoutRect() const { return m_readoutRect; }

    virtual void DrawThumbwheel(DrawContext& dc);

    void Paint(DrawContext& dc) override;
    Rect GetFocusRect() override;
    String GetBoundParameterName() override;
    void OnShow() override;
    void OnHide() override;
    void OnEnable(bool bEnabled) override;
    void OnRectChanged() override;
    void OnPaletteChanged() override;
    void OnMetricChanged(unsigned uIndex, int nValue) override;
    bool LeftDown(const Point& point, unsigned uFlags) override;
    bool LeftUp(const Point& point, unsigned uFlags) override;
    bool LeftDblClk(const Point& point, unsigned uFlags) override;
    void BeginTextEdit() override;
    float GetDragDelta(float fX, float fY) override;
    bool ApplyDelta(float fStep) override;
    void ResetToDefault() override;

private:
    void DrawReadout(DrawContext& dc);
    // The wheel frame's size; 0 by 0 when the image is missing.
    Point FrameSize() const;
    int LineOffset() const { return m_bDottedUnderline ? 0 : 1; }

    Text* m_pLabel = nullptr;
    Text* m_pUnitText = nullptr;
    bool m_bWheelDrag = false;
    bool m_bTextOnly;
    bool m_bSingleLine;
    bool m_bLabelOnLeft = false;
    uint32_t m_readoutColor = 0;
    checked_value<unsigned> m_font;
    int m_nLabelX = 0, m_nLabelY = 0;
    int m_nReadoutX = 0, m_nReadoutY = 0;
    int m_nUnitsX = 0, m_nUnitsY = 0;
    Rect m_readoutRect;
    DIBits::Ptr m_frames[kFrameCount];
    int m_frameIndex = 0;
    Point m_wheelHitOrigin{1, 1};
    bool m_bArrows;
};

} // namespace UI
