#pragma once

#include "ui/core/Point.h"
#include "ui/core/Rect.h"

#include <boost/shared_ptr.hpp>

namespace UI {

class Cursor;
class Frame;

namespace Native {

class DIBSection;

// The window-system services the framework core and the draw contexts call
// that are not host-window operations. The window layer installs the real
// one; tests install fakes. Without one installed, every query answers as a
// headless system would (no caps lock, the mouse at (0, 0)) and the blit and
// the cursor change do nothing. UI thread only.
class Platform {
public:
    virtual ~Platform() = default;

    virtual bool IsCapsLockOn() = 0;
    // The mouse in the Frame's coordinates (top-left origin).
    virtual Point GetMousePosition(Frame* pFrame) = 0;
    // The top-left of the Frame's native view in screen coordinates.
    virtual Point GetFrameScreenPosition(Frame* pFrame) = 0;
    // The mouse in screen coordinates (top-left origin of the first screen).
    virtual Point GetMouseScreenPosition() = 0;
    // Presents one rectangle of a section: the memory draw context calls it
    // for each rectangle it blits.
    virtual void BlitToNativeSurface(const boost::shared_ptr<DIBSection>* ppSection, void* pNativeView,
                                     void* pNativeHandle, const Point* pHostOffset, const Rect& rect,
                                     const Point& destination, const Rect* pUpdateRect) = 0;
    // Shows the cursor now; a backend skips the change when that cursor is
    // already showing.
    virtual void SetCursor(const Cursor& cursor) = 0;
};

// Installs the platform (not owned; null uninstalls). Returns the previous one.
Platform* SetPlatform(Platform* pPlatform);
Platform* GetPlatform();

bool IsCapsLockOn();
Point GetMousePosition(Frame* pFrame);
Point GetFrameScreenPosition(Frame* pFrame);
Point GetMouseScreenPosition();
void BlitToNativeSurface(const boost::shared_ptr<DIBSection>* ppSection, void* pNativeView, void* pNativeHandle,
                         const Point* pHostOffset, const Rect& rect, const Point& destination,
                         const Rect* pUpdateRect);

} // namespace Native
} // namespace UI
