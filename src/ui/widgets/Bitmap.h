#pragma once

#include "base/Signal.h"
#include "base/String.h"
#include "ui/core/Point.h"
#include "ui/core/Window.h"
#include "ui/graphics/DIBits.h"

#include <cstdint>

namespace UI {

// One image at its natural size, centred in the window, reporting presses
// on it. Made disabled: an owner that wants the signals enables it.
class Bitmap : public Window {
public:
    // The image by resource name ("UI/png/....png"); missing means none.
    Bitmap(Frame* pFrame, Window* pParent, const String& name, const String& imageName, const Point& position,
           int nLayoutMode);
    Bitmap(Frame* pFrame, Window* pParent, const String& name, const DIBits::Ptr& pImage, const Point& position,
           int nLayoutMode);

    // With m_bSizeToImage and an image, the window takes its size (locked).
    void SetImage(const DIBits::Ptr& pImage);
    const DIBits::Ptr& GetImage() const { return m_pImage; }
    // Recolours the image in place, keeping each pixel's alpha: every holder
    // of the same bitmap sees it.
    void SetColor(uint32_t uColor);

    void Paint(DrawContext& dc) override;
    bool LeftDown(const Point& point, unsigned uFlags) override;
    // Emits the press first, then the double click.
    bool LeftDblClk(const Point& point, unsigned uFlags) override;
    bool RightDown(const Point& point, unsigned uFlags) override;

    Signal<> m_sigPressed;
    Signal<> m_sigDoubleClicked;
    Signal<> m_sigRightPressed;

    // What the mouse handlers answer.
    bool m_bConsumeMouse = true;
    bool m_bSizeToImage = true;

private:
    void Init(const Point& position, int nLayoutMode);

    DIBits::Ptr m_pImage;
};

} // namespace UI
