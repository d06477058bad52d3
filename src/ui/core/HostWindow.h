#pragma once

#include "ui/core/Rect.h"

namespace UI {
namespace Native {

// What a Frame asks of the host window that shows it. The window layer
// derives its host windows from this; tests install fakes. UI thread only.
class HostWindow {
public:
    virtual ~HostWindow() = default;

    // Asks the view to bring itself up to date; a backend whose view redraws
    // what InvalidateRect marked may do nothing.
    virtual void RequestUpdate() {}
    // Marks a rectangle of the view (Frame coordinates) for redrawing.
    virtual void InvalidateRect(const Rect& rect) { (void)rect; }
    // The window-system handle the draw context's blit is given; may be null.
    virtual void* GetNativeHandle() { return nullptr; }
};

} // namespace Native
} // namespace UI
