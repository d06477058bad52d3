#pragma once

#include "base/CheckedValue.h"
#include "ui/core/ControlKinds.h"
#include "ui/core/Point.h"
#include "ui/graphics/DIBits.h"
#include "ui/widgets/Button.h"

#include <cstdint>

namespace UI {

// A momentary button drawn from bitmaps: a normal and a selected image and
// an optional overlay on top, placed per state. It can size itself to its
// normal image and dim itself by its own opacity while disabled.
class PixmapButton : public Button, public LayoutFullControl, public DesignAtomicControl {
public:
    PixmapButton(Frame* pFrame, Window* pParent, const String& name);
    ~PixmapButton() override;

    void Paint(DrawContext& dc) override;
    uint8_t GetDisabledOpacity() override;

    // Stores both, repaints.
    virtual void SetOverlay(const DIBits::Ptr& pOverlay, const DIBits::Ptr& pPressedOverlay, const Point& offset,
                            const Point& pressedOffset);
    // The pressed image while selected (none when it is not set), else the
    // normal one.
    virtual DIBits::Ptr GetImage();
    // While selected the pressed overlay at its offset, one pixel lower with
    // m_bShiftWhenPressed.
    virtual DIBits::Ptr GetOverlay(Point& position);
    virtual uint8_t GetImageAlpha() { return GetEffectiveAlpha(); }
    virtual uint8_t GetOverlayAlpha() { return GetEffectiveAlpha(); }

    // With m_bAutoSize and an image, the button takes the image's size and
    // locks it; repaints.
    void SetBitmaps(const DIBits::Ptr& pImage, const DIBits::Ptr& pPressedImage);

    checked_value<uint8_t> m_uDisabledOpacity;
    bool m_bAutoSize = true;
    bool m_bShiftWhenPressed = true;

protected:
    // The whole bitmap with its top-left at the point; nothing for an empty one.
    static void DrawWhole(DrawContext& dc, const DIBits::Ptr& pBits, const Point& position, uint8_t uAlpha);

    DIBits::Ptr m_pImage;
    DIBits::Ptr m_pPressedImage;
    DIBits::Ptr m_pOverlay;
    DIBits::Ptr m_pPressedOverlay;
    Point m_ptOverlayOffset;
    Point m_ptPressedOverlayOffset;
};

} // namespace UI
