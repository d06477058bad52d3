#pragma once

#include "ui/core/Point.h"
#include "ui/core/Rect.h"

#include <boost/shared_ptr.hpp>

namespace UI {

class Frame;

namespace Native {

class DIBSection;

// The window-layer services the framework core and the draw contexts call;
// the window layer defines them (ui/native/PlatformSupport.h has the rest
// of the facade and the object behind it). UI thread only.

bool IsCapsLockOn();
// The mouse in the Frame's coordinates (top-left origin).
Point GetMousePosition(Frame* pFrame);
// The top-left of the Frame's native view in screen coordinates.
Point GetFrameScreenPosition(Frame* pFrame);
// The mouse in screen coordinates (top-left origin of the first screen).
Point GetMouseScreenPosition();
// Presents one rectangle of a section: the memory draw context calls it for
// each rectangle it blits.
void BlitToNativeSurface(const boost::shared_ptr<DIBSection>* ppSection, void* pNativeView, void* pNativeHandle,
                         const Point* pHostOffset, const Rect& rect, const Point& destination,
                         const Rect* pUpdateRect);

} // namespace Native
} // namespace UI
