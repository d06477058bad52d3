#pragma once

#include "base/Signal.h"
#include "base/String.h"
#include "ui/core/Rect.h"
#include "ui/graphics/DIBits.h"
#include "ui/widgets/Slider.h"

namespace UI {

// The gain fader of the I/O strip: a slider whose whole look is one thumb
// image moving over the panel's background, one position per pixel of
// thumb travel. Besides the standard gestures it steps with the wheel (fine
// with Command, coarse with Shift), asks for a reset on a double click or a
// middle press and for a recall on a Shift click. It reports positions;
// the panel turns them into gains. UI thread only.
class IOSlider : public Slider {
public:
    // Orientation 1 vertical, 0 horizontal.
    IOSlider(Frame* pFrame, Window* pParent, const String& name, int nOrientation);
    ~IOSlider() override;

    // Loads the thumb and widens (or heightens) the slider to it.
    void SetImage(const String& name);
    // Reloads the thumb with another gamma.
    void SetGamma(float fGamma);
    // Where the thumb is drawn for the current position.
    Rect GetThumbRect() const;
    const Rect& GetThumbSourceRect() const { return m_thumbSource; }

    void Paint(DrawContext& dc) override;
    void OnShow() override {}
    void OnHide() override {}
    void OnEnable(bool bEnabled) override { (void)bEnabled; }
    void OnRectChanged() override;
    bool LeftDown(const Point& point, unsigned uFlags) override;
    bool LeftDblClk(const Point& point, unsigned uFlags) override;
    bool Move(const Point& point, unsigned uFlags) override;
    bool Wheel(const Point& point, int nDelta, unsigned uFlags) override;
    bool KeyDown(int nKey, unsigned uModifiers, bool bRepeat) override;

    Rect GetTrackRect() override;
    Rect GetClickRect() override;
    void GetThumbGrabMargins(int& nBefore, int& nAfter) override;
    int GetPositionFromPoint(const Point& point, bool bClamp) override;
    void LayoutVerticalReadout() override {}
    void LayoutHorizontalReadout() override {}

    // A double click or a middle-button press.
    Signal<> m_sigReset;
    // A Shift click or Shift double click.
    Signal<> m_sigRecall;

private:
    int ThumbLength() const;

    String m_imageName;
    DIBits::Ptr m_pThumb;
    Rect m_thumbSource;
    Rect m_thumbRect;
    float m_fWheelRemainder = 0.0f;
    Point m_pressPoint;
};

} // namespace UI
